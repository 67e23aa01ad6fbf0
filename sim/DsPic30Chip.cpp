// dsPIC30F chip models and the dsPIC images.
#include "sim/DsPic30Chip.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "proto/Commands.h"
#include "sim/ChipCatalog.h"
#include "sim/Image.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr uint32_t kTblpag = 0x0032, kNvmcon = 0x0760, kNvmkey = 0x0766, kVisi = 0x0784;
constexpr uint32_t kRamBytes = 0x0800;
constexpr uint32_t kEeEnd = 0x800000;  // the data EEPROM ends at 7FFFFFh
constexpr uint32_t kConfigBase = 0xF80000;
constexpr int kConfigRegisters = 7;
constexpr int kRowInstructions = 32;
constexpr int kVihhMinMv = 9000, kVihhMaxMv = 13250;
// A REGOUT after its control code: 8 idle and 16 data clocks, 100 ns each
// (the model's clock, see DsPic30Chip.h).
constexpr uint64_t kRegoutShiftNs = 24 * 100;

// The time each NVMCON operation takes before the programmer may clear WR.
uint64_t OperationNs(uint16_t nvmcon) {
  switch (nvmcon & 0x7FFF) {
    case 0x4001:
    case 0x4005:
    case 0x4008: return 2'000'000;
    case 0x407F: return 4'000'000;
    default: return 0;
  }
}

std::string Hex(uint32_t v, int digits = 6) {
  char t[16];
  std::snprintf(t, sizeof t, "%0*X", digits, v);
  return t;
}

}  // namespace

DsPic30Chip::DsPic30Chip(const DsPic30Part& part)
    : ChipModel(part.name, Dip(part.dipPins, part.firstRow).supplyPins(part.pinVss, part.pinVdd)),
      part_(part),
      program_(size_t(part.instructions), 0xFFFFFF),
      ee_(size_t(part.eeBytes), 0xFF),
      config_(kConfigRegisters, 0xFFFF),
      ram_(kRamBytes / 2, 0) {
  std::vector<int> vdd, vss;
  for (int c : part.otherVdd)
    if (c != 0) vdd.push_back(c);
  for (int c : part.otherVss)
    if (c != 0) vss.push_back(c);
  declareSupplyPins(vdd, vss);
  watchRunning(part.pinMclr);
  watchOutputs();
  vdd.push_back(part.pinVdd);
  rateSupply(vdd, 5500);
  answerProtection({.source = "Microchip DS70102 (dsPIC30F flash programming spec.), FGS: with GCP "
                              "programmed the code memory reads 0 in ICSP mode (GWRP, not GCP, guards writes); the bulk "
                              "erase clears it",
                    .locked = {0},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Unaffected,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::Unaffected});
}

std::optional<ChipModel::Memory> DsPic30Chip::protection() {
  return Memory{"gcp", 1, 1, [this](uint32_t) { return uint32_t(codeProtected() ? 0 : 1); },
                [this](uint32_t, uint32_t v) {
                  config_[5] = (v & 1) != 0 ? uint16_t(config_[5] | 0x0002) : uint16_t(config_[5] & ~0x0002);
                }};
}

const char* DsPic30Chip::running(Programmer& p) {
  if (inMode_ || supplyOn(p, part_.pinVdd).vccMv == 0 || !grounded(p, part_.pinVss)) return nullptr;
  // At the programming level the entry has it (taken or refused).
  const int mclr = millivolts(p, part_.pinMclr);
  if (mclr >= kVihhMinMv) return nullptr;
  return mclr >= 2000 ? "MCLR not held low with VDD on" : nullptr;
}

std::vector<ChipModel::Memory> DsPic30Chip::memories() {
  std::vector<Memory> m = {{"program", uint32_t(part_.instructions), 24, [this](uint32_t a) { return program_[a]; },
                            [this](uint32_t a, uint32_t v) { program_[a] = v & 0xFFFFFF; }}};
  if (part_.eeBytes > 0)
    m.push_back({"eeprom", uint32_t(part_.eeBytes), 8, [this](uint32_t a) { return uint32_t(ee_[a]); },
                 [this](uint32_t a, uint32_t v) { ee_[a] = uint8_t(v); }});
  m.push_back(*configuration());
  return m;
}

std::optional<ChipModel::Memory> DsPic30Chip::configuration() {
  return Memory{"config", kConfigRegisters, 16, [this](uint32_t a) { return uint32_t(config(int(a))); },
                [this](uint32_t a, uint32_t v) { config_[a] = uint16_t(v); }};
}

