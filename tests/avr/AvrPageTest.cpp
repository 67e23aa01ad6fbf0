// The page-mode command stream, byte for byte as it leaves the program: one
// transfer per page, the page's high address byte under BS1, a PAGEL pulse
// per word (per byte on the EEPROM), the WR pulse with BS1 low and the page
// wait; the fuse/lock read's byte selects, its three samples in one transfer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FreshLink.h"
#include "families/avr/AvrPage.h"
#include "families/common/Operation.h"
#include "proto/Commands.h"

namespace {

// One transfer as events: "L4+" line 4 set, "L4-" cleared, "D12" port 0
// byte, "S" a sample, "W1" a 1 ms wait, "F" other waits and starts.
std::vector<std::string> Events(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> out;
  char b[16];
  for (size_t i = 0; i < bytes.size();) {
    const uint8_t op = bytes[i];
    if (op == 0x00) { ++i; continue; }
    if (op == OpFpgaWrite && i + 2 < bytes.size()) {
      std::snprintf(b, sizeof b, "L%d%c", bytes[i + 2] & 0x7F, bytes[i + 2] & 0x80 ? '+' : '-');
      out.push_back(b);
      i += 3;
    } else if (op == OpPortWrite && i + 1 < bytes.size()) {
      std::snprintf(b, sizeof b, "D%02X", bytes[i + 1]);
      out.push_back(b);
      i += 2;
    } else if (op == OpCtlWrite) {
      out.push_back("C");
      i += 4;
    } else {
      out.push_back(op == OpSample1 ? "S" : op == OpWait1ms ? "W1" : "F");
      ++i;
    }
  }
  return out;
}

int Count(const std::vector<std::string>& ev, const std::string& what) {
  return int(std::count(ev.begin(), ev.end(), what));
}

struct PageCase {
  int flashLast, page, waitMs;
};

TEST(AvrPageStream, FlashPagesOneTransferEachWithPagelPerWordAndTheirWait) {
  for (const PageCase c : {PageCase{0xFF, 64, 5}, PageCase{0x1FFFF, 256, 10}}) {
    SCOPED_TRACE(c.page);
    avrtest::FreshLink fresh;
    auto& rec = fresh.usb;
    std::vector<uint8_t> buffer(size_t(c.flashLast) + 1);
    for (size_t a = 0; a < buffer.size(); ++a) buffer[a] = uint8_t(a * 3);
    avr::ProtocolFlags flags;
    flags.startSequences = true;
    flags.readyWait = false;
    avr::FpgaLineTransport t(fresh.link);
    avr::AvrParallelProtocol proto(t, flags);
    std::vector<int> shown;
    avr::WriteFlashPages(proto, {c.flashLast, 0}, buffer, c.page, c.waitMs, [&](int a) { shown.push_back(a); });
    const int pages = (c.flashLast + 1) / c.page;
    ASSERT_EQ(int(rec.writes.size()), pages);
    ASSERT_EQ(int(shown.size()), pages);
    for (int n = 0; n < pages; n += pages - 1) {
      const std::vector<std::string> ev = Events(rec.writes[size_t(n)]);
      const int a = n * c.page;
      EXPECT_EQ(Count(ev, "L9+"), c.page / 2);  // PAGEL per word
      // The page's address high byte goes out with BS1 high, first thing.
      const auto hi = std::find(ev.begin(), ev.end(), [&] {
        char b[8];
        std::snprintf(b, sizeof b, "D%02X", (a >> 9) & 0xFF);
        return std::string(b);
      }());
      ASSERT_NE(hi, ev.end());
      EXPECT_EQ(*std::find(ev.begin(), hi, "L4+"), "L4+");
      // Ends: BS1 low, WR low, WR high, then the page wait of 1 ms steps.
      std::vector<std::string> tail(ev.end() - (4 + c.waitMs), ev.end());
      std::vector<std::string> want = {"L4-", "L3-", "L3+"};
      for (int i = 0; i < c.waitMs; ++i) want.push_back("W1");
      EXPECT_EQ(std::vector<std::string>(tail.begin() + 1, tail.end()), want);
      EXPECT_EQ(shown[size_t(n)], a);
    }
    // The write command once, at the start.
    const std::vector<std::string> first = Events(rec.writes[0]);
    EXPECT_EQ(*std::find_if(first.begin(), first.end(), [](const std::string& e) { return e[0] == 'D'; }), "D10");
  }
}

TEST(AvrPageStream, EepromPagesLoadTheHighByteEveryPageAndPagelPerByte) {
  avrtest::FreshLink fresh;
  auto& rec = fresh.usb;
  const avr::AvrMemoryLayout layout{0x1FFF, 0x1FF};
  const std::vector<uint8_t> buffer(0x2200, 0x5A);
  avr::ProtocolFlags flags;
  avr::FpgaLineTransport t(fresh.link);
  avr::AvrParallelProtocol proto(t, flags);
  avr::WriteEepromPages(proto, layout, buffer, 4, 5, {}, {});
  ASSERT_EQ(rec.writes.size(), 128u);
  for (size_t n : {size_t(0), size_t(64), size_t(127)}) {
    const std::vector<std::string> ev = Events(rec.writes[n]);
    EXPECT_EQ(Count(ev, "L9+"), 4);
    // BS1 high, address high byte (0 or 1), BS1 low.
    const auto bs1 = std::find(ev.begin(), ev.end(), "L4+");
    ASSERT_NE(bs1, ev.end());
    EXPECT_EQ(*(bs1 + 3), n < 64 ? "D00" : "D01");
    EXPECT_EQ(Count(ev, "W1"), 5);
  }
}

TEST(AvrPageStream, FuseReadSelectsLowHighLockByBs1AndBs2InOneTransfer) {
  avrtest::FreshLink fresh;
  avr::ProtocolFlags flags;
  avr::FpgaLineTransport t(fresh.link);
  avr::AvrParallelProtocol proto(t, flags);
  avr::ReadFuseLowHighLock(proto);
  fresh.link.FlushQueue();
  ASSERT_EQ(fresh.usb.writes.size(), 1u);
  // The selects (BS1, BS2) standing at each sample.
  const std::pair<const char*, const char*> selects[] = {{"L4-", "L10-"}, {"L4+", "L10+"}, {"L4+", "L10-"}};
  const std::vector<std::string> ev = Events(fresh.usb.writes[0]);
  std::string bs1, bs2;
  size_t sample = 0;
  for (const std::string& e : ev) {
    if (e == "L4-" || e == "L4+") bs1 = e;
    if (e == "L10-" || e == "L10+") bs2 = e;
    if (e != "S") continue;
    ASSERT_LT(sample, 3u);
    EXPECT_EQ(bs1, selects[sample].first) << sample;
    EXPECT_EQ(bs2, selects[sample].second) << sample;
    ++sample;
  }
  EXPECT_EQ(sample, 3u);
}

TEST(AvrPageStream, PagesOutsideTheBufferAreRefused) {
  avrtest::FreshLink fresh;
  avr::ProtocolFlags flags;
  avr::FpgaLineTransport t(fresh.link);
  avr::AvrParallelProtocol proto(t, flags);
  const std::vector<uint8_t> buffer(0x300, 0xFF);
  EXPECT_THROW(avr::WriteFlashPages(proto, {0xFF, 0}, buffer, 0, 5, {}), family::OperationFailed);
  // The EEPROM's last page would end one byte past the buffer.
  EXPECT_THROW(avr::WriteEepromPages(proto, {0x1FF, 0xFF}, std::span(buffer).first(0x2FF), 4, 5, {}, {}),
               family::OperationFailed);
}

}  // namespace
