// Simulated Atmel 8051 parts in parallel programming mode (see At89c5xChip.h).
#include "sim/At89c5xChip.h"

#include <algorithm>
#include <cstdio>

#include "sim/ChipCatalog.h"
#include "sim/ModelText.h"
#include "sim/SocketBoard.h"

namespace sim {

namespace {

const char* ModeName(At89Op m) {
  switch (m) {
    case At89Op::Write: return "write";
    case At89Op::WriteEeprom: return "EEPROM write";
    case At89Op::Lock1: return "lock bit 1";
    case At89Op::Lock2: return "lock bit 2";
    case At89Op::Lock3: return "lock bit 3";
    case At89Op::LockByData: return "lock";
    case At89Op::WriteFuse: return "fuse write";
    case At89Op::Erase: return "chip erase";
    case At89Op::Read: return "read";
    case At89Op::ReadEeprom: return "EEPROM read";
    case At89Op::Signature: return "signature";
    case At89Op::ReadLock: return "lock read";
    case At89Op::ReadFuse: return "fuse read";
    default: return "idle";
  }
}

bool IsWrite(At89Op m) { return m == At89Op::Write || m == At89Op::WriteEeprom; }
bool IsLock(At89Op m) {
  return m == At89Op::Lock1 || m == At89Op::Lock2 || m == At89Op::Lock3 || m == At89Op::LockByData ||
         m == At89Op::WriteFuse;
}
bool IsProgramMode(At89Op m) { return IsWrite(m) || IsLock(m) || m == At89Op::Erase; }

}  // namespace

At89c5xChip::At89c5xChip(const At89c5xPart& part, ViolationLog* log)
    : part_(part),
      log_(log ? log : &ownLog_),
      memory_(size_t(part.size), 0xFF),
      eeprom_(size_t(part.eepromSize), 0xFF),
      writeCycleNs_(part.timing.writeCycleNs) {
  in_.fill(-1);
}

int At89c5xChip::level(int pin) const {
  if (pin < 1 || pin > 40) return 0;
  return in_[size_t(pin)] > 0 ? 1 : 0;
}

bool At89c5xChip::powered() const { return vccMv_ >= 4500 && vccMv_ <= std::max(5500, part_.programVccMaxMv); }

void At89c5xChip::setInput(int pin, int lvl, uint64_t nowNs) {
  if (pin < 1 || pin > 40) return;
  in_[size_t(pin)] = int8_t(lvl < 0 ? -1 : (lvl ? 1 : 0));
  update(nowNs);
}

void At89c5xChip::supplyLost(uint64_t nowNs, const char* supply) {
  if (cycle_ == Cycle::None) return;
  if (cycle_ == Cycle::Page && nowNs < cycleStart_) {
    // A page still loading: its bytes are lost with the supply.
    note(nowNs, Fmt("%s removed before the page write of %04Xh started", supply, pageBase_));
    if (strict()) cycleFails_ = true;
    return;
  }
  const char* what = cycle_ == Cycle::Erase ? "chip erase" : cycle_ == Cycle::Page ? "page write" : "write";
  note(nowNs, Fmt("%s removed %.1f us into the self-timed %s of %04Xh (the cycle takes %.1f us)", supply,
                  Us(nowNs - cycleStart_), what, cycle_ == Cycle::Erase ? 0 : busyAddress_,
                  Us(cycleEnd_ - cycleStart_)));
  if (strict()) cycleFails_ = true;
}

void At89c5xChip::setVccMillivolts(int mV, uint64_t nowNs) {
  settle(nowNs);
  if (cycle_ != Cycle::None && mV < 4500 && vccMv_ >= 4500) {
    supplyLost(nowNs, "Vcc");
    cycleFails_ = true;  // nothing completes without supply
  }
  vccMv_ = mV;
  update(nowNs);
}

void At89c5xChip::setVppMillivolts(int mV, uint64_t nowNs) {
  settle(nowNs);
  if (mV < kVppMinMv && vppMv_ >= kVppMinMv) {
    supplyLost(nowNs, "Vpp");
    if (enabled_ && pulseValid_) {
      note(nowNs, Fmt("Vpp removed during the %s pulse", ModeName(pulseMode_)));
      if (strict()) pulseValid_ = false;
    }
  }
  if (mV >= kVppMinMv && vppMv_ < kVppMinMv && !powered())
    note(nowNs, Fmt("Vpp (%d mV) on EA while Vcc is at %d mV", mV, vccMv_));
  vppMv_ = mV;
  update(nowNs);
}

void At89c5xChip::setClockRunning(bool on, uint64_t nowNs) {
  clock_ = on;
  update(nowNs);
}

int At89c5xChip::eaMillivolts() const {
  if (vppMv_ > 0) return vppMv_;
  return level(at89pin::kEa) ? 5000 : 0;
}

bool At89c5xChip::programState() const {
  return powered() && level(at89pin::kRst) == 1 && in_[at89pin::kPsen] == 0;
}

At89c5xChip::Mode At89c5xChip::mode() const {
  if (!powered()) return Mode::Off;
  if (!programState()) return Mode::Idle;
  uint8_t code = 0;
  for (size_t i = 0; i < part_.modePins.size(); ++i)
    if (part_.modePins[i] != 0 && level(part_.modePins[i])) code = uint8_t(code | 1u << i);
  for (const At89ModeCode& m : part_.modes)
    if (m.op != Mode::Idle && m.levels == code) return m.op;
  return Mode::Idle;
}

bool At89c5xChip::enable() const { return IsProgramMode(mode()) && in_[at89pin::kProg] == 0; }

int At89c5xChip::address() const {
  int a = 0;
  for (int i = 0; i < 8; ++i) a |= level(at89pin::kAddressLow[size_t(i)]) << i;
  for (size_t i = 0; i < part_.addressHigh.size(); ++i)
    if (part_.addressHigh[i] != 0) a |= level(part_.addressHigh[i]) << (8 + i);
  return a;
}

uint8_t At89c5xChip::dataIn() const {
  int d = 0;
  for (int i = 0; i < 8; ++i) d |= level(at89pin::kData[size_t(i)]) << i;
  return uint8_t(d);
}

void At89c5xChip::note(uint64_t nowNs, const std::string& text) { log_->add(nowNs, text); }

void At89c5xChip::startCycle(Cycle kind, uint64_t startNs, uint64_t lengthNs) {
  cycle_ = kind;
  cycleFails_ = false;
  cycleStart_ = startNs;
  cycleEnd_ = startNs + lengthNs;
}

void At89c5xChip::settle(uint64_t nowNs) {
  if (cycle_ == Cycle::None || hangs_) return;
  if (nowNs >= cycleEnd_) finishCycle(nowNs);
}

bool At89c5xChip::busy(uint64_t nowNs) {
  settle(nowNs);
  return cycle_ != Cycle::None && (cycle_ != Cycle::Page || nowNs >= cycleStart_);
}

void At89c5xChip::erase() {
  std::fill(memory_.begin(), memory_.end(), uint8_t(0xFF));
  std::fill(eeprom_.begin(), eeprom_.end(), uint8_t(0xFF));
  lockBits_ = 0;
  ++erasesDone_;
}

void At89c5xChip::finishCycle(uint64_t) {
  const Cycle done = cycle_;
  cycle_ = Cycle::None;
  if (cycleFails_) {
    page_.clear();
    pageBase_ = -1;
    return;
  }
  if (done == Cycle::Erase) {
    erase();
  } else if (done == Cycle::Write) {
    if (busyAddress_ >= 0 && busyAddress_ < part_.size) {
      memory_[size_t(busyAddress_)] &= busyData_;  // programming clears bits only
      ++writesDone_;
    }
  } else if (done == Cycle::Page) {
    std::vector<uint8_t>& target = pageEeprom_ ? eeprom_ : memory_;
    for (const auto& [a, d] : page_) {
      if (a < 0 || size_t(a) >= target.size()) continue;
      target[size_t(a)] &= d;
      ++writesDone_;
    }
    page_.clear();
    pageBase_ = -1;
  }
}

void At89c5xChip::update(uint64_t nowNs) {
  settle(nowNs);
  const bool e = enable();
  if (e && !enabled_) {
    enabled_ = true;
    rising(nowNs);
  } else if (!e && enabled_) {
    enabled_ = false;
    falling(nowNs);
  }
}

bool At89c5xChip::writable(Mode m, int a, uint64_t nowNs) {
  if (busy(nowNs)) {
    note(nowNs, Fmt("%s of %04Xh while the %s is still busy: ignored", ModeName(m), a,
                    cycle_ == Cycle::Erase ? "chip erase" : "write"));
    return false;
  }
  if (lockBits_ & 1) {
    note(nowNs, Fmt("%s of %04Xh refused: lock bit 1 is programmed", ModeName(m), a));
    return false;
  }
  return true;
}

void At89c5xChip::rising(uint64_t nowNs) {
  pulseMode_ = mode();
  pulseStart_ = nowNs;
  pulseAddress_ = address();
  pulseData_ = dataIn();
  pulseValid_ = true;
  const int ea = eaMillivolts();
  if (ea < kVppMinMv || ea > kVppMaxMv) {
    note(nowNs, Fmt("%s pulse with EA/Vpp at %d mV: ignored", ModeName(pulseMode_), ea));
    pulseValid_ = false;
    return;
  }
  if (!clock_) {
    note(nowNs, Fmt("%s pulse without an oscillator on XTAL1", ModeName(pulseMode_)));
    if (strict()) {
      pulseValid_ = false;
      return;
    }
  }
  const bool needsProgramVcc = pulseMode_ == Mode::Erase || IsLock(pulseMode_);
  if (needsProgramVcc && (vccMv_ < part_.programVccMinMv || vccMv_ > part_.programVccMaxMv)) {
    note(nowNs, Fmt("%s pulse at Vcc %d mV where the part needs %d-%d mV", ModeName(pulseMode_), vccMv_,
                    part_.programVccMinMv, part_.programVccMaxMv));
    if (strict()) {
      pulseValid_ = false;
      return;
    }
  }
  if (pulseMode_ == Mode::Erase && busy(nowNs)) {
    note(nowNs, "chip erase pulse while the chip is busy: ignored");
    pulseValid_ = false;
    return;
  }
  if (!IsWrite(pulseMode_)) return;
  // Code bytes: the part's address lines above its size are not decoded.
  const bool toEeprom = pulseMode_ == Mode::WriteEeprom;
  int a = pulseAddress_;
  if (toEeprom) {
    a &= std::max(1, part_.eepromSize) - 1;
  } else {
    int span = 1;
    while (span < part_.size) span <<= 1;
    a &= span - 1;
  }
  const int pageSize = toEeprom ? part_.eepromPage : part_.codePage;
  if (pageSize == 0) {
    if (!writable(pulseMode_, a, nowNs)) {
      pulseValid_ = false;
      return;
    }
    // The self-timed cycle starts here; RDY/BSY goes low.
    startCycle(Cycle::Write, nowNs, writeCycleNs_);
    busyAddress_ = a;
    busyData_ = pulseData_;
    return;
  }
  // A page byte: into the page buffer; the page write starts when no byte
  // follows inside the load window.
  const int base = a - a % pageSize;
  if (cycle_ == Cycle::Page && nowNs < cycleStart_ && (base != pageBase_ || toEeprom != pageEeprom_)) {
    note(nowNs, Fmt("byte for page %04Xh while page %04Xh is still loading: ignored", base, pageBase_));
    pulseValid_ = false;
    return;
  }
  if (!(cycle_ == Cycle::Page && nowNs < cycleStart_) && !writable(pulseMode_, a, nowNs)) {
    pulseValid_ = false;
    return;
  }
  if (cycle_ != Cycle::Page) {
    page_.clear();
    pageBase_ = base;
    pageEeprom_ = toEeprom;
    cycleFails_ = false;
    cycle_ = Cycle::Page;
  }
  page_.push_back({a, pulseData_});
  lastLoad_ = nowNs;
  cycleStart_ = nowNs + part_.timing.pageWindowNs;
  cycleEnd_ = cycleStart_ + writeCycleNs_;
}

void At89c5xChip::falling(uint64_t nowNs) {
  const uint64_t width = nowNs - pulseStart_;
  const At89Timing& t = part_.timing;
  bool ok = pulseValid_;
  uint64_t minNs = t.progMinNs, maxNs = t.progMaxNs;
  if (pulseMode_ == Mode::Erase) {
    minNs = t.eraseMinNs;
    maxNs = t.eraseMaxNs;
  } else if (IsLock(pulseMode_)) {
    minNs = t.lockMinNs;
    maxNs = t.lockMaxNs;
  }
  if (width < minNs || (maxNs != 0 && width > maxNs)) {
    if (maxNs != 0)
      note(nowNs, Fmt("%s enable of %.3f us at %04Xh is outside %.1f-%.1f us", ModeName(pulseMode_), Us(width),
                      pulseAddress_, Us(minNs), Us(maxNs)));
    else
      note(nowNs, Fmt("%s enable of %.3f us at %04Xh is shorter than %.1f us", ModeName(pulseMode_), Us(width),
                      pulseAddress_, Us(minNs)));
    if (strict()) {
      ok = false;
      if (IsWrite(pulseMode_) && cycle_ != Cycle::None) cycleFails_ = true;
    }
  }
  if (!ok || IsWrite(pulseMode_)) return;
  if (pulseMode_ == Mode::Erase) {
    if (part_.otp) {
      note(nowNs, "chip erase on a one-time-programmable part: nothing erased");
      return;
    }
    if (t.eraseCycleNs == 0) {
      erase();
    } else {
      startCycle(Cycle::Erase, nowNs, t.eraseCycleNs);
    }
    return;
  }
  if (pulseMode_ == Mode::WriteFuse) {
    if (lockBits_ & 1) {
      note(nowNs, "fuse write refused: lock bit 1 is programmed");
      return;
    }
    fuses_ = pulseData_ & 0x0F;
    ++lockWrites_;
    return;
  }
  ++lockWrites_;
  if (pulseMode_ == Mode::Lock1) lockBits_ |= 1;
  if (pulseMode_ == Mode::Lock2) lockBits_ |= 2;
  if (pulseMode_ == Mode::Lock3) lockBits_ |= 4;
  if (pulseMode_ == Mode::LockByData) {
    // 8252 generation: a 0 in P0.7, P0.6, P0.5 programs LB1, LB2, LB3; the
    // AT89S8253 takes them from bits 0, 1, 2.
    const bool low = part_.lockBitsFromBit0;
    for (int b = 0; b < 3; ++b)
      if (!((pulseData_ >> (low ? b : 7 - b)) & 1)) lockBits_ |= 1 << b;
  }
}

uint8_t At89c5xChip::readCode(int a) {
  if (lockBits_ & 2) return 0xFF;  // verify disabled
  int span = 1;
  while (span < part_.size) span <<= 1;
  a &= span - 1;
  const uint8_t stored = a < part_.size ? memory_[size_t(a)] : 0xFF;
  if (cycle_ == Cycle::Write && a == busyAddress_) {
    // Data polling: the complement of the written bit 7 until the cycle ends.
    return uint8_t((stored & 0x7F) | (~busyData_ & 0x80));
  }
  return stored;
}

uint8_t At89c5xChip::readEeprom(int a) {
  if (lockBits_ & 2 || eeprom_.empty()) return 0xFF;
  return eeprom_[size_t(a) % eeprom_.size()];
}

bool At89c5xChip::drives(int pin) const {
  if (!programState()) return false;
  if (pin == part_.busyPin && part_.busyPin != 0) return true;
  if (std::find(at89pin::kData.begin(), at89pin::kData.end(), pin) == at89pin::kData.end()) return false;
  if (level(at89pin::kProg) != 1) return false;
  switch (mode()) {
    case Mode::Read:
    case Mode::ReadEeprom:
    case Mode::Signature:
    case Mode::ReadLock:
    case Mode::ReadFuse: return true;
    default: return false;
  }
}

int At89c5xChip::output(int pin, uint64_t nowNs) {
  settle(nowNs);
  if (!programState()) return -1;
  if (pin == part_.busyPin && part_.busyPin != 0) return busy(nowNs) ? 0 : 1;
  const auto it = std::find(at89pin::kData.begin(), at89pin::kData.end(), pin);
  if (it == at89pin::kData.end()) return -1;
  const int bit = int(it - at89pin::kData.begin());
  if (level(at89pin::kProg) != 1) return -1;
  const Mode m = mode();
  const int a = address();
  uint8_t byte;
  switch (m) {
    case Mode::Read: byte = readCode(a); break;
    case Mode::ReadEeprom: byte = readEeprom(a); break;
    case Mode::Signature: {
      byte = 0xFF;
      if (lockBits_ & 2) break;
      for (size_t i = 0; i < part_.signatureAt.size(); ++i)
        if ((a & 0xFFFF) == part_.signatureAt[i]) byte = part_.signature[i];
      break;
    }
    case Mode::ReadLock: byte = uint8_t(lockBits_ << 2); break;
    case Mode::ReadFuse: byte = uint8_t(0xF0 | fuses_); break;
    default: return -1;
  }
  return (byte >> bit) & 1;
}

// ---- In the socket ------------------------------------------------------------------

// The AT89C51/52/55, AT89S51/52/53/8252/8253 data sheets: maximum
// operating voltage 6.6 V.
constexpr int kAt89VccAbsMaxMv = 6600;

Seat At89c5xPackage(At89c5xSeat seat) {
  if (seat == At89c5xSeat::Dip40) return Dip(40, 1);
  std::vector<int> map(41);
  for (int pin = 1; pin <= 40; ++pin) map[size_t(pin)] = pin;
  // The adapter takes Vcc from socket pin 42 and Vpp from socket pin 33;
  // the P0.6 line that socket pin 33 carries on DIP 40 moves to pin 41.
  map[at89pin::kVcc] = 42;
  map[at89pin::kEa] = 33;
  map[33] = 41;
  // Its contacts: socket pins 1 to 42, and pin 48, which carries no chip
  // signal but which the AT89S5x window checks with the adapter (what the
  // adapter joins there is not public; a contact the check sees).
  std::vector<int> contacts;
  for (int pin = 1; pin <= 42; ++pin) contacts.push_back(pin);
  contacts.push_back(48);
  return AdapterSeat(std::move(map), at89pin::kGnd, at89pin::kVcc, std::move(contacts));
}

At89c5xSocket::At89c5xSocket(const At89c5xPart& part, At89c5xSeat seat)
    : Mcs51Model(part.name, At89c5xPackage(seat), kAt89VccAbsMaxMv), placement_(seat), chip_(part, &log()) {
  // Lock bit 1 disables further programming, lock bit 2 also verify (the
  // part reads FFh, its signature too), lock bit 3 external execution; only
  // a chip erase clears them, and the one-time parts have none.
  const bool readLock = std::any_of(part.modes.begin(), part.modes.end(),
                                    [](const At89ModeCode& c) { return c.op == At89Op::ReadLock; });
  answerProtection({.source = "Atmel AT89C51/52/55, AT87F51/52, AT89S51/52, AT89S8252/53, AT89C51RC/55WD and "
                              "AT89S8253 datasheets, \"Program Memory Lock Bits\" (Lock Bit Protection Modes)",
                    .locked = {7},
                    .read = WhileProtected::ReadsOnes,
                    .verify = WhileProtected::ReadsOnes,
                    .write = WhileProtected::Ignored,
                    .erase = part.otp ? WhileProtected::Ignored : WhileProtected::Clears,
                    .configRead = WhileProtected::ReadsOnes,
                    .lockRead = readLock ? "the Read Lock Bits mode (P0.2..P0.4)" : nullptr});
}

void At89c5xSocket::setNeverFinishes(bool on) {
  ChipModel::setNeverFinishes(on);
  chip_.setNeverFinishes(on);
}

std::vector<ChipModel::Memory> At89c5xSocket::memories() {
  std::vector<Memory> m = {
      {"code", uint32_t(chip_.part().size), 8, [this](uint32_t a) { return uint32_t(chip_.memory()[a]); },
       [this](uint32_t a, uint32_t v) { chip_.memory()[a] = uint8_t(v); }}};
  if (chip_.part().eepromSize > 0)
    m.push_back({"eeprom", uint32_t(chip_.part().eepromSize), 8,
                 [this](uint32_t a) { return uint32_t(chip_.eeprom()[a]); },
                 [this](uint32_t a, uint32_t v) { chip_.eeprom()[a] = uint8_t(v); }});
  m.push_back({"lock", 1, 3, [this](uint32_t) { return uint32_t(chip_.lockBits()); },
               [this](uint32_t, uint32_t v) { chip_.setLockBits(int(v)); }});
  if (chip_.part().fuses)
    m.push_back({"fuses", 1, 4, [this](uint32_t) { return uint32_t(chip_.fuses()); },
                 [this](uint32_t, uint32_t v) { chip_.setFuses(int(v)); }});
  return m;
}

int At89c5xSocket::ratingMillivolts(int chipPin) const {
  return chipPin == at89pin::kEa ? At89c5xChip::kEaRatingMv : At89c5xChip::kPinRatingMv;
}

void At89c5xSocket::advance(Programmer& p) { chip_.settle(p.clock().nowNs()); }

void At89c5xSocket::onPin(Programmer& p, int chipPin, int) {
  if (chipPin == at89pin::kVcc) return;
  chip_.setInput(chipPin, high(p, chipPin) ? 1 : 0, p.clock().nowNs());
}

void At89c5xSocket::onSupplies(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const int vccMv = supplyMillivolts(p, at89pin::kVcc);
  chip_.setVccMillivolts(grounded(p, at89pin::kGnd) ? vccMv : 0, now);
  chip_.setVppMillivolts(supplyOn(p, at89pin::kEa).vppMv, now);
  chip_.setClockRunning(contacts(at89pin::kXtal1) && p.supplies().clockPin == socketPin(at89pin::kXtal1), now);
  for (int cp = 1; cp <= 40; ++cp)
    if (cp != at89pin::kVcc && cp != at89pin::kGnd) chip_.setInput(cp, high(p, cp) ? 1 : 0, now);
}

int At89c5xSocket::output(Programmer& p, int chipPin) { return chip_.output(chipPin, p.clock().nowNs()); }

void At89c5xSocket::enabledOutputs(Programmer& p, PinSet& out) {
  for (int c : at89pin::kData)
    if (chip_.drives(c)) out.set(size_t(c));
  if (chip_.part().busyPin != 0 && chip_.drives(chip_.part().busyPin)) out.set(size_t(chip_.part().busyPin));
  Mcs51RunOutputs(runLevels(p), out);
}

std::shared_ptr<At89c5xSocket> SeatAt89c5x(Programmer& p, const At89c5xPart& part, At89c5xSeat seat,
                                           SocketBoard* board) {
  auto device = std::make_shared<At89c5xSocket>(part, seat);
  if (board) board->package = device->seat();
  p.addDevice(device);
  return device;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

// `listings`: the device-list lines of the window rows that program the part.
ChipEntry At89Entry(const At89c5xPart& part, std::vector<std::string> listings,
                    std::vector<std::string> aliases = {}) {
  std::vector<ChipEntry::MemoryInfo> memories = {{"code", uint32_t(part.size), 8}};
  if (part.eepromSize > 0) memories.push_back({"eeprom", uint32_t(part.eepromSize), 8});
  memories.push_back({"lock", 1, 3});
  if (part.fuses) memories.push_back({"fuses", 1, 4});
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = std::move(memories),
          .identity = {part.signature.begin(), part.signature.end()},
          .aliases = std::move(aliases),
          .adapter = true,
          .hangs = true,
          .make = [&part](bool onAdapter) {
            return std::make_shared<At89c5xSocket>(part, onAdapter ? At89c5xSeat::Adapter44 : At89c5xSeat::Dip40);
          },
          .listings = std::move(listings)};
}

// "MPU ATMEL <name>,<key> <row>#<id bytes><extra>".
std::string Listing(const At89c5xPart& part, const char* key, int row, const char* extra = "") {
  char listing[128];
  std::snprintf(listing, sizeof listing, "MPU ATMEL %s,%s %d#%02x,%02x,%02x,ff%s", part.name, key, row,
                part.signature[0], part.signature[1], part.signature[2], extra);
  return listing;
}

const ChipRegistration kAt89[] = {
    // The AT89C5x window's rows.
    At89Entry(kAt89c51Part, {Listing(kAt89c51Part, "P89C51", 1)}),
    At89Entry(kAt89c52Part, {Listing(kAt89c52Part, "P89C51", 3)}),
    At89Entry(kAt89c55Part, {Listing(kAt89c55Part, "P89C51", 5)}),
    At89Entry(kAt87f51Part, {Listing(kAt87f51Part, "P89C51", 8)}),
    At89Entry(kAt87f52Part, {Listing(kAt87f52Part, "P89C51", 9)}),
    // The AT89x8252 window: row 1 programs code and EEPROM (the chip's whole
    // image); row 2 the code alone.
    At89Entry(kAt89s8252Part, {Listing(kAt89s8252Part, "AT89X8252", 1)}, {"AT89LS8252"}),
    At89Entry(kAt89s53Part, {Listing(kAt89s53Part, "AT89X8252", 3), Listing(kAt89s53Part, "AT89S5X", 3)},
              {"AT89LS53"}),
    // The AT89S5x window.
    At89Entry(kAt89s51Part, {Listing(kAt89s51Part, "AT89S5X", 1)}),
    At89Entry(kAt89s52Part, {Listing(kAt89s52Part, "AT89S5X", 2), "MPU ATMEL AT89S52*P44,AT89S5X 2#1e,52,06,ff"}),
    // The AT89C5xWD window takes size and OTP flag from the list line.
    At89Entry(kAt89c51rcPart, {Listing(kAt89c51rcPart, "P89C5WD", 0, " fla=32768")}),
    At89Entry(kAt89c55wdPart, {Listing(kAt89c55wdPart, "P89C5WD", 0, " fla=20480")}),
    // The AT89S8253 window.
    At89Entry(kAt89s8253Part, {Listing(kAt89s8253Part, "AT89S8253", 1)}),
};

}  // namespace

}  // namespace sim
