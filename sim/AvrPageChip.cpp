// ATmega-class AVR chips in high-voltage parallel mode with page writes.
#include "sim/AvrPageChip.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "sim/AvrParallelChip.h"
#include "sim/AvrSerialChip.h"
#include "sim/ChipCatalog.h"
#include "sim/Names.h"


namespace sim {

namespace {

// Parallel programming characteristics (Vcc 5 V, 25 C): WR low to RDY/BSY
// high at most 4.5 ms for flash, EEPROM, fuse and lock writes, 9 ms for a
// chip erase.
constexpr uint64_t kBusyNs = 4'500'000;
constexpr uint64_t kEraseBusyNs = 9'000'000;
constexpr int kToggles = 6;  // XTAL1 toggles with RESET low before the entry
constexpr int kMegaMinMv = 4500;   // ATmega8/16/32/64/128 (the parts without "L")
constexpr int kTiny26MinMv = 2700; // ATtiny26L
constexpr int kNewerMinMv = 2700;  // the "L"/"V" grades of the later parts run from 2.7 V (1.8 V) up
// ATmega163: tWLRH 1.9 ms (EEPROM, fuse, lock), 15 ms for a flash page,
// 30 ms for the chip erase. The ATmega161's own table gives 1.7 ms typical;
// its erase and page cycles as avrdude.conf times them (28 ms, 14 ms).
constexpr uint64_t kOlderBusyNs = 1'900'000;
constexpr uint64_t kOlderFlashBusyNs = 15'000'000;
constexpr uint64_t kOlderEraseBusyNs = 30'000'000;
constexpr uint64_t kMega161FlashBusyNs = 14'000'000;
constexpr uint64_t kMega161EraseBusyNs = 28'000'000;

AvrPagePart Derived(AvrPagePart p, void (*change)(AvrPagePart&)) {
  change(p);
  return p;
}

const std::vector<AvrPagePart> kParts = {
    {"ATmega8", {0x1E, 0x93, 0x07}, {0xA8, 0xAC, 0xB1, 0xB6}, 4, 8192, 512, 64, 4, 2, 0xE1, 0xD9, 0xFF, 0x00, 0x08,
     AvrPagePackage::Dip28, kBusyNs, kEraseBusyNs, kMegaMinMv},
    {"ATmega16", {0x1E, 0x94, 0x03}, {0x9F, 0xA3, 0xA6, 0xAB}, 4, 16384, 512, 128, 4, 2, 0xE1, 0x99, 0xFF, 0x00, 0x08,
     AvrPagePackage::Dip40, kBusyNs, kEraseBusyNs, kMegaMinMv},
    // ATmega8535 (2502): the ATmega16's pinout and fuses (S8535C in place
    // of OCDEN, WDTON of JTAGEN; high default D9h), 8 KB in 64-byte pages.
    {"ATmega8535", {0x1E, 0x93, 0x08}, {0xA0, 0xA4, 0xA8, 0xAC}, 4, 8192, 512, 64, 4, 2, 0xE1, 0xD9, 0xFF, 0x00, 0x08,
     AvrPagePackage::Dip40, kBusyNs, kEraseBusyNs, kMegaMinMv},
    {"ATmega32", {0x1E, 0x95, 0x02}, {0xA1, 0xA4, 0xA9, 0xAE}, 4, 32768, 1024, 128, 4, 2, 0xE1, 0x99, 0xFF, 0x00, 0x08,
     AvrPagePackage::Dip40, kBusyNs, kEraseBusyNs, kMegaMinMv},
    {"ATmega64", {0x1E, 0x96, 0x02}, {0xB2, 0xB5, 0xB9, 0xBC}, 4, 65536, 2048, 256, 8, 3, 0xE1, 0x99, 0xFD, 0x03, 0x08,
     AvrPagePackage::Tqfp64, kBusyNs, kEraseBusyNs, kMegaMinMv},
    {"ATmega128", {0x1E, 0x97, 0x02}, {0xA5, 0xA9, 0xAD, 0xB3}, 4, 131072, 4096, 256, 8, 3, 0xE1, 0x99, 0xFD, 0x03, 0x08,
     AvrPagePackage::Tqfp64, kBusyNs, kEraseBusyNs, kMegaMinMv},
    // Fuse low CKSEL0-3, SUT0, SUT1, CKOPT, PLLCK (default E1h); fuse high
    // BODEN, BODLEVEL, EESAVE, SPIEN, RSTDISBL (default F7h).
    {"ATtiny26", {0x1E, 0x91, 0x09}, {0xA2, 0xA6, 0xAA, 0xAF}, 4, 2048, 128, 32, 4, 2, 0xE1, 0xF7, 0xFF, 0x00, 0x04,
     AvrPagePackage::Dip20, kBusyNs, kEraseBusyNs, kTiny26MinMv, AvrProgEnable::PagelXa1Xa0Bs1, true, true, 0,
     0xFF, 0x1F, 0x3F, true},
    // ATmega48/88/168 (2545, 7530): fuse low CKSEL0-3, SUT0-1, CKOUT, CKDIV8
    // (default 62h); high BODLEVEL0-2, EESAVE, WDTON, SPIEN, DWEN, RSTDISBL
    // (DFh); extended SELFPRGEN (ATmega48) or BOOTRST, BOOTSZ0-1; the
    // ATmega48 has LB1 and LB2 only.
    Derived({"ATmega48", {0x1E, 0x92, 0x05}, {0x9C}, 1, 4096, 256, 64, 4, 3, 0x62, 0xDF, 0xFF, 0x01, 0x08,
             AvrPagePackage::Dip28, kBusyNs, kEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) {
              p.lockMask = 0x03;
              p.checksReserved = true;
            }),
    Derived({"ATmega88", {0x1E, 0x93, 0x0A}, {0x98}, 1, 8192, 512, 64, 4, 3, 0x62, 0xDF, 0xF9, 0x07, 0x08,
             AvrPagePackage::Dip28, kBusyNs, kEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) { p.checksReserved = true; }),
    Derived({"ATmega168", {0x1E, 0x94, 0x06}, {0x97}, 1, 16384, 512, 128, 4, 3, 0x62, 0xDF, 0xF9, 0x07, 0x08,
             AvrPagePackage::Dip28, kBusyNs, kEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) { p.checksReserved = true; }),
    // ATtiny2313 (2543): two calibration bytes (4 and 8 MHz); fuse low as
    // the ATmega48 (64h), high RSTDISBL, BODLEVEL0-2, WDTON, SPIEN, EESAVE,
    // DWEN (DFh), extended SELFPRGEN; LB1 and LB2. Prog_enable XA1, XA0,
    // BS1, WR; PAGEL on BS1's pin, BS2 on XA1's.
    Derived({"ATtiny2313", {0x1E, 0x91, 0x0A}, {0x5D, 0x6E}, 2, 2048, 128, 32, 4, 3, 0x64, 0xDF, 0xFF, 0x01, 0x40,
             AvrPagePackage::Dip20Tiny2313, kBusyNs, kEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) {
              p.progEnable = AvrProgEnable::Xa1Xa0Bs1Wr;
              p.lockMask = 0x03;
              p.sharedPagel = true;
              p.checksReserved = true;
            }),
    // ATmega161 (1228): one fuse byte CKSEL0-2, SUT (bit 4), SPIEN, BOOTRST
    // (DAh); the EEPROM written byte by byte; RESET and BS1 low before 12 V,
    // no XTAL1 toggles; tWLRH 1.9 ms, a flash page 15 ms, the erase 30 ms.
    Derived({"ATmega161", {0x1E, 0x94, 0x01}, {}, 0, 16384, 512, 128, 0, 1, 0xDA, 0xFF, 0xFF, 0x00, 0x00,
             AvrPagePackage::Dip40Straight, kOlderBusyNs, kMega161EraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) {
              p.progEnable = AvrProgEnable::Bs1;
              p.xtalToggles = false;
              p.eepromPaged = false;
              p.flashBusyNs = kMega161FlashBusyNs;
              p.fuseLowMask = 0x77;
              p.checksReserved = true;
              p.vccAbsMaxMv = 6600;
            }),
    // ATmega162 (2513): fuse low as the ATmega48 (62h), high BOOTRST,
    // BOOTSZ0-1, EESAVE, WDTON, SPIEN, JTAGEN, OCDEN (99h), extended
    // BODLEVEL0-2 (bits 1-3) and M161C (bit 4); EEPROM pages of 4 bytes.
    Derived({"ATmega162", {0x1E, 0x94, 0x04}, {0xA7}, 1, 16384, 512, 128, 4, 3, 0x62, 0x99, 0xFF, 0x1E, 0x08,
             AvrPagePackage::Dip40Straight, kBusyNs, kEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) { p.checksReserved = true; }),
    // ATmega163 (1142): fuse low CKSEL0-3, SPIEN, BODEN, BODLEVEL (D2h), high
    // BOOTRST, BOOTSZ0-1 (FFh); EEPROM byte by byte; timing as the ATmega161.
    Derived({"ATmega163", {0x1E, 0x94, 0x02}, {0xAB}, 1, 16384, 512, 128, 0, 2, 0xD2, 0xFF, 0xFF, 0x00, 0x00,
             AvrPagePackage::Dip40, kOlderBusyNs, kOlderEraseBusyNs, kNewerMinMv},
            [](AvrPagePart& p) {
              p.progEnable = AvrProgEnable::Bs1;
              p.xtalToggles = false;
              p.eepromPaged = false;
              p.flashBusyNs = kOlderFlashBusyNs;
              p.fuseLowMask = 0xEF;
              p.fuseHighMask = 0x07;
              p.checksReserved = true;
              p.vccAbsMaxMv = 6600;
            }),
};

std::string Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

}  // namespace

const std::vector<AvrPagePart>& AvrPageParts() { return kParts; }

const AvrPagePart* FindAvrPagePart(std::string_view name) {
  for (const auto& p : kParts)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

// ---- The chip: page write cycles ------------------------------------------------

AvrHvCore::Layout AvrPageChip::LayoutOf(const AvrPagePart& part) {
  return {part.signature,   part.calibration.data(), part.calibrationCount, part.flashBytes, part.eepromBytes,
          part.minOperatingMv};
}

AvrPageChip::AvrPageChip(const AvrPagePart& part, ViolationLog* log)
    : AvrHvCore(LayoutOf(part), log),
      part_(part),
      pageBuffer_(size_t(part.flashPageBytes / 2), 0xFFFF),
      eepromBuffer_(size_t(std::max(part.eepromPageBytes, 1)), -1) {
  setFuses(part.fuseLowDefault, part.fuseHighDefault, part.fuseExtDefault);
}

void AvrPageChip::setFuses(uint8_t low, uint8_t high, uint8_t ext) {
  fuse_ = {uint8_t(low | ~part_.fuseLowMask), uint8_t(high | ~part_.fuseHighMask), uint8_t(ext | ~part_.fuseExtMask)};
}

void AvrPageChip::setFuseByte(int k, uint8_t v) {
  std::array<uint8_t, 3> f = fuse_;
  f[size_t(k)] = v;
  setFuses(f[0], f[1], f[2]);
}

void AvrPageChip::clearPageBuffers() {
  std::fill(pageBuffer_.begin(), pageBuffer_.end(), uint16_t(0xFFFF));
  std::fill(eepromBuffer_.begin(), eepromBuffer_.end(), -1);
}

void AvrPageChip::settle(uint64_t nowNs) {
  if (pending_ != Cycle::None && ready(nowNs)) finish();
}

void AvrPageChip::finish() {
  switch (pending_) {
    case Cycle::FlashPage: {
      const size_t words = pendingPage_.size();
      const size_t first = size_t(pendingAddress_) * words * 2;
      for (size_t i = 0; i < words; ++i) {
        flash_[first + 2 * i] &= uint8_t(pendingPage_[i]);
        flash_[first + 2 * i + 1] &= uint8_t(pendingPage_[i] >> 8);
      }
      ++pageWrites_;
      break;
    }
    case Cycle::EepromPage: {
      const size_t first = size_t(pendingAddress_) * pendingEeprom_.size();
      for (size_t i = 0; i < pendingEeprom_.size(); ++i)
        if (pendingEeprom_[i] >= 0) eeprom_[first + i] = uint8_t(pendingEeprom_[i]);
      ++eepromPageWrites_;
      break;
    }
    case Cycle::EepromByte:
      eeprom_[pendingAddress_] = pendingByte_;
      ++eepromByteWrites_;
      break;
    case Cycle::Fuse: {
      const uint8_t masks[3] = {part_.fuseLowMask, part_.fuseHighMask, part_.fuseExtMask};
      fuse_[size_t(pendingFuse_)] = uint8_t(pendingByte_ | ~masks[pendingFuse_]);
      ++fuseWrites_;
      break;
    }
    case Cycle::Lock:
      lock_ = uint8_t(lock_ & (pendingByte_ | 0xC0));  // only an erase clears a lock bit
      ++lockWrites_;
      break;
    case Cycle::Erase:
      std::fill(flash_.begin(), flash_.end(), 0xFF);
      // EESAVE unprogrammed (a part without it always erases its EEPROM).
      if (part_.eesaveMask == 0 || (fuse_[1] & part_.eesaveMask)) std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
      lock_ = 0xFF;
      ++erases_;
      break;
    case Cycle::None:
      break;
  }
  pending_ = Cycle::None;
}

void AvrPageChip::powerLost(uint64_t nowNs) {
  if (pending_ != Cycle::None) {
    violation(nowNs, "Vcc switched off " + Ms(nowNs - cycleStartNs_) + " after WR, before the cycle's " +
                         Ms(cycleEndNs_ - cycleStartNs_) + (strict() ? ": the write is lost" : ""));
    if (strict()) pending_ = Cycle::None;
    else finish();
  }
  clearPageBuffers();
}

bool AvrPageChip::entryAllowed(ResetLevel before, uint64_t nowNs) {
  if (before != ResetLevel::Low) {
    violation(nowNs, "RESET rose to 12 V from a logic high: the chip stays out of programming mode");
    return false;
  }
  if (vccMillivolts() < kProgrammingMinMv || vccMillivolts() > kProgrammingMaxMv) {
    char text[128];
    std::snprintf(text, sizeof text, "RESET rose to 12 V at Vcc %.1f V: the entry needs 4.5-5.5 V",
                  vccMillivolts() / 1000.0);
    violation(nowNs, text);
    return false;
  }
  if (part_.xtalToggles && xtalToggles_ < kToggles) {
    violation(nowNs, "RESET rose to 12 V after " + std::to_string(xtalToggles_) + " XTAL1 toggles, the entry needs " +
                         std::to_string(kToggles));
    return false;
  }
  switch (part_.progEnable) {
    case AvrProgEnable::PagelXa1Xa0Bs1:
      if (sig_[PAGEL] || sig_[XA1] || sig_[XA0] || sig_[BS1]) {
        violation(nowNs, "RESET rose to 12 V with PAGEL, XA1, XA0, BS1 not all low: no programming mode");
        return false;
      }
      break;
    case AvrProgEnable::Xa1Xa0Bs1Wr:
      if (sig_[XA1] || sig_[XA0] || sig_[BS1] || sig_[WR]) {
        violation(nowNs, "RESET rose to 12 V with XA1, XA0, BS1, WR not all low: no programming mode");
        return false;
      }
      break;
    case AvrProgEnable::Bs1:
      if (sig_[BS1]) {
        violation(nowNs, "RESET rose to 12 V with BS1 high: no programming mode");
        return false;
      }
      break;
  }
  return true;
}

bool AvrPageChip::reservedKept(uint64_t nowNs, const char* what, uint8_t byte, uint8_t mask) {
  const uint8_t reserved = uint8_t(~byte & ~mask);
  if (!part_.checksReserved || reserved == 0) return true;
  char text[128];
  std::snprintf(text, sizeof text, "%s programs reserved bits %02Xh (the datasheet: write them 1)", what, reserved);
  return !violation(nowNs, text);
}

void AvrPageChip::leaving(uint64_t nowNs) {
  if (pending_ != Cycle::None)
    violation(nowNs, "RESET left 12 V " + Ms(nowNs - cycleStartNs_) + " after WR, before RDY/BSY rose");
}

void AvrPageChip::pageLatch(uint64_t nowNs) {
  if (command_ == 0x10) {
    pageBuffer_[wordAddress() % pageBuffer_.size()] = uint16_t(dataLow_ | dataHigh_ << 8);
  } else if (command_ == 0x11 && part_.eepromPaged) {
    eepromBuffer_[eepromAddress() % eepromBuffer_.size()] = dataLow_;
  } else if (!part_.sharedPagel) {  // on a shared pin it is BS1 under the other commands
    violation(nowNs, "PAGEL pulse under command " + std::to_string(command_) + ": nothing to latch");
  }
}

void AvrPageChip::writeFell(uint64_t nowNs) {
  const bool starts = command_ == 0x10 || command_ == 0x11 || command_ == 0x40 || command_ == 0x20 || command_ == 0x80;
  if (starts && !programmingSupplyOk(nowNs, "write cycle")) return;
  Cycle cycle = Cycle::None;
  switch (command_) {
    case 0x10:
      if (writeProtected()) {
        violation(nowNs, "flash page write with LB1 programmed is ignored");
        return;
      }
      cycle = Cycle::FlashPage;
      pendingAddress_ = wordAddress() / uint32_t(pageBuffer_.size());
      pendingPage_ = pageBuffer_;
      std::fill(pageBuffer_.begin(), pageBuffer_.end(), uint16_t(0xFFFF));
      break;
    case 0x11:
      if (writeProtected()) {
        violation(nowNs, "EEPROM page write with LB1 programmed is ignored");
        return;
      }
      if (!part_.eepromPaged) {
        cycle = Cycle::EepromByte;
        pendingAddress_ = eepromAddress();
        pendingByte_ = dataLow_;
        break;
      }
      cycle = Cycle::EepromPage;
      pendingAddress_ = eepromAddress() / uint32_t(eepromBuffer_.size());
      pendingEeprom_ = eepromBuffer_;
      std::fill(eepromBuffer_.begin(), eepromBuffer_.end(), -1);
      break;
    case 0x40: {
      const bool bs1 = sig_[BS1], bs2 = sig_[BS2];
      const int which = !bs2 && !bs1 ? 0 : !bs2 && bs1 ? 1 : bs2 && !bs1 ? 2 : -1;
      if (which < 0 || which >= part_.fuseBytes) {
        violation(nowNs, "fuse write with BS2/BS1 selecting no fuse byte of this part");
        return;
      }
      if (writeProtected()) {
        violation(nowNs, "fuse write with LB1 programmed is ignored");
        return;
      }
      const uint8_t masks[3] = {part_.fuseLowMask, part_.fuseHighMask, part_.fuseExtMask};
      if (!reservedKept(nowNs, "fuse write", dataLow_, masks[which])) return;
      cycle = Cycle::Fuse;
      pendingFuse_ = which;
      pendingByte_ = dataLow_;
      break;
    }
    case 0x20:
      if (!reservedKept(nowNs, "lock write", uint8_t(dataLow_ | 0xC0), part_.lockMask)) return;
      cycle = Cycle::Lock;
      pendingByte_ = dataLow_;
      break;
    case 0x80:
      cycle = Cycle::Erase;
      break;
    default:
      return;  // reads start nothing
  }
  pending_ = cycle;
  const uint64_t ns = cycle == Cycle::Erase                               ? part_.eraseBusyNs
                      : cycle == Cycle::FlashPage && part_.flashBusyNs != 0 ? part_.flashBusyNs
                                                                            : part_.busyNs;
  cycleStartNs_ = nowNs;
  cycleEndNs_ = nowNs + ns;
  startBusy(nowNs, ns);
}

uint8_t AvrPageChip::fuseLockByte(bool bs2, bool bs1) const {
  if (!bs2 && !bs1) return readLocation("fuse low", fuse_[0]);
  if (!bs2 && bs1) return readLocation("lock", lock_);
  if (bs2 && bs1) return readLocation("fuse high", fuse_[1]);
  return part_.fuseBytes > 2 ? readLocation("fuse extended", fuse_[2]) : 0xFF;
}

// ---- Packages and seats -----------------------------------------------------------

const AvrHvPins& PinoutOf(AvrPagePackage package) {
  // ATmega8/48/88/168: AVCC (20) supplies PC3..PC0 (ATmega8 2486: "AVCC is
  // the supply voltage pin for the A/D Converter, Port C (3..0), and ADC
  // (7..6)"), that is data bits 6 and 7 (PC0, PC1) and BS2 (PC2); its
  // ground the GND beside AREF (22).
  static const AvrHvPins kDip28 = {1, 3, 9, 4, 5, 6, 25, 11, 12, 13, {14, 15, 16, 17, 18, 19, 23, 24}, {7, 20}, {8, 22},
                                   {23, 24, 25}};
  // ATmega16/32/163: AVCC (30) supplies port A, with BS2 on PA0 (40); its
  // ground the GND beside it (31).
  static const AvrHvPins kDip40 = {9, 15, 13, 16, 17, 18, 40, 19, 20, 21, {1, 2, 3, 4, 5, 6, 7, 8}, {10, 30}, {11, 31},
                                   {40}};
  static const AvrHvPins kTqfp64 = {20, 26, 24, 27, 28, 29, 51, 30, 31, 32, {10, 11, 12, 13, 14, 15, 16, 17},
                                        {21, 52, 64}, {22, 53, 63}};
  // ATtiny26: WR PB0 (1), XA0 PB1 (2), XA1/BS2 PB2 (3), PAGEL/BS1 PB3 (4),
  // XTAL1 PB4 (7), OE PB5 (8), RDY/BSY PB6 (9), RESET PB7 (10), data PA0..PA7
  // (20..17, 14..11); VCC 5, GND 6, AVCC 15 (the supply of port A, the
  // data bus), AGND 16.
  static const AvrHvPins kDip20 = {10, 9, 7, 8, 1, 4, 3, 2, 3, 4, {20, 19, 18, 17, 14, 13, 12, 11}, {5, 15}, {6, 16},
                                   {20, 19, 18, 17, 14, 13, 12, 11}};
  // ATmega161/162 (the AT90S8515 pinout): PB0..PB7 1..8, RESET 9, PD1..PD7 =
  // RDY/BSY, OE, WR, BS1, XA0, XA1, PAGEL 11..17, XTAL1 19, GND 20, PA0 BS2
  // 39, VCC 40.
  static const AvrHvPins kDip40Straight = {9, 11, 19, 12, 13, 14, 39, 15, 16, 17, {1, 2, 3, 4, 5, 6, 7, 8}, {40}, {20}};
  // ATtiny2313: RESET 1, PD1 RDY/BSY 3, XTAL1 5, PD2 OE 6, PD3 WR 7, PD4
  // BS1/PAGEL 8, PD5 XA0 9, GND 10, PD6 XA1/BS2 11, PB0..PB7 12..19, VCC 20.
  static const AvrHvPins kDip20Tiny2313 = {1, 3, 5, 6, 7, 8, 11, 9, 11, 8, {12, 13, 14, 15, 16, 17, 18, 19}, {20}, {10}};
  switch (package) {
    case AvrPagePackage::Dip28: return kDip28;
    case AvrPagePackage::Dip40: return kDip40;
    case AvrPagePackage::Dip20: return kDip20;
    case AvrPagePackage::Dip40Straight: return kDip40Straight;
    case AvrPagePackage::Dip20Tiny2313: return kDip20Tiny2313;
    case AvrPagePackage::Tqfp64: break;
  }
  return kTqfp64;
}

Seat AvrPageSeat(AvrPagePackage package) {
  const AvrHvPins& d = PinoutOf(AvrPagePackage::Dip40);
  switch (package) {
    case AvrPagePackage::Dip28: {
      const AvrHvPins& e = PinoutOf(AvrPagePackage::Dip28);
      return Dip(28, 7).supplyPins(e.gnd[0], e.vcc[0]);
    }
    case AvrPagePackage::Dip40: return Dip(40, 1, true).supplyPins(d.gnd[0], d.vcc[0]);
    case AvrPagePackage::Dip20: {
      const AvrHvPins& t = PinoutOf(AvrPagePackage::Dip20);
      return Dip(20, 10).supplyPins(t.gnd[0], t.vcc[0]);
    }
    case AvrPagePackage::Dip40Straight: return Dip(40, 1);
    case AvrPagePackage::Dip20Tiny2313: return Dip(20, 11);
    case AvrPagePackage::Tqfp64: break;
  }
  // Each TQFP pin goes where the turned 40-pin part has the same function.
  const Seat dip = Dip(40, 1, true);
  const AvrHvPins& q = PinoutOf(AvrPagePackage::Tqfp64);
  std::vector<int> map(65, 0);
  auto tie = [&](int tqfp, int dipPin) { map[size_t(tqfp)] = dip.socketPin(dipPin); };
  for (auto [a, b] : {std::pair{q.reset, d.reset}, {q.rdy, d.rdy}, {q.xtal1, d.xtal1}, {q.oe, d.oe}, {q.wr, d.wr},
                      {q.bs1, d.bs1}, {q.bs2, d.bs2}, {q.xa0, d.xa0}, {q.xa1, d.xa1}, {q.pagel, d.pagel}})
    tie(a, b);
  for (size_t i = 0; i < 8; ++i) tie(q.data[i], d.data[i]);
  for (int v : q.vcc) tie(v, d.vcc[0]);
  for (int g : q.gnd) tie(g, d.gnd[0]);
  return AdapterSeat(std::move(map), q.gnd[0], q.vcc[0]);
}

// ---- The chip in the socket -------------------------------------------------------

AvrPageSocketChip::AvrPageSocketChip(const AvrPagePart& part, Seat seat)
    : AvrHvSocket(part.name, std::move(seat), PinoutOf(part.package), part.vccAbsMaxMv), chip_(part, &log()) {
  // LB1 disables further programming, LB1 and LB2 also the verify (the
  // reads give 00h); signature, calibration, fuse and lock reads still
  // work; only the chip erase clears the bits.
  answerProtection({.source = "Atmel ATmega8/16/32/8535/161/163 and ATtiny26 datasheets, \"Memory Programming\", "
                              "Lock Bit Protection Modes",
                    .locked = {0xFC},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Read Fuse and Lock Bits command (04h)"});
  chip_.setFacts(this);
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// The device-list lines of the window rows that program a part: the ATmega
// window's row with its package number; the ATmega8 also in the AT90S2333
// window, the ATtiny26 in its own; the ATmega48/88/168, the ATtiny2313 and
// the ATmega161/162/163 in theirs (the ATmega162 also on the 44-pin
// adapter).
// The chip as a window without EEPROM operations sees it: a test reads
// back and preloads its flash alone.
class FlashOnlyChip : public AvrPageSocketChip {
 public:
  explicit FlashOnlyChip(const AvrPagePart& part) : AvrPageSocketChip(part) {}
  std::vector<Memory> memories() override {
    std::vector<Memory> m = AvrPageSocketChip::memories();
    m.resize(1);
    return m;
  }
};

std::vector<std::string> PageListings(const AvrPagePart& part) {
  struct Row {
    const char* name;
    const char* model;
    const char* key;
    int row;
    int pkg;  // 0: none given
  };
  static const Row kRows[] = {{"ATmega8", "ATmega8", "ATMEGAX", 1, 28},
                              {"ATmega8", "ATmega8", "AT90S2333", 3, 0},
                              {"ATmega16", "ATmega16", "ATMEGAX", 2, 41},
                              {"ATmega32", "ATmega32", "ATMEGAX", 3, 41},
                              {"ATmega8535", "AT90S8535", "ATMEGAX", 7, 41},
                              {"ATmega64", "ATmega64*TQFP", "ATMEGAX", 4, 41},
                              {"ATmega128", "ATmega128*TQFP", "ATMEGAX", 5, 41},
                              {"ATtiny26", "ATtiny26", "ATTINY26PARA", 1, 0},
                              {"ATtiny26", "ATtiny26", "ATTINY2", 1, 20},
                              {"ATmega48", "ATmega48", "ATMEGA48", 1, 28},
                              {"ATmega88", "ATmega88", "ATMEGA48", 2, 28},
                              {"ATmega168", "ATmega168", "ATMEGA48", 3, 28},
                              {"ATtiny2313", "ATtiny2313", "ATTINY2313", 1, 0},
                              {"ATmega161", "ATmega161", "ATMEGA163", 1, 0},
                              {"ATmega161", "ATmega161", "ATMEGA161", 1, 0},
                              {"ATmega162", "ATmega162", "ATMEGA163", 2, 0},
                              {"ATmega162", "ATmega162", "ATMEGA161", 2, 0},
                              {"ATmega162", "ATmega162", "ATMEGA162", 2, 0},
                              {"ATmega162", "ATmega162*P44", "ATMEGA162", 2, 0},
                              {"ATmega163", "ATmega163", "ATMEGA163", 3, 0}};
  std::vector<std::string> lines;
  for (const Row& r : kRows) {
    if (std::string(r.name) != part.name) continue;
    char line[112];
    std::snprintf(line, sizeof line, "MPU ATMEL %s,%s %d #%02X %02X %02X 00", r.model, r.key, r.row,
                  part.signature[0], part.signature[1], part.signature[2]);
    lines.push_back(r.pkg ? std::string(line) + " pkg=" + std::to_string(r.pkg) : std::string(line));
  }
  return lines;
}

[[maybe_unused]] const bool kAvrPageChipRegistered = [] {
  for (const AvrPagePart& part : kParts) {
    const AvrPagePart* p = &part;
    std::vector<std::string> listings = PageListings(part);
    if (part.package == AvrPagePackage::Dip20) {
      // The ATtiny26 in its parallel window's seat (pin 1 in socket pin 10),
      // apart from the serial window's (pin 1 in 9); that window programs
      // the flash alone (it has no EEPROM operations).
      const auto parallel = std::find_if(listings.begin(), listings.end(), [](const std::string& l) {
        return l.find(",ATTINY26PARA ") != std::string::npos;
      });
      if (parallel != listings.end()) {
        ChipRegistration({.part = std::string(part.name) + "PAR",
                          .family = ChipFamily::AvrPage,
                          .memories = {{"flash", uint32_t(part.flashBytes), 8}},
                          .identity = {part.signature.begin(), part.signature.end()},
                          .hangs = true,
                          .make = [p](bool) -> std::shared_ptr<ChipModel> { return std::make_shared<FlashOnlyChip>(*p); },
                          .listings = {*parallel}});
        listings.erase(parallel);
      }
    }
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::AvrPage,
                      .memories = {{"flash", uint32_t(part.flashBytes), 8}, {"eeprom", uint32_t(part.eepromBytes), 8}},
                      .identity = {part.signature.begin(), part.signature.end()},
                      .adapter = part.package == AvrPagePackage::Dip40Straight || part.package == AvrPagePackage::Dip20,
                      .reversible = part.package != AvrPagePackage::Tqfp64,
                      .hangs = true,
                      .make = [p](bool onAdapter) -> std::shared_ptr<ChipModel> {
                        // The ATtiny26 sits where its SPI window programs it.
                        if (p->package == AvrPagePackage::Dip20) return MakeTiny26Chip(*p, onAdapter);
                        // The AT90S8515 pinout on the 44-pin adapter as the AT90S8515 sits there.
                        if (onAdapter && p->package == AvrPagePackage::Dip40Straight)
                          return std::make_shared<AvrPageSocketChip>(*p, Plcc44AdapterSeat());
                        return std::make_shared<AvrPageSocketChip>(*p);
                      },
                      .listings = listings});
  }
  return true;
}();

}  // namespace

}  // namespace sim
