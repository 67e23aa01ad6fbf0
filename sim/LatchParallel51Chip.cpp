// IS89C5xA and PKS-01 / P89C54 / P89C58 in parallel programming mode (see
// LatchParallel51Chip.h).
#include "sim/LatchParallel51Chip.h"

#include <algorithm>
#include <cstdio>

#include "sim/At89c5xChip.h"
#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// The ISSI and PKS-01 data sheets at hand give Vcc no rating apart from the
// pins' 7.0 V.
constexpr int kLatchParallel51VccAbsMaxMv = 7000;

namespace {

using namespace pin51;
constexpr int kModeA = 14, kModeB = 13, kModeC = 12;  // PKS mode lines
constexpr std::array<int, 5> kIssiHigh = {21, 22, 23, 24, 25};     // A8..A12
constexpr std::array<int, 6> kPksHigh = {21, 22, 23, 24, 25, 26};  // A8..A13

}  // namespace

LatchParallel51Chip::LatchParallel51Chip(const LatchPart& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kLatchParallel51VccAbsMaxMv), part_(part), memory_(size_t(part.size), 0xFF) {
  if (part.kind == LatchKind::Pks)
    // The security byte: anything but FFh makes every read answer FFh; a
    // write still takes. The mode has no erase.
    answerProtection({.source = "no public PKS-01/P89C5x-PKS document: the security byte (the last byte) as "
                                "the window that programs these parts uses it; the mode has no erase",
                      .locked = {0x00},
                      .read = WhileProtected::ReadsOnes,
                      .verify = WhileProtected::ReadsOnes,
                      .erase = WhileProtected::Unaffected});
  else
    // Lock bit 1 disables further programming, lock bit 2 also the read.
    answerProtection({.source = "ISSI IS89C51/52 datasheet, \"Program Memory Lock Bits\"",
                      .locked = {7},
                      .read = WhileProtected::ReadsOnes,
                      .verify = WhileProtected::ReadsOnes,
                      .write = WhileProtected::Ignored,
                      .erase = WhileProtected::Clears});
}

std::vector<ChipModel::Memory> LatchParallel51Chip::memories() {
  // The PKS parts' last byte is their security byte, a memory of its own.
  const uint32_t code = uint32_t(part_.size - (part_.kind == LatchKind::Pks ? 1 : 0));
  std::vector<Memory> m = {{"code", code, 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
                            [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }}};
  if (part_.kind == LatchKind::Pks)
    m.push_back({"security", 1, 8, [this](uint32_t) { return uint32_t(memory_.back()); },
                 [this](uint32_t, uint32_t v) { memory_.back() = uint8_t(v); }});
  else
    m.push_back({"lock", 1, 3, [this](uint32_t) { return uint32_t(lockBits_); },
                 [this](uint32_t, uint32_t v) { lockBits_ = int(v & 7); }});
  return m;
}

bool LatchParallel51Chip::programState() const {
  if (vccMv() < part_.vccMinMv || vccMv() > part_.vccMaxMv || !in(kRst)) return false;
  if (part_.kind == LatchKind::Issi) return !in(kPsen);
  return in(kModeA) && !in(kModeB) && !in(kModeC);
}

int LatchParallel51Chip::address() const {
  const int a = part_.kind == LatchKind::Issi ? Mcs51PinChip::address(kIssiHigh) : Mcs51PinChip::address(kPksHigh);
  return a & (part_.size - 1);
}

uint8_t LatchParallel51Chip::code(int a) const {
  if (part_.kind == LatchKind::Pks && memory_.back() != 0xFF) return 0xFF;  // secured
  if (lockBits_ & 2) return 0xFF;
  return memory_[size_t(a)];
}

void LatchParallel51Chip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (!programState()) {
    pulse_ = false;
    return;
  }
  if (part_.kind == LatchKind::Issi) {
    if (rose(kP26) && in(kP27)) {
      command_ = data();
      commands_.push_back(command_);
    }
    if (fell(kAle)) {
      pulse_ = true;
      pulseStart_ = now;
      pulseAddress_ = address();
      pulseData_ = data();
    }
    if (rose(kAle) && pulse_) {
      pulse_ = false;
      pulseEnd(p, now - pulseStart_);
    }
    return;
  }
  const bool programMode = in(kAle) && in(kP36) && !in(kP35);
  if (rose(kP37) && programMode) {
    pulse_ = true;
    pulseStart_ = now;
    pulseAddress_ = address();
    pulseData_ = data();
  }
  if (fell(kP37) && pulse_) {
    pulse_ = false;
    pulseEnd(p, now - pulseStart_);
  }
}

