// The SyncMOS parallel windows' rows and recipes (see SyncMosRows.h).
//
// No public programming document of these parts is at hand: the mode
// entries, operation codes on port 3, pulses and erase times are the
// windows' own, as data. What each window puts on port 3 at its strobe:
//
//   SM29xx  (P3.0..P3.5, PSEN)  read HHHHHH L, program HHHLHL H, erase
//           LHHHHL->H L (two 200 ms PROG pulses), lock HHHHLL H; PROG is
//           the strobe, EA at 12.5 V for program, erase and lock.
//   MSU29xx (P3.0..P3.5, PSEN)  read LLLLLL L, program LLLLHH H, erase
//           LLLLLL H; P3.7 is the write strobe inside PROG low; EA at the
//           4.5 V of the Vpp supply; the mode opens with 48 hand clocks.
//   SM8951  (P3.0..P3.2 = code) 0 read, 1 erase (24 ms a pulse), 2 program,
//           3 lock; EA at 12 V.
//   SM89516 (P3.0..P3.5 = code) 3Fh read, 1Eh erase (1 s), 17h program,
//           0Fh lock; reads at Vcc 4.4 V.
//   SM59064 (P3.4, P3.5 = code) 0 read/program, 1 lock and configuration
//           read, 3 erase; P3.3 (and P3.1, P3.0) mark the ISP steps; P3.7
//           the write strobe inside PROG low; no high voltage.
//   SM59128 as the SM59064 with EA as its strobe and P3.0..P3.5 driven one
//           by one; A16 on ALE/PROG (pin 30).
//   MSU2964 the data bus on P1 (port 0 of the image), the address low byte
//           on P0 (BusDataOut); JEDEC command cycles, P3.7 the write strobe.
//   SM89D0x entered by seven key bytes clocked into P1.2/P1.0, then pages of
//           64 bytes opened and closed by P3.4/P3.7, bytes strobed by P3.1.
#include "families/mcs51/SyncMosRows.h"

#include "families/common/RowKit.h"
#include "families/mcs51/BitBang.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Derive;
using namespace seq;

constexpr int kPsen = pin::kPsen, kProg = pin::kProg, kEa = pin::kEa, kRst = pin::kRst;

Sequence Hi(std::initializer_list<int> pins) {
  Sequence s;
  for (int p : pins) s.push_back(High(p));
  return s;
}
Sequence Lo(std::initializer_list<int> pins) {
  Sequence s;
  for (int p : pins) s.push_back(Low(p));
  return s;
}
// `bits` bits of `code` on consecutive pins from `first` (bit 0 on `first`).
Sequence Code(int first, int bits, int code) {
  Sequence s;
  for (int i = 0; i < bits; ++i) s.push_back(Level(first + i, (code >> i) & 1));
  return s;
}
// `n` waits of 100 ms, each sent at once and counted in the status line.
Sequence CountedWaits(int n, int text) {
  Sequence s;
  for (int i = 1; i <= n; ++i) s.insert(s.end(), {Wait(OpWait100ms), Flush(), StatusCount(text, i)});
  return s;
}

constexpr AddressOut kA8ToA15{.high = {21, 22, 23, 24, 25, 26, 27, 28, 0}};

// The 8051's power-off: XTAL1 low, then RST, then Vpp, all before Vcc goes
// (the clock stands before RST falls).
const std::vector<int> k8051PowerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};

// ---- SM2951..SM2954 and MSU2951..MSU2958 ------------------------------------------------

constexpr Row kSm2952Rows[] = {
    {.name = "Exit"},
    {.name = "1: SM2951  4K", .lastAddress = 0x0FFF},
    {.name = "2: SM2952  8K", .lastAddress = 0x1FFF},
    {.name = "3: SM2953  8K", .lastAddress = 0x1FFF},
    {.name = "4: SM2954  16K", .lastAddress = 0x3FFF},
};
constexpr std::array<Row, kSm2952RowCount> kSm2952 = {kSm2952Rows[0], kSm2952Rows[1], kSm2952Rows[2],
                                                      kSm2952Rows[3], kSm2952Rows[4]};

constexpr Row kMsu4K = {.name = "1: MSU2951", .lastAddress = 0x0FFF};
constexpr std::array<Row, kMsu2958RowCount> kMsu2958 = {{
    {.name = "Exit"},
    kMsu4K,
    Derive(kMsu4K, [](Row& r) { r.name = "2: MSU2952"; r.lastAddress = 0x1FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "3: MSU2953"; r.lastAddress = 0x1FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "4: MSU2954"; r.lastAddress = 0x3FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "5: MSU2955"; r.lastAddress = 0x3FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "6: MSU2956"; r.lastAddress = 0x5FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "7: MSU2957"; r.lastAddress = 0x5FFF; }),
    Derive(kMsu4K, [](Row& r) { r.name = "8: MSU2958"; r.lastAddress = 0x7FFF; }),
}};

// The 8051 kept in reset from Vcc on: RST rises with Vcc in one transfer
// and the clock comes after it (nothing high or clocked before Vcc).
Sequence PowerUpInReset() {
  return {PowerDown(), Gnd(), Bus(7), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1), Clock(pin::kXtal1)};
}
// The reset pulse that opens a mode, taken with the oscillator stopped (RST
// low with the clock running runs the chip's program against the pins),
// the clock back once RST is high.
Sequence ResetPulse() { return {StopClock(), Low(kRst), High(kRst), Release(pin::kXtal1), Clock(pin::kXtal1)}; }

