// The PIC18 chip model.
#include "sim/Pic18Chip.h"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "sim/ChipCatalog.h"
#include "sim/Seat.h"

namespace sim {

namespace {

// P9: the shortest programming hold of a code, ID or configuration write.
constexpr uint64_t kHoldNs = 1'000'000;
// The PIC18C's programming pulse.
constexpr uint64_t kOtpPulseNs = 100'000;
// P11: a bulk erase; P11A: a data-EEPROM write.
constexpr uint64_t kEraseNs = 5'000'000;
constexpr uint64_t kEeWriteNs = 4'000'000;

constexpr uint32_t kIdBase = 0x200000, kConfigBase = 0x300000, kDevId = 0x3FFFFE;
// CONFIG1L-CONFIG7H.
constexpr uint32_t kConfigBytes = 14;

// The bulk-erase regions: key, code range (bytes), and what else goes.
struct EraseArea {
  uint16_t key;
  uint32_t first, last;  // code bytes; first > last: none
  bool eeprom, ids, config;
};

}  // namespace

const std::vector<Pic18Part>& Pic18Parts() {
  // Device lines as the device lists name the parts: sizes, the hold in
  // ms, the package and, for the PIC18F2XXX/4XXX, the write buffer.
  static const std::vector<Pic18Part> parts = {
      {"PIC18F452", Pic18Cells::FlashXx2, 32768, 256, 8, 0x0420, 4500, 5500, 9000, 13250, 40,
       {"MPU MICROCHIP PIC18F452,P18FXX2 4#20,04 fla=32768 ee=256 dly=1 pkg=40"}},
      {"PIC18F242", Pic18Cells::FlashXx2, 16384, 256, 8, 0x0480, 4500, 5500, 9000, 13250, 28,
       {"MPU MICROCHIP PIC18F242,P18FXX2 1#80,04 fla=16384 ee=256 dly=1 pkg=28"}},
      {"PIC18F4520", Pic18Cells::Flash4xxx, 32768, 256, 32, 0x1080, 3000, 5500, 9000, 12500, 40,
       {"MPU MICROCHIP PIC18F4520,P18F4XXX 4#80,10 fla=32768 ee=256 dly=1 wbs=32 pkg=40"}},
      {"PIC18C452", Pic18Cells::Eprom, 32768, 0, 2, 0, 4750, 5250, 12000, 14000, 40,
       {"MPU MICROCHIP PIC18C452,P18CXXX 4 fla=32768 dly=1 pkg=40 pm=2"}},
  };
  return parts;
}

const Pic18Part* FindPic18Part(const std::string& name) {
  for (const Pic18Part& p : Pic18Parts())
    if (name == p.name) return &p;
  return nullptr;
}

namespace {

Seat SeatOf(const Pic18Part& part) {
  // DIP40 from socket row 1; DIP28 from row 7 (the windows' packages).
  if (part.dipPins == 28) return Dip(28, 7).supplyPins(19, 20);
  return Dip(40, 1).supplyPins(31, 32);
}

}  // namespace

Pic18Chip::Pic18Chip(const Pic18Part& part)
    : ChipModel(part.name, SeatOf(part)),
      part_(part),
      code_(part.codeBytes, 0xFF),
      ee_(part.eepromBytes, 0xFF),
      buffer_(part.writeBuffer, 0xFF) {
  mclr_ = 1;
  if (part.dipPins == 28) {
    vdd_ = 20, vdd2_ = 0, vss_ = 8, vss2_ = 19, pgc_ = 27, pgd_ = 28;
    declareSupplyPins({}, {vss_});
  } else {
    vdd_ = 11, vdd2_ = 32, vss_ = 12, vss2_ = 31, pgc_ = 39, pgd_ = 40;
    declareSupplyPins({vdd_}, {vss_});
  }
  ids_.fill(0xFF);
  config_.fill(0xFF);
  watchRunning(mclr_);
  watchOutputs();
  // VDD with respect to VSS: -0.3 to +7.5 V (DS39564, DS39631, DS39026).
  std::vector<int> vdd = {vdd_};
  if (vdd2_ != 0) vdd.push_back(vdd2_);
  rateSupply(vdd, 7500);
  if (part.cells == Pic18Cells::Eprom) {
    answerProtection({.source = "Microchip DS39026 (PIC18CXX2), configuration bits and code protection: a protected "
                                "part's program memory reads 0 to the programmer; no erase",
                      .locked = {0x00},
                      .read = WhileProtected::ReadsZeros,
                      .verify = WhileProtected::ReadsZeros,
                      .write = WhileProtected::Unaffected,
                      .erase = WhileProtected::Unaffected,
                      .configRead = WhileProtected::Unaffected});
  } else {
    answerProtection({.source = "Microchip DS39576 (PIC18FXX2/XX8) and DS39622 (PIC18F2XXX/4XXX) programming "
                                "specifications, code protection: a protected block, and the data EEPROM under CPD, "
                                "read 0; the bulk erase clears the protection",
                      .locked = {uint32_t(uint8_t(~configImplemented(8))),
                                 uint32_t(uint8_t(~(configImplemented(9) & 0xC0)))},
                      .read = WhileProtected::ReadsZeros,
                      .verify = WhileProtected::ReadsZeros,
                      .write = WhileProtected::Unaffected,
                      .erase = WhileProtected::Clears,
                      .configRead = WhileProtected::Unaffected});
  }
}

std::optional<ChipModel::Memory> Pic18Chip::protection() {
  if (part_.cells == Pic18Cells::Eprom)
    return Memory{"cp", 1, 8, [this](uint32_t) { return uint32_t(config_[0]); },
                  [this](uint32_t, uint32_t v) { config_[0] = uint8_t(v); }};
  // Cell 0: CONFIG5L's CPn (the others read 1); cell 1: CONFIG5H's CPB and
  // CPD (bits 6, 7; the others read 1).
  return Memory{"cp", 2, 8,
                [this](uint32_t k) {
                  const uint8_t mine = k == 0 ? configImplemented(8) : uint8_t(configImplemented(9) & 0xC0);
                  return uint32_t(config_.at(8 + k) | uint8_t(~mine));
                },
                [this](uint32_t k, uint32_t v) {
                  const uint8_t mine = k == 0 ? configImplemented(8) : uint8_t(configImplemented(9) & 0xC0);
                  config_.at(8 + k) = uint8_t((config_.at(8 + k) & ~mine) | (v & mine));
                }};
}

void Pic18Chip::enabledOutputs(Programmer&, PinSet& out) {
  if (inMode_ && phase_ == Phase::ReadOut && outBit_ >= 0) out.set(size_t(pgd_));
}

const char* Pic18Chip::running(Programmer& p) {
  if (inMode_ || vddMv(p) == 0 || !(grounded(p, vss_) || (vss2_ && grounded(p, vss2_)))) return nullptr;
  // At the programming level the entry has it (taken or refused).
  const int mclr = millivolts(p, mclr_);
  if (mclr >= part_.vihhMinMv) return nullptr;
  return mclr >= 2000 ? "MCLR not held low with VDD on" : nullptr;
}

std::vector<ChipModel::Memory> Pic18Chip::memories() {
  std::vector<Memory> m;
  m.push_back({"code", part_.codeBytes, 8, [this](uint32_t a) { return uint32_t(code_.at(a)); },
               [this](uint32_t a, uint32_t v) { code_.at(a) = uint8_t(v); }});
  if (part_.eepromBytes)
    m.push_back({"eeprom", part_.eepromBytes, 8, [this](uint32_t a) { return uint32_t(ee_.at(a)); },
                 [this](uint32_t a, uint32_t v) { ee_.at(a) = uint8_t(v); }});
  return m;
}

std::optional<ChipModel::Memory> Pic18Chip::configuration() {
  return Memory{"config", kConfigBytes, 8, [this](uint32_t k) { return uint32_t(config(int(k))); },
                [this](uint32_t k, uint32_t v) { config_.at(k) = uint8_t(v); }};
}

uint8_t Pic18Chip::config(int k) const {
  const proto::PartConfig* row = partConfig();
  if (!row || k < 0 || size_t(k) >= row->locations.size()) return 0;
  return uint8_t(readBack(row->locations[size_t(k)], config_.at(size_t(k))));
}

uint8_t Pic18Chip::configImplemented(int k) const {
  const proto::PartConfig* row = partConfig();
  if (!row || k < 0 || size_t(k) >= row->locations.size()) return 0;
  return uint8_t(row->locations[size_t(k)].implemented);
}

int Pic18Chip::ratingMillivolts(int chipPin) const {
  if (chipPin == mclr_) return 14000;
  if (chipPin == vdd_ || chipPin == vdd2_) return 7500;
  return 7000;
}

int Pic18Chip::line(Programmer& p, int chipPin) const {
  return contacts(chipPin) ? p.readPin(socketPin(chipPin)) : 1;
}

int Pic18Chip::vddMv(Programmer& p) const {
  const int a = supplyOn(p, vdd_).vccMv;
  return a > 0 || vdd2_ == 0 ? a : supplyOn(p, vdd2_).vccMv;
}

bool Pic18Chip::vddOk(Programmer& p, const char* what) {
  const int v = vddMv(p);
  if (v >= part_.vddProgramMinMv && v <= part_.vddProgramMaxMv) return true;
  char b[128];
  std::snprintf(b, sizeof b, "%s at VDD %d mV, outside %d-%d mV", what, v, part_.vddProgramMinMv,
                part_.vddProgramMaxMv);
  return !violation(p, b);
}

void Pic18Chip::advance(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (eeBusyUntil_ && now >= eeBusyUntil_) {
    eeBusyUntil_ = 0;
    eecon1_ &= uint8_t(~0x02);  // WR clears when the write is done
  }
  if (busyUntil_ && now >= busyUntil_) busyUntil_ = 0;
}

bool Pic18Chip::busy(Programmer& p, const char* what) {
  if (busyUntil_ == 0) return false;
  char b[128];
  std::snprintf(b, sizeof b, "%s during a bulk erase (P11 5 ms)", what);
  return violation(p, b);
}

void Pic18Chip::onSupplies(Programmer& p) {
  const bool vdd = vddMv(p) > 0;
  const bool vss = grounded(p, vss_) || (vss2_ && grounded(p, vss2_));
  const int vpp = supplyOn(p, mclr_).vppMv;
  const bool mclr = vpp > 0;
  const bool all = vdd && vss && mclr;
  // The entry wants VDD first: MCLR at VIHH with VDD off is refused until
  // MCLR comes down again.
  if (!mclr) {
    mclrFirst_ = false;
  } else if (!vdd && !mclrFirst_ && vpp >= part_.vihhMinMv) {
    mclrFirst_ = true;
    violation(p, "MCLR at VIHH before VDD");
  }
  if (mclrFirst_ && !inMode_) {
    prevAll_ = all;
    return;
  }
  if (inMode_ && !all) {
    leave(p);
  } else if (!inMode_ && all && !prevAll_) {
    if (vpp < part_.vihhMinMv || vpp > part_.vihhMaxMv) {
      char b[96];
      std::snprintf(b, sizeof b, "MCLR at %d mV, outside VIHH %d-%d mV", vpp, part_.vihhMinMv, part_.vihhMaxMv);
      violation(p, b);
    } else if (line(p, pgc_) != 0 || line(p, pgd_) != 0) {
      violation(p, "PGC/PGD not low when MCLR rose to VIHH");
    } else {
      everySupplyPinFed(p, {vdd_, vdd2_}, {vss_, vss2_}, "programming mode entered");
      inMode_ = true;
      ++entries_;
      phase_ = Phase::Command;
      bits_ = 0;
      shift_ = 0;
      clock_ = 0;
      w_ = 0;
      tblptr_ = 0;
      tablat_ = eecon1_ = eeadr_ = eeadrh_ = eedata_ = 0;
      unlock_ = 0;
      keyLow_ = keyHigh_ = 0;
      keyWritten_ = false;
      arm_ = Arm::None;
      holding_ = false;
      std::fill(buffer_.begin(), buffer_.end(), 0xFF);
      bufferUsed_ = false;
    }
  }
  prevAll_ = all;
}

void Pic18Chip::leave(Programmer& p) {
  if (eeBusyUntil_ && p.clock().nowNs() < eeBusyUntil_) {
    if (!violation(p, "left programming mode during a data EEPROM write (P11A 4 ms)")) {}
    eeBusyUntil_ = 0;
  }
  if (busyUntil_ && p.clock().nowNs() < busyUntil_) {
    violation(p, "left programming mode during a bulk erase (P11 5 ms)");
    busyUntil_ = 0;
  }
  inMode_ = false;
  holding_ = false;
  arm_ = Arm::None;
}

// output() gives a level on PGD alone.
void Pic18Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(pgd_)) && output(p, pgd_) >= 0) out.set(size_t(pgd_));
}

