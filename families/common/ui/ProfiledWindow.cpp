// The profiled family window.
#include "families/common/ui/ProfiledWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "app/SelectedDevice.h"
#include "app/Texts.h"
#include "buffer/DataBuffer.h"
#include "buffer/LoadState.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/PartialLoad.h"
#include "families/common/RangeField.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/Queue.h"
#include "link/ui/Com.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

using family::Control;
using family::ControlKind;

namespace {

// The last HEX load: its runs of buffer indices, the bytes it stored in
// the toolchains' configuration areas, and a serial that tells a window
// whether it has seen the load; and the window set up last.
struct HexLoad {
  int serial = 0;
  std::string file;  // the data file loaded: another one since ends the load's part
  // The algorithm key of the window set up when the user made the load:
  // only its family's windows take from the file ("" none was set up: the
  // next window set up claims it).
  std::string key;
  std::vector<std::pair<uint32_t, uint32_t>> runs;
  family::HexBytes bytes;
};
HexLoad& LastHexLoad() {
  static HexLoad load;
  return load;
}
TProfiledWindow*& LastSetUp() {
  static TProfiledWindow* window = nullptr;
  return window;
}

}  // namespace

namespace family {
void NoteHexLoad(std::vector<std::pair<uint32_t, uint32_t>> runs) {
  HexLoad& load = LastHexLoad();
  ++load.serial;
  load.file = family::DataFileName();
  load.key = LastSetUp() ? app::SelectedDevice::AlgorithmKey : std::string();
  load.bytes = {};
  load.bytes.SetFile(load.file);
  for (const auto& [first, last] : family::KeptHexAreas()) load.bytes.Keep(runs, buffer::ProgramImage().bytes(), first, last);
  load.runs = std::move(runs);
  if (LastSetUp()) LastSetUp()->ShowHexNote();
}

bool HexLoadIsFor(const std::string& key) {
  HexLoad& load = LastHexLoad();
  if (load.serial == 0 || load.file != family::DataFileName()) return false;
  if (load.key.empty()) load.key = key;
  return load.key == key;
}
}  // namespace family

family::HexRecordsPlan TProfiledWindow::HexRecords() const {
  family::HexRecordsPlan plan;
  // The window's own job end: a HEX load moves the buffer's to the file's end.
  if (HasRow() && profile_.engine &&
      (profile_.bufferWindow == family::BufferWindow::NewHex || profile_.bufferWindow == family::BufferWindow::KeepHex))
    plan.jobEnd = profile_.engine->JobEnd(row_);
  return plan;
}

void TProfiledWindow::ShowHexNote() {
  HexLoad& load = LastHexLoad();
  if (HasRow() && load.serial != hexSerial_) {
    hexSerial_ = load.serial;
    // What the window takes into its controls first, then what is left;
    // nothing once the program works on another data file. A window of
    // another device's family than the one the load was made for takes
    // nothing (it sees a file without those bytes) and names what it
    // leaves.
    const bool current = load.file == family::DataFileName();
    const bool ours = family::HexLoadIsFor(app::SelectedDevice::AlgorithmKey);
    const std::string taken = current ? TakeFromHex(ours ? load.bytes : family::HexBytes()) : std::string();
    const std::string left =
        current ? family::UnprogrammedHexNote(load.runs, HexRecords(), buffer::ProgramImage().bytes()) : std::string();
    const std::string before = hexNote_;
    hexNote_ = taken.empty() ? left : left.empty() ? taken : taken + "; " + left;
    // A later file with nothing to name takes the earlier file's note away.
    if (hexNote_.empty() && !before.empty() && StatusText() == before) Status({});
  }
  // The note stays the window's until the next load: a set-up (the way
  // back to the window) shows it again.
  if (!hexNote_.empty()) Status(hexNote_);
}

namespace {

// Takes the Enter keys of a range edit that has no Enter handler: the field
// is read when the edit is left, not on Enter.
class NoEnterFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

// How one option control reads into and shows from the options.
struct TProfiledWindow::Binding {
  const Control* control = nullptr;
  QWidget* widget = nullptr;
  std::vector<QCheckBox*> boxes;  // Bits