// The SM29xx mode: the chip down, Vcc on in reset, the clock, port 3 at its
// idle code and a reset.
Sequence Sm29Entry() {
  return Join({PowerUpInReset(),
               {High(kProg), Low(kProg), Low(kPsen)},
               Hi({15, 10, 11, 12, 13, 14}),
               Lo({16, 17}),
               {High(kEa)},
               ResetPulse(),
               {Flush()}});
}

// The MSU29xx mode: the chip down, Vcc on in reset with XTAL1 driven low,
// port 3 at zero, a reset and 48 clocks by hand on XTAL1 (RST high
// throughout them: the oscillator stands while RST is low).
Sequence Msu29Entry() {
  return Join({{PowerDown(), Gnd(), Release(pin::kXtal2), Bus(7), VccInReset(), High(17), High(kProg), Low(kPsen)},
               Lo({10, 11, 12, 13, 14, 15}),
               {High(kEa), Low(kRst), High(kRst)},
               Repeat(48, {High(pin::kXtal1), Low(pin::kXtal1)}),
               {Flush()}});
}

// ---- MSU2964 -------------------------------------------------------------------------

constexpr Row kMsu2964Rows[] = {
    {.name = "Exit"},
    {.name = "1:MSU2964    64K", .lastAddress = 0xFFFF},
    {.name = "2:MSU2964as32K 3", .lastAddress = 0x7FFF},  // "2:MSU2964as32K 32K" cut to 16 characters
    {.name = "3:MSU2964as16K 1", .lastAddress = 0x3FFF},
    {.name = "4:MSU2964as8K  8", .lastAddress = 0x1FFF},
    {.name = "5:MSU2964as4K  4", .lastAddress = 0x0FFF},
};
constexpr std::array<Row, kMsu2964RowCount> kMsu2964 = {kMsu2964Rows[0], kMsu2964Rows[1], kMsu2964Rows[2],
                                                        kMsu2964Rows[3], kMsu2964Rows[4], kMsu2964Rows[5]};

Sequence Msu2964Entry() {
  return Join({PowerUpInReset(),
               {Bus(1), High(17), High(kProg), Low(kPsen)},
               Lo({10, 11, 12, 13}),
               Hi({14, 15, 16, 17}),
               {High(kEa)},
               ResetPulse(),
               {Flush()}});
}

// One write cycle of the byte in hand at the address put out: the data bus
// (port 0 of the image), PROG low, a P3.7 strobe.
Sequence Msu2964Strobe() { return {Low(kProg), Low(17), High(17), High(kProg)}; }
// A command cycle: `value` at `address`.
Sequence Msu2964Cycle(int address, int value) {
  return Join({{Address(address), PutConstant(OpPortWriteN(0), value)}, Msu2964Strobe()});
}

// ---- SM8951 and SM89516 ---------------------------------------------------------------

Sequence Code3(int code) { return Code(10, 3, code); }  // P3.0..P3.2
Sequence Code6(int code) { return Code(10, 6, code); }  // P3.0..P3.5

Sequence Sm8951Entry() {
  return Join({PowerUpInReset(),
               Hi({kProg, kPsen, 15, 10, 11, 12, 13, 14}),
               Lo({16, 17}),
               {High(kEa)},
               ResetPulse(),
               {Wait(OpWait10ms), Flush()}});
}

Sequence Sm89516Entry() {
  return Join({PowerUpInReset(), Code6(0x3F), {High(kEa)}, ResetPulse(),
               {High(kPsen), Low(kProg), Wait(OpWait10ms), Flush()}});
}

// The erase of a TSm8951x row: n pulses of code 1 for 24 ms each.
Sequence Sm8951Erase(int pulses) {
  return Repeat(pulses, Join({Code3(1), {Wait(OpWait1ms, 24)}, Code3(0), {Flush()}}));
}

// An erase pulse of `tenths` tenths of a second, in half-second transfers:
// no transfer holds more of the programmer's time than the link waits for
// its reply (the pulse's pins stay as they are between them).
Sequence EraseTime(int tenths) {
  Sequence s;
  for (int left = tenths; left > 0; left -= 5) s.insert(s.end(), {Wait(OpWait100ms, left < 5 ? left : 5), Flush()});
  return s;
}

// The byte pulse of both SM89xx windows: PROG low for the "写延迟" item.
const Sequence kSm89ProgramByte = {Together(7), Put(BusDataOut), Low(kProg), Choose(0), High(kProg)};

const Pulses kSm8951Erase8{.programByte = kSm89ProgramByte, .erase = Sm8951Erase(8)};
const Pulses kSm8951Erase16{.programByte = kSm89ProgramByte, .erase = Sm8951Erase(16)};
const Pulses kSm8951Erase32{.programByte = kSm89ProgramByte, .erase = Sm8951Erase(32)};
const Pulses kSm8951Erase64{.programByte = kSm89ProgramByte, .erase = Sm8951Erase(64)};

// The SM8954C and SM8958C hold 16 and 32 KB: their rows cover them whole.
const std::array<Row, kSm8951RowCount> kSm8951 = {{
    {.name = "Exit"},
    {.name = "1: SM8951A 4K", .lastAddress = 0x0FFF, .pulses = &kSm8951Erase8},
    {.name = "2: SM8952A 8K", .lastAddress = 0x1FFF, .pulses = &kSm8951Erase8},
    {.name = "3: SM8954C 16K", .lastAddress = 0x3FFF, .pulses = &kSm8951Erase16},
    {.name = "4: SM8958C  32", .lastAddress = 0x7FFF, .pulses = &kSm8951Erase32},
    {.name = "5: SM89516  64K", .lastAddress = 0xFFFF, .pulses = &kSm8951Erase64},
}};

