// The list-driven 14-bit PIC windows.
#include "families/pic/ListProfiles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "families/common/ConfigCompare.h"
#include "families/common/RowKit.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/FixedProfiles.h"
#include "families/pic/FixedRows.h"
#include "families/pic/Pic14Image.h"

namespace pic {

namespace op = family::op;
using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::Derive;

namespace {

// ---- Caption tables ---------------------------------------------------------------------

constexpr CaptionTable Empty() {
  CaptionTable t{};
  for (auto& c : t) c = "";
  return t;
}
constexpr CaptionTable Dashes() {
  CaptionTable t{};
  for (auto& c : t) c = "-";
  return t;
}
constexpr CaptionTable With(CaptionTable t, int bit, const char* caption) {
  t[size_t(bit)] = caption;
  return t;
}

constexpr CaptionTable kEE0 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "CP0", "CP1", "BODEN", "LVP",
                               "CPD",   "WRT",   "-",     "DEBUG", "CP0", "CP1", "-",     "-"};
constexpr CaptionTable kEE1 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "-", "-",  "BODEN", "LVP",
                               "CPD",   "WRT0",  "WRT1",  "DEBUG", "-", "CP", "-",     "-"};
constexpr CaptionTable kEE2 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "CP0", "-", "BODEN", "-",
                               "-",     "-",     "-",     "-",     "-",   "-", "-",     "-"};
constexpr CaptionTable kEE4 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "CP", "CP", "CP", "CP",
                               "CP",    "CP",    "CP",    "CP",    "CP", "CP", "-",  "-"};
constexpr CaptionTable kEE5 = With(kEE4, 7, "DP");
constexpr CaptionTable kEE6 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "FOSC2", "MCLRE", "BODEN", "LVP",
                               "CPD",   "-",     "CP0",   "CP1",   "CP0",   "CP1",   "-",     "-"};
constexpr CaptionTable kEE7 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "FOSC2", "MCLRE", "BODEN", "LVP",
                               "CPD",   "-",     "-",     "-",     "-",     "CP",    "-",     "-"};
constexpr CaptionTable kEE8 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "FOS2",  "MCLRE", "BODEN", "LVP",
                               "CPD",   "WRT0",  "WRT1",  "DEBUG", "CCPMX", "CP",    "-",     "-"};
constexpr CaptionTable kEE9 = {"FOSC0", "FOSC1", "FOSC2", "WDTEN", "PWRTE", "MCLRE", "BODEN", "CP",
                               "CPD",   "-",     "-",     "-",     "BG0",   "BG1",   "-",     "-"};

constexpr std::array<CaptionTable, 10> kEENames = {kEE0, kEE1, kEE2, kEE1, kEE4, kEE5, kEE6, kEE7, kEE8, kEE9};
constexpr std::array<CaptionTable, 10> k87xaNames = {With(kEE0, 11, "RESV"), kEE1, kEE2, kEE1, kEE4,
                                                     kEE5, kEE6, kEE7, kEE8, Empty()};
constexpr std::array<CaptionTable, 10> k628aNames = {
    CaptionTable{"FOSC0", "FOSC1", "WDTEN", "PWRTE", "FOSC2", "MCLRE", "BODEN", "LVP", "CPD", "-", "-", "-", "-",
                 "CP", "", ""},
    Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty(), Empty()};

constexpr CaptionTable k6xx2 = {"FOSC0", "FOSC1", "FOSC2", "WDTEN", "PWRTE", "MCLRE", "CP", "CPD",
                                "BODEN0", "BODEN1", "IESO", "FCMEN", "-", "-", "-", "-"};
constexpr std::array<CaptionTable, 10> k6xxNames = {
    kEE9, With(k6xx2, 12, "WURE"), k6xx2, With(k6xx2, 12, "DEBUG"), Empty(), Empty(), Empty(), Empty(), Empty(),
    Empty()};

constexpr CaptionTable kF6 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "-", "-",  "BOREN", "BORV",
                              "-",     "-",     "-",     "-",     "-", "CP", "-",     "-"};
constexpr CaptionTable kF7 = {"FOSC0", "FOSC1", "WDTEN", "PWRTE", "FOSC2", "MCLRE", "BOREN", "BORV0",
                              "BORV1", "-",     "-",     "RESV",  "CCPMX", "CP",    "-",     "-"};
constexpr std::array<CaptionTable, 10> kFNames = {With(With(kEE0, 11, "RESV"), 9, "WRT"), kEE1, kEE2, kEE1, kEE4,
                                                  kEE5, kF6, kF7, Empty(), Empty()};
constexpr std::array<CaptionTable, 10> kF2Names = {
    Dashes(), With(With(With(Dashes(), 0, "FCMEN"), 1, "IESO"), 6, "BORSEN"), Empty(), Empty(), Empty(), Empty(),
    Empty(), Empty(), Empty(), Empty()};

// ---- Rows --------------------------------------------------------------------------------

// The PIC16F87x rows (and the PIC16F7x rows for TP16fx) with one box per
// configuration bit, then rows 9-19 without a chip.
template <size_t N>
constexpr std::array<MidrangeRow, kListRowCount> ListRows(const std::array<MidrangeRow, N>& base,
                                                          const char* row7 = nullptr, const char* row8 = nullptr) {
  std::array<MidrangeRow, kListRowCount> rows{};
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i] = i < N ? base[i] : MidrangeRow{.name = ""};
    rows[i].layout = ConfigLayout::List;
    rows[i].parts = "";  // the line's caption table gives the layout
  }
  if (row7) rows[7].name = row7;
  if (row8) rows[8].name = row8;
  return rows;
}