  // A check box, a box group or a grid the row disables (its enabledBy,
  // or a window's own disabling) takes no part in any step: its option is
  // left out of the job, whatever the control still shows (the user's
  // choice on another row). A box disabled inside an enabled group is one
  // bit of the group's word, which the window's own layout composes (a
  // PIC's boxes for bits its part lacks). The items of radio groups and
  // lists and the edits choose how a step works, not which bits it
  // programs, and read as they show.
  void Read(family::Options& o, const QWidget* window) const {
    const std::string name = control->option;
    if (name.empty()) return;
    const bool bits = control->kind == ControlKind::Check || control->kind == ControlKind::Bits ||
                      control->kind == ControlKind::Grid;
    if (bits && !widget->isEnabledTo(window)) {
      o.values.erase(name);
      return;
    }
    switch (control->kind) {
      case ControlKind::Check:
        o.Set(name, static_cast<QCheckBox*>(widget)->isChecked() ? 1 : 0);
        break;
      case ControlKind::Radio:
        o.Set(name, static_cast<TRadioGroup*>(widget)->ItemIndex());
        break;
      case ControlKind::Combo:
        o.Set(name, static_cast<QComboBox*>(widget)->currentIndex());
        break;
      case ControlKind::Edit:
        o.SetText(name, static_cast<QLineEdit*>(widget)->text().toStdString());
        break;
      case ControlKind::Log:
        o.SetText(name, static_cast<QPlainTextEdit*>(widget)->toPlainText().toStdString());
        break;
      case ControlKind::Bits: {
        int64_t v = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
          if (boxes[i]->isChecked()) v |= int64_t(1) << i;
        o.Set(name, v);
        break;
      }
      case ControlKind::Grid: {
        auto* grid = static_cast<QTableWidget*>(widget);
        int64_t v = 0;
        for (int i = 0; i < grid->rowCount(); ++i)
          if (grid->item(i, 1) && grid->item(i, 1)->text() == "1") v |= int64_t(1) << i;
        o.Set(name, v);
        break;
      }
      default:
        break;
    }
  }

  void Show(const family::Options& o) const {
    const std::string name = control->option;
    if (name.empty()) return;
    switch (control->kind) {
      case ControlKind::Check:
        if (o.values.count(name)) static_cast<QCheckBox*>(widget)->setChecked(o.Get(name) != 0);
        break;
      case ControlKind::Radio:
        if (o.values.count(name)) static_cast<TRadioGroup*>(widget)->SetItemIndex(int(o.Get(name)));
        break;
      case ControlKind::Combo:
        if (o.values.count(name)) static_cast<QComboBox*>(widget)->setCurrentIndex(int(o.Get(name)));
        break;
      case ControlKind::Edit:
      case ControlKind::ReadOnly:
        if (o.texts.count(name)) static_cast<QLineEdit*>(widget)->setText(QString::fromStdString(o.Text(name)));
        break;
      case ControlKind::Label:
        if (o.texts.count(name)) static_cast<QLabel*>(widget)->setText(QString::fromStdString(o.Text(name)));
        break;
      case ControlKind::Log:
        if (o.texts.count(name)) static_cast<QPlainTextEdit*>(widget)->setPlainText(QString::fromStdString(o.Text(name)));
        break;
      case ControlKind::Bits:
        if (o.values.count(name))
          for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked((o.Get(name) >> i) & 1);
        break;
      case ControlKind::Grid:
        if (o.values.count(name)) {
          auto* grid = static_cast<QTableWidget*>(widget);
          for (int i = 0; i < grid->rowCount(); ++i)
            if (grid->item(i, 1)) grid->item(i, 1)->setText((o.Get(name) >> i) & 1 ? "1" : "0");
        }
        break;
      default:
        break;
    }
  }
};

// The window's status line, progress display and questions.
class TProfiledWindow::WindowReporter : public family::Reporter {
 public:
  explicit WindowReporter(TProfiledWindow& w) : w_(w) {}
  void Status(const std::string& text) override {
    w_.ShowOwedProgress();
    w_.Status(text);
  }
  void Progress(int64_t value) override { w_.ShowProgress(value); }
  void ProgressRange(int64_t maximum) override { w_.progressMaximum_ = maximum; }
  void AddressText(const std::string& text) override {
    w_.ShowOwedProgress();
    w_.AddressField->setText(QString::fromStdString(text));
    w_.AddressField->repaint();
  }
  bool Ask(const std::string& question) override {
    w_.ShowOwedProgress();
    return platform::AskYesNo(question);
  }

 private:
  TProfiledWindow& w_;
};

// The program's checks for the captured row. A check that fails tells the
// user at once (a message box), so the address the job reached is shown
// first, as before the reporter's own messages.
class TProfiledWindow::WindowServices : public family::Services {
 public:
  explicit WindowServices(TProfiledWindow& w) : w_(w) {}
  int ContactCheck(int gndPin, uint64_t mask) override {
    w_.ShowOwedProgress();
    return TVi3::CheckPinContact(gndPin, 0, 0, mask);
  }
  bool OverCurrentOk() override {
    w_.ShowOwedProgress();
    return TVi3::CheckOverCurrent() == 1;
  }
  bool BufferWindowOpen() override {
    if (w_.profile_.bufferWindow == family::BufferWindow::FuseMap) return PldFileW != nullptr;
    return FileWin != nullptr;
  }
  bool BufferWritable(family::Job& job) override {
    return family::ConfirmPartialLoad([&](const std::string& q) {
      job.link.SupplyPinsOff();  // nothing waits on the answer powered
      w_.ShowOwedProgress();
      return family::AskPartialLoad(q);
    });
  }
  int32_t LoadedFuseCount() override {
    return w_.profile_.bufferWindow == family::BufferWindow::FuseMap && PldFileW ? PldFileW->LoadedFuses : 0;
  }

