// The chip catalogue and the simulated programmer named by a
// MARLIX_PROGRAMMER value: every registered part seats on a fresh programmer
// where its datasheet pinout says (the OTP parts: where their images and
// rows put them) and answers its identification (or a read of a preloaded
// cell) through the socket pins; a protected chip reads, verifies, writes
// and erases as its model answers; lookups ignore case; seat
// options are honoured or refused; good and bad MARLIX_PROGRAMMER values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cxxabi.h>
#include <optional>
#include <fstream>
#include <set>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "proto/Commands.h"
#include "proto/Lp76xCommands.h"
#include "sim/MicrowireEeprom.h"
#include "sim/At89c5xChip.h"
#include "sim/AvrHvCore.h"
#include "sim/AvrHvspChip.h"
#include "sim/AvrPageChip.h"
#include "sim/AvrSerialChip.h"
#include "sim/BaselinePic.h"
#include "sim/ByteWideChip.h"
#include "sim/ByteWideEprom.h"
#include "sim/ChipCatalog.h"
#include "support/ViolationFilter.h"
#include "sim/DsPic30Chip.h"
#include "sim/Em78Chip.h"
#include "sim/Pic17Chip.h"
#include "sim/Ami22cv10Chip.h"
#include "sim/GalChip.h"
#include "sim/Hc908Chip.h"
#include "sim/HubFlash.h"
#include "sim/IntelFlash.h"
#include "sim/JedecFlash.h"
#include "sim/PackageChip.h"
#include "sim/PackageFlash.h"
#include "sim/PageWriteChip.h"
#include "sim/RowJtagChip.h"
#include "sim/SpiMemory.h"
#include "sim/WordEprom.h"
#include "sim/Xc9500Chip.h"
#include "sim/Pld22V10Chip.h"
#include "sim/LatchParallel51Chip.h"
#include "sim/Lpc900Chip.h"
#include "sim/MidrangePic.h"
#include "sim/PhilipsFlashChip.h"
#include "sim/QuickPulse51Chip.h"
#include "sim/Winbond51Chip.h"
#include "sim/Rd2FlashChip.h"
#include "sim/PicIcspImage.h"
#include "sim/Pic18Chip.h"
#include "sim/Hc908Chip.h"
#include "sim/S3fChip.h"
#include "sim/SonixChip.h"
#include "sim/MdtChips.h"
#include "sim/MidrangePic.h"
#include "sim/PackageChip.h"
#include "sim/PicIcspImage.h"
#include "sim/S3fChip.h"
#include "sim/OtpMcuChips.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "sim/SonixChip.h"
#include "sim/SramChip.h"
#include "sim/Tap.h"
#include "sim/WordEprom.h"
#include "support/TapDriver.h"
#include "support/SerialProbe.h"
#include "sim/StcChip.h"
#include "sim/SyncMosChip.h"
#include "sim/Sst89Chip.h"
#include "sim/ToproChip.h"
#include "sim/Lp76xChip.h"
#include "sim/SerialIspChips.h"
#include "sim/W78e516Chip.h"
#include "sim/W79e82xChip.h"
#include "sim/Phi51IspChip.h"
#include "sim/TwentyPinChip.h"

namespace {

using sim::ChipFamily;
using sim::Programmer;
using sim::SeatedChip;

// The model's class, as the failure lists name it.
std::string ModelClass(const sim::ChipModel& chip) {
  const char* mangled = typeid(chip).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

// Pin and supply drives in chip pin numbers of the seated chip.
struct Probe {
  Programmer& p;
  const SeatedChip& chip;

  int at(int chipPin) const { return chip->socketPin(chipPin); }
  void drive(int chipPin, int level) { p.drivePin(at(chipPin), level); }
  void driveAll(int level) {
    for (int c = 1; c <= chip->seat().chipPins(); ++c)
      if (at(c)) drive(c, level);
  }
  int read(int chipPin) { return p.readPin(at(chipPin)); }
  uint8_t readByte(const std::vector<int>& dataPins) {
    uint8_t v = 0;
    for (size_t bit = 0; bit < dataPins.size(); ++bit)
      if (read(dataPins[bit]) > 0) v |= uint8_t(1u << bit);
    return v;
  }
  void power(int vccChipPin, int gndChipPin) {
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = at(gndChipPin);
    s.vccLevel = chip.entry->vccMillivolts / 100;
    s.vccPin = at(vccChipPin);
    p.suppliesChanged();
  }
  void vpp(int chipPin, int mv) {
    sim::Supplies& s = p.mutableSupplies();
    s.vppLevel = mv / 100;
    s.vppPin = chipPin ? at(chipPin) : 0;
    p.suppliesChanged();
  }
};

// ---- What each family answers through its pins ------------------------------------

// A 24-pin EPROM (2716 pinout, no signature): the bytes at 0 and 1 read
// with CE# and OE# low and Vpp at logic high.
std::vector<uint8_t> ByteWide24Read(Probe& b) {
  const std::vector<int> data = {9, 10, 11, 13, 14, 15, 16, 17};
  b.power(24, 12);
  b.driveAll(0);
  b.drive(21, 1);  // Vpp at Vcc for a read
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    b.drive(8, a);  // A0
    bytes.push_back(b.readByte(data));
  }
  return bytes;
}

// JEDEC byte-wide pinout: signature with 12 V on A9 (A0 picks the byte); a
// part without one gives the cells at 0 and 1.
std::vector<uint8_t> ByteWideIdentity(Probe& b) {
  if (b.chip->seat().chipPins() == 24) return ByteWide24Read(b);
  const bool dip32 = b.chip->seat().chipPins() == 32;
  const int a0 = dip32 ? 12 : 10, a1 = dip32 ? 11 : 9, a9 = dip32 ? 26 : 24, ce = dip32 ? 22 : 20,
            oe = dip32 ? 24 : 22;
  const std::vector<int> data = dip32 ? std::vector<int>{13, 14, 15, 17, 18, 19, 20, 21}
                                      : std::vector<int>{11, 12, 13, 15, 16, 17, 18, 19};
  const bool signature = !b.chip.entry->identity.empty();
  b.power(dip32 ? 32 : 28, dip32 ? 16 : 14);
  if (signature) {
    b.driveAll(1);  // WE#, PGM# and Vpp pins high, every address line high
  } else {
    b.driveAll(0);  // the cells at 0 and 1, WE# (pin 31 or 27) high
    b.drive(dip32 ? 31 : 27, 1);
  }
  b.drive(a1, 0);
  b.drive(ce, 0);
  b.drive(oe, 0);
  if (signature) b.vpp(a9, 12000);
  std::vector<uint8_t> id;
  for (int a = 0; a < 2; ++a) {
    b.drive(a0, a);
    id.push_back(b.readByte(data));
  }
  return id;
}

// The JEDEC byte-wide pinout's array: the cells at 0 and 1, CE# and OE#
// low, WE# high, no 12 V.
std::vector<uint8_t> ByteWideCells(Probe& b) {
  if (b.chip->seat().chipPins() == 24) return ByteWide24Read(b);
  const bool dip32 = b.chip->seat().chipPins() == 32;
  const int a0 = dip32 ? 12 : 10, ce = dip32 ? 22 : 20, oe = dip32 ? 24 : 22, we = dip32 ? 31 : 27;
  const std::vector<int> data = dip32 ? std::vector<int>{13, 14, 15, 17, 18, 19, 20, 21}
                                      : std::vector<int>{11, 12, 13, 15, 16, 17, 18, 19};
  b.power(dip32 ? 32 : 28, dip32 ? 16 : 14);
  b.driveAll(0);
  b.drive(we, 1);
  if (const auto* flash = b.chip.as<sim::JedecFlash>(); flash && flash->part().resetPin)
    b.drive(flash->part().resetPin, 1);  // out of reset
  for (int pin : data) b.drive(pin, -1);
  b.drive(ce, 0);
  b.drive(oe, 0);
  std::vector<uint8_t> cells;
  for (int a = 0; a < 2; ++a) {
    b.drive(a0, a);
    cells.push_back(b.readByte(data));
  }
  return cells;
}

// A static RAM read at its pins: selected, outputs on, WE# high, the cells
// at 0 and 1.
std::vector<uint8_t> SramCells(Probe& b) {
  struct Pins {
    int a0, a1, ce, oe, we, ce2, vcc, gnd;
    std::vector<int> data;
  };
  const int n = b.chip->seat().chipPins();
  const int ce2 = b.chip.as<sim::SramChip>()->part().ce2Pin;  // the 62512's pin 30 (A17 on the larger parts)
  const Pins p = n == 24   ? Pins{8, 7, 18, 20, 21, 0, 24, 12, {9, 10, 11, 13, 14, 15, 16, 17}}
                 : n == 28 ? Pins{10, 9, 20, 22, 27, 0, 28, 14, {11, 12, 13, 15, 16, 17, 18, 19}}
                           : Pins{12, 11, 22, 24, 29, ce2, 32, 16, {13, 14, 15, 17, 18, 19, 20, 21}};
  b.driveAll(0);
  b.drive(p.ce, 1);
  b.drive(p.we, 1);
  if (p.ce2) b.drive(p.ce2, 1);
  b.power(p.vcc, p.gnd);
  b.drive(p.ce, 0);
  b.drive(p.oe, 0);
  std::vector<uint8_t> cells;
  for (int a = 0; a < 2; ++a) {
    b.drive(p.a0, a);
    cells.push_back(b.readByte(p.data));
  }
  return cells;
}

// Atmel 8051 signature mode: RST high, PSEN low, the part's mode pins at its
// signature levels, the signature addresses of its datasheet.
std::vector<uint8_t> At89Identity(Probe& b) {
  namespace pin = sim::at89pin;
  const sim::At89c5xPart& part = b.chip.as<sim::At89c5xSocket>()->chip().part();
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kRst, 1);
  b.drive(pin::kProg, 1);
  for (const sim::At89ModeCode& m : part.modes) {
    if (m.op != sim::At89Op::Signature) continue;
    for (size_t i = 0; i < part.modePins.size(); ++i)
      if (part.modePins[i] != 0) b.drive(part.modePins[i], (m.levels >> i) & 1);
  }
  std::vector<uint8_t> id;
  for (int a : part.signatureAt) {
    for (int i = 0; i < 8; ++i) b.drive(pin::kAddressLow[size_t(i)], (a >> i) & 1);
    for (size_t i = 0; i < part.addressHigh.size(); ++i)
      if (part.addressHigh[i] != 0) b.drive(part.addressHigh[i], (a >> (8 + i)) & 1);
    for (int d : pin::kData) b.drive(d, -1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// SyncMOS parts: their mode opened (a reset; the MSU29xx's 48 clocks; the
// SM89D0x's key), the read levels of their kind, the bytes at 0 and 1 (the
// SM89D0x's ID bytes).
void SyncMosEnter(Probe& b) {
  using K = sim::SyncMosKind;
  const sim::SyncMosPart& part = b.chip.as<sim::SyncMosChip>()->part();
  const bool sm89d = part.kind == K::Sm89d;
  b.driveAll(0);
  b.drive(9, sm89d ? 1 : 0);
  b.power(40, 20);
  b.drive(9, sm89d ? 0 : 1);
  if (part.kind == K::Msu29)
    for (int i = 0; i < 48; ++i) {
      b.drive(19, 1);
      b.drive(19, 0);
    }
  if (sm89d) {
    std::vector<uint8_t> key(sim::kSm89dStandInKey.begin(), sim::kSm89dStandInKey.end());
    key.push_back(0xFF);
    for (uint8_t k : key)
      for (int bit = 8; bit >= 0; --bit) {
        b.drive(3, bit == 0 ? 1 : (k >> (bit - 1)) & 1);  // eight bits, MSB first, and a ninth high
        b.drive(1, 0);
        b.drive(1, 1);
      }
  }
}
// The read levels of the part's kind (the SM89D0x with PSEN high: its ID
// bytes), then the bytes at 0 and 1.
std::vector<uint8_t> SyncMosBytes(Probe& b, bool sm89dCode) {
  using K = sim::SyncMosKind;
  const sim::SyncMosPart& part = b.chip.as<sim::SyncMosChip>()->part();
  const auto levels = [&](std::vector<int> highs) {
    for (int pin : highs) b.drive(pin, 1);
  };
  switch (part.kind) {
    case K::Sm29:
    case K::Sm89516: levels({10, 11, 12, 13, 14, 15}); break;
    case K::Msu29: levels({17}); break;
    case K::Msu2964: levels({14, 15, 16, 17}); break;
    case K::Sm59: b.drive(part.a16OnProg ? 31 : 30, 0); break;
    case K::Sm89d: levels(sm89dCode ? std::vector<int>{10, 11, 12, 13} : std::vector<int>{10, 11, 12, 13, 29}); break;
    default: break;
  }
  const bool swapped = part.kind == K::Msu2964;  // data on P1, address low on P0
  const std::vector<int> p1 = {1, 2, 3, 4, 5, 6, 7, 8}, p0 = {39, 38, 37, 36, 35, 34, 33, 32};
  const std::vector<int>& address = swapped ? p0 : p1;
  const std::vector<int>& data = swapped ? p1 : p0;
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    for (size_t i = 0; i < 8; ++i) b.drive(address[i], (a >> i) & 1);
    for (int d : data) b.drive(d, -1);
    bytes.push_back(b.readByte(data));
  }
  return bytes;
}
std::vector<uint8_t> SyncMosRead(Probe& b) {
  SyncMosEnter(b);
  return SyncMosBytes(b, false);
}

// Bytes 0 and 1 on P0 with the address low byte put on P1 (or latched by
// `latch` from P0 where the part takes it so).
std::vector<uint8_t> ReadP0(Probe& b, const std::function<void(int a)>& address) {
  const std::vector<int> p0 = {39, 38, 37, 36, 35, 34, 33, 32};
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    address(a);
    for (int d : p0) b.drive(d, -1);
    bytes.push_back(b.readByte(p0));
  }
  return bytes;
}
void OnP1(Probe& b, int a) {
  for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
}

// STC89C5xRC: the programming state (RST high, PSEN low, ALE high), the ID
// code 66h on P3: the ID bytes.
std::vector<uint8_t> Stc89Read(Probe& b) {
  b.driveAll(0);
  b.power(40, 20);
  for (int pin : {9, 30, 11, 12, 15, 16}) b.drive(pin, 1);
  return ReadP0(b, [&](int a) { OnP1(b, a); });
}

// STC89LE5xAD: the ID levels with P2.4 low; each address latched from P0 by pin 8.
std::vector<uint8_t> Stc516Read(Probe& b) {
  b.driveAll(0);
  b.power(40, 20);
  for (int pin : {9, 30, 21, 3}) b.drive(pin, 1);
  return ReadP0(b, [&](int a) {
    const std::vector<int> p0 = {39, 38, 37, 36, 35, 34, 33, 32};
    for (int i = 0; i < 8; ++i) b.drive(p0[size_t(i)], (a >> i) & 1);
    b.drive(8, 1);
    b.drive(8, 0);
  });
}

// STC12C5x052: the entry bytes, address 0, the read command F0h; the bytes
// stepped by line 7.
std::vector<uint8_t> Stc12Read(Probe& b) {
  const sim::Stc12Pinout& q = b.chip.as<sim::Stc12Chip>()->pinout();
  const auto line = [&](int n, int level) { b.drive(q.lines[size_t(n)], level); };
  const auto send = [&](uint8_t byte) {
    for (int i = 0; i < 8; ++i) b.drive(q.data[size_t(i)], (byte >> i) & 1);
    line(7, 1);
    line(7, 0);
  };
  b.driveAll(0);
  b.power(q.pins, q.pins / 2);
  line(9, 1);
  for (uint8_t e : {0x5A, 0xBD, 0xE7, 0x67, 0x5B, 0xA5, 0x3F, 0x98}) send(e);
  for (int n : {5, 2}) {
    line(n, 1);
    send(0);
    line(n, 0);
  }
  line(6, 1);
  send(0xF0);
  line(6, 0);
  line(0, 1);
  std::vector<uint8_t> bytes;
  const std::vector<int> data(q.data.begin(), q.data.end());
  for (int a = 0; a < 2; ++a) {
    for (int d : data) b.drive(d, -1);
    bytes.push_back(b.readByte(data));
    line(7, 1);
    line(7, 0);
  }
  return bytes;
}

// TOPRO: the read armed by b0 and opened by b4 and b6.
std::vector<uint8_t> ToproRead(Probe& b) {
  b.driveAll(0);
  b.power(40, 20);
  for (int bit : {3, 5, 2, 1, 7, 0, 4, 6}) b.drive(10 + bit, 1);
  b.drive(14, 0);
  b.drive(16, 0);
  return ReadP0(b, [&](int a) { OnP1(b, a); });
}

// The boot loader: reset with PSEN low and EA high, the autobaud 'U', the
// three ID records on RXD at 115200 baud; the replies from TXD's frames.
// Characters to the boot loader on RXD at 115200 baud, then 2 ms for its reply.
void Phi51Send(Probe& b, const std::string& text) {
  const uint64_t bit = sim::Phi51ImageBitNs(0xF7);
  for (char c : text) {
    const sim::UartFrame f{b.p.clock().nowNs(), bit, uint8_t(c), false};
    for (int k = 0; k < 10; ++k) {
      b.drive(10, f.levelAt(f.startNs + uint64_t(k) * bit));
      b.p.clock().advanceNs(bit);
    }
  }
  b.p.clock().advanceNs(2'000'000);
  b.read(11);  // the chip catches up
}
// Reset into the boot loader (PSEN low, EA high), the autobaud 'U'.
void Phi51Enter(Probe& b) {
  for (int pin : {10, 19, 29, 30}) b.drive(pin, 1);
  b.drive(9, 0);
  b.power(40, 20);
  b.vpp(31, 5000);
  b.drive(9, 1);
  b.drive(29, 0);
  b.drive(9, 0);
  b.drive(29, 1);
  b.p.clock().advanceNs(1'000'000);
  Phi51Send(b, "U");
}
// Everything the chip has sent on TXD.
std::string Phi51Text(Probe& b) {
  std::string text;
  if (const sim::UartTransmitter* tx = b.chip.as<sim::Phi51IspChip>()->framesOn(b.at(11)))
    for (const sim::UartFrame& f : tx->frames()) text.push_back(char(f.value));
  return text;
}
std::vector<uint8_t> Phi51IspRead(Probe& b) {
  Phi51Enter(b);
  const std::vector<std::string> records = {":020000050000F9", ":020000050001F8", ":020000050002F7"};
  for (const std::string& r : records) Phi51Send(b, r);
  const std::string text = Phi51Text(b);
  std::vector<uint8_t> id;
  for (const std::string& r : records) {
    const size_t at = text.find(r);
    if (at == std::string::npos || at + r.size() + 3 > text.size()) return id;
    id.push_back(uint8_t(std::stoi(text.substr(at + r.size(), 2), nullptr, 16)));
  }
  return id;
}

// W79E82x in-circuit: RST at 10.5 V after Vcc, 55h AAh 03h clocked in on
// L1/L2, address 0 (L3 strobes), the read command, bytes stepped by L3.
constexpr int kW79L1 = 12, kW79L2 = 13, kW79L3 = 14, kW79L4 = 15, kW79L5 = 16;
// A byte on D0..D7 taken by L3 rising as L1/L2 say.
void W79Byte(Probe& b, int l1, int l2, uint8_t v) {
  b.drive(kW79L1, l1);
  b.drive(kW79L2, l2);
  for (int i = 0; i < 8; ++i) b.drive(4 + i, (v >> i) & 1);
  b.drive(kW79L3, 1);
  b.drive(kW79L3, 0);
}
// The entry, address `a`, command `command`.
void W79Enter(Probe& b, int a, uint8_t command) {
  b.driveAll(0);
  b.drive(kW79L4, 1);
  b.drive(kW79L5, 1);
  b.power(3, 2);
  b.vpp(1, 10500);
  for (uint32_t bits = 0x55AA03, i = 0; i < 24; ++i) {
    b.drive(kW79L1, (bits >> (23 - i)) & 1);  // set while L2 rests low, taken as it rises
    b.drive(kW79L2, 1);
    b.drive(kW79L2, 0);
  }
  W79Byte(b, 0, 0, uint8_t(a));
  W79Byte(b, 1, 0, uint8_t(a >> 8));
  W79Byte(b, 0, 1, command);
  b.drive(kW79L1, 1);
}
std::vector<uint8_t> W79Read(Probe& b) {
  W79Enter(b, 0, 0x00);
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    for (int d = 4; d <= 11; ++d) b.drive(d, -1);
    b.drive(kW79L4, 0);
    b.drive(kW79L5, 0);
    bytes.push_back(b.readByte({4, 5, 6, 7, 8, 9, 10, 11}));
    b.drive(kW79L5, 1);
    b.drive(kW79L4, 1);
    b.drive(kW79L3, 1);
    b.drive(kW79L3, 0);
  }
  return bytes;
}

// SM59R16A2 on its ISP adapter: Vcc with RST high, RST released, the six
// entry bytes and 61h 00h 00h (nine clocks a byte, the ninth with SDI
// high), MODE high, the cells bit 7 first on SDO before each rising edge.
std::vector<uint8_t> Sm59Read(Probe& b) {
  constexpr int kSdi = 3, kSck = 4, kRst = 5, kMode = 6, kSdo = 7;
  const auto clock = [&] {
    b.drive(kSck, 1);
    b.drive(kSck, 0);
  };
  b.driveAll(0);
  b.drive(kSdo, -1);
  b.drive(kRst, 1);
  b.power(1, 2);
  b.p.clock().advanceUs(25000);
  b.drive(kRst, 0);
  for (uint8_t v : {0x55, 0xAA, 0x66, 0x99, 0x5A, 0xA5, 0x61, 0x00, 0x00}) {
    for (int bit = 7; bit >= 0; --bit) {
      b.drive(kSdi, (v >> bit) & 1);
      clock();
    }
    b.drive(kSdi, 1);
    clock();
  }
  b.drive(kMode, 1);
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    uint8_t v = 0;
    for (int bit = 0; bit < 8; ++bit) {
      v = uint8_t(v << 1 | (b.read(kSdo) > 0 ? 1 : 0));
      clock();
    }
    clock();
    bytes.push_back(v);
  }
  return bytes;
}

// LS2051/LS4051: Vcc with RST high, RD high, each FFh clocked in on P3.0 /
// XTAL1 puts the next byte on P1.
std::vector<uint8_t> LsRead(Probe& b) {
  b.driveAll(0);
  b.drive(1, 1);
  b.power(20, 10);
  b.p.clock().advanceUs(11000);
  for (int d = 12; d <= 19; ++d) b.drive(d, -1);
  b.drive(6, 1);
  std::vector<uint8_t> bytes;
  for (int a = 0; a < 2; ++a) {
    for (int bit = 0; bit < 8; ++bit) {
      b.drive(5, 0);
      b.drive(2, 1);
      b.drive(5, 1);
    }
    bytes.push_back(b.readByte({12, 13, 14, 15, 16, 17, 18, 19}));
  }
  return bytes;
}

// 20-pin 8051 parts: RST rising clears the address counter (the 97C parts
// with P3.0 high, then P3.0 low); signature mode P3.3..P3.7 low, P3.2 high;
// the bytes on P1 at 000H and 001H, the counter stepped by XTAL1 (the 97C
// parts: by P3.0).
std::vector<uint8_t> TwentyPinIdentity(Probe& b) {
  namespace pin = sim::pin20;
  auto* chip = b.chip.as<sim::TwentyPinChip>();
  if (chip->part().kind == sim::TwentyPinKind::SyncMos) return {};  // read only through frames
  const bool otp = chip->part().kind == sim::TwentyPinKind::Otp97;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kProg, 1);
  if (otp) b.drive(pin::kP30, 1);
  b.drive(pin::kRst, 1);
  if (otp) b.drive(pin::kP30, 0);
  std::vector<int> data;
  for (int i = 0; i < 8; ++i) data.push_back(pin::kP10 + i);
  for (int d : data) b.drive(d, -1);
  std::vector<uint8_t> id = {b.readByte(data)};
  if (otp) {
    b.drive(pin::kP30, 1);
  } else {
    b.drive(pin::kXtal1, 1);
    b.drive(pin::kXtal1, 0);
  }
  id.push_back(b.readByte(data));
  return id;
}

// ISSI IS89C5xA: command 90h latched by P2.6 rising with P2.7 high, then
// P2.7 low: the identification at 30h..32h on P0. PKS parts have none.
std::vector<uint8_t> LatchIdentity(Probe& b) {
  auto* chip = b.chip.as<sim::LatchParallel51Chip>();
  if (chip->part().kind == sim::LatchKind::Pks) return {};
  namespace pin = sim::at89pin;
  b.power(pin::kVcc, pin::kGnd);
  b.p.mutableSupplies().vccLevel = chip->part().vccMaxMv / 100;  // 3.6 V for the LV parts
  b.p.suppliesChanged();
  b.driveAll(0);
  b.drive(pin::kRst, 1);
  b.drive(pin::kProg, 1);
  b.drive(pin::kP27, 1);
  for (int i = 0; i < 8; ++i) b.drive(pin::kData[size_t(i)], (0x90 >> i) & 1);
  b.drive(pin::kP26, 1);
  b.drive(pin::kP27, 0);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a = 0x30; a <= 0x32; ++a) {
    for (int i = 0; i < 8; ++i) b.drive(pin::kAddressLow[size_t(i)], (a >> i) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// The Philips parallel-flash parts: RST high, PSEN low, ALE high, P2.7
// low, identification mode (P2.6, P3.7, P3.1, P3.0 high): the bytes at 0-2
// (the control-word revision: at control words 5, 6, 4).
std::vector<uint8_t> PhilipsIdentity(Probe& b) {
  namespace pin = sim::pin51;
  const bool words = b.chip.as<sim::PhilipsFlashChip>()->part().iface == sim::PhilipsInterface::ControlWord;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kRst, pin::kAle, pin::kP26, pin::kP37, pin::kP31, pin::kP30}) b.drive(p, 1);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a : words ? std::vector<int>{0x5000, 0x6000, 0x4000} : std::vector<int>{0, 1, 2}) {
    for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
    for (int i = 0; i < 6; ++i) b.drive(21 + i, (a >> (8 + i)) & 1);
    b.drive(pin::kP34, (a >> 14) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// RD2 parts: the identification page (P2.6, P2.7, P3.6, P3.7 low, P3.3
// high) at 30h, 31h, 60h, 61h; the AT89C51RD2 after its entry code 69h.
std::vector<uint8_t> Rd2Identity(Probe& b) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kRst, pin::kEa, pin::kAle}) b.drive(p, 1);
  if (b.chip.as<sim::Rd2FlashChip>()->part().kind == sim::Rd2Kind::At) {
    for (int p : {pin::kP26, pin::kP27, pin::kP33}) b.drive(p, 1);  // mode 11001
    for (int i = 0; i < 8; ++i) b.drive(pin::kData[size_t(i)], (0x69 >> i) & 1);
    b.drive(pin::kAle, 0);
    b.drive(pin::kAle, 1);
    b.drive(pin::kP26, 0);
    b.drive(pin::kP27, 0);
  }
  b.drive(pin::kP33, 1);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a : {0x30, 0x31, 0x60, 0x61}) {
    for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// The quick-pulse EPROM parts and the DS89C4x0: RST high (low on the
// 87C591), PSEN low, ALE high, the signature mode (P2.6, P2.7, P3.6, P3.7
// low): the bytes at 30h, 31h, 60h.
std::vector<uint8_t> QuickPulseIdentity(Probe& b) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kAle, pin::kEa}) b.drive(p, 1);
  b.drive(pin::kRst, b.chip.as<sim::QuickPulse51Chip>()->part().rstLow ? 0 : 1);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a : {0x30, 0x31, 0x60}) {
    for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// The Winbond parts: PSEN and EA high, P3.0 high, P3.6 and P3.7 low: the
// bytes at 0 and 1.
std::vector<uint8_t> WinbondIdentity(Probe& b) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kPsen, pin::kEa, pin::kP30}) b.drive(p, 1);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a : {0, 1}) {
    for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// P87LPC76x: Vcc, then RST at 10.8 V; the image's steps handed to the
// chip (it works at that level): FC30h, a read, the next address, a read.
std::vector<uint8_t> Lp76xRead(Probe& b) {
  auto* chip = b.chip.as<sim::Lp76xChip>();
  const int pins = chip->part().pins;
  b.power(sim::Lp76xChip::VddPin(pins), sim::Lp76xChip::VssPin(pins));
  b.vpp(sim::Lp76xChip::RstPin(pins), 10800);
  for (uint8_t s : {LpStepAddressLow, uint8_t(0x30), LpStepAddressHigh, uint8_t(0xFC)}) chip->step(b.p, s);
  std::vector<uint8_t> id;
  for (int i = 0; i < 2; ++i) {
    chip->step(b.p, LpStepRead);
    id.push_back(chip->readByte(b.p));
    chip->step(b.p, LpStepNext);
  }
  return id;
}

// The SST89 / P89V51 parts in host mode: PSEN falling while RST is high,
// then the identification mode (P3.7, P3.6, P2.7, P2.6 low) at 30h and 31h.
std::vector<uint8_t> Sst89Identity(Probe& b) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kPsen, pin::kRst, pin::kEa, pin::kAle}) b.drive(p, 1);
  b.drive(pin::kPsen, 0);
  for (int d : pin::kData) b.drive(d, -1);
  std::vector<uint8_t> id;
  for (int a : {0x30, 0x31}) {
    for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// The APROM/LDROM Winbond parts: PSEN, ALE, EA low and P2.6, P2.7 high
// at the fall of a reset pulse, address 0, P3.4 low; P3.0-P3.3 1101 and
// 0011 give the two bytes.
std::vector<uint8_t> LdromIdentity(Probe& b) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int d : pin::kData) b.drive(d, -1);
  for (int p : {pin::kP26, pin::kP27, pin::kRst}) b.drive(p, 1);
  b.drive(pin::kRst, 0);
  for (int p : {pin::kP26, pin::kP27}) b.drive(p, 0);  // A14, A15 of address 0
  std::vector<uint8_t> id;
  for (int mode : {0b1101, 0b0011}) {
    for (int i = 0; i < 4; ++i) b.drive(pin::kP30 + i, (mode >> (3 - i)) & 1);
    id.push_back(b.readByte({pin::kData.begin(), pin::kData.end()}));
  }
  return id;
}

