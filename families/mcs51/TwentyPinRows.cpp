// The 20-pin byte-bus windows' rows and recipes: 89C1051/2051/4051 (PROG
// pulse per byte, XTAL1 steps the chip's address counter), 97C1051/2051
// (OTP, 25 pulses per byte, P3.0 steps the counter) and SyncMOS
// 89C1051/2051/4051 (command frames). The chip sits at the lower end of
// the socket; data passes byte by byte over the bus image's data lines
// (BusByteOut out, BusSampleData in), 64 bytes a reply.
//
// From the AT89C1051/2051/4051 datasheets (0366, 0368H, 1001, "Programming
// the Flash" and "Flash Programming and Verification Characteristics"):
// RST/VPP 12 V +-0.5 V for program, erase and lock (the window used to set
// 13 V: every pulse outside the window, nothing programmed); the address
// counter reset by RST rising and stepped by a positive XTAL1 pulse; modes
// on P3.3, P3.4, P3.5, P3.7; PROG 1-110 us for a byte or lock bit, data set
// up 1 us before it; a self-timed byte write of at most 2.0 ms, after which
// (RDY/BSY high) the counter may step; the chip erase holds PROG low 10 ms.
#include "families/common/RowKit.h"
#include "families/mcs51/ByteBusRows.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using family::Derive;
using namespace seq;
namespace p20 = pin20;

constexpr Row k1K = {.name = "1: 89C1051 (1k)", .lastAddress = 0x3FF};
constexpr Row k2K = Derive(k1K, [](Row& r) {
  r.name = "2: 89C2051 (2k)";
  r.lastAddress = 0x7FF;
});
constexpr Row k4K = Derive(k1K, [](Row& r) {
  r.name = "3: 89C4051 (4k)";
  r.lastAddress = 0xFFF;
});

const std::array<Row, kP2051RowCount> kP2051Rows = {{{.name = "Exit"}, k1K, k2K, k4K}};
const std::array<Row, kSm894051RowCount> kSmRows = kP2051Rows;
const std::array<Row, kP97c2051RowCount> kP97Rows = {{
    {.name = "Exit"},
    Derive(k1K, [](Row& r) {
      r.name = "1: 97C1051 (1k)";
      r.memory = Memory::Otp;
    }),
    Derive(k2K, [](Row& r) {
      r.name = "2: 97C2051 (2k)";
      r.memory = Memory::Otp;
    }),
}};

// P3.3, P3.4, P3.5, P3.7.
Sequence Mode20(int p33, int p34, int p35, int p37) {
  return Levels({{p20::kP33, p33}, {p20::kP34, p34}, {p20::kP35, p35}, {p20::kP37, p37}});
}
Sequence ReadMode() { return Mode20(0, 0, 1, 1); }
// P1, the data lines the chip reads out on.
const std::vector<int> kTwentyPinData = {22, 23, 24, 25, 26, 27, 28, 29};
Sequence Strobe() { return {High(p20::kXtal1), Low(p20::kXtal1)}; }

// ---- 89Cx051 -----------------------------------------------------------------------

// RST and XTAL1 low, Vcc on, then PROG and RST high: the address counter
// starts at 000H. Nothing is driven high before Vcc (the datasheet's
// power-up: Vcc first, RST and XTAL1 at ground, PROG high after).
Sequence P2051PowerUp() {
  return {Gnd(),          Bus(15),          Clock(0),         Bus(9),      Release(p20::kXtal2), Drive(p20::kXtal1),
          Low(p20::kRst), Low(p20::kXtal1), Low(p20::kProg),  Flush(),     Vcc(),                Wait(OpWait10ms),
          High(p20::kProg), High(p20::kRst), Flush()};
}

// A PROG pulse of 10 us, kept in one packet (inside the 1-110 us).
Sequence Prog10us() { return {Together(5), Low(p20::kProg), Wait(OpWait10us), High(p20::kProg)}; }

// One lock bit (1: P3.5, P3.7 high; 2: low), powered up afresh, with
// 100 ms at Vpp after its pulse.
Sequence P2051LockPulse(int n) {
  return Join({P2051PowerUp(),
               {OverCurrent(), High(p20::kProg)},
               Mode20(1, 1, n == 1, n == 1),
               {Vpp(), OverCurrent()},
               Prog10us(),
               {Wait(OpWait100ms), Flush(), VppOff(), VccOff()}});
}

// ---- 97C205x -------------------------------------------------------------------------

