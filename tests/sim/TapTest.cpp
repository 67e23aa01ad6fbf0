// The IEEE 1149.1 TAP model and the JTAG image that drives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "proto/Commands.h"
#include "sim/JtagImage.h"
#include "sim/Programmer.h"
#include "sim/Tap.h"

namespace {

using sim::TapState;

// Clocks a TMS sequence ("01100") with TDI low.
void Walk(sim::TapDevice& d, const std::string& tms) {
  for (char c : tms) d.clock(c == '1', false);
}

// Shifts `bits` (LSB first) and returns the TDO bits, the last with TMS high.
uint64_t ShiftBits(sim::TapChain& c, uint64_t tdi, int bits) {
  uint64_t out = 0;
  for (int i = 0; i < bits; ++i) out |= uint64_t(c.clock(i == bits - 1, (tdi >> i) & 1)) << i;
  return out;
}

TEST(Tap, WalksAllSixteenStatesAndResetsFromAnyOfThem) {
  // Every state is reached by some path, and five TMS-high clocks bring
  // each of them back to Test-Logic-Reset.
  std::vector<bool> seen(sim::kTapStateCount, false);
  const std::vector<std::string> paths = {"0", "01", "010", "0100", "01001", "010010", "0100100", "0100101",
                                          "01001011", "011", "0110", "01100", "011001", "0110010", "0110011",
                                          "01100101", ""};
  for (const std::string& p : paths) {
    sim::TapDevice t(sim::Xc9536xlTap());
    Walk(t, p);
    seen[size_t(t.state())] = true;
    Walk(t, "11111");
    EXPECT_EQ(t.state(), TapState::TestLogicReset) << p;
  }
  for (int s = 0; s < sim::kTapStateCount; ++s) EXPECT_TRUE(seen[size_t(s)]) << sim::TapStateName(TapState(s));
}

TEST(Tap, CapturesIrStatusIdcodeAndBypassPerDevice) {
  // Two devices: TDI -> device 0 (IR 8, IDCODE) -> device 1 (IR 5, no IDCODE) -> TDO.
  sim::TapConfig second;
  second.part = "B";
  second.irLength = 5;
  second.irStatus = 0x5;  // captured 10101b
  sim::TapChain chain({sim::Xc9536xlTap(), second});
  // Data registers after reset: IDCODE of device 0, BYPASS of device 1 (1 bit, captures 0).
  for (char c : std::string("111110100")) chain.clock(c == '1', false);  // Shift-DR
  const uint64_t dr = ShiftBits(chain, 0, 33);
  EXPECT_EQ(dr & 1, 0u);                       // device 1's bypass bit
  EXPECT_EQ((dr >> 1) & 0xFFFFFFFF, 0x09602093u);
  // Instruction registers: 5 + 8 bits, each "...01" with its status.
  for (char c : std::string("11100")) chain.clock(c == '1', false);  // Update-DR -> Shift-IR
  const uint64_t ir = ShiftBits(chain, uint64_t(0x1F) | (uint64_t(0xFF) << 5), 13);
  EXPECT_EQ(ir & 0x1F, 0x15u);
  EXPECT_EQ((ir >> 5) & 0xFF, 0x01u);
  chain.clock(true, false);  // Update-IR: both in BYPASS
  EXPECT_EQ(chain.device(0).instruction(), 0xFFu);
  // Each device logs its own Update with the bits of the scan.
  const std::vector<std::string> log = chain.updateLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "d0 DR 33 000000000");
  EXPECT_EQ(log[2], "d0 IR 13 1fff");
  // Device 1 saw device 0's capture first, then the TDI bits it passed on.
  EXPECT_EQ(log[3], "d1 IR 13 1f01");
  EXPECT_EQ(chain.device(1).instruction(), 0x1Fu);
}

TEST(Tap, HookGivesCpldRegistersAndKnobsCutTheChain) {
  auto chain = sim::MakeXc9536xlChain();
  std::vector<uint8_t> written;
  chain->device(0).setRegisterHook([&](uint32_t instruction) -> std::optional<sim::TapRegister> {
    if (instruction != 0xE5) return std::nullopt;
    return sim::TapRegister{18, [] { return sim::TapBitsOf(0x2A957, 18); },
                            [&](const sim::TapBits& b) { written = sim::PackTapBits(b); }};
  });
  auto irScan = [&](uint8_t ins) {
    for (char c : std::string("01100")) chain->clock(c == '1', false);
    ShiftBits(*chain, ins, 8);
    chain->clock(true, false);
  };
  for (int i = 0; i < 5; ++i) chain->clock(true, false);
  irScan(0xE5);
  for (char c : std::string("0100")) chain->clock(c == '1', false);
  EXPECT_EQ(ShiftBits(*chain, 0x3FFFF, 18), 0x2A957u);
  chain->clock(true, false);
  EXPECT_EQ(written, (std::vector<uint8_t>{0xFF, 0xFF, 0x03}));
  // No chain: TDO reads 1; a stuck TDO reads its level.
  chain->noChain = true;
  EXPECT_EQ(chain->tdo(), 1);
  chain->noChain = false;
  chain->stuckTdo = 0;
  for (char c : std::string("100")) chain->clock(c == '1', false);  // Shift-DR of the 18-bit register
  EXPECT_EQ(ShiftBits(*chain, 0, 18), 0u);
}

// ---- The image -------------------------------------------------------------------

