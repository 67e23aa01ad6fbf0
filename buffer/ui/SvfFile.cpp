// The SVF window; see SvfFile.h.
#include "buffer/ui/SvfFile.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <fstream>
#include <iterator>
#include <vector>

#include "buffer/SvfText.h"
#include "buffer/FileResult.h"
#include "buffer/ui/FileText.h"
#include "platform/ui/Dialogs.h"
#include "platform/FileRead.h"

TSvfFileW* SvfFileW = nullptr;

TSvfFileW::TSvfFileW(QWidget* owner) : TBufferWindow(owner) {
  setObjectName(QStringLiteral("SvfFileW"));
  setWindowTitle(QStringLiteral("SvfFileW"));
  resize(640, 420);

  RichEdit1 = new QPlainTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  QFont font(QStringLiteral("Fixedsys"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  RichEdit1->setFont(font);
  RichEdit1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->installEventFilter(this);
  RichEdit1->viewport()->installEventFilter(this);

  Panel1 = new QLabel(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameShape(QFrame::Panel);

  LayOutTextOverPanel(RichEdit1, Panel1);

  RegisterBufferWindow(BufferSlot::Svf, this);
  SvfFileW = this;
}

TSvfFileW::~TSvfFileW() {
  UnregisterBufferWindow(BufferSlot::Svf);
  if (SvfFileW == this) SvfFileW = nullptr;
}

bool TSvfFileW::LoadFile(const std::string& path) {
  std::string bytes;
  if (!ReadFileOrSay(path, platform::kSvfTextLimit, bytes)) return false;
  QString text = buffer::DecodeFileText(bytes);
  // One file line per text line, whatever the file's line breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  RichEdit1->setWordWrapMode(buffer::WrapsAnywhere(bytes) ? QTextOption::WrapAnywhere
                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere);
  laidOut_ = 0;
  RichEdit1->setPlainText(text);
  return true;
}

void TSvfFileW::LayOut(const QTextBlock& block) const {
  RichEdit1->document()->documentLayout()->blockBoundingRect(block);
  laidOut_ += block.length();
}

int64_t TSvfFileW::DisplayedLine(int line, int rowInLine) const {
  QTextDocument* document = RichEdit1->document();
  std::vector<int32_t> rows;
  QTextBlock block = document->firstBlock();
  for (int i = 0; i < line && block.isValid(); ++i, block = block.next()) {
    LayOut(block);
    rows.push_back(block.layout() ? block.layout()->lineCount() : 1);
  }
  return buffer::DisplayedLineNumber(rows, size_t(std::max(line, 0)), rowInLine);
}

int64_t TSvfFileW::CaretDisplayedLine() const {
  QTextCursor caret = RichEdit1->textCursor();
  QTextBlock block = caret.block();
  LayOut(block);
  int row = 0;
  if (QTextLayout* layout = block.layout()) {
    QTextLine line = layout->lineForTextPosition(caret.positionInBlock());
    if (line.isValid()) row = line.lineNumber();
  }
  return DisplayedLine(block.blockNumber(), row);
}

void TSvfFileW::ShowCaretLine() { Panel1->setText(QString::fromStdString(buffer::CaretLineCaption(CaretDisplayedLine()))); }

void TSvfFileW::RichEdit1MouseDown() { ShowCaretLine(); }
void TSvfFileW::RichEdit1KeyUp() { ShowCaretLine(); }

bool TSvfFileW::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonPress) {
    // The caret moves when the press is handled; show the line after it.
    RichEdit1->viewport()->removeEventFilter(this);
    QCoreApplication::sendEvent(watched, event);
    RichEdit1->viewport()->installEventFilter(this);
    RichEdit1MouseDown();
    return true;
  }
  if (watched == RichEdit1 && event->type() == QEvent::KeyRelease) RichEdit1KeyUp();
  return TBufferWindow::eventFilter(watched, event);
}