int Pic18Chip::output(Programmer&, int chipPin) {
  if (inMode_ && chipPin == pgd_ && phase_ == Phase::ReadOut && outBit_ >= 0) return (out_ >> outBit_) & 1;
  return -1;
}

void Pic18Chip::onPin(Programmer& p, int chipPin, int level) {
  if (!inMode_ || chipPin != pgc_) return;
  const int now = level < 0 ? line(p, chipPin) : level;
  const int before = clock_;
  clock_ = now;
  if (now == 1 && before == 0) {
    if (phase_ == Phase::ReadOut) {
      ++outBit_;
    } else if (phase_ == Phase::Command && bits_ == 3 && arm_ != Arm::None) {
      holding_ = true;  // the 4th clock of the command after a programming write
      holdStart_ = p.clock().nowNs();
    }
    return;
  }
  if (!(now == 0 && before == 1)) return;
  if (phase_ == Phase::ReadOut) {
    if (outBit_ >= 7) {
      phase_ = Phase::Command;
      bits_ = 0;
      shift_ = 0;
      outBit_ = -1;
    }
    return;
  }
  const int bit = line(p, pgd_) > 0 ? 1 : 0;
  shift_ |= uint32_t(bit) << bits_;
  ++bits_;
  if (phase_ == Phase::Command && bits_ == 4) {
    if (holding_) {
      holding_ = false;
      const uint64_t hold = p.clock().nowNs() - holdStart_;
      holds_.push_back(hold);
      program(p, hold);
    }
    if (busy(p, "a command")) {
      phase_ = Phase::Command;
    }
    command_ = int(shift_ & 0xF);
    bits_ = 0;
    shift_ = 0;
    const bool read = command_ == 0x2 || (command_ >= 0x8 && command_ <= 0xB);
    phase_ = read ? Phase::ReadPad : Phase::Payload;
    return;
  }
  if (phase_ == Phase::ReadPad && bits_ == 8) {
    bits_ = 0;
    shift_ = 0;
    execute(p, command_, 0);
    phase_ = Phase::ReadOut;
    outBit_ = -1;
    return;
  }
  if (phase_ == Phase::Payload && bits_ == 16) {
    const uint16_t payload = uint16_t(shift_);
    bits_ = 0;
    shift_ = 0;
    phase_ = Phase::Command;
    execute(p, command_, payload);
  }
}

