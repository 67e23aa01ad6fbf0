// The logic-IC tester window.
#include "testers/ui/ICTest.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>

#include "app/SelectedDevice.h"
#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "families/common/ui/FamilyUi.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/ui/Com.h"
#include "platform/ui/Dialogs.h"
#include "testers/ui/DsRAM.h"

TICTestx* ICTestx = nullptr;

namespace {

const char* const kSeriesItems[testers::kSeriesCount] = {"74xxx系列", "40xxx系列", "45xxx系列"};
const char* const kCancelText = "退出";
const char* const kStopText = "终止";
// How often a run looks at the user's input.
constexpr long long kPollMs = 50;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// While a run goes on, only the stop button and closing the tester reach
// their targets; every other click, key or close (of any window) is held
// back, so nothing else can start while the socket is powered.
class RunGate : public QObject {
 public:
  RunGate(QWidget* window, QWidget* stop) : window_(window), stop_(stop) { qApp->installEventFilter(this); }
  ~RunGate() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Close: break;
      default: return false;
    }
    if (watched == stop_) return false;
    // The platform window holding the tester passes events on to the
    // widgets in it; which of those receive them is decided for each widget.
    if (watched == window_->window()->windowHandle()) return false;
    QWidget* frame = window_->parentWidget();  // the MDI frame with its close button
    if (watched == window_ || (frame && watched == frame)) {
      return !(event->type() == QEvent::Close || event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonRelease);
    }
    return true;
  }

 private:
  QWidget* window_;
  QWidget* stop_;
};

}  // namespace

