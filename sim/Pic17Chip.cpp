// PIC17C4x chip models and the PIC17 images.
#include "sim/Pic17Chip.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "proto/Commands.h"
#include "sim/ChipCatalog.h"
#include "sim/Image.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// Chip pins of the 40-pin DIP: VDD 1, RC0-RC7 2-9, VSS 10 and 31, RB0-RB7
// 11-18, RA1 25, RA0 26, TEST 27, MCLR/VPP 32.
constexpr int kVdd = 1, kVss = 10, kVss2 = 31, kRa1 = 25, kRa0 = 26, kTest = 27, kMclr = 32;
constexpr int kRc0 = 2, kRb0 = 11;
constexpr uint32_t kConfigBase = 0xFE00;
constexpr int kVppMinMv = 12750, kVppMaxMv = 13250;
constexpr int kVddMinMv = 4750, kVddMaxMv = 5250;

}  // namespace

Pic17Chip::Pic17Chip(const char* name, int words, uint16_t modeBits)
    : ChipModel(name, Dip(40, 1, true).supplyPins(kVss, kVdd)),
      words_(words),
      modeBits_(modeBits),
      program_(size_t(words), 0xFFFF),
      charge_(size_t(words), 0) {
  // The configuration word of the part's table row (PIC17C4X: FOSC1:0,
  // WDTPS1:0, PM0, PM1 and PM2 at bit 15).
  if (partConfig()) word_ = partConfig()->Find("FE00h");
  watchRunning(kMclr);
  watchOutputs();
  rateSupply({kVdd}, 7500);
  answerProtection({.source = "Microchip DS30412 (PIC17C4X), configuration word: PM2:PM0 = 000 (on the PIC17C42, "
                              "which has no PM2, PM1:PM0 = 00) is the code-protected microcontroller, whose program "
                              "memory reads scrambled; an EPROM part has no erase",
                    .locked = {uint32_t(0xFFFF & ~modeBits)},
                    .read = WhileProtected::Scrambled,
                    .verify = WhileProtected::Scrambled,
                    .write = WhileProtected::Unaffected,
                    .erase = WhileProtected::Unaffected,
                    .configRead = WhileProtected::Unaffected});
}

std::optional<ChipModel::Memory> Pic17Chip::protection() {
  return Memory{"pm", 1, 16, [this](uint32_t) { return uint32_t(configWord() | uint16_t(~modeBits_)); },
                [this](uint32_t, uint32_t v) { config_ = uint16_t((config_ & ~modeBits_) | (v & modeBits_)); }};
}

const char* Pic17Chip::running(Programmer& p) {
  if (inMode_ || supplyOn(p, kVdd).vccMv == 0 || !grounded(p, kVss)) return nullptr;
  const int mclr = millivolts(p, kMclr);
  if (mclr >= kVppMinMv) return nullptr;  // the entry has it (taken or refused)
  return mclr >= 2000 ? "MCLR not held low with VDD on" : nullptr;
}

void Pic17Chip::enabledOutputs(Programmer&, PinSet& out) {
  if (!inMode_ || !latched_ || phase_ != 1) return;
  for (int b = 0; b < 8; ++b) {
    out.set(size_t(kRc0 + b));
    out.set(size_t(kRb0 + b));
  }
}

uint16_t Pic17Chip::configWord() const { return uint16_t(word_ ? readBack(*word_, config_) : config_); }

std::vector<ChipModel::Memory> Pic17Chip::memories() {
  return {{"program", uint32_t(words_), 16, [this](uint32_t a) { return uint32_t(program_[a]); },
           [this](uint32_t a, uint32_t v) { program_[a] = uint16_t(v); }},
          {"config", 1, 16, [this](uint32_t) { return uint32_t(configWord()); },
           [this](uint32_t, uint32_t v) { config_ = uint16_t(v); }}};
}

int Pic17Chip::ratingMillivolts(int chipPin) const { return chipPin == kMclr ? 14000 : 7500; }

bool Pic17Chip::pinsReach() const { return contacts(kRa0) && contacts(kRa1) && contacts(kTest); }

uint16_t Pic17Chip::floating() const {
  uint16_t bits = 0;
  for (int b = 0; b < 8; ++b) {
    if (!contacts(kRc0 + b)) bits |= uint16_t(1u << b);
    if (!contacts(kRb0 + b)) bits |= uint16_t(1u << (8 + b));
  }
  return bits;
}

