#pragma once
// The Microwire routines and the one engine of the Microwire windows.
//
// Routines (PowerUp, ShiftOutBits, SendStart, SendSpecial, ReadWord,
// WriteWord, WriteEnable, WriteDisable) are written once over the
// bit-banged transport: every chip pin a socket pin driven by pin commands,
// the chip's data output read with the window's sample command and bit
// (OpSample1 bit 0 under "p93cxxx.bit", OpSample3 bit 1 on the Wux).
// After each word, ERAL and WRAL the chip's ready signal is waited for on
// the programmer (CS raised, DO high when ready), from the window's own
// wait up to the part's longest write time, and sampled into the reply (64
// words to a reply); a chip still busy fails the operation.
//
// The windows differ only in data (MicrowireWindow): pins and image, the
// buffer layout (one byte a word, or two low byte first), whether Vcc goes
// through the Vcc or the Vpp driver, the supply and speed choices, the
// texts, the checks each window makes, and the ST93S's protect register
// (its commands are sequences on the same routines, as its datasheet gives
// them: WEN, then PREN and PRWRITE / PRCLEAR with PRE and W high; a
// PRWRITE or PRCLEAR read back from the register before it counts; the
// write and the whole-chip write read the register first and are refused
// while it protects words, which the chip would keep unwritten).
// Options: "speed" (0..5: 1, 2, 5, 10, 20, 50 ms a word), "voltage" (0 5 V,
// 1 3.3 V, 2 2.5 V). Plain C++.
#include <cstdint>

#include "families/common/Engine.h"
#include "families/memory/BitBang.h"
#include "families/memory/MicrowireRows.h"

namespace memory {

enum class WordLayout {
  OneBytePerWord,   // buffer index = word address; an x16 word carries the byte as its low 8 bits
  TwoBytesPerWord,  // word w at indices 2w (low) and 2w + 1 (high)
};

struct MicrowireTexts {
  const char* notConnected = "连接错误!";  // empty: no connection text at set-up
  const char* readStep = "读数据...";
  const char* readDone = "已读进器件缓冲区";
  const char* verifyFailed = "校对出错！";
  const char* verifyPassed = "校对正确!";
  const char* writeDone = "完成";
  const char* blankPassed = "OK,空";
};

struct MicrowireWindow {
  const char* image = "p93cxxx.bit";  // empty: no image (the Wux)
  uint8_t sampleCommand = 0x01;       // OpSample1
  int sampleBit = 0;
  WordLayout layout = WordLayout::OneBytePerWord;
  bool vccThroughVpp = false;         // the chip's Vcc through the Vpp driver (Wux x8 window)
  bool orgBeforeSelect = false;       // ORG raised before every CS (Wux x16 window)
  bool protectRegister = false;       // ST93S: W around writes, PRE for the protect register
  bool supplyChoice = false;          // the "电压" radio sets the level
  bool verifyNeedsFile = true;        // verify refuses without a hex window
  MicrowireTexts texts = {};
};

namespace mwop {
inline constexpr family::OpId SetSupply = family::op::kFamilyOps + 1;     // the supply radio changed
inline constexpr family::OpId WriteAll = family::op::kFamilyOps + 2;      // ST93S "擦除": every word FFFFh
inline constexpr family::OpId SetProtect = family::op::kFamilyOps + 3;    // "加保护地址"
inline constexpr family::OpId ClearProtect = family::op::kFamilyOps + 4;  // "擦除保护地址"
inline constexpr family::OpId ReadProtect = family::op::kFamilyOps + 5;   // "读保护地址"
inline constexpr family::OpId FileCheck = family::op::kFamilyOps + 6;     // Auto's hex-window check
}  // namespace mwop

// The write wait of the speed items (ms a word).
int SpeedWaitMs(int item);

// The Microwire routines on one row.
class Microwire {
 public:
  Microwire(lnk::Link& link, const MicrowireRow& row, const MicrowireWindow& window);

  void PowerUp(family::Services& services);
  void ShiftOutBits(uint32_t value, int count) { b_.ShiftOut(value, count); }
  // The start bit and two opcode bits (ST93S: the start bit always 1).
  void SendStart(int op);
  // Start bit, opcode 00 and a two-bit code, then the rest of the address
  // as zeros: EWEN (3), EWDS (0), ERAL (2).
  void SendSpecial(int code);
  void WriteEnable() { SendSpecial(3); }
  void WriteDisable() { SendSpecial(0); }
  // A word read queued: its DataBits samples go into the pending reply.
  void QueueReadWord(int address);
  // The word of the `index`th queued read of the last reply.
  uint32_t WordOf(int index) const;
  void WriteWord(int address, uint32_t data);
  // After a write, queued: `minMs` waited, then CS raised, the programmer's
  // own wait on DO (high: ready) up to `maxMs` in all, DO sampled into the
  // pending reply (one sample), CS low.
  void QueueWaitReady(int minMs, int maxMs);
  // The same read back at once. False: still busy.
  bool WaitReady(int minMs, int maxMs);

  BitBang& bits() { return b_; }
  const MicrowireRow& row() const { return r_; }

 private:
  lnk::Link& link_;
  const MicrowireRow& r_;
  const MicrowireWindow& w_;
  BitBang b_;
};

// The captured row of a Microwire window (the row with the device list's
// parameters), and its row.
std::any CaptureMicrowire(const MicrowireRow& row, const family::Selection& selection);
const MicrowireRow& CapturedMicrowireRow(const std::any& captured);

class MicrowireEngine : public family::Engine {
 public:
  explicit MicrowireEngine(MicrowireWindow window) : w_(window) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

  const MicrowireWindow& window() const { return w_; }

 private:
  MicrowireWindow w_;
};

}  // namespace memory
