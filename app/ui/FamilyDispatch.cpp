// The dispatcher's run: parse the selected device, open its family window.
#include "app/ui/FamilyDispatch.h"

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/Texts.h"
#include "app/ui/Main.h"
#include "families/common/ui/FamilyWindow.h"
#include "platform/ui/Dialogs.h"

namespace app {

std::string VariantRefusedText(int variant, int rows) {
  return "器件列表参数错误: 变体号 " + std::to_string(variant) + " 不在本窗口的型号表内 (0 - " +
         std::to_string(rows - 1) + ")";
}

TFamilyWindow* OpenFamilyWindow(const std::string& windowClass) {
  const FamilyFactory* factory = FindFamilyFactory(windowClass);
  if (!factory) return nullptr;
  TFamilyWindow* window = (*factory)();
  if (!window) return nullptr;
  if (!window->AcceptsVariant(VariantIndex)) {
    platform::ShowMessageBox(VariantRefusedText(VariantIndex, window->VariantRowCount()));
    return nullptr;
  }
  // A child of the main window's document area, like every other window.
  if (MainForm && !window->parentWidget()) MainForm->AddChild(window);
  ShowChildWindow(window);
  window->SetupDevice();
  // The set-up may open a buffer window over it (a fuse map): the family
  // window the user asked for comes to the front.
  ShowChildWindow(window);
  return window;
}

namespace {

// A chosen line that opens nothing is told, with the device's name.
void TellNotOpened(const char* text, const std::string& key) {
  std::string message = text;
  if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, key);
  platform::ShowMessageBox(message + SelectedDevice::DeviceName);
}

}  // namespace

DispatchResult DispatchSelectedDevice() {
  DispatchResult result;
  const std::string params = SelectedDevice::ParamString;
  auto parsed = ParseParamString(params);
  if (!parsed) {
    TellNotOpened(texts::kNoAlgorithm, {});
    return result;
  }
  result.parsed = true;
  VariantIndex = parsed->variant;
  SelectedDevice::AlgorithmKey = parsed->key;
  ExpectedSignature = parsed->signature;
  if (const DispatchKey* row = FindDispatchKey(parsed->key)) {
    result.windowClass = row->windowClass;
    if (!FindFamilyFactory(row->windowClass)) TellNotOpened(texts::kAlgorithmWithoutWindow, parsed->key);
    else result.window = OpenFamilyWindow(row->windowClass);
  } else {
    TellNotOpened(texts::kUnknownAlgorithm, parsed->key);
  }
  result.adapterLabel = AdapterLabel(params, SelectedDevice::DeviceName);
  return result;
}

}  // namespace app