uint16_t DsPic30Chip::config(int index) const {
  const uint16_t stored = config_[size_t(index)];
  const proto::PartConfig* row = partConfig();
  if (!row || size_t(index) >= row->locations.size()) return stored;
  return uint16_t(readBack(row->locations[size_t(index)], stored));
}

int DsPic30Chip::ratingMillivolts(int chipPin) const { return chipPin == part_.pinMclr ? 13500 : 6000; }

void DsPic30Chip::onSupplies(Programmer& p) {
  const bool vdd = supplyOn(p, part_.pinVdd).vccMv >= 4500 && grounded(p, part_.pinVss);
  const int vpp = supplyOn(p, part_.pinMclr).vppMv;
  const bool mclr = vpp > 0;
  if (inMode_ && (!vdd || !mclr)) {
    if (pendingOp_) violation(p, "power removed while NVMCON operation " + Hex(pendingOp_, 4) + " runs");
    pendingOp_ = 0;
    inMode_ = false;
  } else if (!inMode_ && vdd && mclr && !(prevVdd_ && prevMclr_)) {
    if (!prevVdd_) {
      violation(p, "MCLR at VIHH before VDD");
    } else if (vpp < kVihhMinMv || vpp > kVihhMaxMv) {
      violation(p, "MCLR at " + std::to_string(vpp) + " mV, outside VIHH 9000-13250 mV");
    } else {
      const auto& v = part_.otherVdd;
      const auto& g = part_.otherVss;
      everySupplyPinFed(p, {part_.pinVdd, v[0], v[1], v[2]}, {part_.pinVss, g[0], g[1], g[2]},
                        "programming mode entered");
      inMode_ = true;
      ++entries_;
      std::fill(ram_.begin(), ram_.end(), 0);
      keyState_ = 0;
      rowLatch_.clear();
      eeLatch_.clear();
      configLatch_.clear();
    }
  }
  prevVdd_ = vdd;
  prevMclr_ = mclr;
}

bool DsPic30Chip::reaches() const { return inMode_ && contacts(part_.pinPgc) && contacts(part_.pinPgd); }

uint16_t DsPic30Chip::regout(Programmer& p) {
  settle(p);
  if (!reaches()) return 0xFFFF;
  const uint64_t now = p.clock().nowNs();
  shifted_ = ram_[kVisi / 2];
  shiftEndNs_ = now + kRegoutShiftNs;
  // PGD held by the programmer as the chip takes it: a fight until the
  // chip lets go (closed at the first event after the frame).
  const int pgd = part_.pinPgd;
  const PinSupply held = supplyOn(p, pgd);
  if (pgdFight_ == 0 && (drivenLevel(p, pgd) >= 0 || held.ground || held.vccMv > 0 || held.vppMv > 0)) {
    const int s = socketPin(pgd);
    pgdFight_ = p.openContention(s, name() + ": socket pin " + std::to_string(s) + " holds chip pin " +
                                        std::to_string(pgd) + " (PGD) against the chip's REGOUT output");
  }
  return shifted_;
}

bool DsPic30Chip::shiftingOut(Programmer& p) const {
  return inMode_ && shiftEndNs_ != 0 && p.clock().nowNs() < shiftEndNs_;
}

void DsPic30Chip::advance(Programmer& p) {
  if (shiftingOut(p)) return;
  shiftEndNs_ = 0;
  if (pgdFight_ != 0) p.closeContention(pgdFight_);
  pgdFight_ = 0;
}

void DsPic30Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (shiftingOut(p)) out.set(size_t(part_.pinPgd));
}

// output() gives a level on PGD alone.
void DsPic30Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(part_.pinPgd)) && output(p, part_.pinPgd) >= 0) out.set(size_t(part_.pinPgd));
}

int DsPic30Chip::output(Programmer& p, int chipPin) {
  // The first bit out, VISI's LSb.
  return chipPin == part_.pinPgd && shiftingOut(p) ? shifted_ & 1 : -1;
}

uint16_t DsPic30Chip::ReadData(uint32_t address, bool byte) const {
  const uint16_t word = address < kRamBytes ? ram_[address / 2] : 0;
  if (!byte) return word;
  return (address & 1) ? uint16_t(word >> 8) : uint16_t(word & 0xFF);
}

void DsPic30Chip::WriteData(Programmer& p, uint32_t address, uint16_t value, bool byte) {
  if (address >= kRamBytes) return;
  uint16_t& word = ram_[address / 2];
  if (!byte) word = value;
  else if (address & 1) word = uint16_t((word & 0x00FF) | (value & 0xFF) << 8);
  else word = uint16_t((word & 0xFF00) | (value & 0xFF));
  (void)p;
}

