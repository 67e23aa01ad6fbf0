// High-voltage serial programming of the 8-pin AVR parts.
#include "families/avr/AvrHvsp.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "families/avr/AvrBlocks.h"
#include "families/avr/AvrEngine.h"
#include "families/avr/AvrProtocol.h"
#include "families/avr/AvrSeat.h"
#include "families/avr/AvrTexts.h"
#include "families/avr/AvrSerialOps.h"
#include "families/common/ConfigCompare.h"
#include "families/common/Engine.h"
#include "families/common/Operation.h"
#include "families/common/Profile.h"
#include "families/common/RowKit.h"
#include "proto/Commands.h"

namespace avr {

namespace {

using family::Derive;
using family::Job;
using family::Operation;
using family::Outcome;
using family::Result;
using A = HvspArg;
using T = HvspTime;
using serial::Printf;

// ---- Instruction sets ----------------------------------------------------------------

constexpr HvspStep F(uint8_t sdi, uint8_t sii, HvspArg arg = A::Fixed) {
  return {.kind = HvspStep::Frame, .sdi = sdi, .sii = sii, .arg = arg};
}
constexpr HvspStep S() { return {.kind = HvspStep::Sample}; }
constexpr HvspStep W(HvspTime t, int writeWaits) { return {.kind = HvspStep::Wait, .time = t, .writeWaits = writeWaits}; }

// The word-wise set (ATtiny11/12/15, AT90S2323/2343 datasheets): every flash
// word with its full address, each byte written on its own.
const HvspTable kWordWiseSet = {
    .erase = {F(0x80, 0x4C), F(0x00, 0x64), F(0x00, 0x6C)},
    .readFlashWord = {F(0x02, 0x4C), F(0, 0x1C, A::AddressHigh), F(0, 0x0C, A::AddressLow), F(0x00, 0x68),
                      F(0x00, 0x6C), S(), F(0x00, 0x78), F(0x00, 0x7C), S()},
    .readEeprom = {F(0x03, 0x4C), F(0, 0x0C, A::AddressLow), F(0x00, 0x68), F(0x00, 0x6C), S()},
    .readSignature = {F(0x08, 0x4C), F(0, 0x0C, A::AddressLow), F(0x00, 0x68), F(0x00, 0x6C), S()},
    .readCalibration = {F(0x08, 0x4C), F(0x00, 0x0C), F(0x00, 0x78), F(0x00, 0x7C), S()},
    .readFuse = {F(0x04, 0x4C), F(0x00, 0x68), F(0x00, 0x6C), S()},
    .flashLoad = {F(0x10, 0x4C), F(0, 0x1C, A::AddressHigh), F(0, 0x0C, A::AddressLow), F(0, 0x2C, A::DataLow),
                  F(0x00, 0x64), F(0x00, 0x6C), W(T::Flash, 1), F(0, 0x3C, A::DataHigh), F(0x00, 0x74),
                  F(0x00, 0x7C), W(T::Flash, 1)},
    .eepromLoad = {F(0x11, 0x4C), F(0, 0x0C, A::AddressLow), F(0, 0x2C, A::DataLow), F(0x00, 0x64), F(0x00, 0x6C),
                   W(T::Eeprom, 2)},
    .writeFuse = {F(0x40, 0x4C), F(0, 0x2C, A::DataLow), F(0x00, 0x64), F(0x00, 0x6C), W(T::Fuse, 2)},
    .writeLock = {F(0x20, 0x4C), F(0, 0x2C, A::DataLow), F(0x00, 0x64), F(0x00, 0x6C), W(T::Lock, 2)},
    .readLock = {F(0x04, 0x4C), F(0x00, 0x78), F(0x00, 0x7C), S()},
};

// The ATtiny13 (its datasheet's instruction table): 16-word flash pages and
// 4-byte EEPROM pages loaded with their latch frames and programmed after
// the high address; fuse operations on the high byte; LB1 bit 0, LB2 bit 1.
const HvspTable kPagedSet = Derive(kWordWiseSet, [](HvspTable& t) {
  t.flashBegin = {F(0x10, 0x4C)};
  t.flashLoad = {F(0, 0x0C, A::AddressLow), F(0, 0x2C, A::DataLow), F(0, 0x3C, A::DataHigh), F(0x00, 0x7D),
                 F(0x00, 0x7C)};
  t.flashProgram = {F(0, 0x1C, A::AddressHigh), F(0x00, 0x64), F(0x00, 0x6C), W(T::Flash, 1)};
  t.flashEnd = {F(0x00, 0x4C)};
  t.eepromBegin = {F(0x11, 0x4C)};
  t.eepromLoad = {F(0, 0x0C, A::AddressLow), F(0, 0x2C, A::DataLow), F(0x00, 0x6D), F(0x00, 0x6C)};
  t.eepromProgram = {F(0x00, 0x64), F(0x00, 0x6C), W(T::Eeprom, 2)};
  t.eepromEnd = {F(0x00, 0x4C)};
  t.readFuse = {F(0x04, 0x4C), F(0x00, 0x7A), F(0x00, 0x7E), S()};
  t.writeFuse = {F(0x40, 0x4C), F(0, 0x2C, A::DataLow), F(0x00, 0x74), F(0x00, 0x7C), W(T::Fuse, 3)};
  t.flashPageBytes = 32;
  t.eepromPageBytes = 4;
  t.lockBase = 0xFC;
  t.lb1Unticked = 0x01;
  t.lb2Unticked = 0x02;
  t.fuseLocation = "fuse high";
});

// The AT90S2323/2343 (1004, Table 16): the word-wise set, with one read of
// the fuse and lock bits together (04h, 78h, 7Ch: LB1 bit 7, LB2 bit 6,
// SPIEN bit 5, FSTRT/RCEN bit 0) and no other fuse read.
const HvspTable kAt90s2323Set = Derive(kWordWiseSet, [](HvspTable& t) {
  t.readFuse = {F(0x04, 0x4C), F(0x00, 0x78), F(0x00, 0x7C), S()};
  t.readLock = t.readFuse;
  t.lockRead = HvspLockRead::Bits7And6;
});

// ---- Rows ------------------------------------------------------------------------------

// The 8-pin part with RESET in socket pin 11, Vcc in 30, GND in 14; the mask
// covers socket pins 11..14 and 27..30. Write times: avrdude.conf (t12
// 4.5/9/9 ms, t15 4.1/8.2/9 ms, t13 4.5/4/4.5 ms, 2343 9 ms) and, for the
// ATtiny11, the datasheet it shares with the ATtiny12. The ATtiny11 has no
// EEPROM (1006D, High-voltage Serial Programming: "EEPROM Data memory
// (ATtiny12)"; avr-libc's E2END 0): its row has none (EEPROM last 0), so
// its EEPROM buttons and Auto step are off and the buffer ends with the
// flash.
constexpr HvspRow kTiny11 = {.name = "1: ATiny11", .vppPin = 11, .vccPin = 30, .gndPin = 14, .flashLast = 0x3FF,
                             .eepromLast = 0, .writeWaitMs = 4, .contactMask = 0x3C003C00, .captionSet = 0,
                             .image = "Atiny12.bit", .flashUs = 4500, .eepromUs = 9000, .fuseUs = 9000,
                             .lockUs = 9000, .calibrationByte = false};
constexpr HvspRow kTiny12 = Derive(kTiny11, [](HvspRow& r) {
  r.name = "2: ATiny12";
  r.eepromLast = 0x3F;
  r.captionSet = 1;
  r.calibrationByte = true;
});
constexpr HvspRow kTiny15 = Derive(kTiny11, [](HvspRow& r) {
  r.name = "3: ATiny15";
  r.eepromLast = 0x3F;
  r.captionSet = 2;
  r.calibrationByte = true;
  r.frameWaits = 2;
  r.image = "Atiny15.bit";
  r.flashUs = 4100;
  r.eepromUs = 8200;
});
constexpr HvspRow kExit = Derive(kTiny11, [](HvspRow& r) {
  r.name = "Exit";
  r.vppPin = r.vccPin = r.gndPin = r.flashLast = r.eepromLast = 0;
});
constexpr std::array<HvspRow, kAtiny1xRowCount> kAtiny1xRows = {{kExit, kTiny11, kTiny12, kTiny15}};

constexpr HvspRow kTiny13 = Derive(kTiny11, [](HvspRow& r) {
  r.name = "1: ATiny13";
  r.eepromLast = 0x3F;
  r.calibrationByte = true;
  r.set = HvspSet::Tiny13;
  r.eepromUs = 4000;
  r.fuseUs = r.lockUs = 4500;
});
constexpr std::array<HvspRow, kAtiny13xRowCount> kAtiny13xRows = {{kExit, kTiny13}};

constexpr HvspRow k2323 = Derive(kTiny11, [](HvspRow& r) {
  r.name = "1: AT90S2323";
  r.set = HvspSet::At90s2323;
  r.flashLast = 0x7FF;
  r.eepromLast = 0x7F;
  r.flashUs = r.eepromUs = r.fuseUs = r.lockUs = 9000;
});
constexpr HvspRow k2343 = Derive(k2323, [](HvspRow& r) {
  r.name = "2: AT90S2343";
  r.captionSet = 1;
});
constexpr std::array<HvspRow, kAt90s2323HiRowCount> kAt90s2323HiRows = {{kExit, k2323, k2343}};

// ---- One operation's view of the chip ----------------------------------------------------

class HvspChip : public AvrChipAccess {
 public:
  HvspChip(Job& j, const HvspStyle& s)
      : job(j), style(s), row(j.RowAs<HvspSetup>().row), table(HvspTableOf(row.set)) {}

