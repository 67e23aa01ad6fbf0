#pragma once
// The command-set flash engine (windows TPi28fxxx, TPi28f001x, TSst28vf040)
// over the rows of families/memory/CommandFlashRows.h. Read, blank check
// and verify as the byte-wide bus reads them; the write is one loop of
// "command byte, data byte, next address" with the part's program time
// after each byte; the row's algorithm gives the rest:
// - QuickPulse (28F010 generation): Vpp on pin 5 for erase and write;
//   every written block read back and its differing bytes programmed again
//   up to the part's pulses; the chip erase of the datasheet: every byte to
//   00h, then erase pulses, each followed by the erase verify (A0h) of
//   every address from the first one not yet erased, up to the part's
//   pulses (" %d%" while it runs, "OK", or "Bad!!!" with ErrorFlag 1);
// - BootBlock (28F001BX / 28F002BC): blocks erased one by one from the
//   row's table and polled through the status register (SR7 ready; SR5,
//   SR4, SR3 or no ready in 101 polls fail); the write switches the boot
//   pin in beside Vpp for the boot block only, nothing read back but the
//   status after each block; the boot pin needs the programmer's second Vpp
//   pin (refused before anything is switched where it has none);
// - Protected (SST28SF040A type): the seven protection reads before every
//   erase and write; chip or sector erase ("eraseMode" 0 or 1); every
//   written block read back.
// The ID button reads the codes with 12 V on A9 (not on the Protected
// rows).
#include "families/common/Engine.h"
#include "families/memory/CommandFlashRows.h"
#include "families/memory/RowSupply.h"

namespace memory {

// "擦除方式": 0 the chip erase, 1 sector by sector.
inline constexpr const char* kEraseModeOption = "eraseMode";

class CommandFlashEngine : public family::Engine, public RowSupply {
 public:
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
  void Close(family::Job& job) override;
};

}  // namespace memory
