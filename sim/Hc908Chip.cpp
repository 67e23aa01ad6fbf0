// 68HC908 microcontrollers behind their ROM monitor.
#include "sim/Hc908Chip.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t T = kHc908MonitorBitNs;
constexpr int kVddMin = 4500, kVddMax = 5500;
constexpr int kVtstMin = 7500, kVtstMax = 9100;  // VDD + 2.5 V at 5 V, up to the absolute maximum
constexpr uint64_t kMonitorReadyNs = 530000;     // 4096 + 32 clocks and 256 bus cycles
constexpr uint64_t kPorNs = 420000;              // the power-on reset: 4096 + 32 cycles of 9.8304 MHz
constexpr uint64_t kCopNs = 26665040;            // the COP: 2^18 - 2^4 cycles of 9.8304 MHz
constexpr uint64_t kHistoryNs = 200000000;       // line history kept for the image's receiver
constexpr uint8_t kCpuSpd = 10;                  // 4 x 2.4576 MHz, rounded
constexpr uint16_t kCtrlByt = 0x88, kCpuSpdAt = 0x89, kLaddr = 0x8A, kData = 0x8C;
constexpr uint16_t kRoutineBase = 0x2800, kErarnge = 0x2806, kPrgrnge = 0x2809;

// The QT4 out of a reset in user mode: pin 4 is PTA3 until the program
// sets RSTEN, whatever level it holds.
constexpr const char* kUserMode =
    "VDD on outside monitor mode: out of the reset in user mode, PTA3/RST a port pin (RSTEN 0)";

std::string Hex(unsigned v, int digits) {
  char b[12];
  std::snprintf(b, sizeof b, "%0*Xh", digits, v);
  return b;
}

}  // namespace

const std::vector<Hc908ImagePins>& Hc908Images() {
  static const std::vector<Hc908ImagePins> images = {
      {"rs232mc68hc908.bit", {29}, {30}, {31}},
      {"rs232mc68hc908dip8.bit", {16, 23}, {15, 22}, {27, 20}},
  };
  return images;
}

const Hc908ImagePins* FindHc908Image(std::string_view image) {
  for (const Hc908ImagePins& pins : Hc908Images())
    if (image == pins.image) return &pins;
  return nullptr;
}

const std::vector<Hc908ChipPart>& Hc908ChipParts() {
  static const std::vector<Hc908ChipPart> parts = {
      {.name = "MC68HC908QT4",
       .flash = {{{0xEE00, 4096}, {0xFFB0, 80}}},
       .image = {{{0xEE00, 4096}, {0xFFD0, 48}}},
       .ram = {0x0080, 128},
       .romRoutines = true,
       .ramFlash = false,
       .securityFlag = true,
       .config1 = 0x001F,
       .pinCount = 8, .firstRow = 14, .turned = true,
       .vdd = 1, .vss = 8, .irq = 5, .line = 7, .mode = 6, .reset = 4,
       .fpgaImage = "rs232mc68hc908dip8.bit",
       .listing = "MPU FREESCALE MC68HC908QT4,MC68HC908 4 len=2072"},
      {.name = "MC68HC908JL8",
       .flash = {{{0xDC00, 8192}, {0xFFD0, 48}}},
       .image = {{{0xDC00, 8192}, {0xFFD0, 48}}},
       .ram = {0x0060, 256},
       .romRoutines = false,
       .ramFlash = true,
       .securityFlag = false,
       .config1 = 0,
       .pinCount = 28, .firstRow = 6, .turned = true,
       .vdd = 7, .vss = 3, .irq = 1, .line = 8, .mode = 9, .reset = 10,
       .fpgaImage = "rs232mc68hc908.bit",
       .listing = "MPU FREESCALE MC68HC908JL8,MC68HC908 2 len=4120"},
      {.name = "MC68HC908JK8",
       .flash = {{{0xDC00, 8192}, {0xFFD0, 48}}},
       .image = {{{0xDC00, 8192}, {0xFFD0, 48}}},
       .ram = {0x0060, 256},
       .romRoutines = false,
       .ramFlash = true,
       .securityFlag = false,
       .config1 = 0,
       .pinCount = 20, .firstRow = 10, .turned = true,
       .vdd = 5, .vss = 2, .irq = 1, .line = 8, .mode = 9, .reset = 10,
       .fpgaImage = "rs232mc68hc908.bit",
       .listing = "MPU FREESCALE MC68HC908JK8,MC68HC908 1 len=4120"},
  };
  return parts;
}

const Hc908ChipPart* FindHc908ChipPart(std::string_view name) {
  for (const Hc908ChipPart& p : Hc908ChipParts())
    if (name == p.name) return &p;
  return nullptr;
}

