#pragma once
// The truth-table scanner window TDisLogic1 ("逻辑解析软件V2.0"), opened
// from the main menu's "Logic" item: scan a combinational chip's outputs
// for every input combination, reduce one output to a sum of products in
// either polarity, show it in the text pane and save the pane as text.
// The work is testers::TruthTableScanner (plain code over a job); the
// window holds the controls and the text pane. Not a device window: no
// row table, no Auto chain, no contact check.
#include <functional>
#include <string>
#include <vector>

#include "families/common/Operation.h"
#include "families/common/ui/FamilyWindow.h"
#include "testers/TruthTable.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TRadioGroup;

class TDisLogic1 : public TFamilyWindow, public testers::TruthTableScanner {
  Q_OBJECT
 public:
  explicit TDisLogic1(QWidget* owner = nullptr);
  ~TDisLogic1() override;

  QPlainTextEdit* RichEdit1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;     // "采集"
  TRadioGroup* RadioGroup2 = nullptr; // "电压"
  TRadioGroup* RadioGroup1 = nullptr; // "最多Pin数目"
  QPushButton* Button1 = nullptr;     // "扫描+记录"
  QProgressBar* ProgressBar1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;     // "逻辑综合"
  TRadioGroup* RadioGroup3 = nullptr; // "选择输出脚"
  QPushButton* PosLogic = nullptr;
  QPushButton* NegLogic = nullptr;
  QPushButton* Button4 = nullptr;     // "保存为文件"
  QPushButton* Simple = nullptr;      // "化  简"
  QPushButton* Abel = nullptr;        // "逻辑综合"
  QPushButton* Button3 = nullptr;     // "显示Data"
  QPushButton* BitBtn2 = nullptr;     // "清除窗口"

  void SetupDevice() override;
  int VariantRowCount() const override { return kNoVariantTable; }

  void OnPinClick();
  void Button1Click();
  void SimpleClick();
  void AbelClick();
  void PosLogicClick();
  void NegLogicClick();
  void Button3Click();
  void BitBtn2Click();
  void Button4Click();

  // The pane's lines.
  std::vector<std::string> Lines() const;

 protected:
  void AddLine(const std::string& line) override;
  void ShowKilobytes(int kilobytes) override;

 private:
  // Runs the work with a job of the window's own (the program's link and
  // buffer, the over-current check) and applies its result.
  family::Result RunJob(const std::function<family::Result(family::Job&)>& body);
  // The programmer's state as the window's last job left it (a scan sets
  // up again where another job used the programmer since).
  family::WindowMark setUp_;
};

extern TDisLogic1* DisLogic1;

namespace testers {
// The main menu's "Logic": creates the scanner once, shows it, sets it up.
void OpenTruthTableScanner();
}  // namespace testers
