#pragma once
// The SM59R16A2 serial programming window (key "SM59ISP"): its profile over
// the serial programming engine, the control names bound, one-line handlers.
#include "families/mcs51/ui/SerIspWindow.h"

class QGroupBox;

class TSm58isp1 : public TSerIspWindow {
  Q_OBJECT
 public:
  explicit TSm58isp1(QWidget* owner = nullptr);
  ~TSm58isp1() override;

  QPushButton* Button2 = nullptr;  // "Read inf"
  QPushButton* Button3 = nullptr;  // "Wr inf"
  QGroupBox* GroupBox1 = nullptr;  // "保护方式"

 public slots:
  void ReadRom();
  void Button2Click();
  void Button3Click();
};

extern TSm58isp1* Sm58isp1;