TICTestx::TICTestx(QWidget* owner) : TFamilyWindow(owner) {
  setWindowTitle("Test  IC (74,40,45)");
  auto* grid = new QGridLayout(this);

  RadioGroup1 = new QGroupBox("选择类型", this);
  RadioItems = new QButtonGroup(this);
  auto* radioLayout = new QVBoxLayout(RadioGroup1);
  for (int i = 0; i < testers::kSeriesCount; ++i) {
    auto* item = new QRadioButton(kSeriesItems[i], RadioGroup1);
    RadioItems->addButton(item, i);
    radioLayout->addWidget(item);
  }
  RadioItems->button(0)->setChecked(true);
  grid->addWidget(RadioGroup1, 0, 0, 3, 1);

  Label2 = new QLabel("选择型号：", this);
  ListBox1 = new QListWidget(this);
  Label1 = new QLabel("搜索结果:", this);
  ListBox2 = new QListWidget(this);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(ListBox1, 1, 1, 2, 1);
  grid->addWidget(Label1, 0, 2);
  grid->addWidget(ListBox2, 1, 2, 2, 1);

  Label3 = new QLabel("型号：", this);
  Number = new QLineEdit("74xx00", this);
  grid->addWidget(Label3, 3, 0);
  grid->addWidget(Number, 3, 1);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setEditable(true);
  for (const testers::SupplyItem& item : testers::kSupplyItems) ComboBox1->addItem(item.text);
  ComboBox1->setCurrentIndex(0);
  grid->addWidget(ComboBox1, 3, 2);

  Message = new QLineEdit("提示信息", this);
  Message->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(Message, 4, 0, 1, 3);

  Test1 = new QPushButton("测 试", this);
  Button1 = new QPushButton("自动探测型号", this);
  CancelBtn = new QPushButton("退出", this);
  grid->addWidget(Test1, 5, 0);
  grid->addWidget(Button1, 5, 1);
  grid->addWidget(CancelBtn, 5, 2);

  connect(RadioItems, &QButtonGroup::idClicked, this, [this](int) { Gr1OnClick(); });
  connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { LBox1OnClick(); });
  connect(Test1, &QPushButton::clicked, this, [this] { Test1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  setFixedSize(sizeHint());

  Gr1OnClick();
}

TICTestx::~TICTestx() {
  if (ICTestx == this) ICTestx = nullptr;
}

int TICTestx::RadioIndex() const { return RadioItems->checkedId() < 0 ? 0 : RadioItems->checkedId(); }

void TICTestx::SetRadioIndex(int index) {
  if (index < 0 || index >= testers::kSeriesCount) return;
  RadioItems->button(index)->setChecked(true);
}

namespace {

// The tester's status line.
class MessageReporter : public family::Reporter {
 public:
  explicit MessageReporter(QLineEdit* line) : line_(line) {}
  void Status(const std::string& text) override { family::ShowStatus(line_, text); }
  void Progress(int64_t) override {}
  bool Ask(const std::string& question) override { return platform::AskYesNo(question); }

 private:
  QLineEdit* line_;
};

// The tester has no contact check; the supply's rises are checked.
class NoChecks : public family::Services {
 public:
  int ContactCheck(int, uint64_t) override { return 1; }
  bool OverCurrentOk() override { return TVi3::CheckOverCurrent() == 1; }
  bool BufferWindowOpen() override { return false; }
};

}  // namespace

family::Result TICTestx::RunJob(family::Result (testers::IcTester::*operation)(family::Job&)) {
  MessageReporter report(Message);
  NoChecks services;
  family::Options options;
  options.SetText(testers::kSupplyOption, ComboBox1->currentText().toStdString());
  const std::any row;
  const family::Selection selection;  // the series was taken at set-up
  family::Job job{lnk::ProgramLink(), buffer::ProgramImage().bytes(), buffer::ProgramImage().jobEnd, row,
                  selection,          options,                        report,
                  services};
  family::Result result;
  if (operation == &testers::IcTester::Setup) {
    result = family::SetUpWindow(job, [this](family::Job& j) { return Setup(j); });
    setUp_.Note(job.link, result);
  } else {
    result = family::RunOnWindowSetUp(
        job, setUp_, [this](family::Job& j) { return Setup(j); },
        [&](family::Job& j) { return (this->*operation)(j); });
  }
  if (result.errorFlag) ErrorFlag = *result.errorFlag;
  if (!result.message.empty()) platform::ShowMessageBox(result.message);
  return result;
}

void TICTestx::SetupDevice() {
  if (RunJob(&testers::IcTester::Setup).outcome != family::Outcome::Done) return;
  SetRadioIndex(VariantIndex);
  Gr1OnClick();
}

void TICTestx::Gr1OnClick() {
  const int series = RadioIndex();
  LoadLibrary(testers::LibraryFileName(series), series);
}

void TICTestx::LBox1OnClick() {
  SelectedType = ListBox1->currentRow();
  Number->setText(QString::fromStdString(TypeName(SelectedType)));
}

void TICTestx::RunStoppable(family::Result (testers::IcTester::*operation)(family::Job&)) {
  if (running_) return;
  running_ = true;
  stopRequested_ = false;
  lastPoll_ = NowMs();
  CancelBtn->setText(kStopText);
  {
    RunGate gate(this, CancelBtn);
    RunJob(operation);
  }
  CancelBtn->setText(kCancelText);
  running_ = false;
  if (closeAfterRun_) {
    closeAfterRun_ = false;
    close();
  }
}

void TICTestx::Test1Click() { RunStoppable(&testers::IcTester::TestSelected); }

void TICTestx::Button1Click() { RunStoppable(&testers::IcTester::Search); }

void TICTestx::CancelBtnClick() {
  if (running_) {
    stopRequested_ = true;
    return;
  }
  close();
}

bool TICTestx::StopRequested() {
  if (!running_) return false;
  const long long now = NowMs();
  if (now - lastPoll_ >= kPollMs) {
    lastPoll_ = now;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return stopRequested_;
}

void TICTestx::closeEvent(QCloseEvent* event) {
  if (running_) {
    // The run stops first; the window closes (supplies off) when it ended.
    stopRequested_ = true;
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  TFamilyWindow::closeEvent(event);
}

std::string TICTestx::MessageText() const { return Message->text().toStdString(); }

void TICTestx::ShowMessageText(const std::string& text) { family::ShowStatus(Message, text); }

void TICTestx::TypeListChanged() {
  ListBox1->clear();
  for (int k = 0; k < TypeCount; ++k) ListBox1->addItem(QString::fromStdString(TypeName(k)));
}

void TICTestx::SearchListCleared() { ListBox2->clear(); }

void TICTestx::SearchListAdd(const std::string& name) { ListBox2->addItem(QString::fromStdString(name)); }

void TICTestx::NumberText(const std::string& text) { Number->setText(QString::fromStdString(text)); }

void TICTestx::TypeListSelect(int k) { ListBox1->setCurrentRow(k); }

namespace testers {

void RegisterTesterWindows() {
  app::RegisterFamilyWindow("TICTestx", ICTestx);
  app::RegisterFamilyWindow("TDsRAM", DsRAM);
}

}  // namespace testers
