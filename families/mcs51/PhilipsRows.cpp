// The Philips P89C5x parallel windows (TPhi89c5x, TPhi89new, TPhi89c51rx2)
// and the P89C51Rx2 control-word window (TPhi89c51rx2xx1).
//
// The four mode pins are P2.6, P3.7, P3.1, P3.0 (pins 27, 17, 11, 10),
// with P2.7 and P3.3 (pins 28, 13) as framing levels; A14 and A15 on P3.4,
// P3.5. The Rx2 datasheet (P89C51RB2/RC2/RD2, 2001/2002: "uses a +5 V VPP
// supply to perform the Program/Erase algorithms", "+12 V tolerant") allows
// both the 12 V of TPhi89c5x and the 4.5-5 V on EA of the other windows;
// its parallel programming table is not in the public text, so the mode
// codes are the windows' own. The configuration operations are one writer
// fed by addresses: 0-3 for the P89C5x parallel windows, the control words
// 0000h-6000h for the control-word window.
#include "families/common/RowKit.h"
#include "families/mcs51/PhilipsRd2Rows.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Derive;
using namespace seq;
namespace fop = family::op;

constexpr int kP31 = 11, kP34 = 14, kP35 = 15;

constexpr uint8_t kIsp = 1 << philips::kConfigurableBit;
constexpr uint8_t kX2 = 1 << philips::kClockBit;
constexpr uint8_t kAltId = 1 << philips::kThirdIdBit;
// The 6-clock bit as a window's clock write leaves it: one bit programmed,
// bit 0 (its place in the parallel read is the windows' own; the part's row
// of the configuration table names the one bit the part has).
constexpr int kClockProgrammed = 0xFE;
constexpr uint8_t kClockCellBit = 0x01;  // the one bit of the part's clock cell
// No public document gives where the 6-clock bit shows in a parallel read
// of the P89C51X2/52X2/54X2/58X2 (the data sheet says only that a bit
// programmed in parallel mode selects the 6-clock mode), and the window has
// no read of its own that shows it: written, not read back.
constexpr const char* kClockUnread =
    "Philips P89C51X2/52X2/54X2/58X2 data sheet: the 6-clock bit is programmed in parallel mode; no public "
    "document gives a read of it, and the window offers none";

constexpr Row Sized(const char* name, int32_t last, uint8_t flags = 0) {
  return {.name = name, .lastAddress = last, .flags = flags};
}

// The rows the three P89C5x parallel tables share (Rx+ and Rx2, with status byte
// and boot vector).
#define PHILIPS_RX_ROWS                                                                                      \
  Sized("5: P89C51RA+ 8Kx", 0x1FFF, kIsp), Sized("6: P89C51RB+ 16K", 0x3FFF, kIsp),                        \
      Sized("7: P89C51RC+ 32K", 0x7FFF, kIsp), Sized("8: P89C51RD+ 64K", 0xFFFF, kIsp),                    \
      Sized("9: P89C51RA2 8Kx", 0x1FFF, kIsp), Sized("10:P89C51RB2 16K", 0x3FFF, kIsp),                     \
      Sized("11:P89C51RC2 32K", 0x7FFF, kIsp), Sized("12:P89C51RD2 64K", 0xFFFF, kIsp)

const std::array<Row, kPhi89c5xRowCount> kC5xRows = {{
    {.name = "Exit"},
    Sized("1: P89C51Uxx 4Kx", 0xFFF),
    Sized("2: P89C52Uxx 8Kx", 0x1FFF),
    Sized("3: P89C54Uxx 16K", 0x3FFF),
    Sized("4: P89C58Uxx 32K", 0x7FFF),
    PHILIPS_RX_ROWS,
}};

const std::array<Row, kPhi89newRowCount> kNewRows = {{
    {.name = "Exit"},
    Sized("1: P89C51BP  4Kx", 0xFFF),
    Sized("2: P89C52BP  8Kx", 0x1FFF),
    Sized("3: P89C54BP 16Kx", 0x3FFF),
    Sized("4: P89C58BP 32Kx", 0x7FFF, kAltId),
    PHILIPS_RX_ROWS,
    Sized("13: P89C51X2  4K", 0xFFF, kX2),
    Sized("14: P89C52X2  8K", 0x1FFF, kX2),
    Sized("15: P89C54X2 16K", 0x3FFF, kX2),
    Sized("16: P89C58X2 32K", 0x7FFF, kX2),
}};
#undef PHILIPS_RX_ROWS

