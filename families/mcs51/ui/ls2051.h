#pragma once
// The LS2051/LS4051 serial programming window (key "LS2051"): its profile
// over the serial programming engine, the control names bound, one-line
// handlers.
#include "families/mcs51/ui/SerIspWindow.h"

class TLs2051x : public TSerIspWindow {
  Q_OBJECT
 public:
  explicit TLs2051x(QWidget* owner = nullptr);
  ~TLs2051x() override;

 public slots:
  void Read1Click();
};

extern TLs2051x* Ls2051x;
