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
// Families register the factory of each window class:
//
//   TAt89c5x* At89c5x = nullptr;
//   void RegisterMcs51Windows() { app::RegisterFamilyWindow("TAt89c5x", At89c5x); ... }
//
// and the program calls their Register...Windows() at start-up
// (app/ui/FamilyRegistry.cpp). A key whose class has no factory opens
// nothing and shows nothing, like a key outside the table.
//
// What a family window needs of the program above it (the success routine,
// a new buffer window, the placement picture, the code read) comes through
// the host the program installs (family::SetHost).
#include <QObject>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

class QScrollArea;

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

  // Puts the window's controls into a scroll area of their own, so that
  // the window can be made smaller than its controls (a screen lower than
  // the window) and scrolls them; at its natural size it looks as before.
  // The document area calls it when it takes the window in. Controls keep
  // their names (Find by name still reaches them); a window with a fixed
  // size keeps it as its largest. Nothing happens a second time or for a
  // window without a layout.
  void ScrollContents();
  // The scroll area of ScrollContents (nullptr before).
  QScrollArea* ContentsScrollArea() const { return scroll_; }

 protected:
  // Closing hides the window and switches all supplies off.
  void closeEvent(QCloseEvent* event) override;

 private:
  QScrollArea* scroll_ = nullptr;
};

namespace family {

// The program's services to the family windows.
struct Host {
  std::function<void()> passDone;                      // TMainForm::PartDone
  std::function<void()> newBufferWindow;               // TMainForm::FileNew
  std::function<void(QWidget*)> showChild;             // a window of the document area, in front
  std::function<void(const std::string&)> showPlacement;  // placement picture by file name, modal
  // The socket drawn with the chip's place (first row, pins, ignored, pin-1 end), modal.
  std::function<void(int, int, int, int)> showSocket;
  std::function<std::string()> dataFileName;           // TMainForm::FileName (side files)
  std::function<void(const std::string&)> setDataFileName;  // TMainForm::FileName := name (not loaded)
  std::function<void(const std::string&)> loadBinFile;  // TMainForm::FileName := path, LoadBinFile(0, 0)
};
void SetHost(Host host);
const Host& CurrentHost();

// The host's services, doing nothing without a host.
void PassDone();
void NewBufferWindow();
void ShowInFront(QWidget* window);
std::string DataFileName();
void SetDataFileName(const std::string& name);
void LoadBinDataFile(const std::string& path);

}  // namespace family

// The placement picture by file name, or a drawn socket, shown modally
// (through the host; nothing without one).
void ShowPlacementByName(const std::string& name);
void ShowPlacement(int firstRow, int pinCount, int ignored, int pinOneEnd);

namespace app {

// Returns the window of a class, creating it on first use (the factory
// stores it in the class's global pointer).
using FamilyFactory = std::function<TFamilyWindow*()>;

// Registers (or replaces) the factory of a window class.
void RegisterFamilyFactory(const std::string& windowClass, FamilyFactory factory);
// Removes a factory (tests).
void UnregisterFamilyFactory(const std::string& windowClass);
bool HasFamilyFactory(const std::string& windowClass);
// The factory of a class, or nullptr.
const FamilyFactory* FindFamilyFactory(const std::string& windowClass);

// The usual registration: the factory creates W once, with no parent (the
// application owns it), into its global pointer.
// Registers how the window of a class is deleted and its pointer cleared
// (DeleteFamilyWindows).
void RegisterFamilyDeleter(const std::string& windowClass, std::function<void()> deleter);
// Deletes every family window made so far and clears its pointer (a test
// bench starts the next test with none).
void DeleteFamilyWindows();

template <class W>
void RegisterFamilyWindow(const std::string& windowClass, W*& pointer) {
  RegisterFamilyFactory(windowClass, [&pointer]() -> TFamilyWindow* {
    if (!pointer) {
      W* made = new W(nullptr);
      pointer = made;
      // The window may go with its parent (the main window's document area
      // it sits in) rather than through the deleter: the pointer forgets it
      // then, so the next open makes a fresh window and nothing reads the
      // freed one.
      QObject::connect(made, &QObject::destroyed, [&pointer, made] {
        if (pointer == made) pointer = nullptr;
      });
    }
    return pointer;
  });
  RegisterFamilyDeleter(windowClass, [&pointer] {
    delete pointer;
    pointer = nullptr;
  });
}

}  // namespace app
