// The XC9500 XL window end to end on simulated XC9500XL parts in system,
// strict: Auto programs the JEDEC fixture and read-protects, Read gives the
// fuse lines back, every failure ends without a pass with the Vcc pin off.
// The status bits and the protect location of the model are spec-derived.
#include <QCheckBox>
#include <QProgressBar>
#include <QPlainTextEdit>

#include <map>
#include <optional>

#include "CpldBench.h"
#include "families/common/Operation.h"
#include "families/pld/Xc95.h"
#include "link/ErrorFlag.h"
#include "sim/Xc9500Chip.h"
#include "support/JtagTools.h"

namespace {
namespace xc95_window {

using cpldtest::Bench;

class Xc95Window : public Bench {
 public:
  TXc95x* Open(const char* model) {
    Choose("XILINX", model);
    return Xc95x;
  }
  bool ChipHolds(const testsupport::Xc95Image& img) {
    auto& x = As<sim::Xc9500Chip>();
    for (int f = 0; f < img.fbs; ++f)
      for (int r = 0; r < img.rows; ++r)
        for (int c = 0; c < 15; ++c)
          if (x.cell(f, r, c) != img.at(f, r, c)) {
            ADD_FAILURE() << "FB " << f << " row " << r << " column " << c;
            return false;
          }
    return true;
  }
};

TEST_F(Xc95Window, SpecDerivedAutoProgramsTheFileAndReadProtectsAndReadGivesTheLinesBack) {
  struct Case {
    const char* part;
    int fbs;
  };
  for (const Case c : {Case{"XC9536XL", 2}, Case{"XC9572XL", 4}}) {
    SCOPED_TRACE(c.part);
    Seat(c.part);
    TXc95x* w = Open(c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(LargePldFileW, nullptr);  // set-up opened it
    const testsupport::Xc95Image img = testsupport::MakeXc95Image(true, c.fbs, 7);
    const testsupport::JedecFile jed = testsupport::Xc95XlJedec(img);
    LoadJedec(jed.text);
    const int before = Passes();
    const uint64_t transfers = p().counters().writeTransfers;
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(w->findChild<QProgressBar*>()->value(), w->findChild<QProgressBar*>()->maximum()) << "the progress reaches the end";
    // Both protections the window ticks: bit 6 of row 11 in every FB,
    // column 3 (read protect) and column 0 (write protect).
    testsupport::Xc95Image protectedImg = img;
    for (int f = 0; f < c.fbs; ++f) {
      protectedImg.at(f, 11, 3) |= 0x40;
      protectedImg.at(f, 11, 0) |= 0x40;
    }
    EXPECT_TRUE(ChipHolds(protectedImg));
    EXPECT_TRUE(As<sim::Xc9500Chip>().readProtected());
    EXPECT_TRUE(As<sim::Xc9500Chip>().writeProtected());
    EXPECT_TRUE(VccPinOff());
    EXPECT_EQ(As<sim::Xc9500Chip>().programPulses(), 108 + 1);  // a strobe per row, one for the protect row
    // The writes go out a block at a time, the reads of several rows share a
    // reply: far fewer transfers than the 1,620 rows read twice.
    EXPECT_LT(p().counters().writeTransfers - transfers, 700u);
    EXPECT_TRUE(Unlisted("TXc95x").empty()) << Unlisted("TXc95x").front();
    // The protected part reads zeros (the erased state): Read, Blank and
    // Verify refuse it with the status it reports, never "OK".
    for (auto run : {&TXc95x::ReadJedClick, &TXc95x::BlankClick, &TXc95x::VerifyClick}) {
      (w->*run)();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    }
    EXPECT_EQ(Passes(), before + 1);

    // A protected part reads zeros: Read on a second chip, unprotected.
    Seat(c.part);
    w->CheckBox5->setChecked(false);
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_FALSE(As<sim::Xc9500Chip>().readProtected());
    w->ReadJedClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->findChild<QProgressBar*>()->value(), w->findChild<QProgressBar*>()->maximum()) << "the progress reaches the end";
    EXPECT_EQ(w->StatusText().rfind("OK,sum=", 0), 0u) << w->StatusText();
    EXPECT_EQ(Lines("L"), jed.fuseLines);
    const std::vector<std::string> sum = Lines("C");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0].size(), 6u) << "C%04X*";
    EXPECT_EQ(sum[0].substr(1, 4), w->StatusText().substr(7, 4));
    EXPECT_EQ(LargePldFileW->Text().LineText(0), "\x02Programmer Jedec Bit Map*");
    EXPECT_EQ(Lines("QF").size(), 1u);
    w->CheckBox5->setChecked(true);
  }
}

