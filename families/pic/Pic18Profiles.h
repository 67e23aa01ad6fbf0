#pragma once
// The PIC18 windows as profiles over the one PIC18 engine:
//   TP18fxx2       "P18fxx2"       PIC18Fxx2 flash (key P18FXX2)
//   TP18f2xxx4xxx  "P18f2xxx4xxx"  PIC18F2xxx/4xxx flash, write buffer from "wbs=" (key P18F4XXX)
//   TP18cxxx       "P18cxxx"       PIC18Cxxx one-time programmable (key P18CXXX)
// Every chip is described by its device-list line (families/pic/Pic18Rows.h).
#include "families/common/Profile.h"
#include "families/pic/Pic18Engine.h"

namespace pic {

const family::WindowProfile& P18fxx2Profile();
const family::WindowProfile& P18f2xxx4xxxProfile();
const family::WindowProfile& P18cxxxProfile();

}  // namespace pic
