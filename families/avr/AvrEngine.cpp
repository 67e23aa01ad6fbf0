// The parallel AVR engine.
#include "families/avr/AvrEngine.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "families/avr/AvrBlocks.h"
#include "families/avr/AvrPage.h"
#include "families/avr/AvrSeat.h"
#include "families/avr/AvrTexts.h"
#include "families/avr/Profiles.h"
#include "families/common/ConfigCompare.h"
#include "families/common/Profile.h"
#include "proto/Commands.h"
#include "proto/PartConfigs.h"

namespace avr {

namespace {

using family::Job;
using family::Operation;
using family::Outcome;
using family::Result;

constexpr int kVccMv = 5000;
constexpr int kVppMv = 12000;
// The parallel bus image's socket.
constexpr int kSocketPins = 40;
// Word-wise parts erase and program their fuses while WR is low (5 to 15 ms
// and 1.0 to 1.8 ms).
constexpr int kEraseWrLowUs = 10000;
constexpr int kFuseWrLowUs = 1500;


std::string Printf(const char* format, auto... values) {
  char text[96];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

ProtocolFlags FlagsFor(const AvrRow& row, const AvrStyle& style, const family::Options& options) {
  ProtocolFlags f;
  f.startSequences = row.wiring == Wiring::ImageLines;
  f.directionStarts = row.directionStarts;
  f.commandClearsBs1 = row.commandClearsBs1;
  f.readyWait = row.wiring != Wiring::ImageLines;
  // Never shorter than the part's own cycle.
  const int speedWait = options.Get(kSpeed) == 1 ? 4 : 2;
  f.writeWaitMs = std::max(style.writeWaitMs != 0 ? style.writeWaitMs : speedWait, row.busyMs);
  f.eepromWaitMs = std::max(3, row.busyMs);
  f.eraseWaitMs = row.eraseWaitMs;
  if (row.writes == Writes::Words) {
    f.eraseWrLowUs = kEraseWrLowUs;
    f.fuseWrLowUs = kFuseWrLowUs;
  }
  return f;
}

// RESET held at 0 V: the image's programming-enable line low (the image
// drives RESET with it), else the pin low. Under 12 V, RESET's driver is let
// go of: the low goes into its latch, and the pin takes it as the 12 V goes.
void HoldInReset(lnk::Link& link, Wiring wiring, int resetPin, const AvrLineMap& lines) {
  if (wiring == Wiring::ImageLines) FpgaLineTransport(link, lines).set(Signal::ProgEnable, false);
  else link.PinLow(resetPin);
}

// The part's own power-down, named at every entry (before Vcc rises), so
// that every end of its session runs it: the operation's switch-off, an
// over-current's, a link failure's, the next job's start. The programming
// mode is left as the datasheets have it, RESET to 0 V as the 12 V goes, so
// that the chip, held in reset, runs nothing while Vcc stays on; the Wux
// port lets go of the data pins; then the link's power-down (every other
// pin low while Vcc still holds the chip, then Vcc off). It holds the row's
// values only: it may run after the operation has ended.
struct AvrPowerDown {
  Wiring wiring;
  int resetPin;
  AvrPinSet pins;
  AvrLineMap lines;
  // The mode left: RESET held at 0 V, then the 12 V off.
  void LeaveMode(lnk::Link& link) const {
    HoldInReset(link, wiring, resetPin, lines);
    link.SetVppPin(0);
  }
  void operator()(lnk::Link& link) const {
    LeaveMode(link);
    if (wiring == Wiring::WuxPort) WuxPortTransport(link, pins).dataDirection(true);
    link.PowerDown();
  }
};

// One operation's view of the chip in the socket: the captured row, its
// transport and protocol, the mode entry and the switch-off.
class Chip {
 public:
  Chip(Job& j, const AvrStyle& s)
      : job(j),
        style(s),
        setup(j.RowAs<AvrSetup>()),
        row(setup.row),
        flags(FlagsFor(row, s, j.options)),
        pinTransport(j.link, row.pins),
        portTransport(j.link, row.pins),
        lineTransport(j.link, row.lines),
        proto(TransportFor(row.wiring), flags) {
    proto.setEepromLast(row.eepromLast);
  }

  // The part's row of the configuration table (nullptr: none).
  const proto::PartConfig* Part() const {
    return row.configPart ? proto::FindPartConfig(row.configPart) : family::PartConfigOf(job.selection);
  }

  // 1: in programming mode; 0: refused (the contact check told the user, or
  // the probe found the chip seated wrongly and switched Vcc off).
  int Enter() {
    if (row.entry == Entry::WuxPinLevel) {
      // No contact check: the chip is not looked at before the mode entry.
      EnterWuxPinLevel();
      return 1;
    }
    const int contact = job.services.ContactCheck(row.gndPin, row.contactMask);
    if (contact == 0) return 0;
    // Whatever the user's switch says, no 12 V before the chip answers on
    // the row's ground, Vcc and RESET pins (an adapter without a contact
    // mask excepted).
    if (row.contactMask != 0 &&
        !SeatedForHighVoltage(link(), contact, row.contactMask, row.gndPin, row.vccPin, row.resetPin)) {
      wrongInsertion = true;
      return 0;
    }
    BeforeSupplies();
    switch (row.entry) {
      case Entry::PinLevel:
        EnterPinLevel();
        return 1;
      case Entry::WuxPinLevel:
        break;
      case Entry::ProbedImage:
        if (!ProbeSeating()) return 0;
        ImageIdle(false);
        break;
      case Entry::PlainImage:
        RaiseSupplies();
        ImageIdle(false);
        break;
      case Entry::ClockedImage:
      case Entry::ClockedWrLow:
        RaiseSupplies();
        link().QueueCmd1(OpWait10us);
        ImageIdle(true, row.entry == Entry::ClockedWrLow);
        break;
    }
    link().QueueCmd1(OpWait10us);
    family::RaiseVpp(job, row.resetPin);
    link().QueueCmd1(IcspStart);
    lineTransport.set(Signal::ProgEnable, true);
    if (row.entry == Entry::ClockedWrLow) {
      // WR is one of the Prog_enable inputs: unchanged until the mode is latched.
      link().QueueCmd1(OpWait1ms);
      lineTransport.set(Signal::Wr, true);
    }
    link().QueueCmd1(OpWait100ms);
    link().FlushQueue();
    return 1;
  }

  // RESET to 0 V as the 12 V goes (its driver, released under the supply,
  // takes the pin at 0 V): the chip leaves the mode held in reset, and runs
  // nothing while Vcc stays on.
  void LeaveMode() { PowerDown().LeaveMode(link()); }

  // The part's power-down (AvrPowerDown: the mode left, the Wux port turned
  // round, then the link's, which lets go of AVCC or the second VCC while
  // Vcc still feeds it: family::RaiseVccWith named it), RDY/BSY driven
  // again (low) with the supplies off; a verify level goes back to 5 V for
  // whatever runs next. The part's own order even where no entry named it
  // (a probe that found the chip seated wrongly).
  void SwitchOff() {
    link().NamePowerDown(PowerDown());
    link().SupplyPinsOff();
    if (levelChanged) {
      link().SetVccMillivolts(kVccMv);
      levelChanged = false;
    }
    // The entry released RDY/BSY, the chip's output in the mode; a later
    // row with another signal on that socket pin (WR of the 40-pin parts
    // sits on the 20-pin parts' RDY/BSY) must be able to drive it.
    if (row.pins.rdy != 0) link().SetPinReleased(row.pins.rdy, 0);
  }

  // The skeleton: the entry as the check, the over-current check (every
  // operation: the fuse and signature reads too), the switch-off at every
  // end. Writes leave the result flag as it was.
  Operation Base() {
    Operation op;
    op.contactCheck = [this] { return Enter(); };
    op.overCurrentCheck = [this] { return job.services.OverCurrentOk(); };
    op.switchOff = [this] { SwitchOff(); };
    op.resetsErrorFlag = false;
    return op;
  }

  // A further entry inside the work (supplies off first, so the contact
  // scan never runs with RESET at 12 V); a refusal fails the operation.
  void EnterAgain() {
    SwitchOff();
    if (Enter() == 0) {
      refusedAgain = true;
      throw family::OperationFailed("");
    }
  }
  // A further entry with its over-current check.
  void EnterAgainChecked() {
    EnterAgain();
    if (!job.services.OverCurrentOk()) {
      refusedAgain = true;
      throw family::OperationFailed("");
    }
  }

  Result Execute(const Operation& op) { return Finish(family::Execute(op, job)); }

  void Status(const std::string& text) { job.report.Status(text); }
  void ProgressAt(int address) { job.report.Progress(address); }
  avr::Progress ShowProgress() {
    return [this](int a) { ProgressAt(a); };
  }
  lnk::Link& link() { return job.link; }
  AvrMemoryLayout layout() const { return row.layout(); }
  int PageWaitMs() const {
    return job.options.Get(kSpeed) == 1 ? std::max(style.pageWaitSlowMs, row.pageWaitSlowMs)
                                        : std::max(style.pageWaitMs, row.pageWaitMs);
  }
  // The window's read level, after the entry.
  void ReadLevel() {
    if (style.readLevelMv != 0) VccLevel(style.readLevelMv);
  }
  // Vcc at another level (a verify level) until the switch-off.
  void VccLevel(int mv) {
    link().SetVccMillivolts(mv);
    levelChanged = mv != kVccMv;
  }

  Job& job;
  const AvrStyle& style;
  const AvrSetup& setup;
  const AvrRow& row;
  ProtocolFlags flags;
  SocketPinTransport pinTransport;
  WuxPortTransport portTransport;
  FpgaLineTransport lineTransport;
  AvrParallelProtocol proto;

 private:
  Result Finish(Result r) {
    if (wrongInsertion) {
      r = Result::Failed(Outcome::Refused, text::kWrongInsertion);
    } else if (refusedAgain) {
      r.outcome = Outcome::Refused;
    }
    return r;
  }

  AvrTransport& TransportFor(Wiring w) {
    switch (w) {
      case Wiring::SocketPins: return pinTransport;
      case Wiring::WuxPort: return portTransport;
      case Wiring::ImageLines: break;
    }
    return lineTransport;
  }

  // What every entry does before Vcc rises: RESET held at 0 V (a chip out
  // of reset with Vcc on runs its program and drives its port pins; the
  // first session after a set-up finds the pin undriven), RDY/BSY let go
  // (the chip drives it in the mode), AVCC's ground low.
  void BeforeSupplies() {
    link().NamePowerDown(PowerDown());
    HoldInReset();
    if (row.pins.rdy != 0) link().SetPinReleased(row.pins.rdy, 1);
    if (row.agndPin != 0) link().PinLow(row.agndPin);
  }
  void HoldInReset() { avr::HoldInReset(link(), row.wiring, row.resetPin, row.lines); }
  AvrPowerDown PowerDown() const { return {row.wiring, row.resetPin, row.pins, row.lines}; }

  // Ground and Vcc, twice; AVCC (or the second VCC) goes up with the first
  // rise (family::RaiseVccWith).
  void RaiseSupplies() {
    link().SetGndPin(row.gndPin);
    family::RaiseVccWith(job, row.vccPin, row.avccPin);
    link().SetGndPin(row.gndPin);
    family::RaiseVcc(job, row.vccPin);
  }

  // The Wux entry: RESET low and RDY/BSY let go (BeforeSupplies), ground
  // and levels, the Vcc pin, every signal idle with the data port driven
  // (OE high: the chip drives nothing once in the mode), then 12 V on
  // RESET; no contact check (nothing tells a chip that does not match the
  // row).
  void EnterWuxPinLevel() {
    AvrTransport& t = portTransport;
    BeforeSupplies();
    link().SetGndPin(row.gndPin);
    link().SetVccMillivolts(style.vccMv);
    link().SetVppMillivolts(kVppMv);
    // Vcc before the data port drives: the port may still hold a byte with
    // high bits, which an unpowered chip must not see.
    family::RaiseVccWith(job, row.vccPin, row.avccPin);
    t.dataDirection(false);
    t.set(Signal::Oe, true);
    t.set(Signal::Wr, true);
    t.set(Signal::Rdy, true);  // into the latch: BeforeSupplies let go of it
    for (Signal s : {Signal::Xtal1, Signal::Xa0, Signal::Xa1, Signal::Reset, Signal::Bs1}) t.set(s, false);
    link().QueueCmd1(OpWait10us);
    family::RaiseVpp(job, row.resetPin);
    t.set(Signal::Reset, true);
    link().QueueCmd1(OpWait100ms);
    link().FlushQueue();
  }

  void EnterPinLevel() {
    AvrTransport& t = pinTransport;
    link().SetBusDirection(SocketPinTransport::kDirectionProgrammer);
    link().SetGndPin(row.gndPin);
    family::RaiseVccWith(job, row.vccPin, row.avccPin);
    // Every pin high once the chip's own Vcc is on (before, they would feed
    // the unpowered chip) but RESET, held at 0 V, and the ground; OE high:
    // the chip drives nothing once in the mode.
    for (int pin = 1; pin <= kSocketPins; ++pin)
      if (pin != row.resetPin && pin != row.gndPin) link().PinHigh(pin);
    link().FlushQueue();
    t.set(Signal::Oe, true);
    t.set(Signal::Wr, true);
    t.set(Signal::Rdy, true);  // into the latch: BeforeSupplies let go of it
    t.set(Signal::Xtal1, false);
    t.set(Signal::Xa0, false);
    t.set(Signal::Xa1, false);
    family::RaiseVcc(job, row.vccPin);
    link().SetGndPin(row.gndPin);
    t.set(Signal::Reset, false);
    t.set(Signal::Bs1, false);
    family::RaiseVpp(job, row.resetPin);
    t.set(Signal::Reset, true);
  }

  // The wrong-insertion probe: the image's XTAL1 input must follow line 7.
  bool ProbeSeating() {
    link().SetGndPin(row.gndPin);
    family::RaiseVccWith(job, row.vccPin, row.avccPin);
    link().SetVccMillivolts(kVccMv);
    link().QueueCmd1(IcspStart);
    lineTransport.set(Signal::Xtal1, false);
    link().QueueCmd1(OpSample2);
    link().QueueCmd1(IcspStart);
    lineTransport.set(Signal::Xtal1, true);
    link().QueueCmd1(OpSample2);
    link().ReadReply();
    if ((link().Reply(0) & 1) != (link().Reply(1) & 1)) {
      link().SetGndPin(row.gndPin);
      family::RaiseVcc(job, row.vccPin);
      return true;
    }
    wrongInsertion = true;
    SwitchOff();
    return false;
  }

  // Every line to its idle level before RESET goes to 12 V (OE high: the
  // chip drives nothing once in the mode, while the image drives the data
  // pins); the page-mode rows clear BS2 and PAGEL too and clock XTAL1 ten
  // times.
  void ImageIdle(bool pageLines, bool wrLow = false) {
    FpgaLineTransport& t = lineTransport;
    t.set(Signal::Oe, true);
    proto.SetDataDir(false);
    link().QueueCmd1(IcspStart);
    t.dataDirection(false);
    t.set(Signal::Wr, !wrLow);
    for (Signal s : {Signal::Xtal1, Signal::Xa0, Signal::Xa1, Signal::ProgEnable, Signal::Bs1}) t.set(s, false);
    if (!pageLines) return;
    t.set(Signal::Bs2, false);
    t.set(Signal::Pagel, false);
    for (int i = 0; i < 10; ++i) {
      t.set(Signal::Xtal1, true);
      t.set(Signal::Xtal1, false);
    }
  }

  bool wrongInsertion = false;
  bool refusedAgain = false;
  bool levelChanged = false;
};

void StatusUnlessEmpty(Chip& chip, const std::string& text) {
  if (!text.empty()) chip.Status(text);
}

// ---- Flash -------------------------------------------------------------------------

uint8_t ReadFuseLockInto(Chip& chip, const AvrStyle& style);
void RefuseReadLocked(Chip& chip);
void RefuseWriteLocked(Chip& chip);

Result ReadFlashOp(Chip& chip, const AvrStyle& style) {
  const AvrTexts& t = style.texts;
  chip.Status(t.readStart);
  Operation op = chip.Base();
  op.work = [&] {
    RefuseReadLocked(chip);
    chip.ReadLevel();
    ReadFlash(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    if (style.readRefreshesFuses) {
      chip.EnterAgainChecked();
      ReadFuseLockInto(chip, style);
    }
    chip.Status(t.readOk);
  };
  return chip.Execute(op);
}

Result BlankOp(Chip& chip, const AvrTexts& t) {
  Operation op = chip.Base();
  if (t.blankTextAfterEntry) op.stepText = t.blankStart;
  else chip.Status(t.blankStart);
  op.resetsErrorFlag = true;
  op.work = [&] {
    RefuseReadLocked(chip);
    chip.ReadLevel();
    BlankCheckFlash(chip.proto, chip.layout(), chip.ShowProgress());
    chip.Status(t.blankOk);
  };
  return chip.Execute(op);
}

Result VerifyOp(Chip& chip, const AvrStyle& style) {
  const AvrTexts& t = style.texts;
  chip.Status(t.verifyStart);
  Operation op = chip.Base();
  op.resetsErrorFlag = true;
  op.work = [&] {
    RefuseReadLocked(chip);
    // The chosen verify level for the comparison; the switch-off returns to 5 V.
    chip.ReadLevel();
    if (style.verifyLevels)
      chip.VccLevel(family::VerifyLevelMv(kVerifyLevels, int(chip.job.options.Get(kVerifyVolt)), kVccMv));
    VerifyFlash(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    chip.Status(t.verifyOk);
  };
  return chip.Execute(op);
}

Result WriteOp(Chip& chip, const AvrTexts& t) {
  chip.Status(t.writeStart);
  Operation op = chip.Base();
  op.work = [&] {
    RefuseWriteLocked(chip);
    if (chip.row.writes == Writes::Pages) {
      WriteFlashPages(chip.proto, chip.layout(), chip.job.buffer, chip.row.flashPage, chip.PageWaitMs(),
                      chip.ShowProgress());
      chip.ProgressAt(chip.row.flashLast);
    } else {
      WriteFlash(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    }
    chip.Status(t.writeDone);
  };
  return chip.Execute(op);
}

// ---- EEPROM ------------------------------------------------------------------------

Result ReadDataOp(Chip& chip) {
  chip.Status("读EEPROM...");
  Operation op = chip.Base();
  op.work = [&] {
    // Lock mode 3 disables the EEPROM's read-out as the flash's.
    RefuseReadLocked(chip);
    ReadEeprom(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    chip.ProgressAt(chip.row.flashLast);
    chip.Status("OK");
    chip.job.options.Set(kViewStart, chip.layout().eepromOffset());
  };
  return chip.Execute(op);
}

Result WriteDataOp(Chip& chip) {
  chip.Status("写EEPROM...");
  Operation op = chip.Base();
  op.work = [&] {
    // A locked chip takes no write (and its verify would read 00h in lock
    // mode 3): refused before anything is written.
    RefuseWriteLocked(chip);
    if (chip.row.writes == Writes::Pages && chip.row.eepromPage > 0)
      WriteEepromPages(chip.proto, chip.layout(), chip.job.buffer, chip.row.eepromPage, chip.PageWaitMs(), {},
                       chip.ShowProgress());
    else
      WriteEeprom(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    VerifyEeprom(chip.proto, chip.layout(), chip.job.buffer, chip.ShowProgress());
    chip.ProgressAt(chip.row.flashLast);
    chip.Status("OK");
  };
  return chip.Execute(op);
}

// ---- Erase, fuses, lock ----------------------------------------------------------------

bool Named(const Chip& chip);
Result WriteNamedFuses(Chip& chip, const std::array<uint8_t, 3>& bytes);

// The location a read-back compares: the part's row's, or, for a part the
// table has no row for, the bits `ownBits` the window writes there.
std::optional<proto::ConfigLocation> ReadBackAt(const Chip& chip, const char* name, uint8_t ownBits,
                                                proto::ConfigKind kind) {
  return family::LocationToReadBack(chip.Part(), name, family::WindowBits(name, kind, 0xFF, ownBits));
}

// A fuse byte read back: the bits the part has read as written.
void CheckFuseTook(const Chip& chip, const char* name, uint8_t read, uint8_t written, uint8_t ownBits) {
  if (auto where = ReadBackAt(chip, name, ownBits, proto::ConfigKind::Config))
    family::CheckConfigurationTaken(read, written, *where);
}

// The lock location read back: every bit the write programmed (`programmed`,
// in the read's layout) reads programmed (0), of the bits the part has.
void CheckLockBitsTook(const Chip& chip, uint8_t read, uint8_t programmed, uint8_t ownBits) {
  if (auto where = ReadBackAt(chip, "lock", ownBits, proto::ConfigKind::Lock))
    family::CheckProtectionTaken(read, uint8_t(read & ~programmed), *where);
}

// The name of the fuse byte a one-byte row writes: a page-mode part's low byte.
const char* OneFuseName(const AvrRow& row) { return row.writes == Writes::Pages ? "fuse low" : "fuse"; }

// The page-mode fuse write; the high byte's cycle ends before the supplies
// go off, and both bytes are read back (with the lock byte, as the
// window's fuse read reads them).
Result WriteFuseBytes(Chip& chip, const AvrTexts& t, uint8_t low, uint8_t high) {
  Operation op = chip.Base();
  op.work = [&, low, high] {
    WriteFuseLowHigh(chip.proto, low, high, chip.flags.writeWaitMs);
    chip.link().QueueWaitMs(chip.PageWaitMs() - chip.flags.writeWaitMs);
    ReadFuseLowHighLock(chip.proto);
    chip.link().ReadReply();
    CheckFuseTook(chip, "fuse low", chip.link().Reply(0), low, 0xFF);
    CheckFuseTook(chip, "fuse high", chip.link().Reply(1), high, 0xFF);
    StatusUnlessEmpty(chip, t.fuseOk);
  };
  return chip.Execute(op);
}

int NamedFuseCount(const Chip& chip);

Result EraseOp(Chip& chip, const AvrStyle& style) {
  const AvrTexts& t = style.texts;
  // The datasheets' chip erase leaves the fuses as they are. The windows
  // that unprogram every fuse bit first (in an entry of its own) do so only
  // when the user has asked for a fuse write (the Auto step's box ticked),
  // and then say what the fuses are now.
  const bool fusesFirst = chip.row.writes == Writes::Pages && style.eraseUnprogramsFuses &&
                          chip.job.options.Get(kFuseStepTicked, 0) != 0;
  std::string fusesNow;
  if (fusesFirst) {
    chip.Status(t.eraseStart);
    const bool named = Named(chip);
    const Result fuses = named ? WriteNamedFuses(chip, {0xFF, 0xFF, 0xFF}) : WriteFuseBytes(chip, t, 0xFF, 0xFF);
    if (fuses.outcome != Outcome::Done) return fuses;
    fusesNow = named && NamedFuseCount(chip) > 2 ? "ff,ff,ff" : "ff,ff";
  }
  if (!t.eraseTextAfterEntry) chip.Status(t.eraseStart);
  Operation op = chip.Base();
  op.powerUp = [&] { family::RaiseVpp(chip.job, chip.row.resetPin); };
  op.work = [&] {
    if (t.eraseTextAfterEntry) chip.Status(t.eraseStart);
    chip.proto.ChipEraseCommand();
    chip.Status(fusesNow.empty() ? t.eraseOk : Printf(text::kEraseFusesUnprogrammed, t.eraseOk.c_str(), fusesNow.c_str()));
  };
  return chip.Execute(op);
}

// The ticked boxes of a one-byte row as its fuse byte.
uint8_t FuseByteFor(const AvrRow& row, int64_t ticked) {
  std::vector<bool> boxes;
  for (int i = 0; i < row.fuse.count; ++i) boxes.push_back((ticked >> i) & 1);
  return EncodeFuseByte(std::span(row.fuse.boxes.data(), size_t(row.fuse.count)), boxes, row.fuse.otherBits);
}

// The boxes a fuse byte read back ticks.
int64_t TickedFor(const AvrRow& row, uint8_t value) {
  const std::vector<bool> ticked = DecodeFuseByte(std::span(row.fuse.boxes.data(), size_t(row.fuse.count)), value);
  int64_t bits = 0;
  for (size_t i = 0; i < ticked.size(); ++i)
    if (ticked[i]) bits |= int64_t(1) << i;
  return bits;
}

// The one-byte rows' fuse byte read back after its write (command 04h, as
// the window's fuse read): each of the part's fuse bits reads as written.
// (With BS1 high the byte carries LB1 and LB2 in bits 7 and 6, which the
// part's fuse location leaves out.) For a part the table does not know:
// every bit of a page-mode part's fuse low byte, the boxes' bits of the
// word-wise parts.
void CheckFuseByteTook(Chip& chip, uint8_t written) {
  const bool withLock = chip.row.fuseAccess == FuseAccess::WithLock;
  chip.proto.ReadFuseLockCommand(withLock);
  chip.proto.transport().set(Signal::Oe, true);
  const uint8_t read = chip.link().ReadReply();
  uint8_t mask = chip.row.writes == Writes::Pages ? 0xFF : 0x00;
  for (int i = 0; i < chip.row.fuse.count && i < 8; ++i)
    mask |= uint8_t(1u << (chip.row.fuse.boxes[size_t(i)].bit & 7));
  CheckFuseTook(chip, OneFuseName(chip.row), read, written, withLock ? mask & 0x3F : mask);
}

Result WriteFuseOp(Chip& chip, const AvrStyle& style) {
  const AvrTexts& t = style.texts;
  const int64_t ticked = chip.job.options.Get(kFuseBoxes);
  if (chip.row.fuseAccess == FuseAccess::LowHigh)
    return WriteFuseBytes(chip, t, uint8_t(~ticked), uint8_t(~ticked >> 8));
  const uint8_t fuses = FuseByteFor(chip.row, ticked);
  if (!t.fuseTextAfterEntry) StatusUnlessEmpty(chip, t.fuseStart);
  Operation op = chip.Base();
  op.work = [&, fuses] {
    if (t.fuseTextAfterEntry) StatusUnlessEmpty(chip, t.fuseStart);
    chip.proto.WriteFuseCommand(fuses);
    // A page-mode part's self-timed fuse cycle ends before the supplies go off.
    if (chip.row.writes == Writes::Pages) chip.link().QueueWaitMs(chip.PageWaitMs() - chip.flags.writeWaitMs);
    CheckFuseByteTook(chip, fuses);
    StatusUnlessEmpty(chip, t.fuseOk);
  };
  return chip.Execute(op);
}

Result ReadFuseOp(Chip& chip, const AvrStyle& style) {
  family::Options& o = chip.job.options;
  Operation op = chip.Base();
  switch (chip.row.fuseAccess) {
    case FuseAccess::LowHigh:
      op.work = [&] {
        ReadFuseLowHighLock(chip.proto);
        chip.SwitchOff();
        chip.link().ReadReply();
        const uint8_t low = chip.link().Reply(0), high = chip.link().Reply(1), lock = chip.link().Reply(2);
        chip.Status(Printf("Fuse low=%02x,  Fuse Hi=%02x,  Lock=%02x", low, high, lock));
        o.Set(kFuseBoxes, int64_t(uint8_t(~low)) | int64_t(uint8_t(~high)) << 8);
        o.Set(kLockBoxes, uint8_t(~lock));
      };
      break;
    case FuseAccess::WithLock:
    case FuseAccess::Apart:
      op.work = [&] {
        const uint8_t v = ReadFuseLockInto(chip, style);
        chip.Status(Printf(style.texts.fuseReadFormat.c_str(), unsigned(v)));
      };
      break;
  }
  return chip.Execute(op);
}

// The one-byte rows' fuse (and lock) read, into the fuse boxes and the lock
// group; Vpp off after it.
uint8_t ReadFuseLockInto(Chip& chip, const AvrStyle& style) {
  // With BS1 high the byte carries LB1 and LB2 as well (the lock group
  // shows them); with BS1 low it is the fuse byte alone.
  const bool withLock = chip.row.fuseAccess == FuseAccess::WithLock;
  chip.proto.ReadFuseLockCommand(withLock);
  chip.proto.transport().set(Signal::Oe, true);
  chip.LeaveMode();
  const uint8_t v = chip.link().ReadReply();
  chip.job.options.Set(kFuseBoxes, TickedFor(chip.row, v));
  if (withLock) chip.job.options.Set(kLockMode, LockItemFromRead(v, int(style.lockItems.size())));
  return v;
}

// The lock byte as the lock write has it (0 programmed): the one-byte rows
// read LB1 in bit 7 and LB2 in bit 6 with BS1 high (written in bits 1 and
// 2); the page-mode rows read the lock byte as written (bits 0-5), the
// AT90S2333/4433 rows LB1 and LB2 in bits 1 and 2.
//
// The lock bits read back after their write (before the supplies go off):
// every bit the write programmed (0) reads programmed, of the bits the
// part's lock location has, or the lock did not take.
uint8_t ReadLockRaw(Chip& chip) {
  if (chip.row.fuseAccess == FuseAccess::LowHigh) {
    ReadFuseLowHighLock(chip.proto);
    chip.link().ReadReply();
    return chip.link().Reply(2);
  }
  chip.proto.ReadFuseLockCommand(true);
  chip.proto.transport().set(Signal::Oe, true);
  return chip.link().ReadReply();
}

uint8_t ReadLockByte(Chip& chip) {
  const uint8_t v = ReadLockRaw(chip);
  return chip.row.fuseAccess == FuseAccess::WithLock ? uint8_t(0xF9 | ((v >> 7) & 1) << 1 | ((v >> 6) & 1) << 2)
                                                      : v;
}

void CheckLockTook(Chip& chip, uint8_t written) {
  const uint8_t read = ReadLockRaw(chip);
  if (chip.row.fuseAccess == FuseAccess::WithLock) {
    const uint8_t programmed = uint8_t((written & 0x02 ? 0 : 0x80) | (written & 0x04 ? 0 : 0x40));
    CheckLockBitsTook(chip, read, programmed, 0xC0);
  } else {
    const uint8_t own = chip.row.writes == Writes::Pages ? 0x3F : 0x06;
    CheckLockBitsTook(chip, read, uint8_t(~written & own), own);
  }
}

// LB1 and LB2 are bits 0 and 1 of the page-mode rows' lock byte, bits 1
// and 2 of the others'.
void RefuseReadLocked(Chip& chip) {
  const bool pages = chip.row.writes == Writes::Pages;
  const uint8_t lock = ReadLockByte(chip);
  avr::RefuseReadLocked(!(lock & (pages ? 0x01 : 0x02)), !(lock & (pages ? 0x02 : 0x04)));
}

void RefuseWriteLocked(Chip& chip) {
  const bool pages = chip.row.writes == Writes::Pages;
  avr::RefuseWriteLocked(!(ReadLockByte(chip) & (pages ? 0x01 : 0x02)));
}

Result LockOp(Chip& chip, const AvrStyle& style) {
  const bool pages = chip.row.writes == Writes::Pages;
  // The lock boxes: bits 0..5 from the boxes, bits 6 and 7 written 0. The
  // lock group: the row's byte for the item.
  const int items = int(style.lockItems.size());
  const uint8_t lock = style.lockBoxes
                           ? uint8_t(~chip.job.options.Get(kLockBoxes) & 0x3F)
                           : LockByteFor(std::span(chip.row.lockBytes.data(), size_t(std::clamp(items, 0, 4))),
                                         int(chip.job.options.Get(kLockMode, -1)));
  Operation op = chip.Base();
  op.work = [&, lock] {
    if (chip.row.lockEntry == LockEntry::Second) chip.EnterAgainChecked();
    if (style.lockBoxes) chip.Status("Fuse...");
    chip.proto.WriteLockCommand(lock);
    // The lock cycle ends before the supplies go off.
    if (pages) chip.link().QueueWaitMs(chip.PageWaitMs() - chip.flags.writeWaitMs);
    CheckLockTook(chip, lock);
    if (!style.lockBoxes) chip.LeaveMode();
    chip.Status("OK");
  };
  return chip.Execute(op);
}


// ---- Page-mode parts named bit by bit -------------------------------------------------

bool Named(const Chip& chip) { return chip.row.bits != nullptr && chip.style.namedFuseBytes > 0; }

// The fuse bytes the window writes: as many as it has controls for and the
// part has.
int NamedFuseCount(const Chip& chip) { return std::min(chip.style.namedFuseBytes, chip.row.bits->fuseBytes); }

// Bit i of each byte: box ticked (programmed). The grid holds the bits
// themselves ("1" unprogrammed).
int64_t TickedFuseByte(const Chip& chip, int k) {
  const family::Options& o = chip.job.options;
  if (chip.style.fuseGrid) return ~(o.Get(kGrid) >> (8 * k)) & 0xFF;
  return k == 2 ? o.Get(kExtBoxes) : (o.Get(kFuseBoxes) >> (8 * k)) & 0xFF;
}

uint8_t NamedLock(const Chip& chip) {
  const family::Options& o = chip.job.options;
  const int64_t ticked = chip.style.fuseGrid ? ~(o.Get(kGrid) >> 24) & 0xFF : o.Get(kLockBoxes);
  return NamedByte(chip.row.bits->lock, ticked, /*lock=*/true);
}

constexpr ByteSelect kFuseWriteSelects[3] = {kSelectFuseLow, kWriteFuseHigh, kSelectFuseExtended};

// One fuse byte (k: 0 low, 1 high, 2 extended) and the part's cycle.
void WriteFuseByte(Chip& chip, int k, uint8_t value) {
  AvrTransport& t = chip.proto.transport();
  t.set(Signal::Oe, true);
  chip.proto.SetDataDir(false);
  t.set(Signal::Bs1, false);
  chip.proto.LoadCommand(AvrCmdWriteFuse);
  chip.proto.LoadData(value);
  t.set(Signal::Bs2, kFuseWriteSelects[k].bs2);
  t.set(Signal::Bs1, kFuseWriteSelects[k].bs1);
  chip.proto.WritePulse();
  QueueWaitsMs(chip.link(), chip.flags.writeWaitMs);
  t.set(Signal::Bs1, false);
  t.set(Signal::Bs2, false);
}

// The byte selects of command 04h for fuse byte k (0 low, 1 high, 2 extended).
constexpr ByteSelect kFuseReadSelects[3] = {kSelectFuseLow, kReadFuseHigh, kSelectFuseExtended};

// Command 04h: the bytes `selects` picks, sampled in turn into the reply
// (the queue flushed before each sample where `flushEach`), OE# high again
// after the last.
void QueueFuseLockSamples(Chip& chip, std::span<const ByteSelect> selects, bool flushEach) {
  AvrTransport& t = chip.proto.transport();
  t.set(Signal::Oe, true);
  chip.proto.SetDataDir(false);
  t.set(Signal::Bs1, false);
  t.set(Signal::Bs2, false);
  chip.proto.LoadCommand(AvrCmdReadFuseLock);
  chip.proto.SetDataDir(true);
  t.set(Signal::Oe, false);
  for (const ByteSelect& s : selects) {
    t.set(Signal::Bs1, s.bs1);
    t.set(Signal::Bs2, s.bs2);
    if (flushEach) chip.link().FlushQueue();
    chip.proto.SampleByte();
  }
  t.set(Signal::Oe, true);
}

// The fuse bytes read back after their write (command 04h, the byte selects
// of the window's fuse read), in one reply: each bit the part has (a named
// bit) reads as written, or the fuses did not take.
void CheckNamedFusesTook(Chip& chip, const std::array<uint8_t, 3>& written, int count) {
  QueueFuseLockSamples(chip, std::span(kFuseReadSelects).first(size_t(count)), false);
  AvrTransport& t = chip.proto.transport();
  t.set(Signal::Bs1, false);
  t.set(Signal::Bs2, false);
  chip.link().ReadReply();
  static constexpr const char* kNames[3] = {"fuse low", "fuse high", "fuse extended"};
  for (int k = 0; k < count; ++k) {
    uint8_t mask = 0;
    for (int i = 0; i < 8; ++i)
      if (chip.row.bits->fuse[size_t(k)][size_t(i)].use != BitUse::Reserved) mask |= uint8_t(1u << i);
    CheckFuseTook(chip, kNames[k], chip.link().Reply(k), written[size_t(k)], mask);
  }
}

// The fuse bytes in one entry (100 ms between them) or each in an entry of
// its own; every cycle ends before the next load or the switch-off.
Result WriteNamedFuses(Chip& chip, const std::array<uint8_t, 3>& bytes) {
  const AvrTexts& t = chip.style.texts;
  const int count = NamedFuseCount(chip);
  if (!t.fuseTextAfterEntry) StatusUnlessEmpty(chip, t.fuseStart);
  Operation op = chip.Base();
  op.work = [&chip, &t, bytes, count] {
    if (t.fuseTextAfterEntry) StatusUnlessEmpty(chip, t.fuseStart);
    for (int k = 0; k < count; ++k) {
      if (k > 0) {
        if (chip.style.fuseEntries) chip.EnterAgainChecked();
        else chip.link().QueueCmd1(OpWait100ms);
      }
      WriteFuseByte(chip, k, bytes[size_t(k)]);
    }
    CheckNamedFusesTook(chip, bytes, count);
    StatusUnlessEmpty(chip, t.fuseOk);
  };
  return chip.Execute(op);
}

Result WriteNamedFuseOp(Chip& chip) {
  std::array<uint8_t, 3> bytes{};
  for (int k = 0; k < 3; ++k) bytes[size_t(k)] = NamedByte(chip.row.bits->fuse[size_t(k)], TickedFuseByte(chip, k));
  return WriteNamedFuses(chip, bytes);
}

// The byte selects of command 04h for the read's letters.
ByteSelect ReadSelect(char which) {
  switch (which) {
    case 'H': return kReadFuseHigh;
    case 'E': return kSelectFuseExtended;
    case 'K': return kReadLock;
    default: return kSelectFuseLow;
  }
}

Result ReadNamedFuseOp(Chip& chip) {
  const std::string order = chip.style.texts.fuseReadOrder;
  Operation op = chip.Base();
  op.work = [&chip, order] {
    chip.ReadLevel();
    std::vector<ByteSelect> selects;
    for (char which : order) selects.push_back(ReadSelect(which));
    QueueFuseLockSamples(chip, selects, true);
    chip.SwitchOff();
    chip.link().ReadReply();
    uint8_t v[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    int64_t boxes = 0, locks = -1;
    for (size_t i = 0; i < order.size() && i < 4; ++i) {
      v[i] = chip.link().Reply(int(i));
      if (order[i] == 'L') boxes |= NamedTicks(v[i]);
      if (order[i] == 'H') boxes |= NamedTicks(v[i]) << 8;
      if (order[i] == 'K') locks = NamedTicks(v[i]);
    }
    chip.Status(Printf(chip.style.texts.fuseReadFormat.c_str(), v[0], v[1], v[2], v[3]));
    if (chip.style.fuseGrid) return;  // the grid keeps what the user set
    chip.job.options.Set(kFuseBoxes, boxes);
    if (locks >= 0) chip.job.options.Set(kLockBoxes, locks);
  };
  return chip.Execute(op);
}

Result NamedLockOp(Chip& chip) {
  const uint8_t lock = NamedLock(chip);
  const bool noMode = (lock & 0x03) == 0x03;  // LB1 and LB2 unprogrammed
  if (noMode && chip.style.lockGuard) return {Outcome::Done, std::nullopt, chip.style.lockGuard};
  Operation op = chip.Base();
  op.work = [&chip, lock] {
    if (chip.row.lockEntry == LockEntry::Second) chip.EnterAgainChecked();
    chip.Status("Fuse...");
    chip.proto.WriteLockCommand(lock);
    CheckLockTook(chip, lock);
    chip.Status("OK");
  };
  Result r = chip.Execute(op);
  if (noMode && chip.style.lockWarning && r.outcome == Outcome::Done) r.message = chip.style.lockWarning;
  return r;
}

// ---- ID and calibration --------------------------------------------------------------

Result IdentifyOp(Chip& chip, const AvrStyle& style) {
  Operation op = chip.Base();
  op.work = [&] {
    const std::array<uint8_t, 3> id = ReadSignatureBytes(chip.proto);
    chip.job.options.Set(kReadSignature, int64_t(id[0]) | int64_t(id[1]) << 8 | int64_t(id[2]) << 16);
    chip.Status(Printf("ID: %02x,%02x,%02x", id[0], id[1], id[2]));
  };
  return chip.Execute(op);
}

void PlaceCalibration(Chip& chip, uint8_t value) {
  avr::PlaceCalibrationByte(chip.job.buffer, chip.job.options.Text(kCalibrationAddress), chip.layout().endAddress(), value);
}

// The byte of the chosen frequency. The read enters the programming mode
// twice, each entry with its contact check and its over-current check (a
// short found at either switches the supplies off and ends the read, in
// Auto before the erase); the supplies go off in between, so that the
// second scan never takes the chip's ground away while RESET is at 12 V.
Result ChosenCalibrationOp(Chip& chip) {
  const std::vector<const char*>& items = chip.style.calibrationItems;
  const int index = int(std::clamp<int64_t>(chip.job.options.Get(kCalibrationChoice), 0, int64_t(items.size()) - 1));
  Operation op = chip.Base();
  op.contactCheck = [&] {
    if (chip.Enter() == 0) return 0;
    if (!chip.job.services.OverCurrentOk()) return 0;
    chip.Status("读RC震荡校准...");
    chip.SwitchOff();
    return chip.Enter();
  };
  op.resetsErrorFlag = true;
  op.work = [&, index] {
    ReadCalibrationByte(chip.proto, index);
    chip.SwitchOff();
    chip.link().QueueCmd1(OpWait100ms);
    const uint8_t value = chip.link().ReadReply();
    chip.Status(Printf("Calibration(%s): %02x", items[size_t(index)], unsigned(value)));
    PlaceCalibration(chip, value);
  };
  return chip.Execute(op);
}

// Bytes 0 to 3 in one reply; the first is shown and placed. The entry has
// its over-current check (the read is Auto's first step).
Result FirstOfFourCalibrationOp(Chip& chip) {
  Operation op = chip.Base();
  op.stepText = "读RC震荡校准...";
  op.resetsErrorFlag = true;
  op.work = [&] {
    for (int i = 0; i < 4; ++i) ReadCalibrationByte(chip.proto, i);
    chip.SwitchOff();
    const uint8_t value = chip.link().ReadReply();
    chip.Status(Printf("Calibration: %02x", unsigned(value)));
    PlaceCalibration(chip, value);
  };
  return chip.Execute(op);
}

// The fuse boxes (or the grid's fuse rows) at the values the part leaves
// the factory with (its row of the configuration table), when a set-up
// brings another part than the boxes were last set for; the lock boxes
// stay as they are. A part the table does not know leaves them alone.
void ShowShippedFuses(Job& job, const AvrRow& row, const AvrStyle& style) {
  const proto::PartConfig* part =
      row.configPart ? proto::FindPartConfig(row.configPart) : family::PartConfigOf(job.selection);
  if (part == nullptr || !part->unread.empty()) return;
  const std::string name(part->part);
  const std::string was = job.options.Text(kFuseBoxesPart);
  job.options.SetText(kFuseBoxesPart, name);
  if (was == name || was == kFuseBoxesFromFile) return;
  const auto shipped = [part](const char* location) -> uint8_t {
    const proto::ConfigLocation* l = part->Find(location);
    return l ? uint8_t(l->shipped) : 0xFF;
  };
  if (row.bits && style.fuseGrid) {
    const int64_t grid = job.options.Get(kGrid, kAtmega162GridDefaults);
    job.options.Set(kGrid, (grid & ~int64_t(0xFFFFFF)) | shipped("fuse low") | int64_t(shipped("fuse high")) << 8 |
                               int64_t(shipped("fuse extended")) << 16);
  } else if (row.bits) {
    job.options.Set(kFuseBoxes, NamedTicks(shipped("fuse low")) | NamedTicks(shipped("fuse high")) << 8);
    job.options.Set(kExtBoxes, NamedTicks(shipped("fuse extended")) & 0xFF);
  } else if (row.fuseAccess == FuseAccess::LowHigh) {
    job.options.Set(kFuseBoxes, NamedTicks(shipped("fuse low")) | NamedTicks(shipped("fuse high")) << 8);
  } else {
    job.options.Set(kFuseBoxes, TickedFor(row, shipped(OneFuseName(row))));
  }
}

}  // namespace

std::string CaptionOption(const char* controlName) { return std::string(family::kCaptionPrefix) + controlName; }

void PlaceCalibrationByte(std::span<uint8_t> buffer, const std::string& addressText, int endAddress, uint8_t value) {
  PlaceCalibrationBytes(buffer, addressText, endAddress, std::span<const uint8_t>(&value, 1));
}

void PlaceCalibrationBytes(std::span<uint8_t> buffer, const std::string& addressText, int endAddress,
                           std::span<const uint8_t> values) {
  const int64_t address = HexAddress(addressText);
  if (address == 0 || address == -1) throw family::OperationFailed(text::kCalibrationAddressZero);
  const int64_t last = address + int64_t(values.size()) - 1;
  if (address < 0 || last > endAddress || uint64_t(last) >= buffer.size())
    throw family::OperationFailed(text::kCalibrationAddressOutside);
  std::copy(values.begin(), values.end(), buffer.begin() + std::ptrdiff_t(address));
}

int64_t HexAddress(const std::string& text) {
  int64_t value = 0;
  int digits = 0;
  size_t i = text.find_first_not_of(' ');
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    if (++digits > 8) return -2;
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return digits == 0 ? -1 : value;
}

family::Result AvrEngine::Setup(Job& job) {
  const AvrSetup& s = job.RowAs<AvrSetup>();
  const AvrRow& row = s.row;
  // A row the window cannot program: refused before any supply.
  if (row.refusal) return Result::Failed(Outcome::Refused, row.refusal);
  const AvrMemoryLayout layout = row.layout();
  job.options.SetText(kNote, NoteText(layout.eepromOffset()));
  job.options.Set(kEepromOffset, layout.eepromOffset());
  if (row.bits) {
    // The boxes name the part's bits; a bit the part lacks is disabled.
    const auto box = [&](int n, const NamedBit& bit, int64_t& disabled) {
      job.options.SetText(CaptionOption(("CheckBox" + std::to_string(n)).c_str()), bit.caption);
      if (bit.use != BitUse::Bit) disabled |= int64_t(1) << (n - 1);
    };
    int64_t disabled = 0;
    for (int i = 0; i < 8; ++i) {
      box(i + 1, row.bits->fuse[0][size_t(i)], disabled);
      box(i + 9, row.bits->fuse[1][size_t(i)], disabled);
      box(i + 17, row.bits->lock[size_t(i)], disabled);
      box(i + 25, row.bits->fuse[2][size_t(i)], disabled);
    }
    job.options.Set(kDisabledBoxes, disabled);
  } else if (row.fuseAccess == FuseAccess::LowHigh) {
    job.options.SetText(CaptionOption("CheckBox15"), row.fuseHigh6);
    job.options.SetText(CaptionOption("CheckBox16"), row.fuseHigh7);
  } else {
    // The boxes name the row's fuse bits.
    for (int i = 0; i < row.fuse.count; ++i)
      job.options.SetText(CaptionOption(("CheckBox" + std::to_string(i + 1)).c_str()), row.fuse.boxes[size_t(i)].caption);
  }
  if (style_.calibration != Calibration::None)
    job.options.SetText(kCalibrationAddress, Printf("%04x", unsigned(row.flashLast)));
  ShowShippedFuses(job, row, style_);
  Result r = family::Guard(job, [&] {
    job.link.PowerOnDefaults();
    if (style_.setupTellsLink) job.report.Status(job.link.Connected() ? "OK " : "通讯失败!");
    if (row.image) {
      job.link.LoadFpgaImage(row.image);
      if (s.imageTwice) job.link.LoadFpgaImage(row.image);
    }
    if (row.wiring != Wiring::SocketPins) job.link.SetGndPin(row.gndPin);
    job.link.SetVccMillivolts(style_.vccMv);
    job.link.SetVppMillivolts(kVppMv);
  });
  // The chip wired to the socket: how, at every set-up, supplies off.
  if (r.outcome == Outcome::Done && style_.wiringText && job.selection.expectedSignature[0] == 2)
    r.message = style_.wiringText;
  return r;
}

family::Needs AvrEngine::NeedsOf(family::OpId id, const Job&) const {
  // The writes from the buffer (flash, data EEPROM) need a buffer window.
  return {.bufferWindow = id == family::op::Write || id == family::op::WriteData};
}

family::Result AvrEngine::Run(family::OpId id, Job& job) {
  // What only the operation that read it shows.
  job.options.values.erase(kViewStart);
  job.options.values.erase(kReadSignature);
  if (!job.row.has_value()) return Result::Failed(Outcome::Refused);
  if (const char* refusal = job.RowAs<AvrSetup>().row.refusal) return Result::Failed(Outcome::Refused, refusal);
  Chip chip(job, style_);
  const AvrTexts& t = style_.texts;
  namespace op = family::op;
  if (Named(chip)) {
    if (id == op::WriteConfig) return WriteNamedFuseOp(chip);
    if (id == op::ReadConfig) return ReadNamedFuseOp(chip);
    if (id == op::Protect) return NamedLockOp(chip);
  }
  switch (id) {
    case op::Read: return ReadFlashOp(chip, style_);
    case op::Blank: return BlankOp(chip, t);
    case op::Verify: return VerifyOp(chip, style_);
    case op::Write: return WriteOp(chip, t);
    case op::Erase: return EraseOp(chip, style_);
    case op::ReadData: return ReadDataOp(chip);
    case op::WriteData: return WriteDataOp(chip);
    case op::WriteConfig: return WriteFuseOp(chip, style_);
    case op::ReadConfig: return ReadFuseOp(chip, style_);
    case op::Protect: return LockOp(chip, style_);
    case op::Identify: return IdentifyOp(chip, style_);
    case kReadCalibration:
      if (style_.calibration == Calibration::Chosen) return ChosenCalibrationOp(chip);
      if (style_.calibration == Calibration::FirstOfFour) return FirstOfFourCalibrationOp(chip);
      break;
    default:
      break;
  }
  return Result::Failed(Outcome::Refused);
}

int32_t AvrEngine::JobEnd(const std::any& row) const {
  return std::any_cast<const AvrSetup&>(row).row.layout().endAddress();
}

int64_t AvrEngine::ProgressMaximum(const std::any& row) const {
  return std::any_cast<const AvrSetup&>(row).row.flashLast;
}

}  // namespace avr
