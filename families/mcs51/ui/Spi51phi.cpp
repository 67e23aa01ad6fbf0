// The P89C51RX2 boot-loader window.
#include "families/mcs51/ui/Spi51phi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "families/mcs51/Phi51Isp.h"

TSPI51phi1* SPI51phi1 = nullptr;

namespace op = family::op;
namespace phi51op = mcs51::phi51op;

TSPI51phi1::TSPI51phi1(QWidget* owner) : TProfiledWindow(mcs51::Spi51PhiProfile(), owner) {
  ID = Find<QPushButton>("ID");
  Read1 = Find<QPushButton>("Read1");
  Write = Find<QPushButton>("Write");
  Blank = Find<QPushButton>("Blank");
  Erase = Find<QPushButton>("Erase");
  Verify = Find<QPushButton>("Verify");
  Config = Find<QPushButton>("Config");
  Secrity = Find<QPushButton>("Secrity");
  Button1 = AutoButton;
  Button2 = Find<QPushButton>("Button2");
  Edit1 = Find<QLineEdit>("Edit1");
  Edit2 = Find<QLineEdit>("Edit2");
  CheckBox4 = Find<QCheckBox>("CheckBox4");
}
TSPI51phi1::~TSPI51phi1() {
  if (SPI51phi1 == this) SPI51phi1 = nullptr;
}
void TSPI51phi1::IDClick() { Run(op::Identify); }
void TSPI51phi1::ReadRom() { Run(op::Read); }
void TSPI51phi1::WriteClick() { Run(op::Write); }
void TSPI51phi1::BlankClick() { Run(op::Blank); }
void TSPI51phi1::EraseClick() { Run(op::Erase); }
void TSPI51phi1::VerifyClick() { Run(op::Verify); }
void TSPI51phi1::ConfigClick() { Run(op::WriteConfig); }
void TSPI51phi1::SecrityClick() { Run(op::Protect); }
void TSPI51phi1::Button1Click() { RunAutoChain(); }
void TSPI51phi1::Button2Click() { Run(op::ReadConfig); }
void TSPI51phi1::Button3Click() { Run(phi51op::PutUart); }
void TSPI51phi1::Button4Click() { Run(phi51op::Nothing); }
void TSPI51phi1::Button5Click() { Run(phi51op::InitSer); }
void TSPI51phi1::Button6Click() { Run(phi51op::Nothing); }
void TSPI51phi1::Button7Click() { Run(phi51op::Sgets); }
void TSPI51phi1::Button8Click() { Run(phi51op::TestErase); }
