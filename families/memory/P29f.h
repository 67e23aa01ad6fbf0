#pragma once
// TP29fxxx: 5 V single-supply JEDEC flash (29F256 .. 29F040 and the
// boot-block 29F001/002/004 parts) in the 32-pin position of the parallel
// bus. Reads and compares through the 1 KB block read; program and chip
// erase through the JEDEC command cycles; an unprotect procedure puts 12 V
// on socket pins through the Vpp driver.
#include <array>

#include "families/memory/MemoryWindow.h"
#include "families/memory/P29fRows.h"

class QCheckBox;

class TP29fxxx : public TMemoryWindow {
  Q_OBJECT
 public:
  explicit TP29fxxx(QWidget* owner = nullptr);

  std::array<memory::P29fRow, memory::kP29fRowCount> DeviceRows{};

  QPushButton* UnProtectChip = nullptr;  // "解保护"
  QCheckBox* CheckBox1 = nullptr;        // "先擦除"
  QCheckBox* CheckBox2 = nullptr;        // "检查空"
  QCheckBox* CheckBox3 = nullptr;        // "写器件"
  QCheckBox* CheckBox4 = nullptr;        // "校对"

  void SetupDevice() override;
  // Rows 12..19 are empty records: a device list pointing at them is refused.
  int VariantRowCount() const override { return memory::kP29fFilledRows; }
  void FillDeviceRows() override;

  void ReadClick();
  void EraseClick();
  void WriteClick();
  void VerifyClick();
  void BlankClick();
  void MFGClick();
  void UnProtectChipClick();
  void Button1Click();

  const memory::P29fRow& Row() const;

 protected:
  int64_t LastAddress() const override { return Row().LastAddress; }
  uint64_t ContactMask() const override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetAddress(int32_t address);
  void CyclePins();
};

extern TP29fxxx* P29fxxx;
