// The conformance suite of the family windows.
#include "support/Conformance.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "app/ui/Setting.h"
#include "app/ui/Main.h"
#include "app/ui/Seltype.h"
#include "platform/ui/ScreenFit.h"
#include "buffer/DataBuffer.h"
#include "families/mcu_other/OtpFile.h"
#include "families/common/KeySchema.h"
#include "families/common/RangeField.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ui/Com.h"
#include "families/memory/CodeRead.h"
#include "families/memory/SpiEngine.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/LoadTest.h"
#include "link/Session.h"
#include "proto/Commands.h"
#include "proto/PartConfig.h"
#include "sim/ChipModel.h"
#include "sim/Programmer.h"
#include "sim/HubFlash.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/LargePldFile.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "families/pld/Xc95AddressTable.h"
#include "sim/RowJtagChip.h"
#include "sim/Xc9500Chip.h"
#include "support/CpldFixtures.h"
#include "support/GalJedec.h"
#include "support/KnownDeviations.h"
#include "support/LineKeysSuite.h"
#include "support/SkipReasons.h"
#include "support/SupplyWitness.h"

namespace testsupport {

namespace {

namespace op = family::op;

// Where a chip memory sits in the data buffer as the family's windows lay
// it out.
struct Placement {
  int memory;         // index into ChipModel::memories()
  uint32_t start;     // buffer index of cell 0
  int bytesPerCell;   // 1, or 2 (a word, low byte first); 0: a fuse as '0' / '1'; 4: a 24-bit
                      // instruction low byte first, its fourth byte not part of the cell
  bool highFirst = false;  // a word with its high byte first
  uint32_t first = 0;      // cells below it are not the buffer's (a word another operation writes)
  bool safetyOnly = false;  // laid out by the safety cases only, until their family passes them
};

std::vector<Placement> PlacementsFor(const sim::ChipEntry& e) {
  using F = sim::ChipFamily;
  switch (e.family) {
    case F::Eprom:
    case F::JedecFlash:
    case F::Mcs51:
    case F::S3f:
    case F::Hc908:  // the main flash, then the vector page
    case F::PageFlash:
    case F::PageEeprom:
    case F::Sram:
      return {{0, 0, 1}};
    case F::Sonix:
      return {{0, 0, 2, true}};  // program words, high byte first
    case F::Avr:
    case F::AvrPage:
      return {{0, 0, 1}, {1, e.memories[0].cells, 1}};  // EEPROM after the flash
    case F::Mcs51Ldrom:
      return {{0, 0, 1}, {1, e.memories[0].cells, 1}};  // the LDROM right after the APROM
    case F::Em78:
    case F::Mdt:
    case F::MdtIsp:
    case F::Cr80p:
    case F::SonixOtp:
      return {{0, 0, 2}};  // program words low byte first; the configuration comes from the window
    case F::MidrangePic:
      // Words low byte first; the data EEPROM at 4200h (the ID words come
      // from the window).
      if (e.memories.size() > 1 && e.memories[1].name == "data") return {{0, 0, 2}, {1, 0x4200, 1}};
      return {{0, 0, 2}};
    case F::BaselinePic:
      return {{0, 0, 2}};  // 12-bit words low byte first; the configuration comes from the window
    case F::Pic17:
      return {{0, 0, 2}};  // 16-bit words low byte first; the configuration comes from the window
    case F::DsPic30:
      return {{0, 0, 4}, {1, 4 * e.memories[0].cells, 1}};  // instructions in four bytes, the EEPROM after them
    case F::Pic18: {
      // Code bytes from 0; the data EEPROM at 4200h where the code ends
      // below it, else at 10000h (the parts registered: 16 KB and 32 KB).
      if (e.memories.size() < 2) return {{0, 0, 1}};
      return {{0, 0, 1}, {1, e.memories[0].cells > 0x4200 ? 0x10000u : 0x4200u, 1}};
    }
    case F::Gal:
      return {{0, 0, 0}};  // the fuse map, one fuse a byte
    case F::HoltekOtp: {
      // ROM words in an .OTP image (FillBuffer frames it); the OPTION words
      // 1 to 15 in its OPTION record (word 0, the security bit, is
      // Protect's).
      const uint32_t rom = 2 * e.memories[0].cells;
      return {{0, mcu_other::PlanOtpImage(0).romData, 2},
              {1, mcu_other::PlanOtpImage(rom).optionData, 2, false, 1, true}};
    }
    case F::PackageFlash:
      return {{0, 0, e.memories[0].cellBits > 8 ? 2 : 1}};  // words low byte first
    case F::FirmwareHub: {
      // The array ends at the top of its address space (the SST49LF003A's
      // 384 KB at 20000h-7FFFFh); the buffer holds it at the chip offsets.
      uint32_t space = 1;
      while (space < e.memories[0].cells) space <<= 1;
      return {{0, space - e.memories[0].cells, 1}};
    }
    case F::SerialMemory:
      return {{0, 0, e.memories[0].cellBits > 8 ? 2 : 1}};  // x16 words low byte first
    case F::Pld22V10:
      return {{0, 0, 0}, {1, e.memories[0].cells, 0}};  // the array and S-bits, then the UES
    case F::Ami22cv10:
      return {{0, 0, 0}};  // the array: the window reads nothing else back
    case F::Cpld:
      // The fuse array, kept in the large JEDEC window (not in the buffer)
      // in the layout of the part's window; a TAP with no array (a part
      // whose window only plays SVF files) has nothing to lay out.
      if (e.memories.empty()) return {};
      return {{0, 0, 1}};
    case F::Sst89:
      // Block 0 from 0; block 1 at the top of the 64 KB image where block 0
      // leaves room for it (E000h, F000h), else after it at 10000h.
      return {{0, 0, 1},
              {1, e.memories[0].cells >= 0x10000 ? 0x10000 : 0x10000 - e.memories[1].cells, 1}};
    default:
      return {};
  }
}

// Parts whose rows program but cannot read back: no public read of their
// code memory is at hand (the LPC901 window's in-circuit parts), so Read
// refuses with its message and changes nothing.
bool ReadRefusedByDesign(const std::string& part) { return part == "P89LPC901" || part == "P89LPC9103"; }

// A static RAM keeps Vcc on after a good write, verify or read (the data
// would be gone otherwise); only Vcc, never a programming voltage.
bool OnlyVccKept(const sim::ChipEntry& e, const sim::Supplies& s) {
  return e.family == sim::ChipFamily::Sram && s.vppPin == 0 && s.vpp2Pin == 0;
}

// The families the suite knows how to lay out in the buffer.
bool Supported(const sim::ChipEntry& e) { return !PlacementsFor(e).empty(); }

uint32_t Pattern(uint32_t i, int bits, uint32_t seed) {
  const uint32_t v = i * 7 + (i >> 8) * 13 + (i >> 16) * 101 + seed;
  return v & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
}

uint32_t ReadBuffer(const Placement& pl, uint32_t cell) {
  if (pl.bytesPerCell == 0) return DataBuffer[pl.start + cell] == '1' ? 1 : 0;
  const uint32_t at = pl.start + cell * uint32_t(pl.bytesPerCell);
  if (pl.bytesPerCell == 1) return DataBuffer[at];
  if (pl.bytesPerCell == 4) return uint32_t(DataBuffer[at]) | uint32_t(DataBuffer[at + 1]) << 8 | uint32_t(DataBuffer[at + 2]) << 16;
  return pl.highFirst ? uint32_t(DataBuffer[at]) << 8 | DataBuffer[at + 1]
                      : uint32_t(DataBuffer[at]) | uint32_t(DataBuffer[at + 1]) << 8;
}

void WriteBuffer(const Placement& pl, uint32_t cell, uint32_t v) {
  if (pl.bytesPerCell == 0) {
    DataBuffer[pl.start + cell] = (v & 1) ? '1' : '0';
    return;
  }
  const uint32_t at = pl.start + cell * uint32_t(pl.bytesPerCell);
  if (pl.bytesPerCell == 1) {
    DataBuffer[at] = uint8_t(v);
  } else if (pl.bytesPerCell == 4) {
    for (int k = 0; k < 3; ++k) DataBuffer[at + uint32_t(k)] = uint8_t(v >> (8 * k));
  } else {
    DataBuffer[at + (pl.highFirst ? 1 : 0)] = uint8_t(v);
    DataBuffer[at + (pl.highFirst ? 0 : 1)] = uint8_t(v >> 8);
  }
}

// Cells where a lazy compare would miss a difference: either side of the
// transfer blocks (64 bytes, 256 bytes and 1 KB) and the chip's last cell.
// `last`: the last cell there is to compare (cells - 1 unless told).
std::vector<uint32_t> Positions(uint32_t cells, uint32_t first = 0, uint32_t last = UINT32_MAX) {
  if (last >= cells) last = cells - 1;
  std::set<uint32_t> at;
  for (uint32_t p : {first, 63u, 64u, 255u, 256u, 1023u, 1024u, last})
    if (p <= last && p >= first) at.insert(p);
  return {at.begin(), at.end()};
}


bool HasOp(const family::WindowProfile& profile, family::OpId op) {
  return std::any_of(profile.controls.begin(), profile.controls.end(), [op](const family::Control& c) {
    return c.kind == family::ControlKind::Button && c.op == op;
  });
}

// The operation's button is there and enabled for the window's row (a
// button a row's parameters leave disabled is not offered to the user).
bool OpOffered(TProfiledWindow& w, family::OpId op) {
  for (const family::Control& c : w.profile().controls) {
    if (c.kind != family::ControlKind::Button || c.op != op) continue;
    QWidget* button = w.Find<QWidget>(c.name);
    return !button || button->isEnabled();
  }
  return false;
}

// The operation buttons the window offers for its row, one per operation:
// its name and operation.
std::vector<std::pair<std::string, family::OpId>> OfferedOps(TProfiledWindow& w) {
  std::vector<std::pair<std::string, family::OpId>> ops;
  std::set<family::OpId> seen;
  for (const family::Control& b : w.profile().controls) {
    if (b.kind != family::ControlKind::Button || b.op == 0 || !seen.insert(b.op).second) continue;
    if (OpOffered(w, b.op)) ops.emplace_back(b.name, b.op);
  }
  return ops;
}

// A blank check, an erase and a write start from a fresh chip; a verify, a
// read and the rest from one holding the buffer.
bool StartsFresh(family::OpId op) { return op == family::op::Blank || op == family::op::Erase || op == family::op::Write; }

}  // namespace

uint32_t TopBit(const sim::ChipModel::Memory& m, uint32_t p) {
  const uint32_t was = m.read(p);
  for (int b = m.cellBits - 1; b > 0; --b) {
    m.write(p, was ^ (1u << b));
    const bool kept = m.read(p) != was;
    m.write(p, was);
    if (kept) return 1u << b;
  }
  return 1;
}

std::vector<ConformanceCase> ConformanceCases(std::initializer_list<sim::ChipFamily> families) {
  std::vector<ConformanceCase> cases;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (std::find(families.begin(), families.end(), e->family) == families.end() || !Supported(*e)) continue;
    for (const std::string& line : e->listings) cases.push_back({e->part, line, e->programmer});
  }
  return cases;
}

std::vector<ConformanceCase> CasesWithoutLayout() {
  std::vector<ConformanceCase> cases;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    if (!Supported(*e))
      for (const std::string& line : e->listings) cases.push_back({e->part, line, e->programmer});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<ConformanceCase>& info) {
  const Listing l = ParseListing(info.param.listing);
  // The part, the row, and the model name where it differs from the part
  // (one part listed in its package and on an adapter).
  std::string name = info.param.part + "_" + l.key + "_" + std::to_string(l.variant);
  if (l.model != info.param.part) name += "_" + l.model;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

sim::Model ProgrammerFor(const std::string& part) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(part);
  return e ? e->programmer : sim::Model::Drux;
}

std::vector<std::string> WindowClasses(const std::string& family) {
  app::RegisterFamilyWindows();
  std::set<std::string> classes;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (family == k.family && app::FindFamilyFactory(k.windowClass)) classes.insert(k.windowClass);
  return {classes.begin(), classes.end()};
}

std::string ClassName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

// ---- The suite ----------------------------------------------------------------

namespace {

// The window the case's listing opens, set up for the seated chip.
class Case {
 public:
  explicit Case(Conformance& bench) : bench_(bench), param_(bench.GetParam()) {}
  Case(ProgramBench& bench, ConformanceCase param) : bench_(bench), param_(std::move(param)) {}
  // The large JEDEC window a CPLD window opened goes with the case.
  ~Case() {
    if (layout_ != FuseLayout::None) CloseBufferWindows();
  }

  // Seats the part and chooses its row; false (with a failure) when no
  // profiled window opened.
  bool Open(sim::SeatOptions seat = {}) {
    Setting1->CheckBox4->setChecked(true);  // the contact check before operations
    seat.adapter = OnAdapter();
    chip_ = bench_.Seat(param_.part, seat);
    if (!chip_) return false;
    FindFuseLayout();
    window_ = dynamic_cast<TProfiledWindow*>(bench_.Choose(param_.listing));
    EXPECT_NE(window_, nullptr) << "no profiled window for " << param_.listing;
    if (!window_) return false;
    entry_ = chip_.entry;
    // A quick check that samples blocks by design is left to the window's
    // own tests: the suite checks the full one.
    if (auto* quick = window_->Find<QCheckBox>("speed")) quick->setChecked(false);
    if (entry_->family == sim::ChipFamily::Mdt || entry_->family == sim::ChipFamily::MdtIsp)
      MainForm->FileName = bench_.dir.path() + "/conformance.bin";  // MDT windows program .BIN images only
    // Only the memories this part has (a PIC without data EEPROM, ...).
    const size_t count = chip_->memories().size();
    const bool safety = dynamic_cast<ConformanceSafety*>(&bench_) != nullptr;
    placements_.clear();
    for (const Placement& pl : PlacementsFor(*entry_))
      if (size_t(pl.memory) < count && chip_->memories()[size_t(pl.memory)].cells > 0 && (safety || !pl.safetyOnly))
        placements_.push_back(pl);
    return true;
  }

  TProfiledWindow& w() { return *window_; }
  const std::string& Part() const { return param_.part; }
  // The part's map lives in the large JEDEC window (a CPLD).
  bool CpldMap() const { return layout_ != FuseLayout::None; }
  // A fresh chip of the part in the socket (the window stays as it is).
  void Reseat(sim::SeatOptions seat = {}) {
    seat.adapter = OnAdapter();
    chip_ = bench_.Seat(param_.part, seat);
  }
  const std::vector<Placement>& placements() const { return placements_; }
  // What the profile declares unchecked under `what` for this part (nullptr
  // when nothing).
  const family::Unchecked* Unchecked(const std::string& what) const {
    for (const family::Unchecked& u : window_->profile().unchecked)
      if (what == u.what && (!u.part || param_.part == u.part)) return &u;
    return nullptr;
  }
  // A protection the window writes and declares unread: all of it, or its
  // software data protection alone.
  const family::Unchecked* ProtectionUnread() const {
    const family::Unchecked* u = Unchecked(family::kProtectionUnread);
    return u ? u : Unchecked(family::kSoftwareProtectionUnread);
  }
  // One line of the suite's output: what a case covered of the window's
  // class for this part, and what the profile leaves unchecked.
  void Coverage(const std::string& text) const {
    std::printf("[coverage] %s %s: %s\n", WindowClass().c_str(), param_.part.c_str(), text.c_str());
    std::fflush(stdout);
  }
  // A listing for the 44-pin adapter ("*P44", "*Q44" in the model's name)
  // seats the part on its adapter.
  bool OnAdapter() const {
    const std::string model = ParseListing(param_.listing).model;
    return model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
  }
  sim::ChipModel& chip() { return *chip_; }
  // One past the last buffer byte of the memories the suite lays out.
  uint32_t LaidOutEnd() {
    uint32_t end = 0;
    auto memories = chip_->memories();
    for (const Placement& pl : placements_) {
      const uint32_t bytes = pl.bytesPerCell == 0 ? 1 : uint32_t(pl.bytesPerCell);
      end = std::max(end, pl.start + memories[size_t(pl.memory)].cells * bytes);
    }
    return end;
  }
  // The last cell of a memory that the window's read carries back: the row
  // device's read order carries fuses 0-373 of a row (374-377 never come
  // back), so there its last row's fuse 373.
  uint32_t LastReadable(int memory, uint32_t cells) const {
    if (layout_ == FuseLayout::Rows && memory == 0) return cells - 1 - (sim::rowjtag::kRowBits - sim::rowjtag::kReadOrderBits);
    return cells - 1;
  }
  // The supplies as a good operation leaves them.
  bool SuppliesOffAfterSuccess() { return bench_.SuppliesOff() || OnlyVccKept(*entry_, bench_.p().supplies()); }
  std::string WindowClass() const { return window_->profile().windowClass; }
  const KnownDeviation* KnownFailure() const {
    return testsupport::KnownFailure(WindowClass(), param_.part);
  }
  // The row as a skip reason's check sees it.
  SkippedRow Skipped(const KnownDeviation* known = nullptr, std::string detail = {}) {
    if (known && detail.empty()) detail = std::string(known->issue) + ": " + known->what;
    return {.window = window_, .part = param_.part, .known = known, .detail = std::move(detail)};
  }

