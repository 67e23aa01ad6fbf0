// The two command forms of the JTAG image byte for byte, and the delay
// quantiser's wait steps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "families/pld/Jtag.h"
#include "families/pld/JtagEngine.h"
#include "link/Link.h"
#include "link/Session.h"
#include "pld/JtagBench.h"
#include "proto/Commands.h"
#include "support/RecordingTransport.h"

namespace {
namespace jtag_scan {

using Bytes = std::vector<uint8_t>;

// A session of its own over a recording transport.
struct Recorder {
  testsupport::RecordingTransport transport;
  std::unique_ptr<lnk::Session> session = std::make_unique<lnk::Session>();
  lnk::Link link{*session};
  Recorder() {
    session->transport = &transport;
    session->connected = 1;
    session->model = ModelDrux;
  }
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Counting(int n, int from = 1) {
  Bytes b(size_t(n), 0);
  std::iota(b.begin(), b.end(), uint8_t(from));
  return b;
}

TEST(JtagScan, TheFormsSendWhatTheImageExpects) {
  struct Case {
    const char* name;
    std::function<void(lnk::Link&, std::vector<uint8_t>& capture)> run;
    int replies;                 // 64-byte replies scripted (first byte k = k-th reply's marker)
    std::vector<Bytes> writes;   // one entry per bulk write
  };
  const Bytes data51 = Counting(51);
  const Case cases[] = {
      {"exactly 8 bits: no 4F 0D",
       [](lnk::Link& l, std::vector<uint8_t>& c) { pld::JtagCommands(l, pld::kXc95Scan, c).ScanByte(1, 0xA5); },
       0,
       {{0x4F, 0x0B, 0x00, 0x4F, 0x0E, 0x08, 0xA5, 0x4F, 0x0F, 0x0C, 0x4E}}},
      {"8k bits: k-1 whole bytes and the k-th as the last byte (end operand 1)",
       [](lnk::Link& l, std::vector<uint8_t>& c) {
         const Bytes d = {0x11, 0x22, 0x33, 0x44};
         pld::JtagCommands(l, pld::kLatticeScan, c).Scan(2, 32, d);
       },
       0,
       {{0x4F, 0x0C, 0x00, 0x4F, 0x0D, 0x03, 0x11, 0x22, 0x33, 0x4F, 0x0E, 0x08, 0x44, 0x4F, 0x0F, 0x01, 0x4E}}},
      {"captured 408 bits: a 50-byte block with its reply, then the last byte",
       [&](lnk::Link& l, std::vector<uint8_t>& c) { pld::JtagCommands(l, pld::kXc95Scan, c).Scan(4, 408, data51); },
       2,
       {Concat({{0x4F, 0x0C, 0x00, 0x4F, 0x0D, 50}, Counting(50)}),
        {OpSendReply},
        {0x4F, 0x0E, 0x08, 51, 0x4F, 0x0F, 0x0C, OpSendReply}}},
      {"the 5 V copy's code 5Fh is a captured data scan in one block",
       [&](lnk::Link& l, std::vector<uint8_t>& c) {
         pld::JtagCommands(l, pld::kXc95FiveVoltScan, c).Scan(0x5F, 408, data51);
       },
       1,
       {Concat({{0x4F, 0x0C, 0x00, 0x4F, 0x0D, 50}, Counting(50), {0x4F, 0x0E, 0x08, 51, 0x4F, 0x0F, 0x0C, OpSendReply}})}},
      {"Shift of 9 bits: a full byte, then the last bit with the exit pattern 003h",
       [](lnk::Link& l, std::vector<uint8_t>&) {
         const Bytes d = {0x5A, 0x01};
         pld::JtagPorts(l).Shift(pld::kShiftData, 9, d);
         l.FlushQueue();
       },
       0,
       {{0x11, 0x05, 0x10, 0x00, 0x13, 0x04, 0x10, 0x01, 0x11, 0x08,              // to Shift-DR, bytes of 8
         0x10, 0x00, 0x12, 0x5A, 0x10, 0x01, OpNop,                                // the full byte
         0x11, 0x0A, 0x10, 0x00, 0x12, 0x01, 0x13, 0x03, 0x14, 0x00, 0x10, 0x01, OpNop}}},  // the last bit
      {"a captured 8-bit instruction: sample 06h after the last bits",
       [](lnk::Link& l, std::vector<uint8_t>&) {
         pld::JtagPorts(l).ShiftHex(pld::kShiftInstruction | pld::kShiftCapture, 8, "(ff)");
         l.FlushQueue();
       },
       0,
       {{0x11, 0x05, 0x10, 0x00, 0x13, 0x06, 0x10, 0x01, 0x11, 0x08, 0x11, 0x0A, 0x10, 0x00, 0x12, 0xFF, 0x13,
         0x80, 0x14, 0x01, 0x10, 0x01, OpNop, 0x06}}},
      {"ResetTap: five clocks with TMS high",
       [](lnk::Link& l, std::vector<uint8_t>&) {
         pld::JtagPorts(l).ResetTap();
         l.FlushQueue();
       },
       0,
       {{0x11, 0x08, 0x10, 0x00, 0x12, 0x00, 0x13, 0x1F, 0x14, 0x00, 0x10, 0x01}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    for (int k = 0; k < c.replies; ++k) {
      Bytes reply = Counting(64, 0x80 + 16 * k);
      r.transport.reply(reply);
    }
    std::vector<uint8_t> capture;
    c.run(r.link, capture);
    EXPECT_EQ(r.transport.writes, c.writes);
    if (c.replies == 2) {
      // The block's 50 bytes, then the last byte's reply at offset 50.
      ASSERT_EQ(capture.size(), 51u);
      EXPECT_EQ(capture[49], 0x80 + 49);
      EXPECT_EQ(capture[50], 0x90);
    }
  }
}

TEST(JtagScan, DeferredCapturesShareOneReplyInOrder) {
  Recorder r;
  Bytes reply = Counting(64, 0x40);
  r.transport.reply(reply);
  std::vector<uint8_t> capture;
  pld::JtagCommands j(r.link, pld::Batched(pld::kXc95Scan), capture);
  const Bytes d = Counting(7);
  std::vector<int> bits = {50, 50, 8};
  for (int b : bits) ASSERT_TRUE(j.ScanDeferred(pld::kScanDrCapture, b, d));
  EXPECT_TRUE(r.transport.writes.empty()) << "nothing is sent before the reply is due";
  const Bytes big = Counting(52);
  for (int k = 0; k < 7; ++k) ASSERT_TRUE(j.ScanDeferred(pld::kScanDrCapture, 50, d));  // 64 bytes waiting
  EXPECT_FALSE(j.ScanDeferred(pld::kScanDrCapture, 1, d)) << "a 65th byte does not fit the reply";
  const auto scans = j.Collect();
  ASSERT_EQ(r.transport.writes.size(), 1u);
  EXPECT_EQ(r.transport.writes[0].back(), OpSendReply);
  ASSERT_EQ(scans.size(), 10u);
  EXPECT_EQ(scans[0], Bytes(reply.begin(), reply.begin() + 7));
  EXPECT_EQ(scans[2], Bytes{reply[14]});
  EXPECT_EQ(scans[9], Bytes(reply.begin() + 57, reply.end()));
  EXPECT_FALSE(j.HasDeferred());
  EXPECT_THROW(j.ScanDeferred(pld::kScanDrCapture, 416, big), std::length_error);
}

TEST(JtagScan, Button2SendsTheDirectScanCodes) {
  Recorder r;
  std::vector<uint8_t> buffer(4);
  int32_t end = 0;
  std::any row = pld::kJtagRows[1];
  family::Selection sel;
  family::Options options;
  jtagtest::Reporter report;
  jtagtest::Services services;
  family::Job job{r.link, buffer, end, row, sel, options, report, services};
  pld::JtagEngine engine;
  EXPECT_TRUE(engine.Run(pld::jtagop::TestScans, job).ok());
  const Bytes expected = {0x0A, 0x12, 0x82, 0x5B, 0x08, 0xFF, 0x5D, 0x48, OpWaitShort, 0x5B, 0x08, 0xFE, 0x5D, 0x48,
                          OpWaitShort, 0x5C, 0x20, 0x00, 0x00, 0x00, 0x00, 0x5D, 0x48};
  EXPECT_EQ(r.transport.writes, std::vector<Bytes>{expected});
  EXPECT_EQ(options.Text(pld::kJtagLog), "");  // nothing is read back
}

TEST(JtagScan, HexTextsAndKinds) {
  EXPECT_EQ(pld::HexTextToBytes("02a957", 18), (Bytes{0x57, 0xA9, 0x02}));
  EXPECT_EQ(pld::HexTextToBytes("(ff)", 8), (Bytes{0xFF}));
  EXPECT_EQ(pld::HexTextToBytes("1ff", 9), (Bytes{0xFF, 0x01}));  // a leading odd digit is the last byte
  EXPECT_EQ(pld::HexTextToBytes("8", 80).size(), 10u);             // missing digits at the front count 0
  EXPECT_EQ(pld::HexTextToBytes("8", 80)[0], 0x08);
  EXPECT_FALSE(pld::HexBytes("1g", 1));
  EXPECT_THROW(pld::HexTextToBytes("x1", 8), std::invalid_argument);
  EXPECT_EQ(pld::ScanKind(0x5B), 1);
  EXPECT_EQ(pld::ScanKind(0x5C), 2);
  EXPECT_EQ(pld::ScanKind(0x5E), 3);
  EXPECT_EQ(pld::ScanKind(0x5F), 4);
  EXPECT_THROW(pld::ScanKind(0x5D), std::invalid_argument);
}

TEST(JtagScan, AOneBlockScanRefusesWhatOneReplyCannotHold) {
  Recorder r;
  std::vector<uint8_t> capture;
  pld::JtagCommands commands(r.link, pld::kXc95FiveVoltScan, capture);
  const Bytes data(65, 0);
  EXPECT_THROW(commands.Scan(4, 65 * 8, data), std::length_error);
  EXPECT_TRUE(r.transport.writes.empty());
}

// ---- Delays ------------------------------------------------------------------------

TEST(JtagDelay, QuantisesAsTheWindowsDoAndNeverWaitsShort) {
  struct Case {
    pld::DelayPolicy policy;
    int64_t micros;
    std::vector<Bytes> writes;  // bulk writes, the last flushed by the test
    std::vector<std::string> shown;
    int64_t counted;
  } cases[] = {
      // RUNTEST 2, 25, 250 and 25,000 of the player (4 us per clock).
      {pld::kPlayerDelay, 8, {}, {}, 0},
      {pld::kPlayerDelay, 100, {Bytes(10, OpWait10us)}, {}, 100},
      {pld::kPlayerDelay, 1000, {{OpWait1ms}}, {}, 1000},
      {pld::kPlayerDelay, 100000, {{OpWait100ms}}, {"100 mS"}, 100000},
      // Under 100 us: 10 us steps, not the 00h filler (which is no 10 us).
      {pld::kPlayerDelay, 40, {Bytes(4, OpWait10us)}, {}, 40},
      // What the top range leaves goes into the smaller steps.
      {pld::kPlayerDelay, 25000, {{OpWait10ms, OpWait10ms, OpWait1ms, OpWait1ms, OpWait1ms, OpWait1ms, OpWait1ms}},
       {"10 mS", "20 mS"}, 25000},
      {pld::kPlayerDelay, 250000, {{OpWait100ms}, {OpWait100ms}, {OpWait10ms, OpWait10ms, OpWait10ms, OpWait10ms, OpWait10ms}},
       {"100 mS", "200 mS", "210 mS", "220 mS", "230 mS", "240 mS", "250 mS"}, 250000},
      // The CPLD windows: 10 ms steps flushed one by one, the step count shown.
      {pld::kCpldDelay, 30000, {{OpWait10ms}, {OpWait10ms}, {OpWait10ms}}, {"0", "1", "2"}, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.micros);
    Recorder r;
    jtagtest::Reporter report;
    pld::DelayQuantiser delay(r.link, c.policy, &report);
    delay.Wait(c.micros);
    r.link.FlushQueue();
    EXPECT_EQ(r.transport.writes, c.writes);
    EXPECT_EQ(report.statuses, c.shown);
    EXPECT_EQ(delay.Micros(), c.counted);
  }
}

}  // namespace jtag_scan
}  // namespace
