// The truth-table scanner: the reduction and equation texts on tables of
// the tests' own (the examples' exact texts, the term limit, constants, the
// input count, the save), and end to end on the simulated programmer: the
// scan of wired 74157, 7486 and 74138 chips and of test functions, every
// output in both polarities checked against python3-sympy, the 24-input
// scan, and the scan's failures.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <fstream>
#include <functional>
#include <sstream>

#include "SopOracle.h"
#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/RadioGroup.h"
#include "link/ErrorFlag.h"
#include "sim/DisLogicImage.h"
#include "sim/LogicChips.h"
#include "sim/WiredLogic.h"
#include "support/ProgramBench.h"
#include "support/TempDir.h"
#include "testers/TesterTexts.h"
#include "testers/TruthTable.h"
#include "testers/ui/DisLogic.h"

namespace {

namespace text = testers::text;

// The scanner's work with its lines collected.
class PaneScanner : public testers::TruthTableScanner {
 public:
  std::vector<std::string> lines;
  std::vector<std::string> Run(const std::vector<uint8_t>& table, int item, bool negative) {
    lines.clear();
    LogicPolarity = negative ? 0xFF : 0;
    ReduceOutput(table, item);
    WriteEquation(item);
    return lines;
  }

 protected:
  void AddLine(const std::string& line) override { lines.push_back(line); }
};

// A 20-input table with f on output P39 (bit 0).
std::vector<uint8_t> Table(const std::function<bool(uint32_t)>& f, int inputs = 20) {
  std::vector<uint8_t> t(size_t(1) << inputs);
  for (uint32_t i = 0; i < t.size(); ++i) t[i] = f(i) ? 0x01 : 0x00;
  return t;
}

bool In(uint32_t i, int n) { return i >> (n - 1) & 1; }

using Lines = std::vector<std::string>;

TEST(TruthTableText, TheExamplesComeOutExactly) {
  PaneScanner s;
  struct Case {
    const char* name;
    std::function<bool(uint32_t)> f;
    bool negative;
    Lines lines;
  };
  const Case cases[] = {
      {"AND", [](uint32_t i) { return In(i, 1) && In(i, 2); }, false,
       {text::kReducing, "1", text::kSynthesis, "P39 = ", "    P1 * P2;"}},
      {"OR", [](uint32_t i) { return In(i, 1) || In(i, 2); }, false,
       {text::kReducing, "2", text::kSynthesis, "P39 = ", "    P1", "  + P2;"}},
      {"XOR", [](uint32_t i) { return In(i, 1) != In(i, 2); }, false,
       {text::kReducing, "2", text::kSynthesis, "P39 = ", "    P1 * !P2", "  + !P1 * P2;"}},
      {"negative AND", [](uint32_t i) { return In(i, 1) && In(i, 2); }, true,
       {text::kReducing, "2", text::kSynthesis, "!P39 = ", "    !P2", "  + !P1;"}},
      {"constant 1", [](uint32_t) { return true; }, false,
       {text::kReducing, text::kNoLogic, text::kCannotSynthesise}},
      {"constant 0, negative", [](uint32_t) { return false; }, true,
       {text::kReducing, text::kNoLogic, text::kCannotSynthesise}},
      // The multiplexer the old reduction got wrong: two terms, no more.
      {"mux", [](uint32_t i) { return In(i, 1) ? In(i, 2) : In(i, 3); }, false,
       {text::kReducing, "2", text::kSynthesis, "P39 = ", "    P1 * P2", "  + !P1 * P3;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.Run(Table(c.f), 7, c.negative), c.lines);
  }
  // "显示Data": seed and mask of each term of the last reduction.
  s.Run(Table([](uint32_t i) { return In(i, 1) != In(i, 2); }), 7, false);
  s.lines.clear();
  s.ShowData();
  EXPECT_EQ(s.lines, (Lines{"00000001,00000003", "00000002,00000003"}));
}

TEST(TruthTableText, SixtyFiveTermsStopWithTooManyAndSixtyFourDoNot) {
  PaneScanner s;
  const auto parity7 = [](uint32_t i) { return std::popcount(i & 0x7F) % 2 == 1; };
  // 64 terms: the parity of seven inputs.
  Lines l = s.Run(Table(parity7), 7, false);
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[1], "64");
  EXPECT_EQ(s.TermCount, 64);
  // One more prime that covers no parity term: 65.
  l = s.Run(Table([&](uint32_t i) { return parity7(i) || (In(i, 8) && In(i, 9)); }), 7, false);
  EXPECT_EQ(l[1], text::kTooManyTerms);
  EXPECT_EQ(s.TermCount, 65);
  EXPECT_EQ(std::count(l.begin(), l.end(), std::string(text::kTooManyTerms)), 1);
  EXPECT_EQ(l.back().back(), ';');
  EXPECT_EQ(l.size(), 2u + 2u + 65u) << "no count line, the 65 terms shown";
}

// Past the search bounds the cover is still exact and irredundant, and a
// cover not known to be minimum says so with the bounds. The cyclic
// function of three inputs (minimum three terms) built from its seeds in
// order takes four.
TEST(TruthTableText, PastTheBoundsTheCoverStaysExactAndIrredundantAndSaysSo) {
  PaneScanner s;
  const auto cyclic = [](uint32_t i) {
    const uint32_t m = i & 7;
    return m == 0 || m == 1 || m == 2 || m == 5 || m == 6 || m == 7;
  };
  const std::vector<uint8_t> t = Table(cyclic);
  for (const testers::SearchBounds& b : {testers::SearchBounds{}, testers::SearchBounds{.inputs = 0}}) {
    const testers::Reduction r = testers::Reduce(t, 20, 0x01, 0, b);
    const auto covers = [](const testers::LogicTerm& term, uint32_t i) { return (i & term.mask) == (term.seed & term.mask); };
    for (uint32_t i = 0; i < 8; ++i) {
      int by = 0;
      for (const auto& term : r.terms) by += covers(term, i);
      EXPECT_EQ(by > 0, cyclic(i)) << "combination " << i;
    }
    for (size_t k = 0; k < r.terms.size(); ++k) {  // each term covers a combination no other does
      bool alone = false;
      for (uint32_t i = 0; i < 8 && !alone; ++i) {
        if (!covers(r.terms[k], i)) continue;
        alone = true;
        for (size_t j = 0; j < r.terms.size(); ++j)
          if (j != k && covers(r.terms[j], i)) alone = false;
      }
      EXPECT_TRUE(alone) << "term " << k << " is redundant";
    }
    EXPECT_EQ(r.proven, b.inputs > 0);
    EXPECT_EQ(r.terms.size(), b.inputs > 0 ? 3u : 4u);
  }
  s.Bounds.inputs = 0;
  const Lines l = s.Run(t, 7, false);
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[1], "4");
  EXPECT_EQ(l[2], "(超出搜索范围: 0个输入/20000个质项/200000步, 结果正确但不一定最简)");
}

TEST(TruthTableText, TheInputCountLimitsCombinationsAndInputs) {
  PaneScanner s;
  // A 24-input table whose output depends on input 24 only above FFFFFh.
  std::vector<uint8_t> t(size_t(1) << 24, 0);
  for (uint32_t i = 0; i < t.size(); ++i) t[i] = (In(i, 24) || (In(i, 1) && In(i, 20))) ? 1 : 0;
  s.SetInputItem(1);
  EXPECT_EQ(s.LastCombination, 0xFFFFFF);
  EXPECT_EQ(s.Run(t, 7, false), (Lines{text::kReducing, "2", text::kSynthesis, "P39 = ", "    P1 * P20", "  + P24;"}));
  s.SetInputItem(0);
  EXPECT_EQ(s.LastCombination, 0xFFFFF);
  EXPECT_EQ(s.Run(t, 7, false), (Lines{text::kReducing, "1", text::kSynthesis, "P39 = ", "    P1 * P20;"}));
}

TEST(TruthTableText, TheSaveRoundTripsAndAFailedSaveIsReported) {
  testsupport::TempDir dir;
  const Lines lines = {"逻辑综合：", "P39 = ", "    P1 * P2;"};
  const std::string path = dir.path() + "/eq.txt";
  EXPECT_EQ(testers::TruthTableScanner::SaveLines(path, lines), std::nullopt);
  std::ifstream in(path);
  Lines back;
  for (std::string l; std::getline(in, l);) back.push_back(l.substr(0, l.find('\r')));
  EXPECT_EQ(back, lines);
  const auto failed = testers::TruthTableScanner::SaveLines(dir.path() + "/no/such/dir/eq.txt", lines);
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->find("no/such/dir"), std::string::npos);
}

