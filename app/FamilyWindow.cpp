// Family window base, its factory registry and the dispatch run.
#include "app/FamilyWindow.h"

#include <QCloseEvent>
#include <map>

#include "app/Dispatcher.h"
#include "app/Main.h"
#include "link/Com.h"
#include "link/Queue.h"
#include "app/SelectedDevice.h"
#include "platform/Dialogs.h"

namespace app {
namespace {

std::map<std::string, FamilyFactory>& Factories() {
  static std::map<std::string, FamilyFactory> factories;
  static bool builtins = false;
  if (!builtins) {
    builtins = true;  // set first: the registrations below come back here
    RegisterFamilyWindows();
  }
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

std::string VariantRefusedText(int variant, int rows) {
  return "器件列表参数错误: 变体号 " + std::to_string(variant) + " 不在本窗口的型号表内 (0 - " +
         std::to_string(rows - 1) + ")";
}

TFamilyWindow* OpenFamilyWindow(const std::string& windowClass) {
  auto& factories = Factories();
  auto it = factories.find(windowClass);
  if (it == factories.end() || !it->second) return nullptr;
  TFamilyWindow* window = it->second();
  if (!window) return nullptr;
  if (!window->AcceptsVariant(VariantIndex)) {
    platform::ShowMessageBox(VariantRefusedText(VariantIndex, window->VariantRowCount()));
    return nullptr;
  }
  // A child of the main window's document area, like every other window.
  if (MainForm && !window->parentWidget()) MainForm->AddChild(window);
  ShowChildWindow(window);
  window->SetupDevice();
  return window;
}

DispatchResult DispatchSelectedDevice() {
  DispatchResult result;
  const std::string params = SelectedDevice::ParamString;
  auto parsed = ParseParamString(params);
  if (!parsed) return result;
  result.parsed = true;
  VariantIndex = parsed->variant;
  SelectedDevice::AlgorithmKey = parsed->key;
  ExpectedSignature = parsed->signature;
  if (const DispatchKey* row = FindDispatchKey(parsed->key)) {
    result.windowClass = row->windowClass;
    result.window = OpenFamilyWindow(row->windowClass);
  }
  result.adapterLabel = AdapterLabel(params, SelectedDevice::DeviceName);
  return result;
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

void TFamilyWindow::closeEvent(QCloseEvent* event) {
  app::AllSuppliesOff();
  QWidget::closeEvent(event);
}
