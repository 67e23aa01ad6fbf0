// Low-voltage serial (SPI) programming of the small AVR parts.
#include "families/avr/AvrSpi.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "families/avr/AvrBlocks.h"
#include "families/avr/AvrEngine.h"
#include "families/avr/AvrProtocol.h"
#include "families/avr/AvrSerialOps.h"
#include "families/avr/AvrTexts.h"
#include "families/common/ConfigCompare.h"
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
using serial::Printf;

// The part's location `name` read back (for a part the table has no row
// for, the bits `ownBits` the window writes there).
void CheckTook(const Job& job, const char* name, proto::ConfigKind kind, uint8_t read, uint8_t wanted,
               uint8_t ownBits) {
  family::CheckLocationTaken(job.selection, name, read, wanted, 0xFF, ownBits, kind);
}

// ---- Rows ------------------------------------------------------------------------------

// AT90S2323/2343 (avrdude.conf): every serial write 9 ms.
constexpr SpiRow k2323 = {.name = "1: AT90S2323", .vccPin = 24, .gndPin = 20, .flashLast = 0x7FF,
                          .eepromLast = 0x7F, .writeWaitMs = 6, .fuseCaption = "FSTRT", .flashMs = 9,
                          .eepromMs = 9, .fuseMs = 9, .lockMs = 9, .image = "at90s2323.bit", .misoPin = 22};
constexpr SpiRow k2343 = Derive(k2323, [](SpiRow& r) {
  r.name = "2: AT90S2343";
  r.fuseCaption = "RCEN";
});
constexpr SpiRow kSpiExit = Derive(k2323, [](SpiRow& r) {
  r.name = "Exit";
  r.vccPin = r.gndPin = r.flashLast = r.eepromLast = 0;
  r.fuseCaption = "";
});
constexpr std::array<SpiRow, kAt90s2323RowCount> kAt90s2323Rows = {{kSpiExit, k2323, k2343}};

// ATtiny26 (avrdude.conf): a flash page 4.5 ms, EEPROM, fuses and lock 9 ms;
// 16-word pages; four calibration bytes; the lock bits in byte 4. Pin 1 in
// socket pin 9: AVCC (chip pin 15) in 27, AGND (16) in 28.
constexpr SpiRow kTiny26 = {.name = "1: ATINY26 1kx16", .vccPin = 13, .gndPin = 14, .flashLast = 0x7FF,
                            .eepromLast = 0x7F, .pageBytes = 32, .writeWaitMs = 6, .flashMs = 5,
                            .eepromMs = 9, .fuseMs = 9, .lockMs = 9, .flash = SpiFlash::Pages,
                            .fuses = SpiFuses::LowHigh, .lock = SpiLock::Byte4, .calibrationBytes = 4,
                            .avccPin = 27, .agndPin = 28, .misoPin = 10};
constexpr SpiRow kTiny26Exit = Derive(kTiny26, [](SpiRow& r) {
  r.name = "Exit";
  r.vccPin = r.gndPin = r.flashLast = r.eepromLast = 0;
  r.avccPin = r.agndPin = 0;
});
constexpr std::array<SpiRow, kAtiny2xRowCount> kAtiny2xRows = {{kTiny26Exit, kTiny26}};

// ---- One operation's view of the chip ----------------------------------------------------

class SpiChip : public AvrChipAccess {
 public:
  SpiChip(Job& j, const SpiStyle& s) : job(j), style(s), setup(j.RowAs<SpiSetup>()), row(setup.row) {}

  lnk::Link& link() override { return job.link; }

  void ShiftOut(uint8_t b) { link().QueueCmd2(SerShiftOut, b); }
  void Instruction(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    for (uint8_t x : {a, b, c, d}) ShiftOut(x);
  }
  // Three bytes out, the fourth position's answer into the reply.
  void ReadInstruction(uint8_t a, uint8_t b, uint8_t c) {
    for (uint8_t x : {a, b, c}) ShiftOut(x);
    link().QueueCmd1(SerShiftIn);
  }
  // The wait after a write: the window's, never below the part's time;
  // "慢速写" doubles it.
  int WaitMs(int partMs) const {
    const int ms = std::max(row.writeWaitMs, partMs);
    return job.options.Get(kSpeed) == 1 ? 2 * ms : ms;
  }
  void Wait(int partMs) { QueueWaitsMs(link(), WaitMs(partMs)); }

