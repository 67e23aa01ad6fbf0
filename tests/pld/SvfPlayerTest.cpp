// The SVF reader and player, and the player window's built-in vectors, on
// the simulated programmer with a TAP model (strict mode).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "families/pld/JtagEngine.h"
#include "families/pld/Svf.h"
#include "pld/JtagBench.h"
#include "sim/Tap.h"

namespace {
namespace svf_player {

using Lines = std::vector<std::string>;

std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

TEST(SvfReader, StatementsRunToTheirSemicolon) {
  const pld::SvfLines text({
      "! a comment",                      // 0
      "// a note for the log",            // 1
      "/ another",                        // 2
      "sdr 8 tdi (a5); SIR 8",            // 3: two statements, the second goes on
      "  TDI (ff) ! the TDI",             // 4
      "  TDO(01);",                       // 5
      "SDR 24 TDI (00",                   // 6: a value split over lines
      "  00 01) SMASK (ffffff);  // done",  // 7
      "",                                 // 8
      "RUNTEST 10 TCK",                   // 9: never ended
  });
  pld::SvfReader reader(text);
  struct Item {
    pld::SvfItem::Kind kind;
    int first, last;
    std::string words;
  } expected[] = {
      {pld::SvfItem::Kind::Note, 1, 1, ""},
      {pld::SvfItem::Kind::Note, 2, 2, ""},
      {pld::SvfItem::Kind::Statement, 3, 3, "SDR 8 TDI (a5)"},
      {pld::SvfItem::Kind::Statement, 3, 5, "SIR 8 TDI (ff) TDO (01)"},
      {pld::SvfItem::Kind::Statement, 6, 7, "SDR 24 TDI (000001) SMASK (ffffff)"},
      {pld::SvfItem::Kind::Unfinished, 9, 9, "RUNTEST 10 TCK"},
      {pld::SvfItem::Kind::End, 0, 0, ""},
  };
  for (const Item& e : expected) {
    const pld::SvfItem item = reader.Next();
    SCOPED_TRACE(e.words);
    EXPECT_EQ(item.kind, e.kind);
    if (e.kind == pld::SvfItem::Kind::End) break;
    EXPECT_EQ(item.firstLine, e.first);
    EXPECT_EQ(item.lastLine, e.last);
    if (e.kind != pld::SvfItem::Kind::Note) {
      EXPECT_EQ(Join(item.words), e.words);
    }
  }
}

TEST(SvfReader, ScanAndRunTestFields) {
  auto words = [](const std::string& s) {
    const pld::SvfLines t({s + ";"});
    return pld::SvfReader(t).Next().words;
  };
  // Whole field names: TDO without TDI, MASK beside SMASK.
  auto scan = pld::ParseSvfScan(words("SDR 32 TDO (09602093) SMASK (ffffffff) MASK (0fffffff)"));
  ASSERT_TRUE(scan);
  EXPECT_FALSE(scan->tdi);
  EXPECT_EQ(*scan->tdo, (std::vector<uint8_t>{0x93, 0x20, 0x60, 0x09}));
  EXPECT_EQ(*scan->mask, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x0F}));
  for (const char* bad : {"SDR 8 TDI (fg)", "SDR 8 TDI", "SDR 8 TDI (ff) TDI (00)", "SDR x TDI (ff)",
                          "SDR 8 XYZ (ff)", "SDR 8 TDI ()"})
    EXPECT_FALSE(pld::ParseSvfScan(words(bad))) << bad;

  struct Case {
    const char* text;
    bool ok;
    int64_t count;
    double seconds;
  } cases[] = {
      {"RUNTEST 1000 TCK", true, 1000, 0},
      {"RUNTEST IDLE 1000 TCK", true, 1000, 0},
      {"RUNTEST 1.0E-2 SEC", true, 0, 0.01},
      {"runtest idle 25 tck 1.0E-3 sec maximum 1 sec endstate idle", true, 25, 0.001},
      {"RUNTEST DRPAUSE 5 SCK ENDSTATE IRPAUSE", true, 5, 0},
      {"RUNTEST 25", false, 0, 0},
      {"RUNTEST 10 TCK ENDSTATE", false, 0, 0},
      {"RUNTEST 10 TCK MAXIMUM 1", false, 0, 0},
      {"RUNTEST -1 SEC", false, 0, 0},
  };
  for (const Case& c : cases) {
    const auto r = pld::ParseSvfRunTest(words(c.text));
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (!r) continue;
    EXPECT_EQ(r->count, c.count) << c.text;
    EXPECT_DOUBLE_EQ(r->minSeconds, c.seconds) << c.text;
  }
}

