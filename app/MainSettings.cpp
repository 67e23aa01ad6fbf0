// TMainForm's success routine after each good chip: beep, pass counter,
// next serial number and date stamp (app/Setting.h).
#include <QLineEdit>
#include <limits>

#include "app/Main.h"
#include "app/Setting.h"
#include "link/ErrorFlag.h"
#include "platform/Clock.h"

void TMainForm::PartDone() {
  if (ErrorFlag != 0) return;
  platform::MessageBeep();
  platform::Tone(300, 200);
  bool number = false;
  qlonglong count = Edit1->text().trimmed().toLongLong(&number);
  if (!number) count = 0;  // a text that is no number counts as 0
  if (count < std::numeric_limits<qlonglong>::max()) ++count;
  Edit1->setText(QString::number(count));
  Edit1->repaint();
  if (Setting1) Setting1->StampBuffer(true);
}