  // The buffer holds a pattern over every memory the window programs (a
  // CPLD's fuse map: the large JEDEC window, loaded from a file).
  void FillBuffer(uint32_t seed) {
    if (layout_ != FuseLayout::None) {
      LoadCpldFuseMap(seed);
      return;
    }
    auto memories = chip_->memories();
    for (const Placement& pl : placements_) {
      const auto& m = memories[size_t(pl.memory)];
      for (uint32_t i = pl.first; i < m.cells; ++i) WriteBuffer(pl, i, Pattern(i, m.cellBits, seed));
    }
    if (entry_->family == sim::ChipFamily::Gal) {
      // The GAL window's architecture map leaves out the product-term
      // disable fuses (A+80 .. A+143): it writes them as 1 and reads them
      // back as 1, so the pattern keeps them at 1.
      const uint32_t a = (memories[0].cells - 146) / 64 * 64;
      for (uint32_t i = a + 80; i <= a + 143; ++i) WriteBuffer(placements_[0], i, 1);
    }
    if (entry_->family == sim::ChipFamily::Hc908) {
      // The security bytes FFF6h-FFFDh (the vector page ends at FFFFh) stay
      // FFh, the bytes the window enters the monitor with by default: other
      // bytes would lock a read out until the user types them.
      const uint32_t cells = memories[0].cells;
      for (uint32_t i = cells - 10; i <= cells - 3; ++i) WriteBuffer(placements_[0], i, 0xFF);
    }
    if (entry_->family == sim::ChipFamily::HoltekOtp) {
      // The ROM inside an .OTP image; of its OPTION record, words 1 to 15
      // hold the pattern where the part keeps them, the rest is blank.
      const uint32_t rom = 2 * memories[0].cells;
      const mcu_other::OtpImagePlan plan = mcu_other::PlanOtpImage(rom);
      const bool options = placements_.size() > 1;
      std::vector<uint8_t> kept(DataBuffer + plan.optionData + 2, DataBuffer + plan.optionData + 32);
      mcu_other::WriteOtpFrame(std::span<uint8_t>(DataBuffer, plan.end + 1), rom);
      std::fill_n(DataBuffer + plan.optionData, plan.end + 1 - plan.optionData, uint8_t(0));
      if (options) std::copy(kept.begin(), kept.end(), DataBuffer + plan.optionData + 2);
    }
    if (entry_->family == sim::ChipFamily::SonixOtp) {
      // The protection option: bit 3 of the last word's second byte, 1 for
      // "不加密" (the window's default).
      const uint32_t last = memories[0].cells - 1;
      WriteBuffer(placements_[0], last, ReadBuffer(placements_[0], last) | 0x0800);
    }
    if (entry_->family == sim::ChipFamily::Sonix) {
      // The last word holds the protection option (bit 3 of its low byte,
      // 1: not protected); the window writes it from its radio, "不加密"
      // by default, and a protected chip reads back nothing.
      const uint32_t last = memories[0].cells - 1;
      WriteBuffer(placements_[0], last, ReadBuffer(placements_[0], last) | 0x08);
    }
  }
  // A fuse map goes into the fuse-map window the way a user puts it there:
  // as a JEDEC file.
  void LoadFuseMapFile() {
    // The 22V10 map: the array and S-bits, then the UES (the AMI's S-bits
    // and UES as erased).
    const bool v10 = entry_->family == sim::ChipFamily::Pld22V10 || entry_->family == sim::ChipFamily::Ami22cv10;
    if (entry_->family != sim::ChipFamily::Gal && !v10) return;
    const uint32_t fuses = entry_->memories[0].cells;
    std::string map(reinterpret_cast<const char*>(DataBuffer), fuses);
    if (entry_->family == sim::ChipFamily::Pld22V10)
      map.append(reinterpret_cast<const char*>(DataBuffer) + fuses, entry_->memories[1].cells);
    if (entry_->family == sim::ChipFamily::Ami22cv10) map.append(entry_->memories[1].cells, '1');
    const int pins = fuses > 2194 ? 24 : 20;
    ASSERT_TRUE(buffer::LoadJedecFile(bench_.dir.write("conformance.jed", FormatJedecFile(map, pins, v10 ? 64 : 32))));
  }
  // A fuse map read from the chip and saved as the user saves it: the other
  // tools' JEDEC readers take the file, with the part's fuses (the fuse
  // window's as the buffer holds them) and both checksums.
  void ExpectSavedFuseMapReadElsewhere() {
    if ((!PldFileW && !LargePldFileW) || !HaveTool("jedutil")) return;
    const std::string path = bench_.dir.path() + "/read-back.jed";
    ASSERT_TRUE(buffer::SaveJedecFile(path));
    std::string why;
    const auto fuses = JedutilFuses(path, &why);
    ASSERT_TRUE(fuses) << "jedutil refused the saved file: " << why;
    if (PldFileW) {
      ASSERT_GT(PldFileW->PartFuses, 0);
      std::string buffer;
      for (int i = 0; i < PldFileW->PartFuses; ++i) buffer += char('0' + (DataBuffer[i] & 1));
      EXPECT_EQ(*fuses, buffer);
    }
    if (HaveTool("jedecparse")) EXPECT_EQ(JedecparseFuseCount(path, &why), int(fuses->size())) << why;
  }
  // The chip holds what the buffer holds.
  void LoadChipFromBuffer() {
    if (layout_ != FuseLayout::None) {
      auto fuses = chip_->memories()[0];
      for (uint32_t i = 0; i < fuses.cells; ++i) fuses.write(i, cpldCells_[i]);
      return;
    }
    auto memories = chip_->memories();
    for (const Placement& pl : placements_) {
      auto& m = memories[size_t(pl.memory)];
      for (uint32_t i = pl.first; i < m.cells; ++i) m.write(i, ReadBuffer(pl, i));
    }
  }
  // The first cell where chip and buffer differ, as a message; empty when
  // they agree.
  // `mainCells`: the main array's first cells only (a run over a range cut
  // by ShortenRange).
  std::string Difference(uint32_t mainCells = UINT32_MAX) {
    if (layout_ != FuseLayout::None) return CpldDifference();
    auto memories = chip_->memories();
    for (const Placement& pl : placements_) {
      const auto& m = memories[size_t(pl.memory)];
      const uint32_t mask = m.cellBits >= 32 ? 0xFFFFFFFFu : (1u << m.cellBits) - 1;
      const uint32_t end = pl.memory == 0 ? std::min(m.cells, mainCells) : m.cells;
      for (uint32_t i = pl.first; i < end; ++i) {
        if ((m.read(i) & mask) == (ReadBuffer(pl, i) & mask)) continue;
        char text[128];
        std::snprintf(text, sizeof text, "%s cell %x: chip %x, buffer %x", m.name.c_str(), i, m.read(i),
                      ReadBuffer(pl, i));
        return text;
      }
    }
    return {};
  }

  // How far a run over a cut range made chip and buffer agree: the main
  // array's cells up to its first cell where they differ (the array's
  // cells where none does).
  uint32_t AgreeingMainCells() {
    auto memories = chip_->memories();
    for (const Placement& pl : placements_) {
      if (pl.memory != 0) continue;
      const auto& m = memories[0];
      const uint32_t mask = m.cellBits >= 32 ? 0xFFFFFFFFu : (1u << m.cellBits) - 1;
      for (uint32_t i = pl.first; i < m.cells; ++i)
        if ((m.read(i) & mask) != (ReadBuffer(pl, i) & mask)) return i;
      return m.cells;
    }
    return UINT32_MAX;
  }

  // Every Auto step ticked but those that lock, unlock or configure the chip.
  void TickAutoSteps() {
    for (const family::AutoStepSpec& s : window_->profile().autoSteps) {
      QCheckBox* box = window_->Find<QCheckBox>(s.boxName);
      if (box) box->setChecked(s.op != op::Protect && s.op != op::Unprotect && s.op != op::WriteConfig);
    }
  }

  // The window's length field (a memory window's range) cut to its first
  // `cells` cells, where it shows one and the part is larger: for a case
  // whose steps do not depend on how much of the array an operation works
  // on. Returns what the case's output says of it (empty: the whole part).
  std::string ShortenRange(int64_t cells) {
    if (!window_->profile().range.shown || window_->profile().range.readOnly) return {};
    auto* edit = window_->Find<QLineEdit>("Edit3");
    if (!edit) return {};
    const std::optional<int32_t> length = family::ParseHexPrefix(edit->text().toStdString());
    if (!length || *length < cells) return {};
    const std::string was = edit->text().toStdString();
    char text[16];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(cells - 1));
    edit->setText(text);
    return std::string(" (the range's first ") + std::to_string(cells) + " cells: length field " + text +
           " for the part's " + was + ")";
  }

  // A serial memory window takes the part's length from its device-list
  // line ("len=", the SPI windows) and has no length field: for a case
  // whose steps do not depend on the array's extent the row is set up again
  // from the same line with a length of `cells` (what a user's line for the
  // smaller part of the row would give), where the window addresses the
  // shorter length the same way (an EEPROM window's address width follows
  // the length; the flash windows send three address bytes whatever it is).
  // Returns what the case's output says of it (empty: the whole part).
  std::string ShortenListedLength(int64_t cells) {
    if (window_->profile().range.shown || entry_->family != sim::ChipFamily::SerialMemory) return {};
    const Listing l = ParseListing(param_.listing);
    const size_t at = l.params.find(" len=");
    // The SPI byte windows only (the word windows' length sets their
    // address bits).
    const bool flash = l.key == "SST25" || l.key == "ACTRANS25";
    if (at == std::string::npos || (!flash && l.key != "AT25SPI")) return {};
    const int64_t length = std::strtoll(l.params.c_str() + at + 5, nullptr, 10);
    if (length <= cells) return {};
    if (!flash && memory::SpiAddressFormat(length) != memory::SpiAddressFormat(cells)) return {};
    std::string params = l.params;
    const size_t end = params.find(' ', at + 1);
    params.replace(at, (end == std::string::npos ? params.size() : end) - at, " len=" + std::to_string(cells));
    app::SelectedDevice::SetParamString(params);
    if (app::DispatchSelectedDevice().window != window_ || !window_->HasRow()) {
      ADD_FAILURE() << "the row did not set up again with " << params;
      return {};
    }
    if (auto* quick = window_->Find<QCheckBox>("speed")) quick->setChecked(false);
    return " (the row set up with len=" + std::to_string(cells) + " for the part's len=" + std::to_string(length) +
           ")";
  }
  // A large part (above 64 K cells) on a row whose window class programs
  // the same part whole on an earlier row (the same chip on another seat,
  // the SO14 rows of the SPI windows): the whole-part cases run here over
  // the first 1 KB of its listed length, the earlier row keeping the
  // part's whole size. Returns the cells they cover (the part's when
  // nothing is cut).
  uint32_t WholePartOnAnotherRow(const std::string& what) {
    const uint32_t cells = entry_->memories.empty() ? 0 : entry_->memories[0].cells;
    if (cells <= 0x10000) return cells;
    const Listing mine = ParseListing(param_.listing);
    std::string keeper;
    for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
      for (const std::string& line : e->listings) {
        const Listing l = ParseListing(line);
        if (l.key == mine.key && l.variant < mine.variant && !e->memories.empty() && e->memories[0].cells >= cells)
          keeper = e->part + " (" + l.key + " " + std::to_string(l.variant) + ")";
      }
    if (keeper.empty()) return cells;
    const std::string cut = ShortenListedLength(0x400);
    if (cut.empty()) return cells;
    Coverage(what + cut + "; the whole part on " + keeper);
    return 0x400;
  }
  // The 8051 windows bound their work by the buffer's job end (where a
  // HEX file ends): the job end cut to the first `cells` buffer bytes where
  // it lies beyond them, as a short file leaves it. Returns the job end it
  // replaced (-1: left as it was).
  int32_t CutJobEnd(int32_t cells) {
    int32_t& end = buffer::ProgramImage().jobEnd;
    const bool bounded = entry_->family == sim::ChipFamily::Mcs51 || entry_->family == sim::ChipFamily::Mcs51Ldrom;
    if (!bounded || window_->profile().range.shown || end < cells) return -1;
    const int32_t was = end;
    end = cells - 1;
    return was;
  }
  void RestoreJobEnd(int32_t was) {
    if (was >= 0) buffer::ProgramImage().jobEnd = was;
  }

  // A serial memory window whose row fixes the part's size (no length
  // field, no length in its line, an engine that works to the row's last
  // address: the I2C and Microwire windows): a case whose steps do not
  // depend on the array's extent runs on the window's smallest catalogued
  // row only, when this row's part is above `cells` cells. Returns that
  // row's part (empty: the case runs here); the case says so in its output
  // and leaves the row to its whole-part cases (Auto writing and reading
  // back every cell, verify and blank check to the last cell).
  std::string SmallestRowInstead(uint32_t cells, const std::string& what) const {
    if (entry_->family != sim::ChipFamily::SerialMemory || entry_->memories.empty() ||
        entry_->memories[0].cells <= cells || window_->profile().range.shown)
      return {};
    const Listing mine = ParseListing(param_.listing);
    if (mine.params.find(" len=") != std::string::npos) return {};
    const sim::ChipEntry* smallest = nullptr;
    for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
      if (e->family != entry_->family || e->programmer != entry_->programmer || e->memories.empty()) continue;
      for (const std::string& line : e->listings)
        if (ParseListing(line).key == mine.key &&
            (!smallest || e->memories[0].cells < smallest->memories[0].cells))
          smallest = e;
    }
    if (!smallest || smallest == entry_ || smallest->memories[0].cells > cells) return {};
    Coverage(what + ": run on the window's smallest row (" + smallest->part + ", " +
             std::to_string(smallest->memories[0].cells) + " cells), its steps not depending on the part's " +
             std::to_string(entry_->memories[0].cells) + " cells; this row keeps its whole-part cases");
    return smallest->part;
  }

  void ExpectCleanChip() {
    EXPECT_EQ(UnlistedViolations(WindowClass(), param_.part, *chip_, bench_.p()), std::vector<std::string>{});
  }

  // Every cell of every memory of the chip as it stands.
  std::vector<std::vector<uint32_t>> ChipContent() {
    std::vector<std::vector<uint32_t>> content;
    for (const sim::ChipModel::Memory& m : chip_->memories()) {
      content.emplace_back(m.cells);
      for (uint32_t i = 0; i < m.cells; ++i) content.back()[i] = m.read(i);
    }
    return content;
  }
  // The first cell that differs from `was`, as a message; empty when none.
  std::string FirstChanged(const std::vector<std::vector<uint32_t>>& was) {
    const auto memories = chip_->memories();
    for (size_t k = 0; k < memories.size() && k < was.size(); ++k)
      for (uint32_t i = 0; i < memories[k].cells; ++i)
        if (memories[k].read(i) != was[k][i]) {
          char text[128];
          std::snprintf(text, sizeof text, "%s cell %x: was %x, now %x", memories[k].name.c_str(), i, was[k][i],
                        memories[k].read(i));
          return text;
        }
    return {};
  }
  // Puts in place of the buffer's input one that the window's write
  // refuses, as a user leaves it there (another part's fuse map, a map
  // short of its last fuse line, a buffer without the part's file frame).
  // Returns what it is; empty where the window takes any bytes (a memory's
  // buffer), "refused at load: ..." where the load itself refuses it.
  std::string LoadRefusedInput() {
    const auto loadCpld = [&](const std::string& text) {
      EXPECT_NE(LargePldFileW, nullptr);
      return LargePldFileW && LargePldFileW->LoadFile(bench_.dir.write("refused.jed", text));
    };
    switch (layout_) {
      case FuseLayout::Xc95FiveVolt:
        // An XC9572XL's map, as a reload of the last file leaves it.
        return loadCpld(Xc95XlJedec(MakeXc95Image(true, 4, 3)).text) ? "an XC9572XL's fuse map"
                                                                      : "refused at load: an XC9572XL's fuse map";
      case FuseLayout::Xc95Xl:
        return loadCpld(Xc95FiveVoltJedec(MakeXc95Image(false, 2, 3), Xc9536TableOrder(2)).text)
                   ? "a 5 V XC9536's fuse map"
                   : "refused at load: a 5 V XC9536's fuse map";
      case FuseLayout::Rows: {
        // The last of the 378 fuse lines left out: the fuse count is short.
        JedecFile f = RowJedec(MakeRowFuses(3));
        const std::string& last = f.fuseLines.back();
        f.text.erase(f.text.find(last), last.size() + 1);
        return loadCpld(f.text) ? "a map short of its last fuse line" : "refused at load: a short map";
      }
      case FuseLayout::None:
        break;
    }
    using F = sim::ChipFamily;
    if (entry_->family == F::Gal || entry_->family == F::Pld22V10 || entry_->family == F::Ami22cv10) {
      // Another part's map: a 16V8's where the part is larger, a 20V8's
      // where it is the 16V8.
      const uint32_t fuses = entry_->memories[0].cells;
      const uint32_t other = fuses == 2194 ? 2706 : 2194;
      std::string map(other, '0');
      for (uint32_t i = 0; i < other; ++i) map[i] = char('0' + (Pattern(i, 1, 5) & 1));
      const bool loaded =
          buffer::LoadJedecFile(bench_.dir.write("refused.jed", FormatJedecFile(map, other > 2194 ? 24 : 20, 32)));
      const std::string what = "a map of " + std::to_string(other) + " fuses";
      return loaded ? what : "refused at load: " + what;
    }
    if (entry_->family == F::HoltekOtp) {
      DataBuffer[0] = 0x00;  // not the .OTP file's C0h: a raw image
      return "a raw image without the .OTP frame";
    }
    return {};
  }

 private:
  // The CPLDs' fuse maps live in the large JEDEC window, in the layout of
  // the part's window: the XC9500XL window's (a line per row address, a
  // group per function block), the 5 V XC9500 window's (a line per entry of
  // its address table) and the row device's (a line per fuse of the 80
  // rows).
  enum class FuseLayout { None, Xc95Xl, Xc95FiveVolt, Rows };

  void FindFuseLayout() {
    layout_ = FuseLayout::None;
    if (const auto* x = chip_.as<sim::Xc9500Chip>()) {
      layout_ = x->part().xl ? FuseLayout::Xc95Xl : FuseLayout::Xc95FiveVolt;
      fbs_ = x->part().fbs;
    } else if (chip_.as<sim::RowJtagChip>()) {
      layout_ = FuseLayout::Rows;
    }
    if (layout_ != FuseLayout::Xc95FiveVolt) return;
    // The 5 V window works from its address table ("AddrTab" in the program
    // folder), which a user builds from the part's SVF file with the
    // window's own button: here the table of our "9536.svf".
    std::vector<std::string> lines;
    std::istringstream svf(Xc9536Svf(fbs_));
    for (std::string line; std::getline(svf, line);) lines.push_back(line);
    const std::vector<uint8_t> table = pld::EncodeAddressTable(pld::BuildAddressTable(lines));
    bench_.dir.write(std::string(pld::kAddressTableFolder) + "/" + pld::kAddressTableFile,
                     std::string(table.begin(), table.end()));
  }
  // The cells of the "fuses" memory as the chip keeps them now.
  std::vector<uint8_t> ChipCells() {
    auto fuses = chip_->memories()[0];
    std::vector<uint8_t> cells(fuses.cells);
    for (uint32_t i = 0; i < fuses.cells; ++i) cells[i] = uint8_t(fuses.read(i));
    return cells;
  }
  // The JEDEC file of `cells` in the window's layout.
  JedecFile CpldJedec(const std::vector<uint8_t>& cells) const {
    if (layout_ == FuseLayout::Rows) {
      std::vector<std::vector<uint8_t>> rows(sim::rowjtag::kRows);
      for (size_t i = 0; i < rows.size(); ++i)
        rows[i].assign(cells.begin() + long(i * sim::rowjtag::kRowBits),
                       cells.begin() + long((i + 1) * sim::rowjtag::kRowBits));
      return RowJedec(rows);
    }
    Xc95Image image = ErasedXc95Image(layout_ == FuseLayout::Xc95Xl, fbs_);
    image.cells = cells;
    return layout_ == FuseLayout::Xc95Xl ? Xc95XlJedec(image) : Xc95FiveVoltJedec(image, Xc9536TableOrder(fbs_));
  }
  void LoadCpldFuseMap(uint32_t seed) {
    if (layout_ == FuseLayout::Rows) {
      cpldCells_.clear();
      for (const auto& row : MakeRowFuses(seed)) cpldCells_.insert(cpldCells_.end(), row.begin(), row.end());
    } else {
      cpldCells_ = MakeXc95Image(layout_ == FuseLayout::Xc95Xl, fbs_, seed).cells;
    }
    ASSERT_NE(LargePldFileW, nullptr) << "the window opens the large JEDEC window at set-up";
    ASSERT_TRUE(LargePldFileW->LoadFile(bench_.dir.write("conformance.jed", CpldJedec(cpldCells_).text)));
  }
  // The first fuse line where the large JEDEC window and the chip differ.
  std::string CpldDifference() {
    const std::vector<std::string> chip = CpldJedec(ChipCells()).fuseLines;
    std::vector<std::string> shown;
    if (LargePldFileW)
      for (const auto& l : LargePldFileW->Text().Lines())
        if (l.text.rfind("L", 0) == 0) shown.push_back(l.text);
    for (size_t i = 0; i < chip.size(); ++i) {
      if (i >= shown.size()) return "the JEDEC window ends before fuse line " + std::to_string(i);
      if (shown[i] != chip[i]) return "fuse line " + std::to_string(i) + ": chip " + chip[i] + ", window " + shown[i];
    }
    if (shown.size() > chip.size()) return "the JEDEC window has more fuse lines than the chip";
    return {};
  }

  ProgramBench& bench_;
  const ConformanceCase param_;
  sim::SeatedChip chip_;
  TProfiledWindow* window_ = nullptr;
  const sim::ChipEntry* entry_ = nullptr;
  std::vector<Placement> placements_;
  FuseLayout layout_ = FuseLayout::None;
  int fbs_ = 0;
  std::vector<uint8_t> cpldCells_;  // the fuse map last loaded
};

}  // namespace

struct UserRow::Impl {
  Impl(ProgramBench& bench, const ConformanceCase& row) : c(bench, row) {}
  Case c;
};