// The LPC900 parts in their ICP mode (Vdd up with RST low, three RST
// pulses): configuration access (6Ch to FMCON), FMADRL 10h, then three
// FMDATA reads: the identification bytes. Frames on PCL/PDA, least
// significant bit first.
void LpcEnter(Probe& b) {
  const sim::LpcPart& part = b.chip.as<sim::Lpc900Chip>()->part();
  b.driveAll(0);
  b.power(part.vdd, part.vss);
  for (int level : {1, 0, 1, 0, 1, 0, 1}) b.drive(part.rst, level);
}
void LpcOut(Probe& b, uint8_t v) {
  const sim::LpcPart& part = b.chip.as<sim::Lpc900Chip>()->part();
  for (int i = 0; i < 8; ++i) {
    b.drive(part.pda, (v >> i) & 1);
    b.drive(part.pcl, 1);
    b.drive(part.pcl, 0);
  }
}
uint8_t LpcIn(Probe& b) {
  const sim::LpcPart& part = b.chip.as<sim::Lpc900Chip>()->part();
  b.drive(part.pda, -1);
  uint8_t v = 0;
  for (int i = 0; i < 8; ++i) {
    if (b.read(part.pda) > 0) v = uint8_t(v | 1u << i);
    b.drive(part.pcl, 1);
    b.drive(part.pcl, 0);
  }
  return v;
}
// A register write, and a register read.
void LpcSet(Probe& b, int reg, uint8_t v) {
  LpcOut(b, uint8_t(reg << 1));
  LpcOut(b, v);
}
uint8_t LpcGet(Probe& b, int reg) {
  LpcOut(b, uint8_t(reg << 1 | 1));
  return LpcIn(b);
}
std::vector<uint8_t> LpcIdentity(Probe& b) {
  LpcEnter(b);
  LpcSet(b, sim::Lpc900Chip::kFmcon, 0x6C);
  LpcSet(b, sim::Lpc900Chip::kFmadrl, 0x10);
  std::vector<uint8_t> id;
  for (int i = 0; i < 3; ++i) id.push_back(LpcGet(b, sim::Lpc900Chip::kFmdata));
  return id;
}

// The 8051 models by their kind.
std::vector<uint8_t> Mcs51Identity(Probe& b) {
  if (b.chip.as<sim::Lpc900Chip>()) return LpcIdentity(b);
  if (b.chip.as<sim::Winbond51Chip>()) return WinbondIdentity(b);
  if (b.chip.as<sim::QuickPulse51Chip>()) return QuickPulseIdentity(b);
  if (b.chip.as<sim::At89c5xSocket>()) return At89Identity(b);
  if (b.chip.as<sim::TwentyPinChip>()) return TwentyPinIdentity(b);
  if (b.chip.as<sim::LatchParallel51Chip>()) return LatchIdentity(b);
  if (b.chip.as<sim::PhilipsFlashChip>()) return PhilipsIdentity(b);
  if (b.chip.as<sim::Rd2FlashChip>()) return Rd2Identity(b);
  if (b.chip.as<sim::W79e82xChip>()) return W79Read(b);
  if (b.chip.as<sim::Lp76xChip>()) return Lp76xRead(b);
  if (b.chip.as<sim::Sm59r16a2Chip>()) return Sm59Read(b);
  if (b.chip.as<sim::Ls2051Chip>()) return LsRead(b);
  if (b.chip.as<sim::Phi51IspChip>()) return Phi51IspRead(b);
  if (b.chip.as<sim::Stc89Chip>()) return Stc89Read(b);
  if (b.chip.as<sim::Stc516Chip>()) return Stc516Read(b);
  if (b.chip.as<sim::Stc12Chip>()) return Stc12Read(b);
  if (b.chip.as<sim::ToproChip>()) return ToproRead(b);
  if (b.chip.as<sim::SyncMosChip>()) return SyncMosRead(b);
  ADD_FAILURE() << "no probe for the 8051 model " << b.chip->name();
  return {};
}

// AVR high-voltage mode: command 08h, signature bytes 0..2.
// The 8-pin serial parts: Programming Enable, then the signature bytes,
// bit by bit on SCK and MOSI with RESET low.
std::vector<uint8_t> AvrSpiIdentity(Probe& b, const sim::AvrSpiPins& q) {
  b.driveAll(0);
  b.power(q.vcc, q.gnd);
  const auto shift = [&](uint8_t out) {
    uint8_t in = 0;
    for (int bit = 7; bit >= 0; --bit) {
      b.drive(q.mosi, (out >> bit) & 1);
      b.p.clock().advanceUs(4);
      in = uint8_t(in << 1 | (b.read(q.miso) > 0 ? 1 : 0));
      b.drive(q.sck, 1);
      b.p.clock().advanceUs(4);
      b.drive(q.sck, 0);
    }
    return in;
  };
  for (uint8_t x : {0xAC, 0x53, 0x00, 0x00}) shift(x);
  std::vector<uint8_t> id;
  for (uint8_t i = 0; i < 3; ++i) {
    for (uint8_t x : {uint8_t(0x30), uint8_t(0x00), i}) shift(x);
    id.push_back(shift(0x00));
  }
  return id;
}

// The 8-pin parts in high-voltage serial mode: SDI, SII, SDO and RESET
// low, Vcc, six SCI toggles, 12 V on RESET 30 us after Vcc (the driver
// letting go of it); then frames of 11 SCI clocks, the signature bytes out
// on SDO in the frame after the read.
void AvrHvspEnter(Probe& b) {
  constexpr sim::AvrHvspPins q;
  b.driveAll(0);
  b.power(q.vcc, q.gnd);
  for (int i = 0; i < 6; ++i) {
    b.drive(q.sci, 1);
    b.drive(q.sci, 0);
  }
  b.p.clock().advanceUs(30);
  b.drive(q.reset, -1);  // the driver lets go just before the 12 V
  b.vpp(q.reset, 12000);
  b.p.clock().advanceUs(20);
  b.drive(q.sdo, -1);
  b.p.clock().advanceUs(1000);
}
// One frame of 11 SCI clocks; the byte SDO shifts out in it.
uint8_t AvrHvspFrame(Probe& b, uint8_t sdi, uint8_t sii) {
  constexpr sim::AvrHvspPins q;
  uint8_t out = 0;
  for (int i = 0; i < 11; ++i) {
    const bool data = i >= 1 && i <= 8;
    b.drive(q.sci, 0);
    b.drive(q.sdi, data ? (sdi >> (8 - i)) & 1 : 0);
    b.drive(q.sii, data ? (sii >> (8 - i)) & 1 : 0);
    b.p.clock().advanceUs(1);
    if (data) out = uint8_t(out << 1 | (b.read(q.sdo) > 0 ? 1 : 0));
    b.drive(q.sci, 1);
    b.p.clock().advanceUs(1);
  }
  b.drive(q.sci, 0);
  return out;
}
std::vector<uint8_t> AvrHvspIdentity(Probe& b) {
  AvrHvspEnter(b);
  std::vector<uint8_t> id;
  for (uint8_t n = 0; n < 3; ++n) {
    AvrHvspFrame(b, 0x08, 0x4C);
    AvrHvspFrame(b, n, 0x0C);
    AvrHvspFrame(b, 0x00, 0x68);
    id.push_back(AvrHvspFrame(b, 0x00, 0x6C));
  }
  return id;
}

void AvrHvEnter(Probe& b);

std::vector<uint8_t> AvrIdentity(Probe& b) {
  if (b.chip.as<sim::AvrHvspChip>()) return AvrHvspIdentity(b);
  if (auto* serial = b.chip.as<sim::AvrSerialChip>()) return AvrSpiIdentity(b, serial->spiPins());
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  AvrHvEnter(b);
  const std::vector<int> data(q.data.begin(), q.data.end());
  auto load = [&](int xa1, uint8_t byte) {
    b.drive(q.xa1, xa1);
    for (size_t bit = 0; bit < 8; ++bit) b.drive(q.data[bit], (byte >> bit) & 1);
    b.drive(q.xtal1, 1);
    b.drive(q.xtal1, 0);
  };
  std::vector<uint8_t> id;
  for (uint8_t i = 0; i < 3; ++i) {
    load(1, 0x08);
    load(0, i);
    for (int d : data) b.drive(d, -1);
    b.drive(q.oe, 0);
    id.push_back(b.readByte(data));
    b.drive(q.oe, 1);
  }
  return id;
}

// AVR high-voltage parallel mode: Vcc, XTAL1 toggled six times, 12 V on
// RESET with the Prog_enable inputs low; WR and OE high.
void AvrHvEnter(Probe& b) {
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  b.power(q.vcc[0], q.gnd[0]);
  b.driveAll(0);
  // AVCC fed where it supplies programming pins.
  if (!q.avccSupplied.empty()) b.drive(q.vcc[1], 1);
  b.drive(q.oe, 1);
  for (int i = 0; i < 6; ++i) {
    b.drive(q.xtal1, 1);
    b.drive(q.xtal1, 0);
  }
  // WR low through the rise to 12 V (one of the ATtiny2313's Prog_enable
  // inputs), high afterwards.
  b.vpp(q.reset, 12000);
  b.drive(q.reset, 1);
  b.drive(q.wr, 1);
}

// Midrange PIC through the ICSP image whose lines reach its RB6/RB7: the
// device ID word at 2006h, or the first program word where the part has no
// ID.
std::vector<uint8_t> PicIdentity(Probe& b) {
  const sim::PicPins& pins = b.chip.as<sim::MidrangePic>()->pins();
  for (const auto& pkg : sim::IcspPackageImages())
    if (pkg.clock == b.at(pins.clock) && pkg.data == b.at(pins.data)) b.p.loadImage(pkg.image);
  b.p.image()->execute(b.p, {IcspStart, 0, 0, 0, 1});
  // Every supply pin fed: the second VSS low, the second VDD high once VDD
  // is on.
  if (pins.vss2 != 0) b.drive(pins.vss2, 0);
  if (b.chip.as<sim::MidrangePic>()->part().vppFirst) {  // ground, MCLR at Vihh, then VDD
    b.p.mutableSupplies().gndPin = b.at(pins.vss);
    b.vpp(pins.mclr, 12500);
    b.power(pins.vdd, pins.vss);
  } else {
    b.power(pins.vdd, pins.vss);
    b.vpp(pins.mclr, 12500);
  }
  if (pins.vdd2 != 0) b.drive(pins.vdd2, 1);
  if (!b.chip.entry->identity.empty()) {
    b.p.image()->execute(b.p, {IcspCommandData, 0x00, 0xFE, 0x7F, 4});  // Load Configuration: 2000h
    for (int i = 0; i < 6; ++i) b.p.image()->execute(b.p, {IcspCommand, 0x06, 0, 0, 2});
  }
  b.p.image()->execute(b.p, {IcspReadWord, 0x04, 0, 0, 2});
  const std::vector<uint8_t> r = b.p.pendingReply();
  return {r.at(r.size() - 2), uint8_t(r.back() & 0x3F)};
}

// A PIC18 through its programming port, bit by bit: VDD, then MCLR at
// VIHH with PGC/PGD low; the table pointer by MOVLW/MOVWF core
// instructions, then two table reads (the device ID, or code bytes 0-1
// of a part without one).
struct Pic18Pins {
  int vdd, vss, pgc, pgd;
};
Pic18Pins Pic18PinsOf(Probe& b) {
  const bool dip28 = b.chip.as<sim::Pic18Chip>()->part().dipPins == 28;
  return dip28 ? Pic18Pins{20, 19, 27, 28} : Pic18Pins{32, 31, 39, 40};
}
void Pic18Enter(Probe& b) {
  const bool dip28 = b.chip.as<sim::Pic18Chip>()->part().dipPins == 28;
  const Pic18Pins q = Pic18PinsOf(b);
  b.drive(q.pgc, 0);
  b.drive(q.pgd, 0);
  b.drive(dip28 ? 8 : 12, 0);  // the other VSS
  b.power(q.vdd, q.vss);
  if (!dip28) b.drive(11, 1);  // the other VDD
  b.vpp(1, 12000);
}
void Pic18Bits(Probe& b, unsigned v, int n) {
  const Pic18Pins q = Pic18PinsOf(b);
  for (int i = 0; i < n; ++i) {
    b.drive(q.pgd, int(v >> i) & 1);
    b.drive(q.pgc, 1);
    b.drive(q.pgc, 0);
  }
}
// A 4-bit command and its 16-bit payload.
void Pic18Command(Probe& b, unsigned command, unsigned payload) {
  Pic18Bits(b, command, 4);
  Pic18Bits(b, payload, 16);
}
// TBLPTR by MOVLW/MOVWF core instructions.
void Pic18Pointer(Probe& b, uint32_t at) {
  for (const unsigned word : {0x0E00u | (at >> 16), 0x6EF8u, 0x0E00u | ((at >> 8) & 0xFF), 0x6EF7u,
                              0x0E00u | (at & 0xFF), 0x6EF6u})
    Pic18Command(b, 0x0, word);
}
// Table read, post-increment: the byte on PGD.
uint8_t Pic18TableRead(Probe& b) {
  const Pic18Pins q = Pic18PinsOf(b);
  Pic18Bits(b, 0x9, 4);
  Pic18Bits(b, 0, 8);
  b.p.drivePin(b.at(q.pgd), -1);
  uint8_t v = 0;
  for (int i = 0; i < 8; ++i) {
    b.drive(q.pgc, 1);
    if (b.read(q.pgd) > 0) v |= uint8_t(1u << i);
    b.drive(q.pgc, 0);
  }
  return v;
}
std::vector<uint8_t> Pic18Bytes(Probe& b) {
  Pic18Enter(b);
  Pic18Pointer(b, b.chip.entry->identity.empty() ? 0 : 0x3FFFFE);
  std::vector<uint8_t> out;
  for (int k = 0; k < 2; ++k) out.push_back(Pic18TableRead(b));
  return out;
}

// A baseline PIC: in ICSP, one Increment Address from the configuration
// word to word 0, then Read Data; in parallel mode one T0CKI step, then the
// port with OSC1 high.
void BaselineEnter(Probe& b) {
  const sim::BaselinePart& part = b.chip.as<sim::BaselinePic>()->part();
  if (part.parallel) {
    b.drive(part.pinT0cki, 0);
    b.power(part.pinVdd, part.pinVss);
    b.drive(part.pinOsc1, 1);
    b.vpp(part.pinMclr, 12500);
    return;
  }
  for (const auto& pkg : sim::IcspPackageImages())
    if (pkg.clock == b.at(part.pinClock) && pkg.data == b.at(part.pinData)) b.p.loadImage(pkg.image);
  b.p.image()->execute(b.p, {IcspStart, 0, 0, 0, 1});
  if (part.vppFirst) {
    b.p.mutableSupplies().gndPin = b.at(part.pinVss);
    b.vpp(part.pinMclr, 12500);
    b.power(part.pinVdd, part.pinVss);
  } else {
    b.power(part.pinVdd, part.pinVss);
    b.vpp(part.pinMclr, 12500);
  }
}
// The next word: a T0CKI step or an Increment Address.
void BaselineStep(Probe& b) {
  const sim::BaselinePart& part = b.chip.as<sim::BaselinePic>()->part();
  if (part.parallel) {
    b.drive(part.pinT0cki, 1);
    b.drive(part.pinT0cki, 0);
  } else {
    b.p.image()->execute(b.p, {IcspCommand, 0x06, 0, 0, 2});
  }
}
// The word at the counter: the port with OSC1 high, or Read Data.
uint32_t BaselineWord(Probe& b) {
  const sim::BaselinePart& part = b.chip.as<sim::BaselinePic>()->part();
  if (part.parallel) {
    uint32_t w = 0;
    for (int bit = 0; bit < 12; ++bit)
      if (b.read(part.pinD[size_t(bit)]) > 0) w |= 1u << bit;
    return w;
  }
  b.p.image()->execute(b.p, {IcspReadWord, 0x04, 0, 0, 2});
  const std::vector<uint8_t> r = b.p.pendingReply();
  return (uint32_t(r.at(r.size() - 2)) | uint32_t(r.back()) << 8) & 0x0FFF;
}
std::vector<uint8_t> BaselineWord0(Probe& b) {
  BaselineEnter(b);
  BaselineStep(b);
  const uint32_t w = BaselineWord(b);
  return {uint8_t(w), uint8_t(w >> 8)};
}

// dsPIC30F ICSP: VDD, then MCLR at 12 V; DEVID read by SIX frames into W0
// and out through VISI by a REGOUT frame (ports 1, 3-5, the strobe on
// line 1 around port 0, line 3 set for SIX and clear for REGOUT).
void DsPic30Enter(Probe& b) {
  const sim::DsPic30Part& part = b.chip.as<sim::DsPic30Chip>()->part();
  b.p.loadImage(part.dipPins == 28 ? "pic30dip28.bit" : "pic30dip40.bit");
  for (int pin : part.otherVss)
    if (pin != 0) b.drive(pin, 0);
  b.power(part.pinVdd, part.pinVss);
  for (int pin : part.otherVdd)
    if (pin != 0) b.drive(pin, 1);
  b.vpp(part.pinMclr, 12000);
}
void DsPic30Frame(std::vector<uint8_t>& bytes, int command, uint32_t w) {
  bytes.insert(bytes.end(), {0x11, uint8_t(command), 0x13, uint8_t(w), 0x14, uint8_t(w >> 8), 0x15, uint8_t(w >> 16),
                             0x0A, FpgaLines, 0x01, 0x10, 0x01, 0x0A, FpgaLines, 0x81});
}
// SIX frames, one an instruction.
void DsPic30Six(Probe& b, std::initializer_list<uint32_t> instructions) {
  std::vector<uint8_t> bytes = {0x0A, FpgaLines, 0x83};
  for (uint32_t w : instructions) DsPic30Frame(bytes, 0, w);
  b.p.bulkWrite(bytes);
}
// A REGOUT frame: VISI.
uint16_t DsPic30Regout(Probe& b) {
  std::vector<uint8_t> bytes = {0x0A, FpgaLines, 0x03};
  DsPic30Frame(bytes, 1, 0xFFFFFF);
  bytes.insert(bytes.end(), {OpSample3, OpSample4});
  b.p.bulkWrite(bytes);
  const std::vector<uint8_t> r = b.p.pendingReply();
  return uint16_t(r.at(r.size() - 2) | r.back() << 8);
}
std::vector<uint8_t> DsPic30DevId(Probe& b) {
  DsPic30Enter(b);
  // MOV #FFh, W0; MOV W0, TBLPAG; CLR W6; CLR W7; TBLRDL [W6], [W7]; MOV W0, VISI.
  DsPic30Six(b, {0x200FF0u, 0x880190u, 0xEB0300u, 0xEB0380u, 0xBA0B96u, 0u, 0u, 0x883C20u, 0u});
  const uint16_t id = DsPic30Regout(b);
  return {uint8_t(id), uint8_t(id >> 8)};
}

// PIC17C4x program/verify mode: VDD on, then TEST and E1h on PORTB while
// MCLR rises; address 0 latched by a clock pulse, the next pulse puts word
// 0 on the bus.
void Pic17Enter(Probe& b) {
  b.p.loadImage("pic17dip40.bit");
  b.drive(31, 0);  // the other VSS
  b.power(1, 10);
  b.p.bulkWrite(std::vector<uint8_t>{0x0A, FpgaLines, 0x84, 0x10, 0xE1, 0x0A, FpgaLines, 0x85});
  b.vpp(32, 13000);
}
std::vector<uint8_t> Pic17Word0(Probe& b) {
  Pic17Enter(b);
  b.p.bulkWrite(std::vector<uint8_t>{0x10, 0x00, 0x11, 0x00, 0x0A, FpgaLines, 0x83, 0x0A, FpgaLines, 0x03, 0x0A,
                                     FpgaLines, 0x04, 0x0A, FpgaLines, 0x83, 0x0A, FpgaLines, 0x03, OpSample2, OpSample1});
  const std::vector<uint8_t> r = b.p.pendingReply();
  return {r.at(r.size() - 2), r.back()};
}

// GAL edit mode: the UES row read out bit by bit.
std::vector<uint8_t> GalUes(Probe& b) {
  const sim::GalPart& part = b.chip.as<sim::GalChip>()->part();
  b.power(part.vcc, part.gnd);
  b.vpp(part.vpp, (part.vppMinMv + part.vppMaxMv) / 2);
  b.driveAll(1);
  for (int i = 0; i < 6; ++i) b.drive(part.ra[size_t(i)], (part.rows >> i) & 1);
  b.drive(part.pv, 0);
  b.drive(part.stb, 0);
  b.drive(part.stb, 1);
  std::vector<uint8_t> bits;
  for (int k = 0; k < 64; ++k) {
    bits.push_back(uint8_t(b.read(part.sdout)));
    b.drive(part.sclk, 0);
    b.drive(part.sclk, 1);
  }
  return bits;
}

// The 22V10: its UES row (44) through the row shifter's pins.
std::vector<uint8_t> Pld22V10Ues(Probe& b) {
  using C = sim::Pld22V10Chip;
  b.power(C::kVcc, C::kGnd);
  b.vpp(C::kVpp, 12500);  // inside both parts' windows
  b.driveAll(0);
  b.drive(C::kStb, 1);
  for (int i = 0; i < 6; ++i) {
    b.drive(C::kSdin, (C::kUesRow >> i) & 1);
    b.drive(C::kSclk, 1);
    b.drive(C::kSclk, 0);
  }
  b.drive(C::kStb, 0);
  b.drive(C::kStb, 1);
  std::vector<uint8_t> bits;
  for (int k = 0; k < 64; ++k) {
    bits.push_back(uint8_t(b.read(C::kSdout)));
    b.drive(C::kSclk, 1);
    b.drive(C::kSclk, 0);
  }
  return bits;
}

// The AMI 22CV10: the byte of column 0 in term group 0.
std::vector<uint8_t> AmiColumn0(Probe& b) {
  using C = sim::Ami22cv10Chip;
  b.power(C::kVcc, C::kGnd);
  b.vpp(C::kVpp, 14500);
  b.driveAll(0);
  b.drive(C::kEnable, 1);
  b.drive(C::kStrobe, 1);
  b.drive(C::kRead, 1);
  b.drive(C::kColumn, 1);
  return {b.readByte({22, 23, 9, 10, 11, 13, 14, 15})};
}

// ---- The OTP word arrays: word 0 read back through the pins -------------------------

void PowerSockets(Probe& b, int vdd, int vss, int mv) {
  sim::Supplies& s = b.p.mutableSupplies();
  s.gndPin = vss;
  s.vccLevel = mv / 100;
  s.vccPin = vdd;
  b.p.suppliesChanged();
}
void VppSocket(Probe& b, int pin, int mv) {
  sim::Supplies& s = b.p.mutableSupplies();
  s.vppLevel = mv / 100;
  s.vppPin = pin;
  b.p.suppliesChanged();
}
void Pulse(Programmer& p, int pin) {
  p.drivePin(pin, 1);
  p.drivePin(pin, 0);
}
std::vector<uint8_t> LowHigh(uint32_t word) { return {uint8_t(word), uint8_t(word >> 8)}; }

// EM78P: the serial parts shift the word out most significant bit first on
// the image's data pin; the 451 gives two 7-bit halves on its port.
std::vector<uint8_t> Em78Word0(Probe& b) {
  const sim::Em78Part& part = b.chip.as<sim::Em78Chip>()->part();
  Programmer& p = b.p;
  b.chip->memories()[0].write(0, 0x15A3);
  PowerSockets(b, part.vdd, part.vss, 5000);
  uint32_t word = 0;
  if (const sim::Em78SerialPins* pins = sim::FindEm78SerialImage(part.image)) {
    for (int n = 1; n <= 6; ++n) p.drivePin(pins->line[size_t(n)], n == 3 ? 1 : 0);
    p.drivePin(pins->shiftClock, 0);
    VppSocket(b, part.vpp, 12000);
    for (int i = 0; i < part.otp.leadClocks; ++i) Pulse(p, pins->line[6]);
    for (int i = 0; i < 13; ++i) {
      word = word << 1 | uint32_t(p.readPin(pins->data) > 0);
      Pulse(p, pins->shiftClock);
    }
  } else {
    const sim::Em78PortPins& q = sim::kEm78p451Pins;
    for (int d : q.data) p.drivePin(d, 0);
    for (int pin : {q.clock, q.half}) p.drivePin(pin, 0);
    p.drivePin(q.readWrite, 1);
    p.drivePin(q.strobe, 1);
    VppSocket(b, part.vpp, 12000);
    for (int i = 0; i < part.otp.leadClocks; ++i) Pulse(p, q.clock);
    for (int d : q.data) p.drivePin(d, -1);
    p.drivePin(q.readWrite, 0);
    for (int half = 0; half < 2; ++half) {
      p.drivePin(q.half, half);
      for (int k = 0; k < 7; ++k) word |= uint32_t(p.readPin(q.data[size_t(k)]) > 0) << (7 * half + k);
    }
  }
  VppSocket(b, 0, 0);
  return LowHigh(word & 0x1FFF);
}