const std::array<Row, kPhi89rx2RowCount> kRx2Rows = {{
    {.name = "Exit"},
    Sized("1: P89C51RA2 8Kx", 0x1FFF, kIsp),
    Sized("2:P89C51RB2 16Kx", 0x3FFF, kIsp),
    Sized("3:P89C51RC2 32Kx", 0x7FFF, kIsp),
    Sized("4:P89C51RD2 64Kx", 0xFFFF, kIsp),
}};

// P2.6, P3.7, P3.1, P3.0 (`SetModePins`).
Sequence Mode(int p27, int p17, int p11, int p10) {
  return Levels({{pin::kP26, p27}, {pin::kP37, p17}, {kP31, p11}, {pin::kP30, p10}});
}

// The P89C5x parallel mode codes.
Sequence ReadMode() { return Mode(0, 0, 0, 0); }
Sequence ProgramMode() { return Mode(0, 0, 1, 1); }
Sequence EraseMode() { return Mode(0, 0, 0, 1); }
Sequence IdMode() { return Mode(1, 1, 1, 1); }
Sequence SecurityMode() { return Mode(0, 1, 1, 0); }
Sequence ConfigClearMode() { return Mode(1, 0, 0, 0); }
Sequence ConfigProgramMode() { return Mode(1, 0, 1, 0); }
Sequence ConfigReadMode() { return Mode(1, 0, 1, 1); }

// P2.7 high, P3.3 low around a pulse.
Sequence Framed() { return {High(pin::kP27), Low(pin::kP33)}; }

// A whole-op step list: the byte at `address` put out with `program`,
// into `cell` of the action's read.
ConfigStep At(int address, ByteSource byte, const Sequence& program, When when = {}, ConfigCell cell = {}) {
  return {.when = when, .byte = byte, .steps = Join({{Address(address)}, program}), .cell = cell};
}
ByteSource Constant(int byte) { return {.kind = ByteSource::Kind::Constant, .constant = byte}; }
ByteSource Edit(const char* option) { return {.kind = ByteSource::Kind::HexEdit, .option = option}; }
When Box(const char* option, int bit = -1) { return {.option = option, .bit = bit}; }

// Security bit n+1, programmed by its own step, as the protection read
// gives it: bit n of byte `byte`, 1 when programmed.
ConfigCell SecurityBit(int n, int byte) {
  return {.location = "security", .byte = byte, .value = Constant(1 << n), .lock = true, .programmedIsOne = true};
}
ConfigCell Byte(const char* location, int byte) { return {.location = location, .byte = byte}; }

Identity PhilipsIdentity(std::array<int, 3> addresses, const char* text) {
  Identity id;
  id.addresses = addresses;
  id.reset = false;
  id.text = text;
  id.compared = "R=(%02x,%02x,%02x)  S=(%02x,%02x,%02x)";
  id.comparedBytes = 3;
  id.lockedWhenFirstFF = true;
  id.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
  id.leave = {High(pin::kP27), High(pin::kP33)};
  return id;
}

// ---- TPhi89c5x ------------------------------------------------------------------------

Sequence C5xEnter() {
  return Join({{PowerDown(), Gnd(), Release(pin::kXtal2), Bus(7), VccInReset(), Clock(pin::kXtal1), Wait(OpWait100ms)},
               ReadMode(),
               {High(pin::kRst), Low(pin::kPsen), High(pin::kEa), Address(0), High(pin::kProg), High(pin::kP33),
                Low(pin::kP27), Flush()}});
}
Sequence C5xProgram() { return {Put(BusDataOut), Together(6), Low(pin::kProg), Wait(OpWaitPulse, 2), High(pin::kProg)}; }
Sequence C5xLongPulse() {
  // The queue goes out with PROG low: its second half after it would put
  // 1 s in one transfer, longer than the link waits for it.
  return Join({Framed(), {Low(pin::kProg), Wait(OpWait100ms, 5), Flush(), High(pin::kProg), Wait(OpWait100ms, 5),
                          High(pin::kP33)}});
}
Sequence C5xShortPulse() { return {Together(4), Low(pin::kProg), Wait(OpWaitShort), High(pin::kProg), Flush()}; }

