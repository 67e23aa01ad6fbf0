// Simulated STC parts (see StcChip.h).
#include "sim/StcChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/At89c5xChip.h"
#include "sim/ChipCatalog.h"
#include "sim/Format.h"

namespace sim {

namespace {

constexpr int kRst = 9, kGnd = 20, kPsen = 29, kAle = 30, kEa = 31, kVcc = 40;
// No public document of these parts at hand gives an absolute maximum:
// Vcc is held to the 7.0 V every other pin is rated.
constexpr int kStcVccAbsMaxMv = 7000;
// The STC12C5x052 runs from 3.5 V (its operating range: 5.5 V to 3.5 V).
constexpr int kStc12RunMv = 3500;
constexpr std::array<int, 8> kP0 = {39, 38, 37, 36, 35, 34, 33, 32};

// The programming state of the DIP 40 parts: RST high, PSEN low, ALE high.
bool ProgramState(const std::array<int, 41>& l) { return l[kRst] == 1 && l[kPsen] == 0 && l[kAle] == 1; }

ChipModel::Memory Bytes(const char* name, uint8_t* cells, uint32_t count) {
  return {name, count, 8, [cells](uint32_t a) { return uint32_t(cells[a]); },
          [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }};
}

// The ten STC89LE5xAD mode pins in the windows' order.
constexpr int kStc516ModePins[10] = {28, 27, 26, 25, 24, 23, 22, 21, 3, 7};
// Levels "HLx..." of the ten mode pins ('x': any level).
bool Matches(const std::array<int, 41>& l, const char* levels) {
  for (int i = 0; i < 10; ++i) {
    if (levels[i] == 'x') continue;
    if (l[size_t(kStc516ModePins[i])] != (levels[i] == 'H' ? 1 : 0)) return false;
  }
  return true;
}

// No public document gives the parts' lock (the option bytes' Lock and SB)
// or what a locked part returns: the models keep none.
constexpr const char* kStcLockUndocumented =
    "STC publishes no programming document of the STC89C5xRC, STC89LE5xAD or STC12C5x052: neither where the "
    "Lock/SB option bits act nor what a locked part returns to a programmer is public";

}  // namespace

// ---- STC89C5xRC -----------------------------------------------------------------------------

Stc89Chip::Stc89Chip(const Stc89Part& part, bool adapter)
    : Mcs51Model(part.name, At89c5xPackage(adapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40), kStcVccAbsMaxMv),
      part_(part),
      memory_(size_t(part.ispEnd + 1), 0xFF) {
  protectionUndocumented(kStcLockUndocumented);
}

std::vector<ChipModel::Memory> Stc89Chip::memories() {
  return {Bytes("ap", memory_.data(), uint32_t(part_.apBytes)),
          Bytes("isp", memory_.data() + part_.ispStart, uint32_t(part_.ispEnd - part_.ispStart + 1)),
          Bytes("options", options_.data(), 2)};
}

int Stc89Chip::address() const {
  int a = 0;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(1 + i)] << i;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(21 + i)] << (8 + i);
  return a;
}

int Stc89Chip::port3() const {
  int c = 0;
  for (int i = 0; i < 8; ++i) c |= levels_[size_t(10 + i)] << i;
  return c;
}

