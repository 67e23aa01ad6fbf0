// The boot-loader UART image "rs232phi51.bit" (see sim/Phi51IspChip.h).
#include <algorithm>
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Phi51IspChip.h"
#include "sim/Programmer.h"
#include "sim/UartLine.h"

namespace sim {

namespace {

// Plays the host side of the serial link: three commands set the bit time, send a byte and fetch
// received bytes into the reply, while register writes drive RST and PSEN. Sending moves the
// simulated clock on by itself, bit by bit. Receiving decodes frames the chip has queued once
// their time has come; cursor_ marks how far they have been taken and pending_ holds those not yet
// asked for. A new bit time or a change of the reset line discards both.
constexpr uint64_t kWaitNs = 10'000'000;  // a receive waits this long for each byte

class Phi51IspImage : public BaseImage {
 public:
  Phi51IspImage() : BaseImage(kPhi51ImageName) {
    define(uart51::SerUartSetup, 1);
    define(uart51::SerUartSend, 1);
    define(uart51::SerUartReceive, 1);
  }

  // RXD must idle high so that the first fall is a start bit, and XTAL1 must be driven before RST
  // falls, or the chip goes to user code instead of its loader. TXD is released for the chip to
  // drive.
  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    bitNs_ = Phi51ImageBitNs(0xF7);
    p.drivePin(kPhi51RxdPin, 1);
    p.drivePin(kPhi51TxdPin, -1);
    p.drivePin(kPhi51AlePin, 1);
    p.drivePin(kPhi51Xtal1Pin, 1);  // the chip's clock
    restart(p);
  }

  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    // The low seven bits choose the line and FpgaLineSetBit gives its level.
    const int n = value & 0x7F;
    const int level = (value & FpgaLineSetBit) ? 1 : 0;
    if (n == 3) {
      inReset_ = level == 0;
      restart(p);
    }
    if (n == 4) p.drivePin(kPhi51RstPin, level);
    if (n == 5) p.drivePin(kPhi51PsenPin, level);
  }

  int execute(Programmer& p, const Command& cmd) override {
    switch (cmd.code) {
      case uart51::SerUartSetup:
        // A zero operand is reported and the old bit time stays, but the receiver is emptied all
        // the same.
        if (cmd.a == 0) p.violation(name() + ": bit time 0");
        else bitNs_ = Phi51ImageBitNs(cmd.a);
        restart(p);
        break;
      case uart51::SerUartSend:
        send(p, cmd.a);
        break;
      case uart51::SerUartReceive:
        if (cmd.a > 64) p.violation(name() + ": more than 64 bytes in one reply");
        // Every byte asked for gets a place in the reply, and one that never came is 00h, just
        // like a received zero. Each has its own wait.
        for (int k = 0; k < cmd.a; ++k) p.appendReply(receive(p));
        break;
      default:
        break;
    }
    return 0;
  }

 private:
  void restart(Programmer& p) {
    cursor_ = p.clock().nowNs();
    pending_.clear();
  }

  void trace(Programmer& p, const char* signal, uint64_t t, int level) {
    uint64_t& last = signal[0] == 'r' ? rxTraced_ : txTraced_;
    // Received frames are traced after the fact, so times are held from running backwards within
    // one signal.
    t = std::max(t, last);
    last = t;
    p.trace().record(t, signal, 1, level);
  }

  void send(Programmer& p, uint8_t value) {
    if (inReset_) return;
    const UartFrame frame{p.clock().nowNs(), bitNs_, value, false};
    // The subtraction is capped so that it cannot wrap below zero near time 0.
    trace(p, "rxd", frame.startNs - std::min(frame.startNs, bitNs_ / 2), 1);  // idle before the start bit
    for (int bit = 0; bit < 10; ++bit) {
      const int level = frame.levelAt(frame.startNs + uint64_t(bit) * bitNs_);
      // Drives the pin only on a change. The stop bit leaves the line high, ready for the next
      // start bit.
      if (p.drivenLevel(kPhi51RxdPin) != level) p.drivePin(kPhi51RxdPin, level);
      trace(p, "rxd", p.clock().nowNs(), level);
      p.clock().advanceNs(bitNs_);
    }
  }

