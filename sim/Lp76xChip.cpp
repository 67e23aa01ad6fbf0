// A simulated P87LPC76x at the step level (see Lp76xChip.h).
#include "sim/Lp76xChip.h"

#include <memory>

#include "proto/Commands.h"
#include "proto/Lp76xCommands.h"
#include "sim/ChipCatalog.h"
#include "sim/Format.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr int kIdAddress = 0xFC30, kUserCode = 0xFCE0, kConfig = 0xFD00;
constexpr int kVccMinMv = 4500, kVccMaxMv = 5500;
constexpr int kRstMinMv = 10000, kRstMaxMv = 11500;  // the mode's RST window around 10.8 V
constexpr uint64_t kPulseNs = 30'000;                  // the shortest program pulse

Seat Lp76xSeat(int pins) {
  Seat seat = Dip(pins, Lp76xChip::FirstRow(pins));
  seat.supplyPins(Lp76xChip::VssPin(pins), Lp76xChip::VddPin(pins));
  return seat;
}

ChipModel::Memory Bytes(const char* name, uint8_t* cells, uint32_t count) {
  return {name, count, 8, [cells](uint32_t a) { return uint32_t(cells[a]); },
          [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }};
}

}  // namespace

Lp76xChip::Lp76xChip(const Lp76xPart& part)
    : ChipModel(part.name, Lp76xSeat(part.pins)),
      part_(part),
      rst_(RstPin(part.pins)),
      vss_(VssPin(part.pins)),
      vdd_(VddPin(part.pins)),
      code_(size_t(part.size), 0xFF) {
  user_.fill(0xFF);
  watchOutputs();
  watchRunning(rst_);
  // The 87LPC76x data sheets: -0.5 V to +6.5 V on VDD.
  rateSupply({vdd_}, 6500);
  // Both security bits as the window's Sec programs them (UCFG2 3Fh).
  answerProtection({.source = "Philips P87LPC760..769 data sheets: UCFG2 security bits SB1, SB2 (further "
                              "programming and verification of the code disabled; the read value is the model's)",
                    .locked = {0x3F},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored});
}

void Lp76xChip::enabledOutputs(Programmer&, PinSet& out) {
  // Powered, every line of the package is the image's and the chip's to
  // drive (checkLines).
  if (vccMv_ == 0) return;
  for (int pin = 1; pin <= part_.pins; ++pin)
    if (pin != rst_ && pin != vss_ && pin != vdd_) out.set(size_t(pin));
}

const char* Lp76xChip::running(Programmer& p) {
  // Outside the mode with VDD on (the parts run from 2.7 V) and out of
  // reset: RST high, its reset function on (RPD 0; the data's "Active low
  // reset"), or any level with RPD 1 (the pin an input, the part out of
  // its power-on reset); on the oscillator FOSC chooses (see Lp76xChip.h).
  const int vdd = grounded(p, vss_) ? supplyMillivolts(p, vdd_) : 0;
  if (mode_ || vdd < 2700) return nullptr;
  const bool resetPin = (config_[0] & 0x40) == 0;
  if (resetPin && !high(p, rst_)) return nullptr;
  const bool rc = (config_[0] & 0x07) == 0x03;
  const int x1 = X1Pin(part_.pins);
  const PinSupply held = supplyOn(p, x1);
  const bool clocked = contacts(x1) && p.supplies().clockPin == socketPin(x1);
  const bool floating = drivenLevel(p, x1) < 0 && !held.ground && held.vccMv == 0 && held.vppMv == 0;
  if (resetPin) {
    if (rc) return "RST high with VDD on, the internal RC oscillator chosen (FOSC 011)";
    if (clocked) return "RST high with VDD on and the clock on X1";
    if (floating) return "RST high with VDD on and X1 floating (a crystal or external clock chosen)";
    return nullptr;
  }
  if (rc) return "the reset pin disabled (RPD 1) with VDD on, the internal RC oscillator chosen (FOSC 011)";
  if (clocked) return "the reset pin disabled (RPD 1) with VDD on and the clock on X1";
  if (floating) return "the reset pin disabled (RPD 1) with VDD on and X1 floating (a crystal or external clock chosen)";
  return nullptr;
}

