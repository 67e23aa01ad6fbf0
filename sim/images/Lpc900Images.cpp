// The LPC900 in-circuit images of the simulated programmer. Each drives the
// chip's RST, PCL and PDA (sim/Lpc900Chip.h: a frame is a register byte and
// a data byte, least significant bit first, PDA taken at each PCL rising
// edge) on its own socket pins; the pin-state registers of the base image
// answer the contact scan.
//
// "p89lpc932.bit" and "rs232phi92x.bit": port 0 selects the register (0
// FMADRL, 1 FMADRH, 2 FMDATA, 3 FMCON), port 1 holds the byte. With line 1
// clear, the first line-3 pulse after a port-1 write sends a write frame
// (further pulses are the image's idle clocks); with line 1 set, the first
// line-3 pulse after line 1 was set or after a sample sends a read frame,
// whose byte OpSample2 returns. RST is line 2 on "p89lpc932.bit" and line 4
// on "rs232phi92x.bit"; register 10h of the serial image is its UART byte
// (not modelled beyond taking it).
//
// "lpc901.bit" and "lpc910.bit": SerShiftOut shifts its byte out most
// significant bit first (the windows reverse the bits before), SerShiftIn
// shifts one in the same way into the reply; line 3 is RST. The LPC901
// framing's status: a read of FMCON answers F0h once the flash controller
// is idle without an error flag, 70h | flags while busy, F0h | flags after
// an error (bit 7 here: ready) — derived from the window's frames, not from
// a public document.
#include <memory>

#include "proto/Commands.h"
#include "sim/Fpga.h"
#include "sim/Lpc900Chip.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr uint64_t kHalfBitNs = 500;

class LpcWire {
 public:
  explicit LpcWire(LpcImagePins pins) : pins_(pins) {}

  void rest(Programmer& p) {
    p.drivePin(pins_.rst, 0);
    p.drivePin(pins_.pcl, 0);
    p.drivePin(pins_.pda, 0);
  }
  void rst(Programmer& p, int level) { p.drivePin(pins_.rst, level); }
  // Eight bits of `byte`, `lsbFirst` or the other way round. The shifter
  // lets go of PDA in the last bit's high half, once the chip has taken the
  // bit and before PCL falls: a read's data bits come from that fall on.
  void out(Programmer& p, uint8_t byte, bool lsbFirst) {
    for (int i = 0; i < 8; ++i) {
      const int bit = lsbFirst ? i : 7 - i;
      p.drivePin(pins_.pda, (byte >> bit) & 1);
      p.clock().advanceNs(kHalfBitNs);
      p.drivePin(pins_.pcl, 1);
      if (i == 7) {
        p.clock().advanceNs(kHalfBitNs / 2);
        p.drivePin(pins_.pda, -1);
        p.clock().advanceNs(kHalfBitNs - kHalfBitNs / 2);
      } else {
        p.clock().advanceNs(kHalfBitNs);
      }
      p.drivePin(pins_.pcl, 0);
    }
  }
  // The data bits of a read: PDA stays let go of until the next frame.
  uint8_t in(Programmer& p, bool lsbFirst) {
    uint8_t v = 0;
    for (int i = 0; i < 8; ++i) {
      p.clock().advanceNs(kHalfBitNs);
      const int level = p.readPin(pins_.pda) > 0 ? 1 : 0;
      v = uint8_t(v | level << (lsbFirst ? i : 7 - i));
      p.drivePin(pins_.pcl, 1);
      p.clock().advanceNs(kHalfBitNs);
      p.drivePin(pins_.pcl, 0);
    }
    return v;
  }

 private:
  LpcImagePins pins_;
};

// The register of each port-0 mode.
constexpr int kModeRegister[4] = {Lpc900Chip::kFmadrl, Lpc900Chip::kFmadrh, Lpc900Chip::kFmdata, Lpc900Chip::kFmcon};

