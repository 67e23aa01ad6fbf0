// Family window base, its factory registry and the dispatch run.
#include "families/common/ui/FamilyWindow.h"

#include <QCloseEvent>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <map>

#include "families/common/ui/FamilyUi.h"
#include "link/ui/Com.h"
#include "link/Queue.h"

namespace family {

namespace {
Host& TheHost() {
  static Host host;
  return host;
}
}  // namespace

void SetHost(Host host) { TheHost() = std::move(host); }
const Host& CurrentHost() { return TheHost(); }

void PassDone() {
  if (TheHost().passDone) TheHost().passDone();
}
void NewBufferWindow() {
  if (TheHost().newBufferWindow) TheHost().newBufferWindow();
}
void ShowInFront(QWidget* window) {
  if (TheHost().showChild) TheHost().showChild(window);
}
std::string DataFileName() { return TheHost().dataFileName ? TheHost().dataFileName() : std::string(); }
void SetDataFileName(const std::string& name) {
  if (TheHost().setDataFileName) TheHost().setDataFileName(name);
}
void LoadBinDataFile(const std::string& path) {
  if (TheHost().loadBinFile) TheHost().loadBinFile(path);
}

}  // namespace family

void ShowPlacementByName(const std::string& name) {
  if (family::CurrentHost().showPlacement) family::CurrentHost().showPlacement(name);
}

void ShowPlacement(int firstRow, int pinCount, int ignored, int pinOneEnd) {
  if (family::CurrentHost().showSocket) family::CurrentHost().showSocket(firstRow, pinCount, ignored, pinOneEnd);
}

namespace app {
namespace {

std::map<std::string, FamilyFactory>& Factories() {
  static std::map<std::string, FamilyFactory> factories;
  return factories;
}

// Switches every supply off after a family window closes (levels and pin
// selections of Vpp and Vcc). Without a programmer there is nothing to do.
void AllSuppliesOff() {
  if (TVi3::Connected == 0) return;
  lnk::RunGuarded([] { TVi3::PowerOff(); });
}

}  // namespace

void RegisterFamilyFactory(const std::string& windowClass, FamilyFactory factory) {
  Factories()[windowClass] = std::move(factory);
}

void UnregisterFamilyFactory(const std::string& windowClass) { Factories().erase(windowClass); }

bool HasFamilyFactory(const std::string& windowClass) { return Factories().count(windowClass) != 0; }

namespace {
std::map<std::string, std::function<void()>>& Deleters() {
  static std::map<std::string, std::function<void()>> deleters;
  return deleters;
}
}  // namespace

void RegisterFamilyDeleter(const std::string& windowClass, std::function<void()> deleter) {
  Deleters()[windowClass] = std::move(deleter);
}

void DeleteFamilyWindows() {
  for (auto& [name, deleter] : Deleters())
    if (deleter) deleter();
}

const FamilyFactory* FindFamilyFactory(const std::string& windowClass) {
  auto it = Factories().find(windowClass);
  return it == Factories().end() || !it->second ? nullptr : &it->second;
}

}  // namespace app

TFamilyWindow::TFamilyWindow(QWidget* owner) : QWidget(owner) {
  // Closing only hides: the window lives until the process ends.
  setAttribute(Qt::WA_DeleteOnClose, false);
}

TFamilyWindow::~TFamilyWindow() = default;

bool TFamilyWindow::AcceptsVariant(int variant) const {
  int rows = VariantRowCount();
  if (rows == kNoVariantTable) return true;
  return variant >= 0 && variant < rows;
}

void TFamilyWindow::ScrollContents() {
  if (scroll_ || !layout()) return;
  const bool fixed = minimumSize() == maximumSize();
  const QSize fixedSize = minimumSize();
  auto* contents = new QWidget;
  contents->setObjectName(QStringLiteral("Contents"));
  contents->setLayout(layout());  // takes the layout and the controls it places
  // Controls outside the layout go along, as shown or hidden as they were.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    w->setParent(contents);
    w->setVisible(!hidden);
  }
  scroll_ = family::ContentsScrollArea(this, contents, "ContentsScrollArea", false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  setMinimumSize(0, 0);
  if (fixed) {
    contents->setFixedSize(fixedSize);
    setMaximumSize(fixedSize);
  }
}

void TFamilyWindow::closeEvent(QCloseEvent* event) {
  app::AllSuppliesOff();
  QWidget::closeEvent(event);
}