uint32_t DsPic30Chip::ReadProgram(uint32_t address) const {
  address &= 0xFFFFFE;
  if (address < 2 * uint32_t(part_.instructions)) return codeProtected() ? 0 : program_[address / 2];
  if (address < kEeEnd && address >= kEeEnd - uint32_t(part_.eeBytes)) {
    const uint32_t at = address - (kEeEnd - uint32_t(part_.eeBytes));
    return uint32_t(ee_[at] | ee_[at + 1] << 8);
  }
  if (address >= kConfigBase && address < kConfigBase + 2 * kConfigRegisters)
    return config(int((address - kConfigBase) / 2));
  if (address == 0xFF0000) return part_.devId;
  if (address == 0xFF0002) return 0x3001;  // revision word: process 1 in bits 12-15, revision A.1
  if (address == 0x8005BE) return executive_ ? 0x00BB : 0xFFFF;
  return 0;
}

void DsPic30Chip::LatchProgram(Programmer& p, uint32_t address, uint16_t value, bool high, bool byte) {
  const bool odd = address & 1;
  const uint32_t even = address & 0xFFFFFE;
  if (even < 2 * uint32_t(part_.instructions)) {
    const uint32_t index = even / 2;
    auto it = rowLatch_.try_emplace(index, 0xFFFFFF).first;
    uint32_t& v = it->second;
    if (high) {
      if (!(byte && odd)) v = (v & 0x00FFFF) | uint32_t(value & 0xFF) << 16;  // the odd high byte is phantom
    } else if (!byte) {
      v = (v & 0xFF0000) | value;
    } else if (odd) {
      v = (v & 0xFF00FF) | uint32_t(value & 0xFF) << 8;
    } else {
      v = (v & 0xFFFF00) | (value & 0xFF);
    }
    return;
  }
  if (high) return;  // no upper byte outside code memory
  if (even < kEeEnd && even >= kEeEnd - uint32_t(part_.eeBytes)) {
    eeLatch_[(even - (kEeEnd - uint32_t(part_.eeBytes))) / 2] = value;
    return;
  }
  if (even >= kConfigBase && even < kConfigBase + 2 * kConfigRegisters) {
    configLatch_[(even - kConfigBase) / 2] = value;
    return;
  }
  violation(p, "table write to " + Hex(address) + ", outside code, EEPROM and configuration");
}

uint32_t DsPic30Chip::Effective(int mode, int n, int step) {
  uint16_t& w = W(n);
  uint32_t ea = w;
  switch (mode) {
    case 1: break;
    case 2: w = uint16_t(w - step); break;
    case 3: w = uint16_t(w + step); break;
    case 4: w = uint16_t(w - step), ea = w; break;
    case 5: w = uint16_t(w + step), ea = w; break;
    default: break;
  }
  return ea;
}

void DsPic30Chip::Table(Programmer& p, uint32_t i) {
  const bool write = (i >> 16) == 0xBB;
  const bool high = (i >> 15) & 1, byte = (i >> 14) & 1;
  const int q = int(i >> 11) & 7, d = int(i >> 7) & 15, pp = int(i >> 4) & 7, s = int(i & 15);
  const int step = byte ? 1 : 2;
  if (q > 5 || pp > 5 || (write ? q == 0 : pp == 0)) {
    violation(p, "table instruction " + Hex(i) + " with an addressing mode it has not");
    return;
  }
  const uint32_t page = uint32_t(ram_[kTblpag / 2] & 0xFF) << 16;
  if (write) {
    const uint16_t value = pp == 0 ? (byte ? uint16_t(W(s) & 0xFF) : W(s)) : ReadData(Effective(pp, s, step), byte);
    LatchProgram(p, page | Effective(q, d, step), value, high, byte);
    return;
  }
  const uint32_t address = page | Effective(pp, s, step);
  const uint32_t word = ReadProgram(address);
  uint16_t value;
  if (high) value = (byte && (address & 1)) ? 0 : uint16_t((word >> 16) & 0xFF);
  else value = byte ? uint16_t((address & 1) ? (word >> 8) & 0xFF : word & 0xFF) : uint16_t(word & 0xFFFF);
  if (q == 0) {
    W(d) = byte ? uint16_t((W(d) & 0xFF00) | value) : value;
  } else {
    WriteData(p, Effective(q, d, step), value, byte);
  }
}

