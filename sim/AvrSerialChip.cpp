// The small AVR microcontrollers in their serial programming modes.
#include "sim/AvrSerialChip.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Names.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// SCK high and low: more than two cycles of the chip's 1 MHz clock.
constexpr uint64_t kSckMinNs = 2000;

std::string Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

std::string Hex(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v & 0xFFu);
  return b;
}

}  // namespace

// ---- The SPI interface -----------------------------------------------------------------

AvrSpiPort::AvrSpiPort(AvrSpiSet set, AvrSerialTiming timing, AvrSerialMemory& memory, ViolationLog& log)
    : set_(set), timing_(timing), memory_(memory), log_(log), page_(16, 0xFFFF) {}

void AvrSpiPort::settle(uint64_t nowNs) {
  if (pending_ && nowNs >= busyUntil_) {
    pending_();
    pending_ = nullptr;
  }
}

void AvrSpiPort::lose(uint64_t nowNs) {
  if (!pending_) return;
  log_.add(nowNs, "Vcc switched off " + Ms(nowNs - busyFrom_) + " after a serial write, before its " +
                      Ms(busyUntil_ - busyFrom_) + (log_.strict() ? ": the write is lost" : ""));
  if (!log_.strict()) pending_();
  pending_ = nullptr;
}

void AvrSpiPort::update(uint64_t nowNs, bool powered, bool reset, bool sck, bool mosi) {
  settle(nowNs);
  if (powered != powered_) {
    if (!powered) lose(nowNs);
    powered_ = powered;
    // Power-up with SCK low starts the count at the next edge.
    bitCount_ = strayBits_;
    position_ = 0;
    enabled_ = false;
    page_.assign(page_.size(), 0xFFFF);
  }
  if (reset != reset_) {
    reset_ = reset;
    // A RESET pulse puts the chip back in step; RESET high leaves the mode.
    bitCount_ = strayBits_;
    position_ = 0;
    out_ = 0;
    misoLevel_ = 0;
    if (reset) enabled_ = false;
  }
  if (sck == sck_) return;
  const uint64_t width = nowNs - sckEdgeNs_;
  sck_ = sck;
  sckEdgeNs_ = nowNs;
  if (!active()) return;
  if (width < kSckMinNs &&
      log_.add(nowNs, "SCK " + std::string(sck ? "low" : "high") + " for " + std::to_string(width) +
                          " ns: the chip needs more than two clock cycles (2 us)"))
    return;
  if (sck) {  // rising edge: sample MOSI
    in_ = uint8_t(in_ << 1 | (mosi ? 1 : 0));
    return;
  }
  // Falling edge: the next output bit.
  if (++bitCount_ == 8) {
    bitCount_ = 0;
    byteDone(nowNs);
  } else {
    misoLevel_ = (out_ >> (7 - bitCount_)) & 1;
  }
}

void AvrSpiPort::byteDone(uint64_t nowNs) {
  frame_[size_t(position_)] = in_;
  if (++position_ == 4) {
    position_ = 0;
    execute(nowNs);
  }
  out_ = answerFor(position_);
  misoLevel_ = out_ >> 7;
}

uint8_t AvrSpiPort::answerFor(int position) const {
  // Only an instruction taken in step is echoed: its first byte must be one
  // of the part's instruction codes.
  static constexpr uint8_t kCodes[] = {0xAC, 0x20, 0x28, 0x40, 0x48, 0x4C, 0xA0, 0xC0, 0x30, 0x38, 0x50, 0x58};
  if (position == 0 || std::find(std::begin(kCodes), std::end(kCodes), frame_[0]) == std::end(kCodes)) return 0x00;
  if (position == 3 && enabled_) return readData();
  // A chip not yet ready does not answer the Programming Enable.
  if (position == 2 && frame_[0] == 0xAC && frame_[1] == 0x53 && ignoreEnables_ > 0) return 0x00;
  return frame_[size_t(position - 1)];
}

