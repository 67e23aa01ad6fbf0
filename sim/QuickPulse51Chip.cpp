// Simulated quick-pulse EPROM/OTP 8051 parts and the DS89C4x0 flash parts
// (see QuickPulse51Chip.h).
#include "sim/QuickPulse51Chip.h"

#include <algorithm>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"

namespace sim {

// Absolute maximum on Vcc: 6.5 V (the Intel 87C51/87C54 and Philips 87C5x
// data sheets: -0.5 V to +6.5 V).
constexpr int kQuickPulse51VccAbsMaxMv = 6500;

namespace {

using namespace pin51;
constexpr std::array<int, 8> kHigh = {21, 22, 23, 24, 25, 26, kP34, kP35};  // A8..A15
constexpr uint64_t kPulseMinNs = 90000, kPulseMaxNs = 110000;               // 100 us +/- 10 us
constexpr uint64_t kProgHighMinNs = 10000;                                 // PROG high to PROG low
constexpr uint64_t kFlashPulseMinNs = 5000, kFlashPulseMaxNs = 1000000;
constexpr uint64_t kFlashEraseNs = 1000000000;  // PROG low 1 s in an erase mode
constexpr int kVppMinMv = 12500, kVppMaxMv = 13000;

}  // namespace

QuickPulse51Chip::QuickPulse51Chip(const QuickPulsePart& part, bool onAdapter)
    : Mcs51PinChip(part.name, onAdapter, kQuickPulse51VccAbsMaxMv), part_(part), memory_(size_t(part.size), 0xFF) {
  // Lock (security) bit 1 disables further programming, bit 2 also the
  // verify (FFh), bit 3 external execution; the EPROM and OTP parts have no
  // electrical erase, the DS89C4x0's code erase clears the bits.
  answerProtection({.source = "Intel 87C51/87C54 and Philips 87C5x, 87C51Rx+, 87C591 datasheets, \"Program "
                              "Memory Lock\" (Lock Bit Protection Modes); Dallas DS89C4x0 User's Guide, "
                              "\"Security Lock\"",
                    .locked = {7},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = part.flash ? WhileProtected::Clears : WhileProtected::Ignored,
                    .lockRead = part.securityRead ? "the 87C591's security read (L L L H, bit 5-3)" : nullptr});
}

std::vector<ChipModel::Memory> QuickPulse51Chip::memories() {
  std::vector<Memory> m = {{"code", uint32_t(part_.size), 8, [this](uint32_t a) { return uint32_t(memory_[a]); },
                            [this](uint32_t a, uint32_t v) { memory_[a] = uint8_t(v); }},
                           {"lock", 1, 3, [this](uint32_t) { return uint32_t(lock_); },
                            [this](uint32_t, uint32_t v) { lock_ = int(v & 7); }}};
  if (part_.watchdog)
    m.push_back({"watchdog", 1, 8, [this](uint32_t) { return uint32_t(watchdog_); },
                 [this](uint32_t, uint32_t v) { watchdog_ = uint8_t(v); }});
  return m;
}

std::optional<ChipModel::Memory> QuickPulse51Chip::configuration() {
  // The OX2 bit of the parts that have it, read as its row says.
  if (!part_.sixClock || locationBits("clock") == 0) return std::nullopt;
  return Memory{"config", 1, 8, [this](uint32_t) { return readLocation("clock", clock_); },
                [this](uint32_t, uint32_t v) { clock_ = uint8_t(v); }};
}

int QuickPulse51Chip::clocksPerCycle() const {
  return part_.sixClock && (readLocation("clock", clock_) & locationBits("clock")) == 0 ? 6 : 12;
}

bool QuickPulse51Chip::programState() const {
  return vccMv() >= 4500 && vccMv() <= 5500 && in(kRst) != part_.rstLow && !in(kPsen);
}

void QuickPulse51Chip::enabledOutputs(Programmer& p, PinSet& out) {
  // A part programmed with RST low runs nothing in its programming state,
  // but P0 carries what the mode reads out.
  if (part_.rstLow && programState()) {
    if (readOut(p))
      for (int c : pin51::kData) out.set(size_t(c));
    return;
  }
  Mcs51PinChip::enabledOutputs(p, out);
}

const char* QuickPulse51Chip::running(Programmer& p) {
  if (part_.rstLow && programState()) return nullptr;
  return Mcs51PinChip::running(p);
}

int QuickPulse51Chip::address() const { return Mcs51PinChip::address(kHigh) & (part_.size - 1); }

QuickPulse51Chip::Op QuickPulse51Chip::mode() const {
  switch (in(kP26) << 3 | in(kP27) << 2 | in(kP36) << 1 | in(kP37)) {
    case 0b0011: return Op::Read;
    case 0b0111: return Op::Program;
    case 0b1111: return Op::Lock1;
    case 0b1100: return Op::Lock2;
    case 0b1010: return Op::Lock3;
    case 0b0000: return Op::Signature;
    case 0b0100: return part_.watchdog ? Op::Watchdog : Op::None;
    case 0b0001: return part_.sixClock ? Op::ClockWrite : Op::None;
    case 0b0010: return part_.sixClock ? Op::ClockRead : Op::None;
    case 0b1000: return part_.flash ? Op::EraseCode : Op::None;
    case 0b1001: return part_.flash ? Op::EraseOption : Op::None;
    default: return Op::None;
  }
}

void QuickPulse51Chip::changed(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  if (!programState()) {
    pulse_ = false;
    return;
  }
  if (fell(kAle)) {
    pulse_ = true;
    pulseStart_ = now;
    pulseOp_ = mode();
    pulseAddress_ = address();
    pulseData_ = data();
    const bool programs = pulseOp_ != Op::None && pulseOp_ != Op::Read && pulseOp_ != Op::Signature &&
                          pulseOp_ != Op::ClockRead;
    if (programs && !part_.flash && lastRiseNs_ != 0 && now - lastRiseNs_ < kProgHighMinNs)
      violation(p, Fmt("PROG high for %.2f us before the pulse at %04Xh (10 us minimum)", Us(now - lastRiseNs_),
                       pulseAddress_));
    if (!programs) {
      pulse_ = false;
    } else if (part_.flash ? eaVppMv() > 5500 || !in(kEa) : eaVppMv() < kVppMinMv || eaVppMv() > kVppMaxMv) {
      violation(p, Fmt(part_.flash ? "PROG pulse at %04Xh with EA at %d mV (a 5 V logic high): ignored"
                                   : "PROG pulse at %04Xh with %d mV on EA/Vpp (12.5-13.0 V): ignored",
                       pulseAddress_, eaMv()));
      pulse_ = false;
    }
  }
  if (rose(kAle) && pulse_) {
    pulse_ = false;
    lastRiseNs_ = now;
    pulseEnd(p, now - pulseStart_);
  }
}

void QuickPulse51Chip::pulseEnd(Programmer& p, uint64_t width) {
  ++progPulses_;
  if (pulseOp_ == Op::EraseCode || pulseOp_ == Op::EraseOption) {
    if (width < kFlashEraseNs) {
      violation(p, Fmt("erase pulse of %.1f ms is shorter than 1 s: nothing erased", Us(width) / 1000.0));
      return;
    }
    if (pulseOp_ == Op::EraseCode) {
      std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
      lock_ = 0;
      ++codeErases_;
    } else {
      watchdog_ = 0xFF;
      ++optionErases_;
    }
    return;
  }
  const uint64_t lo = part_.flash ? kFlashPulseMinNs : kPulseMinNs;
  const uint64_t hi = part_.flash ? kFlashPulseMaxNs : kPulseMaxNs;
  if (width < lo || width > hi) {
    violation(p, Fmt("PROG pulse of %.2f us at %04Xh is outside %.0f-%.0f us", Us(width), pulseAddress_, Us(lo), Us(hi)));
    if (strict()) return;
  }
  if (pulseOp_ != countOp_ || pulseAddress_ != countAddress_ || pulseData_ != countData_) {
    countOp_ = pulseOp_;
    countAddress_ = pulseAddress_;
    countData_ = pulseData_;
    count_ = 0;
  }
  ++count_;
  if (pulseOp_ == Op::Program) lastByteCount_ = count_;
  const int needed = pulseOp_ == Op::Program || pulseOp_ == Op::ClockWrite ? part_.pulses : part_.lockPulses;
  if (count_ == needed) apply(pulseOp_, pulseAddress_, pulseData_);
  if (count_ == needed && pulseOp_ == Op::Program && (lock_ & 1))
    violation(p, Fmt("program of %04Xh refused: lock bit 1 is programmed", pulseAddress_));
}

void QuickPulse51Chip::apply(Op op, int a, uint8_t d) {
  switch (op) {
    case Op::Program:
      if (!(lock_ & 1)) memory_[size_t(a)] &= d;
      return;
    case Op::Lock1: lock_ |= 1; return;
    case Op::Lock2: lock_ |= 2; return;
    case Op::Lock3: lock_ |= 4; return;
    case Op::Watchdog:
      if ((a & 0xFF) == 0xFC) watchdog_ &= d;
      return;
    case Op::ClockWrite: clock_ = uint8_t(clock_ & ~0x10); return;
    default: return;
  }
}

// The 87C591's security read gives the lock bits at address 1.
std::optional<bool> QuickPulse51Chip::showingProtection(Programmer&) {
  if (!programState() || !in(kAle) || in(kP27)) return false;
  return part_.securityRead && (in(kP26) << 3 | in(kP36) << 1 | in(kP37)) == 0b0001 && (address() & 0xFF) == 1;
}

std::optional<uint8_t> QuickPulse51Chip::readOut(Programmer&) {
  if (!programState() || !in(kAle) || in(kP27)) return std::nullopt;
  const int a = address();
  switch (in(kP26) << 3 | in(kP36) << 1 | in(kP37)) {
    case 0b0011: return (lock_ & 2) ? uint8_t(0xFF) : memory_[size_t(a)];
    case 0b0000:
      switch (a & 0xFF) {
        case 0x30: return part_.id[0];
        case 0x31: return part_.id[1];
        case 0x60: return part_.id[2];
        case 0xFC: return part_.watchdog ? watchdog_ : uint8_t(0xFF);
        default: return uint8_t(0xFF);
      }
    case 0b0010: return part_.sixClock ? std::optional<uint8_t>(uint8_t(readLocation("clock", clock_))) : std::nullopt;
    case 0b0001:
      // The 87C591's security read: lock bits 1-3 as bits 5-3 of the byte at 1.
      if (!part_.securityRead) return std::nullopt;
      return (a & 0xFF) == 1 ? uint8_t((lock_ & 1) << 5 | (lock_ & 2) << 3 | (lock_ & 4) << 1) : uint8_t(0x00);
    default: return std::nullopt;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry Entry(const QuickPulsePart& part, std::vector<std::string> listings) {
  std::vector<ChipEntry::MemoryInfo> memories = {{"code", uint32_t(part.size), 8}, {"lock", 1, 3}};
  if (part.watchdog) memories.push_back({"watchdog", 1, 8});
  return Mcs51Entry<QuickPulse51Chip>(part, std::move(memories), {part.id.begin(), part.id.end()},
                                      std::move(listings));
}

const ChipRegistration kParts[] = {
    Entry(kP87c51Part, {"MPU PHILIPS P87C51,PHI8758 2#15,92,ff,ff"}),
    Entry(kP87c58Part, {"MPU PHILIPS P87C58,PHI8758 6#15,98,ff,ff", "MPU PHILIPS P87C58*P44,PHI8758 6#15,98,ff,ff"}),
    Entry(kP87c51rdPart, {"MPU PHILIPS P87C51RD+,PHI8758 13#15,9b,ff,ff clk=6"}),
    Entry(kI87c54Part, {"MPU INTEL 87C54,PHI8758 5#89,54,ff,ff"}),
    Entry(k97c51Part, {"MPU OTP 97C51,PHI8758 14#da,51,ff,ff"}),
    Entry(kP87c591Part, {"MPU PHILIPS P87C591,PHI87591 1#15,c1,ff,ff"}),
    Entry(kV87c58Part, {"MPU OTP V87C58,V87C58 2#15,98,ff,ff"}),
    Entry(kDs87c520Part, {"MPU DALLAS DS87C520,DS87C520 1#da,20,01,ff",
                          "MPU DALLAS DS87C520*P44,DS87C520 1#da,20,01,ff"}),
    Entry(kDs89c430Part, {"MPU DALLAS DS89C430,DS89C4X0 2#da,30,02,ff"}),
    Entry(kDs89c450Part, {"MPU DALLAS DS89C450,DS89C4X0 4#da,50,02,ff",
                          "MPU DALLAS DS89C450*P44,DS89C4X0 4#da,50,02,ff"}),
};

}  // namespace

}  // namespace sim
