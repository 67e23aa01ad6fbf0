#pragma once
// The logic-IC tester window TICTestx ("Test  IC (74,40,45)"): choose a
// series and a type, test the chip in the socket against the vector
// library, or let the tester search the library for the types the chip
// behaves like. The work itself is testers::IcTester (plain code over a
// job); this window holds the controls, runs the work's operations with a
// job of its own (the program's link, its status line, the supply text)
// and shows what the work reports.
//
// No buffer window, progress bar, Auto chain, contact or over-current
// check, so it is no profiled window: its controls are two lists (the
// library's types and the search's finds) and a series choice that loads a
// library when clicked. Both buttons run through the operation skeleton, so
// a link failure ends the operation with its message and the supply goes
// off the chip at every end.
// While a test or search runs, "退出" reads "终止" and stops it, as closing
// the window does; every other input waits until the run ends.
#include <string>

#include "families/common/Operation.h"
#include "families/common/ui/FamilyWindow.h"
#include "testers/IcTester.h"

namespace family {
struct Operation;
}

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class TICTestx : public TFamilyWindow, public testers::IcTester {
  Q_OBJECT
 public:
  explicit TICTestx(QWidget* owner = nullptr);  // builds the form, then Gr1OnClick
  ~TICTestx() override;

  // Controls.
  QGroupBox* RadioGroup1 = nullptr;   // "选择类型": 74xxx, 40xxx, 45xxx
  QButtonGroup* RadioItems = nullptr; // its three items (ids 0..2)
  QLabel* Label2 = nullptr;           // "选择型号："
  QListWidget* ListBox1 = nullptr;    // the types of the library
  QLabel* Label1 = nullptr;           // "搜索结果:"
  QListWidget* ListBox2 = nullptr;    // the types found
  QLabel* Label3 = nullptr;           // "型号："
  QLineEdit* Number = nullptr;        // chosen or first found type
  QComboBox* ComboBox1 = nullptr;     // test supply level
  QLineEdit* Message = nullptr;       // "提示信息"
  QPushButton* Test1 = nullptr;       // "测 试"
  QPushButton* Button1 = nullptr;     // "自动探测型号"
  QPushButton* CancelBtn = nullptr;   // "退出" ("终止" while a run goes on)

  // RadioGroup1's ItemIndex (0..2).
  int RadioIndex() const;
  void SetRadioIndex(int index);

  // TFamilyWindow: the three series are the window's variants.
  void SetupDevice() override;
  int VariantRowCount() const override { return testers::kSeriesCount; }

  // Handlers.
  void Gr1OnClick();     // loads the library of the chosen series
  void LBox1OnClick();   // SelectedType := ListBox1's ItemIndex, Number := its name
  void Test1Click();     // tests the selected type
  void Button1Click();   // searches the library
  void CancelBtnClick(); // closes the window; during a run, stops it

  bool Running() const { return running_; }

  std::string MessageText() const;

 protected:
  void ShowMessageText(const std::string& text) override;
  void TypeListChanged() override;
  void SearchListCleared() override;
  void SearchListAdd(const std::string& name) override;
  void NumberText(const std::string& text) override;
  void TypeListSelect(int k) override;
  bool StopRequested() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Runs one of the work's operations and applies its result (ErrorFlag,
  // its message once the supply is off).
  family::Result RunJob(family::Result (testers::IcTester::*operation)(family::Job&));
  // The programmer's state as the window's last job left it (a test sets
  // up again where another job used the programmer since).
  family::WindowMark setUp_;
  // Runs a test or search with the stop button live.
  void RunStoppable(family::Result (testers::IcTester::*operation)(family::Job&));
  bool running_ = false;
  bool stopRequested_ = false;
  bool closeAfterRun_ = false;
  long long lastPoll_ = 0;  // steady-clock milliseconds of the last event poll
};

extern TICTestx* ICTestx;

namespace testers {
// Registers the tester windows with the dispatcher.
void RegisterTesterWindows();
}  // namespace testers
