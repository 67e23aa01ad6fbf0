#pragma once
// The fuse window "PLD缓冲区窗口": a small fuse map (GAL16V8, GAL20V8, 22V10,
// PALCE) held in DataBuffer one fuse per byte, '0' or '1', shown as numbered
// rows "L%04d " of RowLength fuses. The user toggles fuses by typing 0 or 1
// over them; the panel shows the fuse under the caret and the fuse checksum.
// One of the four buffer windows: whoever creates it calls CloseBufferWindows
// first. The reading and writing of JEDEC files is plain code (Jedec.h).
#include <cstdint>
#include <string>

#include "buffer/ui/BufferWindows.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QTextEdit;
class QWidget;

class TPldFileW : public TBufferWindow {
  Q_OBJECT
 public:
  explicit TPldFileW(QWidget* owner = nullptr);
  ~TPldFileW() override;

  // Controls.
  QTextEdit* RichEdit1 = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* Label4 = nullptr;  // "检查和："
  QLineEdit* Edit2 = nullptr;  // fuse checksum
  QLabel* Label1 = nullptr;  // "光标地址:"
  QLineEdit* Edit1 = nullptr;  // fuse under the caret
  QMenu* PopupMenu1 = nullptr;
  QAction* Fill = nullptr;
  QAction* MaxAddr = nullptr;

  // Fields.
  int32_t EditLock = 0;      // nonzero: typing does nothing
  int32_t CursorColumn = 0;  // caret column in its row line
  int32_t CursorLine = 0;    // caret row
  int32_t CursorFuse = 0;    // fuse number under the caret
  int32_t FuseCount = 0;     // fuses held (the view's rows)
  int32_t PartFuses = 0;     // fuses of the chosen part (0: unknown); a save writes exactly these
  int32_t LoadedFuses = 0;   // fuses of the file loaded (0: the map came from elsewhere);
                             // the view and a save keep them all, whatever the row geometry
  int32_t RowLength = 32;    // fuses per row
  int32_t RowCount = 64;     // rows of the main array
  // Device line of a saved file, set by the device window that filled the
  // map (it knows the chip); empty: chosen by VariantIndex.
  std::string DeviceLine;

  // Re-renders the rows (fuse 0 on) and the checksum.
  void Redraw();
  // Reads a JEDEC file into DataBuffer; a file that cannot be opened changes
  // nothing.
  void ReadJedec(const std::string& path);
  // Writes the fuse map as a JEDEC file: the part's fuses, or without a
  // part the loaded file's (or all the view holds); false when it cannot
  // be written.
  bool WriteJedec(const std::string& path);
  // The fuse checksum into Edit2 ("%04x").
  void ShowFuseChecksum();

  // Handlers.
  void OnKeyPress(QKeyEvent* key);
  void OnSelectionChange();
  void OnRichKeyDown(QKeyEvent* key);
  void FillClick();
  void MaxAddrClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TPldFileW* PldFileW;
