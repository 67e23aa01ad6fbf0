// Simulated SyncMOS parts (see SyncMosChip.h).
#include "sim/SyncMosChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/At89c5xChip.h"
#include "sim/ChipCatalog.h"
#include "sim/Format.h"

namespace sim {

namespace {

// Clock times are whole nanoseconds; the messages show milliseconds, so 2500000 becomes 2.5.
double Ms(uint64_t ns) { return double(ns) / 1e6; }

// DIP 40 pin numbers. PROG and EA change role with the part: where a16OnProg is set, PROG carries
// A16 and EA is the active-low enable.
constexpr int kRst = 9, kXtal1 = 19, kGnd = 20, kPsen = 29, kProg = 30, kEa = 31, kVcc = 40;
// Listed from bit 0 up, so P1 ascends from pin 1.
constexpr std::array<int, 8> kP1 = {1, 2, 3, 4, 5, 6, 7, 8};
// P0 runs backwards: bit 0 is pin 39 and bit 7 is pin 32.
constexpr std::array<int, 8> kP0 = {39, 38, 37, 36, 35, 34, 33, 32};
// By chip pin: its bit of a port's byte, -1 off the port.
constexpr std::array<int8_t, 41> BitsOf(const std::array<int, 8>& port) {
  // The inverse of the pin lists, indexed by chip pin, so entry 0 is unused and stays -1. For P0,
  // entry 39 becomes 0 and entry 32 becomes 7.
  std::array<int8_t, 41> bits{};
  for (int8_t& b : bits) b = -1;
  for (size_t i = 0; i < port.size(); ++i) bits[size_t(port[i])] = int8_t(i);
  return bits;
}
constexpr std::array<int8_t, 41> kP1Bits = BitsOf(kP1), kP0Bits = BitsOf(kP0);

// The SM59 codes on P3.0..P3.5 of each window generation.
struct Sm59Codes {
  // Compared with code(10, 6), so bit 0 is pin 10. lockOrConfigRead serves twice: with PSEN high a
  // P3.7 strobe sets the lock, with PSEN low readByte() gives the ISP setting.
  int lockOrConfigRead, erase, ispErase, ispConfig;
};
// The a16OnProg flag of the part picks between the two sets, in strobe17Rose() and readByte()
// alike; both must choose the same way.
constexpr Sm59Codes kSm59064Codes{0x10, 0x30, 0x08, 0x0B};
constexpr Sm59Codes kSm59128Codes{0x01, 0x03, 0x23, 0x2F};

// The parts programmed under a PROG pulse are done when it ends; the
// others time their own write after the strobe: a byte, or a page of the
// SM89D0x.
uint64_t ProgramBusyNs(SyncMosKind k) {
  // The result is in nanoseconds: 0.5 ms for a page, 2 us for a byte. With 0, busyUntil_ equals
  // the present time and notBusy() passes at once.
  switch (k) {
    case SyncMosKind::Sm29:
    case SyncMosKind::Sm8951:
    case SyncMosKind::Sm89516: return 0;
    case SyncMosKind::Sm89d: return 500000;
    default: return 2000;
  }
}

// No public data sheet of these parts gives its absolute maximum: Vcc is
// held to the 7.0 V every other pin is rated.
constexpr int kSyncMosVccAbsMaxMv = 7000;

// Decides the higher EA rating in ratingMillivolts(); the window a programming step accepts is set
// apart from it, in vppOk().
bool Is12Volt(SyncMosKind k) { return k == SyncMosKind::Sm29 || k == SyncMosKind::Sm8951 || k == SyncMosKind::Sm89516; }

}  // namespace

SyncMosChip::SyncMosChip(const SyncMosPart& part, bool adapter)
    : Mcs51Model(part.name, At89c5xPackage(adapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40), kSyncMosVccAbsMaxMv),
      part_(part),
      memory_(size_t(part.size), 0xFF),
      programBusyNs_(ProgramBusyNs(part.kind)) {
  // The lock (security) bit: the array reads FFh and takes no bytes; the
  // MSU2964's protect state also refuses the chip erase until its
  // unprotect cycle, the others' erase clears the bit.
  answerProtection({.source = "SyncMOS SM5964/SM59D0x/SM89x datasheets, \"Security\" (lock bit); MSU2964 "
                              "datasheet, protect and unprotect cycles",
                    .locked = {1},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = part.kind == SyncMosKind::Msu2964 ? WhileProtected::Ignored : WhileProtected::Clears});
}

// The accessors capture this, so they must not outlive the chip. Writes here replace the whole
// cell and skip the lock, the supplies and the busy time, unlike program(), which can only clear
// bits.
std::vector<ChipModel::Memory> SyncMosChip::memories() {
  // Addresses within an area start at 0; from shifts them to the chip's own.
  const auto area = [this](const char* name, uint32_t from, uint32_t count) {
    return Memory{name, count, 8, [this, from](uint32_t a) { return uint32_t(memory_[from + a]); },
                  [this, from](uint32_t a, uint32_t v) { memory_[from + a] = uint8_t(v); }};
  };
  std::vector<Memory> m;
  // A gap takes precedence over an ISP area, and its addresses are in neither area. The order and
  // sizes must stay equal to those of MemoryInfo() in the catalogue below.
  if (part_.gapEnd > part_.gapStart) {
    m.push_back(area("code", 0, uint32_t(part_.gapStart)));
    m.push_back(area("code2", uint32_t(part_.gapEnd), uint32_t(part_.size - part_.gapEnd)));
  } else if (part_.ispBytes > 0) {
    m.push_back(area("code", 0, uint32_t(part_.size - part_.ispBytes)));
    m.push_back(area("isp", uint32_t(part_.size - part_.ispBytes), uint32_t(part_.ispBytes)));
  } else {
    m.push_back(area("code", 0, uint32_t(part_.size)));
  }
  // The MSU2964 keeps its lock as the protect state its lock and unprotect
  // cycles set and clear; the others have a lock bit.
  if (part_.kind == SyncMosKind::Msu2964)
    m.push_back({"lock", 1, 1, [this](uint32_t) { return uint32_t(protected_ ? 1 : 0); },
                 [this](uint32_t, uint32_t v) { protected_ = v != 0; }});
  else
    m.push_back({"lock", 1, 1, [this](uint32_t) { return uint32_t(lock_); }, [this](uint32_t, uint32_t v) { lock_ = int(v); }});
  if (part_.kind == SyncMosKind::Sm59)
    m.push_back({"ispSetting", 1, 8, [this](uint32_t) { return uint32_t(isp_); },
                 [this](uint32_t, uint32_t v) { isp_ = int(v & 0xFF); }});
  if (part_.kind == SyncMosKind::Sm89d)
    m.push_back({"options", 2, 8, [this](uint32_t a) { return uint32_t(options_[a & 1]); },
                 [this](uint32_t a, uint32_t v) { options_[a & 1] = uint8_t(v); }});
  return m;
}

// The supply on EA may go to 14 V on the 12 V kinds only; on the others a 12 V supply is beyond
// the rating.
int SyncMosChip::ratingMillivolts(int chipPin) const {
  return chipPin == kEa && Is12Volt(part_.kind) ? 14000 : 7000;
}

// The MSU2964 swaps the ports: its data is on P1 and its low address on P0. address() and
// dataPins() make the same choice.
std::span<const int> SyncMosChip::readOutPins() const {
  return part_.kind == SyncMosKind::Msu2964 ? std::span<const int>(kP1) : std::span<const int>(kP0);
}

const char* SyncMosChip::running(Programmer& p) {
  // The SM89D0x takes its key with RST low: from the first RST pulse of a
  // power-up on it is in its entry, not running.
  if (part_.kind == SyncMosKind::Sm89d && (entryWindow_ || entryLocked_ || mode_)) return nullptr;
  return Mcs51Model::running(p);
}

// ---- Inputs ------------------------------------------------------------------------------

int SyncMosChip::address() const {
  // A0..A7 come from P1 (P0 on the MSU2964), A8..A15 from pins 21..28 and A16, where the part has
  // it, from PROG. Without A16 the result cannot pass FFFFh, with it 1FFFFh.
  int a = 0;
  const std::array<int, 8>& low = part_.kind == SyncMosKind::Msu2964 ? kP0 : kP1;
  for (int i = 0; i < 8; ++i) a |= level(low[size_t(i)]) << i;
  for (int i = 0; i < 8; ++i) a |= level(21 + i) << (8 + i);
  if (part_.a16OnProg) a |= level(kProg) << 16;
  return a;
}

// The first pin in the list gives bit 0, so the descending P0 list needs no special case.
uint8_t SyncMosChip::dataIn(const std::array<int, 8>& pins) const {
  uint8_t v = 0;
  for (int i = 0; i < 8; ++i) v = uint8_t(v | level(pins[size_t(i)]) << i);
  return v;
}

// Consecutive pins, the first as bit 0. With code(10, 6), 17h means pins 10, 11, 12 and 14 high,
// 13 and 15 low.
int SyncMosChip::code(int first, int bits) const {
  int c = 0;
  for (int i = 0; i < bits; ++i) c |= level(first + i) << i;
  return c;
}

// True lets the caller go on. Outside the limits the answer is the inverse of what violation()
// returns, so that call decides whether the step still happens. Kinds without a case have no EA
// condition here.
bool SyncMosChip::vppOk(Programmer& p, const char* what) {
  int lo = 0, hi = 99999;
  switch (part_.kind) {
    case SyncMosKind::Sm29: lo = 12000, hi = 13000; break;
    case SyncMosKind::Sm8951:
    case SyncMosKind::Sm89516: lo = 11500, hi = 12500; break;
    case SyncMosKind::Msu29: lo = 4000, hi = 5500; break;
    default: return true;
  }
  // Both limits are inclusive; eaMv_ is the value update() took at the last event.
  if (eaMv_ >= lo && eaMv_ <= hi) return true;
  return !violation(p, Fmt("%s with EA at %d mV (%d-%d mV)", what, eaMv_, lo, hi));
}

bool SyncMosChip::programVcc(Programmer& p, const char* what) {
  if (vccMv_ >= 4500 && vccMv_ <= 5500) return true;
  return !violation(p, Fmt("%s at Vcc %d mV (programming needs 4500-5500 mV)", what, vccMv_));
}

// Two deadlines count: busyUntil_ after a byte or page, and eraseEndNs_ for the timed erase. The
// message gives the time to the later one.
bool SyncMosChip::notBusy(Programmer& p, const char* what) {
  const uint64_t now = p.clock().nowNs();
  if (now >= busyUntil_ && now >= eraseEndNs_) return true;
  return !violation(p, Fmt("%s while the chip is busy (%.3f ms left)", what, Ms(std::max(busyUntil_, eraseEndNs_) - now)));
}

// The common path for single bytes. The supply and busy checks come before the lock check, so a
// locked chip still reports a wrong voltage, while an address outside its memory goes unreported.
void SyncMosChip::program(Programmer& p, int a, uint8_t v, const char* what) {
  if (!programVcc(p, what) || !vppOk(p, what) || !notBusy(p, what)) return;
  if (lock_ != 0 || protected_) return;  // a locked chip takes nothing
  if (a < 0 || a >= part_.size || inGap(a)) {
    violation(p, Fmt("%s at %05Xh, outside the chip's memory", what, a));
    return;
  }
  // Programming only clears bits: F0h written over 0Fh leaves 00h. Getting a 1 back takes an
  // erase.
  memory_[size_t(a)] &= v;
  busyUntil_ = p.clock().nowNs() + programBusyNs_;
  ++written_;
}

// Clears the lock and option bytes with the array. The ISP setting and the MSU2964's protect state
// stay, as they have codes of their own in strobe17Rose().
void SyncMosChip::erase() {
  std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
  lock_ = 0;
  options_ = {0xFF, 0xFF};
  ++erases_;
}

// Drops the state of a programming session, not the chip's contents: memory, lock, option bytes,
// ISP setting and protect state survive. entryArmed_ and entryFresh_ are left to update(), which
// sets them after this call.
void SyncMosChip::reset() {
  mode_ = false;
  clocks_ = 0;
  progCode_ = -1;
  eraseHeldNs_ = 0;
  erasePending_ = false;
  sm59Active_ = false;
  jedecStep_ = 0;
  entryWindow_ = entryLocked_ = false;
  entryBits_ = entryBytes_ = 0;
  shift_ = 0;
  pageOpen_ = false;
  page_.clear();
}

// ---- Events ------------------------------------------------------------------------------

void SyncMosChip::advance(Programmer& p) {
  // Only the MSU2964's erase runs on a deadline. Its cells change here, once the time is over, and
  // 0 means that no erase is under way.
  if (eraseEndNs_ != 0 && p.clock().nowNs() >= eraseEndNs_) {
    erase();
    eraseEndNs_ = 0;
  }
}

void SyncMosChip::onPin(Programmer& p, int chipPin, int) {
  // The old levels are copied before the new one is stored; update() finds edges by comparing the
  // two, so this order must stay.
  const std::array<int, 41> was = levels_;
  if (chipPin >= 1 && chipPin <= 40) levels_[size_t(chipPin)] = high(p, chipPin) ? 1 : 0;
  update(p, was);
}

void SyncMosChip::onSupplies(Programmer& p) {
  const std::array<int, 41> was = levels_;
  // A supply change can alter the level of several pins at once, so all forty are read again
  // before a single update().
  for (int pin = 1; pin <= 40; ++pin) levels_[size_t(pin)] = high(p, pin) ? 1 : 0;
  update(p, was);
}

void SyncMosChip::update(Programmer& p, const std::array<int, 41>& was) {
  const uint64_t now = p.clock().nowNs();
  // Without ground on pin 20 the chip counts as unpowered, whatever is on pin 40.
  const int vcc = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  eaMv_ = supplyOn(p, kEa).vppMv;
  // Must be taken before vccMv_ is overwritten on the next line; otherwise power-up and power-down
  // would go unnoticed.
  const bool poweredBefore = vccMv_ >= 4000;
  vccMv_ = vcc;
  const bool powered = vcc >= 4000;
  const auto rose = [&](int pin) { return was[size_t(pin)] == 0 && levels_[size_t(pin)] == 1; };
  const auto fell = [&](int pin) { return was[size_t(pin)] == 1 && levels_[size_t(pin)] == 0; };

  if (!powered) {
    // An open page counts as busy too, since its bytes are still in page_ and are lost with the
    // reset below.
    if (poweredBefore && (now < busyUntil_ || now < eraseEndNs_ || pageOpen_))
      violation(p, "Vcc removed while the chip was busy");
    // Clearing the deadline keeps advance() from erasing the array later; the cells keep what they
    // held.
    if (eraseEndNs_ != 0 && now < eraseEndNs_) eraseEndNs_ = 0;  // the erase does not finish
    reset();
    entryArmed_ = entryFresh_ = false;
    return;
  }
  if (!poweredBefore) {
    reset();
    // The SM89D0x listens for its key after the first RST pulse of a
    // power-up (RST high as Vcc comes or raised after it).
    entryArmed_ = part_.kind == SyncMosKind::Sm89d && level(kRst) == 1;
    entryFresh_ = part_.kind == SyncMosKind::Sm89d;
  }

  if (part_.kind == SyncMosKind::Sm89d) {
    // The entry goes in steps: RST high arms it, RST falling opens the window, then pin 1 clocks
    // in the key. Clearing entryFresh_ at the fall means that later RST pulses do not open the
    // window again before the next power-up.
    if (entryFresh_ && rose(kRst)) entryArmed_ = true;
    if (entryArmed_ && fell(kRst)) {
      entryFresh_ = false;
      entryArmed_ = false;
      entryWindow_ = true;
    }
    // Pin 1 is the key clock only until the mode is reached; after that it is address line A0, and
    // its edges must not be shifted in.
    if (entryWindow_ && !mode_ && rose(1)) sm89dClock(p);
  } else if (rose(kRst)) {
    // Each rising RST starts the session anew, so a half-finished command or clock count is not
    // carried over. A falling RST does not leave the mode.
    reset();
    mode_ = part_.kind != SyncMosKind::Msu29;  // the MSU29 waits for its 48 clocks
  }
  // The counter is last in the condition, so only rising XTAL1 edges with RST high are counted.
  // The 48th sets the mode, and reset() brings the count back to 0 at the next RST rise.
  if (part_.kind == SyncMosKind::Msu29 && level(kRst) == 1 && !mode_ && rose(kXtal1) && ++clocks_ >= 48)
    mode_ = true;
  if (!mode_) return;

  switch (part_.kind) {
    case SyncMosKind::Sm29:
    case SyncMosKind::Sm89516:
    case SyncMosKind::Sm8951:
      // The code must be latched before the SM8951 block and progRose() below use it.
      if (fell(kProg)) progFell(p);
      if (part_.kind == SyncMosKind::Sm8951) {
        // Erase time counts while code 1 is held with PROG low; the lock
        // is taken when code 3 ends.
        const int before = (was[10] | was[11] << 1 | was[12] << 2);
        const int after = code(10, 3);
        // PROG has to be low both before and after the event, so a code change that coincides with
        // a PROG edge does not count.
        const bool progLow = level(kProg) == 0 && was[kProg] == 0;
        if (progLow && before == 1 && after != 1) {
          // Holds of code 1 add up within one PROG low time: if the part needs 10 ms, 6 ms and
          // then 4 ms are enough. progFell() sets the sum back to 0.
          eraseHeldNs_ += now - eraseCodeSince_;
          if (eraseHeldNs_ >= uint64_t(part_.eraseMs) * 1000000 && vppOk(p, "erase") && programVcc(p, "erase") &&
              notBusy(p, "erase")) {
            erase();
            // Starts the sum again, so that a further short hold in the same PROG low time does
            // not erase a second time.
            eraseHeldNs_ = 0;
          }
        }
        if (level(kProg) == 0 && after == 1 && before != 1) eraseCodeSince_ = now;
        if (progLow && before == 3 && after != 3 && level(kPsen) == 1 && vppOk(p, "lock") && programVcc(p, "lock"))
          lock_ = 1;
      }
      if (rose(kProg)) progRose(p, now - progFellNs_);
      break;
    case SyncMosKind::Msu29:
      if (rose(17) && level(kProg) == 0) strobe17Rose(p);
      // strobe17Rose() only notes the erase and its start; the PROG rise ends the pulse, and its
      // length decides.
      if (rose(kProg) && erasePending_) {
        erasePending_ = false;
        // Shorter than the erase time: a conditioning pulse, nothing erased.
        if (now - eraseStartNs_ >= uint64_t(part_.eraseMs) * 1000000) erase();
      }
      break;
    case SyncMosKind::Sm59: {
      // Where PROG is address line A16 it cannot also be the enable, so EA takes that part.
      const bool active = part_.a16OnProg ? level(kEa) == 0 : level(kProg) == 0;
      // The active time must be noted before the P3.7 strobe is handled below. An erase is judged
      // by this whole enable time, when the enable goes high again.
      if (active && !sm59Active_) sm59ActiveSince_ = now;
      if (!active && sm59Active_) sm59StrobeEnded(p, now - sm59ActiveSince_);
      sm59Active_ = active;
      if (rose(17) && active) strobe17Rose(p);
      break;
    }
    case SyncMosKind::Msu2964:
      if (rose(17) && level(kProg) == 0) strobe17Rose(p);
      break;
    case SyncMosKind::Sm89d: {
      const bool optionPage = level(kPsen) == 1;
      // Pin 14 (P3.4) separates the two uses of a P3.7 rise: high opens a page, low with pins 10,
      // 15 and 16 and PSEN high starts the erase strobe.
      if (rose(17) && level(14) == 1 && !pageOpen_) {
        if (notBusy(p, "page open")) {
          pageOpen_ = true;
          // Kept from the moment of opening, so a later change of PSEN does not turn a code page
          // into an option page.
          pageOptions_ = optionPage;
          page_.clear();
        }
      } else if (rose(17) && level(14) == 0 && level(15) == 1 && level(16) == 1 && level(10) == 1 && optionPage) {
        p17RoseNs_ = now;
        erasePending_ = true;
      }
      // Each fall of pin 11 stores an address and data pair; the memory is untouched until the
      // page closes. This comes before the closing test, so a byte taken in the same event is
      // still in the page.
      if (fell(11) && pageOpen_) page_.emplace_back(address(), dataIn(kP0));
      // Either pin falling closes the page, and its bytes are then written together.
      if (pageOpen_ && (fell(14) || fell(17))) {
        pageOpen_ = false;
        // With a refused Vcc the collected bytes are dropped: the page is already closed, and the
        // next opening clears page_.
        if (!programVcc(p, "page write")) break;
        for (const auto& [a, v] : page_) {
          if (pageOptions_) {
            if (a <= 1) options_[size_t(a)] &= v;
            else violation(p, Fmt("option byte at %04Xh (0 and 1 only)", a));
          } else if (a >= part_.size || inGap(a)) {
            violation(p, Fmt("page byte at %05Xh, outside the chip's memory", a));
          } else if (lock_ == 0) {
            // As in program(), bits are only cleared; an address that was loaded twice ends with
            // the AND of both values.
            memory_[size_t(a)] &= v;
            ++written_;
          }
        }
        // One busy time for the whole page, however many bytes it holds.
        busyUntil_ = now + programBusyNs_;
      }
      if (fell(17) && erasePending_) {
        erasePending_ = false;
        if (now - p17RoseNs_ >= uint64_t(part_.eraseMs) * 1000000) erase();
        else violation(p, Fmt("erase strobe of %.1f ms (at least %d ms)", Ms(now - p17RoseNs_), part_.eraseMs));
      }
      break;
    }
  }
}

void SyncMosChip::progFell(Programmer& p) {
  // The command and the PSEN level are those at the falling edge; progRose() acts on them even if
  // the pins have moved since. Address and data are read only at the rise.
  progFellNs_ = p.clock().nowNs();
  progCode_ = part_.kind == SyncMosKind::Sm8951 ? code(10, 3) : code(10, 6);
  progPsen_ = level(kPsen) == 1;
  eraseHeldNs_ = 0;
  if (part_.kind == SyncMosKind::Sm8951 && progCode_ == 1) eraseCodeSince_ = progFellNs_;
}

// lowNs is the length of the PROG pulse. After a reset progCode_ is -1, so a rise whose fall was
// not seen in the mode matches no command.
void SyncMosChip::progRose(Programmer& p, uint64_t lowNs) {
  const uint64_t eraseNs = uint64_t(part_.eraseMs) * 1000000;
  if (part_.kind == SyncMosKind::Sm8951) {
    if (progCode_ == 2 && progPsen_) program(p, address(), dataIn(kP0), "byte program");
    // Reports an erase that was begun but not held long enough. A completed one has set
    // eraseHeldNs_ to 0 and is passed over.
    if (eraseHeldNs_ > 0 && eraseHeldNs_ < eraseNs)
      violation(p, Fmt("erase code held %.1f ms (the chip needs %d ms)", Ms(eraseHeldNs_), part_.eraseMs));
    progCode_ = -1;
    return;
  }
  // Levels of pins 10..15, the first as bit 0: 1Eh has pins 11..14 high, 0Fh pins 10..13.
  const int programCode = 0x17, eraseCode = 0x1E, lockCode = 0x0F;
  if (progCode_ == programCode && progPsen_) {
    // A pulse that is too short on the SM29 is reported and the byte is not written.
    if (part_.kind == SyncMosKind::Sm29 && lowNs < 5000)
      violation(p, Fmt("program pulse of %.1f us (at least 5 us)", double(lowNs) / 1000));
    else
      program(p, address(), dataIn(kP0), "byte program");
  } else if (progCode_ == eraseCode && progPsen_ == (part_.kind == SyncMosKind::Sm89516)) {
    if (lowNs < eraseNs) {
      violation(p, Fmt("erase pulse of %.1f ms (the chip needs %d ms)", Ms(lowNs), part_.eraseMs));
    } else if (vppOk(p, "erase") && programVcc(p, "erase")) {
      erase();
    }
  } else if (progCode_ == lockCode && progPsen_) {
    if (vppOk(p, "lock") && programVcc(p, "lock")) lock_ = 1;
  }
  progCode_ = -1;
}

void SyncMosChip::strobe17Rose(Programmer& p) {
  // Called at the P3.7 rise, once the caller has found the part's enable low. PSEN must be high
  // for a command, since PSEN low belongs to reading; the same P3 code can therefore mean
  // something else in readByte().
  const uint64_t now = p.clock().nowNs();
  const bool psenHigh = level(kPsen) == 1;
  switch (part_.kind) {
    case SyncMosKind::Msu29: {
      if (!psenHigh) return;
      // Pin 17 is the strobe itself and is not in the six-bit code.
      const int c = code(10, 6);
      if (c == 0x30) program(p, address(), dataIn(kP0), "byte program");
      else if (c == 0x00 && programVcc(p, "erase")) {
        erasePending_ = true;
        eraseStartNs_ = now;
      } else if (c == 0x20 && programVcc(p, "lock")) lock_ = 1;
      return;
    }
    case SyncMosKind::Sm59: {
      if (!psenHigh) return;
      const Sm59Codes& k = part_.a16OnProg ? kSm59128Codes : kSm59064Codes;
      const int c = code(10, 6);
      if (c == 0) {
        program(p, address(), dataIn(kP0), "byte program");
      } else if (c == k.erase) {
        // Only notes the erase; sm59StrobeEnded() carries it out when the enable has been low long
        // enough.
        if (programVcc(p, "erase") && notBusy(p, "erase")) {
          erasePending_ = true;
          eraseStartNs_ = now;
        }
      } else if (c == k.lockOrConfigRead) {
        if (programVcc(p, "lock")) lock_ = 1;
      } else if (c == k.ispErase) {
        if (programVcc(p, "ISP erase")) isp_ = 0xFF;
      } else if (c == k.ispConfig) {
        // The address carries the setting: even addresses 100h..110h give 0..8, so 106h stores 3.
        // The mask removes A16, which is no part of it.
        const int a = address() & 0xFFFF;
        if (a < 0x100 || a > 0x110 || (a & 1) != 0) violation(p, Fmt("ISP configuration at %04Xh", a));
        else if (programVcc(p, "ISP configuration")) isp_ = (a - 0x100) / 2;
      }
      return;
    }
    case SyncMosKind::Msu2964: {
      if (!psenHigh) return;
      // Seven bits, pins 10..16. 70h has pins 14..16 high and is a bus write cycle, handed on to
      // the command sequence.
      const int c = code(10, 7);
      if (c == 0x70) msu2964Cycle(p, address() & 0xFFFF, dataIn(kP1));
      else if (c == 0x79) protected_ = false;
      else if (c == 0x7A) protected_ = true;
      return;
    }
    default: return;
  }
}

void SyncMosChip::sm59StrobeEnded(Programmer& p, uint64_t activeNs) {
  // Most enable pulses only read or program; without a noted erase their length does not matter.
  if (!erasePending_) return;
  erasePending_ = false;
  if (activeNs >= uint64_t(part_.eraseMs) * 1000000) erase();
  else violation(p, Fmt("erase strobe of %.1f ms (the chip needs %d ms)", Ms(activeNs), part_.eraseMs));
}

void SyncMosChip::msu2964Cycle(Programmer& p, int a, uint8_t v) {
  // A cycle is recorded even when the chip is busy; if notBusy() then refuses it, the command
  // sequence stays at its step.
  cycles_.emplace_back(a, v);
  if (!notBusy(p, "write cycle")) return;
  const auto is = [&](int address, uint8_t value) { return a == address && v == value; };
  switch (jedecStep_) {
    // Three unlock cycles lead to step 3 (A0h, program) or step 4 (80h, erase), and the erase
    // needs three more. A wrong cycle returns to 0 and is not itself tried as a first one.
    case 0: jedecStep_ = is(0x5555, 0xAA) ? 1 : 0; return;
    case 1: jedecStep_ = is(0x2AAA, 0x55) ? 2 : 0; return;
    case 2: jedecStep_ = is(0x5555, 0xA0) ? 3 : is(0x5555, 0x80) ? 4 : 0; return;
    case 3:
      // The step goes back first, so each byte needs its own unlock cycles, even if program()
      // refuses it.
      jedecStep_ = 0;
      program(p, a, v, "byte program");
      return;
    case 4: jedecStep_ = is(0x5555, 0xAA) ? 5 : 0; return;
    case 5: jedecStep_ = is(0x2AAA, 0x55) ? 6 : 0; return;
    case 6:
      jedecStep_ = 0;
      // The protect state makes the erase a silent no-op. Otherwise only the deadline is set here:
      // advance() clears the array, and until then output() drives nothing.
      if (!is(0x5555, 0x10) || protected_ || !programVcc(p, "chip erase")) return;
      eraseEndNs_ = p.clock().nowNs() + uint64_t(part_.eraseMs) * 1000000;
      return;
  }
}

void SyncMosChip::sm89dClock(Programmer& p) {
  if (entryLocked_) return;
  // Bits come from pin 3, the highest first, nine to a byte. A5h followed by a high ninth bit
  // gives 14Bh; shifting right once returns A5h.
  shift_ = shift_ << 1 | uint32_t(level(3));
  if (++entryBits_ < 9) return;
  const uint8_t byte = uint8_t(shift_ >> 1);
  const bool ninthHigh = (shift_ & 1) != 0;
  entryBits_ = 0;
  shift_ = 0;
  // Seven key bytes are followed by FFh as the eighth; only then is the mode reached.
  const uint8_t expected = entryBytes_ < 7 ? key_[size_t(entryBytes_)] : 0xFF;
  if (byte != expected || !ninthHigh) {
    entryLocked_ = true;  // a wrong byte: no entry until the next power-up
    return;
  }
  if (++entryBytes_ == 8) {
    mode_ = true;
    entryWindow_ = false;
  }
  (void)p;
}

// ---- Outputs -----------------------------------------------------------------------------

int SyncMosChip::readByte() const {
  // The result is a byte, or -1 when the pins do not select a read and the chip leaves the bus
  // alone.
  const int a = address();
  const auto cell = [&](int at) -> int {
    // Gaps and locked cells read as FFh, which differs from -1: the chip does drive the pins.
    if (at >= part_.size || inGap(at)) return 0xFF;
    return (lock_ != 0 || protected_) ? 0xFF : memory_[size_t(at)];
  };
  const bool psenLow = level(kPsen) == 0;
  switch (part_.kind) {
    case SyncMosKind::Sm29: return psenLow && code(10, 6) == 0x3F ? cell(a) : -1;
    case SyncMosKind::Sm8951: return psenLow && code(10, 3) == 0 ? cell(a) : -1;
    case SyncMosKind::Sm89516: return psenLow && code(10, 6) == 0x3F ? cell(a) : -1;
    case SyncMosKind::Msu29: return psenLow && code(10, 6) == 0 && level(17) == 1 ? cell(a) : -1;
    case SyncMosKind::Sm59: {
      const bool active = part_.a16OnProg ? level(kEa) == 0 : level(kProg) == 0;
      if (!active || !psenLow) return -1;
      const Sm59Codes& k = part_.a16OnProg ? kSm59128Codes : kSm59064Codes;
      const int c = code(10, 6);
      if (c == 0) return cell(a);
      // The ISP setting is given as it is, even when the lock makes the array read FFh.
      if (c == k.lockOrConfigRead) return isp_;
      return -1;
    }
    case SyncMosKind::Msu2964:
      // The same 70h as for a write cycle; PSEN low and P3.7 held high make it a read.
      if (!psenLow || level(kProg) != 0 || level(17) != 1 || code(10, 7) != 0x70) return -1;
      return cell(a);
    case SyncMosKind::Sm89d:
      // All eight P3 pins count here: 10..13 high, 14..17 low. PSEN then chooses the array or the
      // two ID bytes, the first at even addresses and the second at odd ones.
      if (level(kProg) != 0 || code(10, 8) != 0x0F) return -1;
      return psenLow ? cell(a) : part_.id[size_t(a & 1)];
  }
  return -1;
}

// Must return the constants themselves, not copies: output() compares the address of the result
// with that of kP1 to choose its bit table.
const std::array<int, 8>& SyncMosChip::dataPins() const { return part_.kind == SyncMosKind::Msu2964 ? kP1 : kP0; }

// output() gives a level on the data pins alone, and only in the mode: on
// all of them (the read byte) or on none.
void SyncMosChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (!mode_) return;
  for (int c : dataPins()) {
    if (!held.test(size_t(c))) continue;
    if (output(p, c) < 0) return;
    out.set(size_t(c));
  }
}