// A design whose fuses set the protection bits (READ_PROT and WRITE_PROT of
// every FB): the write leaves them to the protect step. With "保护" unticked
// the part ends unprotected, verifies and reads back with those bits
// unprogrammed; the default Auto protects it, Read and Write refuse it and
// say that the erase clears it, the window's erase does, and Auto runs again.
TEST_F(Xc95Window, AFileThatSetsTheProtectionIsProtectedOnlyByTheProtectStep) {
  Seat("XC9572XL");
  TXc95x* w = Open("XC9572XL");
  ASSERT_NE(w, nullptr);
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(true, 4, 19);
  testsupport::Xc95Image design = img;
  for (int f = 0; f < 4; ++f)
    for (int c : {0, 3}) design.at(f, 11, c) |= 0x40;
  LoadJedec(testsupport::Xc95XlJedec(design).text);
  auto& chip = As<sim::Xc9500Chip>();

  w->CheckBox5->setChecked(false);
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_FALSE(chip.readProtected());
  EXPECT_FALSE(chip.writeProtected());
  EXPECT_TRUE(ChipHolds(img));
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Lines("L"), testsupport::Xc95XlJedec(img).fuseLines);

  LoadJedec(testsupport::Xc95XlJedec(design).text);
  w->CheckBox5->setChecked(true);  // the window's default
  w->Button1Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  ASSERT_TRUE(chip.readProtected());
  ASSERT_TRUE(chip.writeProtected());
  w->RichEdit1->clear();
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_NE(w->RichEdit1->toPlainText().toStdString().find("全部擦除可清除保护"), std::string::npos);
  // A write onto it is refused before a row goes out: the part keeps its
  // fuses and its protection, and the log says how to program it again.
  const int pulses = chip.programPulses();
  w->RichEdit1->clear();
  w->WriteJedClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "器件已加密(保护), 不能写入! 请先全部擦除");
  EXPECT_EQ(chip.programPulses(), pulses);
  EXPECT_TRUE(chip.readProtected());
  EXPECT_NE(w->RichEdit1->toPlainText().toStdString().find("全部擦除可清除保护"), std::string::npos);

  w->EraseAllClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_FALSE(chip.readProtected());
  EXPECT_FALSE(chip.writeProtected());
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), before + 3);
  EXPECT_TRUE(VccPinOff());
  EXPECT_TRUE(Unlisted("TXc95x").empty()) << Unlisted("TXc95x").front();
}

