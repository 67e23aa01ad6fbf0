#pragma once
// The dsPIC30F window over its profile (families/pic/Pic30Profile.h), with
// the control and handler names of its form: the configuration registers
// in a grid of bits the user clicks, the configuration and EEPROM bytes
// taken from the HEX data file, the ".c48" file written at closing.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "families/common/BitGrid.h"
#include "families/common/HexRecords.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/Pic30Engine.h"

class QLabel;
class QTableWidget;

class TPic30fx : public TProfiledWindow {
  Q_OBJECT
 public:
  explicit TPic30fx(QWidget* owner = nullptr);
  ~TPic30fx() override;

  void SetupDevice() override;
  const pic::Pic30Row& Row() const { return RowAs<pic::Pic30Row>(); }

  void WriteClick() { Run(family::op::Write); }
  void BlankClick() { Run(family::op::Blank); }
  void VerifyClick() { Run(family::op::Verify); }
  void EraseClick() { Run(family::op::Erase); }
  void ReadToFileClick() { Run(family::op::Read); }
  void RdConfigClick() { Run(family::op::ReadConfig); }
  void WtConfigClick() { Run(family::op::WriteConfig); }
  void RdDataClick() { Run(family::op::ReadData); }
  void WrDataClick() { Run(family::op::WriteData); }
  void IDClick() { Run(family::op::Identify); }
  void IspClick() { Run(pic::pic30op::Isp); }
  void shiftClick() { Run(pic::pic30op::Shift); }
  void Button1Click() { RunAutoChain(); }
  void ReadCfgFromFileClick();
  void ReadEEFromFileClick();
  void StringGrid1Click();

  // The configuration buffer (low byte first) into the grid, and the grid
  // into the buffer (high byte first).
  void ShowConfigGrid();
  void ReadConfigGrid();
  // The bytes of the HEX data file at addresses [first, first + count) into
  // `destination`; the number stored (0 with its message when the file is
  // not a ".HEX" file or cannot be read).
  size_t ReadHexRange(uint64_t first, size_t count, std::span<uint8_t> destination);

  std::array<uint8_t, 64> ConfigBuffer{};
  family::BitGrid Grid;
  QTableWidget* StringGrid1 = nullptr;
  QLabel* ConfigMsg = nullptr;

 protected:
  bool BeforeRun(family::OpId op) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
  void closeEvent(QCloseEvent* event) override;
  // A HEX data file's configuration bytes and EEPROM, where the file
  // buttons read them, go into the grid and the EEPROM image at the load;
  // what the window cannot take is named.
  family::HexRecordsPlan HexRecords() const override;
  std::string TakeFromHex(const family::HexBytes& file) override;

 private:
  void Paint();
  std::string ConfigBytesText() const;
  // The file's configuration bytes over the grid's registers.
  void ShowFileConfig();
  bool gridEnabled_ = false;
  family::HexTakes takes_;  // of the last HEX file
  std::array<std::optional<uint8_t>, 14> fileConfig_{};  // its configuration bytes, low byte first
};

extern TPic30fx* Pic30fx;

namespace pic {
void RegisterDsPicWindows();
}  // namespace pic
