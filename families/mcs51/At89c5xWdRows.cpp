// The AT89C5xWD window's row and recipe: AT89/AT87 parts of the WD kind
// whose size and OTP nature come from the device list.
//
// From the AT89C51RC (1920C) and AT89C55WD datasheets ("Flash Programming
// Modes"): write code 5 V with "a 200 ns PROG pulse", lock bits and chip
// erase at Vcc 6.5 V (not on a second 12 V path: pin 40 is the chip's Vcc,
// rated 7 V), "Write Lock Bits requires a 100 us PROG pulse", "Chip Erase
// requires a 200 ns - 500 ns PROG pulse", a byte write cycle of 50 us, the
// lock bits readable (atmel::LockBitRead), A14 on P3.4, RDY/BSY on P3.0.
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/AtmelSequences.h"

namespace mcs51 {

namespace {

using namespace seq;
using atmel::BaseLevels;
using atmel::Mode5;

constexpr Row kRow = {.name = "0: AT89/87", .lastAddress = 0x4FFF};

Sequence ReadMode() { return Join({BaseLevels(), Mode5(0, 0, 0, 1, 1), {Bus(7), VppOff()}}); }

// One lock bit at Vcc 6.5 V: Vpp, then a 110 us PROG pulse (at least the
// datasheet's 100 us), Vpp held 10 ms after it.
Sequence LockPulse(int p27, int p36, int p37) {
  return Join({Levels({{pin::kP27, p27}, {pin::kP36, p36}, {pin::kP37, p37}}),
               {Wait(OpWait100ms), Vpp(), OverCurrent(), Wait(OpWait10ms), Low(pin::kProg),
                Wait(OpWait10us, 11), High(pin::kProg), Wait(OpWait10ms), Pin18(pin::kPackageVpp)}});
}

}  // namespace

const Row& At89c5xWdRow() { return kRow; }

const Recipe& At89c5xWdRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.adapter = nullptr;  // DIP 40 whatever the device name
    r.setup = {Gnd(), VccMv(5000), Wait(OpWait100ms), VppMv(12000)};
    // A power cycle from whatever the last step left: the clock and every
    // pin down before Vcc goes (the chip is never fed through its inputs),
    // then Vcc at 5 V (an operation that ended on a fault left 6.5 V set)
    // with RST high, then the clock; RDY/BSY (P3.0) released.
    r.powerUp = Join({{PowerDown(), VccMv(5000), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1),
                       Clock(pin::kXtal1), VppOff()},
                      BaseLevels(),
                      {Bus(7), Flush()}});
    r.busyPin = pin::kP30;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, pin::kP34, 0, 0};
    // P2.7 stays high (write mode); a short PROG pulse, then the 50 us
    // write cycle (60 or 100 us by the speed item).
    r.pulses.programByte =
        Join({{Put(BusDataOut), Wait(OpWait10us)}, atmel::ShortProgPulse(), {SpeedWait(OpWait10us, 6, 4)}});
    // Four erase pulses at Vcc 6.5 V, each followed by 200 ms; then Vpp
    // off and Vcc back at 5 V for the lock-bit read.
    r.pulses.erase = Join({Repeat(4, Join({{Vpp(), Wait(OpWait10ms)},
                                           atmel::ShortProgPulse(),
                                           {Wait(OpWait100ms), Flush(), Pin18(pin::kPackageVpp),
                                            Wait(OpWait100ms)}})),
                           {VppOff(), VccMv(5000)}});
    r.readOp = {.stepText = "读...", .enter = Join({ReadMode(), {Address(0), Flush(), OverCurrent()}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.identity = IdCheck::NotLocked, .stepText = "检查空...",
                 .enter = Join({ReadMode(), {Address(0), Flush()}})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({ReadMode(), {Address(0), Flush()}})};
    r.writeOp = {.stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Bus(15), Release(pin::kXtal2), Release(pin::kXtal1), Release(pin::kP30)},
                                BaseLevels(),
                                Mode5(0, 1, 1, 1, 1),
                                {Vpp(), Flush(), OverCurrent()}})};
    r.eraseOp = {.identity = IdCheck::Read,
                 .stepText = "擦除...",
                 .enter = Join({{VccMv(6500), Bus(15)}, Mode5(1, 0, 1, 0, 0), {Flush(), OverCurrent()}})};
    r.lockOp = {.stepText = "加密...",
                .enter = {VccMv(6500), Bus(15), Address(0), High(pin::kP26), High(pin::kP33), OverCurrent()}};
    const Sequence done = {VppOff(), VccMv(5000)};
    r.lockModes = {
        {"1 禁止外部MOVC指令   ", {LockPulse(1, 1, 1), done}, "OK", FlagRule::Clear, atmel::kLockBitsOfItem[0]},
        {"2 加上禁止读(加密) ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0), done}, "OK", FlagRule::Clear,
         atmel::kLockBitsOfItem[1]},
        {"3 再加禁止外部程序 ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0), LockPulse(0, 1, 0), done}, "OK",
         FlagRule::Clear, atmel::kLockBitsOfItem[2]},
    };
    r.defaultLockMode = 1;
    r.lockRead = atmel::LockBitRead();
    r.writeSpeeds = {" 正常", " 慢速"};
    r.identity.addresses = {0x000, 0x100, 0x200};
    r.identity.blockPerByte = true;
    r.identity.reset = false;
    r.identity.reading = "";
    r.identity.text = "厂家和型号的代码 = %02x,%02x,%02x";
    r.identity.enter = Join({{Bus(7)}, Mode5(0, 0, 0, 0, 0)});
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