// Failures, each with its text: none counts a pass (ExpectFailure).
TEST_F(Xc95Window, FailuresStopWithTheirTextAndNoPass) {
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(true, 2, 3);
  const testsupport::JedecFile jed = testsupport::Xc95XlJedec(img);
  auto withLine = [&](size_t k, const std::string& line) {
    std::string t = jed.text;
    const size_t at = t.find(jed.fuseLines[k]);
    return t.replace(at, jed.fuseLines[k].size(), line);
  };
  const size_t lastLine = jed.fuseLines.size() - 1;
  std::string shortFile = jed.text;
  shortFile.erase(shortFile.find(jed.fuseLines[lastLine - 14]), std::string::npos);
  struct Case {
    const char* name;
    const char* model;
    std::string file;
    std::function<void(Xc95Window&, TXc95x*)> arrange;
    std::function<void(TXc95x*)> run;
    std::string status;   // the status line ("": not checked)
    std::string message;  // a message box ("": none)
    int pulses = -1;      // program pulses the chip saw (-1: not checked)
  };
  auto autoRun = [](TXc95x* w) { w->Button1Click(); };
  // The last row's last 8-bit column of the last FB: its top bits sit in
  // the scan's address byte.
  const uint32_t lastCell = (1 * 108 + 107) * 15 + 8;
  const std::vector<Case> cases = {
      {"no chain", "XC9536XL", jed.text, [](Xc95Window& b, TXc95x*) { b.As<sim::Xc9500Chip>().tapChain().noChain = true; }, autoRun,
       "", "没有连接好可编程器件!", 0},
      {"not blank in the top bits of the last group", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x* w) {
         b.As<sim::Xc9500Chip>().setCell(1, 107, 8, 0xC0);
         w->CheckBox1->setChecked(false);
       },
       autoRun, "不是空的器件!", "", 0},
      {"verify mismatch in the chip's last cell", "XC9536XL", jed.text,
       [&](Xc95Window& b, TXc95x*) { b.chip->stickBits(0, lastCell, 0x80, 0); }, autoRun,
       "比较出错:3580,8,Line " + std::to_string(3 + 1613), ""},
      {"a part that does not take the read protect", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x*) { b.As<sim::Xc9500Chip>().setRefusesProtection(true); }, autoRun,
       "加密失败: 器件没有接受保护!", "", 108 + 1},
      // "防止误写" alone: the write protect is read back as well.
      {"a part that does not take the write protect (asked alone)", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x* w) {
         b.As<sim::Xc9500Chip>().setRefusesProtection(true);
         w->DisRead->setChecked(false);
       },
       autoRun, "加密失败: 器件没有接受保护!", "", 108 + 1},
      // READ_PROT of the last FB (row 11, column 3, bit 6) stuck
      // programmed: the status the erase reads back still shows it.
      {"a protection the erase does not clear", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x*) { b.chip->stickBits(0, (1 * 108 + 11) * 15 + 3, 0x40, 1); }, autoRun, "B擦除失败!",
       "", 0},
      {"an erase that never completes", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x*) { b.chip->setNeverFinishes(true); }, autoRun, "B擦除失败!", "", 0},
      {"the erase status exactly at v = EraseTime", "XC9536XL TEST", jed.text,
       [](Xc95Window& b, TXc95x*) { b.As<sim::Xc9500Chip>().setEraseDoneAtPoll(50); }, autoRun, "B擦除失败!", "", 0},
      {"a line with more groups than jbs=", "XC9536XL", withLine(20, jed.fuseLines[20].substr(0, 26) + " 00000000*"),
       nullptr, autoRun, "", "JEDEC格式不对!", 0},
      {"a file whose fuse lines end early", "XC9536XL", shortFile, nullptr, autoRun, "", "JEDEC格式不对!", 0},
      {"verify of a file whose fuse lines end early", "XC9536XL", shortFile, nullptr,
       [](TXc95x* w) { w->VerifyClick(); }, "", "文件格式错误!"},
      {"no fuse list", "XC9536XL", "N nothing*\n", nullptr, [](TXc95x* w) { w->WriteJedClick(); }, "",
       "JEDEC格式不对!", 0},
      {"a link failure", "XC9536XL", jed.text,
       [](Xc95Window& b, TXc95x*) { b.p().faults().noReply = true; }, autoRun, "", lnk::kShortReplyText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seat("XC9536XL");
    TXc95x* w = Open(c.model);
    ASSERT_NE(w, nullptr);
    LoadJedec(c.file);
    w->CheckBox1->setChecked(true);
    if (c.arrange) c.arrange(*this, w);
    dialogs.shown.clear();
    const int before = Passes();
    c.run(w);
    ExpectFailure(*w, before, c.status, c.message);
    if (c.pulses >= 0) EXPECT_EQ(As<sim::Xc9500Chip>().programPulses(), c.pulses);
    EXPECT_TRUE(Unlisted("TXc95x").empty()) << Unlisted("TXc95x").front();
  }
}