std::optional<ChipModel::Memory> Lp76xChip::protection() {
  uint8_t* ucfg2 = &config_[1];
  return Memory{"security", 1, 8, [ucfg2](uint32_t) { return uint32_t(*ucfg2 | 0x3F); },
                [ucfg2](uint32_t, uint32_t v) { *ucfg2 = uint8_t(v | 0x3F); }};
}

std::vector<ChipModel::Memory> Lp76xChip::memories() {
  return {Bytes("code", code_.data(), uint32_t(code_.size())), Bytes("user", user_.data(), uint32_t(user_.size())),
          Bytes("config", config_.data(), 2)};
}

std::optional<ChipModel::Memory> Lp76xChip::configuration() {
  uint8_t* cells = config_.data();
  static constexpr std::array<uint8_t, 2> kBits = {0xFF, 0xC0};
  return Memory{"config", 2, 8, [cells](uint32_t a) { return uint32_t(cells[a] | uint8_t(~kBits[a])); },
                [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v | ~kBits[a]); }};
}

uint8_t* Lp76xChip::cell(int a) {
  if (a >= 0 && a < part_.size) return &code_[size_t(a)];
  if (a >= kUserCode && a < kUserCode + int(user_.size())) return &user_[size_t(a - kUserCode)];
  if (a == kConfig || a == kConfig + 1) return &config_[size_t(a - kConfig)];
  return nullptr;
}

uint8_t Lp76xChip::cellValue(int a) const {
  if (a == kIdAddress) return kLp76xManufacturer;
  if (a == kIdAddress + 1) return part_.device;
  if (a >= 0 && a < part_.size) return secured() ? 0x00 : code_[size_t(a)];
  if (a >= kUserCode && a < kUserCode + int(user_.size())) return user_[size_t(a - kUserCode)];
  if (a == kConfig || a == kConfig + 1)
    return uint8_t(readLocation(a == kConfig ? "UCFG1" : "UCFG2", config_[size_t(a - kConfig)]));
  return 0xFF;
}

void Lp76xChip::onSupplies(Programmer& p) {
  const int vcc = grounded(p, vss_) ? supplyMillivolts(p, vdd_) : 0;
  const int rst = supplyOn(p, rst_).vppMv;
  if (rst >= kRstMinMv && rstMv_ < kRstMinMv && vcc < kVccMinMv)
    violation(p, Fmt("RST at %d mV without Vcc", rst));
  if (vcc < kVccMinMv && vccMv_ >= kVccMinMv && rst >= kRstMinMv)
    violation(p, Fmt("Vcc off while RST is at %d mV", rst));
  if (rst > kRstMaxMv) violation(p, Fmt("RST at %d mV (at most %d mV)", rst, kRstMaxMv));
  if (vcc > kVccMaxMv) violation(p, Fmt("Vcc at %d mV (at most %d mV)", vcc, kVccMaxMv));
  const bool wasInMode = mode_;
  mode_ = vcc >= kVccMinMv && vcc <= kVccMaxMv && rst >= kRstMinMv && rst <= kRstMaxMv &&
          (wasInMode || rstMv_ < kRstMinMv);  // RST raised with Vcc already on
  vccMv_ = vcc;
  rstMv_ = rst;
  if (vcc == 0) fought_.clear();
  if (!mode_) {
    if (pulsing_) violation(p, "the mode ended during a program pulse");
    pending_ = Pending::Step;
    dataLatched_ = pulsing_ = false;
    address_ = 0;
    read_ = 0xFF;
  }
}

void Lp76xChip::checkLines(Programmer& p) {
  if (vccMv_ == 0) return;
  fought_.resize(kMaxPins + 1, false);
  for (int pin = 1; pin <= part_.pins; ++pin) {
    if (pin == rst_ || pin == vss_ || pin == vdd_ || !contacts(pin)) continue;
    const int s = socketPin(pin);
    if (fought_[size_t(s)] || p.drivenLevel(s) < 0) continue;
    fought_[size_t(s)] = true;
    violation(p, Fmt("socket pin %d driven %s against the chip's line (its pin %d) while powered", s,
                     p.drivenLevel(s) ? "high" : "low", pin));
  }
}

