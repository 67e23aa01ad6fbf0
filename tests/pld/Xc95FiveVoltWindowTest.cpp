// The XC9500 5 V window end to end on a simulated XC9536 in system, strict,
// with the address table built from our own "9536.svf": the builder, Auto,
// Read, the table's end entry inside a group, and the failures. The status
// bits of the model are spec-derived.
#include <QCheckBox>
#include <QPlainTextEdit>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "CpldBench.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/Operation.h"
#include "families/pld/Xc95AddressTable.h"
#include "families/pld/Xc95Engine.h"
#include "link/ErrorFlag.h"
#include "sim/Xc9500Chip.h"
#include "sim/tool/AddressTableWriter.h"
#include "support/CpldFixtures.h"

namespace {

using cpldtest::Bench;

std::string Hex4(uint32_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04x", v & 0xFFFF);
  return b;
}

class Xc95FiveVolt : public Bench {
 public:
  // The table folder in a case of its own: the window finds it regardless.
  std::string Folder() {
    const std::string folder = dir.path() + "/addrtab";
    std::filesystem::create_directories(folder);
    return folder;
  }
  void WriteSvf() {
    std::ofstream(Folder() + "/9536.SVF") << testsupport::Xc9536Svf(2);
  }
  void WriteTable(const std::vector<uint8_t>& bytes) {
    std::ofstream out(Folder() + "/Addr9536.TAB", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The table of the first `n` addresses of our "9536.svf".
  std::vector<std::array<int, 3>> Order(size_t n) {
    auto order = testsupport::Xc9536TableOrder(2);
    order.resize(std::min(n, order.size()));
    return order;
  }
  static uint32_t Entry(const std::array<int, 3>& a) {
    const auto [f, r, c] = a;
    const uint32_t address = uint32_t(f) << 13 | uint32_t(r) << 5 | uint32_t(c / 5) << 3 | uint32_t(c % 5);
    return address << 10 | 0xFFu << 2 | 1u;
  }
  void WriteTableOf(const std::vector<std::array<int, 3>>& order) {
    std::vector<uint32_t> entries;
    for (const auto& a : order) entries.push_back(Entry(a));
    WriteTable(pld::EncodeAddressTable(entries));
  }
  TXc95xxx5v1* Open() {
    Choose("XILINX", "XC9536");
    return Xc95xxx5v1;
  }
  sim::Xc9500Chip& Chip() { return As<sim::Xc9500Chip>(); }
  bool ChipHolds(const testsupport::Xc95Image& img, const std::vector<std::array<int, 3>>& order) {
    for (const auto& [f, r, c] : order)
      if (Chip().cell(f, r, c) != img.at(f, r, c)) {
        ADD_FAILURE() << "FB " << f << " row " << r << " column " << c;
        return false;
      }
    return true;
  }
};

TEST_F(Xc95FiveVolt, SpecDerivedAutoRunsFromTheTableBuiltFromOurSvfAndReadGivesTheLinesBack) {
  Seat("XC9536");
  WriteSvf();
  TXc95xxx5v1* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(dialogs.saw("缺AddrTab文件！"));
  w->MakeAddrTAbClick();
  ASSERT_TRUE(std::filesystem::exists(Folder() + "/ADDR9536.tab"));
  ASSERT_NE(FileWin, nullptr);  // the builder shows the table
  EXPECT_EQ(FileWin->EndAddress, 0xFFFFF);
  const auto order = testsupport::Xc9536TableOrder(2);
  EXPECT_EQ(DataBuffer[4 * order.size() - 4], uint8_t(Entry(order.back()) | 2));  // the strobe of the last column
  w = Open();
  EXPECT_EQ(w->CurrentOptions().Get(pld::kXc95AddressLimit), int64_t(order.size()));
  EXPECT_EQ(DataBuffer[4 * order.size()], 0);  // the end entry
  EXPECT_EQ(p().supplies().vccLevel, 50);

  const testsupport::Xc95Image img = testsupport::MakeXc95Image(false, 2, 11);
  const testsupport::JedecFile jed = testsupport::Xc95FiveVoltJedec(img, order);
  LoadJedec(jed.text);
  // The default chain: erase, write, verify and protect, not the blank
  // check; the protect is left out here so that Read gives the lines back.
  EXPECT_FALSE(w->CheckBox2->isChecked());
  EXPECT_TRUE(w->CheckBox5->isChecked());
  w->CheckBox5->setChecked(false);
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_TRUE(ChipHolds(img, order));
  EXPECT_TRUE(VccPinOff());
  EXPECT_TRUE(Chip().violations().empty()) << Chip().violations().front();

  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_EQ(Lines("L"), jed.fuseLines);
  // A standard file: the fuse count and the standard fuse checksum.
  EXPECT_EQ(Lines("QF").size(), 1u);
  EXPECT_EQ(Lines("C").size(), 1u);

  // Protect programs the protect fuses of every function block (the public
  // XC9500 bitstream notes: READ_PROT_A row 11 column 3, READ_PROT_B and
  // WRITE_PROT row 68 columns 3 and 0, bit 6 programmed to 0) and reads the
  // status back; then Read and Blank refuse the part, never "OK".
  w->ProtectClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  for (int fb = 0; fb < 2; ++fb) {
    EXPECT_EQ(Chip().cell(fb, 11, 3) & 0x40, 0) << "FB " << fb;
    EXPECT_EQ(Chip().cell(fb, 68, 3) & 0x40, 0) << "FB " << fb;
    EXPECT_EQ(Chip().cell(fb, 68, 0) & 0x40, 0) << "FB " << fb;
  }
  EXPECT_TRUE(Chip().readProtected());
  EXPECT_TRUE(Chip().writeProtected());
  for (auto run : {&TXc95xxx5v1::ReadJedClick, &TXc95xxx5v1::BlankClick}) {
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  }
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_TRUE(Chip().violations().empty()) << Chip().violations().front();
}

// The stand-in tool's table (what make-standin-images.sh leaves in a
// program folder) against the simulated XC9536 it stands in for: Auto from
// that table programs every column of every row of every function block of
// the part (each block's last row and column too), and Read gives the lines
// back.
TEST_F(Xc95FiveVolt, SpecDerivedTheStandInTableReachesEveryRowOfTheSimulatedPart) {
  Seat("XC9536");
  const simtool::AddressTableFiles files = simtool::WriteXc9536AddressTable(dir.path());
  ASSERT_EQ(files.table, simtool::NewFile::Written) << files.problem;
  TXc95xxx5v1* w = Open();
  ASSERT_NE(w, nullptr);
  // The main area as the model holds it, in the order a table lists it.
  const int fbs = Chip().part().fbs;
  std::vector<std::array<int, 3>> cells;
  for (int f = 0; f < fbs; ++f)
    for (int r = 0; r < Chip().rows(); ++r)
      for (int c = 0; c < sim::xc9500::kColumns; ++c) cells.push_back({f, r, c});
  EXPECT_EQ(w->CurrentOptions().Get(pld::kXc95AddressLimit), int64_t(cells.size()));
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(false, fbs, 23);
  const testsupport::JedecFile jed = testsupport::Xc95FiveVoltJedec(img, cells);
  LoadJedec(jed.text);
  w->CheckBox5->setChecked(false);  // no protect: Read gives the lines back
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), before + 1);
  for (int f = 0; f < fbs; ++f)
    for (int r = 0; r < Chip().rows(); ++r) {
      int differing = 0;
      for (int c = 0; c < sim::xc9500::kColumns; ++c) differing += Chip().cell(f, r, c) != img.at(f, r, c);
      EXPECT_EQ(differing, 0) << "FB " << f << " row " << r;
    }
  EXPECT_TRUE(Chip().violations().empty()) << Chip().violations().front();
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Lines("L"), jed.fuseLines);
}