struct ImageBench {
  sim::Programmer p{sim::Model::Drux};
  std::shared_ptr<sim::TapChain> chain = sim::MakeXc9536xlChain();
  ImageBench() {
    p.setStrict(true);
    p.loadImage("jtag2.bit");
    p.addDevice(chain);
  }
  void Send(std::vector<uint8_t> bytes) { p.bulkWrite(bytes); }
  std::vector<uint8_t> Reply() {
    Send({OpSendReply});
    std::vector<uint8_t> r(64);
    r.resize(size_t(p.bulkRead(r)));
    return r;
  }
};

TEST(JtagImage, CommandFormLinesAndDirectScansWalkTheTap) {
  ImageBench b;
  // Lines: five TCK pulses with TMS high reset the chain, one with TMS low idles.
  std::vector<uint8_t> reset = {0x0A, FpgaLines, 0x82, 0x0A, FpgaLines, 0x83};
  const std::vector<uint8_t> pulse = {0x0A, FpgaLines, 0x81, 0x0A, FpgaLines, 0x01};
  for (int i = 0; i < 5; ++i) reset.insert(reset.end(), pulse.begin(), pulse.end());
  reset.insert(reset.end(), {0x0A, FpgaLines, 0x03, 0x0A, FpgaLines, 0x81, 0x0A, FpgaLines, 0x01});
  b.Send(reset);
  EXPECT_EQ(b.chain->device(0).state(), TapState::RunTestIdle);
  // IR FEh captured, then the 32-bit IDCODE in a block and a last byte.
  b.Send({0x4F, 0x0B, 0x00, 0x4F, 0x0E, 0x08, 0xFE, 0x4F, 0x0F, 0x01});
  EXPECT_EQ(b.Reply()[0], 0x01);  // the IR capture "...01"
  b.Send({0x4F, 0x0C, 0x00, 0x4F, 0x0D, 0x03, 0, 0, 0, 0x4F, 0x0E, 0x08, 0x00, 0x4F, 0x0F, 0x0C});
  const std::vector<uint8_t> id = b.Reply();
  EXPECT_EQ(std::vector<uint8_t>(id.begin(), id.begin() + 5), (std::vector<uint8_t>{0x93, 0x20, 0x60, 0x09, 0x00}));
  // A scan whose bits are not wanted: 4Eh throws its reply bytes away.
  b.Send({0x4F, 0x0C, 0x00, 0x4F, 0x0E, 0x04, 0x0F, 0x4F, 0x0F, 0x01, 0x4E, 0x4F, 0x0C, 0x00, 0x4F, 0x0E, 0x01, 0x00,
          0x4F, 0x0F, 0x01});
  EXPECT_EQ(b.Reply()[0], 0x01);  // only the last scan's bit: IDCODE bit 0
  // Direct scans: nothing joins the reply.
  b.Send({0x5B, 0x08, 0xFF, 0x5D, 0x02, 0x5C, 0x09, 0xFF, 0x01, 0x5D, 0x02});
  EXPECT_EQ(b.chain->updateLog(),
            (std::vector<std::string>{"IR 8 fe", "DR 32 00000000", "DR 4 f", "DR 1 0", "IR 8 ff", "DR 9 1ff"}));
  EXPECT_EQ(b.chain->device(0).state(), TapState::RunTestIdle);
  EXPECT_TRUE(b.p.violations().empty());
}

TEST(JtagImage, StrictModeNamesScansOutOfStep) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* violation;
  } cases[] = {
      {{0x4F, 0x0E, 0x08, 0xFF}, "shifted in Test-Logic-Reset"},
      {{0x4F, 0x0F, 0x01}, "scan end in Test-Logic-Reset"},
      {{0x4F, 0x0C, 0x00, 0x4F, 0x0B, 0x00}, "path select in Shift-DR"},
      {{0x4F, 0x0C, 0x00, 0x4F, 0x0E, 0x09, 0x00}, "last count 9 outside 1..8"},
      {{0x4F, 0x07, 0x00}, "sub-command 7 unknown"},
  };
  for (const Case& c : cases) {
    ImageBench b;
    b.Send(c.bytes);
    ASSERT_EQ(b.p.violations().size(), 1u) << c.violation;
    EXPECT_NE(b.p.violations()[0].find(c.violation), std::string::npos) << b.p.violations()[0];
  }
}

TEST(JtagImage, PortBurstsCaptureTheBitsOfTheShiftState) {
  ImageBench b;
  // ResetTap, enter Shift-DR, one byte, then 1 last bit with exit 003h.
  b.Send({0x11, 0x08, 0x10, 0x00, 0x12, 0x00, 0x13, 0x1F, 0x14, 0x00, 0x10, 0x01,
          0x11, 0x05, 0x10, 0x00, 0x13, 0x04, 0x10, 0x01, 0x11, 0x08,
          0x10, 0x00, 0x12, 0xA5, 0x10, 0x01, 0x04,
          0x11, 0x0A, 0x10, 0x00, 0x12, 0x01, 0x13, 0x03, 0x14, 0x00, 0x10, 0x01, 0x06});
  const std::vector<uint8_t> r = b.Reply();
  EXPECT_EQ(r[0], 0x93);  // IDCODE bits 0..7
  EXPECT_EQ(r[1], 0x00);  // bit 8, right-aligned
  EXPECT_EQ(b.chain->updateLog(), std::vector<std::string>{"DR 9 1a5"});
  EXPECT_EQ(b.chain->device(0).state(), TapState::RunTestIdle);
}

}  // namespace