  lnk::Link& link() override { return job.link; }

  void Frame(uint8_t sdi, uint8_t sii) {
    link().FpgaLineClear(5);
    link().WritePort(0, sii);
    link().WritePort(1, sdi);
    link().FpgaLineSet(5);
    for (int i = 0; i < row.frameWaits; ++i) link().QueueCmd1(OpWait10us);
    link().FpgaLineClear(5);
  }
  // The wait after a write: the row's waits, never below the part's time;
  // "慢速写" doubles it.
  void Wait(HvspTime t, int writeWaits) {
    const int partUs = t == HvspTime::Flash ? row.flashUs : t == HvspTime::Eeprom ? row.eepromUs
                       : t == HvspTime::Fuse ? row.fuseUs : row.lockUs;
    const int ms = std::max(writeWaits * row.writeWaitMs, (partUs + 999) / 1000);
    QueueWaitsMs(link(), job.options.Get(kSpeed) == 1 ? 2 * ms : ms);
  }
  void Run(const HvspSequence& steps, int address = 0, uint16_t data = 0) {
    for (const HvspStep& s : steps) {
      if (s.kind == HvspStep::Sample) {
        link().QueueCmd1(OpSample2);
      } else if (s.kind == HvspStep::Wait) {
        Wait(s.time, s.writeWaits);
      } else {
        uint8_t sdi = s.sdi;
        if (s.arg == HvspArg::AddressHigh) sdi = uint8_t(address >> 8);
        if (s.arg == HvspArg::AddressLow) sdi = uint8_t(address);
        if (s.arg == HvspArg::DataLow) sdi = uint8_t(data);
        if (s.arg == HvspArg::DataHigh) sdi = uint8_t(data >> 8);
        Frame(sdi, s.sii);
      }
    }
  }

