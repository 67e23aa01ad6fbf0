// The hex window: widgets and handlers over the page rules of HexView.
#include "buffer/ui/FileW.h"

#include "buffer/LoadState.h"

#include <QAbstractSlider>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "buffer/DataBuffer.h"
#include "buffer/HexView.h"

TFileWin* FileWin = nullptr;

namespace {
QString Hex(const char* format, long long value) { return QString::asprintf(format, value); }

void SetBackground(QLineEdit* edit, const QColor& color) {
  if (edit->palette().color(QPalette::Base) == color) return;  // no restyle for nothing
  QPalette p = edit->palette();
  p.setColor(QPalette::Base, color);
  edit->setPalette(p);
}
}  // namespace

TFileWin::TFileWin(QWidget* owner) : TBufferWindow(owner), EndAddress(buffer::ProgramImage().jobEnd) {
  EndAddress = 0;  // a new hex window starts a new job
  setObjectName(QStringLiteral("FileWin"));
  setWindowTitle(QStringLiteral("二进制缓冲区窗口"));
  resize(640, 420);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setFont(fixed);
  RichEdit1->setReadOnly(true);
  RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  RichEdit1->installEventFilter(this);

  ScrollBar1 = new QScrollBar(Qt::Vertical, this);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1->setRange(0, 0);
  ScrollBar1->setPageStep(1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* row = new QHBoxLayout(Panel1);
  row->setContentsMargins(4, 2, 4, 2);
  Label4 = new QLabel(QStringLiteral("检查和："), Panel1);
  Edit2 = new QLineEdit(Panel1);
  Edit2->setReadOnly(true);
  Label1 = new QLabel(QStringLiteral("光标地址:"), Panel1);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setReadOnly(true);
  Label3 = new QLabel(QStringLiteral("起始地址："), Panel1);
  Edit3 = new QLineEdit(Panel1);
  Edit3->installEventFilter(this);
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) {
    e->setFont(fixed);
    e->setMaximumWidth(110);
  }
  row->addWidget(Label4);
  row->addWidget(Edit2);
  row->addSpacing(12);
  row->addWidget(Label1);
  row->addWidget(Edit1);
  row->addSpacing(12);
  row->addWidget(Label3);
  row->addWidget(Edit3);
  row->addStretch(1);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(RichEdit1, 0, 0);
  grid->addWidget(ScrollBar1, 0, 1);
  grid->addWidget(Panel1, 1, 0, 1, 2);

  PopupMenu1 = new QMenu(this);
  Fill = PopupMenu1->addAction(QStringLiteral("填充数据"));
  MaxAddr = PopupMenu1->addAction(QStringLiteral("扩展或缩小文件缓冲区"));
  N1 = PopupMenu1->addAction(QStringLiteral("计算和"));
  Fill->setObjectName(QStringLiteral("Fill"));
  MaxAddr->setObjectName(QStringLiteral("MaxAddr"));
  N1->setObjectName(QStringLiteral("N1"));
  connect(Fill, &QAction::triggered, this, [this] { FillClick(); });
  connect(MaxAddr, &QAction::triggered, this, [this] { MaxAddrClick(); });
  connect(N1, &QAction::triggered, this, [this] { N1Click(); });
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->exec(RichEdit1->viewport()->mapToGlobal(pos)); });

  connect(RichEdit1, &QPlainTextEdit::cursorPositionChanged, this, [this] { OnSelectionChange(); });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int pos) { ScrollBar1Change(pos); });
  connect(ScrollBar1, &QScrollBar::sliderReleased, this, [this] { ScrollBar1OnScroll(true); });

  RegisterBufferWindow(BufferSlot::Hex, this);
}

TFileWin::~TFileWin() {
  UnregisterBufferWindow(BufferSlot::Hex);
  if (FileWin == this) FileWin = nullptr;
}

QWidget* TFileWin::TextArea() const { return RichEdit1; }

QString TFileWin::PageText() const { return RichEdit1->toPlainText(); }

void TFileWin::Redraw() {
  Checksum = checksum_.Recompute(EndAddress);
  DrawPage();
}

void TFileWin::DrawPage() {
  redrawing_ = true;
  RichEdit1->setReadOnly(true);
  RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  ViewStart = buffer::ClampViewStart(ViewStart);
  PageSize = 255;
  // The scroll bar follows the job's end; a position it has to change
  // moves the view to that position's page (through ScrollBar1Change).
  ScrollBar1->setMaximum(EndAddress > 0 ? EndAddress / 256 : 0);
  ScrollBar1->setValue(ViewStart / 256);
  ViewStart = buffer::ClampViewStart(ViewStart);
  Edit3->setText(Hex("%llx", ViewStart));
  SetBackground(Edit3, Qt::white);

  Checksum = checksum_.For(EndAddress);
  const QString sum = Hex("%8llx", Checksum);
  if (Edit2->text() != sum) {  // paging keeps the sum: nothing to paint at once
    Edit2->setText(sum);
    Edit2->repaint();
  }

  {
    const QSignalBlocker block(RichEdit1);
    // A page that shows the same text, plain, is not laid out again (a
    // redraw follows every job, most of which leave the page as it was).
    const QString page = QString::fromLatin1(buffer::HexPageText(ViewStart));
    if (!pagePlain_ || RichEdit1->toPlainText() != page) RichEdit1->setPlainText(page);
    pagePlain_ = true;
    QTextCursor c = RichEdit1->textCursor();
    c.setPosition(std::min(buffer::kHexFirstDigitColumn, RichEdit1->document()->characterCount() - 1));
    RichEdit1->setTextCursor(c);
  }
  ShowCaretFields();
  redrawing_ = false;
}