// The image's ports first low; Vcc on; then the ports high (PROG, P3.0
// and the mode lines high, never before Vcc); RST raised while P3.0 is
// high, then P3.0 low: the chip is in programming mode with its counter at
// 000H. The RST pulse is taken with XTAL1 held high by its port and no
// clock (RST low with the clock on runs the chip's program against the
// ports); the clock comes once RST is high again. A power-up again with Vcc
// on (the second lock bit) stops the clock before the ports take RST low.
Sequence P97PowerUp() {
  return {Clock(0),         Bus(15),            Port(1, 0x00),      Port(2, 0x00),    Port(3, 0x00),   Gnd(),
          VccOff(),         Vcc(),              Port(1, 0xFF),    Port(2, 0xFF),   Port(3, 0xFF),
          VppMv(12500),     High(p20::kP30),    Low(p20::kRst),   Wait(OpWait10ms), High(p20::kRst),
          Clock(p20::kXtal1), Low(p20::kP30),   Wait(OpWait10ms), Flush()};
}

// A read-out mode of the 97C205x (code read, signature): P97PowerUp's
// ports leave the data lines driven high (port 2 holds P1.0-P1.3, port 3
// P1.6 and P1.7), so the image's sampling read lets go of them first, its
// byte thrown away; only then do the mode lines turn the read-out on.
Sequence P97ReadOut(const Sequence& mode) { return Join({{Sample(BusSampleData), DiscardReply()}, mode}); }

// One lock bit through the image's ports: port 2 drives the mode lines
// (FFh: P3.3..P3.7 high, lock bit 1; F3h: P3.5, P3.7 low, lock bit 2),
// then 25 PROG pulses at Vpp.
Sequence P97LockPulse(uint8_t pattern) {
  return Join({P97PowerUp(),
               {Bus(15), Port(3, 0xFF), Port(2, pattern), Vpp(), OverCurrent(), Port(1, 0xFF)},
               Repeat(25, {Together(4), Low(p20::kProg), High(p20::kProg)}),
               {VppOff(), Bus(9)}});
}

// The power-off order of the parts whose pins the image's ports also
// drive: XTAL1, the port pins, RST last, all before Vcc goes (a port
// write may have taken the Vcc pin's own driver low, so nothing holds the
// chip up once the supply is off).
std::vector<int> PortPinsDownOrder() {
  std::vector<int> order = {p20::kXtal1};
  for (int pin = 12; pin <= 29; ++pin)
    if (pin != p20::kXtal1 && pin != 20 && pin != p20::kProg) order.push_back(pin);
  order.push_back(p20::kRst);
  order.push_back(p20::kProg);  // last: its fall after RST is no program pulse
  return order;
}

// ---- SyncMOS -------------------------------------------------------------------------

// The SyncMOS power-off: XTAL1, then RST, and only then the port pins.
// P3.3 falling starts the command last clocked into the frame (an erase,
// a program); with RST already low the chip has left its programming state
// and takes the fall for nothing. Taken the other way (RST last), the fall
// restarts that command at power-down, with Vpp already off.
std::vector<int> SmPowerDownOrder() {
  std::vector<int> order = PortPinsDownOrder();
  std::erase(order, p20::kRst);
  order.insert(order.begin() + 1, p20::kRst);
  return order;
}

Sequence SmPowerUp() {
  return Join({{Gnd(), Bus(15), Clock(0), Release(p20::kP35), Release(p20::kXtal2), Drive(p20::kXtal1),
                Low(p20::kRst), Low(p20::kXtal1), Low(p20::kProg), Vcc(), High(p20::kP37), High(p20::kP34),
                High(p20::kP35), High(p20::kP33), Wait(OpWait10ms), High(p20::kRst)},
               Repeat(100, Strobe()),
               {Flush()}});
}

// The address bytes of a frame (select LL: high byte, LH: low byte).
Sequence SmAddress() {
  return Join({{High(p20::kP33), Low(p20::kP31), Low(p20::kP30), Put(BusByteOut, Value::AddressHigh)},
               Strobe(),
               {High(p20::kP30), Put(BusByteOut, Value::AddressLow)},
               Strobe()});
}

// A read frame: address, command 00h; P3.3 low starts it and the byte is
// sampled.
Sequence SmReadByte() {
  return Join({{Bus(15)},
               SmAddress(),
               {High(p20::kP31), PutConstant(BusByteOut, 0x00)},
               Strobe(),
               {Bus(9), Low(p20::kP33), Sample(BusSampleData)}});
}

// A program frame: address, data (select HL), command 23h; P3.3 low 20 us.
Sequence SmWriteByte() {
  return Join({{Bus(15)},
               SmAddress(),
               {High(p20::kP31), Low(p20::kP30), Put(BusByteOut)},
               Strobe(),
               {High(p20::kP30), PutConstant(BusByteOut, 0x23)},
               Strobe(),
               {Low(p20::kP33), Wait(OpWait10us, 2), High(p20::kP33)}});
}