void LatchParallel51Chip::pulseEnd(Programmer& p, uint64_t width) {
  if (part_.kind == LatchKind::Pks) {
    if (eaVppMv() < 11500 || eaVppMv() > 12500) {
      violation(p, Fmt("program pulse at %04Xh with Vpp at %d mV on EA: not programmed", pulseAddress_, eaVppMv()));
      return;
    }
    if (width < 5000 || width > 100000) {
      violation(p, Fmt("program pulse of %.3f us at %04Xh is outside 5-100 us", Us(width), pulseAddress_));
      if (strict()) return;
    }
    memory_[size_t(pulseAddress_)] &= pulseData_;
    ++writesDone_;
    return;
  }
  const bool programming = command_ == 0x40 || command_ == 0x20 || command_ == 0x60 || command_ == 0x70 ||
                           command_ == 0x80;
  if (!programming) return;
  if (eaVppMv() < 4500 || eaVppMv() > 5500) {
    violation(p, Fmt("command %02Xh pulse with Vpp at %d mV on EA: ignored", command_, eaVppMv()));
    return;
  }
  if (command_ == 0x40) {
    if (width < 20000 || width > 100000) {
      violation(p, Fmt("program pulse of %.3f us at %04Xh is outside 20-100 us", Us(width), pulseAddress_));
      if (strict()) return;
    }
    if (lockBits_ & 1) {
      violation(p, Fmt("program of %04Xh refused: lock bit 1 is programmed", pulseAddress_));
      return;
    }
    memory_[size_t(pulseAddress_)] &= pulseData_;
    ++writesDone_;
    return;
  }
  if (pulseData_ != 0xD0) {
    violation(p, Fmt("command %02Xh without its D0h confirmation: ignored", command_));
    return;
  }
  const uint64_t minimum = command_ == 0x20 ? 100000000 : 500000;
  if (width < minimum) {
    violation(p, Fmt("command %02Xh pulse of %.3f us, shorter than %.0f us: ignored", command_, Us(width),
                     Us(minimum)));
    return;
  }
  if (command_ == 0x20) {
    std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
    lockBits_ = 0;
    ++erasesDone_;
    return;
  }
  lockBits_ |= 1 << ((command_ - 0x60) >> 4);
}

std::optional<uint8_t> LatchParallel51Chip::readOut(Programmer&) {
  if (!programState()) return std::nullopt;
  if (part_.kind == LatchKind::Pks) {
    if (in(kAle) || in(kP36) || in(kP37) || !in(kP35)) return std::nullopt;
    return code(address());
  }
  if (in(kP27) || !in(kAle)) return std::nullopt;
  const int a = address();
  if (command_ == 0xC0) return code(a);
  if (command_ != 0x90) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    if (a == 0x30 + i) return part_.signature[size_t(i)];
  return uint8_t(0xFF);
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const LatchPart& part, std::vector<std::string> listings) {
  const bool pks = part.kind == LatchKind::Pks;
  std::vector<ChipEntry::MemoryInfo> memories = {{"code", uint32_t(part.size - (pks ? 1 : 0)), 8}};
  memories.push_back(pks ? ChipEntry::MemoryInfo{"security", 1, 8} : ChipEntry::MemoryInfo{"lock", 1, 3});
  return Mcs51Entry<LatchParallel51Chip>(
      part, std::move(memories),
      pks ? std::vector<uint8_t>{} : std::vector<uint8_t>{part.signature.begin(), part.signature.end()},
      std::move(listings));
}

const ChipRegistration kLatchParts[] = {
    Entry(kIs89c51aPart, {"MPU ISSI IS89C51A,IS89C52 1#d5,51,ff,ff"}),
    Entry(kIs89c52aPart, {"MPU ISSI IS89C52A,IS89C52 2#d5,52,ff,ff", "MPU ISSI IS89C52A*P44,IS89C52 2#d5,52,ff,ff"}),
    Entry(kIs89lv51aPart, {"MPU ISSI IS89LV51A,IS89C52 3#d5,51,ff,ff"}),
    Entry(kIs89lv52aPart, {"MPU ISSI IS89LV52A,IS89C52 4#d5,52,ff,ff"}),
    Entry(kPks01Part, {"MPU PKS PKS-01,PKS010 1", "MPU PKS PKS-01*P44,PKS010 1"}),
    Entry(kP89c54Part, {"MPU PHILIPS P89C54,PKS010 2"}),
    // The PKS-01 window refuses its P89C58 row (it has no A14/A15): chosen
    // there, the part is told why and nothing is switched on.
    [] {
      ChipEntry e = Entry(kP89c58Part, {});
      e.refusedListings = {"MPU PHILIPS P89C58,PKS010 3"};
      return e;
    }(),
};

}  // namespace

}  // namespace sim