// ---- Packages --------------------------------------------------------------------------

constexpr ListPackage kPlcc = {.code = 44, .picture = "p44b.bmp", .image = "pic16plcc44.bit", .vppPin = kAdapterVpp,
                               .vccPin = kAdapterVcc, .gndPin = kAdapterGnd, .contactMask = kPlcc44Mask};
constexpr ListPackage kQfp = Derive(kPlcc, [](ListPackage& p) {
  p.code = 45;
  p.picture = "qfp44.bmp";
  p.image = "pic16qfp44.bit";
  p.contactMask = kQfp44Mask;
});
// The 40-pin mask covers the chip's pins 1-40: socket pins 41-48 hold no
// chip pin, and a mask naming them failed every contact check.
// The 40-pin parts' second VDD and VSS are chip pins 11 and 12, the 28-pin
// parts' second VSS chip pin 8 (socket pin 14): the pin drivers feed them.
constexpr ListPackage kDip40 = {.code = 40, .image = "pic16dip40.bit", .vppPin = 1, .vccPin = 32, .gndPin = 31,
                                .contactMask = kDip40Mask, .vcc2Pin = 11, .gnd2Pin = 12};
constexpr ListPackage kDip28 = {.code = 28, .image = "pic16dip28.bit", .vppPin = 7, .vccPin = 26, .gndPin = 25,
                                .contactMask = kDip28Mask, .gnd2Pin = 14};
constexpr ListPackage kDip18 = {.code = 18, .image = "pic16dip18.bit", .vppPin = 15, .vccPin = 25, .gndPin = 16,
                                .contactMask = kDip18Mask};
constexpr ListPackage kDip14 = {.code = 14, .image = "pic16dip14.bit", .vppPin = 30, .vccPin = 27, .gndPin = 14,
                                .contactMask = kDip14Mask};
constexpr ListPackage kDip8 = {.code = 8, .image = "pic16dip08.bit", .vppPin = 20, .vccPin = 17, .gndPin = 24,
                               .contactMask = kDip8Mask};
// Package 8 of TP16fEEx: a chip wired by hand; the row's own pins, no image,
// no contact check and no wait for the next chip.
constexpr ListPackage kWired = {.code = 8, .noContact = true};

constexpr ListPackage Text(ListPackage p, const char* text) {
  p.text = text;
  return p;
}

constexpr std::array<ListPackage, 6> kEEPackages = {kPlcc, kQfp, kDip40, kDip28, kDip18, kWired};
constexpr std::array<ListPackage, 4> k628aPackages = {kDip40, kDip28, kDip18, kDip14};
constexpr std::array<ListPackage, 6> k6xxPackages = {
    Text(kDip40, "封装：DIP40"),
    Text(kDip28, "封装：DIP28"),
    Text(kDip18, "封装：DIP18"),
    Derive(Text(kDip14, "封装：14/20 pin"), [](ListPackage& p) { p.drawRow = 8, p.drawPins = 14, p.drawFlag = 1; }),
    Derive(Text(kDip14, "封装：14/20 pin"),
           [](ListPackage& p) { p.code = 20, p.drawRow = 5, p.drawPins = 20, p.drawFlag = 1; }),
    Derive(Text(kDip8, "封装：8 pin"), [](ListPackage& p) { p.drawRow = 17, p.drawPins = 8, p.drawFirst = true; }),
};

// The calibration-keeping windows: TP12fxxx draws the 8-pin seat before the
// image, TP16f630x the 14-pin seat after it.
constexpr std::array<ListPackage, 5> k12fPackages = {
    kDip40, kDip28, kDip18, kDip14,
    Derive(kDip8, [](ListPackage& p) { p.drawRow = 17, p.drawPins = 8, p.drawFirst = true; })};
constexpr std::array<ListPackage, 4> k630Packages = {
    kDip40, kDip28, kDip18, Derive(kDip14, [](ListPackage& p) { p.drawRow = 8, p.drawPins = 14, p.drawFlag = 1; })};

constexpr std::array<CaptionTable, 10> k12fNames = {kEE9,    kEE9,    Empty(), Empty(), Empty(),
                                                    Empty(), Empty(), Empty(), Empty(), Empty()};
constexpr std::array<CaptionTable, 10> k630Names = {kEE9,    Empty(), Empty(), Empty(), Empty(),
                                                    Empty(), Empty(), Empty(), Empty(), Empty()};

// TP16cxxx1: the "c" image of the socket's package first (the contact
// check's), then the working image. The 44-pin adapters take the images
// and masks the fixed-table OTP window programs the same parts through;
// the 8-pin seat gets its own mask (none would keep an earlier package's).
constexpr std::array<ListPackage, 7> kOtpPackages = {
    Derive(kDip40, [](ListPackage& p) { p.contactImage = "pic16dip40c.bit", p.image = "pic16dip40c.bit"; }),
    Derive(kDip28, [](ListPackage& p) { p.contactImage = "pic16dip28c.bit"; }),
    ListPackage{.code = 20, .image = "pic16dip20.bit", .vppPin = 14, .vccPin = 26, .gndPin = 15,
                .contactMask = kDip18Mask, .contactImage = "pic16dip18c.bit"},
    Derive(kDip18, [](ListPackage& p) { p.contactImage = "pic16dip18c.bit"; }),
    kDip8,
    kPlcc,
    kQfp};

