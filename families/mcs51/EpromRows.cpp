// The EPROM and OTP 8051 windows (TPhi875x, TPhi87c591x, TV87c58x,
// TDs87c520x) and the DS89C4x0 flash window (TDs89c4xx).
//
// The classic 87C51 mode table on P2.6, P2.7, P3.6, P3.7 (pins 27, 28, 16,
// 17): read/verify L L H H (P2.7 low enables the data out), program L H H H,
// lock bit 1 H H H H, lock bit 2 H H L L, lock bit 3 H L H L, signature
// L L L L, the Dallas watchdog byte L H L L, the 6-clock bit L L L H and its
// read L L H L; the DS89C4x0 erases its code (H L L L) and option memory
// (H L L H). A8..A13 on pins 21..26, A14 and A15 on pins 14 and 15.
//
// EPROM bytes take the quick-pulse algorithm: PROG low for 100 us, n times,
// with 12.5-13.0 V on EA/Vpp (Intel 87C54: "VPP must be 12.75V +/-0.25V.
// ALE/PROG is pulsed low for 100 us, 25 times"; the Philips 87C5x and
// 87C51Rx+ parts take five such pulses). The count is row data; lock and
// configuration bytes take 25.
#include "families/common/RowKit.h"
#include "families/mcs51/EpromRows.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;
namespace fop = family::op;

constexpr int kP31 = 11, kP32 = 12, kP33 = pin::kP33, kP34 = 14, kP35 = 15;
constexpr uint8_t kExt = 1 << eprom::kExternalLockBit;

// The Dallas EPROM window's own images.
constexpr PackageColumn kDsDip{.name = "DIP40", .image = "p51dip40.bit", .gndPin = 20, .vccPin = 40, .vppPin = 31,
                               .maskLow = 0xFFFFFFFFu, .maskHigh = 0xFFu};
constexpr PackageColumn kDsAdapter{.name = "44-pin adapter", .image = "p51plcc44.bit", .gndPin = 20, .vccPin = 42,
                                   .vppPin = 33, .maskLow = 0x7FEFFDFFu, .maskHigh = 0xFFu};

// P2.6, P2.7, P3.6, P3.7.
Sequence Mode(int p26, int p27, int p36, int p37) {
  return Levels({{pin::kP26, p26}, {pin::kP27, p27}, {pin::kP36, p36}, {pin::kP37, p37}});
}

// n PROG pulses of 100 us, each kept in one packet, with PROG high for
// 10 us after each (the datasheets' PROG high to PROG low minimum).
Sequence Pulses100us(int n) {
  return Repeat(n, {Together(15), Low(pin::kProg), Wait(OpWait10us, 10), High(pin::kProg), Wait(OpWait10us)});
}
// The byte in hand on P0, then n pulses.
Sequence Program(int n) { return Join({{Put(BusDataOut)}, Pulses100us(n)}); }

// The read strobe on P2.7 (its low level enables the data out).
Sequence Strobe() { return {Low(pin::kP27), Sample(BusStrobeRead), High(pin::kP27)}; }
ReadPath StrobedRead() { return {.kind = ReadPath::Kind::Bytes64, .perByte = Join({Strobe(), {NextAddress()}})}; }

Row Sized(const char* name, int32_t last, uint8_t flags = 0, const Pulses* pulses = nullptr) {
  return {.name = name, .lastAddress = last, .memory = Memory::Otp, .pulses = pulses, .flags = flags};
}

// ---- Identification and lock bits of the 87C5x windows -------------------------------

Identity Phi87Identity() {
  Identity id;
  id.addresses = {0x30, 0x31, 0x60};
  id.reset = false;
  id.text = "%02x,%02x,%02x";
  id.lockedWhenFirstFF = true;
  id.lockedWriteQuestion = "可能已经加了密，继续吗?";
  id.wrongChipQuestion = "型号不对，继续吗?";
  return id;
}