constexpr std::array<Row, kSm89516RowCount> kSm89516 = {{
    {.name = "Exit"},
    {.name = "1: SMxxx  4K", .lastAddress = 0x0FFF},
    {.name = "2: SM8908  8K", .lastAddress = 0x1FFF},
    {.name = "3: SMxxx  8K", .lastAddress = 0x1FFF},
    {.name = "4: SM8954A  16K", .lastAddress = 0x3FFF},
    {.name = "5: SM8958A  32K", .lastAddress = 0x7FFF},
    {.name = "6: SM89516A 64K", .lastAddress = 0xFFFF},
}};

std::vector<Sequence> WriteDelays() {
  return {{Wait(OpNop)}, {Wait(OpWaitShort)}, {Wait(OpWait10us)}};  // "30uS", "50uS", "100uS"
}

// ---- SM59064 and SM59128 ---------------------------------------------------------------

constexpr AddressOut kA8ToA16{.high = {21, 22, 23, 24, 25, 26, 27, 28, pin::kProg}};

constexpr Row kSm59Row4K = {.name = "1: noname  4K", .lastAddress = 0x0FFF};
const std::array<Row, kSm59RowCount> kSm59 = {{
    {.name = "Exit"},
    kSm59Row4K,
    Derive(kSm59Row4K, [](Row& r) { r.name = "2: noname  8K"; r.lastAddress = 0x1FFF; }),
    Derive(kSm59Row4K, [](Row& r) { r.name = "3: noname  8K"; r.lastAddress = 0x1FFF; }),
    Derive(kSm59Row4K, [](Row& r) { r.name = "4: noname  16K"; r.lastAddress = 0x3FFF; }),
    Derive(kSm59Row4K, [](Row& r) { r.name = "5: noname 32K"; r.lastAddress = 0x7FFF; }),
    Derive(kSm59Row4K, [](Row& r) { r.name = "6: SM59064 64K"; r.lastAddress = 0xFFFF; }),
    Derive(kSm59Row4K, [](Row& r) {
      r.name = "7: SM59128 128K";
      r.lastAddress = 0x1FFFF;
      r.address = &kA8ToA16;
    }),
}};

Sequence Code2(int code) { return Code(14, 2, code); }  // P3.4, P3.5

Sequence Sm59064Entry() {
  return Join({PowerUpInReset(),
               {Low(kEa)},
               Hi({kProg, kPsen, 17}),
               Lo({10, 11, 12, 13}),
               ResetPulse(),
               {Wait(OpWait10ms), Flush()}});
}

// The mode opens at RST rising after 10 ms of the oscillator running in
// reset.
Sequence Sm59128Entry() {
  return Join({PowerUpInReset(),
               Hi({kEa, kPsen, 17}),
               Lo({10, 11, 12, 13}),
               Code2(3),
               {Wait(OpWait10ms)},
               ResetPulse(),
               {Wait(OpWait10ms), Flush()}});
}

// The ISP choice n (0..8) as the configuration address 100h + 2n.
std::vector<Sequence> IspAddresses() {
  std::vector<Sequence> items;
  for (int n = 0; n <= 8; ++n) items.push_back({Address(0x100 + 2 * n)});
  return items;
}

// The flushed strobe of the SM59128's ISP steps: EA low, P3.7 pulse of 10 ms.
Sequence Sm59128IspStrobe() {
  return {Flush(), Low(kEa), Flush(), Low(17), Flush(), Wait(OpWait10ms), High(17), Flush(), Wait(OpWait10ms),
          High(kEa), Flush()};
}

// ---- SM89D0x -----------------------------------------------------------------------------

// Each row's code areas: a loop that reaches the gap goes on past it.
const std::vector<Region> kSm89dUnnamed{Region{.start = 0x0000, .size = 0x1000}, Region{.start = 0x2C00, .size = 0x1400}};
const std::vector<Region> kSm89d02{Region{.start = 0x0000, .size = 0x2000}, Region{.start = 0x3000, .size = 0x1000}};
const std::vector<Region> kSm89d04{Region{.start = 0x0000, .size = 0x4000}};

// Reads and writes run past the job end; pages of 64 bytes opened by P3.4
// and P3.7 and closed (and sent) after their bytes.
std::vector<Region> Sm89dRegions(const std::vector<Region>& areas) {
  std::vector<Region> regions = areas;
  for (Region& r : regions) {
    r.pageBytes = 64;
    r.pageStart = {High(14), Wait(OpWait10us), High(17)};
    r.pageEnd = {Low(14), Low(17), Flush()};
    r.boundedByJobEnd = false;
  }
  return regions;
}
const std::vector<Region> kSm89dUnnamedRegions = Sm89dRegions(kSm89dUnnamed);
const std::vector<Region> kSm89d02Regions = Sm89dRegions(kSm89d02);
const std::vector<Region> kSm89d04Regions = Sm89dRegions(kSm89d04);

const std::array<Row, kSm89dRowCount> kSm89d = {{
    {.name = "0: "},
    {.name = "1: SM89D????", .lastAddress = 0x3FFF, .regions = &kSm89dUnnamedRegions},
    {.name = "2:SM89D02G2", .lastAddress = 0x3FFF, .regions = &kSm89d02Regions},
    {.name = "3:SM89D04G2", .lastAddress = 0x3FFF, .regions = &kSm89d04Regions},
}};

