// Every device-list name a PIC window is offered, through Blank, Read and
// Auto of a blank, unprotected chip: the PIC lines of our device lists on
// their own chips, and the parts the list windows' caption tables (and the
// fixed baseline windows' rows) are made for, on a chip of the window's
// own kind, the line's program size cut to 64 words. A name whose
// protection layout a table gives is never refused, and the layout it
// takes is gputils' (every _CP_ setting of the part's processor header
// reads as protected, _CP_OFF does not; the _CPD_/_DP_ settings protect
// the data EEPROM). A name no table gives is refused before anything
// reaches the chip, Auto before its first step.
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
  };
  return t;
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
// no header of the part with code-protection settings.
bool CheckAgainstGputils(const std::string& model, const std::optional<pic::CodeProtection>& cp) {
  if (model.rfind("PIC", 0) != 0) return false;
  std::string gp = model.substr(3, model.find(' ') - 3);
  for (char& c : gp) c = char(std::tolower(static_cast<unsigned char>(c)));
  const std::map<std::string, uint32_t> symbols = testsupport::GpasmHeaderSymbols(gp);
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
      EXPECT_EQ(w.StatusText(), pic::kProtectionUnknownText);
    }
    EXPECT_EQ(Passes(), passes);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0) << "a supply switched on";
    for (uint32_t i = 0; i < code.cells; ++i) ASSERT_EQ(code.read(i), i & 0xFF) << "word " << i;
  }
  std::printf("[coverage] PIC name sweep: %zu names no table gives, refused before the chip changes\n",
              RefusedNames().size());
}

}  // namespace name_sweep
}  // namespace
