// A P89C51RB2/RD2 through its serial boot loader (see Phi51IspChip.h).
#include "sim/Phi51IspChip.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Format.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

// Models a microcontroller whose serial boot loader is worked from a time-stamped log of RXD
// edges. onSupplies() and onPin() move the chip between its states and fill the log; when RST
// falls, resetFell() decides whether the loader or user code runs. advance() reads the log up to
// the present: it times the autobaud character first, then decodes characters for byteIn(), which
// echoes them and gathers a record for record() to carry out. Echoes and replies go into tx_ with
// start times that may lie ahead, and the pin queries answer from it.
constexpr int kRst = 9, kRxd = 10, kTxd = 11, kXtal1 = 19, kGnd = 20, kPsen = 29, kAle = 30, kEa = 31, kVcc = 40;
constexpr uint64_t kReadyNs = 200'000;        // the loader listens 200 us after the reset
constexpr uint64_t kByteNs = 50'000;          // a byte programmed
constexpr uint64_t kBlockEraseNs = 400'000'000;
constexpr uint64_t kChipEraseNs = 600'000'000;
constexpr uint64_t kHistoryNs = 200'000'000;  // line history a reader may still need

// Takes both letter cases and gives -1 for a character that is no hex digit. The cast to unsigned
// char is needed because toupper() is undefined for negative char values.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char u = char(std::toupper(static_cast<unsigned char>(c)));
  return u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
}

}  // namespace

Phi51IspChip::Phi51IspChip(const Phi51IspPart& part)
    // The P89C51RB2/RC2/RD2 data sheet: -0.5 V to +6.5 V on VDD.
    : Mcs51Model(part.name, Dip(40, 1), 6500), part_(part), code_(part.size, 0xFF) {
  // Security bit 1 refuses programming (the record answers R), bit 2 the
  // display of the array; the chip erase clears them.
  // The status byte, boot vector and 6-clock bit: the part's own row.
  usePartConfig(part.id2 == 0x8A ? "P89C51RB2" : "P89C51RD2");
  answerProtection({.source = "Philips P89C51RB2/RC2/RD2 and P89C66x datasheets, In-System Programming, "
                              "\"Security Bits\"",
                    .locked = {7},
                    .read = WhileProtected::NoAnswer,
                    .verify = WhileProtected::NoAnswer,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Display Security Bits record (07h)"});
  countsProtectionReads();
}

// The accessors hold a raw pointer into code_, so they are valid only while the chip lives and
// code_ keeps its buffer: fill it in place and never resize it. They do not check the address.
std::vector<ChipModel::Memory> Phi51IspChip::memories() {
  uint8_t* cells = code_.data();
  return {{"code", uint32_t(code_.size()), 8, [cells](uint32_t a) { return uint32_t(cells[a]); },
           [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }}};
}

std::optional<ChipModel::Memory> Phi51IspChip::configuration() {
  // The table's order: status byte, boot vector, 6-clock bit (which the
  // loader has no record for: it stays as the parallel programmer left it).
  uint8_t* cells[] = {&status_, &vector_, &clock_};
  // The index into cells must match the index into the table's locations, so a table without
  // exactly three rows gives no configuration memory at all.
  const proto::PartConfig* facts = partConfig();
  if (!facts || facts->locations.size() != 3) return std::nullopt;
  return Memory{"config", 3, 8, [this, cells](uint32_t i) { return readBack(partConfig()->locations[i], *cells[i]); },
                [cells](uint32_t i, uint32_t v) { *cells[i] = uint8_t(v); }};
}

std::optional<ChipModel::Memory> Phi51IspChip::protection() {
  return Memory{"security", 1, 3, [this](uint32_t) { return uint32_t(security_); },
                [this](uint32_t, uint32_t v) { security_ = uint8_t(v & 7); }};
}

// The parameter hides the method of the same name, hence this->. Times may lie ahead of the clock,
// because tx_ already holds the frames of a reply when it is queued.
int Phi51IspChip::drivenAt(int socketPin, uint64_t timeNs) const {
  if (socketPin != this->socketPin(kTxd)) return -1;
  return tx_.drivenAt(timeNs);
}

uint64_t Phi51IspChip::changeAfter(int socketPin, uint64_t timeNs) const {
  if (socketPin != this->socketPin(kTxd)) return UINT64_MAX;
  return tx_.changeAfter(timeNs);
}

// A receiver that takes frames from here never samples the pin, so the contact has to be checked
// at this point.
const UartTransmitter* Phi51IspChip::framesOn(int socketPin) const {
  return socketPin == this->socketPin(kTxd) && contacts(kTxd) ? &tx_ : nullptr;
}

void Phi51IspChip::enabledOutputs(Programmer& p, PinSet& out) {
  if (state_ != State::Off) out.set(size_t(kTxd));
  Mcs51RunOutputs(runLevels(p), out);
}

const char* Phi51IspChip::running(Programmer& p) {
  // The boot loader is the programming mode; out of it the chip runs its
  // own code as every 8051 does.
  if (state_ == State::Baud || state_ == State::Loader) return nullptr;
  return Mcs51Model::running(p);
}

// output() gives a level on TxD alone.
void Phi51IspChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(kTxd)) && output(p, kTxd) >= 0) out.set(size_t(kTxd));
}