// ---- Playing ----------------------------------------------------------------------

using jtagtest::Player;

TEST(SvfPlayer, PlaysSplitStatementsAndFieldsKeptPerRegister) {
  Player p;
  const family::Result r = p.Play({
      "// XC9536XL identification",
      "! comments and other statements are passed over",
      "TRST OFF; ENDIR IDLE; ENDDR IDLE; STATE IDLE; FREQUENCY 1E6 HZ; HIR 0; TDR 0;",
      "SIR 8 TDI (fe) TDO (01) MASK (e3);",
      "SDR 32 TDI (00000000)",
      "  TDO (f9602093)",
      "  MASK (0fffffff);",
      "SDR 32 TDO (09602093);",  // TDI and MASK of the register kept
      "SIR 8 TDI (ff) TDO (01);",  // the instruction mask kept
      "sdr 9 tdi (1a5);",
      "SDR 9 TDO (14a) MASK (1fe);",  // through BYPASS: TDI one bit late
  });
  EXPECT_EQ(r.outcome, family::Outcome::Done);
  EXPECT_FALSE(r.errorFlag);  // the player leaves the result flag alone
  EXPECT_EQ(p.bench.LogLines(), (Lines{"// XC9536XL identification", "OK"}));
  EXPECT_EQ(p.bench.chain->updateLog(),
            (Lines{"IR 8 fe", "DR 32 00000000", "DR 32 00000000", "IR 8 ff", "DR 9 1a5", "DR 9 1a5"}));
  EXPECT_EQ(p.bench.report.range, 11);
  EXPECT_EQ(p.bench.report.statuses.back(), "0 mS");
}

