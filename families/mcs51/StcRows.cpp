// The STC parallel windows' rows and recipes (see StcRows.h). No public
// programming document of these parts is at hand: the mode codes, pulses
// and areas are the windows' own, as data.
#include "families/mcs51/StcRows.h"

#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;

constexpr int kPsen = pin::kPsen, kAle = pin::kProg, kEa = pin::kEa, kRst = pin::kRst;

// ---- STC89C5xRC -------------------------------------------------------------------------

// The levels of P3.0..P3.7 (pins 10..17), "HLLH...".
Sequence Port3(const char* levels) {
  Sequence s;
  for (int i = 0; i < 8; ++i) s.push_back(Level(10 + i, levels[i] == 'H'));
  return s;
}

constexpr std::array<Stc89Areas, kStc89RowCount> kStc89Areas = {{
    {0, 0, 0},
    {0x1000, 0x2C00, 0x3BFF},
    {0x2000, 0x2C00, 0x3BFF},
    {0x2C00, 0x2C00, 0x3BFF},
    {0x4000, 0xEC00, 0xFBFF},
    {0x8000, 0xEC00, 0xFBFF},
    {0xEC00, 0xEC00, 0xFBFF},
}};

// The AP from 0 and the ISP area higher up; the walk jumps between them.
std::vector<Region> Stc89Regions(const Stc89Areas& a) {
  return {Region{.name = "AP", .start = 0, .size = a.apBytes},
          Region{.name = "ISP", .start = a.ispStart, .size = a.ispEnd - a.ispStart + 1}};
}
const std::array<std::vector<Region>, kStc89RowCount> kStc89Regions = {
    std::vector<Region>{Region{.start = 0, .size = 1}}, Stc89Regions(kStc89Areas[1]), Stc89Regions(kStc89Areas[2]),
    Stc89Regions(kStc89Areas[3]), Stc89Regions(kStc89Areas[4]), Stc89Regions(kStc89Areas[5]),
    Stc89Regions(kStc89Areas[6])};

// The names as the row layout holds them: cut to 16 characters.
const std::array<Row, kStc89RowCount> kStc89 = {{
    {.name = "0: ", .regions = &kStc89Regions[0]},
    {.name = "1: STC89C51RC (4", .lastAddress = 0x3BFF, .regions = &kStc89Regions[1]},  // "(4K+4K)"
    {.name = "2: STC89C52RC (8", .lastAddress = 0x3BFF, .regions = &kStc89Regions[2]},
    {.name = "3: STC89C53RC (1", .lastAddress = 0x3BFF, .regions = &kStc89Regions[3]},
    {.name = "4: STC89C54RC+ (", .lastAddress = 0xFBFF, .regions = &kStc89Regions[4]},
    {.name = "5: STC89C58RC+ (", .lastAddress = 0xFBFF, .regions = &kStc89Regions[5]},
    {.name = "6: STC89C516RC+ ", .lastAddress = 0xFBFF, .regions = &kStc89Regions[6]},
}};

constexpr std::array<const char*, 8> kCaptionSet0 = {
    "Lock 加锁", "SB 读加密", "MOVCL 禁止使用MOVC指令", "EN6T 双倍速度", "HWBS 上电复位执行ISP", "OSC 1/2 gain(弱震荡) ",
    "禁止访问内部XRAM", "停电关狗/复位关狗"};
constexpr std::array<const char*, 8> kCaptionSetEmpty = {"", "", "", "", "", "", "", ""};

// The chip byte (a ticked box programs its bit to 0) from the boxes and
// the ISP size: "0K" 00b, "1K" 01b, "2K" 10b, "4K" 11b, written inverted.
const family::WordMap kStc89Word{
    .base = 0xFFFF,
    .fields = {family::BoxClears(kStc89OptionsOption, 0, 0), family::BoxClears(kStc89OptionsOption, 1, 1),
               family::BoxClears(kStc89OptionsOption, 2, 2),
               family::Choice(kStc89IspOption, 0x30, {0x30, 0x20, 0x10, 0x00}),
               family::BoxClears(kStc89OptionsOption, 3, 8), family::BoxClears(kStc89OptionsOption, 4, 9),
               family::BoxClears(kStc89OptionsOption, 5, 12), family::BoxClears(kStc89OptionsOption, 6, 14),
               family::BoxClears(kStc89OptionsOption, 7, 15)}};

// P3.1 low and P3.2 high around the byte.
const Sequence kStc89ProgramByte = {Together(13), Put(BusDataOut), Low(11), High(12), Wait(OpWaitShort), Low(12),
                                    High(11)};

// ---- STC89LE5xAD/X2 -----------------------------------------------------------------------

constexpr std::array<Row, kStc516RowCount> kStc516 = {{
    {.name = "Exit"},
    {.name = "1:STC89LE51AD/X2", .lastAddress = 0x0FFF},  // "1:STC89LE51AD/X2   4K" cut to 16
    {.name = "2:STC89LE52AD/X2", .lastAddress = 0x1FFF},
    {.name = "3:STC89LE54AD/X2", .lastAddress = 0x3FFF},
    {.name = "4:STC89LE58AD/X2", .lastAddress = 0x7FFF},
    {.name = "5:STC89LE516AD/X", .lastAddress = 0xFFFF},
    {.name = "6:STC89LE516X2  ", .lastAddress = 0xFFFF},
}};