// The status byte and boot vector behind a clear of both: `longPulse`,
// then addresses 0 and 1 programmed with `program`; both read back whole
// (the clear leaves them unprogrammed) as bytes 1 and 2 of the
// configuration read `read`.
ConfigAction StatusAndVector(const Sequence& enter, const Sequence& longPulse, const Sequence& program,
                             const ConfigReadout& read, std::vector<ConfigStep> after = {}) {
  ConfigAction a{.op = fop::WriteConfig,
                 .recipe = {.stepText = "写配置...",
                            .enter = Join({enter, ConfigClearMode(), longPulse, Framed(), ConfigProgramMode()}),
                            .flag = FlagRule::Keep},
                 .steps = {At(0, Edit(option::kStatus), program, {}, Byte("status", 1)),
                           At(1, Edit(option::kBootVector), program, {}, Byte("vector", 2))},
                 .readBack = read};
  a.steps.insert(a.steps.end(), after.begin(), after.end());
  return a;
}

// ---- TPhi89new --------------------------------------------------------------------------

// 4.5 V on EA from the start of every operation.
Sequence NewEnter() {
  return Join({{PowerDown(), Gnd(), VppMv(4500), VccMv(5000), Bus(7), VccInReset(), Release(pin::kXtal2),
                Release(pin::kXtal1), Clock(pin::kXtal1)},
               ReadMode(),
               {High(pin::kRst), Low(pin::kPsen), High(pin::kEa), Address(0), High(pin::kProg), High(pin::kP33),
                Low(pin::kP27), Flush(), Vpp()}});
}
Sequence NewProgram() {
  return {Put(BusDataOut), Together(8), Low(pin::kP33), Low(pin::kProg), Wait(OpWaitPulse), High(pin::kProg),
          High(pin::kP33)};
}

// ---- TPhi89c51rx2 -------------------------------------------------------------------------

Sequence Rx2Enter() {
  return Join({{PowerDown(), Gnd(), VppMv(5000), VccMv(5000), Bus(7), VccInReset(), Release(pin::kXtal2),
                Release(pin::kXtal1), Clock(pin::kXtal1)},
               ReadMode(),
               {High(pin::kPsen), High(pin::kRst), High(pin::kEa), Low(pin::kPsen), Address(0), High(pin::kProg),
                High(pin::kP33), Low(pin::kP27), High(pin::kP36), Flush()}});
}
Sequence Rx2Program() { return {Put(BusDataOut), Together(5), Low(pin::kProg), Wait(OpWait10us), High(pin::kProg)}; }
Sequence Rx2LongPulse() {
  return Join({Framed(), {Low(pin::kProg), Wait(OpWait10ms, 50), Flush(), High(pin::kProg), Wait(OpWait10ms, 50),
                          High(pin::kP33), Flush()}});
}
// PrepareChip of the later windows: the mode entry, Vcc again, XTAL1 driven.
Sequence Rx2Prepare() { return {Vcc(), Drive(pin::kXtal1), Release(pin::kXtal2)}; }

// ---- TPhi89c51rx2xx1 ----------------------------------------------------------------------

// Its own mode codes; the control words at A12..A14.
Sequence CwReadMode() { return Mode(0, 0, 0, 0); }
Sequence CwProgramMode() { return Mode(0, 0, 0, 1); }
Sequence CwEraseMode() { return Mode(0, 1, 1, 1); }
Sequence CwIdMode() { return Mode(1, 1, 1, 1); }
Sequence CwWordMode() { return Mode(0, 0, 1, 0); }
Sequence CwClearMode() { return Mode(1, 0, 0, 1); }