// The serial entry: a power cycle, RST high after Vcc (with the clock,
// P1.0-P1.3 and PROG: nothing is driven before the chip has Vcc), then the
// key bytes and a closing FFh clocked into P1.2 by P1.0, most significant
// bit first, each with a ninth clock.
constexpr BitBangPins kSm89dEntryPins{.data = 3, .clock = 1, .ninthClock = true};

Sequence Sm89dEntry(const EntryKey& key) {
  Sequence s = Join({{VccMv(5000), PowerDown(), Bus(7), Vcc(), Clock(pin::kXtal1), Drive(pin::kXtal2)},
                     Hi({10, 11, 12, 13}),
                     {High(kProg), Low(kEa), Low(2), High(kRst), Wait(OpWait10ms), Low(kProg), Wait(OpWait10ms),
                      High(kEa), Wait(OpWait10ms, 2), Low(kRst)}});
  const Sequence settle = {Wait(OpWait10us), Wait(OpNop)};
  for (uint8_t k : key) s = Join({s, MsbFirst(kSm89dEntryPins, k), settle});
  return Join({s, {Wait(OpWait10us), High(3)}, MsbFirst(kSm89dEntryPins, 0xFF), settle});
}

Sequence Sm89dReadLevels(int psen) {
  return Join({{Bus(7), Level(kPsen, psen), Low(kProg)}, Hi({10, 11, 12, 13}), {Address(0)}, Lo({17, 16, 15, 14})});
}

}  // namespace

// ---- Tables ------------------------------------------------------------------------------

const std::array<Row, kSm2952RowCount>& Sm2952Rows() { return kSm2952; }
const std::array<Row, kMsu2958RowCount>& Msu2958Rows() { return kMsu2958; }
const std::array<Row, kMsu2964RowCount>& Msu2964Rows() { return kMsu2964; }
const std::array<Row, kSm8951RowCount>& Sm8951Rows() { return kSm8951; }
const std::array<Row, kSm89516RowCount>& Sm89516Rows() { return kSm89516; }
const std::array<Row, kSm59RowCount>& Sm59Rows() { return kSm59; }
const std::array<Row, kSm89dRowCount>& Sm89dRows() { return kSm89d; }

// ---- Recipes -------------------------------------------------------------------------------

