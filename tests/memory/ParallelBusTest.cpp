// The bytes the parallel-bus helper and the EPROM window put on the wire.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <optional>
#include <string>
#include <cstdio>
#include <vector>

#include "MemoryFixture.h"
#include "families/memory/ParallelBus.h"

namespace {

// The queued bytes without the 00h filler of the packet rule.
std::vector<uint8_t> Queued() {
  std::vector<uint8_t> q(CommandQueue, CommandQueue + CommandQueueLength);
  std::erase(q, uint8_t(0));
  return q;
}

struct QueueOnly : ::testing::Test {
  void SetUp() override {
    lnk::DiscardQueue();
    TVi3::Model = ModelDrux;
  }
  void TearDown() override {
    lnk::DiscardQueue();
    TVi3::Model = ModelNone;
  }
};

TEST_F(QueueOnly, AddressOutputFollowsTheMapAndTheOrMask) {
  struct Case {
    int32_t address, orMask;
    const memory::AddressMap* map;
    std::vector<uint8_t> bytes;
  } cases[] = {
      // 29F040, address 0: port 1 00h, A8..A18 low, then WE# high.
      {0, int32_t(0xFFF80000), &memory::kFlash32Map,
       {0x11, 0x00 /*dropped*/, 0x09, 31, 0x09, 30, 0x09, 27, 0x09, 29, 0x09, 8, 0x09, 32, 0x09, 33, 0x09, 7, 0x09, 6,
        0x09, 34, 0x09, 5, 0x08, 35}},
      // 29F256: A15..A18 (pins 7, 6, 34, 5) forced high.
      {0x1234, int32_t(0xFFFF8000), &memory::kFlash32Map,
       {0x11, 0x2C, 0x09, 31, 0x08, 30, 0x09, 27, 0x09, 29, 0x08, 8, 0x09, 32, 0x09, 33, 0x08, 7, 0x08, 6, 0x08, 34,
        0x08, 5, 0x08, 35}},
      // Address 1 sends 80h, address 80h sends 01h (EPROM map, no WE#).
      {1, 0, &memory::k28C256Map, {0x11, 0x80, 0x09, 31, 0x09, 30, 0x09, 27, 0x09, 29, 0x09, 8, 0x09, 32, 0x09, 7}},
      {0x80, 0, &memory::k28C256Map, {0x11, 0x01, 0x09, 31, 0x09, 30, 0x09, 27, 0x09, 29, 0x09, 8, 0x09, 32, 0x09, 7}},
  };
  for (const Case& c : cases) {
    lnk::DiscardQueue();
    memory::SetAddress(lnk::ProgramLink(), c.address, c.orMask, *c.map);
    std::vector<uint8_t> want = c.bytes;
    std::erase(want, uint8_t(0));
    EXPECT_EQ(Queued(), want) << std::hex << c.address;
  }
}

TEST_F(QueueOnly, JedecByteProgramIsThirtyEightBytesAndABlockFitsTheQueue) {
  memory::QueueJedecByteProgram(lnk::ProgramLink(), 0x12345, 0x5A, int32_t(0xFFF80000), memory::kFlash32Map);
  const std::vector<uint8_t> q(CommandQueue, CommandQueue + CommandQueueLength);
  EXPECT_EQ(q.size(), 38u);
  EXPECT_EQ(std::vector<uint8_t>(q.begin(), q.begin() + 6), (std::vector<uint8_t>{0x29, 0xAA, 0x2A, 0x55, 0x29, 0xA0}));
  EXPECT_EQ(std::vector<uint8_t>(q.end() - 6, q.end()), (std::vector<uint8_t>{0x12, 0x5A, 0x2B, 0, 0, 0}));
  lnk::DiscardQueue();
  for (int i = 0; i < 1024; ++i) memory::QueueJedecByteProgram(lnk::ProgramLink(), i, uint8_t(i), int32_t(0xFFF80000), memory::kFlash32Map);
  EXPECT_LT(CommandQueueLength, 65535);
}

TEST(HighVoltage, GoesOnlyOnRatedPinsAndTwoAtOnceNeedASecondPath) {
  const auto rated = [](int pin) { return pin == 28 || pin == 30; };
  struct Case {
    std::initializer_list<int> pins;
    bool together, secondPath;
    std::optional<std::string> refusal;
  } cases[] = {
      {{30}, false, false, std::nullopt},
      {{0, 30}, false, false, std::nullopt},
      {{5}, false, false, "插座第5脚不能加12V,操作取消!"},
      {{28, 35}, true, true, "插座第35脚不能加12V,操作取消!"},
      {{28, 30}, true, false, "本编程器不能同时在两个脚加12V,操作取消!"},
      {{28, 30}, true, true, std::nullopt},
      {{28, 30}, false, false, std::nullopt},  // one after the other
      {{30, 30}, true, false, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(memory::HighVoltageRefusal(rated, c.pins, c.together, c.secondPath), c.refusal);
}

// A transport that records what goes to the simulated programmer.
class TeeTransport : public lnk::Transport {
 public:
  explicit TeeTransport(lnk::Transport& inner) : inner_(inner) {}
  std::vector<uint8_t> bytes;
  bool attached() override { return inner_.attached(); }
  bool wasEverAttached() override { return inner_.wasEverAttached(); }
  int bulkWrite(std::span<const uint8_t> data) override {
    bytes.insert(bytes.end(), data.begin(), data.end());
    return inner_.bulkWrite(data);
  }
  int bulkRead(std::span<uint8_t> dest) override { return inner_.bulkRead(dest); }
  std::string describe() override { return inner_.describe(); }
  int checkDriver() override { return inner_.checkDriver(); }
  std::string driverVersion() override { return inner_.driverVersion(); }
  bool open() override { return inner_.open(); }

 private:
  lnk::Transport& inner_;
};

class EpromWire : public memtest::Bench {};

// One byte 5Ah on the block path of a 27C256 row with "最快": port 2,
// 10 us of data setup, CE# low, program pin (26) low, the AT27C256R's
// 100 us pulse as ten OpWait10us, program pin high, 10 us of data hold,
// next address.
TEST_F(EpromWire, BlockPathQueuesEachByteAsStated) {
  SeatPart<sim::ByteWideEprom>("AT27C256");
  Choose("ATMEL", "AT27C256R");
  ASSERT_NE(P27x, nullptr);
  DataBuffer[0] = 0x5A;
  P27x->Edit1->setText("0");
  P27x->Edit2->setText("0");
  P27x->Edit3->setText("1");
  TeeTransport tee(*transport);
  lnk::SetCurrentTransport(&tee);
  P27x->WriteClick();
  lnk::SetCurrentTransport(transport.get());
  EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
  std::vector<uint8_t> wire = tee.bytes;
  std::erase(wire, uint8_t(0));
  std::vector<uint8_t> byte = {0x12, 0x5A, 0x19, 0x09, 0x1A, 0x09, 0x1A};
  byte.insert(byte.end(), 10, 0x19);
  byte.insert(byte.end(), {0x08, 0x1A, 0x19, 0x28});
  EXPECT_NE(std::search(wire.begin(), wire.end(), byte.begin(), byte.end()), wire.end());
}

class FlashWire : public memtest::Bench {
 protected:
  // The bus image, the chip powered, CE# low: bus cycles straight from the test.
  lnk::Link& PowerUp() {
    lnk::Link& link = lnk::ProgramLink();
    link.LoadFpgaImage("vudorur.bit");
    link.SetGndPin(memory::kGndPin);
    link.SetVccMillivolts(5000);
    link.SetVccPin(36);
    link.SetBusDirection(memory::kWriteBusDirection);
    link.PinLow(memory::kCePin);
    link.PinHigh(memory::kOePin);
    return link;
  }
};

// The light byte program gives the chip the same write cycles (address and
// data at each WE# rising edge) as the full 38-byte form, for about 19
// queue bytes a byte and never fewer than 12.
TEST_F(FlashWire, LightByteProgramGivesTheChipTheSameCycles) {
  auto chip = SeatPart<sim::JedecFlash>("AM29F040");
  chip->setDelaysZero();  // the full form's three OpNop would meet a busy chip
  chip->recordCycles = true;
  lnk::Link& link = PowerUp();
  std::vector<int32_t> addresses = {0, 0x5555, 0x2AAA, 0x7FFFF, 0x40000, 0x3FFFF, 0x12345, 0x7FF00, 0x00080};
  for (int32_t k = 0; k < 1024; ++k) addresses.push_back(k * 0x201 % 0x80000);  // every A8..A18 pattern in turn
  const auto data = [](int32_t a) { return uint8_t(a * 7 + (a >> 8)); };
  const int32_t orMask = int32_t(0xFFF80000);

  // Both runs start from the same pins: the unlock of the first byte meets
  // the A15..A18 the host set before.
  memory::SetAddress(link, 0, orMask, memory::kFlash32Map);
  for (int32_t a : addresses) memory::QueueJedecByteProgram(link, a, data(a), orMask, memory::kFlash32Map);
  link.FlushQueue();
  const std::vector<sim::JedecFlash::WriteCycle> full = chip->cycles;
  chip->cycles.clear();

  memory::SetAddress(link, 0, orMask, memory::kFlash32Map);
  memory::JedecByteWriter writer(link, orMask);
  int64_t bytes = 0;
  for (size_t i = 0; i < addresses.size(); ++i) {
    const int before = link.QueueLength();
    writer.Program(addresses[i], data(addresses[i]), 7);
    if (i >= 9) bytes += link.QueueLength() - before;  // the 1,024 spread over the chip
  }
  link.FlushQueue();
  EXPECT_EQ(chip->cycles.size(), addresses.size() * 4);
  EXPECT_TRUE(chip->cycles == full);
  const double perByte = double(bytes) / 1024;
  EXPECT_GE(perByte, 12.0);
  EXPECT_LE(perByte, 21.0);
  std::printf("light byte program: %.2f queue bytes a byte\n", perByte);
  link.PowerOff();
}

// The status poll: done once DQ6 stands still; a program that failed (DQ5
// up, DQ6 still toggling) is the chip's own time-out; a chip that never
// ends is too long once the given time has passed.
TEST_F(FlashWire, StatusPollTellsDoneChipTimeOutAndTooLong) {
  auto chip = SeatPart<sim::JedecFlash>("AM29F040");
  lnk::Link& link = PowerUp();
  memory::JedecByteWriter writer(link, int32_t(0xFFF80000));
  const auto program = [&](int32_t a, uint8_t v) {
    link.SetBusDirection(memory::kWriteBusDirection);
    link.PinHigh(memory::kOePin);
    writer.Program(a, v, 0);
    return memory::PollEmbeddedOperation(link, 300, nullptr);
  };
  chip->slowBytes[0x100] = chip->timing().programMaxNs;
  EXPECT_EQ(program(0x100, 0x5A), memory::PollResult::Done);
  EXPECT_EQ(chip->array()[0x100], 0x5A);
  EXPECT_EQ(program(0x100, 0xFF), memory::PollResult::ChipTimeOut);  // a 0 cannot become 1
  memory::QueueJedecCycles(link, memory::kJedecReset);
  link.FlushQueue();
  EXPECT_FALSE(chip->busy());
  chip->setNeverFinishes(true);
  const double started = p().clock().nowMs();
  EXPECT_EQ(program(0x200, 0x00), memory::PollResult::TooLong);
  EXPECT_GE(p().clock().nowMs() - started, 300.0);
  expectedViolations = {"Vcc removed while busy"};  // the hung chip, switched off at the end
  link.PowerOff();
}

}  // namespace