// Vpp on the package's EA contact (the window used to route it to socket
// pin 31 under the 44-pin image too, where pin 31 is not EA).
Sequence CwEnter() {
  return Join({{PowerDown(), Gnd(), Bus(7), VccInReset(), Release(pin::kXtal2), Clock(pin::kXtal1),
                Release(pin::kXtal1), Address(0), High(pin::kProg), High(pin::kP33), Low(pin::kP27),
                High(pin::kP36)},
               CwReadMode(),
               {High(pin::kPsen), High(pin::kRst), High(pin::kEa), Vpp(), Wait(OpWait10us), Low(pin::kPsen),
                Flush()}});
}
Sequence CwProgram() {
  return {Put(BusDataOut), Together(8), Low(pin::kP33), Low(pin::kProg), Wait(OpWait10us), High(pin::kProg),
          High(pin::kP33)};
}

// What every Philips flash window here sets the same way: each operation's entry
// raises Vcc with RST high, the clock after it; the oscillator stops before
// RST goes low at the power-off.
Recipe PhilipsBase(const Sequence& enter) {
  Recipe r;
  r.powerUp = enter;
  r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
  r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
  r.rowFlags = {{option::kConfigurable, philips::kConfigurableBit}, {option::kClockRow, philips::kClockBit}};
  return r;
}

// The security bits as the configuration read gives them (bit n-1: bit n,
// 1 when programmed), byte `byte` of `read`. Bit 1 disables further
// programming, bit 2 the verify as well, bit 3 external execution on top
// of both (P89C51Rx2 data sheet): a read is refused from bit 2, a write
// from any bit.
ProtectionRead SecurityRead(const ConfigReadout& read, int byte) {
  return {.read = read, .byte = byte, .readLocked = 0x06, .writeLocked = 0x07};
}

}  // namespace

const std::array<Row, kPhi89c5xRowCount>& Phi89c5xRows() { return kC5xRows; }
const std::array<Row, kPhi89newRowCount>& Phi89newRows() { return kNewRows; }
const std::array<Row, kPhi89rx2RowCount>& Phi89rx2Rows() { return kRx2Rows; }