Hc908Chip::Hc908Chip(const Hc908ChipPart& part)
    : ChipModel(part.name, Dip(part.pinCount, part.firstRow, part.turned).supplyPins(part.vss, part.vdd)),
      part_(part),
      space_(0x10000, 0x00) {
  for (const Hc908Range& r : part.flash) std::fill_n(space_.begin() + r.address, r.length, 0xFF);
  // VDD's absolute maximum 6 V (the data sheets' electrical chapter).
  watchOutputs();
  watchRunning(part.reset);
  rateSupply({part.vdd}, 6000);
  answerProtection({.source = "Freescale MC68HC908JL8/JK8 and MC68HC908QY4/QT4 data sheets, FLASH block protect "
                              "register (FLBPR): a protected range takes no program or erase and reads as it is",
                    .locked = {0x00},
                    .read = WhileProtected::Unaffected,
                    .verify = WhileProtected::Unaffected,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Ignored,
                    .configRead = WhileProtected::Unaffected});
}

void Hc908Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (tx_.drivenAt(p.clock().nowNs()) >= 0) out.set(size_t(part_.line));
}

const char* Hc908Chip::running(Programmer& p) {
  if (!powered_ || inMonitor()) return nullptr;
  if (part_.config1 != 0) return state_ == State::User ? kUserMode : nullptr;
  // RST released on a powered chip outside monitor mode: the user program
  // (or, with an erased reset vector, the monitor of its own accord) runs.
  if (!high(p, part_.reset)) return nullptr;
  return "VDD on with RST released outside monitor mode";
}

std::vector<ChipModel::Memory> Hc908Chip::memories() {
  // The image in buffer order: the main flash, then the vector page.
  const int main = part_.image[0].length;
  const uint32_t cells = uint32_t(main + part_.image[1].length);
  auto address = [this, main](uint32_t i) {
    return int(i) < main ? uint16_t(part_.image[0].address + i) : uint16_t(part_.image[1].address + (int(i) - main));
  };
  return {{"image", cells, 8, [this, address](uint32_t i) { return uint32_t(space_[address(i)]); },
           [this, address](uint32_t i, uint32_t v) { space_[address(i)] = uint8_t(v); }}};
}

int Hc908Chip::ratingMillivolts(int chipPin) const { return chipPin == part_.irq ? kVtstMax : 6000; }

bool Hc908Chip::isFlash(uint16_t a) const {
  for (const Hc908Range& r : part_.flash)
    if (a >= r.address && int(a) - r.address < r.length) return true;
  return false;
}

bool Hc908Chip::isRam(uint16_t a) const { return a >= part_.ram.address && int(a) - part_.ram.address < part_.ram.length; }

uint8_t Hc908Chip::read(uint16_t a) const {
  if (part_.config1 != 0 && a == part_.config1) return config1_;
  if (part_.ramFlash && a == kFlbprAddress) return flbpr_;
  if (part_.ramFlash && a == kFlcrAddress) return flash_.flcr;
  if (isFlash(a)) return securityOk_ ? space_[a] : 0x00;
  if (isRam(a)) return space_[a];
  return 0x00;
}

void Hc908Chip::write(Programmer& p, uint16_t a, uint8_t v) {
  if (part_.config1 != 0 && a == part_.config1) {
    // Written once after each reset; RSTEN set with pin 4 low resets the part.
    if (config1Written_) return;
    config1Written_ = true;
    config1_ = v;
    if ((v & 0x01) && powered_ && !high(p, part_.reset)) {
      refusals_.push_back("RSTEN set with RST low: the part is reset");
      state_ = State::Reset;
      config1Written_ = false;
      config1_ &= 0x01;
    }
    return;
  }
  if (isRam(a)) space_[a] = v;
}

int Hc908Chip::drivenAt(int socketPin, uint64_t timeNs) const {
  if (!contacts(part_.line) || this->socketPin(part_.line) != socketPin) return -1;
  return tx_.drivenAt(timeNs);
}

uint64_t Hc908Chip::changeAfter(int socketPin, uint64_t timeNs) const {
  if (!contacts(part_.line) || this->socketPin(part_.line) != socketPin) return UINT64_MAX;
  return tx_.changeAfter(timeNs);
}

// output() gives a level on the monitor line alone.
void Hc908Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(part_.line)) && output(p, part_.line) >= 0) out.set(size_t(part_.line));
}

int Hc908Chip::output(Programmer& p, int chipPin) {
  if (chipPin != part_.line) return -1;
  return tx_.drivenAt(p.clock().nowNs());
}

