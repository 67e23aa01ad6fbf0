// The Atmel RD2-type parallel windows: TAt89c51rd2x (AT89C51RD2), and
// TT89c51rc2x, TT89c51rd2x (T89C51RB2/RC2/RD2). Code goes in 128-byte
// pages after the 55h/AAh unlock; five mode pins (P2.6, P2.7, P3.6, P3.7,
// P3.3); the hardware security byte (HSB) from check boxes (a ticked box
// programs its bit to 0); the soft registers BSB, BSV and SSB written back
// over the chip's own configuration page; the identification page.
#include "families/mcs51/PhilipsRd2Rows.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;
namespace fop = family::op;

const std::array<Row, kRd2RowCount> kRows = {{
    {.name = "Exit"},
    {.name = "1: P89C51RA2 8Kx", .lastAddress = 0x1FFF},
    {.name = "2:P89C51RB2 16Kx", .lastAddress = 0x3FFF},
    {.name = "3:P89C51RC2 32Kx", .lastAddress = 0x7FFF},
    {.name = "4:P89C51RD2 64Kx", .lastAddress = 0xFFFF},
}};

const std::vector<int> kAtHsbBits = {0, 1, 2, 3, 4, 5, 6, 7};
const std::vector<int> kRc2HsbBits = {0, 1, 2, 3, 6, 7};
const std::vector<int> kRd2HsbBits = {0, 1, 2, 5, 6};

// P2.6, P2.7, P3.6, P3.7, P3.3 (`SetModePins`).
Sequence Mode(int p27, int p28, int p16, int p17, int p13) {
  return Levels({{pin::kP26, p27}, {pin::kP27, p28}, {pin::kP36, p16}, {pin::kP37, p17}, {pin::kP33, p13}});
}
Sequence BaseMode() { return Mode(0, 1, 1, 1, 1); }
Sequence UnlockMode() { return Mode(1, 0, 1, 0, 0); }
Sequence PageLoadMode() { return Mode(0, 1, 0, 1, 0); }
Sequence PageProgramMode() { return Mode(0, 1, 1, 1, 0); }
Sequence EraseMode() { return Mode(1, 0, 0, 0, 0); }
Sequence HsbLoadMode() { return Mode(1, 1, 0, 0, 0); }
Sequence HsbProgramMode() { return Mode(1, 1, 0, 1, 1); }  // TAt89c51rd2x
Sequence ConfigLoadMode() { return Mode(1, 1, 0, 1, 1); }  // TT89c51rc2x, TT89c51rd2x
Sequence ConfigProgramMode() { return Mode(1, 1, 0, 1, 0); }
Sequence IdPageMode() { return Mode(0, 0, 0, 0, 1); }
Sequence ConfigPageMode() { return Mode(0, 0, 0, 0, 0); }

// One byte strobed in: data out, PROG low, high.
Sequence ProgStrobe() { return {Together(4), Low(pin::kProg), High(pin::kProg)}; }
Sequence Strobe() { return Join({{Put(BusDataOut)}, ProgStrobe()}); }
Sequence StrobeConstant(uint8_t byte) { return Join({{PutConstant(BusDataOut, byte)}, ProgStrobe()}); }
Sequence Unlock() { return Join({UnlockMode(), StrobeConstant(0x55), StrobeConstant(0xAA)}); }
// A PROG pulse of 10 ms.
Sequence Pulse10ms() { return {Low(pin::kProg), Wait(OpWait10ms), High(pin::kProg)}; }

enum class Kind { At, Rd2, Rc2 };

Sequence Enter(Kind kind) {
  // The chip down, then Vcc with RST high before the clock and every level.
  Sequence s = {PowerDown(), Gnd(), Bus(7), VccInReset(), Release(pin::kXtal2), Release(pin::kXtal1),
                Clock(pin::kXtal1)};
  if (kind != Kind::Rc2) s.push_back(Vpp());  // the Rc2 window holds EA high with its pin driver only
  s = Join({s, BaseMode(), {High(pin::kRst), Low(pin::kPsen), High(pin::kEa), High(pin::kP30)}});
  if (kind != Kind::Rc2) s.push_back(High(11));
  s = Join({s, {Address(0), High(pin::kProg), Low(pin::kP27)}});
  if (kind == Kind::At) s = Join({s, Mode(1, 1, 0, 0, 1), StrobeConstant(0x69)});  // the entry code
  s.push_back(Flush());
  return s;
}

