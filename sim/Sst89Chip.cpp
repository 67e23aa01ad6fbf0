// Simulated SST FlashFlex51 and P89V51Rx2 parts in external host mode (see
// Sst89Chip.h).
#include "sim/Sst89Chip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on Vcc: 7.0 V (the FlashFlex51 data sheet).
constexpr int kSst89VccAbsMaxMv = 7000;

namespace {

using namespace pin51;
constexpr std::array<int, 8> kHigh = {21, 22, 23, 24, 25, 26, kP34, kP35};  // A8..A15
constexpr uint64_t kProgramNs = 40000;       // byte program, configuration and security bits
constexpr uint64_t kEraseNs = 150000000;     // chip erase

// Mode codes: P3.7 P3.6 P2.7 P2.6.
constexpr int kRead = 0b1100, kId = 0b0000, kProgram = 0b1110, kErase = 0b0001, kControl = 0b1001, kClockCode = 0b1000,
              kSb1 = 0b1111, kSb2 = 0b0011, kSb3 = 0b0101;

}  // namespace

Sst89Chip::Sst89Chip(const Sst89Part& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kSst89VccAbsMaxMv),
      part_(part),
      block0_(size_t(part.block0), 0xFF),
      block1_(size_t(part.block1), 0xFF) {
  // Any security bit programmed: the array takes no bytes and gives none
  // (no output in the read mode); the chip erase clears the bits.
  answerProtection({.source = "SST89C54/58 and SST89E/V5x datasheets, \"Security Lock\"",
                    .locked = {7},
                    .read = WhileProtected::NoAnswer,
                    .verify = WhileProtected::NoAnswer,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears});
}

std::vector<ChipModel::Memory> Sst89Chip::memories() {
  return {{"block0", uint32_t(part_.block0), 8, [this](uint32_t a) { return uint32_t(block0_[a]); },
           [this](uint32_t a, uint32_t v) { block0_[a] = uint8_t(v); }},
          {"block1", uint32_t(part_.block1), 8, [this](uint32_t a) { return uint32_t(block1_[a]); },
           [this](uint32_t a, uint32_t v) { block1_[a] = uint8_t(v); }},
          {"config bits", 1, 5, [this](uint32_t) { return uint32_t(config_); },
           [this](uint32_t, uint32_t v) { config_ = uint8_t(v & 0x1F); }}};
}

std::optional<ChipModel::Memory> Sst89Chip::protection() {
  return Memory{"security", 1, 3, [this](uint32_t) { return uint32_t(security_); },
                [this](uint32_t, uint32_t v) { security_ = uint8_t(v & 7); }};
}

int Sst89Chip::mode() const { return in(kP37) << 3 | in(kP36) << 2 | in(kP27) << 1 | in(kP26); }

int Sst89Chip::address() const { return Mcs51PinChip::address(kHigh); }

bool Sst89Chip::busy(Programmer& p) const { return p.clock().nowNs() < busyUntil_; }

uint8_t* Sst89Chip::cell(int a) {
  if (part_.overlay && block_ == 1 && a < part_.block1) return &block1_[size_t(a)];
  if (a < part_.block0) return &block0_[size_t(a)];
  const int top = 0x10000 - part_.block1;
  if (!part_.overlay && a >= top) return &block1_[size_t(a - top)];
  return nullptr;
}

void Sst89Chip::changed(Programmer& p) {
  const bool inHost = powered() && in(kRst) && !in(kPsen);
  if (hostMode_ && !inHost) {
    if (busy(p)) violation(p, Fmt("host mode left %.1f us before the %s ended", Us(busyUntil_ - p.clock().nowNs()),
                                  busyWith_));
    hostMode_ = false;
    armed_ = false;
    block_ = 0;  // a reset returns to block 0
  }
  if (!hostMode_ && inHost && fell(kPsen)) hostMode_ = true;
  // Read-ID arms host mode for the other commands.
  if (hostMode_ && mode() == kId) armed_ = true;
  if (!hostMode_ || !fell(kAle)) return;
  const int m = mode();
  if (m == kRead || m == kId) return;  // a read mode: PROG starts nothing
  if (!armed_) {
    violation(p, Fmt("command %X%X%X%X before a Read-ID armed host mode: refused", m >> 3 & 1, m >> 2 & 1, m >> 1 & 1,
                     m & 1));
    return;
  }
  if (busy(p)) {
    violation(p, Fmt("PROG pulse %.1f us before the %s ended", Us(busyUntil_ - p.clock().nowNs()), busyWith_));
    if (strict()) return;
  }
  command(p, m, address(), data());
}

