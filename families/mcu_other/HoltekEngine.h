#pragma once
// The Holtek nibble bus and the Holtek OTP window's engine (THoltekOTP1).
//
// The image's line 1 is the strobe (a nibble is taken or sampled while it
// is low), lines 2 and 3 the mode lines; nibbles go out on port 0 and come
// back in the low four bits of sample group 1. Words are 14 bits, four
// nibbles lowest first.
//
// Operations: Identify ("ID"), Blank, Write and Verify (ROM and OPTION
// words 1-15 from the .OTP image in the buffer), Protect ("加密": the
// security bit, read back), ReadConfig ("器件信息": the 32 OPTION words into
// the "StringGrid1" text), kFileInfoOp ("文件信息") and Read (the chip into
// a new .OTP image). Write and Verify refuse a buffer that is not an .OTP
// image of this chip before anything is switched on, with the message box
// and the result flag set; every operation refuses a selection without
// "fla=" or "gnd=". Read, Write and Verify read OPTION word 0 first and
// refuse a part whose security bit is set (family::kChipProtectedText);
// Blank refuses it too, with its own text. A refused entry (contact,
// over-current) ends the operation with the result flag set. Plain C++.
#include <array>
#include <cstdint>
#include <span>

#include "families/common/Engine.h"
#include "families/mcu_other/ImageLinesOff.h"
#include "families/mcu_other/OtpMcuRows.h"
#include "link/Link.h"

namespace mcu_other {

inline constexpr family::OpId kFileInfoOp = family::op::kFamilyOps + 3;
inline constexpr const char* kOptionGrid = "StringGrid1";

class HoltekBus {
 public:
  // Every supply rise checks the current through `services` (family::RaiseVcc).
  HoltekBus(lnk::Link& link, family::Services& services) : l_(link), s_(services) {}
  void Line(int n, bool high) { high ? l_.FpgaLineSet(n) : l_.FpgaLineClear(n); }
  // Power with the mode lines of the entry; Vpp last (the caller checks the
  // current afterwards).
  void PowerUp(const HoltekSetup& s);
  // The rest of the entry: lines 2 and 3 low.
  void Ready();
  // A space (0 ROM, 2 OPTION) and an address, four or five nibbles.
  void SendAddress(int space, uint32_t address, bool fiveNibbles);
  void WriteWord(uint16_t w);
  // 16 words into 32 bytes (low byte first).
  void ReadBlock32(std::span<uint8_t, 32> d);
  void Off() { ImageLinesOff(l_, {0}, true); }
  lnk::Link& link() { return l_; }

 private:
  void Strobe(int extraWaits = 0);
  lnk::Link& l_;
  family::Services& s_;
};

class HoltekEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // The write programs the .OTP image of the hex window: without one the
  // buffer holds no file the user looked at.
  family::Needs NeedsOf(family::OpId op, const family::Job&) const override {
    return {.bufferWindow = op == family::op::Write};
  }
  int32_t JobEnd(const std::any& row) const override;

 private:
  uint32_t optionStart_ = 0;  // OPTION address of the last file check or read
};

}  // namespace mcu_other