void Lp76xChip::step(Programmer& p, uint8_t operand) {
  settle(p);
  if (!mode_) {
    violation(p, Fmt("step %02Xh outside the programming mode", operand));
    return;
  }
  switch (pending_) {
    case Pending::Data:
      data_ = operand;
      dataLatched_ = true;
      pending_ = Pending::Step;
      return;
    case Pending::AddressLow:
      address_ = (address_ & 0xFF00) | operand;
      pending_ = Pending::Step;
      return;
    case Pending::AddressHigh:
      address_ = (address_ & 0x00FF) | operand << 8;
      pending_ = Pending::Step;
      return;
    case Pending::Step: break;
  }
  const uint64_t now = p.clock().nowNs();
  switch (operand) {
    case LpStepData: pending_ = Pending::Data; break;
    case LpStepAddressLow: pending_ = Pending::AddressLow; break;
    case LpStepAddressHigh: pending_ = Pending::AddressHigh; break;
    case LpStepRead: read_ = cellValue(address_); break;
    case LpStepNext: address_ = (address_ + 1) & 0xFFFF; break;
    case LpStepPulseStart:
      if (!dataLatched_) violation(p, Fmt("program pulse at %04Xh without a data byte", address_));
      pulsing_ = true;
      pulseStart_ = now;
      break;
    case LpStepPulseEnd: {
      if (!pulsing_) {
        violation(p, "program pulse end without a start");
        break;
      }
      pulsing_ = false;
      const uint64_t width = now - pulseStart_;
      uint8_t* c = cell(address_);
      if (width < kPulseNs) {
        if (violation(p, Fmt("program pulse of %.1f us at %04Xh (at least 30 us)", double(width) / 1e3, address_)))
          break;
      }
      if (!c) {
        violation(p, Fmt("program pulse at %04Xh: no EPROM cell there", address_));
      } else if (address_ < part_.size && secured()) {
        violation(p, Fmt("program pulse at %04Xh with a security bit programmed", address_));
      } else if (address_ == kConfig + 1 && (data_ & 0x3F) != 0x3F) {
        violation(p, Fmt("UCFG2 %02Xh programs its unused bits 5-0", data_));
      } else {
        *c &= data_;  // EPROM: bits only go from 1 to 0
        ++programmed_;
      }
      dataLatched_ = false;
      break;
    }
    default: violation(p, Fmt("unknown step code %02Xh", operand)); break;
  }
}

uint8_t Lp76xChip::readByte(Programmer& p) {
  settle(p);
  return mode_ ? read_ : 0xFF;
}

namespace {

ChipEntry Lp76xEntry(const Lp76xPart& part, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"code", uint32_t(part.size), 8}, {"user", 32, 8}, {"config", 2, 8}},
          .identity = {kLp76xManufacturer, part.device},
          .reversible = false,
          .make = [part](bool) { return std::make_shared<Lp76xChip>(part); },
          .listings = std::move(listings)};
}

// Each part on its row of the window.
const ChipRegistration kLp76x[] = {
    Lp76xEntry({"P87LPC760", 0x400, 14, 0x60}, {"MPU PHILIPS P87LPC760,PHI87LP 1#15,60"}),
    Lp76xEntry({"P87LPC761", 0x800, 16, 0x61}, {"MPU PHILIPS P87LPC761,PHI87LP 2#15,61"}),
    Lp76xEntry({"P87LPC762", 0x800, 20, 0x62}, {"MPU PHILIPS P87LPC762,PHI87LP 3#15,62"}),
    Lp76xEntry({"P87LPC764", 0x1000, 20, 0x64}, {"MPU PHILIPS P87LPC764,PHI87LP 4#15,64"}),
    Lp76xEntry({"P87LPC767", 0x1000, 20, 0x67}, {"MPU PHILIPS P87LPC767,PHI87LP 5#15,67"}),
    Lp76xEntry({"P87LPC768", 0x1000, 20, 0x68}, {"MPU PHILIPS P87LPC768,PHI87LP 6#15,68"}),
    Lp76xEntry({"P87LPC769", 0x1000, 20, 0x69}, {"MPU PHILIPS P87LPC769,PHI87LP 7#15,69"}),
};

}  // namespace

}  // namespace sim
