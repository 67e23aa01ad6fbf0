// Tables of the 8051 parallel programming frame.
#include "families/mcs51/ParallelTables.h"

#include <stdexcept>

namespace mcs51 {

const PackageColumn& PackageFor(std::string_view deviceName) {
  if (deviceName.find("*P44") != std::string_view::npos || deviceName.find("*Q44") != std::string_view::npos)
    return kAdapter44Column;
  return kDip40Column;
}

const ModePins& ModeTable::operator[](Op op) const {
  for (const ModePins& m : rows)
    if (m.op == op) return m;
  throw std::out_of_range("no mode pins for this operation");
}

ModeTable ClassicModeTable() {
  using P = ModePins;
  return ModeTable{{
      //  op            bus  released                         base   P2.6 P2.7 P3.6 P3.7 P3.3 Vpp
      P{Op::Read, 0, {}, true, 0, 0, 1, 1, -1, false},
      P{Op::Program, 15, {pin::kXtal2, pin::kXtal1, pin::kP34}, true, 0, 0, 1, 1, -1, true},
      P{Op::Erase, 15, {pin::kXtal2, pin::kXtal1}, false, 1, 0, 0, 0, 1, true},
      P{Op::Lock, 15, {pin::kXtal2, pin::kXtal1}, false, 1, 0, -1, -1, 1, true},
      P{Op::Identify, 7, {pin::kXtal2, pin::kXtal1}, true, 0, 0, 0, 0, -1, false},
  }};
}

}  // namespace mcs51