// A design whose fuses set the protection bits, on a table that holds
// every protection fuse's byte: the write leaves them to the protect step,
// so with "保护" unticked the part ends unprotected and verifies. The
// default Auto protects it; Read, Blank and Verify then refuse it and say
// that the erase clears it; the window's erase does (its override first,
// the status read back after) and Auto runs on the same part again.
TEST_F(Xc95FiveVolt, APartTheWindowProtectedIsErasedAndProgrammedAgain) {
  Seat("XC9536");
  std::vector<std::array<int, 3>> order;
  for (const auto& [f, r] : {std::pair{0, 0}, std::pair{0, 11}, std::pair{0, 68}, std::pair{1, 11}, std::pair{1, 68}})
    for (int c = 0; c < 15; ++c) order.push_back({f, r, c});
  WriteTableOf(order);
  TXc95xxx5v1* w = Open();
  ASSERT_NE(w, nullptr);
  testsupport::Xc95Image img = testsupport::MakeXc95Image(false, 2, 23);
  testsupport::Xc95Image design = img;  // the file: every protection fuse programmed (0)
  for (int f = 0; f < 2; ++f)
    for (const auto& [r, c] : {std::pair{11, 3}, std::pair{68, 3}, std::pair{68, 0}}) design.at(f, r, c) &= uint8_t(~0x40);
  LoadJedec(testsupport::Xc95FiveVoltJedec(design, order).text);

  w->CheckBox5->setChecked(false);
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_FALSE(Chip().readProtected());
  EXPECT_FALSE(Chip().writeProtected());
  EXPECT_TRUE(ChipHolds(img, order)) << "the file's fuses, the protection fuses unprogrammed";

  w->CheckBox5->setChecked(true);  // the window's default
  w->Button1Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  ASSERT_TRUE(Chip().readProtected());
  ASSERT_TRUE(Chip().writeProtected());
  for (auto run : {&TXc95xxx5v1::ReadJedClick, &TXc95xxx5v1::BlankClick, &TXc95xxx5v1::VerifyClick}) {
    w->RichEdit1->clear();
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_NE(w->RichEdit1->toPlainText().toStdString().find("全部擦除可清除保护"), std::string::npos);
  }
  // A write onto it is refused before a row goes out, the part as it was.
  const int pulses = Chip().programPulses();
  w->RichEdit1->clear();
  w->WriteJedClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "器件已加密(保护), 不能写入! 请先全部擦除");
  EXPECT_EQ(Chip().programPulses(), pulses);
  EXPECT_TRUE(Chip().writeProtected());
  EXPECT_NE(w->RichEdit1->toPlainText().toStdString().find("全部擦除可清除保护"), std::string::npos);

  w->EraseAllClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "擦除OK");
  EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), "Protect: 0d,\nProtect: 01,\n") << "protected before, not after";
  EXPECT_FALSE(Chip().readProtected());
  EXPECT_FALSE(Chip().writeProtected());

  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), before + 3);
  EXPECT_TRUE(Chip().readProtected());
  EXPECT_TRUE(VccPinOff());
  EXPECT_TRUE(Chip().violations().empty()) << Chip().violations().front();
}

