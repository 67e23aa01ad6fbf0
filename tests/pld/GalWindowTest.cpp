// The GAL16V8 / GAL20V8 window end to end against the simulated programmer
// with a GAL in the socket: JEDEC file into the fuse window, Auto, Read and
// save, the failures, and the rows' tables.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "app/ui/FamilyDispatch.h"
#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/PldFile.h"
#include "buffer/ui/PldLoad.h"
#include "families/pld/ui/Gal3w.h"
#include "GalBench.h"
#include "families/pld/GalProfile.h"
#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "platform/Paths.h"
#include "link/ContactOptions.h"
#include "sim/GalChip.h"
#include "sim/SocketBoard.h"
#include "support/GalJedec.h"
#include "support/OverCurrentTrips.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

struct Kind {
  const char* what;
  int row;               // the window's row
  const sim::GalPart* part;
  int rows;              // array rows of the part
  int pins;
};
const Kind k16V8{"GAL16V8B", 3, &sim::kGal16V8BPart, 32, 20};
const Kind k20V8{"GAL20V8B", 6, &sim::kGal20V8BPart, 40, 24};

class GalRoad : public galtest::GalBench {
 protected:
  TGALx& Open(int row) {
    VariantIndex = row;
    app::SelectedDevice::DeviceName = "LATTICE: GAL";
    if (!GALx) new TGALx(nullptr);
    GALx->SetupDevice();
    return *GALx;
  }
  std::string LoadJedec(const std::string& map, int pins) {
    const std::string path = dir.write("design.jed", testsupport::FormatJedecFile(map, pins));
    EXPECT_TRUE(buffer::LoadJedecFile(path));
    return path;
  }
  static std::string Buffer(size_t count) { return std::string(reinterpret_cast<const char*>(DataBuffer), count); }
};

TEST_F(GalRoad, AutoProgramsTheLoadedMapAndCountsThePass) {
  for (const Kind& k : {k16V8, k20V8}) {
    SCOPED_TRACE(k.what);
    sim::GalChip& gal = Seat(*k.part);
    gal.setFuses(testsupport::MakeGalFuseMap(k.rows, 99, "OLD"));  // something to erase
    const std::string map = testsupport::MakeGalFuseMap(k.rows, k.row, "UES-" + std::to_string(k.pins));
    LoadJedec(map, k.pins);  // before the device is chosen: the map survives the set-up
    TGALx& w = Open(k.row);
    ASSERT_EQ(Buffer(map.size()), map);
    const int before = Passes();
    w.Button1Click();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Status(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(gal.fuses(), map) << "array, XOR, UES, AC1, PTD, SYN and AC0 as in the file";
    EXPECT_TRUE(gal.secured());
    EXPECT_EQ(gal.shortPulses() + gal.pulsesOutsideEdit(), 0);
    EXPECT_TRUE(gal.voltageFaults().empty());
    EXPECT_GE(gal.bulkErases(), 1);
    ExpectPinsOff();
    EXPECT_TRUE(link.programmer().violations().empty()) << link.programmer().violations().front();
    EXPECT_TRUE(dialogs.shown.empty());
    delete GALx;
    GALx = nullptr;
    CloseBufferWindows();
  }
}

// A map loaded through the main window while the GAL window is open, after
// a Read replaced the fuse window with the chip's map, is the one Auto
// programs: no second set-up between the load and Auto.
TEST_F(GalRoad, AutoProgramsAMapLoadedWithTheWindowOpen) {
  for (const Kind& k : {k16V8, k20V8}) {
    SCOPED_TRACE(k.what);
    sim::GalChip& gal = Seat(*k.part);
    gal.setFuses(testsupport::MakeGalFuseMap(k.rows, 3, "OLD"));
    TGALx& w = Open(k.row);
    w.ReadRom();
    ASSERT_EQ(ErrorFlag, 0) << Status();
    const std::string map = testsupport::MakeGalFuseMap(k.rows, 41, "OPEN");
    MainForm->FileName = dir.write("open.jed", testsupport::FormatJedecFile(map, k.pins));
    MainForm->LoadJedecFile();
    ASSERT_EQ(Buffer(map.size()), map);
    const int before = Passes();
    w.Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << Status();
    EXPECT_EQ(Status(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(gal.fuses(), map);
    ExpectPinsOff();
    Close();
  }
}

// Every fuse the file sets reaches the chip and is verified: the product-term
// fuses (GAL16V8 2128-2191) with zeros at both ends, the user signature.
TEST_F(GalRoad, AutoWritesEveryFuseTheFileSetsTheProductTermFusesIncluded) {
  for (const Kind& k : {k16V8, k20V8}) {
    SCOPED_TRACE(k.what);
    const int a = k.rows * 64;
    sim::GalChip& gal = Seat(*k.part);
    std::string map = testsupport::MakeGalFuseMap(k.rows, 21, "PTD");
    for (int t : {0, 17, 63}) map[size_t(a + 80 + t)] = '0';
    LoadJedec(map, k.pins);
    TGALx& w = Open(k.row);
    w.Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << Status();
    EXPECT_EQ(gal.fuses(), map);
    // A product-term fuse the chip no longer holds is found.
    gal.setSecured(false);
    std::string changed = map;
    changed[size_t(a + 143)] = '1';
    gal.setFuses(std::string(map.size(), '1'));
    gal.setFuses(changed);
    w.VerifyClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Status(), "结构配置位出错!");
    ExpectPinsOff();
    Close();
  }
}

// Secure holds when the array no longer reads as written: all ones (Lattice)
// or all zeros (parts that read zeros when secured); a security cell that
// does not take fails, whichever the part reads.
TEST_F(GalRoad, SecureTakesOnPartsThatReadOnesOrZerosWhenSecured) {
  for (int reads : {1, 0}) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string("secured reads ") + std::to_string(reads) + (held ? ", security held" : ""));
      sim::GalChip& gal = Seat(sim::kGal16V8BPart);
      gal.setSecuredReads(reads);
      const std::string map = testsupport::MakeGalFuseMap(32, 5, "SEC");
      gal.setFuses(map);
      if (held) ASSERT_TRUE(gal.holdProtection());
      LoadJedec(map, 20);
      TGALx& w = Open(k16V8.row);
      ErrorFlag = 0;
      w.SecrityClick();
      EXPECT_EQ(ErrorFlag, held ? 1 : 0) << Status();
      EXPECT_EQ(Status(), held ? "加密失败!!!" : "终止");
      EXPECT_EQ(gal.secured(), !held);
      ExpectPinsOff();
      Close();
    }
  }
}