// The configuration grid's names by "cfg=", bit 0 first.
constexpr std::array<CaptionTable, 5> kOtpNames = {
    CaptionTable{"FOSC0", "FOSC1", "WDTE", "PWPTE", "CP", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    CaptionTable{"FOSC0", "FOSC1", "WDTE", "PWPTE", "CP0", "CP1", "Reserved", "Reserved", "-", "-", "-", "-", "-",
                 "-", "-", "-"},
    CaptionTable{"FOSC0", "FOSC1", "WDTE", "PWPTE", "CP0", "CP1", "BODEN", "Reserved", "CP0", "CP1", "CP0", "CP1",
                 "CP0", "-", "-", "-"},
    CaptionTable{"FOSC0", "FOSC1", "FOSC2", "WDTE", "PWPTE", "MCLRE", "BODEN", "-", "CP", "CP", "BORV0", "BORV1",
                 "CP", "CP", "-", "-"},
    CaptionTable{"FOSC0", "FOSC1", "FOSC2", "WDTE", "PWPTE", "CP0", "CP1", "MCLRE", "CP0", "CP1", "CP0", "CP1", "CP0",
                 "CP1", "-", "-"}};

// The configuration grid's names: 2007h, 2008h, 2009h, each from bit 13
// down ("-": a bit without a name; the em dash of 2009h's bit 13 is a name).
constexpr std::array<const char*, 42> k882Names0 = {
    "DEBUG", "LVP",   "FCMEN", "IESO",  "BOREN1", "BOREN0", "CPD",   "CP",    "MCLRE", "PWRTE", "WDTEN",
    "FOSC2", "FOSC1", "FOSC0", "-",     "-",      "-",      "WRT1",  "WRT0",  "BOR4V", "-",     "-",
    "-",     "-",     "-",     "-",     "-",      "-",      "—",     "FCAL6", "FCAL5", "FCAL4", "FCAL3",
    "FCAL2", "FCAL1", "FCAL0", " POR2", "POR1",   "POR0",   "BOR2",  "BOR1",  "BOR0"};
constexpr std::array<const char*, 42> EmptyNames42() {
  std::array<const char*, 42> t{};
  for (auto& n : t) n = "";
  return t;
}
constexpr std::array<std::array<const char*, 42>, 10> k882Names = {
    k882Names0,     EmptyNames42(), EmptyNames42(), EmptyNames42(), EmptyNames42(),
    EmptyNames42(), EmptyNames42(), EmptyNames42(), EmptyNames42(), EmptyNames42()};
// The grid's names of 2007h by bit, bit 0 first.
constexpr std::array<CaptionTable, 10> k882WordNames = [] {
  std::array<CaptionTable, 10> tables{};
  for (size_t t = 0; t < tables.size(); ++t) {
    tables[t] = Empty();
    for (size_t bit = 0; bit < 14; ++bit) tables[t][bit] = k882Names[t][13 - bit];
  }
  return tables;
}();

}  // namespace

// ---- Capture -------------------------------------------------------------------------------

MidrangeRow CaptureListRow(const ListTable& table, const family::Selection& s) {
  if (s.variant < 0 || size_t(s.variant) >= table.rows.size()) throw std::out_of_range("row outside the table");
  MidrangeRow r = table.rows[size_t(s.variant)];
  ListKeys& k = r.list;
  k.listed = true;
  k.flaWords = s.GetParam("fla=");
  k.eeBytes = s.GetParam("ee=");
  k.writeWait = s.GetParam("dly=");
  // A "cfg=" past the window's tables the schema refuses at the set-up
  // (ListProfile); the engine's own use takes table 0 outside 0-9, and the
  // layout lookup no table past the window's (ProtectionOf).
  k.cfg = s.GetParam("cfg=");
  if (k.cfg < 0 || k.cfg > 9) k.cfg = 0;
  k.cf2 = std::max(0, s.GetParam("cf2="));
  k.pkg = s.GetParam("pkg=");
  r.layout = ConfigLayout::List;
  r.programLast = k.flaWords > 0 ? 2 * k.flaWords - 1 : 0;
  r.dataLast = k.eeBytes > 0 ? k.eeBytes - 1 : 0;
  for (const ListPackage& p : table.packages) {
    if (p.code != k.pkg) continue;
    k.package = &p;
    if (p.vppPin != 0) {
      r.vppPin = p.vppPin;
      r.vccPin = p.vccPin;
      r.gndPin = p.gndPin;
      r.contactMask = p.contactMask;
    }
    break;
  }
  const int vcc = s.GetParam("vcc=");
  switch (table.vcc) {
    case ListVcc::Line: k.vccMv = vcc != 0 ? vcc : 5000; break;
    case ListVcc::Fixed5000: k.vccMv = 5000; break;
    case ListVcc::AtLeast2500: k.vccMv = vcc >= 2500 ? vcc : 5000; break;
  }
  switch (table.end) {
    case ListEnd::Fixed4300: k.bufferEnd = 0x4300; break;
    case ListEnd::AfterData: k.bufferEnd = int32_t(kDataEepromBase) + std::clamp(k.eeBytes, 0, 256); break;
    // The hex window covers the program image: a HEX save and the checksum
    // take in the whole chip.
    case ListEnd::ProgramEnd: k.bufferEnd = std::max(r.programLast, 0); break;
  }
  // The keys hold what the window's schema declares (ListKeySchema); what
  // is left is the row's: no chip, or a hand-wired chip on a row without
  // pins of its own.
  if (s.variant == 0) {
    k.refusal = text::kNoChip;
  } else if (r.vppPin == 0) {
    k.refusal = text::kNoPackage;
  }
  return r;
}

