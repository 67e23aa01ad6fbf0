// Simulated SM59R16A2 and LS2051/LS4051 serial programming modes (see
// SerialIspChips.h).
#include "sim/SerialIspChips.h"

#include <algorithm>
#include <memory>
#include <string>

#include "sim/ChipCatalog.h"
#include "sim/Format.h"
#include "sim/Mcs51Run.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

ChipModel::Memory Bytes(const char* name, std::vector<uint8_t>& cells) {
  uint8_t* data = cells.data();
  return {name, uint32_t(cells.size()), 8, [data](uint32_t a) { return uint32_t(data[a]); },
          [data](uint32_t a, uint32_t v) { data[a] = uint8_t(v); }};
}

constexpr int kMinVccMv = 4500;
constexpr uint64_t kUs = 1000, kMs = 1000 * kUs;

// SM59R16A2
constexpr uint64_t kSm59ResetNs = 20 * kMs, kSm59StreamNs = 1 * kMs, kSm59ProgramNs = 30 * kUs,
                   kSm59EraseNs = 5 * kMs, kSm59InfoReadNs = 1 * kMs, kSm59InfoWriteNs = 50 * kMs;
constexpr std::array<uint8_t, 6> kSm59Key = {0x55, 0xAA, 0x66, 0x99, 0x5A, 0xA5};
const std::vector<uint8_t> kSm59Erase = {0x61, 0x60, 0x55, 0x61, 0x55, 0x62, 0x55, 0x63, 0x55, 0x64, 0x00, 0x94};

// LS2051
constexpr uint64_t kLsPowerOnResetNs = 1 * kMs, kLsFirstClockNs = 10 * kMs, kLsEraseNs = 1 * kMs, kLsProgramNs = 500 * kUs;

std::string HexBytes(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += Fmt("%02X ", b);
  if (!s.empty()) s.pop_back();
  return s;
}

}  // namespace

// ---- SM59R16A2 ---------------------------------------------------------------

Sm59r16a2Chip::Sm59r16a2Chip()
    : ClockedChip("SM59R16A2",
                  AdapterSeat(std::vector<int>(kSm59SocketPins.begin(), kSm59SocketPins.end()), kGnd, kVcc), kSck),
      flash_(0x10000, 0xFF) {
  protectionUndocumented("no public document gives the SM59R16A2's serial programming protocol, its lock among it");
  watchOutputs();
  watchRunning(kRst);
  // No public figure: Vcc held to the 7.0 V of the pins.
  rateSupply({kVcc}, 7000);
}

std::vector<ChipModel::Memory> Sm59r16a2Chip::memories() { return {Bytes("flash", flash_)}; }

void Sm59r16a2Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (output(p, kSdo) >= 0) out.set(size_t(kSdo));
}

const char* Sm59r16a2Chip::running(Programmer&) {
  // Powered without RST high at power-up, or its entry given up: the chip
  // runs its flash on its own oscillator.
  if (!powered_) return nullptr;
  if (phase_ == Phase::Run) return "Vcc on without RST high at power-up";
  if (phase_ == Phase::Dead) return "RST released before the entry's time, the chip out of reset";
  return nullptr;
}

void Sm59r16a2Chip::advance(Programmer& p) {
  if (pending_ == Pending::None || p.clock().nowNs() < busyUntil_) return;
  switch (pending_) {
    case Pending::Program:
      flash_[size_t(pendingAddress_)] &= pendingByte_;
      ++programmed_;
      break;
    case Pending::Erase:
      std::fill(flash_.begin(), flash_.end(), uint8_t(0xFF));
      ++erases_;
      break;
    case Pending::InfoRead: ++infoReads_; break;
    case Pending::InfoWrite: ++infoWrites_; break;
    case Pending::None: break;
  }
  pending_ = Pending::None;
}


void Sm59r16a2Chip::startBusy(Programmer& p, Pending what, uint64_t ns) {
  pending_ = what;
  busyUntil_ = p.clock().nowNs() + ns;
}