// ---- End to end --------------------------------------------------------------------------

class Scanner : public testsupport::ProgramBench {
 public:
  TDisLogic1* Open() {
    MainForm->L1Click();
    return DisLogic1;
  }
  void TearDown() override {
    delete DisLogic1;
    ProgramBench::TearDown();
  }
  // The pane's lines from `from` on.
  static Lines LinesFrom(TDisLogic1* w, size_t from) {
    const Lines all = w->Lines();
    return from < all.size() ? Lines(all.begin() + long(from), all.end()) : Lines{};
  }
  // The equation in the pane (after "逻辑综合：" and the left side) in
  // sympy syntax, and its term count.
  static std::pair<std::string, int> Equation(const Lines& lines) {
    std::string eq;
    int terms = 0;
    bool in = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == text::kSynthesis) {
        in = true;
        ++i;  // the left side
        continue;
      }
      if (!in) continue;
      std::string t = lines[i].substr(4);
      if (!t.empty() && t.back() == ';') t.pop_back();
      std::string s;
      for (char c : t) s += c == '*' ? std::string("&") : c == '!' ? std::string("~") : std::string(1, c);
      eq += (terms ? " | (" : "(") + s + ")";
      ++terms;
    }
    return {eq, terms};
  }
};

TEST_F(Scanner, L1OpensTheScannerOnceAndItShowsTheWiring) {
  TDisLogic1* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle().toStdString(), text::kScannerCaption);
  EXPECT_EQ(w->Lines(), Lines(std::begin(text::kWiring), std::end(text::kWiring)));
  EXPECT_EQ(Open(), w);
  EXPECT_EQ(w->Lines().size(), 10u) << "the wiring again at every opening";
  EXPECT_EQ(w->RadioGroup2->ItemIndex(), 1);
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
  EXPECT_EQ(w->RadioGroup3->ItemIndex(), 7);
}

