#pragma once
// TP27x: UV and OTP EPROMs (2716 .. 27080, ST27256/ST27512) on the parallel
// bus image. Read, blank check, program (a chip-enable pulse path for the
// 2716 rows, a block path with a program pulse per byte and a read-back per
// 1 KB block for the others) and verify; no erase.
#include <array>

#include "families/memory/MemoryWindow.h"
#include "families/memory/P27Rows.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;

class TP27x : public TMemoryWindow {
  Q_OBJECT
 public:
  explicit TP27x(QWidget* owner = nullptr);

  std::array<memory::P27Row, memory::kP27RowCount> DeviceRows{};

  QGroupBox* RadioGroup1 = nullptr;    // "烧写速度"
  QButtonGroup* SpeedButtons = nullptr;
  QCheckBox* CheckBox2 = nullptr;      // "检查空"
  QCheckBox* CheckBox3 = nullptr;      // "烧写"
  QCheckBox* CheckBox4 = nullptr;      // "校对"

  void SetupDevice() override;
  int VariantRowCount() const override { return memory::kP27RowCount; }
  void FillDeviceRows() override;

  void ReadClick();
  void BlankClick();
  void WriteClick();
  void VerifyClick();
  void MFGClick();
  void Button1Click();

  // Write-speed item (0 "最快" .. 4 "最慢").
  int SpeedIndex() const;
  void SetSpeedIndex(int index);
  const memory::P27Row& Row() const;

 protected:
  int64_t LastAddress() const override { return Row().LastAddress; }
  uint64_t ContactMask() const override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetAddress(int32_t address);
  void QueueProgramPulse();
  void PowerDown();
};

extern TP27x* P27x;