// One lock bit (levels of P2.7, P2.6, P3.6, P3.7): its own power-up, the
// lock bit's levels, FFh on P0, Vpp on EA/Vpp, 25 pulses, both supplies
// off. The power-up leaves the read levels, with the chip driving P0: the
// byte goes out only once the lock levels have ended them.
Sequence LockBit(const Sequence& powerUp, int rst, int p27, int p26, int p36, int p37) {
  return Join({powerUp,
               {Vcc(), Level(pin::kRst, rst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa), Flush()},
               Levels({{pin::kP27, p27}, {pin::kP26, p26}, {pin::kP36, p36}, {pin::kP37, p37}}),
               {PutConstant(BusDataOut, 0xFF), High(kP31), High(kP33), Address(0), Flush(), Vpp(), OverCurrent(),
                Wait(OpWait10ms)},
               Pulses100us(kLockPulses),
               {Flush(), VppOff(), VccOff()}});
}

// The three lock boxes in the order the bits go in: external execution
// (only on a part whose maker byte is 15h, with a warning when its box is
// clear), read, programming. With `read` (the window's security read,
// decoded: lock bit n as bit n-1, 1 when programmed), each bit is read
// back there after the pulses.
ConfigAction LockBitActions(const Sequence& powerUp, int rst, const std::optional<ConfigReadout>& read = {}) {
  const When external{.option = option::kLockExternal, .expectedFirst = 0x15};
  When externalClear = external;
  externalClear.set = false;
  const auto bit = [&read](int n) {
    if (!read) return ConfigCell{};
    return ConfigCell{.location = "lock",
                      .byte = 0,
                      .value = ByteSource{.kind = ByteSource::Kind::Constant, .constant = 1 << (n - 1)},
                      .lock = true,
                      .programmedIsOne = true};
  };
  ConfigAction a{.op = fop::Protect,
                 .recipe = {.reset = true, .stepText = "加密...", .powerUp = false, .flag = FlagRule::Keep},
                 .steps = {{.when = external, .byte = {}, .steps = LockBit(powerUp, rst, 0, 1, 1, 0), .cell = bit(3)},
                           {.when = {.option = option::kLockRead},
                            .byte = {},
                            .steps = LockBit(powerUp, rst, 1, 1, 0, 0),
                            .cell = bit(2)},
                           {.when = {.option = option::kLockProgram},
                            .byte = {},
                            .steps = LockBit(powerUp, rst, 1, 1, 1, 1),
                            .cell = bit(1)}},
                 .readBack = read};
  a.warnings = {{externalClear, "没有设置“禁止外部程序”，程序可能不能运行！"}};
  return a;
}

// ---- TPhi875x ---------------------------------------------------------------------------

const Pulses k97Pulses{.programByte = Program(25)};

const std::array<Row, kPhi875xRowCount> kPhi875xRows = {{
    {.name = "Exit"},
    Sized("1: 8751", 0x0FFF, kExt),
    Sized("2: 87C51", 0x0FFF, kExt),
    Sized("3: 8752", 0x1FFF, kExt),
    Sized("4: 87C52", 0x1FFF, kExt),
    Sized("5: 87C54", 0x3FFF, kExt),
    Sized("6: 87C58", 0x7FFF, kExt),
    Sized("7: 87C51FA", 0x1FFF, kExt),
    Sized("8: 87C51FB", 0x3FFF, kExt),
    Sized("9: 87C51FC", 0x7FFF, kExt),
    Sized("10: 87C51RA+", 0x1FFF, kExt),
    Sized("11: 87C51RB+", 0x3FFF, kExt),
    Sized("12: 87C51RC+", 0x7FFF, kExt),
    // 64 KB: A15 is on pin 15 (the row used to end at 7FFFh).
    Sized("13: 87C51RD+", 0xFFFF, kExt),
    Sized("14: 97C51", 0x0FFF, 0, &k97Pulses),
    Sized("15: 97C52", 0x1FFF, 0, &k97Pulses),
    Sized("16: 97C54", 0x3FFF, 0, &k97Pulses),
    Sized("17: 97C58", 0x7FFF, 0, &k97Pulses),
}};

// Every entry of these windows: a power cycle, Vcc with RST high, then the
// clock; the power-off stops the oscillator before RST goes low.
Sequence Phi875xEnter() {
  return Join({{VccOff(), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1), Clock(pin::kXtal1),
                High(pin::kRst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa)},
               Mode(0, 0, 1, 1),
               {Flush()}});
}

// ---- TPhi87c591x and TV87c58x ----------------------------------------------------------

