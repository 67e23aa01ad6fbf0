// The SST flash 8051 windows (TSST89e564x, TPhi89v51rd2x, TSST89e554x,
// TSST89c5x1) end to end on strict simulated chips. The chip models follow
// the FlashFlex51 and P89V51RD2 datasheets' host mode; the control-word
// addresses and the mode codes of the configuration bits, where the
// datasheets are silent, are taken from what the windows send. The
// conformance suite covers each listed row (Auto and Read back, mismatches
// anywhere, bent pin, over-current, link failure); these tests keep what
// the windows add: gapped HEX files built by srec_cat, the two layouts,
// the configuration and security words, the mended faults.
#include <QCheckBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>

#include "ParallelBench.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/Sst89.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/ui/Sst89.h"
#include "proto/Commands.h"
#include "sim/Sst89Chip.h"
#include "support/PlainJob.h"

namespace {
namespace sst89_windows {

namespace op = family::op;
using sim::Sst89Chip;

const char* kDeviceList =
    "# SST test list\n"
    "MPU SST SST89E564RD,SST89E564 4#bf,e4,ff,ff\n"
    "MPU SST SST89E564RD*P44,SST89E564 4#bf,e4,ff,ff\n"
    "MPU PHILIPS P89V51RB2,P89V51RD2 2#bf,95,ff,ff\n"
    "MPU PHILIPS P89V51RD2,P89V51RD2 4#bf,91,ff,ff\n"
    "MPU PHILIPS P89LV51RD2,P89V51RD2 4#bf,91,ff,ff vcc=3300\n"
    "MPU PHILIPS P89V51RD2 AT 3V,P89V51RD2 4#bf,91,ff,ff vcc=3300\n"
    "MPU PHILIPS P89LV51RD2 AT 5V,P89V51RD2 4#bf,91,ff,ff\n"
    "MPU PHILIPS P89V51-ROW1,P89V51RD2 1#bf,91,ff,ff\n"
    "MPU SST SST89E554RC,SST89E554 3#bf,e2,ff,ff\n"
    "MPU SST SST89E54RD,SST89E554 2#bf,e3,ff,ff\n"
    "MPU SST SST89C58,SST89C5X 2#bf,e1,ff,ff\n";

// Runs srec_cat with an argument vector; false when it is missing or fails.
bool SrecCat(const QStringList& args) {
  const QString srec = QStandardPaths::findExecutable("srec_cat");
  if (srec.isEmpty()) return false;
  QProcess p;
  p.start(srec, args);
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Sst89Windows : public mcs51test::ParallelBench {
 protected:
  Sst89Windows()
      : ParallelBench(kDeviceList, {{"SST89E564", mcs51test::Slot(SST89e564x)},
                                    {"P89V51RD2", mcs51test::Slot(Phi89v51rd2x)},
                                    {"SST89E554", mcs51test::Slot(SST89e554x)},
                                    {"SST89C5X", mcs51test::Slot(SST89c5x1)}},
                        {"kivteskat51plcc44"}) {}
  Sst89Chip& Chip() { return ParallelBench::Chip<Sst89Chip>(); }
  void Tick(TParallel51Window* w, const char* box, bool on) {
    QCheckBox* b = w->Find<QCheckBox>(box);
    ASSERT_NE(b, nullptr) << box;
    b->setChecked(on);
  }
  QString Path(const char* name) { return QString::fromStdString(dir.path() + "/" + name); }

  // The job of a part whose block 1 sits at `block1At` in the buffer: a
  // pattern file, the HEX file srec_cat cuts from it (block 0 and block 1,
  // nothing of the gap) and the two blocks srec_cat cuts out as the chip
  // should hold them. The HEX file is loaded into a buffer of 5Ah.
  struct Job {
    std::vector<uint8_t> block0, block1;
  };
  Job LoadGappedHex(int block0, int block1At, int block1, uint32_t seed) {
    std::vector<uint8_t> all(0x12000);
    for (size_t a = 0; a < all.size(); ++a) all[a] = uint8_t((a * 29 + (a >> 8) * 5 + (a >> 16) * 61 + seed) & 0xFF);
    dir.write("all.bin", std::string(all.begin(), all.end()));
    const QString b0 = QString::number(block0), s1 = QString::number(block1At),
                  e1 = QString::number(block1At + block1);
    Job job;
    if (!SrecCat({Path("all.bin"), "-binary", "-crop", "0", b0, s1, e1, "-o", Path("job.hex"), "-intel"}) ||
        !SrecCat({Path("all.bin"), "-binary", "-crop", "0", b0, "-o", Path("b0.bin"), "-binary"}) ||
        !SrecCat({Path("all.bin"), "-binary", "-crop", s1, e1, "-offset", "-" + s1, "-o", Path("b1.bin"), "-binary"})) {
      ADD_FAILURE() << "srec_cat (package srecord) did not build the fixture";
      return job;
    }
    job.block0 = ReadFile(dir.path() + "/b0.bin");
    job.block1 = ReadFile(dir.path() + "/b1.bin");
    buffer::FillBuffer(0, DataBufferLastIndex, 0x5A);
    MainForm->FileName = dir.path() + "/job.hex";
    MainForm->LoadHexFile();
    return job;
  }
  std::vector<uint8_t> Buffer(int from, int bytes) { return {DataBuffer + from, DataBuffer + from + bytes}; }
};

// ---- Rows ---------------------------------------------------------------------------------

TEST(Sst89Rows, EachRowWalksItsBlocksInsideTheBufferImage) {
  using Areas = std::vector<std::pair<int32_t, int32_t>>;  // start, size
  const Areas two = {{0, 0x10000}, {0x10000, 0x2000}};
  struct Window {
    const char* name;
    std::span<const mcs51::SstRow> rows;
    const mcs51::Recipe& recipe;
    std::vector<Areas> areas;  // by row
  };
  const Window windows[] = {
      {"564x", mcs51::Sst89e564Rows(), mcs51::Sst89e564Recipe(), {two, two, two, two, two, two, two}},
      {"P89V51",
       mcs51::Phi89v51Rows(),
       mcs51::Phi89v51Recipe(),
       {{{0, 0x10000}}, {{0, 0x10000}}, {{0, 0x4000}, {0xE000, 0x2000}}, {{0, 0x8000}, {0xE000, 0x2000}}, two}},
      {"554x",
       mcs51::Sst89e554Rows(),
       mcs51::Sst89e554Recipe(),
       {{{0, 0x1000}, {0xE000, 0x2000}},
        {{0, 0x2000}, {0xE000, 0x2000}},
        {{0, 0x4000}, {0xE000, 0x2000}},
        {{0, 0x8000}, {0xE000, 0x2000}},
        {{0, 0x10000}},
        {{0, 0x8000}, {0xE000, 0x2000}},
        {{0, 0x10000}}}},
      {"c5x",
       mcs51::Sst89c5xRows(),
       mcs51::Sst89c5xRecipe(),
       {{{0, 0x10000}}, {{0, 0x4000}, {0xF000, 0x1000}}, {{0, 0x8000}, {0xF000, 0x1000}}}},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(w.rows.size(), w.areas.size());
    for (size_t i = 0; i < w.rows.size(); ++i) {
      const mcs51::SstRow& r = w.rows[i];
      SCOPED_TRACE(r.row.name);
      EXPECT_LE(std::string(r.row.name).size(), 15u);
      EXPECT_TRUE(r.vccMv == 0 || (r.vccMv >= 2700 && r.vccMv <= 5500)) << r.vccMv;
      Areas got;
      for (const mcs51::Area& a : mcs51::Areas(w.recipe, r.row)) got.push_back({a.start, a.size});
      EXPECT_EQ(got, w.areas[i]);
      for (size_t k = 1; k < got.size(); ++k) EXPECT_GE(got[k].first, got[k - 1].first + got[k - 1].second);
      EXPECT_LE(got.back().first + got.back().second, 0x12000);
    }
    for (int pin : mcs51::DrivenPins(w.recipe)) EXPECT_TRUE(pin >= 1 && pin <= 40) << pin;
  }
  // The P89V51 row without a part is refused, the parts' rows are not.
  const auto p89 = mcs51::Phi89v51Rows();
  EXPECT_STREQ(p89[1].row.refused, mcs51::texts::kSstRowWithoutPart);
  for (size_t i = 2; i < p89.size(); ++i) EXPECT_EQ(p89[i].row.refused, nullptr);
  // The 4.4 V row of the boot-block window.
  EXPECT_EQ(mcs51::Sst89e554Rows()[6].vccMv, 4400);
}

TEST(Sst89Rows, TheControlWordsOfOneModeNameDistinctAddresses) {
  using mcs51::Word;
  std::map<std::pair<std::array<int, 4>, int>, std::string> seen;
  for (Word w : {Word::Block0, Word::Block1, Word::Sc0, Word::Sc1, Word::Clock, Word::Sb1, Word::Sb2, Word::Sb3,
                 Word::Rb0, Word::Rb1}) {
    const mcs51::ControlWord& c = mcs51::ControlWordOf(w);
    for (int l : c.levels) EXPECT_TRUE(l == 0 || l == 1) << c.name;
    // The read, write, identification and erase modes are no control word.
    for (const std::array<int, 4> mode : {std::array{1, 1, 0, 0}, std::array{1, 1, 1, 0}, std::array{0, 0, 0, 0},
                                          std::array{0, 0, 0, 1}})
      EXPECT_NE(c.levels, mode) << c.name;
    // RB0/RB1 share the clock's and the block words' codes at another
    // address (the SST89C5x have no blocks to select).
    const auto [it, fresh] = seen.insert({{c.levels, c.address >> 8}, c.name});
    EXPECT_TRUE(fresh) << c.name << " collides with " << it->second;
  }
}

// ---- End to end ---------------------------------------------------------------------------

struct PartCase {
  const char* model;
  const char* part;
  int block0;    // bytes the window writes from 0
  int block1At;  // where block 1 sits in the buffer
  int block1;
  uint8_t config;  // the configuration bits after Auto with the default boxes
};

TEST_F(Sst89Windows, AutoProgramsAGappedHexFileAndReadGivesItBack) {
  const PartCase cases[] = {
      {"SST89E564RD", "SST89E564RD", 0x10000, 0x10000, 0x2000, Sst89Chip::kSc0},
      {"SST89E564RD*P44", "SST89E564RD", 0x10000, 0x10000, 0x2000, Sst89Chip::kSc0},  // Vcc on adapter pin 42
      {"P89V51RB2", "P89V51RB2", 0x4000, 0xE000, 0x2000, Sst89Chip::kSc0 | Sst89Chip::kSc1},  // AA00h always
      {"P89V51RD2", "P89V51RD2", 0x10000, 0x10000, 0x2000, Sst89Chip::kSc0 | Sst89Chip::kSc1},
      {"SST89E554RC", "SST89E554RC", 0x8000, 0xE000, 0x2000, Sst89Chip::kSc0 | Sst89Chip::kSc1},
      {"SST89C58", "SST89C58", 0x8000, 0xF000, 0x1000, Sst89Chip::kRb0},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    const Job job = LoadGappedHex(c.block0, c.block1At, c.block1, uint32_t(c.block1At >> 12));
    ASSERT_EQ(int(job.block1.size()), c.block1);
    TickAll(w);
    // Security boxes clear (a secured chip reads nothing back); the
    // SST89C5x window's "写配置" step writes RB0 only.
    for (const char* box : {"CheckBox6", "CheckBox7", "CheckBox8"}) Tick(w, box, false);
    if (std::string(c.part) == "SST89C58") Tick(w, "CheckBox9", true);
    Chip().block0()[0] = 0x00;  // the erase clears it
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(Chip().erases(), 1);
    EXPECT_TRUE(std::equal(job.block0.begin(), job.block0.end(), Chip().block0().begin())) << "block 0";
    EXPECT_EQ(std::count(Chip().block0().begin() + c.block0, Chip().block0().end(), 0xFF),
              Chip().part().block0 - c.block0);
    EXPECT_EQ(Chip().block1(), job.block1) << "block 1";
    EXPECT_EQ(Chip().config(), c.config);
    EXPECT_EQ(Chip().security(), 0);
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Buffer(0, c.block0), job.block0) << "Read gives block 0 back";
    EXPECT_EQ(Buffer(c.block1At, c.block1), job.block1) << "and block 1 at its place";
    EXPECT_EQ(std::count(DataBuffer + c.block0, DataBuffer + c.block1At, 0x00), c.block1At - c.block0)
        << "the gap stays as it was";
    if (c.block1At == 0x10000) {
      // Block 1 is read from chip address 0000h after "select block 1".
      const auto& words = Chip().commands();
      ASSERT_GE(words.size(), 2u);
      EXPECT_EQ(words[words.size() - 2], "select block 0");
      EXPECT_EQ(words.back(), "select block 1");
      EXPECT_EQ(Chip().block(), 0) << "the reset at the end returns to block 0";
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
    EXPECT_TRUE(seated->overRatings().empty());
  }
}

// The byte-program time: the window waits the datasheet's 40 us after each
// pulse (the Auto test above runs strict without a violation); one 10 us
// wait would put the next pulse inside the chip's program cycle, which the
// chip refuses.
TEST_F(Sst89Windows, APulseInsideTheByteProgramTimeIsRefusedByTheChip) {
  TParallel51Window* w = Open("SST89C58", "SST89C58");
  ASSERT_NE(w, nullptr);
  LoadGappedHex(0x8000, 0xF000, 0x1000, 2);
  using namespace mcs51::seq;
  mcs51::Recipe quick = mcs51::Sst89c5xRecipe();
  quick.pulses.programByte = {Put(BusDataOut), Low(30), High(30), Wait(OpWait10us)};
  mcs51::ParallelEngine engine(quick);
  testsupport::PlainJob plain{w->CapturedRow()};
  engine.Run(op::Write, plain.job);
  ASSERT_FALSE(seated->violations().empty());
  EXPECT_NE(seated->violations().front().find("before the byte program ended"), std::string::npos)
      << seated->violations().front();
  EXPECT_NE(Chip().block0()[1], DataBuffer[1]) << "the refused pulse programs nothing";
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(Sst89Windows, ConfigurationAndSecurityWordsGoOutAsTicked) {
  struct Case {
    const char* model;
    const char* part;
    std::vector<std::pair<const char*, bool>> boxes;
    family::OpId op;
    std::vector<std::string> words;  // in order
    uint8_t config, security;
  };
  const Case cases[] = {
      // Only the clock box: FFh at 5500h with P3.7 high, nothing at 5A00h.
      {"SST89E564RD", "SST89E564RD", {{"CheckBox9", false}, {"CheckBox11", true}}, op::WriteConfig, {"clock"},
       Sst89Chip::kClock, 0},
      // The P89V51's AA00h word after every configuration, none ticked too.
      {"P89V51RD2", "P89V51RD2", {{"CheckBox9", false}, {"CheckBox11", false}}, op::WriteConfig, {"SC1"},
       Sst89Chip::kSc1, 0},
      {"SST89E554RC", "SST89E554RC", {{"CheckBox9", true}, {"CheckBox10", true}, {"CheckBox11", true}},
       op::WriteConfig, {"SC0", "SC1", "clock"}, Sst89Chip::kSc0 | Sst89Chip::kSc1 | Sst89Chip::kClock, 0},
      // SB1 and SB3: two sequences, SB1 first.
      {"SST89E564RD", "SST89E564RD", {{"CheckBox6", true}, {"CheckBox7", false}, {"CheckBox8", true}}, op::Protect,
       {"SB1", "SB3"}, 0, 0b101},
      // RB0 and RB1 with the security boxes clear: 1000 then 1001.
      {"SST89C58",
       "SST89C58",
       {{"CheckBox6", false}, {"CheckBox7", false}, {"CheckBox8", false}, {"CheckBox9", true}, {"CheckBox10", true}},
       op::Protect,
       {"RB0", "RB1"},
       Sst89Chip::kRb0 | Sst89Chip::kRb1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model + std::string(" ") + c.words.front());
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    for (const auto& [box, on] : c.boxes) Tick(w, box, on);
    w->Run(c.op);
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(Chip().commands(), c.words);
    EXPECT_EQ(Chip().config(), c.config);
    EXPECT_EQ(Chip().security(), c.security);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  }
}

TEST_F(Sst89Windows, TheP89V51Rb2IsReadBlankCheckedAndVerifiedWhereItIsWritten) {
  TParallel51Window* w = Open("P89V51RB2", "P89V51RB2");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<QLabel>("Label1")->text().toStdString(), "Block0:  0000 to 03FFF");
  EXPECT_EQ(w->Find<QLabel>("Label2")->text().toStdString(), "Block1: 0E000 to 0FFFF");
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 0) << "an erased RB2 is blank: " << w->StatusText();
  // Programmed at 0-3FFFh and E000h-FFFFh; the buffer past FFFFh holds
  // something else, which no chip address answers for.
  const Job job = LoadGappedHex(0x4000, 0xE000, 0x2000, 9);
  std::copy(job.block0.begin(), job.block0.end(), Chip().block0().begin());
  Chip().block1() = job.block1;
  std::fill(DataBuffer + 0x10000, DataBuffer + 0x12000, uint8_t(0x00));
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "OK");
  // The last byte of block 1 (FFFFh) still counts.
  Chip().block1().back() ^= 0x80;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "ffff:出错! (文件=" + [&] {
    char t[32];
    std::snprintf(t, sizeof t, "%02x,器件=%02x)", job.block1.back(), job.block1.back() ^ 0x80);
    return std::string(t);
  }());
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
}

