#pragma once
// The dsPIC30F window (TPic30fx) as a profile over the dsPIC30F engine, and
// the names of its configuration grid.
#include <string>
#include <vector>

#include "families/common/Profile.h"
#include "families/pic/Pic30Engine.h"

namespace pic {

inline constexpr int kPic30ConfigSets = 10;
inline constexpr int kPic30GridRows = 7;
inline constexpr int kPic30GridBits = 16;

// The 7 x 16 names of set `set` (each register from bit 15 down; "-": a bit
// without a name). Sets 4 to 9 are empty texts; a set outside 0 .. 9
// gives set 0.
const std::vector<std::string>& Pic30ConfigBitNames(int set);

const family::WindowProfile& Pic30fxProfile();

}  // namespace pic
