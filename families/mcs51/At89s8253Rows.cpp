// The AT89S8253 window's rows and recipe: 12 KB code and 2 KB data EEPROM
// in parallel mode, programmed in pages of 64 code and 32 EEPROM bytes, a
// fuse byte and three lock bits chosen by check boxes. The mode pins are
// P3.3 to P3.7, A14 and A15 go on P2.6 and P2.7 (AT89S8253 datasheet,
// parallel programming). Vpp goes onto the package's EA/Vpp pin (pin 33 on
// the 44-pin adapter).
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/AtmelSequences.h"

namespace mcs51 {

namespace {

using namespace seq;

constexpr std::array<Row, kAt89s8253RowCount> kRows = {{
    {.name = "Exit"},
    {.name = "1: AT89S8253 12Kx8", .lastAddress = 0x2FFF},
}};

// P3.3, P3.4, P3.5, P3.6, P3.7.
Sequence ModePins(int p33, int p34, int p35, int p36, int p37) {
  return Levels({{pin::kP33, p33}, {pin::kP34, p34}, {pin::kP35, p35}, {pin::kP36, p36}, {pin::kP37, p37}});
}

Sequence CodeRead() { return ModePins(0, 0, 1, 1, 1); }
Sequence EepromRead() { return ModePins(0, 0, 0, 1, 1); }

// One byte under a PROG pulse (no wait inside).
Sequence ByteUnderPulse() { return {Put(BusDataOut), Low(pin::kProg), High(pin::kProg)}; }

}  // namespace

const std::array<Row, kAt89s8253RowCount>& At89s8253Rows() { return kRows; }

const Recipe& At89s8253Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.setup = {Gnd(), VppMv(12000), VccMv(pin::kRowVcc)};
    // Vcc first, then RST high and the clock (the datasheet's power-up);
    // the power-off the other way round.
    r.powerUp = Join({{Bus(7), Release(pin::kXtal2), VccInReset(), Wait(OpWait10ms), Clock(pin::kXtal1),
                       Wait(OpWait10ms), High(pin::kRst), High(pin::kProg), High(pin::kEa), Low(pin::kPsen)},
                      CodeRead(),
                      {Address(0), Flush()}});
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, pin::kP26, pin::kP27, 0};
    const Sequence pageEnd = {Wait(OpWait10ms), Flush()};
    r.regions = {
        Region{.name = "code", .enterRead = CodeRead(), .enterWrite = ModePins(0, 1, 1, 1, 1), .pageBytes = 64,
               .pageEnd = pageEnd},
        Region{.name = "eeprom", .start = -1, .size = kAt89s8253EepromBytes, .enterRead = EepromRead(),
               .enterWrite = ModePins(0, 1, 0, 1, 1), .pageBytes = 32, .pageEnd = pageEnd, .blankChecked = false},
    };
    r.pulses.programByte = ByteUnderPulse();
    r.pulses.erase = Join({ModePins(1, 0, 1, 0, 0), {PutConstant(BusDataOut, 0xFF), Low(pin::kProg),
                                                      High(pin::kProg), Wait(OpWait10ms), Flush()}});
    const Sequence vpp = {Vpp(), OverCurrent()};
    r.readOp = {.stepText = "读...", .enter = vpp, .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = vpp};
    r.verifyOp = {.stepText = "校对...", .enter = vpp};
    // No buffer-window test: the write takes the buffer as it is.
    r.writeOp = {.identity = IdCheck::BeforeWrite, .stepText = "写程序...",
                 .enter = Join({vpp, {Bus(15), Flush()}})};
    r.eraseOp = {.stepText = "擦除...", .enter = Join({{Address(0)}, vpp}), .flag = FlagRule::Keep};
    r.lockOp = {.stepText = "加密...", .enter = vpp, .flag = FlagRule::Keep};
    r.lockBoxes = LockBoxes{.codec = {.boxes = 3, .tickedIsZero = true, .constant = 0xFF},
                            .captions = {"LB1 ", "LB2 ", "LB3 "},
                            .names = {"CheckBox1", "CheckBox2", "CheckBox3"},
                            .group = "加密方式",
                            .initial = 7,
                            .pulse = Join({ModePins(1, 0, 1, 1, 0), {Bus(15)}, ByteUnderPulse(), pageEnd})};
    r.config = ConfigByte{.codec = {.boxes = 4, .tickedIsZero = true, .constant = 0xFF},
                          .memory = "fuses",
                          .captions = {"SerialPrgEn", "x2 ClockEn", "UsrRowPrgEn", "External Clock En"},
                          .names = {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"},
                          .group = "fuse设置",
                          .initial = 0xF,
                          .write = Join({ModePins(0, 1, 1, 0, 1), ByteUnderPulse(), pageEnd}),
                          .written = "写配置 OK",
                          .read = Join({{Address(0)}, ModePins(1, 1, 1, 0, 1)}),
                          .shown = "Fuse = %02x"};
    r.configOp = {.enter = Join({{Bus(15)}, vpp})};
    r.configReadOp = {.enter = vpp, .flag = FlagRule::Keep};
    r.identity.contact = false;
    r.identity.reset = false;
    r.identity.reading = "";
    r.identity.shown = 2;
    r.identity.enter = Join({{Vpp(), Address(0)}, ModePins(0, 0, 1, 0, 0)});
    r.identity.leave = {Clock(0)};
    r.identity.text = "厂家和型号的代码 = %02x,%02x";
    r.identity.lockedWhenFirstFF = true;
    r.identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
