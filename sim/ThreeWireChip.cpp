// Three-wire 16-bit serial EEPROM models.
#include "sim/ThreeWireChip.h"

#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

Seat SeatOf(bool af) {
  if (!af) return SerialDip8(ThreeWireChip::kGnd, ThreeWireChip::kVcc);
  // The AF package at socket row 12: its pin 1 is the DIP's pin 3.
  return AdapterSeat({0, 28, 29, 12, 13, 14, 15, 26, 27}, ThreeWireChip::kGnd, ThreeWireChip::kVcc);
}

uint32_t Reverse(uint32_t v, int bits) {
  uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((v >> i) & 1) << (bits - 1 - i);
  return r;
}

}  // namespace

ThreeWireChip::ThreeWireChip(ThreeWireKind kind, bool afPackage)
    : SerialChip(kind == ThreeWireKind::Ak6420 ? (afPackage ? "AK6420AF" : "AK6420") : "BR9016", SeatOf(afPackage),
                 kGnd, kVcc, {2700, 5500, 7000}),
      kind_(kind), words_(kind == ThreeWireKind::Ak6420 ? 256 : 1024, 0xFFFF) {
  nameSignal(kCs, "cs");
  nameSignal(kSk, "sk");
  nameSignal(kDi, "di");
  nameSignal(kDo, "do", true);
  noProtection("AK6420 and BR9016 datasheets: write enable and disable instructions only (off at power-up); no "
               "stored protection");
}

std::vector<ChipModel::Memory> ThreeWireChip::memories() {
  return {{"array", uint32_t(words_.size()), 16, [this](uint32_t a) { return uint32_t(words_[a]); },
           [this](uint32_t a, uint32_t v) { words_[a] = uint16_t(v); }}};
}

void ThreeWireChip::powerUp(Programmer& p) {
  enabled_ = false;
  selected_ = level(kCs) == 1;
  bits_ = 0;
  op_ = Op::None;
}

void ThreeWireChip::finishWrite(Programmer& p) {
  words_[pendingWord_ % words_.size()] = pendingData_;
  if (selected_) setOutput(p, kDo, 1);  // ready
}

void ThreeWireChip::decode(Programmer& p) {
  const uint16_t instr = uint16_t(shift_);
  instructions.push_back(instr);
  if (busy()) {
    refuseWhileBusy(p, "instruction");
    op_ = Op::Ignored;
    return;
  }
  const uint32_t n = uint32_t(words_.size());
  if (kind_ == ThreeWireKind::Ak6420) {
    const uint32_t code = instr >> 9, address = instr & 0x1FF;
    word_ = (address / 2) % n;
    switch (code) {
      case 0x54: op_ = Op::Read; break;     // 1010100
      case 0x52: op_ = Op::Write; break;    // 1010010
      case 0x51: op_ = (address & 0x100) ? Op::Enable : Op::Ignored; break;
      case 0x50: op_ = (address & 0x100) ? Op::Ignored : Op::Disable; break;
      default: op_ = Op::Ignored; break;
    }
  } else {
    const uint32_t fixed = instr >> 12, code = (instr >> 10) & 3, address = Reverse(instr & 0x3FF, 10);
    word_ = address % n;
    if (fixed != 0xA) {
      op_ = Op::Ignored;
    } else if (code == 2) {
      op_ = Op::Read;
    } else if (code == 1) {
      op_ = Op::Write;
    } else if (code == 0) {
      const uint32_t top = (instr >> 8) & 3;
      op_ = top == 3 ? Op::Enable : top == 0 ? Op::Disable : Op::Ignored;
    } else {
      op_ = Op::Ignored;
    }
  }
  if (op_ == Op::Enable) enabled_ = true;
  if (op_ == Op::Disable) enabled_ = false;
  if (op_ == Op::Read) {
    sending_ = true;
    outWord_ = words_[word_];
    outBit_ = 0;
  }
}

int ThreeWireChip::nextOutputBit() {
  if (outBit_ == 16) {
    word_ = (word_ + 1) % uint32_t(words_.size());
    outWord_ = words_[word_];
    outBit_ = 0;
  }
  const int i = outBit_++;
  return kind_ == ThreeWireKind::Ak6420 ? (outWord_ >> (15 - i)) & 1 : (outWord_ >> i) & 1;
}

void ThreeWireChip::edge(Programmer& p, int chipPin, int value) {
  if (chipPin == kCs) {
    selected_ = value == 1;
    bits_ = 0;
    shift_ = 0;
    op_ = Op::None;
    sending_ = false;
    // While selected and busy, DO tells ready (1) or busy (0).
    setOutput(p, kDo, selected_ && busy() ? 0 : -1);
    return;
  }
  if (chipPin != kSk || !selected_) return;
  if (value == 0) {
    if (sending_) setOutput(p, kDo, nextOutputBit());
    return;
  }
  if (op_ == Op::Read || op_ == Op::Ignored || op_ == Op::Enable || op_ == Op::Disable) return;
  shift_ = shift_ << 1 | uint32_t(level(kDi));
  ++bits_;
  if (bits_ == 16) {
    decode(p);
    shift_ = 0;
    return;
  }
  if (bits_ == 32 && op_ == Op::Write) {
    const uint16_t data = kind_ == ThreeWireKind::Ak6420 ? uint16_t(shift_) : uint16_t(Reverse(shift_ & 0xFFFF, 16));
    op_ = Op::Ignored;
    if (!enabled_) {
      violation(p, "write without the write enable instruction");
      return;
    }
    if (level(kWc) == 1) return;  // write control high: the write is inhibited
    pendingWord_ = word_;
    pendingData_ = data;
    beginWrite(p, writeNs, "word write");
    setOutput(p, kDo, 0);  // busy
  }
}

namespace {

ChipEntry ThreeWireEntry(const char* part, ThreeWireKind kind, bool af, std::vector<std::string> listings) {
  return {.part = part,
          .family = ChipFamily::SerialMemory,
          .memories = {{"array", kind == ThreeWireKind::Ak6420 ? 256u : 1024u, 16}},
          .reversible = !af,
          .hangs = true,
          .make = [kind, af](bool) { return std::make_shared<ThreeWireChip>(kind, af); },
          .listings = std::move(listings)};
}

const ChipRegistration kThreeWire[] = {
    ThreeWireEntry("AK6420", ThreeWireKind::Ak6420, false, {"SER AKM AK6420,AK64SCI 1 len=512 dly=9 vcc=5000"}),
    ThreeWireEntry("AK6420AF", ThreeWireKind::Ak6420, true, {"SER AKM AK6420AF,AK64SCI 2 len=512 dly=9 vcc=5000"}),
    ThreeWireEntry("BR9016", ThreeWireKind::Br9016, false, {"SER ROHM BR9016,BR90 1 len=2048 dly=9 vcc=5000"}),
};

}  // namespace

}  // namespace sim