 private:
  TProfiledWindow& w_;
};

TProfiledWindow::TProfiledWindow(const family::WindowProfile& profile, QWidget* owner)
    : TFamilyWindow(owner), profile_(profile) {
  setObjectName(QString::fromUtf8(profile.windowClass));
  setWindowTitle(QString::fromUtf8(profile.caption));
  Build();
}

TProfiledWindow::~TProfiledWindow() {
  if (LastSetUp() == this) LastSetUp() = nullptr;
  for (Binding* b : bindings_) delete b;
}

void TProfiledWindow::Build() {
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromUtf8(name));
    return w;
  };
  StatusLine = family::ReadOnlyEdit("提示信息", this);
  named(StatusLine, profile_.statusName);
  AddressField = family::ReadOnlyEdit("地址", this);
  named(AddressField, profile_.addressName);
  AddressField->setStyleSheet("color: red; font-family: monospace;");
  ModelField = family::ReadOnlyEdit("型号", this);
  named(ModelField, profile_.modelName);
  if (*profile_.modelName == 0) ModelField->hide();
  ProgressBar = new QProgressBar(this);
  named(ProgressBar, profile_.progressName);
  ProgressBar->setRange(0, 100);
  Cancel = new QPushButton(QString::fromUtf8(profile_.cancelCaption), this);
  named(Cancel, profile_.cancelName);
  if (*profile_.cancelName == 0) Cancel->hide();
  connect(Cancel, &QPushButton::clicked, this, platform::Guarded([this] { CancelBtnClick(); }));
  progress_ = family::ProgressDisplay(ProgressBar, profile_.addressDecimal ? nullptr : AddressField,
                                      profile_.addressDigits, [this] { return ProgressMaximum(); });

  auto* left = new QVBoxLayout;
  auto* buttons = new QVBoxLayout;
  left->addWidget(ModelField);

  QGridLayout* grid = nullptr;
  if (profile_.range.shown) {
    grid = new QGridLayout;
    const char* labels[] = {"文件开始地址：", "器件开始地址：", "数据长度：", "厂家标志码："};
    const char* labelNames[] = {"Label1", "Label2", "Label3", "Label4"};
    const char* editNames[] = {"Edit1", "Edit2", "Edit3", "Edit4"};
    const char* initial[] = {"000000", "000000", "000200", ""};
    for (int i = 0; i < 4; ++i) {
      if (i == 3 && !profile_.range.codesField) break;
      auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
      named(label, labelNames[i]);
      QLineEdit* edit = i < 3 ? new QLineEdit(QString::fromUtf8(initial[i]), this) : family::ReadOnlyEdit("", this);
      named(edit, editNames[i]);
      if (i < 3) {
        edit->setStyleSheet("font-family: Courier, monospace;");
        connect(edit, &QLineEdit::editingFinished, this, [this, i] { CommitRangeField(i); });
        if (!profile_.range.enterCommits[size_t(i)]) edit->installEventFilter(new NoEnterFilter(edit));
        edit->setReadOnly(profile_.range.readOnly);
      }
      grid->addWidget(label, i, 0);
      grid->addWidget(edit, i, 1);
      if (i == 3) {
        auto* b = new Binding;
        static const Control kCodesControl{.kind = ControlKind::ReadOnly, .name = "Edit4", .option = family::kCodes};
        b->control = &kCodesControl;
        b->widget = edit;
        bindings_.push_back(b);
      }
    }
    options_.Set(family::kFileStart, 0);
    options_.Set(family::kDeviceStart, 0);
    options_.Set(family::kLength, 0x200);
    left->addLayout(grid);
  }

  for (const Control& c : profile_.controls) {
    QWidget* w = nullptr;
    auto* b = new Binding;
    b->control = &c;
    const std::string controlName = c.name;
    auto changed = [this, controlName] {
      if (!showing_) OptionChanged(controlName);
    };
    switch (c.kind) {
      case ControlKind::Button: {
        auto* button = new QPushButton(QString::fromUtf8(c.caption), this);
        const family::OpId op = c.op;
        connect(button, &QPushButton::clicked, this, platform::Guarded([this, op] { Run(op); }));
        w = button;
        break;
      }
      case ControlKind::Check: {
        auto* box = new QCheckBox(QString::fromUtf8(c.caption), this);
        box->setChecked(c.initial != 0);
        connect(box, &QCheckBox::clicked, this, changed);
        w = box;
        break;
      }
      case ControlKind::Radio: {
        QStringList items;
        for (const char* item : c.items) items << QString::fromUtf8(item);
        auto* group = new TRadioGroup(QString::fromUtf8(c.caption), items, c.columns, this);
        group->SetItemIndex(c.initial);
        group->OnClick = changed;
        w = group;
        break;
      }
      case ControlKind::Combo: {
        auto* combo = new QComboBox(this);
        for (const char* item : c.items) combo->addItem(QString::fromUtf8(item));
        combo->setCurrentIndex(c.initial);
        connect(combo, &QComboBox::activated, this, changed);
        w = combo;
        break;
      }
      case ControlKind::Edit:
        w = new QLineEdit(QString::fromUtf8(c.text), this);
        break;
      case ControlKind::ReadOnly:
        w = family::ReadOnlyEdit(c.text, this);
        break;
      case ControlKind::Label:
        w = new QLabel(QString::fromUtf8(c.caption), this);
        break;
      case ControlKind::Log: {
        auto* log = new QPlainTextEdit(this);
        log->setReadOnly(true);
        w = log;
        break;
      }
      case ControlKind::Bits: {
        auto* group = new QGroupBox(QString::fromUtf8(c.caption), this);
        auto* g = new QGridLayout(group);
        const int columns = std::max(1, c.columns);
        for (size_t i = 0; i < c.items.size(); ++i) {
          auto* box = new QCheckBox(QString::fromUtf8(c.items[i]), group);
          if (i < c.itemNames.size()) box->setObjectName(QString::fromUtf8(c.itemNames[i]));
          box->setChecked((c.initial >> i) & 1);
          connect(box, &QCheckBox::clicked, this, changed);
          g->addWidget(box, int(i) / columns, int(i) % columns);
          b->boxes.push_back(box);
        }
        w = group;
        break;
      }
      case ControlKind::Grid: {
        auto* grid = new QTableWidget(int(c.items.size()), 2, this);
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (size_t i = 0; i < c.items.size(); ++i) {
          grid->setItem(int(i), 0, new QTableWidgetItem(QString::fromUtf8(c.items[i])));
          grid->setItem(int(i), 1, new QTableWidgetItem((c.initial >> i) & 1 ? "1" : "0"));
        }
        const std::string gridName = c.name;
        connect(grid, &QTableWidget::cellClicked, this, [this, gridName](int row, int column) {
          if (column == 1) ToggleGridCell(gridName.c_str(), row);
        });
        w = grid;
        break;
      }
    }
    named(w, c.name);
    if (c.enabledBy[0] != 0) w->setEnabled(false);
    if (c.shownBy[0] != 0) w->setVisible(false);
    b->widget = w;
    bindings_.push_back(b);
    if (c.place == family::Place::Buttons) {
      buttons->addWidget(w);
    } else if (c.place == family::Place::Range && grid) {
      grid->addWidget(w, 3, 2);
    } else {
      left->addWidget(w);
    }
  }

  AutoGroup = new QGroupBox(QString::fromUtf8(profile_.autoGroupCaption), this);
  named(AutoGroup, profile_.autoGroupName);
  auto* autoColumn = new QVBoxLayout(AutoGroup);
  for (const family::AutoStepSpec& step : profile_.autoSteps) {
    if (*step.boxName == 0) continue;  // a step without a box runs in every pass
    auto* box = new QCheckBox(QString::fromUtf8(step.caption), AutoGroup);
    named(box, step.boxName);
    box->setChecked(step.ticked);
    if (step.enabledBy[0] != 0) box->setEnabled(false);
    if (step.enabledBy[0] != 0 && step.untickedWhileDisabled) {
      heldTicks_[step.boxName] = step.ticked;
      box->setChecked(false);
    }
    autoColumn->addWidget(box);
  }
  AutoButton = new QPushButton(QString::fromUtf8(profile_.autoButtonCaption), AutoGroup);
  named(AutoButton, profile_.autoButtonName);
  autoColumn->addWidget(AutoButton);
  connect(AutoButton, &QPushButton::clicked, this, platform::Guarded([this] {
    if (profile_.autoButtonOp != 0) {
      Run(profile_.autoButtonOp);
    } else {
      RunAutoChain();
    }
  }));
  if (profile_.autoSteps.empty()) AutoGroup->hide();
  left->addStretch();

  // The buttons, the Auto group beside them and Cancel stay in view
  // whatever the window's height: where the screen is lower than the
  // options, the options column scrolls beside them.
  buttons->addStretch();
  buttons->addWidget(Cancel);
  auto* autoBeside = new QVBoxLayout;
  autoBeside->addWidget(AutoGroup);
  autoBeside->addStretch();
  optionColumn_ = left;
  auto* options = new QWidget(this);
  options->setObjectName(QStringLiteral("Options"));
  left->setContentsMargins(0, 0, 0, 0);
  options->setLayout(left);
  // The options column scrolls; it can be made as low as a few lines.
  auto* optionsArea = family::ContentsScrollArea(this, options, "OptionsScrollArea", true);
  auto* row = new QHBoxLayout;
  row->addWidget(optionsArea, 1);
  row->addLayout(autoBeside);
  row->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(row);
  outer->addWidget(AddressField);
  outer->addWidget(ProgressBar);
  outer->addWidget(StatusLine);
}