void Sm59r16a2Chip::update(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const bool powered = grounded(p, kGnd) && supplyMillivolts(p, kVcc) >= kMinVccMv;
  if (!powered) {
    if (powered_ && pending_ != Pending::None) {
      if (violation(p, Fmt("Vcc removed %.1f us before the chip finished its work", double(busyUntil_ - now) / 1e3)))
        pending_ = Pending::None;
      else busyUntil_ = now;
      advance(p);
    }
    powered_ = false;
    phase_ = Phase::Off;
    return;
  }
  const bool sck = high(p, kSck), rst = high(p, kRst), mode = high(p, kMode);
  if (!powered_) {
    powered_ = true;
    poweredAt_ = now;
    phase_ = rst ? Phase::Reset : Phase::Run;
    bits_ = 0;
    shift_ = 0;
    programStream_ = readStream_ = false;
    armed_ = Pending::None;
    command_.clear();
    sck_ = sck;
    rst_ = rst;
    mode_ = mode;
    return;
  }
  if (phase_ == Phase::Reset && !rst) {
    phase_ = Phase::Entry;
    if (now - poweredAt_ < kSm59ResetNs &&
        violation(p, Fmt("RST released %.2f ms after Vcc (at least 20 ms)", double(now - poweredAt_) / 1e6)))
      phase_ = Phase::Dead;
    entryBytes_ = 0;
    bits_ = 0;
    shift_ = 0;
  } else if (phase_ != Phase::Reset && rst && !rst_) {
    phase_ = Phase::Reset;  // reset again: the entry starts over
    programStream_ = readStream_ = false;
    armed_ = Pending::None;
    command_.clear();
  }
  rst_ = rst;
  if (phase_ == Phase::Mode && mode && !mode_) modeRising(p);
  if (phase_ == Phase::Mode && !mode && mode_) {
    readStream_ = false;
    armed_ = Pending::None;
    bits_ = 0;
  }
  mode_ = mode;
  if (sck && !sck_) {
    sck_ = sck;
    rising(p);
  }
  sck_ = sck;
}

void Sm59r16a2Chip::rising(Programmer& p) {
  if (phase_ != Phase::Entry && phase_ != Phase::Mode) return;
  const uint64_t now = p.clock().nowNs();
  if (pending_ != Pending::None &&
      violation(p, Fmt("SCK clocked %.1f us before the chip finished its work", double(busyUntil_ - now) / 1e3)))
    return;
  if (readStream_) {
    if (++bits_ == 9) {
      bits_ = 0;
      address_ = (address_ + 1) & 0xFFFF;
    }
    return;
  }
  if (bits_ == 0 && programStream_ && now < streamReadyAt_ &&
      violation(p, Fmt("program byte %.3f ms after the program command (at least 1 ms)",
                       double(now + kSm59StreamNs - streamReadyAt_) / 1e6)))
    return;
  if (bits_ < 8) {
    shift_ = uint8_t(shift_ << 1 | (high(p, kSdi) ? 1 : 0));
    ++bits_;
    return;
  }
  const uint8_t byte = shift_;
  bits_ = 0;
  shift_ = 0;
  frame(p, byte, high(p, kSdi));
}

void Sm59r16a2Chip::frame(Programmer& p, uint8_t byte, bool ninth) {
  if (phase_ == Phase::Entry) {
    if (!ninth || byte != kSm59Key[size_t(entryBytes_)]) {
      violation(p, Fmt("entry byte %d is %02X with a %s ninth bit (%02X, ninth bit high)", entryBytes_ + 1, byte,
                       ninth ? "high" : "low", kSm59Key[size_t(entryBytes_)]));
      phase_ = Phase::Dead;
      return;
    }
    if (++entryBytes_ == int(kSm59Key.size())) {
      phase_ = Phase::Mode;
      command_.clear();
    }
    return;
  }
  if (programStream_) {
    pendingAddress_ = address_;
    pendingByte_ = byte;
    startBusy(p, Pending::Program, kSm59ProgramNs);
    address_ = (address_ + 1) & 0xFFFF;
    return;
  }
  if (armed_ != Pending::None) {
    const Pending what = armed_;
    armed_ = Pending::None;
    if (byte != 0xFF) {
      violation(p, Fmt("byte %02X after MODE (FFh starts the command)", byte));
      return;
    }
    startBusy(p, what,
              what == Pending::Erase ? kSm59EraseNs : what == Pending::InfoRead ? kSm59InfoReadNs : kSm59InfoWriteNs);
    return;
  }
  if (!ninth && violation(p, Fmt("command byte %02X with a low ninth bit", byte))) return;
  command_.push_back(byte);
  if (command_.size() == 3 && command_[0] == 0x60) {
    programStream_ = true;
    address_ = command_[1] << 8 | command_[2];
    streamReadyAt_ = p.clock().nowNs() + kSm59StreamNs;
    command_.clear();
  }
}

