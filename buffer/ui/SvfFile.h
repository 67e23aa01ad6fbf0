#pragma once
// The SVF window: an SVF file's text, one file line per text line, editable,
// with word wrap on. The JTAG player reads its lines from here and reports
// errors by line as displayed (a long line that wraps counts as several);
// the bottom panel shows the caret's line numbered the same way so the user
// can find it. A file with very long words (a hex vector of a hundred
// thousand digits) is wrapped anywhere instead of at blanks, so that opening
// and numbering it costs time in its length (buffer::WrapsAnywhere). One of
// the four buffer windows.
#include <cstdint>
#include <string>

#include "buffer/ui/BufferWindows.h"

class QLabel;
class QPlainTextEdit;

class TSvfFileW : public TBufferWindow {
  Q_OBJECT
 public:
  explicit TSvfFileW(QWidget* owner = nullptr);
  ~TSvfFileW() override;

  QPlainTextEdit* RichEdit1 = nullptr;
  QLabel* Panel1 = nullptr;  // "Line:n" of the caret

  // Replaces the text with the file's lines; false (and a message) when the
  // file cannot be read, the text then stays.
  bool LoadFile(const std::string& path);

  // The displayed line number (from 1) of row rowInLine of text line `line`
  // (from 0), counting every wrapped row of the lines before it.
  int64_t DisplayedLine(int line, int rowInLine = 0) const;
  // The displayed line of the caret.
  int64_t CaretDisplayedLine() const;
  // The characters of the text lines the numbering laid out and counted
  // rows of since the last load: the work it did, which a test compares
  // between a text and one four times as long.
  int64_t CharactersLaidOut() const { return laidOut_; }

  // Handlers: the panel follows the caret after a mouse press and after
  // every key release.
  void RichEdit1MouseDown();
  void RichEdit1KeyUp();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCaretLine();
  // Lays `block` out (when it was not yet) and counts its characters.
  void LayOut(const class QTextBlock& block) const;
  mutable int64_t laidOut_ = 0;
};

extern TSvfFileW* SvfFileW;
