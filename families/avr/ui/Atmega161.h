#pragma once
// The ATmega161/162/163 windows over one three-row table: TAtmega163x
// (algorithm key ATMEGA163; verify level, two fuse bytes), TAtmega161x
// (ATMEGA161; one fuse byte, reads at 3.3 V) and TAtmega162x (ATMEGA162;
// every fuse and lock bit in one 32-row grid kept in the ".c48" side file
// beside the data file). Page-mode parallel programming on the AVR images;
// each fuse byte in a mode entry of its own. Profiles over the AVR engine.
#include <array>

#include "families/avr/ui/ParallelWindow.h"

class QTableWidget;

// What the three windows name.
class TAvrMega16xWindow : public TAvrParallelWindow {
  Q_OBJECT
 public:
  TAvrMega16xWindow(const family::WindowProfile& profile, QWidget* owner);

  QLineEdit* TypeNum = nullptr;    // the device name (TAtmega163x, TAtmega161x)
  QPushButton* ReadID = nullptr;   // "读厂家ID" (TAtmega161x, TAtmega162x)
  QGroupBox* GroupBox3 = nullptr;  // "加密Lock(打勾编程为0)"
  // CheckBox1..16: fuse low and high bits; CheckBox17..24: lock bits (the
  // boxes a window lacks are null).
  std::array<QCheckBox*, 24> Boxes{};
  QCheckBox* CheckBox(int n) const { return n >= 1 && n <= 24 ? Boxes[size_t(n - 1)] : nullptr; }

  void ReadIDClick();  // "读厂家ID"
};

class TAtmega163x : public TAvrMega16xWindow {
  Q_OBJECT
 public:
  explicit TAtmega163x(QWidget* owner = nullptr);

  QComboBox* VeriyVolt = nullptr;  // "校对电压5.0V" ... "校对电压2.5V"
};

class TAtmega161x : public TAvrMega16xWindow {
  Q_OBJECT
 public:
  explicit TAtmega161x(QWidget* owner = nullptr);
};

class TAtmega162x : public TAvrMega16xWindow {
  Q_OBJECT
 public:
  explicit TAtmega162x(QWidget* owner = nullptr);

  QTableWidget* StringGrid1 = nullptr;  // the 32 fuse and lock bits: "1" unprogrammed
  QLabel* Label1 = nullptr;             // "配置："

  // A click on a cell of column 1 toggles it ("0" <-> "1").
  void StringGrid1Click();

 protected:
  // Supplies off, then the grid into the side file, unless the file there
  // is another window's (the status line says so then).
  void closeEvent(QCloseEvent* event) override;
};

extern TAtmega163x* Atmega163x;
extern TAtmega161x* Atmega161x;
extern TAtmega162x* Atmega162x;
