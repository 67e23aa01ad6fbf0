// The serial memories' busy checks queued on the programmer: each write
// waits on the programmer (the window's wait, the part's write time, or the
// programmer's own wait on a ready pin), its busy check rides in the reply
// with the writes after it, and a reply comes back per 64 checks, not per
// page or word; a chip still busy past its part's longest time fails the
// write with ErrorFlag 1 and the supplies off, on every serial engine.
#include "SerialFixture.h"
#include "support/LongTransfers.h"
#include "families/memory/SerialTexts.h"
#include "sim/I2cEeprom.h"
#include "sim/MicrowireEeprom.h"
#include "sim/SpiMemory.h"
#include "sim/ThreeWireChip.h"

namespace {

using serialtest::SerialBench;
namespace op = family::op;
namespace text = memory::serialtext;

class SerialBusy : public SerialBench {
 protected:
  std::vector<uint8_t> ChipBytes() {
    const auto m = chip->memories()[0];
    std::vector<uint8_t> bytes(m.cells);
    for (uint32_t a = 0; a < m.cells; ++a) bytes[a] = uint8_t(m.read(a));
    return bytes;
  }
};

// The three-wire words without "dly=": the window's own wait (1 ms) is far
// below the parts' 5 ms write, so each word waits on the chip's ready
// signal; Auto passes and no instruction reaches a busy chip.
TEST_F(SerialBusy, ThreeWireWordsWithoutDlyWaitForTheChip) {
  const char* lines[][2] = {{"AK6420", "SER AKM AK6420 NODLY,AK64SCI 1 len=512 vcc=5000"},
                            {"AK6420AF", "SER AKM AK6420AF NODLY,AK64SCI 2 len=512 vcc=5000"},
                            {"BR9016", "SER ROHM BR9016 NODLY,BR90 1 len=2048 vcc=5000"}};
  for (const auto& [part, line] : lines) {
    SCOPED_TRACE(line);
    TProfiledWindow* w = Open(part, line);
    ASSERT_NE(w, nullptr);
    const uint32_t bytes = uint32_t(chip->memories()[0].cells) * 2;
    LoadHex(Pattern(bytes, 9));
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
  }
}

// A write's busy checks come back 64 to a reply: the replies of a write
// are the units written over 64 (and a few), never one a unit.
TEST_F(SerialBusy, AWriteReadsOneReplyPerSixtyFourBusyChecks) {
  struct Case {
    const char* part;
    const char* listing;
    int units;  // pages, words or bytes the write takes, each with its busy check
  } cases[] = {
      {"AT25256", "SER ATMEL AT25256,AT25SPI 1 len=32768 pag=64 dly=3 vcc=5000", 512},
      {"AT25F512A", "SER ATMEL AT25F512A,ACTRANS25 2 len=65536 pag=128 dly=8 era=2000 vcc=3300", 512},
      {"AT93C86", "SER ATMEL AT93C86,P93 8", 2048},
      {"AT24C512", "SER ATMEL AT24C512,P24 10", 1024},
      {"X5045", "SER XICOR X5045,X5045 1", 512},
      {"BR9016", "SER ROHM BR9016,BR90 1 len=2048 dly=9 vcc=5000", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    TProfiledWindow* w = Open(c.part, c.listing);
    ASSERT_NE(w, nullptr);
    const uint32_t cells = chip->memories()[0].cells, bytes = cells * (chip->memories()[0].cellBits > 8 ? 2 : 1);
    const std::vector<uint8_t> image = Pattern(bytes, 13);
    LoadHex(image);
    p().resetCounters();
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    // One reply more: the status read that looks for protected blocks first.
    EXPECT_LE(p().counters().readTransfers, uint64_t(c.units / 64 + 3)) << "replies of " << c.units << " checks";
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    w->Run(op::Verify);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  }
}

// Verify takes each 64-byte chunk's reply twice (the programmer sends the
// same reply again) and asks for both in one transfer: a transfer out per
// chunk, not two, and the chunk's last byte still compared.
TEST_F(SerialBusy, VerifyAsksForBothRepliesOfAChunkInOneTransfer) {
  TProfiledWindow* w = Open("AT25256", "SER ATMEL AT25256,AT25SPI 1 len=32768 pag=64 dly=3 vcc=5000");
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = Pattern(0x8000, 21);
  LoadHex(image);
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  p().resetCounters();
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // 512 chunks and the supply switching's own transfers (about 40).
  EXPECT_LE(p().counters().writeTransfers, uint64_t(512 + 64)) << "512 chunks";
  EXPECT_GE(p().counters().readTransfers, uint64_t(2 * 512)) << "both replies read";
  DataBuffer[0x7FFF] = uint8_t(image[0x7FFF] ^ 0x01);
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "校对出错！");
  EXPECT_TRUE(SuppliesOff());
}

// A page whose write outlasts the window's wait (but not the part's
// longest time): its status says busy, the write waits for it, and the
// pages sent after it to the busy chip, which it ignored, go again.
TEST_F(SerialBusy, APageStillBusyAfterTheWaitIsWaitedForAndThePagesAfterItGoAgain) {
  TProfiledWindow* w = Open("AT25256", "SER ATMEL AT25256,AT25SPI 1 len=32768 pag=64 dly=3 vcc=5000");
  ASSERT_NE(w, nullptr);
  chip.as<sim::SpiMemory>()->writeNs = 8000000;  // 8 ms against the window's 5 ms, inside the 10 ms
  const std::vector<uint8_t> image = Pattern(0x8000, 17);
  LoadHex(image);
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(ChipBytes(), image);
  EXPECT_TRUE(SuppliesOff());
}

// A chip that never ends its write cycle: every serial engine fails the
// write after the part's longest time, ErrorFlag 1, the supplies off.
TEST_F(SerialBusy, AChipBusyPastItsLongestTimeFailsTheWriteOnEveryEngine) {
  const char* parts[][2] = {
      {"AK6420", "SER AKM AK6420,AK64SCI 1 len=512 dly=9 vcc=5000"},  // three-wire words
      {"BR9016", "SER ROHM BR9016,BR90 1 len=2048 dly=9 vcc=5000"},
      {"AT24C02", "SER ATMEL AT24C02,P24 2"},                         // I2C
      {"X24C01", "SER XICOR X24C01,P24 12"},
      {"X5045", "SER XICOR X5045,X5045 1"},                           // X5045
      {"AT93C86", "SER ATMEL AT93C86,P93 8"},                         // Microwire
      {"AT25256", "SER ATMEL AT25256,AT25SPI 1 len=32768 pag=64 dly=3 vcc=5000"},  // SPI page
      {"SST25VF040B", "SER SST SST25VF040B,SST25 1 len=524288 vcc=3300"},          // SPI byte
  };
  for (const auto& [part, line] : parts) {
    SCOPED_TRACE(line);
    TProfiledWindow* w = Open(part, line);
    ASSERT_NE(w, nullptr);
    LoadHex(Pattern(256, 2));
    chip->setNeverFinishes(true);
    ErrorFlag = 0;
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), text::kWriteTimeout);
    EXPECT_TRUE(SuppliesOff());
  }
}