void Sm59r16a2Chip::modeRising(Programmer& p) {
  if (programStream_) {
    violation(p, "MODE raised in a program stream");
    return;
  }
  if (command_.size() == 3 && command_[0] == 0x61) {
    readStream_ = true;
    address_ = command_[1] << 8 | command_[2];
    bits_ = 0;
  } else if (command_ == kSm59Erase) {
    armed_ = Pending::Erase;
  } else if (command_ == std::vector<uint8_t>{0x94}) {
    armed_ = Pending::InfoRead;
  } else if (command_ == std::vector<uint8_t>{0x64, 0x55, 0x92}) {
    armed_ = Pending::InfoWrite;
  } else {
    violation(p, "command bytes " + HexBytes(command_) + " are not known");
  }
  command_.clear();
}

int Sm59r16a2Chip::output(Programmer&, int chipPin) {
  if (chipPin != kSdo || phase_ != Phase::Mode || !readStream_ || bits_ >= 8) return -1;
  return (flash_[size_t(address_)] >> (7 - bits_)) & 1;
}

// ---- LS2051 / LS4051 -----------------------------------------------------------

Ls2051Chip::Ls2051Chip(const LsPart& part)
    : ClockedChip(part.name, DipAtBottom(20), kSck), part_(part), flash_(size_t(part.size), 0xFF) {
  protectionUndocumented("no public document gives the LS2051/LS4051's serial programming protocol, its lock "
                         "among it");
  watchOutputs();
  watchRunning(kRst);
  // No public figure: Vcc held to the 7.0 V of the pins.
  rateSupply({kVcc}, 7000);
}

void Ls2051Chip::enabledOutputs(Programmer& p, PinSet& out) {
  for (int c = 12; c <= 19; ++c)
    if (output(p, c) >= 0) out.set(size_t(c));
}

const char* Ls2051Chip::running(Programmer& p) {
  // A 20-pin 8051 outside its mode: out of reset with RST low, clocked or
  // with XTAL1 (its SCK) floating.
  if (!powered_ || mode_) return nullptr;
  Mcs51Levels l;
  l.vccMv = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  l.rstHigh = high(p, kRst);
  l.clocked = contacts(kSck) && p.supplies().clockPin == socketPin(kSck);
  l.xtal1Driven = drivenLevel(p, kSck);
  return Mcs51Running(l);
}

std::vector<ChipModel::Memory> Ls2051Chip::memories() { return {Bytes("flash", flash_)}; }

void Ls2051Chip::advance(Programmer& p) {
  if (pending_ == Pending::None || p.clock().nowNs() < busyUntil_) return;
  if (pending_ == Pending::Program) {
    flash_[size_t(pendingAddress_)] &= pendingByte_;
    ++programmed_;
  } else {
    std::fill(flash_.begin(), flash_.end(), uint8_t(0xFF));
    ++erases_;
  }
  pending_ = Pending::None;
}


void Ls2051Chip::startBusy(Pending what, uint64_t now, uint64_t ns) {
  pending_ = what;
  busyUntil_ = now + ns;
}

void Ls2051Chip::update(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const bool powered = grounded(p, kGnd) && supplyMillivolts(p, kVcc) >= kMinVccMv;
  if (!powered) {
    if (powered_ && pending_ != Pending::None) {
      if (violation(p, Fmt("Vcc removed %.1f us before the %s finished", double(busyUntil_ - now) / 1e3,
                           pending_ == Pending::Erase ? "erase" : "byte program")))
        pending_ = Pending::None;
      else busyUntil_ = now;
      advance(p);
    }
    powered_ = mode_ = false;
    out_ = -1;
    return;
  }
  const bool sck = high(p, kSck), rst = high(p, kRst), rd = high(p, kRd);
  if (!powered_) {
    powered_ = true;
    poweredAt_ = now;
    mode_ = rst;
    clocked_ = false;
    bits_ = 0;
    shift_ = 0;
    frame_.clear();
    out_ = -1;
    sck_ = sck;
    rst_ = rst;
    rd_ = rd;
    return;
  }
  if (mode_ && !rst) {
    mode_ = false;  // RST low: the chip leaves the mode
    out_ = -1;
  } else if (!mode_ && rst && !rst_ && !clocked_) {
    // RST raised after Vcc: the mode while the power-on reset lasts.
    if (now - poweredAt_ <= kLsPowerOnResetNs) mode_ = true;
    else violation(p, Fmt("RST raised %.2f ms after Vcc (within 1 ms: the power-on reset)", double(now - poweredAt_) / 1e6));
  }
  rst_ = rst;
  if (rd && !rd_) {
    readAddress_ = 0;
    bits_ = 0;
    shift_ = 0;
    frame_.clear();
  }
  if (!rd) out_ = -1;
  rd_ = rd;
  if (sck && !sck_) {
    sck_ = sck;
    rising(p);
  }
  sck_ = sck;
}

