// The AT89S5x window's rows and recipe: AT89S51, AT89S52, AT89S53 in
// parallel mode.
//
// The AT89S53 row keeps the window's mode pins, which mean the same to it,
// but not the AT89S51/52 pulses: its datasheet (0787E) programs like the
// AT89S8252 (1-110 us PROG pulses, a write cycle "typically less than
// 2.5 ms" at 5 V, a 10 ms chip-erase pulse, lock bits from a 0 in P0.7..P0.5
// under one lock pulse), so the row carries those pulses.
//
// From the AT89S51/S52 datasheets (2487D, 1919D, "Flash Programming Modes"
// and "Flash Programming and Verification Characteristics"): every PROG
// pulse - byte, lock bit, chip erase - is 200-500 ns; a byte write is
// self-timed and takes up to tWC = 50 us; the chip erase started by its
// pulse is self-timed too and takes 500 ms (tERASE), during which Vcc and
// Vpp stay on; the mode pins are P2.6, P2.7, P3.3, P3.6, P3.7; the IDs lie
// at 000h, 100h and 200h; RDY/BSY is on P3.0; A14 and A15 on P3.4, P3.5;
// the lock bits are read in a mode of their own (atmel::LockBitRead):
// read, blank check and verify read them first and refuse a chip locked
// against read-out, the lock reads them back. The AT89S53 has no such
// mode (its lock bits show only by what they disable): its lock is read
// back through the code, as the AT89C5x window does.
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/AtmelSequences.h"
#include "families/mcs51/Texts.h"