int Hc908Chip::hostLevelAt(uint64_t t) const {
  auto it = std::upper_bound(hostEdges_.begin(), hostEdges_.end(), t, [](uint64_t v, const Edge& e) { return v < e.t; });
  return it == hostEdges_.begin() ? 1 : std::prev(it)->level;
}

void Hc908Chip::onSupplies(Programmer& p) {
  const int vdd = supplyOn(p, part_.vdd).vccMv;
  const bool powered = vdd >= kVddMin && vdd <= kVddMax && grounded(p, part_.vss);
  const int irq = supplyOn(p, part_.irq).vppMv;
  if (shorted_) p.setOverCurrent(vdd > 0);
  // The QT4 takes VTST on IRQ before VDD rises: the entry latches it at
  // the power-on reset's end.
  if (irq > 0 && !powered && part_.config1 == 0) violation(p, "IRQ at " + std::to_string(irq) + " mV without VDD");
  if (!powered && state_ != State::Off) {
    // A power-on reset follows: the monitor, its security pass and whatever
    // it was about to send are gone.
    state_ = State::Off;
    securityOk_ = false;
    // A reset clears FLCR and whatever sequence was under way.
    std::map<uint16_t, uint64_t> rows = std::move(flash_.rowHvNs);
    flash_ = {};
    flash_.rowHvNs = std::move(rows);
    porPending_ = false;
    vtstEntry_ = false;
    copFromNs_ = 0;
  }
  if (powered && state_ == State::Off) {
    state_ = State::Reset;
    if (part_.config1 != 0) {
      // A power-on reset: CONFIG1 cleared, RSTEN with it; the mode is
      // latched at its end.
      config1_ = 0;
      config1Written_ = false;
      porPending_ = true;
      porEndNs_ = p.clock().nowNs() + kPorNs;
    }
  }
  powered_ = powered;
  irqMv_ = irq;
  modeHigh_ = high(p, part_.mode);
  // With the monitor entered at VTST, the COP counts while IRQ is below it.
  if (vtstEntry_ && inMonitor()) {
    if (irq >= kVtstMin && irq <= kVtstMax) {
      copFromNs_ = 0;
    } else if (copFromNs_ == 0) {
      copFromNs_ = p.clock().nowNs() + 1;  // + 1: 0 means not counting
    }
  }
}

void Hc908Chip::latchMode(Programmer& p, uint64_t t, int irqMv, bool modeHigh) {
  vtstEntry_ = false;
  copFromNs_ = 0;
  if (irqMv >= kVtstMin && irqMv <= kVtstMax && modeHigh) {
    enterMonitor(p, t + (part_.config1 != 0 ? kMonitorReadyNs - kPorNs : kMonitorReadyNs));
    vtstEntry_ = true;
    return;
  }
  if (part_.config1 != 0 && vectorErased()) {
    // The forced monitor mode: one more reset cycle first, no VTST needed.
    enterMonitor(p, t + kMonitorReadyNs);
    return;
  }
  const std::string what = (part_.config1 != 0 ? "reset ended with IRQ at " : "reset released with IRQ at ") +
                           std::to_string(irqMv) + " mV" + (modeHigh ? "" : " and the mode pin low");
  refusals_.push_back(what + (part_.config1 != 0 ? ": user mode" : ": no monitor"));
  state_ = part_.config1 != 0 ? State::User : State::Reset;
}

void Hc908Chip::settle(Programmer& p, uint64_t now) {
  if (part_.config1 == 0) return;
  // A reset that ended before this event: the part has run since (the
  // pin rules see it at their next look).
  if (porPending_ && now >= porEndNs_) {
    porPending_ = false;
    latchMode(p, porEndNs_, irqMv_, modeHigh_);
    if (state_ == State::User) ranUnseen(porEndNs_, kUserMode);
  }
  if (copFromNs_ != 0 && inMonitor() && now >= copFromNs_ - 1 + kCopNs) {
    // The COP's reset: CONFIG1 cleared but RSTEN, IRQ below VTST at its end.
    const uint64_t t = copFromNs_ - 1 + kCopNs;
    copFromNs_ = 0;
    config1_ &= 0x01;
    config1Written_ = false;
    securityOk_ = false;
    latchMode(p, t, irqMv_, modeHigh_);
    if (state_ == State::User) ranUnseen(t, kUserMode);
  }
}

void Hc908Chip::enterMonitor(Programmer& p, uint64_t readyNs) {
  state_ = State::Security;
  securityOk_ = false;
  security_.clear();
  cmd_.clear();
  last_ = 0;
  busyUntilNs_ = 0;
  readyNs_ = readyNs;
  stackFrame();
  ++entries_;
}