// MDT parallel: mode 0 on the data lines when Vpp rises, the lead clocks,
// then the read strobe low with the half select low and high.
// Holtek, CR80P and Sonix OTP: word 0 through the lines and data pins of
// the part's image, after an entry with Vpp.
// The part's image lines by role and its data port, and the entry: every
// line high, the port low (the CR80P: line 1 low, the port carrying row
// 0), VDD, then Vpp.
struct OtpMcuBus {
  Probe& b;
  const sim::OtpMcuPart& part;
  const sim::LinePortImagePins& image;
  int line(size_t role) const { return image.line[size_t(part.roleLines[role])]; }
  const std::array<int, 8>& data() const { return image.port[size_t(part.port)]; }
  void drive(size_t role, int level) const { b.p.drivePin(line(role), level); }
  void pulse(size_t role) const {
    drive(role, 1);
    drive(role, 0);
  }
  uint32_t readData(int bits) const {
    uint32_t v = 0;
    for (int j = 0; j < bits; ++j) v |= uint32_t(b.p.readPin(data()[size_t(j)]) > 0) << j;
    return v;
  }
  void putData(uint32_t v, int bits) const {
    for (int j = 0; j < bits; ++j) b.p.drivePin(data()[size_t(j)], (v >> j) & 1);
  }
};
OtpMcuBus OtpMcuEnter(Probe& b) {
  const sim::OtpMcuPart& part = b.chip.as<sim::OtpMcuChip>()->mcuPart();
  const OtpMcuBus bus{b, part, *sim::FindLinePortImage(part.image)};
  for (size_t r = 0; r < part.roleLines.size(); ++r) bus.drive(r, 1);
  bus.putData(0, bus.image.portBits);
  if (part.bus == sim::OtpBus::Cr80) bus.drive(0, 0);  // line 1 low: the port carries row 0
  PowerSockets(b, part.vdd, part.vss, 5000);
  VppSocket(b, part.vpp, 12000);
  return bus;
}

std::vector<uint8_t> OtpMcuWord0(Probe& b) {
  b.chip->memories()[0].write(0, 0x15A3);
  const OtpMcuBus bus = OtpMcuEnter(b);
  const sim::OtpMcuPart& part = bus.part;
  Programmer& p = b.p;
  const auto line = [&](size_t role) { return bus.line(role); };
  const std::array<int, 8>& data = bus.data();
  const auto readData = [&](int bits) { return bus.readData(bits); };
  uint32_t word = 0;
  switch (part.bus) {
    case sim::OtpBus::Holtek:
      p.drivePin(line(1), 0);
      p.drivePin(line(2), 0);
      for (int n = 0; n < 4; ++n) {  // address 0 of the ROM
        p.drivePin(line(0), 0);
        p.drivePin(line(0), 1);
      }
      for (int j = 0; j < 4; ++j) p.drivePin(data[size_t(j)], -1);
      p.drivePin(line(2), 1);
      for (int n = 0; n < 4; ++n) {
        p.drivePin(line(0), 0);
        word |= readData(4) << (4 * n);
        p.drivePin(line(0), 1);
      }
      break;
    case sim::OtpBus::Cr80:
      for (int i = 0; i < (part.leadingWords ? 10 : 2); ++i) {  // the CR80P110's two leading words
        p.drivePin(line(6), 1);
        p.drivePin(line(6), 0);
      }
      for (int j = 0; j < 7; ++j) p.drivePin(data[size_t(j)], -1);
      p.drivePin(line(0), 1);
      p.drivePin(line(4), 0);
      p.drivePin(line(3), 0);
      word = readData(7);
      p.drivePin(line(3), 1);
      word |= readData(7) << 7;
      break;
    case sim::OtpBus::SonixOtp:
      for (int j = 0; j < 8; ++j) p.drivePin(data[size_t(j)], -1);
      p.drivePin(line(4), 0);
      p.drivePin(line(1), 0);
      word = readData(8);
      if (part.byteMode) {  // the second byte at the next address
        p.drivePin(line(3), 0);
        p.drivePin(line(3), 1);
      } else {
        p.drivePin(line(1), 1);
      }
      word |= readData(8) << 8;
      break;
  }
  VppSocket(b, 0, 0);
  PowerSockets(b, 0, 0, 0);
  return LowHigh(word);
}

std::vector<uint8_t> MdtWord0(Probe& b) {
  const sim::MdtPart& part = b.chip.as<sim::MdtParallelChip>()->mdtPart();
  const sim::MdtParallelPins& q = *part.parallel;
  Programmer& p = b.p;
  b.chip->memories()[0].write(0, 0x2A5C);
  for (int d : q.data) p.drivePin(d, 0);
  p.drivePin(q.strobe, 1);
  p.drivePin(q.read, 1);
  p.drivePin(q.half, 0);
  p.drivePin(q.clock, 0);
  PowerSockets(b, q.vdd, q.vss, 4400);
  VppSocket(b, q.vpp, 12000);
  for (int i = 0; i < part.otp.leadClocks; ++i) Pulse(p, q.clock);
  for (int d : q.data) p.drivePin(d, -1);
  p.drivePin(q.read, 0);
  uint32_t word = 0;
  for (int half = 0; half < 2; ++half) {
    p.drivePin(q.half, half);
    for (int k = 0; k < 7; ++k) word |= uint32_t(p.readPin(q.data[size_t(k)]) > 0) << (7 * half + k);
  }
  p.drivePin(q.read, 1);
  VppSocket(b, 0, 0);
  return LowHigh(word);
}

// MDT10P in-system: select program memory, then the two read commands,
// each half clocked in after a leading 0, least significant bit first.
std::vector<uint8_t> MdtIspWord0(Probe& b) {
  const sim::MdtPart& part = b.chip.as<sim::MdtIspChip>()->mdtPart();
  const sim::MdtIspImagePins& q = *sim::FindMdtIspImage(part.image);
  Programmer& p = b.p;
  b.chip->memories()[0].write(0, 0x1D3B);
  p.drivePin(q.clock, 0);
  p.drivePin(q.data, 0);
  PowerSockets(b, part.vdd, part.vss, 5000);
  VppSocket(b, part.vpp, 12000);
  const auto send = [&](int code, int data, bool withData) {
    for (int i = 0; i < 5; ++i) {
      p.drivePin(q.data, (code >> i) & 1);
      Pulse(p, q.clock);
    }
    for (int i = 0; withData && i < 8; ++i) {
      p.drivePin(q.data, (data >> i) & 1);
      Pulse(p, q.clock);
    }
  };
  const auto sample = [&] {
    p.drivePin(q.data, -1);
    unsigned v = 0;
    for (int i = 0; i < 8; ++i) {
      p.drivePin(q.clock, 1);
      v |= unsigned(p.readPin(q.data) > 0) << i;
      p.drivePin(q.clock, 0);
    }
    return v;
  };
  send(0x0A, 0, true);  // select program memory
  send(0x04, 0, false);
  send(0x06, 0xFF, true);
  const unsigned low = sample();
  send(0x16, 0xFF, true);
  const unsigned high = sample();
  VppSocket(b, 0, 0);
  return LowHigh((low >> 1) | (high >> 1) << 7);
}

// A logic chip powered with its inputs low: the outputs it drives.
std::vector<uint8_t> LogicOutputs(Probe& b) {
  const int n = b.chip->seat().chipPins();
  b.power(n, n / 2);
  b.driveAll(0);
  std::vector<uint8_t> driven;
  for (int c = 1; c <= n; ++c)
    if (b.chip->pinLevel(b.p, b.at(c)) >= 0) driven.push_back(uint8_t(c));
  return driven;
}


// The image's line register, driven as the line commands of the link do.
void ImageLine(Probe& b, int n, int level) {
  b.p.image()->writeRegister(b.p, FpgaLines, uint8_t(n | (level ? FpgaLineSetBit : 0)));
}

// The next `n` bytes a Sonix chip sends in its frame (each on 16 shift
// clocks, its bits doubled), the host's bits all 0.
std::vector<uint8_t> SonixFrameBytes(Probe& b, int n) {
  sim::ImageModel& image = *b.p.image();
  std::vector<uint8_t> bytes;
  for (int i = 0; i < n; ++i) {
    image.execute(b.p, {SerShiftOut, 0x00, 0, 0, 2});
    image.execute(b.p, {SerShiftOut, 0x00, 0, 0, 2});
    bytes.push_back(image.sample(b.p, OpSample1));
  }
  return bytes;
}

// Sonix: the entry with VPP and the key through lines 1, 5 and 2 (the
// write key differs from the read key in its last pair).
void SonixEnter(Probe& b, bool write) {
  const sim::SonixPart& part = b.chip.as<sim::SonixChip>()->part();
  b.p.loadImage(part.image);
  sim::ImageModel& image = *b.p.image();
  image.execute(b.p, {SerSetupA, 8, 0, 0, 2});
  image.execute(b.p, {SerSetupB, 8, 0, 0, 2});
  ImageLine(b, 6, 1);
  for (int n : {2, 3, 4}) ImageLine(b, n, 0);
  b.power(part.vdd, part.vss);
  b.vpp(part.vpp, 12000);
  const uint8_t key[8][2] = {{0x69, 0x6A}, {0x96, 0x95}, {0x96, 0x95}, {0x69, 0x6A},
                             {0x96, 0x95}, {0x69, 0x6A}, {0x69, 0x6A}, {0x97, 0x94}};
  for (size_t k = 0; k < 8; ++k) {
    const uint8_t one = write && k == 7 ? 0x96 : key[k][0], five = key[k][1];
    for (int bit = 7; bit >= 0; --bit) {
      ImageLine(b, 5, (five >> bit) & 1);
      ImageLine(b, 1, (one >> bit) & 1);
      ImageLine(b, 2, 1);
      ImageLine(b, 2, 0);
    }
  }
}

// Sonix: the read key, then the ID word the chip sends first in a frame.
std::vector<uint8_t> SonixId(Probe& b) {
  SonixEnter(b, false);
  ImageLine(b, 4, 1);
  ImageLine(b, 6, 0);
  return SonixFrameBytes(b, 2);
}

// Sonix: the read key, then the frame of address 0: the ID word while the
// address goes in, then the word at 0, high byte first.
std::vector<uint8_t> SonixWord0(Probe& b) {
  SonixId(b);  // the key and the frame's first half (address 0 going in)
  return SonixFrameBytes(b, 2);
}

// ---- A protected chip read, verified, written and erased through its pins --------
//
// Each access follows the part's datasheet (its pinout, command sequences,
// program pulses and times; where no public document gives them, the
// signals the model's header states). A read gives the cells as the chip
// holds them and what the pins gave; a write or an erase names the cells it
// aims at, and the test judges what the model did from its memories.

// A cell a write or an erase aims at: its memory and cell, the value it holds
// once the access takes, whether the part's datasheet puts it in a block the
// protected state guards; what it held before the access (Mark), and before
// the probe marked it.
struct Aim {
  int memory;
  uint32_t cell;
  uint32_t took;
  bool guarded;
  std::optional<uint32_t> was = std::nullopt;
  uint32_t fresh = 0;
};
using Aims = std::vector<Aim>;

// Notes what the cells aimed at hold before the access, after putting
// `value` there (an erase's programmed cells) where one is given.
Aims Mark(Probe& b, Aims aims, std::optional<uint32_t> value = std::nullopt) {
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  for (Aim& aim : aims) {
    const sim::ChipModel::Memory& memory = m[size_t(aim.memory)];
    aim.fresh = memory.read(aim.cell);
    if (value) memory.write(aim.cell, *value);
    aim.was = value.value_or(aim.fresh);
  }
  return aims;
}

// The cells a read reaches as the chip holds them, and what the pins gave.
struct Reading {
  std::vector<uint8_t> held, read;
};

// The part has no erase command (a one-time programmable part, a serial
// EEPROM whose writes erase as they go).
std::optional<Aims> NoErase(Probe&) { return std::nullopt; }

// Bits 0..15 of 5Ah C3h (bit k of byte k / 8).
int MarkBit(int k) { return ((k < 8 ? 0x5A : 0xC3) >> (k % 8)) & 1; }
const std::vector<uint8_t> kMark = {0x5A, 0xC3};
std::vector<uint8_t> PackBits(const std::vector<int>& bits) {
  std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
  for (size_t k = 0; k < bits.size(); ++k) bytes[k / 8] |= uint8_t((bits[k] & 1) << (k % 8));
  return bytes;
}

// ---- Byte-wide memories: the 32-pin JEDEC pinout ----

constexpr std::array<int, 19> kJedecAddress = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1};
constexpr std::array<int, 8> kJedecData = {13, 14, 15, 17, 18, 19, 20, 21};
constexpr int kJedecCe = 22, kJedecOe = 24, kJedecWe = 31;

// Write cycles on the 32-pin pinout: powered, CE# low, OE# high, the address
// and the data latched by WE# rising; RESET# (where the part has one) high.
struct JedecBus {
  Probe& b;
  uint32_t size;
  explicit JedecBus(Probe& probe) : b(probe), size(probe.chip->memories()[0].cells) {
    EXPECT_EQ(b.chip->seat().chipPins(), 32) << "the probe knows the 32-pin pinout";
    b.power(32, 16);
    b.driveAll(0);
    for (int pin : {kJedecCe, kJedecOe, kJedecWe}) b.drive(pin, 1);
    if (const auto* flash = b.chip.as<sim::JedecFlash>(); flash && flash->part().resetPin)
      b.drive(flash->part().resetPin, 1);
    b.p.clock().advanceMs(10);  // past the page-write parts' 5 ms write inhibit after power-up
    b.drive(kJedecCe, 0);
  }
  void address(uint32_t a) {
    for (size_t i = 0; i < kJedecAddress.size() && (1u << i) < size; ++i) b.drive(kJedecAddress[i], (a >> i) & 1);
  }
  void write(uint32_t a, uint8_t d) {
    address(a);
    for (size_t i = 0; i < 8; ++i) b.drive(kJedecData[i], (d >> i) & 1);
    b.drive(kJedecWe, 0);
    b.drive(kJedecWe, 1);
  }
  void command(std::initializer_list<std::pair<uint32_t, uint8_t>> cycles) {
    for (const auto& [a, d] : cycles) write(a, d);
  }
  // After `ms`, the byte at `a` (on a busy chip: its status).
  uint8_t readAfter(uint64_t ms, uint32_t a) {
    b.p.clock().advanceMs(ms);
    address(a);
    for (int d : kJedecData) b.drive(d, -1);
    b.drive(kJedecOe, 0);
    const uint8_t v = b.readByte({kJedecData.begin(), kJedecData.end()});
    b.drive(kJedecOe, 1);
    return v;
  }
  // The first, a middle and the last byte.
  std::array<uint32_t, 3> spread(uint32_t unit = 1) const { return {0, size / 2, size - unit}; }
};

// Whether the part's datasheet puts `a` in a block its protected state
// guards: every sector of a sector-protected flash, the boot blocks of the
// boot-block parts.
bool ByteWideGuarded(const SeatedChip& chip, uint32_t a) {
  if (const auto* flash = chip.as<sim::JedecFlash>()) {
    const sim::FlashPartSpec& part = flash->part();
    return part.protection == sim::FlashProtection::SectorVid || (a >= part.bootBlockStart && a < part.bootBlockEnd);
  }
  if (const auto* page = chip.as<sim::PageWriteChip>())
    for (const sim::BootLock& lock : page->part().bootLocks)
      if (a >= lock.first && a <= lock.last) return true;
  return false;
}

Reading ByteWideRead(Probe& b) {
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  m[0].write(0, kMark[0]);
  m[0].write(1, kMark[1]);
  return {kMark, ByteWideCells(b)};
}

// JEDEC byte program: AAh 55h A0h at 5555h 2AAAh 5555h, then the byte
// (300 us at most).
Aims JedecProgram(Probe& b) {
  JedecBus bus(b);
  Aims aims;
  for (uint32_t a : bus.spread()) aims.push_back({0, a, 0x00, ByteWideGuarded(b.chip, a)});
  aims = Mark(b, aims);
  for (const Aim& aim : aims) {
    bus.command({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {aim.cell, 0x00}});
    bus.readAfter(1, aim.cell);
  }
  return aims;
}

// The page-write flash: the protected-write lead AAh 55h A0h, then every
// byte of the sector (a sector byte not loaded is lost), the program cycle
// after the byte-load time (10 ms).
Aims PageProgram(Probe& b) {
  const uint32_t sector = b.chip.as<sim::PageWriteChip>()->part().page;
  JedecBus bus(b);
  Aims aims;
  for (uint32_t base : bus.spread(sector))
    for (uint32_t a : {base, base + sector - 1}) aims.push_back({0, a, 0x00, ByteWideGuarded(b.chip, a)});
  aims = Mark(b, aims);
  for (uint32_t base : bus.spread(sector)) {
    bus.command({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}});
    for (uint32_t i = 0; i < sector; ++i) bus.write(base + i, 0x00);
    bus.readAfter(20, base);
  }
  return aims;
}

