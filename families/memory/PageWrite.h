#pragma once
// The page-write engine of the parallel bus image, for flash memories and
// EEPROMs with software data protection (windows TP29cx, TSst29eex,
// TW29cx, TEmtc29sf00x, TP28cx, TAt28c256x, TP29c256): read and blank check
// from address 0 in 1 KB blocks, the page write (WE# held low, the page's
// bytes loaded with BusPageByte, WE# high, the write-speed wait), verify of
// exactly the pages the write programs, the data protection on and off with
// page 0 saved and loaded again, the chip erase (the six-byte software
// code, or 12 V on OE# with a WE# pulse), the ID code read.
//
// What differs between the windows is a style: the form of the command
// writes (JEDEC cycles or byte writes at 5555h / 2AAAh), the page load (WE#
// held low, or byte by byte with a write strobe), the read-back cadence of
// the write (each 1 KB, each 256 bytes, none), the EMTC unlock before every
// page, the erase. How a command reaches the part is its wiring's: a part
// whose WE# is socket pin 35 or 33 takes strobes there; the AT29C256, whose
// WE# is socket pin 7, takes its command bytes as page loads (WE# low, CE#
// strobed).
//
// A row whose part keeps a boot-block lockout no datasheet at hand shows
// (PageRow::WriteRefusal) refuses its write and erase, naming it, before
// anything reaches the chip.
//
// Options: "speed" (0 "标准速度", 1 "中速", 2 "慢速": 20, 30, 40 ms after a
// page) and the range fields; the length field holds an offset bound: the
// pages that start below it are written and verified.
#include <cstdint>

#include "families/common/Engine.h"
#include "families/memory/RowSupply.h"
#include "families/memory/PageWriteRows.h"

namespace memory {

// The Auto pre-check (a write step ticked needs a buffer window) and a
// button that does nothing.
inline constexpr family::OpId kOpPageAutoCheck = family::op::kFamilyOps + 20;
inline constexpr family::OpId kOpNothing = family::op::kFamilyOps + 21;

enum class CommandForm { JedecCycles, ByteWrites };
enum class PageLoad { HeldWe, ByteStrobes };
enum class ReadBack { Each1K, Each256, None };
enum class PageErase { None, SoftwareCode, HighVoltage };

struct PageWriteStyle {
  CommandForm commands = CommandForm::JedecCycles;
  PageLoad load = PageLoad::HeldWe;
  ReadBack readBack = ReadBack::Each1K;
  PageErase erase = PageErase::SoftwareCode;
  // The erase runs the data protection off first; the second form checks
  // contact again in it.
  bool eraseUnprotects = true;
  bool eraseUnprotectChecksContact = false;
  bool unlockEachPage = false;   // AA 55 A0 before every page (EMTC)
  bool speedChoice = true;       // the "speed" option; else 20 ms after a page
  bool showsRange = true;        // "0 to <last>" in the title
  bool waitBeforeWrite = false;  // 100 ms at the start address before the first page
  int setupVppMillivolts = 0;
  const char* readStep = "正在读!";
  const char* readDone = "OK!";
  const char* verifyDone = "数据正确";
  const char* eraseDone = "OK";
};

class PageWriteEngine : public family::Engine, public RowSupply {
 public:
  explicit PageWriteEngine(const PageWriteStyle& style) : style_(style) {}
  int RowVccMillivolts(const family::Selection& selection, const std::any& row) const override;

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // The write programs the hex window's buffer: without one the buffer
  // holds no file the user looked at (a JEDEC file's fuse map).
  family::Needs NeedsOf(family::OpId op, const family::Job&) const override {
    return {.bufferWindow = op == family::op::Write};
  }
  // The write's range, before anything is switched on.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;

  const PageWriteStyle& style() const { return style_; }

 private:
  PageWriteStyle style_;
};

// A range field as the page windows keep it: a start rounded down to a
// page, the length with the page bits set ("200" on 64-byte pages: 23f).
int64_t PageRangeField(int field, int64_t value, const PageRow& row);

}  // namespace memory
