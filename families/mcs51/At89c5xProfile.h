#pragma once
// The AT89C5x window's profile over the 8051 parallel frame: its variant
// rows (AT89C51 ... AT87F52), lock modes and write speeds. Plain C++.
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

const Profile& At89c5xProfile();

}  // namespace mcs51
