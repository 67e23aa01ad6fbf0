#pragma once
// The S3F two-wire serial protocol and its window's engine (TSamsug3x).
//
// Lines: 1 data, 2 clock, 3 the mode line raised before Vpp, 4 raised
// after a read command. Command bytes are clocked out on lines 1 and 2
// (eight bits, most significant first, then a ninth clock); data bytes go
// through the image's shifter (SerShiftOut) with the ninth clock after each
// and come back through sample group 1.
//
// Operations: Read, Blank, Verify (64-byte blocks of the read stream),
// Write (the program stream from address 0; contact checked twice, no end
// sequence; then read back from a new entry: a byte that did not take, a
// protected part's too, fails it), Erase ("擦除 OK", nothing read back),
// Protect (each ticked protection its own power cycle, nothing read
// back). Options:
// "GroupBox1" (bit 0 "禁止读(加密)" 3Fh, bit 1 "写保护" 3Eh, bit 2
// "LCD保护" 3Dh). Plain C++.
#include <array>
#include <cstdint>

#include "families/mcu_other/SonixFrame.h"

namespace mcu_other {

// The protection codes, in the boxes' order.
inline constexpr std::array<uint8_t, 3> kS3fProtectionCodes = {0x3F, 0x3E, 0x3D};

class S3fWire : public SonixLines {
 public:
  using SonixLines::SonixLines;
  // A ninth clock: line 2 high, then low.
  void NinthClock();
  // Eight bits on line 1 clocked by line 2, the ninth clock, then 10 us.
  void SendByte(uint8_t b);
  // The end of a transfer.
  void EndTransfer();
  // Supplies and the transfer start of the entry (the caller checks the
  // contact before and the current after the supplies).
  void PowerUp(const SonixRow& row, family::Services& services);
  // The end of an operation: SDAT let go of, the other lines low, the
  // ports let go of, TEST off,
  // then the power-down. PowerUp names it to the link (Down of the row's
  // ports), so that every end of the session runs it.
  void Off(const SonixRow& row);
  void Down(uint64_t ports);
  void StartTransfers();
  // One byte of the read stream into the reply.
  void QueueByteRead();
};

class S3fEngine : public SonixFrameEngine {
 public:
  S3fEngine() : SonixFrameEngine(SonixKind::S3f) {}

 protected:
  family::Result RunOp(family::OpId op, family::Job& job) override;
};

}  // namespace mcu_other