const Recipe& Sm2952Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VccMv(5000), VppMv(12500)};
    r.powerUp = {Gnd(), Bus(7), VccInReset()};
    r.powerDownOrder = k8051PowerDownOrder;
    r.address = kA8ToA15;
    const Sequence entry = Sm29Entry();
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    const Sequence read = Join({Hi({15, kProg}), {Low(kProg), Low(kPsen)}});
    r.readOp = {.stepText = "读...", .enter = Join({entry, read, {OverCurrent(), Flush()}}), .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({entry, {OverCurrent()}, read})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({entry, read, {OverCurrent()}})};
    r.writeOp = {.stepText = "写...",
                 .needsBufferWindow = true,
                 .enter = Join({entry, Hi({15, kPsen, kProg, 13, 14}),
                                {Bus(15), Address(0), High(kEa), Vpp(), OverCurrent()}})};
    // PROG low for 10 us with P3.3 and P3.5 low.
    r.pulses.programByte = {Together(15), Put(BusDataOut), Low(15), Low(13), Low(kProg), Wait(OpWait10us),
                            High(13), High(kProg), High(15)};
    r.eraseOp = {.stepText = "擦除...",
                 // The erase takes no data: P0 stays released, as the
                 // chip reads out between the pulses (PSEN low, P3 all high).
                 .enter = Join({entry, {Address(0xFFFF)}, Hi({13, 15, kEa}), {Vpp(), OverCurrent()}}),
                 .doneText = "擦除结束",
                 .flag = FlagRule::Keep};
    // Two PROG pulses of 200 ms, whatever the "擦除时间" radio shows.
    r.pulses.erase = Repeat(2, {Low(15), Low(10), Low(kProg), High(10), Wait(OpWait100ms, 2), High(kProg), High(15),
                                Wait(OpWait100ms), Flush()});
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                // PSEN high (the read-out off) before the bus turns to output.
                .enter = Join({entry, {High(kPsen), Address(0), Bus(15), PutConstant(BusDataOut, 0x00)},
                               Hi({14, kProg, 15, 10}), {Vpp(), OverCurrent()}}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"", {{Together(16), High(kPsen), Low(15), Low(14), Low(kProg), High(14), High(15), High(kProg)}},
                    "加密结束"}};
    r.modelFromRow = true;
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const Recipe& Msu2958Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VppMv(4500), VccMv(5000)};
    r.powerUp = {Gnd(20), Bus(7), VccInReset()};
    r.powerDownOrder = k8051PowerDownOrder;
    r.address = kA8ToA15;
    const Sequence entry = Msu29Entry();
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    r.readOp = {.stepText = "读...",
                .enter = Join({entry, {Low(kPsen), High(kProg), Low(kProg), High(17), RouteVpp(), OverCurrent(),
                                       Flush()}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...",
                 .enter = Join({entry, {Low(kPsen), High(kProg), Low(kProg), RouteVpp(), OverCurrent()}})};
    r.verifyOp = {.stepText = "校对...",
                  .enter = Join({entry, {Low(kPsen), High(kProg), Low(kProg), Vpp(), OverCurrent()}})};
    r.writeOp = {.stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({entry, {High(14), High(15), Bus(15), High(kPsen), Vpp(), OverCurrent()}})};
    // P3.7 strobes the byte inside PROG low.
    r.pulses.programByte = {Together(10), Put(BusDataOut), Low(kProg), Low(17), High(17), High(kProg),
                            Wait(OpWait10us)};
    // A pre-erase pulse (00h at 0, 1 ms), then the erase of the chosen
    // length. The entry leaves the read levels (PSEN low, P3 at zero, P3.7
    // high): PSEN goes high, the read-out off, before the bus turns to
    // output, and stays high while the bus drives.
    const Sequence preErase = Join({entry,
                                    {Address(0), High(kPsen), Bus(15), PutConstant(BusDataOut, 0x00), Low(kProg),
                                     Low(17), High(17), Wait(OpWait1ms), High(kProg), Flush()}});
    r.eraseOp = {.stepText = "擦除...", .enter = Join({preErase, entry, {OverCurrent()}}), .flag = FlagRule::Keep};
    r.pulses.erase = {Address(0), High(kPsen), Bus(15), PutConstant(BusDataOut, 0xFF), Low(kProg), Low(17), High(17),
                      Choose(0), Flush(), High(kProg)};
    r.choices = {{kEraseTimeOption, 1, {EraseTime(5), EraseTime(10), EraseTime(20)}}};
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({entry, {Vpp(), OverCurrent(), High(kPsen), Bus(15), PutConstant(BusDataOut, 0xFF),
                                       Address(0)},
                               Lo({10, 11, 12, 13, 16, 14}), {High(15)}}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"",
                    {{High(kPsen), Low(kProg), Low(17), High(17), Wait(OpWait10us, 3), High(kProg), High(kPsen),
                      Wait(OpWait10ms, 2)}},
                    "加密结束"}};
    r.modelFromRow = true;
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const Recipe& Msu2964Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {VppMv(5000), VccMv(5000), Gnd()};
    r.powerUp = {Bus(7), VccInReset()};  // its 10 ms wait included
    r.readOutPins = {1, 2, 3, 4, 5, 6, 7, 8};  // the data bus on P1
    // The image's port-0 read lets go of P1 (a data-port read would leave
    // the lines the power-down took low driven into the chip's read-out).
    r.releaseRead = OpSample1;
    r.powerDownOrder = k8051PowerDownOrder;
    // The image's byte paths swapped: the address low byte through
    // BusDataOut (the chip's P0), the data bus on port 0 (the chip's P1).
    r.address = AddressOut{.kind = AddressOut::Kind::LatchedData, .high = {21, 22, 23, 24, 25, 26, 27, 28, 0}};
    r.read = ReadPath{.kind = ReadPath::Kind::Bytes64, .perByte = {Sample(OpSample1), NextAddress()}};
    // The write covers the whole row whatever the job end; the read stops
    // at the first block past it.
    r.regions = {Region{.boundedByJobEnd = false, .readBoundedByJobEnd = true}};
    const Sequence entry = Msu2964Entry();
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    r.readOp = {.stepText = "读...",
                .enter = Join({entry, {Low(kPsen), High(kProg), Low(kProg), High(17), RouteVpp(), Vpp(),
                                       OverCurrent()}}),
                .flag = FlagRule::Keep};
    const Sequence readLevels = {Low(kPsen), High(kProg), Low(kProg), RouteVpp(), OverCurrent()};
    r.blankOp = {.stepText = "检查空...", .enter = Join({entry, readLevels})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({entry, readLevels}), .doneText = "校对正确!"};
    r.compare = {.notBlank = "器件不空", .blankOk = "OK!", .mismatch = "校对出错！"};
    r.writeOp = {.stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({entry, {OverCurrent(), Bus(0), Low(kPsen)}})};
    // Every byte: AA/55/A0, then the byte at its address, PSEN high around the four cycles.
    r.pulses.programByte = Join({{High(kPsen)}, Msu2964Cycle(0x5555, 0xAA), Msu2964Cycle(0x2AAA, 0x55),
                                 Msu2964Cycle(0x5555, 0xA0), {AddressInHand(), Put(OpPortWriteN(0))},
                                 Msu2964Strobe(), {Low(kPsen)}});
    // The unprotect cycle (the erase runs it first): P3.0..P3.6 H L L H H H H, a 1 ms strobe.
    const Sequence unprotect = Join({{StatusCount(0, 0)},
                                     entry,
                                     {Vpp()},
                                     {Drive(1), Drive(2), Drive(3), Drive(4), Drive(5), Drive(6), Drive(7), Drive(8),
                                      Port(0, 0x00), Address(0)},
                                     Code(10, 7, 0b1111001),
                                     {High(kProg), High(kPsen), Low(kProg), Low(17), Wait(OpWait1ms), High(17),
                                      High(kProg), Low(kPsen), Wait(OpWait1ms, 2), VppOff(), VccOff(), StatusCount(1, 0)}});
    r.statusTexts = {"Unprotect...", "擦除..."};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({unprotect, {Vcc(), Wait(OpWait10ms)}, entry, {Bus(0), Vpp(), OverCurrent()}}),
                 .doneText = "擦除结束",
                 .flag = FlagRule::Keep};
    r.pulses.erase = Join({{High(kPsen)}, Msu2964Cycle(0x5555, 0xAA), Msu2964Cycle(0x2AAA, 0x55),
                           Msu2964Cycle(0x5555, 0x80), Msu2964Cycle(0x5555, 0xAA), Msu2964Cycle(0x2AAA, 0x55),
                           Msu2964Cycle(0x5555, 0x10), {Choose(0), Low(kPsen), Flush()}});
    r.choices = {{kEraseTimeOption, 1, {EraseTime(10), EraseTime(20), EraseTime(30)}}};
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({entry,
                               {Clock(0), Drive(pin::kXtal1), High(pin::kXtal1), Vpp(), OverCurrent(), Bus(0),
                                Port(0, 0x00), Address(0)},
                               Code(10, 7, 0b1111010)}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"",
                    {{High(kProg), High(kPsen), Low(kProg), Low(17), Wait(OpWait10us, 3), High(17), High(kProg),
                      Low(kPsen), Wait(OpWait10ms, 2), Flush()}},
                    "加密结束"}};
    r.modelFromRow = true;
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const Recipe& Sm8951Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VccMv(5000), VppMv(12000)};
    r.powerUp = {Gnd(), Bus(7), VccInReset()};
    r.powerDownOrder = k8051PowerDownOrder;
    r.address = kA8ToA15;
    const Sequence entry = Sm8951Entry();
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    const Sequence read = Join({{High(15), High(kProg), Low(kProg), Low(kPsen)}, Code3(0)});
    r.readOp = {.stepText = "读...", .enter = Join({entry, read, {OverCurrent(), Flush()}}), .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({entry, {OverCurrent()}, read})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({entry, read, {OverCurrent()}})};
    r.writeOp = {.stepText = "写...",
                 .needsBufferWindow = true,
                 .enter = Join({entry, {Low(15)}, Hi({kPsen, kProg, 13, 14}), {Bus(15), Address(0)}, Code3(2),
                                {High(kEa), Vpp(), OverCurrent()}}),
                 .leave = Code3(0)};
    r.pulses.programByte = kSm89ProgramByte;
    r.choices = {{kWriteDelayOption, 1, WriteDelays()}};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({entry, {Bus(15), Address(0xFFFF), PutConstant(BusDataOut, 0xFF)},
                                Hi({13, 14, 15, kPsen}), {Low(kProg), High(kEa), Vpp(), OverCurrent(), Low(13), Low(15)}}),
                 .leave = {High(13), High(15)},  // PROG stays low until the next operation
                 .doneText = "擦除结束(4t)",
                 .flag = FlagRule::Keep};
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({entry, {Address(0), Bus(15), PutConstant(BusDataOut, 0xFF), Vpp(), OverCurrent()},
                               Hi({kPsen, 13, 14}), {Low(kProg), Low(15)}}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"", {Join({Code3(3), {Wait(OpWait10us, 3)}, Code3(0), {High(kProg), High(15)}})}, "加密结束"}};
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const Recipe& Sm89516Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VccMv(5000), VppMv(12000)};
    r.powerUp = {Gnd(), Bus(7), VccInReset()};
    r.powerDownOrder = k8051PowerDownOrder;
    r.address = kA8ToA15;
    const Sequence entry = Sm89516Entry();
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    // Reads at Vcc 4.4 V; programming steps at 5 V.
    const Sequence read = Join({Code6(0x3F), {Low(kPsen)}});
    r.readOp = {.stepText = "读...",
                .enter = Join({{VccMv(4400)}, entry, read, {OverCurrent(), Flush()}}),
                .leave = {High(kPsen)},
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({{VccMv(4400)}, entry, {OverCurrent()}, read})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({{VccMv(4400)}, entry, read, {OverCurrent()}})};
    r.writeOp = {.stepText = "写...",
                 .needsBufferWindow = true,
                 .enter = Join({{VccMv(5000)}, entry, Code6(0x17), {High(kPsen), High(kProg), Bus(15), Address(0),
                                                                    High(kEa), Vpp(), OverCurrent()}}),
                 .leave = Code6(0x00)};
    r.pulses.programByte = kSm89ProgramByte;
    r.choices = {{kWriteDelayOption, 0, WriteDelays()}};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{VccMv(5000)}, entry, {Bus(15)}, Code6(0x1E), Hi({kPsen, kEa, kPsen, kProg}),
                                {Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    // One PROG pulse of 1 s at Vpp, counted in the status line.
    r.pulses.erase = Join({{Low(kProg)}, CountedWaits(10, 0), {High(kProg)}});
    r.statusTexts = {"Erase: %d"};
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({{VccMv(5000)}, entry, {Address(0), Bus(15)}, Code6(0x0F),
                               {High(kPsen), High(kProg), Vpp(), OverCurrent()}}),
                .flag = FlagRule::Keep};
    r.lockModes = {{"", {{Together(5), Low(kProg), Wait(OpWait10us, 3), High(kProg)}}, "OK"}};
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