namespace mcs51 {

namespace {

using namespace seq;
using atmel::BaseLevels;
using atmel::Mode5;

const Pulses& At89s53Pulses();

// The AT89S53's address: A8 to A13 (12 KB). P3.4 is its RDY/BSY output,
// never driven; P3.5 stays low.
const AddressOut kAt89s53Address{.high = {21, 22, 23, 24, 25, 26, 0, 0, 0}};

const std::array<Row, kAt89s5xRowCount> kRows = {{
    {.name = "Exit"},
    {.name = "1: AT89S51", .lastAddress = 0x0FFF},
    {.name = "2: AT89S52", .lastAddress = 0x1FFF},
    {.name = "3: AT89S53", .lastAddress = 0x2FFF, .pulses = &At89s53Pulses(), .address = &kAt89s53Address,
     .noLockRead = true, .busyPin = pin::kP34},
}};

const Pulses& At89s53Pulses() {
  static const Pulses pulses = [] {
    Pulses p;
    // A 10 us PROG pulse, then 3 ms for the write cycle (its RDY/BSY on
    // P3.4 is not read).
    p.programByte = Join({{Put(BusDataOut), Wait(OpWait10us, 2)}, atmel::ProgPulse10us(1), {Wait(OpWait1ms, 3)}});
    p.erase = {Low(pin::kProg), Wait(OpWait10ms), Wait(OpWait1ms), High(pin::kProg), Wait(OpWait100ms), Flush(),
               Progress(10)};
    p.lock = {{atmel::DataLockPulse(0x7F)},
              {atmel::DataLockPulse(0x7F), atmel::DataLockPulse(0xBF)},
              {atmel::DataLockPulse(0x7F), atmel::DataLockPulse(0xBF), atmel::DataLockPulse(0xDF)}};
    return p;
  }();
  return pulses;
}

// The 44-pin adapter as this window checks it: also its supply and P0.6
// contacts, pins 41 and 42, and pin 48. The public PLCC-44 pinouts of the
// parts (NC on leads 1, 12, 23 and 34) say nothing of the adapter's socket
// side, so nothing shows pin 48 unused: the window's own mask stands.
constexpr PackageColumn kAdapter{.name = "44-pin adapter", .image = "kivteskat51plcc44.bit", .gndPin = 20,
                                 .vccPin = 42, .vppPin = 33, .maskLow = 0x7FEFFDFFu, .maskHigh = 0x83FFu};

// Read, blank, verify: the read-code levels, Vpp off.
Sequence ReadMode() { return Join({BaseLevels(), Mode5(0, 0, 0, 1, 1), {Bus(7), VppOff()}}); }

// One lock bit (P2.7, P3.6, P3.7): Vpp 10 ms before and after a short PROG
// pulse.
Sequence LockPulse(int p27, int p36, int p37) {
  return Join({Levels({{pin::kP27, p27}, {pin::kP36, p36}, {pin::kP37, p37}}),
               {Vpp(), OverCurrent(), Wait(OpWait10ms)},
               atmel::ShortProgPulse(),
               {Wait(OpWait10ms), VppOff()}});
}

}  // namespace

const std::array<Row, kAt89s5xRowCount>& At89s5xRows() { return kRows; }

const Recipe& At89s5xRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the AT89S53 row has no lock read: its write reads back
    r.adapter = &kAdapter;
    r.setup = {Gnd(), VccMv(5000), VppMv(0), VppMv(12000)};
    // AT89S52 power-up: Vcc, RST high, then the clock. RDY/BSY (P3.0;
    // P3.4 on the AT89S53) released.
    r.powerUp = Join({{Gnd(), VccMv(5000), Wait(OpWait100ms), VccInReset(), Bus(7), Release(pin::kXtal2),
                       Release(pin::kXtal1), Clock(pin::kXtal1), VppOff()},
                      BaseLevels(),
                      {Flush(), OverCurrent()}});
    r.busyPin = pin::kP30;
    r.reset = {Gnd(), VccInReset(), Low(pin::kRst), Flush()};
    r.resetPowersUp = false;
    // AT89S52 power-off: XTAL1 low, RST and EA/Vpp low, then Vcc off.
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, pin::kP34, pin::kP35, 0};
    // P2.7 stays high (write mode) through the write; each byte one short
    // PROG pulse and its 50 us write cycle (60 or 100 us by the speed item).
    r.pulses.programByte =
        Join({{Put(BusDataOut), Wait(OpWait10us)}, atmel::ShortProgPulse(), {SpeedWait(OpWait10us, 6, 4)}});
    // One short pulse; Vcc and Vpp stay on through the 500 ms erase cycle
    // (600 ms here, the bar stepping).
    r.pulses.erase = Join({atmel::ShortProgPulse(), {Flush()}});
    for (int step = 4; step <= 9; ++step)
      r.pulses.erase.insert(r.pulses.erase.end(), {Wait(OpWait100ms), Progress(step), Flush()});
    r.pulses.erase.push_back(Progress(10));
    r.readOp = {.reset = true, .stepText = "正在读数据...",
                .enter = Join({ReadMode(), {Address(0), Flush(), OverCurrent()}}), .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .stepText = "检查空...",
                 .enter = Join({ReadMode(), {Address(0), Flush()}})};  // A14, A15 low with the address
    r.verifyOp = {.stepText = "校对...", .enter = Join({ReadMode(), {Address(0), Flush()}})};
    r.writeOp = {.reset = true,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({{Wait(OpWait10ms), Bus(15), Release(pin::kXtal2), Release(pin::kXtal1),
                                 Release(pin::kP30)},
                                BaseLevels(),
                                Mode5(0, 1, 1, 1, 1),
                                {Vpp(), OverCurrent(), Flush()}})};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{VccMv(5000), Wait(OpWait100ms, 3), Flush(), ProgressRange(10), Progress(1),
                                 Vcc()},
                                Mode5(1, 0, 1, 0, 0),
                                {Flush(), Vpp(), OverCurrent(), Progress(3)}}),
                 .doneText = "结束"};
    r.lockOp = {.reset = true,
                .stepText = "加密...",
                .enter = {VccMv(5000), Bus(15), Address(0), High(pin::kP26), High(pin::kP33)},
                .leave = {VccMv(5000)}};
    r.lockModes = {
        {"1 禁止外部MOVC指令   ", {LockPulse(1, 1, 1)}, "警告：方式1，没有加密!", FlagRule::Keep,
         atmel::kLockBitsOfItem[0]},
        {"2 加上禁止读(加密) ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0)}, "end", FlagRule::Clear,
         atmel::kLockBitsOfItem[1]},
        {"3 再加禁止外部程序 ", {LockPulse(1, 1, 1), LockPulse(1, 0, 0), LockPulse(0, 1, 0)}, "end", FlagRule::Clear,
         atmel::kLockBitsOfItem[2]},
    };
    r.defaultLockMode = 1;
    r.lockRead = atmel::LockBitRead();
    r.lockRead->shown = "";  // no "Read lock" button in this window
    // The AT89S53 row: the bytes of the first block read again after the
    // pulses; the same bytes again are a lock that did not disable verify.
    r.lockReadBack = LockReadBack{.enter = ReadMode(),
                                  .bytes = 256,
                                  .failed = "加密失败!",
                                  .againstBefore = true,
                                  .unknown = texts::kLockNotCheckable,
                                  .items = {1, 2}};
    r.writeSpeeds = {" 正常", " 慢速"};
    r.identity.addresses = {0x000, 0x100, 0x200};
    r.identity.blockPerByte = true;
    r.identity.enter = Join({{Bus(7)}, Mode5(0, 0, 0, 0, 0)});
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
