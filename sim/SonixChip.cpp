// Sonix serial-programmed microcontrollers in the socket.
#include "sim/SonixChip.h"

#include <cstdio>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

// The two entry keys, as (line 1, line 5) byte pairs: the read form, and
// the write form that differs in its last pair.
constexpr std::array<std::array<uint8_t, 2>, 8> kReadKey = {
    {{0x69, 0x6A}, {0x96, 0x95}, {0x96, 0x95}, {0x69, 0x6A}, {0x96, 0x95}, {0x69, 0x6A}, {0x69, 0x6A}, {0x97, 0x94}}};
constexpr std::array<uint8_t, 2> kWriteLastPair = {0x96, 0x94};

constexpr int kFrameClocks = 64;  // 32 protocol bits, two clocks each
constexpr uint64_t kPulseNs = 40000;
constexpr int kVddMin = 4500, kVddMax = 5500, kVppMin = 11500, kVppMax = 13000;

// Key bit k (0..63) of a form: (line 1, line 5).
std::array<int, 2> KeyBit(int k, bool write, bool other) {
  const int pair = k / 8, bit = 7 - k % 8;
  std::array<uint8_t, 2> bytes = kReadKey[size_t(pair)];
  if (write && pair == 7) bytes = kWriteLastPair;
  if (other && pair == 3) bytes[0] ^= 0x10;  // another series: one bit apart
  return {(bytes[0] >> bit) & 1, (bytes[1] >> bit) & 1};
}

std::string Us(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f us", double(ns) / 1000.0);
  return b;
}

}  // namespace

const std::vector<SonixImagePins>& SonixImages() {
  static const std::vector<SonixImagePins> images = {
      {"sn8p2602a.bit", {0, 17, 18, 19, 20, 21, 22}, 23, 26, 27},
      {"sn8p25pin14_16.bit", {0, 14, 15, 16, 18, 19, 21}, 22, 23, 25},
      {"sn8p2604pin28.bit", {0, 11, 12, 13, 14, 15, 16}, 17, 18, 19},
  };
  return images;
}

const SonixImagePins* FindSonixImage(std::string_view image) {
  for (const SonixImagePins& pins : SonixImages())
    if (image == pins.image) return &pins;
  return nullptr;
}

const std::vector<SonixPart>& SonixParts() {
  // Sizes and supply pins from the datasheets' pinouts; the ID words are
  // the simulator's own.
  static const std::vector<SonixPart> parts = {
      {"SN8P2602A", 1024, 0x2602, 18, 12, 14, 5, 4, "sn8p2602a.bit", "MPU SONIX SN8P2602A,SN8P2602 1 len=1024"},
      {"SN8P2501B", 1024, 0x2501, 14, 14, 4, 11, 7, "sn8p25pin14_16.bit", "MPU SONIX SN8P2501B,SN8P2602 2 len=1024"},
      {"SN8P2501A", 1024, 0x2511, 16, 13, 5, 12, 8, "sn8p25pin14_16.bit", "MPU SONIX SN8P2501A,SN8P2602 3 len=1024"},
      {"SN8P2604A", 4096, 0x2604, 28, 7, 2, 4, 28, "sn8p2604pin28.bit", "MPU SONIX SN8P2604A,SN8P2602 4 len=4096"},
  };
  return parts;
}

const SonixPart* FindSonixPart(std::string_view name) {
  for (const SonixPart& p : SonixParts())
    if (name == p.name) return &p;
  return nullptr;
}

SonixChip::SonixChip(const SonixPart& part)
    : ChipModel(part.name, Dip(part.pinCount, part.firstRow).supplyPins(part.vss, part.vdd)),
      part_(part),
      words_(size_t(part.words), 0xFFFF) {
  // The protocol pins by function: the chip pins the image's socket pins
  // reach in the part's usual seat.
  const SonixImagePins* pins = FindSonixImage(part.image);
  const Seat usual = seat();
  if (pins) {
    for (int n = 1; n <= 6; ++n) linePin_[size_t(n)] = usual.chipPinAt(pins->line[size_t(n)]);
    toChip_ = usual.chipPinAt(pins->toChip);
    fromChip_ = usual.chipPinAt(pins->fromChip);
    clockPin_ = usual.chipPinAt(pins->clock);
  }
  last_.fill(-1);
  // The reset pin takes VPP; VDD's absolute maximum 6 V (the data sheets).
  watchOutputs();
  watchRunning(part.vpp);
  rateSupply({part.vdd}, 6000);
  // The data sheets name the security code option and no more: the bit's
  // place and the 0000h a secured part sends are this simulator's own.
  answerProtection({.source = "Sonix SN8P2602A/SN8P2604A data sheets, code option table (Security); "
                              "the bit's place and a secured part's 0000h are this simulator's own",
                    .locked = {0},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Unaffected,
                    .erase = WhileProtected::Unaffected,
                    .configRead = WhileProtected::ReadsZeros});
}

