// Baseline (12-bit) PIC chip model.
#include "sim/BaselinePic.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "sim/ChipCatalog.h"
#include "sim/Image.h"
#include "proto/Commands.h"
#include "sim/PicIcspImage.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// The 8-pin DIP (PIC12C508A/509A, PIC12F508/509): VDD 1, GP3/MCLR/VPP 4,
// GP1/ICSPCLK 6, GP0/ICSPDAT 7, VSS 8; pin 1 at socket pin 17.
BaselinePart Eight(const char* name, int words, bool eprom, const char* listing) {
  return {.name = name, .words = words, .eprom = eprom, .calibration = true,
          .vppFirst = eprom, .dipPins = 8, .firstRow = 17, .turned = false, .pinMclr = 4, .pinVdd = 1,
          .pinVss = 8, .pinClock = 6, .pinData = 7, .vihhMinMv = eprom ? 12000 : 10000,
          .vihhMaxMv = eprom ? 14000 : 13500, .vddProgramMinMv = eprom ? 4750 : 4500,
          .vddProgramMaxMv = eprom ? 5250 : 5500, .programUs = eprom ? 100u : 2000u, .eraseUs = 10000,
          .factoryCalibration = 0x0C52, .listing = listing, .mclreBit = 0x0010};
}

// The 14-pin DIP (PIC16C505, PIC16F505): VDD 1, RB3/MCLR/VPP 4, RB1/ICSPCLK
// 12, RB0/ICSPDAT 13, VSS 14; turned, pin 1 at socket pin 27.
BaselinePart Fourteen(const char* name, bool eprom, const char* listing) {
  BaselinePart p = Eight(name, 1024, eprom, listing);
  p.vppFirst = false;
  p.dipPins = 14;
  p.firstRow = 8;
  p.turned = true;
  p.pinVss = 14;
  p.pinClock = 12;
  p.pinData = 13;
  p.factoryCalibration = 0x0C3A;
  p.mclreBit = 0x0020;  // FOSC2:0 take bits 0-2, MCLRE bit 5
  return p;
}

// PIC16F54 (18-pin: MCLR 4, VSS 5, RB6 12, RB7 13, VDD 14; pin 1 at
// socket pin 12) and PIC16F57 (28-pin: VDD 2, VSS 4, RB6 16, RB7 17, MCLR
// 28; pin 1 at socket pin 7): no calibration word, configuration bits 0-3.
BaselinePart F5x(const char* name, int words, int pins, const char* listing) {
  BaselinePart p = Eight(name, words, false, listing);
  p.calibration = false;
  p.mclreBit = 0;  // MCLR is a dedicated pin
  p.dipPins = pins;
  if (pins == 18) {
    p.firstRow = 12;
    p.pinMclr = 4;
    p.pinVss = 5;
    p.pinClock = 12;
    p.pinData = 13;
    p.pinVdd = 14;
  } else {
    p.firstRow = 7;
    p.pinVdd = 2;
    p.pinVss = 4;
    p.pinClock = 16;
    p.pinData = 17;
    p.pinMclr = 28;
  }
  return p;
}

// PIC16C54 family in parallel mode (DS30190). 18-pin DIP, pin 1 at socket
// pin 12: RA2 1, RA3 2, T0CKI 3, MCLR 4, VSS 5, RB0-RB7 6-13, VDD 14, OSC1
// 16, RA1 17, RA0 18. 28-pin DIP (PIC16C55/57), pin 1 at socket pin 7:
// T0CKI 1, VDD 2, VSS 4, RA0-RA3 6-9, RB0-RB7 10-17, OSC1 27, MCLR 28.
BaselinePart Parallel(const char* name, int words, int pins, const char* listing) {
  BaselinePart p = Eight(name, words, true, listing);
  p.calibration = false;
  p.vppFirst = false;
  p.mclreBit = 0;
  p.dipPins = pins;
  p.parallel = true;
  p.vihhMinMv = 12000;
  p.vihhMaxMv = 14000;
  if (pins == 18) {
    p.firstRow = 12;
    p.pinMclr = 4;
    p.pinVss = 5;
    p.pinVdd = 14;
    p.pinT0cki = 3;
    p.pinOsc1 = 16;
    p.pinD = {18, 17, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13};
  } else {
    p.firstRow = 7;
    p.pinMclr = 28;
    p.pinVss = 4;
    p.pinVdd = 2;
    p.pinT0cki = 1;
    p.pinOsc1 = 27;
    p.pinD = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  }
  p.pinClock = p.pinT0cki;
  p.pinData = p.pinOsc1;
  return p;
}

}  // namespace