TEST_F(GalRoad, ReadGivesTheMapBackAndSavesAJedecFileTheOraclesAccept) {
  for (const Kind& k : {k16V8, k20V8}) {
    SCOPED_TRACE(k.what);
    sim::GalChip& gal = Seat(*k.part);
    const std::string map = testsupport::MakeGalFuseMap(k.rows, 7, "READ");
    gal.setFuses(map);
    TGALx& w = Open(k.row);
    w.ReadRom();
    EXPECT_EQ(Status(), "已读进器件缓冲区");
    ExpectPinsOff();
    ASSERT_NE(PldFileW, nullptr);
    EXPECT_EQ(Buffer(map.size()), map);
    EXPECT_GE(PldFileW->FuseCount, int(map.size())) << "the whole map is saved";
    EXPECT_EQ(PldFileW->RowLength, k.rows);
    EXPECT_EQ(PldFileW->RowCount, 64);
    EXPECT_EQ(w.Edit6->text().toStdString(), k.rows == 32 ? "0031" : "0039") << "the row in decimal";

    const std::string saved = dir.path() + "/read.jed";
    ASSERT_TRUE(buffer::SaveJedecFile(saved));
    const std::string text = dir.read("read.jed");
    EXPECT_EQ(text.rfind(k.pins == 20 ? "\x02GAL16V8\n" : "\x02GAL20V8\n", 0), 0u) << "named by the selected row";
    if (!testsupport::HaveTool("jedutil")) GTEST_SKIP() << "jedutil (mame-tools) not installed";
    // The saved file as other tools read it: the part's fuses (2,194 for a
    // GAL16V8), framed, with its checksums.
    std::string why;
    const auto fuses = testsupport::JedutilFuses(saved, &why);
    ASSERT_TRUE(fuses) << why;
    EXPECT_EQ(*fuses, map);
    EXPECT_EQ(testsupport::JedecparseFuseCount(saved, &why), testsupport::GalFuseCount(k.rows)) << why;
    delete GALx;
    GALx = nullptr;
    CloseBufferWindows();
  }
}

TEST_F(GalRoad, ASecuredChipReadsBackAsSecured) {
  sim::GalChip& gal = Seat(sim::kGal16V8BPart);
  const std::string map = testsupport::MakeGalFuseMap(32, 3, "SECRET");
  gal.setFuses(map);
  gal.setSecured(true);
  TGALx& w = Open(k16V8.row);
  w.ReadRom();
  const std::string read = Buffer(map.size());
  EXPECT_EQ(read.substr(0, 2048), std::string(2048, '1')) << "the array reads as ones";
  EXPECT_EQ(read.substr(2048 + 8, 64), map.substr(2048 + 8, 64)) << "the signature stays readable";
  // Verifying the map against it names the first row.
  buffer::LoadJedecFile(dir.write("m.jed", testsupport::FormatJedecFile(map, 20)));
  w.VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Status(), "0列出错");
}

