#pragma once
// The 87C5x EPROM and OTP window (key "PHI8758"): 8751 to 87C58, 87C51FA to FC,
// 87C51RA+ to RD+ (five PROG pulses of 100 us a byte) and 97C51 to 97C58
// (25); three lock bits by their boxes, the 6-clock bit under "clk=6".
#include "families/mcs51/ui/ParallelWindow.h"

class TPhi875x : public TParallel51Window {
  Q_OBJECT
 public:
  explicit TPhi875x(QWidget* owner = nullptr);
  ~TPhi875x() override;

  // The set-up, then the clock radio group shown only for "clk=6".
  void SetupDevice() override;

  QPushButton* Button3 = nullptr;  // "读配置"
  QCheckBox* CheckBox8 = nullptr;  // Auto: "写配置"

 public slots:
  void Button3Click() { Run(family::op::ReadConfig); }
};

extern TPhi875x* Phi875x;