  // ---- AvrChipAccess
  void ReadFlashWord(int a) override { Run(table.readFlashWord, a / 2); }
  void ReadEepromByte(int a) override { Run(table.readEeprom, a); }
  void WriteFlashWord(int a, uint16_t word) override { Run(table.flashLoad, a / 2, word); }
  void WriteEepromByte(int a, uint8_t value) override { Run(table.eepromLoad, a, value); }
  void ReadSignatureByte(int i) override { Run(table.readSignature, i); }

  // ---- The entry. RESET held at 0 V from before Vcc; then, in one
  // transfer, Vcc, six SCI toggles with the Prog_enable pins (SDI, SII,
  // SDO) low, and the 12 V 20-60 us after Vcc; the first instruction 1 ms
  // later. One sequence meets every revision of the ATtiny13 datasheet
  // (2535E: RESET at 0 V and six SCI toggles before the 12 V; 2535J and the
  // ATtiny13A's 8126F: RESET and Vcc at 0 V, then the 12 V 20-60 us after
  // Vcc, the Prog_enable pins kept 10 us, 300 us before the first
  // instruction) and the ATtiny11/12/15 and AT90S2323/2343 power-up
  // sequence (RESET at 0 V, at least four SCI toggles, then 12 V).
  // SDO, held low with the other Prog_enable pins as the 12 V comes, is let
  // go of in the same transfer before the chip drives it (its RDY/BSY): on
  // the ATtiny13 once the Prog_enable pins have been kept 10 us, on the
  // others (whose Prog_enable pin is SDI alone, kept 100 ns) at once. The
  // power-downs that follow keep it let go of while Vcc is on.
  static constexpr int kSciToggles = 6;
  static constexpr int kSdoPin = 29;  // the images' SDO line
  int Enter() {
    const int contact = job.services.ContactCheck(row.gndPin, row.contactMask);
    if (contact == 0) return 0;
    // No 12 V before the chip answers on its ground, Vcc and RESET pins,
    // whatever the user's contact-check switch says.
    if (!SeatedForHighVoltage(link(), contact, row.contactMask, row.gndPin, row.vccPin, row.vppPin)) {
      wrongInsertion = true;
      return 0;
    }
    link().FpgaLineClear(5);
    link().FpgaLineClear(4);
    if (style.zeroPorts) {
      link().WritePort(0, 0);
      link().WritePort(1, 0);
    }
    link().PinLow(row.vppPin);
    link().FlushQueue();
    link().ChipDrives(uint64_t(1) << (kSdoPin - 1));
    family::RaiseInOneTransfer(job, [&](family::QueuedRises& rise) {
      rise.Vcc(row.vccPin);
      for (int i = 0; i < kSciToggles; ++i) {
        link().FpgaLineSet(4);
        link().FpgaLineClear(4);
      }
      link().QueueCmd1(OpWait10us);
      link().QueueCmd1(OpWait10us);
      // The 12 V switch lets go of RESET's driver; its latch keeps the low,
      // so that a supply trip that takes the 12 V first leaves RESET at 0 V
      // (in reset) while Vcc is still on, not high (running).
      rise.Vpp(row.vppPin);
      if (row.set == HvspSet::Tiny13) link().QueueCmd1(OpWait10us);
      link().QueueCmd4(OpCtlWrite, CtlPinRelease, kSdoPin, 0);
      link().QueueCmd1(OpWait1ms);
    });
    return 1;
  }
  // RESET to 0 V first (out of the mode, and nothing left on the pin), then
  // the 12 V and Vcc off.
  void SwitchOff() {
    link().PinLow(row.vppPin);
    link().SupplyPinsOff();
  }