TEST_F(Xc95Window, AVerifyMismatchLogsBothBytesAndSelectsItsLine) {
  const testsupport::Xc95Image img = testsupport::MakeXc95Image(true, 2, 5);
  const testsupport::JedecFile jed = testsupport::Xc95XlJedec(img);
  Seat("XC9536XL");
  TXc95x* w = Open("XC9536XL");
  LoadJedec(jed.text);
  w->WriteJedClick();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  As<sim::Xc9500Chip>().setCell(0, 40, 9, uint8_t(img.at(0, 40, 9) ^ 0x20));  // row 9 of block 40: a 6-bit group
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "比较出错:1400,9," + std::string("Line ") + std::to_string(3 + 40 * 15 + 9));
  EXPECT_EQ(SelectedLine(), 3 + 40 * 15 + 9 + 1);
  const std::string log = w->RichEdit1->toPlainText().toStdString();
  EXPECT_EQ(log.rfind("tdobuf: ", 0), 0u) << log;
  EXPECT_NE(log.find("\njd   : "), std::string::npos) << log;
}

TEST_F(Xc95Window, AJbsTheRegisterCannotTakeIsRefusedAtSetUpAndAfter) {
  for (const auto& [model, named] : {std::pair{"XC9536XL JBS=9", "jbs=9 "}, std::pair{"XC9536XL JBS=136", "jbs=136 "}}) {
    SCOPED_TRACE(model);
    Seat("XC9536XL");
    TXc95x* w = Open(model);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(dialogs.saw(named)) << testing::PrintToString(dialogs.texts());
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(As<sim::Xc9500Chip>().tap().updates().empty()) << "nothing reaches the chain";
  }
}

// The erase that says "done" one poll before the limit passes; the window
// polls the XL's 200 ms erase however short "edt=" is.
TEST_F(Xc95Window, TheEraseDoneBeforeTheLimitPassesAndTheDatasheetEraseFitsTheDefaultPoll) {
  Seat("XC9536XL");
  TXc95x* w = Open("XC9536XL TEST");
  As<sim::Xc9500Chip>().setEraseDoneAtPoll(49);
  w->EraseAllClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "擦除OK");
  Seat("XC9536XL");
  w = Open("XC9536XL");  // no "edt=": 100, polled up to the 200 ms the part takes and more
  As<sim::Xc9500Chip>().setCell(0, 0, 0, 0xFF);
  w->EraseAllClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(As<sim::Xc9500Chip>().cell(0, 0, 0), 0);
  EXPECT_TRUE(Unlisted("TXc95x").empty()) << Unlisted("TXc95x").front();
  const std::string log = w->RichEdit1->toPlainText().toStdString();
  EXPECT_EQ(log, "ID: 93,20,60,09,\nProtect: 11,\nProtect: 01,\n") << "the status before and after the erase";
}

