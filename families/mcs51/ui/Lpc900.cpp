// The LPC900 in-circuit windows.
#include "families/mcs51/ui/Lpc900.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>

#include "families/common/ui/FamilyWindow.h"
#include "families/mcs51/Lpc900.h"

TP89lpc932* P89lpc932 = nullptr;
TP89lpc9xxSPI* P89lpc9xxSPI = nullptr;
TLpc90x* Lpc90x = nullptr;

namespace op = family::op;

TLpc900Window::TLpc900Window(const family::WindowProfile& profile, QWidget* owner) : TProfiledWindow(profile, owner) {
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Blank = Find<QPushButton>("Blank");
  Erase = Find<QPushButton>("Erase");
  Verify = Find<QPushButton>("Verify");
  ID = Find<QPushButton>("ID");
  Config = Find<QPushButton>("Config");
  ReadConfig = Find<QPushButton>("ReadConfig");
  Button3 = Find<QPushButton>("Button3");
  Button1 = AutoButton;
  Button3->setVisible(false);
  // The box captioned "-" stands for no bit of UCFG1.
  Find<QCheckBox>("CheckBox4")->setEnabled(false);
}
void TLpc900Window::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  const mcs51::LpcPlacement at = mcs51::PlacementOf(RowAs<mcs51::LpcTarget>());
  if (*at.picture) ShowPlacementByName(at.picture);
  if (at.pins > 0) ShowPlacement(at.firstRow, at.pins, 0, 0);
}

void TLpc900Window::ReadRom() { Run(op::Read); }
void TLpc900Window::WriteClick() { Run(op::Write); }
void TLpc900Window::BlankClick() { Run(op::Blank); }
void TLpc900Window::EraseClick() { Run(op::Erase); }
void TLpc900Window::VerifyClick() { Run(profile().windowClass == std::string("TLpc90x") ? mcs51::lpcop::RunCode : op::Verify); }
void TLpc900Window::IDClick() { Run(op::Identify); }
void TLpc900Window::ConfigClick() { Run(op::WriteConfig); }
void TLpc900Window::ReadConfigClick() { Run(op::ReadConfig); }
void TLpc900Window::Button3Click() { Run(mcs51::lpcop::Crc); }
void TLpc900Window::Button1Click() { RunAutoChain(); }

TP89lpc932::TP89lpc932(QWidget* owner) : TLpc900Window(mcs51::P89lpc932Profile(), owner) {}
TP89lpc932::~TP89lpc932() {
  if (P89lpc932 == this) P89lpc932 = nullptr;
}

TP89lpc9xxSPI::TP89lpc9xxSPI(QWidget* owner) : TLpc900Window(mcs51::P89lpc9xxSpiProfile(), owner) {
  Button2 = Find<QPushButton>("Button2");
  // "Rate" has no handler: a click does nothing.
  Button4 = new QPushButton(QStringLiteral("Rate"), Button2->parentWidget());
  Button4->setObjectName(QStringLiteral("Button4"));
  if (QLayout* l = Button2->parentWidget()->layout()) l->addWidget(Button4);
}
TP89lpc9xxSPI::~TP89lpc9xxSPI() {
  if (P89lpc9xxSPI == this) P89lpc9xxSPI = nullptr;
}
void TP89lpc9xxSPI::Button2Click() { Run(mcs51::lpcop::Put232); }

TLpc90x::TLpc90x(QWidget* owner) : TLpc900Window(mcs51::Lpc90xProfile(), owner) {}
TLpc90x::~TLpc90x() {
  if (Lpc90x == this) Lpc90x = nullptr;
}