bool Pic18Chip::codeHidden(uint32_t a) const {
  if (part_.cells == Pic18Cells::Eprom) return (config(0) & 0xFF) != 0xFF;
  const uint32_t boot = part_.cells == Pic18Cells::FlashXx2 || part_.codeBytes <= 0x2000 ? 0x200 : 0x800;
  if (a < boot) return (config(9) & 0x40) == 0;  // CPB
  const int blocks = std::popcount(unsigned(configImplemented(8)));
  if (blocks == 0) return false;
  const uint32_t size = part_.codeBytes / uint32_t(blocks);
  return (config(8) >> (a / size) & 1) == 0;  // CPn of block n
}

bool Pic18Chip::dataHidden() const {
  return (configImplemented(9) & 0x80) != 0 && (config(9) & 0x80) == 0;  // CPD
}

uint8_t Pic18Chip::readByte(uint32_t a) const {
  if (a < part_.codeBytes) return codeHidden(a) ? 0 : code_[a];
  if (a >= kIdBase && a < kIdBase + 8) return ids_[a - kIdBase];
  if (a >= kConfigBase && a < kConfigBase + 16) return config(int(a - kConfigBase));
  if (a == kDevId) return uint8_t(part_.deviceId);
  if (a == kDevId + 1) return uint8_t(part_.deviceId >> 8);
  return 0;
}