void TProfiledWindow::Status(const std::string& text) {
  ++statusWrites_;
  family::ShowStatus(StatusLine, text);
}

std::string TProfiledWindow::StatusText() const { return StatusLine->text().toStdString(); }

void TProfiledWindow::ShowProgress(int64_t value) {
  const int64_t max = ProgressMaximum();
  const bool due = !progressShown_ || value < *progressShown_ || value >= max || (value - *progressShown_) * 256 >= max;
  if (!due) {
    progressOwed_ = value;
    return;
  }
  progressOwed_.reset();
  progressShown_ = value;
  progress_.Show(value);
  if (!profile_.addressDecimal) return;
  AddressField->setText(QString::asprintf("%0*lld", profile_.addressDigits, static_cast<long long>(std::max<int64_t>(0, value))));
  AddressField->repaint();
}

void TProfiledWindow::ShowOwedProgress() {
  if (!progressOwed_) return;
  progressShown_.reset();
  ShowProgress(*progressOwed_);
}

int64_t TProfiledWindow::ProgressMaximum() const {
  if (progressMaximum_ >= 0) return progressMaximum_;
  if (!row_.has_value() || !profile_.engine) return 0;
  return profile_.engine->ProgressMaximum(row_);
}

family::Options TProfiledWindow::CurrentOptions() const {
  family::Options o = options_;
  for (const Binding* b : bindings_) b->Read(o, this);
  o.SetText(family::kDataFile, family::DataFileName());
  if (profile_.range.shown) {
    // The range edits as "%x": a text without a hexadecimal prefix keeps the
    // field's last value.
    const char* editNames[] = {"Edit1", "Edit2", "Edit3"};
    const char* options[] = {family::kFileStart, family::kDeviceStart, family::kLength};
    for (int i = 0; i < 3; ++i) {
      if (auto* edit = Find<QLineEdit>(editNames[i])) {
        if (auto v = family::ParseHexPrefix(edit->text().toStdString())) o.Set(options[i], *v);
      }
    }
  }
  return o;
}

