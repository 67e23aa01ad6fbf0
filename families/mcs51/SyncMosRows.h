#pragma once
// The SyncMOS parallel windows' rows and frame recipes: SM2951-SM2954,
// MSU2951-MSU2958, MSU2964, SM8951/SM89516, SM59064/SM59128 and the
// SM89D02/SM89D04. Each window is a recipe (its mode entry, the operation
// codes it puts on port 3, its pulses and erase) and a row table over the
// 8051 parallel engine; the SM59 windows add their ISP steps and the SM89D
// window its serial entry and option bytes (SyncMosEngine.h).
// Plain C++.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "families/common/OptionMap.h"
#include "families/mcs51/OptionBytes.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

// Option names of the SyncMOS controls.
inline constexpr const char* kEraseTimeOption = "eraseTime";    // "擦除时间"
inline constexpr const char* kWriteDelayOption = "writeDelay";  // "写延迟"
inline constexpr const char* kIspOption = "isp";                // "选择ISP空间" (pages of 512 bytes)
inline constexpr const char* kSm89dOptionsOption = "sm89dOptions";  // the five option boxes
inline constexpr const char* kIspSizeCell = "ISP";                  // the ISP setting's name in the read-back

// Operations of the SyncMOS windows beyond the frame's (numbered apart
// from the family's other windows).
namespace op {
inline constexpr family::OpId IspErase = family::op::kFamilyOps + 40;   // "擦除ISP" / "清除ISP"
inline constexpr family::OpId IspConfig = family::op::kFamilyOps + 41;  // "配置ISP" / "写配置ISP"
inline constexpr family::OpId IspRead = family::op::kFamilyOps + 42;    // "读ISP配置"
}  // namespace op

// SM2951..SM2954 (TSm2952) and MSU2951..MSU2958 (TMsu2958x). Row 0 "Exit".
inline constexpr int kSm2952RowCount = 5;
const std::array<Row, kSm2952RowCount>& Sm2952Rows();
const Recipe& Sm2952Recipe();
inline constexpr int kMsu2958RowCount = 9;
const std::array<Row, kMsu2958RowCount>& Msu2958Rows();
const Recipe& Msu2958Recipe();

// The MSU2964 and its smaller settings (TMsu2964x). Row 0 "Exit".
inline constexpr int kMsu2964RowCount = 6;
const std::array<Row, kMsu2964RowCount>& Msu2964Rows();
const Recipe& Msu2964Recipe();

// SM8951A..SM89516 (TSm8951x, erase pulses per row) and SMxxx..SM89516A
// (TSm89516x). Row 0 "Exit".
inline constexpr int kSm8951RowCount = 6;
const std::array<Row, kSm8951RowCount>& Sm8951Rows();
const Recipe& Sm8951Recipe();
inline constexpr int kSm89516RowCount = 7;
const std::array<Row, kSm89516RowCount>& Sm89516Rows();
const Recipe& Sm89516Recipe();

// The SM59 rows (both windows; row 7 the 128 KB SM59128, which only the
// SM59128 window reaches: A16 on pin 30).
inline constexpr int kSm59RowCount = 8;
inline constexpr int kSm59128Row = 7;
const std::array<Row, kSm59RowCount>& Sm59Rows();
const Recipe& Sm59064Recipe();
const Recipe& Sm59128Recipe();

// What an SM59 window adds to its recipe: the ISP steps.
struct IspSteps {
  OpRecipe erase;      // "擦除ISP": the configuration cleared
  OpRecipe configure;  // "配置ISP": the address 100h + 2n put out in a configuration cycle
  OpRecipe read;       // "读ISP配置": mode; the work reads a block at the address put out last
  int highestItem = 8;  // a configuration byte above `blankAbove` shows as no ISP area
  int blankAbove = 15;
  const char* readText = "";   // shown with the byte (and its bytes): "ISP=%d,(%d bytes)"
  const char* blankText = "";  // the byte above blankAbove
};
const IspSteps& Sm59064IspSteps();
const IspSteps& Sm59128IspSteps();

// SM89D0x (TSm59d04x). Row 0 "0: "; each row's code areas around its gap.
inline constexpr int kSm89dRowCount = 4;
const std::array<Row, kSm89dRowCount>& Sm89dRows();
// The seven bytes that open the programming mode after power-up; no
// public document gives them, so the window as shipped has none.
using EntryKey = std::array<uint8_t, 7>;
// The recipe with its entry bytes (a stand-in where none is known: the
// engine then refuses every operation, SyncMosEngine.h).
Recipe Sm89dRecipe(const EntryKey& key);
// The two option bytes (option 0 low, option 1 high) from the option boxes
// ("sm89dOptions": bit 0 ext_isp_unlock, 1 Lock, 2 clk6t, 3 wdten,
// 4 clock_out_disable; a ticked box clears its bit) and the ISP radio.
const family::WordMap& Sm89dOptionWord();
// Option 0 at address 0, option 1 at address 1 (after the configuration
// op's mode), each under the page strobes, 1 ms apart.
const OptionBytes& Sm89dOptionBytes();

}  // namespace mcs51