family::KeySchema ListKeySchema(const ListTable& table) {
  family::KeySchema schema;
  std::vector<int> packages;
  for (const ListPackage& p : table.packages) packages.push_back(p.code);
  schema.keys = {
      // Program words below 4000h, data from 4200h: both inside the buffer and apart.
      {.key = "fla=", .required = true, .min = 1, .max = 0x2000},
      {.key = "ee=", .min = 0, .max = 256},
      {.key = "dly=", .min = 0, .max = 1000},
      // The caption tables: their bounds are the window's (ListProfile).
      {.key = "cfg="},
      {.key = "cf2="},
      // Without a package no image fits the chip: the frames would go out on
      // whatever image is loaded, with Vpp on a pin of the row.
      {.key = "pkg=", .required = true, .values = packages, .text = text::kBadPackage},
  };
  schema.images = {{.start = 0, .parts = {{"fla=", 2}}}, {.start = kDataEepromBase, .parts = {{"ee=", 1}}}};
  switch (table.vcc) {
    case ListVcc::Line:
      schema.keys.push_back({.key = "vcc=", .min = 0, .max = 5500});
      schema.vcc = {.key = "vcc=", .fallbackMv = 5000};
      break;
    case ListVcc::AtLeast2500:
      schema.keys.push_back({.key = "vcc=", .min = 0, .max = 5500});
      schema.vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500};
      break;
    case ListVcc::Fixed5000:
      schema.vcc = {.fallbackMv = 5000};
      break;
  }
  return schema;
}

namespace {

const std::array<MidrangeRow, kListRowCount>& F87xListRows() {
  static const auto rows = ListRows(P16f87xRows());
  return rows;
}

}  // namespace

const ListTable& P16fEETable() {
  static const ListTable t{F87xListRows(), kEEPackages, ListVcc::Line, ListEnd::Fixed4300};
  return t;
}

const ListTable& P16f87xaTable() {
  static const auto rows = ListRows(P16f87xRows(), "7: PIC16F876A 8k", "8: PIC16F877A 8k");
  static const ListTable t{rows, std::span<const ListPackage>(kEEPackages).first(5), ListVcc::Line,
                           ListEnd::AfterData};
  return t;
}

const ListTable& P16f628aTable() {
  static const ListTable t{F87xListRows(), k628aPackages, ListVcc::Fixed5000, ListEnd::Fixed4300};
  return t;
}

const ListTable& P12f16f6xxTable() {
  static const ListTable t{F87xListRows(), k6xxPackages, ListVcc::AtLeast2500, ListEnd::Fixed4300};
  return t;
}

const ListTable& P16fxTable() {
  static const auto rows = ListRows(P16f7xRows());
  static const ListTable t{rows, std::span<const ListPackage>(kEEPackages).first(5), ListVcc::Line,
                           ListEnd::ProgramEnd};
  return t;
}

const ListTable& P12fTable() {
  static const ListTable t{F87xListRows(), k12fPackages, ListVcc::AtLeast2500, ListEnd::Fixed4300};
  return t;
}

const ListTable& P16f630Table() {
  static const ListTable t{F87xListRows(), k630Packages, ListVcc::AtLeast2500, ListEnd::Fixed4300};
  return t;
}

const ListTable& P16f882Table() {
  static const ListTable t{F87xListRows(), k6xxPackages, ListVcc::AtLeast2500, ListEnd::AfterData};
  return t;
}

std::span<const std::array<const char*, 42>> P16f882ConfigNames() { return k882Names; }

const ListTable& P16cxxxTable() {
  static const auto rows = ListRows(P16c6xRows());
  static const ListTable t{rows, kOtpPackages, ListVcc::Fixed5000, ListEnd::ProgramEnd};
  return t;
}

std::span<const CaptionTable> Pic16cxxxConfigNames() { return kOtpNames; }

std::span<const CaptionTable> P12fxConfigNames() { return k12fNames; }
std::span<const CaptionTable> P16f630ConfigNames() { return k630Names; }

std::span<const CaptionTable> Pic16fEEConfigNames() { return kEENames; }
std::span<const CaptionTable> Pic16f87xaConfigNames() { return k87xaNames; }
std::span<const CaptionTable> P16f628aConfigNames() { return k628aNames; }
std::span<const CaptionTable> P12f16f6xxConfigNames() { return k6xxNames; }
std::span<const CaptionTable> Pic16fConfigNames() { return kFNames; }
std::span<const CaptionTable> Pic16fConfig2Names() { return kF2Names; }

// ---- Window descriptions ------------------------------------------------------------------

namespace {

// The boxes of 2007h's bits the chosen part does not have (its
// configuration table row's unimplemented bits; none known without a row):
// the PIC16F873A-877A have code protection in bit 13 alone, and boxes that
// caption bits 4, 5 and 12 "CP0"/"CP1" would protect nothing.
int64_t LackedBoxes(const family::Selection& s) {
  const proto::ConfigLocation* word = family::ConfigLocationOf(s, "2007h");
  return word ? int64_t(~word->implemented & 0x3FFF) : 0;
}

// Boxes 15 and 16 (bits 14 and 15) are not the chip's, nor those of the
// bits the part lacks.
int64_t TopBoxes(const MidrangeRow&, const family::Selection& s) { return 0xC000 | LackedBoxes(s); }

// The PIC16F87x window's checks, texts and levels, with the list-driven
// window's command form, entry order and recipes.
MidrangeWindow ListBase(CommandForm form, EntryOrder entry, WordWriteRecipe word, DataByteRecipe data) {
  MidrangeWindow m = P16f87xWindow();
  m.icsp.form = form;
  m.icsp.entry = entry;
  m.icsp.word = word;
  m.icsp.dataByte = data;
  m.verifyLevels.clear();
  m.setup = {};
  m.setup.disabledBoxes = TopBoxes;
  m.bufferEnd = -1;
  m.list = ListDriven{};
  return m;
}

const std::vector<VerifyLevel> kVerifyLevels = {{"校对电压5.0V", 0}, {"校对电压3.3V", 3300}, {"校对电压2.5V", 2500}};

}  // namespace

