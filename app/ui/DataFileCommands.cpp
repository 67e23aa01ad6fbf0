// The main window's load and save commands: the open/save dialogs, the
// format dialog, the dispatch by format to the readers and writers, and
// the hex window they fill. The readers and writers themselves are plain
// code (BinFile, CdsFile, HexFile); this file shows their messages and
// updates the window.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>
#include <cstdio>
#include <algorithm>
#include <istream>
#include <iterator>
#include <ostream>

#include "app/ui/Main.h"
#include "buffer/BinFile.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/CdsFile.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/HexFile.h"
#include "buffer/HexLoadHooks.h"
#include "buffer/LoadState.h"
#include "buffer/ui/PldLoad.h"
#include "buffer/ui/fformat.h"
#include "families/common/ui/ProfiledWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/Paths.h"

namespace {

const char* const OpenFilter =
    "*.* (*);;*.bin  二进制格式 (*.bin *.BIN);;*.hex  Intel 十六进制 (*.hex *.HEX);;"
    "*.jed  可编程逻辑器件 (*.jed *.JED)";
const char* const SaveFilter = "*.* (*)";
const char* const NoSaveRange = "缓冲区终止地址无效，没有存盘！";

void Show(const buffer::FileResult& r) {
  if (r.message.empty()) return;
  if (r.plainBox) platform::ShowMessageBox(QString::fromStdString(r.message));
  else platform::ShowMessage(QString::fromStdString(r.message));
}

buffer::PreFill CurrentPreFill() { return FileFormat ? FileFormat->PreFillChoice() : buffer::PreFill::Ones; }

// The hex window of a load: created (after closing any other buffer
// window) when there is none, titled with the file name and shown.
void OpenHexWindow() {
  if (!FileWin) {
    CloseBufferWindows();
    FileWin = new TFileWin();
    FileWin->EditLock = 0;
  }
  FileWin->setWindowTitle(QString::fromStdString(buffer::DataFileTitle(MainForm->FileName)));
  FileWin->Data = DataBuffer;
  FileWin->ShowWindow(true);
}

void ShowLoaded(int32_t end, bool setEnd) {
  FileWin->Data = DataBuffer;
  if (setEnd) FileWin->EndAddress = end;
  FileWin->ViewStart = 0;
  FileWin->Redraw();
}

// A whole-buffer load's result: a failure is shown and changes nothing;
// otherwise the hex window shows the loaded range, then, with
// `showMessage`, the reader's message.
bool ShowLoad(const buffer::FileResult& r, bool showMessage) {
  if (!r.ok) {
    Show(r);
    return false;
  }
  MainForm->LoadedEnd = r.loadedEnd;
  buffer::ClearPartialLoad();  // a whole file
  OpenHexWindow();
  ShowLoaded(r.loadedEnd, true);
  if (showMessage) Show(r);
  return true;
}

bool LoadBin(int32_t mask, int32_t value) {
  return ShowLoad(
      buffer::LoadBinFile(MainForm->FileName, static_cast<uint32_t>(MainForm->LoadStart), mask, value, CurrentPreFill()),
      true);
}

bool LoadCds() {
  return ShowLoad(buffer::LoadCdsFile(MainForm->FileName, static_cast<uint32_t>(MainForm->LoadStart), CurrentPreFill()),
                  false);
}

// `userLoad` false: the start-up's reload of the remembered file, which no
// window takes configuration, IDs or data EEPROM from (the user did not
// give it to the chip chosen now).
bool LoadHex(bool userLoad) {
  const auto loadStart = static_cast<uint32_t>(MainForm->LoadStart);
  buffer::HexCapture stored = buffer::HexLoadCapture();
  buffer::FileResult r = buffer::LoadIntelHexFile(MainForm->FileName, loadStart, CurrentPreFill(), &stored);
  if (!r.ok) {  // nothing was loaded
    Show(r);
    return false;
  }
  // A load that ended with an error keeps what it read before it, but the
  // buffer is not the file: the title says so, and writes ask first.
  if (r.message.empty()) buffer::ClearPartialLoad();
  else buffer::SetPartialLoad(MainForm->FileName, r.message);
  OpenHexWindow();
  if (r.endSet) MainForm->LoadedEnd = r.loadedEnd;
  if (userLoad) buffer::NotifyHexLoaded(stored, loadStart);
  Show(r);
  ShowLoaded(r.loadedEnd, r.endSet);
  // What the chosen chip's window takes of the file, and what it will not
  // program, is named.
  if (userLoad) family::NoteHexLoad(std::move(stored.runs));
  return true;
}

// A JEDEC file replaces the buffer's fuse map: a failed data-file load
// that the buffer held before is gone (the hex window's title follows).
bool LoadJedec(const std::string& path) {
  const bool loaded = buffer::LoadJedecFile(path);
  if (loaded) {
    if (FileWin) FileWin->BufferEdited();
    buffer::ClearPartialLoad();
  }
  return loaded;
}

// Writes the HEX file of DataBuffer[0 .. end].
bool SaveHexTo(const std::string& path, int64_t end) {
  buffer::FileResult r = buffer::SaveIntelHexFile(path, end);
  Show(r);
  return r.ok;
}

// The end of a HEX save: the hex window's job end, or without a hex
// window (a fuse-map window is open) the end typed in the format dialog.
bool HexSaveEnd(int64_t& end) {
  if (FileWin) {
    end = FileWin->EndAddress;
    return true;
  }
  if (FileFormat && FileFormat->EndParsed) {
    end = FileFormat->EndValue;
    return true;
  }
  platform::ShowMessageBox(QString::fromUtf8(NoSaveRange));
  return false;
}

// Writes DataBuffer[start .. end] of the format dialog. Both are read as
// the unsigned numbers typed (an end of 80000000h or more is no negative
// number) and cut to the buffer's last index; a start above the end, or no
// range typed at all, writes nothing and says so (the file name stays).
bool SaveBinTo(const std::string& path) {
  if (!FileFormat || !FileFormat->EndParsed) {
    platform::ShowMessageBox(QString::fromUtf8(NoSaveRange));
    return false;
  }
  const uint32_t start = std::min(static_cast<uint32_t>(FileFormat->StartValue), DataBufferLastIndex);
  const uint32_t end = std::min(static_cast<uint32_t>(FileFormat->EndValue), DataBufferLastIndex);
  if (start > end) {
    platform::ShowMessageBox(QString::fromUtf8(NoSaveRange));
    return false;
  }
  buffer::FileResult r = buffer::SaveBinFile(path, start, end);
  Show(r);
  return r.ok;
}

// The file of a load or save (the file dialog from ProgramDir) and the
// format dialog preset from its extension; nullptr when none was chosen.
TFileFormat* ChooseFile(bool save, std::string& path) {
  QString dir = QString::fromStdString(platform::ProgramDir());
  // A save starts in the data file's folder, where its side files are.
  if (save && MainForm) {
    const QFileInfo data(QString::fromStdString(MainForm->FileName));
    if (data.isAbsolute() && data.dir().exists()) dir = data.absolutePath();
  }
  std::optional<QString> chosen =
      save ? platform::Dialogs().saveFileName(QStringLiteral("存盘缓冲区"), dir, QString::fromUtf8(SaveFilter))
           : platform::Dialogs().openFileName(QStringLiteral("装载文件"), dir, QString::fromUtf8(OpenFilter));
  if (!chosen || chosen->isEmpty()) return nullptr;
  path = chosen->toStdString();
  TFileFormat* dlg = buffer::EnsureFileFormat(MainForm);
  dlg->SelectByExtension(path);
  return dlg;
}

}  // namespace