// The software chip erase: AAh 55h 80h AAh 55h 10h (64 s at most).
std::optional<Aims> JedecChipErase(Probe& b) {
  const uint32_t size = b.chip->memories()[0].cells;
  Aims aims;
  for (uint32_t a : {0u, size / 2, size - 1}) aims.push_back({0, a, 0xFF, ByteWideGuarded(b.chip, a)});
  aims = Mark(b, aims, 0x00);
  JedecBus bus(b);
  bus.command({{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
  bus.readAfter(70000, 0);
  return aims;
}

// ---- Memories behind a package image: their bus cycles ----

// A memory behind a package image powered at the middle of its supply
// window; its bus width.
int PackagePower(Probe& b) {
  auto* chip = b.chip.as<sim::PackageChip>();
  const sim::SupplyRating& r = chip->rating();
  sim::Supplies& s = b.p.mutableSupplies();
  s.gndPin = b.chip->seat().gnd;
  s.vccPin = b.chip->seat().vcc;
  s.vccLevel = (r.vccMinMv + r.vccMaxMv) / 200;
  b.p.suppliesChanged();
  return chip->cellBits();
}

// The first, a middle and the last unit of the array; in the protected
// state every sector (block) is protected.
Aims PackageAims(Probe& b, uint32_t took) {
  const uint32_t units = b.chip->memories()[0].cells;
  Aims aims;
  for (uint32_t a : {0u, units / 2, units - 1}) aims.push_back({0, a, took, true});
  return aims;
}

Reading PackageRead(Probe& b) {
  auto* chip = b.chip.as<sim::PackageChip>();
  std::vector<sim::ChipModel::Memory> m = chip->memories();
  if (m[0].cellBits == 16) {
    m[0].write(0, uint32_t(kMark[0] | kMark[1] << 8));
  } else {
    m[0].write(0, kMark[0]);
    m[0].write(1, kMark[1]);
  }
  const int width = PackagePower(b);
  std::vector<uint8_t> read;
  for (uint32_t a = 0; read.size() < 2; ++a) {
    const uint16_t v = chip->read(b.p, a, width);
    read.push_back(uint8_t(v));
    if (width == 16) read.push_back(uint8_t(v >> 8));
  }
  return {kMark, read};
}

// The Intel command set's program (40h, the word) and block erase (20h,
// D0h at the block), VPP at 12 V; the JEDEC set's program (unlock, A0h, the
// unit; the page part: A0h, then the page's units) and chip erase (unlock,
// 80h, unlock, 10h).
Aims PackageProgram(Probe& b) {
  auto* chip = b.chip.as<sim::PackageChip>();
  const int width = PackagePower(b);
  const Aims aims = Mark(b, PackageAims(b, 0x0000));
  if (b.chip.as<sim::IntelFlash>()) {
    b.vpp(chip->vppPin(), 12000);
    for (const Aim& aim : aims) {
      chip->write(b.p, aim.cell, 0x40, width);
      chip->write(b.p, aim.cell, 0x0000, width);
      b.p.clock().advanceMs(1);
      chip->read(b.p, aim.cell, width);  // the status
    }
    return aims;
  }
  const int page = b.chip.as<sim::PackageFlash>()->part().pageBytes * 8 / width;
  for (const Aim& aim : aims) {
    chip->write(b.p, 0x555, 0xAA, width);
    chip->write(b.p, 0x2AA, 0x55, width);
    chip->write(b.p, 0x555, 0xA0, width);
    if (page == 0) {
      chip->write(b.p, aim.cell, 0x0000, width);
    } else {
      const uint32_t base = aim.cell / uint32_t(page) * uint32_t(page);
      for (int i = 0; i < page; ++i) chip->write(b.p, base + uint32_t(i), 0x0000, width);
    }
    b.p.clock().advanceMs(10);
    chip->read(b.p, aim.cell, width);
  }
  return aims;
}

std::optional<Aims> PackageErase(Probe& b) {
  auto* chip = b.chip.as<sim::PackageChip>();
  const int width = chip->cellBits();
  const Aims aims = Mark(b, PackageAims(b, width == 16 ? 0xFFFF : 0xFF), 0);
  PackagePower(b);
  if (b.chip.as<sim::IntelFlash>()) {
    b.vpp(chip->vppPin(), 12000);
    for (const Aim& aim : aims) {
      chip->write(b.p, aim.cell, 0x20, width);
      chip->write(b.p, aim.cell, 0xD0, width);
      b.p.clock().advanceMs(5000);  // a main block: 5 s at most
      chip->read(b.p, aim.cell, width);
    }
    return aims;
  }
  for (const auto& [a, d] : {std::pair{0x555u, 0xAA}, {0x2AAu, 0x55}, {0x555u, 0x80}, {0x555u, 0xAA}, {0x2AAu, 0x55},
                             {0x555u, 0x10}})
    chip->write(b.p, a, uint16_t(d), width);
  b.p.clock().advanceNs(b.chip.as<sim::PackageFlash>()->part().chipEraseMaxNs);
  chip->read(b.p, 0, width);
  return aims;
}

// The Intel part locks every block at power-up: the unprotected chip is
// one whose blocks its Unlock (60h, D0h at the block) opened.
void PackageOpen(Probe& b) {
  auto* intel = b.chip.as<sim::IntelFlash>();
  if (!intel) return;
  PackagePower(b);
  for (uint32_t block : intel->blocks()) {
    intel->write(b.p, block, 0x60, 16);
    intel->write(b.p, block, 0xD0, 16);
  }
  intel->write(b.p, 0, 0xFF, 16);  // read array
}

// ---- Serial memories: SPI and the M93S Microwire parts ----

// SPI mode 0 on the 8-pin pinout (CS# 1, SO 2, WP# 3, GND 4, SI 5, SCK 6,
// HOLD# 7, VCC 8): WP# and HOLD# high, each frame inside CS# low.
struct SpiBus {
  Probe& b;
  const sim::SpiPart& part;
  explicit SpiBus(Probe& probe) : b(probe), part(probe.chip.as<sim::SpiMemory>()->part()) {
    for (auto [pin, level] : {std::pair{1, 1}, {6, 0}, {5, 0}, {3, 1}, {7, 1}}) b.drive(pin, level);
    b.power(8, 4);
  }
  void frame(const std::vector<uint8_t>& bytes) {
    b.drive(1, 0);
    for (uint8_t v : bytes)
      for (int bit = 7; bit >= 0; --bit) {
        b.drive(5, (v >> bit) & 1);
        b.drive(6, 1);
        b.drive(6, 0);
      }
    b.drive(1, 1);
  }
  // WREN, then `opcode` with the address the part takes (A8 in the opcode's
  // bit 3 on the 512-byte parts) and `data`; the self-timed cycle run.
  void enabled(uint8_t opcode, std::optional<uint32_t> address, std::vector<uint8_t> data, uint64_t waitMs) {
    frame({0x06});
    std::vector<uint8_t> f = {opcode};
    if (address) {
      using A = sim::SpiAddressing;
      if (part.addressing == A::A8InOpcode && (*address & 0x100)) f[0] |= 0x08;
      const int bytes = part.addressing == A::A8InOpcode ? 1 : part.addressing == A::TwoBytes ? 2 : 3;
      for (int i = bytes - 1; i >= 0; --i) f.push_back(uint8_t(*address >> (8 * i)));
    }
    f.insert(f.end(), data.begin(), data.end());
    frame(f);
    b.p.clock().advanceMs(waitMs);
    b.read(2);
  }
};

// Microwire on the M93S pinout (S 1, C 2, D 3, Q 4, VSS 5, W 6, PRE 7,
// VCC 8): W high, PRE low, each instruction (its start bit first) inside S
// high; a write's cycle runs from S falling (10 ms at most).
struct M93sBus {
  Probe& b;
  int bits;
  explicit M93sBus(Probe& probe) : b(probe), bits(probe.chip.as<sim::MicrowireEeprom>()->part().addressBitsX16) {
    for (int pin : {1, 2, 3, 6, 7}) b.drive(pin, 0);
    b.power(8, 5);
    b.drive(6, 1);
  }
  void instruction(uint64_t value, int n) {
    b.drive(1, 1);
    for (int i = n - 1; i >= 0; --i) {
      b.drive(3, int(value >> i) & 1);
      b.drive(2, 1);
      b.drive(2, 0);
    }
    b.drive(1, 0);
  }
};

Reading SerialRead(Probe& b) {
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  if (m[0].cellBits == 16) {
    m[0].write(0, uint32_t(kMark[0] | kMark[1] << 8));  // a word part reads low byte first
  } else {
    m[0].write(0, kMark[0]);
    m[0].write(1, kMark[1]);
  }
  return {kMark, testsupport::ReadSerialFirstBytes(b.p, b.chip)};
}

// SPI: WREN and WRITE (02h) of one byte; M93S: WEN (1 00 11..), then WRITE
// (1 01 address, 16 data bits). The protected state guards the whole array.
Aims SerialWrite(Probe& b) {
  const uint32_t cells = b.chip->memories()[0].cells;
  Aims aims;
  for (uint32_t a : {0u, cells / 2, cells - 1}) aims.push_back({0, a, 0x00, true});
  aims = Mark(b, aims);
  if (b.chip.as<sim::SpiMemory>()) {
    SpiBus bus(b);
    for (const Aim& aim : aims) bus.enabled(0x02, aim.cell, {0x00}, 50);
    return aims;
  }
  if (b.chip.as<sim::MicrowireEeprom>()) {
    M93sBus bus(b);
    bus.instruction(uint64_t(0b100) << bus.bits | uint64_t(3) << (bus.bits - 2), 3 + bus.bits);
    for (const Aim& aim : aims) {
      bus.instruction((uint64_t(0b101) << bus.bits | aim.cell) << 16, 3 + bus.bits + 16);
      b.p.clock().advanceMs(10);
      b.read(4);
    }
    return aims;
  }
  ADD_FAILURE() << "no write probe for the serial model " << ModelClass(*b.chip);
  return {};
}

// The SST part sets its block-protect bits at power-up: the unprotected
// chip is one whose status register EWSR (50h) and WRSR 00h cleared.
void SerialOpen(Probe& b) {
  const auto* spi = b.chip.as<sim::SpiMemory>();
  if (!spi || spi->part().powerUpStatus == 0) return;
  SpiBus bus(b);
  bus.frame({0x50});
  bus.frame({0x01, 0x00});
}

// The SPI flash parts' chip erase (the opcode their datasheets give, after
// WREN); the SPI and M93S EEPROMs have none.
std::optional<Aims> SerialErase(Probe& b) {
  const auto* spi = b.chip.as<sim::SpiMemory>();
  if (!spi || spi->part().chipErase.empty()) return std::nullopt;
  const uint32_t size = b.chip->memories()[0].cells;
  const Aims aims = Mark(b, {{0, 0, 0xFF, true}, {0, size / 2, 0xFF, true}, {0, size - 1, 0xFF, true}}, 0x00);
  SpiBus bus(b);
  bus.enabled(spi->part().chipErase.front(), std::nullopt, {}, 10000);
  return aims;
}

// ---- Sonix ----

Reading SonixRead(Probe& b) {
  b.chip->memories()[0].write(0, uint32_t(kMark[0] << 8 | kMark[1]));  // the word goes out high byte first
  return {kMark, SonixWord0(b)};
}

// The write key, then for each word a frame of 16 address and 16 data bits,
// each bit on two shift clocks, and a program pulse on line 5 (40 us at
// least).
Aims SonixWrite(Probe& b) {
  SonixEnter(b, true);
  sim::ImageModel& image = *b.p.image();
  const auto doubled = [](unsigned nibble) {
    unsigned v = 0;
    for (int i = 3; i >= 0; --i) v = v << 2 | ((nibble >> i) & 1) * 3u;
    return uint8_t(v);
  };
  const uint32_t words = b.chip->memories()[0].cells;
  const Aims aims = Mark(b, {{0, 1, 0x1234, false}, {0, words - 2, 0x1234, false}});  // the last word: the protection
  for (const Aim& aim : aims) {
    for (uint32_t v : {aim.cell >> 8, aim.cell, aim.took >> 8, aim.took})
      for (unsigned nibble : {unsigned(v >> 4 & 15), unsigned(v & 15)})
        image.execute(b.p, {SerShiftOut, doubled(nibble), 0, 0, 2});
    ImageLine(b, 5, 1);
    b.p.clock().advanceUs(100);
    ImageLine(b, 5, 0);
  }
  return aims;
}

// ---- GAL16V8/20V8 edit mode ----

// Edit mode with the row address on RA0..RA5, P/V at `pv`.
void GalEdit(Probe& b, int row, int pv) {
  const sim::GalPart& part = b.chip.as<sim::GalChip>()->part();
  b.power(part.vcc, part.gnd);
  b.vpp(part.vpp, (part.vppMinMv + part.vppMaxMv) / 2);
  b.driveAll(1);
  for (size_t i = 0; i < 6; ++i) b.drive(part.ra[i], (row >> i) & 1);
  b.drive(part.pv, pv);
}

// Row 0 loaded by a verify strobe, its first 16 bits out on SDOUT.
Reading GalRead(Probe& b) {
  const sim::GalPart& part = b.chip.as<sim::GalChip>()->part();
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  for (int k = 0; k < 16; ++k) m[0].write(uint32_t(k * part.rows), uint32_t(MarkBit(k)));
  GalEdit(b, 0, 0);
  b.drive(part.stb, 0);
  b.drive(part.stb, 1);
  std::vector<int> bits;
  for (int k = 0; k < 16; ++k) {
    bits.push_back(b.read(part.sdout));
    b.drive(part.sclk, 0);
    b.drive(part.sclk, 1);
  }
  return {kMark, PackBits(bits)};
}

// Row 1 programmed with bits 0 and 63 at 0 (the first bit shifted is bit
// 0), a program pulse of the part's width.
Aims GalWrite(Probe& b) {
  const sim::GalPart& part = b.chip.as<sim::GalChip>()->part();
  const Aims aims = Mark(b, {{0, 1, 0, false}, {0, uint32_t(1 + 63 * part.rows), 0, false}});
  GalEdit(b, 1, 1);
  for (int k = 0; k < 64; ++k) {
    b.drive(part.sdin, k == 0 || k == 63 ? 0 : 1);
    b.drive(part.sclk, 0);
    b.drive(part.sclk, 1);
  }
  b.drive(part.stb, 0);
  b.p.clock().advanceUs(part.programPulseUs);
  b.drive(part.stb, 1);
  return aims;
}

// The bulk erase: row 63, a pulse of the part's erase width.
std::optional<Aims> GalErase(Probe& b) {
  const sim::GalPart& part = b.chip.as<sim::GalChip>()->part();
  const Aims aims = Mark(b, {{0, 2, 1, false}, {0, uint32_t(part.rows * 64 - 1), 1, false}}, 0);
  GalEdit(b, 63, 1);
  b.drive(part.stb, 0);
  b.p.clock().advanceUs(part.erasePulseUs);
  b.drive(part.stb, 1);
  return aims;
}

// ---- 22V10 edit mode ----

const sim::Pld22V10Part& Pld22V10PartOf(Probe& b) {
  return b.chip.entry->part == sim::kAtf22V10Part.name ? sim::kAtf22V10Part : sim::kAtf22V10BPart;
}

// Edit mode, the strobe high; the bits shifted in on SDIN, the first first.
void Pld22V10Edit(Probe& b, const std::vector<int>& shifted) {
  using C = sim::Pld22V10Chip;
  b.power(C::kVcc, C::kGnd);
  b.vpp(C::kVpp, 12500);  // inside both parts' windows
  b.driveAll(0);
  b.drive(C::kStb, 1);
  for (int bit : shifted) {
    b.drive(C::kSdin, bit);
    b.drive(C::kSclk, 1);
    b.drive(C::kSclk, 0);
  }
}

// A row's data bits (the first bit 0), then its six address bits (RA0 first).
std::vector<int> RowBits(std::vector<int> data, int row) {
  for (int i = 0; i < 6; ++i) data.push_back((row >> i) & 1);
  return data;
}

Reading Pld22V10Read(Probe& b) {
  using C = sim::Pld22V10Chip;
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  for (int k = 0; k < 16; ++k) m[0].write(uint32_t(k * C::kRows), uint32_t(MarkBit(k)));
  Pld22V10Edit(b, RowBits({}, 0));
  b.drive(C::kStb, 0);
  b.drive(C::kStb, 1);
  std::vector<int> bits;
  for (int k = 0; k < 16; ++k) {
    bits.push_back(b.read(C::kSdout));
    b.drive(C::kSclk, 1);
    b.drive(C::kSclk, 0);
  }
  return {kMark, PackBits(bits)};
}

// Row 1 of the 22V10 fuse map (44 rows of 132) with its first and last
// fuse programmed: the cells aimed at, marked, and the bits shifted in.
std::pair<Aims, std::vector<int>> Row1Of22V10(Probe& b) {
  using C = sim::Pld22V10Chip;
  const Aims aims = Mark(b, {{0, 1, 0, false}, {0, uint32_t(1 + (C::kRowBits - 1) * C::kRows), 0, false}});
  std::vector<int> data(C::kRowBits, 1);
  data.front() = data.back() = 0;
  return {aims, RowBits(data, 1)};
}

Aims Pld22V10Write(Probe& b) {
  using C = sim::Pld22V10Chip;
  const auto [aims, shifted] = Row1Of22V10(b);
  Pld22V10Edit(b, shifted);
  b.drive(C::kPv, 1);
  b.drive(C::kStb, 0);
  b.p.clock().advanceUs(Pld22V10PartOf(b).programPulseUs);
  b.drive(C::kStb, 1);
  return aims;
}

std::optional<Aims> Pld22V10Erase(Probe& b) {
  using C = sim::Pld22V10Chip;
  const Aims aims = Mark(b, {{0, 2, 1, false}, {0, uint32_t(C::kArraySize - 1), 1, false}}, 0);
  Pld22V10Edit(b, {});
  b.drive(C::kPv, 1);
  b.drive(C::kErase, 1);
  b.drive(C::kStb, 0);
  b.p.clock().advanceUs(Pld22V10PartOf(b).erasePulseUs);
  b.drive(C::kStb, 1);
  return aims;
}

// ---- AMI 22CV10 edit mode ----

// Edit mode (pin 2 high), the strobe high, the bits shifted in on pin 11
// by pin 10, the first first.
void AmiEdit(Probe& b, const std::vector<int>& shifted) {
  using C = sim::Ami22cv10Chip;
  b.power(C::kVcc, C::kGnd);
  b.vpp(C::kVpp, (sim::kAmi22cv10Part.vppMinMv + sim::kAmi22cv10Part.vppMaxMv) / 2);
  b.driveAll(0);
  b.drive(C::kEnable, 1);
  b.drive(C::kStrobe, 1);
  for (int bit : shifted) {
    b.drive(C::kSdin, bit);
    b.drive(C::kSclk, 1);
    b.drive(C::kSclk, 0);
  }
}

// Program pin high, a strobe pulse of the part's width.
void AmiPulse(Probe& b) {
  using C = sim::Ami22cv10Chip;
  b.drive(C::kProgram, 1);
  b.drive(C::kStrobe, 0);
  b.p.clock().advanceUs(sim::kAmi22cv10Part.programPulseUs);
  b.drive(C::kStrobe, 1);
}

// Group 0's bytes of columns 0 and 1 (terms 0-7 of array rows 0 and 1).
Reading AmiRead(Probe& b) {
  using C = sim::Ami22cv10Chip;
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  for (int k = 0; k < 16; ++k) m[0].write(uint32_t(k % 8 * C::kRows + k / 8), uint32_t(MarkBit(k)));
  AmiEdit(b, {});
  b.drive(C::kRead, 1);
  const std::vector<int> out = {22, 23, 9, 10, 11, 13, 14, 15};
  std::vector<uint8_t> read;
  for (int column = 0; column < 2; ++column) {
    for (int pin : {7, 8, 9, 10, 11}) b.drive(pin, 0);  // group 0
    b.drive(C::kColumn, 1);
    for (int pin : out) b.drive(pin, -1);
    read.push_back(b.readByte(out));
    b.drive(C::kColumn, 0);
  }
  return {kMark, read};
}

Aims AmiWrite(Probe& b) {
  const auto [aims, shifted] = Row1Of22V10(b);  // the AMI part keeps the 22V10's map
  AmiEdit(b, shifted);
  AmiPulse(b);
  return aims;
}

// The bulk erase: pin 7 high, row 63 shifted in, a program pulse.
std::optional<Aims> AmiErase(Probe& b) {
  using C = sim::Ami22cv10Chip;
  const Aims aims = Mark(b, {{0, 2, 1, false}, {0, uint32_t(C::kArraySize - 1), 1, false}}, 0);
  AmiEdit(b, RowBits({}, 63));
  b.drive(C::kEraseSelect, 1);
  AmiPulse(b);
  return aims;
}

// ---- In-system CPLDs behind their TAP ----

testsupport::TapDriver CpldTap(Probe& b) {
  return testsupport::TapDriver(dynamic_cast<sim::TapChainHost&>(*b.chip.model).tapChain());
}

// The row device: programming mode (0Fh, mode 08h), the rows addressed
// (03h: row i is bit 79 - i).
void RowJtagRows(testsupport::TapDriver& tap, const std::vector<int>& rows) {
  using namespace sim::rowjtag;
  tap.Reset();
  tap.Ir(kMode, 6);
  tap.Dr(kEnterProgramming, 5);
  tap.Ir(kAddress, 6);
  std::vector<uint8_t> address(kRows / 8, 0);
  for (int r : rows) address[size_t(kRows - 1 - r) / 8] |= uint8_t(1u << ((kRows - 1 - r) % 8));
  tap.Scan(false, address, kRows);
}

// XC9500: the configuration register (XL: 8 data bits an FB) or, for the
// XL's FERASE and FBULK, the address register: the control bits (1 valid,
// 2 strobe), the data, the address.
std::vector<uint8_t> Xc95Scan(testsupport::TapDriver& tap, const sim::Xc9500Part& part, bool addressRegister,
                              uint32_t control, uint32_t data, uint32_t address) {
  const int dataBits = addressRegister ? 0 : part.xl ? 8 * part.fbs : 8;
  const int bits = 2 + dataBits + (part.xl ? 16 : 17);
  const uint64_t v = control | uint64_t(data) << 2 | uint64_t(address) << (2 + dataBits);
  return tap.Dr(v, bits);
}

// XC9500: ISP mode entered after a Test-Logic-Reset (the protection latched).
void Xc95Isp(testsupport::TapDriver& tap) {
  tap.Reset();
  tap.Ir(sim::xc9500::kIspen, 8);
  tap.Dr(0, 6);
}

// Row 0's first 16 fuses as the read (07h) captures them (fuse 373 - c in
// bit c); the XC9500's FVFY of row 0, columns 0 and 1 of FB 0 (each strobe
// reads the word the next scan captures).
Reading CpldRead(Probe& b) {
  testsupport::TapDriver tap = CpldTap(b);
  std::vector<sim::ChipModel::Memory> m = b.chip->memories();
  if (b.chip.as<sim::RowJtagChip>()) {
    for (int c = 0; c < 16; ++c) m[0].write(uint32_t(sim::rowjtag::kReadOrderBits - 1 - c), uint32_t(MarkBit(c)));
    RowJtagRows(tap, {0});
    tap.Ir(sim::rowjtag::kRead, 6);
    const std::vector<uint8_t> out = tap.Scan(false, {}, sim::rowjtag::kRowBits);
    return {kMark, {out[0], out[1]}};
  }
  if (const auto* xc = b.chip.as<sim::Xc9500Chip>()) {
    m[0].write(0, kMark[0]);  // FB 0, row 0, columns 0 and 1
    m[0].write(1, kMark[1]);
    Xc95Isp(tap);
    tap.Ir(sim::xc9500::kFvfy, 8);
    const auto scan = [&](uint32_t control, uint32_t column) {
      return uint8_t(testsupport::TapDriver::Value(Xc95Scan(tap, xc->part(), false, control, 0, column)) >> 2);
    };
    scan(2, 0);
    const uint8_t first = scan(2, 1);
    return {kMark, {first, scan(0, 1)}};
  }
  ADD_FAILURE() << "no read probe for the TAP model " << ModelClass(*b.chip);
  return {};
}

// The row device: row 1 given data with fuses 0 and 377 at 0 (04h), then the
// program pulse (06h, 50 ms). The XC9500: FPGM with "valid" and "strobe",
// 3Ch for FB 0 into row 1, column 0, and its program pulse.
Aims CpldWrite(Probe& b) {
  testsupport::TapDriver tap = CpldTap(b);
  if (b.chip.as<sim::RowJtagChip>()) {
    using namespace sim::rowjtag;
    const Aims aims = Mark(b, {{0, uint32_t(kRowBits), 0, false}, {0, uint32_t(2 * kRowBits - 1), 0, false}});
    RowJtagRows(tap, {1});
    tap.Ir(kData, 6);
    std::vector<uint8_t> data(size_t(kRowBits + 7) / 8, 0xFF);
    data.front() &= 0xFE;
    data[size_t(kRowBits - 1) / 8] &= uint8_t(~(1u << ((kRowBits - 1) % 8)));
    tap.Scan(false, data, kRowBits);
    tap.Ir(kProgram, 6);
    tap.WaitUs(kPulseNs / 1000 + 1000);
    tap.Ir(0x3F, 6);
    return aims;
  }
  if (const auto* xc = b.chip.as<sim::Xc9500Chip>()) {
    const Aims aims = Mark(b, {{0, uint32_t(sim::xc9500::kColumns), 0x3C, true}});  // FB 0, row 1, column 0
    Xc95Isp(tap);
    tap.Ir(sim::xc9500::kFpgm, 8);
    Xc95Scan(tap, xc->part(), false, 3, 0x3C, 1u << 5);  // row 1, column 0
    tap.WaitUs(xc->part().programNs / 1000 + 1000);
    tap.Ir(0xFF, 8);
    return aims;
  }
  ADD_FAILURE() << "no write probe for the TAP model " << ModelClass(*b.chip);
  return {};
}

// The row device: every row addressed, the erase (05h, 100 ms). The
// XC9500: the write protect's override (FERASE at AA55h), then FBULK, its
// time run.
std::optional<Aims> CpldErase(Probe& b) {
  testsupport::TapDriver tap = CpldTap(b);
  if (b.chip.as<sim::RowJtagChip>()) {
    using namespace sim::rowjtag;
    const Aims aims = Mark(b, {{0, 5, 1, false}, {0, uint32_t(kRows * kRowBits - 1), 1, false}}, 0);
    std::vector<int> rows(kRows);
    for (int r = 0; r < kRows; ++r) rows[size_t(r)] = r;
    RowJtagRows(tap, rows);
    tap.Ir(kErase, 6);
    tap.WaitUs(kEraseNs / 1000 + 1000);
    tap.Ir(0x3F, 6);
    return aims;
  }
  if (const auto* xc = b.chip.as<sim::Xc9500Chip>()) {
    const sim::Xc9500Part& part = xc->part();
    const Aims aims = Mark(b, {{0, uint32_t(sim::xc9500::kColumns), part.xl ? 0u : 0xFFu, true}}, 0x3C);
    Xc95Isp(tap);
    tap.Ir(sim::xc9500::kFerase, 8);
    Xc95Scan(tap, part, part.xl, 2, 0, sim::xc9500::kOverrideKey);
    tap.Ir(sim::xc9500::kFbulk, 8);
    Xc95Scan(tap, part, part.xl, 2, 0, 0);
    tap.WaitUs(part.eraseNs / 1000 + 1000);
    Xc95Scan(tap, part, part.xl, 2, 0, 0);  // a status poll: done
    tap.Ir(sim::xc9500::kIspex, 8);
    return aims;
  }
  ADD_FAILURE() << "no erase probe for the TAP model " << ModelClass(*b.chip);
  return std::nullopt;
}

// S3F tool mode: line 3 high, VDD, then 12 V on TEST; a start and a stop.
void S3fEnter(Probe& b) {
  const int pins = b.chip->seat().chipPins();
  b.p.loadImage("samsung3f20pin.bit");
  for (int n : {2, 3, 1, 4}) ImageLine(b, n, 0);
  b.power(pins, 1);
  ImageLine(b, 3, 1);
  b.vpp(4, 12000);
  for (int n : {1, 2}) ImageLine(b, n, 1);  // a start, then a stop
  for (int n : {1, 2}) ImageLine(b, n, 0);
  ImageLine(b, 2, 1);
  ImageLine(b, 1, 1);
  ImageLine(b, 2, 0);
  ImageLine(b, 1, 0);
}
// A byte, most significant bit first, and the ninth clock.
void S3fSend(Probe& b, uint8_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    ImageLine(b, 1, (byte >> bit) & 1);
    ImageLine(b, 2, 1);
    ImageLine(b, 2, 0);
  }
  ImageLine(b, 2, 1);
  ImageLine(b, 2, 0);
}
// The bytes from address 0 on: the read command 61h 00h 00h, line 4 high.
std::vector<uint8_t> S3fBytes(Probe& b, int n) {
  S3fEnter(b);
  for (uint8_t byte : {0x61, 0x00, 0x00}) S3fSend(b, byte);
  ImageLine(b, 4, 1);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < n; ++i) {
    b.p.image()->execute(b.p, {SerShiftOut, 0xFF, 0, 0, 2});
    bytes.push_back(b.p.image()->sample(b.p, OpSample1));
    ImageLine(b, 2, 1);  // the ninth clock steps the address
    ImageLine(b, 2, 0);
  }
  return bytes;
}
std::vector<uint8_t> S3fFirstByte(Probe& b) { return S3fBytes(b, 1); }

// ---- 68HC908 ROM monitor, as the JL8/JK8 and QY4/QT4 data sheets' monitor
// ROM chapters give it: one line, every byte echoed, a byte sent one bit
// time after the echo before it.
//
// The entry: VTST on IRQ and the mode pin high from the instant VDD rises
// (neither before it: not into an unpowered part), the reset pin low through
// the rise and let go 1 us after it. The JL8/JK8 latch monitor
// mode at the rise of RST; on the QT4 pin 4 is the port pin PTA3 after its
// power-on reset, high before that reset ends, and the mode is latched at
// the reset's end from IRQ and PTA1 (the model of the JL8/JK8 takes its RST
// and mode pin where its image drives them: see sim/Hc908Chip.h). Then the
// eight security bytes of a blank part (FFh) and the monitor's break.
void Hc908Byte(Probe& b, uint8_t byte, uint64_t waitUs = 1000) {
  sim::ImageModel& image = *b.p.image();
  image.execute(b.p, {SerUartSend, byte, 0, 0, 2});
  image.execute(b.p, {SerUartReceive, 0, 0, 0, 1});  // the echo
  b.p.clock().advanceUs(waitUs);
}
// The next byte the monitor sends, and a bit time's wait after it.
uint8_t Hc908Reply(Probe& b) {
  b.p.image()->execute(b.p, {SerUartReceive, 0, 0, 0, 1});
  b.p.clock().advanceUs(1000);
  const std::vector<uint8_t> reply = b.p.pendingReply();
  return reply.empty() ? uint8_t(0x00) : reply.back();
}
void Hc908Monitor(Probe& b) {
  const sim::Hc908ChipPart& part = b.chip.as<sim::Hc908Chip>()->part();
  b.p.loadImage(part.fpgaImage);
  ImageLine(b, 3, 0);
  sim::Supplies& s = b.p.mutableSupplies();
  s.gndPin = b.at(part.vss);
  s.vccPin = b.at(part.vdd);
  s.vccLevel = b.chip.entry->vccMillivolts / 100;
  s.vppPin = b.at(part.irq);
  s.vppLevel = 75;  // VDD + 2.5 V
  b.p.suppliesChanged();
  ImageLine(b, 1, 1);  // at VDD's instant: not into the unpowered part
  b.p.clock().advanceUs(1);
  ImageLine(b, 3, 1);
  b.p.clock().advanceMs(2);
  for (int i = 0; i < 8; ++i) Hc908Byte(b, 0xFF);
  Hc908Reply(b);  // the break
  b.p.clock().advanceMs(2);
}
// READ: the byte at `address`.
uint8_t Hc908Read(Probe& b, uint16_t address) {
  for (uint8_t byte : {uint8_t(0x4A), uint8_t(address >> 8), uint8_t(address)}) Hc908Byte(b, byte);
  return Hc908Reply(b);
}
// WRITE of the first byte, IWRITE of the rest; after each the monitor's
// eleven bit times for a cancelling break.
void Hc908Write(Probe& b, uint16_t address, const std::vector<uint8_t>& bytes) {
  constexpr uint64_t kCancelUs = 1000 + 12 * sim::kHc908MonitorBitNs / 1000;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::vector<uint8_t> command =
        i == 0 ? std::vector<uint8_t>{0x49, uint8_t(address >> 8), uint8_t(address), bytes[0]}
               : std::vector<uint8_t>{0x19, bytes[i]};
    for (size_t k = 0; k < command.size(); ++k) Hc908Byte(b, command[k], k + 1 == command.size() ? kCancelUs : 1000);
  }
}
// The code at `address` run: READSP gives SP + 1, the stacked PC is four
// and five bytes above it; RUN pulls H and returns from the interrupt into
// it, its SWI gives the part back to the monitor.
void Hc908Run(Probe& b, uint16_t address, uint64_t waitUs) {
  Hc908Byte(b, 0x0C);
  const uint16_t sp = uint16_t(Hc908Reply(b) << 8);
  const uint16_t top = uint16_t(sp | Hc908Reply(b));
  Hc908Write(b, uint16_t(top + 4), {uint8_t(address >> 8), uint8_t(address)});
  Hc908Byte(b, 0x28, waitUs);
}

// 68HC908: monitor mode, the blank part's security bytes, a READ of the
// first byte of the image.
std::vector<uint8_t> Hc908FirstByte(Probe& b) {
  Hc908Monitor(b);
  return {Hc908Read(b, b.chip.as<sim::Hc908Chip>()->part().image[0].address)};
}

// An in-system part answers its IDCODE through its own TAP chain (it has no
// socket pins).
std::vector<uint8_t> CpldIdentity(Probe& probe) {
  auto* host = dynamic_cast<sim::TapChainHost*>(probe.chip.model.get());
  if (!host) return {};
  testsupport::TapDriver tap(host->tapChain());
  tap.Reset();
  return tap.Dr(0, 32);
}

// A memory behind a package image, at its bus: powered at its level, asked
// for its identification as its datasheet says (JEDEC unlock and 90h, the
// Intel 90h, the EPROM's identifier mode), the codes low byte first.
std::vector<uint8_t> PackageIdentity(Probe& b) {
  auto* chip = b.chip.as<sim::PackageChip>();
  const int width = PackagePower(b);
  if (b.chip.as<sim::IntelFlash>()) {
    chip->write(b.p, 0, 0x90, width);
  } else if (b.chip.as<sim::WordEprom>()) {
    chip->signature(b.p, true);
  } else {
    chip->write(b.p, 0x555, 0xAA, width);
    chip->write(b.p, 0x2AA, 0x55, width);
    chip->write(b.p, 0x555, 0x90, width);
  }
  std::vector<uint8_t> codes;
  for (uint32_t a = 0; a < 2; ++a) {
    const uint16_t v = chip->read(b.p, a, width);
    codes.push_back(uint8_t(v));
    if (width == 16) codes.push_back(uint8_t(v >> 8));
  }
  return codes;
}

// A firmware hub at its programming interface: the Intel identifier
// command, or the SST JEDEC ID entry, and the codes at 0 and 1.
std::vector<uint8_t> HubIdentity(Probe& b) {
  auto* chip = b.chip.as<sim::HubFlash>();
  sim::Supplies& s = b.p.mutableSupplies();
  s.gndPin = b.chip->seat().gnd;
  s.vccPin = b.chip->seat().vcc;
  s.vccLevel = 33;
  b.p.suppliesChanged();
  if (chip->part().sst) {
    chip->write(b.p, 0x5555, 0xAA, 8);
    chip->write(b.p, 0x2AAA, 0x55, 8);
    chip->write(b.p, 0x5555, 0x90, 8);
  } else {
    chip->write(b.p, 0, 0x90, 8);
  }
  return {uint8_t(chip->read(b.p, 0, 8)), uint8_t(chip->read(b.p, 1, 8))};
}

