// Test entry: a QApplication on the offscreen platform (windows can be
// created, nothing appears) and the scripted dialog provider installed, so
// no test ever waits on a real dialog.
#include <QApplication>
#include <QIcon>
#include <QProxyStyle>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <utility>

#include "app/ui/ProgramServices.h"
#include "support/LongTransfers.h"
#include "support/ScriptedDialogs.h"

namespace {

// The platform's style, its standard icons read once per process: every
// bench builds a main window, whose speed bar would otherwise decode the
// same images again for each test.
class SharedIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
    if (option != nullptr) return QProxyStyle::standardIcon(icon, option, widget);
    const std::pair<int, int> key{int(icon), widget != nullptr ? int(widget->layoutDirection()) : -1};
    auto it = icons_.find(key);
    if (it == icons_.end()) it = icons_.emplace(key, QProxyStyle::standardIcon(icon, option, widget)).first;
    return it->second;
  }

 private:
  mutable std::map<std::pair<int, int>, QIcon> icons_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setStyle(new SharedIconStyle);
  testing::InitGoogleTest(&argc, argv);
  app::InstallProgramServices();
  testsupport::ScriptedDialogs dialogs;  // default answers unless a test scripts its own
  const int failed = RUN_ALL_TESTS();
  const testsupport::LongestTransfer& longest = testsupport::ProcessLongestTransfer();
  if (longest.ns != 0)
    std::printf("[ transfers ] the longest transfer: %.1f ms of programmer time (%s)\n", double(longest.ns) / 1e6,
                longest.test.c_str());
  return failed;
}