const MidrangeWindow& P16fEEWindow() {
  static const MidrangeWindow w = [] {
    // Load, read and increment in the F0h form; Begin Programming Only (18h)
    // and the bulk-erase pair plain.
    MidrangeWindow m = ListBase(CommandForm::F0, EntryOrder::VccFirstNoGround,
                                {cmd::BeginProgramOnly, OpWait1ms, 1, std::nullopt},
                                {cmd::BeginProgramOnly, OpWait10ms, 1, std::nullopt});
    m.texts.written = text::kWritten;
    m.verifyLevels = kVerifyLevels;
    m.setup.groundRowPin = true;
    m.speed = true;
    ListDriven& l = *m.list;
    l.captions = kEENames;
    const EraseRecipes old = OldBulkErase(0xF2, 0xF3, 0xF0, 0xF6);
    l.program = old.program;
    l.data = old.data;
    l.all = old.all;
    l.chip = {Cmd(0xF9), CmdData(0xF2, 0xFFFF), Cmd(0xF8), Wait(OpWait100ms, 3)};
    l.eraseItems = {{0}, {1}, {0, 1}, {2, 1}};
    l.chipEraseUpToEe = 1;
    return m;
  }();
  return w;
}

const MidrangeWindow& P16f87xaWindow() {
  static const MidrangeWindow w = [] {
    // Each word closed by End Programming (17h).
    MidrangeWindow m = ListBase(CommandForm::Plain, EntryOrder::VccFirstWait,
                                {cmd::BeginProgramOnly, OpWait1ms, 1, uint8_t(0x17)},
                                {cmd::BeginProgramOnly, OpWait10ms, 1, uint8_t(0x17)});
    m.texts.written = text::kWritten;
    m.texts.writingConfig = text::kWritingIds;
    m.speed = true;
    ListDriven& l = *m.list;
    l.captions = k87xaNames;
    l.configWrite = ConfigWrite::IdsThenBegin;
    // Chip Erase (1Fh) after Load Data (program and data) or Load
    // Configuration (the configuration and IDs too).
    l.program = {CmdData(cmd::LoadProgram, 0x3FFF), Cmd(0x1F), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
    l.all = {CmdData(cmd::LoadConfiguration, 0x3FFF), Cmd(0x1F), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
    l.eraseItems = {{0}, {2}};
    return m;
  }();
  return w;
}

const MidrangeWindow& P16f628aWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m = ListBase(CommandForm::Plain, EntryOrder::VppFirst,
                                {cmd::BeginEraseProgram, OpWait1ms, 1, std::nullopt},
                                {cmd::BeginEraseProgram, OpWait10ms, 1, std::nullopt});
    m.texts.written = text::kWritten;
    m.speed = true;
    ListDriven& l = *m.list;
    l.captions = k628aNames;
    l.configBlankMask = 0x31FF;
    l.program = {Cmd(cmd::BulkEraseProgram), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
    l.data = {Cmd(cmd::BulkEraseData), Cmd(cmd::BeginEraseProgram), Wait(OpWait10ms)};
    l.chip = {Cmd(0xF9), CmdData(0xF2, 0xFFFF), Cmd(0xF8), Wait(OpWait100ms, 3)};
    l.eraseItems = {{0}, {1}, {0, 1}};
    l.chipEraseUpToEe = 0;
    return m;
  }();
  return w;
}

const MidrangeWindow& P12f16f6xxWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m = ListBase(CommandForm::Plain, EntryOrder::VppFirstNoGround,
                                {cmd::BeginEraseProgram, OpWait1ms, 1, std::nullopt},
                                {cmd::BeginEraseProgram, OpWait10ms, 1, std::nullopt});
    m.texts.written = text::kWritten;
    m.setup.groundRowPin = true;
    ListDriven& l = *m.list;
    l.captions = k6xxNames;
    l.configBlankMask = 0x31FF;
    l.configReadMask = 0x3FFF;
    l.fastHalves = true;
    // The self-timed bulk erases, 20 ms each.
    l.program = {Cmd(cmd::BulkEraseProgram), Wait(OpWait10ms, 2)};
    l.data = {Cmd(cmd::BulkEraseData), Wait(OpWait10ms, 2)};
    l.eraseItems = {{0}, {1}, {0, 1}};
    return m;
  }();
  return w;
}

const MidrangeWindow& P16fxWindow() {
  static const MidrangeWindow w = [] {
    // The PIC16F7x window's word write (F2h, F8h, 3 ms, FEh, F6h) and texts;
    // Load Configuration plain, 16 words a reply, the second word at 2008h
    // read with the first.
    MidrangeWindow m = P16f7xWindow();
    m.icsp.plainLoadConfiguration = true;
    m.icsp.blockWords = 16;
    m.icsp.configWords = 9;
    m.erase = EraseStyle::Areas;
    m.texts.blank = text::kBlank;
    m.verifyLevels.clear();  // verify at the line's level
    m.setup = {};
    m.setup.disabledBoxes = TopBoxes;
    m.list = ListDriven{};
    ListDriven& l = *m.list;
    l.captions = kFNames;
    l.captions2 = kF2Names;
    l.deviceIdMask = 0x3FFF;
    l.fixedWordWait = true;
    // Load Configuration, Bulk Erase (09h), then Begin Programming (08h),
    // which starts the PIC16F7x's chip erase (without it nothing is erased),
    // 300 ms.
    l.all = {CmdData(cmd::LoadConfiguration, 0x2000), Cmd(cmd::BulkEraseProgram), Cmd(0xF8), Wait(OpWait100ms, 3)};
    l.eraseItems = {{2}};
    return m;
  }();
  return w;
}