int SyncMosChip::output(Programmer& p, int chipPin) {
  if (!mode_) return -1;
  // Asked for every data pin at every event: the pin's bit from a table.
  const std::array<int8_t, 41>& bits = &dataPins() == &kP1 ? kP1Bits : kP0Bits;
  const int bit = chipPin >= 1 && chipPin <= 40 ? bits[size_t(chipPin)] : -1;
  if (bit < 0) return -1;
  // Within a look the byte stands: found once for its eight pins.
  int byte = lookByte_;
  // Outside a look (0) nothing may be reused, so the byte is read afresh.
  if (look() == 0 || look() != byteLook_) {
    const uint64_t now = p.clock().nowNs();
    // While busy the pins are not driven, so no data can be read back until the write or erase
    // time is over.
    byte = now < busyUntil_ || now < eraseEndNs_ ? -1 : readByte();
    byteLook_ = look();
    lookByte_ = byte;
  }
  if (byte < 0) return -1;
  return (byte >> bit) & 1;
}

// ---- Catalogue ---------------------------------------------------------------------------

namespace {

// As SyncMosChip::memories() lays them out.
std::vector<ChipEntry::MemoryInfo> MemoryInfo(const SyncMosPart& part) {
  std::vector<ChipEntry::MemoryInfo> info;
  if (part.gapEnd > part.gapStart) {
    info = {{"code", uint32_t(part.gapStart), 8}, {"code2", uint32_t(part.size - part.gapEnd), 8}};
  } else if (part.ispBytes > 0) {
    info = {{"code", uint32_t(part.size - part.ispBytes), 8}, {"isp", uint32_t(part.ispBytes), 8}};
  } else {
    info = {{"code", uint32_t(part.size), 8}};
  }
  info.push_back({"lock", 1, 1});
  if (part.kind == SyncMosKind::Sm59) info.push_back({"ispSetting", 1, 8});
  if (part.kind == SyncMosKind::Sm89d) info.push_back({"options", 2, 8});
  return info;
}

ChipEntry Entry(const SyncMosPart& part, std::vector<std::string> listings, bool adapter = false) {
  std::vector<uint8_t> identity;
  // Only the SM89D0x gives out ID bytes in readByte(), so the other parts are entered with an
  // empty identity.
  if (part.kind == SyncMosKind::Sm89d) identity = {part.id[0], part.id[1]};
  // The make function holds part by reference, so it has to be an object that outlives the entry,
  // as the part constants do; a temporary would dangle.
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = MemoryInfo(part),
          .identity = std::move(identity),
          .adapter = adapter,
          .make = [&part](bool onAdapter) { return std::make_shared<SyncMosChip>(part, onAdapter); },
          .listings = std::move(listings)};
}