UserRow::UserRow(ProgramBench& bench, const ConformanceCase& row) : impl_(std::make_unique<Impl>(bench, row)) {}
UserRow::~UserRow() = default;

std::string UserRow::Prepare(uint32_t seed) {
  const sim::ChipEntry* e = sim::ChipCatalog::find(impl_->c.Part());
  if (e && !Supported(*e)) return "no input laid out for it (" + std::string(sim::ChipFamilyName(e->family)) + ")";
  if (!impl_->c.Open()) return "no profiled window opened";
  if (const KnownDeviation* known = impl_->c.KnownFailure())
    return "known deviation (" + std::string(known->issue) + "): " + known->what;
  impl_->c.FillBuffer(seed);
  impl_->c.LoadFuseMapFile();
  impl_->c.TickAutoSteps();
  return {};
}

TProfiledWindow& UserRow::window() { return impl_->c.w(); }
sim::ChipModel& UserRow::chip() { return impl_->c.chip(); }
std::string UserRow::Difference() { return impl_->c.Difference(); }
uint32_t UserRow::Wanted(uint32_t cell) {
  for (const Placement& pl : impl_->c.placements())
    if (pl.memory == 0) return ReadBuffer(pl, cell);
  return 0;
}
void UserRow::Reseat() { impl_->c.Reseat(); }
std::string UserRow::CutToFirstKilobyte() {
  std::string range = impl_->c.ShortenRange(0x400);
  if (range.empty() && !(range = impl_->c.ShortenListedLength(0x400)).empty()) impl_->c.TickAutoSteps();
  if (const int32_t was = range.empty() ? impl_->c.CutJobEnd(0x400) : -1; was >= 0) {
    // Past it the buffer is blank, as a short file leaves it (a window that
    // verifies the whole part compares it there).
    std::fill(DataBuffer + 0x400, DataBuffer + was + 1, uint8_t(0xFF));
    range = " (the job end cut to the first 1 KB)";
  }
  return range;
}

// A row on the known-deviations list as failing outright is skipped, its
// issue named, until the issue mends it.
#define KNOWN_FAILURE_SKIPS(c)                \
  if (const KnownDeviation* known = (c).KnownFailure()) \
  SKIP_ROW(Skip::KnownDeviation, (c).Skipped(known))

TEST_P(Conformance, AutoProgramsTheBufferAndReadGivesItBack) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  const uint32_t cells = c.WholePartOnAnotherRow("Auto and Read");
  c.FillBuffer(3);
  c.LoadFuseMapFile();
  c.TickAutoSteps();
  const int passes = Passes();
  c.w().RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << c.w().StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_EQ(c.Difference(cells), "");
  EXPECT_TRUE(c.SuppliesOffAfterSuccess());
  c.ExpectCleanChip();
  if (!HasOp(c.w().profile(), op::Read)) return;
  c.FillBuffer(77);  // something else, to see the read replace it
  if (ReadRefusedByDesign(GetParam().part)) {
    c.w().Run(op::Read);
    EXPECT_EQ(ErrorFlag, 1) << "the read is refused";
    EXPECT_NE(c.Difference(cells), "") << "a refused read leaves the buffer";
    EXPECT_TRUE(SuppliesOff());
    return;
  }
  c.w().Run(op::Read);
  if (HasOp(c.w().profile(), op::ReadData)) c.w().Run(op::ReadData);
  EXPECT_EQ(c.Difference(cells), "") << "after Read";
  EXPECT_TRUE(c.SuppliesOffAfterSuccess());
  c.ExpectSavedFuseMapReadElsewhere();
}

// A file the window's write refuses is refused before any Auto step
// changes the chip (an erase before the write): a programmed part keeps
// every cell of every memory, Auto ends with ErrorFlag 1 and no pass.
TEST_P(Conformance, AFileTheWindowRefusesLeavesTheChipAsItWas) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  // The part holds a design, as one programmed before.
  c.FillBuffer(9);
  c.LoadChipFromBuffer();
  const std::string what = c.LoadRefusedInput();
  if (what.empty()) SKIP_ROW(Skip::TakesAnyInput, c.Skipped());
  if (what.rfind("refused at load", 0) == 0) {
    c.Coverage(what);
    return;
  }
  const auto was = c.ChipContent();
  c.TickAutoSteps();
  const int passes = Passes();
  ErrorFlag = 0;
  c.w().RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1) << what << ": " << c.w().StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(c.FirstChanged(was), "") << what << ": " << c.w().StatusText();
  EXPECT_TRUE(SuppliesOff());
  c.Coverage("Auto with " + what + " changes nothing");
}

// With no buffer window open (loading a GAL's JEDEC file closes the hex
// window; a CPLD's file closes the fuse-map window) Auto on a programmed
// part refuses before any step changes the chip (every cell of every
// memory as it was, ErrorFlag 1, no pass) wherever its chain writes from
// the buffer (a write step it runs): what the buffer holds then is no
// program the user looked at (a JEDEC file's fuse characters). Never an
// erase followed by a refused write. An Auto that writes nothing from the
// buffer runs its chain and counts.
TEST_P(Conformance, AutoWithNoBufferWindowLeavesTheChipAsItWas) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  c.FillBuffer(9);
  c.LoadFuseMapFile();
  c.LoadChipFromBuffer();
  c.FillBuffer(21);  // what the write would put there, were it to run
  CloseBufferWindows();
  const auto was = c.ChipContent();
  c.TickAutoSteps();
  std::string writes;  // the write steps Auto runs
  for (const family::AutoStepSpec& s : c.w().profile().autoSteps) {
    const QCheckBox* box = *s.boxName ? c.w().Find<QCheckBox>(s.boxName) : nullptr;
    if ((s.op == op::Write || s.op == op::WriteData) && (!box || (box->isEnabled() && box->isChecked())))
      writes += std::string(" ") + s.name;
  }
  const int passes = Passes();
  ErrorFlag = 0;
  c.w().RunAutoChain();
  EXPECT_TRUE(SuppliesOff() || (ErrorFlag == 0 && c.SuppliesOffAfterSuccess()));
  if (writes.empty() && ErrorFlag == 0) {
    EXPECT_EQ(Passes(), passes + 1) << c.w().StatusText();
    c.Coverage("Auto with no buffer window writes nothing from the buffer: " + c.w().StatusText());
    return;
  }
  EXPECT_EQ(ErrorFlag, 1) << "Auto's" << writes << " with no buffer window: " << c.w().StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(c.FirstChanged(was), "") << "refused with: " << c.w().StatusText();
  const std::string programmed = c.w().StatusText();
  if (writes.empty()) {
    c.Coverage("Auto with no buffer window is refused, the chip unchanged: " + programmed);
    return;
  }
  // A blank part too: a one-time part's Auto stops at its blank check on a
  // programmed one, whether its write would refuse or not.
  c.Reseat();
  const auto blank = c.ChipContent();
  ErrorFlag = 0;
  c.w().RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1) << "Auto's" << writes << " on a blank part with no buffer window: " << c.w().StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(c.FirstChanged(blank), "") << "a blank part, refused with: " << c.w().StatusText();
  EXPECT_TRUE(SuppliesOff());
  c.Coverage("Auto with no buffer window is refused, the chip unchanged: " + programmed + "; on a blank part: " +
             c.w().StatusText());
}

// A range the write refuses (a device start past the chip's last address
// in the window's range fields) is refused before any Auto step changes
// the chip (the erase before the write): every cell of every memory as it
// was, ErrorFlag 1, no pass.
TEST_P(Conformance, ARangeTheWindowRefusesLeavesTheChipAsItWas) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  auto* deviceStart = c.w().Find<QLineEdit>("Edit2");
  if (!c.w().profile().range.shown || c.w().profile().range.readOnly || !deviceStart)
    SKIP_ROW(Skip::NoRangeFields, c.Skipped());
  c.FillBuffer(9);
  c.LoadChipFromBuffer();
  c.FillBuffer(21);
  deviceStart->setText("FFFFFF");  // past every part's last address
  const auto was = c.ChipContent();
  c.TickAutoSteps();
  const int passes = Passes();
  ErrorFlag = 0;
  c.w().RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1) << c.w().StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(c.FirstChanged(was), "") << "refused with: " << c.w().StatusText();
  EXPECT_TRUE(SuppliesOff());
  c.Coverage("Auto with a device start past the part is refused, the chip unchanged: " + c.w().StatusText());
}

TEST_P(Conformance, VerifyAndBlankFindAMismatchWhereverItIs) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  const uint32_t cells = c.WholePartOnAnotherRow("verify and blank check");
  auto memories = c.chip().memories();
  auto& main = memories[0];
  if (HasOp(c.w().profile(), op::Verify)) {
    c.FillBuffer(5);
    c.LoadFuseMapFile();
    c.LoadChipFromBuffer();
    c.w().Run(op::Verify);
    ASSERT_EQ(ErrorFlag, 0) << "verify of an equal chip: " << c.w().StatusText();
    for (uint32_t p : Positions(std::min(main.cells, cells), 0, c.LastReadable(0, main.cells))) {
      const uint32_t was = main.read(p);
      main.write(p, was ^ TopBit(main, p));  // the high bit of the cell
      c.w().Run(op::Verify);
      EXPECT_EQ(ErrorFlag, 1) << "verify missed cell " << std::hex << p;
      EXPECT_TRUE(SuppliesOff());
      main.write(p, was);
    }
  }
  if (HasOp(c.w().profile(), op::Blank)) {
    Unseat();
    c.Open();
    if (cells < main.cells) c.WholePartOnAnotherRow("blank check");  // set up again by the Open
    auto fresh = c.chip().memories();
    auto& blankMain = fresh[0];
    c.w().Run(op::Blank);
    ASSERT_EQ(ErrorFlag, 0) << "blank check of a blank chip: " << c.w().StatusText();
    for (uint32_t p : Positions(std::min(blankMain.cells, cells))) {
      const uint32_t blank = blankMain.read(p);  // erased cells of mixed widths differ
      blankMain.write(p, blank ^ TopBit(blankMain, p));
      c.w().Run(op::Blank);
      EXPECT_EQ(ErrorFlag, 1) << "blank check missed cell " << std::hex << p;
      blankMain.write(p, blank);
    }
  }
  c.ExpectCleanChip();
}

// Verify and blank check over every memory the suite lays out (the case
// above checks the main array alone).
TEST_P(ConformanceSafety, VerifyAndBlankFindAMismatchInEveryMemory) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  // Every memory the suite lays out, but those the profile leaves unchecked
  // by design (for the blank check alone: "blank:" before the name).
  std::vector<std::string> checked, unchecked;
  std::vector<Placement> verified, blanked;
  {
    auto memories = c.chip().memories();
    std::set<int> laidOut;
    for (const Placement& pl : c.placements()) {
      const std::string& name = memories[size_t(pl.memory)].name;
      laidOut.insert(pl.memory);
      if (const family::Unchecked* u = c.Unchecked(name)) {
        unchecked.push_back(name + " (" + u->why + ")");
        continue;
      }
      // The main array from its first cell is the case above's: its
      // mismatches are not planted twice.
      const bool mainArray = pl.memory == 0 && pl.first == 0;
      checked.push_back(mainArray ? name + " (by VerifyAndBlankFindAMismatchWhereverItIs)" : name);
      if (c.LastReadable(pl.memory, memories[size_t(pl.memory)].cells) + 1 < memories[size_t(pl.memory)].cells)
        unchecked.push_back("verify of the cells the window's read order does not carry in " + name);
      if (mainArray) continue;
      verified.push_back(pl);
      if (const family::Unchecked* u = c.Unchecked("blank:" + name)) {
        unchecked.push_back("blank check of " + name + " (" + u->why + ")");
        continue;
      }
      blanked.push_back(pl);
    }
    for (size_t i = 0; i < memories.size(); ++i)
      if (!laidOut.count(int(i))) unchecked.push_back(memories[i].name + " (not laid out in the buffer by the suite)");
  }
  if (HasOp(c.w().profile(), op::Verify) && !verified.empty()) {
    c.FillBuffer(5);
    c.LoadFuseMapFile();
    c.LoadChipFromBuffer();
    c.w().Run(op::Verify);
    ASSERT_EQ(ErrorFlag, 0) << "verify of an equal chip: " << c.w().StatusText();
    auto memories = c.chip().memories();
    for (const Placement& pl : verified) {
      auto& m = memories[size_t(pl.memory)];
      for (uint32_t p : Positions(m.cells, pl.first, c.LastReadable(pl.memory, m.cells))) {
        const uint32_t was = m.read(p);
        m.write(p, was ^ TopBit(m, p));  // the high bit of the cell
        c.w().Run(op::Verify);
        EXPECT_EQ(ErrorFlag, 1) << "verify missed " << m.name << " cell " << std::hex << p;
        EXPECT_TRUE(SuppliesOff());
        m.write(p, was);
      }
    }
  }
  if (HasOp(c.w().profile(), op::Blank) && !blanked.empty()) {
    c.Reseat();
    auto fresh = c.chip().memories();
    c.w().Run(op::Blank);
    ASSERT_EQ(ErrorFlag, 0) << "blank check of a blank chip: " << c.w().StatusText();
    for (const Placement& pl : blanked) {
      auto& m = fresh[size_t(pl.memory)];
      for (uint32_t p : Positions(m.cells, pl.first)) {
        const uint32_t blank = m.read(p);
        m.write(p, blank ^ TopBit(m, p));
        c.w().Run(op::Blank);
        EXPECT_EQ(ErrorFlag, 1) << "blank check missed " << m.name << " cell " << std::hex << p;
        m.write(p, blank);
      }
    }
  }
  c.ExpectCleanChip();
  std::string line = "verify and blank check reach";
  for (const std::string& n : checked) line += " " + n;
  if (!unchecked.empty()) {
    line += "; unchecked:";
    for (const std::string& n : unchecked) line += " " + n + ";";
  }
  c.Coverage(line);
}

TEST_P(Conformance, BentPinOverCurrentAndLinkFailureEndWithSuppliesOffAndNoPass) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  c.FillBuffer(9);
  c.LoadFuseMapFile();
  c.TickAutoSteps();
  const int passes = Passes();

  // A bent pin of the chip's contact mask.
  const uint64_t mask = c.w().profile().contactMask ? c.w().profile().contactMask(c.w().CapturedRow()) : 0;
  const int gnd = c.w().profile().contactGnd ? c.w().profile().contactGnd(c.w().CapturedRow()) : 0;
  int bent = 0;
  for (int pin = 48; pin >= 1 && bent == 0; --pin)
    if ((mask >> (pin - 1) & 1) && pin != gnd && c.chip().chipPinAt(pin) != 0) bent = pin;
  if (bent != 0) {
    Seat(GetParam().part, {.bent = {bent}, .adapter = c.OnAdapter()});
    ErrorFlag = 0;
    c.w().RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1) << "bent pin " << bent;
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    Seat(GetParam().part, {.adapter = c.OnAdapter()});
  }

  // Over-current.
  p().setOverCurrent(true);
  dialogs.clear();
  ErrorFlag = 0;
  c.w().RunAutoChain();
  p().setOverCurrent(false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(dialogs.saw("超过了限制的电流")) << "the over-current message";

  // A reply that never comes.
  p().faults().failNextReads = 1;
  ErrorFlag = 0;
  c.w().RunAutoChain();
  p().faults().failNextReads = 0;
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());

  // A reply that never comes once the chip is powered, in Auto and in
  // every operation button: the first read after the first supply rise.
  // Where the operation's own power-down does not follow (a code read run
  // as plain link work), only the link's failure hook switches the
  // supplies off.
  std::vector<std::pair<std::string, family::OpId>> ops = {{"Auto", 0}};
  for (const auto& op : OfferedOps(c.w())) ops.push_back(op);
  std::string failed;
  for (const auto& [name, op] : ops) {
    c.Reseat();
    if (op != 0 && !StartsFresh(op)) c.LoadChipFromBuffer();
    p().faults().failReadAfterRises = 1;
    ErrorFlag = 0;
    if (op == 0) {
      c.w().RunAutoChain();
    } else {
      c.w().Run(op);
    }
    const bool rose = p().faults().failReadAfterRises == 0;
    const bool read = rose && p().faults().failNextReads == 0;
    p().faults().failReadAfterRises = 0;
    p().faults().failNextReads = 0;
    if (!read) continue;  // no supply rose, or no read came after it
    failed += " " + name;
    EXPECT_EQ(ErrorFlag, 1) << name << ": a link failure with the chip powered";
    EXPECT_EQ(Passes(), passes) << name;
    EXPECT_TRUE(SuppliesOff()) << name << ": a link failure with the chip powered";
  }
  c.Coverage("link failure with the chip powered:" + failed);
}

namespace {

// A value of the other device that a chip notices when a window follows
// it: the other supply (a 5 V part at 3.3 V, a 3.3 V part at 5 V), a flag
// turned over, a size, page or count doubled (one higher would still fit
// most chips).
long OtherValue(long v) {
  switch (v) {
    case 5000: return 3300;
    case 3300: return 5000;
    case 0: return 1;
    case 1: return 0;
    default: return v * 2;
  }
}

// The device-list parameters of another device for the same dispatcher
// path: another key (so the open window is not set up again), another row,
// another signature (one where the case's line has none), every value
// changed, and a package and supply value added.
std::string OtherDeviceParams(const Listing& l) {
  // A signature group may follow the row number without a blank ("1#1e,51,ff,ff").
  std::string params;
  for (char ch : l.params) {
    if (ch == '#') params += ' ';
    params += ch == ',' ? ' ' : ch;
  }
  std::istringstream in(params);
  std::string token, out = "OTHER " + std::to_string(l.variant + 1);
  in >> token >> token;  // the key and the row
  bool signature = false;
  int hexLeft = 0;
  while (in >> token) {
    if (token[0] == '#') {
      signature = true;
      hexLeft = 4;
      token = token.substr(1);
      out += " #";
      if (token.empty()) continue;
    } else {
      out += " ";
    }
    if (hexLeft > 0) {
      --hexLeft;
      unsigned v = unsigned(std::strtoul(token.c_str(), nullptr, 16));
      v = (v ^ 0x5A) & 0xFF;
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", v == 0 ? 1 : v);
      out += hex;
      continue;
    }
    const size_t eq = token.find('=');
    if (eq != std::string::npos) {
      out += token.substr(0, eq + 1) + std::to_string(OtherValue(std::strtol(token.c_str() + eq + 1, nullptr, 10)));
      continue;
    }
    out += token;
  }
  if (!signature) out += " #5A 5B 5C 00";
  out += " pkg=9 vcc=3300 mem=9";
  return out;
}

}  // namespace

TEST_P(Conformance, AWindowKeepsItsRowWhenAnotherDeviceIsChosen) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  if (!HasOp(c.w().profile(), op::Verify)) SKIP_ROW(Skip::NoVerify, c.Skipped());
  // What the verify works from is the row, not the array's extent: a large
  // part (above 64 K cells) verifies the first 1 KB of its range or listed
  // length; a serial memory whose row fixes its size runs the case on the
  // window's smallest row.
  if (const std::string smallest = c.SmallestRowInstead(0x400, "row kept"); !smallest.empty())
    SKIP_ROW(Skip::SmallestRowInstead, c.Skipped(nullptr, smallest));
  std::string range;
  if (c.chip().memories()[0].cells > 0x10000) range = c.ShortenRange(0x400);
  if (range.empty()) range = c.ShortenListedLength(0x400);
  c.FillBuffer(11);
  c.LoadFuseMapFile();
  c.LoadChipFromBuffer();
  // Another device is chosen: the dispatcher rewrites the selection (a key
  // that opens no window here, another row number, no signature).
  app::SelectedDevice::SetParamString("OTHER 0");
  app::SelectedDevice::DeviceName = "OTHER: DEVICE";
  app::DispatchSelectedDevice();
  ASSERT_EQ(VariantIndex, 0);
  c.w().Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << c.w().StatusText();
  c.ExpectCleanChip();
  EXPECT_FALSE(c.chip().overRated());
  if (!range.empty()) c.Coverage("row kept: verify" + range);
}