  // ---- AvrChipAccess
  void ReadFlashWord(int a) override {
    const int w = a / 2;
    ReadInstruction(0x20, uint8_t(w >> 8), uint8_t(w));
    ReadInstruction(0x28, uint8_t(w >> 8), uint8_t(w));
  }
  void ReadEepromByte(int a) override { ReadInstruction(0xA0, 0x00, uint8_t(a)); }
  void WriteFlashWord(int a, uint16_t word) override {
    const int w = a / 2;
    Instruction(0x40, uint8_t(w >> 8), uint8_t(w), uint8_t(word));
    Wait(row.flashMs);
    Instruction(0x48, uint8_t(w >> 8), uint8_t(w), uint8_t(word >> 8));
    Wait(row.flashMs);
  }
  void WriteEepromByte(int a, uint8_t value) override {
    Instruction(0xC0, 0x00, uint8_t(a), value);
    Wait(row.eepromMs);
    if (style.eepromDoubleWait) Wait(row.eepromMs);
  }
  void ReadSignatureByte(int i) override { ReadInstruction(0x30, 0x00, uint8_t(i)); }
  int EepromFlushBytes() const override { return 16; }

  // ---- The entry: MISO let go of, Vcc, the reset pulse, the handshake.
  int Enter() {
    if (style.contactCheck && job.services.ContactCheck(row.gndPin, row.contactMask) == 0) return 0;
    link().FpgaLineClear(2);  // RESET held low before Vcc
    if (row.agndPin != 0) link().PinLow(row.agndPin);
    // MISO let go of before Vcc: with RESET low the chip drives it at once.
    // The power-down keeps it let go of until Vcc is off.
    if (row.misoPin != 0) {
      link().SetPinReleased(row.misoPin, 1);
      link().ChipDrives(uint64_t(1) << (row.misoPin - 1));
    }
    family::RaiseVccWith(job, row.vccPin, row.avccPin);
    if (style.reset == SpiReset::Once) ResetPulse();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (style.reset == SpiReset::EachAttempt) {
        ResetPulse();
        link().QueueCmd1(OpWait10ms);
        link().QueueCmd1(OpWait10ms);
      }
      ShiftOut(0xAC);
      ShiftOut(0x53);
      link().QueueCmd1(SerShiftIn);
      link().QueueCmd1(SerShiftIn);
      const uint8_t echo = link().ReadReply();
      if (echo == 0x53) {
        job.report.Status("Reset OK of " + std::to_string(echo));
        return 1;
      }
    }
    noEcho = true;
    return 0;
  }
  void ResetPulse() {
    link().FpgaLineSet(3);
    link().FpgaLineClear(3);
  }
  // The power-down lets go of AVCC while Vcc still feeds it and drives it
  // (low) again once it is off (family::RaiseVccWith named it).
  void SwitchOff() { link().SupplyPinsOff(); }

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
  // A refused handshake: the message, with Vcc already off.
  Result Execute(const Operation& op) {
    Result r = family::Execute(op, job);
    if (noEcho) r = Result::Failed(Outcome::Refused, text::kNoChipEcho);
    return r;
  }
  void Status(const std::string& text) { job.report.Status(text); }
  Progress ShowProgress() {
    return [this](int a) { job.report.Progress(a); };
  }
  // The lock bits (58h): LB1 and LB2 in bits 7 and 6 on the parts that
  // write them in byte 2, in bits 0 and 1 on the others (0 programmed).
  void RefuseReadLocked() {
    ReadInstruction(0x58, 0x00, 0x00);
    const uint8_t v = link().ReadReply();
    const bool byte2 = row.lock == SpiLock::Byte2;
    avr::RefuseReadLocked(!(v & (byte2 ? 0x80 : 0x01)), !(v & (byte2 ? 0x40 : 0x02)));
  }
  void RefuseWriteLocked() {
    ReadInstruction(0x58, 0x00, 0x00);
    const uint8_t v = link().ReadReply();
    avr::RefuseWriteLocked(!(v & (row.lock == SpiLock::Byte2 ? 0x80 : 0x01)));
  }

  static constexpr int kAttempts = 32;
  Job& job;
  const SpiStyle& style;
  const SpiSetup& setup;
  const SpiRow& row;
  bool noEcho = false;
};

// ---- Operations --------------------------------------------------------------------------