namespace {

// Boxes 13-16 (bits 12-15: the band-gap bits and two bits the chip has
// not) are the chip's own; the bits the part lacks are not the user's.
int64_t CalibrationBoxes(const MidrangeRow&, const family::Selection& s) { return 0xF000 | LackedBoxes(s); }

// The calibration-keeping windows: MCLR at Vihh before VDD (ground, Vpp,
// mode, Vcc), each word by Begin Programming (08h) and the line's wait.
// The parts' bulk erases time themselves: a command sent before the erase
// time has passed (the 08h that older parts want after 09h) cuts it
// short, so each erase is its command and the wait alone. The chip erase
// runs with the address counter in the configuration area, the one place
// from which the bulk erase takes the configuration word and the IDs too.
MidrangeWindow CalibrationWindow(std::span<const CaptionTable> captions) {
  MidrangeWindow m = ListBase(CommandForm::Plain, EntryOrder::VppFirst,
                              {cmd::BeginEraseProgram, OpWait1ms, 1, std::nullopt},
                              {cmd::BeginEraseProgram, OpWait10ms, 1, std::nullopt});
  m.texts.written = text::kWritten;
  m.texts.writingConfig = text::kWritingConfigC6x;
  m.texts.configWritten = "";
  m.setup.disabledBoxes = CalibrationBoxes;
  ListDriven& l = *m.list;
  l.captions = captions;
  l.configBlankMask = 0x01FF;
  l.keepsCalibration = true;
  l.cpMask = 0x0080;   // CP, bit 7 (PIC12F629/675, PIC16F630/676)
  l.cpdMask = 0x0100;  // CPD, bit 8
  l.program = {Cmd(cmd::BulkEraseProgram), Wait(OpWait10ms)};
  l.data = {Cmd(cmd::BulkEraseData), Wait(OpWait10ms)};
  l.chip = {CmdData(cmd::LoadConfiguration, 0x3FFF), Cmd(0xF9), Wait(OpWait100ms, 3)};
  l.eraseItems = {{0}, {1}, {0, 1}};
  l.chipEraseUpToEe = 1;
  return m;
}

}  // namespace

const MidrangeWindow& P16f882Window() {
  static const MidrangeWindow w = [] {
    // MCLR at Vihh before VDD; each word by Begin Programming (08h), the
    // line's wait (two steps when it gives none), End Programming (0Ah).
    MidrangeWindow m = ListBase(CommandForm::Plain, EntryOrder::VppFirstNoGround,
                                {cmd::BeginEraseProgram, OpWait1ms, 1, uint8_t(0x0A)},
                                {cmd::BeginEraseProgram, OpWait10ms, 1, uint8_t(0x0A)});
    m.icsp.configWords = 10;  // 2000h-2009h
    m.texts.written = text::kWritten;
    m.texts.writingConfig = text::kWritingConfigShort;
    m.texts.configWritten = text::kOk;
    m.setup.groundRowPin = true;
    m.setup.disabledBoxes = nullptr;
    ListDriven& l = *m.list;
    l.configBlankMask = 0x31FF;
    l.bitNames = k882WordNames;
    l.defaultWordWait = 2;
    l.gridWords = 3;
    l.gridWrittenWords = 2;
    // The self-timed bulk erases, 20 ms each.
    l.program = {Cmd(cmd::BulkEraseProgram), Wait(OpWait10ms, 2)};
    l.data = {Cmd(cmd::BulkEraseData), Wait(OpWait10ms, 2)};
    l.eraseItems = {{0}, {1}, {0, 1}};
    return m;
  }();
  return w;
}

const MidrangeWindow& P16cxxxWindow() {
  static const MidrangeWindow w = [] {
    // The PIC16C6x/7x window's OTP words (pulses, read-back, over-
    // programming), entered without the ICSP mode select.
    MidrangeWindow m = P16c6xWindow();
    m.icsp.entry = EntryOrder::VccFirstNoMode;
    m.verifyLevels.clear();
    m.setup = {};
    m.texts.notConnected = text::kNotConnectedC6x;
    m.texts.writingConfig = text::kWritingConfig;
    m.texts.configWritten = "";
    m.list = ListDriven{};
    m.list->configGrid = true;
    m.list->bitNames = kOtpNames;
    return m;
  }();
  return w;
}

const MidrangeWindow& P12fWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m = CalibrationWindow(k12fNames);
    m.list->fastHalves = true;
    return m;
  }();
  return w;
}

const MidrangeWindow& P16f630Window() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m = CalibrationWindow(k630Names);
    m.speed = true;  // "慢速写" doubles the wait
    return m;
  }();
  return w;
}

// ---- Profiles ----------------------------------------------------------------------------