TEST_F(Sst89Windows, TheP89V51SupplyFollowsTheDeviceList) {
  for (const auto& [model, level] : {std::pair{"P89LV51RD2", 33}, std::pair{"P89V51RD2", 50}}) {
    SCOPED_TRACE(model);
    TParallel51Window* w = Open(model, "P89V51RD2");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    EXPECT_EQ(p().supplies().vccLevel, level) << "0.1 V steps";
    EXPECT_EQ(p().supplies().vppLevel, 0);
    EXPECT_TRUE(SuppliesOff());
  }
  // A level outside the part's rating (the 5 V part at 3.3 V, the 3 V part
  // at the window's 5 V) is refused before anything is switched.
  for (const char* model : {"P89V51RD2 AT 3V", "P89LV51RD2 AT 5V"}) {
    SCOPED_TRACE(model);
    const uint64_t writes = p().counters().writeTransfers;
    TParallel51Window* w = Open(model, "P89V51RD2");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->HasRow());
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find("vcc="), std::string::npos) << w->StatusText();
    EXPECT_EQ(p().counters().writeTransfers, writes);
  }
}

// The walks cover the chip's areas however short the loaded file: a file
// ending at FFh leaves the job end there, and the last byte of the last
// area is still blank-checked, written, verified and read.
TEST_F(Sst89Windows, AShortFileLeavesNoPartOfTheChipOutOfAnyWalk) {
  for (const auto& [model, last] : {std::pair{"SST89E554RC", 0xFFFF}, std::pair{"SST89E564RD", 0x11FFF}}) {
    SCOPED_TRACE(model);
    TParallel51Window* w = Open(model, model);
    ASSERT_NE(w, nullptr);
    LoadHex(0x100, 1);
    ASSERT_EQ(FileWin->EndAddress, 0xFF);
    Chip().block1().back() = 0x00;
    p().resetCounters();
    w->BlankClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "不空!");
    if (std::string(model) == "SST89E554RC")
      EXPECT_LT(p().counters().readTransfers, 200u) << "256-byte blocks (40 KB: 160), not 64-byte replies (640)";
    w->EraseClick();
    DataBuffer[last] = 0x42;
    w->WriteClick();
    EXPECT_EQ(Chip().block1().back(), 0x42);
    DataBuffer[last] = 0x43;
    w->VerifyClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find("出错"), std::string::npos) << w->StatusText();
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_EQ(DataBuffer[last], 0x42);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
  }
}