// A command frame of the command alone (erase 83h, lock 13h).
Sequence SmCommand(uint8_t command) {
  return Join({{Bus(15), High(p20::kP33), High(p20::kP31), High(p20::kP30), PutConstant(BusByteOut, command)},
               Strobe(),
               {Low(p20::kP33)}});
}

// The signature bytes at 000H and 001H, read through the counter from RST.
Identity TwentyPinIdentity() {
  Identity id;
  id.addresses = {0x000, 0x001, -1};
  id.readPath = true;
  id.shown = 2;
  id.reset = false;
  id.reading = "";
  id.text = "%02x,%02x";
  id.enter = Join({{Bus(9)}, Mode20(0, 0, 0, 0)});
  return id;
}

Sequence SmProgramLevels() { return {High(p20::kProg), High(p20::kP34), High(p20::kP35), Flush(), Vpp(), OverCurrent()}; }

}  // namespace

const std::array<Row, kP2051RowCount>& P2051Rows() { return kP2051Rows; }
const std::array<Row, kP97c2051RowCount>& P97c2051Rows() { return kP97Rows; }
const std::array<Row, kSm894051RowCount>& Sm894051Rows() { return kSmRows; }

const Recipe& P2051Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.dip = &kTwentyPinColumn;
    r.adapter = nullptr;
    r.setup = {Gnd(), VccMv(5000), VppMv(0), VppMv(12000)};
    r.powerUp = P2051PowerUp();
    r.readOutPins = kTwentyPinData;
    r.releaseRead = BusSampleData;
    r.busyPin = p20::kP31;  // RDY/BSY in the programming state
    // AT89C2051 power-off: XTAL1 low, RST/Vpp low, then Vcc off.
    r.powerDownOrder = {p20::kXtal1, p20::kRst};
    r.resetPowersUp = false;
    r.address.kind = AddressOut::Kind::Counter;
    r.address.step = Strobe();
    r.read = {.kind = ReadPath::Kind::Bytes64, .perByte = Join({{Sample(BusSampleData)}, Strobe()}),
              .addressPerBlock = false};
    // Data set up 10 us before PROG (tDVGL 1 us); the write cycle (tWC
    // 2.0 ms) waited out by the write delay before XTAL1 steps the counter.
    r.pulses.programByte =
        Join({{Put(BusByteOut), Wait(OpWait10us)}, Prog10us(), {SpeedWait(OpWait1ms, 2, 2)}});
    r.pulses.erase = {Low(p20::kProg), Wait(OpWait10ms, 3), High(p20::kProg), Flush()};
    r.readOp = {.stepText = "读...", .enter = Join({{OverCurrent(), Bus(9)}, ReadMode(), {Flush()}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({{OverCurrent()}, ReadMode(), {Bus(9), Flush()}})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({{OverCurrent(), Bus(9)}, ReadMode(), {Flush()}}),
                  .doneText = "正确!"};
    r.writeOp = {.stepText = "正在写...",
                 .needsBufferWindow = true,
                 // The program mode's levels (the read-out off) before the
                 // data lines turn to output.
                 .enter = Join({Mode20(0, 1, 1, 1), {Bus(15), High(p20::kProg), Flush(), Vpp(), OverCurrent()}}),
                 .leave = {VppOff(), Low(p20::kRst), Flush()}};
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{High(p20::kProg)}, Mode20(1, 0, 0, 0), {Flush(), Vpp(), OverCurrent()}})};
    r.lockOp = {.stepText = "加密...", .powerUp = false, .flag = FlagRule::Keep};
    r.lockModes = {
        {"1:禁止再写", {P2051LockPulse(1)}, "OK"},
        {"2:加密", {P2051LockPulse(1), P2051LockPulse(2)}, "OK"},
    };
    r.defaultLockMode = 1;
    r.writeSpeeds = {"快", "正常", "慢"};
    r.identity = TwentyPinIdentity();
    r.compare.notBlank = "器件不空!";
    r.compare.blankOk = "OK!";
    return r;
  }();
  return recipe;
}