// An idle transmitter reports no level, which on a UART line is a high, so a powered chip gives 1
// between frames.
int Phi51IspChip::output(Programmer& p, int chipPin) {
  if (chipPin != kTxd || state_ == State::Off) return -1;
  const int level = tx_.drivenAt(p.clock().nowNs());
  return level < 0 ? 1 : level;
}

// Losing ground counts as 0 mV and switches the chip off just as a supply outside 4.5 to 5.5 V
// does. The array, security bits, status byte and boot vector are left alone, so they survive the
// power cycle.
void Phi51IspChip::onSupplies(Programmer& p) {
  const int vcc = grounded(p, kGnd) ? supplyMillivolts(p, kVcc) : 0;
  const bool on = vcc >= 4500 && vcc <= 5500;
  if (!on) {
    state_ = State::Off;
    rstLevel_ = 1;
    return;
  }
  if (state_ == State::Off) {
    // Power-on: the chip is held in reset while RST is high.
    state_ = State::Reset;
    // With RST already low at power-on there is no falling edge to come, so the chip goes straight
    // to user code and resetFell() is not called.
    rstLevel_ = high(p, kRst) ? 1 : 0;
    if (rstLevel_ == 0) state_ = State::User;
  }
}

void Phi51IspChip::onPin(Programmer& p, int chipPin, int) {
  const uint64_t now = p.clock().nowNs();
  if (chipPin == kRxd) {
    // An undriven RXD counts as high. Only changes are stored, each at the current time and
    // whatever the chip's state; this keeps edges_ in time order, which the binary searches in
    // rxLevelAt() and nextFall() depend on.
    const int level = drivenLevel(p, kRxd) == 0 ? 0 : 1;
    if (edges_.empty() || edges_.back().level != level) edges_.push_back({now, level});
    return;
  }
  if (chipPin != kRst || state_ == State::Off) return;
  const int level = high(p, kRst) ? 1 : 0;
  // Only a change from high to low starts the chip. A high level returns it to reset from any
  // powered state, so every new loader session needs its autobaud again.
  if (rstLevel_ == 1 && level == 0) resetFell(p);
  else if (level == 1) state_ = State::Reset;
  rstLevel_ = level;
}

void Phi51IspChip::resetFell(Programmer& p) {
  recording_ = false;
  displayWait_ = false;
  rec_.clear();
  // Without a clock on XTAL1 nothing runs.
  if (drivenLevel(p, kXtal1) < 0) {
    state_ = State::User;
    return;
  }
  // The pins are looked at only here, at the moment RST falls; changing PSEN, EA or ALE later does
  // not alter the state.
  const bool forced = !high(p, kPsen) && millivolts(p, kEa) >= 2000 && high(p, kAle);
  // Either the pins or a nonzero status byte asks for the loader, but both need the boot vector at
  // FCh. With the defaults, FFh and FCh, the loader starts without PSEN being pulled low.
  state_ = (forced || status_ != 0) && vector_ == 0xFC ? State::Baud : State::User;
  rxFrom_ = p.clock().nowNs() + kReadyNs;
}

