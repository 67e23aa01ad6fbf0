// The parallel AVR windows' shared names and displays.
#include "families/avr/ui/ParallelWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "app/SelectedDevice.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/avr/AvrEngine.h"
#include "families/common/ui/FamilyWindow.h"

int EepromOffset = 0;

namespace op = family::op;

TAvrParallelWindow::TAvrParallelWindow(const family::WindowProfile& profile, QWidget* owner)
    : TProfiledWindow(profile, owner) {
  Read1 = Find<QPushButton>("Read1");
  Erase = Find<QPushButton>("Erase");
  Blank = Find<QPushButton>("Blank");
  Write = Find<QPushButton>("Write");
  Verify = Find<QPushButton>("Verify");
  Secrity = Find<QPushButton>("Secrity");
  RdData = Find<QPushButton>("RdData");
  WrData = Find<QPushButton>("WrData");
  ReadFuse = Find<QPushButton>("ReadFuse");
  WtFuse = Find<QPushButton>("WtFuse");
  Button2 = Find<QPushButton>("Button2");
  CancelBtn = Find<QPushButton>("CancelBtn");
  GroupBox2 = Find<QGroupBox>("GroupBox2");
  Button1 = Find<QPushButton>("Button1");
  CheckBoxErase = Find<QCheckBox>("CheckBoxErase");
  CheckBoxBlank = Find<QCheckBox>("CheckBoxBlank");
  CheckBoxWrite = Find<QCheckBox>("CheckBoxWrite");
  CheckBoxVer = Find<QCheckBox>("CheckBoxVer");
  CheckBoxrWrData = Find<QCheckBox>("CheckBoxrWrData");
  CheckBoxFuse = Find<QCheckBox>("CheckBoxFuse");
  CheckBoxConfig = Find<QCheckBox>("CheckBoxConfig");
  GroupBox1 = Find<QGroupBox>("GroupBox1");
  CheckBox1 = Find<QCheckBox>("CheckBox1");
  CheckBox2 = Find<QCheckBox>("CheckBox2");
  RdBar = Find<QProgressBar>("RdBar");
  Edit6 = Find<QLineEdit>("Edit6");
  Msg = Find<QLineEdit>("Msg");
  Edit7 = Find<QLineEdit>("Edit7");
  Note = Find<QLabel>("Note");
  RadioGroup1 = Find<TRadioGroup>("RadioGroup1");
  Speed = Find<QComboBox>("Speed");
  RdCalibrate = Find<QPushButton>("RdCalibrate");
  CheckBoxCalibrate = Find<QCheckBox>("CheckBoxCalibrate");
  Label1 = Find<QLabel>("Label1");
  Edit1 = Find<QLineEdit>("Edit1");
}

void TAvrParallelWindow::ReadRom() { Run(op::Read); }
void TAvrParallelWindow::EraseClick() { Run(op::Erase); }
void TAvrParallelWindow::BlankClick() { Run(op::Blank); }
void TAvrParallelWindow::WriteClick() { Run(op::Write); }
void TAvrParallelWindow::VerifyClick() { Run(op::Verify); }
void TAvrParallelWindow::SecrityClick() { Run(op::Protect); }
void TAvrParallelWindow::RdDataClick() { Run(op::ReadData); }
void TAvrParallelWindow::WrDataClick() { Run(op::WriteData); }
void TAvrParallelWindow::ReadFuseClick() { Run(op::ReadConfig); }
void TAvrParallelWindow::WtFuseClick() { Run(op::WriteConfig); }
void TAvrParallelWindow::Button2Click() { Run(op::Identify); }
void TAvrParallelWindow::Button1Click() { RunAutoChain(); }
void TAvrParallelWindow::RdCalibrateClick() { Run(avr::kReadCalibration); }

void TAvrParallelWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  if (ModelField) ModelField->setText(QString::fromStdString(CapturedSelection().model));
  // The serial windows' rows show their seat themselves.
  if (!std::any_cast<avr::AvrSetup>(&CapturedRow())) {
    ShowSerialSetup();
    return;
  }
  // A refused row has told why; nothing of it is shown or kept.
  if (Row().refusal) return;
  if (Row().eepromLast > 0) EepromOffset = Row().layout().eepromOffset();
  for (const std::string& picture : Captured().placements) ShowPlacementByName(picture);
  const avr::SocketDrawing& d = Captured().drawing;
  if (d.pins > 0) ShowPlacement(d.firstRow, d.pins, d.ignored, d.pinOneEnd);
}

void TAvrParallelWindow::AfterJob(const family::Options& options) {
  // The boxes of bits the part set up lacks are disabled.
  if (options.values.count(avr::kDisabledBoxes)) {
    const int64_t disabled = options.Get(avr::kDisabledBoxes);
    for (int n = 1; n <= 32; ++n)
      if (auto* box = Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str())) box->setEnabled(!((disabled >> (n - 1)) & 1));
  }
  if (options.values.count(avr::kReadSignature)) {
    const int64_t id = options.Get(avr::kReadSignature);
    for (int i = 0; i < 3; ++i) ReadSignature[size_t(i)] = uint8_t(id >> (8 * i));
  }
  if (options.values.count(avr::kViewStart) && FileWin) FileWin->ViewStart = int32_t(options.Get(avr::kViewStart));
}
