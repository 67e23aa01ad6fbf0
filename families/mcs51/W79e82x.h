#pragma once
// The W79E82x in-circuit programming engine and window profile: the chip
// entered with its reset pin at 10.5 V and three entry bytes clocked in
// bit by bit (most significant first), then fed whole bytes through port 1
// of "w79e82x.bit" with line strobes: the address, a command (00h read,
// 01h program, 06h erase) and the data. The program flash from 0, the data
// flash at FC00h ("ee=" bytes, with the EnEE box), the two configuration
// bytes at FD00h/FD01h (a ticked box programs its bit to 0). Plain C++.
#include <any>
#include <array>
#include <cstdint>
#include <string>

#include "families/common/Engine.h"
#include "families/common/Profile.h"

namespace mcs51 {

struct W79Row {
  const char* name = "";
  int vccPin = 0, resetPin = 0, gndPin = 0;
  uint32_t maskLow = 0, maskHigh = 0;  // contact mask of socket pins 1..32 / 33..48
  // The socket drawing the set-up shows: the package's pin count with pin
  // 1 in socket row `drawRow` (0 pins: none).
  int drawRow = 0, drawPins = 0;
};
inline constexpr int kW79RowCount = 4;
const std::array<W79Row, kW79RowCount>& W79Rows();

inline constexpr int kW79DataFlash = 0xFC00;
inline constexpr int kW79Config = 0xFD00;
inline constexpr int kW79ResetMillivolts = 10500;
inline constexpr std::array<uint8_t, 3> kW79EntryBytes = {0x55, 0xAA, 0x03};
inline constexpr uint8_t kW79Read = 0x00, kW79Program = 0x01, kW79Erase = 0x06;

// Option names of the window's controls.
inline constexpr const char* kW79EnEEOption = "enEE";         // EnEE "允许写数据"
inline constexpr const char* kW79Config1Option = "config1";   // CheckBox1..CheckBox8 (bit i: box ticked)
inline constexpr const char* kW79Config2Option = "config2";   // CheckBox9 C6, CheckBox10 C7

// What a set-up captures: the row, the program flash's last address
// ("len="), the data flash size ("ee="), Vcc ("vcc="), or why the line is
// refused.
struct W79Target {
  W79Row row;
  int32_t lastAddress = -1;
  int eeBytes = 0;
  int vccMv = 5000;
  std::string refusal;  // not empty: the set-up and every operation refuse with it
};
// std::out_of_range for a variant outside the table.
W79Target CaptureW79(const family::Selection& selection);

class W79Engine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
};

const family::WindowProfile& W79e82xProfile();

}  // namespace mcs51