void Pic18Chip::execute(Programmer& p, int command, uint16_t payload) {
  const uint32_t a = tblptr();
  switch (command) {
    case 0x0:
      core(p, payload);
      break;
    case 0x2:
      out_ = tablat_;
      break;
    case 0x8:
    case 0x9:
      out_ = tablat_ = readByte(a);
      if (command == 0x9) tblptr_ = a + 1;
      break;
    case 0xC:  // table write, no increment: the erase keys and the panel mode
      if (a == 0x3C0004) {
        keyLow_ = uint8_t(payload);
        keyWritten_ = true;
        nopsAfterKey_ = 0;
      } else if (a == 0x3C0005) {
        keyHigh_ = uint8_t(payload);
      } else if (a != 0x3C0006) {
        latchWord(a, payload);
      }
      break;
    case 0xD:
      if (part_.cells == Pic18Cells::Eprom) {
        // The word latches at the even address; the pointer steps one byte.
        if ((a & 1) == 0) {
          arm_ = Arm::OtpWord;
          armAddress_ = a;
          armWord_ = payload;
        } else {
          arm_ = Arm::None;
        }
        tblptr_ = a + 1;
      } else {
        latchWord(a, payload);
        tblptr_ = a + 2;
      }
      break;
    case 0xF:
      if (part_.cells == Pic18Cells::Eprom) break;
      if (eecon1_ & 0x40) {  // CFGS: one configuration byte
        arm_ = Arm::Config;
        armAddress_ = a;
        armWord_ = payload;
      } else {
        latchWord(a, payload);
        arm_ = Arm::Program;
        armAddress_ = a;
      }
      break;
    default:
      break;
  }
}