void DsPic30Chip::Finish(Programmer& p, uint64_t nowNs) {
  const uint16_t op = pendingOp_;
  pendingOp_ = 0;
  const uint64_t need = OperationNs(op);
  if (nowNs - startNs_ < need) {
    char text[128];
    std::snprintf(text, sizeof text, "NVMCON %04X: WR cleared after %llu us, the operation takes %llu us", op,
                  static_cast<unsigned long long>((nowNs - startNs_) / 1000),
                  static_cast<unsigned long long>(need / 1000));
    if (violation(p, text)) return;
  }
  ++operations_;
  switch (op & 0x7FFF) {
    case 0x4001: {
      if (!rowLatch_.empty()) {
        const uint32_t row = rowLatch_.begin()->first / kRowInstructions;
        for (const auto& [index, v] : rowLatch_) {
          if (index / kRowInstructions != row) {
            violation(p, "row latches beyond one row at instruction " + Hex(index, 4));
            continue;
          }
          program_[index] &= v;  // a flash cell only loses bits until erased
        }
      }
      rowLatch_.clear();
      break;
    }
    case 0x4005:
      for (const auto& [word, v] : eeLatch_) {
        ee_[2 * word] = uint8_t(v);
        ee_[2 * word + 1] = uint8_t(v >> 8);
      }
      eeLatch_.clear();
      break;
    case 0x4008:
      for (const auto& [reg, v] : configLatch_) config_[reg] = v;
      configLatch_.clear();
      break;
    case 0x407F:
      std::fill(program_.begin(), program_.end(), 0xFFFFFF);
      std::fill(ee_.begin(), ee_.end(), 0xFF);
      // The code-protect registers FBS, FSS and FGS go with the code; the
      // system operation registers keep their values.
      for (int reg : {3, 4, 5}) config_[size_t(reg)] = 0xFFFF;
      break;
  }
}

void DsPic30Chip::Bit(Programmer& p, uint32_t i, bool set, int key) {
  const uint32_t f = i & 0x1FFE;
  const int bit = int((i >> 13) & 7) | int(i & 1) << 3;
  if (f == kNvmcon && bit == 15) {
    const uint16_t nvmcon = ram_[kNvmcon / 2];
    if (set) {
      if (key != 2) {
        violation(p, "NVMCON.WR set without the NVMKEY unlock");
        return;
      }
      if (!(nvmcon & 0x4000) || OperationNs(nvmcon) == 0) {
        violation(p, "NVMCON.WR set with NVMCON " + Hex(nvmcon, 4));
        return;
      }
      keyState_ = 0;  // one unlock, one operation
      pendingOp_ = uint16_t(nvmcon & 0x7FFF);
      startNs_ = p.clock().nowNs();
    } else if (pendingOp_) {
      Finish(p, p.clock().nowNs());
    }
  }
  uint16_t& word = ram_[f / 2];
  word = set ? uint16_t(word | 1u << bit) : uint16_t(word & ~(1u << bit));
}

void DsPic30Chip::six(Programmer& p, uint32_t i) {
  settle(p);
  if (!reaches()) return;
  if (i == 0) return;  // NOP
  const int key = keyState_;
  const uint32_t op8 = i >> 16;
  if (op8 == 0x04) return;                           // GOTO: the next frame's NOP is its second word
  if ((i & 0xF00000) == 0x200000) {                  // MOV #lit16, Wd
    W(int(i & 15)) = uint16_t(i >> 4);
    return;
  }
  if ((i & 0xF80000) == 0x880000 || (i & 0xF80000) == 0x800000) {  // MOV Ws, f / MOV f, Wd
    const uint32_t f = ((i >> 4) & 0x7FFF) << 1;
    if (i & 0x080000) {
      const uint16_t v = W(int(i & 15));
      WriteData(p, f, v, false);
      if (f == kNvmkey) keyState_ = v == 0x55 ? 1 : (v == 0xAA && key == 1) ? 2 : 0;
    } else {
      W(int(i & 15)) = ReadData(f, false);
    }
    return;
  }
  if ((i & 0xFFF87F) == 0xEB0000) {  // CLR Wd
    W(int(i >> 7) & 15) = 0;
    return;
  }
  if (op8 == 0xA8 || op8 == 0xA9) {
    Bit(p, i, op8 == 0xA8, key);
    return;
  }
  if (op8 == 0xBA || op8 == 0xBB) {
    Table(p, i);
    return;
  }
  violation(p, "instruction " + Hex(i) + " is not one the model executes");
}