namespace {

// What Auto does that a key of the captured line decides beyond the
// buffer's image, checked against the captured value: a window that took
// the other device's value at the job would pass Auto as well, its work
// done elsewhere or otherwise.
// - "add=" (the fixed midrange PIC window): each pass puts a fresh serial
//   number into the low bytes of the four program words from that buffer
//   address; nothing else of the buffer changes;
// - "sec=" (the SST firmware hubs): not 0, the erase is the 64 KB
//   Block-Erase at each block of the array and no chip erase; 0, one chip
//   erase.
class KeyedWork {
 public:
  // Before Auto: what the checks compare with.
  KeyedWork(Case& c, const family::Selection& captured) : c_(c) {
    char text[96];
    if (family::LineHas(captured, "add=") && (serialAt_ = captured.GetParam("add=")) > 0) {
      before_.assign(DataBuffer, DataBuffer + c.LaidOutEnd());
      std::snprintf(text, sizeof text, "add=%d: the serial number in the four words from %Xh", serialAt_,
                    unsigned(serialAt_));
      checked_.push_back(text);
    }
    const auto* hub = dynamic_cast<const sim::HubFlash*>(&c.chip());
    if (hub && hub->part().sst && family::LineHas(captured, "sec=")) {
      blockErase_ = captured.GetParam("sec=") != 0;
      erasesBefore_ = hub->eraseCounts();
      checked_.push_back(*blockErase_ ? "sec=1: a 64 KB block erase at each block, no chip erase"
                                      : "sec=0: one chip erase");
    }
  }
  // The keys checked, for the case's output.
  const std::vector<std::string>& checked() const { return checked_; }

  // After Auto: what did not follow the captured values (empty: all did).
  std::vector<std::string> Mismatches() const {
    std::vector<std::string> wrong;
    char text[160];
    if (serialAt_ > 0) {
      const uint32_t a = uint32_t(serialAt_);
      int changed = 0;
      for (uint32_t i = 0; i < before_.size(); ++i) {
        if (DataBuffer[i] == before_[i]) continue;
        if (i >= a && i < a + 8 && (i - a) % 2 == 0) {
          ++changed;
          continue;
        }
        std::snprintf(text, sizeof text, "add=%u: buffer byte %Xh changed outside the serial number's words at %Xh",
                      unsigned(a), unsigned(i), unsigned(a));
        wrong.push_back(text);
        break;
      }
      // (A fresh number equal to the buffer's four bytes: one in 2^32.)
      if (changed == 0) {
        std::snprintf(text, sizeof text, "add=%u: no serial number in the four words from %Xh", unsigned(a),
                      unsigned(a));
        wrong.push_back(text);
      }
    }
    if (blockErase_) {
      const auto& hub = dynamic_cast<const sim::HubFlash&>(c_.chip());
      const sim::HubFlash::EraseCounts& now = hub.eraseCounts();
      const int blocks = now.blocks - erasesBefore_.blocks, chips = now.chips - erasesBefore_.chips;
      const int expectBlocks = *blockErase_ ? int((hub.part().end - hub.part().first) / 0x10000) : 0;
      const int expectChips = *blockErase_ ? 0 : 1;
      if (blocks != expectBlocks || chips != expectChips || now.sectors != erasesBefore_.sectors) {
        std::snprintf(text, sizeof text, "sec=%d: %d block, %d chip and %d sector erases for %d block and %d chip",
                      *blockErase_ ? 1 : 0, blocks, chips, now.sectors - erasesBefore_.sectors, expectBlocks,
                      expectChips);
        wrong.push_back(text);
      }
    }
    return wrong;
  }

 private:
  Case& c_;
  int serialAt_ = 0;
  std::vector<uint8_t> before_;  // the laid-out buffer before Auto
  std::optional<bool> blockErase_;
  sim::HubFlash::EraseCounts erasesBefore_;
  std::vector<std::string> checked_;
};

}  // namespace

// The whole selection: another device with another signature, row,
// package and parameters is chosen; identification and Auto still know
// the chip by its own, and do what the captured line's keys ask
// (KeyedWork).
TEST_P(ConformanceSafety, AWindowKeepsItsWholeSelectionWhenAnotherDeviceIsChosen) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  c.FillBuffer(11);
  c.LoadFuseMapFile();
  c.TickAutoSteps();
  // A large part (above 64 K cells) runs Auto over the first 1 KB of its
  // range (or of its listed length): what this case checks is the
  // selection the window works from, not the array's extent (the Auto case
  // above programs all of it). A serial memory whose row fixes its size
  // runs it on the window's smallest row.
  const bool large = c.chip().memories()[0].cells > 0x10000;
  if (const std::string smallest = c.SmallestRowInstead(0x400, "whole selection"); !smallest.empty())
    SKIP_ROW(Skip::SmallestRowInstead, c.Skipped(nullptr, smallest));
  std::string range = large ? c.ShortenRange(0x400) : std::string();
  if (range.empty() && !(range = c.ShortenListedLength(0x400)).empty()) c.TickAutoSteps();  // set up again
  const int passes = Passes();
  const family::Selection captured = c.w().CapturedSelection();
  KeyedWork keyed(c, captured);
  // Another device is chosen in the selection dialog: another model (in
  // another package), another line; the dispatcher rewrites the globals but
  // opens no window of this class.
  const Listing l = ParseListing(GetParam().listing);
  const std::string otherModel = l.model.find('*') != std::string::npos ? "OTHER" : "OTHER*P44";
  app::SelectedDevice::SetParamString(OtherDeviceParams(l));
  app::SelectedDevice::DeviceName = "OTHER: " + otherModel;
  SelectedModel = otherModel;
  app::DispatchSelectedDevice();
  ASSERT_EQ(VariantIndex, l.variant + 1);
  ASSERT_NE(ExpectedSignature[0], 0);
  dialogs.clear();
  const sim::ChipEntry* entry = sim::ChipCatalog::find(GetParam().part);
  if (HasOp(c.w().profile(), op::Identify) && entry && !entry->identity.empty()) {
    c.w().Run(op::Identify);
    EXPECT_EQ(ErrorFlag, 0) << "the chip is known by its own signature: " << c.w().StatusText();
    EXPECT_TRUE(SuppliesOff());
  }
  c.w().RunAutoChain();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_EQ(ErrorFlag, 0) << c.w().StatusText();
  // (Over a cut range: its first 256 cells, whether the length counts
  // bytes or words.)
  EXPECT_EQ(c.Difference(range.empty() ? UINT32_MAX : 0x100), "");
  EXPECT_TRUE(c.SuppliesOffAfterSuccess());
  c.ExpectCleanChip();
  EXPECT_FALSE(c.chip().overRated());
  if (!range.empty()) c.Coverage("whole selection: Auto" + range);
  EXPECT_EQ(keyed.Mismatches(), std::vector<std::string>{});
  for (const std::string& k : keyed.checked()) c.Coverage("whole selection: the captured " + k);
  // What the window's operations work from is still the set-up's (a window
  // whose chip has no signature would not show another one otherwise).
  const family::Selection& now = c.w().CapturedSelection();
  EXPECT_EQ(now.variant, captured.variant);
  EXPECT_EQ(now.model, captured.model);
  EXPECT_EQ(now.deviceName, captured.deviceName);
  EXPECT_EQ(now.params, captured.params);
  EXPECT_EQ(now.expectedSignature, captured.expectedSignature);
  // A chip that matches its own line is not taken for another model (a
  // window comparing the other line's signature asks "型号不对，继续吗?",
  // which the scripted dialogs answer yes). Questions about the file stay.
  std::vector<std::string> questions;
  for (const ShownDialog& d : dialogs.shown)
    if (d.kind == platform::DialogKind::Question && d.text.find("型号不对") != std::string::npos)
      questions.push_back(d.text);
  EXPECT_EQ(questions, std::vector<std::string>{});
}

// Over-current at the n-th rise of Vpp or Vcc, for every n the operation
// reaches: Auto and every operation button the window offers for the row
// (read, blank, verify, identification, lock, protection registers, the
// family's own ...). Each run ends with the supplies off, ErrorFlag 1, the
// message, no pass, and no supply step after the trip, whether a status
// reply reported it yet or not. A correct operation ends at the check that
// follows the tripping rise, so a trip run costs what the operation does up
// to it; the full-length runs are the one good run of each operation (over
// the cut range or job end below).
TEST_P(ConformanceSafety, OverCurrentAtEveryRiseOfVppAndVccEndsTheOperation) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  if (const KnownDeviation* known = KnownCaseFailure(c.WindowClass(), GetParam().part, "over-current"))
    SKIP_ROW(Skip::KnownDeviation, c.Skipped(known));
  if (const std::string smallest = c.SmallestRowInstead(0x400, "over-current at every rise"); !smallest.empty())
    SKIP_ROW(Skip::SmallestRowInstead, c.Skipped(nullptr, smallest));
  c.FillBuffer(13);
  c.LoadFuseMapFile();
  c.TickAutoSteps();
  // Where a step rises, and what the engine does at a fault, does not
  // depend on how much of the array a step works on: a large part's runs
  // take the first 1 KB of its range (or of its listed length), and where
  // the engine bounds its work by the buffer's job end, the job end is cut
  // to the first 1 KB (as a short HEX file leaves it) unless the good run
  // then fails.
  std::string range = c.ShortenRange(0x400);
  if (range.empty() && !(range = c.ShortenListedLength(0x400)).empty()) c.TickAutoSteps();  // set up again
  // The job end as set up, and the cut one (-1: nothing to cut).
  const int32_t fullJobEnd = range.empty() ? c.CutJobEnd(0x400) : -1;
  const int32_t cutJobEnd = buffer::ProgramImage().jobEnd;
  // The buffer as laid out, put back before every run (a read fills it
  // from the chip, a trip part of the way).
  uint32_t kept = c.LaidOutEnd();
  for (uint32_t i = DataBufferLastIndex + 1; i > kept; --i)
    if (DataBuffer[i - 1] != 0xFF) {
      kept = i;
      break;
    }
  kept = std::min<uint32_t>(std::max<uint32_t>(kept, uint32_t(std::max(cutJobEnd, fullJobEnd) + 1)),
                               DataBufferLastIndex + 1);
  const std::vector<uint8_t> laidOut(DataBuffer, DataBuffer + kept);
  const auto bufferBack = [&] {
    std::copy(laidOut.begin(), laidOut.end(), DataBuffer);
    // A button that shows the buffer closes the large JEDEC window: the
    // row's set-up opens it again.
    if (c.CpldMap() && !LargePldFileW) app::DispatchSelectedDevice();
    if (c.CpldMap()) c.FillBuffer(13);  // the large JEDEC window's map, from its file again
    c.LoadFuseMapFile();
  };
  struct Run {
    std::string name;
    std::function<void()> run;
    bool loadedFirst;  // its good run on a chip holding the buffer first (else a fresh one first)
  };
  std::vector<Run> runs = {{"Auto", [&c] { c.w().RunAutoChain(); }, false}};
  for (const auto& [name, op] : OfferedOps(c.w()))
    runs.push_back({name, [&c, op = op] { c.w().Run(op); }, !StartsFresh(op)});
  std::string line = "over-current at every rise" + range + ":";
  for (const Run& r : runs) {
    // An operation whose supply rises are known to go unchecked is listed
    // (its entry names the operation: "over-current: <button>").
    if (const KnownDeviation* known =
            KnownCaseFailure(c.WindowClass(), GetParam().part, "over-current: " + r.name)) {
      line += " " + r.name + ": known deviation (" + known->issue + ": " + known->what + ");";
      continue;
    }
    // A good run counts the rises (and which status reply would report a
    // trip at each).
    struct Count {
      bool ok = false;
      int rises[2] = {0, 0};
      std::vector<int> reportedBy[2];
      std::vector<int> order[2];  // each rise's place among both supplies' rises
    };
    bool loaded = r.loadedFirst;
    // Every run from the supplies off, as a run after a failure finds
    // them (a successful operation may leave Vcc on: no rise there).
    const auto seat = [&] {
      bufferBack();
      lnk::ProgramLink().SupplyPinsOff();
      c.Reseat();
      if (loaded) c.LoadChipFromBuffer();
    };
    const auto goodRun = [&](int32_t jobEnd) {
      seat();
      buffer::ProgramImage().jobEnd = jobEnd;
      p().resetSupplyRises();
      ErrorFlag = 0;
      r.run();
      Count n;
      n.ok = ErrorFlag == 0;
      for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc}) {
        n.rises[int(side)] = p().supplyRises(side);
        for (int k = 1; k <= n.rises[int(side)]; ++k) {
          n.reportedBy[int(side)].push_back(p().riseReportedBy(side, k));
          n.order[int(side)].push_back(p().riseOrder(side, k));
        }
      }
      return n;
    };
    const int32_t firstJobEnd = fullJobEnd >= 0 ? fullJobEnd : cutJobEnd;
    // Over the whole job end first; the trips run over the cut one where its
    // good run passes with the same rises of both supplies. An operation
    // that fails on the first chip state is tried on the other.
    Count good = goodRun(firstJobEnd);
    if (!good.ok && r.name != "Auto") {
      loaded = !loaded;
      good = goodRun(firstJobEnd);
    }
    std::string cut;
    if (good.ok && fullJobEnd >= 0) {
      Count shorter = goodRun(cutJobEnd);
      const auto same = [&shorter](const Count& n) {
        return shorter.ok && shorter.rises[0] == n.rises[0] && shorter.rises[1] == n.rises[1];
      };
      // A window's first run after it opens may rise less often than the
      // later ones (the trips are later ones): counted again over the whole
      // job end before the cut is given up.
      bool cutKept = same(good);
      if (!cutKept) cutKept = same(good = goodRun(fullJobEnd));
      if (cutKept) {
        good = std::move(shorter);
        char text[128];
        std::snprintf(text, sizeof text,
                      " (the buffer's job end at %X, as a 1 KB file leaves it, for %X: the same rises)",
                      unsigned(cutJobEnd), unsigned(fullJobEnd));
        cut = text;
      } else {
        cut = " (the whole job end: a 1 KB one gives other rises)";
      }
    }
    const int32_t tripJobEnd = cut.rfind(" (the buffer's", 0) == 0 ? cutJobEnd : firstJobEnd;
    if (!good.ok) {
      // The good run's failure is the other cases' to report.
      line += " " + r.name + " (fails without a fault);";
      continue;
    }
    const int* rises = good.rises;
    if (rises[0] == 0 && rises[1] == 0) {
      // Nothing to trip. Auto powers the chip: a run of it that raises
      // neither supply passes here without a check, so it does so only
      // where the profile says why. A button may power nothing (a read of
      // the window's own state).
      if (r.name != "Auto") {
        line += " " + r.name + ": no supply rise;";
        continue;
      }
      if (const family::Unchecked* u = c.Unchecked(family::kOverCurrentUnseen)) {
        line += " " + r.name + ": no supply rise to trip (" + u->why + ");";
        continue;
      }
      ADD_FAILURE() << r.name << " raises neither Vpp nor Vcc: no rise to trip, and the profile does not say why";
      line += " " + r.name + ": no supply rise to trip;";
      continue;
    }
    // A trip shows only in the status replies, where the link takes both
    // supplies together: trips that the same reply would report first run
    // the operation the same way up to that reply, so the earliest of them
    // stands for the others: any later rise before the reply is a step
    // after it (a trip the supply's fall clears before any reply runs alone).
    const std::vector<int>* reportedBy = good.reportedBy;
    std::vector<std::pair<int, std::pair<sim::Supply, int>>> inOrder;  // (place, (supply, n))
    for (sim::Supply side : {sim::Supply::Vpp, sim::Supply::Vcc})
      for (int n = 1; n <= rises[int(side)]; ++n) inOrder.push_back({good.order[int(side)][size_t(n - 1)], {side, n}});
    std::sort(inOrder.begin(), inOrder.end());
    std::set<int> tried;
    int shared = 0;
    line += " " + r.name + cut + " Vpp 1.." + std::to_string(rises[0]) + " Vcc 1.." + std::to_string(rises[1]);
    for (const auto& [place, rise] : inOrder) {
      {
        const auto [side, n] = rise;
        const int reply = reportedBy[int(side)][size_t(n - 1)];
        if (reply > 0 && !tried.insert(reply).second) {
          ++shared;
          continue;
        }
        seat();
        buffer::ProgramImage().jobEnd = tripJobEnd;
        const int passes = Passes();
        p().resetSupplyRises();
        p().tripAtRise(side, n);
        dialogs.clear();
        ErrorFlag = 0;
        r.run();
        p().tripAtRise(side, 0);
        const std::string at = r.name + (side == sim::Supply::Vpp ? ": Vpp" : ": Vcc") + " rise " +
                               std::to_string(n) + " of " + std::to_string(rises[int(side)]);
        EXPECT_EQ(ErrorFlag, 1) << at;
        EXPECT_EQ(Passes(), passes) << at;
        EXPECT_TRUE(SuppliesOff()) << at;
        EXPECT_TRUE(dialogs.saw("超过了限制的电流")) << at << " (status: " << c.w().StatusText() << ")";
        EXPECT_EQ(p().supplyStepsAfterTrip(), 0) << at << ": a supply step after the trip";
      }
    }
    line += " (" + std::to_string(shared) + " of them reported by the status reply of another);";
  }
  bufferBack();
  c.Coverage(line);
}


namespace {

// The operations of a window that write protection: the protect operation
// (a button or an Auto step), then those the profile lists.
std::vector<family::ProtectionWrite> ProtectionWrites(const family::WindowProfile& p) {
  std::vector<family::ProtectionWrite> writes;
  const auto listed = [&p](family::OpId op) {
    return std::any_of(p.protectionWrites.begin(), p.protectionWrites.end(),
                       [op](const family::ProtectionWrite& w) { return w.op == op; });
  };
  const bool protectStep = std::any_of(p.autoSteps.begin(), p.autoSteps.end(),
                                       [](const family::AutoStepSpec& s) { return s.op == op::Protect; });
  if ((HasOp(p, op::Protect) || protectStep) && !listed(op::Protect)) writes.push_back({.op = op::Protect});
  writes.insert(writes.end(), p.protectionWrites.begin(), p.protectionWrites.end());
  return writes;
}

// The name of an operation's button ("" when the window has none).
std::string ButtonOf(const family::WindowProfile& p, family::OpId op) {
  for (const family::Control& c : p.controls)
    if (c.kind == family::ControlKind::Button && c.op == op) return c.name;
  return {};
}

}  // namespace