void Pic18Chip::latchWord(uint32_t a, uint16_t w) {
  const uint32_t size = uint32_t(buffer_.size());
  const uint32_t base = a & ~(size - 1);
  if (bufferUsed_ && base != bufferBase_) std::fill(buffer_.begin(), buffer_.end(), 0xFF);
  bufferBase_ = base;
  bufferUsed_ = true;
  const uint32_t i = (a & ~1u) - base;
  if (i + 1 < size) {
    buffer_[i] = uint8_t(w);
    buffer_[i + 1] = uint8_t(w >> 8);
  }
}

void Pic18Chip::program(Programmer& p, uint64_t holdNs) {
  const Arm arm = arm_;
  arm_ = Arm::None;
  const uint64_t needed = part_.cells == Pic18Cells::Eprom ? kOtpPulseNs : kHoldNs;
  if (holdNs < needed) {
    char b[96];
    std::snprintf(b, sizeof b, "programming hold %llu us, below %llu us", (unsigned long long)(holdNs / 1000),
                  (unsigned long long)(needed / 1000));
    if (violation(p, b)) {
      std::fill(buffer_.begin(), buffer_.end(), 0xFF);
      bufferUsed_ = false;
      return;
    }
  }
  if (!vddOk(p, "programming")) return;
  ++programmings_;
  switch (arm) {
    case Arm::Program: {
      // Flash programming wants EECON1 pointing at the flash: EEPGD 1, CFGS 0.
      if ((eecon1_ & 0xC0) != 0x80 && violation(p, "programming with EEPGD 0 (EECON1 not set for the flash)")) {
        std::fill(buffer_.begin(), buffer_.end(), 0xFF);
        bufferUsed_ = false;
        return;
      }
      const uint32_t base = bufferBase_;
      for (uint32_t i = 0; i < buffer_.size(); ++i) {
        const uint32_t at = base + i;
        if (at < part_.codeBytes) code_[at] &= buffer_[i];
        else if (at >= kIdBase && at < kIdBase + 8) ids_[at - kIdBase] &= buffer_[i];
      }
      std::fill(buffer_.begin(), buffer_.end(), 0xFF);
      bufferUsed_ = false;
      break;
    }
    case Arm::Config: {
      const uint32_t k = armAddress_ - kConfigBase;
      if (k < 16) config_[k] = (armAddress_ & 1) ? uint8_t(armWord_ >> 8) : uint8_t(armWord_);
      break;
    }
    case Arm::OtpWord: {
      const uint32_t a = armAddress_;
      for (uint32_t i = 0; i < 2; ++i) {
        const uint8_t v = uint8_t(armWord_ >> (8 * i));
        if (a + i < part_.codeBytes) code_[a + i] &= v;
        else if (a + i >= kConfigBase && a + i < kConfigBase + 16) config_[a + i - kConfigBase] &= v;
        else if (a + i >= kIdBase && a + i < kIdBase + 8) ids_[a + i - kIdBase] &= v;
      }
      break;
    }
    case Arm::None:
      break;
  }
}

