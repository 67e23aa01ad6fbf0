// The ATmega161/162/163 windows.
#include "families/avr/ui/Atmega161.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <string>

#include "families/avr/AvrEngine.h"
#include "families/avr/Profiles.h"
#include "families/common/SideFile.h"
#include "families/common/ui/FamilyWindow.h"

TAtmega163x* Atmega163x = nullptr;
TAtmega161x* Atmega161x = nullptr;
TAtmega162x* Atmega162x = nullptr;

namespace {

constexpr size_t kGridRows = 32;

// The side file: the form name, then a state byte a row (00h programmed,
// 01h unprogrammed). Only a file in exactly that layout fills the grid.
family::SideFileFormat GridFile() { return family::C48Format(avr::kAtmega162FormName, kGridRows); }

int64_t GridFromFile(const std::vector<uint8_t>& states) {
  int64_t bits = 0;
  for (size_t r = 0; r < kGridRows; ++r)
    if (states[r] != 0) bits |= int64_t(1) << r;
  return bits;
}

}  // namespace

TAvrMega16xWindow::TAvrMega16xWindow(const family::WindowProfile& profile, QWidget* owner)
    : TAvrParallelWindow(profile, owner) {
  TypeNum = Find<QLineEdit>("TypeNum");
  ReadID = Find<QPushButton>("ReadID");
  GroupBox3 = Find<QGroupBox>("GroupBox3");
  for (size_t i = 0; i < Boxes.size(); ++i) Boxes[i] = Find<QCheckBox>(("CheckBox" + std::to_string(i + 1)).c_str());
}

void TAvrMega16xWindow::ReadIDClick() { Button2Click(); }

TAtmega163x::TAtmega163x(QWidget* owner) : TAvrMega16xWindow(avr::Atmega163Profile(), owner) {
  VeriyVolt = Find<QComboBox>(avr::kVerifyVolt);
}

TAtmega161x::TAtmega161x(QWidget* owner) : TAvrMega16xWindow(avr::Atmega161Profile(), owner) {}

TAtmega162x::TAtmega162x(QWidget* owner) : TAvrMega16xWindow(avr::Atmega162Profile(), owner) {
  StringGrid1 = Find<QTableWidget>(avr::kGrid);
  Label1 = Find<QLabel>("Label1");
  // The grid as the side file of the data file current now saved it.
  if (const auto states = family::ReadOwnSideFile(family::DataFileName(), GridFile())) {
    family::Options o = CurrentOptions();
    o.Set(avr::kGrid, GridFromFile(*states));
    // The set-up keeps them in place of the part's factory fuse values.
    o.SetText(avr::kFuseBoxesPart, avr::kFuseBoxesFromFile);
    ShowOptions(o);
  }
}

void TAtmega162x::StringGrid1Click() { ToggleGridCell(avr::kGrid, StringGrid1->currentRow()); }

void TAtmega162x::closeEvent(QCloseEvent* event) {
  TAvrMega16xWindow::closeEvent(event);
  const int64_t bits = CurrentOptions().Get(avr::kGrid);
  std::vector<uint8_t> states(kGridRows);
  for (size_t r = 0; r < kGridRows; ++r) states[r] = uint8_t((bits >> r) & 1);
  if (const auto note = family::SaveSideFile(family::DataFileName(), GridFile(), states)) Status(*note);
}
