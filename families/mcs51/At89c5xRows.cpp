// The AT89C5x rows and recipe. All rows share the frame's supplies (Vcc
// 5 V, Vpp 12 V on EA/Vpp), images, socket pins and masks; they differ in
// size and whether the chip can be erased.
//
// Timing from the AT89C51/C52/C55 datasheets (0265G, 0313H, 0481D, "Flash
// Programming and Verification Characteristics"): PROG width tGLGH 1-110 us
// for a byte and for a lock bit, byte write cycle tWC at most 2.0 ms
// (self-timed, "typically no more than 1.5 ms"), Vpp setup before PROG and
// hold after it 10 us, address and data set up 48 oscillator periods before
// PROG, P2.7 (ENABLE) high before Vpp; the chip erase holds PROG low for
// 10 ms.
#include "families/mcs51/At89c5xRows.h"

#include "families/common/RowKit.h"
#include "families/mcs51/AtmelSequences.h"
#include "families/mcs51/Texts.h"

namespace mcs51 {

namespace {

using family::Derive;
using namespace seq;
using atmel::BaseLevels;
using atmel::Mode4;

constexpr Row Named(Row r, const char* name) {
  r.name = name;
  return r;
}

constexpr Row OneTime(Row r, const char* name) {
  r.name = name;
  r.memory = Memory::Otp;
  return r;
}

constexpr Row k4K = {.name = "1: AT89C51", .lastAddress = 0x0FFF};
constexpr Row k8K = Derive(k4K, [](Row& r) {
  r.name = "3: AT89C52";
  r.lastAddress = 0x1FFF;
});

constexpr std::array<Row, kAt89c5xRowCount> kRows = {{
    {.name = "Exit"},
    k4K,
    Named(k4K, "2: AT89LV51"),
    k8K,
    Named(k8K, "4: AT89LV52"),
    {.name = "5: AT89C55", .lastAddress = 0x4FFF},  // A14 on P3.0
    Named(k4K, "6: AT80F51"),
    Named(k8K, "7: AT80F52"),
    OneTime(k4K, "8: AT87F51(OTP)"),
    OneTime(k8K, "9: AT87F52(OTP)"),
}};

// Read, blank, verify: RST, PSEN, PROG, EA and the read-code levels.
Sequence ReadMode() { return Join({BaseLevels(), Mode4(0, 0, 1, 1), {Address(0), Flush(), OverCurrent()}}); }

// One lock bit (P2.7, P3.6, P3.7): Vpp set up 1 ms before PROG, a 50 us
// PROG pulse, Vpp held 2 ms (a write cycle) after it.
Sequence LockPulse(int p27, int p36, int p37) {
  return Join({Levels({{pin::kP27, p27}, {pin::kP36, p36}, {pin::kP37, p37}}),
               {Flush(), Vpp(), OverCurrent(), Wait(OpWait1ms)},
               atmel::ProgPulse10us(5),
               {Wait(OpWait1ms, 2), VppOff(), Flush()}});
}

}  // namespace

const std::array<Row, kAt89c5xRowCount>& At89c5xRows() { return kRows; }

const Recipe& At89c5xRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.setup = {Gnd(), VccMv(5000), VppMv(0), VppMv(12000)};
    // Vcc with RST high, then the clock; RDY/BSY (P3.4) released.
    r.powerUp = Join({{Bus(15), Gnd(), VccInReset(), Bus(7), Release(pin::kXtal2), Release(pin::kXtal1),
                       Clock(pin::kXtal1), VppOff()},
                      BaseLevels(),
                      {Flush()}});
    r.busyPin = pin::kP34;
    r.reset = {StopClock(), High(pin::kRst), Low(pin::kRst)};
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, pin::kP30, 0, 0};  // A14 on P3.0 (AT89C55)
    // The write mode is the datasheet's: P2.7 (ENABLE) high before Vpp and
    // through every byte, each byte one PROG pulse.
    r.pulses.programByte = Join({{Put(BusDataOut), Wait(OpWait10us, 2)},  // address and data setup
                                 atmel::ProgPulse10us(1),
                                 // Its self-timed write (tWC 2.0 ms): the next byte, or Vpp
                                 // going off after the last one, only once it has ended.
                                 {SpeedWait(OpWait1ms, 2, 1)}});
    r.pulses.erase = {Low(pin::kProg), Wait(OpWait10ms), Wait(OpWait100ms), High(pin::kProg), Flush()};
    r.readOp = {.stepText = "读...", .enter = ReadMode(), .doneText = "OK", .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .identity = IdCheck::LockedQuestion, .stepText = "检查空...", .enter = ReadMode()};
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({{VccMv(5000)}, ReadMode()})};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Bus(15), Release(pin::kXtal2), Release(pin::kXtal1), Release(pin::kP34)},
                                BaseLevels(),
                                Mode4(0, 1, 1, 1),
                                {Address(0), Flush(), Vpp(), OverCurrent()}})};
    r.eraseOp = {.reset = true,
                 .stepText = "擦除...",
                 .enter = Join({{Bus(15), Release(pin::kXtal2), Release(pin::kXtal1)},
                                Mode4(1, 0, 0, 0),
                                {High(pin::kP33), Flush(), Vpp(), OverCurrent()}}),
                 .doneText = "结束"};
    r.lockOp = {.reset = true,
                .stepText = "加密...",
                .enter = {Bus(15), Release(pin::kXtal2), Release(pin::kXtal1), OverCurrent(), Address(0),
                          High(pin::kP26), Low(pin::kP27), High(pin::kP33), Flush()},
                .flag = FlagRule::Keep};
    r.lockModes = {
        {"1 禁止外部MOVC指令   ", {LockPulse(1, 1, 1)}, "方式1，没有加密"},
        {"2 加上禁止读(加密) ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0)}, "end"},
        {"3 再加禁止外部程序 ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0), LockPulse(0, 1, 0)}, "end"},
    };
    r.defaultLockMode = 2;
    // The lock bits cannot be read; lock bit 2 disables verify, so a lock
    // with it is checked by reading the first block again: the bytes read
    // before the pulses again are a lock that did not take.
    r.lockReadBack = LockReadBack{.enter = ReadMode(),
                                  .bytes = 256,
                                  .failed = "加密失败！",
                                  .againstBefore = true,
                                  .unknown = texts::kLockNotCheckable,
                                  .items = {1, 2}};
    r.writeSpeeds = {" 正常", " 慢  "};
    r.identity.enter = Join({{Bus(7), Release(pin::kXtal2), Release(pin::kXtal1)}, BaseLevels(), Mode4(0, 0, 0, 0)});
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