int Phi51IspChip::rxLevelAt(uint64_t t) const {
  // The last edge at or before t.
  auto it = std::upper_bound(edges_.begin(), edges_.end(), t, [](uint64_t v, const Edge& e) { return v < e.t; });
  // Before the first logged edge the line is taken as idle high.
  if (it == edges_.begin()) return 1;
  return std::prev(it)->level;
}

bool Phi51IspChip::nextFall(uint64_t from, uint64_t& at) const {
  auto it = std::lower_bound(edges_.begin(), edges_.end(), from, [](const Edge& e, uint64_t v) { return e.t < v; });
  for (; it != edges_.end(); ++it)
    if (it->level == 0) {
      at = it->t;
      return true;
    }
  return false;
}

// Consumes as many complete characters as the log holds up to now. A character whose stop bit has
// not been reached is left for a later call, with rxFrom_ unchanged, so how often this is called
// does not affect the decoding.
void Phi51IspChip::advance(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  for (;;) {
    if (state_ != State::Baud && state_ != State::Loader) break;
    uint64_t start = 0;
    if (!nextFall(rxFrom_, start)) break;
    if (state_ == State::Baud) {
      // Timing the 'U': its five falling edges are eight bits apart.
      uint64_t falls[5] = {start, 0, 0, 0, 0};
      bool all = true;
      // The + 1 steps past the fall just found, since nextFall() includes its starting time. Sent
      // low bit first, 55h falls at bit times 0, 2, 4, 6 and 8, which is why the span is divided
      // by 8.
      for (int k = 1; k < 5 && all; ++k) all = nextFall(falls[k - 1] + 1, falls[k]);
      if (!all) break;
      const uint64_t measured = (falls[4] - falls[0]) / 8;
      // 19 / 2 is nine and a half bits, the middle of the stop bit. Searching from just after it
      // skips falls inside the character while still catching a start bit that follows directly.
      const uint64_t stop = start + measured * 19 / 2;
      if (stop > now) break;
      ++autobauds_;
      rxFrom_ = stop + 1;
      // Rounds to the nearest whole timer count, as the loader can only make multiples of 32
      // clocks. At 115200 baud 8680 ns gives 2.9998, so 3 counts, and bitNs_ becomes 8680 ns
      // again. Bits of 1446 ns or less round to 0; such a character is skipped and the next one is
      // timed.
      const uint64_t counts = (measured * kPhi51ClockHz / 32 + 500'000'000) / 1'000'000'000;
      if (counts == 0) continue;
      bitNs_ = counts * 32 * 1'000'000'000 / kPhi51ClockHz;
      state_ = State::Loader;
      tx_.send(stop + measured, bitNs_, 'U');
      continue;
    }
    const uint64_t stop = start + bitNs_ * 19 / 2;
    if (stop > now) break;
    uint8_t value = 0;
    // Samples each data bit in its middle: bit 0 at 1.5 bit times after the start edge, bit 7 at
    // 8.5.
    for (int k = 0; k < 8; ++k)
      if (rxLevelAt(start + bitNs_ * uint64_t(2 * k + 3) / 2)) value |= uint8_t(1u << k);
    rxFrom_ = stop + 1;
    byteIn(p, start, stop, value);
  }
  // Forget line history no reader needs any more (the frames in long runs).
  if (now > kHistoryNs) {
    // Nothing from rxFrom_ on may go, as it is still to be decoded. The loop looks at the second
    // edge, so the one that sets the level at the cut-off stays for rxLevelAt().
    const uint64_t keep = std::min(rxFrom_, now - kHistoryNs);
    while (edges_.size() > 1 && edges_[1].t < keep) edges_.pop_front();
    if (tx_.frames().size() > 8192) tx_.forgetBefore(now - kHistoryNs);
  }
}

// Queues the characters back to back, ten bit times each (start, eight data, stop), and returns
// when the last one ends so that the caller can chain more text.
uint64_t Phi51IspChip::sendText(uint64_t at, const std::string& text) {
  for (char c : text) at = tx_.send(at, bitNs_, uint8_t(c)) + 10 * bitNs_;
  return at;
}