class Lpc932Image : public BaseImage {
 public:
  Lpc932Image(const char* name, int rstLine) : BaseImage(name), rstLine_(rstLine), wire_(kLpc932ImagePins) {}

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    wire_.rest(p);
    line1_ = pending_ = armed_ = false;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg != FpgaLines) return;
    const int n = value & 0x7F;
    const bool set = (value & FpgaLineSetBit) != 0;
    if (n == rstLine_) wire_.rst(p, set ? 1 : 0);
    if (n == 1) {
      if (set && !line1_) armed_ = true;
      line1_ = set;
    }
    if (n == 3 && set) {
      const int reg = kModeRegister[mode_ & 3];
      if (!line1_ && pending_) {
        wire_.out(p, uint8_t(reg << 1), true);
        wire_.out(p, byte_, true);
        pending_ = false;
      } else if (line1_ && armed_) {
        wire_.out(p, uint8_t(reg << 1 | 1), true);
        latch_ = wire_.in(p, true);
        armed_ = false;
      }
    }
  }
  void writePort(Programmer& p, int port, uint8_t value) override {
    (void)p;
    if (port == 0) mode_ = value;
    if (port == 1) {
      byte_ = value;
      pending_ = true;
    }
  }
  uint8_t sample(Programmer& p, int group) override {
    (void)p;
    if (group != 2) return 0xFF;
    armed_ = true;
    return latch_;
  }

 private:
  int rstLine_;
  LpcWire wire_;
  uint8_t mode_ = 0, byte_ = 0, latch_ = 0;
  bool line1_ = false, pending_ = false, armed_ = false;
};

// The LPC901 framing's status byte from FMCON's (see the head of this file).
uint8_t Lpc901Status(uint8_t fmcon) { return uint8_t((fmcon & 0x80) ? (0x70 | (fmcon & 0x0F)) : (0xF0 | fmcon)); }

class Lpc901Image : public BaseImage {
 public:
  Lpc901Image(const char* name, LpcImagePins pins) : BaseImage(name), wire_(pins) {
    define(SerShiftOut, 1);
    define(SerShiftIn, 0);
  }

  void loaded(Programmer& p) override {
    p.setFpgaRegister(FpgaLines, 0);
    wire_.rest(p);
    count_ = 0;
  }
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override {
    if (reg == FpgaLines && (value & 0x7F) == 3) wire_.rst(p, (value & FpgaLineSetBit) ? 1 : 0);
  }
  int execute(Programmer& p, const Command& cmd) override {
    if (cmd.code == SerShiftOut) {
      wire_.out(p, cmd.a, false);
      // The register byte of a frame: remember whether FMCON is read next.
      if (count_++ % 2 == 0) statusNext_ = cmd.a == 0xF0;  // 0Fh reversed
      else statusNext_ = false;
    }
    if (cmd.code == SerShiftIn) {
      count_ = 0;
      uint8_t v = wire_.in(p, false);
      if (statusNext_) v = ReverseBits(Lpc901Status(ReverseBits(v)));
      statusNext_ = false;
      p.appendReply(v);
    }
    return 0;
  }

 private:
  static uint8_t ReverseBits(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = uint8_t(r | ((b >> i) & 1) << (7 - i));
    return r;
  }

  LpcWire wire_;
  int count_ = 0;
  bool statusNext_ = false;
};

const ImageRegistration kP932("p89lpc932.bit", [] { return std::make_unique<Lpc932Image>("p89lpc932.bit", 2); });
const ImageRegistration kSerial("rs232phi92x.bit",
                                [] { return std::make_unique<Lpc932Image>("rs232phi92x.bit", 4); });
const ImageRegistration kLpc901("lpc901.bit", [] { return std::make_unique<Lpc901Image>("lpc901.bit", kLpc901ImagePins); });
const ImageRegistration kLpc910("lpc910.bit", [] { return std::make_unique<Lpc901Image>("lpc910.bit", kLpc910ImagePins); });

}  // namespace

}  // namespace sim