void Ls2051Chip::rising(Programmer& p) {
  clocked_ = true;
  if (!mode_) return;
  const uint64_t now = p.clock().nowNs();
  if (now - poweredAt_ < kLsFirstClockNs &&
      violation(p, Fmt("SCK clocked %.2f ms after Vcc (at least 10 ms)", double(now - poweredAt_) / 1e6)))
    return;
  if (pending_ != Pending::None &&
      violation(p, Fmt("SCK clocked %.1f us before the %s finished", double(busyUntil_ - now) / 1e3,
                       pending_ == Pending::Erase ? "erase" : "byte program")))
    return;
  shift_ = uint8_t(shift_ << 1 | (high(p, kSdi) ? 1 : 0));
  if (++bits_ < 8) return;
  const uint8_t b = shift_;
  bits_ = 0;
  shift_ = 0;
  byte(p, b);
}

void Ls2051Chip::byte(Programmer& p, uint8_t b) {
  const uint64_t now = p.clock().nowNs();
  if (rd_) {
    if (b != 0xFF) {
      violation(p, Fmt("byte %02X with RD high (FFh reads the next byte)", b));
      return;
    }
    out_ = readAddress_ < part_.size ? flash_[size_t(readAddress_)] : 0xFF;
    ++readAddress_;
    return;
  }
  frame_.push_back(b);
  if (frame_[0] != 0xAA) {
    violation(p, Fmt("command byte %02X (AAh starts a command)", frame_[0]));
    frame_.clear();
    return;
  }
  if (frame_.size() < 2) return;
  if (frame_[1] == 0x8A) {
    startBusy(Pending::Erase, now, kLsEraseNs);
    frame_.clear();
    return;
  }
  if (frame_[1] != 0x50) {
    violation(p, Fmt("command AAh %02X is not known", frame_[1]));
    frame_.clear();
    return;
  }
  if (frame_.size() < 5) return;
  const int a = frame_[2] << 8 | frame_[3];
  if (a >= part_.size) {
    violation(p, Fmt("program at %04Xh, beyond the %d bytes", a, part_.size));
  } else {
    pendingAddress_ = a;
    pendingByte_ = frame_[4];
    startBusy(Pending::Program, now, kLsProgramNs);
  }
  frame_.clear();
}

int Ls2051Chip::output(Programmer&, int chipPin) {
  if (!mode_ || !rd_ || out_ < 0 || chipPin < 12 || chipPin > 19) return -1;
  return (out_ >> (chipPin - 12)) & 1;
}

// ---- Catalogue -------------------------------------------------------------------

namespace {

ChipEntry LsEntry(const LsPart& part, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"flash", uint32_t(part.size), 8}},
          .make = [part](bool) { return std::make_shared<Ls2051Chip>(part); },
          .listings = std::move(listings)};
}

const ChipRegistration kSerialIsp[] = {
    {{.part = "SM59R16A2",
      .family = ChipFamily::Mcs51,
      .memories = {{"flash", 0x10000, 8}},
      .reversible = false,
      .make = [](bool) { return std::make_shared<Sm59r16a2Chip>(); },
      .listings = {"MPU SYNCMOS SM59R16A2(64LTQFP),SM59ISP 1 len=65536"}}},
    LsEntry(kLs2051Part, {"MPU LS LS2051,LS2051 1"}),
    LsEntry(kLs4051Part, {"MPU LS LS4051,LS2051 2"}),
};

}  // namespace

}  // namespace sim
