// Intel 28F001BX boot-block flash model.
#include "sim/BootBlockFlash.h"

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr std::array<int, 8> kData = {13, 14, 15, 17, 18, 19, 20, 21};
const std::vector<int> kAddr = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2};  // A0..A16
constexpr int kVpp = 1, kCe = 22, kOe = 24, kRp = 30, kWe = 31, kA9 = 26;
constexpr int kVhhMinMv = 11400, kVhhMaxMv = 12600;
constexpr uint8_t kReady = 0x80, kEraseError = 0x20, kProgramError = 0x10, kVppLow = 0x08;

}  // namespace

BootBlockFlash::BootBlockFlash(bool topBoot)
    : ByteWideChip(topBoot ? "28F001BX-T" : "28F001BX-B", 32, 5, 0x20000, kAddr, kData, 16, 32), top_(topBoot) {
  // 28F001BX datasheet: Vcc -2.0 V to +7.0 V.
  rateSupply({32}, 7000);
  noProtection("Intel 28F001BX datasheet: the boot block's lock is the level of RP# (or OE#) at VHH during each "
               "program or erase; the part keeps no protection to set or read");
  if (top_) {
    blocks_ = {{0x00000, 0x1C000, false}, {0x1C000, 0x1000, false}, {0x1D000, 0x1000, false}, {0x1E000, 0x2000, true}};
  } else {
    blocks_ = {{0x00000, 0x2000, true}, {0x02000, 0x1000, false}, {0x03000, 0x1000, false}, {0x04000, 0x1C000, false}};
  }
}

int BootBlockFlash::ratingMillivolts(int chipPin) const {
  if (chipPin == kVpp) return 14000;
  return chipPin == kRp || chipPin == kOe || chipPin == kA9 ? 13500 : 7000;
}

const BootBlockFlash::Block& BootBlockFlash::blockOf(uint32_t address) const {
  for (const Block& b : blocks_)
    if (address >= b.start && address < b.start + b.size) return b;
  return blocks_.front();
}

bool BootBlockFlash::unlocked(const Programmer& p) const {
  const auto vhh = [&](int pin) {
    const int mv = millivolts(p, pin);
    return mv >= kVhhMinMv && mv <= kVhhMaxMv;
  };
  return vhh(kRp) || vhh(kOe);
}

bool BootBlockFlash::vppHigh(const Programmer& p) const {
  const int mv = millivolts(p, kVpp);
  return mv >= kVhhMinMv && mv <= kVhhMaxMv;
}

void BootBlockFlash::powerChanged(Programmer&, bool) {
  mode_ = Mode::Array;
  status_ = kReady;
}

// Called before every event, with the supplies as that event left them:
// an operation whose time has passed ends; otherwise the conditions it
// needs must hold from this event on.
void BootBlockFlash::advance(Programmer& p) {
  if (!rules().busy()) return;
  if (!neverFinishes() && rules().due(p.clock().nowNs())) {
    finish(p);
    return;
  }
  vppHeld_ = vppHeld_ && vppHigh(p);
  unlockHeld_ = unlockHeld_ && (!bootOperation_ || unlocked(p));
}

// The operation's time has passed: it takes effect when its conditions
// held to the end.
void BootBlockFlash::finish(Programmer& p) {
  rules().endBusy();
  const uint8_t error = programming_ ? kProgramError : kEraseError;
  if (!vppHeld_) {
    status_ = kReady | kVppLow | error;
  } else if (!unlockHeld_) {
    violation(p, "boot block unlock removed before the operation ended");
    status_ = kReady | error;
  } else if (programming_) {
    ++programs_;
    array()[target_] &= data_;
    if (bootOperation_) {
      if (lowestUnlocked_ < 0 || target_ < lowestUnlocked_) lowestUnlocked_ = target_;
      highestUnlocked_ = std::max<int64_t>(highestUnlocked_, target_);
    }
    status_ = kReady;
  } else {
    ++blockErases_;
    const Block& b = blockOf(target_);
    std::fill(array().begin() + long(b.start), array().begin() + long(b.start + b.size), 0xFF);
    status_ = kReady;
  }
  invalidate();
}

