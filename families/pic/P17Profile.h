#pragma once
// The PIC17C4x window (TP17c4x) as a profile over the PIC17C4x engine.
#include "families/common/Profile.h"
#include "families/pic/P17Engine.h"

namespace pic {

// The row of a selection, from its device-list keys.
P17Row CaptureP17Row(const family::Selection& s);

const family::WindowProfile& P17c4xProfile();

}  // namespace pic