// 16 words a page into the page buffer, then the page; every page, also an
// all-FFh one.
void WritePages(SpiChip& chip) {
  const SpiRow& r = chip.row;
  const std::span<const uint8_t> data = chip.job.Bytes(0, r.flashLast + 1);
  for (int s = 0; s <= r.flashLast; s += r.pageBytes) {
    for (int j = 0; j < r.pageBytes / 2; ++j) {
      chip.Instruction(0x40, 0x00, uint8_t(j), data[size_t(s + 2 * j)]);
      chip.Instruction(0x48, 0x00, uint8_t(j), data[size_t(s + 2 * j + 1)]);
    }
    const int p = s / 2;
    chip.Instruction(0x4C, uint8_t(p >> 8), uint8_t(p), 0x00);
    chip.Wait(r.flashMs);
    chip.job.report.Progress(s);
    chip.link().FlushQueue();
  }
}

Result WriteOp(SpiChip& chip) {
  return serial::WriteFromBufferOp(chip, "写...", [&] {
    chip.RefuseWriteLocked();  // a locked chip takes no write
    if (chip.row.flash == SpiFlash::Pages) {
      WritePages(chip);
    } else {
      WriteFlash(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
      chip.link().FlushQueue();
    }
  });
}

Result WriteDataOp(SpiChip& chip) {
  return serial::WriteFromBufferOp(chip, "写EEPROM...", [&] {
    chip.RefuseWriteLocked();  // no write taken, no verify possible
    WriteEeprom(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
    chip.link().FlushQueue();
    VerifyEeprom(chip, chip.row.layout(), chip.job.buffer, chip.ShowProgress());
  });
}

// The erase, with the over-current check after the entry.
Result EraseOp(SpiChip& chip) {
  Operation op = chip.Base();
  op.work = [&] {
    chip.Status("擦除...");
    chip.Instruction(0xAC, 0x80, 0x00, 0x00);
    chip.link().QueueCmd1(OpWait100ms);
    chip.Status("OK");
  };
  return chip.Execute(op);
}

// The fuse write's refusal: RSTDIS ticked while "保护复位脚" keeps the
// reset pin this serial mode needs. Asked by the step and by the input
// check before Auto's first step.
bool DisablesResetPin(const SpiRow& row, const SpiStyle& style, const family::Options& options) {
  return row.fuses == SpiFuses::LowHigh && style.fuseResetGuard && ((options.Get(kFuseBoxes) >> 12) & 1) &&
         options.Get(kResetGuard) != 0;
}

Result WriteFuseOp(SpiChip& chip) {
  const int64_t ticked = chip.job.options.Get(kFuseBoxes);
  if (DisablesResetPin(chip.row, chip.style, chip.job.options))
    return Result::Failed(Outcome::Refused, text::kResetPinKept);
  Operation op = chip.Base();
  op.work = [&, ticked] {
    chip.Status("Fuse...");
    if (chip.row.fuses == SpiFuses::OneBit) {
      // CheckBox2 (FSTRT/RCEN, bit 0); SPIEN cannot be written serially.
      chip.Instruction(0xAC, ((ticked >> 1) & 1) ? 0xBE : 0xBF, 0x00, 0x00);
      chip.Wait(chip.row.fuseMs);
      // Read back (58h): FSTRT/RCEN in bit 0 as written, SPIEN (bit 5)
      // programmed, as it must be for the chip to answer in this mode.
      chip.ReadInstruction(0x58, 0x00, 0x00);
      CheckTook(chip.job, "fuse", proto::ConfigKind::Config, chip.link().ReadReply(),
                ((ticked >> 1) & 1) ? 0x00 : 0x01, 0x21);
    } else {
      const uint8_t low = uint8_t(~ticked), high = uint8_t(~ticked >> 8);
      chip.Instruction(0xAC, 0xA0, 0x00, low);
      chip.Wait(chip.row.fuseMs);
      chip.Wait(chip.row.fuseMs);
      chip.Instruction(0xAC, 0xA8, 0x00, high);
      chip.Wait(chip.row.fuseMs);
      chip.Wait(chip.row.fuseMs);
      // Read back (50h, 58h 08h) in one reply: the bits the part has read
      // as written; SPIEN (high bit 3), which the serial write cannot
      // change, reads programmed, as it must for the chip to answer.
      chip.ReadInstruction(0x50, 0x00, 0x00);
      chip.ReadInstruction(0x58, 0x08, 0x00);
      chip.link().ReadReply();
      CheckTook(chip.job, "fuse low", proto::ConfigKind::Config, chip.link().Reply(0), low, 0xFF);
      CheckTook(chip.job, "fuse high", proto::ConfigKind::Config, chip.link().Reply(1), uint8_t(high & ~0x08), 0x1F);
    }
    chip.Status("OK!");
  };
  return chip.Execute(op);
}

Result ReadFuseOp(SpiChip& chip) {
  Operation op = chip.Base();
  family::Options& o = chip.job.options;
  op.work = [&] {
    if (chip.row.fuses == SpiFuses::OneBit) {
      chip.ReadInstruction(0x58, 0x00, 0x00);
      chip.SwitchOff();
      const uint8_t v = chip.link().ReadReply();
      chip.Status(Printf("Fuse=%02x", unsigned(v)));
      // LB1 bit 7, LB2 bit 6; CheckBox1 SPIEN bit 5, CheckBox2 bit 0.
      o.Set(kLockBoxes, int64_t(!(v & 0x80)) | int64_t(!(v & 0x40)) << 1);
      o.Set(kFuseBoxes, int64_t(!(v & 0x20)) | int64_t(!(v & 0x01)) << 1);
      return;
    }
    chip.ReadInstruction(0x50, 0x00, 0x00);
    const uint8_t low = chip.link().ReadReply();
    chip.ReadInstruction(0x58, 0x08, 0x00);
    const uint8_t high = chip.link().ReadReply();
    chip.Status(Printf("Fuse=%02x,%02x", unsigned(high), unsigned(low)));
    o.Set(kFuseBoxes, int64_t(uint8_t(~low)) | int64_t(uint8_t(~high)) << 8);
    chip.SwitchOff();
  };
  return chip.Execute(op);
}

Result LockOp(SpiChip& chip) {
  const int64_t ticked = chip.job.options.Get(kLockBoxes);
  const bool lb1 = ticked & 1, lb2 = (ticked >> 1) & 1;
  Operation op = chip.Base();
  op.work = [&, lb1, lb2] {
    if (chip.row.lock == SpiLock::Byte2) {
      chip.Instruction(0xAC, uint8_t(0xF9 | (lb1 ? 0 : 0x02) | (lb2 ? 0 : 0x04)), 0x00, 0x00);
    } else {
      chip.Instruction(0xAC, 0xE0, 0x00, uint8_t(0xFC | (lb1 ? 0 : 0x01) | (lb2 ? 0 : 0x02)));
    }
    chip.Wait(chip.row.lockMs);
    // Read back (58h): LB1 in bit 7 and LB2 in bit 6 on the parts that
    // write them in byte 2, in bits 0 and 1 on the others; a box ticked
    // reads programmed (0), or the lock did not take.
    chip.ReadInstruction(0x58, 0x00, 0x00);
    const uint8_t v = chip.link().ReadReply();
    const uint8_t lb1Read = chip.row.lock == SpiLock::Byte2 ? 0x80 : 0x01;
    const uint8_t lb2Read = chip.row.lock == SpiLock::Byte2 ? 0x40 : 0x02;
    const uint8_t programmed = uint8_t((lb1 ? lb1Read : 0) | (lb2 ? lb2Read : 0));
    CheckTook(chip.job, "lock", proto::ConfigKind::Lock, v, uint8_t(v & ~programmed), uint8_t(lb1Read | lb2Read));
    chip.Status("OK");
  };
  return chip.Execute(op);
}

// "Rst": the entry alone, Vcc off in both outcomes.
Result ResetTestOp(SpiChip& chip) {
  Operation op = chip.Base();
  op.work = [] {};
  return chip.Execute(op);
}

// The four calibration bytes into the buffer from the address field; all
// four inside the device image.
Result CalibrationOp(SpiChip& chip) {
  Operation op = chip.Base();
  op.stepText = "读RC震荡校准...";
  op.resetsErrorFlag = true;
  op.work = [&] {
    for (int i = 0; i < chip.row.calibrationBytes; ++i) chip.ReadInstruction(0x38, 0x00, uint8_t(i));
    chip.SwitchOff();
    chip.link().ReadReply();
    const auto r = chip.link().ReplyBuffer();
    chip.Status(Printf("Calibration: %02x,%02x,%02x,%02x", r[0], r[1], r[2], r[3]));
    PlaceCalibrationBytes(chip.job.buffer, chip.job.options.Text(kCalibrationAddress),
                          chip.row.layout().endAddress(), r.first(size_t(chip.row.calibrationBytes)));
  };
  return chip.Execute(op);
}

}  // namespace

const std::array<SpiRow, kAt90s2323RowCount>& At90s2323Rows() { return kAt90s2323Rows; }
const std::array<SpiRow, kAtiny2xRowCount>& Atiny2xRows() { return kAtiny2xRows; }

SpiSetup Atiny2xSeat(const SpiRow& row, int pkg) {
  SpiSetup s{.row = row};
  if (pkg == 40) {
    s.row.image = "ATmeg161spi.bit";
    s.row.vccPin = 40;
    s.row.gndPin = 20;
    s.row.avccPin = s.row.agndPin = 0;
    s.row.misoPin = 7;
  } else if (pkg == 20) {
    s.row.image = "ATdip20spi.bit";
    s.row.vccPin = 13;
    s.row.gndPin = 14;
    s.row.avccPin = 27;
    s.row.agndPin = 28;
    s.row.misoPin = 10;
    s.drawing = {9, 20, 0, 0};
  }
  return s;
}

namespace {

// The fuse boxes at the values the part leaves the factory with (its row of
// the configuration table), when a set-up brings another part than the
// boxes were last set for. A part the table does not know leaves them.
void ShowShippedFuses(Job& job, const SpiRow& row) {
  const proto::PartConfig* part = family::PartConfigOf(job.selection);
  if (part == nullptr || !part->unread.empty()) return;
  const std::string name(part->part);
  if (job.options.Text(kFuseBoxesPart) == name) return;
  job.options.SetText(kFuseBoxesPart, name);
  const auto shipped = [part](const char* location) -> uint8_t {
    const proto::ConfigLocation* l = part->Find(location);
    return l ? uint8_t(l->shipped) : 0xFF;
  };
  if (row.fuses == SpiFuses::OneBit) {
    const uint8_t v = shipped("fuse");
    job.options.Set(kFuseBoxes, int64_t(!(v & 0x20)) | int64_t(!(v & 0x01)) << 1);
  } else {
    job.options.Set(kFuseBoxes, int64_t(uint8_t(~shipped("fuse low"))) | int64_t(uint8_t(~shipped("fuse high"))) << 8);
  }
}

}  // namespace

family::Result AvrSpiEngine::Setup(Job& job) {
  const SpiRow& row = job.RowAs<SpiSetup>().row;
  const AvrMemoryLayout layout = row.layout();
  job.options.Set(kEepromOffset, layout.eepromOffset());
  if (style_.labelEeprom) {
    job.options.SetText(kNote, Printf("EEPROM地址：%04x", unsigned(layout.eepromOffset())));
  } else {
    job.options.SetText(kNote, NoteText(layout.eepromOffset()));
  }
  if (row.fuses == SpiFuses::OneBit) job.options.SetText(CaptionOption("CheckBox2"), row.fuseCaption);
  if (row.calibrationBytes > 0) job.options.SetText(kCalibrationAddress, Printf("%04x", unsigned(row.flashLast - 3)));
  // SPIEN cannot be written serially, RSTDIS is guarded, bits 5-7 of the
  // fuse high byte are none of the part's.
  if (row.fuses == SpiFuses::LowHigh) job.options.Set(kDisabledBoxes, 0b11111 << 11);
  ShowShippedFuses(job, row);
  return family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (row.image) job.link.LoadFpgaImage(row.image);
    // The image's own set-up commands once it is loaded: before, the
    // programmer would read them as other commands (8 is a pin-high).
    job.link.QueueCmd2(SerSetupA, 8);
    job.link.QueueCmd2(SerSetupB, 8);
    if (style_.setupTellsLink) job.report.Status(job.link.Connected() ? "OK " : "通讯失败!");
    job.link.SetGndPin(row.gndPin);
    job.link.SetVccMillivolts(5000);
    job.link.SetVppMillivolts(0);
  });
}