TEST(SvfPlayer, StopsWithTheLineErrorWhereTheFileCannotBePlayed) {
  struct Case {
    const char* name;
    Lines file;
    Lines logTail;
    size_t updates;  // Update-IR/DR the chain saw
  } cases[] = {
      {"a TDO mismatch survives 32 tries",
       {"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (09602092);", "SIR 8 TDI (ff);"},
       {"Inbuf: 93,20,60,09,", "TDO:   92,20,60,09,", "MASK:  ff,ff,ff,ff,", "2行出错:SDR 32 TDI (00000000) TDO (09602092);"},
       1 + 32},
      {"a mismatch in the high bit of the last byte",
       {"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (89602093) MASK (ffffffff);"},
       {"Inbuf: 93,20,60,09,", "TDO:   93,20,60,89,", "MASK:  ff,ff,ff,ff,", "2行出错:SDR 32 TDI (00000000) TDO (89602093) MASK (ffffffff);"},
       1 + 32},
      {"another device in the chain", {"SIR 8 TDI (fe);", "HIR 8 TDI (ff);", "SIR 8 TDI (ff);"},
       {"2行出错:HIR 8 TDI (ff);"}, 1},
      {"a new length without TDI", {"SDR 8 TDI (00);", "SDR 16 TDO (0000);"}, {"2行出错:SDR 16 TDO (0000);"}, 1},
      {"a TDO-only statement first", {"SDR 32 TDO (09602093);"}, {"1行出错:SDR 32 TDO (09602093);"}, 0},
      {"a value that is no hex number", {"SIR 8 TDI (fe);", "SDR 8 TDI (0x);"}, {"2行出错:SDR 8 TDI (0x);"}, 1},
      {"a RUNTEST without its unit", {"RUNTEST 1000;", "SIR 8 TDI (fe);"}, {"1行出错:RUNTEST 1000;"}, 0},
      {"a statement the file never ends", {"SIR 8 TDI (fe);", "SDR 8", "  TDI (00)"}, {"2行出错:SDR 8"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player p;
    const family::Result r = p.Play(c.file);
    EXPECT_EQ(r.outcome, family::Outcome::Done);
    EXPECT_FALSE(r.errorFlag);
    const Lines log = p.bench.LogLines();
    ASSERT_GE(log.size(), c.logTail.size());
    EXPECT_EQ(Lines(log.end() - std::ptrdiff_t(c.logTail.size()), log.end()), c.logTail);
    EXPECT_EQ(p.bench.chain->updateLog().size(), c.updates);
    EXPECT_NE(log.back(), "OK");
  }
}

TEST(SvfPlayer, ComparesCapturesLongerThanOneReply) {
  // A 1,024-bit register: 128 captured bytes come in two replies of 64.
  auto chain = sim::MakeXc9536xlChain();
  chain->device(0).setRegisterHook([](uint32_t instruction) -> std::optional<sim::TapRegister> {
    if (instruction != 0xEE) return std::nullopt;
    return sim::TapRegister{1024, [] {
                              sim::TapBits bits(1024);
                              for (size_t i = 0; i < bits.size(); ++i) bits[i] = (i * 7 / 3) & 1;
                              return bits;
                            },
                            {}};
  });
  std::string value;  // the register as SVF hex
  {
    sim::TapBits bits(1024);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = (i * 7 / 3) & 1;
    const std::vector<uint8_t> bytes = sim::PackTapBits(bits);
    char b[3];
    for (size_t k = bytes.size(); k-- > 0;) {
      std::snprintf(b, sizeof b, "%02x", bytes[k]);
      value += b;
    }
  }
  const std::string zeros(256, '0');
  Player good(chain);
  good.Play({"SIR 8 TDI (ee);", "SDR 1024 TDI (" + zeros + ") TDO (" + value + ");"});
  EXPECT_EQ(good.bench.LogLines().back(), "OK");
  // The same file with the chip's last bit different.
  std::string wrong = value;
  const int first = std::stoi(value.substr(0, 1), nullptr, 16) ^ 8;  // bit 1023, shifted last
  wrong[0] = "0123456789abcdef"[first];
  chain->clearUpdates();
  Player bad(chain);
  bad.Play({"SIR 8 TDI (ee);", "SDR 1024 TDI (" + zeros + ") TDO (" + wrong + ");"});
  EXPECT_EQ(bad.bench.LogLines().back().rfind("2行出错:", 0), 0u);
}

TEST(SvfPlayer, RunTestWaitsTheLongerOfClocksAndTime) {
  struct Case {
    const char* statement;
    uint64_t atLeastUs;
  } cases[] = {
      {"RUNTEST 2 TCK;", 0},
      {"RUNTEST 25 TCK;", 100},
      {"RUNTEST 250 TCK;", 1000},
      {"RUNTEST 25000 TCK;", 100000},
      {"RUNTEST IDLE 1000 TCK ENDSTATE IDLE;", 4000},
      {"RUNTEST 1.0E-2 SEC;", 10000},
      {"RUNTEST 10 TCK 2.5E-2 SEC;", 25000},
      {"RUNTEST 0.15 SEC;", 150000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Against the same file with a statement that waits nothing.
    auto elapsedUs = [](const std::string& statement) {
      Player p;
      const uint64_t start = p.bench.p().clock().nowNs();
      p.Play({"SIR 8 TDI (ff);", statement});
      return (p.bench.p().clock().nowNs() - start) / 1000;
    };
    const uint64_t waited = elapsedUs(c.statement) - elapsedUs("STATE IDLE;");
    EXPECT_GE(waited, c.atLeastUs);
    EXPECT_LT(waited, c.atLeastUs + 2500);  // and the transfer that sends the wait
  }
}

TEST(SvfPlayer, RetriesWaitTheLastRunTestAlsoInTheNextRun) {
  Player p;
  p.Play({"RUNTEST 0.05 SEC;"});
  const uint64_t start = p.bench.p().clock().nowNs();
  p.Play({"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (00000000);"});
  const uint64_t ms = (p.bench.p().clock().nowNs() - start) / 1000000;
  EXPECT_GE(ms, 31u * 50u);  // 31 waits between the 32 tries
  EXPECT_LT(ms, 32u * 50u + 200u);
}

TEST(SvfPlayer, ALongFilePlaysThroughWithoutFillingTheQueue) {
  Lines file = {"// long file"};
  file.push_back("SIR 8 TDI (fe);");
  file.push_back("SDR 100000 TDI (" + std::string(25000, 'a') + ");");  // one statement larger than the queue
  while (file.size() < 20000) {
    file.push_back("SDR 32 TDI (" + std::string(8, char('0' + file.size() % 10)) + ");");
    if (file.size() % 1000 == 0) file.push_back("SIR 8 TDI (fe) TDO (01);");
  }
  file.push_back("SIR 8 TDI (fe);");
  file.push_back("SDR 32 TDI (00000000) TDO (09602093);");
  Player p;
  p.bench.p().trace().setEnabled(false);
  p.Play(file);
  EXPECT_EQ(p.bench.LogLines(), (Lines{"// long file", "OK"}));
  EXPECT_GT(p.bench.chain->updateLog().size(), 19900u);
  // Sent at the progress points, at the replies and when full: not per statement.
  EXPECT_LT(p.bench.p().counters().writeTransfers, 200u);
  EXPECT_EQ(p.bench.report.progress.back(), int64_t(file.size()));
}

TEST(SvfPlayer, TheCommandFormPlaysTheSameFile) {
  const Lines file = {"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (09602093);", "SIR 8 TDI (ff);",
                      "SDR 9 TDI (1a5);", "RUNTEST 1000 TCK;", "SDR 408 TDI (" + std::string(102, '5') + ");"};
  Player ports;
  ports.Play(file);
  jtagtest::Bench commandsBench;
  std::vector<uint8_t> capture;
  pld::JtagCommands commands(commandsBench.link, pld::kLatticeScan, capture);
  pld::SvfCommandBackend backend(commands);
  pld::DelayQuantiser delay(commandsBench.link, pld::kCpldDelay, &commandsBench.report);
  Lines log;
  pld::SvfPlayer player(commandsBench.link, backend, delay, commandsBench.report,
                        [&](const std::string& l) { log.push_back(l); }, {.showsRunTime = false});
  const pld::SvfLines text(file);
  int64_t runTest = 0;
  EXPECT_TRUE(player.Play(text, runTest));
  EXPECT_EQ(log, Lines{"OK"});
  EXPECT_EQ(runTest, 1000);  // one microsecond per clock in this form
  EXPECT_EQ(commandsBench.chain->updateLog(), ports.bench.chain->updateLog());
}

// ---- Built-in vectors -------------------------------------------------------------

TEST(JtagVectors, IdentifyEraseAndBlank) {
  {
    Player p;
    p.bench.options.SetText(pld::kJtagLog, "old\n");
    p.bench.Run(p.engine, family::op::Identify);
    EXPECT_EQ(p.bench.LogLines(), Lines{"93,20,60,09,"});
  }
  {
    Player p;
    p.bench.Run(p.engine, family::op::Erase);
    EXPECT_EQ(p.bench.LogLines(), Lines{"Erase OK"});
    EXPECT_EQ(p.bench.chain->updateLog(),
              (Lines{"IR 8 ff", "DR 1 1", "IR 8 fe", "DR 32 00000000", "IR 8 ff", "DR 8 ff", "IR 8 e8", "IR 8 ec",
                     "DR 18 2a955", "DR 18 2a957", "IR 8 ed", "DR 18 3ffff", "DR 18 3ffff"}));
  }
  for (bool blank : {true, false}) {
    SCOPED_TRACE(blank);
    auto chain = sim::MakeXc9536xlChain();
    // The blank-check register answers its status in bit 0.
    chain->device(0).setRegisterHook([blank](uint32_t instruction) -> std::optional<sim::TapRegister> {
      if (instruction != 0xE5) return std::nullopt;
      return sim::TapRegister{18, [blank] { return sim::TapBitsOf(blank ? 1 : 0x20, 18); }, {}};
    });
    Player p(chain);
    p.bench.Run(p.engine, family::op::Blank);
    EXPECT_EQ(p.bench.LogLines(),
              blank ? (Lines{"01,00,00,00,", "OK"}) : (Lines{"20,00,00,00,", "Not a blank device!"}));
  }
}

TEST(JtagVectors, NoChainReadsOnes) {
  auto chain = sim::MakeXc9536xlChain();
  chain->noChain = true;
  Player p(chain);
  p.bench.Run(p.engine, family::op::Identify);
  EXPECT_EQ(p.bench.LogLines(), Lines{"ff,ff,ff,ff,"});
}

TEST(JtagVectors, RunRefusesWithoutAnSvfFileAndSendsNothing) {
  struct NoWindow : pld::SvfSource {
    bool open = false;
    bool Open() const override { return open; }
    bool IsSvfFile() const override { return false; }
    int LineCount() const override { return 0; }
    std::string Line(int) const override { return {}; }
  } source;
  for (bool open : {false, true}) {
    jtagtest::Bench bench;
    pld::JtagEngine engine;
    source.open = open;
    engine.SetSvfSource(&source);
    const family::Result r = bench.Run(engine, pld::jtagop::RunSvf);
    EXPECT_EQ(r.message, open ? pld::jtagtext::kNotSvfFile : pld::jtagtext::kNoSvfWindow);
    EXPECT_FALSE(r.errorFlag);
    EXPECT_EQ(bench.p().counters().writeTransfers, 0u);
  }
}

}  // namespace svf_player
}  // namespace
