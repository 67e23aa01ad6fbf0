// Every device-list name a PIC window is offered, through Blank, Read and
// Auto of a blank, unprotected chip: the PIC lines of our device lists on
// their own chips, and the parts the list windows' caption tables (and the
// fixed baseline windows' rows) are made for, on a chip of the window's
// own kind, the line's program size cut to 64 words. A name whose
// protection layout a table gives is never refused, and the layout it
// takes is gputils' (every _CP_ setting of the part's processor header
// reads as protected, _CP_OFF does not; the _CPD_/_DP_ settings protect
// the data EEPROM). A name no table gives is refused before anything
// reaches the chip, Auto before its first step, with the part's name.
//
// The PIC17C4x window and the fixed midrange windows (TP16c8x, TP16f87x,
// TP16f628x, TP16f7x1, TP16c6x) take a layout only from a table that
// names the part: the configuration table, or the fixed row made for it.
// Every part such a table gives runs on an unprotected chip (not refused)
// and on a fully protected one (every read refused, never "OK").
#include <QCheckBox>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Dispatcher.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/pic/BaselineEngine.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/MidrangeEngine.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "support/Conformance.h"
#include "support/Gputils.h"
#include "support/ProgramBench.h"

namespace {
namespace name_sweep {

namespace op = family::op;
using testsupport::ConformanceCase;

// A name the device lists may give a window: its line and the chip seated.
struct Name {
  std::string line;
  std::string seat;
  bool fromTable = false;  // made for a caption table or row, on a chip of its window's kind
};

// The parts a window's tables are made for, on a chip of the window's kind.
struct TableNames {
  const char* key;
  int row;
  const char* keys;    // the line's other keys ("fla=64 ee=16 pkg=40")
  const char* seat;    // the catalogued chip of the window's kind
  int cfg;             // the caption table ("cfg="); -1: none (a fixed window)
  std::vector<const char*> parts;
};

const std::vector<TableNames>& Tables() {
  static const std::vector<TableNames> t = {
      // The PIC16CR83/84 table (DP, bit 7) and the PIC16F818/819 table.
      {"PIC16FEE", 8, "fla=64 ee=16 pkg=40", "PIC16F877", 5, {"PIC16CR83", "PIC16CR84"}},
      {"PIC16FEE", 8, "fla=64 ee=16 pkg=40", "PIC16F877", 8, {"PIC16F818", "PIC16F819", "PIC16F87", "PIC16F88"}},
      {"PIC1687XA", 8, "fla=64 ee=16 pkg=40", "PIC16F877A", 8, {"PIC16F818", "PIC16F819"}},
      // CP bit 6, CPD bit 7, DEBUG bit 12: the PIC16F91x/946.
      {"PIC12F6XX", 2, "fla=64 ee=16 pkg=14", "PIC16F684", 3,
       {"PIC16F913", "PIC16F914", "PIC16F916", "PIC16F917", "PIC16F946"}},
      {"PIC16F", 4, "fla=64 pkg=28", "PIC16F73", 6, {"PIC16F716"}},
      {"PIC16F", 4, "fla=64 pkg=28", "PIC16F73", 2, {"PIC16F72", "PIC16F76"}},
      // The OTP grid's tables: CP at bit 4; CP0/CP1 pairs; the PIC16C717/
      // 77x/78x; the 8-pin PIC12C67x.
      {"P16CXXX", 13, "fla=64 pkg=28", "PIC16C73B", 0, {"PIC16C710", "PIC16C711"}},
      {"P16CXXX", 13, "fla=64 pkg=28", "PIC16C73B", 2, {"PIC16C62B", "PIC16C63A", "PIC16C72A", "PIC16C715"}},
      {"P16CXXX", 13, "fla=64 pkg=28", "PIC16C73B", 3,
       {"PIC16C717", "PIC16C770", "PIC16C771", "PIC16C781", "PIC16C782"}},
      {"P16CXXX", 13, "fla=64 pkg=28", "PIC16C73B", 4, {"PIC12C671", "PIC12C672", "PIC12CE673", "PIC12CE674"}},
      // The baseline list windows: the PIC16F506 table and the PIC10F2xx one.
      {"PIC16F5XX", 3, "fla=64 pkg=14", "PIC16F505", 1, {"PIC16F506"}},
      {"PIC16F5XX", 3, "fla=64 pkg=14", "PIC16F505", 4,
       {"PIC10F200", "PIC10F202", "PIC10F204", "PIC10F206", "PIC10F220", "PIC10F222"}},
      // A line whose caption table names no protection bits: the part's row
      // of the configuration table gives them (DS41268, DS41250).
      {"PIC16F5XX", 3, "fla=64 pkg=14", "PIC16F505", 5, {"PIC16F506"}},
      {"PIC12F6XX", 2, "fla=64 ee=16 pkg=14", "PIC16F684", 4, {"PIC16F913"}},
      {"PIC16F5X", 1, "fla=64 pkg=18", "PIC16F54", -1, {"PIC16F59"}},
      // The parallel PIC16C5x rows: a revision without a table row.
      {"P16C54", 1, "", "PIC16C54", -1, {"PIC16C54B"}},
      // The fixed PIC12C508/509 rows: their EEPROM kin.
      {"P12C508", 1, "", "PIC12C508A", -1, {"PIC12CE518"}},
      {"P12C508", 2, "", "PIC12C509A", -1, {"PIC12CE519"}},
      // The PIC17C4x window: every part the configuration table gives it,
      // on a chip of its processor-mode layout (the PIC17C42 has no PM2).
      {"P17C4X", 1, "fla=64 pkg=40 pm=2", "PIC17C44", -1, {"PIC17C42A", "PIC17C43", "PIC17C44"}},
      {"P17C4X", 1, "fla=64 pkg=40 pm=2", "PIC17C42", -1, {"PIC17C42"}},
  };
  return t;
}

// The parts the fixed midrange windows' rows are made for, on a chip of
// the row's package and kind. The parts the configuration table has no
// row for take the row's own layout (its boxes' bits). Two names without a
// row on the calibration windows, whose caption table gives their layout.
struct FixedName {
  const char* key;
  int row;
  const char* part;
  const char* seat;
  const char* keys = "";  // a list-driven window's keys
};
const std::vector<FixedName>& FixedNames() {
  static const std::vector<FixedName> f = {
      {"P16C84", 1, "PIC16C83", "PIC16C84"},     {"P16C84", 2, "PIC16C84", "PIC16C84"},
      {"P16C84", 2, "PIC16F84", "PIC16F84"},     {"P16C84", 3, "PIC16C86", "PIC16F84A"},
      {"P16C84", 3, "PIC16F86", "PIC16F84A"},    {"P16C84", 4, "PIC16F83", "PIC16F83"},
      {"P16C84", 5, "PIC16F84", "PIC16F84"},     {"P16C84", 7, "PIC16F86A", "PIC16F84A"},
      {"P16C84", 6, "PIC16F84A", "PIC16F84A"},   {"P16F87X", 1, "PIC16F870", "PIC16F873"},
      {"P16F87X", 2, "PIC16F871", "PIC16F877"},  {"P16F87X", 3, "PIC16F872", "PIC16F873"},
      {"P16F87X", 4, "PIC16F873", "PIC16F873"},  {"P16F87X", 5, "PIC16F874", "PIC16F877"},
      {"P16F87X", 7, "PIC16F876", "PIC16F873"},  {"P16F87X", 8, "PIC16F877", "PIC16F877"},
      {"P16F628", 1, "PIC16F627", "PIC16F628"},  {"P16F628", 2, "PIC16F628", "PIC16F628"},
      {"P16F7X", 1, "PIC16F70", "PIC16F73"},     {"P16F7X", 2, "PIC16F71", "PIC16F77"},
      {"P16F7X", 3, "PIC16F72", "PIC16F73"},     {"P16F7X", 4, "PIC16F73", "PIC16F73"},
      {"P16F7X", 5, "PIC16F74", "PIC16F77"},     {"P16F7X", 7, "PIC16F76", "PIC16F73"},
      {"P16F7X", 8, "PIC16F77", "PIC16F77"},     {"P16C61", 1, "PIC16C64", "PIC16C64"},
      {"P16C61", 2, "PIC16C64A", "PIC16C74A"},   {"P16C61", 3, "PIC16C65", "PIC16C74A"},
      {"P16C61", 4, "PIC16C65A", "PIC16C74A"},   {"P16C61", 5, "PIC16C74", "PIC16C74A"},
      {"P16C61", 6, "PIC16C74A", "PIC16C74A"},   {"P16C61", 7, "PIC16C71", "PIC16C71"},
      {"P16C61", 8, "PIC16C61", "PIC16C71"},     {"P16C61", 9, "PIC16C620", "PIC16C622"},
      {"P16C61", 10, "PIC16C621", "PIC16C622"},  {"P16C61", 11, "PIC16C622", "PIC16C622"},
      {"P16C61", 12, "PIC16C62", "PIC16C73B"},   {"P16C61", 13, "PIC16C73", "PIC16C73B"},
      {"P16C61", 14, "PIC16C72", "PIC16C73B"},   {"P16C61", 15, "PIC16C76", "PIC16C73B"},
      {"P16C61", 16, "PIC16C77", "PIC16C74A"},
      // The calibration windows' caption table for a part without a row:
      // CP bit 7 and CPD bit 8 (their CP mask alone once left its data
      // EEPROM readable "OK" under CPD).
      {"PIC12F", 2, "PIC12F675-I", "PIC12F675", "fla=64 ee=16 dly=3 pkg=8"},
      {"PIC16F630", 2, "PIC16F676-I", "PIC16F676", "fla=64 ee=16 dly=3 pkg=14"},
  };
  return f;
}

std::string FixedLine(const FixedName& f) {
  return std::string("MPU MICROCHIP ") + f.part + " [" + f.key + "]," + f.key + " " + std::to_string(f.row) +
         (*f.keys ? std::string(" ") + f.keys : std::string());
}

// Names whose window's table names no protection bits: refused.
struct Refused {
  const char* line;
  const char* seat;
};
const std::vector<Refused>& RefusedNames() {
  static const std::vector<Refused> r = {
      // Names of no part (no row of the configuration table) on caption
      // tables without captions (cfg=5, cfg=4): a baseline one was once
      // erased by Auto before its blank check refused it.
      {"MPU MICROCHIP PIC16F5X6 [CFG5],PIC16F5XX 3 fla=1024 cfg=5 pkg=14", "PIC16F505"},
      {"MPU MICROCHIP PIC16F9X3 [CFG4],PIC12F6XX 2 fla=64 ee=16 cfg=4 pkg=14", "PIC16F684"},
      // Names no table gives on the PIC17C4x window and on fixed rows made
      // for other parts: each once took the window's (or the row's) layout.
      {"MPU MICROCHIP PIC17C45,P17C4X 1 fla=64 pkg=40 pm=2", "PIC17C44"},
      {"MPU MICROCHIP PIC16F879 [P16F87X],P16F87X 8", "PIC16F877"},
      {"MPU MICROCHIP PIC16F629 [P16F628],P16F628 2", "PIC16F628"},
      {"MPU MICROCHIP PIC16F85 [P16C84],P16C84 5", "PIC16F84"},
      {"MPU MICROCHIP PIC16F79 [P16F7X],P16F7X 8", "PIC16F77"},
      {"MPU MICROCHIP PIC16C79 [P16C61],P16C61 16", "PIC16C74A"},
  };
  return r;
}

// Lines whose "cfg=" (or "cf2=") names no table of their window: refused at
// the set-up, before anything reaches the chip (each once took table 0).
const std::vector<Refused>& PastTheTables() {
  static const std::vector<Refused> r = {
      {"MPU MICROCHIP PIC16C73B [CFG5],P16CXXX 13 fla=64 cfg=5 pkg=28", "PIC16C73B"},
      {"MPU MICROCHIP PIC16F877 [CFG10],PIC16FEE 8 fla=64 ee=16 cfg=10 pkg=40", "PIC16F877"},
      {"MPU MICROCHIP PIC16F737 [CF210],PIC16F 4 fla=64 cfg=7 cf2=10 pkg=28", "PIC16F737"},
      {"MPU MICROCHIP PIC16F505 [CFG10],PIC16F5XX 3 fla=64 cfg=10 pkg=14", "PIC16F505"},
      {"MPU MICROCHIP dsPIC30F2010 [CFG10],PIC30F 1 fla=64 pkg=28 cfg=10", "dsPIC30F2010"},
  };
  return r;
}

bool PicWindow(const std::string& key) {
  const app::DispatchKey* k = app::FindDispatchKey(key);
  return k && std::string(k->family) == "pic";
}

// The PIC lines of the trial device list, each with the catalogued part
// its listing chooses.
std::vector<Name> ListNames() {
  std::map<std::string, std::string> partOf;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    for (const std::string& l : e->listings) partOf[l] = e->part;
  std::vector<Name> names;
  std::ifstream in(std::string(MARLIX_TEST_DATA) + "/devlist/simulated.lst");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const testsupport::Listing l = testsupport::ParseListing(line);
    if (!PicWindow(l.key)) continue;
    std::string listing = line;
    if (const size_t open = line.find(" ["); open != std::string::npos && open < line.find(','))
      listing.erase(open, line.find(']', open) + 1 - open);
    const auto part = partOf.find(listing);
    if (part == partOf.end()) {
      ADD_FAILURE() << "no catalogued part for " << line;
      continue;
    }
    names.push_back({line, part->second});
  }
  return names;
}

std::vector<Name> TableNamesList() {
  std::vector<Name> names;
  for (const TableNames& t : Tables())
    for (const char* part : t.parts) {
      const std::string cfg = t.cfg >= 0 ? std::to_string(t.cfg) : std::string();
      std::string line = "MPU MICROCHIP ";
      line.append(part).append(" [").append(t.key);
      if (!cfg.empty()) line.append(" ").append(cfg);
      line.append("],").append(t.key).append(" ").append(std::to_string(t.row));
      if (*t.keys) line.append(" ").append(t.keys);
      if (!cfg.empty()) line.append(" cfg=").append(cfg);
      names.push_back({line, t.seat, true});
    }
  return names;
}

std::string DeviceList() {
  std::string list;
  for (const Name& n : ListNames()) list += n.line + "\n";
  for (const Name& n : TableNamesList()) list += n.line + "\n";
  for (const Refused& r : RefusedNames()) list += std::string(r.line) + "\n";
  for (const FixedName& f : FixedNames()) list += FixedLine(f) + "\n";
  for (const Refused& r : PastTheTables()) list += std::string(r.line) + "\n";
  return list;
}

// The layout the window's engine takes for its captured row.
std::optional<pic::CodeProtection> LayoutOf(TProfiledWindow& w) {
  const family::Selection& s = w.CapturedSelection();
  if (auto* m = dynamic_cast<const pic::MidrangeEngine*>(w.profile().engine.get()))
    return pic::ProtectionOf(m->window(), w.RowAs<pic::MidrangeRow>(), s);
  if (dynamic_cast<const pic::BaselineEngine*>(w.profile().engine.get()))
    return pic::ProtectionOf(w.RowAs<pic::BaselineRow>(), s);
  return pic::CodeProtectionOf(s);
}

// The layout against the part's processor header; false when gputils has
// no header of the part with code-protection settings. The PIC17C4x
// processor modes: only _PMC_MODE protects.
bool CheckAgainstGputils(const std::string& model, const std::optional<pic::CodeProtection>& cp) {
  if (model.rfind("PIC", 0) != 0) return false;
  std::string gp = model.substr(3, model.find(' ') - 3);
  for (char& c : gp) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::map<std::string, uint32_t> symbols = testsupport::GpasmHeaderSymbols(gp);
  if (const auto pmc = symbols.find("_PMC_MODE"); pmc != symbols.end()) {
    if (!cp || cp->location != "FE00h") return false;
    EXPECT_TRUE(cp->Protects(pmc->second)) << "_PMC_MODE reads as unprotected";
    for (const char* mode : {"_XMC_MODE", "_MC_MODE", "_MP_MODE"})
      if (const auto m = symbols.find(mode); m != symbols.end())
        EXPECT_FALSE(cp->Protects(m->second)) << mode << " reads as protected";
    return true;
  }
  const auto off = symbols.find("_CP_OFF");
  if (off == symbols.end() || !cp || (cp->location != "2007h" && cp->location != "0FFFh")) return false;
  EXPECT_FALSE(cp->Protects(off->second)) << "_CP_OFF reads as protected";
  for (const auto& [name, value] : symbols) {
    const bool code = name.rfind("_CP_", 0) == 0 && name != "_CP_OFF";
    const bool dataOn = name == "_CPD_ON" || name == "_DP_ON" || name == "_DATA_CP_ON";
    const bool dataOff = name == "_CPD_OFF" || name == "_DP_OFF" || name == "_DATA_CP_OFF";
    if (code) EXPECT_TRUE(cp->Protects(value)) << name << " reads as unprotected";
    if (dataOn) EXPECT_TRUE(cp->ProtectsData(value)) << name << " leaves the data EEPROM readable";
    if (dataOff) EXPECT_FALSE(cp->ProtectsData(value)) << name << " reads as a protected data EEPROM";
  }
  return true;
}

class PicNameSweep : public testsupport::ProgramBench {
 public:
  PicNameSweep() : ProgramBench(DeviceList()) {}
};

TEST_F(PicNameSweep, NoNameWhoseLayoutATableGivesIsRefused) {
  const bool gputils = testsupport::GputilsAvailable();
  std::vector<Name> names = ListNames();
  const size_t listed = names.size();
  for (const Name& n : TableNamesList()) names.push_back(n);
  int checked = 0;
  for (const Name& n : names) {
    SCOPED_TRACE(n.line);
    testsupport::UserRow row(*this, ConformanceCase{n.seat, n.line});
    const std::string why = row.Prepare();
    ASSERT_EQ(why, "") << "the name could not be run";
    TProfiledWindow& w = row.window();
    ASSERT_TRUE(w.HasRow()) << w.StatusText();
    const std::optional<pic::CodeProtection> cp = LayoutOf(w);
    EXPECT_TRUE(cp.has_value()) << "no layout";
    for (family::OpId id : {op::Blank, op::Read}) {
      ErrorFlag = 0;
      w.Run(id);
      EXPECT_EQ(ErrorFlag, 0) << "op " << id << ": " << w.StatusText();
    }
    ErrorFlag = 0;
    const int passes = Passes();
    w.RunAutoChain();
    EXPECT_EQ(Passes(), passes + 1) << "Auto: " << w.StatusText();
    EXPECT_EQ(ErrorFlag, 0) << "Auto: " << w.StatusText();
    if (gputils && n.fromTable) checked += CheckAgainstGputils(testsupport::ParseListing(n.line).model, cp);
  }
  if (gputils) EXPECT_GT(checked, 30) << "the tables' layouts against gputils' headers";
  std::printf("[coverage] PIC name sweep: %zu names run (%zu lines of simulated.lst, %zu made for the windows' "
              "tables), none refused; %d tables' layouts checked against gputils\n",
              names.size(), listed, names.size() - listed, checked);
}

// A name whose window's table names no protection bits: Blank, Read and
// Auto are refused with the reason before anything reaches the chip (Auto
// once erased a baseline part's program words and then refused).
TEST_F(PicNameSweep, ANameNoTableGivesIsRefusedBeforeTheChipChanges) {
  p().trace().setEnabled(true);
  for (const Refused& r : RefusedNames()) {
    SCOPED_TRACE(r.line);
    testsupport::UserRow row(*this, ConformanceCase{r.seat, r.line});
    ASSERT_EQ(row.Prepare(), "");
    TProfiledWindow& w = row.window();
    ASSERT_TRUE(w.HasRow());
    EXPECT_FALSE(LayoutOf(w).has_value());
    sim::ChipModel::Memory code = row.chip().memories()[0];
    for (uint32_t i = 0; i < code.cells; ++i) code.write(i, i & 0xFF);
    p().trace().clear();
    const int passes = Passes();
    for (int k = 0; k < 3; ++k) {
      ErrorFlag = 0;
      if (k < 2) w.Run(k == 0 ? op::Blank : op::Read);
      else w.RunAutoChain();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w.StatusText(), pic::ProtectionUnknownText(testsupport::ParseListing(r.line).model));
    }
    EXPECT_EQ(Passes(), passes);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0) << "a supply switched on";
    for (uint32_t i = 0; i < code.cells; ++i) ASSERT_EQ(code.read(i), i & 0xFF) << "word " << i;
  }
  std::printf("[coverage] PIC name sweep: %zu names no table gives, refused before the chip changes\n",
              RefusedNames().size());
}