namespace {

// What both SM59 recipes share around their strobe pin (30 or 31) and
// entry.
Recipe Sm59Base(int strobe, const Sequence& entry) {
  Recipe r;
  r.address = kA8ToA15;
  r.powerUp = {};  // the contact check alone; the mode entry switches the supplies
  r.powerDownOrder = k8051PowerDownOrder;
  r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
  const Sequence read = Join({{Low(strobe), Low(kPsen), VppOff()}, Code2(0)});
  r.readOp = {.stepText = "读...",
              .enter = Join({{VccMv(4400)}, entry, read, {OverCurrent(), Flush()}}),
              .leave = {High(strobe)},
              .flag = FlagRule::Keep};
  r.blankOp = {.stepText = "检查空...", .enter = Join({{VccMv(4400)}, entry, {OverCurrent()}, read}),
               .leave = {High(strobe)}};
  r.verifyOp = {.stepText = "校对...", .enter = Join({{VccMv(4400)}, entry, read, {OverCurrent()}}),
                .leave = {High(strobe)}};
  r.writeOp = {.stepText = "写...",
               .needsBufferWindow = true,
               .enter = Join({{VccMv(5000)}, entry, {High(kPsen), Bus(15), Address(0)}, Code2(0), {OverCurrent()}}),
               .leave = {High(strobe)}};
  // The byte under the strobe pin low, P3.7 pulsed inside.
  r.pulses.programByte = {Together(12), Put(BusDataOut), Low(strobe), Low(17), High(17), Wait(OpWaitShort),
                          High(strobe)};
  // The ISP choice: blank check and verify leave its pages out; the
  // configuration puts out its address.
  r.excluded = ExcludedArea{.option = kIspOption, .initial = 0, .unitBytes = 512, .end = 0xFFFF, .items = 9};
  r.choices = {{kIspOption, 0, IspAddresses()}};
  r.statusTexts = {"Erase: %d"};
  r.modelFromRow = true;
  r.notConnected = "连接错误!";
  return r;
}

}  // namespace