void TMainForm::LoadFileClick() {
  std::string path;
  TFileFormat* dlg = ChooseFile(false, path);
  if (!dlg) return;
  dlg->Edit1->setText(QStringLiteral("000000"));
  dlg->Edit2->setText(QStringLiteral("ffffff"));
  platform::RunModal(*dlg);
  const int item = dlg->FormatIndex();
  if (item < 0) return;
  FormatCode = buffer::FormatCode(static_cast<buffer::FormatItem>(item));

  // The file name follows the load; a load that could not read the file
  // leaves the previous name.
  const std::string previous = FileName;
  FileName = path;
  bool loaded = false;
  if (buffer::IsSvfFile(path)) {
    loaded = buffer::LoadSvfFile(path);
  } else {
    switch (static_cast<buffer::FormatItem>(item)) {
      case buffer::FormatItem::Hex:
      case buffer::FormatItem::Mhx: loaded = LoadHex(true); break;
      case buffer::FormatItem::Jed: loaded = LoadJedec(path); break;
      case buffer::FormatItem::Cds: loaded = LoadCds(); break;
      case buffer::FormatItem::Bin: loaded = LoadBin(dlg->LaneMask, dlg->LaneValue); break;
    }
  }
  if (!loaded) FileName = previous;
}

void TMainForm::SaveBufClick() {
  std::string path;
  TFileFormat* dlg = ChooseFile(true, path);
  if (!dlg) return;
  dlg->RadioGroup2->setEnabled(false);
  char end[16] = "000000";
  if (FileWin) std::snprintf(end, sizeof end, "%06x", static_cast<unsigned>(FileWin->EndAddress));
  dlg->Edit2->setText(QString::fromLatin1(end));
  platform::RunModal(*dlg);
  const int item = dlg->FormatIndex();
  if (item < 0) return;

  bool saved = false;
  switch (static_cast<buffer::FormatItem>(item)) {
    case buffer::FormatItem::Hex: {
      int64_t last = 0;
      if (HexSaveEnd(last)) saved = SaveHexTo(path, last);
      break;
    }
    case buffer::FormatItem::Bin: saved = SaveBinTo(path); break;
    case buffer::FormatItem::Jed:
      // Fuse maps live in the fuse-map windows; without one there is none to write.
      if (BufferWindow(BufferSlot::PldFile) || BufferWindow(BufferSlot::LargePld)) saved = buffer::SaveJedecFile(path);
      else platform::ShowMessage(QString::fromUtf8(buffer::msg::CannotSaveInFormat));
      break;
    case buffer::FormatItem::Cds:
    case buffer::FormatItem::Mhx:
      // Read-only formats: nothing is written, and the user is told so.
      platform::ShowMessage(QString::fromUtf8(buffer::msg::CannotSaveInFormat));
      break;
  }
  // The name changes only when the file was written.
  if (saved) FileName = path;
}