Recipe Rd2Base(Kind kind) {
  Recipe r;
  r.setup = {Gnd(), VppMv(4500), VccMv(5000)};
  r.powerUp = Enter(kind);
  r.reset = {Vcc(), Drive(pin::kXtal1), Release(pin::kXtal2)};  // PrepareChip
  r.powerDownOrder = {pin::kXtal1, pin::kRst, pin::kPackageVpp};
  r.address.high = {21, 22, 23, 24, 25, 26, 14, 15, 0};
  r.pulses.programByte = Strobe();
  const int pulses = kind == Kind::At ? 2 : 1;
  // 128-byte pages: load, then the page's address again (the chip takes
  // the page address at the program pulse; the loads left the low byte at
  // the next page) and one or two 10 ms program pulses.
  r.regions = {Region{.enterWrite = PageLoadMode(),
                      .pageBytes = 128,
                      .pageEnd = Join({PageProgramMode(), {AddressInHand()}, Repeat(pulses, Pulse10ms()), {Flush()},
                                       PageLoadMode()})}};
  const Sequence readLevels = {High(pin::kProg), Low(pin::kP27)};
  r.blankOp = {.reset = true, .stepText = "检查空...",
               .enter = Join({{Bus(7), Drive(14)}, BaseMode(), readLevels, {OverCurrent()}})};
  r.verifyOp = {.reset = true, .stepText = "校对...", .enter = Join({{Bus(7), Drive(14)}, BaseMode(), readLevels,
                                                                      {OverCurrent()}})};
  r.readOp = {.reset = true, .stepText = kind == Kind::At ? "读程序..." : "读...",
              .enter = Join({{OverCurrent(), Bus(7)}, BaseMode(), readLevels}), .flag = FlagRule::Keep};
  r.writeOp = {.reset = true,
               .stepText = "正在写...",
               .needsBufferWindow = true,
               .enter = Join({{Bus(15), Address(0)}, Unlock(), {Flush()}}),
               .flag = FlagRule::Keep};
  // The erase: unlock, (a page of FFh,) the erase pulse; the T89 windows
  // then put 7Fh in the HSB.
  Sequence erase = Join({{Address(0), Bus(15)}, kind == Kind::Rc2 ? Sequence{} : Sequence{High(pin::kProg)}, Unlock()});
  if (kind != Kind::Rc2) erase = Join({erase, PageLoadMode(), Repeat(128, Join({StrobeConstant(0xFF), {NextAddress()}}))});
  erase = Join({erase, EraseMode(), Pulse10ms(), {Wait(OpWait10ms)}});
  if (kind != Kind::At)
    erase = Join({erase, HsbLoadMode(), {PutConstant(BusDataOut, 0x7F)}, Pulse10ms(), {Wait(OpWait10ms)}});
  r.eraseOp = {.reset = true, .stepText = "擦除...", .enter = erase, .doneText = "END", .flag = FlagRule::Keep};
  const std::vector<int>& bits = kind == Kind::At ? kAtHsbBits : kind == Kind::Rc2 ? kRc2HsbBits : kRd2HsbBits;
  const ByteSource hsb{.kind = ByteSource::Kind::Boxes, .constant = 0xFF, .option = option::kHsb, .bits = bits};
  // HSB: unlock, load, program.
  ConfigAction security{.op = fop::Protect,
                        .recipe = {.reset = true,
                                   .stepText = kind == Kind::At ? "" : "加密...",
                                   .enter = Join({{Address(0), Bus(15), OverCurrent()}, Unlock()}),
                                   .doneText = "",
                                   .flag = FlagRule::Keep},
                        .resultText = "HSB=%02x OK"};
  // The byte read back as "读加密字节" reads it: a byte that did not take
  // fails the step (the chip would ship unprotected).
  const ConfigCell hsbCell{.location = "HSB", .byte = 0, .lock = true};
  security.readBackFailed = texts::kHsbNotTaken;
  if (kind == Kind::At)
    security.steps = {
        {.byte = hsb, .steps = Join({HsbLoadMode(), Strobe(), HsbProgramMode(), Pulse10ms()}), .cell = hsbCell}};
  else
    security.steps = {{.byte = hsb,
                       .steps = Join({HsbLoadMode(), {Put(BusDataOut)}, Pulse10ms(), {Wait(OpWait10ms)}}),
                       .cell = hsbCell}};
  // Soft registers over the chip's own configuration page.
  const auto edit = [](const char* name) {
    return ByteSource{.kind = ByteSource::Kind::HexEdit, .option = name, .form = HexEditForm::LowByteOfNumber};
  };
  ConfigAction soft{.op = fop::WriteConfig,
                    .recipe = {.reset = true, .stepText = "写配置...", .enter = Join({{Bus(15), Address(0)}, Unlock()}),
                               .flag = FlagRule::Keep},
                    .readPage = Join({{Bus(7)}, ConfigPageMode(), {Low(pin::kP27)}}),
                    .overlay = {{0, edit(option::kBsb)}, {1, edit(option::kBsv)}, {4, hsb}}};
  if (kind != Kind::Rc2) soft.overlay.push_back({5, edit(option::kSsb)});
  // BSB, BSV and SSB as the page program leaves them (the page after the
  // edits), read back whole as "读配置" reads them (its bytes 0, 1 and 3).
  // The T89C51RC2 window has no SSB edit: it writes the SSB back as the
  // chip gave it, which is no write of its own.
  const auto cellOf = [kind](int i) -> ConfigCell {
    if (i == 0) return {.location = "BSB", .byte = 0};
    if (i == 1) return {.location = "BSV", .byte = 1};
    if (i == 5 && kind != Kind::Rc2) return {.location = "SSB", .byte = 3};
    return {};
  };
  const int pageBytes = kind == Kind::At ? 6 : 128;
  soft.steps.push_back({.steps = kind == Kind::At ? PageLoadMode() : ConfigLoadMode()});
  for (int i = 0; i < pageBytes; ++i)
    soft.steps.push_back({.byte = {.kind = ByteSource::Kind::Page, .constant = i},
                          .steps = Join({Strobe(), {NextAddress()}}),
                          .cell = cellOf(i)});
  soft.steps.push_back({.steps = Join({ConfigProgramMode(), kind == Kind::At ? Sequence{} : Sequence{Address(0)},
                                       Repeat(pulses, Pulse10ms()), {Flush()}})});
  r.configReadouts = {
      {.op = fop::ReadConfig,
       .recipe = {.reset = true, .stepText = "读配置...", .enter = Join({{OverCurrent(), Bus(7)}, ConfigPageMode(),
                                                                         {High(pin::kProg), Low(pin::kP27)}})},
       .offsets = {0, 1, 4, 5, 0x30, 0x31, 0x60},
       .text = "BSB=%02x,BSV=%02x,HSB=%02x,SSB=%02x; ID=%02x,%02x,%02x"},
      {.op = op::ReadSecurity,
       .recipe = {.reset = true, .stepText = kind == Kind::At ? "" : "读加密字节(HSB)...",
                  .enter = Join({{Bus(7)}, kind == Kind::At ? Mode(0, 1, 0, 1, 1) : Mode(0, 0, 0, 1, 1), {Low(pin::kP27)}}),
                  .leave = {High(pin::kP27)}},
       // Shown only: the boxes keep the user's choice for the next "加 密".
       .offsets = {0},
       .text = "HSB = %02x"},
      {.op = fop::Identify,
       .recipe = {.reset = true, .stepText = "读厂家和型号的代码...",
                  .enter = Join({{Bus(7)}, IdPageMode(), {Low(pin::kP27)}}), .leave = {High(pin::kP27)}},
       .offsets = {0x30, 0x31, 0x60, 0x61},
       .text = "厂家和型号的代码 = %02x,%02x,%02x,%02x",
       .signature = true},
      {.op = op::ReadIdPage,
       .recipe = {.reset = true, .enter = Join({{Bus(7)}, IdPageMode(), {Low(pin::kP27)}})},
       .offsets = {0x30, 0x31, 0x60, 0x61},
       .text = "%02x,%02x,%02x,%02x"},
  };
  soft.readBack = r.configReadouts[0];
  security.readBack = r.configReadouts[1];
  r.configActions = {security, soft};
  // The HSB before every read and write: LB0 (bit 0) disables further
  // programming, LB1 the verify as well, LB2 external execution on top of
  // both (security levels 2-4 of the RD2 data sheets; a programmed bit
  // reads 0).
  r.protectionRead = ProtectionRead{.read = r.configReadouts[1], .readLocked = 0x06, .writeLocked = 0x07,
                                    .programmedIsZero = true};
  if (kind == Kind::At) r.readsUnbounded = true;
  return r;
}

}  // namespace