const Recipe& Phi89c5xRecipe() {
  static const Recipe recipe = [] {
    Recipe r = PhilipsBase(C5xEnter());
    r.setup = {Gnd(), VppMv(12000), VccMv(5000)};
    r.pulses.programByte = C5xProgram();
    for (int round = 1; round <= 3; ++round)
      r.pulses.erase = Join({r.pulses.erase, EraseMode(), C5xLongPulse(), {Flush(), Progress(round)}});
    const Sequence readLevels = {High(pin::kProg), Low(pin::kP27), Low(pin::kP33)};
    r.readOp = {.stepText = "读...",
                .enter = Join({ReadMode(), {High(pin::kEa)}, readLevels, {Flush(), OverCurrent(), Bus(7)}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...",
                 .enter = Join({{Bus(7), Drive(kP34)}, ReadMode(), readLevels, {Flush(), OverCurrent()}})};
    r.verifyOp = {.stepText = "校对...",
                  .enter = Join({{Bus(7), Drive(kP34)}, ReadMode(), readLevels, {High(pin::kEa), Flush(),
                                                                               OverCurrent()}})};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Bus(15)}, ProgramMode(), {Flush()}, Framed(), {Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = {Vpp(), OverCurrent(), Address(0), ProgressRange(3)},
                 .flag = FlagRule::Keep};
    // Security bits 1..3 by their boxes: a short pulse at address n-1.
    ConfigAction security{.op = fop::Protect,
                          .recipe = {.stepText = "加密...", .enter = Join({Framed(), {Vpp(), OverCurrent()}}),
                                     .flag = FlagRule::Keep}};
    for (int n = 0; n < 3; ++n)
      security.steps.push_back(At(n, Constant(0xFF), Join({SecurityMode(), C5xShortPulse()}),
                                  Box(option::kSecurity, n), SecurityBit(n, 0)));
    r.configReadouts = {{.op = fop::ReadConfig,
                         .recipe = {.enter = Join({ConfigReadMode(), readLevels, {Bus(7), Vpp()}})},
                         .offsets = {0, 1, 2},
                         .text = "Lock=%02x,Stat=%02x,Vect=%02x"}};
    // The security bits read back as the protection read before every
    // read and write reads them.
    security.readBack = r.configReadouts[0];
    r.configActions = {security,
                       StatusAndVector({Bus(15), Vpp()}, C5xLongPulse(), C5xProgram(), r.configReadouts[0]),
                       // The initialise pulse clears the status byte and the
                       // boot vector to FFh with the array: both read back
                       // through the configuration read (no pulse of their
                       // own, only the cells the pulse leaves), on the rows
                       // whose parts have them (the configurable rows).
                       {.op = op::Init,
                        .recipe = {.stepText = "初始化...",
                                   .enter = Join({{Vpp(), OverCurrent(), Address(0)}, Mode(1, 1, 1, 0),
                                                  C5xLongPulse()}),
                                   .flag = FlagRule::Keep},
                        .steps = {At(0, Constant(0xFF), {}, {.enabledBy = option::kConfigurable}, Byte("status", 1)),
                                  At(1, Constant(0xFF), {}, {.enabledBy = option::kConfigurable}, Byte("vector", 2))},
                        .readBack = r.configReadouts[0]}};
    r.protectionRead = SecurityRead(r.configReadouts[0], 0);
    r.identity = PhilipsIdentity({0, 1, 2}, "厂家和型号的代码 = %02x,%02x,%02x");
    r.identity.enter = Join({IdMode(), {Low(pin::kP33)}});
    return r;
  }();
  return recipe;
}

const Recipe& Phi89newRecipe() {
  static const Recipe recipe = [] {
    Recipe r = PhilipsBase(NewEnter());
    r.setup = {Gnd()};
    r.reset = {Clock(0), Drive(pin::kXtal1), Release(pin::kXtal2)};  // PrepareChip
    r.pulses.programByte = NewProgram();
    r.pulses.erase = {High(pin::kP27), Low(pin::kP33), Low(pin::kProg), Wait(OpWait100ms, 2), High(pin::kProg),
                      High(pin::kP33), Flush()};
    const Sequence readLevels = {High(pin::kProg), Low(pin::kP27), Low(pin::kP33)};
    r.readOp = {.reset = true, .stepText = "读数据...",
                .enter = Join({{OverCurrent()}, ReadMode(), {Low(pin::kP33), Bus(7)}}), .flag = FlagRule::Keep};
    // Blank check and verify route Vpp onto EA (through the Vcc-pin
    // register on the models that route it so).
    r.blankOp = {.reset = true, .stepText = "检查空...",
                 .enter = Join({{Bus(7)}, ReadMode(), readLevels, {RouteVpp(), OverCurrent()}})};
    r.verifyOp = {.reset = true, .stepText = "校对数据...",
                  .enter = Join({{Bus(7), Drive(kP34)}, ReadMode(), readLevels, {RouteVpp(), OverCurrent()}})};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Bus(15), Address(0)}, Framed(), ProgramMode(), {Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.reset = true,
                 .stepText = "擦除...",
                 .powerUp = false,
                 .enter = Join({{Bus(15)}, NewEnter(), {Address(0)}, EraseMode(), {Vpp(), OverCurrent()}}),
                 .doneText = "END",
                 .flag = FlagRule::Keep};
    // "写配置": security bits by their boxes, then the 6/12-clock bit.
    ConfigAction config{.op = fop::Protect,
                        .recipe = {.contact = false,
                                   .reset = true,
                                   .stepText = "加密...",
                                   .enter = Join({{Bus(15), Vpp(), OverCurrent()}, Framed(), SecurityMode()}),
                                   .flag = FlagRule::Keep}};
    for (int n = 0; n < 3; ++n)
      config.steps.push_back(At(n, Constant(0xFF), NewProgram(), Box(option::kSecurity, n), SecurityBit(n, 0)));
    // The 6-clock bit: the X2 rows' (a row without it disables its box,
    // which then takes no part in the write).
    When clock = Box(option::kClock);
    clock.enabledBy = option::kClockRow;
    config.steps.push_back(At(0, Constant(0xFF), Join({ConfigProgramMode(), {Address(0)}, NewProgram()}), clock,
                              {.location = "clock",
                               .value = Constant(kClockProgrammed),
                               .noRead = kClockUnread,
                               .bits = kClockCellBit}));
    // The security bits in the configuration read (its byte 0), with Vpp
    // routed onto EA as the blank check and verify route it: the
    // protection read before every read and write, and the read-back of
    // the security steps.
    const ConfigReadout configRead{.recipe = {.reset = true,
                                              .enter = Join({{Bus(7)}, ConfigReadMode(), readLevels,
                                                             {RouteVpp(), OverCurrent()}})},
                                   .offsets = {0}};
    config.readBack = configRead;
    r.configActions = {config};
    r.protectionRead = SecurityRead(configRead, 0);
    r.identity = PhilipsIdentity({5, 6, 4}, "探测厂家和型号的代码 = %02x,%02x,%02x");
    r.identity.enter = Join({IdMode(), {Low(pin::kP33)}});
    r.identity.alternativeFlag = philips::kThirdIdBit;
    r.identity.alternativeThird = {0xF8, 0xFE};
    return r;
  }();
  return recipe;
}

