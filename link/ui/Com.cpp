// The connection window "连机状态": driver version, output field and the
// three buttons (system version, identification, USB load test). Its
// constructor connects to the programmer; the work itself is plain code in
// Connection.cpp.
#include "link/ui/Com.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Connection.h"
#include "link/Queue.h"
#include "platform/ui/Dialogs.h"

TVi3* Vi3 = nullptr;

TVi3::TVi3(QWidget* owner, NoConnect) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QString::fromUtf8("连机状态"));
  setFixedSize(371, 141);

  Label1 = new QLabel(QStringLiteral("Marlix"), this);
  Edit4 = new QLineEdit(this);
  Button1 = new QPushButton(QString::fromUtf8("Win版本信息"), this);
  type = new QPushButton(QString::fromUtf8("编程器型号"), this);
  Button2 = new QPushButton(QString::fromUtf8("测试USB负载电流"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(type);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit4);
  layout->addLayout(buttons);

  connect(Button1, &QPushButton::clicked, this, &TVi3::Button1Click);
  connect(type, &QPushButton::clicked, this, &TVi3::typeClick);
  connect(Button2, &QPushButton::clicked, this, &TVi3::Button2Click);
}

TVi3::TVi3(QWidget* owner) : TVi3(owner, NoConnect{}) { Connect(); }

TVi3::~TVi3() {
  if (Vi3 == this) Vi3 = nullptr;
}

int TVi3::Connect() {
  std::string label;
  int result = 0;
  // A link failure while connecting ends the connection attempt, not the
  // program. The connection sets its own safe state.
  lnk::RunGuarded([&] { result = lnk::ConnectProgrammer(&label); }, lnk::JobStart::Continue);
  if (!label.empty()) Label1->setText(QString::fromStdString(label));
  return result;
}

void TVi3::ShowIdentity() {
  Edit4->clear();
  std::optional<std::string> text;
  lnk::RunGuarded([&] { text = lnk::ReadIdentityText(); });
  Edit4->setText(text ? QString::fromLatin1(text->c_str()) : QString::fromUtf8("没有连接设备"));
}

void TVi3::Button1Click() { Edit4->setText(QString::fromStdString(lnk::SystemVersionText())); }

void TVi3::typeClick() { ShowIdentity(); }