TEST_F(GalRoad, FailuresStopWithTheirTextAndCountNoPass) {
  struct Case {
    const char* what;
    std::function<void(sim::GalChip&, std::string& map)> arrange;  // chip holds the map before
    void (TGALx::*handler)();
    const char* status;
  };
  const std::vector<Case> cases = {
      {"a differing array fuse names its row", [](sim::GalChip&, std::string& m) { m[5 + 17 * 32] ^= 1; },
       &TGALx::VerifyClick, "5列出错"},
      {"a differing XOR fuse", [](sim::GalChip&, std::string& m) { m[2048 + 6] ^= 1; }, &TGALx::VerifyClick,
       "结构配置位出错!"},
      {"a differing product-term fuse, the last (2191)", [](sim::GalChip&, std::string& m) { m[2048 + 143] = '0'; },
       &TGALx::VerifyClick, "结构配置位出错!"},
      {"a differing user signature fuse, the last (2119)",
       [](sim::GalChip&, std::string& m) { m[2048 + 71] = m[2048 + 71] == '0' ? '1' : '0'; }, &TGALx::VerifyClick,
       "用户签名(UES)出错!"},
      {"a programmed chip is not blank", [](sim::GalChip&, std::string&) {}, &TGALx::BlankClick, "器件不空!!!"},
      {"only the architecture row programmed", [](sim::GalChip& g, std::string& m) {
         g.setFuses(std::string(2194, '1'));
         g.setFuses(std::string(2048, '1') + m.substr(2048));
       }, &TGALx::BlankClick, "结构配置不空!"},
      // Write reads its rows back: a chip that was not erased keeps the
      // last fuse of its last row programmed where the map wants it erased.
      {"a write onto a chip not erased, at the last fuse of the last row",
       [](sim::GalChip& g, std::string& m) {
         m[31 + 63 * 32] = '1';
         std::string held(2194, '1');
         held[31 + 63 * 32] = '0';
         g.setFuses(held);
       },
       &TGALx::WriteClick, "31列出错"},
      {"a write onto a secured chip",
       [](sim::GalChip& g, std::string&) {
         g.setFuses(std::string(2194, '1'));
         g.setSecured(true);
       },
       &TGALx::WriteClick, "0列出错"},
      {"Auto stops at verify when the chip takes no writes",
       [](sim::GalChip& g, std::string&) { g.setSecured(true); }, &TGALx::Button1Click, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::GalChip& gal = Seat(sim::kGal16V8BPart);
    std::string map = testsupport::MakeGalFuseMap(32, 11, "X");
    gal.setFuses(map);
    c.arrange(gal, map);
    if (std::string(c.what).rfind("Auto", 0) == 0) {
      // The edit voltage of the 16.5 V row on a 12 V part: nothing takes.
      gal.setFuses(std::string(2194, '1'));
      gal.setSecured(false);
      LoadJedec(map, 20);
      TGALx& w = Open(1);
      const int before = Passes();
      w.Button1Click();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Status(), "0列出错");
      EXPECT_EQ(Passes(), before);
      EXPECT_FALSE(gal.voltageFaults().empty());
      EXPECT_FALSE(gal.secured()) << "the chain stopped before securing";
    } else {
      LoadJedec(map, 20);
      TGALx& w = Open(k16V8.row);
      (w.*c.handler)();
      EXPECT_EQ(Status(), c.status);
      EXPECT_EQ(ErrorFlag, std::string(c.status) == "正确!" ? 0 : 1);
    }
    ExpectPinsOff();
    delete GALx;
    GALx = nullptr;
    CloseBufferWindows();
  }
}

TEST_F(GalRoad, EraseBlanksAProgrammedChipAndWriteNeedsAFuseWindow) {
  sim::GalChip& gal = Seat(sim::kGal20V8BPart);
  gal.setFuses(testsupport::MakeGalFuseMap(40, 5, "E"));
  gal.setSecured(true);
  TGALx& w = Open(k20V8.row);
  w.EraseClick();
  EXPECT_EQ(Status(), "擦除结束");
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(gal.fuses(), std::string(2706, '1'));
  EXPECT_FALSE(gal.secured());
  w.BlankClick();
  EXPECT_EQ(Status(), "OK!");
  CloseBufferWindows();
  w.WriteClick();
  EXPECT_TRUE(dialogs.saw("必须打开*.JED文件才能执行写操作！"));
  w.Button1Click();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(gal.rowsProgrammed(), 0);
}

