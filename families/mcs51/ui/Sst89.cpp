// The SST flash 8051 windows.
#include "families/mcs51/ui/Sst89.h"

#include <QPushButton>

#include "families/mcs51/Sst89.h"

TSST89e564x* SST89e564x = nullptr;
TPhi89v51rd2x* Phi89v51rd2x = nullptr;
TSST89e554x* SST89e554x = nullptr;
TSST89c5x1* SST89c5x1 = nullptr;

TSst89Window::TSst89Window(const family::WindowProfile& profile, QWidget* owner)
    : TParallel51Window(profile, owner) {
  Secu = Find<QPushButton>("Secu");
  ReadID = Find<QPushButton>("ReadID");
  if (ReadID) ReadID->setFlat(true);
}

TSST89e564x::TSST89e564x(QWidget* owner) : TSst89Window(mcs51::Sst89e564Profile(), owner) {}
TSST89e564x::~TSST89e564x() {
  if (SST89e564x == this) SST89e564x = nullptr;
}

TPhi89v51rd2x::TPhi89v51rd2x(QWidget* owner) : TSst89Window(mcs51::Phi89v51Profile(), owner) {}
TPhi89v51rd2x::~TPhi89v51rd2x() {
  if (Phi89v51rd2x == this) Phi89v51rd2x = nullptr;
}

TSST89e554x::TSST89e554x(QWidget* owner) : TSst89Window(mcs51::Sst89e554Profile(), owner) {}
TSST89e554x::~TSST89e554x() {
  if (SST89e554x == this) SST89e554x = nullptr;
}

TSST89c5x1::TSST89c5x1(QWidget* owner) : TSst89Window(mcs51::Sst89c5xProfile(), owner) {}
TSST89c5x1::~TSST89c5x1() {
  if (SST89c5x1 == this) SST89c5x1 = nullptr;
}
