// The EM78P window.
#include "families/mcu_other/ui/Em78Window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "families/common/SideFile.h"
#include "families/mcu_other/Em78Config.h"
#include "families/mcu_other/Em78Profiles.h"
#include "families/mcu_other/Em78SideFiles.h"

namespace op = family::op;
using mcu_other::Em78Kind;

TEm78Window::TEm78Window(Em78Kind kind, QWidget* owner)
    : TProfiledWindow(mcu_other::Em78Profile(kind), owner), kind_(kind) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  RdBar = Find<QProgressBar>("RdBar");
  ReadToFile = Find<QPushButton>("ReadToFile");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  RdConfig = Find<QPushButton>("RdConfig");
  WtConfig = Find<QPushButton>("WtConfig");
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  Button2 = Find<QPushButton>("Button2");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CheckBoxConfig = Find<QCheckBox>("CheckBoxConfig");
  LoadSideFile();
}

void TEm78Window::ReadToFileClick() { Run(op::Read); }
void TEm78Window::BlankClick() { Run(op::Blank); }
void TEm78Window::WriteClick() { Run(op::Write); }
void TEm78Window::VerifyClick() { Run(op::Verify); }
void TEm78Window::RdConfigClick() { Run(op::ReadConfig); }
void TEm78Window::WtConfigClick() { Run(op::WriteConfig); }
void TEm78Window::Button2Click() { RunAutoChain(); }

void TEm78Window::ComposeConfig() {
  family::Options o = CurrentOptions();
  const std::string text = mcu_other::ComposeConfig(kind_, o);
  ShowOptions(o);
  Status(text);
}

void TEm78Window::ShowConfig(uint32_t word) {
  family::Options o = CurrentOptions();
  mcu_other::ShowConfig(kind_, word, o);
  ShowOptions(o);
}

uint32_t TEm78Window::ConfigWord() const {
  family::Options o = CurrentOptions();
  // The grid windows' word is their rows as they stand.
  if (mcu_other::HasGrid(kind_) || !o.values.count(mcu_other::kConfigWord)) mcu_other::ComposeConfig(kind_, o);
  return uint32_t(o.Get(mcu_other::kConfigWord));
}

void TEm78Window::OptionChanged(const std::string&) { ComposeConfig(); }

void TEm78Window::LoadSideFile() {
  const std::string data = family::DataFileName();
  if (data.empty()) return;
  switch (kind_) {
    case Em78Kind::P156:
    case Em78Kind::P447:
    case Em78Kind::P451:
    {
      std::string note;
      if (auto word = mcu_other::ReadEmcFile(data, profile().windowClass, note)) ShowConfig(*word);
      if (!note.empty()) Status(note);
      break;
    }
    case Em78Kind::P153:
      break;  // written on closing, never read back: the grid starts with every row "1"
    case Em78Kind::P458:
      if (auto rows = family::ReadOwnSideFile(data, mcu_other::Em78p458Format())) {
        uint32_t word = ConfigWord();
        for (size_t k = 0; k < rows->size(); ++k) {
          if ((*rows)[k] == 1) word |= uint32_t(1) << k;
          else word &= ~(uint32_t(1) << k);
        }
        ShowConfig(word);
      }
      break;
  }
}

void TEm78Window::SaveSideFile() {
  const std::string data = family::DataFileName();
  if (data.empty()) return;
  const uint32_t word = ConfigWord();
  std::optional<std::string> note;
  if (kind_ == Em78Kind::P458) {
    // Written only over an absent file or one of this window's: another
    // window's configuration of the same name stays.
    std::vector<uint8_t> rows(mcu_other::kC48Rows);
    for (size_t k = 0; k < rows.size(); ++k) rows[k] = uint8_t((word >> k) & 1);
    note = family::SaveSideFile(data, mcu_other::Em78p458Format(), rows);
  } else {
    note = mcu_other::SaveEmcFile(data, profile().windowClass, uint16_t(word & 0xFFFF));
  }
  if (note) Status(*note);
}

void TEm78Window::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  SaveSideFile();
}
