#include "app/ui/FindReplace.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/ui/Main.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/SearchText.h"
#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/ui/Dialogs.h"

TFindReplaceDialog::TFindReplaceDialog(bool replace, QWidget* owner) : QDialog(owner), replace_(replace) {
  setObjectName(replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
  setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("查找"));
  setModal(false);
  auto* grid = new QGridLayout;
  FindEdit = new QLineEdit(this);
  grid->addWidget(new QLabel(QStringLiteral("查找内容:"), this), 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  auto* buttons = new QVBoxLayout;
  FindNextBtn = new QPushButton(QStringLiteral("查找下一个"), this);
  FindNextBtn->setDefault(true);
  buttons->addWidget(FindNextBtn);
  if (replace) {
    ReplaceEdit = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("替换为:"), this), 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1);
    ReplaceBtn = new QPushButton(QStringLiteral("替换"), this);
    ReplaceAllBtn = new QPushButton(QStringLiteral("全部替换"), this);
    buttons->addWidget(ReplaceBtn);
    buttons->addWidget(ReplaceAllBtn);
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { if (OnReplace) OnReplace(); });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { if (OnReplace) OnReplace(); });
  }
  CancelBtn = new QPushButton(QStringLiteral("取消"), this);
  buttons->addWidget(CancelBtn);
  buttons->addStretch();
  auto* all = new QHBoxLayout(this);
  all->addLayout(grid);
  all->addLayout(buttons);
  connect(FindNextBtn, &QPushButton::clicked, this, [this] { if (OnFind) OnFind(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindReplaceDialog::FindText() const { return FindEdit->text(); }
QString TFindReplaceDialog::ReplaceText() const { return ReplaceEdit ? ReplaceEdit->text() : QString(); }
void TFindReplaceDialog::SetFindText(const QString& text) { FindEdit->setText(text); }
void TFindReplaceDialog::SetReplaceText(const QString& text) {
  if (ReplaceEdit) ReplaceEdit->setText(text);
}

namespace {

QPointer<TFindReplaceDialog> g_find, g_replace;

TFindReplaceDialog* MakeDialog(QPointer<TFindReplaceDialog>& slot, bool replace) {
  if (!slot) {
    slot = new TFindReplaceDialog(replace, MainForm);
    slot->setWindowFlag(Qt::Tool);
    if (replace) {
      slot->OnFind = [] { if (MainForm) MainForm->OnRePlaceFind(); };
      slot->OnReplace = [] { if (MainForm) MainForm->OnRePlace(); };
    } else {
      slot->OnFind = [] { if (MainForm) MainForm->OnFind(); };
    }
  }
  return slot;
}

// The text area of the buffer window (plain or rich), or nothing.
struct TextArea {
  QPlainTextEdit* plain = nullptr;
  QTextEdit* rich = nullptr;
  explicit operator bool() const { return plain || rich; }
  QTextCursor cursor() const { return plain ? plain->textCursor() : rich->textCursor(); }
  void setCursor(const QTextCursor& c) const {
    if (plain) plain->setTextCursor(c);
    else rich->setTextCursor(c);
  }
  QString text() const { return plain ? plain->toPlainText() : rich->toPlainText(); }
  void setText(const QString& t) const {
    if (plain) plain->setPlainText(t);
    else rich->setPlainText(t);
  }
  QTextDocument* document() const { return plain ? plain->document() : rich->document(); }
};

TextArea ActiveTextArea() {
  TextArea a;
  TBufferWindow* w = ActiveBufferWindow();
  if (!w) return a;
  QWidget* area = w->TextArea();
  a.plain = qobject_cast<QPlainTextEdit*>(area);
  if (!a.plain) a.rich = qobject_cast<QTextEdit*>(area);
  return a;
}

// One search step on the active buffer window; false when nothing was found.
bool Search(const QString& what, bool caretHomeWhenNotFound) {
  TextArea area = ActiveTextArea();
  if (!area) return false;
  QTextCursor c = area.cursor();
  const int selStart = c.selectionStart(), selLength = c.selectionEnd() - c.selectionStart();
  const QString text = area.text();
  buffer::FindResult r = buffer::FindNext(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                              size_t(text.size())),
                                          std::u16string_view(reinterpret_cast<const char16_t*>(what.utf16()),
                                                              size_t(what.size())),
                                          selStart, selLength);
  MainForm->FindStart = r.findStart;
  MainForm->FindLength = r.findLength;
  MainForm->FindPos = r.findPos;
  if (r.findPos < 0) {
    platform::ShowMessageBox(QString::fromUtf8(buffer::NotFoundText));
    if (caretHomeWhenNotFound) {
      c.setPosition(0);
      area.setCursor(c);
    }
    platform::MessageBeep();
    return false;
  }
  c.setPosition(r.findPos);
  c.setPosition(r.findPos + int(what.size()), QTextCursor::KeepAnchor);
  area.setCursor(c);
  return true;
}

}  // namespace

TFindReplaceDialog* FindDialog1() { return MakeDialog(g_find, false); }
TFindReplaceDialog* ReplaceDialog1() { return MakeDialog(g_replace, true); }

void TMainForm::S1Click() {
  TFindReplaceDialog* d = FindDialog1();
  d->show();
  d->raise();
  d->activateWindow();
}

void TMainForm::R1Click() {
  TFindReplaceDialog* d = ReplaceDialog1();
  d->show();
  d->raise();
  d->activateWindow();
}

void TMainForm::S2Click() { OnFind(); }

void TMainForm::OnFind() { Search(FindDialog1()->FindText(), true); }

void TMainForm::OnRePlaceFind() { Search(ReplaceDialog1()->FindText(), false); }

void TMainForm::OnRePlace() {
  TextArea area = ActiveTextArea();
  if (!area) return;
  const QString replacement = ReplaceDialog1()->ReplaceText();
  // Replace writes one byte at the hex window's cursor: it means nothing in
  // the fuse-map and text windows, whose text is not the buffer's bytes.
  TBufferWindow* w = ActiveBufferWindow();
  if (!FileWin || w != FileWin) {
    platform::ShowMessageBox(QString::fromUtf8(buffer::CannotReplaceText));
    return;
  }
  buffer::ReplaceCheck check = buffer::CheckReplace(
      std::u16string_view(reinterpret_cast<const char16_t*>(replacement.utf16()), size_t(replacement.size())),
      FileWin->CursorColumn);
  if (!check.ok) {
    platform::ShowMessageBox(QString::fromUtf8(check.message));
    return;
  }
  const int32_t index = FileWin->CursorAddress;
  if (index < 0 || uint32_t(index) > DataBufferLastIndex) {
    platform::ShowMessageBox(QString::fromUtf8(buffer::CannotReplaceText));
    return;
  }
  (FileWin->Data ? FileWin->Data : DataBuffer)[index] = check.byte;
  FileWin->BufferWritten();
  // The two characters from the caret on give way to the replacement; the
  // text is then set anew, which puts the caret at the start.
  QTextCursor c = area.cursor();
  const int at = c.selectionStart();
  c.setPosition(at);
  c.setPosition(std::min(at + 2, area.document()->characterCount() - 1), QTextCursor::KeepAnchor);
  c.insertText(replacement);
  area.setText(area.text());
}