std::optional<ChipModel::Memory> SonixChip::protection() {
  return Memory{"security", 1, 1, [this](uint32_t) { return uint32_t((words_.back() >> 3) & 1); },
                [this](uint32_t, uint32_t v) {
                  words_.back() = uint16_t((words_.back() & ~0x0008) | ((v & 1) << 3));
                }};
}

void SonixChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (mode_ == Mode::Read && readActive_ && lineLevel(p, 6) == 0) out.set(size_t(fromChip_));
}

const char* SonixChip::running(Programmer& p) {
  // Out of reset with VDD on, the part runs on its internal RC oscillator;
  // VPP on the reset pin has it in the entry (taken or refused).
  if (supplyOn(p, part_.vdd).vccMv == 0 || !grounded(p, part_.vss)) return nullptr;
  const int reset = millivolts(p, part_.vpp);
  if (reset >= 10500) return nullptr;
  return reset >= 2000 ? "VDD on with the reset pin released outside programming mode" : nullptr;
}

std::vector<ChipModel::Memory> SonixChip::memories() {
  return {{"program", uint32_t(words_.size()), 16, [this](uint32_t a) { return uint32_t(words_[a]); },
           [this](uint32_t a, uint32_t v) { words_[a] = uint16_t(v); }}};
}

int SonixChip::ratingMillivolts(int chipPin) const {
  if (chipPin == part_.vpp) return 13500;
  if (chipPin == part_.vdd) return 6000;
  return 7000;
}

int SonixChip::lineLevel(Programmer& p, int line) const {
  const int pin = linePin_[size_t(line)];
  return pin != 0 && high(p, pin) ? 1 : 0;
}

void SonixChip::onSupplies(Programmer& p) {
  const int vdd = supplyOn(p, part_.vdd).vccMv;
  const bool powered = vdd >= kVddMin && vdd <= kVddMax && grounded(p, part_.vss);
  const int vppMv = supplyOn(p, part_.vpp).vppMv;
  const bool vpp = vppMv >= kVppMin && vppMv <= kVppMax;
  if (shorted_) p.setOverCurrent(vdd > 0);
  if (vppMv > 0 && !powered && !vpp_) {
    violation(p, "VPP " + std::to_string(vppMv) + " mV on the reset pin without VDD");
  }
  if (!powered || !vpp) {
    mode_ = Mode::Off;
  } else if (!vpp_ && powered_) {
    // VPP rises on a powered chip: the mode lines decide.
    if (lineLevel(p, 6) == 1 && lineLevel(p, 2) == 0 && lineLevel(p, 3) == 0 && lineLevel(p, 4) == 0) {
      mode_ = Mode::Key;
      keyBits_ = 0;
      readKeyOk_ = writeKeyOk_ = true;
      readActive_ = false;
      ++entries_;
    } else {
      refusals_.push_back("VPP rose with the mode lines not at line 6 high, lines 2-4 low");
      mode_ = Mode::Deaf;
    }
  } else if (!vpp_ && !powered_) {
    mode_ = Mode::Deaf;  // VPP and VDD together: no entry
  }
  powered_ = powered;
  vpp_ = vpp && powered;
}

void SonixChip::keyBit(Programmer& p) {
  const int a = lineLevel(p, 1), b = lineLevel(p, 5);
  const std::array<int, 2> r = KeyBit(keyBits_, false, otherKey_), w = KeyBit(keyBits_, true, otherKey_);
  if (a != r[0] || b != r[1]) readKeyOk_ = false;
  if (a != w[0] || b != w[1]) writeKeyOk_ = false;
  if (++keyBits_ < 64) return;
  if (readKeyOk_) {
    mode_ = Mode::Read;
    secured_ = (words_.back() & 0x0008) == 0;
  } else if (writeKeyOk_) {
    mode_ = Mode::Write;
    startFrame();
  } else {
    refusals_.push_back("entry key refused");
    mode_ = Mode::Deaf;
  }
}