void Hc908Chip::stackFrame() {
  sp_ = 0xF9;
  for (uint16_t a = 0xFA; a <= 0xFF; ++a) space_[a] = 0;
}

void Hc908Chip::onPin(Programmer& p, int chipPin, int) {
  const uint64_t now = p.clock().nowNs();
  if (chipPin == part_.mode) modeHigh_ = high(p, part_.mode);
  if (chipPin == part_.line) {
    const int level = drivenLevel(p, part_.line) == 0 ? 0 : 1;
    if (hostEdges_.empty() || hostEdges_.back().level != level) hostEdges_.push_back({now, level});
    // The search may have looked at this very moment before the edge came.
    if (rx_.scannedTo() > now) rx_.restartAt(now);
    return;
  }
  if (chipPin != part_.reset) return;
  const int level = high(p, part_.reset) ? 1 : 0;
  const int before = resetLevel_;
  resetLevel_ = level;
  if (!powered_ || before == level) return;
  // The QT4's pin 4 is the port pin PTA3 until RSTEN is set.
  if (part_.config1 != 0 && !(config1_ & 0x01)) return;
  if (level == 0) {
    if (state_ != State::Off) state_ = State::Reset;
    porPending_ = false;
    vtstEntry_ = false;
    copFromNs_ = 0;
    config1_ &= 0x01;
    config1Written_ = false;
    return;
  }
  // The rise of the reset latches monitor mode when IRQ is at VTST.
  latchMode(p, now, supplyOn(p, part_.irq).vppMv, high(p, part_.mode));
}

void Hc908Chip::advance(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  settle(p, now);
  const auto level = [this](uint64_t t) { return hostLevelAt(t); };
  const auto change = [this](uint64_t t) {
    auto it = std::upper_bound(hostEdges_.begin(), hostEdges_.end(), t, [](uint64_t v, const Edge& e) { return v < e.t; });
    return it == hostEdges_.end() ? UINT64_MAX : it->t;
  };
  while (auto b = rx_.next(level, change, now)) byteIn(p, *b);
  // Forget line history no reader needs any more.
  if (now > kHistoryNs) tx_.forgetBefore(now - kHistoryNs);
  const uint64_t scanned = rx_.scannedTo();
  while (hostEdges_.size() > 1 && hostEdges_[1].t < scanned) hostEdges_.erase(hostEdges_.begin());
}

void Hc908Chip::byteIn(Programmer& p, const DecodedByte& b) {
  const uint64_t t = b.startNs;
  if (state_ == State::Off || state_ == State::Reset || state_ == State::Lost || state_ == State::User) return;
  if (state_ == State::Running) {
    if (t < runEndNs_) {
      lineErrors_.push_back("byte " + Hex(b.value, 2) + " while code runs");
      return;
    }
    state_ = State::Command;
  }
  if (t < busyUntilNs_) {
    lineErrors_.push_back("byte " + Hex(b.value, 2) + " while the monitor sends or waits");
    return;
  }
  if (state_ == State::Security && t < readyNs_) {
    violation(p, "security byte " + std::to_string(security_.size() + 1) + " sent " + std::to_string((t + kMonitorReadyNs - readyNs_) / 1000) +
                     " us after the reset, before the monitor is ready");
    return;
  }
  const uint64_t echoStart = tx_.send(t + 12 * T, T, b.value);
  const uint64_t echoEnd = echoStart + 10 * T;
  busyUntilNs_ = echoEnd + T;
  if (state_ == State::Security) {
    security_.push_back(b.value);
    if (security_.size() < 8) return;
    securityOk_ = std::equal(security_.begin(), security_.end(), space_.begin() + 0xFFF6);
    if (part_.securityFlag) space_[0x80] = uint8_t(securityOk_ ? (space_[0x80] | 0x40) : (space_[0x80] & ~0x40));
    const uint64_t breakStart = tx_.send(echoEnd + 2 * T, T, 0x00, true);
    busyUntilNs_ = breakStart + 11 * T;
    state_ = State::Command;
    return;
  }
  cmd_.push_back(b.value);
  command(p, echoEnd);
}