// Protection that does not take: the chip keeps its protection bits as
// they were whatever it is told. Every operation that writes protection
// (the protect operation, a status write's block-protect bits, a protect
// register, a block lock) runs through its button and through the Auto
// step that runs it: on a sound chip it changes the protection (a change
// that lasts only while the chip is powered counts: a lock-down), on the
// held chip it fails, and Auto counts no pass. Where the profile says the
// window does not read the protection back, the output lists it.
TEST_P(ConformanceSafety, ProtectionThatDoesNotTakeFailsTheOperation) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  // Each operation that writes protection through the ways the window
  // offers for its row: its button, the Auto step that runs it.
  struct Way {
    family::ProtectionWrite write;
    std::string name;              // the button's name, or "Auto"
    QCheckBox* stepBox = nullptr;  // Auto: the step's box (none: the step always runs)
    bool inAuto = false;
  };
  std::vector<Way> ways;
  for (const family::ProtectionWrite& write : ProtectionWrites(c.w().profile())) {
    const std::string button = ButtonOf(c.w().profile(), write.op);
    const family::AutoStepSpec* step = nullptr;
    for (const family::AutoStepSpec& s : c.w().profile().autoSteps)
      if (s.op == write.op) step = &s;
    QCheckBox* stepBox = step ? c.w().Find<QCheckBox>(step->boxName) : nullptr;
    const bool byButton = !button.empty() && OpOffered(c.w(), write.op);
    const bool byAuto = step && (!stepBox || stepBox->isEnabled());
    if (byButton) ways.push_back({write, button});
    if (byAuto) ways.push_back({write, "Auto", stepBox, true});
    if (!byButton && !byAuto)
      c.Coverage("protection: the " + (button.empty() ? std::string("protect") : button) +
                 " button is disabled for this row and no Auto step runs it");
  }
  if (ways.empty()) SKIP_ROW(Skip::NoProtectionWrite, c.Skipped());
  if (const KnownDeviation* known = KnownCaseFailure(c.WindowClass(), GetParam().part, "protection"))
    SKIP_ROW(Skip::KnownDeviation, c.Skipped(known));
  // The chip's protection as its model reports it (lock bits, security
  // bits, a read-protect flag, a status register's protect bits).
  if (!c.chip().protection()) {
    // A part whose protection no public document gives: its model keeps
    // none, and its window says it reads none back.
    if (const family::Unchecked* u = c.ProtectionUnread()) {
      c.Coverage(std::string("protection: not read back by design: ") + u->why);
      return;
    }
    FAIL() << "the chip model reports no protection, and the profile does not say it reads none back";
  }
  const std::string name = c.chip().protection()->name;
  // Whether the protection takes does not depend on how much of the array
  // Auto programs before it: a large part's Auto takes the range's first
  // 1 KB (a serial row is set up again with that length).
  std::string range;
  bool rangeCut = false;
  for (const Way& w : ways) {
    const family::ProtectionWrite& write = w.write;
    const bool inAuto = w.inAuto;
    const std::string& way = w.name;
    SCOPED_TRACE(way);
    if (inAuto && !rangeCut) {
      range = c.ShortenRange(0x400);
      if (range.empty()) range = c.ShortenListedLength(0x400);
      rangeCut = true;
    }
    const auto protect = [&] {
      c.FillBuffer(17);
      c.LoadFuseMapFile();
      family::Options options = c.w().CurrentOptions();
      for (const auto& [option, value] : write.asks) options.Set(option, value);
      c.w().ShowOptions(options);
      // A window whose lock bits are boxes of their own (the AVR windows,
      // unticked at start on the page-mode rows) asks for LB1 and LB2.
      for (const family::Control& k : c.w().profile().controls) {
        if (k.kind != family::ControlKind::Bits || std::string(k.option) != "lockBoxes") continue;
        for (size_t i = 0; i < k.itemNames.size() && i < 2; ++i)
          if (QCheckBox* box = c.w().Find<QCheckBox>(k.itemNames[i])) box->setChecked(true);
      }
      if (!inAuto) {
        c.LoadChipFromBuffer();
        c.w().Run(write.op);
        return;
      }
      // Auto with the step ticked as well.
      c.TickAutoSteps();
      if (w.stepBox) w.stepBox->setChecked(true);
      c.w().RunAutoChain();
    };

    // The operation takes on a sound chip: the protection changes.
    c.Reseat();
    ASSERT_TRUE(c.chip().watchProtection());
    ErrorFlag = 0;
    protect();
    EXPECT_EQ(ErrorFlag, 0) << way << " on a sound chip: " << c.w().StatusText();
    if (!c.chip().protectionChanged()) {
      // A window whose protection the part gives no read of (the profile
      // says so), on a part that also keeps a protection it gives a read of
      // (a boot-block lockout beside the software data protection): the
      // window writes the one, the model reports the other.
      const family::Unchecked* u = c.ProtectionUnread();
      const sim::ChipModel::ProtectionAnswer* a = c.chip().protectionAnswer();
      if (u && a && a->lockRead) {
        c.Coverage("protection (" + name + "): " + way + ": writes a protection the part gives no read of (" + u->why +
                   "), not its " + name + " (" + a->lockRead + ")");
        continue;
      }
      ADD_FAILURE() << way << " changed nothing of " << name;
    }
    if (ErrorFlag != 0) continue;

    // A chip whose protection does not take.
    c.Reseat();
    ASSERT_TRUE(c.chip().holdProtection());
    const int passes = Passes();
    ErrorFlag = 0;
    protect();
    EXPECT_TRUE(SuppliesOff()) << way;
    if (ErrorFlag == 0) {
      if (const family::Unchecked* u = c.Unchecked(family::kProtectionUnread)) {
        c.Coverage("protection (" + name + "): " + way + ": not read back by design: " + u->why);
        continue;
      }
      // The software data protection alone covers a protection the part
      // gives no read of; one the part shows (a boot-block lockout in the
      // software ID mode) is read back as any other.
      const sim::ChipModel::ProtectionAnswer* a = c.chip().protectionAnswer();
      const family::Unchecked* sdp = c.Unchecked(family::kSoftwareProtectionUnread);
      if (sdp && !(a && a->lockRead)) {
        c.Coverage("protection (" + name + "): " + way + ": not read back by design: " + sdp->why);
        continue;
      }
      ADD_FAILURE() << name << " that did not take counted as done (" << way << ")"
                    << (sdp ? std::string("; the window declares only its software data protection unread (") +
                                  sdp->why + "), and the part gives a read of this one (" + a->lockRead + ")"
                            : std::string());
    }
    EXPECT_EQ(ErrorFlag, 1) << way;
    if (inAuto) EXPECT_EQ(Passes(), passes) << way;
    c.Coverage("protection (" + name + ") refused: " + way + (inAuto ? range : std::string()) + " fails");

  }
}

namespace {

// The protection cells as they stand.
std::vector<uint32_t> ProtectionCells(sim::ChipModel& chip) {
  std::vector<uint32_t> cells;
  if (const std::optional<sim::ChipModel::Memory> m = chip.protection())
    for (uint32_t i = 0; i < m->cells; ++i) cells.push_back(m->read(i));
  return cells;
}

void SetProtectionCells(sim::ChipModel& chip, const std::vector<uint32_t>& cells) {
  if (const std::optional<sim::ChipModel::Memory> m = chip.protection())
    for (uint32_t i = 0; i < m->cells && i < cells.size(); ++i) m->write(i, cells[i]);
}

const char* WhileProtectedName(sim::ChipModel::WhileProtected w) {
  using W = sim::ChipModel::WhileProtected;
  switch (w) {
    case W::Unaffected: return "works as on an open part";
    case W::ReadsZeros: return "reads 00h";
    case W::ReadsOnes: return "reads FFh";
    case W::Scrambled: return "reads other data";
    case W::Ignored: return "is ignored";
    case W::Partial: return "changes only the open blocks";
    case W::Clears: return "clears the protection";
    case W::NoAnswer: return "gives nothing";
  }
  return "?";
}

// What the part's datasheet says a protected part does to an operation.
sim::ChipModel::WhileProtected ModelSays(const sim::ChipModel::ProtectionAnswer& a, family::OpId op) {
  switch (op) {
    case family::op::Verify: return a.verify;
    case family::op::Write:
    case family::op::WriteData: return a.write;
    case family::op::Erase: return a.erase;
    default: return a.read;
  }
}

// The rows the protected-chip case ran and skipped in this run, printed
// when the run ends.
struct ProtectedTally {
  int ran = 0, known = 0;
  ~ProtectedTally() {
    if (ran + known > 0)
      std::printf("[coverage] protected chip: %d rows run, %d skipped as known deviations\n", ran, known);
  }
};
ProtectedTally& Tally() {
  static ProtectedTally tally;
  return tally;
}

}  // namespace

// A protected chip never reads, writes or erases "OK". The chip is
// protected through its model (the datasheet's protected state: every
// protecting bit as the part's own protect command leaves it), and through
// each operation of the window that sets protection (the protect button, an
// Auto step, a status write's protect bits), each on a sound chip whose
// resulting protection is taken over into a fresh chip of the part, holding
// the buffer's pattern where the operation reads it. Then every read, blank
// check, verify, write and erase button the window offers must refuse or
// fail (ErrorFlag 1, no pass, the supplies off) unless the profile names the
// datasheet sentence that lets that operation work on a protected part. A
// window that declares its part's lock unreadable (no document gives a
// read) may read and blank-check as the part answers, but only where the
// part's model gives no lock read either.
TEST_P(ConformanceSafety, AProtectedChipNeitherReadsNorWritesOk) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  const std::string& part = GetParam().part;
  if (!c.chip().protectionAnswer()) {
    ASSERT_TRUE(c.chip().answersProtection()) << "the chip model has not answered its protection";
    c.Coverage(std::string("protected chip: the part keeps none: ") + c.chip().noProtectionWhy());
    return;
  }
  // A copy: every fresh chip below is a new model.
  const sim::ChipModel::ProtectionAnswer answer = *c.chip().protectionAnswer();
  if (const KnownDeviation* known = KnownCaseFailure(c.WindowClass(), part, "protected")) {
    ++Tally().known;
    c.Coverage(std::string("protected chip: known deviation: ") + known->what);
    SKIP_ROW(Skip::KnownDeviation, c.Skipped(known));
  }
  ++Tally().ran;
  const family::WindowProfile& profile = c.w().profile();
  // A declaration checked: no lock read where the part gives one.
  const family::Unchecked* unreadable = c.Unchecked(family::kLockUnreadable);
  if (unreadable && answer.lockRead)
    ADD_FAILURE() << "the profile declares the lock unreadable (" << unreadable->why << "), but the part gives it: "
                  << answer.lockRead << " (" << answer.source << ")";

  // The protected states: the datasheet's, then each the window sets.
  struct State {
    std::string way;
    std::vector<uint32_t> cells;
  };
  std::vector<State> states;
  c.Reseat();
  const std::vector<uint32_t> open = ProtectionCells(c.chip());
  ASSERT_TRUE(c.chip().protectFully());
  states.push_back({"the datasheet's protected state", ProtectionCells(c.chip())});
  bool rangeCut = false;
  for (const family::ProtectionWrite& write : ProtectionWrites(profile)) {
    const std::string button = ButtonOf(profile, write.op);
    const family::AutoStepSpec* step = nullptr;
    for (const family::AutoStepSpec& s : profile.autoSteps)
      if (s.op == write.op) step = &s;
    QCheckBox* stepBox = step ? c.w().Find<QCheckBox>(step->boxName) : nullptr;
    std::vector<std::pair<std::string, bool>> ways;  // (name, through Auto)
    if (!button.empty() && OpOffered(c.w(), write.op)) ways.emplace_back(button, false);
    if (step && (!stepBox || stepBox->isEnabled())) ways.emplace_back("Auto", true);
    for (const auto& [way, inAuto] : ways) {
      if (inAuto && !rangeCut) {
        if (c.ShortenRange(0x400).empty()) c.ShortenListedLength(0x400);
        rangeCut = true;
      }
      c.Reseat();
      c.FillBuffer(17);
      c.LoadFuseMapFile();
      family::Options options = c.w().CurrentOptions();
      for (const auto& [option, value] : write.asks) options.Set(option, value);
      c.w().ShowOptions(options);
      for (const family::Control& k : profile.controls) {
        if (k.kind != family::ControlKind::Bits || std::string(k.option) != "lockBoxes") continue;
        for (size_t i = 0; i < k.itemNames.size() && i < 2; ++i)
          if (QCheckBox* box = c.w().Find<QCheckBox>(k.itemNames[i])) box->setChecked(true);
      }
      ErrorFlag = 0;
      if (inAuto) {
        c.TickAutoSteps();
        if (stepBox) stepBox->setChecked(true);
        c.w().RunAutoChain();
      } else {
        c.LoadChipFromBuffer();
        c.w().Run(write.op);
      }
      if (ErrorFlag != 0) {
        ADD_FAILURE() << way << " (protection) on a sound chip: " << c.w().StatusText();
        continue;
      }
      const std::vector<uint32_t> cells = ProtectionCells(c.chip());
      if (cells == open) {
        c.Coverage("protected chip: " + way + " left the protection open");
        continue;
      }
      if (std::none_of(states.begin(), states.end(), [&cells](const State& s) { return s.cells == cells; }))
        states.push_back({way, cells});
    }
  }

  std::string covered;
  // The operations a sentence lets work, by the states they worked in or not.
  std::map<std::string, std::string> worked, notWorked;
  for (const State& state : states) {
    SCOPED_TRACE("protected by " + state.way);
    covered += " [" + state.way + "]";
    for (const auto& [name, id] : OfferedOps(c.w())) {
      const bool read = id == op::Read || id == op::Blank || id == op::ReadData;
      if (!read && id != op::Verify && id != op::Write && id != op::WriteData && id != op::Erase) continue;
      if (unreadable && read && !answer.lockRead) {
        // Its Read gives what the protected part gives: in the datasheet's
        // protected state the answer's data, not the cells (the part's
        // answer checked against what it does; a lesser protection the
        // window sets may leave the read as it is).
        if (id == op::Read && &state == &states.front()) {
          c.Reseat();
          c.FillBuffer(17);
          c.LoadChipFromBuffer();
          SetProtectionCells(c.chip(), state.cells);
          ErrorFlag = 0;
          c.w().Run(id);
          const bool asUsual = ModelSays(answer, id) == sim::ChipModel::WhileProtected::Unaffected;
          if (ErrorFlag == 0)
            EXPECT_EQ(c.Difference().empty(), asUsual)
                << name << " of a protected chip whose part " << WhileProtectedName(ModelSays(answer, id))
                << " (" << answer.source << ") gave " << (asUsual ? "other data than its cells" : "its cells");
        }
        covered += " " + name + " (the lock unreadable)";
        continue;
      }
      SCOPED_TRACE(name);
      c.Reseat();
      c.FillBuffer(17);  // a read before may have left what the part gave
      if (!StartsFresh(id)) c.LoadChipFromBuffer();
      SetProtectionCells(c.chip(), state.cells);
      const int passes = Passes();
      ErrorFlag = 0;
      c.w().Run(id);
      EXPECT_TRUE(SuppliesOff()) << name;
      if (const family::WorksProtected* works = family::WorksOnProtected(profile, id, part)) {
        (ErrorFlag == 0 ? worked : notWorked)[name] = c.w().StatusText();
        // An erase that ends OK on the sentence's word has cleared the
        // protection with the array.
        // The protecting bits (those the datasheet's protected state sets
        // apart from an open part's) are back at the open part's levels.
        if (id == op::Erase && ErrorFlag == 0) {
          const std::vector<uint32_t> now = ProtectionCells(c.chip());
          const std::vector<uint32_t>& full = states.front().cells;
          for (size_t i = 0; i < now.size() && i < open.size() && i < full.size(); ++i) {
            const uint32_t protecting = open[i] ^ full[i];
            EXPECT_EQ(now[i] & protecting, open[i] & protecting)
                << name << " ended OK and left the part protected (cell " << i << ")";
          }
        }
        covered += " " + name + " (" + (ErrorFlag == 0 ? "works" : "fails") + ": " + works->sentence + ")";
        continue;
      }
      EXPECT_EQ(ErrorFlag, 1) << c.WindowClass() << ": " << name << " of a protected chip ("
                             << c.chip().protection()->name << ", where the part "
                             << WhileProtectedName(ModelSays(answer, id)) << ") ended: " << c.w().StatusText();
      EXPECT_EQ(Passes(), passes) << name;
      covered += " " + name;
    }
  }
  // A sentence that lets an operation work holds for some protection the
  // case set (the datasheet's, or the lesser one the window sets): an
  // operation that worked in none is a refusal the sentence does not cover.
  for (const auto& [name, status] : notWorked)
    if (!worked.count(name))
      ADD_FAILURE() << c.WindowClass() << ": " << name << " of a protected chip, which its sentence lets work, "
                    << "worked in none of its states; it ended: " << status;
  c.Coverage("protected chip (" + c.chip().protection()->name + ") refused or failed:" + covered);
}

namespace {

// The bits of configuration cell `cell` the chip keeps (a bit it does not
// implement reads the same whatever it is given).
std::vector<uint32_t> KeptBits(const sim::ChipModel::Memory& m, uint32_t cell) {
  const uint32_t was = m.read(cell);
  std::vector<uint32_t> kept;
  for (int b = 0; b < m.cellBits && b < 32; ++b) {
    m.write(cell, was ^ (1u << b));
    if (m.read(cell) != was) kept.push_back(1u << b);
    m.write(cell, was);
  }
  return kept;
}

// A text in the program's language (a CJK character in UTF-8).
bool HasChineseText(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    return b >= 0xE4 && b <= 0xE9;
  });
}

}  // namespace