namespace {

const auto Button = family::OperationButton;

Control ConfigBoxes(std::span<const CaptionTable> captions) {
  static const char* kNames[] = {"CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox5",  "CheckBox6",
                                 "CheckBox7",  "CheckBox8",  "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",
                                 "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16"};
  Control c{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = "配置Config(打勾编程为0)",
            .option = option::kConfig, .initial = 0, .columns = 2};
  for (int i = 0; i < 16; ++i) {
    c.items.push_back(captions[0][size_t(i)]);
    c.itemNames.push_back(kNames[i]);
  }
  return c;
}

Control EraseItems(std::vector<const char*> items, int initial) {
  return {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "擦除方式", .option = option::kEraseMode,
          .items = std::move(items), .initial = initial, .enabledBy = option::kHasData};
}

Control SpeedList() {
  return {.kind = ControlKind::Combo, .name = "Speed", .option = option::kSpeed, .items = {"快速写", "慢速写"}};
}

struct Parts {
  const char* idLabel = "用户识别码(读/写) ";
  const char* deviceLabel = "厂家识别码(只读)";
  bool label3 = true;
  bool data = true;
};

std::vector<Control> Common(std::span<const CaptionTable> captions, const Parts& parts) {
  std::vector<Control> c = {ConfigBoxes(captions)};
  if (parts.label3) c.push_back({.kind = ControlKind::Label, .name = "Label3", .caption = "Config = ffff"});
  c.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = parts.idLabel});
  c.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"});
  c.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = parts.deviceLabel});
  c.push_back({.kind = ControlKind::ReadOnly, .name = "Edit2", .option = option::kDeviceId});
  c.push_back(Button("RdConfig", "读配置位", op::ReadConfig));
  c.push_back(Button("WtConfig", "写配置位", op::WriteConfig));
  if (parts.data) {
    Control rd = Button("RdData", "读数据", op::ReadData), wr = Button("WrData", "写数据", op::WriteData);
    rd.enabledBy = wr.enabledBy = option::kHasData;
    c.push_back(rd);
    c.push_back(wr);
  }
  for (Control b : {Button("ReadToFile", "读程序", op::Read), Button("Write", "写程序", op::Write),
                    Button("Blank", "检查空片", op::Blank), Button("Erase", "擦  除", op::Erase),
                    Button("Verify", "校对", op::Verify)})
    c.push_back(b);
  return c;
}

std::vector<AutoStepSpec> Steps(bool data) {
  std::vector<AutoStepSpec> s = {
      {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
      profile::Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
      profile::Step("write", "CheckBoxWrite", "写程序", op::Write),
      profile::Step("verify", "CheckBoxVer", "校对", op::Verify)};
  if (data) {
    AutoStepSpec d = profile::Step("data", "CheckBoxrWrData", "写数据", op::WriteData);
    d.enabledBy = option::kHasData;
    d.untickedWhileDisabled = true;  // a line without data EEPROM shows no data step ticked
    s.push_back(d);
  }
  s.push_back(profile::Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig));
  return s;
}

// "cfg=" (and "cf2=" where the window captions a second word) names one of
// the window's caption tables (or grids of names): a line with a value
// past them is refused at the set-up, before
// anything reaches the chip (the window once took table 0 for it, and a
// layout that was not the part's). A line without the key takes table 0.
void BoundTableKeys(family::KeySchema& keys, const MidrangeWindow& window) {
  const ListDriven& l = *window.list;
  const size_t tables = l.bitNames.empty() ? l.captions.size() : l.bitNames.size();
  for (family::KeyRule& k : keys.keys) {
    if (std::string_view(k.key) == "cfg=" && tables > 0) {
      k.min = 0;
      k.max = int64_t(tables) - 1;
    }
    if (std::string_view(k.key) == "cf2=" && !l.captions2.empty()) {
      k.min = 0;
      k.max = int64_t(l.captions2.size()) - 1;
    }
  }
}

family::WindowProfile ListProfile(const char* cls, const char* caption, const ListTable& table,
                                  const MidrangeWindow& window) {
  family::WindowProfile p = profile::Base(cls, caption, table.rows, std::make_shared<MidrangeEngine>(window));
  p.autoGroupName = "GroupBox2";
  p.keys = ListKeySchema(table);
  BoundTableKeys(p.keys, window);
  if (!window.otp) p.worksProtected = {{.op = op::Erase, .sentence = kMidrangeEraseClears}};
  p.capture = [&table](const family::Selection& s) -> std::any { return CaptureListRow(table, s); };
  // A chip wired by hand: no contact check and no wait for the next one.
  p.contactMask = [](const std::any& row) {
    const auto& r = std::any_cast<const MidrangeRow&>(row);
    return r.list.package && r.list.package->noContact ? uint64_t(0) : r.contactMask;
  };
  p.singlePassRow = [](const std::any& row) {
    const auto& r = std::any_cast<const MidrangeRow&>(row);
    return r.list.package != nullptr && r.list.package->noContact;
  };
  return p;
}

