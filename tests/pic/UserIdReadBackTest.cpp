// The configuration write of the PIC windows reads the user ID words back
// as 读配置 reads them: an ID word the chip did not take fails the write.
// One row of each window class that writes the IDs of a flash part, and of
// the PIC16C5x parallel windows (one pulse a word, then the read-back), on
// a blank chip (the ICSP OTP parts' IDs are verified pulse by pulse).
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "support/ProgramBench.h"

namespace {

namespace op = family::op;

struct IdRow {
  const char* part;
  const char* form;  // the device-list form choosing the window ("P16F87X ")
};
void PrintTo(const IdRow& r, std::ostream* os) { *os << r.part << " " << r.form; }

// The part's catalogue listing of that form.
std::string ListingOf(const IdRow& row) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(row.part);
  if (e == nullptr) return {};
  for (const std::string& l : e->listings)
    if (l.find(std::string(",") + row.form) != std::string::npos) return l;
  return {};
}

const IdRow kRows[] = {
    // Midrange (2000h-2003h): the fixed windows, the PIC16F84A's, the lists.
    {"PIC16F873", "P16F87X "},
    {"PIC16F628", "P16F628 "},
    {"PIC16F73", "P16F7X "},
    {"PIC16F84A", "P16C84 "},
    {"PIC16F873", "PIC16FEE "},
    {"PIC16F877A", "PIC1687XA "},
    {"PIC16F628A", "P16F628A "},
    {"PIC12F683", "PIC12F6XX "},
    {"PIC16F737", "PIC16F "},
    {"PIC12F629", "PIC12F "},
    {"PIC16F630", "PIC16F630 "},
    {"PIC16F882", "PIC16F882 "},
    // Baseline (the four words after the program memory).
    {"PIC12F508", "P12F508 "},
    {"PIC16F505", "PIC16F5XX "},
    // The PIC16C5x parallel windows (EPROM).
    {"PIC16C54", "P16C54 "},
    {"PIC16C57", "P16C57 "},
};

class UserIdReadBack : public testsupport::ProgramBench, public ::testing::WithParamInterface<IdRow> {
 public:
  // The row's line alone (a part two windows program has one name).
  UserIdReadBack() : ProgramBench(ListingOf(GetParam()) + "\n") {}
};

TEST_P(UserIdReadBack, AnIdWordThatDidNotTakeFailsTheConfigurationWrite) {
  const std::string listing = ListingOf(GetParam());
  ASSERT_FALSE(listing.empty()) << GetParam().part << " has no " << GetParam().form << "listing";
  Seat(GetParam().part);
  auto* w = dynamic_cast<TProfiledWindow*>(Choose(listing));
  ASSERT_NE(w, nullptr) << listing;
  // A sound blank chip takes the IDs and passes.
  ErrorFlag = 0;
  w->Run(op::WriteConfig);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText() << (dialogs.texts().empty() ? "" : " / " + dialogs.texts().back());
  const std::string sound = w->StatusText();
  auto memories = chip->memories();
  ASSERT_EQ(memories.back().name, "userid");
  const int ids = int(memories.size()) - 1;
  const uint32_t all = (1u << memories.back().cellBits) - 1;
  ASSERT_NE(memories.back().read(3), all) << "the write leaves the last ID word blank";
  // A fresh chip whose last ID word ignores the write (it stays erased):
  // the write fails, with the supplies off.
  Seat(GetParam().part);
  chip->stickBits(ids, 3, all, 1);
  const int passes = Passes();
  ErrorFlag = 0;
  w->Run(op::WriteConfig);
  EXPECT_EQ(ErrorFlag, 1) << "an ID word that did not take counted as written: " << w->StatusText();
  EXPECT_NE(w->StatusText(), sound);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
}

std::string RowName(const ::testing::TestParamInfo<IdRow>& info) {
  std::string name = std::string(info.param.part) + "_" + info.param.form;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, UserIdReadBack, ::testing::ValuesIn(kRows), RowName);

}  // namespace
