#pragma once
// The EPROM engine (windows TP27x, TPW27x, TP27sfx): read, blank check,
// program (a chip-enable pulse path for the 2716 rows, a block path with a
// program pulse per byte and a read-back per 1 KB block for the others),
// verify and the ID code read on the parallel bus image; the electrical
// erase of the rows that have one (W27E, SST27SF/37VF), each pulse followed
// by a read of the whole chip. Options: "speed" (0 "最快" .. 4 "最慢":
// pulses per byte; the windows without a speed choice give one) and the
// range fields.
#include "families/common/Engine.h"
#include "families/memory/RowSupply.h"
#include "families/memory/P27Rows.h"

namespace memory {

// What the windows over this engine do differently.
struct EpromWindow {
  bool vccFromParam = false;        // "vcc=" (above 0) sets the Vcc level; else 5 V
  bool readBackEveryBlock = false;  // every written block is read back (else whole-block starts only)
  bool overCurrentEachBlock = false;  // the over-current check before every block (a fault ends the write)
  const char* readStep = "读...";      // the read's status text
  // The read stops after the block that reaches the length field; the
  // blank check covers the chip's size from the device start, its error
  // address counted from there (the MTP window).
  bool rangedReadAndBlank = false;
};

class P27Engine : public family::Engine, public RowSupply {
 public:
  explicit P27Engine(EpromWindow window = {}) : window_(window) {}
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

 private:
  EpromWindow window_;
};

}  // namespace memory