void TMainForm::LoadBinFile(int32_t mask, int32_t value) { LoadBin(mask, value); }

void TMainForm::SaveBinFile() { SaveBinTo(FileName); }

void TMainForm::LoadHexFile(bool userLoad) { LoadHex(userLoad); }

bool TMainForm::ReadIntelHex(std::istream& in) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  buffer::HexCapture stored = buffer::HexLoadCapture();
  buffer::FileResult r = buffer::ReadIntelHex(text, static_cast<uint32_t>(LoadStart), CurrentPreFill(), &stored);
  if (FileWin) FileWin->BufferWritten();  // whether or not the end moves
  if (r.endSet) {
    LoadedEnd = r.loadedEnd;
    if (FileWin) FileWin->EndAddress = r.loadedEnd;
  }
  if (r.ok) buffer::NotifyHexLoaded(stored, static_cast<uint32_t>(LoadStart));
  Show(r);
  return r.ok;
}

void TMainForm::SaveHexFile() {
  int64_t end = 0;
  if (HexSaveEnd(end)) SaveHexTo(FileName, end);
}

void TMainForm::WriteIntelHex(std::ostream& out, const uint8_t* data, int32_t end) {
  if (!data) return;
  // Inside DataBuffer the end is cut to its used range; any other block is
  // the caller's, end + 1 bytes long.
  const bool inBuffer = data >= DataBuffer && data < DataBuffer + DataBufferSize;
  const size_t size = inBuffer ? size_t(DataBufferLastIndex) + 1 - size_t(data - DataBuffer)
                               : (end >= 0 ? size_t(end) + 1 : 0);
  buffer::WriteIntelHexPieces(std::span<const uint8_t>(data, size), end, [&](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return bool(out);
  });
}

void TMainForm::LoadJedecFile() { LoadJedec(FileName); }

void TMainForm::LoadSvfFile() { buffer::LoadSvfFile(FileName); }
