// Device-list lines as the windows' own lists write them.
#include "support/PartLines.h"

#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"

namespace testsupport {

TProfiledWindow* ChooseParams(const std::string& params, const std::string& deviceName) {
  app::SelectedDevice::SetParamString(params);
  app::SelectedDevice::DeviceName = deviceName;
  return dynamic_cast<TProfiledWindow*>(app::DispatchSelectedDevice().window);
}

void ExpectEachFormSetsUp(ProgramBench& bench, const std::vector<PartLine>& table) {
  for (const PartLine& line : table) {
    SCOPED_TRACE(std::string(line.what) + ": " + line.params);
    bench.dialogs.clear();
    ErrorFlag = 0;
    TProfiledWindow* w = ChooseParams(line.params);
    ASSERT_NE(w, nullptr) << "no window";
    EXPECT_TRUE(w->HasRow()) << w->StatusText();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_TRUE(bench.dialogs.shown.empty()) << bench.dialogs.texts().front();
    if (line.vccLevel >= 0) EXPECT_EQ(bench.p().supplies().vccLevel, line.vccLevel);
    if (line.check) line.check(w);
    EXPECT_TRUE(bench.SuppliesOff());
  }
}

}  // namespace testsupport