void Phi51IspChip::byteIn(Programmer& p, uint64_t startNs, uint64_t stopNs, uint8_t value) {
  // Judged by the start bit, so a character that begins during the busy time is dropped whole,
  // without an echo.
  if (startNs < busyUntil_) {
    violation(p, Fmt("character %02X while the loader is busy", value));
    return;
  }
  if (displayWait_) {
    // Any character starts the display.
    displayWait_ = false;
    uint64_t at = stopNs + bitNs_;
    // Lines are always 16 bytes long, even if that runs past displayTo_: 0000 to 0010 gives two
    // full lines. Addresses beyond the array read FF, and a start above the end prints nothing.
    // The character that triggers the display is not echoed.
    for (int a = displayFrom_; a <= displayTo_; a += 16) {
      std::string line = Fmt("%04X=", a & 0xFFFF);
      for (int i = 0; i < 16; ++i) {
        const uint32_t c = uint32_t(a + i);
        line += Fmt("%02X", c < code_.size() ? code_[c] : 0xFF);
      }
      at = sendText(at, line + "\r\n");
    }
    return;
  }
  // The echo.
  const uint64_t echoEnd = tx_.send(stopNs + bitNs_ / 2, bitNs_, value) + 10 * bitNs_;
  // A colon starts afresh even in the middle of a record, which lets the host resynchronise.
  if (value == ':') {
    recording_ = true;
    rec_.clear();
    return;
  }
  if (!recording_) return;
  rec_.push_back(char(value));
  if (rec_.size() < 2) return;
  const int nn = HexValue(rec_[0]) * 16 + HexValue(rec_[1]);
  // Ten digits hold the count, address, type and checksum, and each data byte adds two: 16 bytes
  // make 42. A first character that is no hex digit keeps nn negative whatever the second is (-16
  // + 15 = -1), which ends the record at once for record() to refuse.
  if (nn < 0 || rec_.size() >= size_t(10 + 2 * nn)) {
    recording_ = false;
    record(p, echoEnd);
  }
}

