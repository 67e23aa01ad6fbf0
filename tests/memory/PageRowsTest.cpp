// The page-write wirings' address output (4000h on the A14 pin of each,
// the pins every address ends with high) and the self-check of the
// page-write windows' rows: sizes, page masks and
// OR-masks agree, every pin and contact mask sits inside the package the
// Vcc pin implies, the WE# pin is the one of the row's wiring, only the
// placeholder and the rows without a known wiring are refused. Against the
// chip catalogue's datasheet models: each listed row's size, page size,
// package, WE# pin and data protection are its part's.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "families/memory/PageWriteRows.h"
#include "families/memory/X28c.h"
#include "families/memory/ParallelBus.h"
#include "link/Link.h"
#include "link/Session.h"
#include "sim/ChipCatalog.h"
#include "sim/PageWriteChip.h"
#include "support/ProgramBench.h"

namespace {

using memory::PageRow;
using memory::PageWiring;

const std::map<std::string, std::span<const PageRow>>& Tables() {
  static const std::map<std::string, std::span<const PageRow>> tables = {
      {"AT29CX", memory::P29cRows()},          {"SST29EE", memory::Sst29eeRows()},
      {"W29C", memory::W29cRows()},            {"EMTC29SF002", memory::Emtc29sfRows()},
      {"AT28CX", memory::P28cRows()},          {"AT28C256", memory::At28c256Rows()},
      {"AT29C256", memory::P29c256Rows()},
  };
  return tables;
}

// The Xicor window's rows as the page-write engine takes them.
std::span<const PageRow> X28Rows() {
  static const std::vector<PageRow> rows = [] {
    std::vector<PageRow> v;
    for (const memory::X28Row& r : memory::X28RowTable()) v.push_back(memory::X28PageRow(r));
    return v;
  }();
  return rows;
}

bool Has(uint64_t mask, int pin) { return (mask >> (pin - 1)) & 1; }

int WePinOf(PageWiring wiring) {
  switch (wiring) {
    case PageWiring::At29c28: return 7;
    case PageWiring::At28c28:
    case PageWiring::Hn58c65: return 33;
    case PageWiring::Jedec32:
    case PageWiring::Emtc32: return 35;
    case PageWiring::None: return 0;
  }
  return 0;
}

TEST(PageRows, EveryTableIsConsistent) {
  for (const auto& [key, rows] : Tables()) {
    SCOPED_TRACE(key);
    ASSERT_GE(rows.size(), 2u);
    const PageRow& placeholder = rows[0];
    EXPECT_NE(placeholder.Refusal, nullptr);
    EXPECT_EQ(placeholder.LastAddress, 0);
    EXPECT_EQ(placeholder.VccPin, 0);
    std::set<std::string> names;
    for (size_t i = 1; i < rows.size(); ++i) {
      const PageRow& r = rows[i];
      SCOPED_TRACE(r.Name);
      EXPECT_TRUE(names.insert(r.Name).second);
      const uint32_t size = uint32_t(r.LastAddress) + 1, page = uint32_t(r.PageSize());
      EXPECT_EQ(size & (size - 1), 0u) << "size is a power of two";
      EXPECT_EQ(uint32_t(r.AddressOrMask), ~uint32_t(r.LastAddress)) << "OR-mask sets the bits above the size";
      EXPECT_TRUE(page == 32 || page == 64 || page == 128 || page == 256) << page;
      EXPECT_EQ(size % page, 0u);
      ASSERT_TRUE(r.VccPin == 34 || r.VccPin == 36) << int(r.VccPin);
      const int first = 41 - r.VccPin;  // a 28-pin part from socket pin 7, a 32-pin one from 5
      if (r.VccPin == 34) {
        EXPECT_LE(r.LastAddress, 0x7FFF) << "a 28-pin part has A0..A14";
      }
      EXPECT_GE(r.WePin, first);
      EXPECT_LE(r.WePin, r.VccPin);
      // Refused exactly where the wiring is unknown.
      EXPECT_EQ(r.Refusal != nullptr, r.Wiring == PageWiring::None);
      if (r.Wiring != PageWiring::None) {
        EXPECT_EQ(r.WePin, WePinOf(r.Wiring));
        EXPECT_EQ(r.VccPin == 34, r.Wiring == PageWiring::At29c28 || r.Wiring == PageWiring::At28c28 ||
                                      r.Wiring == PageWiring::Hn58c65);
      }
      const uint64_t mask = uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
      if (mask == 0) continue;
      EXPECT_TRUE(Has(mask, 20)) << "the ground pin is tested";
      for (int pin = 1; pin <= 48; ++pin)
        if (Has(mask, pin)) {
          EXPECT_TRUE(pin >= first && pin <= r.VccPin) << "mask pin " << pin;
        }
    }
  }
}

TEST(PageRows, ListedRowsMatchTheirPartsDatasheets) {
  int checked = 0;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) {
    if (e->family != sim::ChipFamily::PageFlash && e->family != sim::ChipFamily::PageEeprom) continue;
    const auto model = std::dynamic_pointer_cast<sim::PageWriteChip>(e->make(false));
    ASSERT_NE(model, nullptr) << e->part;
    const sim::PagePart& part = model->part();
    for (const std::string& line : e->listings) {
      SCOPED_TRACE(line);
      const testsupport::Listing l = testsupport::ParseListing(line);
      ASSERT_TRUE(Tables().count(l.key) || l.key == "X28C");
      const auto rows = l.key == "X28C" ? X28Rows() : Tables().at(l.key);
      ASSERT_LT(size_t(l.variant), rows.size());
      const PageRow& r = rows[size_t(l.variant)];
      EXPECT_EQ(r.Refusal, nullptr);
      EXPECT_EQ(r.WriteRefusal, nullptr) << "a listed part's row writes and erases";
      EXPECT_EQ(uint32_t(r.LastAddress) + 1, part.size);
      EXPECT_EQ(uint32_t(r.PageSize()), part.page) << "the row's page is the part's";
      EXPECT_EQ(r.VccPin, part.pins == 32 ? 36 : 34);
      EXPECT_EQ(r.WePin, model->socketPin(part.we)) << "WE# where the part has it";
      EXPECT_EQ(r.DataProtection, part.sdp);
      // A part whose byte-load cycle is shorter than the programmer's pause
      // between two 64-byte packets (50 us) gets each page in one packet.
      EXPECT_EQ(r.ShortByteLoad, part.byteLoadNs < 50000);
      // The row reads each boot-block lockout where the part shows it and
      // guards the part's block with it.
      std::vector<std::tuple<int64_t, int64_t, int64_t>> rowLocks, partLocks;
      for (const memory::Lockout& lo : r.Lockouts)
        if (lo.read >= 0) rowLocks.emplace_back(lo.read, lo.first, lo.last);
      for (const sim::BootLock& b : part.bootLocks) partLocks.emplace_back(b.read, b.first, b.last);
      EXPECT_EQ(rowLocks, partLocks);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "no page-write part is listed";
}

// The pin commands (08h high, 09h low) one address output queues, in order.
std::vector<std::pair<int, int>> PinCommands(const memory::AddressMap& map, int32_t address, int32_t orMask) {
  auto session = std::make_unique<lnk::Session>();
  session->model = ModelDrux;
  lnk::Link link(*session);
  memory::SetAddress(link, address, orMask, map);
  std::vector<std::pair<int, int>> pins;
  for (int i = 0; i + 1 < session->queueLength; ++i) {
    const uint8_t b = session->queue[i];
    if (b == 0x08 || b == 0x09) pins.emplace_back(session->queue[i + 1], b == 0x08);
    if (b != 0) ++i;  // every command here is two bytes; 00h is filler
  }
  return pins;
}

TEST(PageMaps, AddressOutputTakesA14AndEndsWithTheWiringsPins) {
  struct Case {
    const char* wiring;
    const memory::AddressMap* map;
    int32_t orMask;
    int a14Pin;                 // 0: the part has no A14
    std::vector<int> endsHigh;  // the last pins set, high, in order
    int neverPin;               // a pin the map must not drive
  };
  const Case cases[] = {
      {"AT29C256", &memory::kAt29c256Map, int32_t(0xFFFF8000), 33, {7, 34}, 35},
      {"28C256", &memory::k28C256WeMap, int32_t(0xFFFF8000), 7, {33}, 35},
      {"HN58C65", &memory::kHn58c65Map, int32_t(0xFFFFE000), 0, {33}, 7},  // RDY/Busy# not driven
      {"EMTC", &memory::kEmtc32Map, int32_t(0xFFFC0000), 33, {5}, 35},     // pin 5 high, WE# left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wiring);
    for (int32_t address : {0x4000, 0x0000}) {
      const auto pins = PinCommands(*c.map, address, c.orMask);
      ASSERT_GE(pins.size(), c.endsHigh.size());
      for (size_t i = 0; i < c.endsHigh.size(); ++i)
        EXPECT_EQ(pins[pins.size() - c.endsHigh.size() + i], std::make_pair(c.endsHigh[i], 1));
      for (const auto& [pin, level] : pins) EXPECT_NE(pin, c.neverPin);
      if (c.a14Pin) {
        const auto a14 = std::find_if(pins.begin(), pins.end(), [&](const auto& p) { return p.first == c.a14Pin; });
        ASSERT_NE(a14, pins.end());
        EXPECT_EQ(a14->second, address == 0x4000 ? 1 : 0);
      }
    }
  }
}

}  // namespace