// A part that does not take the protect fuses: Protect reads the status
// back and fails, and Auto with "保护" ticked counts no pass.
TEST_F(Xc95FiveVolt, ProtectThatDoesNotTakeFailsAuto) {
  Seat("XC9536");
  const auto order = Order(30);
  WriteTableOf(order);
  TXc95xxx5v1* w = Open();
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(false, 2, 5);
  LoadJedec(testsupport::Xc95FiveVoltJedec(img, order).text);
  Chip().setRefusesProtection(true);
  ASSERT_TRUE(w->CheckBox5->isChecked());
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "加密失败: 器件没有接受保护!");
  EXPECT_EQ(Passes(), before);
  EXPECT_FALSE(Chip().readProtected());
  EXPECT_TRUE(VccPinOff());
}

// A table of 20 entries: every operation stops at its end entry, inside
// the second group.
TEST_F(Xc95FiveVolt, EveryOperationStopsAtTheEndEntryInsideAGroup) {
  Seat("XC9536");
  const auto order = Order(20);
  WriteTableOf(order);
  TXc95xxx5v1* w = Open();
  EXPECT_EQ(w->CurrentOptions().Get(pld::kXc95AddressLimit), 20);
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(false, 2, 4);
  const testsupport::JedecFile jed = testsupport::Xc95FiveVoltJedec(img, order);
  LoadJedec(jed.text);
  w->CheckBox2->setChecked(true);
  w->CheckBox5->setChecked(false);
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(ChipHolds(img, order));
  EXPECT_EQ(Chip().cell(0, 1, 5), 0xFF) << "nothing past the table's last entry";
  EXPECT_EQ(Chip().programPulses(), 2);  // the strobes of entries 14 and 19
  w->ReadJedClick();
  EXPECT_EQ(Lines("L"), jed.fuseLines);
  EXPECT_TRUE(Unlisted("TXc95xxx5v1").empty()) << Unlisted("TXc95xxx5v1").front();
}

