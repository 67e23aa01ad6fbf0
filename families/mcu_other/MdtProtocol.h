#pragma once
// The two MDT programming protocols over the link.
//
// Parallel (mdt2000.bit, the MDT20xx and MDT2051 windows): a word goes as
// two 7-bit halves on the row's data port and comes back as two sampled
// halves, under image lines numbered like the socket pins they drive (the
// row's program strobe, half select, read strobe, clock and reset) and line
// 63 (low: the port drives the data lines; high: the chip does).
//   PowerUp      line 63 low, program and read strobes high, half select
//                low, Vcc on, reset pulsed low
//   EnterMode    line 63 low, the mode on the port (1 the configuration
//                word, 0 program memory)
//   ApplyVpp     Vpp on; on the MDT20xx four clocks
//   WriteWordFrame  low half with four clocks and a programming pulse, then
//                the high half ((w shr 7) and FFh) and a second pulse;
//                nothing read back
//   ReadWordFrame   four clocks, a sample of each half under the read
//                strobe; the reply byte pair is (bits 0-6, bits 7-13)
// The pulse is `pulseMs` OpWait1ms steps.
//
// In-circuit (the MDT10P windows): 13-bit frames on ports 0 (frame bits 0-7)
// and 1 (bits 8-12) under lines 2 (frame strobe), 3 (low while Vcc comes
// on, then high) and 5 (set for a command with data): the 5-bit command
// code bit-reversed in frame bits 0-4, the 8 data bits in 5-12. Replies:
// two sampled bytes per word, seven bits each in bits 1-7 (DecodeWord).
// Nothing here flushes but where a step says so; the supply primitives
// flush before they act. Plain C++.
#include <cstdint>
#include <span>

#include "families/common/Operation.h"
#include "families/mcu_other/MdtRows.h"
#include "link/Link.h"

namespace mcu_other {

inline constexpr int kMdtWordsPerBlock = 32;
inline constexpr int kMdtBlockBytes = 64;
inline constexpr uint16_t kMdtBlank = 0x3FFF;

// The word at buffer index i as the windows send it (16 bits, unmasked).
inline uint16_t MdtBufferWord(std::span<const uint8_t> image, int64_t i) {
  return uint16_t(image[size_t(i)] | image[size_t(i) + 1] << 8);
}

class MdtParallelProtocol {
 public:
  // Every supply rise checks the current through `services` (family::RaiseVcc).
  MdtParallelProtocol(lnk::Link& link, family::Services& services, const MdtParallelRow& row, bool entryClocks,
                      int pulseMs)
      : l_(link), s_(services), row_(row), entryClocks_(entryClocks), pulseMs_(pulseMs) {}

  void PowerUp();
  void EnterMode(int mode);
  void ApplyVpp();
  void SetLine63(bool high);
  void WritePortByte(int value);
  void SampleData();
  void ClockPulses(int n);
  void PulseWait();
  void WriteWordFrame(uint16_t w);
  void ReadWordFrame();
  // 32 read frames and their reply (64 bytes) into dest.
  void ReadBlock(std::span<uint8_t> dest);
  // Vpp, then Vcc off the chip.
  void Off();

 private:
  lnk::Link& l_;
  family::Services& s_;
  const MdtParallelRow& row_;
  bool entryClocks_;
  int pulseMs_;
};

// The in-system commands (the codes as the windows give them).
namespace mdt_isp {
inline constexpr int kLoadLow = 0x02;
inline constexpr int kSpaceDone = 0x04;
inline constexpr int kReadLow = 0x06;
inline constexpr int kSelectSpace = 0x0A;
inline constexpr int kProgramStart = 0x0C;
inline constexpr int kLoadHigh = 0x12;
inline constexpr int kNextWord = 0x14;
inline constexpr int kReadHigh = 0x16;
inline constexpr int kProgramEnd = 0x1C;
}  // namespace mdt_isp

// The 13-bit frame of a command and its data (only the low 8 data bits).
uint16_t MdtIspFrame(int command, int data);
// The 14-bit word of two sampled halves.
inline uint16_t DecodeWord(uint8_t b0, uint8_t b1) { return uint16_t(((b1 >> 1) << 7) | (b0 >> 1)); }

class MdtIspProtocol {
 public:
  // `eightPin`: the TMdtIsp8pin1 entry (pull-up, no wait after line 3) and
  // two OpNop after a command alone instead of four.
  MdtIspProtocol(lnk::Link& link, family::Services& services, const MdtIspRow& row, bool eightPin)
      : l_(link), s_(services), row_(row), eightPin_(eightPin) {}

  void SendIspCommandData(int command, int data);
  void SendIspCommand(int command);
  void SelectSpace(int space);
  void ReadWordFrame();
  void WriteWordFrame(uint16_t w);
  // The entry up to Vcc on (ground, Vcc off, line 3 low, 5 ms, Vcc, line 3
  // high, 1 ms) and then Vpp with its 100 ms and a flush.
  void PowerUp();
  void ApplyVpp();
  // 32 read frames and their reply into dest.
  void ReadBlock(std::span<uint8_t> dest);
  void Off();

 private:
  lnk::Link& l_;
  family::Services& s_;
  const MdtIspRow& row_;
  bool eightPin_;
};

}  // namespace mcu_other