void Append(std::vector<Control>& to, std::vector<Control> more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace

const family::WindowProfile& P16fEEProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16fEEx", "P16fEEx", P16fEETable(), P16fEEWindow());
    p.controls = Common(kEENames, {});
    Append(p.controls, {EraseItems({"程序区", "数据区", "程序+数据", "程序+数据+配置"}, 3), SpeedList(),
                        profile::VerifyVolt(P16fEEWindow().verifyLevels),
                        {.kind = ControlKind::Label, .name = "Label4", .caption = "数据缓冲区地址：4200h"}});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f87xaProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16f87xa1", "P16f87xa1", P16f87xaTable(), P16f87xaWindow());
    p.controls = Common(k87xaNames, {});
    Append(p.controls, {EraseItems({"程序+数据", "程序+数据+配置"}, 1), SpeedList()});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f628aProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16f628a1", "P16f628a1", P16f628aTable(), P16f628aWindow());
    p.cancelName = "";  // closed through its border
    p.controls = Common(k628aNames, {});
    Append(p.controls, {EraseItems({"程序区", "数据区", "程序+数据"}, 2), SpeedList(),
                        {.kind = ControlKind::Label, .name = "Label4", .caption = "数据缓冲区地址：4200h"}});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P12f16f6xxProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP12f16f6xx1", "P12f16f6xx1", P12f16f6xxTable(), P12f16f6xxWindow());
    p.controls = Common(k6xxNames, {});
    Append(p.controls, {EraseItems({"程序区", "数据区", "程序+数据"}, 2),
                        {.kind = ControlKind::Check, .name = "CheckBox17", .caption = "快速写",
                         .option = option::kFastWrite},
                        {.kind = ControlKind::Label, .name = "Package", .caption = "Package",
                         .option = option::kPackage}});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16fxProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16fx", "P16fx", P16fxTable(), P16fxWindow());
    p.cancelName = "";
    p.controls = Common(kFNames, {.idLabel = "用户码 ", .deviceLabel = "MFG", .label3 = false, .data = false});
    p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox3", .caption = "Config2",
                          .option = option::kConfig2, .items = {"-", "-", "-"},
                          .itemNames = {"CheckBox17", "CheckBox18", "CheckBox19"}, .enabledBy = option::kHasConfig2});
    p.autoSteps = Steps(false);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f882Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16f882n", "P16f882n", P16f882Table(), P16f882Window());
    p.modelName = "";
    p.cancelName = "";
    // The grid itself is the window's (families/pic/ui/ListWindows.cpp).
    p.controls = {{.kind = ControlKind::Label, .name = "Label3", .caption = "配置：(用鼠标点击设置0/1)"},
                  {.kind = ControlKind::Edit, .name = "ConfigMsg", .text = "索引"},
                  {.kind = ControlKind::Label, .name = "Package", .caption = "Package", .option = option::kPackage},
                  {.kind = ControlKind::Label, .name = "Label1", .caption = "用户识别码 "},
                  {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"},
                  {.kind = ControlKind::Label, .name = "Label2", .caption = "厂家识别码"},
                  {.kind = ControlKind::ReadOnly, .name = "Edit2", .option = option::kDeviceId},
                  Button("RdConfig", "读配置", op::ReadConfig),
                  Button("WtConfig", "写配置", op::WriteConfig)};
    Control rd = Button("RdData", "读数据", op::ReadData), wr = Button("WrData", "写数据", op::WriteData);
    rd.enabledBy = wr.enabledBy = option::kHasData;
    Append(p.controls, {rd, wr, EraseItems({"程序区", "数据区", "程序+数据"}, 2),
                        Button("ReadToFile", "读程序", op::Read), Button("Write", "写程序", op::Write),
                        Button("Blank", "检查空片", op::Blank), Button("Erase", "擦  除", op::Erase),
                        Button("Verify", "校对", op::Verify)});
    p.autoSteps = Steps(true);
    p.autoSteps.back().caption = "写配置";
    return p;
  }();
  return p;
}

const family::WindowProfile& P16cxxxProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16cxxx1", "P16cxxx1", P16cxxxTable(), P16cxxxWindow());
    p.modelName = "";
    p.cancelName = "";
    Control grid{.kind = ControlKind::Grid, .name = "StringGrid1", .option = option::kConfig, .initial = 0xFFFF};
    for (const char* name : kOtpNames[0]) grid.items.push_back(name);
    p.controls = {{.kind = ControlKind::Label, .name = "Label2", .caption = "配置："},
                  grid,
                  {.kind = ControlKind::Label, .name = "Label1", .caption = "用户码ID: "},
                  {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"},
                  Button("ReadToFile", "读程序", op::Read),
                  Button("Blank", "检查空片", op::Blank),
                  Button("Write", "写程序", op::Write),
                  Button("Verify", "校对", op::Verify),
                  Button("RdConfig", "读配置位", op::ReadConfig),
                  Button("WtConfig", "写配置位", op::WriteConfig)};
    p.autoSteps = {profile::Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
                   profile::Step("write", "CheckBoxWrite", "写程序", op::Write),
                   profile::Step("verify", "CheckBoxVer", "校对", op::Verify),
                   profile::Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig)};
    return p;
  }();
  return p;
}

const family::WindowProfile& P12fProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP12fxxx", "P12fxxx", P12fTable(), P12fWindow());
    // Its erase refuses a protected part: the calibration word reads 0000h
    // there and could not be kept through the bulk erase.
    p.worksProtected.clear();
    p.controls = Common(k12fNames, {});
    Append(p.controls, {EraseItems({"程序区", "数据区", "程序+数据"}, 2),
                        {.kind = ControlKind::Check, .name = "CheckBox17", .caption = "快速写",
                         .option = option::kFastWrite},
                        {.kind = ControlKind::Label, .name = "Label4", .caption = "数据缓冲区地址：4200h"}});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f630Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = ListProfile("TP16f630x", "P16f630x", P16f630Table(), P16f630Window());
    // Its erase refuses a protected part, as the TP12fxxx window's.
    p.worksProtected.clear();
    p.cancelName = "";
    p.controls = Common(k630Names, {});
    Append(p.controls, {EraseItems({"程序区", "数据区", "程序+数据"}, 2), SpeedList(),
                        {.kind = ControlKind::Label, .name = "Label4", .caption = "数据缓冲区地址：4200h"}});
    p.autoSteps = Steps(true);
    return p;
  }();
  return p;
}

}  // namespace pic
