// Widget helpers of the family windows.
#include "families/common/ui/FamilyUi.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "app/Texts.h"
#include "families/common/RangeField.h"

namespace family {

QLineEdit* ReadOnlyEdit(const char* text, QWidget* parent) {
  auto* e = new QLineEdit(QString::fromUtf8(text), parent);
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  return e;
}


void ShowAddress(QLineEdit* control, int64_t value, int width) {
  if (!control) return;
  control->setText(QString::fromStdString(FormatAddress(value, width)));
  control->repaint();
}

void ShowRangeField(QLineEdit* edit, int32_t value) {
  if (edit) edit->setText(QString::fromStdString(FormatHex(value)));
}

void ShowStatus(QLineEdit* line, const std::string& text) {
  if (!line) return;
  line->setText(QString::fromStdString(text));
  line->repaint();
}

std::optional<std::string> FailureStatus(const Result& result, const std::optional<std::string>& lastShown) {
  if (result.ok()) return std::nullopt;
  if (lastShown) {
    const QString t = QString::fromStdString(*lastShown).trimmed();
    const bool toldNoFailure =
        t.isEmpty() || t.startsWith(QLatin1String("OK"), Qt::CaseInsensitive) || t.endsWith(QLatin1String("..."));
    if (!toldNoFailure) return std::nullopt;
  }
  if (result.message.empty()) return std::string(app::texts::kOperationFailed);
  return result.message.substr(0, result.message.find('\n'));
}

void ProgressDisplay::Show(int64_t value) const {
  const int64_t max = maximum_ ? maximum_() : 0;
  if (bar_) {
    bar_->setRange(0, int(std::clamp<int64_t>(max, 0, INT_MAX)));
    bar_->setValue(int(std::clamp<int64_t>(value, 0, std::clamp<int64_t>(max, 0, INT_MAX))));
  }
  ShowAddress(address_, value, width_);
}

RangeEditBinding::RangeEditBinding(QLineEdit* edit, int32_t* field) : QObject(edit), edit_(edit), field_(field) {
  edit_->installEventFilter(this);
}

void RangeEditBinding::Commit() {
  if (auto v = ParseHexPrefix(edit_->text().toStdString())) *field_ = *v;
  ShowRangeField(edit_, *field_);
}

bool RangeEditBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_) {
    if (event->type() == QEvent::FocusOut) Commit();
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) Commit();
    }
  }
  return QObject::eventFilter(watched, event);
}

namespace {

class ContentsArea : public QScrollArea {
 public:
  ContentsArea(QWidget* parent, bool shrinkable) : QScrollArea(parent), shrinkable_(shrinkable) {}
  QSize sizeHint() const override {
    const QWidget* contents = widget();
    if (!contents) return QScrollArea::sizeHint();
    const int frame = 2 * frameWidth();
    const QSize least = shrinkable_ ? contents->minimumSizeHint() : contents->minimumSize();
    return contents->sizeHint().expandedTo(least) + QSize(frame, frame);
  }
  QSize minimumSizeHint() const override {
    const QWidget* contents = widget();
    if (!shrinkable_ || !contents) return QScrollArea::minimumSizeHint();
    const QSize least = contents->minimumSizeHint();
    return QSize(least.width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth(),
                 std::min(least.height(), 120));
  }

 private:
  bool shrinkable_;
};

}  // namespace

QScrollArea* ContentsScrollArea(QWidget* parent, QWidget* contents, const char* name, bool shrinkable) {
  auto* area = new ContentsArea(parent, shrinkable);
  area->setObjectName(QString::fromLatin1(name));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(contents);
  return area;
}

}  // namespace family