uint8_t AvrSpiPort::readData() const {
  AvrSerialMemory& m = memory_;
  const uint8_t b0 = frame_[0], b1 = frame_[1], b2 = frame_[2];
  const bool locked = !(m.lockBits() & 0x01) && !(m.lockBits() & 0x02);  // LB1 and LB2: read-out off
  const int words = int(m.flash().size() / 2);
  switch (b0) {
    case 0x20:
    case 0x28: {
      if (locked) return 0x00;
      const int w = ((b1 << 8) | b2) % words;
      return m.flash()[size_t(w) * 2 + (b0 == 0x28 ? 1 : 0)];
    }
    case 0xA0:
      if (locked) return 0x00;
      return m.eeprom().empty() ? 0xFF : m.eeprom()[size_t(b2) % m.eeprom().size()];
    case 0x30:
      return (b2 & 3) < 3 ? m.signature()[size_t(b2 & 3)] : 0xFF;
    case 0x38:
      return set_ == AvrSpiSet::Tiny26 ? m.calibration(b2 & 3) : 0xFF;
    case 0x50:
      return set_ == AvrSpiSet::Tiny26 ? m.readAs("fuse low", m.fuse(0)) : 0xFF;
    case 0x58:
      if (set_ == AvrSpiSet::At90s2323) {
        // LB1 bit 7, LB2 bit 6 over the fuse bits (SPIEN 5, FSTRT/RCEN 0).
        uint8_t lockRead = 0xFF;
        if (!(m.lockBits() & 0x01)) lockRead &= 0x7F;
        if (!(m.lockBits() & 0x02)) lockRead &= 0xBF;
        const uint8_t lockBits = m.bitsOf("lock");
        return uint8_t((m.readAs("fuse", m.fuse(0)) & ~lockBits) | (lockRead & lockBits));
      }
      return b1 == 0x08 ? m.readAs("fuse high", m.fuse(1)) : m.readAs("lock", uint8_t(m.lockBits() | 0xFC));
    default:
      return frame_[2];
  }
}

void AvrSpiPort::start(uint64_t nowNs, uint64_t ns, std::function<void()> write) {
  busyFrom_ = nowNs;
  busyUntil_ = nowNs + ns;
  pending_ = std::move(write);
}

void AvrSpiPort::execute(uint64_t nowNs) {
  AvrSerialMemory& m = memory_;
  const uint8_t b0 = frame_[0], b1 = frame_[1], b2 = frame_[2], b3 = frame_[3];
  const bool enable = b0 == 0xAC && b1 == 0x53;
  if (enable) {
    if (ignoreEnables_ > 0) {
      --ignoreEnables_;
      return;
    }
    enabled_ = true;
  }
  if (!enabled_ || enable) return;
  ++instructions_;
  if (nowNs < busyUntil_ &&
      log_.add(nowNs, "instruction " + Hex(b0) + " " + Hex(b1) + " " + Ms(nowNs - busyFrom_) +
                          " after a write, before its " + Ms(busyUntil_ - busyFrom_)))
    return;
  settle(nowNs);
  const bool writeLocked = !(m.lockBits() & 0x01);  // LB1: no further programming
  const int words = int(m.flash().size() / 2);
  const auto guarded = [&](const char* what) {
    if (!writeLocked) return true;
    log_.add(nowNs, std::string(what) + " with LB1 programmed is ignored");
    return false;
  };
  switch (b0) {
    case 0xAC:
      if ((b1 & 0xE0) == 0x80) {  // chip erase
        start(nowNs, timing_.eraseNs, [&m] {
          std::fill(m.flash().begin(), m.flash().end(), 0xFF);
          std::fill(m.eeprom().begin(), m.eeprom().end(), 0xFF);
          m.setLockBits(0xFF);
        });
      } else if (set_ == AvrSpiSet::At90s2323 && (b1 & 0xF9) == 0xF9) {  // lock bits in byte 2
        const uint8_t bits = uint8_t(((b1 >> 1) & 1) | (((b1 >> 2) & 1) << 1) | 0xFC);
        start(nowNs, timing_.lockNs, [&m, bits] { m.setLockBits(uint8_t(m.lockBits() & bits)); });
      } else if (set_ == AvrSpiSet::At90s2323 && (b1 & 0xFE) == 0xBE) {  // FSTRT/RCEN
        if (!guarded("fuse write")) return;
        const uint8_t bit = b1 & 1;
        start(nowNs, timing_.fuseNs, [&m, bit] { m.setFuse(0, bit); });
      } else if (set_ == AvrSpiSet::Tiny26 && (b1 & 0xE0) == 0xE0) {  // lock bits in byte 4
        const uint8_t bits = uint8_t(b3 | 0xFC);
        start(nowNs, timing_.lockNs, [&m, bits] { m.setLockBits(uint8_t(m.lockBits() & bits)); });
      } else if (set_ == AvrSpiSet::Tiny26 && (b1 == 0xA0 || b1 == 0xA8)) {
        if (!guarded("fuse write")) return;
        const int k = b1 == 0xA8 ? 1 : 0;
        start(nowNs, timing_.fuseNs, [&m, k, b3] { m.setFuse(k, b3); });
      }
      return;
    case 0x40:
    case 0x48: {
      if (set_ == AvrSpiSet::Tiny26) {  // page buffer load
        uint16_t& word = page_[size_t(b2) & 0x0F];
        word = b0 == 0x40 ? uint16_t((word & 0xFF00) | b3) : uint16_t((word & 0x00FF) | b3 << 8);
        return;
      }
      if (!guarded("flash write")) return;
      const size_t at = size_t(((b1 << 8) | b2) % words) * 2 + (b0 == 0x48 ? 1 : 0);
      start(nowNs, timing_.flashNs, [&m, at, b3] { m.flash()[at] &= b3; });
      return;
    }
    case 0x4C: {
      if (set_ != AvrSpiSet::Tiny26 || !guarded("page write")) return;
      const size_t first = size_t(((((b1 << 8) | b2) % words) & ~0x0F)) * 2;
      const std::vector<uint16_t> page = page_;
      page_.assign(page_.size(), 0xFFFF);
      start(nowNs, timing_.flashNs, [&m, first, page] {
        for (size_t i = 0; i < page.size(); ++i) {
          m.flash()[first + 2 * i] &= uint8_t(page[i]);
          m.flash()[first + 2 * i + 1] &= uint8_t(page[i] >> 8);
        }
      });
      return;
    }
    case 0xC0: {
      if (m.eeprom().empty() || !guarded("EEPROM write")) return;
      const size_t at = size_t(b2) % m.eeprom().size();
      start(nowNs, timing_.eepromNs, [&m, at, b3] { m.eeprom()[at] = b3; });  // erases itself first
      return;
    }
    default:
      return;  // reads start nothing
  }
}

