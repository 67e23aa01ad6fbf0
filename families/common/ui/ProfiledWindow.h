#pragma once
// The one family window: built from a WindowProfile (families/common/
// Profile.h) over the profile's engine. It lays out the profile's controls
// under their names and captions, runs every button and every Auto step
// through the engine with a job of its own (the link, the buffer, the row
// and selection captured at set-up, the options read from the controls, a
// reporter onto its status line and progress bar, the program's checks),
// and applies what comes back: ErrorFlag, the status text, the options the
// engine changed, the buffer window's redraw, and a message when there is
// one — only after the engine has switched the supplies off.
//
// The row is captured once, at SetupDevice: choosing another device in the
// selection dialog changes nothing for a window already set up until the
// dispatcher sets it up again.
//
// The family classes are thin names over it:
//   class TP27x : public TProfiledWindow { ... void WriteClick() { Run(op::Write); } };
#include <QString>
#include <any>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "families/common/HexRecords.h"
#include "families/common/Profile.h"
#include "families/common/ui/FamilyUi.h"
#include "families/common/ui/FamilyWindow.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace family {
// After a HEX load the user made (never the start-up's reload of the
// remembered file): the runs of buffer indices it stored. The window set up
// last takes what it programs from its own controls (a configuration word,
// IDs, data EEPROM) out of the file and says in its status line what it
// took, naming the file, and what of the file it will not program; a
// window set up later does so at its set-up. Only the windows of the
// family (the algorithm key) of the window set up at the load, or of the
// next window set up where none was, take from the file; the others name
// what they leave. The note stays in the window's status line at every
// set-up until the next load.
void NoteHexLoad(std::vector<std::pair<uint32_t, uint32_t>> runs);
// True when the last HEX load is for the windows of algorithm key `key`
// (and the data file is still the one loaded); an unclaimed load becomes
// theirs.
bool HexLoadIsFor(const std::string& key);
}  // namespace family

class TProfiledWindow : public TFamilyWindow {
  Q_OBJECT
 public:
  TProfiledWindow(const family::WindowProfile& profile, QWidget* owner = nullptr);
  ~TProfiledWindow() override;

  void SetupDevice() override;
  int VariantRowCount() const override { return profile_.rowCount; }

  // Runs one operation of the engine and applies its result.
  family::Result Run(family::OpId op);
  // The Auto chain of the profile's steps, with the program's services.
  family::AutoResult RunAutoChain();
  void CancelBtnClick();
  // Leaving a range edit (or Enter): its text read as "%x" into the field
  // (a text without a hexadecimal prefix keeps the field) and shown again.
  void OnExit1() { CommitRangeField(0); }
  void OnExit2() { CommitRangeField(1); }
  void OnExit3() { CommitRangeField(2); }

  // A control by its name (nullptr when the profile has none of that name
  // and type).
  template <class W>
  W* Find(const char* name) const {
    return findChild<W*>(QString::fromUtf8(name));
  }

  // The status line and progress display.
  void Status(const std::string& text);
  std::string StatusText() const;
  // The address a job reached: shown in steps of a 256th of the range
  // (a job reports every few bytes, and the line edit lays its text out
  // again at every change); the last one reported is shown before the
  // job's next status text, question, check that may tell of a fault
  // (the current, the contacts) or end.
  void ShowProgress(int64_t value);