// The erase checks the architecture row itself: with its box ticked Auto
// leaves the blank check out; without it the blank check reads every row.
TEST_F(GalRoad, AutoLeavesTheBlankCheckOutAfterAnErase) {
  for (bool erase : {true, false}) {
    SCOPED_TRACE(erase);
    sim::GalChip& gal = Seat(sim::kGal16V8BPart);
    LoadJedec(testsupport::MakeGalFuseMap(32, 3, "S"), 20);
    TGALx& w = Open(k16V8.row);
    w.CheckBox1->setChecked(erase);
    for (QCheckBox* b : {w.CheckBox3, w.CheckBox4, w.CheckBox5}) b->setChecked(false);
    const int before = Passes();
    w.Button1Click();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(gal.rowLoads(), erase ? gal.bulkErases() : 32 + 1) << "the erase's own check, or the blank check";
    Close();
  }
}

TEST_F(GalRoad, ASavedMapNamesTheDeviceOfTheSelectedRow) {
  // Rows 1 and 4 are a 16V8 and a 20V8: VariantIndex 1 alone would name a 20V8.
  for (auto [row, device] : {std::pair{1, "GAL16V8\n"}, {4, "GAL20V8\n"}, {10, "GAL16V8\n"}, {9, "GAL20V8\n"}}) {
    SCOPED_TRACE(row);
    Open(row);
    EXPECT_EQ(Buffer(6000), std::string(6000, '1')) << "choosing the device first gives an erased map";
    ASSERT_TRUE(buffer::SaveJedecFile(dir.path() + "/s.jed"));
    EXPECT_EQ(dir.read("s.jed").rfind("\x02" + std::string(device), 0), 0u);
  }
}

TEST_F(GalRoad, ABentPinStopsAtTheContactCheck) {
  for (bool massProduction : {false, true}) {
    SCOPED_TRACE(massProduction);
    lnk::SetContactOptionsSource([massProduction] { return lnk::ContactOptions{massProduction, true}; });
    sim::GalChip& gal = Seat(sim::kGal16V8BPart);
    board->package->bent = {19};  // the shift data pin (chip pin 9)
    LoadJedec(testsupport::MakeGalFuseMap(32, 2, "B"), 20);
    TGALx& w = Open(k16V8.row);
    dialogs.clear();
    const int before = Passes();
    w.Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_EQ(gal.bulkErases() + gal.rowsProgrammed(), 0) << "nothing reached the chip";
    EXPECT_EQ(link.programmer().supplies().vppPin, 0);
    EXPECT_EQ(dialogs.shown.empty(), massProduction) << "the bad-pin window, cancelled";
    PldFileW->setWindowTitle(QStringLiteral("design.jed"));
    w.ReadRom();
    ASSERT_NE(PldFileW, nullptr);
    EXPECT_EQ(PldFileW->windowTitle().toStdString(), "design.jed") << "a refused read keeps the loaded map's window";
  }
  lnk::SetContactOptionsSource({});
}

TEST_F(GalRoad, TheKeyOpensTheWindowAndOverCurrentEndsAutoWithoutAPass) {
  // The registry is left as found: a later test in this process may open
  // the window through the program's one-time registration.
  const bool registered = app::HasFamilyFactory("TGALx");
  pld::RegisterPldWindows();
  sim::GalChip& gal = Seat(sim::kGal20V8BPart);
  LoadJedec(testsupport::MakeGalFuseMap(40, 4, "OC"), 24);
  app::SelectedDevice::SetParamString("GAL3M 6");
  const app::DispatchResult r = app::DispatchSelectedDevice();
  ASSERT_EQ(r.window, GALx);
  ASSERT_NE(GALx, nullptr);
  EXPECT_STREQ(GALx->Row().name, "6: 20V8B 12V");
  link.programmer().setOverCurrent(true);
  const int before = Passes();
  GALx->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
  EXPECT_EQ(gal.bulkErases() + gal.rowsProgrammed(), 0);
  ExpectPinsOff();
  if (!registered) app::UnregisterFamilyFactory("TGALx");
}