// The boot-block windows' rows keep their layouts whatever tables are built
// after them.
TEST(Sst89Rows, GapRowLayoutsStayWhereTheirRowsPointWhenMoreTablesAreBuilt) {
  const std::array<mcs51::GapRow, 3> spec = {{{"Exit", 0, 0, 0}, {"a", 0x3FFF, 0xF000, 5000}, {"b", 0x7FFF, 0xF000, 5000}}};
  const std::array<mcs51::SstRow, 3> first = mcs51::GapRows(spec);
  for (int i = 0; i < 40; ++i) (void)mcs51::GapRows(spec);  // other tables of the same row count
  ASSERT_EQ(first[2].row.regions->size(), 2u);
  EXPECT_EQ((*first[2].row.regions)[0].size, 0x8000);
  EXPECT_EQ((*first[2].row.regions)[1].start, 0xF000);
}

TEST_F(Sst89Windows, TheSst89E54RdReadLeavesTheGapOfTheBufferAsItWas) {
  // The E554RC's chip in the socket, the E54RD's row chosen: 16 KB of block
  // 0 and the boot block at E000h.
  TParallel51Window* w = Open("SST89E54RD", "SST89E554RC");
  ASSERT_NE(w, nullptr);
  for (size_t a = 0; a < Chip().block0().size(); ++a) Chip().block0()[a] = uint8_t(a * 3);
  for (size_t a = 0; a < Chip().block1().size(); ++a) Chip().block1()[a] = uint8_t(a * 7 + 1);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x5A);
  w->ReadRom();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Buffer(0, 0x4000), std::vector<uint8_t>(Chip().block0().begin(), Chip().block0().begin() + 0x4000));
  EXPECT_EQ(std::count(DataBuffer + 0x4000, DataBuffer + 0xE000, 0x5A), 0xA000);
  EXPECT_EQ(Buffer(0xE000, 0x2000), Chip().block1());
  EXPECT_EQ(FileWin->EndAddress, 0xFFFF);
}

