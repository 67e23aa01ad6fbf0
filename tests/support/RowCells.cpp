// The cells each operation of a window touches, and where a chip model
// keeps them.
#include "support/RowCells.h"

#include <QCheckBox>
#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>

#include "families/avr/AvrEngine.h"
#include "families/avr/AvrSpi.h"
#include "families/common/Profile.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/mcs51/Lp76x.h"
#include "families/mcs51/Lpc900.h"
#include "families/mcs51/ParallelTables.h"
#include "families/mcs51/Phi51Isp.h"
#include "families/mcs51/SyncMosRows.h"
#include "families/mcu_other/Cr80Engine.h"
#include "families/mcu_other/HoltekEngine.h"
#include "families/mcu_other/SonixFrame.h"
#include "families/memory/Microwire.h"
#include "families/memory/PackageEngine.h"
#include "families/memory/PageWrite.h"
#include "families/memory/SpiEngine.h"
#include "families/memory/X28c.h"
#include "families/memory/X5045Engine.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/Pic30Engine.h"
#include "families/pld/JtagEngine.h"
#include "families/pld/RowJtag.h"
#include "families/pld/Xc95Engine.h"
#include "proto/PartConfig.h"
#include "sim/ChipModel.h"
#include "testers/SramEngine.h"

namespace testsupport {

namespace {

namespace op = family::op;

struct Touch {
  unsigned writes = 0, reads = 0;
  bool clears = false;  // it writes the protection only to clear it (an unprotect)
};

// The shared operations by their meaning.
std::optional<Touch> SharedOp(family::OpId id) {
  switch (id) {
    case op::Read:
    case op::Blank:
    case op::Verify: return Touch{0, kArray};
    case op::Erase:
    case op::Write: return Touch{kArray, 0};
    case op::Protect: return Touch{kProtection, 0};
    case op::Unprotect: return Touch{kProtection, 0, true};
    case op::Identify: return Touch{0, kFactory};
    case op::ReadConfig: return Touch{0, kConfig};
    case op::WriteConfig: return Touch{kConfig, 0};
    case op::ReadData: return Touch{0, kData};
    case op::WriteData: return Touch{kData, 0};
    default: return std::nullopt;
  }
}

// What an operation does in some windows (beyond or instead of its shared
// meaning), and every family operation: the window classes it holds for,
// and the one part where it holds for one row's part only.
struct WindowOp {
  std::vector<const char*> windows;
  family::OpId op;
  Touch touch;
  const char* part = nullptr;
};

const std::vector<WindowOp>& WindowOps() {
  static const std::vector<WindowOp> table = {
      // ---- Shared operations that do more ---------------------------------------
      // "加密" has the write program the protection option of the last
      // program word.
      {{"TSn8p160x", "TSn8p260x"}, op::Write, {kArray | kProtection, 0}},
      // The CR80P110 has no option: its option write and identification row
      // write nothing (its option read reads the configuration space).
      {{"TCr80px00x"}, op::WriteConfig, {0, 0}, "CR80P110"},
      {{"TCr80px00x"}, mcu_other::kOtpRowOp, {0, 0}, "CR80P110"},

      // ---- memory ---------------------------------------------------------------
      {{"TActrans25x", "TAt25spi1", "TSst25xxx"}, memory::spiop::ReadStatus, {0, kProtection}},
      {{"TActrans25x", "TAt25spi1", "TSst25xxx"}, memory::spiop::WriteStatus, {kProtection, 0}},
      {{"TX5045x"}, memory::x5045op::ReadStatus, {0, kProtection}},
      {{"TX5045x"}, memory::x5045op::WriteStatus, {kProtection, 0}},
      {{"TX28cx1"}, memory::x28op::Checksum, {0, kArray}},
      {{"TSt93sxx"}, memory::mwop::WriteAll, {kArray, 0}},
      {{"TSt93sxx"}, memory::mwop::SetProtect, {kProtection, 0}},
      {{"TSt93sxx"}, memory::mwop::ClearProtect, {kProtection, 0, true}},
      {{"TSt93sxx"}, memory::mwop::ReadProtect, {0, kProtection}},
      {{"TF640x", "TP29f640x"}, memory::kOpReadProtection, {0, kProtectionRegister}},
      {{"TF640x", "TP29f640x"}, memory::kOpWriteProtection, {kProtectionRegister, 0}},
      {{"TF640x", "TP29f640x"}, memory::kOpLockBlocks, {kProtection, 0}},
      {{"TF640x", "TP29f640x", "Ti27cx"}, memory::kOpNoAction, {0, 0}},
      {{"TP28cx"}, memory::kOpNothing, {0, 0}},

      // ---- mcs51 ----------------------------------------------------------------
      {{"TAt89c5xwd"}, mcs51::op::ReadLock, {0, kProtection}},
      {{"TAt89c51rd2x", "TT89c51rc2x", "TT89c51rd2x", "TPhi87c591x"}, mcs51::op::ReadSecurity, {0, kProtection}},
      {{"TT89c51rc2x", "TT89c51rd2x"}, mcs51::op::ReadIdPage, {0, kFactory}},
      // The initialise mode of the P89C51/52 parts sets their status byte.
      {{"TPhi89c5x"}, mcs51::op::Init, {kConfig, 0}},
      {{"TPhi87lpx"}, mcs51::lp76xop::WriteUserCode, {kUserCode, 0}},
      {{"TPhi87lpx"}, mcs51::lp76xop::ReadUserCode, {0, kUserCode}},
      {{"TLpc90x", "TP89lpc932", "TP89lpc9xxSPI"}, mcs51::lpcop::Crc, {0, kArray}},
      {{"TP89lpc9xxSPI"}, mcs51::lpcop::Put232, {0, 0}},
      {{"TLpc90x"}, mcs51::lpcop::RunCode, {0, 0}},
      {{"TSPI51phi1"}, mcs51::phi51op::PutUart, {0, 0}},
      {{"TSPI51phi1"}, mcs51::phi51op::Nothing, {0, 0}},
      {{"TSPI51phi1"}, mcs51::phi51op::InitSer, {0, 0}},
      {{"TSPI51phi1"}, mcs51::phi51op::Sgets, {0, 0}},
      {{"TSPI51phi1"}, mcs51::phi51op::TestErase, {kArray, 0}},
      // The SM59R16A2's information-block commands ("Read inf", "Wr inf":
      // kOpReadInfo and kOpWriteInfo of families/mcs51/SerialIsp.h, whose
      // row count clashes with SyncMosRows.h's) carry no byte of the
      // window's.
      {{"TSm58isp1"}, family::op::kFamilyOps + 40, {0, 0}},
      {{"TSm58isp1"}, family::op::kFamilyOps + 41, {0, 0}},
      {{"TSm59064x", "TSm59128x"}, mcs51::op::IspErase, {kArray, 0}},
      {{"TSm59064x", "TSm59128x"}, mcs51::op::IspConfig, {kIspSize, 0}},
      {{"TSm59064x", "TSm59128x"}, mcs51::op::IspRead, {0, kIspSize}},

      // ---- mcu_other ------------------------------------------------------------
      // The identification row: the ID, the buffer's checksum and the
      // write-protect mark, in the configuration space.
      {{"TCr80px00x"}, mcu_other::kOtpRowOp, {kConfig, 0}},
      {{"THoltekOTP1"}, mcu_other::kFileInfoOp, {0, 0}},
      {{"TFreeScale1", "TSn8p260x", "TSamsug3x", "TSn8p160x"}, mcu_other::kProbeOp, {0, 0}},

      // ---- avr ------------------------------------------------------------------
      {{"TAtiny13x", "TAtiny1x", "TAtiny2313x", "TAtiny26par", "TAtiny28x", "TAtiny2x", "TAtmega48x", "TAtmegax"},
       avr::kReadCalibration,
       {0, kFactory}},
      {{"TAt90s2323x", "TAtiny2x"}, avr::kResetTest, {0, 0}},

      // ---- pic ------------------------------------------------------------------
      // The serial number goes into the buffer's program words.
      {{"TP16c6x"}, pic::kSerialOp, {kArray, 0}},
      {{"TPic30fx"}, pic::pic30op::Isp, {0, 0}},
      {{"TPic30fx"}, pic::pic30op::Shift, {0, 0}},

      // ---- pld ------------------------------------------------------------------
      {{"TXc95xxx5v1"}, pld::xc95op::TestId, {0, kFactory}},
      {{"TXc95xxx5v1"}, pld::xc95op::BlankBin, {0, kArray}},
      {{"TXc95xxx5v1"}, pld::xc95op::ReadBin, {0, kArray}},
      {{"TXc95xxx5v1"}, pld::xc95op::VerifyBin, {0, kArray}},
      {{"TXc95xxx5v1"}, pld::xc95op::EraseTest, {kArray, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::EraseSecond, {kArray, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::Sdr8, {0, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::TestWrite, {kArray, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::EraseRead, {kArray, kArray}},
      {{"TXc95xxx5v1"}, pld::xc95op::EraseLong, {kArray, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::MakeTable, {0, 0}},
      {{"TXc95xxx5v1"}, pld::xc95op::ShowBuffer, {0, 0}},
      {{"TLatticePld"}, pld::rowop::Sdr8, {0, 0}},
      {{"TLatticePld"}, pld::rowop::RunSvf, {0, 0}},
      {{"TLatticePld"}, pld::rowop::ShowBuffer, {0, 0}},
      {{"TLatticePld"}, pld::rowop::JedToBin, {0, 0}},
      {{"TJtag1"}, pld::jtagop::RunSvf, {0, 0}},
      {{"TJtag1"}, pld::jtagop::TestScans, {0, 0}},
      {{"TJtag1"}, pld::jtagop::Nothing, {0, 0}},

      // ---- testers --------------------------------------------------------------
      {{"TDsRAM"}, testers::kOpRandomTest, {kArray, kArray}},
  };
  return table;
}

std::optional<Touch> TouchOf(const std::string& window, const std::string& part, family::OpId id) {
  // A row's own entry first, then the window's, then the shared meaning.
  for (bool rowEntry : {true, false})
    for (const WindowOp& e : WindowOps()) {
      if (e.op != id || (e.part != nullptr) != rowEntry || (e.part && part != e.part)) continue;
      if (std::any_of(e.windows.begin(), e.windows.end(), [&](const char* w) { return window == w; })) return e.touch;
    }
  return SharedOp(id);
}

// A bit of the memory is kept: given its opposite, cell 0 reads it back.
bool KeepsABit(const sim::ChipModel::Memory& m) {
  if (m.cells == 0 || !m.read || !m.write) return false;
  for (uint32_t cell : {0u, m.cells - 1})
    for (int b = 0; b < m.cellBits && b < 32; ++b) {
      const uint32_t was = m.read(cell);
      m.write(cell, was ^ (1u << b));
      const bool kept = m.read(cell) != was;
      m.write(cell, was);
      if (kept) return true;
    }
  return false;
}

std::optional<sim::ChipModel::Memory> Named(sim::ChipModel& chip, std::initializer_list<const char*> names) {
  for (sim::ChipModel::Memory& m : chip.memories())
    for (const char* n : names)
      if (m.name == n) return std::move(m);
  return std::nullopt;
}

std::string Kept(const std::optional<sim::ChipModel::Memory>& m, const std::string& view) {
  if (!m) return "the model has no " + view;
  if (!KeepsABit(*m)) return "the model's " + view + " keeps none of the bits it is given";
  return {};
}

}  // namespace

std::vector<std::vector<uint32_t>> ChipContent(sim::ChipModel& chip) {
  std::vector<sim::ChipModel::Memory> all = chip.memories();
  if (auto c = chip.configuration()) all.push_back(*c);
  if (auto p = chip.protection()) all.push_back(*p);
  std::vector<std::vector<uint32_t>> content;
  for (const sim::ChipModel::Memory& m : all) {
    content.emplace_back(m.cells);
    for (uint32_t i = 0; i < m.cells; ++i) content.back()[i] = m.read(i);
  }
  return content;
}

std::string CellNames(unsigned cells) {
  static const std::pair<unsigned, const char*> names[] = {
      {kArray, "array"},         {kData, "data EEPROM"},  {kConfig, "configuration"},
      {kUserCode, "user code"},  {kIspSize, "ISP size"},  {kProtection, "protection"},
      {kProtectionRegister, "protection register"},       {kFactory, "signature"},
  };
  std::string text;
  for (const auto& [bit, name] : names)
    if (cells & bit) text += (text.empty() ? "" : ", ") + std::string(name);
  return text.empty() ? "nothing" : text;
}

std::vector<OfferedWay> OfferedWays(TProfiledWindow& w, const std::string& part) {
  const family::WindowProfile& p = w.profile();
  const std::string window = p.windowClass;
  std::vector<OfferedWay> ways;
  const auto add = [&](const std::string& name, family::OpId id) {
    OfferedWay way{name, id};
    if (const std::optional<Touch> t = TouchOf(window, part, id)) {
      way.writes = t->writes;
      way.reads = t->reads;
      way.clears = t->clears;
    } else {
      way.known = false;
    }
    ways.push_back(way);
  };
  for (const family::Control& c : p.controls) {
    if (c.kind != family::ControlKind::Button || c.op == 0) continue;
    const QWidget* button = w.Find<QWidget>(c.name);
    if (!button || button->isEnabled()) add(c.name, c.op);
  }
  for (const family::AutoStepSpec& s : p.autoSteps) {
    const QCheckBox* box = *s.boxName ? w.Find<QCheckBox>(s.boxName) : nullptr;
    if (!box || box->isEnabled()) add(std::string("Auto:") + s.name, s.op);
  }
  return ways;
}

std::vector<std::string> WaysWriting(const std::vector<OfferedWay>& ways, unsigned cells) {
  std::vector<std::string> names;
  for (const OfferedWay& w : ways)
    if (w.writes & cells) names.push_back(w.name);
  return names;
}

std::vector<std::string> WaysReading(const std::vector<OfferedWay>& ways, unsigned cells) {
  std::vector<std::string> names;
  for (const OfferedWay& w : ways)
    if (w.reads & cells) names.push_back(w.name);
  return names;
}

std::string ModelKeeps(sim::ChipModel& chip, const family::WindowProfile& profile, const std::string& part,
                       unsigned kind) {
  switch (kind) {
    case kConfig:
    case kIspSize: {
      // The configuration view, else the memory the part's own name for
      // the cells gives: option bytes, the AT89S8253 fuse byte, the Dallas
      // watchdog byte, the SM59 ISP setting.
      std::optional<sim::ChipModel::Memory> m = chip.configuration();
      if (!m && kind == kConfig) m = Named(chip, {"config", "options", "fuses", "watchdog"});
      if (!m && kind == kConfig) {
        // A part whose configuration table row, from its datasheet, names no
        // configuration location has none to keep: the window's write goes
        // nowhere on the real part too.
        if (const proto::PartConfig* facts = chip.partConfig();
            facts && std::none_of(facts->locations.begin(), facts->locations.end(),
                                  [](const proto::ConfigLocation& l) { return l.kind == proto::ConfigKind::Config; }))
          return {};
        // Cells the window declares it gives no read of, with the document
        // that gives the part none: nothing the window does shows them.
        bool declared = false, unread = true;
        for (const family::CellWrite& w : profile.cellWrites)
          if (w.op == op::WriteConfig && (!w.part || part == w.part)) {
            declared = true;
            unread = unread && w.noRead != nullptr;
          }
        if (declared && unread) return {};
      }
      if (!m && kind == kIspSize) m = Named(chip, {"config", "ispSetting"});
      return Kept(m, kind == kConfig ? "configuration (configuration(), or a memory \"config\", \"options\", "
                                       "\"fuses\" or \"watchdog\")"
                                     : "ISP size (configuration(), or a memory \"config\" or \"ispSetting\")");
    }
    case kData: return Kept(Named(chip, {"eeprom", "data"}), "data EEPROM (a memory \"eeprom\" or \"data\")");
    case kUserCode: return Kept(Named(chip, {"user"}), "user code (a memory \"user\")");
    case kProtectionRegister:
      return Kept(Named(chip, {"protection register"}), "protection register (a memory \"protection register\")");
    case kProtection: {
      if (const std::optional<sim::ChipModel::Memory> m = chip.protection()) return Kept(m, "protection");
      // No public document gives the part's protection: the bits stay where
      // the window writes them (a configuration or program word).
      if (chip.undocumentedProtection()) return {};
      const bool unread = std::any_of(profile.unchecked.begin(), profile.unchecked.end(), [&](const family::Unchecked& u) {
        return (std::string(u.what) == family::kProtectionUnread ||
                std::string(u.what) == family::kSoftwareProtectionUnread) &&
               (!u.part || part == u.part);
      });
      if (chip.noProtectionWhy() && unread) return {};
      return std::string("the model reports no protection") +
             (chip.noProtectionWhy() ? std::string(" (") + chip.noProtectionWhy() + ")" : std::string()) +
             ", and the window does not declare that it leaves the protection unread";
    }
    default: return {};
  }
}

}  // namespace testsupport
