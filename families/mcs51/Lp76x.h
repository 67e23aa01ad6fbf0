#pragma once
// The P87LP760..769 engine and window profile: the low-pin-count OTP parts
// in 14-, 16- and 20-pin packages on their own image "lp76x.bit", driven
// through its two codes (LpStep with a step code or the byte a step code
// announced, LpReadByte for a byte into the reply). Besides the code
// memory: the identification bytes at FC30h/FC31h, 32 bytes of user code at
// FCE0h-FCFFh and the configuration word at FD00h (UCFG1, low byte) and
// FD01h (UCFG2, high byte). Plain C++, no Qt.
#include <any>
#include <array>
#include <cstdint>

#include "families/common/Engine.h"
#include "families/common/OptionMap.h"
#include "families/common/Profile.h"

namespace mcs51 {

struct Lp76xRow {
  const char* name = "";
  int vppPin = 0, vccPin = 0, gndPin = 0;
  int32_t lastAddress = 0;             // code size minus one
  uint32_t maskLow = 0, maskHigh = 0;  // contact mask of socket pins 1..32 / 33..48
  int pins = 14;                       // pins of the package
};
inline constexpr int kLp76xRowCount = 8;
const std::array<Lp76xRow, kLp76xRowCount>& Lp76xRows();

// Where the package sits in the 40-pin socket (the drawing at set-up).
struct Lp76xPlacement {
  int firstRow = 0;
  int pins = 0;
};
Lp76xPlacement PlacementOf(const Lp76xRow& row);

inline constexpr int kLp76xIdAddress = 0xFC30;     // manufacturer, then device at FC31h
inline constexpr int kLp76xUserCode = 0xFCE0;
inline constexpr int kLp76xUserCodeBytes = 32;
inline constexpr int kLp76xConfigAddress = 0xFD00;  // low byte; the high byte at FD01h
inline constexpr uint8_t kLp76xSecurityBits = 0xC0;  // UCFG2's SB2, SB1 (0: programmed)
inline constexpr int32_t kLp76xJobEnd = 0x10000;    // the buffer window covers user code and configuration
inline constexpr int kLp76xVppMillivolts = 10800;

// The window's own operations.
namespace lp76xop {
inline constexpr family::OpId WriteUserCode = family::op::kFamilyOps;      // "写用户码"
inline constexpr family::OpId ReadUserCode = family::op::kFamilyOps + 1;   // "读用户码"
}  // namespace lp76xop

// Option names of the configuration controls.
inline constexpr const char* kLp76xOscillatorOption = "oscillator";  // RadioGroup1, item 0..4
inline constexpr const char* kLp76xClockOption = "clock";            // RadioGroup2, item 1: six clocks
// GroupBox1: bit 0 CheckSec, 1 CheckWtd, 2 CheckRPD, 3 CheckPRHI, 4 CheckBO25.
inline constexpr const char* kLp76xBoxesOption = "config";

// The configuration word the controls give: FF00h with the oscillator code
// (items 0..4: 7, 3, 2, 1, 0) in bits 2-0, six clocks in bit 3, BO2.5,
// PRHI, RPD and WDTE in bits 4..7 when ticked; a ticked Sec clears the two
// security bits 15 and 14.
uint16_t ComposeLp76xConfig(const family::Options& options);
// The controls a word shows: an oscillator code no item has shows item 4;
// Sec is ticked only when both security bits are 0.
void ShowLp76xConfig(uint16_t word, family::Options& options);

class Lp76xEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override { return kLp76xJobEnd; }
  int64_t ProgressMaximum(const std::any& row) const override;
};

const family::WindowProfile& Phi87lpProfile();

}  // namespace mcs51
