#pragma once
// The parallel mode of the PIC16C54-58 one-time-programmable parts over the
// images "pic16c54dip18.bit" and "pic16c57dip28.bit": the word's bits 0-3
// in FPGA register 10h and bits 4-11 in 11h, driven onto the chip's port
// lines while line 1 of FpgaLines is clear (set: the image lets go of them
// and the chip's word comes back in input groups 1 and 2); line 2 the
// chip's OSC1 (low: the programming pulse), line 3 its T0CKI (a rise and a
// fall step the address), line 4 the image's Vpp gate around the Vpp pin.
// The address counter stands on the configuration word after entry.
//
// Words are programmed by the PIC16C5x programming algorithm: 100 us
// pulses, a read-back after each, up to 25, then three times as many more
// as it took (the margin); a word that never reads back stops the write
// with its address. The configuration word and the IDs get one 10 ms pulse
// each, and are read back from a new entry after it.
#include "families/common/Engine.h"
#include "families/pic/BaselineEngine.h"

namespace pic {

// FPGA registers of the parallel images.
inline constexpr int kParallelLowNibble = 0x10;
inline constexpr int kParallelHighByte = 0x11;

family::Result RunParallel(const BaselineWindow& window, family::OpId op, family::Job& job);

}  // namespace pic
