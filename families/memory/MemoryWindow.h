#pragma once
// The frame every parallel memory window shares: its controls (status line,
// address field, progress bar, device name, range edits, the operation
// buttons and the Auto group), the range fields with their edits, the
// address and progress display, and the glue to the handler skeleton and
// the Auto runner. A family window adds its rows, texts and steps.
#include <cstdint>
#include <string>
#include <vector>

#include "app/FamilyWindow.h"
#include "families/common/AutoRunner.h"
#include "families/common/FamilyUi.h"
#include "families/common/Operation.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QVBoxLayout;

class TMemoryWindow : public TFamilyWindow {
  Q_OBJECT
 public:
  explicit TMemoryWindow(QWidget* owner = nullptr);
  ~TMemoryWindow() override;

  // Controls.
  QProgressBar* RdBar = nullptr;
  QLineEdit* Message = nullptr;   // "提示信息"
  QLineEdit* Edit6 = nullptr;     // "地址" (red)
  QLineEdit* Edit7 = nullptr;     // "型号"
  QLabel* Label1 = nullptr;       // "文件开始地址："
  QLabel* Label2 = nullptr;       // "器件开始地址："
  QLabel* Label3 = nullptr;       // "数据长度："
  QLabel* Label4 = nullptr;       // "厂家标志码："
  QLineEdit* Edit1 = nullptr;     // file start
  QLineEdit* Edit2 = nullptr;     // device start
  QLineEdit* Edit3 = nullptr;     // length
  QLineEdit* Edit4 = nullptr;     // manufacturer code text
  QPushButton* MFG = nullptr;     // "读ID"
  QPushButton* ReadButton = nullptr;
  QPushButton* Blank = nullptr;
  QPushButton* Erase = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Verify = nullptr;
  QPushButton* CancelBtn = nullptr;  // "退出"
  QGroupBox* GroupBox1 = nullptr;    // "组合操作"
  QPushButton* Button1 = nullptr;    // Auto

  // Range fields (FileStart, DeviceStart, DataLength).
  int32_t FileStart = 0;
  int32_t DeviceStart = 0;
  int32_t DataLength = 0x200;
  uint8_t ReadBusDirection = 12;
  uint8_t WriteBusDirection = 15;

  void ShowAddress(QLineEdit* control, int64_t value);  // "%06x", negative as 0
  void ShowProgress(int64_t value);                     // bar 0..row's last address
  void ShowRangeField(QLineEdit* edit, int32_t value);  // "%x"
  // Range edits: leaving an edit or Enter reads its text with "%x".
  void OnExit1();
  void OnExit2();
  void OnExit3();
  void CancelBtnClick();

  // The status line's text (tests).
  std::string StatusText() const;

 protected:
  // The row's last address (progress bar maximum, buffer end).
  virtual int64_t LastAddress() const = 0;
  // Copies the family's row table into the window.
  virtual void FillDeviceRows() = 0;
  // The row's socket pins that the chip must touch.
  virtual uint64_t ContactMask() const = 0;
  // The contact check on those pins (ground on pin 20).
  int ContactCheck();

  // The start of every set-up: supplies to their defaults and, once the
  // programmer answers ("OK "), the buffer window, this window in front, the
  // rows and the parallel bus image. False with "通讯失败!" when it does not.
  bool BeginSetup();
  // The row's range in the title ("0 to <last>"), the device name, and the
  // buffer window's job end.
  void ShowDeviceRange();
  // The Auto chain with the standard hooks (contact wait on the row's pins).
  void RunAutoSteps(const std::vector<family::AutoStep>& steps);

  // Status line := text, shown at once.
  void Status(const std::string& text);
  family::OperationUi Ui();
  // Runs one handler through the skeleton.
  family::Outcome Run(const family::Operation& op);
  // Adds a check box to the Auto group (ticked at start).
  QCheckBox* AddAutoBox(const char* caption);
  // Adds a button to the operation column.
  QPushButton* AddButton(const char* caption);
  // Lays out the window; call once the family's own controls are made.
  void FinishLayout();
  // The ID button's common part: the selection dialog's code read, its text
  // into Edit4, and a refusal (status text, ErrorFlag 1) when the device list
  // names other codes than the chip gave.
  void ReadAndCheckCodes();
  // Repaints and raises (the window stays in front of the buffer window).
  void ShowAgain();

  family::RangeEditBinding* Range1 = nullptr;
  family::RangeEditBinding* Range2 = nullptr;
  family::RangeEditBinding* Range3 = nullptr;
  QVBoxLayout* ButtonColumn = nullptr;
  QVBoxLayout* AutoColumn = nullptr;
  QVBoxLayout* ExtraColumn = nullptr;  // family controls (speed group ...)
};