void Pic17Chip::onSupplies(Programmer& p) {
  const int vddMv = supplyOn(p, kVdd).vccMv;
  const bool vdd = vddMv > 0 && grounded(p, kVss);
  const bool mclr = supplyOn(p, kMclr).vppMv > 0;
  if (prevVdd_ && !vdd && test_ && contacts(kTest)) violation(p, "VDD removed with TEST high");
  if (inMode_ && (!vdd || !mclr)) {
    if (pulse_) violation(p, "supply removed during a programming pulse");
    inMode_ = false;
    latched_ = false;
    pulse_ = false;
  } else if (!inMode_ && vdd && mclr && !(prevVdd_ && prevMclr_)) {
    const uint16_t bus = uint16_t(bus_ | floating());
    if (!prevVdd_) {
      violation(p, "MCLR at VPP before VDD");
    } else if (!test_ || !contacts(kTest)) {
      violation(p, "program mode entered without TEST high");
    } else if (!driven_ || (bus >> 8) != 0xE1) {
      violation(p, "program mode entered without E1h on PORTB");
    } else {
      everySupplyPinFed(p, {kVdd}, {kVss, kVss2}, "program mode entered");
      inMode_ = true;
      latched_ = false;
    }
  }
  prevVdd_ = vdd;
  prevMclr_ = mclr;
}

void Pic17Chip::image(Programmer& p, bool test, bool busDriven, uint16_t bus) {
  // TEST is an input of the chip: high from the image with VDD off, it
  // feeds the unpowered chip.
  if (test && !test_ && contacts(kTest) && !(supplyOn(p, kVdd).vccMv > 0 && grounded(p, kVss)))
    violation(p, "TEST driven high with VDD off");
  test_ = test;
  driven_ = busDriven;
  bus_ = bus;
}

void Pic17Chip::clock(Programmer& p) {
  settle(p);
  if (!inMode_ || !pinsReach()) return;
  if (!latched_) {
    if (!driven_) return;
    address_ = uint16_t(bus_ | floating());
    latched_ = true;
    phase_ = 0;
    return;
  }
  phase_ = (phase_ + 1) % 3;
  if (phase_ == 0) address_ = (address_ + 1) & 0xFFFF;
}

int32_t Pic17Chip::drives(Programmer& p) {
  settle(p);
  if (!inMode_ || !latched_ || phase_ != 1 || driven_ || !pinsReach()) return -1;
  uint16_t v = 0xFFFF;
  if (address_ < uint32_t(words_)) {
    v = program_[address_];
    // Scrambled: each byte XNOR-ed with the other (the programming document
    // gives no pattern, only that the code cannot be read).
    if (codeProtected()) v = uint16_t(~(v ^ (v >> 8 | v << 8)));
  } else if (address_ >= kConfigBase && address_ < kConfigBase + 8) v = uint16_t(0xFF00 | (configWord() & 0xFF));
  else if (address_ >= kConfigBase + 8 && address_ < kConfigBase + 16) v = uint16_t(0xFF00 | configWord() >> 8);
  return v | floating();
}

void Pic17Chip::programLine(Programmer& p, bool on) {
  settle(p);
  if (!inMode_ || !contacts(kRa0)) return;
  if (on && !pulse_) {
    pulse_ = true;
    pulseStart_ = p.clock().nowNs();
    return;
  }
  if (!on && pulse_) {
    pulse_ = false;
    Apply(p, p.clock().nowNs() - pulseStart_);
  }
}

void Pic17Chip::Apply(Programmer& p, uint64_t ns) {
  if (!latched_) return;
  const int vpp = supplyOn(p, kMclr).vppMv;
  const int vdd = supplyOn(p, kVdd).vccMv;
  if (vpp < kVppMinMv || vpp > kVppMaxMv || vdd < kVddMinMv || vdd > kVddMaxMv) {
    char t[128];
    std::snprintf(t, sizeof t, "programming pulse at VPP %d mV, VDD %d mV (VPP 12750-13250, VDD 4750-5250 mV)", vpp,
                  vdd);
    if (violation(p, t)) return;
  }
  if (!driven_) {
    if (violation(p, "programming pulse without the word on the bus")) return;
  }
  if (address_ < uint32_t(words_)) {
    charge_[address_] += ns;
    if (charge_[address_] >= needNs_) program_[address_] &= uint16_t(bus_ | floating());
  } else if (address_ >= kConfigBase && address_ < kConfigBase + 16) {
    const uint32_t bit = address_ - kConfigBase;
    if (word_ && (word_->implemented >> bit & 1) == 0) return;
    configCharge_[bit] += ns;
    if (configCharge_[bit] >= needNs_) config_ &= uint16_t(~(1u << bit));
  }
}

