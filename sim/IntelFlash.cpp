// Intel command-set boot-block flash behind a package image.
#include "sim/IntelFlash.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000, kS = 1000000000ull;
constexpr uint32_t kParamWords = 0x1000, kMainWords = 0x8000;
constexpr uint8_t kReady = 0x80, kEraseError = 0x20, kProgramError = 0x10, kVppLow = 0x08, kLocked = 0x02;

constexpr SupplyRating kRating = {.vccMinMv = 2700, .vccMaxMv = 3600, .vccAbsMaxMv = 3600, .vppAbsMaxMv = 14000};

}  // namespace

IntelFlash::IntelFlash(const IntelFlashPart& part, const PackagePins& pins)
    : PackageChip(part.name, pins, kRating), part_(part) {
  setArraySize(part.words * 2, 16);
  programNs = 12 * kUs;
  paramEraseNs = 500 * kMs;
  mainEraseNs = 1 * kS;
  if (part.topBoot) {
    for (uint32_t a = 0; a < part.words - kMainWords; a += kMainWords) blocks_.push_back(a);
    for (uint32_t a = part.words - kMainWords; a < part.words; a += kParamWords) blocks_.push_back(a);
  } else {
    for (uint32_t a = 0; a < kMainWords; a += kParamWords) blocks_.push_back(a);
    for (uint32_t a = kMainWords; a < part.words; a += kMainWords) blocks_.push_back(a);
  }
  locked.assign(blocks_.size(), true);
  lockedDown.assign(blocks_.size(), false);
  lockDowns.assign(blocks_.size(), 0);
  protectionRegister = {0xFFFE, 0x1234, 0x5678, 0x9ABC, 0xDEF0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  // The protected state: every block locked down (the 2Fh lock-down);
  // a locked block's program or erase fails with SR1 and SR4 (or SR5).
  answerProtection({.source = "Intel 3 Volt Advanced+ Boot Block Flash Memory datasheet (290645): block locking "
                              "(locked at power-up, 60h/01h lock, 60h/D0h unlock, 60h/2Fh lock-down)",
                    .locked = std::vector<uint32_t>(blocks_.size(), 3),
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Ignored,
                    .lockRead = "Read Identifier (90h): a block's lock state at its base + 2 (DQ0 locked, DQ1 "
                                "locked down)"});
}

std::vector<ChipModel::Memory> IntelFlash::memories() {
  std::vector<Memory> m = PackageChip::memories();
  m.push_back({"protection register", uint32_t(protectionRegister.size()), 16,
               [this](uint32_t i) { return uint32_t(protectionRegister[i]); },
               [this](uint32_t i, uint32_t v) { protectionRegister[i] = uint16_t(v); }});
  return m;
}

std::optional<ChipModel::Memory> IntelFlash::protection() {
  return Memory{"lock", uint32_t(blocks_.size()), 2,
                [this](uint32_t b) { return (locked[b] ? 1u : 0u) | (lockedDown[b] ? 2u : 0u); },
                [this](uint32_t b, uint32_t v) {
                  locked[b] = (v & 1) != 0;
                  lockedDown[b] = (v & 2) != 0;
                }};
}

size_t IntelFlash::blockOf(uint32_t word) const {
  const auto it = std::upper_bound(blocks_.begin(), blocks_.end(), word % part_.words);
  return size_t(it - blocks_.begin()) - 1;
}

void IntelFlash::powerChanged(Programmer&, bool on) {
  rules().endBusy();
  busy_ = false;
  mode_ = Mode::Array;
  pending_ = Pending::None;
  status_ = kReady;
  std::fill(lockedDown.begin(), lockedDown.end(), false);  // a lock-down lasts until the power goes
  if (on) std::fill(locked.begin(), locked.end(), true);  // every block locked at power-up
}

void IntelFlash::finish() {
  if (erasingBlock_ >= 0) {
    const size_t b = size_t(erasingBlock_);
    const uint32_t end = b + 1 < blocks_.size() ? blocks_[b + 1] : part_.words;
    fillBytes(blocks_[b] * 2, end * 2, 0xFF);
  }
  erasingBlock_ = -1;
  busy_ = false;
  rules().endBusy();
  status_ |= kReady;
}

void IntelFlash::advance(Programmer& p) {
  if (busy_ && !neverFinishes() && p.clock().nowNs() >= busyUntil_) finish();
}

uint64_t IntelFlash::busyRemainingNs(Programmer& p) {
  if (!busy_) return 0;
  if (neverFinishes()) return kNeverReady;
  return busyUntil_ - p.clock().nowNs();
}

bool IntelFlash::vppOk(Programmer& p) {
  const int mv = vppMillivolts(p);
  if ((mv >= 1650 && mv <= 3600) || (mv >= 11400 && mv <= 12600)) return true;
  if (mv > 1000) violation(p, "VPP at " + std::to_string(mv) + " mV while programming, outside 1.65-3.6 V and 11.4-12.6 V");
  status_ |= kVppLow;
  return false;
}

uint16_t IntelFlash::busRead(Programmer& p, uint32_t address, int) {
  if (busy_) return status_;
  switch (mode_) {
    case Mode::Status:
      return status_;
    case Mode::Identifier: {
      const uint32_t a = address % part_.words;
      if (a == 0) return 0x0089;
      if (a == 1) return part_.device;
      if (a >= 0x80 && a <= 0x88) return protectionRegister[a - 0x80];
      const size_t b = blockOf(a);
      if (a - blocks_[b] == 2) return (locked[b] ? 1 : 0) | (lockedDown[b] ? 2 : 0);
      return 0;
    }
    case Mode::Array:
      break;
  }
  return arrayUnit(address % part_.words, 16);
}

void IntelFlash::busWrite(Programmer& p, uint32_t address, uint16_t data, int) {
  const uint64_t now = p.clock().nowNs();
  const uint8_t d = uint8_t(data);
  const uint32_t a = address % part_.words;
  if (busy_) {
    if (d == 0x70) {
      mode_ = Mode::Status;
      return;
    }
    rules().writeWhileBusy(now, "write cycle");
    return;
  }
  const Pending pending = pending_;
  pending_ = Pending::None;
  const auto begin = [&](uint64_t ns, const char* what) {
    status_ &= uint8_t(~kReady);
    busy_ = true;
    busyUntil_ = now + ns;
    if (neverFinishes()) {
      rules().beginBusyForever(now, what);
    } else {
      rules().beginBusy(now, ns, what);
    }
  };
  switch (pending) {
    case Pending::Program: {
      mode_ = Mode::Status;
      const size_t b = blockOf(a);
      if (!vppOk(p)) {
        status_ |= kProgramError;
        return;
      }
      if (locked[b]) {
        status_ |= kProgramError | kLocked;
        return;
      }
      ++programs_;
      programUnit(a, data, 16);
      begin(programNs, "word program");
      return;
    }
    case Pending::Erase: {
      mode_ = Mode::Status;
      const size_t b = blockOf(a);
      if (d != 0xD0) {
        status_ |= kEraseError | kProgramError;  // command sequence error
        return;
      }
      if (!vppOk(p)) {
        status_ |= kEraseError;
        return;
      }
      if (locked[b]) {
        status_ |= kEraseError | kLocked;
        return;
      }
      ++erases_;
      erasingBlock_ = int(b);
      const uint32_t end = b + 1 < blocks_.size() ? blocks_[b + 1] : part_.words;
      begin(end - blocks_[b] > kParamWords ? mainEraseNs : paramEraseNs, "block erase");
      return;
    }
    case Pending::Lock: {
      mode_ = Mode::Status;
      const size_t b = blockOf(a);
      if (d == 0x01 || d == 0x2F) {
        locked[b] = true;
        if (d == 0x2F) {
          lockedDown[b] = true;
          ++lockDowns[b];
        }
      } else if (d == 0xD0) {
        locked[b] = false;
      } else {
        status_ |= kEraseError | kProgramError;
      }
      return;
    }
    case Pending::Protection: {
      mode_ = Mode::Status;
      if (a < 0x80 || a > 0x88 || (a >= 0x81 && a <= 0x84) || (a >= 0x85 && !(protectionRegister[0] & 0x0002)) ||
          !vppOk(p)) {
        status_ |= kProgramError | kLocked;
        return;
      }
      ++protectionWrites_;
      protectionRegister[a - 0x80] &= data;
      begin(programNs, "protection register program");
      return;
    }
    case Pending::None:
      break;
  }
  switch (d) {
    case 0xFF: mode_ = Mode::Array; break;
    case 0x90: mode_ = Mode::Identifier; break;
    case 0x70: mode_ = Mode::Status; break;
    case 0x50: status_ = kReady; break;
    case 0x40:
    case 0x10: pending_ = Pending::Program; break;
    case 0x20: pending_ = Pending::Erase; break;
    case 0x60: pending_ = Pending::Lock; break;
    case 0xC0: pending_ = Pending::Protection; break;
    default: break;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

const IntelFlashPart k800C3B = {"28F800C3B", 0x80000, 0x88C1, false};

// The Intel command-set window, row 1 ("intel48tsop16.bit"): 1 MB is mem=4;
// "oth=6" unlocks every block before it is erased and while programming.
const ChipRegistration kParts[] = {
    {{.part = k800C3B.name,
      .family = ChipFamily::PackageFlash,
      .memories = {{"array", k800C3B.words, 16}, {"protection register", 9, 16}},
      .identity = {0x89, 0x00, 0xC1, 0x88},
      .reversible = false,
      .hangs = true,
      .make = [](bool) {
        return std::make_shared<IntelFlash>(
            k800C3B, PackagePins{.vcc = 21, .gnd = {11, 30}, .vpp = 45, .contacts = 0xBCFFFFFFFFFFull});
      },
      .listings = {"EPR INTEL 28F800C3B,F640 1 mem=4 vcc=3300 oth=6 dly=4"},
      .vccMillivolts = 3300}},
};

}  // namespace

}  // namespace sim