  const family::WindowProfile& profile() const { return profile_; }
  // What SetupDevice captured (empty before the first set-up).
  bool HasRow() const { return row_.has_value(); }
  // How the last operation ended (Auto: its failing step or its input
  // check).
  family::Outcome LastOutcome() const { return lastOutcome_; }
  const std::any& CapturedRow() const { return row_; }
  const family::Selection& CapturedSelection() const { return selection_; }
  template <class R>
  const R& RowAs() const {
    return std::any_cast<const R&>(row_);
  }
  // True while an operation (or set-up) runs: controls changed by the
  // window itself then are not the user's clicks.
  bool JobRunning() const { return jobDepth_ > 0; }
  // The options as the controls show them now.
  family::Options CurrentOptions() const;
  // Shows option values in their controls (what an operation left).
  void ShowOptions(const family::Options& options);
  // A click on the value cell of a Grid control's row: "0" becomes "1", any
  // other text "0"; then OptionChanged.
  void ToggleGridCell(const char* gridName, int row);

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Runs after every set-up and operation (a window that shows more than
  // its options adds it here).
  virtual void AfterJob(const family::Options& options) {}
  // Runs before each operation, a button's or an Auto step's; false
  // refuses it: ErrorFlag 1, the engine is not called (a window that checks
  // its data file first adds it here).
  virtual bool BeforeRun(family::OpId op) { return true; }
  // Runs after each operation has been applied (a window that moves its
  // buffer view after a read adds it here).
  virtual void AfterRun(family::OpId op, const family::Result& result) {}
  // What the window does not program of a HEX file, and where its
  // configuration comes from. By default: bytes beyond the job end of a
  // window over the hex buffer.
  virtual family::HexRecordsPlan HexRecords() const;
  // Takes what the window programs from its own controls out of a HEX file
  // just loaded (its configuration into its boxes) and says what it took;
  // "" when it takes nothing. Runs once per load, with a captured row.
  virtual std::string TakeFromHex(const family::HexBytes& file) { return {}; }
  // Runs after the user (or code standing in for the user) changed an
  // option control — a box, a radio item, a combo item, a grid cell — not
  // while the window shows what an operation left.
  virtual void OptionChanged(const std::string& controlName) {}

  // Adds a control of the window's own (a configuration grid) at the end of
  // the option controls' column, which scrolls where the window is lower
  // than it.
  void AddToOptions(QWidget* control);

  QLineEdit* StatusLine = nullptr;
  QLineEdit* AddressField = nullptr;
  QLineEdit* ModelField = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QGroupBox* AutoGroup = nullptr;
  QPushButton* AutoButton = nullptr;
  QPushButton* Cancel = nullptr;

 private:
  class WindowReporter;
  class WindowServices;
  struct Binding;

  void CommitRangeField(int index);
  // A line refused by the window's key schema: no row, ErrorFlag 1, the
  // text in the status line and a message.
  void RefuseLine(const family::LineRefusal& refusal);
  // False (ErrorFlag 1, told in the status line) when the buffer holds a
  // failed load and the user does not want it programmed.
  bool PartialLoadAccepted();
  // Takes from and notes the last HEX load (NoteHexLoad) when the window
  // has not seen it, and shows the window's note in the status line.
  void ShowHexNote();
  friend void family::NoteHexLoad(std::vector<std::pair<uint32_t, uint32_t>> runs);
  // The programmer's state as the window's last job left it: an
  // operation sets up again first where another job used the programmer
  // since.
  family::WindowMark setUp_;
  std::function<family::Result(family::Job&)> SetupAgain();
  // The captured row's idle lines (WindowProfile::idleLines).
  std::vector<lnk::IdleLine> IdleLines() const;
  family::Result RunJob(const std::function<family::Result(family::Job&)>& body);
  void Build();
  void Apply(const family::Result& result);
  int64_t ProgressMaximum() const;

  const family::WindowProfile& profile_;
  std::any row_;
  // Why the window has no row (a line refused, nothing chosen yet): every
  // operation it refuses says it again; empty: none told.
  std::string noRowText_;
  family::Selection selection_;
  family::Options options_;  // values kept between operations (range fields, read values)
  family::ProgressDisplay progress_;
  int64_t progressMaximum_ = -1;  // an operation's own range; -1: the row's
  std::optional<int64_t> progressShown_;  // the address the display shows, in this job
  std::optional<int64_t> progressOwed_;   // the last one reported, not shown yet
  void ShowOwedProgress();
  int jobDepth_ = 0;
  bool showing_ = false;          // ShowOptions at work: no OptionChanged
  int statusWrites_ = 0;          // status texts shown since the job began
  family::Outcome lastOutcome_ = family::Outcome::Done;  // of the last Run
  std::vector<Binding*> bindings_;
  QVBoxLayout* optionColumn_ = nullptr;
  int hexSerial_ = 0;             // the HEX load the window took from and noted
  std::string hexNote_;           // its note
  // Auto boxes shown unticked while disabled (untickedWhileDisabled): the
  // user's choice, by box name, shown again once the box is enabled.
  std::map<std::string, bool> heldTicks_;
};