TEST_F(Xc95FiveVolt, FailuresStopWithTheirTextAndNoPass) {
  const auto order = Order(30);
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(false, 2, 9);
  const testsupport::JedecFile jed = testsupport::Xc95FiveVoltJedec(img, order);
  std::string extraLine = jed.text;
  extraLine.insert(extraLine.find("\nC") + 1, jed.fuseLines.back() + "\n");
  std::string wideLine = jed.text;
  wideLine.replace(wideLine.find(jed.fuseLines[3]), jed.fuseLines[3].size(), jed.fuseLines[3].substr(0, 17) + " 0*");
  struct Case {
    const char* name;
    std::string file;
    std::function<void(Xc95FiveVolt&, TXc95xxx5v1*)> arrange;
    std::function<void(TXc95xxx5v1*)> run;
    std::string status, message;
  };
  auto autoRun = [](TXc95xxx5v1* w) { w->Button1Click(); };
  const std::vector<Case> cases = {
      {"no chain", jed.text, [](Xc95FiveVolt& b, TXc95xxx5v1*) { b.Chip().tapChain().noChain = true; }, autoRun, "",
       "没有连接可编程器件!"},
      // READ_PROT_A of FB 0 (row 11, column 3, bit 6) stuck programmed:
      // the erase's status read-back still shows the read protect.
      {"a protection the erase does not clear", jed.text,
       [](Xc95FiveVolt& b, TXc95xxx5v1*) { b.chip->stickBits(0, 11 * 15 + 3, 0x40, 0); }, autoRun,
       "Protect status error", ""},
      {"an erase that never completes", jed.text,
       [](Xc95FiveVolt& b, TXc95xxx5v1*) { b.Chip().setNeverFinishes(true); }, autoRun, "E1 失败", ""},
      {"not blank in entry 22", jed.text,
       [](Xc95FiveVolt& b, TXc95xxx5v1*) { b.Chip().setCell(0, 1, 7, 0x7F); },
       [](TXc95xxx5v1* w) { w->BlankClick(); }, "器件不空 at dev " + Hex4(Entry(order[22]) >> 8), ""},
      {"verify mismatch in the last entry's high bit", jed.text,
       [&](Xc95FiveVolt& b, TXc95xxx5v1*) { b.chip->stickBits(0, 1 * 15 + 14, 0x20, img.at(0, 1, 14) & 0x20 ? 0 : 1); },
       autoRun, "", ""},
      {"a file of more lines than the table has entries", extraLine, nullptr, [](TXc95xxx5v1* w) { w->VerifyClick(); },
       "", "JEDEC格式不对!"},
      {"a line with a second group", wideLine, nullptr, autoRun, "", "JEDEC格式不对!"},
      {"a link failure", jed.text, [](Xc95FiveVolt& b, TXc95xxx5v1*) { b.p().faults().noReply = true; }, autoRun, "",
       lnk::kShortReplyText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seat("XC9536");
    WriteTableOf(order);
    TXc95xxx5v1* w = Open();
    ASSERT_NE(w, nullptr);
    LoadJedec(c.file);
    if (c.arrange) c.arrange(*this, w);
    dialogs.shown.clear();
    const int before = Passes();
    c.run(w);
    ExpectFailure(*w, before, c.status, c.message);
  }
  // The mismatch names the running index, the entry's address and both bytes.
  Seat("XC9536");
  TXc95xxx5v1* w = Open();
  LoadJedec(jed.text);
  w->WriteJedClick();
  Chip().setCell(0, 1, 14, uint8_t(img.at(0, 1, 14) ^ 0x20));
  w->VerifyClick();
  char expected[96];
  std::snprintf(expected, sizeof expected, "比较出错 at inbuf 29,dev %04x,File=%02x,chip=%02x",
                unsigned(Entry(order[29]) >> 8 & 0xFFFF), img.at(0, 1, 14), img.at(0, 1, 14) ^ 0x20);
  EXPECT_EQ(w->StatusText(), expected);
}

// A map the write refuses is refused before Auto's erase: a programmed part
// keeps every fuse, Auto ends with ErrorFlag 1 and the write's message, and
// the write button refuses it the same way.
TEST_F(Xc95FiveVolt, AMapTheWriteRefusesLeavesAProgrammedPartAsItWas) {
  const auto order = testsupport::Xc9536TableOrder(2);
  const testsupport::JedecFile own = testsupport::Xc95FiveVoltJedec(testsupport::MakeXc95Image(false, 2, 4), order);
  // One line short (the last entry's line gone), and a second group in the
  // last line only.
  std::string short1 = own.text;
  short1.erase(short1.find(own.fuseLines.back()), own.fuseLines.back().size() + 1);
  std::string wideLast = own.text;
  wideLast.replace(wideLast.find(own.fuseLines.back()), own.fuseLines.back().size(),
                   own.fuseLines.back().substr(0, own.fuseLines.back().size() - 1) + " 0*");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"an XC9572XL's map (four function blocks, the XL layout)",
       testsupport::Xc95XlJedec(testsupport::MakeXc95Image(true, 4, 3)).text},
      {"one line fewer than the table has entries", short1},
      {"a second group in the last line", wideLast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Seat("XC9536");
    WriteTableOf(order);
    TXc95xxx5v1* w = Open();
    ASSERT_NE(w, nullptr);
    auto fuses = chip->memories()[0];
    for (uint32_t i = 0; i < fuses.cells; ++i) fuses.write(i, (i * 37 + 5) & 0x3F);
    std::vector<uint32_t> was(fuses.cells);
    for (uint32_t i = 0; i < fuses.cells; ++i) was[i] = fuses.read(i);
    LoadJedec(c.file);
    using Click = void (TXc95xxx5v1::*)();
    for (const Click run : std::initializer_list<Click>{&TXc95xxx5v1::Button1Click, &TXc95xxx5v1::WriteJedClick}) {
      dialogs.shown.clear();
      const int before = Passes();
      ErrorFlag = 0;
      (w->*run)();
      ExpectFailure(*w, before, "", "JEDEC格式不对!");
      uint32_t changed = 0;
      for (uint32_t i = 0; i < fuses.cells; ++i) changed += fuses.read(i) != was[i];
      EXPECT_EQ(changed, 0u) << "fuses changed";
    }
  }
}

