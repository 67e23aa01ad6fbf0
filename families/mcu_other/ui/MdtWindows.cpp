// The MDT windows.
#include "families/mcu_other/ui/MdtWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/SideFile.h"
#include "families/mcu_other/MdtConfig.h"
#include "families/mcu_other/MdtFileRule.h"
#include "families/mcu_other/MdtProfiles.h"
#include "families/mcu_other/MdtSideFile.h"
#include "families/mcu_other/MdtTexts.h"
#include "platform/ProcessRunner.h"
#include "platform/Paths.h"
#include "platform/ui/Dialogs.h"

TMdt20xx* Mdt20xx = nullptr;
TMdt2051x* Mdt2051x = nullptr;
TMdtIspx* MdtIspx = nullptr;
TMdtIsp8pin1* MdtIsp8pin1 = nullptr;

using mcu_other::MdtKind;
namespace op = family::op;

bool RunMdtFileRule(int32_t lastIndex, const char* failureText, std::chrono::milliseconds timeout) {
  mcu_other::MdtConversionHost host;
  host.ask = [](const std::string& question) { return platform::AskYesNo(question); };
  host.message = [](const std::string& text) { platform::ShowMessageBox(text); };
  host.findConverter = [](const std::string& name) { return platform::FindInProgramDir(name); };
  host.run = [timeout](const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessOptions options;
    options.workingDirectory = platform::ProgramDir();
    options.timeout = timeout;
    // The windows repaint while the converter runs; nothing takes input.
    options.whileWaiting = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    return platform::RunProcess(program, args, options);
  };
  host.load = [](const std::string& path) {
    family::LoadBinDataFile(path);
    return true;
  };
  return mcu_other::CheckMdtFileType(family::DataFileName(), lastIndex, failureText, host);
}

namespace {

// The job end again after a conversion loaded a file (the loader shows the
// file's own end).
void RestoreJobEnd(int32_t lastIndex) {
  buffer::ProgramImage().jobEnd = lastIndex;
  if (FileWin) FileWin->Redraw();
}

}  // namespace

// ---- Parallel ----------------------------------------------------------------------

TMdtParallelWindow::TMdtParallelWindow(MdtKind kind, QWidget* owner)
    : TProfiledWindow(mcu_other::MdtProfile(kind), owner), kind_(kind) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  RdBar = Find<QProgressBar>("RdBar");
  ReadToFile = Find<QPushButton>("ReadToFile");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  RdConfig = Find<QPushButton>("RdConfig");
  WtConfig = Find<QPushButton>("WtConfig");
  GroupBox1 = Find<QGroupBox>(mcu_other::kMdtBoxes);
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  RadioGroup1 = Find<TRadioGroup>(mcu_other::kMdtOscillator);
  Edit1 = Find<QLineEdit>(mcu_other::kMdtUserId);
  VeriyVolt = Find<QComboBox>(mcu_other::kMdtVerifyVolt);
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  Button2 = Find<QPushButton>("Button2");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CheckBoxConfig = Find<QCheckBox>("CheckBoxConfig");
  LoadSideFile();
}

void TMdtParallelWindow::ComposeConfig() {
  family::Options o = CurrentOptions();
  const std::string text = mcu_other::ComposeConfigText(kind_, o);
  ShowOptions(o);
  Status(text);
}

void TMdtParallelWindow::ShowConfig(uint32_t word) {
  family::Options o = CurrentOptions();
  mcu_other::ShowMdtConfig(kind_, word, o);
  ShowOptions(o);
}

uint32_t TMdtParallelWindow::ConfigWord() const { return mcu_other::ComposeMdtConfig(kind_, CurrentOptions()); }

bool TMdtParallelWindow::CheckFileType() {
  const int32_t last = HasRow() ? RowAs<mcu_other::MdtParallelRow>().LastIndex : 0;
  const bool ok = RunMdtFileRule(last, kind_ == MdtKind::P2051 ? mcu_other::mdt_text::kConversionFailed2051
                                                               : mcu_other::mdt_text::kConversionFailed,
                                 ConverterTimeout);
  if (HasRow()) RestoreJobEnd(last);
  return ok;
}

void TMdtParallelWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  // A .HEX or .OBJ data file is offered for conversion already here.
  if (HasRow()) CheckFileType();
}

bool TMdtParallelWindow::BeforeRun(family::OpId op) {
  if (op != op::Write && op != op::WriteConfig) return true;
  return CheckFileType();
}

void TMdtParallelWindow::AfterRun(family::OpId op, const family::Result& result) {
  // A read names the data file ".BIN" (the file is not written): the file
  // rule and the side file then go by that name.
  if (op != op::Read || result.outcome != family::Outcome::Done) return;
  const std::string name = family::DataFileName();
  if (!name.empty()) family::SetDataFileName(family::SideFileName(name, ".BIN"));
}

void TMdtParallelWindow::OptionChanged(const std::string& controlName) {
  // The 2051's PRD and PUT boxes enter the word at the next composition.
  if (controlName == mcu_other::kMdtPrd || controlName == mcu_other::kMdtPut) return;
  Radio1Click();
}

