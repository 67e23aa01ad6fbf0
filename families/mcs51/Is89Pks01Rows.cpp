// The IS89C5xA command-latch window's rows and recipe, and the PKS-01
// window's.
//
// IS89C51A/52A, IS89LV51A/52A: a command byte on P0 is latched by a low
// pulse of P2.6 with P2.7 high (90h identification, C0h read, 40h program
// one byte, 20h chip erase, 60h/70h/80h lock bits), PROG pulses carry out
// program, erase and lock at the Vpp the window sets (5 V). The window runs
// on images of its own ("p51dip40.bit", "p51plcc44.bit"). Address bits A8
// to A12 on P2.0 to P2.4: the 8 KB rows end at 1FFFh, so A12 is driven too
// (without it 1000h-1FFFh were written over 0000h-0FFFh).
//
// PKS-01 (8 KB), P89C54 (16 KB), P89C58 (32 KB) at Vcc 3.3 V: mode lines
// on P3.4, P3.3, P3.2 (pins 14, 13, 12), program pulse high on P3.7, the
// last address is the security byte. Only A0 to A13 have pins in this
// window (P3.4, the usual A14, is a mode line here): the P89C58 row would
// write its upper 16 KB over the lower, so it refuses every operation.
#include "families/mcs51/ByteBusRows.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;

// ---- IS89C5xA ----------------------------------------------------------------------

const std::array<Row, kIs89c52aRowCount> kIsRows = {{
    {.name = "Exit"},
    {.name = "IS89C51A", .lastAddress = 0x0FFF},
    {.name = "IS89C52A", .lastAddress = 0x1FFF},
    {.name = "IS89LV51A 3.3v", .lastAddress = 0x0FFF},
    {.name = "IS89LV52A 3.3v", .lastAddress = 0x1FFF},
}};
const std::array<int, kIs89c52aRowCount> kIsVcc = {5000, 5000, 5000, 3300, 3300};

constexpr PackageColumn kIsDip{.name = "DIP40", .image = "p51dip40.bit", .gndPin = 20, .vccPin = 40, .vppPin = 31,
                               .maskLow = 0xFFFFFFFFu, .maskHigh = 0xFFu};
constexpr PackageColumn kIsAdapter{.name = "44-pin adapter", .image = "p51plcc44.bit", .gndPin = 20, .vccPin = 42,
                                   .vppPin = 33, .maskLow = 0x7FEFFDFFu, .maskHigh = 0xFFu};

// The command latch: P2.7 high, the command on P0, P2.6 pulsed low.
Sequence Latch(uint8_t command, bool slow = false) {
  Sequence s = {High(pin::kP27), PutConstant(BusDataOut, command), Low(pin::kP26)};
  if (slow) s.push_back(Wait(OpWait10us));
  s.push_back(High(pin::kP26));
  return s;
}

// A power cycle: Vcc with RST high, then the clock (the power-off stops the
// oscillator before RST goes low).
Sequence IsPowerUp() {
  return {PowerDown(),          Bus(15),          VccInReset(),      Release(pin::kXtal2), Clock(pin::kXtal1),
          Release(pin::kXtal1), Low(pin::kPsen),  High(pin::kProg),  High(pin::kEa),       High(pin::kP36),
          High(pin::kP37),      Wait(OpWait10ms), High(pin::kP26),   High(pin::kProg),     Low(pin::kP27),
          Flush()};
}

// A lock bit: its command, D0h, a 1 ms PROG pulse.
Sequence LockCommand(uint8_t command) {
  return {PutConstant(BusDataOut, command), Low(pin::kP26), High(pin::kP26), PutConstant(BusDataOut, 0xD0),
          Low(pin::kProg),                  Wait(OpWait1ms), High(pin::kProg)};
}

// One of the eleven erase rounds: 20h, D0h, 200 ms PROG at Vpp, then A0h.
Sequence EraseRound(int round) {
  return Join({{Progress(round), High(pin::kP27), Bus(15)},
               Latch(0x20, true),
               {PutConstant(BusDataOut, 0xD0), Vpp()},
               round == 0 ? Sequence{OverCurrent()} : Sequence{},
               {Low(pin::kProg), Wait(OpWait100ms, 2), High(pin::kProg), Wait(OpWait1ms), VppOff()},
               Latch(0xA0, true),
               {Bus(7), Low(pin::kP27), Flush()}});
}

// The data port is let go of before P2.7 falls: the chip drives P0 from
// then on.
Sequence IsReadMode() { return Join({Latch(0xC0), {Bus(7), Low(pin::kP27), Address(0)}}); }

// ---- PKS-01 --------------------------------------------------------------------------

const std::array<Row, kPks010RowCount> kPksRows = {{
    {.name = "Exit"},
    {.name = "1: PKS-01 8Kx8", .lastAddress = 0x1FFF},
    {.name = "2:P89C54 16Kx8", .lastAddress = 0x3FFF},
    {.name = "3:P89C58 32Kx8", .lastAddress = 0x7FFF, .refused = texts::kPksNoA14},
}};

// Pins 10, 11 and 26 to 29 are left out of the contact check.
constexpr PackageColumn kPksDip{.name = "DIP40", .image = "vudorur.bit", .gndPin = 20, .vccPin = 40, .vppPin = 31,
                                .maskLow = 0xE1FFF9FFu, .maskHigh = 0xFFu};

constexpr int kModeA = 14, kModeB = 13, kModeC = 12;  // mode lines (bit 0, 1, 2)
constexpr int kP35 = 15;

