// The TDs89c4xx window.
#include "families/mcs51/ui/Ds89c4x0.h"

#include <QPushButton>

#include "families/mcs51/EpromProfiles.h"
#include "families/mcs51/ParallelTables.h"

TDs89c4xx* Ds89c4xx = nullptr;

TDs89c4xx::TDs89c4xx(QWidget* owner) : TParallel51Window(mcs51::Ds89c4xxProfile(), owner) {
  // The read and "读配置 " buttons are built and kept hidden.
  Read1->setVisible(false);
  Button2->setVisible(false);
}

TDs89c4xx::~TDs89c4xx() {
  if (Ds89c4xx == this) Ds89c4xx = nullptr;
}
