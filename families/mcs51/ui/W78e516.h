#pragma once
// The Winbond W78E516 window (key "W78E516"): the W78E5xC, W78E58B,
// W78LE58, W78E516B, W78LE516, W77LE516 and W77E532 with their APROM and
// 4 KB LDROM, and the configuration byte at FFFFh from check boxes whose
// captions follow the device list.
#include "families/mcs51/ui/ParallelWindow.h"

class TW78e516x : public TParallel51Window {
  Q_OBJECT
 public:
  explicit TW78e516x(QWidget* owner = nullptr);
  ~TW78e516x() override;

  QGroupBox* GroupBox2 = nullptr;  // "配置(打勾编程为0)"
  QCheckBox* CheckBox01 = nullptr;
  QCheckBox* CheckBox02 = nullptr;
  QCheckBox* CheckBox03 = nullptr;
  QCheckBox* CheckBox04 = nullptr;
  QCheckBox* CheckBox05 = nullptr;
  QCheckBox* CheckBox06 = nullptr;
  QCheckBox* CheckBox07 = nullptr;
  QCheckBox* CheckBox08 = nullptr;
  QLabel* Label2 = nullptr;  // the LDROM range (Label1: the APROM range)
};

extern TW78e516x* W78e516x;
