#pragma once
// Widget helpers the family windows share: the address field and progress
// bar of a running operation, the status line that shows at once, and the
// range edits ("%x" text bound to a field, read when the edit is left or
// Enter is pressed).
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "families/common/Operation.h"

class QLineEdit;
class QProgressBar;
class QScrollArea;
class QWidget;

namespace family {

// Control text := "%0<width>x" of value (negative as 0), repainted at once.
void ShowAddress(QLineEdit* control, int64_t value, int width = 6);

// Edit text := "%x" of value.
void ShowRangeField(QLineEdit* edit, int32_t value);

// A read-only, unfocusable edit with the given text (status and address
// fields of the family windows).
QLineEdit* ReadOnlyEdit(const char* text, QWidget* parent);

// Status line text, repainted at once so it shows before the work starts.
void ShowStatus(QLineEdit* line, const std::string& text);

// The status line always tells the last operation's outcome. Given an
// operation's result and the last status text it showed (nothing when it
// showed none), the text a failure puts there: its message's first line or
// a general failure text, when the operation left no text of its own (none,
// or only a success or a step still under way, "OK", "读..."). Nothing when
// the status line stays as the operation left it.
std::optional<std::string> FailureStatus(const Result& result, const std::optional<std::string>& lastShown);

// The address field and progress bar of one window: Show(value) sets the
// bar's range 0..maximum(), the address text and the bar's position.
class ProgressDisplay {
 public:
  ProgressDisplay() = default;
  ProgressDisplay(QProgressBar* bar, QLineEdit* address, int width, std::function<int64_t()> maximum)
      : bar_(bar), address_(address), width_(width), maximum_(std::move(maximum)) {}
  void Show(int64_t value) const;

 private:
  QProgressBar* bar_ = nullptr;
  QLineEdit* address_ = nullptr;
  int width_ = 6;
  std::function<int64_t()> maximum_;
};

// A frameless, resizable scroll area named `name` around `contents`. At its
// natural size it asks for all of the contents, so a window with room for
// them shows no scroll bar. A `shrinkable` area can be made as low as a few
// lines (never narrower than its contents and a scroll bar); otherwise it
// asks for at least the contents' minimum size.
QScrollArea* ContentsScrollArea(QWidget* parent, QWidget* contents, const char* name, bool shrinkable);

// Binds a range edit to a field: leaving the edit or pressing Enter parses
// its text with "%x" into the field (a text without a hexadecimal prefix
// keeps the old value) and shows the field again. Owned by the edit.
class RangeEditBinding : public QObject {
  Q_OBJECT
 public:
  RangeEditBinding(QLineEdit* edit, int32_t* field);
  // OnExit: parse the text into the field and show the field again.
  void Commit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* edit_;
  int32_t* field_;
};

}  // namespace family