const Recipe& Phi89rx2Recipe() {
  static const Recipe recipe = [] {
    Recipe r = PhilipsBase(Rx2Enter());
    r.setup = {Gnd(), VppMv(4500), VccMv(5000)};
    r.reset = Rx2Prepare();
    r.pulses.programByte = Rx2Program();
    r.pulses.erase = Repeat(4, Rx2LongPulse());
    const Sequence readLevels = {High(pin::kProg), Low(pin::kP27), Low(pin::kP33)};
    r.readOp = {.reset = true, .stepText = "读...",
                .enter = Join({{OverCurrent()}, ReadMode(), readLevels, {Vpp(), Bus(7)}}), .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .stepText = "检查空...",
                 .enter = Join({{Bus(7), Drive(kP34)}, ReadMode(), readLevels, {RouteVpp(), OverCurrent()}})};
    r.verifyOp = {.reset = true, .stepText = "校对数据...",
                  .enter = Join({{Bus(7), Drive(kP34)}, ReadMode(), readLevels, {RouteVpp(), OverCurrent()}})};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Bus(15), High(pin::kRst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa),
                                 Address(0)},
                                Framed(),
                                {Vpp(), OverCurrent()},
                                ProgramMode(),
                                Framed(),
                                {Flush()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.reset = true,
                 .stepText = "擦除...",
                 .enter = Join({{Address(0), Vpp(), OverCurrent()}, EraseMode()}),
                 .doneText = "END",
                 .flag = FlagRule::Keep};
    ConfigAction security{.op = fop::Protect,
                          .recipe = {.reset = true,
                                     .stepText = "加密...",
                                     .powerUp = false,
                                     .enter = Join({{Bus(7)}, Rx2Enter(), {Vpp()}, Framed(), SecurityMode()}),
                                     .flag = FlagRule::Keep}};
    for (int n = 0; n < 3; ++n)
      security.steps.push_back(At(n, Constant(0xFF), Rx2Program(), Box(option::kSecurity, n), SecurityBit(n, 0)));
    r.configReadouts = {{.op = fop::ReadConfig,
                         .recipe = {.enter = Join({ConfigReadMode(), readLevels, {Bus(7), Vpp()}})},
                         .offsets = {0, 1, 2, 3},
                         .text = "Lock=%02x,Stat=%02x,Vect=%02x,Clock=%02x"}};
    // The 6-clock bit read back as "读配置" shows it (its byte 3).
    ConfigAction config = StatusAndVector(
        {Bus(15), Vpp()}, Rx2LongPulse(), Rx2Program(), r.configReadouts[0],
        {At(1, Constant(0x80), Join({Mode(1, 1, 0, 1), {Address(1)}, Rx2Program()}), Box(option::kClock),
            {.location = "clock", .byte = 3, .value = Constant(kClockProgrammed), .bits = kClockCellBit})});
    config.recipe.reset = true;
    security.readBack = r.configReadouts[0];
    r.configActions = {security, config};
    r.protectionRead = SecurityRead(r.configReadouts[0], 0);
    r.identity = PhilipsIdentity({0, 1, 2}, "探测厂家和型号的代码 = %02x,%02x,%02x");
    r.identity.reset = true;
    r.identity.enter = Join({{Bus(7)}, IdMode(), {Address(0), Low(pin::kP33), Low(pin::kP27), Vpp()}});
    return r;
  }();
  return recipe;
}

