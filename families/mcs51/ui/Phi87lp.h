#pragma once
// The P87LP76x window (key "PHI87LP"): its profile over the P87LP76x engine,
// the control names bound, one-line handlers, the placement drawing at
// set-up and the configuration word's ".cfg" side file.
#include <cstdint>

#include "families/common/ui/ProfiledWindow.h"

class QCheckBox;
class QPushButton;
class TRadioGroup;

class TPhi87lpx : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TPhi87lpx(QWidget* owner = nullptr);
  ~TPhi87lpx() override;

  void SetupDevice() override;
  // The configuration word the controls give now.
  uint16_t ConfigWord() const;

  QPushButton* ReadToFile = nullptr;
  QPushButton* Blank = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Verify = nullptr;
  QPushButton* RdConfig = nullptr;
  QPushButton* WtConfig = nullptr;
  QPushButton* ID = nullptr;
  QPushButton* Button1 = nullptr;  // "写用户码"
  QPushButton* Button3 = nullptr;  // "读用户码"
  QPushButton* Button2 = nullptr;  // "自 动"
  QCheckBox* CheckSec = nullptr;
  QCheckBox* CheckWtd = nullptr;
  QCheckBox* CheckRPD = nullptr;
  QCheckBox* CheckPRHI = nullptr;
  QCheckBox* CheckBO25 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;  // "震荡方式配置"
  TRadioGroup* RadioGroup2 = nullptr;  // "指令周期（CLKS）"

 public slots:
  void ReadToFileClick();
  void BlankClick();
  void WriteClick();
  void VerifyClick();
  void RdConfigClick();
  void WtConfigClick();
  void IDClick();
  void Button1Click();
  void Button3Click();
  void Button2Click();

 protected:
  // Supplies off, then the word into the side file of the data file.
  void closeEvent(QCloseEvent* event) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
};

extern TPhi87lpx* Phi87lpx;