const std::vector<ParallelImagePins>& ParallelPicImages() {
  // The socket pins of the chips above.
  static const std::vector<ParallelImagePins> images = {
      {"pic16c54dip18.bit", 27, 14, {29, 28, 12, 13, 17, 18, 19, 20, 21, 22, 23, 24}},
      {"pic16c57dip28.bit", 33, 7, {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
  };
  return images;
}

const std::vector<BaselinePart>& BaselineParts() {
  static const std::vector<BaselinePart> parts = {
      Eight("PIC12C508A", 512, true, "MPU MICROCHIP PIC12C508A,P12C508 1"),
      Eight("PIC12C509A", 1024, true, "MPU MICROCHIP PIC12C509A,P12C508 2"),
      Fourteen("PIC16C505", true, "MPU MICROCHIP PIC16C505,P16C505 1"),
      Eight("PIC12F508", 512, false, "MPU MICROCHIP PIC12F508,P12F508 1"),
      Eight("PIC12F509", 1024, false,
            "MPU MICROCHIP PIC12F509,P12F508 2\nMPU MICROCHIP PIC12F509,PIC16F5XX 2 fla=1024 cfg=0 pkg=8"),
      Fourteen("PIC16F505", false, "MPU MICROCHIP PIC16F505,PIC16F5XX 3 fla=1024 cfg=0 pkg=14"),
      F5x("PIC16F54", 512, 18, "MPU MICROCHIP PIC16F54,PIC16F5X 1 fla=512 pkg=18"),
      F5x("PIC16F57", 2048, 28, "MPU MICROCHIP PIC16F57,PIC16F5X 2 fla=2048 pkg=29"),
      Parallel("PIC16C54", 512, 18, "MPU MICROCHIP PIC16C54,P16C54 1"),
      Parallel("PIC16C57", 2048, 28, "MPU MICROCHIP PIC16C57,P16C57 2"),
  };
  return parts;
}

const BaselinePart* FindBaselinePart(std::string_view name) {
  for (const BaselinePart& p : BaselineParts())
    if (name == p.name) return &p;
  return nullptr;
}

BaselinePic::BaselinePic(const BaselinePart& part)
    : ChipModel(part.name, Dip(part.dipPins, part.firstRow, part.turned).supplyPins(part.pinVss, part.pinVdd)),
      part_(part),
      program_(size_t(part.words), 0x0FFF) {
  ids_.fill(0x0FFF);
  if (partConfig()) word_ = partConfig()->Find("0FFFh");
  config_ = configImplemented();
  if (part.calibration) program_.back() = part.factoryCalibration;
  watchRunning(part.pinMclr);
  watchOutputs();
  rateSupply({part.pinVdd}, part.eprom ? 7500 : 6500);
  if (part.eprom) {
    answerProtection({.source = "Microchip DS30190 (PIC16C5X EPROM programming), code protection: the words past "
                                "3Fh read scrambled; an EPROM part has no erase",
                      .locked = {0},
                      .read = WhileProtected::Scrambled,
                      .verify = WhileProtected::Scrambled,
                      .write = WhileProtected::Unaffected,
                      .erase = WhileProtected::Unaffected,
                      .configRead = WhileProtected::Unaffected});
  } else {
    answerProtection({.source = "Microchip DS41227 and DS41207 (baseline flash programming), code protection: the "
                                "words past 3Fh read 0 and take no write; the bulk erase from the configuration "
                                "word clears the protection",
                      .locked = {0},
                      .read = WhileProtected::ReadsZeros,
                      .verify = WhileProtected::ReadsZeros,
                      .write = WhileProtected::Ignored,
                      .erase = WhileProtected::Clears,
                      .configRead = WhileProtected::Unaffected});
  }
}

std::optional<ChipModel::Memory> BaselinePic::protection() {
  return Memory{"cp", 1, 1, [this](uint32_t) { return uint32_t(codeProtected() ? 0 : 1); },
                [this](uint32_t, uint32_t v) {
                  config_ = (v & 1) != 0 ? uint16_t(config_ | cpBit()) : uint16_t(config_ & ~cpBit());
                }};
}

void BaselinePic::enabledOutputs(Programmer& p, PinSet& out) {
  if (!inMode_) return;
  if (part_.parallel) {
    // Parallel mode: the word goes out only onto released pins while OSC1
    // is high (output()), so no driver meets it; when in the OSC1 cycle the
    // output enable turns on is not modelled.
    for (int c = 1; c <= seat().chipPins(); ++c)
      if (output(p, c) >= 0) out.set(size_t(c));
    return;
  }
  if (phase_ == Phase::DataOut && outIndex_ > 0) out.set(size_t(part_.pinData));
}

const char* BaselinePic::running(Programmer& p) {
  // The parallel parts' oscillator is the programmer's OSC1 line: outside
  // the mode nothing clocks them.
  if (part_.parallel || inMode_ || vddMv(p) == 0 || !grounded(p, part_.pinVss)) return nullptr;
  const int mclr = millivolts(p, part_.pinMclr);
  if (mclr >= part_.vihhMinMv) return nullptr;  // the entry has it (taken or refused)
  if (part_.vppFirst) return "VDD on outside programming mode, MCLR possibly configured as an input";
  if (part_.mclreBit != 0 && (configWord() & part_.mclreBit) == 0)
    return "VDD on outside programming mode with MCLRE 0 (MCLR an input, reset tied to VDD)";
  return mclr >= 2000 ? "MCLR not held low with VDD on" : nullptr;
}

std::vector<ChipModel::Memory> BaselinePic::memories() {
  const uint32_t user = uint32_t(part_.calibration ? part_.words - 1 : part_.words);
  // Then the four ID locations after the program words: 12 bits each,
  // every bit readable.
  return {{"program", user, 12, [this](uint32_t a) { return uint32_t(program_[a]); },
           [this](uint32_t a, uint32_t v) { program_[a] = uint16_t(v & 0x0FFF); }},
          {"userid", 4, 12, [this](uint32_t a) { return uint32_t(ids_[a]); },
           [this](uint32_t a, uint32_t v) { ids_[a] = uint16_t(v & 0x0FFF); }}};
}

std::optional<ChipModel::Memory> BaselinePic::configuration() {
  return Memory{"config", 1, 12, [this](uint32_t) { return uint32_t(configWord()); },
                [this](uint32_t, uint32_t v) { setConfigWord(uint16_t(v)); }};
}

bool BaselinePic::supplyPin(int chipPin) const {
  return chipPin == part_.pinVdd || chipPin == part_.pinVss || chipPin == part_.pinMclr;
}

int BaselinePic::ratingMillivolts(int chipPin) const {
  if (chipPin == part_.pinMclr) return 14000;
  if (chipPin == part_.pinVdd) return 7500;
  return 7000;
}

int BaselinePic::line(Programmer& p, int chipPin) const {
  return contacts(chipPin) ? p.readPin(socketPin(chipPin)) : 1;
}

void BaselinePic::advance(Programmer& p) {
  if (erasing_ && p.clock().nowNs() >= eraseEndNs_) finishErase();
}

void BaselinePic::onSupplies(Programmer& p) {
  const bool vdd = vddMv(p) > 0;
  const bool vss = grounded(p, part_.pinVss);
  const int vpp = supplyOn(p, part_.pinMclr).vppMv;
  const bool mclr = vpp > 0;
  const bool all = vdd && vss && mclr;
  if (inMode_) {
    if (!all || vpp < part_.vihhMinMv || vpp > part_.vihhMaxMv) leaveMode(p);
  } else if (all && !(prevVdd_ && prevVss_ && prevMclr_)) {
    const bool mclrLast = !prevMclr_ && prevVdd_ && prevVss_;
    const bool vddLast = !prevVdd_ && prevMclr_ && prevVss_;
    char why[96] = "";
    if (!(part_.vppFirst ? vddLast : mclrLast)) {
      std::snprintf(why, sizeof why, "%s", part_.vppFirst ? "VDD did not come last after MCLR at Vihh"
                                                          : "MCLR did not come last after VDD and VSS");
    } else if (vpp < part_.vihhMinMv || vpp > part_.vihhMaxMv) {
      std::snprintf(why, sizeof why, "MCLR at %d mV, outside %d-%d mV", vpp, part_.vihhMinMv, part_.vihhMaxMv);
    } else if (part_.parallel ? line(p, part_.pinT0cki) != 0
                              : line(p, part_.pinClock) != 0 || line(p, part_.pinData) != 0) {
      std::snprintf(why, sizeof why, "clock and data not held low at entry");
    }
    if (*why) {
      refusals_.push_back(why);
    } else {
      inMode_ = true;
      ++entries_;
      pc_ = -1;
      latch_ = 0x0FFF;
      phase_ = Phase::Command;
      bits_ = 0;
      shift_ = 0;
      outIndex_ = 0;
      clockLevel_ = 0;
      t0ckiLevel_ = 0;
      osc1Level_ = line(p, part_.pinOsc1 > 0 ? part_.pinOsc1 : part_.pinClock);
    }
  }
  if (prevVdd_ && !vdd) checkMargins(p);
  prevVdd_ = vdd;
  prevVss_ = vss;
  prevMclr_ = mclr;
}

void BaselinePic::leaveMode(Programmer& p) {
  advance(p);
  if (erasing_) {
    erasing_ = false;
    violation(p, "programming mode left during a bulk erase");
  }
  if (programming_) {
    programming_ = false;
    violation(p, "programming mode left during a programming cycle");
  }
  inMode_ = false;
  phase_ = Phase::Command;
  bits_ = 0;
  outIndex_ = 0;
}

int BaselinePic::dataBit(int chipPin) const {
  for (int b = 0; b < 12; ++b)
    if (part_.pinD[size_t(b)] == chipPin) return b;
  return -1;
}

// output() gives a level on the data pins alone: the word's port pins of a
// parallel part, the serial data pin of the others.
void BaselinePic::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (!part_.parallel) {
    if (held.test(size_t(part_.pinData)) && output(p, part_.pinData) >= 0) out.set(size_t(part_.pinData));
    return;
  }
  for (int c : part_.pinD)
    if (c > 0 && held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int BaselinePic::output(Programmer& p, int chipPin) {
  if (part_.parallel) {
    const int b = dataBit(chipPin);
    if (!inMode_ || b < 0 || osc1Level_ == 0 || drivenLevel(p, chipPin) >= 0) return -1;
    return (readWord() >> b) & 1;
  }
  if (inMode_ && chipPin == part_.pinData && phase_ == Phase::DataOut && outIndex_ > 0)
    return int((outFrame_ >> (outIndex_ - 1)) & 1);
  return -1;
}

void BaselinePic::onPin(Programmer& p, int chipPin, int level) {
  if (level == 1 && !supplyPin(chipPin) && vddMv(p) == 0) {
    char b[96];
    std::snprintf(b, sizeof b, "pin %d driven high while VDD is off (rated VDD + 0.3 V)", chipPin);
    violation(p, b);
  }
  if (part_.parallel) {
    parallelPin(p, chipPin, level);
    return;
  }
  if (!inMode_ || chipPin != part_.pinClock) return;
  const int now = level < 0 ? line(p, chipPin) : level;
  const int before = clockLevel_;
  clockLevel_ = now;
  if (now == 1 && before == 0) {
    if (phase_ == Phase::DataOut && outIndex_ < 16) ++outIndex_;
    return;
  }
  if (!(now == 0 && before == 1)) return;
  const int bit = line(p, part_.pinData) > 0 ? 1 : 0;
  switch (phase_) {
    case Phase::Command:
      shift_ |= uint32_t(bit) << bits_;
      if (++bits_ == 6) {
        const uint8_t cmd = uint8_t(shift_ & 0x0F);
        bits_ = 0;
        shift_ = 0;
        decode(p, cmd);
      }
      break;
    case Phase::DataIn:
      shift_ |= uint32_t(bit) << bits_;
      if (++bits_ == 16) {
        if (pendingCmd_ == 0x02) latch_ = uint16_t((shift_ >> 1) & 0x0FFF);
        bits_ = 0;
        shift_ = 0;
        phase_ = Phase::Command;
      }
      break;
    case Phase::DataOut:
      if (outIndex_ >= 16) {
        phase_ = Phase::Command;
        outIndex_ = 0;
      }
      break;
  }
}

void BaselinePic::parallelPin(Programmer& p, int chipPin, int level) {
  if (!inMode_) return;
  const int now = level < 0 ? line(p, chipPin) : level;
  if (chipPin == part_.pinT0cki) {
    if (t0ckiLevel_ == 1 && now == 0 && pc_ < part_.words + 0x100) ++pc_;  // a rise and a fall step it
    t0ckiLevel_ = now;
    return;
  }
  if (chipPin != part_.pinOsc1) return;
  const int before = osc1Level_;
  osc1Level_ = now;
  // A pulse programs only with the word driven onto the port (the image's
  // other OSC1 pulses come with the port released).
  if (before == 1 && now == 0 && drivenLevel(p, part_.pinD[0]) >= 0) {  // the pulse starts with the word on the port
    uint16_t word = 0;
    for (int b = 0; b < 12; ++b)
      if (line(p, part_.pinD[size_t(b)]) > 0) word |= uint16_t(1u << b);
    latch_ = word;
    decode(p, 0x08);
  } else if (before == 0 && now == 1 && programming_) {
    endProgramming(p);
  }
}

uint16_t* BaselinePic::cellAt(int a) {
  if (a < 0) return &config_;
  if (a < part_.words) return &program_[size_t(a)];
  if (a < part_.words + 4) return &ids_[size_t(a - part_.words)];
  return nullptr;
}

uint16_t BaselinePic::cpBit() const {
  // FOSC2:FOSC0, WDTE, CP on the 14-pin parts (PIC16C505 DS40192, PIC16F505
  // DS41236); FOSC1:FOSC0, WDTE, CP on the others.
  return part_.dipPins == 14 ? 0x0010 : 0x0008;
}

uint16_t BaselinePic::readWord() const {
  if (pc_ < 0) return configWord();
  if (pc_ < part_.words) {
    const uint16_t w = program_[size_t(pc_)];
    const bool calibrationWord = part_.calibration && pc_ == part_.words - 1;
    if (!codeProtected() || pc_ < kOpenWords || calibrationWord) return w;
    if (!part_.eprom) return 0;
    // Scrambled: each nibble XNOR-ed with the next one up (the programming
    // document gives no pattern, only that the code cannot be read).
    return uint16_t(~(w ^ (w >> 4 | w << 8)) & 0x0FFF);
  }
  if (pc_ < part_.words + 4) return ids_[size_t(pc_ - part_.words)];
  return 0x0FFF;
}

void BaselinePic::decode(Programmer& p, uint8_t cmd) {
  advance(p);
  if (erasing_) {
    erasing_ = false;
    char b[96];
    std::snprintf(b, sizeof b, "command %02x during the bulk erase: the erase was cut short", cmd);
    violation(p, b);
  }
  if (programming_ && cmd != 0x0E) {
    programming_ = false;
    char b[96];
    std::snprintf(b, sizeof b, "command %02x during a programming cycle (no End Programming)", cmd);
    violation(p, b);
  }
  switch (cmd) {
    case 0x00:  // not a command of these parts: its data frame is swallowed
    case 0x02:
      pendingCmd_ = cmd;
      phase_ = Phase::DataIn;
      bits_ = 0;
      shift_ = 0;
      break;
    case 0x04:
      outFrame_ = uint32_t(readWord()) << 1;
      phase_ = Phase::DataOut;
      outIndex_ = 0;
      break;
    case 0x06:
      if (pc_ < part_.words + 0x100) ++pc_;
      break;
    case 0x08: {
      const int vdd = vddMv(p);
      beginVddOk_ = vdd >= part_.vddProgramMinMv && vdd <= part_.vddProgramMaxMv;
      if (!beginVddOk_) {
        char b[96];
        std::snprintf(b, sizeof b, "programming at VDD %d mV, outside %d-%d mV", vdd, part_.vddProgramMinMv,
                      part_.vddProgramMaxMv);
        if (violation(p, b)) break;
      }
      programming_ = true;
      beginNs_ = p.clock().nowNs();
      beginAddress_ = pc_;
      beginValue_ = latch_;
      break;
    }
    case 0x0E:
      if (programming_) endProgramming(p);
      break;
    case 0x09:
      if (part_.eprom) break;
      erasing_ = true;
      eraseAddress_ = pc_;
      eraseEndNs_ = p.clock().nowNs() + uint64_t(part_.eraseUs) * 1000;
      break;
    default:
      break;
  }
}

void BaselinePic::endProgramming(Programmer& p) {
  programming_ = false;
  const uint64_t dt = p.clock().nowNs() - beginNs_;
  uint16_t* cell = cellAt(beginAddress_);
  if (!cell || !beginVddOk_) return;
  if (!part_.eprom) {
    if (dt < uint64_t(part_.programUs) * 1000) {
      char b[128];
      std::snprintf(b, sizeof b, "End Programming after %llu us at %d, TPROG is %u us: the word was not programmed",
                    static_cast<unsigned long long>(dt / 1000), beginAddress_, part_.programUs);
      violation(p, b);
      return;
    }
    if (codeProtected() && beginAddress_ >= 0 && beginAddress_ < part_.words) {
      ++blocked_;
      return;  // protected program memory takes no writes until a bulk erase
    }
    *cell = uint16_t(*cell & beginValue_);
    return;
  }
  ++pulses_;
  auto& charge = charge_[beginAddress_];
  const uint64_t need = uint64_t(part_.programUs) * 1000;
  for (int b = 0; b < 12; ++b) {
    const uint16_t bit = uint16_t(1u << b);
    if ((beginValue_ & bit) != 0) continue;
    charge[size_t(b)] += dt;
    if (charge[size_t(b)] >= need) *cell = uint16_t(*cell & ~bit);
  }
}

void BaselinePic::finishErase() {
  erasing_ = false;
  ++bulkErases_;
  eraseAddresses_.push_back(eraseAddress_);
  if (eraseAddress_ >= 0 && eraseAddress_ < part_.words) return;  // not an erase address
  for (auto& w : program_) w = 0x0FFF;
  config_ = configImplemented();
  if (eraseAddress_ >= part_.words) {
    ids_.fill(0x0FFF);
    ++idErases_;
  }
}

void BaselinePic::checkMargins(Programmer& p) {
  const uint64_t need = uint64_t(part_.programUs) * 1000;
  for (const auto& [a, charge] : charge_) {
    for (int b = 0; b < 12; ++b) {
      if (charge[size_t(b)] < need || charge[size_t(b)] >= 4 * need) continue;
      char text[128];
      std::snprintf(text, sizeof text, "word %d programmed without its over-programming (%llu of %llu us)", a,
                    static_cast<unsigned long long>(charge[size_t(b)] / 1000),
                    static_cast<unsigned long long>(4 * need / 1000));
      violation(p, text);
      break;
    }
  }
  charge_.clear();
}

namespace {

// The parallel image: registers 10h (bits 0-3) and 11h (bits 4-11) onto
// the port while line 1 is clear, line 2 OSC1, line 3 T0CKI; input group 1
// bits 0-7 of the port, group 2 bits 8-11 in its low nibble.
class ParallelPicImage : public ImageModel {
 public:
  explicit ParallelPicImage(const ParallelImagePins& pins) : ImageModel(pins.image), pins_(pins) {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    low_ = high_ = 0;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg == 0x10) low_ = value & 0x0F;
    if (reg == 0x11) high_ = value;
    if (reg == FpgaLines) {
      const int n = value & 0x7F;
      const int level = (value & FpgaLineSetBit) ? 1 : 0;
      if (n == 2) p.drivePin(pins_.osc1, level);
      if (n == 3) p.drivePin(pins_.t0cki, level);
    }
    if (reg == 0x10 || reg == 0x11 || reg == FpgaLines) DriveData(p);
  }
  uint8_t sample(Programmer& p, int group) override {
    const int first = group == OpSample1 ? 0 : 8;
    const int count = group == OpSample1 ? 8 : 4;
    uint8_t v = 0;
    for (int b = 0; b < count; ++b)
      if (p.readPin(pins_.data[size_t(first + b)]) > 0) v |= uint8_t(1u << b);
    return v;
  }

 private:
  void DriveData(Programmer& p) {
    const bool released = p.line(1);
    const unsigned word = unsigned(low_) | unsigned(high_) << 4;
    for (int b = 0; b < 12; ++b) {
      const int level = released ? -1 : int((word >> b) & 1);
      if (driven_[size_t(b)] != level) {
        driven_[size_t(b)] = level;
        p.drivePin(pins_.data[size_t(b)], level);
      }
    }
  }

  ParallelImagePins pins_;
  uint8_t low_ = 0, high_ = 0;
  std::array<int, 12> driven_ = {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
};

std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

[[maybe_unused]] const bool kBaselinePicRegistered = [] {
  // The 28-pin PIC16F5x image: RB6/RB7 of the chip with pin 1 at socket pin
  // 7 on socket pins 22/23.
  RegisterImage("pic16dip29.bit", [] { return std::make_unique<PicIcspImage>("pic16dip29.bit", 22, 23); });
  for (const ParallelImagePins& pins : ParallelPicImages()) {
    const ParallelImagePins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<ParallelPicImage>(copy); });
  }
  for (const BaselinePart& part : BaselineParts()) {
    const BaselinePart* p = &part;
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::BaselinePic,
                      .memories = {{"program", uint32_t(part.calibration ? part.words - 1 : part.words), 12},
                                   {"userid", 4, 12}},
                      .make = [p](bool) -> std::shared_ptr<ChipModel> { return std::make_shared<BaselinePic>(*p); },
                      .listings = Lines(part.listing)});
  }
  return true;
}();

}  // namespace

}  // namespace sim