const std::array<Row, kPhi87c591RowCount> kPhi87c591Rows = {{{.name = "Exit"}, Sized("1: 87c591", 0x3FFF, kExt)}};
const std::array<Row, kV87c58RowCount> kV87c58Rows = {
    {{.name = "Exit"}, Sized("1: 87C54", 0x3FFF, kExt), Sized("2: 87C58", 0x7FFF, kExt)}};

// RST stays low on the 87C591, PSEN low before it (its programming
// state). The clock comes after the power-up into reset, with PSEN low.
Sequence P591Levels() {
  return {Low(pin::kPsen), Low(pin::kRst), High(pin::kProg), High(pin::kEa), Low(pin::kP26), High(pin::kP36),
          High(pin::kP37), High(pin::kP27)};
}
Sequence P591Enter() {
  return Join({{Gnd(), VccOff(), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1), Low(pin::kPsen),
                Clock(pin::kXtal1)},
               P591Levels(),
               {Flush()}});
}

Sequence V87Levels() {
  return {High(pin::kRst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa), Low(pin::kP26), Low(pin::kP27),
          High(pin::kP36), High(pin::kP37), Low(kP33)};
}
Sequence V87Enter() {
  return Join({{VccOff(), Gnd(), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1), Clock(pin::kXtal1)},
               V87Levels(),
               {Flush()}});
}
// The V87 window's read starts with a strobe at FFh whose byte is thrown away.
Sequence V87DummyRead() { return Join({{Address(0xFF)}, Strobe(), {DiscardReply()}}); }

// ---- TDs89c4xx and TDs87c520x --------------------------------------------------------------

const std::array<Row, kDs89c4xxRowCount> kDs89Rows = {{
    {.name = "Exit"},
    {.name = "1: DS89C420 16Kx8", .lastAddress = 0x3FFF},
    {.name = "2: DS89C430 16Kx8", .lastAddress = 0x3FFF},
    {.name = "3: DS89C440 32Kx8", .lastAddress = 0x7FFF},
    {.name = "4: DS89C450 64Kx8", .lastAddress = 0xFFFF},
}};
const std::array<Row, kDs87c520RowCount> kDs87Rows = {{{.name = "Exit"}, Sized("1: DS87C520 16Kx8", 0x3FFF)}};

// EA is driven high as a logic level: the flash programs at 5 V.
Sequence Ds89Enter() {
  // The chip down, the mode pins low, Vcc with RST high, then the clock
  // and EA (nothing high or clocked before Vcc).
  return Join({{PowerDown(), Release(pin::kXtal2), Bus(7)},
               Mode(0, 0, 0, 0),
               {VccInReset(), Clock(pin::kXtal1), Wait(OpWait10ms), High(pin::kPackageVpp), High(pin::kRst),
                Low(pin::kPsen), High(pin::kEa), Address(0), High(pin::kProg), Wait(OpWait10ms), Flush()}});
}
// The byte on P0, the PROG pulse, then a P2.7 low pulse (the verify levels
// for an instant): P0 is let go of before it, as the chip drives its data
// out while P2.7 is low.
Sequence Ds89Program() {
  return {Put(BusDataOut), Together(8), Low(pin::kProg), Wait(OpWait10us), High(pin::kProg), Bus(7),
          Low(pin::kP27),  High(pin::kP27)};
}
// One of the two erases: PROG low for ten steps of 100 ms.
Sequence Ds89Erase(const Sequence& mode) {
  Sequence s = Join({mode, {Low(pin::kProg), ProgressRange(10)}});
  for (int i = 1; i <= 10; ++i) s.insert(s.end(), {Wait(OpWait100ms), Flush(), Progress(i)});
  s.push_back(High(pin::kProg));
  return s;
}

Sequence Ds87Enter() {
  return Join({{PowerDown(), Gnd(), Release(pin::kXtal2), Bus(7), VccInReset(), Clock(pin::kXtal1),
                Wait(OpWait100ms)},
               Mode(0, 0, 0, 0),
               {High(pin::kRst), Low(pin::kPsen), High(pin::kEa), Address(0), High(pin::kProg), Flush()}});
}

// The security levels of the Dallas windows: the first keeps the idle mode
// pins (its pulse programs nothing).
std::vector<LockMode> DallasLevels(const Sequence& program) {
  const auto level = [&](const char* item, const Sequence& mode) {
    return LockMode{.item = item, .pulses = {Join({mode, {High(kP33)}, program})}, .doneText = "OK"};
  };
  return {level("1.不加密", {}), level("2.防止外部MOVC", Mode(1, 1, 1, 1)),
          level("3.加禁止读(加密)", Mode(1, 1, 0, 0)), level("4.再加禁止外部程序", Mode(1, 0, 1, 0))};
}