bool BootBlockFlash::outputsOn(Programmer& p) { return high(p, kRp) && !high(p, kCe) && !high(p, kOe); }

int BootBlockFlash::dataOut(Programmer& p) {
  const uint32_t a = address(p);
  const int a9 = millivolts(p, kA9);
  if (mode_ == Mode::Identifier || (a9 >= 11500 && a9 <= 13000)) return (a & 1) ? deviceCode() : kManufacturer;
  if (mode_ == Mode::Status || rules().busy()) return rules().busy() ? (status_ & ~kReady) : status_;
  return array()[a];
}

void BootBlockFlash::edge(Programmer& p, int chipPin, bool level) {
  if (chipPin == kRp && !level) {  // deep power-down resets the machine
    if (rules().busy()) violation(p, "RP# low while busy with the " + rules().busyWith());
    rules().endBusy();
    mode_ = Mode::Array;
    status_ = kReady;
    invalidate();
    return;
  }
  if (chipPin != kWe || !level || !high(p, kRp) || high(p, kCe) || !high(p, kOe)) return;
  write(p, address(p), dataIn(p));
  invalidate();
}

void BootBlockFlash::write(Programmer& p, uint32_t address, uint8_t data) {
  const uint64_t now = p.clock().nowNs();
  if (rules().busy()) {
    if (data == 0x70) {
      mode_ = Mode::Status;
    } else {
      rules().writeWhileBusy(now, "write cycle");
    }
    return;
  }
  const Mode was = mode_;
  if (was == Mode::ProgramSetup || was == Mode::EraseSetup) {
    mode_ = Mode::Status;
    const bool program = was == Mode::ProgramSetup;
    if (!program && data != 0xD0) {
      status_ |= kEraseError | kProgramError;  // command sequence error
      return;
    }
    const Block& b = blockOf(address);
    const uint8_t error = program ? kProgramError : kEraseError;
    if (!vppHigh(p)) {
      status_ |= kVppLow | error;
      return;
    }
    if (b.boot && !unlocked(p)) {
      status_ |= error;  // the boot block is locked
      return;
    }
    programming_ = program;
    target_ = address;
    data_ = data;
    bootOperation_ = b.boot;
    vppHeld_ = unlockHeld_ = true;
    status_ &= ~kReady;
    const uint64_t ns = program ? programNs : (b.size > 0x2000 ? mainBlockEraseNs : smallBlockEraseNs);
    if (neverFinishes()) {
      rules().beginBusyForever(now, program ? "byte program" : "block erase");
    } else {
      rules().beginBusy(now, ns, program ? "byte program" : "block erase");
    }
    return;
  }
  switch (data) {
    case 0xFF: mode_ = Mode::Array; break;
    case 0x90: mode_ = Mode::Identifier; break;
    case 0x70: mode_ = Mode::Status; break;
    case 0x50:
      status_ = kReady;
      break;
    case 0x20: mode_ = Mode::EraseSetup; break;
    case 0x40:
    case 0x10: mode_ = Mode::ProgramSetup; break;
    default: break;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry BootBlockEntry(bool top) {
  return {.part = top ? "28F001BX-T" : "28F001BX-B",
          .family = ChipFamily::JedecFlash,
          .memories = {{"array", 0x20000, 8}},
          .identity = {BootBlockFlash::kManufacturer, uint8_t(top ? 0x94 : 0x95)},
          .hangs = true,
          .make = [top](bool) { return std::make_shared<BootBlockFlash>(top); },
          .listings = {top ? "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00" : "EPR INTEL I28F001BX-B,PI28F001 2 #89 95 00 00"},
          // The boot block takes 12 V on OE# beside Vpp.
          .programmer = Model::Sarn};
}

const ChipRegistration kBootBlockFlash{BootBlockEntry(true)};

}  // namespace

}  // namespace sim
