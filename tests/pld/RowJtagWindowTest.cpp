// The Lattice and Altera JTAG windows end to end, strict: the Lattice
// window programs, secures and reads back a spec-derived 80 x 378 row
// device from our own JEDEC fixture; its failures end without a pass; the
// Altera window plays SVF files through the command form into an
// Altera-like TAP, leaving the same shift log as openocd does.
#include <QCheckBox>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <fstream>

#include "CpldBench.h"
#include "buffer/ui/PldLoad.h"
#include "buffer/ui/SvfFile.h"
#include "families/common/Operation.h"
#include "families/pld/RowJtag.h"
#include "link/ErrorFlag.h"
#include "sim/RowJtagChip.h"
#include "support/JtagTools.h"

namespace {
namespace row_jtag_window {

using cpldtest::Bench;
using Lines = std::vector<std::string>;

class RowJtagWindows : public Bench {
 public:
  TLatticePld* Lattice(const char* model = "ROWJTAG-80X378") {
    Choose("LATTICE", model);
    return LatticePld;
  }
  sim::RowJtagChip& Chip() { return As<sim::RowJtagChip>(); }
  bool ChipHolds(const std::vector<std::vector<uint8_t>>& rows) {
    for (int i = 0; i < 80; ++i)
      for (int j = 0; j < 378; ++j)
        if (Chip().fuse(i, j) != rows[size_t(i)][size_t(j)]) {
          ADD_FAILURE() << "row " << i << " fuse " << j;
          return false;
        }
    return true;
  }
  std::string Log(TRowJtagWindow* w) { return w->RichEdit1->toPlainText().toStdString(); }
};

TEST_F(RowJtagWindows, SpecDerivedAutoProgramsTheRowsAndSecuresAndReadGivesTheLinesBack) {
  const auto rows = testsupport::MakeRowFuses(3);
  const testsupport::JedecFile jed = testsupport::RowJedec(rows);
  Seat("ROWJTAG-80X378");
  TLatticePld* w = Lattice();
  ASSERT_NE(w, nullptr);
  LoadJedec(jed.text);
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_TRUE(ChipHolds(rows));
  EXPECT_TRUE(Chip().secured());
  std::vector<int> closing;
  for (int j = 0; j < 378; ++j)
    if (!Chip().configurationRow()[size_t(j)]) closing.push_back(j);
  EXPECT_EQ(closing.size(), 378u - pld::kClosingFuses.size()) << "the closing value programmed the configuration row";
  EXPECT_TRUE(VccPinOff());
  EXPECT_TRUE(Unlisted("TLatticePld").empty()) << Unlisted("TLatticePld").front();
  // The secured chip reads every row as 0: Read says the part is protected
  // and leaves the fuse window as it was, never "OK".
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(Bench::Lines("L"), jed.fuseLines);
  // Blank and Verify say the same; a write is refused before its erase,
  // the part left secured for the user to erase on purpose.
  for (auto run : {&TLatticePld::BlankClick, &TLatticePld::VerifyClick}) {
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  }
  w->WriteJedClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "器件已加密(保护), 不能写入! 请先全部擦除");
  EXPECT_TRUE(Chip().secured());
  EXPECT_TRUE(ChipHolds(rows));
  EXPECT_EQ(Passes(), before + 1);