void Sst89Chip::command(Programmer& p, int m, int a, uint8_t d) {
  const uint64_t now = p.clock().nowNs();
  const int high = a >> 8 & 0xFF;
  const auto control = [&](const char* name, uint8_t bit) {
    config_ |= bit;
    commands_.push_back(name);
    busyUntil_ = now + kProgramNs;
    busyWith_ = name;
  };
  switch (m) {
    case kProgram: {
      busyUntil_ = now + kProgramNs;
      busyWith_ = "byte program";
      if (security_ != 0) return;  // a locked chip takes no bytes
      if (uint8_t* c = cell(a)) *c &= d;
      return;
    }
    case kErase:
      std::fill(block0_.begin(), block0_.end(), uint8_t(0xFF));
      std::fill(block1_.begin(), block1_.end(), uint8_t(0xFF));
      security_ = 0;
      holdStuckBits();
      config_ = 0;
      ++erases_;
      busyUntil_ = now + kEraseNs;
      busyWith_ = "chip erase";
      return;
    case kSb1:
    case kSb2:
    case kSb3: {
      const int bit = m == kSb1 ? 0 : m == kSb2 ? 1 : 2;
      security_ |= uint8_t(1 << bit);
      holdStuckBits();
      commands_.push_back(Fmt("SB%d", bit + 1));
      busyUntil_ = now + kProgramNs;
      busyWith_ = "security bit";
      return;
    }
    case kControl:
      if (part_.remapBits) {
        if (high == 0x00) control("RB1", kRb1);
        return;
      }
      switch (high) {
        case 0x55:
          block_ = 0;
          commands_.push_back("select block 0");
          return;
        case 0xA5:
          block_ = 1;
          commands_.push_back("select block 1");
          return;
        case 0x5A: control("SC0", kSc0); return;
        case 0xAA: control("SC1", kSc1); return;
        default: return;
      }
    case kClockCode:
      if (part_.remapBits && high == 0x00) control("RB0", kRb0);
      if (!part_.remapBits && high == 0x55) control("clock", kClock);
      return;
    default: return;
  }
}

std::optional<uint8_t> Sst89Chip::readOut(Programmer& p) {
  if (!hostMode_) return std::nullopt;
  const int m = mode();
  if (m != kRead && m != kId) return std::nullopt;
  if (busy(p) && strict()) return std::nullopt;
  const int a = address();
  if (m == kId) {
    return a == 0x30 ? kMaker : a == 0x31 ? part_.device : uint8_t(0xFF);
  }
  if (!armed_ || security_ != 0) return std::nullopt;
  const uint8_t* c = cell(a);
  return c ? *c : uint8_t(0xFF);
}

void Sst89Chip::sampled(Programmer& p, int chipPin) {
  // One read of the byte samples its eight pins at one instant: logged once.
  const uint64_t now = p.clock().nowNs();
  if (!busy(p) || now == earlyReadNs_ || !hostMode_ || (mode() != kRead && mode() != kId) ||
      std::find(kData.begin(), kData.end(), chipPin) == kData.end())
    return;
  earlyReadNs_ = now;
  violation(p, Fmt("read %.1f us before the %s ended", Us(busyUntil_ - now), busyWith_));
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const Sst89Part& part, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Sst89,
          .memories = {{"block0", uint32_t(part.block0), 8}, {"block1", uint32_t(part.block1), 8},
                       {"config bits", 1, 5}},
          .identity = {Sst89Chip::kMaker, part.device},
          .adapter = true,
          .make = [&part](bool onAdapter) { return std::make_shared<Sst89Chip>(part, onAdapter); },
          .listings = std::move(listings)};
}
const ChipRegistration kParts[] = {
    Entry(kSst89c54Part, {"MPU SST SST89C54,SST89C5X 1#bf,e0,ff,ff"}),
    Entry(kSst89c58Part, {"MPU SST SST89C58,SST89C5X 2#bf,e1,ff,ff"}),
    Entry(kSst89e554rcPart, {"MPU SST SST89E554RC,SST89E554 3#bf,e2,ff,ff"}),
    Entry(kSst89e564rdPart, {"MPU SST SST89E564RD,SST89E564 4#bf,e4,ff,ff"}),
    Entry(kP89v51rb2Part, {"MPU PHILIPS P89V51RB2,P89V51RD2 2#bf,95,ff,ff"}),
    Entry(kP89v51rc2Part, {"MPU PHILIPS P89V51RC2,P89V51RD2 3#bf,94,ff,ff"}),
    Entry(kP89v51rd2Part, {"MPU PHILIPS P89V51RD2,P89V51RD2 4#bf,91,ff,ff"}),
};

}  // namespace

}  // namespace sim