void Hc908Chip::command(Programmer& p, uint64_t lastEchoEnd) {
  const uint8_t op = cmd_[0];
  size_t need = 0;
  switch (op) {
    case 0x4A: need = 3; break;  // READ
    case 0x49: need = 4; break;  // WRITE
    case 0x1A: need = 1; break;  // IREAD
    case 0x19: need = 2; break;  // IWRITE
    case 0x0C: need = 1; break;  // READSP
    case 0x28: need = 1; break;  // RUN
    default:
      lineErrors_.push_back("unknown command " + Hex(op, 2));
      cmd_.clear();
      return;
  }
  if (cmd_.size() < need) return;
  const uint64_t dataStart = lastEchoEnd + 2 * T;
  auto reply = [&](std::initializer_list<uint8_t> bytes) {
    uint64_t at = dataStart;
    for (uint8_t v : bytes) at = tx_.send(at, T, v) + 10 * T;
    busyUntilNs_ = at + T;
  };
  switch (op) {
    case 0x4A:
      last_ = uint16_t(cmd_[1] << 8 | cmd_[2]);
      reply({read(last_)});
      break;
    case 0x49:
      last_ = uint16_t(cmd_[1] << 8 | cmd_[2]);
      write(p, last_, cmd_[3]);
      busyUntilNs_ = lastEchoEnd + 11 * T;
      break;
    case 0x1A: {
      const uint8_t a = read(uint16_t(last_ + 1)), b = read(uint16_t(last_ + 2));
      last_ = uint16_t(last_ + 2);
      reply({a, b});
      break;
    }
    case 0x19:
      last_ = uint16_t(last_ + 1);
      write(p, last_, cmd_[1]);
      busyUntilNs_ = lastEchoEnd + 11 * T;
      break;
    case 0x0C: {
      const uint16_t top = uint16_t(sp_ + 1);
      reply({uint8_t(top >> 8), uint8_t(top)});
      break;
    }
    case 0x28:
      run(p, dataStart);
      break;
  }
  cmd_.clear();
}

bool Hc908Chip::routine(Programmer& p, uint16_t entry, uint64_t& durationNs) {
  if (!part_.romRoutines || entry < kRoutineBase || entry > kRoutineBase + 0x0C) {
    violation(p, "JSR " + Hex(entry, 4) + ": no routine there in the data sheet");
    return false;
  }
  // A protected array: the routine cannot set HVEN and changes nothing.
  const bool locked = flbpr() != 0xFF;
  if (entry == kPrgrnge) {
    const uint16_t first = hx_, lastAddress = uint16_t(space_[kLaddr] << 8 | space_[kLaddr + 1]);
    durationNs += 200000;
    if (space_[kCpuSpdAt] != kCpuSpd &&
        violation(p, "PRGRNGE with CPUSPD " + std::to_string(space_[kCpuSpdAt]) + " where the bus clock needs " +
                         std::to_string(kCpuSpd)))
      return true;
    const int n = int(lastAddress) - int(first) + 1;
    if (n <= 0 || !isRam(uint16_t(kData + n - 1))) {
      violation(p, "PRGRNGE from " + Hex(first, 4) + " to " + Hex(lastAddress, 4) + ": no data array for it in RAM");
      return true;
    }
    for (int k = 0; k < n; ++k) {
      const uint16_t a = uint16_t(first + k);
      const uint8_t v = space_[size_t(kData + k)];
      if (!isFlash(a)) {
        violation(p, "PRGRNGE at " + Hex(a, 4) + ", outside the flash");
        continue;
      }
      if (v == 0xFF || locked) continue;
      if (space_[a] != 0xFF) {
        if (!violation(p, "byte " + Hex(a, 4) + " programmed while not erased (" + Hex(space_[a], 2) + ")"))
          space_[a] &= v;
        continue;
      }
      space_[a] = v;
      ++programmed_;
    }
    durationNs += uint64_t(n) * 40000;
    hx_ = uint16_t(lastAddress + 1);
    return true;
  }
  if (entry == kErarnge) {
    if (locked) {
      durationNs += 4000000;
    } else if (space_[kCtrlByt] & 0x40) {
      for (const Hc908Range& r : part_.flash) std::fill_n(space_.begin() + r.address, r.length, 0xFF);
      durationNs += 5000000;
    } else {
      const uint16_t page = uint16_t(hx_ & ~0x3F);
      for (int k = 0; k < 64; ++k)
        if (isFlash(uint16_t(page + k))) space_[size_t(page + k)] = 0xFF;
      durationNs += 4000000;
    }
    return true;
  }
  violation(p, "ROM routine " + Hex(entry, 4) + " is not modelled");
  return false;
}

// ---- The FLASH of the parts programmed from RAM (FLCR, FLBPR) -----------------------

