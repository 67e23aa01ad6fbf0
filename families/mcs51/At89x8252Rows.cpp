// The AT89x8252 window's rows and recipe: AT89LS8252 and AT89LS53 (the
// AT89S8252/S53 parallel mode). Reads run with Vpp on EA too.
//
// From the AT89S8252 (0401G) and AT89S53 (0787E) datasheets: code and
// data EEPROM share one address space in parallel mode (8252: code
// 0000h-1FFFh, EEPROM 2000h-27FFh); the lock bits LB1, LB2, LB3 are
// programmed by a 0 in P0.7, P0.6, P0.5 of the byte under one lock pulse
// (so one lock byte per bit: 7Fh, BFh, DFh); a byte write is self-timed
// ("typically less than 2.5 ms" at 5 V) with RDY/BSY on P3.4; PROG pulses
// of 1-110 us; the chip erase holds PROG low for 10 ms.
#include "families/common/RowKit.h"
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/AtmelSequences.h"

namespace mcs51 {

namespace {

using namespace seq;
using atmel::BaseLevels;
using atmel::Mode4;

constexpr std::array<Row, kAt89x8252RowCount> kRows = {{
    {.name = "Exit"},
    {.name = "1: AT89LS8252", .lastAddress = 0x27FF},  // code and data EEPROM
    {.name = "2: AT89LS8252", .lastAddress = 0x1FFF},  // code only
    {.name = "3: AT89LS53", .lastAddress = 0x2FFF},
}};

// Reads: Vpp 12 V on EA, the read-code levels.
Sequence ReadMode() {
  return Join({{VppMv(12000), Bus(7), Release(pin::kXtal2), Release(pin::kXtal1)},
               BaseLevels(),
               Mode4(0, 0, 1, 1),
               {Vpp(), OverCurrent(), Address(0), Flush()}});
}

}  // namespace

const std::array<Row, kAt89x8252RowCount>& At89x8252Rows() { return kRows; }

const Recipe& At89x8252Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.contact = Contact::FixedDip40;
    r.setup = {Gnd(), VccMv(5000), VppMv(0), VppMv(12000)};
    // Vcc with RST high, then the clock; RDY/BSY (P3.4) released.
    r.powerUp = Join({{Gnd(), VccMv(5000), VppMv(12000), Bus(15), VccInReset(), Bus(7), Release(pin::kXtal2),
                       Release(pin::kXtal1), Clock(pin::kXtal1), VppOff()},
                      BaseLevels(),
                      {Flush()}});
    r.busyPin = pin::kP34;
    r.reset = {Gnd(), VccInReset(), Low(pin::kRst)};
    r.resetPowersUp = false;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, 0, 0, 0};
    // P2.7 stays high (write mode) through the write; each byte is one PROG
    // pulse, then the programmer waits for RDY/BSY (P3.4) to report the
    // self-timed write done.
    r.pulses.programByte = Join({{Put(BusDataOut), Wait(OpWait10us, 2)},
                                 atmel::ProgPulse10us(1),
                                 {Wait(OpWait10us), WaitReady(pin::kP34, 20)}});
    r.pulses.erase = {Low(pin::kProg), Wait(OpWait10ms), High(pin::kProg), Wait(OpWait100ms), Flush()};
    r.readOp = {.reset = true, .stepText = "读...", .enter = ReadMode(),
                // The text the window has always shown; its fourth pair was never a GBK character.
                .doneText = "已读进\xEF\xBF\xBD件缓冲区", .flag = FlagRule::Keep};
    r.blankOp = {.identity = IdCheck::LockedQuestion, .stepText = "检查空...", .enter = ReadMode()};
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = ReadMode()};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{VppMv(12000), Bus(15), Release(pin::kXtal2), Release(pin::kXtal1)},
                                BaseLevels(),
                                Mode4(0, 1, 1, 1),
                                {Release(pin::kP34), Address(0), Vpp(), OverCurrent()}}),
                 // Vpp stays at 4.5 V until the next set-up or operation raises it.
                 .leave = {VppMv(4500)}};
    r.eraseOp = {.stepText = "擦除器件...",
                 .enter = Join({{VppMv(12000), Bus(15), Release(pin::kXtal2), Release(pin::kXtal1)},
                                Mode4(1, 0, 0, 0),
                                {High(pin::kP33), Vpp(), OverCurrent()}}),
                 .doneText = "结束"};
    r.lockOp = {.stepText = "加密...",
                .enter = {VppMv(12000), Bus(15), Release(pin::kXtal2), Release(pin::kXtal1), Address(0),
                          High(pin::kP26), High(pin::kP33)}};
    r.lockModes = {
        {"1 禁止外部MOVC指令   ", {atmel::DataLockPulse(0x7F)}, "方式1，没有加密", FlagRule::Keep},
        {"2 加上禁止读(加密) ", {atmel::DataLockPulse(0x7F), atmel::DataLockPulse(0xBF)}, "OK", FlagRule::Clear},
        {"3 再加禁止外部程序 ", {atmel::DataLockPulse(0x7F), atmel::DataLockPulse(0xBF), atmel::DataLockPulse(0xDF)}, "OK", FlagRule::Clear},
    };
    r.defaultLockMode = 1;
    r.identity.contact = false;
    r.identity.enter = Join({{VppMv(12000), Bus(7), Release(pin::kXtal2), Release(pin::kXtal1)},
                             BaseLevels(),
                             Mode4(0, 0, 0, 0),
                             {Vpp(), OverCurrent()}});
    // The chip is left with its oscillator stopped and every pin low before
    // its Vcc goes off (pins held high with Vcc off would power it through
    // their protection diodes, and it may be taken out next).
    r.identity.leave = {VppMv(4500), VppOff(), StopClock(), AllPins(0)};
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