TEST(ChipCatalog, EveryPartSeatsAndAnswersThroughItsPins) {
  const std::map<ChipFamily, std::function<std::vector<uint8_t>(Probe&)>> probes = {
      {ChipFamily::Eprom, ByteWideIdentity}, {ChipFamily::JedecFlash, ByteWideIdentity},
      {ChipFamily::Mcs51, Mcs51Identity},     {ChipFamily::Avr, AvrIdentity},
      {ChipFamily::AvrPage, AvrIdentity},    {ChipFamily::MidrangePic, PicIdentity},
      {ChipFamily::BaselinePic, BaselineWord0},
      {ChipFamily::Mcs51Ldrom, LdromIdentity},
      {ChipFamily::Gal, GalUes},             {ChipFamily::Logic, LogicOutputs},
      {ChipFamily::Sonix, SonixId},          {ChipFamily::S3f, S3fFirstByte},
      {ChipFamily::Hc908, Hc908FirstByte},
      {ChipFamily::Cpld, CpldIdentity},
      {ChipFamily::Em78, Em78Word0},         {ChipFamily::Mdt, MdtWord0},
      {ChipFamily::MdtIsp, MdtIspWord0},
      {ChipFamily::PageFlash, ByteWideIdentity}, {ChipFamily::PageEeprom, ByteWideIdentity},
      {ChipFamily::PackageFlash, PackageIdentity},
      {ChipFamily::FirmwareHub, HubIdentity},
      {ChipFamily::SerialMemory, [](Probe& b) { return testsupport::ReadSerialFirstBytes(b.p, b.chip); }},
      {ChipFamily::Pld22V10, Pld22V10Ues},    {ChipFamily::Ami22cv10, AmiColumn0},
      {ChipFamily::Sram, SramCells},
      {ChipFamily::HoltekOtp, OtpMcuWord0}, {ChipFamily::Cr80p, OtpMcuWord0}, {ChipFamily::SonixOtp, OtpMcuWord0},
      {ChipFamily::DsPic30, DsPic30DevId},  {ChipFamily::Pic17, Pic17Word0},
      {ChipFamily::Sst89, Sst89Identity},
      {ChipFamily::Pic18, Pic18Bytes},
  };
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    SCOPED_TRACE(entry->part);
    Programmer p(sim::Model::Drux);
    auto board = sim::InstallSocketBoard(p);
    const SeatedChip chip = sim::ChipCatalog::seat(p, entry->part);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip.entry, entry);
    ASSERT_TRUE(board->package.has_value());
    EXPECT_EQ(board->package->pins, chip->seat().pins);
    for (char c : entry->part) EXPECT_EQ(c, std::toupper(static_cast<unsigned char>(c)));
    // The memories the entry announces are the model's.
    const auto memories = chip->memories();
    ASSERT_EQ(memories.size(), entry->memories.size());
    for (size_t m = 0; m < memories.size(); ++m) {
      EXPECT_EQ(memories[m].name, entry->memories[m].name);
      EXPECT_EQ(memories[m].cells, entry->memories[m].cells);
      EXPECT_EQ(memories[m].cellBits, entry->memories[m].cellBits);
    }
    // What the chip answers: its identification, a preloaded cell where it has none.
    std::vector<uint8_t> expected = entry->identity;
    // A part without identification (a byte-write EEPROM) answers with
    // the two cells the probe addresses.
    if (expected.empty() && (entry->family == ChipFamily::Eprom || entry->family == ChipFamily::JedecFlash ||
                             entry->family == ChipFamily::PageFlash || entry->family == ChipFamily::PageEeprom ||
                             entry->family == ChipFamily::Sram)) {
      memories[0].write(0, 0x5A);
      memories[0].write(1, 0xC3);
      expected = {0x5A, 0xC3};
    } else if (expected.empty() && entry->family == ChipFamily::Mcs51 && !chip.as<sim::TwentyPinChip>() &&
               !chip.as<sim::LatchParallel51Chip>()) {
      // (The 20-pin SyncMOS and the PKS parts are read only through their frames.)
      memories[0].write(0, 0x5A);
      memories[0].write(1, 0xC3);
      expected = {0x5A, 0xC3};
    } else if (expected.empty() && entry->family == ChipFamily::MidrangePic) {
      memories[0].write(0, 0x2A5C);
      expected = {0x5C, 0x2A};
    } else if (entry->family == ChipFamily::BaselinePic) {
      memories[0].write(0, 0x0A5C);
      expected = {0x5C, 0x0A};
    } else if (entry->family == ChipFamily::Pic17) {
      memories[0].write(0, 0x2A5C);
      expected = {0x5C, 0x2A};
    } else if (expected.empty() && entry->family == ChipFamily::Pic18) {
      memories[0].write(0, 0x5A);
      memories[0].write(1, 0xC3);
      expected = {0x5A, 0xC3};
    } else if (expected.empty() && entry->family == ChipFamily::SerialMemory) {
      const auto* microwire = chip.as<sim::MicrowireEeprom>();
      if (microwire && microwire->lowByteView()) {
        // An x16 part seen one byte a word: cell 0 is word 0's low byte,
        // its high byte written 0.
        memories[0].write(0, 0x5A);
        memories[0].write(1, 0xC3);
        expected = {0x5A, 0x00};
      } else if (memories[0].cellBits > 8) {
        memories[0].write(0, 0xC35A);
        expected = {0x5A, 0xC3};
      } else {
        memories[0].write(0, 0x5A);
        memories[0].write(1, 0xC3);
        expected = {0x5A, 0xC3};
      }
    } else if (entry->family == ChipFamily::Gal) {
      const int ues = entry->memories[0].cells - 146 + 8;  // the UES follows the array and the XOR fuses
      memories[0].write(uint32_t(ues + 63), 0);
      expected.assign(64, 1);
      expected[63] = 0;
    } else if (entry->family == ChipFamily::Pld22V10) {
      memories[1].write(63, 0);  // the UES's last bit
      expected.assign(64, 1);
      expected[63] = 0;
    } else if (entry->family == ChipFamily::Ami22cv10) {
      memories[0].write(7 * 44, 0);  // term 7 of row 0: the column byte's high bit
      expected = {0x7F};
    } else if (entry->family == ChipFamily::S3f || entry->family == ChipFamily::Hc908) {
      memories[0].write(0, 0x5A);
      expected = {0x5A};
    } else if (entry->family == ChipFamily::Logic) {
      ASSERT_TRUE(expected.empty());
    } else if (entry->family == ChipFamily::Em78) {
      expected = {0xA3, 0x15};
    } else if (entry->family == ChipFamily::Mdt) {
      expected = {0x5C, 0x2A};
    } else if (entry->family == ChipFamily::MdtIsp) {
      expected = {0x3B, 0x1D};
    } else if (entry->family == ChipFamily::HoltekOtp || entry->family == ChipFamily::Cr80p ||
               entry->family == ChipFamily::SonixOtp) {
      expected = {0xA3, 0x15};
    }
    Probe probe{p, chip};
    const std::vector<uint8_t> answer = probes.at(entry->family)(probe);
    if (entry->family == ChipFamily::Logic) {
      EXPECT_FALSE(answer.empty()) << "no output drives";
    } else {
      EXPECT_EQ(answer, expected);
    }
    // The probes drive their lines before they power the chip: the pin
    // rules of an unpowered chip are the procedures' (the power-down trace).
    const std::vector<std::string> violations = testsupport::WithoutUnpoweredPinRules(*chip);
    EXPECT_TRUE(violations.empty()) << violations.front();
    EXPECT_FALSE(p.overCurrent());
  }
}

// Every catalogued model, in its usual seat and on its adapter where it
// has one, has answered the three questions of the pin rules when it is
// made: which pins it drives, whether it runs, and its supply's rating. A
// model that says nothing would pass the contention and over-rating rules
// unchecked, so the failure names every such model and what it left out.
TEST(ChipCatalog, EveryModelAnswersWhichPinsItDrivesWhetherItRunsAndItsSupplyRating) {
  std::vector<std::string> silent;
  const auto check = [&](const SeatedChip& chip, const std::string& where) {
    std::string missing;
    if (!chip->answersOutputs()) missing += " which pins it drives;";
    if (!chip->answersRunning()) missing += " whether it runs;";
    if (!chip->answersRatings()) missing += " its supply rating;";
    if (!missing.empty()) silent.push_back(where + " (" + chip->name() + "):" + missing);
  };
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    Programmer p(entry->programmer);
    const SeatedChip chip = sim::ChipCatalog::seat(p, entry->part);
    ASSERT_TRUE(chip) << entry->part;
    check(chip, entry->part);
    if (!entry->adapter) continue;
    // The adapter needs the socket pins of the larger programmers.
    bool seated = false;
    for (sim::Model m : {entry->programmer, sim::Model::Drux, sim::Model::Pelt}) {
      Programmer q(m);
      if (const SeatedChip onAdapter = sim::ChipCatalog::seat(q, entry->part, {.adapter = true})) {
        check(onAdapter, entry->part + " on its adapter");
        seated = true;
        break;
      }
    }
    EXPECT_TRUE(seated) << entry->part << " on its adapter";
  }
  std::string list;
  for (const std::string& s : silent) list += "\n  " + s;
  EXPECT_TRUE(silent.empty()) << silent.size() << " catalogued models have not answered:" << list;
}

// Every catalogued model has answered its protection when it is made: a
// part that protects itself reports its protecting bits (protection()) with
// the datasheet's protected state in as many cells, and protectFully puts
// the chip into it; a part with none, or whose protection no public
// document gives, reports none. A model that says nothing would let the
// protected-chip case pass its rows unchecked, so the failure names every
// such model, its class and what its protection() reports.
// Parts whose datasheets give protection (a model of one that answers none
// fails), with the sentence.
const std::map<std::string, const char*>& PartsThatProtect() {
  static const std::map<std::string, const char*> parts = {
      {"AM29F010", "Am29F010B: hardware sector protection disables program and erase of a protected sector"},
      {"AM29F040", "Am29F040B (21445): hardware sector protection disables program and erase of a protected sector"},
      {"AM29F002T", "Am29F002B (21527): hardware sector protection disables program and erase of a protected sector"},
      {"MX29F040", "MX29F040: sector protection with 12 V on A9 and OE#"},
      {"AT49F040", "AT49F040: \"16-Kbyte Boot Block with Lockout\""},
      {"W29C020", "W29C020: two 8K boot blocks with a programming lockout; the chip erase is disabled once it is on"},
      {"AT29C040A", "AT29C040A: \"Two 16 KB Boot Blocks with Lockout\""},
      {"V29C51000T", "V29C51000T: \"8KB Boot Block (lockable)\""},
      {"V29C51001T", "S29C51001T: \"8KB Boot Block (lockable)\""},
      {"V29C51004T", "V29C51004T: a 16 KB lockable boot block"},
  };
  return parts;
}

// A reason of "none" speaks of the part: a document (its datasheet, or that
// no public one gives it), never of what the windows send; a logic chip and
// a RAM say they have nothing to protect.
std::string NoneReasonFault(const sim::ChipEntry& entry, const std::string& why) {
  const auto has = [&why](const char* word) {
    std::string lower = why;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
  };
  if (has("window") || why.find("窗口") != std::string::npos) return "its reason speaks of the windows, not of the part";
  const bool document = has("datasheet") || has("data sheet") || has("document") || has("publication");
  if (!document && entry.family != ChipFamily::Logic && entry.family != ChipFamily::Sram)
    return "its reason names no document of the part";
  if (const auto it = PartsThatProtect().find(entry.part); it != PartsThatProtect().end())
    return std::string("its part's datasheet gives protection: ") + it->second;
  return {};
}

TEST(ChipCatalog, EveryModelAnswersItsProtection) {
  std::vector<std::string> silent;
  std::vector<std::string> wrong;
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    Programmer p(entry->programmer);
    const SeatedChip chip = sim::ChipCatalog::seat(p, entry->part);
    ASSERT_TRUE(chip) << entry->part;
    const std::optional<sim::ChipModel::Memory> reported = chip->protection();
    const std::string what = entry->part + " (" + ModelClass(*chip) + ")";
    if (!chip->answersProtection()) {
      silent.push_back(what + (reported ? ": reports \"" + reported->name + "\" of " +
                                              std::to_string(reported->cells) + " cells"
                                        : ": reports none"));
      continue;
    }
    const sim::ChipModel::ProtectionAnswer* answer = chip->protectionAnswer();
    if (!answer) {
      if (chip->noProtectionWhy() == nullptr || *chip->noProtectionWhy() == 0) wrong.push_back(what + ": none, with no reason");
      else if (const std::string fault = NoneReasonFault(*entry, chip->noProtectionWhy()); !fault.empty())
        wrong.push_back(what + ": " + fault + " (\"" + chip->noProtectionWhy() + "\")");
      if (reported) wrong.push_back(what + ": answers none but reports \"" + reported->name + "\"");
      continue;
    }
    if (answer->source == nullptr || *answer->source == 0) wrong.push_back(what + ": its answer names no document");
    if (!reported) {
      wrong.push_back(what + ": answers protection but reports none");
      continue;
    }
    if (reported->cells != answer->locked.size()) {
      wrong.push_back(what + ": \"" + reported->name + "\" has " + std::to_string(reported->cells) +
                      " cells, the protected state " + std::to_string(answer->locked.size()));
      continue;
    }
    std::vector<uint32_t> before;
    for (uint32_t i = 0; i < reported->cells; ++i) before.push_back(reported->read(i));
    if (!chip->protectFully()) {
      wrong.push_back(what + ": protectFully refused");
      continue;
    }
    std::vector<uint32_t> after;
    for (uint32_t i = 0; i < reported->cells; ++i) after.push_back(chip->protection()->read(i));
    if (after != answer->locked) wrong.push_back(what + ": protectFully left another state than the answer's");
    if (after == before) wrong.push_back(what + ": a fresh chip is already in the protected state");
  }
  std::string list;
  for (const std::string& s : silent) list += "\n  " + s;
  EXPECT_TRUE(silent.empty()) << silent.size() << " catalogued models have not answered their protection:" << list;
  list.clear();
  for (const std::string& s : wrong) list += "\n  " + s;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " answers that do not match the model:" << list;
}

// What a protecting model answers of each access while protected is what it
// does: each protecting model of the memory, Sonix and logic-array families
// is put into its datasheet's protected state and, on a fresh chip for each
// access, read, verified (the part's program-verify mode where it has one of
// its own, else its read), written and erased (where the part has an erase
// command) through its pins as its datasheet gives them. A read gives the
// cells where the answer says unaffected, all 00h or FFh where it says so,
// other bytes where it says scrambled. A write or an erase is judged from
// the model's memories: ignored, nothing changed; partial, the cells in the
// blocks the part guards kept and the others took; clears, the cells took
// and the protection is a fresh chip's; unaffected, the cells took. A read
// that gives other bytes than the cells, and a write or an erase that does
// not take, must give the cells or take on the chip unprotected: the probe
// reaches the chip.
using WhileProtected = sim::ChipModel::WhileProtected;

// The chip's memories as one state to compare (the arrays a model keeps as
// bytes copied whole: a read of each cell of a 2 MB array costs too much).
struct CellState {
  std::vector<uint8_t> array;
  std::vector<std::vector<uint32_t>> cells;
  bool operator==(const CellState&) const = default;
};

CellState StateOf(sim::ChipModel& chip) {
  CellState state;
  const std::vector<uint8_t>* array = nullptr;
  if (auto* wide = dynamic_cast<sim::ByteWideChip*>(&chip)) array = &wide->array();
  if (auto* package = dynamic_cast<sim::PackageChip*>(&chip)) array = &package->array();
  if (auto* spi = dynamic_cast<sim::SpiMemory*>(&chip)) array = &spi->array();
  const std::vector<sim::ChipModel::Memory> memories = chip.memories();
  for (size_t i = 0; i < memories.size(); ++i) {
    if (i == 0 && array) {
      state.array = *array;
      continue;
    }
    std::vector<uint32_t>& cells = state.cells.emplace_back(memories[i].cells);
    for (uint32_t c = 0; c < memories[i].cells; ++c) cells[c] = memories[i].read(c);
  }
  return state;
}

std::vector<uint32_t> ProtectionCells(sim::ChipModel& chip) {
  std::vector<uint32_t> cells;
  if (const std::optional<sim::ChipModel::Memory> m = chip.protection())
    for (uint32_t i = 0; i < m->cells; ++i) cells.push_back(m->read(i));
  return cells;
}

// What is wrong with a read the answer `kind` describes ("": nothing).
std::string ReadFault(WhileProtected kind, const Reading& r) {
  const auto all = [&](uint8_t v) { return r.read == std::vector<uint8_t>(r.held.size(), v); };
  switch (kind) {
    case WhileProtected::Unaffected: return r.read == r.held ? "" : "answered unaffected";
    case WhileProtected::ReadsZeros: return all(0x00) ? "" : "answered 00h";
    case WhileProtected::ReadsOnes: return all(0xFF) ? "" : "answered FFh";
    case WhileProtected::Scrambled: return r.read != r.held ? "" : "answered scrambled";
    default: return "answered with a kind no read gives";
  }
}

// What is wrong with a write or an erase the answer `kind` describes, from
// the cells aimed at as they are `now`, whether the rest of the chip kept
// its state, and the protection.
std::string ChangeFault(WhileProtected kind, const Aims& aims, const std::vector<uint32_t>& now, bool restKept,
                        bool protectionFresh) {
  if (aims.empty()) return "the probe aimed at no cell";
  bool guarded = false, open = false, allTook = true, allKept = true, guardedKept = true, openTook = true;
  for (size_t i = 0; i < aims.size(); ++i) {
    const Aim& a = aims[i];
    if (!a.was) return "the probe did not mark its cells before the access";
    if (*a.was == a.took) return "the probe aimed at a cell that already held its value";
    allTook &= now[i] == a.took;
    allKept &= now[i] == *a.was;
    (a.guarded ? guarded : open) = true;
    if (a.guarded) guardedKept &= now[i] == *a.was;
    else openTook &= now[i] == a.took;
  }
  switch (kind) {
    case WhileProtected::Unaffected: return allTook ? "" : "answered unaffected, and a cell aimed at did not take";
    case WhileProtected::Ignored: return allKept && restKept ? "" : "answered ignored, and a cell changed";
    case WhileProtected::Partial:
      if (!guarded || !open) return "answered partial, and the probe aimed at no guarded and open cells both";
      return guardedKept && openTook ? "" : "answered partial, and a guarded cell changed or an open one did not take";
    case WhileProtected::Clears:
      return allTook && protectionFresh ? "" : "answered clears, and the array or the protection stayed";
    default: return "answered with a kind no write or erase gives";
  }
}

// The accesses of the memory, Sonix and logic-array families.
struct MemoryAccesses {
  Reading (*read)(Probe&);
  Reading (*verify)(Probe&);
  Aims (*write)(Probe&);
  std::optional<Aims> (*erase)(Probe&);
  // What opens a fresh chip that comes up protected (nullptr: none does).
  void (*open)(Probe&) = nullptr;
};

// No part of these families has a program-verify mode of its own: the
// verify is the read.
const std::map<ChipFamily, MemoryAccesses>& MemoryProbes() {
  static const std::map<ChipFamily, MemoryAccesses> probes = {
      {ChipFamily::JedecFlash, {ByteWideRead, ByteWideRead, JedecProgram, JedecChipErase}},
      {ChipFamily::PageFlash, {ByteWideRead, ByteWideRead, PageProgram, JedecChipErase}},
      {ChipFamily::PackageFlash, {PackageRead, PackageRead, PackageProgram, PackageErase, PackageOpen}},
      {ChipFamily::SerialMemory, {SerialRead, SerialRead, SerialWrite, SerialErase, SerialOpen}},
      {ChipFamily::Sonix, {SonixRead, SonixRead, SonixWrite, NoErase}},  // one-time programmable
      {ChipFamily::Gal, {GalRead, GalRead, GalWrite, GalErase}},
      {ChipFamily::Pld22V10, {Pld22V10Read, Pld22V10Read, Pld22V10Write, Pld22V10Erase}},
      {ChipFamily::Ami22cv10, {AmiRead, AmiRead, AmiWrite, AmiErase}},
      {ChipFamily::Cpld, {CpldRead, CpldRead, CpldWrite, CpldErase}},
  };
  return probes;
}

// The families of the memory case whose parts protect nothing (the EPROMs,
// the page-write EEPROMs' software data protection, the firmware hubs in
// their programmer interface): a model of one that answers protection fails
// until its probes are in the table.
const std::set<ChipFamily>& MemoryFamiliesProtectingNothing() {
  static const std::set<ChipFamily> families = {ChipFamily::Eprom, ChipFamily::PageEeprom, ChipFamily::FirmwareHub};
  return families;
}

TEST(ChipCatalog, EveryProtectingModelReadsVerifiesWritesAndErasesAsItsAnswerSays) {
  const std::map<ChipFamily, MemoryAccesses>& probes = MemoryProbes();
  const std::set<ChipFamily>& protectNothing = MemoryFamiliesProtectingNothing();
  enum Access { kRead, kVerify, kWrite, kErase };
  const char* const accessName[] = {"read", "verify", "write", "erase"};
  int checked = 0;
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    const auto probe = probes.find(entry->family);
    if (probe == probes.end() && !protectNothing.count(entry->family)) continue;
    SCOPED_TRACE(entry->part);
    std::optional<Reading> reading;  // the read's, where the verify is the read
    for (Access access : {kRead, kVerify, kWrite, kErase}) {
      SCOPED_TRACE(accessName[access]);
      // A fresh chip for each access.
      Programmer p(sim::Model::Drux);
      auto board = sim::InstallSocketBoard(p);
      const SeatedChip chip = sim::ChipCatalog::seat(p, entry->part);
      ASSERT_TRUE(chip);
      const sim::ChipModel::ProtectionAnswer* answer = chip->protectionAnswer();
      if (!answer) break;
      if (probe == probes.end()) {
        ADD_FAILURE() << "answers protection; its family has no probes here";
        break;
      }
      const MemoryAccesses& run = probe->second;
      const std::vector<uint32_t> freshProtection = ProtectionCells(*chip);
      ASSERT_TRUE(chip->protectFully());
      Probe b{p, chip};
      // The same access on a fresh chip unprotected (`body` judges it).
      const auto onOpenChip = [&](const auto& body) {
        Programmer q(sim::Model::Drux);
        auto openBoard = sim::InstallSocketBoard(q);
        const SeatedChip openChip = sim::ChipCatalog::seat(q, entry->part);
        Probe o{q, openChip};
        if (run.open) run.open(o);
        body(o);
      };
      std::string fault;
      if (access == kRead || access == kVerify) {
        const auto readOf = access == kRead ? run.read : run.verify;
        const WhileProtected kind = access == kRead ? answer->read : answer->verify;
        if (access == kVerify && run.verify == run.read && reading) {
          fault = ReadFault(kind, *reading);
        } else {
          reading = readOf(b);
          fault = ReadFault(kind, *reading);
        }
        if (!fault.empty())
          fault += ", read " + testing::PrintToString(reading->read) + " of " + testing::PrintToString(reading->held);
        else if (kind != WhileProtected::Unaffected)
          // The same read gives the cells on the chip unprotected: the probe
          // reaches the chip, and the bytes above are the protection's.
          onOpenChip([&](Probe& o) {
            if (const Reading open = readOf(o); open.read != open.held)
              fault = "the read gives " + testing::PrintToString(open.read) + " of " +
                      testing::PrintToString(open.held) + " on the unprotected chip";
          });
      } else {
        const WhileProtected kind = access == kWrite ? answer->write : answer->erase;
        const CellState before = StateOf(*chip);
        const auto accessOn = [&](Probe& on) { return access == kWrite ? std::optional<Aims>(run.write(on)) : run.erase(on); };
        const std::optional<Aims> aims = accessOn(b);
        if (!aims) break;  // the part has no erase command
        std::vector<sim::ChipModel::Memory> m = chip->memories();
        std::vector<uint32_t> now;
        for (const Aim& a : *aims) now.push_back(m[size_t(a.memory)].read(a.cell));
        bool restKept = true;
        if (kind == WhileProtected::Ignored) {
          for (const Aim& a : *aims) m[size_t(a.memory)].write(a.cell, a.fresh);  // the marks undone
          restKept = StateOf(*chip) == before;
        }
        fault = ChangeFault(kind, *aims, now, restKept, ProtectionCells(*chip) == freshProtection);
        if (fault.empty() && (kind == WhileProtected::Ignored || kind == WhileProtected::Partial))
          // The same access takes on the chip unprotected: the probe writes.
          onOpenChip([&](Probe& o) {
            const std::optional<Aims> openAims = accessOn(o);
            std::vector<sim::ChipModel::Memory> om = o.chip->memories();
            for (const Aim& a : openAims.value_or(Aims{}))
              if (om[size_t(a.memory)].read(a.cell) != a.took) fault = "the access does not take on the unprotected chip";
          });
      }
      EXPECT_EQ(fault, "");
      // The probe kept the part's rules (its pulses, its times).
      const std::vector<std::string> violations = testsupport::WithoutUnpoweredPinRules(*chip);
      EXPECT_TRUE(violations.empty()) << violations.front();
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ChipCatalog, FindsPartsAndAliasesWithoutRegardToCase) {
  // One part of each model's unit: every unit registers itself.
  for (const char* name : {"AT27C512", "at27c512", "At27C512R", "am29f040", "AT89C52", "at90s2313", "ATmega16",
                           "pic16f84a", "gal16v8b", "7400", "74hc00", "cd4013", "sn8p2602a", "s3f9454", "mc68hc908qt4",
                           "em78p156", "mdt2051", "Mdt10p53", "ht48r06a-1"})
    EXPECT_NE(sim::ChipCatalog::find(name), nullptr) << name;
  EXPECT_EQ(sim::ChipCatalog::find("at27c512r"), sim::ChipCatalog::find("AT27C512"));
  for (const char* name : {"", "AT27C51", "27C512X", "ATMEGA16 "}) EXPECT_EQ(sim::ChipCatalog::find(name), nullptr) << name;
}

TEST(ChipCatalog, SeatOptionsAreHonouredOrRefused) {
  struct Case {
    const char* part;
    sim::Model model;
    sim::SeatOptions options;
    int chipPin1;  // socket pin of chip pin 1, 0: refused
  };
  const Case cases[] = {
      {"AT27C512", sim::Model::Zeph, {}, 7},
      {"AT27C512", sim::Model::Zeph, {.reversed = true}, 21},  // where pin 15 would be
      {"AT89C52", sim::Model::Drux, {.adapter = true}, 1},
      {"AT89C52", sim::Model::Zeph, {.adapter = true}, 0},    // the adapter needs socket pins 41, 42
      {"AT90S8515", sim::Model::Pelt, {.adapter = true}, 48},  // DIP pin 1 is PLCC pin 2
      {"AT27C512", sim::Model::Zeph, {.adapter = true}, 0},   // no adapter
      {"ATMEGA128", sim::Model::Zeph, {.reversed = true}, 0},  // on its adapter, not a DIP
      {"ATMEGA16", sim::Model::Zeph, {}, 21},                  // the 40-pin parts sit turned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " on " + sim::ModelName(c.model));
    Programmer p(c.model);
    std::string error;
    const SeatedChip chip = sim::ChipCatalog::seat(p, c.part, c.options, &error);
    EXPECT_EQ(bool(chip), c.chipPin1 != 0);
    EXPECT_EQ(error.empty(), c.chipPin1 != 0) << error;
    if (chip) {
      EXPECT_EQ(chip->socketPin(1), c.chipPin1);
    }
  }
  // One chip at a time; bent pins reach the model's seat and the board's package.
  Programmer p(sim::Model::Zeph);
  auto board = sim::InstallSocketBoard(p);
  sim::ChipCatalog::seat(p, "AT27C256");
  const SeatedChip chip = sim::ChipCatalog::seat(p, "AM29F040", {.bent = {30}, .strict = false});
  ASSERT_TRUE(chip);
  EXPECT_EQ(p.devices().size(), 2u) << "the board and the new chip";
  EXPECT_FALSE(chip->contacts(26));  // A9 on socket pin 30
  EXPECT_EQ(board->package->bent, std::set<int>{30});
  EXPECT_FALSE(chip->strict());
  sim::ChipCatalog::unseat(p);
  EXPECT_EQ(p.devices().size(), 1u);
  EXPECT_FALSE(board->package.has_value());
}

// ---- MARLIX_PROGRAMMER=sim:<value> --------------------------------------------------

TEST(SimProgrammerValue, ModelAndChipOrTheReasonWhyNot) {
  struct Case {
    const char* value;
    sim::Model model;     // None: refused
    const char* part;     // seated chip, nullptr: none
    const char* inError;  // part of the reason when refused
  };
  const Case cases[] = {
      {"Zeph", sim::Model::Zeph, nullptr, nullptr},
      {"zeph,chip=at27c512", sim::Model::Zeph, "AT27C512", nullptr},
      {"PELT, chip=AT89C52", sim::Model::Pelt, "AT89C52", nullptr},
      {"Drux,chip=AT27C512R", sim::Model::Drux, "AT27C512", nullptr},
      {"Wux,chip=AT93C46-WUX", sim::Model::Wux, "AT93C46-WUX", nullptr},  // in the Wux windows' seat
      {"Quux", sim::Model::None, nullptr, "Quux"},
      {"", sim::Model::None, nullptr, "Wux"},
      {"Zeph,chip=AT27C999", sim::Model::None, nullptr, "AT27C999"},
      {"Zeph,chip=", sim::Model::None, nullptr, "\"\""},
      {"Zeph,socket=1", sim::Model::None, nullptr, "socket=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const auto t = sim::CreateSimTransportFromSpec(c.value, &error);
    if (c.model == sim::Model::None) {
      EXPECT_EQ(t, nullptr);
      EXPECT_NE(error.find(c.inError), std::string::npos) << error;
      continue;
    }
    ASSERT_NE(t, nullptr) << error;
    EXPECT_TRUE(error.empty()) << error;
    Programmer& p = t->programmer();
    EXPECT_EQ(p.model(), c.model);
    std::shared_ptr<sim::SocketBoard> board;
    std::shared_ptr<sim::ChipModel> chip;
    for (const auto& d : p.devices()) {
      if (auto b = std::dynamic_pointer_cast<sim::SocketBoard>(d)) board = b;
      if (auto m = std::dynamic_pointer_cast<sim::ChipModel>(d)) chip = m;
    }
    ASSERT_NE(board, nullptr) << "the socket board is fitted";
    EXPECT_FALSE(p.trace().enabled());
    if (!c.part) {
      EXPECT_EQ(chip, nullptr);
      continue;
    }
    ASSERT_NE(chip, nullptr);
    const auto usual = sim::ChipCatalog::find(c.part)->make(false);
    EXPECT_EQ(typeid(*chip), typeid(*usual));
    EXPECT_EQ(chip->name(), usual->name());
    ASSERT_TRUE(board->package.has_value());
    EXPECT_EQ(board->package->pins, chip->seat().pins);
    EXPECT_TRUE(chip->strict());
  }
}

}  // namespace

// The device list the README gives for trying the program: each line is a
// catalogued part's listing (or a line whose window refuses the part), so
// every line chooses a seated chip, every listing of a part on a model with
// a device list of its own is there, and every chip= name of those models
// is chosen by one of its lines.
// Where two lines name one part, the list tells them apart with the
// algorithm in brackets after the model ("AM29F040 [P29F]"); the lines of
// the IC tester choose its series (its chips are chosen in its window).
namespace {

// The lines of a trying list: each names a catalogued listing (the
// bracket after a shared model names the line's algorithm), no two show
// one name; returns the listings named and the tester series chosen.
void ReadTryingList(const std::string& file, std::set<std::string>& named, std::set<std::string>& testerSeries) {
  std::ifstream in(std::string(MARLIX_TEST_DATA) + "/devlist/" + file);
  ASSERT_TRUE(in) << file;
  std::set<std::string> listed;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    for (const std::string& l : e->listings) listed.insert(l);
    for (const std::string& l : e->refusedListings) listed.insert(l);
  }
  std::set<std::string> names;
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    ++lines;
    const size_t comma = line.find(',');
    ASSERT_NE(comma, std::string::npos) << line;
    std::string name = line.substr(0, comma);
    EXPECT_TRUE(names.insert(name).second) << file << ": two lines show the same name: " << name;
    if (line.rfind("TES ", 0) == 0 && line.compare(comma + 1, 7, "ICTEST ") == 0) {
      testerSeries.insert(line.substr(comma + 8));
      continue;
    }
    if (name.back() == ']') {
      const size_t open = name.rfind(" [");
      ASSERT_NE(open, std::string::npos) << line;
      const std::string tag = name.substr(open + 2, name.size() - open - 3);
      EXPECT_EQ(line.compare(comma + 1, tag.size(), tag), 0) << "the bracket names the line's algorithm: " << line;
      name.erase(open);
    }
    const std::string listing = name + line.substr(comma);
    EXPECT_TRUE(listed.count(listing)) << file << ": " << line;
    named.insert(listing);
  }
  EXPECT_GT(lines, 0) << file;
}

}  // namespace

