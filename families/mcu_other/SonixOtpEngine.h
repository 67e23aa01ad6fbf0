#pragma once
// The Sonix OTP driver and its window's engine (TSn8p160x), on the Sonix
// frame (families/mcu_other/SonixFrame.h): the frame's rows, "len=" and
// checks, Vpp 12.5 V.
//
// Lines (through the line register): 1 direction (high: the chip drives
// port 0), 3 half select (low: the first byte), 5 released low after the
// power-up, 7 the address clock (a low-high pulse), 8 the read strobe
// (sampled while low), 9 the program pulse (40 us low). "hls=" non-zero:
// each chip address holds a word, its halves chosen by line 3; 0: the two
// bytes of a word lie at two consecutive addresses.
//
// Every operation runs the chip at 4.4 V and leaves that level set.
// Operations: Read, Blank, Verify (64-byte blocks), Write (the protection
// option into bit 3 of the image's last byte first; the hex window needed,
// as in every window of the frame). Write reads the image back in a new
// entry, so a word the part did not take fails it. Under "加密" it
// verifies before it protects, as the Sonix serial-flash window does: the
// image goes in with the protection bit still 1 and is read back against
// that, then the last byte is programmed again with the bit cleared (the
// bit itself is not read back: no public document says what a protected
// part returns). Auto leaves its own verify out then. Plain C++.
#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/SonixFrame.h"

namespace mcu_other {

class SonixOtpWire : public SonixLines {
 public:
  SonixOtpWire(lnk::Link& link, bool halves) : SonixLines(link), halves_(halves) {}
  // Power at 4.4 V with the entry's lines; Vpp last.
  void Enter(const SonixRow& row, family::Services& services);
  // One word: two samples, first byte first.
  void ReadWord();
  void WriteWord(uint8_t first, uint8_t second);
  // Byte mode: one byte programmed at the address, then the next address.
  void WriteByte(uint8_t b);
  // `count` address clocks (past words not to be touched).
  void SkipAddresses(int32_t count);
  // The frame's power-down with port 0 low first: with the direction line
  // low the image drives the port's last value onto the chip.
  void Off() { ImageLinesOff(link(), {0}, false); }

 private:
  void AddressClock() {
    LineLow(7);
    LineHigh(7);
  }
  void Sample();
  void Pulse();
  bool halves_;
};

class SonixOtpEngine : public SonixFrameEngine {
 public:
  SonixOtpEngine() : SonixFrameEngine(SonixKind::SonixOtp) {}

 protected:
  int VppMillivolts() const override { return 12500; }
  const char* NotConnectedText() const override;
  family::Result RunOp(family::OpId op, family::Job& job) override;
  void ShowOptions(family::Job& job) const override { ShowVerifiable(job); }
};

}  // namespace mcu_other