void TProfiledWindow::ShowOptions(const family::Options& options) {
  options_ = options;
  showing_ = true;
  for (const Binding* b : bindings_) b->Show(options);
  const auto enable = [&](QWidget* w, const char* option) {
    if (w && option[0] != 0 && options.values.count(option)) w->setEnabled(options.Get(option) != 0);
  };
  for (const Binding* b : bindings_) enable(b->widget, b->control->enabledBy);
  for (const Binding* b : bindings_) {
    const char* option = b->control->shownBy;
    if (b->widget && option[0] != 0 && options.values.count(option)) b->widget->setVisible(options.Get(option) != 0);
  }
  for (const family::AutoStepSpec& step : profile_.autoSteps) {
    QCheckBox* box = Find<QCheckBox>(step.boxName);
    if (box && step.untickedWhileDisabled && step.enabledBy[0] != 0 && options.values.count(step.enabledBy)) {
      // The user's choice is held while the box is disabled and shown unticked.
      const bool on = options.Get(step.enabledBy) != 0;
      const auto held = heldTicks_.find(step.boxName);
      if (!on && held == heldTicks_.end()) {
        heldTicks_[step.boxName] = box->isChecked();
        box->setChecked(false);
      } else if (on && held != heldTicks_.end()) {
        box->setChecked(held->second);
        heldTicks_.erase(held);
      }
    }
    enable(box, step.enabledBy);
  }
  showing_ = false;
  if (profile_.range.shown) {
    const char* editNames[] = {"Edit1", "Edit2", "Edit3"};
    const char* names[] = {family::kFileStart, family::kDeviceStart, family::kLength};
    for (int i = 0; i < 3; ++i) {
      auto* edit = Find<QLineEdit>(editNames[i]);
      if (edit && options.values.count(names[i])) family::ShowRangeField(edit, int32_t(options.Get(names[i])));
    }
  }
  if (options.texts.count(family::kTitle)) setWindowTitle(QString::fromStdString(options.Text(family::kTitle)));
  // "caption:<control>": a caption the engine gives a control (row-dependent names).
  for (const auto& [name, text] : options.texts) {
    if (name.rfind(family::kCaptionPrefix, 0) != 0) continue;
    const QString caption = QString::fromStdString(text);
    QWidget* w = Find<QWidget>(name.c_str() + std::char_traits<char>::length(family::kCaptionPrefix));
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(caption);
  }
}

