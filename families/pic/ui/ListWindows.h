#pragma once
// The list-driven 14-bit PIC windows over their profiles
// (families/pic/ListProfiles.h), with the control and handler names of
// their forms.
#include <optional>
#include <array>
#include <cstdint>
#include <optional>

#include "families/common/BitGrid.h"
#include "families/pic/ui/MidrangeWindow.h"

class QLabel;
class QTableWidget;

// What the list-driven windows share: sixteen "ticked = 0" boxes, the
// configuration text beside them, the package's picture or drawing at
// set-up.
class TListPicWindow : public TFlashPicWindow {
  Q_OBJECT
 public:
  TListPicWindow(const family::WindowProfile& profile, const char* algorithmKey, PicSideFile sideFile,
                 QWidget* owner);

  void SetupDevice() override;

  QCheckBox* CheckBox5 = nullptr;
  QCheckBox* CheckBox6 = nullptr;
  QCheckBox* CheckBox7 = nullptr;
  QCheckBox* CheckBox8 = nullptr;
  QCheckBox* CheckBox9 = nullptr;
  QCheckBox* CheckBox10 = nullptr;
  QCheckBox* CheckBox11 = nullptr;
  QCheckBox* CheckBox12 = nullptr;
  QCheckBox* CheckBox13 = nullptr;
  QCheckBox* CheckBox14 = nullptr;
  QCheckBox* CheckBox15 = nullptr;
  QCheckBox* CheckBox16 = nullptr;
  QLabel* Label3 = nullptr;  // "Config = ffff"
  QComboBox* Speed = nullptr;

  // A code-protected chip whose calibration word cannot be read: the word
  // to write back after the erase, asked with the supplies off (prefilled
  // only with the word the user gave for this very chip since the set-up,
  // else empty); nothing when the user cancels.
  std::optional<uint16_t> AskCalibration();

 protected:
  void AfterJob(const family::Options& options) override;
  // An erase the engine refused for want of the calibration word runs
  // again with the word the user gives.
  void AfterRun(family::OpId op, const family::Result& result) override;
};

class TP16fEEx : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16fEEx(QWidget* owner = nullptr);
  ~TP16fEEx() override;
};

class TP16f87xa1 : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16f87xa1(QWidget* owner = nullptr);
  ~TP16f87xa1() override;
};

class TP16f628a1 : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16f628a1(QWidget* owner = nullptr);
  ~TP16f628a1() override;
};

class TP12f16f6xx1 : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP12f16f6xx1(QWidget* owner = nullptr);
  ~TP12f16f6xx1() override;

  QCheckBox* CheckBox17 = nullptr;  // "快速写"
  QLabel* Package = nullptr;
};

class TP16fx : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16fx(QWidget* owner = nullptr);
  ~TP16fx() override;

  QCheckBox* CheckBox17 = nullptr;  // the second configuration word's boxes
  QCheckBox* CheckBox18 = nullptr;
  QCheckBox* CheckBox19 = nullptr;

 protected:
  // 2008h into the three boxes (FCMEN bit 0, IESO bit 1, BORSEN bit 6) on
  // a line with "cf2=".
  std::optional<uint16_t> TakeConfigWord2(uint16_t word) override;
};

// The calibration-keeping windows: the last program word and the band-gap
// bits survive an erase.
class TP12fxxx : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP12fxxx(QWidget* owner = nullptr);
  ~TP12fxxx() override;

  QCheckBox* CheckBox17 = nullptr;  // "快速写"
};

class TP16f630x : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16f630x(QWidget* owner = nullptr);
  ~TP16f630x() override;
};

// The PIC16F88x window: the configuration words 2007h-2009h in a grid of
// bits the user clicks, with the clicked bit's name and value below it;
// the ".CON" file keeps 2007h as last read.
class TP16f882n : public TListPicWindow {
  Q_OBJECT
 public:
  explicit TP16f882n(QWidget* owner = nullptr);
  ~TP16f882n() override;

  void SetupDevice() override;
  void StringGrid1Click();
  // The grid from ConfigWords ("%04x," each in the status line), and back.
  void ShowGrid();
  void WordsFromGrid();

  QTableWidget* StringGrid1 = nullptr;
  QLineEdit* ConfigMsg = nullptr;
  QLabel* Package = nullptr;
  std::array<uint16_t, 3> ConfigWords{};
  int SavedConfig = 0;

 protected:
  bool BeforeRun(family::OpId op) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
  void OptionChanged(const std::string& controlName) override;
  void closeEvent(QCloseEvent* event) override;
  // 2007h goes into the grid's first row, 2008h into its second; a set-up
  // marks the named bits again and then shows the file's words.
  std::string TakeFromHex(const family::HexBytes& file) override;
  std::optional<uint16_t> TakeConfigWord(uint16_t word) override;
  std::optional<uint16_t> TakeConfigWord2(uint16_t word) override;

 private:
  void Paint();
  family::BitGrid grid_;
  std::array<std::optional<uint16_t>, 2> fileWords_;  // the last HEX file's 2007h and 2008h
};

// The list-driven OTP window: the configuration word in a grid of sixteen
// named values, kept in the ".c48" file beside the data file.
class TP16cxxx1 : public TFixedPicWindow {
  Q_OBJECT
 public:
  explicit TP16cxxx1(QWidget* owner = nullptr);
  ~TP16cxxx1() override;

  void SetupDevice() override;
  void StringGrid1Click();
  // The word the grid makes ("Config = %04x").
  void ConfigFromGrid();

  QTableWidget* StringGrid1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void OptionChanged(const std::string& controlName) override;
  // The grid of named values takes no file word: it is named as not written.
  std::optional<uint16_t> TakeConfigWord(uint16_t) override { return std::nullopt; }
};

extern TP16fEEx* P16fEEx;
extern TP16f87xa1* P16f87xa1;
extern TP16f628a1* P16f628a1;
extern TP12f16f6xx1* P12f16f6xx1;
extern TP16fx* P16fx;
extern TP12fxxx* P12fxxx;
extern TP16f630x* P16f630x;
extern TP16cxxx1* P16cxxx1;
extern TP16f882n* P16f882n;

namespace pic {
void RegisterListPicWindows();
}  // namespace pic