  // The sender on the TXD pin, when a device keeps its frames.
  const UartTransmitter* source(const Programmer& p) const {
    const auto& devices = p.devices();
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
      if (const UartFrameSource* s = (*it)->frameSource())
        if (const UartTransmitter* tx = s->framesOn(kPhi51TxdPin)) return tx;
    return nullptr;
  }

  // Frames complete by now, from the cursor on, into pending_.
  void collect(Programmer& p) {
    p.readPin(kPhi51TxdPin);  // the chip catches up with the time first
    const UartTransmitter* tx = source(p);
    if (!tx) {
      // With no sender the cursor still moves to now, so frames from before a device appeared are
      // not picked up later.
      cursor_ = p.clock().nowNs();
      return;
    }
    const uint64_t now = p.clock().nowNs();
    const auto& frames = tx->frames();
    // The search relies on the frames being in order of their start times.
    auto it = std::partition_point(frames.begin(), frames.end(), [&](const UartFrame& f) { return f.startNs < cursor_; });
    const auto level = [tx](uint64_t t) {
      const int v = tx->drivenAt(t);
      return v < 0 ? 1 : v;
    };
    for (; it != frames.end(); ++it) {
      const UartFrame& f = *it;
      const uint64_t stop = f.startNs + bitNs_ * 19 / 2;
      // An unfinished frame stays behind the cursor's reach and is found again by the next call.
      if (stop > now) break;
      uint8_t value = 0;
      const uint64_t diff = f.bitNs > bitNs_ ? f.bitNs - bitNs_ : bitNs_ - f.bitNs;
      // At the stop bit's middle, 9.5 bits in, the drift must stay under half a bit, which is 19
      // times the difference below one bit. At 8680 ns a difference of 456 ns passes and 457 does
      // not; then the line itself is sampled and the value may come out wrong, as on a real
      // mismatch.
      if (!f.brk && diff * 19 < f.bitNs) {
        value = f.value;  // the rates agree: every sample falls in its bit
      } else {
        for (int k = 0; k < 8; ++k)
          if (level(f.startNs + bitNs_ * uint64_t(2 * k + 3) / 2)) value |= uint8_t(1u << k);
      }
      trace(p, "txd", f.startNs - std::min(f.startNs, f.bitNs / 2), 1);
      for (int bit = 0; bit < 10; ++bit) trace(p, "txd", f.startNs + uint64_t(bit) * f.bitNs, f.levelAt(f.startNs + uint64_t(bit) * f.bitNs));
      trace(p, "txd", f.endNs(), 1);
      cursor_ = stop + 1;
      pending_.push_back(value);
    }
  }

  // Waits in steps of ten bit times, the last one cut to end on the deadline, and collects once
  // more there before giving up. While the UART is held in reset it returns 0 without moving the
  // clock.
  uint8_t receive(Programmer& p) {
    if (inReset_) return 0;
    const uint64_t deadline = p.clock().nowNs() + kWaitNs;
    for (;;) {
      if (pending_.empty()) collect(p);
      if (!pending_.empty()) {
        const uint8_t v = pending_.front();
        pending_.erase(pending_.begin());
        return v;
      }
      if (p.clock().nowNs() >= deadline) return 0;
      p.clock().advanceNs(std::min<uint64_t>(10 * bitNs_, deadline - p.clock().nowNs()));
    }
  }

  uint64_t bitNs_ = Phi51ImageBitNs(0xF7);
  uint64_t cursor_ = 0;
  std::vector<uint8_t> pending_;
  bool inReset_ = false;
  uint64_t rxTraced_ = 0, txTraced_ = 0;
};

const ImageRegistration kImage(kPhi51ImageName, [] { return std::make_unique<Phi51IspImage>(); });

}  // namespace

}  // namespace sim