  // Every operation checks the current once the chip is entered (the
  // signature, fuse and calibration reads too).
  Operation Base() {
    Operation op;
    op.contactCheck = [this] { return Enter(); };
    op.overCurrentCheck = [this] { return job.services.OverCurrentOk(); };
    op.switchOff = [this] { SwitchOff(); };
    op.resetsErrorFlag = false;
    return op;
  }
  Result Execute(const Operation& op) {
    const Result r = family::Execute(op, job);
    return wrongInsertion ? Result::Failed(Outcome::Refused, text::kWrongInsertion) : r;
  }
  void Status(const std::string& text) { job.report.Status(text); }
  Progress ShowProgress() {
    return [this](int a) { job.report.Progress(a); };
  }
  // Where the part's lock read puts LB1 and LB2 (0 programmed): where the
  // lock write has them, or bits 7 and 6 of the AT90S2323/2343's one fuse
  // and lock read.
  uint8_t Lb1Read() const { return table.lockRead == HvspLockRead::Bits7And6 ? 0x80 : table.lb1Unticked; }
  uint8_t Lb2Read() const { return table.lockRead == HvspLockRead::Bits7And6 ? 0x40 : table.lb2Unticked; }
  void RefuseReadLocked() {
    Run(table.readLock);
    const uint8_t v = link().ReadReply();
    avr::RefuseReadLocked(!(v & Lb1Read()), !(v & Lb2Read()));
  }
  void RefuseWriteLocked() {
    Run(table.readLock);
    avr::RefuseWriteLocked(!(link().ReadReply() & Lb1Read()));
  }

