// Simulated Atmel RD2-family flash 8051 parts (see Rd2FlashChip.h).
#include "sim/Rd2FlashChip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on Vcc: 6.5 V (the T89C51RD2 and AT89C51RD2 data
// sheets: -0.5 V to +6.5 V).
constexpr int kRd2FlashVccAbsMaxMv = 6500;

namespace {

using namespace pin51;
constexpr std::array<int, 8> kHigh = {21, 22, 23, 24, 25, 26, kP34, kP35};  // A8..A15
constexpr uint64_t kWriteNs = 5000000;                                      // page, erase, HSB: 5 ms

// P2.6 P2.7 P3.6 P3.7 P3.3 as a five-bit code, P2.6 first.
constexpr int Code(const char* levels) {
  int c = 0;
  for (int i = 0; i < 5; ++i) c = c << 1 | (levels[i] == '1');
  return c;
}
constexpr int kEntry = Code("11001"), kUnlock = Code("10100"), kPageLoad = Code("01010"),
              kPageProgram = Code("01110"), kErase = Code("10000"), kHsbLoad = Code("11000"),
              kHsbOrConfigLoad = Code("11011"), kConfigProgram = Code("11010"), kReadCode = Code("00111"),
              kReadId = Code("00001"), kReadConfig = Code("00000"), kReadHsb = Code("00011");

}  // namespace