TEST_F(Scanner, EveryOutputOfWiredChipsAndTestFunctionsReducesToAnExactMinimalSum) {
  TDisLogic1* w = Open();
  ASSERT_NE(w, nullptr);
  struct Output {
    std::string name;
    int item;                 // 0 = P32 .. 7 = P39
    std::vector<int> inputs;  // the inputs it depends on
    std::string reference;    // a sympy expression for the wide ones
  };
  struct Setup {
    std::function<void(sim::Programmer&)> wire;
    std::vector<Output> outputs;
  };
  const auto chip = [](const char* type, std::map<int, int> wiring) {
    return [type, wiring](sim::Programmer& p) { p.addDevice(sim::WireLogicChip(type, wiring)); };
  };
  const Setup setups[] = {
      // 74157 (S 1, 1A 2, 1B 3, 2A 4, 2B 5, 3A 6, 3B 7, 4A 8, 4B 9, G# 10; Y on P32..P35)
      // and 7486 (inputs 11..18, Y on P36..P39).
      {[&](sim::Programmer& p) {
         chip("74157", {{1, 1}, {2, 2}, {3, 3}, {5, 4}, {6, 5}, {11, 6}, {10, 7}, {14, 8}, {13, 9}, {15, 10},
                        {4, 32}, {7, 33}, {9, 34}, {12, 35}, {8, 25}, {16, 40}})(p);
         chip("7486", {{1, 11}, {2, 12}, {4, 13}, {5, 14}, {9, 15}, {10, 16}, {12, 17}, {13, 18},
                       {3, 36}, {6, 37}, {8, 38}, {11, 39}, {7, 25}, {14, 40}})(p);
       },
       {{"74157_1Y", 0, {1, 2, 3, 10}, ""}, {"74157_2Y", 1, {1, 4, 5, 10}, ""},
        {"74157_3Y", 2, {1, 6, 7, 10}, ""}, {"74157_4Y", 3, {1, 8, 9, 10}, ""},
        {"7486_1Y", 4, {11, 12}, ""}, {"7486_2Y", 5, {13, 14}, ""},
        {"7486_3Y", 6, {15, 16}, ""}, {"7486_4Y", 7, {17, 18}, ""}}},
      // 74138 (A 1, B 2, C 3, G2A# 4, G2B# 5, G1 6; Y0..Y7 on P32..P39).
      {chip("74138", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {15, 32}, {14, 33}, {13, 34}, {12, 35},
                      {11, 36}, {10, 37}, {9, 38}, {7, 39}, {8, 25}, {16, 40}}),
       {{"74138_Y0", 0, {1, 2, 3, 4, 5, 6}, ""}, {"74138_Y1", 1, {1, 2, 3, 4, 5, 6}, ""},
        {"74138_Y2", 2, {1, 2, 3, 4, 5, 6}, ""}, {"74138_Y3", 3, {1, 2, 3, 4, 5, 6}, ""},
        {"74138_Y4", 4, {1, 2, 3, 4, 5, 6}, ""}, {"74138_Y5", 5, {1, 2, 3, 4, 5, 6}, ""},
        {"74138_Y6", 6, {1, 2, 3, 4, 5, 6}, ""}, {"74138_Y7", 7, {1, 2, 3, 4, 5, 6}, ""}}},
      // Test functions: mux, majority, AND, OR, XOR of three, a constant,
      // the AND of all 20 inputs, and one more mux on high inputs.
      {[](sim::Programmer& p) {
         p.addDevice(std::make_shared<sim::WiredLogic>([](uint32_t i) {
           const auto b = [i](int n) { return int(i >> (n - 1) & 1); };
           const int mux = b(1) ? b(2) : b(3);
           const int maj = b(4) + b(5) + b(6) >= 2;
           const int and2 = b(7) & b(8), or2 = b(7) | b(9), xor3 = b(10) ^ b(11) ^ b(12);
           const int all = (i & 0xFFFFF) == 0xFFFFF;
           const int mux2 = b(20) ? b(13) : b(19);
           return uint8_t(mux << 7 | maj << 6 | and2 << 5 | or2 << 4 | xor3 << 3 | 1 << 2 | all << 1 | mux2);
         }));
       },
       {{"mux", 0, {1, 2, 3}, ""}, {"majority", 1, {4, 5, 6}, ""}, {"and", 2, {7, 8}, ""}, {"or", 3, {7, 9}, ""},
        {"xor3", 4, {10, 11, 12}, ""}, {"constant", 5, {1}, ""},
        {"and20", 6, {}, [] {
                           std::string s = "And(";
                           for (int n = 1; n <= 20; ++n) s.append(n > 1 ? ",P" : "P").append(std::to_string(n));
                           return s.append(")");
                         }()},
        {"mux2", 7, {13, 19, 20}, ""}}},
  };
  std::vector<testsupport::SopCase> cases;
  for (const Setup& s : setups) {
    Unseat();
    s.wire(p());
    const size_t before = w->Lines().size();
    w->Button1Click();
    EXPECT_EQ(LinesFrom(w, before), (Lines{text::kScanning, text::kScanDone}));
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(w->Edit1->text().toStdString(), std::to_string((0x100000 - 0x2000) / 1024)) << "1 MiB in 8 KB blocks";
    for (const Output& o : s.outputs) {
      for (bool negative : {false, true}) {
        w->RadioGroup3->SetItemIndex(o.item);
        const size_t from = w->Lines().size();
        negative ? w->NegLogicClick() : w->PosLogicClick();
        const Lines lines = LinesFrom(w, from);
        const auto [eq, terms] = Equation(lines);
        testsupport::SopCase c{o.name + (negative ? "_neg" : "_pos"), o.inputs, {}, o.reference, eq, terms};
        if (!o.reference.empty() && negative) c.reference = "Not(" + o.reference + ")";
        if (o.reference.empty())
          for (uint32_t m = 0; m < (1u << o.inputs.size()); ++m) {
            uint32_t full = 0;
            for (size_t k = 0; k < o.inputs.size(); ++k)
              if (m >> k & 1) full |= 1u << (o.inputs[k] - 1);
            const bool out = DataBuffer[full] & (0x80 >> o.item);
            if (out != negative) c.on.push_back(m);
          }
        if (terms > 0) {
          ASSERT_GE(lines.size(), 3u);
          EXPECT_EQ(lines[1], std::to_string(terms)) << o.name;
          EXPECT_EQ(lines[2], text::kSynthesis) << o.name << ": the cover is known to be minimum (no note)";
        }
        if (o.name == "constant") {
          EXPECT_EQ(lines, (Lines{text::kReducing, text::kNoLogic, text::kCannotSynthesise}));
          continue;
        }
        cases.push_back(c);
      }
    }
  }
  const auto verdicts = testsupport::CheckWithSympy(cases, dir.path());
  ASSERT_TRUE(verdicts.has_value()) << "python3 with sympy did not answer";
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name + ": " + cases[i].equation);
    EXPECT_TRUE((*verdicts)[i].equivalent);
    EXPECT_TRUE((*verdicts)[i].noLarger) << cases[i].terms << " terms, sympy " << (*verdicts)[i].sympyTerms;
  }
}