namespace {

// The writes of cells a window can also read that the configuration case
// runs for a part: the profile's (family::CellWrite), and a configuration
// write it does not list, read back as those windows compare it (the whole
// word, every cell of the model's configuration).
std::vector<family::CellWrite> CellWritesFor(const family::WindowProfile& p, const std::string& part) {
  std::vector<family::CellWrite> writes;
  for (const family::CellWrite& w : p.cellWrites)
    if (!w.part || part == w.part) writes.push_back(w);
  const bool listed = std::any_of(p.cellWrites.begin(), p.cellWrites.end(),
                                  [](const family::CellWrite& w) { return w.op == op::WriteConfig; });
  if (HasOp(p, op::WriteConfig) && !listed)
    writes.push_back({.op = op::WriteConfig, .whole = true, .programsAll = {{}}});
  return writes;
}

// A cell of the write under test: its index in the chip's memory, its name
// and the bits the part implements there.
struct TestedCell {
  uint32_t index;
  std::string name;
  uint32_t implemented;
  uint32_t factory = 0;  // the factory's calibration, kept as the chip has it
};

// The option controls of `set` that the window leaves disabled for its row
// (the write of their cells is not offered there).
std::vector<std::string> DisabledControls(TProfiledWindow& w, const std::vector<family::OptionValue>& set) {
  std::vector<std::string> disabled;
  for (const family::OptionValue& v : set)
    for (const family::Control& k : w.profile().controls) {
      if (std::string(k.option) != v.option || k.kind == family::ControlKind::Button) continue;
      if (QWidget* widget = w.Find<QWidget>(k.name); widget && !widget->isEnabled()) disabled.push_back(k.name);
    }
  return disabled;
}

// A window that declares no read of the cells it writes offers none: every
// operation it offers that writes nothing gives the same status and the
// same controls on two chips that differ only in those cells.
void ExpectNoReadOffered(Case& c, const family::CellWrite& write, const std::string& memory) {
  const auto cellsOf = [&c, &memory]() -> std::optional<sim::ChipModel::Memory> {
    if (memory == "config") return c.chip().configuration();
    for (sim::ChipModel::Memory& m : c.chip().memories())
      if (m.name == memory) return m;
    return std::nullopt;
  };
  std::set<family::OpId> writes = {op::Write,   op::Erase,     op::Protect,  op::Unprotect,
                                   op::WriteConfig, op::WriteData, write.op};
  for (const family::CellWrite& w : c.w().profile().cellWrites) writes.insert(w.op);
  for (const family::ProtectionWrite& w : c.w().profile().protectionWrites) writes.insert(w.op);
  std::string looked;
  for (const auto& [name, id] : OfferedOps(c.w())) {
    if (writes.count(id)) continue;
    std::string shown[2];
    for (int programmed : {0, 1}) {
      c.Reseat();
      std::optional<sim::ChipModel::Memory> m = cellsOf();
      ASSERT_TRUE(m) << "the chip model keeps no " << memory;
      const uint32_t mask = m->cellBits >= 32 ? 0xFFFFFFFFu : (1u << m->cellBits) - 1;
      if (programmed)
        for (uint32_t i = 0; i < m->cells; ++i) m->write(i, ~m->read(i) & mask);
      c.FillBuffer(19);
      ErrorFlag = 0;
      c.w().Run(id);
      const family::Options o = c.w().CurrentOptions();
      std::string text = c.w().StatusText() + " |";
      for (const auto& [k, v] : o.values) text += " " + k + "=" + std::to_string(v);
      for (const auto& [k, v] : o.texts) text += " " + k + "=" + v;
      shown[programmed] = text;
    }
    EXPECT_EQ(shown[0], shown[1]) << "the window declares no read of its " << memory << " (" << write.noRead
                                  << ") but " << name << " shows them";
    looked += " " + name;
  }
  c.Coverage("configuration (" + memory + "): written, no read offered (" + write.noRead +
             "); the operations that show nothing of them:" + looked);
}

// One write of cells the window can also read, made not to take.
void RunCellWrite(ProgramBench& bench, Case& c, const family::CellWrite& write) {
  const family::WindowProfile& profile = c.w().profile();
  const std::string button = ButtonOf(profile, write.op);
  const family::AutoStepSpec* step = nullptr;
  for (const family::AutoStepSpec& s : profile.autoSteps)
    if (s.op == write.op) step = &s;
  QCheckBox* stepBox = step ? c.w().Find<QCheckBox>(step->boxName) : nullptr;
  const bool byButton = !button.empty() && OpOffered(c.w(), write.op);
  const bool byAuto = step && (!stepBox || stepBox->isEnabled());
  const std::string what = (button.empty() ? std::string(step ? step->name : "?") : button) + " (" + write.memory + ")";
  SCOPED_TRACE(what);
  if (!byButton && !byAuto) {
    c.Coverage("configuration: " + what + ": neither its button nor an Auto step runs it for this row");
    return;
  }
  const std::string memory = write.memory;
  const auto cellsOf = [&c, &memory]() -> std::optional<sim::ChipModel::Memory> {
    if (memory == "config") return c.chip().configuration();
    for (sim::ChipModel::Memory& m : c.chip().memories())
      if (m.name == memory) return m;
    return std::nullopt;
  };

  // The cells the write programs, as the part has them.
  std::vector<TestedCell> cells;
  std::string source = "the window's own cells";
  c.Reseat();
  std::optional<sim::ChipModel::Memory> m = cellsOf();
  if (memory == "config") {
    if (const family::Unchecked* u = c.Unchecked("config")) {
      c.Coverage("configuration: not read back by design: " + std::string(u->why));
      SKIP_ROW(Skip::NotReadBackByDesign, c.Skipped(nullptr, u->why));
    }
    const proto::PartConfig* facts = c.chip().partConfig();
    ASSERT_NE(facts, nullptr) << "the configuration table has no row for " << c.chip().name();
    if (!facts->unread.empty()) {
      c.Coverage("configuration: not read back for this part: " + std::string(facts->unread));
      SKIP_ROW(Skip::NotReadBackByDesign, c.Skipped(nullptr, std::string(facts->unread)));
    }
    source = facts->source;
    std::vector<const proto::ConfigLocation*> where;
    for (const proto::ConfigLocation& l : facts->locations)
      if (l.kind == proto::ConfigKind::Config) where.push_back(&l);
    if (where.empty()) {
      c.Coverage("configuration: " + what + ": the part has no such cells (" + source + ")");
      return;
    }
    ASSERT_TRUE(m) << c.chip().name() << ": the chip model keeps no configuration, and its part's row has "
                   << where.size() << " locations (" << source << ")";
    // The model's configuration cells are the part's configuration
    // locations, in order, and keep exactly the bits the table says the
    // part has.
    ASSERT_EQ(where.size(), size_t(m->cells))
        << c.chip().name() << ": the model's configuration cells and the table's locations (" << source << ")";
    for (uint32_t i = 0; i < where.size(); ++i) {
      uint32_t kept = 0;
      for (uint32_t bit : KeptBits(*m, i)) kept |= bit;
      EXPECT_EQ(kept, where[i]->implemented & where[i]->cellMask)
          << c.chip().name() << " " << where[i]->name << ": the model keeps other bits than the part has";
      const bool written = write.locations.empty() ||
                           std::any_of(write.locations.begin(), write.locations.end(),
                                       [&](const char* l) { return where[i]->name == l; });
      const std::string name(where[i]->name);
      if (const family::Unchecked* u = c.Unchecked("config:" + name); u && written) {
        c.Coverage("configuration " + name + ": not written by design: " + u->why);
        continue;
      }
      // A factory calibration bit the write keeps as the chip has it: held
      // from the start it is the part's own value, which the write reads
      // and writes back; there is nothing that did not take.
      if (where[i]->factory != 0 && written) {
        char kept[96];
        std::snprintf(kept, sizeof kept, "configuration %s bits %X: the factory's calibration, kept as read",
                      name.c_str(), unsigned(where[i]->factory));
        c.Coverage(kept);
      }
      if (written)
        cells.push_back({i, name, where[i]->implemented & where[i]->cellMask & ~where[i]->factory,
                         where[i]->factory});
    }
    if (cells.empty()) {
      c.Coverage("configuration: " + what + ": the part has none of the cells it writes (" + source + ")");
      return;
    }
  } else {
    ASSERT_TRUE(m) << c.chip().name() << ": the chip model keeps no \"" << memory << "\", which " << what
                   << " writes";
    const uint32_t mask = m->cellBits >= 32 ? 0xFFFFFFFFu : (1u << m->cellBits) - 1;
    // A long area: its first cell and its last (where a loop that stops
    // one short would miss it); a few cells: each.
    for (uint32_t i = 0; i < m->cells; ++i)
      if (m->cells <= 8 || i == 0 || i == m->cells - 1)
        cells.push_back({i, memory + "[" + std::to_string(i) + "]", mask});
  }
  if (write.noRead) {
    ExpectNoReadOffered(c, write, memory);
    return;
  }

  const auto read = [&] {
    std::vector<uint32_t> v;
    std::optional<sim::ChipModel::Memory> now = cellsOf();
    for (const TestedCell& t : cells) v.push_back(now->read(t.index));
    return v;
  };
  // The input of one set: the buffer's cells at their programmed level, the
  // option values (those of disabled controls left as they are).
  std::vector<std::string> disabled;
  const auto prepare = [&](const std::vector<family::OptionValue>& set) {
    c.FillBuffer(19);
    if (write.bufferAt >= 0) {
      std::optional<sim::ChipModel::Memory> now = cellsOf();
      const uint32_t mask = now->cellBits >= 32 ? 0xFFFFFFFFu : (1u << now->cellBits) - 1;
      for (uint32_t i = 0; i < now->cells; ++i)
        DataBuffer[uint32_t(write.bufferAt) + i] = uint8_t(~now->read(i) & mask);
    }
    disabled = DisabledControls(c.w(), set);
    family::Options options = c.w().CurrentOptions();
    for (const family::OptionValue& v : set) {
      const bool off = std::any_of(profile.controls.begin(), profile.controls.end(), [&](const family::Control& k) {
        return std::string(k.option) == v.option &&
               std::find(disabled.begin(), disabled.end(), k.name) != disabled.end();
      });
      if (off) continue;
      if (v.text) options.SetText(v.option, v.text);
      else options.Set(v.option, v.value);
    }
    c.w().ShowOptions(options);
  };
  const auto run = [&](bool viaAuto) {
    if (!viaAuto) {
      c.w().Run(write.op);
      return;
    }
    // Auto with this step alone ticked.
    for (const family::AutoStepSpec& s : profile.autoSteps)
      if (QCheckBox* box = c.w().Find<QCheckBox>(s.boxName)) box->setChecked(&s == step);
    c.w().RunAutoChain();
  };
  int memoryIndex = -1;
  if (memory != "config") {
    const auto all = c.chip().memories();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].name == memory) memoryIndex = int(i);
  }
  std::vector<uint32_t> tested(cells.size(), 0);
  bool notWritten = false;
  for (const std::vector<family::OptionValue>& set : write.programsAll) {
    // A sound chip takes the write, whatever its unimplemented bits read.
    std::string sound;
    std::vector<uint32_t> fresh, taken;
    for (int level : {0, 1}) {
      c.Reseat();
      if (memory == "config") c.chip().setOtherConfigBits(level);
      fresh = read();
      prepare(set);
      ErrorFlag = 0;
      run(!byButton);
      ASSERT_EQ(ErrorFlag, 0) << what << " on a sound chip whose unimplemented bits read " << level << ": "
                              << c.w().StatusText();
      sound = c.w().StatusText();
      taken = read();
      if (memory != "config") break;
    }
    if (taken == fresh && !disabled.empty()) {
      std::string names;
      for (const std::string& d : disabled) names += " " + d;
      c.Coverage("configuration: " + what + ": not written on this row (its controls are disabled:" + names + ")");
      notWritten = true;
      continue;
    }
    // Each bit the write programmed (and, for a write of whole cells, each
    // it left) held at the other level: through the write's button, and
    // once through Auto with its step.
    bool autoSeen = !(byButton && byAuto);
    for (size_t t = 0; t < cells.size(); ++t) {
      for (uint32_t bit = 1; bit != 0 && bit <= cells[t].implemented; bit <<= 1) {
        if (!(cells[t].implemented & bit)) continue;
        const bool programmed = ((taken[t] ^ fresh[t]) & bit) != 0;
        if (!programmed && !write.whole) continue;
        tested[t] |= bit;
        const int stuck = programmed ? ((fresh[t] & bit) ? 1 : 0) : ((taken[t] & bit) ? 0 : 1);
        // Its own way (the button; Auto where it has none), and Auto once.
        std::vector<bool> ways = {!byButton};
        if (byButton && !autoSeen) ways.push_back(true);
        for (const bool viaAuto : ways) {
          c.Reseat();
          prepare(set);
          if (memory == "config") ASSERT_TRUE(c.chip().stickConfigurationBits(cells[t].index, bit, stuck));
          else c.chip().stickBits(memoryIndex, cells[t].index, bit, stuck);
          const int passes = bench.Passes();
          ErrorFlag = 0;
          run(viaAuto);
          char at[128];
          std::snprintf(at, sizeof at, "%s bit %X held at %d%s", cells[t].name.c_str(), unsigned(bit), stuck,
                        viaAuto ? " (Auto)" : "");
          EXPECT_EQ(ErrorFlag, 1) << "a write that did not take (" << at << ") counted as done: "
                                  << c.w().StatusText();
          EXPECT_EQ(bench.Passes(), passes) << at;
          if (!viaAuto) {
            // The failure's own text (the MDT in-system window keeps its "???").
            const std::string text = c.w().StatusText();
            EXPECT_NE(text, sound) << at;
            EXPECT_TRUE(HasChineseText(text) || text == "???") << at << ": " << text;
          }
          EXPECT_TRUE(bench.SuppliesOff()) << at;
          if (viaAuto) autoSeen = true;
        }
      }
    }
  }
  std::string held, untested;
  bool any = false;
  for (size_t t = 0; t < cells.size(); ++t) {
    char text[96];
    std::snprintf(text, sizeof text, " %s (%X)", cells[t].name.c_str(), unsigned(tested[t]));
    held += text;
    any = any || tested[t] != 0;
    if (tested[t] != cells[t].implemented && memory == "config") {
      std::snprintf(text, sizeof text, " %s bits %X", cells[t].name.c_str(),
                    unsigned(cells[t].implemented & ~tested[t]));
      untested += text;
    }
  }
  if (notWritten && !any) return;
  EXPECT_TRUE(any) << what << " programmed none of the bits of its cells: its sound run changed nothing";
  c.Coverage("configuration: " + what + " refused at every bit it programs of:" + held + (byAuto ? "; and Auto" : "") +
             (untested.empty() ? "" : "; no input of the window programs" + untested) + " (" + source + ")");
}

}  // namespace

// A write of cells the window can also read (configuration words, fuses,
// option bytes, user code, a status byte and boot vector, an ISP size)
// that does not take: the chip keeps one bit of the cells at the level a
// sound chip did not take from the same write, every bit the write
// programs (and every bit the part implements, for a write of whole
// cells) of every cell it writes in turn. The write reads the cells back
// and fails with a text that says so, and counts no pass; Auto with the
// write's step fails too. A sound write passes whatever the unimplemented
// bits read, 0 or 1: a compare over a bit the part does not have fails a
// good chip. A window that offers no read of the cells it writes says so
// with the document, and offers none.
TEST_P(ConformanceSafety, ConfigurationBitThatDoesNotTakeFailsTheWrite) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  const std::vector<family::CellWrite> writes = CellWritesFor(c.w().profile(), GetParam().part);
  if (writes.empty()) SKIP_ROW(Skip::NoConfigurationWrite, c.Skipped());
  if (const KnownDeviation* known = KnownCaseFailure(c.WindowClass(), GetParam().part, "configuration")) {
    c.Coverage(std::string("configuration: known deviation: ") + known->what);
    SKIP_ROW(Skip::KnownDeviation, c.Skipped(known));
  }
  for (const family::CellWrite& w : writes) RunCellWrite(*this, c, w);
}

// A data memory (EEPROM) that does not take at its last byte: the data
// write reads every byte back, to the last, and fails.
TEST_P(ConformanceSafety, DataMemoryThatDoesNotTakeAtItsLastByteFailsTheWrite) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  if (!HasOp(c.w().profile(), op::WriteData) || !OpOffered(c.w(), op::WriteData)) SKIP_ROW(Skip::NoDataWrite, c.Skipped());
  const Placement* data = nullptr;
  for (const Placement& pl : c.placements()) {
    const std::string name = c.chip().memories()[size_t(pl.memory)].name;
    if (pl.memory > 0 && (name == "eeprom" || name == "data")) data = &pl;
  }
  if (!data) SKIP_ROW(Skip::NoDataWrite, c.Skipped(nullptr, "no data memory laid out"));
  c.FillBuffer(23);
  c.Reseat();
  const uint32_t last = c.chip().memories()[size_t(data->memory)].cells - 1;
  const uint32_t want = ReadBuffer(*data, last);
  // The chip keeps the opposite of every bit the buffer asks for there.
  c.chip().stickBits(data->memory, last, ~want & 0xFF, 1);
  c.chip().stickBits(data->memory, last, want & 0xFF, 0);
  const int passes = Passes();
  ErrorFlag = 0;
  c.w().Run(op::WriteData);
  EXPECT_EQ(ErrorFlag, 1) << "a data byte that did not take (the last) counted as written: " << c.w().StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
  c.Coverage("data memory: the last byte that did not take fails the write");
}

// The connection window's load test changes the programmer's levels and
// ground (and, on the older models, its image) under an open window: the
// window's next Read, with the contact check off (nothing else grounds the
// chip again), gives the chip back or is refused, and never says "OK" over
// bytes that are not the chip's. The older models' test wants an empty
// socket: the chip is taken out for it and seated again.
TEST_P(Conformance, ReadAfterTheLoadTestIsRightOrRefused) {
  Case c(*this);
  if (!c.Open()) return;
  KNOWN_FAILURE_SKIPS(c);
  if (!HasOp(c.w().profile(), op::Read) || ReadRefusedByDesign(GetParam().part) || c.CpldMap()) return;
  Setting1->CheckBox4->setChecked(false);
  const std::string range = c.ShortenRange(0x400);
  const uint32_t cells = range.empty() ? UINT32_MAX : 0x400;
  const lnk::LoadTestKind kind = lnk::Traits(TVi3::Model).loadTest;
  TVi3 linkWindow(nullptr, TVi3::NoConnect{});
  Vi3 = &linkWindow;
  c.FillBuffer(5);
  if (kind == lnk::LoadTestKind::Pins) Unseat();
  LoadTestLastTick = 0;
  linkWindow.Button2Click();
  Vi3 = nullptr;
  EXPECT_NE(linkWindow.Edit4->text().indexOf(QStringLiteral("级")), -1) << "the load test ran";
  if (kind == lnk::LoadTestKind::Pins) c.Reseat();
  c.LoadChipFromBuffer();
  c.FillBuffer(77);
  ErrorFlag = 0;
  c.w().Run(op::Read);
  if (ErrorFlag == 0) {
    // What the Read reads: the first memory the suite lays out.
    const Placement& pl = c.placements().front();
    const auto memories = c.chip().memories();
    const auto& m = memories[size_t(pl.memory)];
    const uint32_t mask = m.cellBits >= 32 ? 0xFFFFFFFFu : (1u << m.cellBits) - 1;
    for (uint32_t i = pl.first; i < std::min(m.cells, cells); ++i) {
      if ((m.read(i) & mask) == (ReadBuffer(pl, i) & mask)) continue;
      ADD_FAILURE() << "Read said OK over bytes that are not the chip's: " << m.name << " cell " << std::hex << i
                    << ": chip " << m.read(i) << ", read " << ReadBuffer(pl, i) << "; " << c.w().StatusText();
      break;
    }
  }
  EXPECT_TRUE(c.SuppliesOffAfterSuccess());
  c.ExpectCleanChip();
  c.Coverage("Read after the load test" + range);
}

TEST_P(WindowRows, EveryRowSetsUpAndOnePastTheLastIsRefused) {
  const std::string cls = GetParam();
  std::string key;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (cls == k.windowClass) key = k.key;
  ASSERT_FALSE(key.empty());
  app::SelectedDevice::SetParamString(key + " 0");
  const app::DispatchResult first = app::DispatchSelectedDevice();
  ASSERT_NE(first.window, nullptr);
  const int rows = first.window->VariantRowCount();
  if (rows == TFamilyWindow::kNoVariantTable) SKIP_ROW(Skip::NoRowTable, {.windowClass = cls});
  for (int v = 1; v < rows; ++v) {
    app::SelectedDevice::SetParamString(key + " " + std::to_string(v));
    EXPECT_EQ(app::DispatchSelectedDevice().window, first.window) << "row " << v;
    EXPECT_TRUE(SuppliesOff()) << "row " << v;
  }
  dialogs.clear();
  app::SelectedDevice::SetParamString(key + " " + std::to_string(rows));
  EXPECT_EQ(app::DispatchSelectedDevice().window, nullptr);
  EXPECT_TRUE(dialogs.saw(app::VariantRefusedText(rows, rows)));
  EXPECT_TRUE(SuppliesOff());
}

// Without its FPGA images the window cannot work: its set-up and every
// operation of its buttons and its Auto end with ErrorFlag 1 and the
// supplies off, and nothing runs under the image left in the FPGA. The
// window is set up on a line it takes (a catalogue listing of it, else one
// made from its keys), so the images are what is missing, not the line.
TEST_P(WindowRows, WithoutItsImagesEveryOperationEnds) {
  for (const char* folder : {"BLib", "BLib2", "BLib3"}) std::filesystem::remove_all(dir.path() + "/" + folder);
  const Opened good = OpenOnAGoodLine(GetParam());
  if (!good.window) SKIP_ROW(Skip::NoProfiledWindow, {.windowClass = GetParam()});
  ErrorFlag = 0;
  TProfiledWindow* w = ChooseLine(good.line, good.name);
  ASSERT_EQ(w, good.window);
  ASSERT_TRUE(w->HasRow()) << good.line << ": " << w->StatusText();
  EXPECT_EQ(ErrorFlag, 1) << "set-up";
  EXPECT_TRUE(SuppliesOff());
  std::set<family::OpId> ops;
  for (const family::Control& c : w->profile().controls)
    if (c.kind == family::ControlKind::Button && c.op != 0) ops.insert(c.op);
  // An operation that does not work on the chip (one that shows the
  // buffer, or makes a table from a file) may leave the flag as it was; none
  // may end as a success.
  for (const family::OpId op : ops) {
    ErrorFlag = 2;
    w->Run(op);
    EXPECT_NE(ErrorFlag, 0) << "operation " << op << ": " << w->StatusText();
    EXPECT_TRUE(SuppliesOff()) << "operation " << op;
  }
  const int passes = Passes();
  ErrorFlag = 0;
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1) << "Auto";
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
}