void TFileWin::ShowCaretFields() {
  const QTextCursor c = RichEdit1->textCursor();
  const int pos = c.selectionStart();
  const QTextBlock block = RichEdit1->document()->findBlock(pos);
  CursorLine = block.blockNumber();
  CursorColumn = pos - block.position();
  CursorAddress = static_cast<int32_t>(buffer::CaretAddress(CursorLine, CursorColumn, ViewStart));
  Edit1->setText(Hex("%llx ", CursorAddress));
}

void TFileWin::OnSelectionChange() {
  ShowCaretFields();
  Checksum = checksum_.For(EndAddress);
  Edit2->setText(Hex("%8llx", Checksum));
}

void TFileWin::BufferEdited() {
  if (!buffer::CurrentPartialLoad()) return;
  buffer::ClearPartialLoad();
  const QString title = windowTitle();
  const int mark = title.indexOf(QString::fromUtf8(buffer::kFailedLoadTitleMark));
  if (mark >= 0) setWindowTitle(title.left(mark));
}

void TFileWin::OnKeyPress(char key) {
  if (EditLock == 0) {
    QTextCursor c = RichEdit1->textCursor();
    const int p = c.selectionStart();
    const QTextBlock block = RichEdit1->document()->findBlock(p);
    std::string line = block.text().toStdString();
    const int column = p - block.position();
    const int64_t lineAddress = int64_t(ViewStart) + 16 * int64_t(block.blockNumber());
    if (auto typed = buffer::OvertypeKey(line, column, key, lineAddress)) {
      checksum_.ByteChanged(typed->address, typed->previous, typed->value);
      BufferEdited();
      QTextCharFormat red;
      red.setForeground(Qt::red);
      pagePlain_ = false;
      {
        const QSignalBlocker blockSignals(RichEdit1);
        for (int col : {typed->digitColumn, typed->charColumn}) {
          QTextCursor edit(RichEdit1->document());
          edit.setPosition(block.position() + col);
          edit.setPosition(block.position() + col + 1, QTextCursor::KeepAnchor);
          edit.insertText(QString(QChar::fromLatin1(line[size_t(col)])), red);
        }
      }
      QTextCursor caret = RichEdit1->textCursor();
      caret.setPosition(block.position() + typed->caretColumn);
      {
        const QSignalBlocker blockSignals(RichEdit1);
        RichEdit1->setTextCursor(caret);
      }
      OnSelectionChange();  // the caret moved: address and checksum follow
    }
  }
  QTextCursor c = RichEdit1->textCursor();
  if (c.hasSelection()) {
    c.setPosition(c.selectionStart());
    RichEdit1->setTextCursor(c);
  }
}

void TFileWin::OnRichKeyDown(int key) {
  switch (key) {
    case Qt::Key_Home: ViewStart = 0; break;
    case Qt::Key_End: ViewStart = buffer::EndViewStart(EndAddress); break;
    case Qt::Key_PageDown: ViewStart = buffer::ClampViewStart(int64_t(ViewStart) + PageSize + 1); break;
    case Qt::Key_PageUp:
      if (ViewStart >= PageSize) ViewStart -= PageSize + 1;
      break;
    default: return;
  }
  DrawPage();
}

void TFileWin::Edit3Exit() {
  if (auto start = buffer::ParseLeadingHex(Edit3->text().toStdString())) ViewStart = buffer::ClampViewStart(*start);
  DrawPage();
}

void TFileWin::Edit3KeyD(int key) {
  if (key == 13 || key == Qt::Key_Return || key == Qt::Key_Enter) Edit3Exit();
}

void TFileWin::ScrollBar1Change(int position) {
  ViewStart = static_cast<int32_t>(std::min<int64_t>(int64_t(position) * (PageSize + 1), buffer::kMaxViewStart));
  Edit3->setText(Hex("%llx", ViewStart));
  SetBackground(Edit3, Qt::yellow);
  // A user's scroll step other than a drag ends at once; a drag ends on release.
  if (!redrawing_ && !ScrollBar1->isSliderDown()) {
    QTimer::singleShot(0, this, [this] { ScrollBar1OnScroll(true); });
  }
}

void TFileWin::ScrollBar1OnScroll(bool endOfScroll) {
  if (endOfScroll) DrawPage();
}

bool TFileWin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichEdit1 && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_PageDown:
      case Qt::Key_PageUp:
        OnRichKeyDown(key->key());
        return false;  // the caret moves as usual as well
      case Qt::Key_Return:
      case Qt::Key_Enter:
        return true;
      default: break;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text[0].isPrint()) {
      OnKeyPress(text[0].unicode() < 128 ? char(text[0].unicode()) : '\0');
      return true;
    }
  } else if (watched == Edit3) {
    if (event->type() == QEvent::FocusOut) {
      Edit3Exit();
    } else if (event->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(event)->key();
      if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        Edit3KeyD(13);
        return true;
      }
    }
  }
  return TBufferWindow::eventFilter(watched, event);
}
