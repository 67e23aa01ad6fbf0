#pragma once
// What the fixed-table 14-bit PIC windows (TP16c8x, TP16f87x, TP16f628x,
// TP16f7x1, TP16c6x) add to their profile: the ".CON" side file of the
// configuration boxes and the user ID (read when the window is made,
// written when it closes), the user ID taken from the buffer's checksum at
// set-up, the configuration word shown as the boxes are clicked, the boxes
// the set-up disables, the buffer view after a read, and the assembler's
// data-EEPROM words of a HEX file folded for the windows with a data area.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "families/common/SideFile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/MidrangeRow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TRadioGroup;

// The side file a window keeps beside the data file: the boxes, oscillator
// and ID text (".CON" of the fixed-table windows), or the configuration
// word's two bytes (".fee" of TP16fEEx, ".CON" of the other list-driven
// windows).
// `None`: the window keeps a side file of its own.
enum class PicSideFile { Boxes, WordFee, WordCon, None };

class TMidrangeWindow : public TProfiledWindow {
  Q_OBJECT
 public:
  // `algorithmKey`: the device-list key the window programs (its HEX loads
  // are folded for it); `oscillatorItems`: the items of its oscillator
  // group; `viewAfterRead`: a program read moves the buffer view back to 0
  // when it stands above 3FFFh.
  TMidrangeWindow(const family::WindowProfile& profile, const char* algorithmKey, int oscillatorItems,
                  bool viewAfterRead, QWidget* owner = nullptr, PicSideFile sideFile = PicSideFile::Boxes);
  ~TMidrangeWindow() override;

  void SetupDevice() override;
  const pic::MidrangeRow& Row() const { return RowAs<pic::MidrangeRow>(); }
  // The configuration word the boxes make for the captured row ("Config =
  // %04x" in the status line).
  void CollectConfig();
  // A configuration box or radio group clicked.
  void Radio1Click();
  void GB1Click() { Radio1Click(); }
  void OnActivate() {}

  // The box CheckBox(n), n = 1..19 (nullptr when the window has none).
  QCheckBox* ConfigBox(int n) const;

  // Registers the window to fold assembler EEPROM words for its key.
  static void RegisterHexFold();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void AfterRun(family::OpId op, const family::Result& result) override;
  void AfterJob(const family::Options& options) override;
  void OptionChanged(const std::string& controlName) override;
  // The toolchain's configuration word and IDs are not programmed from the
  // buffer: a HEX file's word goes into the boxes, its IDs into the ID
  // field, its EEPROM words are folded into the data area (where the part
  // has one); what the window cannot take is named.
  family::HexRecordsPlan HexRecords() const override;
  std::string TakeFromHex(const family::HexBytes& file) override;
  // Puts a HEX file's configuration word (2007h) into the controls the
  // window writes it from and returns the word they make now; nothing when
  // the window has no controls for it.
  virtual std::optional<uint16_t> TakeConfigWord(uint16_t word);
  // The same for the second configuration word (2008h); nothing where the
  // window (or the chip on its row) has none. The bits the window does not
  // write keep the file's.
  virtual std::optional<uint16_t> TakeConfigWord2(uint16_t word) { return std::nullopt; }

 private:
  // The layout of the window's side file (".CON" box or word form, ".fee").
  family::SideFileFormat SideFileFormat() const;
  // The bits of the configuration word that protect its parts' memories.
  uint16_t ProtectionBits() const;
  void ReadSideFile();
  void WriteSideFile();

  std::string key_;
  family::HexTakes takes_;            // of the last HEX file
  std::optional<uint16_t> fileId_;    // the last HEX file's ID, shown at set-up
  int oscillatorItems_;
  bool viewAfterRead_;
  PicSideFile sideFile_;
};

// What the fixed-table windows share: the standard fields, the configuration group and
// oscillator, the user ID, the buttons and the Auto group (nullptr where a
// window has no such control).
class TFixedPicWindow : public TMidrangeWindow {
  Q_OBJECT
 public:
  TFixedPicWindow(const family::WindowProfile& profile, const char* algorithmKey, int oscillatorItems,
                  bool viewAfterRead, QWidget* owner, PicSideFile sideFile = PicSideFile::Boxes);

  QLineEdit* Msg = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  QCheckBox* CheckBox3 = nullptr;
  QCheckBox* CheckBox4 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;   // oscillator
  QComboBox* VeriyVolt = nullptr;
  QLineEdit* Edit1 = nullptr;           // user ID
  QPushButton* Blank = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Verify = nullptr;
  QPushButton* ReadToFile = nullptr;
  QPushButton* RdConfig = nullptr;
  QPushButton* WtConfig = nullptr;
  QPushButton* Button1 = nullptr;       // Auto
  QCheckBox* CheckBoxBlank = nullptr;
  QCheckBox* CheckBoxWrite = nullptr;
  QCheckBox* CheckBoxVer = nullptr;
  QCheckBox* CheckBoxConfig = nullptr;

  void BlankClick();
  void WriteClick();
  void VerifyClick();
  void ReadToFileClick();
  void RdConfigClick();
  void WtConfigClick();
  void Button1Click();
};

// The flash windows: erase, the device-ID field and (where the parts have
// data EEPROM) the data buttons (TP16c8x, TP16f87x, TP16f628x, TP16f7x1).
class TFlashPicWindow : public TFixedPicWindow {
  Q_OBJECT
 public:
  using TFixedPicWindow::TFixedPicWindow;
  void Bind();

  QLineEdit* Edit2 = nullptr;           // device ID
  TRadioGroup* RadioGroup2 = nullptr;   // erase mode (not TP16f7x1)
  QPushButton* Erase = nullptr;
  QPushButton* RdData = nullptr;
  QPushButton* WrData = nullptr;
  QCheckBox* CheckBoxErase = nullptr;
  QCheckBox* CheckBoxrWrData = nullptr;

  void EraseClick();
  void RdDataClick();
  void WrDataClick();
};
