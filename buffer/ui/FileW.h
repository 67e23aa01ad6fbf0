#pragma once
// The hex window: 256 bytes of DataBuffer at a time as hex and characters,
// overtyping, paging, scrolling, the start-address box and the running
// checksum of the current job. The page rules live in buffer/HexView.h;
// this class wires them to the widgets.
#include <QPointer>
#include <cstdint>

#include "buffer/ui/BufferWindows.h"
#include "buffer/HexView.h"

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QScrollBar;
class QKeyEvent;

class TFileWin : public TBufferWindow {
  Q_OBJECT
 public:
  explicit TFileWin(QWidget* owner = nullptr);
  ~TFileWin() override;

  // Fields other units read and write directly.
  int32_t EditLock = 0;       // nonzero: typing in the view does nothing
  int32_t CursorColumn = 0;   // caret column within its text line (0..72)
  int32_t CursorLine = 0;     // caret line (0..15)
  int32_t CursorAddress = 0;  // buffer index under the caret
  int32_t ViewStart = 0;      // first index shown, multiple of 16 after Redraw
  int32_t& EndAddress;        // last index of the current job, inclusive (the program image's)
  int32_t PageSize = 0;       // bytes per page minus one (Redraw sets 255)
  uint8_t* Data = nullptr;    // always DataBuffer
  uint32_t Checksum = 0;      // byte sum of Data[0 .. EndAddress]

  // Re-renders the page and the three boxes from the fields, with the
  // checksum summed afresh (callers changed the buffer or the job's end).
  void Redraw();
  // Paging: the page and the boxes from ViewStart, with the kept checksum
  // (summed again only when EndAddress changed since).
  void DrawPage();

  // Controls.
  QPlainTextEdit* RichEdit1 = nullptr;
  QScrollBar* ScrollBar1 = nullptr;
  QWidget* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // caret address
  QLineEdit* Edit2 = nullptr;  // checksum
  QLineEdit* Edit3 = nullptr;  // start address
  QLabel* Label1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Fill = nullptr;
  QAction* MaxAddr = nullptr;
  QAction* N1 = nullptr;

  QWidget* TextArea() const override;

  // Handlers.
  void OnKeyPress(char key);
  void OnSelectionChange();
  void OnRichKeyDown(int key);  // Qt key code
  void Edit3Exit();
  void Edit3KeyD(int key);
  void ScrollBar1Change(int position);
  void ScrollBar1OnScroll(bool endOfScroll);
  void FillClick();
  void MaxAddrClick();
  void N1Click();

  // The user changed the buffer (typed over a byte, filled a range): it no
  // longer holds a failed load, and the title stops saying so.
  void BufferEdited();
  // The buffer was written other than by typing in this window (a replace,
  // a read from a stream): the kept checksum no longer holds and is summed
  // afresh when it is next shown.
  void BufferWritten() { checksum_.Invalidate(); }

  // Text of the page as shown (tests).
  QString PageText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCaretFields();
  bool redrawing_ = false;
  // The page as its last full draw left it: no byte typed in red since.
  bool pagePlain_ = false;
  buffer::KeptChecksum checksum_;
};

// The hex window, or nullptr while it does not exist.
extern TFileWin* FileWin;