// The parts the fixed rows and the PIC17C4x window's table give, each on an
// unprotected chip (a read of the code, and of the data EEPROM where the
// row has one, is not refused) and on a chip protected as its data sheet
// protects it (Read, Blank, Verify and the data read each refused, no
// pass). The layouts of the fixed rows' own parts against gputils.
TEST_F(PicNameSweep, FixedAndPic17PartsOnUnprotectedAndProtectedChips) {
  const bool gputils = testsupport::GputilsAvailable();
  std::vector<std::pair<std::string, std::string>> names;  // line, seat
  for (const FixedName& f : FixedNames()) names.emplace_back(FixedLine(f), f.seat);
  for (const Name& n : TableNamesList())
    if (n.line.find(",P17C4X ") != std::string::npos) names.emplace_back(n.line, n.seat);
  int checked = 0, runs = 0;
  for (const auto& [line, seat] : names) {
    SCOPED_TRACE(line);
    for (const bool protect : {false, true}) {
      SCOPED_TRACE(protect ? "protected" : "unprotected");
      testsupport::UserRow row(*this, ConformanceCase{seat, line});
      ASSERT_EQ(row.Prepare(), "");
      TProfiledWindow& w = row.window();
      ASSERT_TRUE(w.HasRow()) << w.StatusText();
      const std::optional<pic::CodeProtection> cp = LayoutOf(w);
      ASSERT_TRUE(cp.has_value()) << "no layout";
      if (protect) ASSERT_TRUE(row.chip().protectFully());
      const auto* m = dynamic_cast<const pic::MidrangeEngine*>(w.profile().engine.get());
      const bool data = m && w.RowAs<pic::MidrangeRow>().hasData();
      std::vector<family::OpId> ops = {op::Blank};
      if (data) ops.push_back(op::ReadData);
      if (protect) ops.insert(ops.end(), {op::Read, op::Verify});
      for (family::OpId id : ops) {
        ErrorFlag = 0;
        const int passes = Passes();
        w.Run(id);
        ++runs;
        EXPECT_EQ(ErrorFlag, protect ? 1 : 0) << "op " << id << ": " << w.StatusText();
        if (protect) {
          EXPECT_EQ(w.StatusText(), family::kChipProtectedText) << "op " << id;
          EXPECT_EQ(Passes(), passes);
        }
      }
      if (gputils && !protect) checked += CheckAgainstGputils(testsupport::ParseListing(line).model, cp);
    }
  }
  if (gputils) EXPECT_GT(checked, 30) << "the layouts against gputils' headers";
  std::printf("[coverage] PIC name sweep: %zu parts of the fixed rows and the PIC17C4x table, each on an "
              "unprotected and a protected chip (%d operations); %d layouts checked against gputils\n",
              names.size(), runs, checked);
}