void TProfiledWindow::ToggleGridCell(const char* gridName, int row) {
  auto* grid = Find<QTableWidget>(gridName);
  if (!grid || row < 0 || row >= grid->rowCount() || !grid->item(row, 1)) return;
  QTableWidgetItem* cell = grid->item(row, 1);
  cell->setText(cell->text() == "0" ? "1" : "0");
  OptionChanged(gridName);
}

void TProfiledWindow::CommitRangeField(int index) {
  if (!profile_.range.shown || index < 0 || index > 2) return;
  const char* editNames[] = {"Edit1", "Edit2", "Edit3"};
  const char* names[] = {family::kFileStart, family::kDeviceStart, family::kLength};
  auto* edit = Find<QLineEdit>(editNames[index]);
  if (!edit) return;
  if (auto v = family::ParseHexPrefix(edit->text().toStdString()))
    options_.Set(names[index], profile_.range.commit && row_.has_value() ? profile_.range.commit(index, *v, row_) : *v);
  family::ShowRangeField(edit, int32_t(options_.Get(names[index])));
}

std::function<family::Result(family::Job&)> TProfiledWindow::SetupAgain() {
  return [this](family::Job& job) { return profile_.engine->Setup(job); };
}

std::vector<lnk::IdleLine> TProfiledWindow::IdleLines() const {
  return row_.has_value() && profile_.idleLines ? profile_.idleLines(row_) : std::vector<lnk::IdleLine>{};
}

family::Result TProfiledWindow::RunJob(const std::function<family::Result(family::Job&)>& body) {
  WindowReporter report(*this);
  WindowServices services(*this);
  ++jobDepth_;
  family::Options options = CurrentOptions();
  progressMaximum_ = -1;
  progressShown_.reset();
  progressOwed_.reset();
  statusWrites_ = 0;
  family::Job job{lnk::ProgramLink(),  buffer::ProgramImage().bytes(), buffer::ProgramImage().jobEnd, row_,
                  selection_,          options,                        report,
                  services};
  const family::Result result = body(job);
  ShowOwedProgress();
  ShowOptions(options);
  AfterJob(options);
  Apply(result);
  --jobDepth_;
  return result;
}

void TProfiledWindow::Apply(const family::Result& result) {
  if (result.errorFlag) ErrorFlag = *result.errorFlag;
  // The status line always shows the last operation's outcome.
  if (auto failure = family::FailureStatus(result, statusWrites_ ? std::optional(StatusText()) : std::nullopt))
    Status(*failure);
  if (FileWin) FileWin->Redraw();
  if (!result.message.empty()) platform::ShowMessageBox(result.message);
}

bool TProfiledWindow::PartialLoadAccepted() {
  if (family::ConfirmPartialLoad(family::AskPartialLoad)) return true;
  ErrorFlag = 1;
  Status(family::kPartialLoadRefusedText);
  return false;
}

family::Result TProfiledWindow::Run(family::OpId op) {
  if (!row_.has_value() || !profile_.engine) {
    ErrorFlag = 1;
    if (!noRowText_.empty()) Status(noRowText_);
    lastOutcome_ = family::Outcome::Refused;
    return family::Result::Failed(family::Outcome::Refused);
  }
  // A write from a buffer whose load failed is asked about before anything
  // is switched on (the engine's write asks too, for the family's own writes).
  if ((op == family::op::Write || op == family::op::WriteData) && !PartialLoadAccepted()) {
    lastOutcome_ = family::Outcome::Refused;
    return family::Result::Failed(family::Outcome::Refused);
  }
  if (!BeforeRun(op)) {
    const family::Result refused = family::Result::Failed(family::Outcome::Refused);
    statusWrites_ = 0;
    Apply(refused);
    return refused;
  }
  const family::Result result = RunJob([&](family::Job& job) {
    // What it needs first: a missing buffer window or a refused file
    // leaves the chip as it was.
    const family::Result ready = family::CheckReady(*profile_.engine, op, job);
    if (!ready.ok()) return ready;
    return family::RunOnWindowSetUp(
        job, setUp_, SetupAgain(), [&](family::Job& j) { return profile_.engine->Run(op, j); }, IdleLines());
  });
  lastOutcome_ = result.outcome;
  // A chip read into the buffer replaces the failed load's part, whichever
  // buffer window shows it (or none).
  if (op == family::op::Read && result.ok()) {
    if (FileWin) FileWin->BufferEdited();
    buffer::ClearPartialLoad();
  }
  AfterRun(op, result);
  return result;
}