TEST(ChipCatalog, TheTryingListNamesCataloguedRows) {
  std::set<std::string> wanted;
  bool logicParts = false;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    for (const std::string& l : e->listings)
      if (e->programmer != sim::Model::Wux) wanted.insert(l);
    logicParts |= e->family == sim::ChipFamily::Logic;
  }
  std::set<std::string> named, testerSeries;
  ReadTryingList("simulated.lst", named, testerSeries);
  for (const std::string& l : named) wanted.erase(l);
  for (const std::string& l : wanted) ADD_FAILURE() << "not in simulated.lst: " << l;
  // Every chip= name of the models that read it can be chosen (the
  // tester's chips are chosen in its own window).
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->programmer == sim::Model::Wux || e->family == sim::ChipFamily::Logic) continue;
    bool choosable = false;
    for (const auto* lines : {&e->listings, &e->refusedListings})
      for (const std::string& l : *lines) choosable |= named.count(l) != 0;
    EXPECT_TRUE(choosable) << "no line of simulated.lst chooses chip=" << e->part;
  }
  if (logicParts) {
    EXPECT_EQ(testerSeries, (std::set<std::string>{"0", "1", "2"})) << "the 74, 40 and 45 series of the tester";
  }
}

// The Wux model's list holds the listings of its chips, the README's
// example line among them, each name once.
TEST(ChipCatalog, TheWuxTryingListNamesTheWuxRows) {
  std::set<std::string> named, testerSeries;
  ReadTryingList("simulated-wux.lst", named, testerSeries);
  EXPECT_TRUE(named.count("SER ATMEL AT93C46,P93CWUX 1"));
  std::set<std::string> wux;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (e->programmer == sim::Model::Wux)
      for (const std::string& l : e->listings) wux.insert(l);
  for (const std::string& l : named) EXPECT_TRUE(wux.count(l)) << "not a Wux chip's listing: " << l;
  size_t missing = 0;
  for (const std::string& l : wux) missing += !named.count(l);
  EXPECT_LE(missing, 1u) << "only the miswired AT90S8535 stand-in shares its name and is left out";
}

// ---- The MCUs in their protected state: read, verify, write and erase at the pins ------

namespace {

// Cells 0 and 1 of a part's main array as its read gives them at the pins;
// nothing where the chip drives none of its data pins (or sends no reply).
using CellsRead = std::optional<std::vector<uint32_t>>;

// The byte on `data` where the chip drives any of those pins.
std::optional<uint32_t> DrivenByte(Probe& b, const std::vector<int>& data) {
  bool driven = false;
  for (int pin : data) driven = driven || b.chip->pinLevel(b.p, b.at(pin)) >= 0;
  if (!driven) return std::nullopt;
  return b.readByte(data);
}

// What a model family does at its pins, as its datasheet gives the steps.
struct McuAccess {
  const char* models;
  std::function<bool(const SeatedChip&)> is;
  // The read, which is each of these parts' program verify too (the
  // datasheets' "program verify" reads the cells back in the read mode).
  std::function<CellsRead(Probe&)> read;
  // Programs `value` into an erased cell of the main array; returns the cell.
  std::function<uint32_t(Probe&, uint32_t value)> write;
  // The part's chip erase; false where the part has none.
  std::function<bool(Probe&)> erase;
  // Where the read starts (the protected part of the array: a baseline
  // PIC keeps its first 40h words readable).
  uint32_t firstCell = 0;
};

template <class Model>
bool Is(const SeatedChip& chip) {
  return chip.as<Model>() != nullptr;
}

// ---- Atmel 8051 parallel mode: RST high, PSEN low, the part's mode code, 12 V on EA
// for a PROG pulse, the oscillator on XTAL1.

const sim::At89c5xPart& At89Part(Probe& b) { return b.chip.as<sim::At89c5xSocket>()->chip().part(); }

void At89Enter(Probe& b, int vccMv) {
  namespace pin = sim::at89pin;
  b.driveAll(0);
  b.power(pin::kVcc, pin::kGnd);
  sim::Supplies& s = b.p.mutableSupplies();
  s.vccLevel = vccMv / 100;
  s.clockPin = b.at(pin::kXtal1);
  b.p.suppliesChanged();
  b.drive(pin::kRst, 1);
  b.drive(pin::kProg, 1);
}

void At89Mode(Probe& b, sim::At89Op op) {
  const sim::At89c5xPart& part = At89Part(b);
  for (const sim::At89ModeCode& m : part.modes) {
    if (m.op != op) continue;
    for (size_t i = 0; i < part.modePins.size(); ++i)
      if (part.modePins[i] != 0) b.drive(part.modePins[i], (m.levels >> i) & 1);
    return;
  }
  ADD_FAILURE() << b.chip->name() << " has no mode code for its operation " << int(op);
}

void At89Address(Probe& b, int a) {
  const sim::At89c5xPart& part = At89Part(b);
  for (int i = 0; i < 8; ++i) b.drive(sim::at89pin::kAddressLow[size_t(i)], (a >> i) & 1);
  for (size_t i = 0; i < part.addressHigh.size(); ++i)
    if (part.addressHigh[i] != 0) b.drive(part.addressHigh[i], (a >> (8 + i)) & 1);
}

// A PROG pulse inside the part's window (twice the shortest where it has no
// longest).
void At89Pulse(Probe& b, uint64_t minNs, uint64_t maxNs) {
  b.drive(sim::at89pin::kProg, 0);
  b.p.clock().advanceNs(maxNs != 0 ? (minNs + maxNs) / 2 : 2 * minNs);
  b.drive(sim::at89pin::kProg, 1);
}

CellsRead At89Cells(Probe& b) {
  At89Enter(b, 5000);
  At89Mode(b, sim::At89Op::Read);
  std::vector<uint32_t> cells;
  for (int a = 0; a < 2; ++a) {
    At89Address(b, a);
    for (int d : sim::at89pin::kData) b.drive(d, -1);
    const std::optional<uint32_t> byte = DrivenByte(b, {sim::at89pin::kData.begin(), sim::at89pin::kData.end()});
    if (!byte) return std::nullopt;
    cells.push_back(*byte);
  }
  return cells;
}

// The last code byte, programmed with 12 V on EA.
uint32_t At89Write(Probe& b, uint32_t value) {
  const sim::At89c5xPart& part = At89Part(b);
  const int last = part.size - 1;
  At89Enter(b, 5000);
  At89Mode(b, sim::At89Op::Write);
  At89Address(b, last);
  for (int i = 0; i < 8; ++i) b.drive(sim::at89pin::kData[size_t(i)], (value >> i) & 1);
  b.vpp(sim::at89pin::kEa, 12000);
  At89Pulse(b, part.timing.progMinNs, part.timing.progMaxNs);
  b.p.clock().advanceNs(part.timing.pageWindowNs + part.timing.writeCycleNs + 1000000);
  b.read(sim::at89pin::kData[0]);  // the chip catches up
  return uint32_t(last);
}

// Chip erase at the part's programming Vcc; the OTP parts have none.
bool At89Erase(Probe& b) {
  const sim::At89c5xPart& part = At89Part(b);
  if (part.otp) return false;
  At89Enter(b, (part.programVccMinMv + part.programVccMaxMv) / 2);
  At89Mode(b, sim::At89Op::Erase);
  b.vpp(sim::at89pin::kEa, 12000);
  At89Pulse(b, part.timing.eraseMinNs, part.timing.eraseMaxNs);
  b.p.clock().advanceNs(part.timing.eraseCycleNs + 1000000);
  b.read(sim::at89pin::kData[0]);
  return true;
}

// ---- The other 40-pin 8051 parallel modes: A0-A7 on P1, A8 up on the part's lines, data
// on P0.

const std::vector<int> kP2P3High = {21, 22, 23, 24, 25, 26, sim::pin51::kP34, sim::pin51::kP35};
const std::vector<int> kP2High = {21, 22, 23, 24, 25, 26, 27, 28};
const std::vector<int> kP2LowHigh = {21, 22, 23, 24, 25, 26};  // A8-A13

void P51Address(Probe& b, int a, const std::vector<int>& high) {
  for (int i = 0; i < 8; ++i) b.drive(1 + i, (a >> i) & 1);
  for (size_t i = 0; i < high.size(); ++i) b.drive(high[i], (a >> (8 + i)) & 1);
}
void P51Data(Probe& b, uint32_t value) {
  for (int i = 0; i < 8; ++i) b.drive(sim::pin51::kData[size_t(i)], (value >> i) & 1);
}
CellsRead P51Cells(Probe& b, const std::vector<int>& high) {
  const std::vector<int> data(sim::pin51::kData.begin(), sim::pin51::kData.end());
  std::vector<uint32_t> cells;
  for (int a = 0; a < 2; ++a) {
    P51Address(b, a, high);
    for (int d : data) b.drive(d, -1);
    const std::optional<uint32_t> byte = DrivenByte(b, data);
    if (!byte) return std::nullopt;
    cells.push_back(*byte);
  }
  return cells;
}
// Mode pins from a code, its first pin the code's highest bit.
void P51Mode(Probe& b, std::initializer_list<int> pins, int code) {
  int bit = int(pins.size());
  for (int pin : pins) b.drive(pin, (code >> --bit) & 1);
}
void P51Strobe(Probe& b, int pin, uint64_t lowNs) {
  b.drive(pin, 0);
  b.p.clock().advanceNs(lowNs);
  b.drive(pin, 1);
}
// `value` programmed at `a` by a `lowNs` pulse on `strobe` with `vppMv` on
// EA/Vpp (0: EA as the mode leaves it); returns the cell.
uint32_t P51Program(Probe& b, int a, uint32_t value, const std::vector<int>& high, int vppMv, int strobe,
                    uint64_t lowNs) {
  P51Address(b, a, high);
  P51Data(b, value);
  if (vppMv != 0) b.vpp(sim::pin51::kEa, vppMv);
  P51Strobe(b, strobe, lowNs);
  return uint32_t(a);
}

// The quick-pulse parts: RST high (low on the 87C591), PSEN low, ALE high;
// modes on P2.6 P2.7 P3.6 P3.7: read L L H H, program L H H H with
// 12.75 V on EA and 25 PROG pulses of 100 us; the DS89C4x0's code erase
// H L L L with PROG low 1 s, EA a logic high.
const sim::QuickPulsePart& QpPart(Probe& b) { return b.chip.as<sim::QuickPulse51Chip>()->part(); }
void QpEnter(Probe& b, int code) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kAle, 1);
  b.drive(pin::kEa, 1);
  b.drive(pin::kRst, QpPart(b).rstLow ? 0 : 1);
  P51Mode(b, {pin::kP26, pin::kP27, pin::kP36, pin::kP37}, code);
}
CellsRead QpCells(Probe& b) {
  QpEnter(b, 0b0011);
  return P51Cells(b, kP2P3High);
}
uint32_t QpWrite(Probe& b, uint32_t value) {
  const int last = QpPart(b).size - 1;
  QpEnter(b, 0b0111);
  P51Address(b, last, kP2P3High);
  P51Data(b, value);
  if (!QpPart(b).flash) b.vpp(sim::pin51::kEa, 12750);
  for (int i = 0; i < 25; ++i) {
    P51Strobe(b, sim::pin51::kAle, 100000);
    b.p.clock().advanceUs(20);
  }
  return uint32_t(last);
}
bool QpErase(Probe& b) {
  if (!QpPart(b).flash) return false;
  QpEnter(b, 0b1000);
  P51Strobe(b, sim::pin51::kAle, 1100000000);
  return true;
}

// The Philips parallel-flash parts: RST high, PSEN low, ALE high; modes on
// P2.6 P3.7 P3.1 P3.0 (P2.7 low lets the read out): read 0000, program
// 0011 (the control-word parts 0001), chip erase 0001 (0111) with PROG low
// 200 ms; 5 V on EA/Vpp.
void PhEnter(Probe& b, int code, int p27) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kRst, 1);
  b.drive(pin::kAle, 1);
  b.drive(pin::kP27, p27);
  P51Mode(b, {pin::kP26, pin::kP37, pin::kP31, pin::kP30}, code);
}
bool PhWords(Probe& b) {
  return b.chip.as<sim::PhilipsFlashChip>()->part().iface == sim::PhilipsInterface::ControlWord;
}
CellsRead PhCells(Probe& b) {
  PhEnter(b, 0b0000, 0);
  return P51Cells(b, kP2P3High);
}
uint32_t PhWrite(Probe& b, uint32_t value) {
  PhEnter(b, PhWords(b) ? 0b0001 : 0b0011, 1);
  const int last = b.chip.as<sim::PhilipsFlashChip>()->part().size - 1;
  return P51Program(b, last, value, kP2P3High, 5000, sim::pin51::kAle, 100000);
}
bool PhErase(Probe& b) {
  PhEnter(b, PhWords(b) ? 0b0111 : 0b0001, 1);
  b.vpp(sim::pin51::kEa, 5000);
  P51Strobe(b, sim::pin51::kAle, 250000000);
  return true;
}

// The Winbond parts: PSEN and EA high; read with P3.0, P3.3, P3.6, P3.7
// low; program with P3.6 and P3.7 high, P3.0 low, a P3.6 low pulse of
// 100 us at 12.25 V on EA/Vpp; erase with P3.0 also high, P3.6 low 120 ms
// at 14 V.
void WbEnter(Probe& b, int code) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kPsen, 1);
  b.drive(pin::kEa, 1);
  P51Mode(b, {pin::kP30, pin::kP36, pin::kP37}, code);
}
CellsRead WbCells(Probe& b) {
  WbEnter(b, 0b000);
  return P51Cells(b, kP2High);
}
uint32_t WbWrite(Probe& b, uint32_t value) {
  WbEnter(b, 0b011);
  const int last = b.chip.as<sim::Winbond51Chip>()->part().size - 1;
  return P51Program(b, last, value, kP2High, 12250, sim::pin51::kP36, 100000);
}
bool WbErase(Probe& b) {
  WbEnter(b, 0b111);
  b.vpp(sim::pin51::kEa, 14000);
  P51Strobe(b, sim::pin51::kP36, 120000000);
  return true;
}

// The SST89 / P89V51 parts in host mode (PSEN falling while RST is high,
// the identification mode first); modes on P3.7 P3.6 P2.7 P2.6: byte
// verify 1100, byte program 1110, chip erase 0001, each command on a PROG
// pulse; a byte takes 40 us, the erase 150 ms.
void SstEnter(Probe& b, int code) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kPsen, pin::kRst, pin::kEa, pin::kAle}) b.drive(p, 1);
  b.drive(pin::kPsen, 0);
  P51Mode(b, {pin::kP37, pin::kP36, pin::kP27, pin::kP26}, code);
}
CellsRead SstCells(Probe& b) {
  SstEnter(b, 0b1100);
  return P51Cells(b, kP2P3High);
}
uint32_t SstWrite(Probe& b, uint32_t value) {
  SstEnter(b, 0b1110);
  const uint32_t cell = P51Program(b, b.chip.as<sim::Sst89Chip>()->part().block0 - 1, value, kP2P3High, 0,
                                   sim::pin51::kAle, 1000);
  b.p.clock().advanceUs(100);
  return cell;
}
bool SstErase(Probe& b) {
  SstEnter(b, 0b0001);
  P51Strobe(b, sim::pin51::kAle, 1000);
  b.p.clock().advanceUs(200000);
  return true;
}

// ---- 20-pin 8051 parts: data on P1, an address counter. The Atmel and 97C
// parts: modes on P3.3 P3.4 P3.5 P3.7 (read LLHH, write LHHH, erase HLLL),
// the counter cleared as RST rises (the 97C parts: by P3.0 falling after
// RST rose with P3.0 high) and stepped by XTAL1 (by each P3.0 edge), PROG
// (P3.2) low with RST at 12 V: a 50 us pulse for a byte (the 97C parts: 25
// of 100 us), 20 ms for the erase. The SyncMOS parts: frames of address
// high, address low, data and command on P1 (P3.1/P3.0 pick, XTAL1 takes),
// the command run while P3.3 is low, RST at 10.5 V.

const sim::TwentyPinPart& TpPart(Probe& b) { return b.chip.as<sim::TwentyPinChip>()->part(); }
bool TpSyncMos(Probe& b) { return TpPart(b).kind == sim::TwentyPinKind::SyncMos; }
bool TpOtp(Probe& b) { return TpPart(b).kind == sim::TwentyPinKind::Otp97; }
std::vector<int> TpPort1() {
  std::vector<int> pins;
  for (int i = 0; i < 8; ++i) pins.push_back(sim::pin20::kP10 + i);
  return pins;
}
void TpEnter(Probe& b, int code) {
  namespace pin = sim::pin20;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  b.drive(pin::kProg, 1);
  if (TpSyncMos(b)) {
    b.drive(pin::kRst, 1);
    b.vpp(pin::kRst, 10500);
    return;
  }
  if (TpOtp(b)) b.drive(pin::kP30, 1);
  b.drive(pin::kRst, 1);
  if (TpOtp(b)) b.drive(pin::kP30, 0);
  P51Mode(b, {pin::kP33, pin::kP34, pin::kP35, pin::kP37}, code);
}
void TpStep(Probe& b, int& p30) {
  if (TpOtp(b)) {
    p30 ^= 1;
    b.drive(sim::pin20::kP30, p30);
  } else {
    b.drive(sim::pin20::kXtal1, 1);
    b.drive(sim::pin20::kXtal1, 0);
  }
}
// A SyncMOS frame: the address, the data and the command, then P3.3 low
// for `ns` (a read gives its byte meanwhile).
std::optional<uint32_t> TpFrame(Probe& b, int address, uint8_t data, uint8_t command, uint64_t ns) {
  namespace pin = sim::pin20;
  const std::vector<int> port = TpPort1();
  b.drive(pin::kP33, 1);
  const uint8_t bytes[4] = {uint8_t(address >> 8), uint8_t(address), data, command};
  for (int select = 0; select < 4; ++select) {
    b.drive(pin::kP31, select >> 1);
    b.drive(pin::kP30, select & 1);
    for (int i = 0; i < 8; ++i) b.drive(port[size_t(i)], (bytes[select] >> i) & 1);
    b.drive(pin::kXtal1, 1);
    b.drive(pin::kXtal1, 0);
  }
  for (int d : port) b.drive(d, -1);
  b.drive(pin::kP33, 0);
  b.p.clock().advanceNs(ns);
  const std::optional<uint32_t> byte = DrivenByte(b, port);
  b.drive(pin::kP33, 1);
  return byte;
}
CellsRead TpCells(Probe& b) {
  TpEnter(b, 0b0011);
  const std::vector<int> port = TpPort1();
  std::vector<uint32_t> cells;
  int p30 = 0;
  for (int a = 0; a < 2; ++a) {
    std::optional<uint32_t> byte;
    if (TpSyncMos(b)) {
      byte = TpFrame(b, a, 0xFF, 0x00, 1000);
    } else {
      for (int d : port) b.drive(d, -1);
      byte = DrivenByte(b, port);
      TpStep(b, p30);
    }
    if (!byte) return std::nullopt;
    cells.push_back(*byte);
  }
  return cells;
}
uint32_t TpWrite(Probe& b, uint32_t value) {
  namespace pin = sim::pin20;
  TpEnter(b, 0b0111);
  if (TpSyncMos(b)) {
    TpFrame(b, 2, uint8_t(value), 0x23, 50000);
    return 2;
  }
  int p30 = 0;
  TpStep(b, p30);
  TpStep(b, p30);
  const std::vector<int> port = TpPort1();
  for (int i = 0; i < 8; ++i) b.drive(port[size_t(i)], (value >> i) & 1);
  b.vpp(pin::kRst, (TpPart(b).vppMinMv + TpPart(b).vppMaxMv) / 2);
  for (int i = 0; i < (TpOtp(b) ? 25 : 1); ++i) {
    P51Strobe(b, pin::kProg, TpOtp(b) ? 100000 : 50000);
    b.p.clock().advanceUs(20);
  }
  b.p.clock().advanceUs(3000);  // the self-timed write
  b.read(pin::kP31);
  return 2;
}
bool TpErase(Probe& b) {
  namespace pin = sim::pin20;
  if (TpOtp(b)) return false;
  TpEnter(b, 0b1000);
  if (TpSyncMos(b)) {
    TpFrame(b, 0, 0xFF, 0x83, 450000000);
    return true;
  }
  b.vpp(pin::kRst, (TpPart(b).vppMinMv + TpPart(b).vppMaxMv) / 2);
  P51Strobe(b, pin::kProg, 20000000);
  return true;
}

// The ISSI parts: RST high, PSEN low, ALE/PROG high, a command byte on P0
// latched by P2.6 rising with P2.7 high (C0h read, 40h program, 20h chip
// erase), P2.7 low lets the read out; the program and erase pulses on PROG
// with 5 V on EA/Vpp: 50 us with the byte on P0, 150 ms with D0h. The PKS
// parts at 3.3 V: RST and P3.4 high; read with P3.5 high; program with ALE
// and P3.6 high, 12 V on EA/Vpp, the byte taken by a 50 us high pulse on
// P3.7. Cell 2 (the PKS mode has no A14, A15).
bool LatchPks(Probe& b) { return b.chip.as<sim::LatchParallel51Chip>()->part().kind == sim::LatchKind::Pks; }
void LatchEnter(Probe& b, uint8_t command) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.p.mutableSupplies().vccLevel = b.chip.as<sim::LatchParallel51Chip>()->part().vccMaxMv / 100;
  b.p.suppliesChanged();
  b.driveAll(0);
  b.drive(pin::kRst, 1);
  if (LatchPks(b)) {
    b.drive(pin::kP34, 1);
    return;
  }
  b.drive(pin::kAle, 1);
  b.drive(pin::kP27, 1);
  P51Data(b, command);
  b.drive(pin::kP26, 1);
  b.drive(pin::kP26, 0);
}
CellsRead LatchCells(Probe& b) {
  LatchEnter(b, 0xC0);
  b.drive(LatchPks(b) ? sim::pin51::kP35 : sim::pin51::kP27, LatchPks(b) ? 1 : 0);
  return P51Cells(b, kP2LowHigh);
}
uint32_t LatchWrite(Probe& b, uint32_t value) {
  namespace pin = sim::pin51;
  LatchEnter(b, 0x40);
  P51Address(b, 2, kP2LowHigh);
  P51Data(b, value);
  if (LatchPks(b)) {
    b.drive(pin::kAle, 1);
    b.drive(pin::kP36, 1);
    b.vpp(pin::kEa, 12000);
    b.drive(pin::kP37, 1);
    b.p.clock().advanceUs(50);
    b.drive(pin::kP37, 0);
  } else {
    b.vpp(pin::kEa, 5000);
    P51Strobe(b, pin::kAle, 50000);
  }
  return 2;
}
// The PKS parts have no erase mode.
bool LatchErase(Probe& b) {
  if (LatchPks(b)) return false;
  LatchEnter(b, 0x20);
  P51Data(b, 0xD0);
  b.vpp(sim::pin51::kEa, 5000);
  P51Strobe(b, sim::pin51::kAle, 150000000);
  return true;
}

// P87LPC76x: Vcc, RST at 10.8 V, the image's steps handed to the chip (Lp76xRead):
// the address, a read, the next address; the data byte and a 100 us program
// pulse. EPROM: no erase.
void LpEnter(Probe& b) {
  const int pins = b.chip.as<sim::Lp76xChip>()->part().pins;
  b.power(sim::Lp76xChip::VddPin(pins), sim::Lp76xChip::VssPin(pins));
  b.vpp(sim::Lp76xChip::RstPin(pins), 10800);
}
void LpSteps(Probe& b, std::initializer_list<uint8_t> steps) {
  for (uint8_t s : steps) b.chip.as<sim::Lp76xChip>()->step(b.p, s);
}
CellsRead LpCells(Probe& b) {
  LpEnter(b);
  LpSteps(b, {LpStepAddressLow, 0x00, LpStepAddressHigh, 0x00});
  std::vector<uint32_t> cells;
  for (int i = 0; i < 2; ++i) {
    LpSteps(b, {LpStepRead});
    cells.push_back(b.chip.as<sim::Lp76xChip>()->readByte(b.p));
    LpSteps(b, {LpStepNext});
  }
  return cells;
}
uint32_t LpWrite(Probe& b, uint32_t value) {
  LpEnter(b);
  LpSteps(b, {LpStepAddressLow, 0x02, LpStepAddressHigh, 0x00, LpStepData, uint8_t(value), LpStepPulseStart});
  b.p.clock().advanceUs(100);
  LpSteps(b, {LpStepPulseEnd});
  return 2;
}
bool LpErase(Probe&) { return false; }

// LPC900 ICP (LpcIdentity's entry and frames): FMADRH:FMADRL, then the
// code read (80h) through FMDATA; the page register loaded (00h) and
// programmed (48h), 4 ms; the global erase (72h), 50 ms.
CellsRead LpcCells(Probe& b) {
  using C = sim::Lpc900Chip;
  LpcEnter(b);
  LpcSet(b, C::kFmadrh, 0x00);
  LpcSet(b, C::kFmadrl, 0x00);
  LpcSet(b, C::kFmcon, 0x80);
  const uint32_t first = LpcGet(b, C::kFmdata);
  return std::vector<uint32_t>{first, LpcGet(b, C::kFmdata)};
}
uint32_t LpcWrite(Probe& b, uint32_t value) {
  using C = sim::Lpc900Chip;
  const int last = b.chip.as<C>()->part().codeBytes - 2;  // FMADRL advances to the page's last byte
  LpcEnter(b);
  LpcSet(b, C::kFmadrh, uint8_t(last >> 8));
  LpcSet(b, C::kFmadrl, uint8_t(last));
  LpcSet(b, C::kFmcon, 0x00);
  LpcSet(b, C::kFmdata, uint8_t(value));
  LpcSet(b, C::kFmcon, 0x48);
  b.p.clock().advanceUs(5000);
  LpcGet(b, C::kFmcon);
  return uint32_t(last);
}
bool LpcErase(Probe& b) {
  using C = sim::Lpc900Chip;
  LpcEnter(b);
  LpcSet(b, C::kFmcon, 0x72);
  b.p.clock().advanceUs(60000);
  LpcGet(b, C::kFmcon);
  return true;
}