// The rows whose write waits come from the device list ("dly=", "wrt="),
// each with a long one: between the units written (twenty-odd ms each, 64
// to a reply) and inside one unit (a wait of its own longer than the link's
// time-out), no transfer carries more programmer time than the link waits
// for its reply, and the write still programs the chip.
struct LongWaitRow {
  const char* part;
  const char* line;
};
const LongWaitRow kLongWaitRows[] = {
    {"AK6420", "SER AKM AK6420 DLY20,AK64SCI 1 len=512 dly=20 vcc=5000"},
    {"AK6420", "SER AKM AK6420 DLY1100,AK64SCI 1 len=512 dly=1100 vcc=5000"},
    {"BR9016", "SER ROHM BR9016 DLY20,BR90 1 len=2048 dly=20 vcc=5000"},
    {"AT25040", "SER ATMEL AT25040 DLY20,AT25SPI 1 len=512 pag=8 dly=20 vcc=5000"},
    {"AT25040", "SER ATMEL AT25040 DLY1100,AT25SPI 1 len=512 pag=8 dly=1100 vcc=5000"},
    {"M25P05A", "SER ST M25P05A DLY20,ACTRANS25 1 len=65536 pag=256 dly=20 era=1000 vcc=3300"},
    {"AT24C02", "SER ATMEL AT24C02 DLY20,P24 2 dly=20"},
    {"AT24C01A", "SER ATMEL AT24C01A DLY600,P24 1 dly=600"},
    {"M93S46", "SER ST M93S46 WRT20,ST93S 1 wrt=20"},
    {"M93S46", "SER ST M93S46 WRT1100,ST93S 1 wrt=1100"},
};

std::vector<std::string> LongWaitLines() {
  std::vector<std::string> lines;
  for (const LongWaitRow& r : kLongWaitRows) lines.push_back(r.line);
  return lines;
}

class SerialLongWaits : public SerialBench {
 public:
  SerialLongWaits() : SerialBench(serialtest::SerialDeviceList(LongWaitLines()), sim::Model::Drux) {}
};

TEST_F(SerialLongWaits, ALongDeviceListWaitGoesInTransfersTheLinkWaitsFor) {
  for (const auto& [part, line] : kLongWaitRows) {
    SCOPED_TRACE(line);
    TProfiledWindow* w = Open(part, line);
    ASSERT_NE(w, nullptr);
    const auto m = chip->memories()[0];
    const uint32_t bytes = m.cells * (m.cellBits > 8 ? 2 : 1);
    const std::vector<uint8_t> image = Pattern(bytes, 3);
    LoadHex(image);
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    testsupport::ExpectNoLongTransfers(p());
    std::vector<uint8_t> held;
    for (uint32_t i = 0; i < m.cells; ++i) {
      held.push_back(uint8_t(m.read(i)));
      if (m.cellBits > 8) held.push_back(uint8_t(m.read(i) >> 8));
    }
    EXPECT_EQ(held, image);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    p().clearLongTransfers();
  }
}

}  // namespace
