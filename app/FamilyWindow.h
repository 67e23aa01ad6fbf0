#pragma once
// The base of every family (algorithm) window and the registry through
// which the dispatcher reaches them.
//
// A family window is created once, on the first dispatch of one of its
// keys, and lives until the process ends; every dispatch shows it (not
// modal) and calls its SetupDevice. Closing it switches all supplies off.
// It answers how many variant rows it has, so that a VariantIndex from a
// device list that lies outside its table is refused before SetupDevice
// could read past the table.
//
// Families register the factory of each window class when they land:
//
//   TAt89c5x* At89c5x = nullptr;
//   void RegisterMcs51Windows() { app::RegisterFamilyWindow("TAt89c5x", At89c5x); ... }
//
// and add their Register...Windows() call to app/FamilyRegistry.cpp. A key
// whose class has no factory yet opens nothing and shows nothing, like a
// key outside the table.
#include <QWidget>
#include <functional>
#include <string>

class TFamilyWindow : public QWidget {
  Q_OBJECT
 public:
  // Variant-row count of a window without a variant table (any index is
  // accepted).
  static constexpr int kNoVariantTable = -1;

  explicit TFamilyWindow(QWidget* owner = nullptr);
  ~TFamilyWindow() override;

  // Prepares the window for the selected device (VariantIndex,
  // ExpectedSignature, TTypeDlg::DeviceName, TTypeDlg::GetParam).
  virtual void SetupDevice() = 0;
  // Number of rows of the window's variant table, or kNoVariantTable.
  virtual int VariantRowCount() const = 0;

  // True when `variant` indexes the variant table.
  bool AcceptsVariant(int variant) const;

 protected:
  // Closing hides the window and switches all supplies off.
  void closeEvent(QCloseEvent* event) override;
};

namespace app {

// Returns the window of a class, creating it on first use (the factory
// stores it in the class's global pointer).
using FamilyFactory = std::function<TFamilyWindow*()>;

// Registers (or replaces) the factory of a window class.
void RegisterFamilyFactory(const std::string& windowClass, FamilyFactory factory);
// Removes a factory (tests).
void UnregisterFamilyFactory(const std::string& windowClass);
bool HasFamilyFactory(const std::string& windowClass);

// The usual registration: the factory creates W once, with no parent (the
// application owns it), into its global pointer.
template <class W>
void RegisterFamilyWindow(const std::string& windowClass, W*& pointer) {
  RegisterFamilyFactory(windowClass, [&pointer]() -> TFamilyWindow* {
    if (!pointer) pointer = new W(nullptr);
    return pointer;
  });
}

// Opens the window of a class for the selected device: create once, refuse
// a VariantIndex outside its table with a message, show it (not modal),
// call SetupDevice. Returns the window, or nullptr when the class has no
// factory or the variant was refused.
TFamilyWindow* OpenFamilyWindow(const std::string& windowClass);

// Message shown when a device list's variant number lies outside a
// window's table.
std::string VariantRefusedText(int variant, int rows);

// What one dispatch did.
struct DispatchResult {
  bool parsed = false;           // the parameter string held a blank
  std::string adapterLabel;      // new text of the adapter label
  const char* windowClass = nullptr;  // class of the matching key, if any
  TFamilyWindow* window = nullptr;    // window opened, if any
};

// The dispatcher without the main window: parses TTypeDlg::ParamString into
// VariantIndex, AlgorithmKey and ExpectedSignature, opens the window of the
// matching key and works out the adapter label.
DispatchResult DispatchSelectedDevice();

// Calls the registration function of every family that has landed
// (app/FamilyRegistry.cpp). Run once, before the first registry lookup.
void RegisterFamilyWindows();

}  // namespace app