// The ten mode pins in the order 28, 27, 26, 25, 24, 23, 22, 21, 3, 7.
Sequence ModePins(const char* levels) {
  constexpr int pins[10] = {28, 27, 26, 25, 24, 23, 22, 21, 3, 7};
  Sequence s;
  for (int i = 0; i < 10; ++i) s.push_back(Level(pins[i], levels[i] == 'H'));
  return s;
}

// One byte read at the address in hand (its high byte already out): the
// low byte latched by pin 8, then P2.4 (pin 25) low while the data port is sampled.
const Sequence kStc516ByteRead = {Bus(15), Put(BusDataOut, Value::AddressLow), High(8), Low(8), Bus(7), Low(25),
                                  Sample(BusStrobeRead), High(25)};

// ProgramData: the byte, then P2.6 (pin 27) high for three short steps.
const Sequence kStc516ProgramData = {Put(BusDataOut), Together(7), High(27), Wait(OpWaitPulse, 3), Low(27)};

// Byte 0 bits 0..3 the boxes Loke, ENCRYTP, MOVCL, HWEN_ISP and bits 7..4
// the ISP item's index; byte 1 bit 2 EN6T; written inverted.
std::vector<uint32_t> Stc516IspValues() {
  std::vector<uint32_t> values;
  for (uint32_t i = 0; i <= 16; ++i) values.push_back((~i & 0xFu) << 4);
  return values;
}
const family::WordMap kStc516Word{
    .base = 0xFFFF,
    .fields = {family::BoxClears(kStc516OptionsOption, 0, 0), family::BoxClears(kStc516OptionsOption, 1, 1),
               family::BoxClears(kStc516OptionsOption, 2, 2), family::BoxClears(kStc516OptionsOption, 3, 3),
               family::BoxClears(kStc516OptionsOption, 4, 10), family::Choice(kStc516IspOption, 0xF0, Stc516IspValues())}};

}  // namespace

const std::array<Row, kStc89RowCount>& Stc89Rows() { return kStc89; }
const std::array<Stc89Areas, kStc89RowCount>& Stc89RowAreas() { return kStc89Areas; }
const std::array<const char*, 8>& Stc89OptionCaptions(int set) { return set == 0 ? kCaptionSet0 : kCaptionSetEmpty; }

const Recipe& Stc89Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {Gnd(), VppMv(5000), VccMv(5000)};
    r.writeReadsBack = true;  // no public read of the lock: a write onto a locked chip fails its read-back
    // The base state at Vcc 4.4 V (reads, blank checks and verifies stay there).
    r.powerUp = Join({{VccMv(4400), Vcc(), Clock(0), Drive(pin::kXtal2), Drive(pin::kXtal1), Bus(7), Low(pin::kXtal1),
                       Low(kPsen), High(kAle), Low(kEa)},
                      Port3("HHHLLHHH"),
                      {High(kRst), Flush(), Bus(7)}});
    r.address.high = {21, 22, 23, 24, 25, 26, 27, 28, 0};
    const Sequence read = Join({{Bus(7)}, Port3("LHHLLHHH"), {RouteVpp()}});
    r.readOp = {.stepText = "读...", .enter = Join({{OverCurrent()}, read, {Flush()}}), .leave = {High(10)},
                .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({{OverCurrent()}, read, {Flush()}})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({{OverCurrent()}, read, {Flush()}})};
    // The write puts its 5 V on EA itself, after its mode levels.
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .enter = Join({{VccMv(5000), Bus(15)}, Port3("HHLLHHLH"), {Vpp(), Address(0), Flush(), OverCurrent()}}),
                 .flag = FlagRule::Keep};
    r.pulses.programByte = kStc89ProgramByte;
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({{VccMv(5000), OverCurrent(), Bus(15)}, Port3("HHLLLLLH"),
                                {Address(0xFFFF), PutConstant(BusDataOut, 0xFF), Flush()}})};
    r.pulses.erase = {High(13), Low(11), Wait(OpWait100ms, 2), Low(13), High(11), Flush()};
    r.configOp = {.contact = false,
                  .stepText = "写Config",
                  .enter = Join({{VccMv(5000), Bus(15)}, Port3("HHLLHLHL"), {Address(0), Flush()}}),
                  .flag = FlagRule::Keep};
    r.identity.addresses = {0, 1, 2};
    r.identity.shown = 2;
    r.identity.reset = false;
    r.identity.reading = "ID...";
    r.identity.enter = Join({{Vpp(), Bus(7)}, Port3("LHHLLHHL")});
    r.identity.leave = {High(10), Flush()};
    r.identity.text = "%02x,%02x";
    r.identity.lockedWhenFirstFF = true;
    r.identity.lockedWriteQuestion = "已经加了密，或者是空插座，\n继续吗?";
    r.connected = "";
    r.notConnected = "";
    return r;
  }();
  return recipe;
}