  // Pages (a word-wise part: pages of one word or byte) from the buffer.
  void WritePaged(const HvspSequence& begin, const HvspSequence& load, const HvspSequence& program,
                  const HvspSequence& end, int pageBytes, int bytesPerLoad, int first, int last, int bufferAt) {
    const std::span<const uint8_t> data = job.Bytes(bufferAt, last - first + 1);
    for (int s = first; s <= last; s += pageBytes) {
      Run(begin);
      for (int j = 0; j < pageBytes; j += bytesPerLoad) {
        const size_t at = size_t(s + j - first);
        const uint16_t v = bytesPerLoad == 2 ? uint16_t(data[at + 1] << 8 | data[at]) : data[at];
        Run(load, (s + j) / bytesPerLoad, v);
      }
      Run(program, s / bytesPerLoad);
      if ((s + pageBytes) % 256 == 0 || s + pageBytes > last) {
        job.report.Progress(s);
        link().FlushQueue();
      }
      FlushIfLong();
    }
    Run(end);
    link().FlushQueue();
  }

  // The location a read-back compares: the part's row's; for a part the
  // table has no row for, the bits `ownBits` the window writes there.
  std::optional<proto::ConfigLocation> ReadBackAt(const char* name, uint8_t ownBits, proto::ConfigKind kind) const {
    return family::LocationToReadBack(job.selection, name, family::WindowBits(name, kind, 0xFF, ownBits));
  }

