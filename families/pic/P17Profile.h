#pragma once
// The PIC17C4x window (TP17c4x) as a profile over the PIC17C4x engine.
#include "families/common/Profile.h"
#include "families/pic/P17Engine.h"

namespace pic {

const family::WindowProfile& P17c4xProfile();

}  // namespace pic