// A line whose caption-table key names no table of its window: every
// operation refused, Auto before its first step, and nothing reaches the
// chip (no supply raised, the code as it was).
TEST_F(PicNameSweep, ATableKeyPastTheWindowsTablesIsRefusedBeforeTheChipChanges) {
  p().trace().setEnabled(true);
  for (const Refused& r : PastTheTables()) {
    SCOPED_TRACE(r.line);
    testsupport::UserRow row(*this, ConformanceCase{r.seat, r.line});
    row.Prepare();
    TProfiledWindow& w = row.window();
    sim::ChipModel::Memory code = row.chip().memories()[0];
    for (uint32_t i = 0; i < code.cells; ++i) code.write(i, i & 0xFF);
    p().trace().clear();
    const int passes = Passes();
    for (int k = 0; k < 3; ++k) {
      ErrorFlag = 0;
      if (k < 2) w.Run(k == 0 ? op::Blank : op::Read);
      else w.RunAutoChain();
      EXPECT_EQ(ErrorFlag, 1) << k << ": " << w.StatusText();
    }
    EXPECT_EQ(Passes(), passes);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0) << "a supply switched on";
    for (uint32_t i = 0; i < code.cells; ++i) ASSERT_EQ(code.read(i), i & 0xFF) << "word " << i;
  }
}

}  // namespace name_sweep
}  // namespace