// ---- The 8-pin AT90S2323 and AT90S2343 --------------------------------------------

namespace {

// AT90S2323/2343 (1004): SPIEN programmed and FSTRT (2323) / RCEN (2343)
// as shipped; every serial write 9 ms, the erase 18 ms (avrdude.conf).
constexpr AvrSerialTiming k2343Timing = {9'000'000, 9'000'000, 18'000'000, 9'000'000, 9'000'000};
const std::vector<AvrSerialPart> kSerialParts = {
    {"AT90S2323", {0x1E, 0x91, 0x02}, 2048, 128, 0xDF, k2343Timing, 2700},
    {"AT90S2343", {0x1E, 0x91, 0x03}, 2048, 128, 0xDE, k2343Timing, 2700},
};

constexpr AvrSpiPins kDip8 = {1, 7, 5, 6, 8, 4};

// The chip's MISO in the programmer's trace, under its socket pin's name.
void TraceMiso(Programmer& p, int socketPin, int level, int& traced) {
  if (socketPin == 0 || level == traced) return;
  traced = level;
  p.trace().recordPin(p.clock().nowNs(), socketPin, level);
}

}  // namespace

const std::vector<AvrSerialPart>& AvrSerialParts() { return kSerialParts; }

const AvrSerialPart* FindAvrSerialPart(std::string_view name) {
  for (const auto& p : kSerialParts)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

Seat AvrSerialSpiSeat() { return Dip(8, 17).supplyPins(kDip8.gnd, kDip8.vcc); }

AvrSerialChip::AvrSerialChip(const AvrSerialPart& part, Seat seat)
    : ChipModel(part.name, std::move(seat)),
      part_(part),
      pins_(kDip8),
      flash_(size_t(part.flashBytes), 0xFF),
      eeprom_(size_t(part.eepromBytes), 0xFF),
      fuses_(part.fuseDefault),
      spi_(AvrSpiSet::At90s2323, part.timing, *this, log()) {
  // LB1 disables further programming, LB1 and LB2 also the verify (the
  // reads give 00h); only the chip erase clears them.
  answerProtection({.source = "Atmel AT90S2323/2343 datasheet, \"Serial Programming\" and Lock Bit Protection "
                              "Modes",
                    .locked = {0},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Read Lock and Fuse Bits instruction (58h)"});
  watchOutputs();
  watchRunning(pins_.reset);
  // AT90S2323/2343 (1004), absolute maximum ratings: 6.6 V operating.
  rateSupply({pins_.vcc}, 6600);
}

std::vector<ChipModel::Memory> AvrSerialChip::memories() {
  return {{"flash", uint32_t(flash_.size()), 8, [this](uint32_t a) { return uint32_t(flash_[a]); },
           [this](uint32_t a, uint32_t v) { flash_[a] = uint8_t(v); }},
          {"eeprom", uint32_t(eeprom_.size()), 8, [this](uint32_t a) { return uint32_t(eeprom_[a]); },
           [this](uint32_t a, uint32_t v) { eeprom_[a] = uint8_t(v); }}};
}

void AvrSerialChip::advance(Programmer& p) { spi_.settle(p.clock().nowNs()); }
void AvrSerialChip::onPin(Programmer& p, int, int) { update(p); }
void AvrSerialChip::onSupplies(Programmer& p) { update(p); }

void AvrSerialChip::update(Programmer& p) {
  const bool powered = grounded(p, pins_.gnd) && supplyMillivolts(p, pins_.vcc) >= part_.minOperatingMv;
  // RESET has a pull-up: low only while driven low.
  const bool reset = !(contacts(pins_.reset) && drivenLevel(p, pins_.reset) == 0);
  spi_.update(p.clock().nowNs(), powered, reset, drivenLevel(p, pins_.sck) == 1, drivenLevel(p, pins_.mosi) == 1);
  TraceMiso(p, socketPin(pins_.miso), spi_.active() ? spi_.miso() : -1, tracedMiso_);
}

int AvrSerialChip::output(Programmer& p, int chipPin) {
  if (chipPin == pins_.miso && spi_.active()) return spi_.miso();
  return -1;
}

// With Vcc on and RESET low the chip's MISO is its serial programming
// output.
void AvrSerialChip::enabledOutputs(Programmer&, PinSet& out) {
  if (spi_.active()) out.set(size_t(pins_.miso));
}

// RESET has a pull-up: powered, the chip runs unless RESET is held low.
const char* AvrSerialChip::running(Programmer& p) {
  if (!grounded(p, pins_.gnd) || supplyMillivolts(p, pins_.vcc) == 0) return nullptr;
  if (contacts(pins_.reset) && (drivenLevel(p, pins_.reset) == 0 || grounded(p, pins_.reset))) return nullptr;
  return "RESET not held low with Vcc on";
}

// ---- The ATtiny26: parallel and SPI --------------------------------------------------

namespace {

// ATtiny26 (1477): PB0 MOSI 1, PB1 MISO 2, PB2 SCK 3, VCC 5, GND 6, RESET
// (PB7) 10, AVCC 15, AGND 16. The serial writes: a flash page 4.5 ms, an
// EEPROM byte 9 ms, the erase 9 ms, fuses and lock 9 ms (avrdude.conf).
constexpr AvrSpiPins kTiny26 = {10, 3, 1, 2, 5, 6};
constexpr AvrSerialTiming kTiny26Timing = {4'500'000, 9'000'000, 9'000'000, 9'000'000, 9'000'000};

}  // namespace

Seat Tiny26SpiSeat() { return Dip(20, 9).supplyPins(kTiny26.gnd, kTiny26.vcc); }

Seat Tiny26SpiAdapterSeat() {
  std::vector<int> map(21, 0);
  map[1] = 6;   // MOSI
  map[2] = 7;   // MISO
  map[3] = 8;   // SCK
  map[10] = 9;  // RESET
  map[5] = map[15] = 40;
  map[6] = map[16] = 20;
  return AdapterSeat(std::move(map), kTiny26.gnd, kTiny26.vcc);
}

AvrTiny26Chip::AvrTiny26Chip(const AvrPagePart& part, Seat seat)
    : AvrPageSocketChip(part, std::move(seat)), spi_(AvrSpiSet::Tiny26, kTiny26Timing, *this, log()) {}

uint8_t AvrTiny26Chip::fuse(int k) { return k == 0 ? chip().fuseLow() : chip().fuseHigh(); }

void AvrTiny26Chip::setFuse(int k, uint8_t value) {
  AvrPageChip& c = chip();
  if (k == 0) {
    c.setFuses(value, c.fuseHigh(), c.fuseExt());
    return;
  }
  // SPIEN (high bit 3) cannot be changed in serial mode; bits 5-7 read 1.
  const uint8_t high = uint8_t((value & ~0x08) | (c.fuseHigh() & 0x08) | 0xE0);
  c.setFuses(c.fuseLow(), high, c.fuseExt());
}

uint8_t AvrTiny26Chip::lockBits() { return uint8_t(chip().lock() | 0xFC); }
void AvrTiny26Chip::setLockBits(uint8_t value) { chip().setLock(uint8_t((chip().lock() & 0xFC) | (value & 0x03))); }
std::array<uint8_t, 3> AvrTiny26Chip::signature() { return chip().part().signature; }
uint8_t AvrTiny26Chip::calibration(int i) {
  return i < chip().part().calibrationCount ? chip().part().calibration[size_t(i)] : 0xFF;
}

void AvrTiny26Chip::advance(Programmer& p) {
  AvrHvSocket::advance(p);
  spi_.settle(p.clock().nowNs());
}

void AvrTiny26Chip::onPin(Programmer& p, int chipPin, int level) {
  AvrHvSocket::onPin(p, chipPin, level);
  updateSpi(p);
}

void AvrTiny26Chip::onSupplies(Programmer& p) {
  AvrHvSocket::onSupplies(p);
  updateSpi(p);
}

void AvrTiny26Chip::updateSpi(Programmer& p) {
  const bool powered = grounded(p, kTiny26.gnd) && supplyMillivolts(p, kTiny26.vcc) >= chip().part().minOperatingMv;
  const bool reset = !(contacts(kTiny26.reset) && drivenLevel(p, kTiny26.reset) == 0);
  spi_.update(p.clock().nowNs(), powered, reset, drivenLevel(p, kTiny26.sck) == 1, drivenLevel(p, kTiny26.mosi) == 1);
  TraceMiso(p, socketPin(kTiny26.miso), spi_.active() ? spi_.miso() : -1, tracedMiso_);
}

void AvrTiny26Chip::enabledOutputs(Programmer& p, PinSet& out) {
  AvrHvSocket::enabledOutputs(p, out);
  if (spi_.active()) out.set(size_t(kTiny26.miso));
}

int AvrTiny26Chip::output(Programmer& p, int chipPin) {
  if (chipPin == kTiny26.miso && spi_.active()) return spi_.miso();
  return AvrHvSocket::output(p, chipPin);
}

// output() answers on MISO besides the pins of the parallel mode.
void AvrTiny26Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  AvrHvSocket::levelledPins(p, held, out);
  if (held.test(size_t(kTiny26.miso)) && output(p, kTiny26.miso) >= 0) out.set(size_t(kTiny26.miso));
}

std::shared_ptr<ChipModel> MakeTiny26Chip(const AvrPagePart& part, bool onAdapter) {
  return std::make_shared<AvrTiny26Chip>(part, onAdapter ? Tiny26SpiAdapterSeat() : Tiny26SpiSeat());
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kAvrSerialChipRegistered = [] {
  for (const AvrSerialPart& part : kSerialParts) {
    const AvrSerialPart* p = &part;
    char line[96];
    std::snprintf(line, sizeof line, "MPU ATMEL %s,AT90S2323 %d #%02X %02X %02X 00", part.name,
                  std::string(part.name) == "AT90S2323" ? 1 : 2, part.signature[0], part.signature[1],
                  part.signature[2]);
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Avr,
                      .memories = {{"flash", uint32_t(part.flashBytes), 8}, {"eeprom", uint32_t(part.eepromBytes), 8}},
                      .identity = {part.signature.begin(), part.signature.end()},
                      .make = [p](bool) { return std::make_shared<AvrSerialChip>(*p); },
                      .listings = {line}});
  }
  return true;
}();

}  // namespace

}  // namespace sim