  Job& job;
  const HvspStyle& style;
  const HvspRow& row;
  const HvspTable& table;
  bool wrongInsertion = false;
};

// The fuse byte from the boxes: unticked boxes and the part's absent bits 1.
uint8_t FuseByte(const HvspStyle& style, const HvspRow& row, int64_t ticked) {
  if (style.fuses == HvspFuses::SpienRcen)
    return uint8_t(0xFF & ~((ticked & 1) ? 0x20 : 0) & ~((ticked & 2) ? 0x01 : 0));
  uint8_t v = uint8_t(~ticked);
  const FuseCaptions& names = style.captionSets[size_t(row.captionSet)];
  for (int i = 0; i < 8; ++i)
    if (std::string(names[size_t(i)]) == "-") v = uint8_t(v | 1 << i);
  return v;
}

// The fuse byte's bits the part has: SPIEN and FSTRT/RCEN, or the boxes
// with a caption.
uint8_t FuseMask(const HvspStyle& style, const HvspRow& row) {
  if (style.fuses == HvspFuses::SpienRcen) return 0x21;
  const FuseCaptions& names = style.captionSets[size_t(row.captionSet)];
  uint8_t mask = 0;
  for (int i = 0; i < 8; ++i)
    if (std::string(names[size_t(i)]) != "-") mask = uint8_t(mask | 1 << i);
  return mask;
}

// ---- Operations --------------------------------------------------------------------------

Result EraseOp(HvspChip& chip) {
  Operation op = chip.Base();
  op.work = [&] {
    chip.Status("擦除...");
    chip.Run(chip.table.erase);
    chip.link().QueueCmd1(OpWait100ms);
    chip.Status("OK");
  };
  return chip.Execute(op);
}

Result WriteOp(HvspChip& chip) {
  return serial::WriteFromBufferOp(chip, "写...", [&] {
    chip.RefuseWriteLocked();  // a locked chip takes no write
    const HvspTable& t = chip.table;
    chip.WritePaged(t.flashBegin, t.flashLoad, t.flashProgram, t.flashEnd, t.flashPageBytes, 2, 0,
                    chip.row.flashLast, 0);
  });
}

Result WriteDataOp(HvspChip& chip) {
  return serial::WriteFromBufferOp(chip, "写EEPROM...", [&] {
    chip.RefuseWriteLocked();  // no write taken, no verify possible
    const HvspTable& t = chip.table;
    const AvrMemoryLayout layout = chip.row.layout();
    if (layout.eepromSize() > 0)
      chip.WritePaged(t.eepromBegin, t.eepromLoad, t.eepromProgram, t.eepromEnd, t.eepromPageBytes, 1, 0,
                      chip.row.eepromLast, layout.eepromOffset());
    VerifyEeprom(chip, layout, chip.job.buffer, chip.ShowProgress());
  });
}

Result ReadFuseOp(HvspChip& chip) {
  Operation op = chip.Base();
  op.work = [&] {
    chip.Run(chip.table.readFuse);
    chip.SwitchOff();
    const uint8_t v = chip.link().ReadReply();
    chip.Status(Printf("Fuse=%02x", unsigned(v)));
    if (chip.style.fuses == HvspFuses::SpienRcen) {
      chip.job.options.Set(kFuseBoxes, int64_t(!(v & 0x20)) | int64_t(!(v & 0x01)) << 1);
    } else {
      chip.job.options.Set(kFuseBoxes, int64_t(uint8_t(~v)));
    }
  };
  return chip.Execute(op);
}

Result WriteFuseOp(HvspChip& chip) {
  const uint8_t fuse = FuseByte(chip.style, chip.row, chip.job.options.Get(kFuseBoxes));
  Operation op = chip.Base();
  op.work = [&, fuse] {
    chip.Status("Fuse...");
    chip.Run(chip.table.writeFuse, 0, fuse);
    // Read back with the window's fuse read: every bit the part has reads
    // as written (for a part the table does not know: every box with a
    // caption).
    chip.Run(chip.table.readFuse);
    const uint8_t read = chip.link().ReadReply();
    if (auto where = chip.ReadBackAt(chip.table.fuseLocation, FuseMask(chip.style, chip.row), proto::ConfigKind::Config))
      family::CheckConfigurationTaken(read, fuse, *where);
    chip.Status("OK!");
  };
  return chip.Execute(op);
}

Result LockOp(HvspChip& chip) {
  const int64_t ticked = chip.job.options.Get(kLockBoxes);
  const HvspTable& t = chip.table;
  const uint8_t lock = uint8_t(t.lockBase | ((ticked & 1) ? 0 : t.lb1Unticked) | ((ticked & 2) ? 0 : t.lb2Unticked));
  Operation op = chip.Base();
  op.work = [&, lock] {
    chip.Run(t.writeLock, 0, lock);
    // Read back: every lock bit the write programmed reads programmed, where
    // the part's lock read puts it.
    chip.Run(t.readLock);
    const uint8_t read = chip.link().ReadReply();
    const bool lb1 = !(lock & t.lb1Unticked), lb2 = !(lock & t.lb2Unticked);
    const uint8_t lb1Read = chip.Lb1Read(), lb2Read = chip.Lb2Read();
    const uint8_t programmed = uint8_t((lb1 ? lb1Read : 0) | (lb2 ? lb2Read : 0));
    if (auto where = chip.ReadBackAt("lock", uint8_t(lb1Read | lb2Read), proto::ConfigKind::Lock))
      family::CheckProtectionTaken(read, uint8_t(read & ~programmed), *where);
    chip.Status("OK");
  };
  return chip.Execute(op);
}

// The calibration byte into the buffer at the address field (all hex
// digits, inside the device image).
Result CalibrationOp(HvspChip& chip) {
  if (!chip.row.calibrationByte) {
    // Nothing to read: the buffer keeps its byte.
    chip.Status(text::kNoCalibrationByte);
    Result r;
    r.errorFlag = 0;
    return r;
  }
  // The entry has its over-current check (the read is Auto's first step).
  Operation op = chip.Base();
  op.stepText = "读RC震荡校准...";
  op.resetsErrorFlag = true;
  op.work = [&] {
    chip.Run(chip.table.readCalibration);
    chip.SwitchOff();
    const uint8_t c = chip.link().ReadReply();
    chip.Status(Printf("Calibration: %02x", unsigned(c)));
    PlaceCalibrationByte(chip.job.buffer, chip.job.options.Text(kCalibrationAddress), chip.row.layout().endAddress(),
                         c);
  };
  return chip.Execute(op);
}

// The fuse boxes at the value the part leaves the factory with (its row of
// the configuration table), when a set-up brings another part than the
// boxes were last set for. A part the table does not know leaves them.
void ShowShippedFuse(Job& job, const HvspStyle& style, const HvspTable& table) {
  const proto::ConfigLocation* l = family::ConfigLocationOf(job.selection, table.fuseLocation);
  if (l == nullptr || !family::PartConfigOf(job.selection)->unread.empty()) return;
  const std::string part(family::PartConfigOf(job.selection)->part);
  if (job.options.Text(kFuseBoxesPart) == part) return;
  job.options.SetText(kFuseBoxesPart, part);
  const uint8_t v = uint8_t(l->shipped);
  if (style.fuses == HvspFuses::SpienRcen)
    job.options.Set(kFuseBoxes, int64_t(!(v & 0x20)) | int64_t(!(v & 0x01)) << 1);
  else
    job.options.Set(kFuseBoxes, int64_t(uint8_t(~v)));
}

}  // namespace

const HvspTable& HvspTableOf(HvspSet set) {
  return set == HvspSet::Tiny13 ? kPagedSet : set == HvspSet::At90s2323 ? kAt90s2323Set : kWordWiseSet;
}

const std::array<HvspRow, kAtiny1xRowCount>& Atiny1xRows() { return kAtiny1xRows; }
const std::array<HvspRow, kAtiny13xRowCount>& Atiny13xRows() { return kAtiny13xRows; }
const std::array<HvspRow, kAt90s2323HiRowCount>& At90s2323HiRows() { return kAt90s2323HiRows; }

family::Result AvrHvspEngine::Setup(Job& job) {
  const HvspRow& row = job.RowAs<HvspSetup>().row;
  const AvrMemoryLayout layout = row.layout();
  job.options.Set(kEepromOffset, layout.eepromOffset());
  job.options.Set(kHasEeprom, layout.eepromSize() > 0 ? 1 : 0);
  job.options.SetText(kNote, Printf("EEPROM地址：%04x", unsigned(layout.eepromOffset())));
  if (style_.calibration) job.options.SetText(kCalibrationAddress, Printf("%04x", unsigned(row.flashLast)));
  const FuseCaptions& names = style_.captionSets[size_t(row.captionSet)];
  const int boxes = style_.fuses == HvspFuses::SpienRcen ? 2 : 8;
  int64_t disabled = 0;
  for (int i = 0; i < boxes; ++i) {
    job.options.SetText(CaptionOption(("CheckBox" + std::to_string(i + 1)).c_str()), names[size_t(i)]);
    if (std::string(names[size_t(i)]) == "-") disabled |= int64_t(1) << i;
  }
  job.options.Set(kDisabledBoxes, disabled);
  ShowShippedFuse(job, style_, HvspTableOf(row.set));
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    job.link.LoadFpgaImage(row.image);
    job.report.Status(job.link.Connected() ? "OK " : "通讯失败!");
    job.link.SetGndPin(row.gndPin);
    job.link.SetVccMillivolts(5000);
    job.link.SetVppMillivolts(12000);
  });
}

family::Needs AvrHvspEngine::NeedsOf(family::OpId id, const Job&) const { return serial::SharedNeeds(id); }

family::Result AvrHvspEngine::Run(family::OpId id, Job& job) {
  job.options.values.erase(kViewStart);
  job.options.values.erase(kReadSignature);
  if (!job.row.has_value()) return Result::Failed(Outcome::Refused);
  // A part without EEPROM (its buttons and Auto step are off) takes no
  // EEPROM operation.
  if ((id == family::op::ReadData || id == family::op::WriteData) && job.RowAs<HvspSetup>().row.layout().eepromSize() == 0) {
    job.report.Status(text::kNoEeprom);
    return Result::Failed(Outcome::Refused);
  }
  HvspChip chip(job, style_);
  if (auto shared = serial::RunSharedOp(id, chip)) return *shared;
  switch (id) {
    case kReadCalibration:
      if (style_.calibration) return CalibrationOp(chip);
      break;
    default:
      break;
  }
  return Result::Failed(Outcome::Refused);
}

int32_t AvrHvspEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const HvspSetup&>(row).row.layout().endAddress();
}

int64_t AvrHvspEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const HvspSetup&>(row).row.flashLast;
}

}  // namespace avr
