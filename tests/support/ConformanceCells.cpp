// Every model keeps every cell its window writes or reads: over every
// catalogued row, the operations the row's window offers (its enabled
// buttons and Auto steps), by the cells each touches (support/RowCells.h),
// against the chip model's memories. A model that lacks a cell its window
// writes or reads cannot fail that window, and would take its row out of
// every case that needs the cell: the row fails here instead.
#include <cstdio>
#include <map>
#include <set>

#include "families/common/ui/ProfiledWindow.h"
#include "sim/ChipModel.h"
#include "support/Conformance.h"
#include "support/RowCells.h"

namespace testsupport {

TEST_P(Conformance, EveryCellItsWindowTouchesIsKeptByItsModel) {
  const ConformanceCase& row = GetParam();
  const std::string model = ParseListing(row.listing).model;
  const bool adapter = model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
  const sim::SeatedChip seated = Seat(row.part, {.adapter = adapter});
  ASSERT_TRUE(seated) << row.part;
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(row.listing));
  ASSERT_NE(w, nullptr) << "no profiled window for " << row.listing;
  const std::string window = w->profile().windowClass;
  // The ways that touch each kind of cell (the array and the factory's
  // bytes are every model's).
  std::map<unsigned, std::set<std::string>> touching;
  for (const OfferedWay& way : OfferedWays(*w, row.part)) {
    if (!way.known) {
      ADD_FAILURE() << window << ": the cell table (support/RowCells.cpp) does not say what " << way.name
                    << " (operation " << way.op << ") writes or reads";
      continue;
    }
    for (unsigned bit = 1; bit != 0 && bit <= kFactory; bit <<= 1)
      if (((way.writes | way.reads) & bit) && bit != kArray && bit != kFactory) touching[bit].insert(way.name);
  }
  std::string line;
  for (const auto& [kind, ways] : touching) {
    std::string by;
    for (const std::string& n : ways) by += (by.empty() ? "" : " ") + n;
    const std::string why = ModelKeeps(*seated.model, w->profile(), row.part, kind);
    EXPECT_EQ(why, "") << window << " " << row.part << ": " << by << " write or read the " << CellNames(kind);
    line += ' ';
    line += CellNames(kind);
    line += " (" + by + (why.empty() ? "" : ": NOT KEPT") + ");";
  }
  std::printf("[cells] %s %s:%s\n", window.c_str(), row.part.c_str(), line.empty() ? " the array only" : line.c_str());
}

}  // namespace testsupport