const Recipe& Sm59064Recipe() {
  static const Recipe recipe = [] {
    const Sequence entry = Sm59064Entry();
    Recipe r = Sm59Base(kProg, entry);
    r.setup = {Gnd(), VccMv(4400), VppMv(0)};
    r.excluded->initial = 2;
    r.choices[0].initial = 2;
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{VccMv(5000)}, entry, {Bus(15), Address(0xFFFF), PutConstant(BusDataOut, 0xFF),
                                                       High(17), High(kPsen), Low(kProg)},
                                Code2(3), {OverCurrent(), Low(17), High(17)}}),
                 .doneText = "擦除结束",
                 .flag = FlagRule::Keep};
    r.pulses.erase = Join({CountedWaits(8, 0), {High(kProg)}});  // PROG low 0.8 s
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({{VccMv(5000)}, entry, {Address(0), Bus(15), PutConstant(BusDataOut, 0xFF), OverCurrent()}}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"", {Join({Code2(1), {High(kPsen), Low(kProg), Low(17), High(17), Wait(OpWait10us, 3),
                                          High(kProg)}})},
                    "加密结束"}};
    return r;
  }();
  return recipe;
}

const Recipe& Sm59128Recipe() {
  static const Recipe recipe = [] {
    const Sequence entry = Sm59128Entry();
    Recipe r = Sm59Base(kEa, entry);
    r.setup = {Gnd(), VccMv(4400), VppMv(5000)};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{VccMv(5000)}, entry, {Bus(15), Address(0), PutConstant(BusDataOut, 0xFF)},
                                Hi({17, kPsen, kEa, 10, 11}), Lo({12, 13, 14, 15}), {OverCurrent(), Low(kEa), Low(17),
                                                                                     Wait(OpWait10us, 2), High(17)}}),
                 .doneText = "擦除结束",
                 .flag = FlagRule::Keep};
    r.pulses.erase = Join({CountedWaits(10, 0), {High(kEa), Wait(OpWait1ms)}});  // EA low 1 s
    r.lockOp = {.contact = false,
                .stepText = "加密...",
                .powerUp = false,
                .enter = Join({{VccMv(5000)}, entry, {Bus(15), Address(0), PutConstant(BusDataOut, 0xFF)},
                               Hi({17, kPsen, kEa, 10}), Lo({11, 12, 13, 14, 15}), {OverCurrent()}}),
                .doneText = "加密结束",
                .flag = FlagRule::Keep};
    r.lockModes = {{"",
                    {{Low(kEa), Low(17), High(17), Wait(OpWait10ms), High(kEa), Bus(15), PutConstant(BusDataOut, 0xFF)}},
                    "加密结束"}};
    return r;
  }();
  return recipe;
}

const IspSteps& Sm59064IspSteps() {
  static const IspSteps steps = [] {
    const Sequence entry = Sm59064Entry();
    IspSteps s;
    s.erase = {.stepText = "擦除ISP...",
               .enter = Join({{VccMv(5000)}, entry, {Bus(15), Address(0x100), PutConstant(BusDataOut, 0xFF),
                                                     High(17), High(kPsen), Low(kProg)},
                              Code2(0), {High(13), OverCurrent(), Low(17), High(17), Wait(OpWait10ms), High(kProg)}}),
               .doneText = "擦除ISP结束",
               .flag = FlagRule::Keep};
    s.configure = {.stepText = "Config ISP...",
                   .enter = Join({{VccMv(5000)}, entry, {Bus(15), Address(0x100), PutConstant(BusDataOut, 0xFF),
                                                         High(17), High(kPsen), Low(kProg)},
                                  Code2(0), {Choose(0), High(13), High(11), High(10), OverCurrent(), Low(17), High(17),
                                             Wait(OpWait10us, 2), High(kProg)}}),
                   .flag = FlagRule::Keep};
    s.read = {.stepText = "读ISP",
              .enter = Join({{VccMv(4400)}, entry, {Low(kProg), Low(kPsen), VppOff()}, Code2(1),
                             {OverCurrent(), Flush()}}),
              .leave = {High(kProg)},
              .doneText = "",
              .flag = FlagRule::Keep};
    s.highestItem = 8;
    s.blankAbove = 15;
    s.readText = "ISP=%d,(%d bytes)";
    s.blankText = "Blank of configration.";
    return s;
  }();
  return steps;
}