  // A secured chip reads nothing: Read on a second chip, not secured.
  Seat("ROWJTAG-80X378");
  w->CheckBox5->setChecked(false);
  w->Button1Click();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  w->ReadJedClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_EQ(Bench::Lines("L"), jed.fuseLines);
  w->DeviceMsgClick();
  EXPECT_EQ(w->StatusText(), "ID:(43,00,a1,01)      User ID:(ff,ff,ff,ff)");
  EXPECT_TRUE(Unlisted("TLatticePld").empty()) << Unlisted("TLatticePld").front();
  w->CheckBox5->setChecked(true);
}

TEST_F(RowJtagWindows, FailuresStopWithTheirTextAndNoPass) {
  const auto rows = testsupport::MakeRowFuses(5);
  const testsupport::JedecFile jed = testsupport::RowJedec(rows);
  std::string shortFile = jed.text;
  shortFile.erase(shortFile.find(jed.fuseLines.back()), jed.fuseLines.back().size() + 1);
  // The highest fuse of the last row the file programs: held at 1, it
  // fails the verify (which compares every row Write programs) but not the
  // blank check after the erase.
  int lastZero = 373;
  while (rows[79][size_t(lastZero)]) --lastZero;
  char mismatch[64];
  std::snprintf(mismatch, sizeof mismatch, "校对出错 at %04x i=79,j=%d", 79 * 48 + lastZero / 8, lastZero / 8);
  struct Case {
    const char* name;
    const char* model;
    std::string file;
    std::function<void(RowJtagWindows&, TLatticePld*)> arrange;
    std::string status, message;
  };
  const std::vector<Case> cases = {
      {"no chain (FFh captured)", "ROWJTAG-80X378", jed.text,
       [](RowJtagWindows& b, TLatticePld*) { b.Chip().tapChain().noChain = true; }, "", "没有连接好可编程器件!"},
      {"an ID that differs from the row's", "ROWJTAG OTHER ID", jed.text, nullptr, "", "错误的器件型号!"},
      {"not blank in the last fuse of the last row", "ROWJTAG-80X378", jed.text,
       [](RowJtagWindows& b, TLatticePld* w) {
         b.Chip().setFuse(79, 377, 0);
         w->CheckBox1->setChecked(false);
       },
       "器件不空", ""},
      {"verify mismatch in the last row", "ROWJTAG-80X378", jed.text,
       [&](RowJtagWindows& b, TLatticePld*) { b.chip->stickBits(0, 79 * 378 + uint32_t(lastZero), 1, 1); },
       mismatch, ""},
      {"a part that does not take the security", "ROWJTAG-80X378", jed.text,
       [](RowJtagWindows& b, TLatticePld*) { b.chip->stickBits(1, 0, 1, 0); }, "加密失败: 器件没有接受保护!", ""},
      {"a JEDEC text of 377 lines", "ROWJTAG-80X378", shortFile, nullptr, "", "Jed 文件不适合!"},
      {"a link failure", "ROWJTAG-80X378", jed.text,
       [](RowJtagWindows& b, TLatticePld*) { b.p().faults().noReply = true; }, "", lnk::kShortReplyText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seat("ROWJTAG-80X378");
    TLatticePld* w = Lattice(c.model);
    ASSERT_NE(w, nullptr);
    LoadJedec(c.file);
    w->CheckBox1->setChecked(true);
    if (c.arrange) c.arrange(*this, w);
    dialogs.shown.clear();
    const int before = Passes();
    w->Button1Click();
    ExpectFailure(*w, before, c.status, c.message);
    EXPECT_TRUE(Unlisted("TLatticePld").empty()) << Unlisted("TLatticePld").front();
  }
  // A row without a signature takes any chain that answers.
  Seat("ROWJTAG-80X378");
  Chip().setIdcode(0x12345678);
  TLatticePld* w = Lattice("ROWJTAG ANY ID");
  LoadJedec(jed.text);
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
}

// ---- The Altera window's SVF runs ------------------------------------------------------

struct SvfFixture {
  const char* name;
  Lines lines;
  bool fails = false;
};

std::string Hex(int digits, unsigned seed) {
  std::string s;
  for (int i = 0; i < digits; ++i) s += "0123456789abcdef"[(seed = seed * 1103515245u + 12345u) >> 28];
  return s;
}

std::vector<SvfFixture> AlteraFixtures() {
  const std::string v1 = Hex(104, 1), v2 = Hex(104, 2);
  return {
      {"ID with TDO and MASK", {"SIR 10 TDI (006);", "SDR 32 TDI (00000000) TDO (170640dd) MASK (0fffffff);"}},
      {"a long DR over three lines",
       {"SIR 10 TDI (005);", "SDR 416 TDI (" + v1.substr(0, 40), v1.substr(40, 40), v1.substr(80) + ");",
        "SDR 416 TDI (" + v2 + ")", "  TDO (" + v1 + ");", "SIR 10 TDI (3ff);"}},
      {"RUNTEST forms",
       {"SIR 10 TDI (006);", "RUNTEST 25 TCK;", "RUNTEST 250 TCK;", "RUNTEST 25000 TCK;", "RUNTEST 1.0E-2 SEC;",
        "RUNTEST IDLE 100 TCK 1.0E-3 SEC ENDSTATE IDLE;", "SDR 32 TDI (00000000) TDO (170640dd);"}},
      {"a TDO mismatch",
       {"SIR 10 TDI (006);", "SDR 32 TDI (00000000) TDO (170640dd);", "SIR 10 TDI (005);",
        // A wrong IDCODE: no retry heals it.
        "SDR 416 TDI (" + v1 + ");", "SIR 10 TDI (006);", "SDR 32 TDI (00000000) TDO (170640de) MASK (ffffffff);",
        "SIR 10 TDI (005);"},
       true},
  };
}

std::string Text(const Lines& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

class AlteraWindow : public Bench {
 public:
  TAlteraJtag1* Open() {
    Choose("ALTERA", "EPM7064S");
    return AlteraJtag1;
  }
  void LoadSvf(const std::string& name, const std::string& text) {
    const std::string path = dir.write(name, text);
    ASSERT_TRUE(buffer::LoadSvfFile(path));
    MainForm->FileName = path;
  }
};

TEST_F(AlteraWindow, RunAndOpenocdLeaveTheSameShiftLogAndStopAtTheSameStatement) {
  const auto fixtures = AlteraFixtures();
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const SvfFixture& f = fixtures[i];
    SCOPED_TRACE(f.name);
    Seat("EPM7064S");
    TAlteraJtag1* w = Open();
    ASSERT_NE(w, nullptr);
    LoadSvf(std::string("f").append(std::to_string(i)).append(".svf"), Text(f.lines));
    auto& chain = As<sim::AlteraJtagChip>().tapChain();
    chain.clearUpdates();
    const int flag = ErrorFlag;
    w->Button1Click();
    const std::string log = w->RichEdit1->toPlainText().toStdString();
    EXPECT_EQ(ErrorFlag, flag) << "the player sets no result flag";
    std::vector<std::string> ours = chain.updateLog();
    if (!f.fails) {
      EXPECT_EQ(log, "OK\n");
      EXPECT_EQ(w->StatusText().find("mS"), std::string::npos) << "no run time";
    }

    auto theirChip = std::make_shared<sim::AlteraJtagChip>();
    const std::string path = dir.write(std::string("o").append(std::to_string(i)).append(".svf"), Text(f.lines));
    const auto theirs = testsupport::PlaySvfWithOpenocd(path, theirChip->chain(), 10, 0x170640DD);
    if (!theirs) GTEST_SKIP() << "openocd is not installed";
    if (!f.fails) {
      EXPECT_EQ(theirs->exitCode, 0) << theirs->output;
      EXPECT_EQ(ours, theirs->updates);
      continue;
    }
    ASSERT_TRUE(theirs->tdoErrorLine) << theirs->output;
    EXPECT_NE(log.find(std::to_string(*theirs->tdoErrorLine) + "行出错:"), std::string::npos) << log;
    ASSERT_GE(ours.size(), 32u);  // our 32 tries of the failing statement, openocd's one
    ours.resize(ours.size() - 31);
    ASSERT_LE(ours.size(), theirs->updates.size());
    EXPECT_EQ(ours, row_jtag_window::Lines(theirs->updates.begin(), theirs->updates.begin() + std::ptrdiff_t(ours.size())));
  }
}

TEST_F(AlteraWindow, TheRunCountsOneMicrosecondPerClockAndShowsItsStepCount) {
  Seat("EPM7064S");
  TAlteraJtag1* w = Open();
  LoadSvf("wait.svf", "SIR 10 TDI (006);\nRUNTEST 30000 TCK;\n");
  const uint64_t before = p().clock().nowNs();
  w->Button1Click();
  EXPECT_GE(p().clock().nowNs() - before, 30'000'000u);
  EXPECT_LT(p().clock().nowNs() - before, 60'000'000u) << "1 us per TCK, not 4";
  EXPECT_EQ(w->StatusText(), "2");  // three 10 ms steps, counted from 0
  EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), "OK\n");
}

TEST_F(AlteraWindow, SigrokDecodesTheCommandFormWalks) {
  Seat("EPM7064S");
  TAlteraJtag1* w = Open();
  LoadSvf("id.svf", "SIR 10 TDI (006);\nSDR 32 TDI (00000000) TDO (170640dd);\nSIR 10 TDI (005);\nSDR 9 TDI (1a5);\n");
  p().trace().setEnabled(true);
  w->Button1Click();
  p().trace().setEnabled(false);
  const std::string path = dir.write("altera.vcd", testsupport::JtagVcd(p().trace()));
  const auto scans = testsupport::DecodeJtagVcd(path);
  if (!scans) GTEST_SKIP() << "sigrok-cli is not installed";
  std::vector<testsupport::DecodedScan> tdi;
  for (const auto& s : *scans)
    if (s.pin == "TDI") tdi.push_back(s);
  const std::vector<testsupport::DecodedScan> expected = {
      {"IR", "TDI", "6", 10}, {"DR", "TDI", "0", 32}, {"IR", "TDI", "5", 10}, {"DR", "TDI", "1a5", 9}};
  EXPECT_EQ(tdi, expected);
}

}  // namespace row_jtag_window
}  // namespace