// On a 1024 x 768 desktop the window, set up, shows every one of its
// buttons without being moved or scrolled, and its grids more than two
// rows.
TEST_P(WindowRows, FitsA1024x768ScreenWithItsButtonsInView) {
  const std::string cls = GetParam();
  std::string key;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (cls == k.windowClass) key = k.key;
  ASSERT_FALSE(key.empty());
  const QRect screen(0, 0, 1024, 768);
  platform::FitInto(MainForm, screen);
  MainForm->show();
  app::SelectedDevice::SetParamString(key + " 0");
  TFamilyWindow* w = app::DispatchSelectedDevice().window;
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  // What the user sees of the window: the document area, and the window's
  // own scroll area where it has one.
  const auto global = [](const QWidget* x) { return QRect(x->mapToGlobal(QPoint(0, 0)), x->size()); };
  QRect seen = global(MainForm->MdiArea()->viewport()) & global(w);
  if (w->ContentsScrollArea()) seen &= global(w->ContentsScrollArea()->viewport());
  EXPECT_TRUE(QRect(MainForm->mapToGlobal(QPoint(0, 0)), MainForm->size()).height() <= 768);
  for (const QPushButton* b : w->findChildren<QPushButton*>()) {
    if (!b->isVisibleTo(w) || b->text().isEmpty()) continue;
    EXPECT_TRUE(seen.contains(global(b))) << "button " << b->objectName().toStdString() << " \""
                                          << b->text().toStdString() << "\" at (" << global(b).x() << ","
                                          << global(b).y() << ") outside the view, window " << w->width() << "x"
                                          << w->height() << " natural height " << w->sizeHint().height();
  }
  for (const QTableWidget* grid : w->findChildren<QTableWidget*>()) {
    if (!grid->isVisibleTo(w) || grid->rowCount() <= 3) continue;
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    EXPECT_GT(grid->viewport()->height() / std::max(rowHeight, 1), 2) << grid->objectName().toStdString();
  }
}

// ---- Two windows on one programmer -------------------------------------------------

WindowPair PairOf(const std::string& a, const std::string& b) {
  const sim::ChipEntry* ea = sim::ChipCatalog::find(a);
  const sim::ChipEntry* eb = sim::ChipCatalog::find(b);
  if (!ea || !eb || ea->listings.empty() || eb->listings.empty() || ea->programmer != eb->programmer) {
    ADD_FAILURE() << a << " and " << b << ": not both catalogued and listed on one model";
    return {a, "", b, "", sim::Model::Drux};
  }
  return {ea->part, ea->listings.front(), eb->part, eb->listings.front(), ea->programmer};
}

std::string PairName(const ::testing::TestParamInfo<WindowPair>& info) {
  std::string name = info.param.a + "_after_" + info.param.b + "_on_" + sim::ModelName(info.param.programmer);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

namespace {

// What one of window A's operations did.
struct PairRun {
  int errorFlag = 0;
  bool chipHoldsBuffer = false;  // over the cells the window works on
  bool mainHoldsBuffer = false;  // the same, of the first memory alone
  std::set<std::string> supplies;
  std::string status;
};

}  // namespace

TEST_P(WindowPairs, AWindowSetsItselfUpAgainAfterAnotherWindowsJob) {
  const WindowPair& pair = GetParam();
  ASSERT_FALSE(pair.aListing.empty());
  const sim::ChipEntry* entry = sim::ChipCatalog::find(pair.a);
  ASSERT_NE(entry, nullptr);
  auto witness = std::make_shared<SupplyWitness>();
  p().addDevice(witness);

  Seat(pair.a);
  auto* a = dynamic_cast<TProfiledWindow*>(Choose(pair.aListing));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(ErrorFlag, 0) << "A's set-up: " << a->StatusText();
  const std::vector<Placement> placements = PlacementsFor(*entry);
  ASSERT_FALSE(placements.empty()) << pair.a << ": no layout";
  // The operations work on the first 1 KB where the window has a length
  // field (levels and pins do not depend on how much of the array they
  // cover).
  uint32_t cells = entry->memories[0].cells;
  const auto cutRange = [&] {
    auto* edit = a->Find<QLineEdit>("Edit3");
    if (!a->profile().range.shown || a->profile().range.readOnly || !edit || cells <= 0x400) return;
    edit->setText("3FF");
    a->OnExit3();
  };
  if (a->profile().range.shown && !a->profile().range.readOnly && a->Find<QLineEdit>("Edit3") && cells > 0x400)
    cells = 0x400;
  const auto fill = [&](uint32_t seed) {
    for (const Placement& pl : placements) {
      const auto& m = entry->memories[size_t(pl.memory)];
      for (uint32_t i = pl.first; i < m.cells; ++i) WriteBuffer(pl, i, Pattern(i, m.cellBits, seed));
    }
  };
  // `mainOnly`: the first memory alone (what a Read reads).
  const auto chipHoldsBuffer = [&](bool mainOnly) {
    auto memories = chip->memories();
    for (const Placement& pl : placements) {
      if (mainOnly && pl.memory != placements.front().memory) continue;
      const auto& m = memories[size_t(pl.memory)];
      const uint32_t mask = m.cellBits >= 32 ? 0xFFFFFFFFu : (1u << m.cellBits) - 1;
      const uint32_t end = pl.memory == 0 ? std::min(m.cells, cells) : m.cells;
      for (uint32_t i = pl.first; i < end; ++i)
        if ((m.read(i) & mask) != (ReadBuffer(pl, i) & mask)) return false;
    }
    return true;
  };
  // A's chip: fresh for a blank check, an erase or a write; else holding
  // the buffer's pattern, with other bytes in the buffer for a read.
  const auto seatA = [&](family::OpId op) {
    Seat(pair.a);
    fill(5);
    if (StartsFresh(op)) return;
    auto memories = chip->memories();
    for (const Placement& pl : placements) {
      auto& m = memories[size_t(pl.memory)];
      for (uint32_t i = pl.first; i < m.cells; ++i) m.write(i, ReadBuffer(pl, i));
    }
    if (op == op::Read || op == op::ReadData) fill(77);
  };
  const auto runA = [&](family::OpId op) {
    witness->seen.clear();
    ErrorFlag = 0;
    a->Run(op);
    return PairRun{ErrorFlag, chipHoldsBuffer(false), chipHoldsBuffer(true), witness->seen, a->StatusText()};
  };

  const auto ops = OfferedOps(*a);
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE("A's " + name);
    // A's operation right after A's own set-up: what A's levels are.
    seatA(op);
    witness->seen.clear();
    ASSERT_EQ(Choose(pair.aListing), a);
    cutRange();
    const std::set<std::string> setUp = witness->seen;
    PairRun own = runA(op);
    own.supplies.insert(setUp.begin(), setUp.end());

    // B at work, then A's same operation.
    Seat(pair.b);
    auto* b = dynamic_cast<TProfiledWindow*>(Choose(pair.bListing));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    const auto bOps = OfferedOps(*b);
    ASSERT_FALSE(bOps.empty());
    const auto bRead = std::find_if(bOps.begin(), bOps.end(), [](const auto& o) { return o.second == op::Read; });
    b->Run(bRead != bOps.end() ? bRead->second : bOps.front().second);
    seatA(op);
    const PairRun after = runA(op);

    EXPECT_EQ(after.errorFlag, own.errorFlag) << "after B: " << after.status << "; on its own: " << own.status;
    EXPECT_EQ(after.chipHoldsBuffer, own.chipHoldsBuffer) << after.status;
    if (op == op::Read) EXPECT_TRUE(after.mainHoldsBuffer) << "A's Read of a good chip after B: " << after.status;
    for (const std::string& state : after.supplies)
      EXPECT_TRUE(own.supplies.count(state)) << "A's chip saw what A never gives it: " << state;
    EXPECT_EQ(UnlistedViolations(a->profile().windowClass, pair.a, *chip, p()), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff() || OnlyVccKept(*entry, p().supplies()));
  }
}

// ---- A job at work after every other ----------------------------------------------

namespace {

// The window class a listing's key opens ("" for a key outside the table).
std::string ClassOf(const std::string& listing) {
  const app::DispatchKey* k = app::FindDispatchKey(ParseListing(listing).key);
  return k ? k->windowClass : "";
}

// The catalogued rows of each window class, the smallest part first (by
// its main array's cells, the catalogue's order among equals): those of
// one family folder, or (an empty folder) those listed on one model.
std::map<std::string, std::vector<ConformanceCase>> RowsByClass(const std::string& family, sim::Model model) {
  app::RegisterFamilyWindows();
  std::map<std::string, std::vector<std::pair<uint32_t, ConformanceCase>>> sized;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (!Supported(*e) || (family.empty() && e->programmer != model)) continue;
    const uint32_t cells = e->memories.empty() ? 0 : e->memories[0].cells;
    for (const std::string& line : e->listings) {
      const app::DispatchKey* k = app::FindDispatchKey(ParseListing(line).key);
      if (!k || !app::FindFamilyFactory(k->windowClass) || (!family.empty() && family != k->family)) continue;
      sized[k->windowClass].push_back({cells, ConformanceCase{e->part, line, e->programmer}});
    }
  }
  std::map<std::string, std::vector<ConformanceCase>> rows;
  for (auto& [cls, v] : sized) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& r : v) rows[cls].push_back(std::move(r.second));
  }
  return rows;
}

// One catalogued row of each window class: its smallest part.
std::vector<ConformanceCase> RowPerClass(const std::string& family, sim::Model model) {
  std::vector<ConformanceCase> cases;
  for (const auto& [cls, rows] : RowsByClass(family, model)) cases.push_back(rows.front());
  return cases;
}

// The windows that run as first jobs on `model`: one row of each class
// listed on it; on a model the catalogue lists no part on, the Drux's.
std::vector<ConformanceCase> FirstJobRows(sim::Model model) {
  std::vector<ConformanceCase> rows = RowPerClass("", model);
  if (!rows.empty()) return rows;
  rows = RowPerClass("", sim::Model::Drux);
  for (ConformanceCase& row : rows) row.programmer = model;
  return rows;
}

// What a job leaves on the programmer for the next one: the socket pins
// let go of, driven high and driven low (a supply's pin aside), and what
// else a job's start puts back (the pull, the clock, the register-18 pin,
// the supply pins, the bus direction, the scan mode and the test load),
// by kind.
struct LeftState {
  uint64_t letGo = 0, high = 0, low = 0;
  std::set<std::string> kinds;
  bool operator<(const LeftState& o) const {
    return std::tie(letGo, high, low, kinds) < std::tie(o.letGo, o.high, o.low, o.kinds);
  }
  std::string Text() const {
    std::string text;
    for (const std::string& k : kinds) text += k + "; ";
    const auto pins = [](const char* what, uint64_t set) {
      std::string s = what;
      for (int pin = 1; pin <= 64; ++pin)
        if (set >> (pin - 1) & 1) {
          s += ' ';
          s += std::to_string(pin);
        }
      return s;
    };
    return text + pins("let go of:", letGo) + pins(", high:", high) + pins(", low:", low);
  }
};

LeftState LeftBy(sim::Programmer& p) {
  LeftState left;
  const sim::Supplies& s = p.supplies();
  for (int pin = 1; pin <= sim::SocketPinCount(p.model()); ++pin) {
    if (pin == (s.vccPin & 0x7F) || pin == (s.vppPin & 0x7F) || pin == s.vpp2Pin) continue;
    const uint64_t bit = uint64_t(1) << (pin - 1);
    if (p.released(pin)) {
      left.letGo |= bit;
    } else if (p.drivenLevel(pin) == 1) {
      left.high |= bit;
    } else if (p.drivenLevel(pin) == 0) {
      left.low |= bit;
    }
  }
  if (!s.pullUp) left.kinds.insert("pulled low");
  if (s.clockPin != 0) left.kinds.insert("clock on");
  if (s.pin18 != 0) left.kinds.insert("register 18 pin");
  if (s.vccPin != 0) left.kinds.insert("Vcc pin " + std::to_string(s.vccPin));
  if (s.vppPin != 0 || s.vpp2Pin != 0) left.kinds.insert("Vpp pin on");
  if (s.busDirection != 15) left.kinds.insert("bus direction");
  if (s.testLoad) left.kinds.insert("test load");
  if (p.fpgaRegister(FpgaScanMode) != 0) left.kinds.insert("scan mode");
  return left;
}

// The offered operation a job of the window runs: its Read, else its first.
std::optional<family::OpId> AJob(TProfiledWindow& w) {
  const auto ops = OfferedOps(w);
  if (ops.empty()) return std::nullopt;
  for (const auto& o : ops)
    if (o.second == op::Read) return o.second;
  return ops.front().second;
}

// Opens a row's window on a fresh chip of its part (on its adapter where
// its listing says so): the window, or nullptr (also where the part does
// not fit the bench's socket).
TProfiledWindow* OpenRow(ProgramBench& bench, const ConformanceCase& row) {
  const std::string model = ParseListing(row.listing).model;
  sim::SeatOptions seat;
  seat.adapter = model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
  if (!sim::ChipCatalog::seat(bench.p(), row.part, seat)) return nullptr;
  return dynamic_cast<TProfiledWindow*>(bench.Choose(row.listing));
}

// A first job of the pair case: a window class's row set up, and at work
// (its Read, else its first operation) where `job`. What the job leaves
// does not depend on how much of the array it works on: it works over the
// first 1 KB where the window has a length field (an 8051 window: where
// the buffer's job end lies beyond it).
struct FirstJob {
  ConformanceCase row;
  bool job = true;
  std::string Name() const { return ClassOf(row.listing) + (job ? "" : " (set-up)") + " (" + row.part + ")"; }
  void Run(ProgramBench& bench) const {
    TProfiledWindow* w = OpenRow(bench, row);
    if (w && job) Work(*w);
  }
  void Work(TProfiledWindow& w) const {
    const std::optional<family::OpId> op = AJob(w);
    if (!op) return;
    auto* length = w.Find<QLineEdit>("Edit3");
    const bool field = w.profile().range.shown && !w.profile().range.readOnly && length;
    if (field && family::ParseHexPrefix(length->text().toStdString()).value_or(0) > 0x3FF) length->setText("3FF");
    const sim::ChipEntry* e = sim::ChipCatalog::find(row.part);
    int32_t& jobEnd = buffer::ProgramImage().jobEnd;
    const int32_t wasEnd = jobEnd;
    const bool bounded = e && (e->family == sim::ChipFamily::Mcs51 || e->family == sim::ChipFamily::Mcs51Ldrom);
    if (!field && bounded && jobEnd > 0x3FF) jobEnd = 0x3FF;
    w.Run(*op);
    jobEnd = wasEnd;
  }
};

// A first job and what it leaves, as the search found it.
struct FoundFirstJob {
  FirstJob job;
  std::string left;
};

void PrintFirstJobs(const std::vector<FoundFirstJob>& jobs, sim::Model model) {
  for (const FoundFirstJob& f : jobs)
    std::printf("[window pairs] %s on %s leaves: %s\n", f.job.Name().c_str(), sim::ModelName(model), f.left.c_str());
  std::printf("[window pairs] %zu first jobs on %s\n", jobs.size(), sim::ModelName(model));
  std::fflush(stdout);
}

// The search's result for `model` shared between the processes of one
// test run: CTest runs the search once per model (FirstJobSearch) into the
// folder MARLIX_FIRST_JOBS names, empties the folder before and removes it
// after the run; one file a model: "model" and its name, a job a line
// (set-up only or at work, part, listing line, what it leaves), then "end"
// and the number of jobs.
std::filesystem::path FirstJobsFile(sim::Model model) {
  const char* dir = std::getenv("MARLIX_FIRST_JOBS");
  if (!dir || !*dir) return {};
  return std::filesystem::path(dir) / (std::string("first-jobs-") + sim::ModelName(model) + ".txt");
}

// The shared result for `model`, each job one of the rows FirstJobRows
// gives; nullopt where there is none, or it names another model, no job, a
// row FirstJobRows does not give, or ends early (a search of this process
// then finds them).
std::optional<std::vector<FoundFirstJob>> ReadFirstJobs(sim::Model model) {
  const std::filesystem::path file = FirstJobsFile(model);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  const std::vector<ConformanceCase> rows = FirstJobRows(model);
  std::vector<FoundFirstJob> jobs;
  std::string line;
  bool named = false;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');) fields.push_back(field);
    if (!named) {
      if (fields.size() != 2 || fields[0] != "model" || fields[1] != sim::ModelName(model)) return std::nullopt;
      named = true;
      continue;
    }
    if (fields.size() == 2 && fields[0] == "end") {
      if (jobs.empty() || fields[1] != std::to_string(jobs.size())) return std::nullopt;
      return jobs;
    }
    if (fields.size() != 4 || (fields[0] != "0" && fields[0] != "1")) return std::nullopt;
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const ConformanceCase& r) {
      return r.part == fields[1] && r.listing == fields[2];
    });
    if (row == rows.end()) return std::nullopt;
    jobs.push_back({FirstJob{*row, fields[0] == "1"}, fields[3]});
  }
  return std::nullopt;
}

void WriteFirstJobs(const std::vector<FoundFirstJob>& jobs, sim::Model model) {
  const std::filesystem::path file = FirstJobsFile(model);
  ASSERT_FALSE(file.empty()) << "MARLIX_FIRST_JOBS names no folder";
  std::filesystem::create_directories(file.parent_path());
  // Written whole, then put in place: a reader never sees half a file.
  const std::filesystem::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::trunc);
    out << "model\t" << sim::ModelName(model) << '\n';
    for (const FoundFirstJob& f : jobs)
      out << (f.job.job ? "1" : "0") << '\t' << f.job.row.part << '\t' << f.job.row.listing << '\t' << f.left << '\n';
    out << "end\t" << jobs.size() << '\n';
    ASSERT_TRUE(out.good()) << part;
  }
  std::filesystem::rename(part, file);
}

// The first jobs on `model`: every window class that runs there (as
// FirstJobRows has them), set up, and set up and at work; of those that
// leave the programmer in one state (LeftState: the pins let go of, high
// and low, and what else a job's start puts back), the one that sends the
// programmer the fewest commands.
std::vector<FoundFirstJob> SearchFirstJobs(ProgramBench& bench, sim::Model model) {
  std::map<LeftState, std::pair<uint64_t, FirstJob>> cheapest;
  const auto offer = [&](const FirstJob& job, uint64_t work) {
    const LeftState left = LeftBy(bench.p());
    auto it = cheapest.find(left);
    if (it == cheapest.end() || work < it->second.first) cheapest[left] = {work, job};
  };
  for (const ConformanceCase& row : FirstJobRows(model)) {
    const uint64_t start = bench.p().counters().commands;
    TProfiledWindow* w = OpenRow(bench, row);
    if (!w) continue;
    offer({row, false}, bench.p().counters().commands - start);
    const FirstJob atWork{row, true};
    atWork.Work(*w);
    offer(atWork, bench.p().counters().commands - start);
    // The window goes once measured (its end sends the programmer
    // nothing): the next one, and each the searching case's pairs choose,
    // becomes active among a few windows, not among every class's, as in
    // every later case.
    app::DeleteFamilyWindows();
  }
  std::vector<FoundFirstJob> jobs;
  for (const auto& [left, job] : cheapest) jobs.push_back({job.second, left.Text()});
  return jobs;
}

// The first jobs on `model` (SearchFirstJobs): as this test run's search
// shared them, else searched here; once per model and process. The output
// lists them.
const std::vector<FirstJob>& FirstJobs(ProgramBench& bench, sim::Model model) {
  static std::map<sim::Model, std::vector<FirstJob>> found;
  if (auto it = found.find(model); it != found.end()) return it->second;
  std::optional<std::vector<FoundFirstJob>> shared = ReadFirstJobs(model);
  const std::vector<FoundFirstJob> jobs = shared ? *shared : SearchFirstJobs(bench, model);
  PrintFirstJobs(jobs, model);
  std::vector<FirstJob>& out = found[model];
  for (const FoundFirstJob& f : jobs) out.push_back(f.job);
  return out;
}

