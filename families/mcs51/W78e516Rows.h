#pragma once
// Rows, caption groups, frame recipe and profile of the Winbond W78E516
// window (TW78e516x): the parts with a 4 KB loader ROM (LDROM) beside the
// application ROM (APROM). Plain C++.
#include <array>

#include "families/common/Profile.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

namespace option {
// Set from "bla=": the blank check covers the APROM only.
inline constexpr const char* kBlankApromOnly = "blankApromOnly";
}  // namespace option

inline constexpr int kW78e516RowCount = 9;
inline constexpr int32_t kLdromBytes = 0x1000;
// The configuration byte's address (programmed with P3.6 high).
inline constexpr int kW78e516ConfigAddress = 0xFFFF;

const std::array<Row, kW78e516RowCount>& W78e516Rows();
// The buffer's last index of a row: the APROM and, where the part has one,
// the LDROM right after it.
int32_t W78e516TotalLast(const Row& row);

// The captions of the eight configuration boxes ("cfg=" names the group; a
// value outside the table gives group 0). "-" marks a bit without a named
// function; groups 6 to 9 are empty.
inline constexpr int kConfigCaptionGroups = 10;
using ConfigCaptionGroup = std::array<const char*, 8>;
const std::array<ConfigCaptionGroup, kConfigCaptionGroups>& W78e516ConfigCaptions();
// The group for a "cfg=" value.
const ConfigCaptionGroup& W78e516CaptionGroup(int cfg);

const Recipe& W78e516Recipe();
const family::WindowProfile& W78e516Profile();

}  // namespace mcs51