const Recipe& Phi89rx2xxRecipe() {
  static const Recipe recipe = [] {
    Recipe r = PhilipsBase(CwEnter());
    r.setup = {Gnd(), VppMv(4500), VccMv(pin::kRowVcc)};
    r.reset = Rx2Prepare();
    r.pulses.programByte = CwProgram();
    r.pulses.erase = C5xLongPulse();
    const Sequence readLevels = {High(pin::kProg), Low(pin::kP27), Low(pin::kP33)};
    r.readOp = {.reset = true, .stepText = "读...", .enter = Join({{OverCurrent()}, CwReadMode(), readLevels}),
                .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .stepText = "检查空...",
                 .enter = Join({{Drive(kP34)}, CwReadMode(), readLevels, {OverCurrent()}})};
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({CwReadMode(), readLevels, {OverCurrent()}})};
    // No buffer-window test: the write takes the buffer as it is.
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .enter = Join({{High(pin::kP27), High(pin::kP33), Vpp(), OverCurrent()},
                                CwProgramMode(),
                                {Bus(15), Release(pin::kXtal2), Flush()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.reset = true,
                 .stepText = "擦除...",
                 .enter = Join({{Address(0), Vpp(), OverCurrent()}, CwEraseMode()}),
                 .doneText = "END",
                 .flag = FlagRule::Keep};
    const Sequence wordLevels = {Vpp(), High(pin::kP27), High(pin::kP33)};
    ConfigAction security{.op = fop::Protect,
                          .recipe = {.reset = true, .stepText = "加密...", .enter = Join({wordLevels, CwWordMode()}),
                                     .flag = FlagRule::Keep}};
    for (int n = 0; n < 3; ++n)
      security.steps.push_back(
          At(0x3000 + 0x1000 * n, Constant(0xFF), CwProgram(), Box(option::kSecurity, n), SecurityBit(n, 3)));
    ConfigAction config{.op = fop::WriteConfig,
                        .recipe = {.reset = true,
                                   .stepText = "写配置...",
                                   .enter = Join({{Bus(15), Release(pin::kXtal2)}, wordLevels, CwClearMode(),
                                                  C5xLongPulse(), CwWordMode()}),
                                   .flag = FlagRule::Keep},
                        .steps = {At(0x0000, Edit(option::kStatus), CwProgram(), {}, Byte("status", 0)),
                                  At(0x1000, Edit(option::kBootVector), Join({CwProgram(), {Flush()}}), {},
                                     Byte("vector", 1)),
                                  At(0x2000, Constant(0xFF), CwProgram(), Box(option::kClock),
                                     {.location = "clock",
                                      .byte = 2,
                                      .value = Constant(kClockProgrammed),
                                      .bits = kClockCellBit})}};
    r.configReadouts = {{.op = fop::ReadConfig,
                         .recipe = {.enter = Join({CwIdMode(), readLevels})},
                         .addresses = {0x0000, 0x1000, 0x2000, 0x3000},
                         .text = "Status=%02x,Vect=%02x,Config=%02x,Lock=%02x"}};
    config.readBack = r.configReadouts[0];
    security.readBack = r.configReadouts[0];
    r.configActions = {security, config};
    r.protectionRead = SecurityRead(r.configReadouts[0], 3);
    r.identity = PhilipsIdentity({0x5000, 0x6000, 0x4000}, "探测厂家和型号的代码 = %02x,%02x,%02x");
    r.identity.reset = true;
    r.identity.blockPerByte = true;
    r.identity.enter = Join({CwIdMode(), {Low(pin::kP33), Low(pin::kP27)}});
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