const OptionBytes& Stc89OptionBytes() {
  // No read of them: the STC89C5xRC data sheet names the options (and the
  // maker's own ISP loader sets them); no public document gives a mode
  // that reads them in parallel, and the part's read code (E6h) gives the
  // code areas only.
  static const OptionBytes bytes{.word = &kStc89Word,
                                 .writes = {Join({kStc89ProgramByte, {NextAddress()}}), kStc89ProgramByte},
                                 .noRead = "STC89C51RC/RD+ series data sheet: the option bytes are named, no parallel "
                                           "read of them is given; the window offers none"};
  return bytes;
}

const std::array<Row, kStc516RowCount>& Stc516Rows() { return kStc516; }

const Recipe& Stc516Recipe() {
  static const Recipe recipe = [] {
    Recipe r;
    r.setup = {VppMv(5000), VccMv(5000), Gnd()};
    r.writeReadsBack = true;  // no public read of the lock: a write onto a locked chip fails its read-back
    r.powerUp = {Vcc(), Wait(OpWait10ms)};  // after the contact check
    // The base state: the chip down, Vcc on again, then the levels (none
    // before Vcc).
    const Sequence base = Join({{PowerDown(), Gnd(), Vcc(), Release(pin::kXtal2), Drive(pin::kXtal1), Low(pin::kXtal1),
                                 Low(kEa), Low(kPsen), High(kRst), Port(0, 0xFF), High(kAle), High(28), High(27),
                                 High(26), Low(24), Low(23), Low(22), High(21), High(3)},
                                {Flush()}});
    // The address high byte on P3, the low byte latched from the data bus by pin 8.
    r.address = AddressOut{.kind = AddressOut::Kind::LatchedData,
                           .high = {10, 11, 12, 13, 14, 15, 16, 17, 0},
                           .latch = {High(8), Low(8)}};
    r.read = ReadPath{.kind = ReadPath::Kind::Bytes64, .perByte = kStc516ByteRead};
    // The write covers every block up to the row's last address.
    r.regions = {Region{.boundedByJobEnd = false}};
    const Sequence read = ModePins("HHHHLLLHHL");
    r.readOp = {.stepText = "读...", .enter = Join({base, read, {OverCurrent()}}), .flag = FlagRule::Keep};
    r.blankOp = {.stepText = "检查空...", .enter = Join({base, {OverCurrent()}, read})};
    r.verifyOp = {.stepText = "校对...", .enter = Join({base, {OverCurrent()}, read}), .doneText = "校对正确!"};
    r.compare = {.notBlank = "器件不空", .blankOk = "OK!", .mismatch = "校对出错！"};
    r.writeOp = {.identity = IdCheck::BeforeWrite,
                 .stepText = "正在写...",
                 .needsBufferWindow = true,
                 .enter = Join({base, {OverCurrent(), Bus(15)}, ModePins("HLLHHLLLHL")})};
    // Every byte after its own address latch.
    r.pulses.programByte = Join({{Put(BusDataOut, Value::AddressLow), High(8), Low(8)}, kStc516ProgramData});
    r.eraseOp = {.stepText = "擦除...",
                 .enter = Join({base, {OverCurrent(), Bus(0xFF)}, ModePins("HLLHLHHHHH"), {Flush()}}),
                 .flag = FlagRule::Keep};
    r.pulses.erase = {Low(21), Wait(OpWait10ms, 30), Low(23), Wait(OpWait10us), High(21)};
    r.configOp = {.contact = false,
                  .stepText = "加密...",
                  .enter = Join({base, {OverCurrent(), Bus(15)}, ModePins("HLLHHLLLHH")}),
                  .flag = FlagRule::Keep};
    r.configReadOp = {.stepText = "", .enter = Join({base, ModePins("HHHHLLLHHH")}), .doneText = "", .flag = FlagRule::Keep};
    // The identification: byte 0 and byte 1 each in a mode of its own.
    r.identity.addresses = {0, 1, 2};
    r.identity.shown = 2;
    r.identity.reset = false;
    r.identity.reading = "";
    r.identity.enter = base;
    r.identity.byteReads = {Join({ModePins("LLLHLLLHHL"), {AddressInHand()}, kStc516ByteRead}),
                            Join({ModePins("LLLHLLLHHH"), {AddressInHand()}, kStc516ByteRead})};
    r.identity.text = "厂家ID: %02x,%02x";
    r.identity.mismatchRefusal = "错误厂家ID!";
    r.notConnected = "连接错误!";
    return r;
  }();
  return recipe;
}

const OptionBytes& Stc516OptionBytes() {
  static const OptionBytes bytes{
      .word = &kStc516Word,
      .writes = {Join({{Address(0)}, kStc516ProgramData}), Join({{Address(1)}, kStc516ProgramData})},
      .reads = {Join({{AddressInHand()}, kStc516ByteRead}), Join({{AddressInHand()}, kStc516ByteRead})},
      .readText = "OK"};
  return bytes;
}

}  // namespace mcs51
