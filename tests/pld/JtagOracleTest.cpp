// The SVF player against independent tools: openocd plays the same SVF
// files into a second TAP model through remote_bitbang, and both chains must
// have seen the same Update-IR/DR; sigrok-cli's jtag decoder reads the scans
// back out of the simulator's trace. Each test skips when its tool is not
// installed.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "families/pld/Jtag.h"
#include "pld/JtagBench.h"
#include "sim/Tap.h"
#include "support/JtagTools.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

std::string Text(const Lines& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// The hex value of `bits` bits (SVF digits, most significant first).
std::string Hex(const sim::TapBits& bits) {
  const std::vector<uint8_t> bytes = sim::PackTapBits(bits);
  std::string s;
  const int digits = int(bits.size() + 3) / 4;
  for (int d = digits - 1; d >= 0; --d) s += "0123456789abcdef"[(bytes[size_t(d / 2)] >> (4 * (d % 2))) & 0xF];
  return s;
}

// What TDO shows for `tdi` shifted through the 32-bit IDCODE register.
std::string ThroughIdcode(const sim::TapBits& tdi) {
  sim::TapBits out = sim::TapBitsOf(0x09602093, 32);
  out.insert(out.end(), tdi.begin(), tdi.end() - 32);
  return Hex(out);
}

sim::TapBits Pattern(int bits, int seed) {
  sim::TapBits b(size_t(bits), 0);
  for (size_t i = 0; i < b.size(); ++i) b[i] = ((i * 5 + size_t(seed)) % 7) < 3;
  return b;
}

struct Fixture {
  const char* name;
  Lines lines;
  bool fails = false;
};

std::vector<Fixture> Fixtures() {
  const sim::TapBits tdi408 = Pattern(408, 1);
  Lines big = {"// 20,000 lines", "SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (09602093);", "SIR 8 TDI (ff);"};
  while (big.size() < 20000) {
    const unsigned v = unsigned(big.size()) * 2654435761u;
    char line[64];
    std::snprintf(line, sizeof line, "SDR 32 TDI (%08x);", v);
    big.push_back(line);
    if (big.size() % 2000 == 0) {
      std::snprintf(line, sizeof line, "SDR 32 TDI (%08x) TDO (%08x);", v, (v << 1) & 0xFFFFFFFFu);
      big.push_back(line);
    }
  }
  return {
      {"ID", {"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (09602093) MASK (0fffffff);"}},
      {"a TDO mismatch",
       {"SIR 8 TDI (fe);", "SDR 32 TDI (00000000) TDO (09602093);", "SIR 8 TDI (ff);",
        "SDR 8 TDI (ff) TDO (aa) MASK (ff);", "SIR 8 TDI (fe);"},
       true},
      {"9- and 408-bit scans",
       {"SIR 8 TDI (ff);", "SDR 9 TDI (1a5) TDO (14a) MASK (1ff);", "SIR 8 TDI (fe);",
        "SDR 408 TDI (" + Hex(tdi408) + ") TDO (" + ThroughIdcode(tdi408) + ");"}},
      {"a TDI-less SDR", {"SIR 8 TDI (ff);", "SDR 16 TDI (abcd);", "SDR 16 TDO (579a) MASK (ffff);"}},
      {"RUNTEST forms",
       {"SIR 8 TDI (fe);", "RUNTEST 2 TCK;", "RUNTEST 25 TCK;", "RUNTEST 250 TCK;", "RUNTEST 25000 TCK;",
        "RUNTEST 1.0E-2 SEC;", "RUNTEST IDLE 100 TCK 1.0E-3 SEC ENDSTATE IDLE;",
        "SDR 32 TDI (00000000) TDO (09602093);"}},
      {"a three-line statement",
       {"SIR 8", "  TDI", "  (fe);", "SDR 32 TDI (00000000)", "  TDO (09602093)", "  MASK (ffffffff);"}},
      {"20,000 lines", big},
  };
}

TEST(JtagOracle, OpenocdAndThePlayerLeaveTheSameShiftLog) {
  testsupport::TempDir dir;
  const std::vector<Fixture> fixtures = Fixtures();
  for (size_t i = 0; i < fixtures.size(); ++i) {
    const Fixture& f = fixtures[i];
    SCOPED_TRACE(f.name);
    const std::string path = dir.write(std::string("f").append(std::to_string(i)).append(".svf"), Text(f.lines));
    auto theirChain = sim::MakeXc9536xlChain();
    const auto theirs = testsupport::PlaySvfWithOpenocd(path, theirChain, 8, 0x09602093);
    if (!theirs) GTEST_SKIP() << "openocd is not installed";

    jtagtest::Player ours;
    ours.bench.p().trace().setEnabled(false);
    ours.Play(f.lines);
    std::vector<std::string> log = ours.bench.chain->updateLog();
    const Lines ourLog = ours.bench.LogLines();
    if (!f.fails) {
      EXPECT_EQ(theirs->exitCode, 0) << theirs->output;
      EXPECT_EQ(ourLog.back(), "OK");
      EXPECT_EQ(log, theirs->updates);
      continue;
    }
    // Both stop at the same line: "tdo check error at line n" / "n行出错:".
    ASSERT_TRUE(theirs->tdoErrorLine) << theirs->output;
    EXPECT_EQ(ourLog.back().rfind(std::to_string(*theirs->tdoErrorLine) + "行出错:", 0), 0u) << ourLog.back();
    // Our 32 tries of the failing statement count as the one scan openocd
    // made; openocd may have shifted on before it checked.
    ASSERT_GE(log.size(), 32u);
    for (size_t k = log.size() - 31; k < log.size(); ++k) EXPECT_EQ(log[k], log.back());
    log.resize(log.size() - 31);
    ASSERT_LE(log.size(), theirs->updates.size());
    EXPECT_EQ(log, Lines(theirs->updates.begin(), theirs->updates.begin() + std::ptrdiff_t(log.size())));
  }
}

TEST(JtagOracle, SigrokDecodesBothFormsAndTheReset) {
  testsupport::TempDir dir;
  jtagtest::Bench bench;
  bench.p().trace().setEnabled(true);
  pld::JtagEngine engine;
  bench.Run(engine, family::op::Identify);  // register-port form, ResetTap first
  ASSERT_EQ(bench.LogLines(), Lines{"93,20,60,09,"});
  std::vector<uint8_t> capture;
  pld::JtagCommands commands(bench.link, pld::kLatticeScan, capture);
  commands.ScanByte(pld::kScanIr, 0xFE);
  commands.ScanHex(pld::kScanDrCapture, 32, "00000000");
  commands.ScanHex(pld::kScanDr, 9, "1a5");
  const std::string path = dir.write("jtag.vcd", testsupport::JtagVcd(bench.p().trace()));
  const auto scans = testsupport::DecodeJtagVcd(path);
  if (!scans) GTEST_SKIP() << "sigrok-cli is not installed";
  std::vector<testsupport::DecodedScan> tdi;
  for (const auto& s : *scans)
    if (s.pin == "TDI") tdi.push_back(s);
  const std::vector<testsupport::DecodedScan> expected = {
      {"IR", "TDI", "ff", 8}, {"IR", "TDI", "fe", 8}, {"DR", "TDI", "0", 32},      // ID, register-port form
      {"IR", "TDI", "fe", 8}, {"DR", "TDI", "0", 32}, {"DR", "TDI", "1a5", 9}};  // command form
  EXPECT_EQ(tdi, expected);
  int ids = 0;
  for (const auto& s : *scans) ids += s.reg == "DR" && s.pin == "TDO" && s.hex == "9602093" && s.bits == 32;
  EXPECT_EQ(ids, 2);  // the model's IDCODE in both forms
  EXPECT_TRUE(testsupport::DecodedReset(path));
}

}  // namespace
