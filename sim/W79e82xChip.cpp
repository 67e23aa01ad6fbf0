// A simulated W79E82x in its in-circuit programming mode (see W79e82xChip.h).
#include "sim/W79e82xChip.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Format.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

Seat W79Seat() {
  const std::vector<int> socket(kW79SocketPins.begin(), kW79SocketPins.end());
  return AdapterSeat(socket, 2, 3);
}

ChipModel::Memory Bytes(const char* name, uint8_t* cells, uint32_t count) {
  return {name, count, 8, [cells](uint32_t a) { return uint32_t(cells[a]); },
          [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }};
}

constexpr int kDataFlash = 0xFC00, kConfig = 0xFD00;
// The bits Config1 and Config2 implement; the others read 1.
constexpr std::array<uint8_t, 2> kConfigBits = {0xF3, 0xC0};
constexpr uint64_t kEraseNs = 50'000'000;
constexpr uint32_t kEntryKey = 0x55AA03;

}  // namespace

W79e82xChip::W79e82xChip(const W79Part& part)
    : ChipModel(part.name, W79Seat()), part_(part), code_(size_t(part.size), 0xFF), data_(size_t(part.dataFlash), 0xFF) {
  watchOutputs();
  watchRunning(kRst);
  // The W79E825 data sheet: VDD-VSS -0.3 V to +7.0 V.
  rateSupply({kVcc}, 7000);
  answerProtection({.source = "Winbond W79E825/824/823 data sheet, CONFIG2 (C7 locks the program flash, C6 the "
                              "data flash; a locked area reads FFh, only the erase clears the lock)",
                    .locked = {0x3F},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::Unaffected});
}

std::optional<ChipModel::Memory> W79e82xChip::protection() {
  uint8_t* c2 = &config_[1];
  return Memory{"lock", 1, 8, [c2](uint32_t) { return uint32_t(*c2 | 0x3F); },
                [c2](uint32_t, uint32_t v) { *c2 = uint8_t(v | 0x3F); }};
}

bool W79e82xChip::locked(int a) const {
  if (a >= 0 && a < part_.size) return (config_[1] & 0x80) == 0;
  if (a >= kDataFlash && a < kDataFlash + part_.dataFlash) return (config_[1] & 0x40) == 0;
  return false;
}

void W79e82xChip::enabledOutputs(Programmer& p, PinSet& out) {
  for (int c = 4; c <= 11; ++c)
    if (output(p, c) >= 0) out.set(size_t(c));
}

const char* W79e82xChip::running(Programmer& p) {
  // /RST is active low: with VDD on (2.4 V up) and the pin at a logic high
  // below the ICP voltage the part runs, on its internal RC oscillator
  // when its configuration chooses it.
  const int vcc = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  const int rst = millivolts(p, kRst);
  if (vcc < 2400 || rst < 2000 || rst >= 6000 || mode_ || entering_) return nullptr;
  return "/RST high with VDD on, below the ICP voltage";
}

std::vector<ChipModel::Memory> W79e82xChip::memories() {
  return {Bytes("code", code_.data(), uint32_t(code_.size())), Bytes("data", data_.data(), uint32_t(data_.size())),
          Bytes("config", config_.data(), 2)};
}

std::optional<ChipModel::Memory> W79e82xChip::configuration() {
  uint8_t* cells = config_.data();
  return Memory{"config", 2, 8, [cells](uint32_t a) { return uint32_t(cells[a] | uint8_t(~kConfigBits[a])); },
                [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v | ~kConfigBits[a]); }};
}

uint8_t* W79e82xChip::cell(int a) {
  if (a >= 0 && a < part_.size) return &code_[size_t(a)];
  if (a >= kDataFlash && a < kDataFlash + part_.dataFlash) return &data_[size_t(a - kDataFlash)];
  if (a == kConfig || a == kConfig + 1) return &config_[size_t(a - kConfig)];
  return nullptr;
}

uint8_t W79e82xChip::dataByte() const {
  uint8_t d = 0;
  for (int i = 0; i < 8; ++i) d = uint8_t(d | levels_[size_t(4 + i)] << i);
  return d;
}