// openocd programs two rows of an XL part from an SVF of our own (ID, the
// bulk erase polled, FPGM, FVFY with TDO); the window's Verify then passes
// on that chip and its Read shows the rows.
TEST_F(Xc95Window, AChipOpenocdProgrammedVerifiesAndReadsInTheWindow) {
  testsupport::Xc95Image img = testsupport::ErasedXc95Image(true, 2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 15; ++c)
      for (int f = 0; f < 2; ++f) img.at(f, r, c) = uint8_t((0x35 * (r + 1) + 7 * c + 0x51 * f) & (c < 9 ? 0xFF : 0x3F));
  auto word = [](uint32_t control, uint8_t fb0, uint8_t fb1, int row, int column) {
    const uint64_t address = uint64_t(row) << 5 | uint64_t(column / 5) << 3 | uint64_t(column % 5);
    return control | uint64_t(fb0) << 2 | uint64_t(fb1) << 10 | address << 18;
  };
  auto sdr = [](uint64_t tdi, std::optional<uint64_t> tdo = std::nullopt) {
    char b[96];
    if (tdo) std::snprintf(b, sizeof b, "SDR 34 TDI (%09llx) TDO (%09llx) MASK (3ffffffff);", (unsigned long long)tdi,
                           (unsigned long long)*tdo);
    else std::snprintf(b, sizeof b, "SDR 34 TDI (%09llx);", (unsigned long long)tdi);
    return std::string(b);
  };
  std::string svf =
      "// our own vectors: ID, bulk erase polled, rows 0 and 1, verified\n"
      "SIR 8 TDI (fe);\nSDR 32 TDI (00000000) TDO (09602093) MASK (0fffffff);\n"
      "SIR 8 TDI (e8);\nSDR 6 TDI (01);\n"
      "SIR 8 TDI (ed);\nSDR 18 TDI (03ffff);\n"
      "RUNTEST 100000 TCK;\nSDR 18 TDI (03ffff) TDO (000000) MASK (000003);\n"  // still erasing
      "RUNTEST 110000 TCK;\nSDR 18 TDI (03ffff) TDO (000001) MASK (000003);\n"  // done
      "SIR 8 TDI (ea);\n";
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 15; ++c) svf += sdr(word(c == 14 ? 3 : 1, img.at(0, r, c), img.at(1, r, c), r, c)) + "\n";
    svf += "RUNTEST 20000 TCK;\n";
  }
  svf += "SIR 8 TDI (ee);\n" + sdr(word(3, 0, 0, 0, 0)) + "\n";
  for (int k = 1; k <= 30; ++k) {
    const int r = (k - 1) / 15, c = (k - 1) % 15;  // the word the scan returns
    const uint64_t tdo = word(1, img.at(0, r, c), img.at(1, r, c), r, c);
    svf += sdr(word(3, 0, 0, k / 15, k % 15), tdo) + "\n";
  }
  svf += "SIR 8 TDI (ff);\n";
  auto chip = std::make_shared<sim::Xc9500Chip>(sim::kXc9536XlPart);
  chip->setStrict(true);
  const auto ran = testsupport::PlaySvfWithOpenocd(dir.write("rows.svf", svf), chip->chain(), 8, 0x09602093);
  if (!ran) GTEST_SKIP() << "openocd is not installed";
  ASSERT_EQ(ran->exitCode, 0) << ran->output;
  ASSERT_FALSE(ran->tdoErrorLine) << ran->output;
  EXPECT_EQ(chip->erases(), 1);
  EXPECT_EQ(chip->programPulses(), 2);
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();

  // The same chip in system on the programmer (its clock past the bridge's).
  sim::ChipCatalog::unseat(p());
  p().clock().advanceNs(chip->tapChain().nowNs);
  p().addDevice(chip);
  Choose("XILINX", "XC9536XL");
  TXc95x* w = Xc95x;
  ASSERT_NE(w, nullptr);
  const testsupport::JedecFile jed = testsupport::Xc95XlJedec(img);
  LoadJedec(jed.text);
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "OK");
  w->ReadJedClick();
  EXPECT_EQ(Lines("L"), jed.fuseLines);
  EXPECT_NE(Lines("L")[16], Lines("L")[31]) << "rows 0 and 1 are there";
  EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
}

TEST_F(Xc95Window, SigrokDecodesTheConnectWalkAndTheScans) {
  Seat("XC9572XL");
  TXc95x* w = Open("XC9572XL TEST");
  p().trace().setEnabled(true);
  w->ID1Click();
  w->EraseAllClick();
  w->ProtectClick();
  p().trace().setEnabled(false);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  const std::string path = dir.write("xc95.vcd", testsupport::JtagVcd(p().trace()));
  const auto scans = testsupport::DecodeJtagVcd(path);
  if (!scans) GTEST_SKIP() << "sigrok-cli is not installed";
  std::map<std::pair<std::string, int>, int> seen;
  for (const auto& s : *scans)
    if (s.pin == "TDI") ++seen[{s.reg, s.bits}];
  EXPECT_GE((seen[{"IR", 8}]), 8);
  EXPECT_GE((seen[{"DR", 6}]), 3);    // ISPEN
  EXPECT_GE((seen[{"DR", 18}]), 4);   // the erase and its polls
  EXPECT_EQ((seen[{"DR", 50}]), 15);  // the protect row: 32 data bits, 18 control and address
  EXPECT_EQ((seen[{"DR", 32}]), 2);   // the ID reads
  EXPECT_TRUE(testsupport::DecodedReset(path)) << "the Connect walk reaches Test-Logic-Reset";
  std::vector<testsupport::DecodedScan> ids;
  for (const auto& s : *scans)
    if (s.reg == "DR" && s.pin == "TDO" && s.bits == 32) ids.push_back(s);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front().hex, "9604093");
}

}  // namespace xc95_window
}  // namespace