Rd2FlashChip::Rd2FlashChip(const Rd2Part& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kRd2FlashVccAbsMaxMv), part_(part), memory_(size_t(part.size), 0xFF) {
  // The Hardware Security Byte's lock bits: any of them programmed refuses
  // page programming; security levels 2 and up (bit 1 or 2) also the code
  // read (FFh). The chip erase restores the HSB.
  answerProtection({.source = "Philips P89C51RB2/RC2/RD2 datasheet, \"Hardware Security Byte\" and its "
                              "security levels",
                    .locked = {0xF8},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Read HSB mode"});
}

std::vector<ChipModel::Memory> Rd2FlashChip::memories() {
  return {{"code", uint32_t(part_.size), 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
           [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }},
          {"hsb", 1, 8, [this](uint32_t) { return uint32_t(hsb_); },
           [this](uint32_t, uint32_t v) { hsb_ = uint8_t(v); }}};
}

std::optional<ChipModel::Memory> Rd2FlashChip::configuration() {
  // BSB, SBV and SSB in the order of the part's row.
  if (!partConfig() || partConfig()->locations.size() != 3) return std::nullopt;
  uint8_t* cells[] = {&bsb_, &bsv_, &ssb_};
  return Memory{"config", 3, 8, [this, cells](uint32_t i) { return readBack(partConfig()->locations[i], *cells[i]); },
                [cells](uint32_t i, uint32_t v) { *cells[i] = uint8_t(v); }};
}

int Rd2FlashChip::mode() const {
  return in(kP26) << 4 | in(kP27) << 3 | in(kP36) << 2 | in(kP37) << 1 | in(kP33);
}

bool Rd2FlashChip::programState() const {
  return vccMv() >= 4500 && vccMv() <= 5500 && in(kRst) && !in(kPsen) && eaMv() >= 4500;
}

void Rd2FlashChip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (vccMv() < 4500) entered_ = unlocked_ = false, unlockStep_ = 0;
  if (!programState()) {
    pulse_ = false;
    return;
  }
  if (fell(kAle)) {
    pulse_ = true;
    pulseStart_ = now;
    pulseMode_ = mode();
    pulseAddress_ = address(kHigh) & (part_.size - 1);
    pulseData_ = data();
  }
  if (rose(kAle) && pulse_) {
    pulse_ = false;
    strobe(p, pulseMode_, pulseAddress_, pulseData_, now - pulseStart_);
  }
}

void Rd2FlashChip::strobe(Programmer& p, int m, int a, uint8_t d, uint64_t width) {
  const bool at = part_.kind == Rd2Kind::At;
  if (at && m == kEntry) {
    entered_ = d == 0x69;
    return;
  }
  if (at && !entered_) {
    violation(p, Fmt("strobe in mode %02Xh before the entry code: ignored", m));
    return;
  }
  if (m == kUnlock) {
    if (d == 0x55) unlockStep_ = 1;
    else if (d == 0xAA && unlockStep_ == 1) unlocked_ = true;
    else unlockStep_ = 0;
    return;
  }
  const bool writes = m == kPageLoad || m == kPageProgram || m == kErase || m == kHsbLoad || m == kHsbOrConfigLoad ||
                      m == kConfigProgram;
  if (!writes) return;
  if (!unlocked_) {
    violation(p, Fmt("write strobe in mode %02Xh without the unlock: ignored", m));
    return;
  }
  const bool long_ = width >= kWriteNs;
  if (m == kPageLoad) {
    if (!page_.empty() && (page_.begin()->first & ~127) != (a & ~127)) page_.clear();
    page_[a] = d;
    return;
  }
  if (m == kPageProgram) {
    if (!long_ || page_.empty()) return;
    // Security level 2 and up (any of LB0-LB2 programmed): no further
    // parallel programming of the code.
    if ((hsb_ & 0x07) != 0x07) {
      violation(p, Fmt("page program at %04Xh refused: the HSB's lock bits are programmed (%02Xh)", a, hsb_));
      page_.clear();
      return;
    }
    // The page is the one whose address is on the pins at the pulse,
    // whatever addresses the loads had: the buffer's bytes go into it by
    // their offsets.
    const int page = a & ~127;
    const int loaded = page_.begin()->first & ~127;
    if (loaded != page &&
        violation(p, Fmt("page program at %04Xh with the bytes loaded for %04Xh: written into %04Xh", page, loaded,
                         page))) {
      page_.clear();
      return;
    }
    for (const auto& [address, byte] : page_) memory_[size_t(page | (address & 127))] &= byte;
    page_.clear();
    ++pages_;
    return;
  }
  if (m == kErase) {
    if (!long_) {
      violation(p, Fmt("erase pulse of %.3f ms, shorter than 5 ms: not erased", Us(width) / 1000));
      return;
    }
    std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
    hsb_ = 0xFF;
    page_.clear();
    ++erases_;
    return;
  }
  if (m == kHsbLoad) {
    hsbLatch_ = d;
    if (!at && long_) hsb_ &= d;
    return;
  }
  if (m == kHsbOrConfigLoad) {
    if (at) {
      if (long_) hsb_ &= hsbLatch_;
    } else {
      config_[a & 127] = d;
    }
    return;
  }
  // The configuration page program: the bytes loaded (the AT89C51RD2
  // loads them through the page buffer).
  if (!long_) return;
  std::map<int, uint8_t>& loaded = at ? page_ : config_;
  for (const auto& [address, byte] : loaded) {
    switch (address & 127) {
      case 0: bsb_ = byte; break;
      case 1: bsv_ = byte; break;
      case 5: ssb_ = byte; break;
      default: break;
    }
  }
  loaded.clear();
}

std::optional<uint8_t> Rd2FlashChip::readOut(Programmer&) {
  if (!programState() || !in(kAle) || in(kP27)) return std::nullopt;
  if (part_.kind == Rd2Kind::At && !entered_) return std::nullopt;
  const int a = address(kHigh) & (part_.size - 1);
  const auto idAt = [&](int offset) -> std::optional<uint8_t> {
    switch (offset) {
      case 0x30: return part_.id[0];
      case 0x31: return part_.id[1];
      case 0x60: return part_.id[2];
      case 0x61: return part_.id[3];
      default: return std::nullopt;
    }
  };
  const int m = mode();
  // Security levels 3 and 4 (LB1 or LB2 programmed): no verify.
  if (m == kReadCode) return (hsb_ & 0x06) == 0x06 ? memory_[size_t(a)] : uint8_t(0xFF);
  if (m == kReadHsb) return hsb_;
  if (m == kReadId) return idAt(a & 0xFF).value_or(0xFF);
  if (m == kReadConfig) {
    switch (a & 0xFF) {
      case 0: return uint8_t(readLocation("BSB", bsb_));
      case 1: return uint8_t(readLocation("BSV", bsv_));
      case 4: return hsb_;
      case 5: return uint8_t(readLocation("SSB", ssb_));
      default: return idAt(a & 0xFF).value_or(0xFF);
    }
  }
  return std::nullopt;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const Rd2Part& part, std::vector<std::string> listings) {
  return Mcs51Entry<Rd2FlashChip>(part, {{"code", uint32_t(part.size), 8}, {"hsb", 1, 8}},
                                  {part.id.begin(), part.id.end()}, std::move(listings));
}

const ChipRegistration kRd2[] = {
    Entry(kT89c51rc2Part, {"MPU ATMEL T89C51RC2,T89C51RC2 3"}),
    Entry(kT89c51rd2Part, {"MPU ATMEL T89C51RD2,T89C51RD2 4", "MPU ATMEL T89C51RD2*P44,T89C51RD2 4"}),
    Entry(kAt89c51rd2Part, {"MPU ATMEL AT89C51RD2,AT89C51RD2 4"}),
};

}  // namespace

}  // namespace sim