namespace {

// The PIC17 images: ports 0/1 the bus (high, low byte) driven while line 4
// is set, samples 2/1 its low/high byte (the chip's word while it drives
// the released bus, else the pull-ups' FFh), line 2 the programming pulse
// (RA0), line 3 the clock (RA1; a pulse ends as the line is cleared), line
// 5 TEST. Handed to the chip at the bus-cycle level. The chip's pins per
// package: the 40-pin DIP turned, pin 1 at socket pin 21 (VDD 21, VSS 30,
// MCLR 12, TEST 7, RA0 6, RA1 5); the 44-pin adapters carry the same bus.
class Pic17Image : public ImageModel {
 public:
  explicit Pic17Image(std::string name) : ImageModel(std::move(name)) {}

  void loaded(Programmer& p) override {
    ports_.fill(0);
    lines_.fill(false);
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    if (port < 0 || port > 1) return;
    ports_[size_t(port)] = value;
    Tell(p);
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const bool set = (value & FpgaLineSetBit) != 0;
    if (n < 0 || n > 7) return;
    const bool was = lines_[size_t(n)];
    lines_[size_t(n)] = set;
    Tell(p);
    Pic17Target* chip = Target(p);
    if (!chip) return;
    if (n == 3 && was && !set) chip->clock(p);
    if (n == 2 && was != set) chip->programLine(p, set);
  }
  uint8_t sample(Programmer& p, int group) override {
    uint16_t bus = 0xFFFF;
    if (lines_[4]) {
      bus = uint16_t(ports_[0] << 8 | ports_[1]);
    } else if (Pic17Target* chip = Target(p)) {
      const int32_t v = chip->drives(p);
      if (v >= 0) bus = uint16_t(v);
    }
    if (group == OpSample2) return uint8_t(bus);
    if (group == OpSample1) return uint8_t(bus >> 8);
    return 0xFF;
  }

 private:
  Pic17Target* Target(Programmer& p) {
    for (const auto& d : p.devices())
      if (auto* t = dynamic_cast<Pic17Target*>(d.get())) return t;
    return nullptr;
  }
  void Tell(Programmer& p) {
    if (Pic17Target* chip = Target(p)) chip->image(p, lines_[5], lines_[4], uint16_t(ports_[0] << 8 | ports_[1]));
  }

  std::array<uint8_t, 2> ports_{};
  std::array<bool, 8> lines_{};
};

[[maybe_unused]] const bool kPic17ChipRegistered = [] {
  for (const char* image : {"pic17dip40.bit", "pic17TQFP44.bit", "pic17PLCC44.bit"}) {
    const std::string name = image;
    RegisterImage(name, [name] { return std::make_unique<Pic17Image>(name); });
  }
  // PIC17C44: 8K words of EPROM.
  ChipRegistration({.part = "PIC17C44",
                    .family = ChipFamily::Pic17,
                    .memories = {{"program", 8192, 16}, {"config", 1, 16}},
                    .reversible = false,
                    .make = [](bool) -> std::shared_ptr<ChipModel> { return std::make_shared<Pic17Chip>("PIC17C44", 8192); },
                    .listings = {"MPU MICROCHIP PIC17C44,P17C4X 1 #00 00 00 00 fla=8192 pkg=40 pm=2"}});
  // PIC17C42: 2K words, no PM2 (DS30412).
  ChipRegistration({.part = "PIC17C42",
                    .family = ChipFamily::Pic17,
                    .memories = {{"program", 2048, 16}, {"config", 1, 16}},
                    .reversible = false,
                    .make = [](bool) -> std::shared_ptr<ChipModel> {
                      return std::make_shared<Pic17Chip>("PIC17C42", 2048, 0x0050);
                    },
                    .listings = {"MPU MICROCHIP PIC17C42,P17C4X 1 #00 00 00 00 fla=2048 pkg=40 pm=2"}});
  return true;
}();

}  // namespace

}  // namespace sim
