// I2C serial EEPROM models.
#include "sim/I2cEeprom.h"

#include <memory>
#include <stdexcept>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kMs = 1000000;

const std::vector<I2cPart>& Parts() {
  static const std::vector<I2cPart> parts = {
      {"AT24C01A", 128, 8, I2cAddressing::OneByte, 0, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C02", 256, 8, I2cAddressing::OneByte, 0, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C04", 512, 16, I2cAddressing::OneByte, 1, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C08", 1024, 16, I2cAddressing::OneByte, 2, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C16", 2048, 16, I2cAddressing::OneByte, 3, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C32", 4096, 32, I2cAddressing::TwoBytes, 0, {1800, 5500, 7000}, 10 * kMs},
      {"AT24C64", 8192, 32, I2cAddressing::TwoBytes, 0, {1800, 5500, 7000}, 10 * kMs},
      {"AT24C128", 0x4000, 64, I2cAddressing::TwoBytes, 0, {1800, 5500, 7000}, 10 * kMs},
      {"AT24C256", 0x8000, 64, I2cAddressing::TwoBytes, 0, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C512", 0x10000, 128, I2cAddressing::TwoBytes, 0, {1800, 5500, 7000}, 5 * kMs},
      {"AT24C1024", 0x20000, 256, I2cAddressing::TwoBytes, 1, {1800, 5500, 7000}, 5 * kMs},
      {"X24C01", 128, 4, I2cAddressing::X24c01, 0, {4500, 5500, 7000}, 10 * kMs, false},
  };
  return parts;
}

}  // namespace

const I2cPart& I2cPartNamed(const std::string& name) {
  for (const I2cPart& p : Parts())
    if (name == p.name) return p;
  throw std::out_of_range("no I2C part " + name);
}

I2cEeprom::I2cEeprom(const I2cPart& part)
    : SerialChip(part.name, SerialDip8(kGnd, kVcc), kGnd, kVcc, part.supply), writeNs(part.writeNs), part_(part),
      array_(part.size, 0xFF) {
  nameSignal(kScl, "scl");
  noProtection("AT24C01..1024 and X24C01 datasheets: write protection is the WP pin's level at each write (the "
               "socket ties it); the part keeps no protection to set or read");
}

std::vector<ChipModel::Memory> I2cEeprom::memories() {
  return {{"array", uint32_t(array_.size()), 8, [this](uint32_t a) { return uint32_t(array_[a]); },
           [this](uint32_t a, uint32_t v) { array_[a] = uint8_t(v); }}};
}

void I2cEeprom::powerUp(Programmer& p) {
  state_ = State::Idle;
  transmitting_ = false;
  latched_.clear();
  traceSda(p);
}

void I2cEeprom::traceSda(Programmer& p) {
  if (!p.trace().enabled()) return;
  const int bus = outputOf(kSda) == 0 ? 0 : level(kSda);
  p.trace().record(p.clock().nowNs(), "sda", 1, bus);
}

void I2cEeprom::pullSda(Programmer& p, bool low) {
  setOutput(p, kSda, low ? 0 : -1);
  traceSda(p);
}

bool I2cEeprom::matches(uint8_t control) const {
  if ((control >> 4) != 0xA) return false;
  // The device-address bits not taken by block bits must match the A pins.
  const int pins = (level(kA2) << 2) | (level(kA1) << 1) | level(kA0);
  const int given = (control >> 1) & 7;
  const int mask = 7 & ~((1 << part_.blockBits) - 1);
  return (given & mask) == (pins & mask);
}

void I2cEeprom::start(Programmer& p) {
  state_ = State::Control;
  transmitting_ = false;
  bit_ = 0;
  shift_ = 0;
  ackPending_ = false;
  latched_.clear();  // a write only starts at STOP
  pullSda(p, false);
}

void I2cEeprom::stop(Programmer& p) {
  if (state_ == State::WriteData && !latched_.empty() && !(part_.writeProtectPin && level(kWp) == 1)) {
    writing_ = latched_;
    pointer_ = (latched_.back().first + 1) % part_.size;
    beginWrite(p, writeNs, "write cycle");
  }
  latched_.clear();
  state_ = State::Idle;
  transmitting_ = false;
  pullSda(p, false);
}

void I2cEeprom::finishWrite(Programmer& p) {
  for (const auto& [a, v] : writing_) array_[a] = v;
  writing_.clear();
}

void I2cEeprom::byteIn(Programmer& p, uint8_t b) {
  ackPending_ = false;
  switch (state_) {
    case State::Control: {
      controlBytes.push_back(b);
      if (busy()) {
        // Not acknowledged while it writes: the datasheets' acknowledge
        // polling. A byte more after it (an address or data sent on to the
        // busy chip) is an access the chip misses.
        ++nacksWhileBusy_;
        ignoredBytes_ = 0;
        state_ = State::Ignore;
        return;
      }
      if (part_.addressing == I2cAddressing::X24c01) {
        pointer_ = (b >> 1) % part_.size;
        ackPending_ = true;
        state_ = (b & 1) ? State::ReadData : State::WriteData;
        pageBase_ = pointer_;
        return;
      }
      if (!matches(b)) {
        state_ = State::Ignore;
        return;
      }
      ackPending_ = true;
      if (b & 1) {
        state_ = State::ReadData;  // from the address pointer
        return;
      }
      const uint32_t block = uint32_t((b >> 1) & ((1 << part_.blockBits) - 1));
      pointer_ = part_.addressing == I2cAddressing::TwoBytes ? block << 16 : block << 8;
      state_ = part_.addressing == I2cAddressing::TwoBytes ? State::AddressHigh : State::AddressLow;
      return;
    }
    case State::AddressHigh:
      pointer_ |= uint32_t(b) << 8;
      ackPending_ = true;
      state_ = State::AddressLow;
      return;
    case State::AddressLow:
      pointer_ = (pointer_ | b) % part_.size;
      pageBase_ = pointer_;
      ackPending_ = true;
      state_ = State::WriteData;
      return;
    case State::WriteData: {
      const uint32_t page = part_.page;
      const uint32_t at = (pageBase_ - pageBase_ % page) + (pageBase_ + uint32_t(latched_.size())) % page;
      latched_.emplace_back(at % part_.size, b);
      ackPending_ = true;
      return;
    }
    case State::Ignore:
      if (++ignoredBytes_ == 1 && busy()) refuseWhileBusy(p, "access");
      return;
    default:
      return;
  }
}

void I2cEeprom::edge(Programmer& p, int chipPin, int value) {
  if (chipPin == kSda) {
    traceSda(p);
    if (level(kScl) == 1) {
      if (value == 0) {
        start(p);
      } else {
        stop(p);
      }
    }
    return;
  }
  if (chipPin != kScl || state_ == State::Idle) return;
  if (transmitting_) {
    if (value == 1) {
      if (bit_ < 8) {
        ++bit_;  // the master samples our bit
      } else {
        masterAcked_ = level(kSda) == 0;  // the ninth clock
        bit_ = 9;
      }
      return;
    }
    if (bit_ < 8) {
      pullSda(p, ((shift_ >> (7 - bit_)) & 1) == 0);
    } else if (bit_ == 8) {
      pullSda(p, false);  // the master's acknowledge
    } else if (masterAcked_) {
      shift_ = array_[pointer_];
      pointer_ = (pointer_ + 1) % part_.size;
      bit_ = 0;
      pullSda(p, (shift_ & 0x80) == 0);
    } else {
      transmitting_ = false;  // no acknowledge: the read ends
      state_ = State::Idle;
      pullSda(p, false);
    }
    return;
  }
  if (value == 1) {
    if (bit_ < 8) {
      shift_ = uint8_t(shift_ << 1 | level(kSda));
      ++bit_;
    }
    return;
  }
  if (bit_ == 8) {  // eight bits in: acknowledge in the ninth clock
    byteIn(p, shift_);
    shift_ = 0;
    if (ackPending_) pullSda(p, true);
    bit_ = 9;
    return;
  }
  if (bit_ == 9) {  // the ninth clock ends
    bit_ = 0;
    if (state_ == State::ReadData && ackPending_) {
      transmitting_ = true;
      shift_ = array_[pointer_];
      pointer_ = (pointer_ + 1) % part_.size;
      pullSda(p, (shift_ & 0x80) == 0);
      return;
    }
    pullSda(p, false);
  }
}

namespace {

ChipEntry I2cEntry(const char* part, std::vector<std::string> listings) {
  const I2cPart& data = I2cPartNamed(part);
  return {.part = part,
          .family = ChipFamily::SerialMemory,
          .memories = {{"array", data.size, 8}},
          .hangs = true,
          .make = [part](bool) { return std::make_shared<I2cEeprom>(I2cPartNamed(part)); },
          .listings = std::move(listings)};
}

// The same part listed on the Wux model's window (the same seat).
ChipEntry WuxI2cEntry(const char* part, std::vector<std::string> listings) {
  ChipEntry e = I2cEntry(part, std::move(listings));
  e.part += "-WUX";
  e.programmer = Model::Wux;
  return e;
}

const ChipRegistration kI2cParts[] = {
    I2cEntry("AT24C01A", {"SER ATMEL AT24C01A,P24 1"}),
    I2cEntry("AT24C02", {"SER ATMEL AT24C02,P24 2"}),
    I2cEntry("AT24C04", {"SER ATMEL AT24C04,P24 3"}),
    I2cEntry("AT24C08", {"SER ATMEL AT24C08,P24 4"}),
    I2cEntry("AT24C16", {"SER ATMEL AT24C16,P24 5"}),
    I2cEntry("AT24C32", {"SER ATMEL AT24C32,P24 6"}),
    I2cEntry("AT24C64", {"SER ATMEL AT24C64,P24 7"}),
    I2cEntry("AT24C128", {"SER ATMEL AT24C128,P24 8"}),
    I2cEntry("AT24C256", {"SER ATMEL AT24C256,P24 9"}),
    I2cEntry("AT24C512", {"SER ATMEL AT24C512,P24 10"}),
    I2cEntry("AT24C1024", {"SER ATMEL AT24C1024,P24 11"}),
    I2cEntry("X24C01", {"SER XICOR X24C01,P24 12"}),
    WuxI2cEntry("AT24C01A", {"SER ATMEL AT24C01A,P24CWUX 1"}),
    WuxI2cEntry("AT24C02", {"SER ATMEL AT24C02,P24CWUX 2"}),
    WuxI2cEntry("AT24C04", {"SER ATMEL AT24C04,P24CWUX 3"}),
    WuxI2cEntry("AT24C08", {"SER ATMEL AT24C08,P24CWUX 4"}),
    WuxI2cEntry("AT24C16", {"SER ATMEL AT24C16,P24CWUX 5"}),
    WuxI2cEntry("AT24C32", {"SER ATMEL AT24C32,P24CWUX 6"}),
    WuxI2cEntry("AT24C64", {"SER ATMEL AT24C64,P24CWUX 7"}),
    WuxI2cEntry("AT24C128", {"SER ATMEL AT24C128,P24CWUX 8"}),
    WuxI2cEntry("AT24C256", {"SER ATMEL AT24C256,P24CWUX 9"}),
    WuxI2cEntry("AT24C512", {"SER ATMEL AT24C512,P24CWUX 10"}),
    WuxI2cEntry("AT24C1024", {"SER ATMEL AT24C1024,P24CWUX 11"}),
    WuxI2cEntry("X24C01", {"SER XICOR X24C01,P24CWUX 12"}),
};

}  // namespace

}  // namespace sim
