// The SM59R16A2 serial programming window.
#include "families/mcs51/ui/Sm59isp.h"

#include <QGroupBox>
#include <QPushButton>

#include "families/mcs51/SerialIsp.h"

TSm58isp1* Sm58isp1 = nullptr;

TSm58isp1::TSm58isp1(QWidget* owner) : TSerIspWindow(mcs51::Sm58isp1Profile(), owner) {
  Button2 = Find<QPushButton>("Button2");
  Button3 = Find<QPushButton>("Button3");
  GroupBox1 = Find<QGroupBox>("GroupBox1");
  // No protection sequence is known: the protection choices stand for nothing.
  GroupBox1->setEnabled(false);
}
TSm58isp1::~TSm58isp1() {
  if (Sm58isp1 == this) Sm58isp1 = nullptr;
}
void TSm58isp1::ReadRom() { Run(family::op::Read); }
void TSm58isp1::Button2Click() { Run(mcs51::kOpReadInfo); }
void TSm58isp1::Button3Click() { Run(mcs51::kOpWriteInfo); }