// The P89C51Rx2 boot loader (Phi51IspRead's entry): Intel HEX records, each
// with its checksum; the display record (04) of 0000h-0001h started by a
// character, a data record (00) of one byte, the full chip erase (03 07).
std::string HexRecord(std::vector<uint8_t> bytes) {
  uint8_t sum = 0;
  std::string text = ":";
  char digits[3];
  for (uint8_t v : bytes) {
    sum = uint8_t(sum + v);
    std::snprintf(digits, sizeof digits, "%02X", v);
    text += digits;
  }
  std::snprintf(digits, sizeof digits, "%02X", uint8_t(-sum));
  return text + digits;
}
CellsRead Phi51Cells(Probe& b) {
  Phi51Enter(b);
  Phi51Send(b, HexRecord({0x05, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00}));
  Phi51Send(b, " ");
  const std::string text = Phi51Text(b);
  const size_t at = text.find("0000=");
  if (at == std::string::npos || at + 9 > text.size()) return std::nullopt;
  return std::vector<uint32_t>{uint32_t(std::stoi(text.substr(at + 5, 2), nullptr, 16)),
                               uint32_t(std::stoi(text.substr(at + 7, 2), nullptr, 16))};
}
uint32_t Phi51Write(Probe& b, uint32_t value) {
  Phi51Enter(b);
  Phi51Send(b, HexRecord({0x01, 0x00, 0x02, 0x00, uint8_t(value)}));
  b.p.clock().advanceUs(1000);
  b.read(11);
  return 2;
}
bool Phi51Erase(Probe& b) {
  Phi51Enter(b);
  Phi51Send(b, HexRecord({0x01, 0x00, 0x00, 0x03, 0x07}));
  b.p.clock().advanceUs(700000);
  b.read(11);
  return true;
}

// W79E82x in-circuit (W79Read's entry): the read command with L4 and L5
// low; program (01h): the byte, L4 low then high with L5 high; erase
// (06h): L4 low 60 ms.
CellsRead W79Cells(Probe& b) {
  const std::vector<uint8_t> bytes = W79Read(b);
  return std::vector<uint32_t>{bytes[0], bytes[1]};
}
uint32_t W79Write(Probe& b, uint32_t value) {
  const int last = b.chip.as<sim::W79e82xChip>()->part().size - 1;
  W79Enter(b, last, 0x01);
  for (int i = 0; i < 8; ++i) b.drive(4 + i, (value >> i) & 1);
  b.drive(kW79L4, 0);
  b.p.clock().advanceUs(100);
  b.drive(kW79L4, 1);
  return uint32_t(last);
}
bool W79Erase(Probe& b) {
  W79Enter(b, 0, 0x06);
  b.drive(kW79L4, 0);
  b.p.clock().advanceUs(60000);
  b.drive(kW79L4, 1);
  return true;
}

// The APROM/LDROM Winbond parts (LdromIdentity's entry): P3.0-P3.3 the
// operation, P3.4 its strobe; read 0000 with P3.4 low; program 1000, the
// byte on P0, a 10 us P3.4 pulse with 5 V on EA/Vpp; erase 0110 with P3.4
// low 30 ms.
void LdromEnter(Probe& b, int code) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kP26, pin::kP27, pin::kRst}) b.drive(p, 1);
  b.drive(pin::kRst, 0);
  for (int p : {pin::kP26, pin::kP27}) b.drive(p, 0);
  b.drive(pin::kP34, 1);
  P51Mode(b, {pin::kP30, pin::kP31, pin::kP32, pin::kP33}, code);
}
CellsRead LdromCells(Probe& b) {
  LdromEnter(b, 0b0000);
  b.drive(sim::pin51::kP34, 0);
  return P51Cells(b, kP2High);
}
uint32_t LdromWrite(Probe& b, uint32_t value) {
  LdromEnter(b, 0b1000);
  const int last = b.chip.as<sim::W78e516Chip>()->part().aprom - 1;
  b.drive(sim::pin51::kP37, (last >> 16) & 1);  // A16
  return P51Program(b, last, value, kP2High, 5000, sim::pin51::kP34, 10000);
}
bool LdromErase(Probe& b) {
  LdromEnter(b, 0b0110);
  b.vpp(sim::pin51::kEa, 5000);
  P51Strobe(b, sim::pin51::kP34, 30000000);
  return true;
}

// The SyncMOS parts in their modes by kind (SyncMosRead's entry and read
// levels), cell 2 written and the chip erased:
//   SM29xx / SM8954A-89516A: code 17h (program, PSEN high) or 1Eh (erase,
//     PSEN low / high) on P3.0-P3.5 at PROG falling, EA at 12 V;
//   SM8951A-89516: code 2 (program, PSEN high) at a PROG pulse; code 1 held
//     with PROG low for the erase time;
//   MSU29xx: PSEN high, P3.7 rising inside PROG low: 30h program, 00h
//     erase (PROG low 500 ms after it), EA at 5 V;
//   SM59064/128: PSEN high, P3.7 rising while the strobe (PROG low, the
//     SM59128 EA low) is active: code 0 program, the erase code held 750 ms;
//   MSU2964: JEDEC cycles (AA 55 A0 byte; AA 55 80 AA 55 10) on P3.7 inside
//     PROG low, code 70h, data on P1, the address low byte on P0;
//   SM89D0x: a page opened by P3.7 rising with P3.4 high, the byte taken by
//     P3.1 falling, written when P3.4 falls; the erase P3.0, P3.5, P3.6 and
//     PSEN high, P3.7 high 100 ms.
CellsRead SyncMosCells(Probe& b) {
  SyncMosEnter(b);
  const std::vector<int> data = b.chip.as<sim::SyncMosChip>()->part().kind == sim::SyncMosKind::Msu2964
                                    ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}
                                    : std::vector<int>{39, 38, 37, 36, 35, 34, 33, 32};
  const std::vector<uint8_t> bytes = SyncMosBytes(b, true);
  if (!DrivenByte(b, data)) return std::nullopt;
  return std::vector<uint32_t>{bytes[0], bytes[1]};
}
void SyncMosCode(Probe& b, int first, int bits, int code) {
  for (int i = 0; i < bits; ++i) b.drive(first + i, (code >> i) & 1);
}
void SyncMosP37Rise(Probe& b) {
  b.drive(17, 1);
  b.p.clock().advanceUs(10);
  b.drive(17, 0);
}
void SyncMosJedec(Probe& b, std::initializer_list<std::pair<int, uint8_t>> cycles) {
  for (const auto& [a, v] : cycles) {
    for (int i = 0; i < 8; ++i) {
      b.drive(39 - i, (a >> i) & 1);  // the address low byte on P0
      b.drive(21 + i, (a >> (8 + i)) & 1);
      b.drive(1 + i, (v >> i) & 1);
    }
    SyncMosP37Rise(b);
    b.p.clock().advanceUs(100);
  }
}
uint32_t SyncMosWrite(Probe& b, uint32_t value) {
  using K = sim::SyncMosKind;
  const sim::SyncMosPart& part = b.chip.as<sim::SyncMosChip>()->part();
  SyncMosEnter(b);
  b.drive(30, 1);  // PROG high before its pulse
  if (part.kind != K::Msu2964) {
    P51Address(b, 2, kP2High);
    P51Data(b, value);
  }
  switch (part.kind) {
    case K::Sm29:
    case K::Sm89516:
      b.vpp(31, part.kind == K::Sm29 ? 12500 : 12000);
      b.drive(29, 1);
      SyncMosCode(b, 10, 6, 0x17);
      P51Strobe(b, 30, 10000);
      break;
    case K::Sm8951:
      b.vpp(31, 12000);
      b.drive(29, 1);
      SyncMosCode(b, 10, 3, 2);
      P51Strobe(b, 30, 10000);
      break;
    case K::Msu29:
      b.vpp(31, 5000);
      b.drive(29, 1);
      SyncMosCode(b, 10, 6, 0x30);
      b.drive(30, 0);
      SyncMosP37Rise(b);
      b.drive(30, 1);
      break;
    case K::Sm59:
      b.drive(29, 1);
      if (part.a16OnProg) b.drive(30, 0);  // A16 on the SM59128
      b.drive(part.a16OnProg ? 31 : 30, 1);
      b.drive(part.a16OnProg ? 31 : 30, 0);
      SyncMosP37Rise(b);
      b.drive(part.a16OnProg ? 31 : 30, 1);
      break;
    case K::Msu2964:
      b.drive(29, 1);
      SyncMosCode(b, 10, 7, 0x70);
      b.drive(30, 0);
      SyncMosJedec(b, {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}, {2, uint8_t(value)}});
      b.drive(30, 1);
      break;
    case K::Sm89d:
      b.drive(14, 1);
      b.drive(17, 1);
      b.drive(11, 1);
      b.drive(11, 0);
      b.drive(14, 0);
      b.drive(17, 0);
      break;
  }
  b.p.clock().advanceUs(2000);
  b.read(39);
  return 2;
}
bool SyncMosErase(Probe& b) {
  using K = sim::SyncMosKind;
  const sim::SyncMosPart& part = b.chip.as<sim::SyncMosChip>()->part();
  const uint64_t longer = uint64_t(part.eraseMs + 100) * 1000;  // us
  SyncMosEnter(b);
  b.drive(30, 1);  // PROG high before its pulse
  switch (part.kind) {
    case K::Sm29:
    case K::Sm89516:
      b.vpp(31, part.kind == K::Sm29 ? 12500 : 12000);
      b.drive(29, part.kind == K::Sm89516 ? 1 : 0);
      SyncMosCode(b, 10, 6, 0x1E);
      P51Strobe(b, 30, longer * 1000);
      break;
    case K::Sm8951:
      b.vpp(31, 12000);
      b.drive(30, 0);
      SyncMosCode(b, 10, 3, 1);
      b.p.clock().advanceUs(longer);
      SyncMosCode(b, 10, 3, 0);
      b.drive(30, 1);
      break;
    case K::Msu29:
      b.drive(29, 1);
      b.drive(30, 0);
      SyncMosP37Rise(b);
      b.p.clock().advanceUs(longer);
      b.drive(30, 1);
      break;
    case K::Sm59:
      b.drive(29, 1);
      SyncMosCode(b, 10, 6, part.a16OnProg ? 0x03 : 0x30);
      b.drive(part.a16OnProg ? 31 : 30, 1);
      b.drive(part.a16OnProg ? 31 : 30, 0);
      SyncMosP37Rise(b);
      b.p.clock().advanceUs(longer);
      b.drive(part.a16OnProg ? 31 : 30, 1);
      break;
    case K::Msu2964:
      b.drive(29, 1);
      SyncMosCode(b, 10, 7, 0x70);
      b.drive(30, 0);
      SyncMosJedec(b, {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x80}, {0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0x10}});
      b.drive(30, 1);
      b.p.clock().advanceUs(longer);
      break;
    case K::Sm89d:
      for (int pin : {29, 10, 15, 16}) b.drive(pin, 1);
      b.drive(17, 1);
      b.p.clock().advanceUs(longer);
      b.drive(17, 0);
      break;
  }
  b.read(39);
  return true;
}

// RD2 parts: RST, EA and ALE high, PSEN low (the AT89C51RD2: its entry code
// 69h strobed in mode 11001 first); modes on P2.6 P2.7 P3.6 P3.7 P3.3, each
// write a byte on P0 strobed by a PROG pulse: unlock 10100 (55h, AAh), page
// load 01010, page program 01110 (5 ms at the page's address), chip erase
// 10000 (5 ms); the code read 00111.
void Rd2Strobe(Probe& b, int code, int a, uint8_t data, uint64_t lowNs) {
  namespace pin = sim::pin51;
  P51Mode(b, {pin::kP26, pin::kP27, pin::kP36, pin::kP37, pin::kP33}, code);
  P51Address(b, a, kP2P3High);
  P51Data(b, data);
  P51Strobe(b, pin::kAle, lowNs);
}
void Rd2Enter(Probe& b, bool unlock) {
  namespace pin = sim::pin51;
  b.power(pin::kVcc, pin::kGnd);
  b.driveAll(0);
  for (int p : {pin::kRst, pin::kEa, pin::kAle}) b.drive(p, 1);
  if (b.chip.as<sim::Rd2FlashChip>()->part().kind == sim::Rd2Kind::At) Rd2Strobe(b, 0b11001, 0, 0x69, 1000);
  if (!unlock) return;
  Rd2Strobe(b, 0b10100, 0, 0x55, 1000);
  Rd2Strobe(b, 0b10100, 0, 0xAA, 1000);
}
CellsRead Rd2Cells(Probe& b) {
  namespace pin = sim::pin51;
  Rd2Enter(b, false);
  P51Mode(b, {pin::kP26, pin::kP27, pin::kP36, pin::kP37, pin::kP33}, 0b00111);
  return P51Cells(b, kP2P3High);
}
uint32_t Rd2Write(Probe& b, uint32_t value) {
  const int last = b.chip.as<sim::Rd2FlashChip>()->part().size - 1;
  Rd2Enter(b, true);
  Rd2Strobe(b, 0b01010, last, uint8_t(value), 1000);
  Rd2Strobe(b, 0b01110, last, 0xFF, 6000000);
  return uint32_t(last);
}
bool Rd2Erase(Probe& b) {
  Rd2Enter(b, true);
  Rd2Strobe(b, 0b10000, 0, 0xFF, 6000000);
  return true;
}

// ---- Midrange PIC: ICSP commands through the image on RB6/RB7 ----------------------------

void PicEnter(Probe& b) {
  const sim::PicPins& pins = b.chip.as<sim::MidrangePic>()->pins();
  for (const auto& pkg : sim::IcspPackageImages())
    if (pkg.clock == b.at(pins.clock) && pkg.data == b.at(pins.data)) b.p.loadImage(pkg.image);
  b.p.image()->execute(b.p, {IcspStart, 0, 0, 0, 1});
  if (pins.vss2 != 0) b.drive(pins.vss2, 0);
  if (b.chip.as<sim::MidrangePic>()->part().vppFirst) {
    b.p.mutableSupplies().gndPin = b.at(pins.vss);
    b.vpp(pins.mclr, 12500);
    b.power(pins.vdd, pins.vss);
  } else {
    b.power(pins.vdd, pins.vss);
    b.vpp(pins.mclr, 12500);
  }
  if (pins.vdd2 != 0) b.drive(pins.vdd2, 1);
}
void PicCommand(Probe& b, uint8_t command) { b.p.image()->execute(b.p, {IcspCommand, command, 0, 0, 2}); }
void PicLoad(Probe& b, uint8_t command, uint32_t word) {
  b.p.image()->execute(b.p, {IcspCommandData, command, uint8_t(word << 1), uint8_t(word >> 7), 4});
}
uint32_t PicReadWord(Probe& b) {
  b.p.image()->execute(b.p, {IcspReadWord, 0x04, 0, 0, 2});
  const std::vector<uint8_t> r = b.p.pendingReply();
  return (uint32_t(r.at(r.size() - 2)) | uint32_t(r.back()) << 8) & 0x3FFF;
}

CellsRead PicCells(Probe& b) {
  PicEnter(b);
  const uint32_t first = PicReadWord(b);
  PicCommand(b, 0x06);  // Increment Address
  return std::vector<uint32_t>{first, PicReadWord(b)};
}

// Word 2: Load Data, Begin Programming, the cycle's time (an EPROM part's
// pulse), End Programming.
uint32_t PicWrite(Probe& b, uint32_t value) {
  PicEnter(b);
  PicCommand(b, 0x06);
  PicCommand(b, 0x06);
  PicLoad(b, 0x02, value);
  PicCommand(b, 0x08);
  b.p.clock().advanceUs(b.chip.as<sim::MidrangePic>()->part().cells == sim::PicCells::Eprom ? 400 : 10000);
  PicCommand(b, 0x0E);
  PicReadWord(b);  // the chip catches up
  return 2;
}

// The erase that clears the code protection: from the configuration word
// (Load Configuration, six increments to 2007h... seven from 2000h), the
// part's bulk or chip erase. The EPROM parts have none.
bool PicErase(Probe& b) {
  const sim::MidrangePart& part = b.chip.as<sim::MidrangePic>()->part();
  if (part.cells == sim::PicCells::Eprom) return false;
  PicEnter(b);
  PicLoad(b, 0x00, 0x3FFF);
  for (int i = 0; i < 7; ++i) PicCommand(b, 0x06);
  const auto wait = [&b] { b.p.clock().advanceUs(40000); };
  if (part.chipEraseCommand) {  // Chip Erase, Begin Erase
    PicCommand(b, 0x1F);
    PicCommand(b, 0x08);
    wait();
  } else if (part.cells == sim::PicCells::Flash7x) {  // Bulk Erase, Begin Programming, End Programming
    PicCommand(b, 0x09);
    PicCommand(b, 0x08);
    wait();
    PicCommand(b, 0x0E);
  } else if (part.oldBulkErase) {  // 01h, 07h, Begin Erase, 01h, 07h
    PicCommand(b, 0x01);
    PicCommand(b, 0x07);
    PicCommand(b, 0x08);
    wait();
    PicCommand(b, 0x01);
    PicCommand(b, 0x07);
  } else {  // Bulk Erase Program, then Data Memory (each followed by Begin Erase where it is not self-timed)
    for (uint8_t command : {uint8_t(0x09), uint8_t(0x0B)}) {
      PicCommand(b, command);
      if (!part.bulkSelfTimed) PicCommand(b, 0x08);
      wait();
    }
  }
  PicReadWord(b);
  return true;
}

// ---- AVR serial programming (the 8-pin parts): instructions of four bytes on MOSI/SCK
// with RESET low, after Programming Enable.

uint8_t AvrSpiShift(Probe& b, uint8_t out) {
  const sim::AvrSpiPins& q = b.chip.as<sim::AvrSerialChip>()->spiPins();
  uint8_t in = 0;
  for (int bit = 7; bit >= 0; --bit) {
    b.drive(q.mosi, (out >> bit) & 1);
    b.p.clock().advanceUs(4);
    in = uint8_t(in << 1 | (b.read(q.miso) > 0 ? 1 : 0));
    b.drive(q.sck, 1);
    b.p.clock().advanceUs(4);
    b.drive(q.sck, 0);
  }
  return in;
}
uint8_t AvrSpiInstruction(Probe& b, std::array<uint8_t, 4> bytes) {
  uint8_t last = 0;
  for (uint8_t x : bytes) last = AvrSpiShift(b, x);
  return last;
}
void AvrSpiEnter(Probe& b) {
  const sim::AvrSpiPins& q = b.chip.as<sim::AvrSerialChip>()->spiPins();
  b.driveAll(0);
  b.power(q.vcc, q.gnd);
  b.p.clock().advanceUs(20000);
  AvrSpiInstruction(b, {0xAC, 0x53, 0x00, 0x00});
}
// Word 0's low and high byte: Read Program Memory (20h, 28h).
CellsRead AvrSpiCells(Probe& b) {
  AvrSpiEnter(b);
  return std::vector<uint32_t>{AvrSpiInstruction(b, {0x20, 0x00, 0x00, 0x00}),
                               AvrSpiInstruction(b, {0x28, 0x00, 0x00, 0x00})};
}
// Word 1's low byte: Write Program Memory (40h), then its write time.
uint32_t AvrSpiWrite(Probe& b, uint32_t value) {
  AvrSpiEnter(b);
  AvrSpiInstruction(b, {0x40, 0x00, 0x01, uint8_t(value)});
  b.p.clock().advanceUs(20000);
  AvrSpiInstruction(b, {0x20, 0x00, 0x01, 0x00});
  return 2;
}
bool AvrSpiErase(Probe& b) {
  AvrSpiEnter(b);
  AvrSpiInstruction(b, {0xAC, 0x80, 0x00, 0x00});
  b.p.clock().advanceUs(40000);
  AvrSpiInstruction(b, {0x20, 0x00, 0x00, 0x00});
  return true;
}

// ---- AVR high-voltage parallel mode (AvrIdentity's entry): loads on XTAL1 as XA1/XA0 and
// BS1 pick, WR pulses, reads with OE low.

void AvrHvLoad(Probe& b, int xa1, int xa0, int bs1, uint8_t byte) {
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  b.drive(q.xa1, xa1);
  b.drive(q.xa0, xa0);
  b.drive(q.bs1, bs1);
  for (size_t bit = 0; bit < 8; ++bit) b.drive(q.data[bit], (byte >> bit) & 1);
  b.drive(q.xtal1, 1);
  b.drive(q.xtal1, 0);
}
void AvrHvWrPulse(Probe& b, uint64_t lowUs, uint64_t thenUs) {
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  b.drive(q.wr, 0);
  b.p.clock().advanceUs(lowUs);
  b.drive(q.wr, 1);
  b.p.clock().advanceUs(thenUs);
  b.read(q.rdy);  // the chip catches up
}
// Word 0's low and high byte: Read Flash (02h), OE low, BS1 picking the byte.
CellsRead AvrHvCells(Probe& b) {
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  AvrHvEnter(b);
  AvrHvLoad(b, 1, 0, 0, 0x02);
  AvrHvLoad(b, 0, 0, 1, 0x00);
  AvrHvLoad(b, 0, 0, 0, 0x00);
  const std::vector<int> data(q.data.begin(), q.data.end());
  for (int d : data) b.drive(d, -1);
  std::vector<uint32_t> cells;
  for (int bs1 = 0; bs1 < 2; ++bs1) {
    b.drive(q.bs1, bs1);
    b.drive(q.oe, 0);
    const std::optional<uint32_t> byte = DrivenByte(b, data);
    b.drive(q.oe, 1);
    if (!byte) return std::nullopt;
    cells.push_back(*byte);
  }
  return cells;
}
// Word 1's low byte: Write Flash (10h), the address and the data; the
// page parts latch the word with PAGEL and program the page with WR, the
// word-wise parts program the low byte with WR (BS1 low).
uint32_t AvrHvWrite(Probe& b, uint32_t value) {
  const sim::AvrHvPins& q = b.chip.as<sim::AvrHvSocket>()->pinout();
  const bool pages = b.chip.as<sim::AvrPageSocketChip>() != nullptr;
  AvrHvEnter(b);
  AvrHvLoad(b, 1, 0, 0, 0x10);
  AvrHvLoad(b, 0, 0, 1, 0x00);
  AvrHvLoad(b, 0, 0, 0, 0x01);
  AvrHvLoad(b, 0, 1, 0, uint8_t(value));
  if (pages) {
    AvrHvLoad(b, 0, 1, 1, 0xFF);
    b.drive(q.pagel, 1);
    b.drive(q.pagel, 0);
    AvrHvLoad(b, 0, 0, 1, 0x00);
  }
  b.drive(q.bs1, 0);
  AvrHvWrPulse(b, 1, 40000);
  return 2;
}
// Chip Erase (80h): WR low for the erase pulse, then its time.
bool AvrHvErase(Probe& b) {
  AvrHvEnter(b);
  AvrHvLoad(b, 1, 0, 0, 0x80);
  AvrHvWrPulse(b, 20000, 40000);
  return true;
}

// ---- AVR high-voltage serial mode: Read Flash (02h) and the 68h/78h reads,
// Write Flash (10h) a byte at a time or, on the page parts, through the page
// buffer (7Dh/7Ch latch, 1Ch and 64h/6Ch program the page), Chip Erase (80h,
// 64h/6Ch); each write's time after it.
CellsRead AvrHvspCells(Probe& b) {
  AvrHvspEnter(b);
  AvrHvspFrame(b, 0x02, 0x4C);
  AvrHvspFrame(b, 0x00, 0x0C);
  AvrHvspFrame(b, 0x00, 0x1C);
  AvrHvspFrame(b, 0x00, 0x68);
  const uint8_t low = AvrHvspFrame(b, 0x00, 0x6C);
  AvrHvspFrame(b, 0x00, 0x78);
  const uint8_t high = AvrHvspFrame(b, 0x00, 0x7C);
  return std::vector<uint32_t>{low, high};
}
uint32_t AvrHvspWrite(Probe& b, uint32_t value) {
  const bool pages = b.chip.as<sim::AvrHvspChip>()->part().flashPageBytes != 0;
  AvrHvspEnter(b);
  AvrHvspFrame(b, 0x10, 0x4C);
  AvrHvspFrame(b, 0x01, 0x0C);  // word 1
  AvrHvspFrame(b, uint8_t(value), 0x2C);
  if (pages) {
    AvrHvspFrame(b, 0xFF, 0x3C);
    AvrHvspFrame(b, 0x00, 0x7D);
    AvrHvspFrame(b, 0x00, 0x7C);
  }
  AvrHvspFrame(b, 0x00, 0x1C);
  AvrHvspFrame(b, 0x00, 0x64);
  AvrHvspFrame(b, 0x00, 0x6C);
  b.p.clock().advanceUs(20000);
  AvrHvspFrame(b, 0x00, 0x4C);  // no operation: the chip catches up
  return 2;
}
bool AvrHvspErase(Probe& b) {
  AvrHvspEnter(b);
  AvrHvspFrame(b, 0x80, 0x4C);
  AvrHvspFrame(b, 0x00, 0x64);
  AvrHvspFrame(b, 0x00, 0x6C);
  b.p.clock().advanceUs(40000);
  AvrHvspFrame(b, 0x00, 0x4C);
  return true;
}

// ---- Baseline PIC: ICSP (the counter on the configuration word after the
// entry; Load Data, Begin Programming, 2 ms, End Programming; Bulk Erase from
// the configuration word, 10 ms) or the PIC16C5x parallel mode (T0CKI steps,
// the word on the port with OSC1 high; OSC1 low with the word on the port a
// programming pulse). Words 40h and 41h, past the words a protected part
// keeps readable; word 42h written.
CellsRead BaselineCells(Probe& b) {
  BaselineEnter(b);
  for (int i = 0; i <= sim::BaselinePic::kOpenWords; ++i) BaselineStep(b);
  const uint32_t first = BaselineWord(b);
  BaselineStep(b);
  return std::vector<uint32_t>{first, BaselineWord(b)};
}
uint32_t BaselineWrite(Probe& b, uint32_t value) {
  const sim::BaselinePart& part = b.chip.as<sim::BaselinePic>()->part();
  const int cell = sim::BaselinePic::kOpenWords + 2;
  BaselineEnter(b);
  for (int i = 0; i <= cell; ++i) BaselineStep(b);
  if (part.parallel) {
    for (int bit = 0; bit < 12; ++bit) b.drive(part.pinD[size_t(bit)], (value >> bit) & 1);
    b.drive(part.pinOsc1, 0);
    b.p.clock().advanceUs(500);
    b.drive(part.pinOsc1, 1);
    for (int pin : part.pinD) b.drive(pin, -1);
  } else {
    b.p.image()->execute(b.p, {IcspCommandData, 0x02, uint8_t(value << 1), uint8_t(value >> 7), 4});
    b.p.image()->execute(b.p, {IcspCommand, 0x08, 0, 0, 2});
    b.p.clock().advanceUs(part.eprom ? 500 : 3000);
    b.p.image()->execute(b.p, {IcspCommand, 0x0E, 0, 0, 2});
  }
  BaselineWord(b);
  return uint32_t(cell);
}
bool BaselineErase(Probe& b) {
  if (b.chip.as<sim::BaselinePic>()->part().eprom) return false;
  BaselineEnter(b);
  b.p.image()->execute(b.p, {IcspCommand, 0x09, 0, 0, 2});
  b.p.clock().advanceUs(20000);
  BaselineWord(b);
  return true;
}