TEST_F(Sst89Windows, TheP89V51RowWithoutAPartRefusesEveryOperationBeforeAnythingIsSwitched) {
  TParallel51Window* w = Open("P89V51-ROW1", "P89V51RD2");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasRow());
  LoadGappedHex(0x10000, 0x10000, 0x2000, 1);
  p().resetCounters();
  const int before = Passes();
  for (family::OpId o : {op::Read, op::Blank, op::Erase, op::Write, op::Verify, op::WriteConfig, op::Protect,
                         op::Identify}) {
    SCOPED_TRACE(o);
    w->Run(o);
    EXPECT_EQ(w->StatusText(), mcs51::texts::kSstRowWithoutPart);
  }
  w->Button1Click();
  EXPECT_EQ(Passes(), before);
  EXPECT_EQ(p().counters().writeTransfers, 0u) << "nothing sent";
  EXPECT_EQ(Chip().erases(), 0);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(Sst89Windows, AFaultAtTheEndOfEitherBlockFailsThePass) {
  enum class Fault { NotBlank, Mismatch };
  struct Case {
    const char* model;
    const char* part;
    int memory;  // 0: block 0, 1: block 1 (its last byte: the chip's last address)
    Fault fault;
  };
  const Case cases[] = {
      {"SST89E564RD", "SST89E564RD", 1, Fault::NotBlank}, {"SST89E564RD", "SST89E564RD", 0, Fault::Mismatch},
      {"P89V51RB2", "P89V51RB2", 0, Fault::NotBlank},     {"P89V51RD2", "P89V51RD2", 1, Fault::Mismatch},
      {"SST89E554RC", "SST89E554RC", 1, Fault::Mismatch}, {"SST89E554RC", "SST89E554RC", 0, Fault::NotBlank},
      {"SST89C58", "SST89C58", 1, Fault::NotBlank},       {"SST89C58", "SST89C58", 1, Fault::Mismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.memory ? " block 1" : " block 0") +
                 (c.fault == Fault::NotBlank ? " not blank" : " mismatch"));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const uint32_t last = seated->memories()[size_t(c.memory)].cells - 1;
    const sim::Sst89Part& part = Chip().part();
    const Job job =
        LoadGappedHex(part.block0, part.overlay ? 0x10000 : 0x10000 - part.block1, part.block1, 4);
    TickAll(w);
    Tick(w, "CheckBox1", false);  // no erase: the programmed cell stays
    if (c.fault == Fault::NotBlank) {
      seated->memories()[size_t(c.memory)].write(last, 0x7F);
    } else {
      const uint8_t want = c.memory ? job.block1[last] : job.block0[last];
      seated->stickBits(c.memory, last, ~want & 0xFF, 1);
    }
    ExpectFailedAuto(w);
    if (c.fault == Fault::NotBlank) EXPECT_EQ(w->StatusText(), "不空!");
    else EXPECT_NE(w->StatusText().find("出错!"), std::string::npos) << w->StatusText();
    EXPECT_EQ(Chip().security(), 0) << "no security after a failure";
    if (std::string(c.part) != "SST89E554RC")  // its configuration comes before the write
      EXPECT_EQ(Chip().config() & (Sst89Chip::kSc0 | Sst89Chip::kRb0 | Sst89Chip::kRb1), 0)
          << "no configuration after a failure";
  }
}

