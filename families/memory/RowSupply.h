#pragma once
// The Vcc level a parallel memory window gives the chosen row: its
// engine's Setup raises the chip at it, and the selection dialog's code
// read of the same device powers the chip at it too (a 3 V part never gets
// the 5 V another window left).
#include <any>

#include "families/common/Job.h"

namespace memory {

class RowSupply {
 public:
  virtual ~RowSupply() = default;
  // Millivolts of Vcc for `row` as chosen by `selection` (its "vcc=" key).
  virtual int RowVccMillivolts(const family::Selection& selection, const std::any& row) const = 0;
};

}  // namespace memory