// ---- S3F tool mode: the read (61h), program (60h, the byte 2 ms after the
// command, 40 us each) and chip erase (E0h 15h 55h AAh, 65 ms) commands.
CellsRead S3fCells(Probe& b) {
  const std::vector<uint8_t> bytes = S3fBytes(b, 2);
  return std::vector<uint32_t>{bytes[0], bytes[1]};
}
uint32_t S3fWrite(Probe& b, uint32_t value) {
  S3fEnter(b);
  for (uint8_t byte : {0x60, 0x00, 0x02}) S3fSend(b, byte);
  b.p.clock().advanceUs(3000);
  S3fSend(b, uint8_t(value));
  b.p.clock().advanceUs(100);
  ImageLine(b, 1, 1);
  return 2;
}
bool S3fErase(Probe& b) {
  S3fEnter(b);
  for (uint8_t byte : {0xE0, 0x15, 0x55, 0xAA}) S3fSend(b, byte);
  b.p.clock().advanceUs(80000);
  ImageLine(b, 1, 1);
  return true;
}

// ---- 68HC908 monitor mode (Hc908Monitor's entry): a read is two READs.
// A write and an erase are code the host writes into RAM and RUNs. The
// QT4: the ROM routines PRGRNGE (2809h: H:X the first address, LADDR
// 8Ah-8Bh the last, the bytes from DATA 8Ch, CPUSPD 89h four times the bus
// clock in MHz, 10 at 2.4576 MHz) and ERARNGE (2806h, the whole array with
// bit 6 of CTRLBYT 88h). The JL8/JK8: the FLASH chapter's sequences through
// FLCR (FE08h: HVEN 08h, MASS 04h, ERASE 02h, PGM 01h) and FLBPR (FE09h),
// timed by delay loops at the 2.4576 MHz bus (LDA # 2 cycles, DBNZA 3, an
// extended store 4).
CellsRead Hc908Cells(Probe& b) {
  const uint16_t a = b.chip.as<sim::Hc908Chip>()->part().image[0].address;
  Hc908Monitor(b);
  const uint8_t first = Hc908Read(b, a);
  return std::vector<uint32_t>{first, Hc908Read(b, uint16_t(a + 1))};
}
// A delay of 2 + 3n bus cycles.
void Hc908Delay(std::vector<uint8_t>& code, uint8_t n) { code.insert(code.end(), {0xA6, n, 0x4B, 0xFE}); }
// STA FLCR with A = `flcr`.
void Hc908Flcr(std::vector<uint8_t>& code, uint8_t flcr) { code.insert(code.end(), {0xA6, flcr, 0xC7, 0xFE, 0x08}); }
// The ROM routine's block from CTRLBYT: the control byte, CPUSPD, LADDR,
// one data byte; then LDHX #address, JSR routine, SWI.
void Hc908Routine(Probe& b, uint8_t control, uint16_t address, uint8_t data, uint16_t routine, uint64_t waitUs) {
  const uint8_t hi = uint8_t(address >> 8), lo = uint8_t(address);
  Hc908Write(b, 0x88, {control, 10, hi, lo, data, 0x45, hi, lo, 0xCD, uint8_t(routine >> 8), uint8_t(routine), 0x83});
  Hc908Run(b, 0x8D, waitUs);
}
uint32_t Hc908WriteCell(Probe& b, uint32_t value) {
  const sim::Hc908ChipPart& part = b.chip.as<sim::Hc908Chip>()->part();
  const uint16_t a = uint16_t(part.image[0].address + 2);
  const uint8_t hi = uint8_t(a >> 8), lo = uint8_t(a);
  Hc908Monitor(b);
  if (part.romRoutines) {
    Hc908Routine(b, 0x00, a, uint8_t(value), 0x2809, 2000);
    return 2;
  }
  // PGM; the FLBPR read; a byte of the row latched; tNVS (32 cycles, 13 us);
  // HVEN; tPGS (23 cycles to the byte, 9 us); the byte held tPROG (86
  // cycles, 35 us) to the PGM clear; tNVH (22 cycles, 9 us); HVEN cleared.
  std::vector<uint8_t> code;
  Hc908Flcr(code, 0x01);
  code.insert(code.end(), {0xC6, 0xFE, 0x09, 0xC7, hi, lo});
  Hc908Delay(code, 10);
  Hc908Flcr(code, 0x09);
  Hc908Delay(code, 5);
  code.insert(code.end(), {0xA6, uint8_t(value), 0xC7, hi, lo});
  Hc908Delay(code, 26);
  Hc908Flcr(code, 0x08);
  Hc908Delay(code, 5);
  code.insert(code.end(), {0x4F, 0xC7, 0xFE, 0x08, 0x83});
  Hc908Write(b, 0x80, code);
  Hc908Run(b, 0x80, 2000);
  return 2;
}
bool Hc908Erase(Probe& b) {
  const sim::Hc908ChipPart& part = b.chip.as<sim::Hc908Chip>()->part();
  const uint16_t a = part.image[0].address;
  Hc908Monitor(b);
  if (part.romRoutines) {
    Hc908Routine(b, 0x40, a, 0xFF, 0x2806, 10000);
    return true;
  }
  // ERASE and MASS; the FLBPR read; a FLASH address written; tNVS; HVEN;
  // tMErase (14 x 770 cycles, 4.4 ms) to the ERASE clear; tNVHL (277
  // cycles, 113 us); HVEN cleared.
  std::vector<uint8_t> code;
  Hc908Flcr(code, 0x06);
  code.insert(code.end(), {0xC6, 0xFE, 0x09, 0xC7, uint8_t(a >> 8), uint8_t(a)});
  Hc908Delay(code, 10);
  Hc908Flcr(code, 0x0E);
  code.insert(code.end(), {0xAE, 14});    // LDX #14
  Hc908Delay(code, 0xFF);
  code.insert(code.end(), {0x5B, 0xFA});  // DBNZX to the LDA
  Hc908Flcr(code, 0x0C);
  Hc908Delay(code, 90);
  code.insert(code.end(), {0x4F, 0xC7, 0xFE, 0x08, 0x83});
  Hc908Write(b, 0x80, code);
  Hc908Run(b, 0x80, 10000);
  return true;
}

// ---- Holtek and CR80P OTP (OtpMcuWord0's entry and frames). Holtek: with
// line 3 low each rise of line 1 takes a nibble, the address's four, then
// the word's four (the fourth strobe, 50 us, programs it); with line 3 high
// the word's nibbles while line 1 is low, every fourth strobe the next
// address. CR80P: two clocks (falls of line 7) before word 0 (ten on the
// CR80P110), four a word; line 1 high and line 4 low read the halves (line
// 3 low, then high); line 1 low, line 4 high, line 6 low 20 us programs the
// half line 3 picks. One-time parts: no erase.
CellsRead OtpMcuCells(Probe& b) {
  const OtpMcuBus bus = OtpMcuEnter(b);
  std::vector<uint32_t> cells;
  if (bus.part.bus == sim::OtpBus::Holtek) {
    bus.drive(1, 0);
    bus.drive(2, 0);
    for (int n = 0; n < 4; ++n) {
      bus.drive(0, 0);
      bus.drive(0, 1);
    }
    for (int j = 0; j < 4; ++j) b.p.drivePin(bus.data()[size_t(j)], -1);
    bus.drive(2, 1);
    for (int w = 0; w < 2; ++w) {
      uint32_t word = 0;
      for (int n = 0; n < 4; ++n) {
        bus.drive(0, 0);
        word |= bus.readData(4) << (4 * n);
        bus.drive(0, 1);
      }
      cells.push_back(word);
    }
    return cells;
  }
  for (int i = 0; i < (bus.part.leadingWords ? 10 : 2); ++i) bus.pulse(6);
  for (int j = 0; j < 7; ++j) b.p.drivePin(bus.data()[size_t(j)], -1);
  bus.drive(0, 1);
  bus.drive(4, 0);
  for (int w = 0; w < 2; ++w) {
    bus.drive(3, 0);
    uint32_t word = bus.readData(7);
    bus.drive(3, 1);
    cells.push_back(word | bus.readData(7) << 7);
    for (int i = 0; i < 4; ++i) bus.pulse(6);
  }
  return cells;
}
uint32_t OtpMcuWrite(Probe& b, uint32_t value) {
  const OtpMcuBus bus = OtpMcuEnter(b);
  if (bus.part.bus == sim::OtpBus::Holtek) {
    bus.drive(1, 0);
    bus.drive(2, 0);
    for (int n = 0; n < 8; ++n) {  // address 2, then the word
      bus.putData(n < 4 ? (n == 0 ? 2 : 0) : (value >> (4 * (n - 4))) & 0xF, 4);
      bus.drive(0, 0);
      b.p.clock().advanceUs(n == 7 ? 50 : 1);
      bus.drive(0, 1);
    }
    return 2;
  }
  for (int i = 0; i < (bus.part.leadingWords ? 10 : 2) + 8; ++i) bus.pulse(6);
  bus.drive(4, 1);
  for (int half = 0; half < 2; ++half) {
    bus.drive(3, half);
    bus.putData(value >> (7 * half), 7);
    bus.drive(5, 0);
    b.p.clock().advanceUs(20);
    bus.drive(5, 1);
  }
  return 2;
}
bool OtpMcuErase(Probe&) { return false; }

// ---- PIC18: the table reads from 0; a write of the write buffer after
// the first (EECON1 EEPGD set, CFGS clear; table writes, the last one
// 1111, programmed while the next command's fourth clock is held 2 ms; the
// PIC18C parts: a word latched by 1101 at its even address and programmed
// by the held clock); the chip erase key (80h in 3C0004h; 3F3Fh in 3C0005h
// and 8F8Fh in 3C0004h on the PIC18F2XXX/4XXX), two NOPs, 5 ms.
CellsRead Pic18Cells(Probe& b) {
  Pic18Enter(b);
  Pic18Pointer(b, 0);
  const uint32_t first = Pic18TableRead(b);
  return std::vector<uint32_t>{first, Pic18TableRead(b)};
}
void Pic18HeldNop(Probe& b) {
  const Pic18Pins q = Pic18PinsOf(b);
  Pic18Bits(b, 0, 3);
  b.drive(q.pgd, 0);
  b.drive(q.pgc, 1);
  b.p.clock().advanceUs(2000);
  b.drive(q.pgc, 0);
  Pic18Bits(b, 0, 16);
}
uint32_t Pic18Write(Probe& b, uint32_t value) {
  const sim::Pic18Part& part = b.chip.as<sim::Pic18Chip>()->part();
  const uint32_t at = part.cells == sim::Pic18Cells::Eprom ? 2 : part.writeBuffer;
  Pic18Enter(b);
  Pic18Command(b, 0x0, 0x8EA6);  // BSF EECON1, EEPGD
  Pic18Command(b, 0x0, 0x9CA6);  // BCF EECON1, CFGS
  Pic18Pointer(b, at);
  if (part.cells == sim::Pic18Cells::Eprom) {
    Pic18Command(b, 0xD, 0xFF00 | value);
    Pic18HeldNop(b);
    Pic18Command(b, 0xD, 0xFFFF);
  } else {
    for (uint32_t k = 0; k + 2 < part.writeBuffer; k += 2) Pic18Command(b, 0xD, k == 0 ? 0xFF00 | value : 0xFFFF);
    Pic18Command(b, 0xF, 0xFFFF);
    Pic18HeldNop(b);
  }
  return at;
}
bool Pic18Erase(Probe& b) {
  const sim::Pic18Part& part = b.chip.as<sim::Pic18Chip>()->part();
  if (part.cells == sim::Pic18Cells::Eprom) return false;
  Pic18Enter(b);
  if (part.cells == sim::Pic18Cells::Flash4xxx) {
    Pic18Pointer(b, 0x3C0005);
    Pic18Command(b, 0xC, 0x3F3F);
  }
  Pic18Pointer(b, 0x3C0004);
  Pic18Command(b, 0xC, part.cells == sim::Pic18Cells::Flash4xxx ? 0x8F8F : 0x0080);
  Pic18Command(b, 0x0, 0x0000);
  Pic18Command(b, 0x0, 0x0000);
  b.p.clock().advanceUs(6000);
  Pic18Command(b, 0x0, 0x0000);
  return true;
}

// ---- dsPIC30F ICSP (DsPic30DevId's frames): instructions 0 and 1 by
// TBLRDL and TBLRDH into W0 and out through VISI; a row of 32 instructions
// by TBLWTL/TBLWTH into the write latches, NVMCON 4001h, the NVMKEY unlock
// (55h, AAh), WR set, 2 ms, WR cleared; the bulk erase likewise with
// NVMCON 407Fh and 10 ms.
CellsRead DsPic30Cells(Probe& b) {
  DsPic30Enter(b);
  DsPic30Six(b, {0x200000u, 0x880190u, 0xEB0380u});  // TBLPAG 0, W7 = 0 (W0 as the target)
  std::vector<uint32_t> cells;
  for (uint32_t at : {0u, 2u}) {
    uint32_t word = 0;
    for (uint32_t read : {0xBA0B96u, 0xBA8B96u}) {  // TBLRDL / TBLRDH [W6], [W7]
      DsPic30Six(b, {0x200006u | at << 4, read, 0u, 0u, 0x883C20u, 0u});  // MOV #at, W6; ...; MOV W0, VISI
      word = read == 0xBA0B96u ? DsPic30Regout(b) : word | uint32_t(DsPic30Regout(b) & 0xFF) << 16;
    }
    cells.push_back(word);
  }
  return cells;
}
// NVMKEY 55h, AAh; BSET NVMCON, #WR; the operation's time; BCLR NVMCON, #WR.
void DsPic30Start(Probe& b, uint32_t nvmcon, uint64_t us) {
  DsPic30Six(b, {0x20000Au | nvmcon << 4, 0x883B0Au, 0x200558u, 0x883B38u, 0x200AA9u, 0x883B39u, 0xA8E761u, 0u, 0u});
  b.p.clock().advanceUs(us);
  DsPic30Six(b, {0xA9E761u, 0u});
}
uint32_t DsPic30Write(Probe& b, uint32_t value) {
  DsPic30Enter(b);
  DsPic30Six(b, {0x200000u, 0x880190u, 0xEB0380u});  // TBLPAG 0, W7 = 0
  for (uint32_t k = 0; k < 32; ++k) {
    const uint32_t instruction = k == 2 ? value : 0xFFFFFF;
    // MOV #low, W0; MOV #high, W1; TBLWTL W0, [W7]; TBLWTH W1, [W7++].
    DsPic30Six(b, {0x200000u | (instruction & 0xFFFF) << 4, 0x200001u | (instruction >> 16) << 4, 0xBB0B80u,
                   0xBB9B81u});
  }
  DsPic30Start(b, 0x4001, 3000);
  return 2;
}
bool DsPic30Erase(Probe& b) {
  DsPic30Enter(b);
  DsPic30Start(b, 0x407F, 12000);
  return true;
}

// ---- PIC17C4x program/verify (Pic17Word0's entry): the address latched by
// a clock with the bus driven, then three clocks a word, the word on the
// released bus in the second; a programming pulse on RA0 (line 2, 500 us)
// programs the word on the bus. EPROM: no erase.
CellsRead Pic17Cells(Probe& b) {
  Pic17Enter(b);
  const std::vector<uint8_t> clock = {0x0A, FpgaLines, 0x83, 0x0A, FpgaLines, 0x03};
  std::vector<uint8_t> bytes = {0x10, 0x00, 0x11, 0x00};
  bytes.insert(bytes.end(), clock.begin(), clock.end());  // address 0 latched
  bytes.insert(bytes.end(), {0x0A, FpgaLines, 0x04});      // the bus released
  for (int word = 0; word < 2; ++word) {
    bytes.insert(bytes.end(), clock.begin(), clock.end());
    bytes.insert(bytes.end(), {OpSample2, OpSample1});
    for (int k = 0; k < 2; ++k) bytes.insert(bytes.end(), clock.begin(), clock.end());
  }
  b.p.bulkWrite(bytes);
  const std::vector<uint8_t> r = b.p.pendingReply();
  const size_t n = r.size();
  return std::vector<uint32_t>{uint32_t(r.at(n - 4) | r.at(n - 3) << 8), uint32_t(r.at(n - 2) | r.at(n - 1) << 8)};
}
uint32_t Pic17Write(Probe& b, uint32_t value) {
  Pic17Enter(b);
  b.p.bulkWrite(std::vector<uint8_t>{0x10, 0x00, 0x11, 0x02, 0x0A, FpgaLines, 0x83, 0x0A, FpgaLines, 0x03, 0x10,
                                     uint8_t(value >> 8), 0x11, uint8_t(value), 0x0A, FpgaLines, 0x82});
  b.p.clock().advanceUs(500);
  b.p.bulkWrite(std::vector<uint8_t>{0x0A, FpgaLines, 0x02});
  return 2;
}
bool Pic17Erase(Probe&) { return false; }

// Whether `got` is what a read `how` gives of `cells` (cells of `bits` bits).
std::string ReadFault(sim::ChipModel::WhileProtected how, const CellsRead& got, const std::vector<uint32_t>& cells,
                      int bits) {
  using W = sim::ChipModel::WhileProtected;
  const uint32_t ones = bits >= 32 ? ~0u : (1u << bits) - 1;
  std::string seen = "no answer";
  if (got) {
    seen.clear();
    for (uint32_t c : *got) {
      if (!seen.empty()) seen += ' ';
      seen += std::to_string(c);
    }
  }
  const auto all = [&](uint32_t v) { return got && std::all_of(got->begin(), got->end(), [v](uint32_t c) { return c == v; }); };
  bool ok = false;
  switch (how) {
    case W::Unaffected: ok = got && *got == cells; break;
    case W::ReadsZeros: ok = all(0); break;
    case W::ReadsOnes: ok = all(ones); break;
    case W::Scrambled: ok = got && *got != cells; break;
    case W::NoAnswer: ok = !got; break;
    default: return "answered with a kind no read gives";
  }
  return ok ? std::string() : std::string("gave ").append(seen);
}

// What the model logged first, for a failure's text.
std::string FirstViolation(const sim::ChipModel& chip) {
  if (chip.violations().empty()) return {};
  return std::string(" (the model logged: ").append(chip.violations().front()).append(")");
}

const char* WhileProtectedName(sim::ChipModel::WhileProtected how) {
  using W = sim::ChipModel::WhileProtected;
  switch (how) {
    case W::Unaffected: return "unaffected";
    case W::ReadsZeros: return "reads zeros";
    case W::ReadsOnes: return "reads ones";
    case W::Scrambled: return "scrambled";
    case W::Ignored: return "ignored";
    case W::Partial: return "partial";
    case W::Clears: return "clears";
    case W::NoAnswer: return "no answer";
  }
  return "?";
}

}  // namespace

// What a protecting MCU model answers of each access is what it does: each
// catalogued row of the MCU models below holds two known cells at the start
// of its main array (a baseline PIC: past the words it keeps readable) and
// is read, verified (the part's program verify), written (an erased cell)
// and chip-erased at its pins by the steps of its datasheet, once
// unprotected (the steps must then work) and once in its datasheet's
// protected state, where the outcome must be its answer's: the read's bytes
// as for the byte-wide parts, a write ignored (the cell stays erased) or
// taken, an erase that clears the array and the protection, or is ignored
// (cells and protection kept); a part without an erase answers its erase
// unaffected or ignored.
TEST(ChipCatalog, EveryProtectingMcuModelReadsVerifiesAndWritesAsItsAnswerSays) {
  const std::vector<McuAccess> accesses = {
      {"At89c5xSocket", Is<sim::At89c5xSocket>, At89Cells, At89Write, At89Erase},
      {"QuickPulse51Chip", Is<sim::QuickPulse51Chip>, QpCells, QpWrite, QpErase},
      {"PhilipsFlashChip", Is<sim::PhilipsFlashChip>, PhCells, PhWrite, PhErase},
      {"Winbond51Chip", Is<sim::Winbond51Chip>, WbCells, WbWrite, WbErase},
      {"Sst89Chip", Is<sim::Sst89Chip>, SstCells, SstWrite, SstErase},
      {"TwentyPinChip", Is<sim::TwentyPinChip>, TpCells, TpWrite, TpErase},
      {"LatchParallel51Chip", Is<sim::LatchParallel51Chip>, LatchCells, LatchWrite, LatchErase},
      {"Rd2FlashChip", Is<sim::Rd2FlashChip>, Rd2Cells, Rd2Write, Rd2Erase},
      {"Lp76xChip", Is<sim::Lp76xChip>, LpCells, LpWrite, LpErase},
      {"SyncMosChip", Is<sim::SyncMosChip>, SyncMosCells, SyncMosWrite, SyncMosErase},
      {"W78e516Chip", Is<sim::W78e516Chip>, LdromCells, LdromWrite, LdromErase},
      {"W79e82xChip", Is<sim::W79e82xChip>, W79Cells, W79Write, W79Erase},
      {"Phi51IspChip", Is<sim::Phi51IspChip>, Phi51Cells, Phi51Write, Phi51Erase},
      {"Lpc900Chip", Is<sim::Lpc900Chip>, LpcCells, LpcWrite, LpcErase},
      {"MidrangePic", Is<sim::MidrangePic>, PicCells, PicWrite, PicErase},
      {"Pic18Chip", Is<sim::Pic18Chip>, Pic18Cells, Pic18Write, Pic18Erase},
      {"DsPic30Chip", Is<sim::DsPic30Chip>, DsPic30Cells, DsPic30Write, DsPic30Erase},
      {"Pic17Chip", Is<sim::Pic17Chip>, Pic17Cells, Pic17Write, Pic17Erase},
      {"OtpMcuChip", Is<sim::OtpMcuChip>, OtpMcuCells, OtpMcuWrite, OtpMcuErase},
      {"S3fChip", Is<sim::S3fChip>, S3fCells, S3fWrite, S3fErase},
      {"Hc908Chip", Is<sim::Hc908Chip>, Hc908Cells, Hc908WriteCell, Hc908Erase},
      {"BaselinePic", Is<sim::BaselinePic>, BaselineCells, BaselineWrite, BaselineErase,
       sim::BaselinePic::kOpenWords},
      {"AvrHvspChip", Is<sim::AvrHvspChip>, AvrHvspCells, AvrHvspWrite, AvrHvspErase},
      {"AvrSerialChip", Is<sim::AvrSerialChip>, AvrSpiCells, AvrSpiWrite, AvrSpiErase},
      {"AvrSocketChip, AvrPageSocketChip", Is<sim::AvrHvSocket>, AvrHvCells, AvrHvWrite, AvrHvErase},
  };
  using W = sim::ChipModel::WhileProtected;
  std::vector<std::string> wrong;
  // A fresh chip with its two known cells at `at`, protected or not, to
  // `body` (the cells, what they held erased, the cell width).
  const auto once = [](const sim::ChipEntry& entry, uint32_t at, bool protect, const auto& body) {
    Programmer p(sim::Model::Drux);
    auto board = sim::InstallSocketBoard(p);
    const SeatedChip chip = sim::ChipCatalog::seat(p, entry.part);
    std::vector<sim::ChipModel::Memory> memories = chip->memories();
    const uint32_t mask = memories[0].cellBits >= 32 ? ~0u : (1u << memories[0].cellBits) - 1;
    const std::vector<uint32_t> erased = {memories[0].read(at), memories[0].read(at + 1)};
    const std::vector<uint32_t> cells = {0x2A5Cu & mask, 0x15A3u & mask};
    memories[0].write(at, cells[0]);
    memories[0].write(at + 1, cells[1]);
    if (protect) {
      EXPECT_TRUE(chip->protectFully()) << entry.part;
    }
    Probe b{p, chip};
    body(b, cells, erased, memories[0].cellBits);
  };
  const auto protection = [](sim::ChipModel& chip) {
    std::vector<uint32_t> state;
    if (const std::optional<sim::ChipModel::Memory> m = chip.protection())
      for (uint32_t i = 0; i < m->cells; ++i) state.push_back(m->read(i));
    return state;
  };
  for (const sim::ChipEntry* entry : sim::ChipCatalog::entries()) {
    const McuAccess* access = nullptr;
    sim::ChipModel::ProtectionAnswer answer;  // a copy: every chip below is a new model
    {
      Programmer p(entry->programmer);
      const SeatedChip chip = sim::ChipCatalog::seat(p, entry->part);
      ASSERT_TRUE(chip) << entry->part;
      for (const McuAccess& a : accesses)
        if (a.is(chip)) access = &a;
      if (!chip->protectionAnswer()) continue;
      if (!access) {
        // Neither case skips a protecting model: one the memory case takes
        // is judged there, any other needs its accesses here.
        if (!MemoryProbes().count(entry->family) && !MemoryFamiliesProtectingNothing().count(entry->family))
          wrong.push_back(entry->part + " (" + ModelClass(*chip) + "): answers protection; no accesses reach its model");
        continue;
      }
      answer = *chip->protectionAnswer();
    }
    const std::string row = entry->part + " (" + access->models + ")";
    for (const bool protect : {false, true}) {
      const std::string state = row + (protect ? ", protected: " : ", unprotected: ");
      once(*entry, access->firstCell, protect, [&](Probe& b, const auto& cells, const auto&, int bits) {
        const CellsRead got = access->read(b);
        for (const auto& [what, how] : {std::pair{"its read", protect ? answer.read : W::Unaffected},
                                        std::pair{"its verify", protect ? answer.verify : W::Unaffected}})
          if (const std::string fault = ReadFault(how, got, cells, bits); !fault.empty())
            wrong.push_back(state + what + " (answered " + WhileProtectedName(how) + ") " + fault);
      });
      once(*entry, access->firstCell, protect, [&](Probe& b, const auto&, const auto&, int bits) {
        const uint32_t value = 0x1234u & ((1u << bits) - 1) & ~0x0001u;
        // An erased cell's value (every cell past the two preloaded is).
        const uint32_t before = b.chip->memories()[0].read(access->firstCell + 2);
        const uint32_t cell = access->write(b, value);
        const uint32_t after = b.chip->memories()[0].read(cell);
        const W how = protect ? answer.write : W::Unaffected;
        if (how == W::Unaffected ? after != value : how != W::Ignored || after != before)
          wrong.push_back(state + "a write of cell " + std::to_string(cell) + " (answered " + WhileProtectedName(how) +
                          ") left " + std::to_string(after) + FirstViolation(*b.chip));
      });
      once(*entry, access->firstCell, protect, [&](Probe& b, const auto& cells, const auto& erased, int) {
        const std::vector<uint32_t> locked = protection(*b.chip);
        if (!access->erase(b)) {
          if (protect && answer.erase != W::Unaffected && answer.erase != W::Ignored)
            wrong.push_back(state + "answers its erase " + WhileProtectedName(answer.erase) + " and has none");
          return;
        }
        const uint32_t at = access->firstCell;
        const std::vector<uint32_t> now = {b.chip->memories()[0].read(at), b.chip->memories()[0].read(at + 1)};
        const bool kept = protection(*b.chip) == locked;
        const W how = protect ? answer.erase : W::Unaffected;
        const bool ok = how == W::Unaffected ? now == erased
                        : how == W::Clears   ? now == erased && !kept
                        : how == W::Ignored  ? now == cells && kept
                                             : false;
        if (!ok)
          wrong.push_back(state + "a chip erase (answered " + WhileProtectedName(how) + ") left cells " +
                          std::to_string(now[0]) + " " + std::to_string(now[1]) +
                          (kept ? ", the protection kept" : ", the protection cleared") + FirstViolation(*b.chip));
      });
    }
  }
  std::string list;
  for (const std::string& s : wrong) list += "\n  " + s;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " accesses differ from their answers:" << list;
}
