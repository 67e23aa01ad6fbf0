#pragma once
// The Sonix window frame, shared by the Sonix, S3F and 68HC908 windows:
// the set-up (supplies to their defaults, the row's image, "OK " or
// "通讯失败!", the ground pin and the two levels, the buffer's end from
// "len="), the checks every operation makes before it touches the chip
// (a usable row, a good "len=", a buffer window for writes), the line
// helpers and the 64-byte block walk. Each protocol is an engine derived
// from it (SonixEngine, S3fEngine, Hc908Engine).
//
// "len=" (words for the Sonix and 68HC908 windows, bytes for the S3F
// window) gives the last buffer address; without it, or beyond the buffer,
// every operation refuses with the key named in the status line and the
// result flag set. A write without a buffer window refuses the same way,
// with "必须打开文件才能执行写操作！" in the status line. Plain C++.
#include <cstdint>
#include <functional>
#include <span>

#include "families/common/Engine.h"
#include "families/mcu_other/SonixRows.h"
#include "link/Link.h"

namespace mcu_other {

// Options of the frame's windows (the controls' names).
inline constexpr const char* kSonixProtect = "RadioGroup1";       // 0 "不加密", 1 "加密"
inline constexpr const char* kSonixVerifiable = "verifiable";     // Auto's verify box is enabled
inline constexpr const char* kS3fProtections = "GroupBox1";      // bit 0 "禁止读(加密)", 1 "写保护", 2 "LCD保护"
inline constexpr const char* kHc908Security = "EditSecurity";     // the eight security bytes as text
inline constexpr const char* kHc908SecurityDefault = "FF FF FF FF FF FF FF FF";
// Bytes of the read, blank and verify blocks, and the bytes programmed
// between two flushes of a write.
inline constexpr int kFrameBlockBytes = 64;
inline constexpr int kFrameWriteFlushBytes = 256;
// The 68HC908 window's serial-timing probe ("调整RS232").
inline constexpr family::OpId kProbeOp = family::op::kFamilyOps + 1;

// The image's lines and shifter on the link.
class SonixLines {
 public:
  explicit SonixLines(lnk::Link& link) : l_(link) {}
  void LineLow(int n) { l_.FpgaLineClear(n); }
  void LineHigh(int n) { l_.FpgaLineSet(n); }
  void Line(int n, bool high) { high ? LineHigh(n) : LineLow(n); }
  // SerShiftOut: one byte through the image's shifter.
  void ShiftByte(uint8_t b);
  // Vpp, then Vcc off the chip.
  void Off();
  // A socket pin the chip drives (its data out): its driver lets go of it
  // (queued), and every power-down lets go of it while Vcc is on and takes
  // it low only once Vcc is off. The last power-down left it driven low,
  // against the chip's output once the chip sends.
  void ReleaseForChip(int pin);
  lnk::Link& link() const { return l_; }

 private:
  lnk::Link& l_;
};

class SonixFrameEngine : public family::Engine {
 public:
  explicit SonixFrameEngine(SonixKind kind) : kind_(kind) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // A write needs the hex window ("必须打开文件才能执行写操作！" in the
  // status line): without one the buffer holds no program the user looked
  // at (a JEDEC file's fuse map).
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

  SonixKind kind() const { return kind_; }

 protected:
  // The protocol's own set-up once the image is in (its set-up commands).
  virtual void SetupImage(family::Job& job) {}
  virtual int VppMillivolts() const { return 12000; }
  virtual const char* NotConnectedText() const;
  // An operation of a usable row with a good "len=".
  virtual family::Result RunOp(family::OpId op, family::Job& job) = 0;
  // Options the engine shows after a set-up and an operation.
  virtual void ShowOptions(family::Job& job) const {}

 private:
  SonixKind kind_;
};

// Helpers for the protocol engines.
const SonixSetup& SetupOf(const family::Job& job);
// The skeleton of an operation: the contact check of the row (its ground
// pin and mask), the step text, the current check, supplies off at the end.
family::Operation SonixSkeleton(family::Job& job, const char* stepText);
// The protection option ("RadioGroup1") decides whether Auto verifies: a
// protected part does not read back.
void ShowVerifiable(family::Job& job);
// A block read back: every byte FFh (a blank check: "器件不空!!!") or the
// buffer's ("校对出错！"); throws family::OperationFailed with the text.
void CheckBlock(std::span<const uint8_t> got, std::span<const uint8_t> want, bool verify);
// The 64-byte blocks of [0, last]: `block(start, length)` for each, with the
// progress at its start, then the progress at the last address.
void ForEachBlock(family::Job& job, int32_t last, const std::function<void(int32_t, int32_t)>& block);

}  // namespace mcu_other
