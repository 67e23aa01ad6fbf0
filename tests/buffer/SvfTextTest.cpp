// SVF window helpers: which files are SVF, and the caret's line numbered as
// the window displays it (a wrapped line counts as several).
#include <gtest/gtest.h>

#include "buffer/SvfText.h"

namespace {
namespace svf_text {

using namespace buffer;

TEST(SvfText, ExtensionDecidesWhatIsAnSvfFile) {
  struct Case {
    const char* path;
    bool svf;
  } cases[] = {{"/d/x.SVF", true}, {"/d/x.svf", true}, {"C:\\d\\X.Svf", true}, {"/d/x.svf.jed", false},
               {"/d.svf/x", false}, {"/d/x.sv", false},  {"/d/xsvf", false},         {"/d/x.svfx", false}};
  for (const auto& c : cases) EXPECT_EQ(IsSvfPath(c.path), c.svf) << c.path;
}

TEST(SvfText, WrappedLineNumbering) {
  // Lines of 10, 0, 95 and 40 characters in a view 40 characters wide.
  const size_t lengths[] = {10, 0, 95, 40};
  std::vector<int32_t> rows;
  for (size_t n : lengths) rows.push_back(WrappedRows(n, 40));
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 3, 1}));
  EXPECT_EQ(DisplayedLineNumber(rows, 0, 0), 1);  // a click into the first line
  EXPECT_EQ(DisplayedLineNumber(rows, 2, 0), 3);
  EXPECT_EQ(DisplayedLineNumber(rows, 2, 2), 5);  // third row of the wrapped line
  EXPECT_EQ(DisplayedLineNumber(rows, 3, 0), 6);
  EXPECT_EQ(DisplayedLineNumber(rows, 6, 0), 9);  // past the known lines: one row each
  EXPECT_EQ(WrappedRows(95, 0), 1);
  EXPECT_EQ(CaretLineCaption(DisplayedLineNumber(rows, 3, 0)), "Line:6");
}

}  // namespace svf_text
}  // namespace