// Host mode reads no security bit back, and a locked chip takes no byte:
// the write reads its areas back, so a write onto a locked chip fails, as
// does one whose very last byte (block 1's end, the chip's last address)
// did not take.
TEST_F(Sst89Windows, TheWriteReadsItsAreasBackSoALockedChipOrAByteThatDidNotTakeFailsIt) {
  enum class Fault { Locked, LastByteStuck };
  struct Case {
    const char* model;
    const char* part;
    Fault fault;
  };
  const Case cases[] = {
      {"SST89E564RD", "SST89E564RD", Fault::Locked},      {"P89V51RD2", "P89V51RD2", Fault::Locked},
      {"SST89E554RC", "SST89E554RC", Fault::Locked},      {"SST89C58", "SST89C58", Fault::Locked},
      {"SST89E564RD", "SST89E564RD", Fault::LastByteStuck}, {"SST89C58", "SST89C58", Fault::LastByteStuck},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.fault == Fault::Locked ? " locked" : " last byte stuck"));
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    const sim::Sst89Part& part = Chip().part();
    const Job job = LoadGappedHex(part.block0, part.overlay ? 0x10000 : 0x10000 - part.block1, part.block1, 6);
    if (c.fault == Fault::Locked) {
      Chip().protection()->write(0, 0b001);  // SB1 alone
    } else {
      const uint32_t last = uint32_t(part.block1 - 1);
      seated->stickBits(1, last, ~job.block1[last] & 0xFF, 1);
    }
    const int passes = Passes();
    ErrorFlag = 0;
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_NE(w->StatusText().find("出错!"), std::string::npos) << w->StatusText();
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    if (c.fault == Fault::Locked)
      EXPECT_EQ(std::count(Chip().block0().begin(), Chip().block0().end(), 0xFF), part.block0) << "no byte taken";
  }
}

}  // namespace sst89_windows
}  // namespace