const Recipe& P97c2051Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.dip = &kTwentyPinColumn;
    r.adapter = nullptr;
    r.contact = Contact::None;
    // The bus image and a Vcc level of its own (the window used to work
    // with whatever image and level the programmer had last).
    r.setup = {VccMv(5000)};
    r.powerUp = P97PowerUp();
    r.readOutPins = kTwentyPinData;
    r.releaseRead = BusSampleData;
    r.resetPowersUp = false;
    r.powerDownOrder = PortPinsDownOrder();
    // Port 1 carries RST (bit 2), XTAL1 (bit 6) and PROG (bit 7): Vpp and
    // the clock off, RST low, then the ports (PROG falls with RST low: no
    // program pulse).
    r.portsDown = {VppOff(), Clock(0), Low(p20::kRst), Port(2, 0x00), Port(3, 0x00), Port(1, 0x00)};
    r.address.kind = AddressOut::Kind::Counter;
    r.address.step = {Toggle(p20::kP30)};
    r.read = {.kind = ReadPath::Kind::Bytes64, .perByte = {Sample(BusSampleData), Toggle(p20::kP30)},
              .addressPerBlock = false};
    r.pulses.programByte =
        Join({{Put(BusByteOut)}, Repeat(25, {Together(5), Low(p20::kProg), Wait(OpWaitShort), High(p20::kProg)})});
    r.noErase = true;
    r.writeReadsBack = true;  // no lock read: a locked part fails the write's read-back
    r.readOp = {.stepText = "读...", .enter = Join({{Bus(9), OverCurrent()}, P97ReadOut(ReadMode()), {Flush()}}),
                .doneText = "已读进器件缓冲区", .flag = FlagRule::Keep};
    r.blankOp = {.identity = IdCheck::BeforeWrite,
                 .enter = Join({{Bus(9)}, P97ReadOut(ReadMode()), {OverCurrent()}})};
    r.verifyOp = {.stepText = "校对数据...",
                  .enter = Join({{OverCurrent(), Bus(9)}, P97ReadOut(ReadMode()), {Flush()}}),
                  .doneText = "数据正确!",
                  .noBufferText = "必须打开文件才能执行操作！"};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({Mode20(0, 1, 1, 1), {VppMv(12500), Vpp(), OverCurrent()}}),
                 .doneText = "写终止"};
    r.lockOp = {.stepText = "加密...", .powerUp = false};
    r.lockModes = {{"", {P97LockPulse(0xFF), P97LockPulse(0xF3)}, "", FlagRule::Clear}};
    // Read back: 129 bytes all FFh (verify disabled by lock bit 2).
    r.lockReadBack = LockReadBack{
        .enter = Join({{Bus(9)}, P97ReadOut(ReadMode()), {Flush()}}), .bytes = 129, .locked = "加密成功!",
        .failed = "加密失败！"};
    r.identity = TwentyPinIdentity();
    r.identity.enter = Join({{Bus(9)}, P97ReadOut(Mode20(0, 0, 0, 0))});
    r.identity.lockedWhenFirstFF = true;
    r.identity.lockedWriteQuestion = "可能已经加过密，继续吗?";
    r.compare.notBlank = "器件不空!";
    r.compare.blankOk = "全空!";
    return r;
  }();
  return recipe;
}

const Recipe& Sm894051Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.writeReadsBack = true;  // the lock is not read: a write onto a locked chip fails its read-back
    r.dip = &kTwentyPinColumn;
    r.adapter = nullptr;
    r.setup = {Gnd(), VccMv(4400), VppMv(0), VppMv(10500)};
    r.powerUp = SmPowerUp();
    r.readOutPins = kTwentyPinData;
    r.releaseRead = BusSampleData;
    r.resetPowersUp = false;
    r.powerDownOrder = SmPowerDownOrder();
    r.address.kind = AddressOut::Kind::Counter;  // every frame carries its address
    r.read = {.kind = ReadPath::Kind::Bytes64, .perByte = SmReadByte(), .addressPerBlock = false};
    r.pulses.programByte = SmWriteByte();
    // The erase command held 500 ms at Vcc 5 V.
    r.pulses.erase = Join({SmCommand(0x83), {Wait(OpWait100ms, 5), High(p20::kP33), Wait(OpWait10ms), Flush()}});
    r.readOp = {.stepText = "读...", .enter = {OverCurrent(), Bus(9), Vpp()}, .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = {OverCurrent(), Flush(), Vpp()}};
    r.verifyOp = {.stepText = "校对...", .enter = {OverCurrent(), Vpp()}, .doneText = "正确!"};
    r.writeOp = {.stepText = "正在写...", .needsBufferWindow = true, .enter = Join({{Bus(15)}, SmProgramLevels()})};
    r.eraseOp = {.stepText = "擦除...",
                 .powerUp = false,
                 .enter = Join({{VccMv(5000)}, SmPowerUp(), SmProgramLevels()}),
                 .leave = {VppOff(), VccOff(), VccMv(4400)}};
    r.lockOp = {.stepText = "加密...", .enter = SmProgramLevels(), .flag = FlagRule::Keep};
    r.lockModes = {{"", {Join({SmCommand(0x13), {Wait(OpWait10us, 2), High(p20::kP33), Wait(OpWait10ms)}})}, "OK"}};
    r.compare.notBlank = "器件不空!";
    r.compare.blankOk = "OK!";
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
