// The SST flash 8051 windows in external host mode (see Sst89.h).
//
// Host mode: RST high, then PSEN falling enters it; a Read-ID (the chip
// read in the identification mode) arms it, and only then does the chip
// take a command. Every operation and every control word starts from that
// reset, so a block selection holds only inside the operation that made
// it. A command is the mode levels on P3.7 P3.6 P2.7 P2.6, the address,
// the byte on P0 and a low pulse on PROG (ALE, pin 30); reads strobe P3.6.
#include "families/mcs51/Sst89.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>

#include "families/mcs51/Codecs.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/ProfileKit.h"
#include "families/mcs51/Profiles.h"
#include "families/mcs51/Texts.h"
#include "proto/Commands.h"

namespace mcs51 {

namespace {

using namespace seq;
namespace fop = family::op;
using family::ControlKind;

constexpr int kRst = 9, kP33 = 13, kP34 = 14, kP35 = 15, kP36 = 16, kP37 = 17, kXtal2 = 18, kXtal1 = 19, kP26 = 27,
              kP27 = 28, kPsen = 29, kProg = 30, kEa = 31;

// ---- The host-mode sequences ---------------------------------------------------------

// The mode levels of P3.7, P3.6, P2.7, P2.6 (P3.3 released first).
Sequence Mode(std::array<int, 4> l) {
  return {Release(kP33), Level(kP37, l[0]), Level(kP36, l[1]), Level(kP27, l[2]), Level(kP26, l[3])};
}
// The data port let go of before the read levels stand (a control word
// before them left its byte on P0).
Sequence ReadMode() { return Join({{Bus(7)}, Mode({1, 1, 0, 0})}); }
// The programmer drives the data port while the chip takes bytes.
Sequence WriteMode() { return Join({Mode({1, 1, 1, 0}), {Bus(15)}}); }

// Into the base state: Vcc on the package's Vcc pin (pin 42 on the 44-pin
// adapter) with RST high, then the clock on XTAL1 (never on an unpowered
// chip, nor with RST low), EA and PROG high.
Sequence PowerUp() {
  return {Bus(7),         AllPins(0),     Release(kXtal2), Release(kP33), VccInReset(),
          Release(kXtal1), Clock(kXtal1), High(kEa),       High(kProg)};
}

// A reset into host mode, up to the identification mode (the reads that
// follow arm it). The data port is let go of first: the chip drives P0 in
// the identification mode from the instant its levels stand. RST goes low
// with the oscillator stopped (the chip runs nothing), the clock comes
// back with RST high.
Sequence ResetIntoHostMode() {
  return Join({{Bus(7), High(kPsen), StopClock(), Low(kRst), High(kRst), Release(kXtal1), Clock(kXtal1), High(kEa),
                High(kProg), Low(kPsen), Wait(OpWait10us)},
               Mode({0, 0, 0, 0})});
}
// The reset and the Read-ID that arms host mode (the chip drives its data
// port: the programmer lets go of it); the address is left at 30h.
Sequence ResetAndArm() {
  return Join({ResetIntoHostMode(), {Bus(7), Address(0x30), Sample(BusStrobeRead), DiscardReply()}});
}

// One program pulse of the byte in hand, and the chip's byte-program time
// after it (40 us by the FlashFlex51 datasheet; one 10 us wait left the
// next pulse inside it).
Sequence ProgramPulse() { return {Put(BusDataOut), Low(kProg), High(kProg), Wait(OpWait10us, 4)}; }

const std::array<ControlWord, 10> kWords = {{
    {"select block 0", {1, 0, 0, 1}, 0x5500},
    {"select block 1", {1, 0, 0, 1}, 0xA500},
    {"SC0", {1, 0, 0, 1}, 0x5A00},
    {"SC1", {1, 0, 0, 1}, 0xAA00},
    {"clock", {1, 0, 0, 0}, 0x5500},
    {"SB1", {1, 1, 1, 1}, 0x30},
    {"SB2", {0, 0, 1, 1}, 0x30},
    {"SB3", {0, 1, 0, 1}, 0x30},
    {"RB0", {1, 0, 0, 0}, 0x30},
    {"RB1", {1, 0, 0, 1}, 0x30},
}};

// A control word: the reset and Read-ID, its levels and address, FFh
// programmed there.
Sequence Write(Word w) {
  const ControlWord& c = ControlWordOf(w);
  Sequence s = Join({ResetAndArm(), Mode(c.levels)});
  if (c.address != 0x30) s.push_back(Address(c.address));
  s.push_back(PutConstant(BusDataOut, 0xFF));
  const Sequence pulse = ProgramPulse();
  s.insert(s.end(), pulse.begin() + 1, pulse.end());
  return s;
}
Sequence SelectBlock(int block) { return Write(block == 0 ? Word::Block0 : Word::Block1); }

// ---- Area layouts ------------------------------------------------------------------------

Region Place(const char* name, int32_t start, int32_t size, Sequence read = {}, Sequence write = {}) {
  Region r;
  r.name = name;
  r.start = start;
  r.size = size;
  r.enterRead = std::move(read);
  r.enterWrite = std::move(write);
  return r;
}

// Two blocks: block 0 from 0, block 1 (8 KB) read and written at chip
// 0000h after "select block 1" and kept in the buffer at 10000h-11FFFh.
const std::vector<Region>& TwoBlocks() {
  static const std::vector<Region> layout = {
      Place("block 0", 0, 0x10000, Join({SelectBlock(0), ReadMode()}), Join({SelectBlock(0), WriteMode()})),
      Place("block 1", 0x10000, 0x2000, Join({SelectBlock(1), ReadMode()}), Join({SelectBlock(1), WriteMode()}))};
  return layout;
}

// Block 0 from 0 to `last`, the boot block from `bootStart` to FFFFh, the
// gap between them jumped over (one area when they meet).
std::vector<Region> GapLayout(int32_t last, int32_t bootStart) {
  if (bootStart <= last + 1) return {Place("code", 0, 0x10000)};
  return {Place("block 0", 0, last + 1), Place("boot block", bootStart, 0x10000 - bootStart)};
}

// ---- Rows ----------------------------------------------------------------------------------

constexpr int kSst64Vpp = 5000;

const std::array<SstRow, kSst89e564RowCount> kSst89e564Rows = {{
    {{.name = "Exit", .lastAddress = 0xFFFF}, 0, family::kNotRated},
    {{.name = "1: SST89C54", .lastAddress = 0xFFFF}, 5000},
    {{.name = "2: SST89C58", .lastAddress = 0xFFFF}, 5000},
    {{.name = "3: SST89E554RC", .lastAddress = 0xFFFF}, 5000},
    {{.name = "4: SST89E564RD", .lastAddress = 0xFFFF}, 5000},
    {{.name = "5: SST89V554RC", .lastAddress = 0xFFFF}, 5000, family::kRated3V},
    {{.name = "6: SST89V564RD", .lastAddress = 0xFFFF}, 5000, family::kRated3V},
}};

// The P89V51Rx2: block 0 and block 1 in the areas the write walks, and
// read, blank check and verify walk the same ones (they used to cover 0 to
// 11FFFh with a block switch the RB2 and RC2 do not have, so a correctly
// programmed RB2 failed its verify).
const std::vector<Region> kP89RowlessLayout = {Place("code", 0, 0x10000)};
const std::vector<Region> kP89Rb2Layout = {Place("block 0", 0, 0x4000), Place("block 1", 0xE000, 0x2000)};
const std::vector<Region> kP89Rc2Layout = {Place("block 0", 0, 0x8000), Place("block 1", 0xE000, 0x2000)};

const std::array<SstRow, kPhi89v51RowCount>& P89Rows() {
  static const std::array<SstRow, kPhi89v51RowCount> rows = {{
      {{.name = "Exit", .lastAddress = 0xFFFF, .regions = &kP89RowlessLayout, .refused = texts::kSstRowWithoutPart}},
      // Said to end at 3FFFh with its block 1 at F000h and no block-0 size:
      // it would write past its end. Refused.
      {{.name = "1: ", .lastAddress = 0x3FFF, .regions = &kP89RowlessLayout, .refused = texts::kSstRowWithoutPart}},
      {{.name = "2: P89V51RB2", .lastAddress = 0x3FFF, .regions = &kP89Rb2Layout}},
      {{.name = "3: P89V51RC2", .lastAddress = 0x7FFF, .regions = &kP89Rc2Layout}},
      {{.name = "4: P89V51RD2", .lastAddress = 0xFFFF, .regions = &TwoBlocks()}},
  }};
  return rows;
}

}  // namespace

template <size_t N>
std::array<SstRow, N> GapRows(const std::array<GapRow, N>& spec) {
  // The rows point into it: a deque keeps every layout where it is when
  // another table adds its own (a vector could move them).
  static std::deque<std::vector<Region>> layouts;
  std::array<SstRow, N> rows{};
  for (size_t i = 0; i < N; ++i) {
    layouts.push_back(GapLayout(spec[i].last, spec[i].bootStart));
    rows[i] = {{.name = spec[i].name, .lastAddress = spec[i].last, .regions = &layouts.back()}, spec[i].vccMv,
               spec[i].rated};
  }
  return rows;
}
template std::array<SstRow, 7> GapRows<7>(const std::array<GapRow, 7>&);
template std::array<SstRow, 3> GapRows<3>(const std::array<GapRow, 3>&);

namespace {

const std::array<SstRow, kSst89e554RowCount>& E554Rows() {
  static const std::array<SstRow, kSst89e554RowCount> rows = GapRows<kSst89e554RowCount>({{
      {"0: SST89E51RD", 0x0FFF, 0xE000, 5000},
      {"1: SST89E52RD", 0x1FFF, 0xE000, 5000},
      {"2: SST89E54RD", 0x3FFF, 0xE000, 5000},
      {"3: SST89E554RC", 0x7FFF, 0xE000, 5000},
      {"4: SST89E564RD", 0xFFFF, 0x8000, 5000},
      {"5: SST89V554RC", 0x7FFF, 0xE000, 5000, family::kRated3V},
      {"6: SST89V564RD", 0xFFFF, 0x8000, 4400, family::kRated3V},
  }});
  return rows;
}

const std::array<SstRow, kSst89c5xRowCount>& C5xRows() {
  static const std::array<SstRow, kSst89c5xRowCount> rows = GapRows<kSst89c5xRowCount>({{
      {"Exit", 0, 0, 0, family::kNotRated},
      {"1: SST89C54", 0x3FFF, 0xF000, 5000},
      {"2: SST89C58", 0x7FFF, 0xF000, 5000},
  }});
  return rows;
}

// ---- Recipes -------------------------------------------------------------------------------

struct Window {
  bool blockSelect = false;   // block 0 selected before the first area (the two-block windows)
  bool eaLowInVerify = false;
  bool vppOnWrite = false;    // the Vpp supply routed onto EA for the write (at the 0 mV of the set-up)
  bool strobedReads = true;   // else 256-byte block reads
  Sequence setup;
  const char* identifying = "";
  std::vector<std::pair<When, Word>> config;    // WriteConfig, in order
  std::vector<std::pair<When, Word>> security;  // Protect, in order
  const char* configText = "Config...";
  const char* securityText = "加密...";
};

When Box(const char* option, int bit) { return {.option = option, .bit = bit}; }

ConfigAction Action(family::OpId op, const char* stepText, const std::vector<std::pair<When, Word>>& words) {
  ConfigAction a;
  a.op = op;
  a.recipe = {.stepText = stepText, .enter = {OverCurrent()}, .flag = FlagRule::Keep};
  for (const auto& [when, word] : words)
    a.steps.push_back({.when = when, .byte = {.kind = ByteSource::Kind::Constant, .constant = 0xFF},
                       .steps = Write(word)});
  return a;
}

Recipe HostModeRecipe(const Window& w) {
  Recipe r;
  r.contact = Contact::FixedDip40;  // the DIP 40 mask under both images
  // Every walk covers the chip's areas, however long the loaded file (a
  // file's end used to stop read, blank check, verify and write short).
  r.ignoresJobEnd = true;
  r.setup = w.setup;
  r.powerUp = PowerUp();
  r.resetPowersUp = false;
  r.powerDownOrder = {kXtal1, kRst, pin::kPackageVpp};
  r.address.high = {21, 22, 23, 24, 25, 26, kP34, kP35, 0};
  if (w.strobedReads)
    r.read = {.kind = ReadPath::Kind::Bytes64,
              .perByte = {High(kP36), Sample(BusStrobeRead), Low(kP36), NextAddress()}};
  r.regions = {Place("code", 0, 0x10000)};
  r.pulses.programByte = ProgramPulse();
  // The chip erase: one PROG pulse, then 210 ms before the supplies go (the
  // datasheet's chip-erase time is 150 ms).
  r.pulses.erase = {Low(kProg), High(kProg), Wait(OpWait10ms), Wait(OpWait100ms, 2), Flush()};
  const Sequence start = ResetAndArm();
  r.readOp = {.stepText = "读...", .enter = Join({{OverCurrent()}, start, ReadMode(), {Address(0)}}),
              .flag = FlagRule::Keep};
  r.blankOp = {.stepText = "检查空...", .enter = Join({start, ReadMode(), {Address(0), OverCurrent()}})};
  Sequence verify = Join({start, ReadMode(), {Address(0)}});
  if (w.eaLowInVerify) verify.push_back(Low(pin::kPackageVpp));
  verify.push_back(OverCurrent());
  r.verifyOp = {.stepText = "校对...", .enter = verify};
  Sequence write = Join({start, WriteMode(), {Address(0)}});
  if (w.vppOnWrite) write.push_back(RouteVpp());
  write.push_back(OverCurrent());
  r.writeOp = {.stepText = "正在写...", .enter = write, .flag = FlagRule::Keep,
               .noBufferText = "必须打开文件才能执行写操作！"};
  r.eraseOp = {.stepText = "擦除...", .enter = Join({{OverCurrent()}, start, Mode({0, 0, 0, 1})}), .doneText = "OK!",
               .flag = FlagRule::Keep};
  // No identification compare: the button shows the bytes at 30h and 31h
  // (read without the P3.6 strobe: P3.6 is a mode pin of the
  // identification mode).
  r.identity.addresses = {0x30, 0x31, -1};
  r.identity.shown = 2;
  r.identity.strobed = true;
  r.identity.strobe = {Sample(BusStrobeRead)};
  r.identity.contact = false;
  r.identity.reset = false;
  r.identity.reading = w.identifying;
  r.identity.enter = Join({ResetIntoHostMode(), {Bus(7)}});
  r.identity.text = "探测厂家和型号的代码 = %02x,%02x";
  r.connected = "OK ";
  r.notConnected = "通讯失败!";
  ConfigAction config = Action(fop::WriteConfig, w.configText, w.config);
  // Host mode reads the array and the identification only.
  config.memory = "config bits";
  config.noRead = "SST FlashFlex51 (SST89C54/58, SST89E554RC/E564RD) and P89V51RB2/RC2/RD2 data sheets, external "
                  "host mode: its reads are the byte verify and the identification, none gives the configuration "
                  "bits (SC0, SC1, the clock bit); the window offers none";
  r.configActions = {config, Action(fop::Protect, w.securityText, w.security)};
  // Host mode programs the security bits and reads none of them back; a
  // locked chip takes no byte, so the write reads its areas back.
  r.writeReadsBack = true;
  return r;
}

std::vector<std::pair<When, Word>> SecurityBits() {
  return {{Box(option::kSstSecurity, 0), Word::Sb1},
          {Box(option::kSstSecurity, 1), Word::Sb2},
          {Box(option::kSstSecurity, 2), Word::Sb3}};
}

// ---- The engine: the parallel engine, and the P89V51's block labels --------------------

class SstEngine : public ParallelEngine {
 public:
  SstEngine(const Recipe& recipe, bool blockLabels) : ParallelEngine(recipe), blockLabels_(blockLabels) {}