void W79e82xChip::onPin(Programmer& p, int chipPin, int) {
  const std::array<int, 17> was = levels_;
  if (chipPin >= 1 && chipPin <= 16) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void W79e82xChip::onSupplies(Programmer& p) {
  const std::array<int, 17> was = levels_;
  for (int pin = 1; pin <= 16; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void W79e82xChip::update(Programmer& p, const std::array<int, 17>& was) {
  const uint64_t now = p.clock().nowNs();
  const int vcc = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  const int reset = supplyOn(p, kRst).vppMv;
  // High voltage on the reset pin only with the chip supplied.
  if (reset >= 6000 && resetMv_ < 6000 && vcc < 2400) violation(p, Fmt("reset pin at %d mV without Vcc", reset));
  if (reset >= 6000 && reset < 10000) violation(p, Fmt("reset pin at %d mV (10.0-11.5 V enters the ICP mode)", reset));
  vccMv_ = vcc;
  resetMv_ = reset;
  if (vcc < 2400 || reset < 10000) {
    entering_ = mode_ = entryFailed_ = false;
    command_ = -1;
    return;
  }
  if (!entering_ && !mode_ && !entryFailed_) {
    entering_ = true;
    entryBits_ = 0;
    entryCount_ = 0;
    entryResetMv_ = reset;
  }
  entryResetMv_ = std::max(entryResetMv_, reset);
  const auto rising = [&](int pin) { return was[size_t(pin)] == 0 && levels_[size_t(pin)] == 1; };
  if (entering_) {
    // The entry bits: L1 taken at each L2 rising edge, set up while L2 is
    // low and held while it is high (a bit that changes with the clock high
    // is no bit the chip takes: the entry fails).
    if (was[kL2] == 1 && levels_[kL2] == 1 && was[kL1] != levels_[kL1] &&
        violation(p, Fmt("entry data changed while the clock is high (after %d bits)", entryCount_))) {
      entering_ = false;
      entryFailed_ = true;  // until the reset pin or Vcc goes down
      return;
    }
    if (rising(kL2)) {
      entryBits_ = (entryBits_ << 1 | uint32_t(levels_[kL1])) & 0xFFFFFF;
      if (++entryCount_ == 24) {
        entering_ = false;
        mode_ = entryBits_ == kEntryKey;
        entryFailed_ = !mode_;
        if (!mode_) violation(p, Fmt("entry bytes %06X (55AA03h enters the ICP mode)", entryBits_));
      }
    }
    return;
  }
  if (!mode_) return;
  if (rising(kL3)) {
    const int sel = levels_[kL1] | levels_[kL2] << 1;
    const uint8_t d = dataByte();
    if (sel == 0) address_ = (address_ & 0xFF00) | d;
    else if (sel == 1) address_ = (address_ & 0x00FF) | d << 8;
    else if (sel == 2) command_ = d;
    else address_ = (address_ + 1) & 0xFFFF;
  }
  if (was[kL4] == 1 && levels_[kL4] == 0) l4LowSince_ = now;
  if (was[kL4] == 0 && levels_[kL4] == 1 && levels_[kL5] == 1) {
    if (command_ == 0x01) {
      uint8_t* c = cell(address_);
      if (vcc < 4500) violation(p, Fmt("program at Vcc %d mV (at least 4500 mV)", vcc));
      else if (!c) violation(p, Fmt("program at %04Xh: no cell there", address_));
      else if (locked(address_)) {
        // a locked area takes no program
      } else {
        const bool config = address_ == kConfig || address_ == kConfig + 1;
        *c &= config ? uint8_t(dataByte() | ~kConfigBits[size_t(address_ - kConfig)]) : dataByte();
        ++written_;
      }
    } else if (command_ == 0x06) {
      if (now - l4LowSince_ < kEraseNs) {
        violation(p, Fmt("erase pulse of %.1f ms (at least 50 ms)", double(now - l4LowSince_) / 1e6));
      } else {
        std::fill(code_.begin(), code_.end(), uint8_t(0xFF));
        std::fill(data_.begin(), data_.end(), uint8_t(0xFF));
        config_ = {0xFF, 0xFF};
        ++erases_;
      }
    }
  }
}

// output() gives a level on chip pins 4 to 11 alone.
void W79e82xChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c = 4; c <= 11; ++c)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int W79e82xChip::output(Programmer& p, int chipPin) {
  (void)p;
  if (!mode_ || command_ != 0x00 || levels_[kL4] != 0 || levels_[kL5] != 0) return -1;
  if (chipPin < 4 || chipPin > 11) return -1;
  const uint8_t* c = cell(address_);
  uint8_t v = c && !locked(address_) ? *c : 0xFF;
  if (address_ == kConfig || address_ == kConfig + 1) v = uint8_t(readLocation(address_ == kConfig ? "CONFIG1" : "CONFIG2", v));
  return (v >> (chipPin - 4)) & 1;
}

namespace {

ChipEntry W79Entry(const W79Part& part, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"code", uint32_t(part.size), 8}, {"data", uint32_t(part.dataFlash), 8}, {"config", 2, 8}},
          .reversible = false,
          .make = [part](bool) { return std::make_shared<W79e82xChip>(part); },
          .listings = std::move(listings)};
}

const ChipRegistration kW79[] = {
    W79Entry(kW79e825Part, {"MPU WINBOND W79E825,W79E82X 2 len=8192 ee=128"}),
    W79Entry(kW79e823Part, {"MPU WINBOND W79E823,W79E82X 1 len=2048 ee=128"}),
};

}  // namespace

}  // namespace sim
