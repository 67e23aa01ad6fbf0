// The truth-table scanner window.
#include "testers/ui/DisLogic.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/ui/Com.h"
#include "platform/ui/Dialogs.h"
#include "testers/TesterTexts.h"

TDisLogic1* DisLogic1 = nullptr;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(Utf8(caption), parent);
  b->setObjectName(Utf8(name));
  return b;
}

class PaneReporter : public family::Reporter {
 public:
  explicit PaneReporter(QProgressBar* bar) : bar_(bar) {}
  void Status(const std::string&) override {}
  void Progress(int64_t value) override {
    bar_->setValue(int(value));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void ProgressRange(int64_t maximum) override { bar_->setRange(0, int(maximum)); }
  bool Ask(const std::string&) override { return false; }

 private:
  QProgressBar* bar_;
};

// The over-current check of the program; no contact check.
class ScanServices : public family::Services {
 public:
  int ContactCheck(int, uint64_t) override { return 1; }
  bool OverCurrentOk() override { return TVi3::CheckOverCurrent() == 1; }
  bool BufferWindowOpen() override { return FileWin != nullptr; }
};

}  // namespace

TDisLogic1::TDisLogic1(QWidget* owner) : TFamilyWindow(owner) {
  setObjectName(QStringLiteral("TDisLogic1"));
  setWindowTitle(Utf8(testers::text::kScannerCaption));
  auto* top = new QHBoxLayout(this);
  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  top->addWidget(RichEdit1, 1);
  auto* side = new QVBoxLayout;
  top->addLayout(side);

  GroupBox1 = new QGroupBox(Utf8("采集"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* g1 = new QVBoxLayout(GroupBox1);
  RadioGroup2 = new TRadioGroup(Utf8("电压"), {"5V", "3.3V", "2.5V"}, 1, GroupBox1);
  RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
  RadioGroup2->SetItemIndex(1);
  RadioGroup1 = new TRadioGroup(Utf8("最多Pin数目"), {"1-20pin", "1-24pin"}, 1, GroupBox1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->OnClick = [this] { OnPinClick(); };
  Button1 = Button("Button1", "扫描+记录", GroupBox1);
  ProgressBar1 = new QProgressBar(GroupBox1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  Edit1 = new QLineEdit(GroupBox1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup2, RadioGroup1, Button1, ProgressBar1, Edit1})
    g1->addWidget(w);
  side->addWidget(GroupBox1);

  GroupBox2 = new QGroupBox(Utf8("逻辑综合"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* g2 = new QVBoxLayout(GroupBox2);
  RadioGroup3 = new TRadioGroup(Utf8("选择输出脚"), {"P32", "P33", "P34", "P35", "P36", "P37", "P38", "P39"}, 2,
                                GroupBox2);
  RadioGroup3->setObjectName(QStringLiteral("RadioGroup3"));
  RadioGroup3->SetItemIndex(7);
  PosLogic = Button("PosLogic", "正逻辑综合", GroupBox2);
  NegLogic = Button("NegLogic", "负逻辑综合", GroupBox2);
  Button4 = Button("Button4", "保存为文件", GroupBox2);
  for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup3, PosLogic, NegLogic, Button4}) g2->addWidget(w);
  side->addWidget(GroupBox2);

  Simple = Button("Simple", "化  简", this);
  Abel = Button("Abel", "逻辑综合", this);
  Button3 = Button("Button3", "显示Data", this);
  BitBtn2 = Button("BitBtn2", "清除窗口", this);
  for (QWidget* w : std::initializer_list<QWidget*>{Simple, Abel, Button3, BitBtn2}) side->addWidget(w);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Simple, &QPushButton::clicked, this, [this] { SimpleClick(); });
  connect(Abel, &QPushButton::clicked, this, [this] { AbelClick(); });
  connect(PosLogic, &QPushButton::clicked, this, [this] { PosLogicClick(); });
  connect(NegLogic, &QPushButton::clicked, this, [this] { NegLogicClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

TDisLogic1::~TDisLogic1() {
  if (DisLogic1 == this) DisLogic1 = nullptr;
}

family::Result TDisLogic1::RunJob(const std::function<family::Result(family::Job&)>& body) {
  PaneReporter report(ProgressBar1);
  ScanServices services;
  family::Options options;
  const std::any row;
  const family::Selection selection;
  family::Job job{lnk::ProgramLink(), buffer::ProgramImage().bytes(), buffer::ProgramImage().jobEnd, row,
                  selection,          options,                        report,
                  services};
  const family::Result r = body(job);
  if (r.errorFlag) ErrorFlag = *r.errorFlag;
  // The supply is off again (the operation's end): a failure's text may wait.
  if (!r.message.empty()) platform::ShowMessageBox(QString::fromStdString(r.message));
  return r;
}

void TDisLogic1::SetupDevice() {
  RunJob([this](family::Job& job) {
    const family::Result r = family::SetUpWindow(job, [this](family::Job& j) { return Setup(j); });
    setUp_.Note(job.link, r);
    return r;
  });
}

void TDisLogic1::OnPinClick() { SetInputItem(RadioGroup1->ItemIndex()); }

void TDisLogic1::Button1Click() {
  const family::Result r = RunJob([this](family::Job& job) {
    return family::RunOnWindowSetUp(
        job, setUp_, [this](family::Job& j) { return Setup(j); },
        [this](family::Job& j) { return Scan(j, RadioGroup2->ItemIndex()); });
  });
  if (r.outcome == family::Outcome::Done && FileWin) FileWin->Redraw();
}

void TDisLogic1::SimpleClick() {
  ReduceOutput(std::span<const uint8_t>(DataBuffer, DataBufferSize), RadioGroup3->ItemIndex());
}

void TDisLogic1::AbelClick() { WriteEquation(RadioGroup3->ItemIndex()); }

void TDisLogic1::PosLogicClick() {
  LogicPolarity = 0;
  SimpleClick();
  AbelClick();
}

void TDisLogic1::NegLogicClick() {
  LogicPolarity = 0xFF;
  SimpleClick();
  AbelClick();
}

void TDisLogic1::Button3Click() { ShowData(); }

void TDisLogic1::BitBtn2Click() { RichEdit1->clear(); }

void TDisLogic1::Button4Click() {
  const std::optional<QString> name = platform::Dialogs().saveFileName(QString(), QString(), QStringLiteral("*.txt|txt"));
  if (!name || name->isEmpty()) return;
  if (auto failure = SaveLines(name->toStdString(), Lines())) platform::ShowMessageBox(QString::fromStdString(*failure));
}

std::vector<std::string> TDisLogic1::Lines() const {
  std::vector<std::string> lines;
  const QStringList all = RichEdit1->toPlainText().split(QLatin1Char('\n'));
  for (const QString& l : all) lines.push_back(l.toStdString());
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void TDisLogic1::AddLine(const std::string& line) { RichEdit1->appendPlainText(QString::fromStdString(line)); }

void TDisLogic1::ShowKilobytes(int kilobytes) {
  Edit1->setText(QString::number(kilobytes));
  Edit1->repaint();
}

namespace testers {

void OpenTruthTableScanner() {
  if (!DisLogic1) DisLogic1 = new TDisLogic1(nullptr);
  family::ShowInFront(DisLogic1);
  DisLogic1->SetupDevice();
}

}  // namespace testers