void TMdtParallelWindow::LoadSideFile() {
  const std::string data = family::DataFileName();
  if (data.empty()) return;
  const auto s = mcu_other::ReadMdtFile(kind_, data);
  if (!s) return;
  family::Options o = CurrentOptions();
  const auto box = [&](int k, const std::optional<bool>& on) {
    if (!on) return;
    const int64_t bit = int64_t(1) << k;
    o.Set(mcu_other::kMdtBoxes, *on ? o.Get(mcu_other::kMdtBoxes) | bit : o.Get(mcu_other::kMdtBoxes) & ~bit);
  };
  box(0, s->sec);
  box(1, s->wdt);
  if (s->oscillator) o.Set(mcu_other::kMdtOscillator, *s->oscillator);
  if (s->startUp) o.Set(mcu_other::kMdtStartUp, *s->startUp);
  ShowOptions(o);
}

void TMdtParallelWindow::SaveSideFile() {
  const std::string data = family::DataFileName();
  if (data.empty()) return;
  const family::Options o = CurrentOptions();
  mcu_other::MdtSideSettings s;
  s.sec = (o.Get(mcu_other::kMdtBoxes) & 1) != 0;
  s.wdt = (o.Get(mcu_other::kMdtBoxes) & 2) != 0;
  s.oscillator = int(o.Get(mcu_other::kMdtOscillator, -1));
  s.startUp = int(o.Get(mcu_other::kMdtStartUp, -1));
  s.userId = o.Text(mcu_other::kMdtUserId);
  if (const auto note = mcu_other::SaveMdtFile(kind_, data, s)) Status(*note);
}

void TMdtParallelWindow::closeEvent(QCloseEvent* event) {
  TProfiledWindow::closeEvent(event);
  SaveSideFile();
}

TMdt20xx::TMdt20xx(QWidget* owner) : TMdtParallelWindow(MdtKind::P20xx, owner) {
  RadioGroup2 = Find<TRadioGroup>(mcu_other::kMdtStartUp);
  RadioGroup3 = Find<TRadioGroup>(mcu_other::kMdtWriteSpeed);
}

TMdt2051x::TMdt2051x(QWidget* owner) : TMdtParallelWindow(MdtKind::P2051, owner) {
  CheckBox4 = Find<QCheckBox>(mcu_other::kMdtPrd);
  CheckBox5 = Find<QCheckBox>(mcu_other::kMdtPut);
  Speed = Find<QComboBox>(mcu_other::kMdtSpeed);
  CancelBtn = Find<QPushButton>("CancelBtn");
}

// ---- In-system ---------------------------------------------------------------------

TMdtIspWindow::TMdtIspWindow(MdtKind kind, QWidget* owner)
    : TProfiledWindow(mcu_other::MdtProfile(kind), owner), kind_(kind) {
  Msg = Find<QLineEdit>("Msg");
  Edit6 = Find<QLineEdit>("Edit6");
  Edit7 = Find<QLineEdit>("Edit7");
  RdBar = Find<QProgressBar>("RdBar");
  Read1 = Find<QPushButton>("Read1");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  WrOption = Find<QPushButton>("WrOption");
  Button2 = Find<QPushButton>("Button2");
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  Button1 = Find<QPushButton>("Button1");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CheckBoxOp = Find<QCheckBox>("CheckBoxOp");
  RadioGroup1 = Find<TRadioGroup>(mcu_other::kMdtOscillator);
  GroupBox1 = Find<QGroupBox>(mcu_other::kMdtBoxes);
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  CheckBox3 = Find<QCheckBox>("CheckBox3");
  CheckBox4 = Find<QCheckBox>("CheckBox4");
  CheckBox5 = Find<QCheckBox>("CheckBox5");
}

uint32_t TMdtIspWindow::ComposeConfig() const { return mcu_other::ComposeMdtConfig(kind_, CurrentOptions()); }

bool TMdtIspWindow::CheckMdtFileType() {
  const int32_t last = HasRow() ? RowAs<mcu_other::MdtIspRow>().LastIndex : 0;
  const bool ok = RunMdtFileRule(last, mcu_other::mdt_text::kConversionFailed, ConverterTimeout);
  if (HasRow()) RestoreJobEnd(last);
  return ok;
}

void TMdtIspWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  const auto& row = RowAs<mcu_other::MdtIspRow>();
  if (row.PlacePins != 0) ShowPlacement(row.PlaceRow, row.PlacePins, 0, row.PlacePinOne);
}

bool TMdtIspWindow::BeforeRun(family::OpId op) { return op != op::Write || CheckMdtFileType(); }

void TMdtIspWindow::AfterJob(const family::Options& options) {
  // The caption set: the oscillator group shown or hidden, each box enabled
  // unless its caption is "-".
  if (options.values.count(mcu_other::kMdtOscillatorShown))
    RadioGroup1->setVisible(options.Get(mcu_other::kMdtOscillatorShown) != 0);
  QCheckBox* boxes[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5};
  for (int k = 0; k < 5; ++k) {
    const std::string key = std::string(mcu_other::kMdtEnabledPrefix) + "CheckBox" + std::to_string(k + 1);
    if (options.values.count(key)) boxes[k]->setEnabled(options.Get(key) != 0);
  }
}

TMdtIspx::TMdtIspx(QWidget* owner) : TMdtIspWindow(MdtKind::Ispx, owner) {}

TMdtIsp8pin1::TMdtIsp8pin1(QWidget* owner) : TMdtIspWindow(MdtKind::Isp8pin, owner) {}
