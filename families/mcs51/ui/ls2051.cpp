// The LS2051/LS4051 serial programming window.
#include "families/mcs51/ui/ls2051.h"

#include "families/mcs51/SerialIsp.h"

TLs2051x* Ls2051x = nullptr;

TLs2051x::TLs2051x(QWidget* owner) : TSerIspWindow(mcs51::Ls2051xProfile(), owner) {}
TLs2051x::~TLs2051x() {
  if (Ls2051x == this) Ls2051x = nullptr;
}
void TLs2051x::Read1Click() { Run(family::op::Read); }