namespace {

// The memory characteristics of the second-generation 68HC908 FLASH (32-byte
// rows, 64-byte pages), in ns.
constexpr uint64_t kNvsNs = 10000;       // PGM/ERASE to HVEN setup, min
constexpr uint64_t kNvhNs = 5000;        // high-voltage hold, min
constexpr uint64_t kNvhlNs = 100000;     // high-voltage hold after a mass erase, min
constexpr uint64_t kPgsNs = 5000;        // HVEN to the first byte written, min
constexpr uint64_t kProgMinNs = 30000;   // program time of a byte, min
constexpr uint64_t kProgMaxNs = 40000;   // ... max
constexpr uint64_t kEraseNs = 1000000;   // page erase, min
constexpr uint64_t kMassEraseNs = 4000000;
constexpr uint64_t kHvMaxNs = 4000000;   // cumulative HV time of a row before its next erase
constexpr uint64_t kRcvNs = 1000;        // HVEN cleared to the next read
constexpr uint8_t kHven = 0x08, kMass = 0x04, kErase = 0x02, kPgm = 0x01;
// One bus cycle of the monitor's 2.4576 MHz bus, in ps.
constexpr uint64_t kCyclePs = 406901;

std::string Us(uint64_t ns) { return std::to_string(ns / 1000) + "." + std::to_string(ns % 1000 / 100) + " us"; }

}  // namespace

void Hc908Chip::flashFault(Programmer& p, const std::string& text) {
  if (violation(p, text)) flash_.spoiled = true;
}

void Hc908Chip::programPending(Programmer& p, uint64_t t) {
  if (!flash_.pending) return;
  const auto [a, v] = *flash_.pending;
  flash_.pending.reset();
  const uint64_t held = t - flash_.pendingNs;
  if (held < kProgMinNs && violation(p, "byte " + Hex(a, 4) + " held for " + Us(held) + " (needs 30 us)")) return;
  if (held > kProgMaxNs) flashFault(p, "byte " + Hex(a, 4) + " held for " + Us(held) + " (at most 40 us)");
  if (flash_.spoiled || flbpr_ != 0xFF) return;
  if (v == 0xFF) return;
  if (space_[a] != 0xFF) {
    if (!violation(p, "byte " + Hex(a, 4) + " programmed while not erased (" + Hex(space_[a], 2) + ")")) space_[a] &= v;
    return;
  }
  space_[a] = v;
  ++programmed_;
}

void Hc908Chip::writeFlcr(Programmer& p, uint8_t v, uint64_t t) {
  v &= 0x0F;
  const uint8_t was = flash_.flcr;
  if ((v & kPgm) && (v & kErase)) {
    violation(p, "FLCR " + Hex(v, 2) + ": PGM and ERASE together");
    v &= uint8_t(~(kPgm | kErase));
  }
  // HVEN sets only on an armed sequence (the FLBPR read, a latched address).
  if ((v & kHven) && !(was & kHven)) {
    if (flash_.step != Flash::Step::Latched || !(v & (kPgm | kErase))) {
      violation(p, "HVEN set out of sequence (the mode bit, the FLBPR read and an address come first)");
      v &= uint8_t(~kHven);
    } else {
      if (t - flash_.latchNs < kNvsNs) flashFault(p, "HVEN " + Us(t - flash_.latchNs) + " after the address (needs 10 us)");
      flash_.hvenNs = t;
      flash_.firstWrite = true;
    }
  }
  const bool hv = (was & kHven) && (v & kHven);
  if ((was & kPgm) && !(v & kPgm) && hv) {
    programPending(p, t);
    flash_.modeOffNs = t;
  }
  if ((was & kErase) && !(v & kErase) && hv) {
    const uint64_t held = t - flash_.hvenNs;
    const bool mass = (was & kMass) != 0;
    if (held < (mass ? kMassEraseNs : kEraseNs))
      flashFault(p, std::string(mass ? "mass" : "page") + " erase of " + Us(held) + " (needs " + (mass ? "4" : "1") + " ms)");
    if (!flash_.spoiled && flbpr_ == 0xFF) {
      if (mass) {
        for (const Hc908Range& r : part_.flash) std::fill_n(space_.begin() + r.address, r.length, 0xFF);
        flash_.rowHvNs.clear();
      } else {
        const uint16_t page = uint16_t(flash_.latched & ~0x3F);
        for (int k = 0; k < 64; ++k)
          if (isFlash(uint16_t(page + k))) space_[size_t(page + k)] = 0xFF;
        flash_.rowHvNs.erase(page);
        flash_.rowHvNs.erase(uint16_t(page + 32));
      }
      ++erases_;
    }
    flash_.modeOffNs = t;
  }
  if ((was & kHven) && !(v & kHven)) {
    const bool massHold = (was & kMass) != 0;
    if ((was | v) & (kPgm | kErase))  // still set, or cleared in the same write
      violation(p, "HVEN cleared before PGM or ERASE");
    else if (t - flash_.modeOffNs < (massHold ? kNvhlNs : kNvhNs))
      violation(p, "HVEN cleared " + Us(t - flash_.modeOffNs) + " after PGM or ERASE (needs " +
                       (massHold ? "100" : "5") + " us)");
    if (flash_.programming) {
      const uint16_t row = uint16_t(flash_.latched & ~0x1F);
      uint64_t& total = flash_.rowHvNs[row];
      total += t - flash_.hvenNs;
      if (total > kHvMaxNs) violation(p, "row " + Hex(row, 4) + " under high voltage for " + Us(total) + " since its erase (at most 4 ms)");
    }
    flash_.readyNs = t + kRcvNs;
    flash_.step = Flash::Step::Idle;
    flash_.programming = false;
    flash_.spoiled = false;
  }
  // A mode bit set from rest arms a sequence.
  if (!(was & (kPgm | kErase)) && (v & (kPgm | kErase)) && !(v & kHven)) {
    flash_.step = Flash::Step::Armed;
    flash_.programming = (v & kPgm) != 0;
  }
  flash_.flcr = v;
}