namespace {

// The dsPIC images: ports 1 (command), 3/4/5 (payload), port 0 written 1
// and line 1 set to start a frame; line 3 set for SIX, clear for REGOUT;
// samples 3/4 the low and high byte of the last REGOUT. The frames are
// handed to the chip at the frame level; its PGC and PGD pins must make
// contact (DsPic30Chip). The chip's pins per package: the 28-pin DIP with
// pin 1 at socket pin 7 (MCLR 7, PGC 23, PGD 24, Vss 25, Vdd 26), the
// 40-pin DIP with pin 1 at socket pin 1 (MCLR 1, PGD 25, PGC 26, Vss 31,
// Vdd 32); the 18-pin DIP (MCLR 15, Vss 16, Vdd 25) and the 44-pin adapters
// (Vss 10, Vdd 11, MCLR 22) carry the same frames.
class DsPic30Image : public ImageModel {
 public:
  explicit DsPic30Image(std::string name) : ImageModel(std::move(name)) {}

  void loaded(Programmer& p) override {
    ports_.fill(0);
    visi_ = 0xFFFF;
    frames_ = 0;
  }
  void writePort(Programmer&, int port, uint8_t value) override {
    if (port >= 0 && port < 6) ports_[size_t(port)] = value;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const bool set = (value & FpgaLineSetBit) != 0;
    if (n == 1 && set && !line1_ && ports_[0] == 1) Frame(p);
    if (n == 1) line1_ = set;
    if (n == 1 && !set) ports_[0] = 0;
  }
  uint8_t sample(Programmer&, int group) override {
    if (group == OpSample3) return uint8_t(visi_);
    if (group == OpSample4) return uint8_t(visi_ >> 8);
    return 0xFF;
  }

 private:
  DsPic30Target* Target(Programmer& p) {
    for (const auto& d : p.devices())
      if (auto* t = dynamic_cast<DsPic30Target*>(d.get())) return t;
    return nullptr;
  }
  void Frame(Programmer& p) {
    ++frames_;
    DsPic30Target* chip = Target(p);
    const bool six = p.line(3);
    if (ports_[1] == 0 && six) {
      if (chip) chip->six(p, uint32_t(ports_[3]) | uint32_t(ports_[4]) << 8 | uint32_t(ports_[5]) << 16);
    } else if (ports_[1] == 1 && !six) {
      visi_ = chip ? chip->regout(p) : 0xFFFF;
    }
  }

  std::array<uint8_t, 6> ports_{};
  bool line1_ = false;
  uint16_t visi_ = 0xFFFF;
  int frames_ = 0;
};

std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

const DsPic30Part kParts[] = {
    // 12 KB of code (4K instructions), 1 KB EEPROM; SPDIP-28: MCLR 1, PGC 17,
    // PGD 18, Vss 19, Vdd 20; VSS 8, VDD 13, AVSS 27, AVDD 28 besides.
    {"DSPIC30F2010", 4096, 1024, 0x0040, 28, 7, 1, 20, 19, 17, 18,
     "MPU MICROCHIP dsPIC30F2010,PIC30F 1 #40 00 00 00 fla=8192 ee=1024 pkg=28 cfg=0", {13, 28}, {8, 27}},
    // 48 KB of code (16K instructions), 1 KB EEPROM; PDIP-40: MCLR 1, PGD 25,
    // PGC 26, Vss 31, Vdd 32; VDD 11, 21, AVDD 40, VSS 12, 20, AVSS 39 besides.
    {"DSPIC30F4013", 16384, 1024, 0x00C0, 40, 1, 1, 32, 31, 26, 25,
     "MPU MICROCHIP dsPIC30F4013,PIC30F 2 #C0 00 00 00 fla=32768 ee=1024 pkg=40 cfg=2", {11, 21, 40}, {12, 20, 39}},
};

[[maybe_unused]] const bool kDsPic30ChipRegistered = [] {
  for (const char* image : {"pic30dip18.bit", "pic30dip28.bit", "pic30dip40.bit", "pic30plcc44.bit", "pic30qfp44.bit"}) {
    const std::string name = image;
    RegisterImage(name, [name] { return std::make_unique<DsPic30Image>(name); });
  }
  for (const DsPic30Part& part : kParts) {
    const DsPic30Part* p = &part;
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::DsPic30,
                      .memories = {{"program", uint32_t(part.instructions), 24},
                                   {"eeprom", uint32_t(part.eeBytes), 8},
                                   {"config", uint32_t(kConfigRegisters), 16}},
                      .identity = {uint8_t(part.devId), uint8_t(part.devId >> 8)},
                      .make = [p](bool) -> std::shared_ptr<ChipModel> { return std::make_shared<DsPic30Chip>(*p); },
                      .listings = Lines(part.listing)});
  }
  return true;
}();

}  // namespace

}  // namespace sim