// The third argument marks a part with an adapter. It is given for the SM2954 alone, which also
// has a second listing with a package suffix.
const ChipRegistration kSyncMos[] = {
    Entry(kSm2951Part, {"MPU SYNCMOS SM2951,PSM2952 1"}),
    Entry(kSm2954Part, {"MPU SYNCMOS SM2954,PSM2952 4", "MPU SYNCMOS SM2954*P44,PSM2952 4"}, true),
    Entry(kMsu2951Part, {"MPU SYNCMOS MSU2951,MSU2958 1"}),
    Entry(kMsu2958Part, {"MPU SYNCMOS MSU2958,MSU2958 8"}),
    Entry(kMsu2964Part, {"MPU SYNCMOS MSU2964,MSU2964 1"}),
    Entry(kSm8951aPart, {"MPU SYNCMOS SM8951A,SM8951 1"}),
    Entry(kSm8954cPart, {"MPU SYNCMOS SM8954C,SM8951 3"}),
    Entry(kSm8958cPart, {"MPU SYNCMOS SM8958C,SM8951 4"}),
    Entry(kSm89516Part, {"MPU SYNCMOS SM89516,SM8951 5"}),
    Entry(kSm8954aPart, {"MPU SYNCMOS SM8954A,SM89516 4"}),
    Entry(kSm89516aPart, {"MPU SYNCMOS SM89516A,SM89516 6"}),
    Entry(kSm59064Part, {"MPU SYNCMOS SM59064,SM59064 6"}),
    Entry(kSm59128Part, {"MPU SYNCMOS SM59128,SM59128 7"}),
    Entry(kSm89d02Part, {"MPU SYNCMOS SM89D02G2,SM59D04 2#d9,02,ff,ff"}),
    Entry(kSm89d04Part, {"MPU SYNCMOS SM89D04G2,SM59D04 3#d9,04,ff,ff"}),
};

}  // namespace

}  // namespace sim