void TProfiledWindow::SetupDevice() {
  selection_.variant = VariantIndex;
  selection_.deviceName = app::SelectedDevice::DeviceName;
  selection_.model = SelectedModel;
  selection_.params = app::SelectedDevice::ParamString;
  selection_.expectedSignature = ExpectedSignature;
  noRowText_.clear();
  // Nothing chosen yet (the start's default line, which the user never
  // chose and whose chip nothing checks): the window opens and says so, and
  // works on no chip until a device is chosen.
  if (!app::SelectedDevice::Chosen) {
    row_.reset();
    noRowText_ = app::texts::kNoDeviceChosen;
    ErrorFlag = 1;
    Status(noRowText_);
    LastSetUp() = nullptr;
    ModelField->setText(QString());
    if (family::CurrentHost().showChild) family::CurrentHost().showChild(this);
    return;
  }
  // A line that breaks the keys the window declares is refused here, before
  // the row is captured and before anything goes to the programmer.
  if (const auto refusal = family::CheckLine(profile_.keys, selection_)) {
    RefuseLine(*refusal);
    return;
  }
  try {
    row_ = profile_.capture ? profile_.capture(selection_) : std::any();
  } catch (const std::exception& e) {
    row_.reset();
    noRowText_ = e.what();
    Status(e.what());
    ErrorFlag = 1;
    return;
  }
  if (!profile_.engine) return;
  const family::Host& host = family::CurrentHost();
  options_.texts.erase(family::kModel);
  // A set-up that finds no hex window makes a new blank buffer in one: the
  // file loaded before (and its note) is no longer in the buffer.
  bool newBlankBuffer = false;
  const family::Result result = RunJob([&](family::Job& job) {
    family::Result r =
        family::SetUpWindow(job, [&](family::Job& j) { return profile_.engine->Setup(j); }, IdleLines());
    setUp_.Note(job.link, r);
    if (r.outcome != family::Outcome::Done) return r;
    const bool hexWindowBefore = FileWin != nullptr;
    switch (profile_.bufferWindow) {
      case family::BufferWindow::NewHex:
        if (host.newBufferWindow) host.newBufferWindow();
        break;
      case family::BufferWindow::KeepHex:
        if (!FileWin && host.newBufferWindow) host.newBufferWindow();
        break;
      default:
        break;
    }
    newBlankBuffer = !hexWindowBefore && FileWin != nullptr;
    if (profile_.bufferWindow != family::BufferWindow::None) job.jobEnd = profile_.engine->JobEnd(job.row);
    return r;
  });
  LastSetUp() = HasRow() ? this : nullptr;
  if (newBlankBuffer) {
    hexNote_.clear();
    hexSerial_ = LastHexLoad().serial;
  }
  ShowHexNote();
  if (newBlankBuffer && result.outcome == family::Outcome::Done) Status(app::texts::kNewBlankBuffer);
  if (*profile_.setupPicture != 0) ShowPlacementByName(profile_.setupPicture);
  ModelField->setText(QString::fromStdString(options_.texts.count(family::kModel) ? options_.Text(family::kModel)
                                                                                  : selection_.deviceName));
  if (family::CurrentHost().showChild) family::CurrentHost().showChild(this);
}

void TProfiledWindow::AddToOptions(QWidget* control) {
  // Before the column's closing stretch.
  optionColumn_->insertWidget(std::max(0, optionColumn_->count() - 1), control);
}

void TProfiledWindow::RefuseLine(const family::LineRefusal& refusal) {
  row_.reset();
  noRowText_ = refusal.text;
  ErrorFlag = 1;
  Status(refusal.text);
  ModelField->setText(QString::fromStdString(selection_.deviceName));
  if (family::CurrentHost().showChild) family::CurrentHost().showChild(this);
  platform::ShowMessageBox(refusal.ownText.empty() ? refusal.text : refusal.ownText);
}