// Vcc with RST high, then the mode lines, then the clock: the part never
// runs out of reset at 3.3 V.
Sequence PksPowerUp() {
  return {PowerDown(),     Release(pin::kXtal2), Bus(7),          VccInReset(),   High(kModeA),
          Low(kModeB),     Low(kModeC),          High(11),        High(pin::kEa), Low(pin::kProg),
          Low(pin::kP37),  Low(pin::kP36),       High(kP35),      Clock(pin::kXtal1), Address(0xFFFF),
          Wait(OpWait10ms), Flush()};
}

Sequence PksReadMode() {
  return {Low(pin::kProg), Low(pin::kP36), Low(pin::kP37), Low(kP35), High(kP35)};
}
Sequence PksWriteMode() {
  return {Low(kP35), High(pin::kProg), High(pin::kP36), Vpp(), OverCurrent(), Bus(15), Release(pin::kXtal2)};
}
// A 10 us program pulse, high on P3.7.
Sequence PksPulse() { return {Together(5), High(pin::kP37), Wait(OpWait10us), Low(pin::kP37)}; }

}  // namespace

const std::array<Row, kIs89c52aRowCount>& Is89c52aRows() { return kIsRows; }
const std::array<int, kIs89c52aRowCount>& Is89c52aVccMv() { return kIsVcc; }
const std::array<Row, kPks010RowCount>& Pks010Rows() { return kPksRows; }

const Recipe& Is89c52aRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.dip = &kIsDip;
    r.adapter = &kIsAdapter;
    r.modelIsRowName = true;  // "IS89LV51A 3.3v": the row's supply shows with it
    r.setup = {Gnd(), VccMv(pin::kRowVcc), VppMv(5000)};
    r.powerUp = IsPowerUp();
    r.resetPowersUp = false;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 0, 0, 0, 0};  // A8..A12
    r.pulses.programByte = Join({Latch(0x40),
                                 {Put(BusDataOut), Together(9), Low(pin::kProg), SpeedWait(OpWait10us, 3, 2),
                                  High(pin::kProg)}});
    for (int round = 0; round <= 10; ++round) {
      const Sequence s = EraseRound(round);
      r.pulses.erase.insert(r.pulses.erase.end(), s.begin(), s.end());
    }
    r.readOp = {.stepText = "读...", .enter = IsReadMode(), .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = IsReadMode()};
    r.verifyOp = {.stepText = "校对...", .enter = Join({IsPowerUp(), IsReadMode()})};
    r.writeOp = {.stepText = "写...",
                 .needsBufferWindow = true,
                 .enter = {Address(0), High(pin::kPackageVpp), High(pin::kP27), Vpp(), OverCurrent()}};
    r.eraseOp = {.stepText = "擦除...",
                 .powerUp = false,
                 .enter = Join({{AllPins(0), ProgressRange(10)}, IsPowerUp(),
                                {Address(0), High(pin::kPackageVpp), High(pin::kP27)}}),
                 .doneText = "擦除结束",
                 .flag = FlagRule::Keep};
    r.lockOp = {.stepText = "加密...",
                .enter = {Vpp(), OverCurrent(), High(pin::kP27)},
                .leave = {Clock(0)},
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockBoxes = LockBoxes{.codec = {.boxes = 3},
                            .captions = {"LB1", "LB2", "LB3"},
                            .names = {"LB1", "LB2", "LB3"},
                            .group = "加密位(打勾编程为0)",
                            .initial = 7,
                            .perBox = {LockCommand(0x60), LockCommand(0x70), LockCommand(0x80)}};
    r.writeSpeeds = {"快速写", "慢速写 "};
    r.identity.contact = false;
    r.identity.reset = false;
    r.identity.reading = "读ID...";
    r.identity.enter = Join({Latch(0x90), {Bus(7), Low(pin::kP27)}});
    r.identity.leave = {Clock(0)};
    r.identity.text = "厂家和型号的代码 = %02x,%02x,%02x";
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const Recipe& Pks010Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.dip = &kPksDip;
    r.adapter = &kAdapter44Column;
    r.setup = {Clock(0), Gnd(), VppMv(12000), VccMv(3300)};
    r.powerUp = PksPowerUp();
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.reset = {Vcc(), Drive(pin::kXtal1), Release(pin::kXtal2)};
    r.address.high = {21, 22, 23, 24, 25, 26, 0, 0, 0};  // A8..A13; no A14, A15
    r.regions = {Region{.lastByteReserved = true}};
    r.pulses.programByte = Join({{Put(BusDataOut)}, PksPulse()});
    r.noErase = true;
    r.readOp = {.reset = true, .stepText = "读...", .enter = Join({{OverCurrent()}, PksReadMode()}),
                .leave = {Clock(0)}, .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .stepText = "检查空...", .enter = Join({PksReadMode(), {OverCurrent()}}),
                 .leave = {Clock(0)}};
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({PksReadMode(), {OverCurrent()}}),
                  .leave = {Clock(0)}};
    // No identification before the write: the window reads none of its own.
    r.writeOp = {.reset = true, .stepText = "正在写...", .needsBufferWindow = true, .enter = PksWriteMode(),
                 .leave = {Clock(0)}};
    // The lock: 00h programmed at FFFFh (the security byte), no contact check.
    r.lockOp = {.contact = false, .stepText = "", .enter = Join({PksWriteMode(), {Flush(), Address(0xFFFF)}}),
                .leave = {Clock(0)}, .flag = FlagRule::Keep};
    r.lockModes = {{"", {Join({{PutConstant(BusDataOut, 0x00)}, PksPulse()})}, "OK"}};
    r.titleIsDeviceName = true;
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
