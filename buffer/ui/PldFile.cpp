// The fuse window; see PldFile.h.
#include "buffer/ui/PldFile.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/SelectedDevice.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/InputDlg.h"
#include "buffer/Jedec.h"

TPldFileW* PldFileW = nullptr;

namespace {

constexpr int FirstFuseColumn = 6;  // "L%04d " before the fuses

QFont FixedFont() {
  QFont font(QStringLiteral("Fixedsys"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace

TPldFileW::TPldFileW(QWidget* owner) : TBufferWindow(owner) {
  setObjectName(QStringLiteral("PldFileW"));
  setWindowTitle(QStringLiteral("PLD缓冲区窗口"));
  resize(400, 420);

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setFont(FixedFont());
  RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
  RichEdit1->setAcceptRichText(false);
  RichEdit1->setReadOnly(true);
  RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  RichEdit1->installEventFilter(this);

  PopupMenu1 = new QMenu(this);
  Fill = PopupMenu1->addAction(QStringLiteral("填充数据"));
  MaxAddr = PopupMenu1->addAction(QStringLiteral("扩展或缩小文件缓冲区"));
  connect(Fill, &QAction::triggered, this, [this] { FillClick(); });
  connect(MaxAddr, &QAction::triggered, this, [this] { MaxAddrClick(); });
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(at)); });
  connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { OnSelectionChange(); });

  Panel1 = new QWidget(this);
  auto* panel = new QHBoxLayout(Panel1);
  panel->setContentsMargins(4, 2, 4, 2);
  Label4 = new QLabel(QStringLiteral("检查和："), Panel1);
  Edit2 = new QLineEdit(Panel1);
  Edit2->setReadOnly(true);
  Label1 = new QLabel(QStringLiteral("光标地址:"), Panel1);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setReadOnly(true);
  panel->addWidget(Label4);
  panel->addWidget(Edit2);
  panel->addWidget(Label1);
  panel->addWidget(Edit1);
  panel->addStretch();

  LayOutTextOverPanel(RichEdit1, Panel1);

  RegisterBufferWindow(BufferSlot::PldFile, this);
  PldFileW = this;
}

TPldFileW::~TPldFileW() {
  UnregisterBufferWindow(BufferSlot::PldFile);
  if (PldFileW == this) PldFileW = nullptr;
}

void TPldFileW::Redraw() {
  RichEdit1->setReadOnly(true);
  RichEdit1->clear();
  RichEdit1->setTextColor(Qt::black);
  resize(520, height());
  FuseCount = int32_t(std::clamp<int64_t>((int64_t(RowCount) + 6) * RowLength, 0, INT32_MAX));
  FuseCount = std::max(FuseCount, LoadedFuses);
  QStringList rows;
  for (const std::string& row : buffer::FuseViewRows(FuseCount, RowLength)) rows << QString::fromStdString(row);
  {
    const QSignalBlocker block(RichEdit1);
    RichEdit1->setPlainText(rows.join(QLatin1Char('\n')));
  }
  QTextCursor caret(RichEdit1->document());
  caret.setPosition(std::min(FirstFuseColumn, RichEdit1->document()->characterCount() - 1));
  RichEdit1->setTextCursor(caret);
  OnSelectionChange();
  ShowFuseChecksum();
}

void TPldFileW::ReadJedec(const std::string& path) {
  if (auto count = buffer::ReadJedec(path, RowLength, RowCount)) FuseCount = LoadedFuses = *count;
}

bool TPldFileW::WriteJedec(const std::string& path) {
  const int32_t fuses = PartFuses > 0 ? PartFuses : LoadedFuses > 0 ? LoadedFuses : FuseCount;
  if (!DeviceLine.empty()) return buffer::WriteJedecForDevice(path, fuses, RowLength, DeviceLine);
  return buffer::WriteJedec(path, fuses, RowLength, VariantIndex);
}

void TPldFileW::ShowFuseChecksum() {
  Edit2->setText(QString::asprintf("%04x", unsigned(buffer::FuseMapChecksum(RowLength, RowCount))));
}

void TPldFileW::OnSelectionChange() {
  QTextCursor caret = RichEdit1->textCursor();
  CursorLine = caret.blockNumber();
  CursorColumn = caret.positionInBlock();
  int64_t fuse = int64_t(CursorLine) * RowLength;
  if (CursorColumn >= FirstFuseColumn && CursorColumn <= RowLength + FirstFuseColumn - 1)
    fuse += CursorColumn - FirstFuseColumn;
  CursorFuse = int32_t(std::clamp<int64_t>(fuse, INT32_MIN, INT32_MAX));
  Edit1->setText(QString::asprintf("%d ", CursorFuse));
}

void TPldFileW::OnKeyPress(QKeyEvent* key) {
  QTextCursor caret = RichEdit1->textCursor();
  const QString typed = key->text().toUpper();
  if (EditLock == 0 && (typed == QLatin1String("0") || typed == QLatin1String("1")) &&
      CursorColumn >= FirstFuseColumn && CursorColumn <= RowLength + FirstFuseColumn - 1 &&
      caret.positionInBlock() < caret.block().length() - 1) {
    if (CursorFuse >= 0 && buffer::InBuffer(uint64_t(CursorFuse))) DataBuffer[CursorFuse] = uint8_t(typed[0].toLatin1());
    QTextCharFormat red;
    red.setForeground(Qt::red);
    const int at = caret.position();
    caret.clearSelection();
    caret.setPosition(at + 1, QTextCursor::KeepAnchor);
    caret.insertText(typed, red);  // overtype: the caret ends after the fuse typed
    RichEdit1->setTextCursor(caret);
    RichEdit1->setTextColor(Qt::black);
  }
  caret = RichEdit1->textCursor();
  caret.clearSelection();
  RichEdit1->setTextCursor(caret);
}

void TPldFileW::OnRichKeyDown(QKeyEvent* key) {
  const bool shift = key->modifiers() & Qt::ShiftModifier;
  switch (key->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
      Redraw();
      break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      if (shift) Redraw();
      break;
    default:
      break;
  }
}

// The two popup items only show the fill dialog, without modality: its
// values are byte addresses and byte values, which the fuse map does not use.
void TPldFileW::FillClick() {
  TInputHexDlg* dialog = buffer::EnsureInputHexDlg();
  dialog->EnableFields(true, true);
  dialog->show();
}

void TPldFileW::MaxAddrClick() {
  TInputHexDlg* dialog = buffer::EnsureInputHexDlg();
  dialog->EnableFields(false, false);
  dialog->show();
}

bool TPldFileW::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
        ((key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) && (key->modifiers() & Qt::ShiftModifier))) {
      OnRichKeyDown(key);
      return true;
    }
    if (!key->text().isEmpty() && key->text()[0].isPrint()) {
      OnKeyPress(key);
      return true;
    }
  }
  return TBufferWindow::eventFilter(watched, event);
}