void Pic18Chip::erase(uint16_t key) {
  const uint32_t n = part_.codeBytes;
  std::vector<EraseArea> areas;
  if (part_.cells == Pic18Cells::FlashXx2) {
    const uint32_t panel = 0x2000;
    areas = {{0x80, 0, n - 1, true, true, true},
             {0x81, 1, 0, true, false, false},
             {0x83, 0, 0x1FF, false, false, false},
             {0x88, 0x200, panel - 1, false, false, false},
             {0x89, panel, 2 * panel - 1, false, false, false},
             {0x8A, 2 * panel, 3 * panel - 1, false, false, false},
             {0x8B, 3 * panel, 4 * panel - 1, false, false, false}};
  } else if (part_.cells == Pic18Cells::Flash4xxx) {
    areas = {{0x3F8F, 0, n - 1, true, true, true},
             {0x0084, 1, 0, true, false, false},
             {0x0081, 0, 0x7FF, false, false, false},
             {0x0082, 1, 0, false, false, true},
             {0x0180, 0x800, 0x1FFF, false, false, false},
             {0x0280, 0x2000, 0x3FFF, false, false, false},
             {0x0480, 0x4000, 0x5FFF, false, false, false},
             {0x0880, 0x6000, 0x7FFF, false, false, false},
             {0x1080, 0x8000, 0x9FFF, false, false, false},
             {0x2080, 0xA000, 0xBFFF, false, false, false}};
  } else {
    return;  // EPROM: no erase
  }
  for (const EraseArea& e : areas) {
    if (e.key != key) continue;
    ++erases_;
    for (uint32_t a = e.first; a <= e.last && a < n; ++a) code_[a] = 0xFF;
    if (e.eeprom) std::fill(ee_.begin(), ee_.end(), 0xFF);
    if (e.ids) ids_.fill(0xFF);
    if (e.config) config_.fill(0xFF);
  }
}

uint8_t Pic18Chip::sfr(uint8_t f) const {
  switch (f) {
    case 0xF8: return uint8_t(tblptr_ >> 16);
    case 0xF7: return uint8_t(tblptr_ >> 8);
    case 0xF6: return uint8_t(tblptr_);
    case 0xF5: return tablat_;
    case 0xA6: return eecon1_;
    case 0xA8: return eedata_;
    case 0xA9: return eeadr_;
    case 0xAA: return eeadrh_;
    default: return 0;
  }
}

void Pic18Chip::setSfr(Programmer& p, uint8_t f, uint8_t v) {
  switch (f) {
    case 0xF8: tblptr_ = (tblptr_ & 0x00FFFF) | uint32_t(v & 0x3F) << 16; break;
    case 0xF7: tblptr_ = (tblptr_ & 0x3F00FF) | uint32_t(v) << 8; break;
    case 0xF6: tblptr_ = (tblptr_ & 0x3FFF00) | v; break;
    case 0xF5: tablat_ = v; break;
    case 0xA7: unlock_ = (v == 0x55) ? 1 : (v == 0xAA && unlock_ == 1) ? 2 : 0; break;
    case 0xA8: eedata_ = v; break;
    case 0xA9: eeadr_ = v; break;
    case 0xAA: eeadrh_ = v; break;
    case 0xA6: {
      const uint8_t before = eecon1_;
      eecon1_ = uint8_t((v & ~0x03) | (before & 0x02));  // WR only by the write itself
      eecon1Writes_.push_back(v);
      const bool eeAccess = (eecon1_ & 0xC0) == 0;
      if ((v & 0x01) && eeAccess) {  // RD
        if (eeBusyUntil_ && violation(p, "data EEPROM read during a write (P11A 4 ms)")) break;
        const uint32_t e = uint32_t(eeadrh_) << 8 | eeadr_;
        eedata_ = e < ee_.size() && !dataHidden() ? ee_[e] : 0;
      }
      if ((v & 0x02) && !(before & 0x02)) startEepromWrite(p);
      break;
    }
    default:
      break;
  }
}