const std::array<Row, kRd2RowCount>& Rd2Rows() { return kRows; }
const std::vector<int>& At89c51rd2HsbBits() { return kAtHsbBits; }
const std::vector<int>& T89c51rc2HsbBits() { return kRc2HsbBits; }
const std::vector<int>& T89c51rd2HsbBits() { return kRd2HsbBits; }

uint8_t Hsb(const std::vector<int>& bits, int64_t ticked) {
  uint8_t hsb = 0xFF;
  for (size_t i = 0; i < bits.size(); ++i)
    if (ticked >> i & 1) hsb = uint8_t(hsb & ~(1u << bits[i]));
  return hsb;
}

const Recipe& At89c51rd2Recipe() {
  static const Recipe recipe = [] {
    Recipe r = Rd2Base(Kind::At);
    // Read and verify take 64 strobed bytes a reply (the address set at
    // each 256-byte boundary; the low byte steps).
    r.read = {.kind = ReadPath::Kind::Bytes64, .perByte = {Sample(BusStrobeRead), NextAddress()}};
    return r;
  }();
  return recipe;
}

const Recipe& T89c51rc2Recipe() {
  static const Recipe recipe = [] {
    Recipe r = Rd2Base(Kind::Rc2);
    r.address.high = {21, 22, 23, 24, 25, 26, 14, 0, 0};
    // Pin 15 high for every address (A15 of a part that ends at 7FFFh).
    r.powerUp.insert(r.powerUp.end() - 1, High(15));
    return r;
  }();
  return recipe;
}

const Recipe& T89c51rd2Recipe() {
  static const Recipe recipe = Rd2Base(Kind::Rd2);
  return recipe;
}

}  // namespace mcs51