void Phi51IspChip::record(Programmer& p, uint64_t at) {
  // Stored before any check, so refused records are in the list too.
  records_.push_back(":" + rec_);
  std::vector<uint8_t> b;
  bool hex = rec_.size() % 2 == 0;
  for (size_t i = 0; hex && i + 1 < rec_.size(); i += 2) {
    const int hi = HexValue(rec_[i]), lo = HexValue(rec_[i + 1]);
    if (hi < 0 || lo < 0) hex = false;
    else b.push_back(uint8_t(hi << 4 | lo));
  }
  uint8_t sum = 0;
  // The checksum is part of the sum, which must come to 0 modulo 256: 00 00 00 01 FF adds up to
  // 100h and passes.
  for (uint8_t v : b) sum = uint8_t(sum + v);
  // The reply begins once the busy time is over. A forced reply replaces only the text, while the
  // record still has its effect.
  const auto reply = [&](const std::string& text, uint64_t busyNs = 0) {
    busyUntil_ = at + busyNs;
    sendText(busyUntil_, forcedReply_ ? std::string(1, forcedReply_) : text);
  };
  if (!hex || b.size() < 5 || sum != 0) return reply("X");
  const int nn = b[0];
  const int field = b[1] << 8 | b[2];
  const uint8_t type = b[3];
  // A record that got this far has nn + 5 bytes, so d[nn] is the checksum and the data are d[0] to
  // d[nn - 1].
  const uint8_t* d = b.data() + 4;
  switch (type) {
    case 0x00: {
      if (nn > 16 || (security_ & 1)) return reply("R");
      bool ok = true;
      for (int i = 0; i < nn; ++i) {
        const uint32_t a = uint32_t(field + i);
        if (a >= code_.size()) {
          ok = false;
          continue;
        }
        // Programming can only clear bits: writing F0h over 0Fh leaves 00h and answers R.
        // Addresses past the end also give R, yet the remaining bytes are still programmed.
        code_[a] &= d[i];
        if (code_[a] != d[i]) ok = false;
      }
      holdStuckBits();
      return reply(ok ? "." : "R", uint64_t(nn) * kByteNs);
    }
    case 0x01:
    case 0x02:
      return reply(".");
    case 0x03:
      switch (d[0]) {
        case 0x01: {
          if (security_ & 1) return reply("R");
          // A record without a block byte erases block 0.
          const uint8_t block = nn > 1 ? d[1] : 0;
          uint32_t from = 0, to = 0;
          switch (block) {
            case 0x00: from = 0x0000, to = 0x2000; break;
            case 0x20: from = 0x2000, to = 0x4000; break;
            case 0x40: from = 0x4000, to = 0x8000; break;
            case 0x80: from = 0x8000, to = 0xC000; break;
            case 0xC0: from = 0xC000, to = 0x10000; break;
            default: return reply("R");
          }
          // The bound on the array size matters on the 16K part, where blocks 40h and up change
          // nothing but still answer '.'.
          for (uint32_t a = from; a < to && a < code_.size(); ++a) code_[a] = 0xFF;
          holdStuckBits();
          return reply(".", kBlockEraseNs);
        }
        case 0x04:
          // The vector is no longer FCh, so the next reset runs user code unless a 06 or 07 record
          // restores it first. The current session goes on, because the vector is read only when
          // RST falls.
          status_ = vector_ = 0xFF;
          return reply(".", kBlockEraseNs);
        case 0x05:
          if (nn < 2 || d[1] > 2) return reply("R");
          // Bits are only ever added here; among the records, only the full chip erase clears
          // them.
          security_ |= uint8_t(1u << d[1]);
          holdStuckBits();
          return reply(".", kByteNs);
        case 0x06:
          if (nn < 3 || d[1] > 1) return reply("R");
          (d[1] == 0 ? status_ : vector_) &= d[2];
          return reply(".", kByteNs);
        case 0x07:
          std::fill(code_.begin(), code_.end(), uint8_t(0xFF));
          holdStuckBits();
          security_ = 0;
          holdStuckBits();
          status_ = 0xFF;
          // Unlike the 04 erase, this leaves the vector at FCh, so the loader can be entered again
          // after a reset.
          vector_ = 0xFC;
          return reply(".", kChipEraseNs);
        default:
          return reply("R");
      }
    case 0x04: {
      if (nn < 5) return reply("R");
      const int from = d[0] << 8 | d[1], to = d[2] << 8 | d[3];
      if (d[4] == 0x01) {
        // Stops at the first byte that is not FFh and replies with its address; the part of the
        // range beyond the array is not looked at.
        for (int a = from; a <= to && a < int(code_.size()); ++a)
          if (code_[size_t(a)] != 0xFF) return reply(Fmt("%04X", a));
        return reply(".");
      }
      if (d[4] != 0x00) return reply("R");
      // Nothing is sent yet: byteIn() prints the range when the next character arrives, which must
      // not start before the echo has ended.
      busyUntil_ = at;
      // Security bit 2 keeps the array to itself: no display.
      if (security_ & 2) return;
      displayWait_ = true;
      displayFrom_ = from;
      displayTo_ = to;
      return;
    }
    case 0x05: {
      if (nn < 2) return reply("R");
      const int sel = d[0] << 8 | d[1];
      // Stays -1 for an unknown selector, a value no byte can have, and that becomes R below.
      int v = -1;
      switch (sel) {
        case 0x0000: v = 0x15; break;
        case 0x0001: v = 0xC2; break;
        case 0x0002: v = part_.id2; break;
        case 0x0700:
          v = uint8_t(security_ << securityShift_);
          noteProtectionRead();
          break;
        case 0x0701: v = uint8_t(readLocation("status", status_)); break;
        case 0x0702: v = uint8_t(readLocation("vector", vector_)); break;
        default: break;
      }
      if (v < 0) return reply("R");
      return reply(Fmt("%02X.", v));
    }
    default:
      return reply("R");
  }
}

namespace {

ChipEntry Phi51Entry(const Phi51IspPart& part, std::vector<std::string> listings) {
  // The factory keeps its own copy of part, so it does not depend on the caller's reference.
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"code", part.size, 8}},
          .identity = {0x15, 0xC2, part.id2},
          .make = [part](bool) { return std::make_shared<Phi51IspChip>(part); },
          .listings = std::move(listings)};
}

const ChipRegistration kPhi51[] = {
    Phi51Entry(kP89c51rb2IspPart, {"MPU PHILIPS P89C51RB2(ISP),SPI_P51 1#15,c2,8a,ff len=16384"}),
    Phi51Entry(kP89c51rd2IspPart, {"MPU PHILIPS P89C51RD2(ISP),SPI_P51 1#15,c2,8c,ff len=65536"}),
};

}  // namespace

}  // namespace sim
