#pragma once
// The 2816-family EEPROM engine (window TP2816x): read, blank check and
// verify as the byte-wide bus reads them (the 28-pin map, A14 on pin 7,
// pins 34 and 33 high); the byte write in groups of 64 bytes, each byte
// written with one WE# pulse and followed by the delay of the "speed"
// option (items 0..4: 10..50 ms, never less than the part's byte write
// time), each group by (speed + 2) x 10 ms, and the group that starts each
// kilobyte read back (verify covers the rest); the chip clear with 12 V on
// OE# where the device list gives "era=" (option "era"). The 21 V 2816 row
// is refused for write and erase.
#include "families/common/Engine.h"
#include "families/memory/RowSupply.h"
#include "families/memory/P2816Rows.h"

namespace memory {

inline constexpr const char* kP2816EraOption = "era";          // 1: the device list offers the chip clear
inline constexpr family::OpId kOpP2816AutoCheck = family::op::kFamilyOps + 24;  // before Auto: a write needs a buffer window

class P2816Engine : public family::Engine, public RowSupply {
 public:
  int RowVccMillivolts(const family::Selection& selection, const std::any& row) const override;
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId, const family::Job&) const override { return {}; }
  // The write's range, before anything is switched on.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;
  void Close(family::Job& job) override;
};

}  // namespace memory