const IspSteps& Sm59128IspSteps() {
  static const IspSteps steps = [] {
    const Sequence entry = Sm59128Entry();
    IspSteps s;
    s.erase = {.stepText = "擦除ISP...",
               .enter = Join({{VccMv(5000)}, entry, {Bus(7), Address(0x100)}, Hi({17, kPsen, kEa, 10, 11}),
                              Lo({12, 13, 14}), {High(15), OverCurrent()}, Sm59128IspStrobe()}),
               .flag = FlagRule::Keep};
    s.configure = {.stepText = "Config ISP...",
                   .enter = Join({{VccMv(5000)}, entry, {Bus(7), Choose(0)}, Hi({17, kPsen, kEa, 10, 11, 12, 13}),
                                  {Low(14), High(15), OverCurrent()}, Sm59128IspStrobe()}),
                   .flag = FlagRule::Keep};
    s.read = {.stepText = "",
              .enter = Join({{VccMv(4400)}, entry, {Address(0x1FFFF), High(10)}, Lo({11, 12, 13, 14, 15}),
                             {Low(kPsen), Low(kEa), Low(kPsen), OverCurrent(), Flush()}}),
              .leave = {High(kEa)},
              .doneText = "",
              .flag = FlagRule::Keep};
    s.highestItem = 8;
    s.blankAbove = 8;
    s.readText = "ISP=%02x,";
    s.blankText = "ISP=%02x,";
    return s;
  }();
  return steps;
}

Recipe Sm89dRecipe(const EntryKey& key) {
  Recipe recipe;
  Recipe* r = &recipe;
  const Sequence entry = Sm89dEntry(key);
  r->contact = Contact::FixedDip40;
  r->setup = {Gnd(), VppMv(5000), VccMv(4400)};
  r->powerUp = {};
  r->address = kA8ToA15;
  const Sequence readLevels = Sm89dReadLevels(0);
  r->readOp = {.stepText = "读...", .enter = Join({entry, {VccMv(5000), OverCurrent()}, readLevels}),
               .flag = FlagRule::Keep};
  r->blankOp = {.stepText = "检查空...", .enter = Join({entry, {VccMv(5000), OverCurrent()}, readLevels, {Flush()}}),
                .leave = {Low(10)}};
  r->verifyOp = {.stepText = "校对...", .enter = Join({entry, {VccMv(5000), OverCurrent()}, readLevels, {Flush()}}),
                 .leave = {High(10)}};
  r->writeOp = {.identity = IdCheck::BeforeWrite,
                .stepText = "正在写...",
                .enter = Join({entry, {VccMv(5000), Bus(15)}, Lo({kPsen, kProg, 11, 12, 13, 16, 15, 14, 17}),
                               {Address(0), Flush(), OverCurrent()}})};
  r->pulses.programByte = {Together(8), Put(BusDataOut), High(11), Wait(OpWaitShort), Low(11)};
  r->eraseOp = {.stepText = "擦除...",
                .enter = Join({entry, {VccMv(5000), Bus(15), High(kPsen), Low(kProg), High(10), High(16)},
                               Lo({11, 12, 13, 14, 15}), {Address(0xFFFF), PutConstant(BusDataOut, 0xFF), OverCurrent()}})};
  r->pulses.erase = {High(15), Wait(OpWait10us), High(17), Wait(OpWait100ms), Low(17), Wait(OpWait10us), Low(17),
                     Flush()};
  r->configOp = {.contact = false,
                 .stepText = "写Config",
                 .enter = Join({entry, {VccMv(5000), Bus(15), High(kPsen), Low(kProg), High(10)},
                                Lo({12, 13, 16, 15, 14, 17}), {Address(0)}}),
                 .flag = FlagRule::Keep};
  r->identity.addresses = {0, 1, 2};
  r->identity.shown = 2;
  r->identity.reset = false;
  r->identity.reading = "ID...";
  r->identity.enter = Join({entry, {VccMv(5000)}, Sm89dReadLevels(1), {Flush()}});
  r->identity.leave = Join({Lo({10, 11, 12, 13}), {Flush()}});
  r->identity.text = "%02x,%02x";
  r->identity.lockedWhenFirstFF = true;
  r->identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
  r->connected = "";
  r->notConnected = "";
  return recipe;
}

const family::WordMap& Sm89dOptionWord() {
  using family::BoxClears;
  static const family::WordMap map{
      .base = 0xF0FF,
      .fields = {BoxClears(kSm89dOptionsOption, 0, 5), BoxClears(kSm89dOptionsOption, 1, 7),
                 BoxClears(kSm89dOptionsOption, 2, 13), BoxClears(kSm89dOptionsOption, 3, 14),
                 BoxClears(kSm89dOptionsOption, 4, 15), family::Span(kIspOption, 0, 4, 8)}};
  return map;
}

const OptionBytes& Sm89dOptionBytes() {
  static const OptionBytes bytes = [] {
    const auto byte = [](int address) {
      return Sequence{Address(address), High(14), Wait(OpWait10us), High(17), Put(BusDataOut), High(11),
                      Wait(OpWaitShort), Low(11), Low(14), Low(17)};
    };
    // No public programming document of the SM89D0x gives a read of its
    // option bytes; the window offers none.
    return OptionBytes{.word = &Sm89dOptionWord(),
                       .writes = {Join({byte(0), {Wait(OpWait1ms)}}), byte(1)},
                       .noRead = "SyncMOS SM89D02/SM89D04 data sheet: the option bytes are named, no read of them "
                                 "is given; the window offers none"};
  }();
  return bytes;
}

}  // namespace mcs51