// Vpp goes on anew for every row and is checked there: a trip at any rise
// refuses the write, so Auto goes on from no step after it.
TEST_F(GalRoad, AnOverCurrentAtAnyRiseRefusesTheWrite) {
  struct Trips {
    sim::Programmer& programmer;
    testsupport::ScriptedDialogs& dialogs;
    sim::Programmer& p() { return programmer; }
    bool SuppliesOff() { return programmer.supplies().vppPin == 0 && programmer.supplies().vccPin == 0; }
  } trips{link.programmer(), dialogs};
  Seat(*k16V8.part);
  LoadJedec(testsupport::MakeGalFuseMap(k16V8.rows, k16V8.row, "OC"), k16V8.pins);
  TGALx& w = Open(k16V8.row);
  testsupport::ExpectEveryTripRefuses(trips, w, family::op::Write, [this] { Seat(*k16V8.part); });
}

TEST_F(GalRoad, ALinkFailureEndsAutoWithItsMessageAndNoPass) {
  sim::GalChip& gal = Seat(sim::kGal16V8BPart);
  LoadJedec(testsupport::MakeGalFuseMap(32, 8, "LINK"), 20);
  TGALx& w = Open(k16V8.row);
  w.EraseClick();
  ASSERT_EQ(ErrorFlag, 0);
  link.programmer().faults().noReply = true;  // replies time out from here on
  const int before = Passes();
  w.Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_TRUE(dialogs.saw(lnk::kShortReplyText));
  ExpectPinsOff();
  EXPECT_FALSE(gal.secured());
  link.programmer().faults().noReply = false;
}

TEST_F(GalRoad, RowsWithoutARowTransferRefuseEveryOperation) {
  for (int row : {0, 7}) {
    SCOPED_TRACE(row);
    TGALx& w = Open(row);
    const int before = Passes();
    w.Button1Click();
    w.ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before) << "nothing was transferred, nothing may pass";
  }
}

TEST(GalTables, RowsMasksAndArchitectureMapping) {
  const pld::FuseMapProfile& p = pld::GalProfile();
  ASSERT_EQ(p.rows.size(), 11u);
  const pld::FuseMapEngine engine(p);
  for (size_t i = 0; i < p.rows.size(); ++i) {
    const pld::FuseMapRow& r = p.rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_LE(std::strlen(r.name), 19u);
    EXPECT_EQ(std::string(r.name).rfind(std::to_string(i) + ":", 0), 0u) << "the name starts with its row";
    const bool gal16 = r.transfer == pld::Transfer::Gal20Pin, gal20 = r.transfer == pld::Transfer::Gal24Pin;
    EXPECT_EQ(engine.TransferOf(r) != nullptr, gal16 || gal20) << "only these rows transfer";
    if (gal16 || gal20) {
      // Vpp, Vcc and ground on the chip's pins 2, last and middle, bottom-justified.
      const int pins = gal16 ? 20 : 24;
      sim::GalChip chip(pins == 20 ? sim::kGal16V8BPart : sim::kGal20V8BPart);
      EXPECT_EQ(r.vppPin, chip.socketPin(2));
      EXPECT_EQ(r.vccPin, chip.socketPin(pins));
      EXPECT_EQ(p.gndPin, chip.socketPin(pins / 2));
      EXPECT_EQ(r.contactMask, pins == 20 ? pld::kGal20PinMask : pld::kGal24PinMask);
      // The mask lies on the package and holds the pins the transfer works with.
      const int first = chip.socketPin(1), last = chip.socketPin(pins);
      for (int pin = 1; pin <= 48; ++pin)
        if ((r.contactMask >> (pin - 1)) & 1) {
          EXPECT_TRUE(pin >= first && pin <= last) << pin;
        }
      const pld::RowTransfer& t = *engine.TransferOf(r);
      for (int pin : {p.gndPin, r.vccPin, t.dataPin, t.clockPin, t.strobePin})
        EXPECT_TRUE((r.contactMask >> (pin - 1)) & 1) << pin;
      EXPECT_EQ(engine.MapFuses(r), chip.fuseCount());
      EXPECT_TRUE(r.vppMillivolts == 12000 || r.vppMillivolts == 16500);
      EXPECT_STREQ(r.jedecDevice, gal16 ? "GAL16V8" : "GAL20V8");
    }
  }
  // Every bit of row 60 is mapped, on the public layout's fuse, each fuse
  // once: XOR, AC0, AC1, the 64 product-term fuses, SYN.
  std::set<int> fuses;
  for (const pld::ArchitectureBit& a : p.architecture) {
    EXPECT_EQ(a.fuseOffset + 2048, sim::GalArchitectureFuse(a.bit, 2048));
    fuses.insert(a.fuseOffset);
  }
  EXPECT_EQ(fuses.size(), 82u);
}

}  // namespace
