#pragma once
// The PIC18 windows over their profiles (families/pic/Pic18Profiles.h),
// with the control and handler names of their forms. What they share: the
// 16 configuration bytes in a grid of bits the user clicks, the
// configuration buffer behind it and the ".c48" side file beside the data
// file that keeps it between sessions.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "families/common/BitGrid.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/Pic18Rows.h"

#include <QString>

class QLabel;
class QRadioButton;
class QTableWidget;

class TPic18Window : public TProfiledWindow {
  Q_OBJECT
 public:
  TPic18Window(const family::WindowProfile& profile, const char* formName, bool bHeaders, QWidget* owner);

  void SetupDevice() override;

  void BlankClick() { Run(family::op::Blank); }
  void WriteClick() { Run(family::op::Write); }
  void VerifyClick() { Run(family::op::Verify); }
  void ReadToFileClick() { Run(family::op::Read); }
  void RdConfigClick() { Run(family::op::ReadConfig); }
  void WtConfigClick() { Run(family::op::WriteConfig); }
  void Button1Click() { RunAutoChain(); }
  void StringGrid1Click();
  // The configuration bytes 0-15 into the grid, and the grid back.
  void ShowConfigGrid();
  void ReadConfigGrid();

  QTableWidget* StringGrid1 = nullptr;
  QLineEdit* Msg = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  // Bytes 0-15 the configuration (300000h-30000Fh); a read also leaves the
  // eight ID bytes in 16-23.
  std::array<uint8_t, 64> ConfigBuffer{};

 protected:
  bool BeforeRun(family::OpId op) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
  void closeEvent(QCloseEvent* event) override;
  // The toolchain's IDs, configuration bytes and data EEPROM are not
  // programmed from their addresses: the configuration comes from the grid.
  family::HexRecordsPlan HexRecords() const override;
  // A HEX file's configuration bytes go into the grid, its IDs into what
  // the ID write takes (the ID field shows them), its data EEPROM into the
  // window's data area; what the window cannot take is named.
  std::string TakeFromHex(const family::HexBytes& file) override;

 private:
  family::HexTakes takes_;  // of the last HEX file
  // The last HEX file's ID bytes and the ID field's text for them: written
  // while the field still shows that text.
  std::optional<std::array<uint8_t, 8>> fileIds_;
  QString fileIdText_;
  void Paint();
  const char* formName_;
  family::BitGrid grid_;
};

class TP18fxx2 : public TPic18Window {
  Q_OBJECT
 public:
  explicit TP18fxx2(QWidget* owner = nullptr);
  ~TP18fxx2() override;

  void EraseClick() { Run(family::op::Erase); }
  void RdDataClick() { Run(family::op::ReadData); }
  void WrDataClick() { Run(family::op::WriteData); }
  void IDClick() { Run(family::op::Identify); }
  void Radio1Click() { ReadConfigGrid(); }

  QLineEdit* Edit1 = nullptr;  // the user ID text

 protected:
  void OptionChanged(const std::string& controlName) override;
};

class TP18f2xxx4xxx : public TPic18Window {
  Q_OBJECT
 public:
  explicit TP18f2xxx4xxx(QWidget* owner = nullptr);
  ~TP18f2xxx4xxx() override;

  void EraseClick() { Run(family::op::Erase); }
  void RdDataClick() { Run(family::op::ReadData); }
  void WrDataClick() { Run(family::op::WriteData); }
  void IDClick() { Run(family::op::Identify); }
  void Radio1Click() { ReadConfigGrid(); }

  QLineEdit* Edit1 = nullptr;
  QLabel* Label3 = nullptr;  // where the EEPROM image sits

 protected:
  void OptionChanged(const std::string& controlName) override;
};

class TP18cxxx : public TPic18Window {
  Q_OBJECT
 public:
  explicit TP18cxxx(QWidget* owner = nullptr);
  ~TP18cxxx() override;
};

extern TP18fxx2* P18fxx2;
extern TP18f2xxx4xxx* P18f2xxx4xxx;
extern TP18cxxx* P18cxxx;

namespace pic {
void RegisterPic18Windows();
}  // namespace pic
