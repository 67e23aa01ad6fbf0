// Samsung S3F flash microcontrollers in the socket.
#include "sim/S3fChip.h"

#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr int kVddMin = 4500, kVddMax = 5500, kVppMin = 11500, kVppMax = 13000;
constexpr uint64_t kEraseNs = 65000000;
constexpr uint64_t kProtectNs = 10000000;
constexpr uint64_t kByteNs = 40000;
constexpr uint64_t kProgramSetupNs = 2000000;

std::string Hex4(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%04Xh", v);
  return b;
}
std::string Hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v);
  return b;
}

}  // namespace

const std::vector<S3fPart>& S3fParts() {
  static const std::vector<S3fPart> parts = {
      {"S3F9454", 4096, 20, "MPU SAMSUNG S3F9454,SAMSUNG3X 1 len=4096 pkg=20"},
      {"S3F9444", 4096, 16, "MPU SAMSUNG S3F9444,SAMSUNG3X 2 len=4096 pkg=16"},
      {"S3F94C4", 4096, 8, "MPU SAMSUNG S3F94C4,SAMSUNG3X 3 len=4096 pkg=8"},
  };
  return parts;
}

const S3fPart* FindS3fPart(std::string_view name) {
  for (const S3fPart& p : S3fParts())
    if (name == p.name) return &p;
  return nullptr;
}

S3fChip::S3fChip(const S3fPart& part)
    : ChipModel(part.name, Dip(part.pinCount, 11).supplyPins(1, part.pinCount)),
      part_(part),
      flash_(size_t(part.bytes), 0xFF) {
  vdd_ = part.pinCount;
  const Seat usual = seat();
  data_ = usual.chipPinAt(kS3fImagePins.data);
  clock_ = usual.chipPinAt(kS3fImagePins.clock);
  mode_ = usual.chipPinAt(kS3fImagePins.mode);
  read_ = usual.chipPinAt(kS3fImagePins.read);
  // VDD's absolute maximum 6.5 V (the S3F9454 data sheet).
  watchOutputs();
  watchRunning(test_);
  rateSupply({vdd_}, 6500);
  // The data sheet names the read, write and LCD protections; the codes,
  // and the 00h a read-protected part gives, are this simulator's own.
  answerProtection({.source = "Samsung S3F9454/S3F9444 data sheets, smart option: read, write and LCD protection "
                              "(the 00h a read-protected part gives is this simulator's own); the chip erase clears "
                              "them",
                    .locked = {0x7},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::Unaffected});
}

void S3fChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (inMode_ && state_ == State::Read && bits_ < 8 && read_ != 0 && high(p, read_)) out.set(size_t(data_));
}

const char* S3fChip::running(Programmer& p) {
  // With VDD on and TEST below the programming level the part leaves its
  // power-on reset and runs its program on its own oscillator.
  if (inMode_ || supplyOn(p, vdd_).vccMv == 0 || !grounded(p, vss_)) return nullptr;
  return millivolts(p, test_) >= 10500 ? nullptr : "VDD on outside tool mode";
}

std::vector<ChipModel::Memory> S3fChip::memories() {
  return {{"flash", uint32_t(flash_.size()), 8, [this](uint32_t a) { return uint32_t(flash_[a]); },
           [this](uint32_t a, uint32_t v) { flash_[a] = uint8_t(v); }}};
}

int S3fChip::ratingMillivolts(int chipPin) const {
  if (chipPin == test_) return 13500;
  if (chipPin == vdd_) return 6500;
  return 7000;
}

int S3fChip::driven(Programmer& p, int chipPin) const {
  const int level = drivenLevel(p, chipPin);
  return level < 0 ? 1 : level;  // a released line is pulled high
}

void S3fChip::advance(Programmer& p) {
  if (busy_ == Busy::None || p.clock().nowNs() < busyUntilNs_) return;
  if (busy_ == Busy::Erase) {
    for (auto& b : flash_) b = 0xFF;
    readProtect_ = writeProtect_ = lcdProtect_ = false;
    ++erases_;
  } else if (busy_ == Busy::Protect) {
    protections_.push_back(pendingCode_);
    if (pendingCode_ == 0x3F) readProtect_ = true;
    if (pendingCode_ == 0x3E) writeProtect_ = true;
    if (pendingCode_ == 0x3D) lcdProtect_ = true;
  }
  busy_ = Busy::None;
}

void S3fChip::cut(Programmer& p, const char* why) {
  if (busy_ == Busy::Erase) violation(p, std::string("chip erase cut short by ") + why);
  if (busy_ == Busy::Protect) violation(p, std::string("protection ") + Hex2(pendingCode_) + " cut short by " + why);
  if (busy_ == Busy::Erase || busy_ == Busy::Protect) busy_ = Busy::None;
}

void S3fChip::onSupplies(Programmer& p) {
  const int vdd = supplyOn(p, vdd_).vccMv;
  const bool powered = vdd >= kVddMin && vdd <= kVddMax && grounded(p, vss_);
  const int vppMv = supplyOn(p, test_).vppMv;
  const bool vpp = vppMv >= kVppMin && vppMv <= kVppMax;
  if (shorted_) p.setOverCurrent(vdd > 0);
  if (vppMv > 0 && !powered && !vpp_) violation(p, "TEST at " + std::to_string(vppMv) + " mV without VDD");
  if (!powered || !vpp) {
    if (inMode_) cut(p, "a supply switched off");
    inMode_ = false;
  } else if (!vpp_ && powered_) {
    if (driven(p, mode_) == 1) {
      inMode_ = true;
      ++entries_;
      endCommand();
      lastData_ = driven(p, data_);
      lastClock_ = driven(p, clock_);
    } else {
      refusals_.push_back("TEST raised with line 3 low");
    }
  }
  powered_ = powered;
  vpp_ = vpp && powered;
}