void SonixChip::startFrame() {
  clocks_ = 0;
  in_ = 0;
  bitsIn_ = 0;
}

uint16_t SonixChip::readWord(uint16_t address) const {
  if (secured_) return 0;
  return words_[size_t(address) % words_.size()];
}

void SonixChip::shiftClock(Programmer& p, int level) {
  if (clocks_ >= kFrameClocks) {
    if (mode_ == Mode::Write) return;  // extra clocks before the strobe: ignored
    startFrame();                       // read frames follow each other
  }
  if (level == 1) {
    // The rise of the second clock of a pair takes the protocol bit: the
    // address of a read frame, the address and data of a write frame.
    const int wanted = mode_ == Mode::Read ? 16 : 32;
    if (clocks_ % 2 == 1 && bitsIn_ < wanted) {
      const int bit = toChip_ != 0 && high(p, toChip_) ? 1 : 0;
      in_ = (in_ << 1) | uint32_t(bit);
      ++bitsIn_;
    }
  } else {
    ++clocks_;
  }
}

void SonixChip::onPin(Programmer& p, int chipPin, int) {
  const int now = high(p, chipPin) ? 1 : 0;
  const int before = last_[size_t(chipPin)];
  last_[size_t(chipPin)] = now;
  if (before < 0 || before == now) return;
  switch (mode_) {
    case Mode::Key:
      if (chipPin == linePin_[2] && now == 1) keyBit(p);
      break;
    case Mode::Read:
      if (chipPin == linePin_[4] && now == 1) readActive_ = true;
      if (!readActive_) break;
      if (chipPin == linePin_[6] && now == 0) startFrame();
      if (chipPin == clockPin_ && lineLevel(p, 6) == 0) shiftClock(p, now);
      break;
    case Mode::Write:
      if (chipPin == clockPin_) {
        shiftClock(p, now);
      } else if (chipPin == linePin_[5]) {
        const uint64_t t = p.clock().nowNs();
        if (now == 1) {
          strobeRoseNs_ = t;
          strobeHigh_ = true;
          break;
        }
        if (!strobeHigh_) break;
        strobeHigh_ = false;
        const uint64_t pulse = t - strobeRoseNs_;
        const uint16_t address = uint16_t(in_ >> 16), data = uint16_t(in_);
        if (bitsIn_ != 32) {
          violation(p, "program strobe after a frame of " + std::to_string(bitsIn_) + " bits");
        } else if (pulse < kPulseNs) {
          violation(p, "program pulse of " + Us(pulse) + ", under " + Us(kPulseNs));
        } else if (address >= words_.size()) {
          violation(p, "program address " + std::to_string(address) + " beyond the array");
        } else {
          words_[address] &= data;
          ++programmed_;
        }
        startFrame();
      }
      break;
    default:
      break;
  }
}

// output() gives a level on the line from the chip alone.
void SonixChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(fromChip_)) && output(p, fromChip_) >= 0) out.set(size_t(fromChip_));
}

int SonixChip::output(Programmer& p, int chipPin) {
  if (chipPin != fromChip_ || mode_ != Mode::Read || !readActive_ || lineLevel(p, 6) != 0) return -1;
  const int bit = (clocks_ % kFrameClocks) / 2;  // the protocol bit on the line
  if (bit < 16) return (part_.id >> (15 - bit)) & 1;
  const uint16_t w = readWord(uint16_t(in_ & 0xFFFF));
  return (w >> (31 - bit)) & 1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kSonixChipRegistered = [] {
  for (const SonixPart& part : SonixParts()) {
    const SonixPart* p = &part;
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Sonix,
                      .memories = {{"program", uint32_t(part.words), 16}},
                      .identity = {uint8_t(part.id >> 8), uint8_t(part.id)},
                      .make = [p](bool) { return std::make_shared<SonixChip>(*p); },
                      .listings = {part.listing}});
  }
  return true;
}();

}  // namespace

}  // namespace sim