// The watchdog configuration: F7h at FCh in the configuration mode, read
// back as the ID button reads it ("Watchdog=", the identification's fourth
// byte, through the window's own identification read).
ConfigAction Watchdog(const Sequence& enter, const Sequence& program) {
  const ByteSource f7{.kind = ByteSource::Kind::Constant, .constant = 0xF7};
  return {.op = fop::WriteConfig,
          .recipe = {.stepText = "", .enter = Join({{Bus(15)}, Mode(0, 1, 0, 0), {High(kP33)}, enter}),
                     .doneText = "Enabled Watchdog", .flag = FlagRule::Keep},
          .steps = {{.when = {},
                     .byte = f7,
                     .steps = Join({{Address(0xFC)}, program}),
                     .cell = {.location = "watchdog", .byte = 3}}},
          .required = {{.option = option::kWatchdog}},
          .notRequiredText = "Disable Watchdog!",
          .readBack = ConfigReadout{.op = 0, .recipe = {}, .identity = true},
          .memory = "watchdog"};
}

Identity DallasIdentity() {
  Identity id;
  id.addresses = {0x30, 0x31, 0x60};
  id.fourth = 0xFC;
  id.reset = false;
  id.text = "ID= %02x,%02x,%02x,  Watchdog=%02x";
  id.compared = "R=(%02x,%02x,%02x)  S=(%02x,%02x,%02x)";
  id.comparedBytes = 3;
  id.lockedWhenFirstFF = true;
  return id;
}

Sequence ReadLevels() { return Join({Mode(0, 0, 1, 1), {Low(kP33), High(pin::kProg)}}); }

}  // namespace

int BytePulses(const Row& row, const Recipe& recipe) {
  const Sequence& program = row.pulses ? row.pulses->programByte : recipe.pulses.programByte;
  int n = 0;
  for (const Step& s : program) n += s.kind == StepKind::Low && s.a == pin::kProg;
  return n;
}

uint8_t DecodeSecurity(uint8_t b0, uint8_t b1) {
  uint8_t s = 0;
  for (int i = 0; i < 6; ++i) s |= uint8_t(((b1 >> (5 - i)) & 1) << i);
  s |= uint8_t(((b0 >> 7) & 1) << 6);
  s |= uint8_t(((b0 >> 6) & 1) << 7);
  return s;
}

const std::array<Row, kPhi875xRowCount>& Phi875xRows() { return kPhi875xRows; }
const std::array<Row, kPhi87c591RowCount>& Phi87c591Rows() { return kPhi87c591Rows; }
const std::array<Row, kV87c58RowCount>& V87c58Rows() { return kV87c58Rows; }
const std::array<Row, kDs89c4xxRowCount>& Ds89c4xxRows() { return kDs89Rows; }
const std::array<Row, kDs87c520RowCount>& Ds87c520Rows() { return kDs87Rows; }