void Stc89Chip::onPin(Programmer& p, int chipPin, int) {
  const std::array<int, 41> was = levels_;
  if (chipPin >= 1 && chipPin <= 40) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void Stc89Chip::onSupplies(Programmer& p) {
  const std::array<int, 41> was = levels_;
  for (int pin = 1; pin <= 40; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void Stc89Chip::update(Programmer& p, const std::array<int, 41>& was) {
  const uint64_t now = p.clock().nowNs();
  vccMv_ = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  if (vccMv_ < 4000 || !ProgramState(levels_)) {
    eraseHeld_ = false;
    return;
  }
  const bool programVcc = vccMv_ >= 4500;
  // A byte at P3.2 rising with P3.1 low; the other P3 levels say where.
  if (was[12] == 0 && levels_[12] == 1 && levels_[11] == 0) {
    const int code = port3() & ~0x06, a = address();
    const uint8_t v = [&] {
      uint8_t d = 0;
      for (int i = 0; i < 8; ++i) d = uint8_t(d | levels_[size_t(kP0[size_t(i)])] << i);
      return d;
    }();
    if (!programVcc) {
      violation(p, Fmt("program at Vcc %d mV (at least 4500 mV)", vccMv_));
    } else if (code == 0xB1) {
      const int ea = supplyOn(p, kEa).vppMv;
      if (ea < 4500) violation(p, Fmt("code program at %04Xh with EA at %d mV (the chip needs 4500 mV on EA)", a, ea));
      else if (!inAreas(a)) violation(p, Fmt("code program at %04Xh, outside the AP and ISP areas", a));
      else {
        memory_[size_t(a)] &= v;
        ++written_;
      }
    } else if (code == 0x51) {
      if (a > 1) violation(p, Fmt("option byte at %04Xh (0 and 1 only)", a));
      else options_[size_t(a)] &= v;
    }
  }
  // The erase levels held.
  const bool erase = port3() == 0x89;
  if (erase && !eraseHeld_) eraseSince_ = now;
  if (!erase && eraseHeld_) {
    if (now - eraseSince_ < 180000000ull) {
      violation(p, Fmt("erase held %.1f ms (at least 180 ms)", double(now - eraseSince_) / 1e6));
    } else if (programVcc) {
      std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
      options_ = {0xFF, 0xFF};
      ++erases_;
    }
  }
  eraseHeld_ = erase;
}

// output() gives a level on port 0 alone.
void Stc89Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : kP0)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int Stc89Chip::output(Programmer& p, int chipPin) {
  const auto at = std::find(kP0.begin(), kP0.end(), chipPin);
  if (at == kP0.end() || vccMv_ < 4000 || !ProgramState(levels_)) return -1;
  const int a = address();
  int byte = -1;
  if (port3() == 0xE6 && millivolts(p, kEa) >= 2000) byte = inAreas(a) && a < int(memory_.size()) ? memory_[size_t(a)] : 0xFF;
  if (port3() == 0x66) byte = part_.id[size_t(a & 1)];
  return byte < 0 ? -1 : (byte >> (at - kP0.begin())) & 1;
}

// ---- STC89LE5xAD/X2 -------------------------------------------------------------------------

Stc516Chip::Stc516Chip(const Stc516Part& part, bool adapter)
    : Mcs51Model(part.name, At89c5xPackage(adapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40), kStcVccAbsMaxMv),
      part_(part),
      memory_(size_t(part.size), 0xFF) {
  protectionUndocumented(kStcLockUndocumented);
}

std::vector<ChipModel::Memory> Stc516Chip::memories() {
  return {Bytes("code", memory_.data(), uint32_t(part_.size)), Bytes("options", options_.data(), 2)};
}

void Stc516Chip::onPin(Programmer& p, int chipPin, int) {
  const std::array<int, 41> was = levels_;
  if (chipPin >= 1 && chipPin <= 40) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void Stc516Chip::onSupplies(Programmer& p) {
  const std::array<int, 41> was = levels_;
  for (int pin = 1; pin <= 40; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void Stc516Chip::update(Programmer& p, const std::array<int, 41>& was) {
  const uint64_t now = p.clock().nowNs();
  vccMv_ = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  if (vccMv_ < 4000 || !ProgramState(levels_)) {
    erasing_ = false;
    return;
  }
  const auto data = [&] {
    uint8_t d = 0;
    for (int i = 0; i < 8; ++i) d = uint8_t(d | levels_[size_t(kP0[size_t(i)])] << i);
    return d;
  };
  // The address low byte from the data bus at P1.7 falling.
  if (was[8] == 1 && levels_[8] == 0) low_ = data();
  int a = low_;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(10 + i)] << (8 + i);
  if (was[27] == 0 && levels_[27] == 1) {
    if (vccMv_ < 4500) {
      violation(p, Fmt("program at Vcc %d mV (at least 4500 mV)", vccMv_));
    } else if (Matches(levels_, "HxLHHLLLHL")) {
      if (a >= part_.size) violation(p, Fmt("code program at %05Xh, outside the chip", a));
      else {
        memory_[size_t(a)] &= data();
        ++written_;
      }
    } else if (Matches(levels_, "HxLHHLLLHH")) {
      if (a > 1) violation(p, Fmt("option byte at %04Xh (0 and 1 only)", a));
      else options_[size_t(a)] &= data();
    }
  }
  if (was[21] == 1 && levels_[21] == 0 && Matches(levels_, "HLLHLHHxHH")) {
    erasing_ = true;
    eraseSince_ = now;
  }
  if (was[21] == 0 && levels_[21] == 1 && erasing_) {
    erasing_ = false;
    if (now - eraseSince_ < 250000000ull) {
      violation(p, Fmt("erase held %.1f ms (at least 250 ms)", double(now - eraseSince_) / 1e6));
    } else if (vccMv_ >= 4500) {
      std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
      options_ = {0xFF, 0xFF};
      ++erases_;
    }
  }
}

// output() gives a level on port 0 alone.
void Stc516Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : kP0)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int Stc516Chip::output(Programmer& p, int chipPin) {
  const auto at = std::find(kP0.begin(), kP0.end(), chipPin);
  if (at == kP0.end() || vccMv_ < 4000 || !ProgramState(levels_) || levels_[25] != 0) return -1;
  int a = low_;
  for (int i = 0; i < 8; ++i) a |= levels_[size_t(10 + i)] << (8 + i);
  int byte = -1;
  if (Matches(levels_, "HHHxLLLHHL")) byte = a < part_.size ? memory_[size_t(a)] : 0xFF;
  else if (Matches(levels_, "HHHxLLLHHH")) byte = options_[size_t(a & 1)];
  else if (Matches(levels_, "LLLxLLLHHx")) byte = part_.id[size_t(a & 1)];
  (void)p;
  return byte < 0 ? -1 : (byte >> (at - kP0.begin())) & 1;
}

// ---- STC12C5x052 ----------------------------------------------------------------------------

namespace {
constexpr std::array<uint8_t, 8> kStc12Entry = {0x5A, 0xBD, 0xE7, 0x67, 0x5B, 0xA5, 0x3F, 0x98};
constexpr std::array<uint8_t, 6> kStc12Program = {0x88, 0x89, 0xC9, 0x89, 0x81, 0x00};
constexpr int kStc12Options = 0xF000;

bool EndsWith(const std::vector<uint8_t>& v, std::initializer_list<uint8_t> tail) {
  if (v.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), v.end() - long(tail.size()));
}
}  // namespace

Stc12Chip::Stc12Chip(const Stc12Part& part)
    : ChipModel(part.name, Dip(kStc12Pinouts[size_t(part.package)].pins, kStc12Pinouts[size_t(part.package)].firstSocket)),
      part_(part),
      memory_(size_t(part.size), 0xFF) {
  watchOutputs();
  watchRunning(pinout().lines[9]);
  rateSupply({pinout().pins}, kStcVccAbsMaxMv);
  protectionUndocumented(kStcLockUndocumented);
}

std::vector<ChipModel::Memory> Stc12Chip::memories() {
  return {Bytes("code", memory_.data(), uint32_t(part_.size)), Bytes("options", options_.data(), 4)};
}

uint8_t Stc12Chip::data() const {
  uint8_t d = 0;
  for (int i = 0; i < 8; ++i) d = uint8_t(d | levels_[size_t(pinout().data[size_t(i)])] << i);
  return d;
}

int Stc12Chip::cell(int a) const {
  if (a >= kStc12Options && a < kStc12Options + 4) return options_[size_t(a - kStc12Options)];
  return a < part_.size ? memory_[size_t(a)] : 0xFF;
}

void Stc12Chip::onPin(Programmer& p, int chipPin, int) {
  const std::array<int, 41> was = levels_;
  if (chipPin >= 1 && chipPin <= pinout().pins) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void Stc12Chip::onSupplies(Programmer& p) {
  const std::array<int, 41> was = levels_;
  for (int pin = 1; pin <= pinout().pins; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void Stc12Chip::update(Programmer& p, const std::array<int, 41>& was) {
  const int pins = pinout().pins;
  vccMv_ = grounded(p, pins / 2) ? supplyMillivolts(p, pins) : 0;
  if (vccMv_ < 4000) {
    // The power-on reset: the entry starts afresh.
    mode_ = reading_ = readArmed_ = false;
    entryBytes_ = 0;
    entryFailed_ = false;
    commands_.clear();
    return;
  }
  const auto rose = [&](int n) {
    const int pin = pinout().lines[size_t(n)];
    return was[size_t(pin)] == 0 && levels_[size_t(pin)] == 1;
  };
  const auto fell = [&](int n) {
    const int pin = pinout().lines[size_t(n)];
    return was[size_t(pin)] == 1 && levels_[size_t(pin)] == 0;
  };
  // Line 9 rising: a new entry.
  if (rose(9)) {
    mode_ = reading_ = readArmed_ = false;
    entryBytes_ = 0;
    entryFailed_ = false;
    commands_.clear();
  }
  if (fell(6)) commands_.clear();
  if (rose(6) || rose(5) || rose(2) || fell(0)) reading_ = false;
  if (rose(0) && readArmed_) {
    reading_ = true;
    readArmed_ = false;
  }
  if (rose(7)) strobe(p);
}

void Stc12Chip::strobe(Programmer& p) {
  if (!mode_) {
    if (entryFailed_ || entryBytes_ >= 8) return;
    if (data() != kStc12Entry[size_t(entryBytes_)]) {
      entryFailed_ = true;  // a wrong byte: nothing until the next entry
      return;
    }
    if (++entryBytes_ == 8) mode_ = true;
    return;
  }
  if (reading_) {
    ++address_;
    return;
  }
  if (line(5)) address_ = (address_ & 0x00FF) | data() << 8;
  else if (line(2)) address_ = (address_ & 0xFF00) | data();
  else if (line(6)) command(p, data());
  else dataByte_ = data();
}

void Stc12Chip::command(Programmer& p, uint8_t c) {
  const uint64_t now = p.clock().nowNs();
  commands_.push_back(c);
  const bool programVcc = vccMv_ >= 4500;
  if (EndsWith(commands_, {0xF0})) {
    readArmed_ = true;
    commands_.clear();
  } else if (EndsWith(commands_, {0x88, 0x89, 0xC9, 0x89, 0x81, 0x00})) {
    commands_.clear();
    if (!programVcc) {
      violation(p, Fmt("program at Vcc %d mV (at least 4500 mV)", vccMv_));
    } else if (address_ >= kStc12Options && address_ < kStc12Options + 4) {
      options_[size_t(address_ - kStc12Options)] &= dataByte_;
    } else if (address_ < part_.size) {
      memory_[size_t(address_)] &= dataByte_;
      ++written_;
    } else {
      violation(p, Fmt("program at %04Xh, outside the chip", address_));
    }
  } else if (EndsWith(commands_, {0x86, 0x87})) {
    eraseArmedNs_ = now;
  } else if (EndsWith(commands_, {0x86, 0x87, 0x83, 0x00})) {
    commands_.clear();
    if (now - eraseArmedNs_ < 150000000ull) {
      violation(p, Fmt("erase of %.1f ms (at least 150 ms)", double(now - eraseArmedNs_) / 1e6));
    } else if (programVcc) {
      std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
      options_ = {0xFF, 0xFF, 0xFF, 0xFF};
      ++erases_;
    }
  }
  (void)kStc12Program;
}

void Stc12Chip::enabledOutputs(Programmer&, PinSet& out) {
  if (!reading_ || vccMv_ < 4000) return;
  for (int c : pinout().data) out.set(size_t(c));
}

const char* Stc12Chip::running(Programmer& p) {
  const int pins = pinout().pins;
  const int vcc = grounded(p, pins / 2) ? supplyMillivolts(p, pins) : 0;
  // Out of reset with RST (line 9) low, on its own RC oscillator when no
  // crystal is there, outside the mode its entry opens.
  if (vcc < kStc12RunMv || high(p, pinout().lines[9]) || mode_) return nullptr;
  return "RST low with Vcc on, outside the programming mode";
}

// output() gives a level on the data pins alone.
void Stc12Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  for (int c : pinout().data)
    if (held.test(size_t(c)) && output(p, c) >= 0) out.set(size_t(c));
}

int Stc12Chip::output(Programmer& p, int chipPin) {
  if (!reading_ || vccMv_ < 4000) return -1;
  const auto& d = pinout().data;
  const auto at = std::find(d.begin(), d.end(), chipPin);
  if (at == d.end()) return -1;
  (void)p;
  return (cell(address_) >> (at - d.begin())) & 1;
}

// ---- Catalogue ---------------------------------------------------------------------------

namespace {

const ChipRegistration kStc[] = {
    {{.part = kStc89c51rcPart.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"ap", 0x1000, 8}, {"isp", 0x1000, 8}, {"options", 2, 8}},
      .identity = {0xD1, 0x51},
      .make = [](bool) { return std::make_shared<Stc89Chip>(kStc89c51rcPart); },
      .listings = {"MPU STC STC89C51RC,STC89 1#d1,51,ff,ff"}}},
    {{.part = kStc89c52rcPart.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"ap", 0x2000, 8}, {"isp", 0x1000, 8}, {"options", 2, 8}},
      .identity = {0xD1, 0x52},
      .adapter = true,
      .make = [](bool onAdapter) { return std::make_shared<Stc89Chip>(kStc89c52rcPart, onAdapter); },
      .listings = {"MPU STC STC89C52RC,STC89 2#d1,52,ff,ff", "MPU STC STC89C52RC*P44,STC89 2#d1,52,ff,ff"}}},
    {{.part = kStc89c516rdPart.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"ap", 0xEC00, 8}, {"isp", 0x1000, 8}, {"options", 2, 8}},
      .identity = {0xD1, 0xF6},
      .make = [](bool) { return std::make_shared<Stc89Chip>(kStc89c516rdPart); },
      .listings = {"MPU STC STC89C516RD+,STC89 6#d1,f6,ff,ff"}}},
    {{.part = kStc89le51adPart.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x1000, 8}, {"options", 2, 8}},
      .identity = {0xD2, 0x51},
      .adapter = true,
      .make = [](bool onAdapter) { return std::make_shared<Stc516Chip>(kStc89le51adPart, onAdapter); },
      .listings = {"MPU STC STC89LE51AD,STC516X2 1#d2,51,ff,ff", "MPU STC STC89LE51AD*P44,STC516X2 1#d2,51,ff,ff"}}},
    {{.part = kStc89le516adPart.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x10000, 8}, {"options", 2, 8}},
      .identity = {0xD2, 0x16},
      .make = [](bool) { return std::make_shared<Stc516Chip>(kStc89le516adPart); },
      .listings = {"MPU STC STC89LE516AD,STC516X2 5#d2,16,ff,ff"}}},
    {{.part = kStc12c2052Part.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x2000, 8}, {"options", 4, 8}},
      .make = [](bool) { return std::make_shared<Stc12Chip>(kStc12c2052Part); },
      .listings = {"MPU STC STC12C2052,STC12CX 2 pkg=20"}}},
    {{.part = kStc12c5052Part.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x5000, 8}, {"options", 4, 8}},
      .make = [](bool) { return std::make_shared<Stc12Chip>(kStc12c5052Part); },
      .listings = {"MPU STC STC12C5052,STC12CX 5 pkg=20"}}},
    {{.part = kStc12c5052p28Part.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x5000, 8}, {"options", 4, 8}},
      .reversible = false,
      .make = [](bool) { return std::make_shared<Stc12Chip>(kStc12c5052p28Part); },
      .listings = {"MPU STC STC12C5052-28,STC12CX 5 pkg=28"}}},
    {{.part = kStc12c5052p32Part.name,
      .family = ChipFamily::Mcs51,
      .memories = {{"code", 0x5000, 8}, {"options", 4, 8}},
      .reversible = false,
      .make = [](bool) { return std::make_shared<Stc12Chip>(kStc12c5052p32Part); },
      .listings = {"MPU STC STC12C5052-32,STC12CX 5 pkg=32"}}},
};

}  // namespace

}  // namespace sim