void S3fChip::endCommand() {
  state_ = State::Command;
  cmd_.clear();
  bits_ = 0;
  shift_ = 0;
}

void S3fChip::command(Programmer& p) {
  const uint8_t first = cmd_[0];
  const uint64_t now = p.clock().nowNs();
  if (first == 0x61 || first == 0x60) {
    if (cmd_.size() < 3) return;
    address_ = uint16_t(cmd_[1] << 8 | cmd_[2]);
    state_ = first == 0x61 ? State::Read : State::ProgramWait;
    streamNs_ = now;
    cmd_.clear();
    return;
  }
  if (first != 0xE0) {
    violation(p, "unknown command " + Hex2(first));
    cmd_.clear();
    return;
  }
  if (cmd_.size() < 4) return;
  if (cmd_[1] == 0x15 && cmd_[2] == 0x55 && cmd_[3] == 0xAA) {
    busy_ = Busy::Erase;
    busyUntilNs_ = now + kEraseNs;
  } else if (cmd_[1] == 0x0E && cmd_[3] == 0x00 && (cmd_[2] == 0x3F || cmd_[2] == 0x3E || cmd_[2] == 0x3D)) {
    busy_ = Busy::Protect;
    busyUntilNs_ = now + kProtectNs;
    pendingCode_ = cmd_[2];
  } else {
    violation(p, "unknown command E0h " + Hex2(cmd_[1]) + " " + Hex2(cmd_[2]) + " " + Hex2(cmd_[3]));
  }
  cmd_.clear();
}

void S3fChip::byteDone(Programmer& p, uint8_t value) {
  switch (state_) {
    case State::Command:
      cmd_.push_back(value);
      command(p);
      break;
    case State::Read:
      ++address_;
      break;
    case State::ProgramWait:
    case State::Program: {
      state_ = State::Program;
      const size_t a = address_ % flash_.size();
      ++address_;
      busy_ = Busy::Byte;
      busyUntilNs_ = p.clock().nowNs() + kByteNs;
      if (writeProtect_) {
        refusals_.push_back("byte " + Hex4(unsigned(a)) + " not programmed: write protection");
        break;
      }
      if (value == 0xFF) break;
      if (flash_[a] != 0xFF) {
        if (!violation(p, "byte " + Hex4(unsigned(a)) + " programmed while not erased (" + Hex2(flash_[a]) + ")"))
          flash_[a] &= value;
        break;
      }
      flash_[a] = value;
      break;
    }
  }
}

void S3fChip::onPin(Programmer& p, int chipPin, int) {
  if (chipPin != data_ && chipPin != clock_) return;
  const int data = driven(p, data_), clock = driven(p, clock_);
  const int dataBefore = lastData_, clockBefore = lastClock_;
  lastData_ = data;
  lastClock_ = clock;
  if (!inMode_) return;
  const uint64_t now = p.clock().nowNs();
  if (chipPin == data_ && clock == 1 && clockBefore == 1 && data != dataBefore) {
    endCommand();  // a start (data falling) or a stop (rising)
    return;
  }
  if (chipPin != clock_ || clock != 1 || clockBefore != 0) return;
  // A rise of the clock.
  if (busy_ == Busy::Erase || busy_ == Busy::Protect) {
    cut(p, "a clock");
  } else if (busy_ == Busy::Byte && now < busyUntilNs_) {
    violation(p, "a clock while byte " + Hex4(unsigned(address_ - 1) % unsigned(flash_.size())) + " programs");
  }
  if (state_ == State::ProgramWait && now < streamNs_ + kProgramSetupNs)
    violation(p, "program data " + std::to_string((now - streamNs_) / 1000) + " us after the command, under 2 ms");
  if (bits_ < 8) {
    shift_ = uint8_t((shift_ << 1) | data);
    ++bits_;
    return;
  }
  const uint8_t value = shift_;
  bits_ = 0;
  shift_ = 0;
  byteDone(p, value);
}

// output() gives a level on the data pin alone.
void S3fChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(data_)) && output(p, data_) >= 0) out.set(size_t(data_));
}

int S3fChip::output(Programmer& p, int chipPin) {
  if (chipPin != data_ || !inMode_ || state_ != State::Read || bits_ >= 8) return -1;
  if (read_ == 0 || !high(p, read_)) return -1;
  const uint8_t v = readProtect_ ? 0x00 : flash_[address_ % flash_.size()];
  return (v >> (7 - bits_)) & 1;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kS3fChipRegistered = [] {
  for (const S3fPart& part : S3fParts()) {
    const S3fPart* p = &part;
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::S3f,
                      .memories = {{"flash", uint32_t(part.bytes), 8}},
                      .hangs = false,
                      .make = [p](bool) { return std::make_shared<S3fChip>(*p); },
                      .listings = {part.listing}});
  }
  return true;
}();

}  // namespace

}  // namespace sim