void Pic18Chip::startEepromWrite(Programmer& p) {
  if ((eecon1_ & 0xC0) != 0 || !(eecon1_ & 0x04) || ee_.empty()) return;
  if (part_.cells == Pic18Cells::FlashXx2 && unlock_ != 2) {
    violation(p, "data EEPROM write without the 55h/AAh sequence");
    return;
  }
  unlock_ = 0;
  if (eeBusyUntil_ && violation(p, "data EEPROM write started during a write (P11A 4 ms)")) return;
  if (!vddOk(p, "data EEPROM write")) return;
  const uint32_t e = uint32_t(eeadrh_) << 8 | eeadr_;
  if (e < ee_.size() && !dataHidden()) ee_[e] = eedata_;
  eecon1_ |= 0x02;
  eeBusyUntil_ = p.clock().nowNs() + kEeWriteNs;
}

void Pic18Chip::core(Programmer& p, uint16_t word) {
  if (gotoSecond_) {  // the second word of a GOTO
    gotoSecond_ = false;
    return;
  }
  const uint8_t hi = uint8_t(word >> 8), lo = uint8_t(word);
  const bool access = (hi & 1) == 0 && lo >= 0x80;  // an SFR through the access bank
  if (word == 0) {
    if (keyWritten_ && ++nopsAfterKey_ == 2) {
      keyWritten_ = false;
      if (part_.cells == Pic18Cells::FlashXx2 || part_.cells == Pic18Cells::Flash4xxx) {
        if (vddOk(p, "bulk erase")) {
          const uint16_t key = part_.cells == Pic18Cells::FlashXx2 ? keyLow_ : uint16_t(keyHigh_ << 8 | keyLow_);
          erase(key);
          busyUntil_ = p.clock().nowNs() + kEraseNs;
        }
      }
    }
    return;
  }
  if (hi == 0x0E) {
    w_ = lo;
  } else if ((hi & 0xFE) == 0x6E) {  // MOVWF
    if (access) setSfr(p, lo, w_);
  } else if ((hi & 0xFC) == 0x50) {  // MOVF f, d
    const uint8_t v = access ? sfr(lo) : 0;
    if (hi & 2) {
      if (access) setSfr(p, lo, v);
    } else {
      w_ = v;
    }
  } else if ((hi & 0xF0) == 0x80 || (hi & 0xF0) == 0x90) {  // BSF / BCF
    const int b = (hi >> 1) & 7;
    if (access) {
      const uint8_t v = sfr(lo);
      setSfr(p, lo, (hi & 0x10) ? uint8_t(v & ~(1 << b)) : uint8_t(v | (1 << b)));
    }
  } else if ((hi & 0xFC) == 0x28) {  // INCF f, d
    const uint8_t v = uint8_t((access ? sfr(lo) : 0) + 1);
    if (hi & 2) {
      if (access) setSfr(p, lo, v);
    } else {
      w_ = v;
    }
  } else if (hi == 0xEF) {
    gotoSecond_ = true;
  }
}

namespace {

[[maybe_unused]] const bool kPic18ChipRegistered = [] {
  for (const Pic18Part& part : Pic18Parts()) {
    const Pic18Part* p = &part;
    std::vector<ChipEntry::MemoryInfo> memories = {{"code", part.codeBytes, 8}};
    if (part.eepromBytes) memories.push_back({"eeprom", part.eepromBytes, 8});
    std::vector<uint8_t> id;
    if (part.deviceId) id = {uint8_t(part.deviceId), uint8_t(part.deviceId >> 8)};
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Pic18,
                      .memories = memories,
                      .identity = id,
                      .make = [p](bool) -> std::shared_ptr<ChipModel> { return std::make_shared<Pic18Chip>(*p); },
                      .listings = part.listings});
  }
  return true;
}();

}  // namespace

}  // namespace sim