TEST_F(Scanner, TwentyFourInputsFillSixteenMebibytesUpToTheLastCombination) {
  TDisLogic1* w = Open();
  ASSERT_NE(w, nullptr);
  // P39 = input 24 AND input 1; P32 = input 23.
  p().addDevice(std::make_shared<sim::WiredLogic>(
      [](uint32_t i) { return uint8_t(((i >> 22) & 1) << 7 | ((i >> 23) & (i & 1))); }));
  w->RadioGroup1->SetItemIndex(1);
  EXPECT_EQ(w->LastCombination, 0xFFFFFF);
  DataBuffer[0xFFFFFF] = 0;
  w->Button1Click();
  EXPECT_EQ(DataBuffer[0xFFFFFF], 0x81) << "the last combination";
  EXPECT_EQ(DataBuffer[0xFFFFFE], 0x80);
  EXPECT_EQ(DataBuffer[0x800001], 0x01);
  EXPECT_EQ(DataBuffer[0x7FFFFF], 0x80);
  w->RadioGroup3->SetItemIndex(7);
  const size_t from = w->Lines().size();
  w->PosLogicClick();
  EXPECT_EQ(LinesFrom(w, from), (Lines{text::kReducing, "1", text::kSynthesis, "P39 = ", "    P1 * P24;"}));
}

TEST_F(Scanner, AShortReadOrOverCurrentEndsTheScanWithTheSupplyOff) {
  TDisLogic1* w = Open();
  ASSERT_NE(w, nullptr);
  p().faults().shortRawBlock = 1;
  ErrorFlag = 0;
  w->Button1Click();
  p().faults().shortRawBlock = 0;
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_FALSE(dialogs.shown.empty()) << "the link failure's message";

  std::fill(DataBuffer, DataBuffer + 0x2000, 0x5A);
  p().setOverCurrent(true);
  dialogs.clear();
  w->Button1Click();
  p().setOverCurrent(false);
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(DataBuffer[0], 0x5A) << "nothing recorded";
  EXPECT_EQ(DataBuffer[0x1FFF], 0x5A);
}

}  // namespace