  family::Result Setup(family::Job& job) override {
    family::Result result = ParallelEngine::Setup(job);
    const CapturedRow& c = job.RowAs<CapturedRow>();
    if (!blockLabels_ || c.row.refused) return result;
    const std::vector<Area> areas = Areas(recipe(), c.row);
    char text[64];
    std::snprintf(text, sizeof text, "Block0:  0000 to %05X", unsigned(areas.front().last()));
    job.options.SetText(std::string(family::kCaptionPrefix) + "Label1", text);
    std::snprintf(text, sizeof text, "Block1: %05X to %05X", unsigned(areas.back().start),
                  unsigned(areas.back().last()));
    job.options.SetText(std::string(family::kCaptionPrefix) + "Label2", text);
    return result;
  }

 private:
  bool blockLabels_;
};

// The window section the four windows share over `recipe` and `rows`.
family::WindowProfile HostModeWindow(const char* windowClass, const char* caption, const Recipe& recipe,
                                     std::span<const SstRow> rows, bool blockLabels, const char* lockUnreadable) {
  RowCapture capture = [rows](const family::Selection& s) {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return rows[size_t(s.variant)].row;
  };
  family::WindowProfile p = ParallelWindowBase(windowClass, caption, recipe, capture, int(rows.size()));
  // The row's level unless "vcc=" gives one; either must lie in the part's
  // rating (the SST89V parts would otherwise run at 5 V or 4.4 V).
  family::AddKeys(p.keys, VccKeys(2700, 5500, 5000, family::RatedByRow(rows, &SstRow::rated)));
  p.keys.vcc.fallbackOf = [rows](const family::Selection& s) {
    return s.variant >= 0 && size_t(s.variant) < rows.size() ? rows[size_t(s.variant)].vccMv : 5000;
  };
  const auto base = p.capture;
  p.capture = [base, rows](const family::Selection& s) -> std::any {
    std::any row = base(s);
    std::any_cast<CapturedRow&>(row).vccMv = family::LineValue(s, "vcc=", rows[size_t(s.variant)].vccMv);
    return row;
  };
  p.engine = std::make_shared<SstEngine>(recipe, blockLabels);
  Control(p, "Secrity").name = "Secu";
  Control(p, "Secu").caption = "加密";
  Control(p, "ID").name = "ReadID";
  p.controls.push_back(family::OperationButton("Config", "写配置", fop::WriteConfig));
  p.autoOptions.form = family::AutoForm::SinglePass;  // no mass production
  p.unchecked.push_back({.what = family::kLockUnreadable, .why = lockUnreadable});
  p.worksProtected.push_back({.op = family::op::Erase,
                               .sentence = "SST89C54/58 and SST89E/V5x datasheets, Security Lock: the Chip-Erase erases the security lock bits "
                                       "with the array"});
  return p;
}

// Why no read shows the lock: the host-mode commands the datasheets give.
constexpr const char* kFlashFlexLockUnread =
    "the FlashFlex51 data sheets (SST89C54/58, SST89E/V554RC and E/V564RD) and SST's security application note give "
    "host-mode commands that program SB1..SB3 and none that reads them; a locked block disables Byte-Verify and "
    "programming, so the write reads back and the verify fails, and a read shows what the idle port gives";
constexpr const char* kP89v51LockUnread =
    "the P89V51RB2/RC2/RD2 data sheet gives the security bits' state only through its UART boot loader; the "
    "parallel host mode this window uses has no read of them, and a locked part refuses verify and programming, "
    "so the write reads back and the verify fails";

family::Control Bits(const char* name, const char* caption, const char* option, std::vector<const char*> items,
                     std::vector<const char*> names, int initial) {
  return {.kind = ControlKind::Bits, .name = name, .caption = caption, .option = option, .items = std::move(items),
          .itemNames = std::move(names), .initial = initial};
}
family::Control Label(const char* name, const char* caption) {
  return {.kind = ControlKind::Label, .name = name, .caption = caption};
}
family::Control SecurityGroup() {
  return Bits("GroupBox3", "加密方式", option::kSstSecurity, {"SB1 加密位1", "SB2 加密位2", "SB3 加密位3"},
              {"CheckBox6", "CheckBox7", "CheckBox8"}, 0b111);
}

std::vector<family::AutoStepSpec> Steps(std::initializer_list<std::pair<const char*, const char*>> order) {
  std::vector<family::AutoStepSpec> steps;
  for (const auto& [name, box] : order) {
    const std::string n = name;
    const family::OpId op = n == "erase"    ? fop::Erase
                            : n == "blank"  ? fop::Blank
                            : n == "write"  ? fop::Write
                            : n == "verify" ? fop::Verify
                            : n == "config" ? fop::WriteConfig
                                            : fop::Protect;
    const char* caption = n == "erase"    ? "先擦除"
                          : n == "blank"  ? "检查空片"
                          : n == "write"  ? "写器件"
                          : n == "verify" ? "校对"
                          : n == "config" ? "写配置"
                                          : "加密";
    steps.push_back({.name = name, .boxName = box, .caption = caption, .op = op});
  }
  return steps;
}

// The configuration and security boxes, the block labels and the Auto
// steps of the two-block windows.
void TwoBlockControls(family::WindowProfile& p, const char* sc0Caption) {
  p.controls.push_back(Bits("GroupBox2", "配置(勾=1)", option::kSstConfig, {sc0Caption, "Clock (6/12)"},
                            {"CheckBox9", "CheckBox11"}, 0b01));
  p.controls.push_back(SecurityGroup());
  p.controls.push_back(Label("Label1", "Block0:  0000 to 0ffff"));
  p.controls.push_back(Label("Label2", "Block1: 10000 to 11fff"));
  p.autoSteps = Steps({{"erase", "CheckBox1"}, {"blank", "CheckBox2"}, {"write", "CheckBox3"},
                       {"verify", "CheckBox4"}, {"config", "CheckBox5"}, {"security", "CheckBox15"}});
}

template <size_t N>
std::span<const SstRow> Span(const std::array<SstRow, N>& rows) {
  return {rows.data(), rows.size()};
}

}  // namespace

const ControlWord& ControlWordOf(Word w) { return kWords[size_t(w)]; }

std::span<const SstRow> Sst89e564Rows() { return Span(kSst89e564Rows); }
std::span<const SstRow> Phi89v51Rows() { return Span(P89Rows()); }
std::span<const SstRow> Sst89e554Rows() { return Span(E554Rows()); }
std::span<const SstRow> Sst89c5xRows() { return Span(C5xRows()); }

const Recipe& Sst89e564Recipe() {
  static const Recipe recipe = [] {
    Window w;
    w.eaLowInVerify = true;
    w.setup = {Gnd(20), VppMv(kSst64Vpp), VccMv(pin::kRowVcc)};
    w.config = {{Box(option::kSstConfig, 0), Word::Sc0}, {Box(option::kSstConfig, 1), Word::Clock}};
    w.security = SecurityBits();
    Recipe r = HostModeRecipe(w);
    r.regions = TwoBlocks();
    return r;
  }();
  return recipe;
}

const Recipe& Phi89v51Recipe() {
  static const Recipe recipe = [] {
    Window w;
    w.eaLowInVerify = true;
    w.setup = {Gnd(20), VccMv(pin::kRowVcc), VppMv(0)};
    w.identifying = "探测厂家和型号的代码...";
    // The AA00h word follows every configuration.
    w.config = {{Box(option::kSstConfig, 0), Word::Sc0}, {Box(option::kSstConfig, 1), Word::Clock}, {{}, Word::Sc1}};
    w.security = SecurityBits();
    return HostModeRecipe(w);
  }();
  return recipe;
}

const Recipe& Sst89e554Recipe() {
  static const Recipe recipe = [] {
    Window w;
    w.setup = {Gnd(pin::kPackageGnd), VppMv(0), VccMv(pin::kRowVcc)};
    w.config = {{Box(option::kSstConfig, 1), Word::Sc0},
                {Box(option::kSstConfig, 0), Word::Sc1},
                {Box(option::kSstConfig, 2), Word::Clock}};
    w.configText = "配置...";
    w.security = SecurityBits();
    Recipe r = HostModeRecipe(w);
    // The blank check reads 256-byte blocks (read and verify strobe bytes).
    r.blankOnly = ReadPath{.kind = ReadPath::Kind::Block256};
    return r;
  }();
  return recipe;
}

const Recipe& Sst89c5xRecipe() {
  static const Recipe recipe = [] {
    Window w;
    w.vppOnWrite = true;
    w.strobedReads = false;
    w.setup = {Gnd(pin::kPackageGnd), VppMv(0), VccMv(pin::kRowVcc)};
    w.identifying = "探测厂家和型号的代码...";
    w.security = SecurityBits();
    w.security.push_back({Box(option::kSstSecurity, 3), Word::Rb0});
    w.security.push_back({Box(option::kSstSecurity, 4), Word::Rb1});
    return HostModeRecipe(w);
  }();
  return recipe;
}

const family::WindowProfile& Sst89e564Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        HostModeWindow("TSST89e564x", "SST89E564RD", Sst89e564Recipe(), Sst89e564Rows(), false,
                       kFlashFlexLockUnread);
    TwoBlockControls(p, "SC0 (User/ISP)");
    return p;
  }();
  return profile;
}

