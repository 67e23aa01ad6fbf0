// TMainForm's settings file, the remembered data file, the success routine
// and the settings-menu openers. The file format lives in app/SettingsFile.h,
// the stamping in app/Setting.h.
#include "app/ui/MainSettings.h"
#include "app/Texts.h"

#include <QLabel>
#include <QLineEdit>
#include <filesystem>
#include <limits>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "app/ui/Setting.h"
#include "app/SettingsFile.h"
#include "app/Texts.h"
#include "app/ui/Seltype.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/ui/Dialogs.h"
#include "platform/Paths.h"

namespace app {

std::string SettingsFilePath() {
  std::optional<std::string> name = SettingsFileName(int(TVi3::Model));
  return name ? platform::ProgramPath(*name) : std::string();
}

namespace {

// Passes every dialog on with the text after `prefix`: a message the
// start-up's reload shows names the file it is about.
class PrefixedDialogs : public platform::DialogProvider {
 public:
  explicit PrefixedDialogs(QString prefix) : prefix_(std::move(prefix)), previous_(platform::InstallDialogProvider(this)) {}
  ~PrefixedDialogs() override { platform::InstallDialogProvider(previous_); }
  void message(const QString& text) override { Next().message(prefix_ + text); }
  void messageBox(const QString& text, const QString& caption) override { Next().messageBox(prefix_ + text, caption); }
  platform::Answer question(const QString& text, const QString& caption, platform::Buttons buttons) override {
    return Next().question(prefix_ + text, caption, buttons);
  }
  std::optional<QString> openFileName(const QString& t, const QString& d, const QString& f) override {
    return Next().openFileName(t, d, f);
  }
  std::optional<QString> saveFileName(const QString& t, const QString& d, const QString& f) override {
    return Next().saveFileName(t, d, f);
  }
  int runModal(QDialog& dialog) override { return Next().runModal(dialog); }

 private:
  platform::DialogProvider& Next() { return previous_ ? *previous_ : qt_; }
  QString prefix_;
  platform::DialogProvider* previous_;
  platform::QtDialogProvider qt_;
};

}  // namespace

bool ReloadRememberedDataFile() {
  if (!MainForm) return false;
  const std::string path = MainForm->FileName;
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  const std::string ext = platform::UpperExtension(path);
  const PrefixedDialogs naming(QString::asprintf(texts::kReloadMessage, path.c_str()));
  if (ext == "JED") {
    MainForm->LoadJedecFile();
  } else if (ext == "HEX" || ext == "MHX") {
    // The buffer's contents only: the user did not load it for the chip of
    // this session, so no window takes its configuration, IDs or EEPROM.
    MainForm->LoadHexFile(false);
  } else if (ext == "BIN") {
    MainForm->LoadBinFile(0, 0);
  } else {
    return false;
  }
  return true;
}

}  // namespace app

void TMainForm::SaveSettings() {
  const std::string path = app::SettingsFilePath();
  if (path.empty()) return;
  app::SettingsRecord r;
  r.caption = windowTitle().toStdString();
  if (TypeDlg) {
    r.searchText = TypeDlg->Edit2->text().toStdString();
    r.categoryItem = TypeDlg->CategoryItem();
  }
  r.algorithmKey = app::SelectedDevice::AlgorithmKey;
  r.deviceName = app::SelectedDevice::DeviceName;
  r.fileName = FileName;
  r.variantIndex = VariantIndex;
  r.manufacturer = app::SelectedDevice::Manufacturer;
  r.categoryCode = app::SelectedDevice::CategoryCode;
  r.manufacturerIndex = app::SelectedDevice::ManufacturerIndex;
  r.modelIndex = app::SelectedDevice::ModelIndex;
  r.selectedModel = SelectedModel;
  r.adapter = Label4 ? Label4->text().toStdString() : std::string();
  r.paramString = app::SelectedDevice::ParamString;
  r.endAddress = FileWin ? FileWin->EndAddress : app::SettingsNoHexWindowEnd;
  const std::string error = app::WriteSettingsFile(path, r);
  // The settings would be lost without a word: say so.
  if (!error.empty()) platform::ShowMessage(std::string(app::texts::kSettingsNotSaved) + error);
}

void TMainForm::LoadSettings() {
  const std::string path = app::SettingsFilePath();
  if (path.empty()) return;
  std::optional<std::string> bytes = app::ReadSettingsBytes(path);
  if (!bytes) return;  // no file yet: the defaults stay

  // Defaults: the values in force now, kept for lines that are missing or bad.
  app::SettingsRecord now;
  now.categoryItem = TypeDlg ? std::max(0, TypeDlg->CategoryItem()) : 0;
  now.deviceName = app::SelectedDevice::DeviceName;
  now.fileName = FileName;
  now.manufacturer = app::SelectedDevice::Manufacturer;
  now.categoryCode = app::SelectedDevice::CategoryCode;
  now.selectedModel = SelectedModel;
  now.adapter = Label4 ? Label4->text().toStdString() : std::string();
  now.paramString = app::SelectedDevice::ParamString;
  now.endAddress = FileWin ? FileWin->EndAddress : 0xFFFF;
  app::SettingsReadResult read = app::ParseSettings(*bytes, now, DataBufferLastIndex);
  const app::SettingsRecord& r = read.record;

  if (TypeDlg && read.present[2]) TypeDlg->SetCategoryItem(r.categoryItem);
  if (read.present[4]) app::SelectedDevice::DeviceName = r.deviceName;
  if (read.present[5]) FileName = r.fileName;
  if (read.present[7]) app::SelectedDevice::Manufacturer = r.manufacturer;
  if (read.present[8]) app::SelectedDevice::CategoryCode = r.categoryCode;
  if (read.present[11]) SelectedModel = r.selectedModel;
  if (read.present[12] && Label4) Label4->setText(QString::fromStdString(r.adapter));
  // The remembered line is a chosen device when the file names one (a file
  // written before any choice keeps the default line and no name).
  if (read.present[13]) {
    app::SelectedDevice::SetParamString(r.paramString);
    app::SelectedDevice::Chosen = !app::SelectedDevice::DeviceName.empty();
  }
  if (read.present[14] && FileWin) FileWin->EndAddress = int32_t(r.endAddress);

  if (!read.problems.empty()) {
    std::string text = app::texts::kSettingsDamagedHead + path + app::texts::kSettingsDamagedTail;
    for (const auto& p : read.problems) text += "\n" + p;
    platform::ShowMessage(text);
  }
}

void TMainForm::PartDone() {
  if (ErrorFlag != 0) return;
  platform::MessageBeep();
  platform::Tone(300, 200);
  bool number = false;
  qlonglong count = Edit1->text().trimmed().toLongLong(&number);
  if (!number) count = 0;
  if (count < std::numeric_limits<qlonglong>::max()) ++count;
  Edit1->setText(QString::number(count));
  Edit1->repaint();
  if (Setting1) Setting1->StampBuffer(true);
}

void TMainForm::N6Click() {
  if (TVi3::Model == ModelWux) {
    platform::ShowMessage("KIVWUX 不支持这项选择");
    return;
  }
  if (Setting1) Setting1->ShowModalOnPage(Setting1->TabSheet1);
}

void TMainForm::N7Click() {
  if (TVi3::Model == ModelWux) {
    platform::ShowMessage("KIVWUX不支持这项选择");
    return;
  }
  if (Setting1) Setting1->ShowModalOnPage(Setting1->TabSheet3);
}