const Recipe& Phi875xRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VppMv(12500), VccMv(pin::kRowVcc)};
    r.powerUp = Phi875xEnter();
    r.reset = {Gnd(), VccInReset(), Low(pin::kRst)};
    r.resetPowersUp = false;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
    r.noErase = true;
    r.titleFormat = "51 MPU 0 to %x";
    r.pulses.programByte = Program(5);
    // Intel's parts (maker byte 89h) take 25 pulses a byte, whatever the row.
    r.makerPulses = {{0x89, {.programByte = Program(25)}}};
    const Sequence readPins = Join({{Bus(7)}, Mode(0, 0, 1, 1), {High(kP31), Low(kP33)}});
    r.readOp = {.reset = true, .stepText = "读...", .enter = Join({readPins, {Address(0), Flush(), OverCurrent()}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .identity = IdCheck::BeforeWrite, .stepText = "检查空...",
                 .enter = Join({readPins, {Address(0), Flush(), Vpp(), OverCurrent()}})};
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({readPins, {Address(0), Flush(), OverCurrent()}}),
                  .noBufferText = "必须打开文件才能执行操作！"};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "写...",
                 .enter = Join({{Bus(15)}, Mode(0, 1, 1, 1),
                                {High(kP31), High(kP33), Address(0), Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep,
                 .noBufferText = "必须打开文件才能执行写操作！"};
    r.identity = Phi87Identity();
    r.identity.enter = Join({{Bus(7)}, Mode(0, 0, 0, 0), {Address(0)}});
    ConfigAction clock{
        .op = fop::WriteConfig,
        .recipe = {.contact = false,
                   .stepText = "",
                   .enter = Join({{Vcc(), High(pin::kRst), Low(pin::kPsen), High(pin::kProg), High(pin::kEa),
                                   PutConstant(BusDataOut, 0xFF), Flush()},
                                  Mode(0, 0, 0, 1),
                                  {High(kP31), Low(kP33), Address(0), Flush(), Vpp(), OverCurrent()}}),
                   .doneText = "Config 6 Clock OK",
                   .flag = FlagRule::Keep},
        // The OX2 bit (bit 4 of the clock read), read back as "读配置"
        // reads it: a bit that did not take leaves the OTP part at 12
        // clocks.
        .steps = {{.when = {},
                   .byte = {},
                   .steps = Join({{Wait(OpWait10ms)}, Pulses100us(5), {Flush()}}),
                   .cell = {.location = "clock",
                            .byte = 0,
                            .value = ByteSource{.kind = ByteSource::Kind::Constant, .constant = 0xEF},
                            .bits = 0x10}}},
        // "12 Clock" writes nothing; neither does a part without "clk=6".
        .required = {{.option = option::kClockItem, .value = 0}, {.option = option::kClockKey, .value = 6}}};
    r.configReadouts = {{.op = fop::ReadConfig,
                         .recipe = {.enter = Join({{Bus(7)}, Mode(0, 0, 1, 0), {High(kP33), Address(0)}})},
                         .offsets = {0},
                         .text = "12 Clock(%02x)",
                         .textBit = 4,
                         .textBitClear = "6 Clock(%02x)",
                         .required = {{.option = option::kClockKey, .value = 6}}}};
    clock.readBack = r.configReadouts[0];
    r.configActions = {LockBitActions(Phi875xEnter(), 1), clock};
    r.rowFlags = {{option::kExternalLockRow, eprom::kExternalLockBit}};
    // No security-bit read: a write reads its bytes back (security bit 1
    // refuses the programming, bit 2 the verify).
    r.writeReadsBack = true;
    r.listOptions = {{option::kClockKey, "clk="}};
    r.listEquals = {{option::kClock6, "clk=", 6}};
    return r;
  }();
  return recipe;
}

const Recipe& Phi87c591Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {VppMv(12500), VccMv(5000)};
    r.powerUp = P591Enter();
    r.reset = {Gnd(), VccInReset(), Low(pin::kRst)};
    r.resetPowersUp = false;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
    r.read = StrobedRead();
    r.noErase = true;
    r.pulses.programByte = Program(5);
    const Sequence readPins = Join({{Bus(7)}, P591Levels()});
    r.readOp = {.reset = true, .stepText = "正在读...", .enter = Join({readPins, {Flush(), OverCurrent()}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .identity = IdCheck::BeforeWrite,
                 .enter = Join({{Drive(kP34)}, readPins, {Flush(), OverCurrent()}})};
    r.compare.blankOk = "OK";
    r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({{Drive(kP34)}, readPins, {Flush(), OverCurrent()}}),
                  .noBufferText = "必须打开文件才能执行操作！"};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .enter = Join({{Port(3, 0x34), Bus(15)}, P591Levels(), {Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep,
                 .noBufferText = "必须打开文件才能执行写操作！"};
    r.identity = Phi87Identity();
    r.identity.contact = false;
    r.identity.strobed = true;
    r.identity.enter = Join({{Bus(7)}, P591Levels(), Mode(0, 1, 0, 0)});
    // The security bits: two strobes (addresses 0 and 1 of the security
    // read mode) in one reply.
    r.configReadouts = {{.op = op::ReadSecurity,
                         .recipe = {.contact = false,
                                    .stepText = "读取加密位...",
                                    .enter = Join({{Bus(7), Address(0xFFFF), Low(pin::kRst), High(pin::kProg),
                                                    High(pin::kEa)},
                                                   Mode(0, 0, 0, 1),
                                                   {Vcc(), High(kP31), Low(kP33), Low(pin::kPsen)}})},
                         .offsets = {0, 1},
                         .text = "Secrity=%02x",
                         .readPath = true,
                         .decode = DecodeSecurity}};
    // Security bit 1 disables further programming, bit 2 the verify as
    // well, bit 3 external execution on top of both: the security read
    // before every read and write.
    r.protectionRead = ProtectionRead{.read = r.configReadouts[0], .readLocked = 0x06, .writeLocked = 0x07};
    // The lock bits read back after the pulses as "读加密位" reads them.
    r.configActions = {LockBitActions(P591Enter(), 0, r.configReadouts[0])};
    r.rowFlags = {{option::kExternalLockRow, eprom::kExternalLockBit}};
    return r;
  }();
  return recipe;
}

const Recipe& V87c58Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.contact = Contact::FixedDip40;
    r.setup = {Gnd(), VccMv(5000), VppMv(12700)};
    r.powerUp = V87Enter();
    r.reset = {Gnd(), VccInReset(), Low(pin::kRst), Flush()};
    r.resetPowersUp = false;
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
    r.read = StrobedRead();
    r.regions = {Region{.enterRead = V87DummyRead()}};
    r.noErase = true;
    r.pulses.programByte = Program(5);
    const Sequence readPins = Join({{Bus(7)}, V87Levels()});
    r.readOp = {.reset = true, .stepText = "正在读...",
                .enter = Join({readPins, {High(pin::kP27), Flush(), OverCurrent()}}), .flag = FlagRule::Keep};
    r.blankOp = {.reset = true, .identity = IdCheck::BeforeWrite,
                 .enter = Join({{OverCurrent()}, readPins, {High(kP31), Flush()}})};
    r.compare.blankOk = "OK";
    r.verifyOp = {.reset = true, .stepText = "正在校对数据...",
                  .enter = Join({{Drive(kP34)}, readPins, {High(kP31), Flush(), OverCurrent()}}),
                  .noBufferText = "必须打开文件才能执行操作！"};
    r.writeOp = {.reset = true,
                 .identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .enter = Join({{Port(3, 0x34), Bus(15), VppMv(12700)}, V87Levels(),
                                {High(pin::kP27), High(kP31), Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep,
                 .noBufferText = "必须打开文件才能执行写操作！"};
    r.identity = Phi87Identity();
    r.identity.contact = false;
    r.identity.strobed = true;
    r.identity.addresses = {0x30, 0x31, -1};
    r.identity.shown = 2;
    r.identity.text = "%02x,%02x";
    r.identity.enter = Join({{Bus(7)}, V87Levels(), Mode(0, 0, 0, 0), {High(pin::kP27)}, V87DummyRead()});
    r.writeReadsBack = true;  // no security-bit read
    // One lock pattern, all four mode pins high (lock bit 1), 25 pulses of
    // 100 us at Vpp.
    r.configActions = {
        {.op = fop::Protect,
         .recipe = {.reset = true, .stepText = "加密...", .powerUp = false, .doneText = "end", .flag = FlagRule::Keep},
         .steps = {{.when = {},
                    .byte = {},
                    .steps = Join({V87Enter(),
                                   {VppMv(12700), Vcc(), High(pin::kRst), Low(pin::kPsen), High(pin::kProg),
                                    High(pin::kEa)},
                                   Mode(1, 1, 1, 1),
                                   {High(kP31), High(kP33), Address(0), Flush(), Vpp(), OverCurrent()},
                                   Pulses100us(kLockPulses),
                                   {Wait(OpWait100ms), Flush(), VppOff(), VccOff(), Flush()}})}}}};
    return r;
  }();
  return recipe;
}

const Recipe& Ds89c4xxRecipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VppMv(5000), VccMv(5000)};
    r.powerUp = Ds89Enter();
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
    // The read by strobes with two pauses a byte; blank check and verify by blocks.
    r.readOnly = ReadPath{.kind = ReadPath::Kind::Bytes64,
                          .perByte = Join({Strobe(), {NextAddress(), Wait(OpNop, 2)}})};
    r.pulses.programByte = Ds89Program();
    // The code memory, then the option memory, each shown as it begins.
    r.pulses.erase = Join({Ds89Erase(Mode(1, 0, 0, 0)), {StatusCount(0, 0)}, Ds89Erase(Mode(1, 0, 0, 1))});
    r.statusTexts = {"擦除Option..."};
    r.readOp = {.stepText = "读...",
                .enter = {High(pin::kP30), High(kP31), High(kP32), High(kP33), Low(kP34), Low(kP35), High(pin::kP36),
                          High(pin::kP37), Low(pin::kP26), Low(pin::kP27), Low(pin::kPsen), High(pin::kProg),
                          High(pin::kPackageVpp), Flush(), OverCurrent(), Bus(7)},
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...",
                 .enter = Join({{Bus(7), Drive(kP34)}, ReadLevels(), {Flush(), OverCurrent()}})};
    r.verifyOp = {.stepText = "校对...",
                  .enter = Join({{Bus(7), Drive(kP34)}, ReadLevels(), {High(pin::kPackageVpp), Flush(), OverCurrent()}})};
    r.compare.mismatch = "校验出错!";
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "写...",
                 .enter = Join({{Bus(15)}, Mode(0, 1, 1, 1), {High(kP33), Flush(), High(pin::kPackageVpp), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    r.eraseOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "擦除程序...",
                 .enter = {High(pin::kPackageVpp), OverCurrent(), Address(0)},
                 .flag = FlagRule::Keep};
    r.lockOp = {.enter = {Bus(15), High(pin::kPackageVpp)}, .flag = FlagRule::Keep};
    r.lockModes = DallasLevels(Ds89Program());
    r.defaultLockMode = 2;
    r.configActions = {Watchdog({High(pin::kPackageVpp), OverCurrent()}, Ds89Program())};
    r.identity = DallasIdentity();
    r.identity.strobed = true;
    r.identity.strobe = {Low(kP32), Wait(OpWait10us), Sample(BusStrobeRead), High(kP32)};
    r.identity.enter = Mode(0, 0, 0, 0);
    r.identity.wrongChipQuestion = "型号不对，继续吗?";
    r.identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
    r.writeReadsBack = true;  // no lock read in the parallel mode
    r.refusedModels = {ModelWerl, ModelXafo};
    r.refusedModelText = "暂时不能支持！";
    return r;
  }();
  return recipe;
}

const Recipe& Ds87c520Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.dip = &kDsDip;
    r.adapter = &kDsAdapter;
    r.setup = {Gnd(), VppMv(12500), VccMv(5000)};
    r.powerUp = Ds87Enter();
    r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
    r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
    r.noErase = true;
    r.pulses.programByte = Program(5);
    r.readOp = {.identity = IdCheck::BeforeWrite,
                .stepText = "读...",
                .enter = Join({ReadLevels(), {High(pin::kEa), Flush(), OverCurrent(), Bus(7)}}),
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...",
                 .enter = Join({{Bus(7), Drive(kP34)}, ReadLevels(), {Flush(), OverCurrent()}})};
    r.verifyOp = {.stepText = "校对...",
                  .enter = Join({{Bus(7), Drive(kP34)}, ReadLevels(), {High(pin::kEa), Flush(), OverCurrent()}})};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "写...",
                 .enter = Join({{Bus(15)}, Mode(0, 1, 1, 1), {High(kP33), Flush(), Vpp(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    // EPROM lock bits need Vpp: it goes onto EA/Vpp for the lock pulses.
    r.lockOp = {.enter = {Bus(15), High(pin::kEa), Vpp(), OverCurrent()}, .flag = FlagRule::Keep};
    r.lockModes = DallasLevels(Program(kLockPulses));
    r.defaultLockMode = 2;
    r.configActions = {Watchdog({Vpp(), OverCurrent()}, Program(kLockPulses))};
    r.identity = DallasIdentity();
    r.identity.enter = Join({Mode(0, 0, 0, 0), {Address(0), Low(kP33), Flush()}});
    // No separate question for a chip reading FFh.
    r.identity.lockedWhenFirstFF = false;
    r.identity.wrongChipQuestion = "型号不正确，继续吗?";
    r.identity.lockedWriteQuestion = "型号不正确，继续吗?";
    // A locked part reads all ones, as a blank one does: only a write that
    // does not read back tells it.
    r.writeReadsBack = true;
    return r;
  }();
  return recipe;
}

}  // namespace mcs51