family::AutoResult TProfiledWindow::RunAutoChain() {
  // No row (a refused set-up): nothing runs and nothing counts.
  if (!row_.has_value() || !profile_.engine) {
    ErrorFlag = 1;
    lastOutcome_ = family::Outcome::Refused;
    if (!noRowText_.empty()) Status(noRowText_);
    return {};
  }
  // Auto programs the buffer: a failed load is asked about once, first.
  if (!PartialLoadAccepted()) return {};
  std::vector<family::AutoStep> steps;
  // A step's box counts when it is ticked and enabled.
  const auto ticked = [this](const char* stepName) {
    for (const family::AutoStepSpec& spec : profile_.autoSteps) {
      if (std::string(spec.name) != stepName) continue;
      if (*spec.boxName == 0) return true;
      QCheckBox* box = Find<QCheckBox>(spec.boxName);
      return !box || (box->isChecked() && box->isEnabled());
    }
    return false;
  };
  for (const family::AutoStepSpec& spec : profile_.autoSteps) {
    const family::OpId op = spec.op;
    const std::string name = spec.name, skippedWith = spec.skippedWith;
    steps.push_back({name, [ticked, name, skippedWith] {
                       return ticked(name.c_str()) && (skippedWith.empty() || !ticked(skippedWith.c_str()));
                     },
                     [this, op] { Run(op); }, spec.coveredBy});
    steps.back().unchecked = spec.unchecked;
    steps.back().retries = spec.retries;
  }
  const int gnd = row_.has_value() && profile_.contactGnd ? profile_.contactGnd(row_) : 20;
  const uint64_t mask = row_.has_value() && profile_.contactMask ? profile_.contactMask(row_) : 0;
  family::AutoHooks hooks;
  hooks.errorFlag = [] { return ErrorFlag; };
  hooks.setErrorFlag = [](int v) { ErrorFlag = v; };
  const bool singlePass = row_.has_value() && profile_.singlePassRow && profile_.singlePassRow(row_);
  hooks.massProduction = [singlePass] { return !singlePass && lnk::CurrentContactOptions().massProduction; };
  // A link failure in the wait's scans ends Auto with its message, as a stop.
  hooks.waitForChip = [gnd, mask] {
    int placed = 0;
    if (!lnk::RunGuarded([&] { placed = TVi3::WaitForChipPlaced(gnd, 0, 0, mask); })) return 0;
    return placed;
  };
  hooks.status = [this](const std::string& s) { Status(s); };
  // What every ticked step needs, before the chip wait, the pre-check and
  // the first step that can change the chip (an erase before the write
  // that has no buffer window, or whose file is refused).
  hooks.checkInput = [this, &steps] {
    const family::Result r = RunJob([&](family::Job& job) {
      for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].ticked && !steps[i].ticked()) continue;
        const family::Result ready = family::CheckReady(*profile_.engine, profile_.autoSteps[i].op, job, true);
        if (!ready.ok()) return ready;
      }
      return family::Result{};
    });
    if (!r.ok()) lastOutcome_ = r.outcome;
    return r.ok();
  };
  hooks.failureCheckable = [this] { return lastOutcome_ == family::Outcome::ChipFailed; };
  if (profile_.autoPreCheck != 0) {
    hooks.preCheck = [this, ticked] {
      if (!row_.has_value() || !profile_.engine) {
        ErrorFlag = 1;
        return 0;
      }
      const family::Result r = RunJob([&](family::Job& job) {
        for (const family::AutoStepSpec& spec : profile_.autoSteps)
          job.options.Set(std::string(family::kAutoStepOption) + spec.name, ticked(spec.name) ? 1 : 0);
        return family::RunOnWindowSetUp(
            job, setUp_, SetupAgain(), [&](family::Job& j) { return profile_.engine->Run(profile_.autoPreCheck, j); },
            IdleLines());
      });
      return r.ok() ? 1 : 0;
    };
  }
  hooks.passDone = [] {
    if (family::CurrentHost().passDone) family::CurrentHost().passDone();
  };
  hooks.passStarting = [] { lnk::ProgramLink().StartStopwatch(); };
  hooks.elapsedText = [] { return lnk::ProgramLink().ElapsedText(); };
  family::AutoOptions options = profile_.autoOptions;
  // A row without contact pins: the chip wait could never see a chip, so
  // mass production runs single passes without it, and says so.
  if (row_.has_value() && profile_.contactMask && mask == 0 && options.form != family::AutoForm::SinglePass) {
    options.form = family::AutoForm::SinglePass;
    if (lnk::CurrentContactOptions().massProduction) Status(family::kNoContactSinglePassText);
  }
  // The steps' jobs know the chain runs (after the pre-check), on every way out.
  struct ChainMark {
    family::Options& o;
    explicit ChainMark(family::Options& options) : o(options) {}
    ~ChainMark() { o.values.erase(family::kAutoChainOption); }
  } mark(options_);
  if (hooks.preCheck) {
    const auto check = hooks.preCheck;
    hooks.preCheck = [this, check] {
      const int r = check();
      if (r != 0) options_.Set(family::kAutoChainOption, 1);
      return r;
    };
  } else {
    options_.Set(family::kAutoChainOption, 1);
  }
  return family::RunAuto(steps, options, hooks);
}

void TProfiledWindow::CancelBtnClick() { close(); }

void TProfiledWindow::closeEvent(QCloseEvent* event) {
  if (profile_.engine && TVi3::Connected != 0) {
    RunJob([&](family::Job& job) { return family::Guard(job, [&] { profile_.engine->Close(job); }); });
  }
  TFamilyWindow::closeEvent(event);
}
