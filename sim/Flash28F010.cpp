// Intel 28F010 bulk-erase flash model.
#include "sim/Flash28F010.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr std::array<int, 8> kData = {13, 14, 15, 17, 18, 19, 20, 21};
const std::vector<int> kAddr = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2};  // A0..A16
constexpr int kVpp = 1, kCe = 22, kOe = 24, kWe = 31, kA9 = 26;
constexpr int kVpplMv = 6500, kVpphMinMv = 11400, kVpphMaxMv = 12600;

}  // namespace

Flash28F010::Flash28F010() : ByteWideChip("28F010", 32, 5, 0x20000, kAddr, kData, 16, 32) {
  // 28F010 datasheet: Vcc -2.0 V to +7.0 V.
  rateSupply({32}, 7000);
  noProtection("Intel 28F010 datasheet: no block or chip protection; program and erase need Vpp at 12 V");
}

int Flash28F010::ratingMillivolts(int chipPin) const {
  if (chipPin == kVpp) return 14000;
  return chipPin == kA9 ? 13500 : 7000;
}

bool Flash28F010::commandsOn(const Programmer& p) const {
  const int mv = millivolts(p, kVpp);
  return mv >= kVpphMinMv && mv <= kVpphMaxMv;
}

// Vpp taken away resets the command register (the chip reads its array).
void Flash28F010::followVpp(Programmer& p) {
  if (state_ == State::Read || commandsOn(p)) return;
  endPulse(p, p.clock().nowNs());
  state_ = State::Read;
}

void Flash28F010::powerChanged(Programmer&, bool) {
  state_ = State::Read;
  pulsesOn_.clear();
  erasePulsesOn_ = 0;
}

bool Flash28F010::outputsOn(Programmer& p) { return !high(p, kCe) && !high(p, kOe); }

int Flash28F010::dataOut(Programmer& p) {
  followVpp(p);
  const uint32_t a = address(p);
  const int a9 = millivolts(p, kA9);
  if (state_ == State::Identifier || (a9 >= 11500 && a9 <= 13000)) return (a & 1) ? kDevice : kManufacturer;
  if (state_ == State::EraseVerify || state_ == State::ProgramVerify) {
    ++verifyReads_;
    return array()[latched_];
  }
  return array()[a];
}

void Flash28F010::edge(Programmer& p, int chipPin, bool level) {
  // A write cycle ends at the rising edge of WE# with CE# low and OE# high.
  if (chipPin != kWe || !level || high(p, kCe) || !high(p, kOe)) return;
  followVpp(p);
  const int vpp = millivolts(p, kVpp);
  if (vpp < kVpplMv) return;  // read-only
  if (!commandsOn(p)) {
    violation(p, "write cycle with Vpp at " + std::to_string(vpp) + " mV, between VPPL and VPPH");
    return;
  }
  write(p, address(p), dataIn(p));
  invalidate();
}

// The program or erase running since the last write ends now.
void Flash28F010::endPulse(Programmer& p, uint64_t now) {
  const uint64_t width = now - pulseStartNs_;
  if (state_ == State::Programming) {
    bool acts = rules().pulse(now, "program", width, kProgramMinNs, UINT64_MAX);
    acts = rules().pulseCount(now, "program", pulsesOn_.add(latched_), kMaxProgramPulses) && acts;
    if (!acts) return;
    ++programPulses_;
    array()[latched_] &= programData_;
  } else if (state_ == State::Erasing) {
    bool acts = rules().pulse(now, "erase", width, kEraseMinNs, UINT64_MAX);
    acts = rules().pulseCount(now, "erase", ++erasePulsesOn_, kMaxErasePulses) && acts;
    const auto notZero = std::find_if(array().begin(), array().end(), [](uint8_t b) { return b != 0; });
    if (notZero != array().end()) {
      char text[96];
      std::snprintf(text, sizeof text, "erase pulse with byte %05x at %02x, not programmed to 00h first (over-erase)",
                    unsigned(notZero - array().begin()), *notZero);
      acts = !violation(p, text) && acts;
    }
    if (!acts) return;
    ++erasePulses_;
    if (neverFinishes()) return;
    erased_ += width;
    if (erased_ < eraseNs) return;
    erased_ = 0;
    array().assign(array().size(), 0xFF);
    pulsesOn_.clear();
  }
}

void Flash28F010::write(Programmer& p, uint32_t address, uint8_t data) {
  const uint64_t now = p.clock().nowNs();
  const State was = state_;
  if (was == State::Programming || was == State::Erasing) endPulse(p, now);
  latched_ = address;
  switch (was) {
    case State::EraseSetup:
      if (data == 0x20) {
        state_ = State::Erasing;
        pulseStartNs_ = now;
        return;
      }
      break;
    case State::ProgramSetup:
      state_ = State::Programming;
      programData_ = data;
      pulseStartNs_ = now;
      return;
    case State::Reset1:
      if (data == 0xFF) {
        state_ = State::Read;
        return;
      }
      break;
    default:
      break;
  }
  switch (data) {
    case 0x00: state_ = State::Read; break;
    case 0x90: state_ = State::Identifier; break;
    case 0x20: state_ = State::EraseSetup; break;
    case 0xA0: state_ = State::EraseVerify; break;
    case 0x40: state_ = State::ProgramSetup; break;
    case 0xC0: state_ = State::ProgramVerify; break;
    case 0xFF: state_ = State::Reset1; break;
    default: state_ = State::Read; break;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

const ChipRegistration k28F010{{.part = "28F010",
                                .family = ChipFamily::JedecFlash,
                                .memories = {{"array", 0x20000, 8}},
                                .identity = {Flash28F010::kManufacturer, Flash28F010::kDevice},
                                .aliases = {"I28F010"},
                                .hangs = true,
                                .make = [](bool) { return std::make_shared<Flash28F010>(); },
                                .listings = {"EPR INTEL I28F010,PI28F 4 #89 B4 00 00"}}};

}  // namespace

}  // namespace sim