void Hc908Chip::writeFlash(Programmer& p, uint16_t a, uint8_t v, uint64_t t) {
  const uint8_t c = flash_.flcr;
  if (!(c & (kPgm | kErase))) return;  // a FLASH write outside a sequence does nothing
  if (!(c & kHven)) {
    if (flash_.step == Flash::Step::Armed) violation(p, "FLASH written before the FLBPR read");
    flash_.latched = a;
    flash_.latchNs = t;
    flash_.step = Flash::Step::Latched;
    return;
  }
  if (!(c & kPgm)) return;  // erasing: nothing to take
  if (uint16_t(a & ~0x1F) != uint16_t(flash_.latched & ~0x1F))
    violation(p, "byte " + Hex(a, 4) + " outside the row of " + Hex(flash_.latched, 4));
  if (flash_.firstWrite) {
    if (t - flash_.hvenNs < kPgsNs) flashFault(p, "first byte " + Us(t - flash_.hvenNs) + " after HVEN (needs 5 us)");
    flash_.firstWrite = false;
  }
  programPending(p, t);
  flash_.pending = std::make_pair(a, v);
  flash_.pendingNs = t;
}

uint8_t Hc908Chip::codeRead(Programmer& p, uint16_t a, uint64_t t) {
  if (part_.ramFlash && a == kFlbprAddress) {
    if (flash_.step == Flash::Step::Armed) flash_.step = Flash::Step::Checked;
    return flbpr_;
  }
  if (part_.ramFlash && a == kFlcrAddress) return flash_.flcr;
  if (isFlash(a)) {
    if (flash_.flcr & kHven || t < flash_.readyNs) violation(p, "FLASH read at " + Hex(a, 4) + " while under high voltage");
    return space_[a];
  }
  return isRam(a) ? space_[a] : 0x00;
}

void Hc908Chip::codeWrite(Programmer& p, uint16_t a, uint8_t v, uint64_t t) {
  if (part_.ramFlash && a == kFlcrAddress) return writeFlcr(p, v, t);
  if (part_.ramFlash && isFlash(a)) return writeFlash(p, a, v, t);
  write(p, a, v);
}