const family::WindowProfile& Phi89v51Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = HostModeWindow("TPhi89v51rd2x", "P89V51RD2", Phi89v51Recipe(), Phi89v51Rows(), true,
                                             kP89v51LockUnread);
    // The supply from the device list ("vcc=", 5 V without it): the
    // P89V51Rx2 take 4.5-5.5 V, the P89LV51Rx2 the rows serve as well
    // 3.0-3.6 V.
    p.keys.vcc.fallbackOf = nullptr;
    p.keys.vcc.fallbackMv = 5000;
    p.keys.vcc.rating = family::RatedByName({{"89LV51", family::kRated3V}}, family::kRated5V);
    const auto base = p.capture;
    p.capture = [base](const family::Selection& s) -> std::any {
      std::any row = base(s);
      CapturedRow& c = std::any_cast<CapturedRow&>(row);
      c.vccMv = family::LineValue(s, "vcc=", 5000);
      c.jobEnd = 0x11FFF;  // the buffer image keeps block 1's place for every row
      return row;
    };
    TwoBlockControls(p, "复位启动User/ISP");
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sst89e554Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = HostModeWindow("TSST89e554x", "SST89E554", Sst89e554Recipe(), Sst89e554Rows(), false,
                                             kFlashFlexLockUnread);
    p.controls.push_back(Bits("GroupBox2", "配置(勾=1)", option::kSstConfig, {"SC1", "SC0 ", "Clock (6/12)"},
                              {"CheckBox10", "CheckBox9", "CheckBox11"}, 0b011));
    p.controls.push_back(SecurityGroup());
    p.controls.push_back(Label("Label1", "Boot Start Addr at: E000h"));
    p.autoSteps = Steps({{"erase", "CheckBox1"}, {"blank", "CheckBox2"}, {"config", "CheckBox5"},
                         {"write", "CheckBox3"}, {"verify", "CheckBox4"}, {"security", "CheckBox12"}});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sst89c5xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = HostModeWindow("TSST89c5x1", "SST89c54/58", Sst89c5xRecipe(), Sst89c5xRows(), false,
                                             kFlashFlexLockUnread);
    p.cancelName = "CancelBtn";
    // "写配置" writes the security and remap bits; there is no separate
    // configuration and no security button.
    std::erase_if(p.controls, [](const family::Control& c) {
      return std::string(c.name) == "Config" || std::string(c.name) == "Secu";
    });
    p.controls.push_back(family::OperationButton("Secrity", "写配置", fop::Protect));
    p.controls.push_back(Bits("GroupBox2", "配置(勾=1)", option::kSstSecurity,
                              {"SB1 加密位1", "SB2 加密位2", "SB3 加密位3", "RB0 ", "RB1"},
                              {"CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10"}, 0b00111));
    p.autoSteps = Steps({{"erase", "CheckBox1"}, {"blank", "CheckBox2"}, {"write", "CheckBox3"},
                         {"verify", "CheckBox4"}, {"security", "CheckBox5"}});
    for (family::AutoStepSpec& s : p.autoSteps)
      if (s.op == fop::Protect) s.caption = "写配置";
    p.autoOptions.form = family::AutoForm::MassProduction;
    return p;
  }();
  return profile;
}

}  // namespace mcs51
