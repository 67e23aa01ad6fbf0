#pragma once
// The operations the serial AVR engines (SPI, high-voltage serial) share,
// over their own view of the chip: a class with `job`, `row` (its layout()
// and flashLast), Status(text), Base() -> the operation skeleton (its current checked)
// with the engine's entry and switch-off, Execute(op) and ShowProgress(),
// RefuseReadLocked() (the lock bits read, avr::RefuseReadLocked with them),
// that is an AvrChipAccess for the block loops. Plain C++, no Qt.
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "families/avr/AvrBlocks.h"
#include "families/avr/AvrEngine.h"
#include "families/common/Operation.h"
#include "families/common/Profile.h"

namespace avr::serial {

inline std::string Printf(const char* format, auto... values) {
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The writes from the buffer (flash, data EEPROM) need a buffer window.
inline family::Needs SharedNeeds(family::OpId id) {
  return {.bufferWindow = id == family::op::Write || id == family::op::WriteData};
}

template <class Chip>
family::Result ReadFlashOp(Chip& chip) {
  chip.Status("读...");
  family::Operation op = chip.Base();
  op.work = [&] {
    chip.RefuseReadLocked();
    ReadFlash(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
    chip.Status("OK");
  };
  return chip.Execute(op);
}

template <class Chip>
family::Result BlankOp(Chip& chip) {
  family::Operation op = chip.Base();
  op.stepText = "检查...";
  op.resetsErrorFlag = true;
  op.work = [&] {
    chip.RefuseReadLocked();
    BlankCheckFlash(chip, chip.row.layout(), chip.ShowProgress());
    chip.Status("OK!");
  };
  return chip.Execute(op);
}

template <class Chip>
family::Result VerifyOp(Chip& chip) {
  chip.Status("校对...");
  family::Operation op = chip.Base();
  op.resetsErrorFlag = true;
  op.work = [&] {
    chip.RefuseReadLocked();
    VerifyFlash(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
    chip.Status("正确!");
  };
  return chip.Execute(op);
}

template <class Chip>
family::Result ReadDataOp(Chip& chip) {
  chip.Status("读EEPROM...");
  family::Operation op = chip.Base();
  op.work = [&] {
    // Lock mode 3 disables the EEPROM's read-out as the flash's.
    chip.RefuseReadLocked();
    ReadEeprom(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
    chip.job.report.Progress(chip.row.flashLast);
    chip.Status("OK");
    chip.job.options.Set(kViewStart, chip.row.layout().eepromOffset());
  };
  return chip.Execute(op);
}

// A write from the buffer: refused without a buffer window; `start` shown,
// the entry with its over-current check, `write`, the progress at the flash
// end, "OK".
template <class Chip, class Write>
family::Result WriteFromBufferOp(Chip& chip, const char* start, Write write) {
  chip.Status(start);
  family::Operation op = chip.Base();
  op.work = [&] {
    write();
    chip.job.report.Progress(chip.row.flashLast);
    chip.Status("OK");
  };
  return chip.Execute(op);
}

template <class Chip>
family::Result IdentifyOp(Chip& chip) {
  family::Operation op = chip.Base();
  op.work = [&] {
    const std::array<uint8_t, 3> id = ReadSignatureBytes(chip);
    chip.job.options.Set(kReadSignature, int64_t(id[0]) | int64_t(id[1]) << 8 | int64_t(id[2]) << 16);
    chip.Status(Printf("ID: %02x,%02x,%02x", id[0], id[1], id[2]));
  };
  return chip.Execute(op);
}

// The operations every serial engine has, by id: the shared ones above and
// the engine's own erase, writes, fuse and lock operations (found beside its
// chip type). Anything else: nullopt, for the engine to run or refuse.
template <class Chip>
std::optional<family::Result> RunSharedOp(family::OpId id, Chip& chip) {
  namespace op = family::op;
  switch (id) {
    case op::Read: return ReadFlashOp(chip);
    case op::Blank: return BlankOp(chip);
    case op::Verify: return VerifyOp(chip);
    case op::Write: return WriteOp(chip);
    case op::Erase: return EraseOp(chip);
    case op::ReadData: return ReadDataOp(chip);
    case op::WriteData: return WriteDataOp(chip);
    case op::WriteConfig: return WriteFuseOp(chip);
    case op::ReadConfig: return ReadFuseOp(chip);
    case op::Protect: return LockOp(chip);
    case op::Identify: return IdentifyOp(chip);
    default: return std::nullopt;
  }
}

}  // namespace avr::serial