void Hc908Chip::run(Programmer& p, uint64_t startNs) {
  ++runs_;
  // PULH, RTI.
  const uint8_t h = space_[size_t(sp_ + 1)], x = space_[size_t(sp_ + 4)];
  uint16_t pc = uint16_t(space_[size_t(sp_ + 5)] << 8 | space_[size_t(sp_ + 6)]);
  hx_ = uint16_t(h << 8 | x);
  uint8_t acc = space_[size_t(sp_ + 3)];
  bool zero = false;
  uint64_t cycles = 0;     // bus cycles of the code
  uint64_t routineNs = 0;  // time spent in ROM routines
  auto now = [&] { return startNs + cycles * kCyclePs / 1000 + routineNs; };
  auto at = [&](int k) { return space_[size_t(uint16_t(pc + k))]; };
  auto ext = [&] { return uint16_t(at(1) << 8 | at(2)); };
  auto branch = [&](bool taken) {
    const uint16_t next = uint16_t(pc + 2);
    pc = taken ? uint16_t(next + int8_t(at(1))) : next;
  };
  for (int step = 0; step < 1000000; ++step) {
    if (!isRam(pc)) {
      violation(p, "code run at " + Hex(pc, 4) + ", outside RAM");
      state_ = State::Lost;
      return;
    }
    const uint8_t op = at(0);
    // Cycle counts of the CPU08 reference manual; a store's write (and a
    // load's read) falls in the instruction's last cycle.
    switch (op) {
      case 0x45:  // LDHX #
        hx_ = ext();
        cycles += 3;
        pc = uint16_t(pc + 3);
        break;
      case 0x8C:  // CLRH
        hx_ &= 0x00FF;
        cycles += 1;
        pc = uint16_t(pc + 1);
        break;
      case 0x5F:  // CLRX
        hx_ &= 0xFF00;
        zero = true;
        cycles += 1;
        pc = uint16_t(pc + 1);
        break;
      case 0xAE:  // LDX #
        hx_ = uint16_t((hx_ & 0xFF00) | at(1));
        zero = at(1) == 0;
        cycles += 2;
        pc = uint16_t(pc + 2);
        break;
      case 0x5C:  // INCX
        hx_ = uint16_t((hx_ & 0xFF00) | uint8_t(hx_ + 1));
        zero = (hx_ & 0xFF) == 0;
        cycles += 1;
        pc = uint16_t(pc + 1);
        break;
      case 0xA3:  // CPX #
        zero = uint8_t(hx_) == at(1);
        cycles += 2;
        pc = uint16_t(pc + 2);
        break;
      case 0x4F:  // CLRA
        acc = 0;
        zero = true;
        cycles += 1;
        pc = uint16_t(pc + 1);
        break;
      case 0xA6:  // LDA #
        acc = at(1);
        zero = acc == 0;
        cycles += 2;
        pc = uint16_t(pc + 2);
        break;
      case 0xC6:  // LDA ext
        cycles += 4;
        acc = codeRead(p, ext(), now());
        zero = acc == 0;
        pc = uint16_t(pc + 3);
        break;
      case 0xD6:  // LDA ix2
        cycles += 4;
        acc = codeRead(p, uint16_t(ext() + hx_), now());
        zero = acc == 0;
        pc = uint16_t(pc + 3);
        break;
      case 0xC7:  // STA ext
        cycles += 4;
        codeWrite(p, ext(), acc, now());
        zero = acc == 0;
        pc = uint16_t(pc + 3);
        break;
      case 0xD7:  // STA ix2
        cycles += 4;
        codeWrite(p, uint16_t(ext() + hx_), acc, now());
        zero = acc == 0;
        pc = uint16_t(pc + 3);
        break;
      case 0x4B:  // DBNZA
        cycles += 3;
        --acc;
        branch(acc != 0);
        break;
      case 0x5B: {  // DBNZX
        cycles += 3;
        const uint8_t xl = uint8_t(hx_ - 1);
        hx_ = uint16_t((hx_ & 0xFF00) | xl);
        branch(xl != 0);
        break;
      }
      case 0x26:  // BNE
        cycles += 3;
        branch(!zero);
        break;
      case 0x27:  // BEQ
        cycles += 3;
        branch(zero);
        break;
      case 0x20:  // BRA
        cycles += 3;
        branch(true);
        break;
      case 0xCD: {  // JSR ext: the part's ROM routines
        const uint16_t target = ext();
        cycles += 5;
        pc = uint16_t(pc + 3);
        if (!routine(p, target, routineNs)) {
          state_ = State::Lost;
          return;
        }
        break;
      }
      case 0x6E:  // MOV #,dir
        cycles += 4;
        codeWrite(p, at(2), at(1), now());
        pc = uint16_t(pc + 3);
        break;
      case 0x9D:  // NOP
        cycles += 1;
        pc = uint16_t(pc + 1);
        break;
      case 0x83: {  // SWI: back into the monitor, which pushes H too
        cycles += 9;
        if (flash_.flcr != 0) violation(p, "SWI with FLCR " + Hex(flash_.flcr, 2) + ": the sequence was not ended");
        const uint16_t next = uint16_t(pc + 1);
        space_[0xFF] = uint8_t(next);
        space_[0xFE] = uint8_t(next >> 8);
        space_[0xFD] = uint8_t(hx_);
        space_[0xFC] = acc;
        space_[0xFA] = uint8_t(hx_ >> 8);
        sp_ = 0xF9;
        state_ = State::Running;
        runEndNs_ = now();
        busyUntilNs_ = runEndNs_;
        return;
      }
      default:
        violation(p, "opcode " + Hex(op, 2) + " at " + Hex(pc, 4) + " is not modelled");
        state_ = State::Lost;
        return;
    }
  }
  violation(p, "no SWI within a million instructions");
  state_ = State::Lost;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kHc908ChipRegistered = [] {
  for (const Hc908ChipPart& part : Hc908ChipParts()) {
    const Hc908ChipPart* p = &part;
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Hc908,
                      .memories = {{"image", uint32_t(part.image[0].length + part.image[1].length), 8}},
                      .make = [p](bool) { return std::make_shared<Hc908Chip>(*p); },
                      .listings = {part.listing}});
  }
  return true;
}();

}  // namespace

}  // namespace sim