family::Needs AvrSpiEngine::NeedsOf(family::OpId id, const Job&) const { return serial::SharedNeeds(id); }

family::Result AvrSpiEngine::CheckInput(family::OpId id, Job& job) {
  if (id != family::op::WriteConfig || !job.row.has_value()) return {};
  if (DisablesResetPin(job.RowAs<SpiSetup>().row, style_, job.options))
    return Result::Failed(Outcome::Refused, text::kResetPinKept);
  return {};
}

family::Result AvrSpiEngine::Run(family::OpId id, Job& job) {
  job.options.values.erase(kViewStart);
  job.options.values.erase(kReadSignature);
  if (!job.row.has_value()) return Result::Failed(Outcome::Refused);
  SpiChip chip(job, style_);
  if (auto shared = serial::RunSharedOp(id, chip)) return *shared;
  switch (id) {
    case kResetTest: return ResetTestOp(chip);
    case kReadCalibration:
      if (chip.row.calibrationBytes > 0) return CalibrationOp(chip);
      break;
    default:
      break;
  }
  return Result::Failed(Outcome::Refused);
}

int32_t AvrSpiEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const SpiSetup&>(row).row.layout().endAddress();
}

int64_t AvrSpiEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const SpiSetup&>(row).row.flashLast;
}

}  // namespace avr