TEST_F(Xc95FiveVolt, ATableTheWindowCannotUseIsRefusedWithItsName) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* text;  // nullptr: missing
  };
  const std::vector<Case> cases = {
      {"missing", {}, nullptr},
      {"a length not a multiple of 4", {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x00}, "地址表文件长度不是4的倍数: "},
      {"no end entry", {0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x00, 0x00}, "地址表文件没有结束项: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    if (c.text) WriteTable(c.bytes);
    Seat("XC9536");
    p().mutableSupplies().vccLevel = 0;
    dialogs.shown.clear();
    TXc95xxx5v1* w = Open();
    ASSERT_NE(w, nullptr);
    if (c.text) {
      EXPECT_TRUE(dialogs.saw(std::string(c.text) + Folder() + "/Addr9536.TAB"));
    } else {
      EXPECT_TRUE(dialogs.saw("缺AddrTab文件！"));
    }
    EXPECT_EQ(p().supplies().vccLevel, 0) << "no supply set";
    w->ReadJedClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(Chip().tap().updates().empty());
  }
}

// The diagnostic buttons as the window has them, outside Auto: each runs,
// says what it says and leaves the chain finished. (Their scans are not
// the part's: the chip takes them without strict rules.)
TEST_F(Xc95FiveVolt, TheDiagnosticButtonsRunOutsideAutoAndLeaveTheTableInUse) {
  Seat("XC9536");
  chip->setStrict(false);
  const auto order = Order(30);
  WriteTableOf(order);
  TXc95xxx5v1* w = Open();
  ASSERT_NE(w, nullptr);
  for (const auto& step : w->profile().autoSteps) EXPECT_LT(step.op, family::op::kFamilyOps) << step.name;
  struct Case {
    const char* name;
    std::function<void()> click;
    std::string status;  // "": not checked
    std::string log;     // "": not checked
  };
  const std::vector<Case> cases = {
      {"ID", [w] { w->IDClick(); }, "", "93,20,50,09,\n"},
      {"BlankBin", [w] { w->BlankBinClick(); }, "器件不空！", ""},
      {"ReadBin", [w] { w->ReadBinClick(); }, "OK", ""},
      {"VerifyBin", [w] { w->VerifyBinClick(); }, "", ""},
      {"Er", [w] { w->Button2Click(); }, "", ""},
      {"e2", [w] { w->Button4Click(); }, "", ""},
      {"Write", [w] { w->WriteClick(); }, "", ""},
      {"eraseRd", [w] { w->EraseReadClick(); }, "OK", ""},
      {"Button3", [w] { w->Button3Click(); }, "OK", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w->RichEdit1->clear();
    w->Status("");
    c.click();
    if (!c.status.empty()) EXPECT_EQ(w->StatusText(), c.status);
    if (!c.log.empty()) EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), c.log);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    EXPECT_TRUE(VccPinOff());
    EXPECT_TRUE(p().line(3));
  }
  // "SDR 8 xx" pulses TCK with TMS as the last operation's finish left it
  // (high), so the scan after it starts off Run-Test/Idle: the image says so.
  w->Button6Click();
  EXPECT_TRUE(VccPinOff());
  p().clearViolations();
  // ReadBin filled the buffer where the table was loaded: the window keeps
  // the table it loaded.
  EXPECT_EQ(DataBuffer[0], 0xFF);
  LoadJedec(testsupport::Xc95FiveVoltJedec(testsupport::ErasedXc95Image(false, 2), order).text);
  chip->setStrict(true);
  Seat("XC9536");
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Lines("L").size(), 30u);
  w->BinFileWinClick();
  ASSERT_NE(FileWin, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0xFFFFF);
}

}  // namespace
