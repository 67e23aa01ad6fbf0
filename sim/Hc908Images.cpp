// The serial images of the ROM-monitor window (see sim/Hc908Chip.h).
#include <algorithm>
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Hc908Chip.h"
#include "sim/Programmer.h"
#include "sim/UartLine.h"

namespace sim {

namespace {

constexpr int kDefaultSetting = 0x27;
constexpr uint64_t kTimeoutBits = 30;
constexpr const char* kTraceSignal = "monitor";

class Hc908Image : public BaseImage {
 public:
  explicit Hc908Image(const Hc908ImagePins& pins) : BaseImage(pins.image), pins_(pins) {
    define(SerSetupA, 1);
    define(SerUartSend, 1);
    define(SerUartReceive, 0);
  }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    setBitTime(kDefaultSetting);
    rx_.restartAt(p.clock().nowNs());
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const int level = (value & FpgaLineSetBit) ? 1 : 0;
    if (n == 1) drive(p, pins_.mode, level);
    if (n == 3) drive(p, pins_.reset, level);
  }

  int execute(Programmer& p, const Command& cmd) override {
    switch (cmd.code) {
      case SerSetupA:
        if (cmd.a == 0) p.violation(name() + ": bit time 0");
        else setBitTime(cmd.a);
        break;
      case SerUartSend:
        send(p, cmd.a);
        break;
      case SerUartReceive:
        receive(p);
        break;
      default:
        break;
    }
    return 0;
  }

 private:
  void setBitTime(int setting) {
    bitNs_ = Hc908ImageBitNs(setting);
    rx_.setBitNs(bitNs_);
  }

  static void drive(Programmer& p, const std::vector<int>& pins, int level) {
    for (int pin : pins) p.drivePin(pin, level);
  }

  // The line as the image reads it: its pins together (a chip on one of
  // them pulls the line low).
  int line(const Programmer& p, uint64_t t) const {
    int level = 1;
    for (int pin : pins_.line) level = std::min(level, LineLevelAt(p, pin, t));
    return level;
  }

  void traceLine(Programmer& p, uint64_t t, int level) {
    if (t < tracedNs_) t = tracedNs_;
    tracedNs_ = t;
    p.trace().record(t, kTraceSignal, 1, level);
  }

  void send(Programmer& p, uint8_t value) {
    const UartFrame frame{p.clock().nowNs(), bitNs_, value, false};
    // The idle line before the start bit (the trace's first value).
    traceLine(p, frame.startNs - std::min(frame.startNs, bitNs_), 1);
    for (int bit = 0; bit < 10; ++bit) {
      const int level = frame.levelAt(frame.startNs + uint64_t(bit) * bitNs_);
      drive(p, pins_.line, level);
      traceLine(p, p.clock().nowNs(), level);
      p.clock().advanceNs(bitNs_);
    }
    drive(p, pins_.line, -1);  // released: the chip answers on it
    // What came before the end of this byte is not an answer to it.
    rx_.restartAt(p.clock().nowNs());
  }

  void receive(Programmer& p) {
    const uint64_t deadline = p.clock().nowNs() + kTimeoutBits * bitNs_;
    const auto level = [&](uint64_t t) { return line(p, t); };
    // The search steps over a steady line at once (it finds what sampling
    // every sixteenth of a bit finds; that was most of a receive's work).
    const auto change = [&](uint64_t t) {
      uint64_t next = UINT64_MAX;
      for (int pin : pins_.line) next = std::min(next, LineChangeAfter(p, pin, t));
      return next;
    };
    for (;;) {
      for (int pin : pins_.line) p.readPin(pin);  // the chip catches up with the time first
      if (std::optional<DecodedByte> b = rx_.next(level, change, p.clock().nowNs())) {
        // The frame into the trace, as the line carried it.
        for (uint64_t t = b->startNs - bitNs_ / 16; t <= b->startNs + 10 * bitNs_; t += bitNs_ / 16)
          traceLine(p, t, level(t));
        p.appendReply(b->value);
        return;
      }
      if (p.clock().nowNs() >= deadline) {
        p.appendReply(0x00);  // nothing came: the line reads as a break
        return;
      }
      p.clock().advanceNs(bitNs_ / 4);
    }
  }

  Hc908ImagePins pins_;
  uint64_t bitNs_ = Hc908ImageBitNs(kDefaultSetting);
  UartDecoder rx_;
  uint64_t tracedNs_ = 0;
};

[[maybe_unused]] const bool kHc908ImagesRegistered = [] {
  for (const Hc908ImagePins& pins : Hc908Images()) {
    const Hc908ImagePins copy = pins;
    RegisterImage(pins.image, [copy] { return std::make_unique<Hc908Image>(copy); });
  }
  return true;
}();

}  // namespace

}  // namespace sim