// The device list of a pair case on `model`: `own` and the listing of
// every first job (a model name listed twice under one maker only once:
// the selection dialog picks the first).
std::string PairDeviceList(const std::vector<std::string>& own, sim::Model model) {
  std::string list;
  std::set<std::string> names;
  const auto add = [&](const std::string& line) {
    const Listing l = ParseListing(line);
    if (names.insert(l.category + l.maker + "," + l.model).second) list += line + "\n";
  };
  for (const std::string& line : own) add(line);
  for (const ConformanceCase& other : FirstJobRows(model)) add(other.listing);
  return list;
}

std::vector<std::string> ListingsOf(const std::vector<ConformanceCase>& rows) {
  std::vector<std::string> listings;
  for (const ConformanceCase& row : rows) listings.push_back(row.listing);
  return listings;
}

// The rows of a class on the model of `row`: `row` first, then every
// other catalogued row of the class there.
std::vector<ConformanceCase> RowsOfClassOf(const ConformanceCase& row) {
  std::vector<ConformanceCase> rows = {row};
  const app::DispatchKey* k = app::FindDispatchKey(ParseListing(row.listing).key);
  if (!k) return rows;
  for (const auto& [cls, all] : RowsByClass(k->family, row.programmer)) {
    if (cls != k->windowClass) continue;
    for (const ConformanceCase& other : all)
      if (other.programmer == row.programmer && other.listing != row.listing) rows.push_back(other);
  }
  return rows;
}

// The pin map a row's window works through: the image its set-up leaves
// in the FPGA, and the adapter where the row sits on one.
std::string PinMapOf(ProgramBench& bench, const ConformanceCase& row) {
  TProfiledWindow* w = OpenRow(bench, row);
  if (!w) return {};
  const std::string image = bench.p().image() ? bench.p().image()->name() : "no image";
  const std::string model = ParseListing(row.listing).model;
  const bool adapter = model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
  return image + (adapter ? " on the adapter" : "");
}

// What window B's Auto or Read did.
struct BRun {
  int errorFlag = 0;
  std::string difference;  // where the chip and the buffer differ after an Auto or a Read ("": nowhere)
  std::string status;
  std::string Shown() const { return status + (difference.empty() ? "" : " (" + difference + ")"); }
};

}  // namespace

std::vector<ConformanceCase> PairRows(const std::string& family) { return RowPerClass(family, sim::Model::Drux); }

struct PairSecondJob::Impl {
  Impl(ProgramBench& bench, const ConformanceCase& row) : bench(bench), row(row), b(bench, row) {}

  // What B's set-up restores does not depend on how much of the array its
  // job works on: B's runs work over the first 1 KB where the window lets
  // the case cut (its length field, the listed length of an SPI row, an
  // 8051 window's job end), cut again after every time B is chosen (its
  // set-up puts the row's extent back). Chip and buffer are compared over
  // the main array's cells the fresh run covered (at least the cut's), the
  // other memories whole.
  enum class Cut { None, Range, Length, JobEnd };

  bool Open(std::string* why) {
    if (!b.Open()) {
      if (why) *why = "no window opened";
      return false;
    }
    if (const KnownDeviation* known = b.KnownFailure()) {
      if (why) *why = std::string("known deviation (") + known->issue + "): " + known->what;
      return false;
    }
    if (const KnownDeviation* known = KnownCaseFailure(b.WindowClass(), row.part, "window pairs")) {
      if (why) *why = std::string("known deviation (") + known->issue + "): " + known->what;
      return false;
    }
    TProfiledWindow& w = b.w();
    lengthField = w.Find<QLineEdit>("Edit3");
    const uint32_t mainCells = b.chip().memories().empty() ? 0 : b.chip().memories()[0].cells;
    if (lengthField) wholeRange = lengthField->text().toStdString();
    if (!(cutText = b.ShortenRange(0x400)).empty()) {
      cut = Cut::Range;
      // The field counts bytes of a word part where it shows twice the
      // part's cells; the cut's last address (3FF) is then word 1FF.
      const std::optional<int32_t> whole = family::ParseHexPrefix(wholeRange);
      const uint32_t perCell = whole && mainCells > 0 ? std::max<uint32_t>(1, uint32_t(*whole + 1) / mainCells) : 1;
      cutCells = 0x3FF / perCell;
    } else if (!(cutText = b.ShortenListedLength(0x400)).empty()) {
      cut = Cut::Length;
      cutCells = 0x400;
    } else if ((wholeJobEnd = b.CutJobEnd(0x400)) >= 0) {
      cut = Cut::JobEnd;
      char text[96];
      std::snprintf(text, sizeof text, " (the buffer's job end at 3FF, as a 1 KB file leaves it, for %X)",
                    unsigned(wholeJobEnd));
      cutText = text;
      // The main array's cells within the first 1 KB of the buffer.
      cutCells = 0x400;
      for (const Placement& pl : b.placements())
        if (pl.memory == 0 && pl.bytesPerCell > 0)
          cutCells = pl.start >= 0x400 ? 0 : (0x400 - pl.start) / uint32_t(pl.bytesPerCell);
    }
    reads = HasOp(w.profile(), op::Read) && OpOffered(w, op::Read);
    if (cut != Cut::None) {
      // The cut runs cover what their fresh runs made agree, which is at
      // least the cut's cells; a cut run that fails or leaves a difference
      // in them (or in another memory) gives way to the whole part.
      freshAuto = AutoRun(false);
      autoCells = std::max(b.AgreeingMainCells(), cutCells);
      freshAuto.difference = b.Difference(autoCells);
      if (reads) {
        freshRead = ReadRun();
        readCells = std::max(b.AgreeingMainCells(), cutCells);
        freshRead.difference = b.Difference(readCells);
      }
      const auto clean = [](const BRun& r) { return r.errorFlag == 0 && r.difference.empty(); };
      if (clean(freshAuto) && (!reads || clean(freshRead))) {
        char text[96];
        std::snprintf(text, sizeof text, ": Auto compared over main cells 0-%X", unsigned(autoCells - 1));
        std::string line = "after the others:" + cutText + text;
        if (reads) {
          std::snprintf(text, sizeof text, ", Read over 0-%X", unsigned(readCells - 1));
          line += text;
        }
        b.Coverage(line);
      } else {
        b.Coverage("after the others: the whole part (over" + cutText + " a fresh run ends otherwise: Auto " +
                   freshAuto.Shown() + (reads ? "; Read " + freshRead.Shown() : std::string()) + ")");
        cut = Cut::None;
        autoCells = readCells = UINT32_MAX;
        EXPECT_EQ(bench.Choose(row.listing), &w);
        if (lengthField && !wholeRange.empty()) lengthField->setText(QString::fromStdString(wholeRange));
        b.RestoreJobEnd(wholeJobEnd);
      }
    }
    if (cut == Cut::None) {
      b.Coverage("after the others: the whole part");
      freshAuto = AutoRun(false);
      freshRead = reads ? ReadRun() : BRun{};
    }
    return true;
  }

  // B chosen again (its set-up), cut again.
  bool ChooseAgain(std::vector<std::string>& reports) {
    if (bench.Choose(row.listing) != &b.w()) {
      reports.push_back("B did not open again");
      return false;
    }
    if (!CutAgain()) {
      reports.push_back("the cut after B's set-up failed:" + cutText);
      return false;
    }
    return true;
  }

  bool CutAgain() {
    switch (cut) {
      case Cut::None:
        return true;
      case Cut::Range:
        // (A set-up that left the field as it was leaves it cut.)
        return !b.ShortenRange(0x400).empty() ||
               (lengthField && family::ParseHexPrefix(lengthField->text().toStdString()) == 0x3FF);
      case Cut::Length:
        return !b.ShortenListedLength(0x400).empty();
      case Cut::JobEnd:
        return b.CutJobEnd(0x400) >= 0 || buffer::ProgramImage().jobEnd == 0x3FF;
    }
    return false;
  }

  BRun AutoRun(bool afterFirst) {
    b.Reseat();
    b.FillBuffer(9);
    if (afterFill) afterFill();
    b.LoadFuseMapFile();
    b.TickAutoSteps();
    ErrorFlag = 0;
    b.w().RunAutoChain();
    if (afterFirst && afterAuto) afterAuto(b.chip());
    return BRun{ErrorFlag, b.Difference(autoCells), b.w().StatusText()};
  }

  BRun ReadRun() {
    b.Reseat();
    b.FillBuffer(21);
    b.LoadChipFromBuffer();
    b.FillBuffer(33);
    ErrorFlag = 0;
    b.w().Run(op::Read);
    return BRun{ErrorFlag, b.Difference(readCells), b.w().StatusText()};
  }

  std::vector<std::string> After(const std::function<void()>& first) {
    std::vector<std::string> reports;
    const auto compare = [&](const char* what, const BRun& after, const BRun& fresh) {
      if (after.errorFlag != fresh.errorFlag || after.difference.empty() != fresh.difference.empty())
        reports.push_back(std::string(what) + ": " + after.Shown() + "; fresh: " + fresh.Shown());
    };
    first();
    if (!ChooseAgain(reports)) return reports;
    compare("Auto", AutoRun(true), freshAuto);
    if (!reads) return reports;
    first();
    if (!ChooseAgain(reports)) return reports;
    compare("Read", ReadRun(), freshRead);
    return reports;
  }

  ProgramBench& bench;
  const ConformanceCase row;
  Case b;
  Cut cut = Cut::None;
  std::string cutText;
  uint32_t cutCells = 0;   // the main array's cells a cut run must cover
  std::string wholeRange;  // the length field as the set-up showed it
  int32_t wholeJobEnd = -1;
  QLineEdit* lengthField = nullptr;
  bool reads = false;
  // The main array's cells each comparison covers (all: the whole part).
  uint32_t autoCells = UINT32_MAX, readCells = UINT32_MAX;
  BRun freshAuto, freshRead;
  std::function<void()> afterFill;
  std::function<void(sim::ChipModel&)> afterAuto;
};

PairSecondJob::PairSecondJob(ProgramBench& bench, const ConformanceCase& row)
    : impl_(std::make_unique<Impl>(bench, row)) {}
PairSecondJob::~PairSecondJob() = default;
bool PairSecondJob::Open(std::string* why) { return impl_->Open(why); }
uint32_t PairSecondJob::CutCells() const { return impl_->cut == Impl::Cut::None ? UINT32_MAX : impl_->cutCells; }
uint32_t PairSecondJob::AutoCells() const { return impl_->autoCells; }
std::vector<std::string> PairSecondJob::After(const std::function<void()>& first) { return impl_->After(first); }
void PairSecondJob::AfterFill(std::function<void()> shape) { impl_->afterFill = std::move(shape); }
void PairSecondJob::AfterAuto(std::function<void(sim::ChipModel&)> fault) { impl_->afterAuto = std::move(fault); }
void PairSecondJob::ExpectCleanChip() { impl_->b.ExpectCleanChip(); }

WindowAfterOthers::WindowAfterOthers() : ProgramBench(PairDeviceList(ListingsOf(RowsOfClassOf(GetParam())), GetParam().programmer), GetParam().programmer) {}

TEST_P(WindowAfterOthers, ItsAutoAndReadEndAsOnAFreshProgrammer) {
  // One row of the class for each pin map its rows work through (the
  // smallest part of each).
  std::map<std::string, ConformanceCase> maps;
  for (const ConformanceCase& row : RowsOfClassOf(GetParam()))
    if (const std::string map = PinMapOf(*this, row); !map.empty() && !maps.count(map)) maps.emplace(map, row);
  ASSERT_FALSE(maps.empty()) << "no row of the class opened";
  const std::vector<FirstJob>& firstJobs = FirstJobs(*this, GetParam().programmer);
  const std::string cls = ClassOf(GetParam().listing);
  for (const auto& [map, row] : maps) {
    SCOPED_TRACE(row.part + " (" + map + ")");
    PairSecondJob second(*this, row);
    std::string why;
    if (!second.Open(&why)) {
      std::printf("[coverage] %s %s: after the others: left out: %s\n", cls.c_str(), row.part.c_str(), why.c_str());
      continue;
    }
    for (const FirstJob& first : firstJobs) {
      if (ClassOf(first.row.listing) == cls) continue;
      SCOPED_TRACE("after " + first.Name());
      for (const std::string& report : second.After([&] { first.Run(*this); })) ADD_FAILURE() << report;
      second.ExpectCleanChip();
    }
  }
}

// ---- The jobs outside the windows after every window -----------------------------

namespace {

bool OnAdapterListing(const std::string& listing) {
  const std::string model = ParseListing(listing).model;
  return model.find("*P44") != std::string::npos || model.find("*Q44") != std::string::npos;
}

}  // namespace

std::vector<EntryCase> PairEntries() {
  std::vector<EntryCase> entries;
  // The code read: of each bus (the package whose top pin takes Vcc), the
  // smallest catalogued part with a product ID of the code read's
  // categories.
  std::map<int, std::pair<uint32_t, EntryCase>> buses;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->identity.empty() || e->adapter) continue;
    const uint32_t cells = e->memories.empty() ? 0 : e->memories[0].cells;
    for (const std::string& line : e->listings) {
      const Listing l = ParseListing(line);
      if (l.category != TTypeDlg::kCategoryCodes[0] && l.category != TTypeDlg::kCategoryCodes[1]) continue;
      family::Selection device;
      device.params = l.params;
      device.model = l.model;
      const std::optional<int> vccPin = memory::CodeReadVccPin(device);
      if (!vccPin || !memory::ChosenPartHasProductId(device) || OnAdapterListing(line)) continue;
      auto it = buses.find(*vccPin);
      if (it == buses.end() || cells < it->second.first)
        buses[*vccPin] = {cells, {"CodeReadVcc" + std::to_string(*vccPin), EntryCase::Kind::CodeRead, e->part, line,
                                  e->programmer}};
    }
  }
  for (const auto& [pin, entry] : buses) entries.push_back(entry.second);
  // The ID command: the code read with its codes in a message.
  if (!buses.empty()) {
    EntryCase id = buses.begin()->second.second;
    id.name = "IdCommand";
    id.kind = EntryCase::Kind::IdCommand;
    entries.push_back(id);
  }
  // The load test of every model that has one.
  size_t count = 0;
  const lnk::ModelTraits* traits = lnk::AllTraits(&count);
  for (size_t i = 0; i < count; ++i) {
    if (traits[i].loadTest != lnk::LoadTestKind::Pins && traits[i].loadTest != lnk::LoadTestKind::Levels) continue;
    const sim::Model model = sim::ModelFromName(traits[i].name).value_or(sim::Model::Drux);
    entries.push_back({std::string("LoadTest") + traits[i].name, EntryCase::Kind::LoadTest, "", "", model});
  }
  return entries;
}

std::string EntryName(const ::testing::TestParamInfo<EntryCase>& info) { return info.param.name; }

EntryAfterOthers::EntryAfterOthers()
    : ProgramBench(PairDeviceList(GetParam().listing.empty() ? std::vector<std::string>{}
                                                             : std::vector<std::string>{GetParam().listing},
                                  GetParam().programmer),
                   GetParam().programmer) {}

TEST_P(EntryAfterOthers, ItsResultIsAFreshProgrammers) {
  const EntryCase& e = GetParam();
  // A port that carries 3 load steps: a test that loads less reads more.
  board->usbCapacity = 3;
  bool intoPoweredSocket = false;
  // What the entry gives: its text and its messages.
  const auto run = [&]() -> std::string {
    dialogs.clear();
    ErrorFlag = 0;
    std::string shown;
    switch (e.kind) {
      case EntryCase::Kind::CodeRead:
      case EntryCase::Kind::IdCommand:
        // A chip put into a socket another window keeps powered (the kept
        // SRAM's) goes in under power: what it logs then is the user's.
        intoPoweredSocket = !SuppliesOff();
        if (!Seat(e.part)) return "not seated";
        Select(e.listing);
        if (e.kind == EntryCase::Kind::CodeRead) {
          TypeDlg->MFRClick();
        } else {
          MainForm->IDClick();
        }
        shown = TypeDlg->Edit1->text().toStdString();
        break;
      case EntryCase::Kind::LoadTest:
        shown = LoadTest();
        break;
    }
    for (const std::string& text : dialogs.texts()) shown += " | " + text;
    return shown + (ErrorFlag != 0 ? " (ErrorFlag 1)" : "");
  };
  const std::string fresh = run();
  std::printf("[coverage] %s (%s) on %s: fresh \"%s\"\n", e.name.c_str(), e.part.c_str(), sim::ModelName(e.programmer),
              fresh.c_str());
  // Fresh, the code read gives the good chip's codes: two reads of nothing
  // would compare equal whatever the other job left.
  if (e.kind != EntryCase::Kind::LoadTest) {
    const sim::ChipEntry* seated = sim::ChipCatalog::find(e.part);
    ASSERT_TRUE(seated && seated->identity.size() >= 2) << e.part;
    char codes[8];
    std::snprintf(codes, sizeof codes, "%02x,%02x", seated->identity[0], seated->identity[1]);
    ASSERT_EQ(fresh.rfind(codes, 0), 0u) << "a fresh programmer reads \"" << fresh << "\", not the chip's " << codes;
  }
  for (const FirstJob& first : FirstJobs(*this, e.programmer)) {
    SCOPED_TRACE("after " + first.Name());
    first.Run(*this);
    EXPECT_EQ(run(), fresh);
    if (chip && !intoPoweredSocket)
      EXPECT_EQ(UnlistedViolations("TTypeDlg", e.part, *chip, p()), std::vector<std::string>{});
  }
}

// ---- The first jobs' search, once for a test run -----------------------------------

std::vector<sim::Model> PairModels() {
  // The pair rows of every family that has a window (as WindowClasses
  // finds them), and the entries.
  app::RegisterFamilyWindows();
  std::set<std::string> families;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (app::FindFamilyFactory(k.windowClass)) families.insert(k.family);
  std::set<sim::Model> models;
  for (const std::string& family : families)
    for (const ConformanceCase& row : PairRows(family)) models.insert(row.programmer);
  for (const EntryCase& e : PairEntries()) models.insert(e.programmer);
  return {models.begin(), models.end()};
}

std::string PairModelName(const ::testing::TestParamInfo<sim::Model>& info) { return sim::ModelName(info.param); }

std::vector<ConformanceCase> PairFirstJobRows(sim::Model model) { return FirstJobRows(model); }

std::optional<size_t> SharedFirstJobCount(sim::Model model) {
  const std::optional<std::vector<FoundFirstJob>> jobs = ReadFirstJobs(model);
  if (!jobs) return std::nullopt;
  return jobs->size();
}

FirstJobSearch::FirstJobSearch() : ProgramBench(PairDeviceList({}, GetParam()), GetParam()) {}

TEST_P(FirstJobSearch, DISABLED_SharesTheFirstJobsOfItsModel) {
  // A search that fails leaves no earlier run's result behind.
  std::filesystem::remove(FirstJobsFile(GetParam()));
  const std::vector<FoundFirstJob> jobs = SearchFirstJobs(*this, GetParam());
  PrintFirstJobs(jobs, GetParam());
  ASSERT_FALSE(jobs.empty());
  WriteFirstJobs(jobs, GetParam());
  // What the pair cases read back is what was found.
  const std::optional<std::vector<FoundFirstJob>> read = ReadFirstJobs(GetParam());
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(read->size(), jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ((*read)[i].job.Name(), jobs[i].job.Name());
    EXPECT_EQ((*read)[i].left, jobs[i].left);
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Conformance);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ConformanceSafety);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowAfterOthers);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EntryAfterOthers);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FirstJobSearch);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowRows);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WindowPairs);

}  // namespace testsupport
