#pragma once
// The GAL16V8 / GAL20V8 window TGALx ("PLD 16v8,20v8"): reads, blank-checks,
// erases, programs, verifies and secures GAL16V8/20V8 class parts (also
// ATF16V8/20V8 and GAL16V8D) from the fuse map of the small fuse-map window.
// The work is the fuse-map family engine with the GAL profile
// (families/pld/FuseMap.h, GalProfile.h); this class is its window.
#include <memory>
#include <vector>

#include "app/FamilyWindow.h"
#include "families/pld/FuseMap.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TGALx : public TFamilyWindow {
  Q_OBJECT
 public:
  explicit TGALx(QWidget* owner = nullptr);
  ~TGALx() override;

  void SetupDevice() override;
  int VariantRowCount() const override;

  // Controls.
  QLineEdit* Msg = nullptr;
  QProgressBar* RdBar = nullptr;
  QLineEdit* Edit6 = nullptr;  // programming row in work
  QLineEdit* Edit7 = nullptr;  // model
  QPushButton* Read1 = nullptr;      // "读器件"
  QPushButton* BlankBtn = nullptr;   // "检查空片"
  QPushButton* EraseBtn = nullptr;   // "擦 除"
  QPushButton* WriteBtn = nullptr;   // "写器件"
  QPushButton* VerifyBtn = nullptr;  // "校 对"
  QPushButton* SecrityBtn = nullptr; // "加 密"
  QGroupBox* GroupBox1 = nullptr;    // "组合操作"
  QPushButton* Button1 = nullptr;    // "自  动"
  QCheckBox* CheckBox1 = nullptr;    // "先擦除"
  QCheckBox* CheckBox2 = nullptr;    // "检查空"
  QCheckBox* CheckBox3 = nullptr;    // "写器件"
  QCheckBox* CheckBox4 = nullptr;    // "校 对"
  QCheckBox* CheckBox5 = nullptr;    // "加密"
  QPushButton* CancelBtn = nullptr;  // "退 出"

  // The variant table (filled at every set-up).
  std::vector<pld::FuseMapRow> DeviceRows;

  // The engine of the selected row (null before the first set-up).
  pld::FuseMapEngine* Engine() { return engine_.get(); }

 public slots:
  void ReadRom();
  void BlankClick();
  void EraseClick();
  void WriteClick();
  void VerifyClick();
  void SecrityClick();
  void Button1Click();
  void CancelBtnClick();

 private:
  void FillDeviceRows();
  void ShowProgress(int row);
  pld::FuseMapUi MakeUi();
  // Runs a handler with an engine; without one (no set-up yet) nothing runs.
  template <class F>
  void WithEngine(F f);

  std::unique_ptr<pld::FuseMapEngine> engine_;
  int rowIndex_ = 0;
};

extern TGALx* GALx;

namespace pld {
// Registers the window classes of the programmable-logic family.
void RegisterPldWindows();
}  // namespace pld
