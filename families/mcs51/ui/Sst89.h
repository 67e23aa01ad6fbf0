#pragma once
// The SST flash 8051 windows in external host mode:
// - TSST89e564x (key "SST89E564"): SST89C54 .. SST89V564RD, block 0 at
//   0-FFFFh and block 1 at 10000h-11FFFh;
// - TPhi89v51rd2x (key "P89V51RD2"): P89V51RB2/RC2/RD2;
// - TSST89e554x (key "SST89E554"): SST89E51RD .. SST89V564RD, the boot
//   block at the top of 64 KB;
// - TSST89c5x1 (key "SST89C5X"): SST89C54/58 with the remap bits and mass
//   production.
#include "families/mcs51/ui/ParallelWindow.h"

class QPushButton;

// What the four windows share: the control names of the SST windows.
class TSst89Window : public TParallel51Window {
  Q_OBJECT
 public:
  TSst89Window(const family::WindowProfile& profile, QWidget* owner);

  QPushButton* Secu = nullptr;    // "加密"
  QPushButton* ReadID = nullptr;  // "厂家代码"

 public slots:
  void SecuClick() { Run(family::op::Protect); }
  void ReadIDClick() { Run(family::op::Identify); }
};

class TSST89e564x : public TSst89Window {
  Q_OBJECT
 public:
  explicit TSST89e564x(QWidget* owner = nullptr);
  ~TSST89e564x() override;
};

class TPhi89v51rd2x : public TSst89Window {
  Q_OBJECT
 public:
  explicit TPhi89v51rd2x(QWidget* owner = nullptr);
  ~TPhi89v51rd2x() override;
};

class TSST89e554x : public TSst89Window {
  Q_OBJECT
 public:
  explicit TSST89e554x(QWidget* owner = nullptr);
  ~TSST89e554x() override;
};

class TSST89c5x1 : public TSst89Window {
  Q_OBJECT
 public:
  explicit TSST89c5x1(QWidget* owner = nullptr);
  ~TSST89c5x1() override;

 public slots:
  void CancelBtnClick() { close(); }
};

extern TSST89e564x* SST89e564x;
extern TPhi89v51rd2x* Phi89v51rd2x;
extern TSST89e554x* SST89e554x;
extern TSST89c5x1* SST89c5x1;
