// The fuse-map windows' fuse window.
#include "families/pld/ui/FuseMapWindow.h"

#include <stdexcept>

#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/PldFile.h"

namespace {

const pld::FuseMapEngine& FuseMapEngineOf(const family::WindowProfile& profile) {
  const auto* engine = dynamic_cast<const pld::FuseMapEngine*>(profile.engine.get());
  if (!engine) throw std::logic_error("a fuse-map window needs the fuse-map engine");
  return *engine;
}

void NewFuseWindow() {
  CloseBufferWindows();
  new TPldFileW(nullptr);
}

}  // namespace

TFuseMapWindow::TFuseMapWindow(const family::WindowProfile& profile, QWidget* owner)
    : TProfiledWindow(profile, owner), engine_(FuseMapEngineOf(profile)) {}

void TFuseMapWindow::ShowRowInFuseWindow() {
  const pld::FuseMapRow& row = Row();
  PldFileW->RowLength = row.rowCount;
  PldFileW->RowCount = row.rowBits;
  PldFileW->DeviceLine = row.jedecDevice;
  PldFileW->PartFuses = engine_.MapFuses(row);
}

void TFuseMapWindow::SetupDevice() {
  TProfiledWindow::SetupDevice();
  if (!HasRow()) return;
  if (!PldFileW) NewFuseWindow();  // the engine's set-up filled a new map
  ShowRowInFuseWindow();
  PldFileW->setWindowTitle(QString::fromUtf8(Row().name));
  PldFileW->Redraw();
  PldFileW->ShowWindow();
}

void TFuseMapWindow::AfterRun(family::OpId op, const family::Result& result) {
  if (!HasRow()) return;
  if (op == family::op::Read && result.outcome != family::Outcome::Refused) {
    // The map in the buffer is the chip's now, whatever the window showed.
    NewFuseWindow();
    ShowRowInFuseWindow();
    if (result.outcome == family::Outcome::Done) PldFileW->FuseCount = engine_.MapFuses(Row());
    PldFileW->LoadedFuses = 0;  // the chip's map replaces the file's
    PldFileW->Redraw();
    PldFileW->ShowWindow();
  }
  if (op == family::op::Verify && PldFileW && result.outcome != family::Outcome::Refused) PldFileW->ShowWindow();
}
