// Supply, pin and register primitives: the exact bytes each sends, when it
// flushes, and the models' bit-7 and ground-pin rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "link/ui/Com.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/Queue.h"
#include "link/Session.h"
#include "platform/Clock.h"
#include "support/RecordingTransport.h"
#include "support/ScriptedDialogs.h"

namespace {
namespace primitives {

using Bytes = std::vector<uint8_t>;

class Primitives : public ::testing::Test {
 protected:
  std::function<void()> hook_;
  void SetUp() override {
    lnk::DiscardQueue();
    saved_ = TVi3::Model;
    TVi3::Connected = 1;
    // The link alone: no program hook sends supplies-off after a refusal.
    hook_ = std::move(lnk::ProgramSession().failureHook);
  }
  void TearDown() override {
    lnk::ProgramSession().failureHook = std::move(hook_);
    lnk::DiscardQueue();
    TVi3::Model = saved_;
    TVi3::Connected = 0;
  }
  Bytes queued() const { return Bytes(CommandQueue, CommandQueue + CommandQueueLength); }

  testsupport::RecordingTransport usb;
  ProgrammerModel saved_ = ModelNone;
};

struct TraceCase {
  const char* what;
  ProgrammerModel model;
  std::function<void()> call;
  std::vector<Bytes> writes;  // each bulk write, in order
  Bytes left;                 // still queued afterwards
};

TEST_F(Primitives, ByteExactTraces) {
  const TraceCase cases[] = {
      // Bit 7 of the Vpp pin is cleared below Sarn and kept on Sarn.
      {"Vpp pin 0x85 on Drux", ModelDrux, [] { TVi3::SetVppPin(0x85); }, {{0x0E, 0x1A, 0x05, 0x00, 0x0E, 0x14, 0x05, 0x00}}, {}},
      {"Vpp pin 0x85 on Sarn", ModelSarn, [] { TVi3::SetVppPin(0x85); }, {{0x0E, 0x1A, 0x05, 0x00, 0x0E, 0x14, 0x85, 0x00}}, {}},
      // Pseudo ground pin 100: a plain value before Drux, pins 11 and 30 after.
      {"GND 100 on Zeph", ModelZeph, [] { TVi3::SetGndPin(100); }, {{0x0E, 0x16, 100, 0x00}}, {0x09, 100}},
      {"GND 100 on Drux", ModelDrux, [] { TVi3::SetGndPin(100); },
       {{0x0E, 0x16, 11, 0x00}, {0x0E, 0x16, 0x9E, 0x00}}, {}},
      // Quib grounds pin 24 through its FPGA image: queued, nothing sent.
      {"GND 24 on Quib", ModelQuib, [] { TVi3::SetGndPin(24); }, {}, {0x0A, 0x1D, 0x06}},
      {"GND 24 on Drux", ModelDrux, [] { TVi3::SetGndPin(24); }, {{0x0E, 0x16, 24, 0x00}}, {0x09, 24}},
      // Pin 0 first opens the FPGA ground switch, on every model.
      {"GND 0 on Zeph", ModelZeph, [] { TVi3::SetGndPin(0); }, {{0x0A, 0x1D, 0x86}, {0x0E, 0x16, 0x00, 0x00}}, {}},
      // Levels in 100 mV, truncated toward zero.
      {"Vcc 3300", ModelZeph, [] { TVi3::SetVccMillivolts(3300); }, {{0x0E, 0x13, 33, 0x00}, {0x1B}}, {}},
      {"Vcc 4999", ModelZeph, [] { TVi3::SetVccMillivolts(4999); }, {{0x0E, 0x13, 49, 0x00}, {0x1B}}, {}},
      {"Vpp 12750", ModelZeph, [] { TVi3::SetVppMillivolts(12750); },
       {{0x0E, 0x12, 0x00, 0x00}, {0x1B}, {0x0E, 0x12, 127, 0x00}}, {0x1B}},
      {"Vpp 25500", ModelSarn, [] { TVi3::SetVppMillivolts(25500); },
       {{0x0E, 0x12, 0x00, 0x00}, {0x1B}, {0x0E, 0x12, 255, 0x00}}, {0x1B}},
      // A supply pin's driver is released in the switch's own transfer.
      // Vcc pin: register, then a wait and the pin high (into the released
      // driver's latch) stay queued.
      {"Vcc pin 36", ModelZeph, [] { TVi3::SetVccPin(36); }, {{0x0E, 0x1A, 36, 0x00, 0x0E, 0x15, 36, 0x00}}, {0x1B, 0x08, 36}},
      {"Vcc pin 0", ModelZeph, [] { TVi3::SetVccPin(0); }, {{0x0E, 0x15, 0x00, 0x00}}, {0x1B}},
      // Sarn routes Vpp through the Vcc-pin register.
      {"route Vpp 5 on Sarn", ModelSarn, [] { RouteVppToPin(5); }, {{0x0E, 0x1A, 0x05, 0x00, 0x0E, 0x15, 0x85, 0x00}}, {0x1B, 0x08, 0x85}},
      {"route Vpp 5 on Zeph", ModelZeph, [] { RouteVppToPin(5); }, {{0x0E, 0x1A, 0x05, 0x00, 0x0E, 0x14, 0x05, 0x00}}, {}},
      // Second Vpp path: 12 V first except on Sarn.
      {"Vpp2 40 on Sarn", ModelSarn, [] { TVi3::SetVpp2Pin(40); }, {{0x08, 40}, {0x0E, 0x1A, 40, 0x00, 0x0E, 0x20, 40, 0x00}, {0x1B}}, {}},
      {"Vpp2 40 on Zeph", ModelZeph, [] { TVi3::SetVpp2Pin(40); },
       {{0x0E, 0x12, 0, 0}, {0x1B}, {0x0E, 0x12, 120, 0}, {0x1B, 0x08, 40}, {0x0E, 0x1A, 40, 0x00, 0x0E, 0x20, 40, 0x00}, {0x1B}}, {}},
      // Pull: FPGA register on the older models, controller elsewhere.
      {"pull low on Quib", ModelQuib, [] { TVi3::SetPinPull(0); }, {{0x0A, 0x04, 0x04}}, {}},
      {"pull low on Zeph", ModelZeph, [] { TVi3::SetPinPull(0); }, {{0x0E, 0x28, 0x00, 0x00}}, {}},
      // Queued-only commands send nothing until the next flush.
      {"bus direction 7", ModelZeph, [] { TVi3::SetBusDirection(7); }, {}, {0x0E, 0x19, 7, 0}},
      {"bus pair", ModelZeph, [] { TVi3::WriteBusPair(0xAA, 0x55); }, {}, {0x12, 0xAA, 0x2B, 0x12, 0x55, 0x2B}},
      {"scan mode", ModelZeph, [] { TVi3::SetScanMode(1); }, {{0x0A, 0x1B, 0xFF}}, {}},
      {"release pin 12", ModelZeph, [] { TVi3::SetPinReleased(12, 1); }, {{0x0E, 0x1A, 12, 0}}, {}},
      {"aux line set", ModelZeph, [] { FpgaAuxLineSet(3); FpgaLineClear(2); SetPinLevel(0, 7); },
       {}, {0x0A, 0x1D, 0x83, 0x0A, 0x12, 0x02, 0x09, 7}},
      {"power on defaults", ModelZeph, [] { TVi3::PowerOnDefaults(); },
       {{0x0E, 0x19, 15, 0}, {0x0E, 0x17, 0, 0}, {0x0E, 0x16, 0, 0}}, {}},
  };
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.what);
    TVi3::Model = c.model;
    lnk::DiscardQueue();
    // Each case from a socket with no supply and no pin high.
    lnk::Session& s = lnk::ProgramSession();
    s.vccSwitchPins = s.vppSwitchPins = s.releasedForSupply = s.pinsDrivenHigh = s.vccDriverPins = 0;
    s.vpp2PinSet = s.clockPinSet = 0;
    usb.writes.clear();
    c.call();
    EXPECT_EQ(usb.writes, c.writes);
    EXPECT_EQ(queued(), c.left);
  }
}

TEST_F(Primitives, QueuedCommandsLeaveBeforeASupplyChange) {
  TVi3::Model = ModelZeph;
  TVi3::PinHigh(3);
  TVi3::SetBusDirection(7);
  EXPECT_TRUE(usb.writes.empty());
  TVi3::SetVppPin(0);
  ASSERT_EQ(usb.writes.size(), 2u);
  EXPECT_EQ(usb.writes[0], (Bytes{0x08, 3, 0x0E, 0x19, 7, 0}));
  EXPECT_EQ(usb.writes[1], (Bytes{0x0E, 0x14, 0, 0}));
}

TEST_F(Primitives, ReadsEndInOneReply) {
  TVi3::Model = ModelZeph;
  usb.reply({1});
  EXPECT_EQ(TVi3::ReadPin(17), 1);
  EXPECT_EQ(usb.allBytes(), (Bytes{0x17, 17, 0x07}));
  usb.writes.clear();
  usb.reply({0x42});
  EXPECT_EQ(TVi3::Query(0x03), 0x42);
  EXPECT_EQ(usb.allBytes(), (Bytes{0x03, 0x07}));
  // No answer ends the operation, not the program.
  testsupport::ScriptedDialogs dialogs;
  ErrorFlag = 0;
  EXPECT_FALSE(lnk::RunGuarded([] { TVi3::ReadPin(1); }));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("Read USB bad!"));
}

TEST_F(Primitives, ValuesTheProgrammerCannotTakeAreRefused) {
  testsupport::ScriptedDialogs dialogs;
  const struct {
    ProgrammerModel model;
    std::function<void()> call;
    const char* says;
  } refused[] = {
      {ModelZeph, [] { TVi3::SetVppMillivolts(25600); }, "25600 mV"},
      {ModelZeph, [] { TVi3::SetVccMillivolts(-5); }, "-5 mV"},
      {ModelZeph, [] { TVi3::SetVccPin(41); }, "40 脚插座"},
      {ModelZeph, [] { TVi3::SetVccPin(0x85); }, "Vcc引脚 133"},  // bit 7 means nothing on a Zeph
      {ModelDrux, [] { TVi3::SetVppPin(49); }, "48 脚插座"},
      {ModelSarn, [] { TVi3::SetVppPin(0x80 | 49); }, "Vpp引脚 177"},
      {ModelZeph, [] { TVi3::SetGndPin(45); }, "GND引脚 45"},
      {ModelZeph, [] { TVi3::PinHigh(41); }, "引脚 41"},
      {ModelZeph, [] { TVi3::WritePort(6, 1); }, "端口 6"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.says);
    TVi3::Model = r.model;
    lnk::DiscardQueue();
    // After the last refusal's failure the next job's start drives every
    // socket pin again; that done, the refused value sends nothing.
    EXPECT_TRUE(lnk::RunGuarded([] {}));
    usb.writes.clear();
    dialogs.clear();
    ErrorFlag = 0;
    EXPECT_FALSE(lnk::RunGuarded(r.call));
    EXPECT_TRUE(usb.writes.empty()) << "nothing may reach the programmer";
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw(r.says)) << (dialogs.texts().empty() ? "" : dialogs.texts().back());
  }
  // The same values within range go through on a model that has them.
  TVi3::Model = ModelDrux;
  EXPECT_TRUE(lnk::RunGuarded([] { TVi3::SetVccPin(41); }));
  EXPECT_TRUE(lnk::RunGuarded([] { TVi3::SetGndPin(101); }));  // pseudo pin of the contact scan
}

TEST_F(Primitives, PowerOffTakesEverySocketPinLowInOneTransferBeforeVccGoes) {
  TVi3::Model = ModelZeph;
  // Nothing driven, no supply, no clock and no second Vpp path from before.
  lnk::Session& session = lnk::ProgramSession();
  session.vccDriverPins = session.pinsDrivenHigh = session.vccSwitchPins = session.vppSwitchPins = 0;
  session.releasedForSupply = 0;
  session.clockPinSet = 0;
  session.vpp2PinSet = 0;
  TVi3::PowerOff();
  // Vpp off, then pins 1 to 40 low in one transfer, then the Vcc pin off,
  // the wait, and the Vcc level to 0.
  const auto& w = usb.writes;
  const auto vccOff = std::find(w.begin(), w.end(), Bytes{0x0E, 0x15, 0, 0});
  ASSERT_NE(vccOff, w.end());
  ASSERT_GE(vccOff - w.begin(), 2);
  Bytes before;
  for (auto it = w.begin(); it != vccOff - 1; ++it) before.insert(before.end(), it->begin(), it->end());
  EXPECT_EQ(before, (Bytes{0x0E, 0x12, 0, 0, 0x1B, 0x0E, 0x12, 0, 0, 0x1B, 0x0E, 0x14, 0, 0}));
  Bytes pins = *(vccOff - 1);
  std::erase(pins, uint8_t(0));
  Bytes want;
  for (int pin = 1; pin <= 40; ++pin) want.insert(want.end(), {0x09, uint8_t(pin)});
  EXPECT_EQ(pins, want);
  EXPECT_EQ(std::vector<Bytes>(vccOff + 1, w.end()), (std::vector<Bytes>{{0x1B}, {0x0E, 0x13, 0, 0}, {0x1B}}));
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(VppMillivolts, 0);
}

// A chip fed through the Vpp driver: every other pin low while Vpp still
// feeds it, Vpp off after them; the next power-down has its usual order.
TEST_F(Primitives, AChipFedThroughVppHasItsPinsLowBeforeThatSupplyGoes) {
  TVi3::Model = ModelZeph;
  lnk::ProgramSession().vccDriverPins = 0;
  lnk::ProgramSession().clockPinSet = 0;
  lnk::ProgramSession().vpp2PinSet = 0;
  lnk::Link& link = lnk::ProgramLink();
  const Bytes vppOff = {0x0E, 0x14, 0, 0};
  const auto vppOffAt = [&] {
    const Bytes all = usb.allBytes();
    return std::search(all.begin(), all.end(), vppOff.begin(), vppOff.end()) - all.begin();
  };
  const auto pinLowAt = [&](int pin) {
    const Bytes all = usb.allBytes();
    const Bytes low = {0x09, uint8_t(pin)};
    return std::search(all.begin(), all.end(), low.begin(), low.end()) - all.begin();
  };
  link.FeedChipThroughVpp(8);
  link.PowerDown();
  const auto off = vppOffAt();
  ASSERT_LT(off, std::ptrdiff_t(usb.allBytes().size()));
  for (int pin : {1, 7, 9, 40}) EXPECT_LT(pinLowAt(pin), off) << "pin " << pin;
  EXPECT_GT(pinLowAt(8), off) << "the fed pin's own driver goes low after its supply";
  EXPECT_EQ(lnk::ProgramSession().vppFeedsChipPin, 0);

  usb.writes.clear();
  link.PowerDown();
  EXPECT_LT(vppOffAt(), pinLowAt(1)) << "the usual order once the fed chip is down";
}

TEST_F(Primitives, BitReverseTableAndDriveAllPins) {
  TVi3::Model = ModelZeph;
  TVi3::BuildBitReverseAndReset();
  EXPECT_EQ(BitReverseTable[0x01], 0x80);
  EXPECT_EQ(BitReverseTable[0x0F], 0xF0);
  EXPECT_EQ(BitReverseTable[0xA6], 0x65);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(BitReverseTable[BitReverseTable[i]], i);
  usb.writes.clear();
  lnk::DiscardQueue();
  TVi3::DriveAllPins(0);
  ASSERT_EQ(usb.writes.size(), 1u);
  Bytes low = usb.writes[0];
  // Pins 1 to 40 low, in order, in one transfer.
  ASSERT_EQ(low.size(), 80u);
  for (int pin = 1; pin <= 40; ++pin) {
    ASSERT_EQ(low[2 * (pin - 1)], 0x09);
    ASSERT_EQ(low[2 * (pin - 1) + 1], pin);
  }
}

TEST(Stopwatch, ElapsedSecondsOnTheMonotonicClock) {
  uint64_t now = 5000;
  platform::SetClockForTests([&] { return now; });
  StartStopwatch();
  now += 12345;
  std::string text;
  ElapsedText(text);
  EXPECT_EQ(text, "12.345秒");
  StopwatchStart = static_cast<int32_t>(now + 10);
  ElapsedText(text);
  EXPECT_EQ(text, "?");
  // Across the 32-bit wrap of the clock's low bits.
  now = 0xFFFFFF00u;
  StartStopwatch();
  now += 0x200;
  ElapsedText(text);
  EXPECT_EQ(text, "0.512秒");
  platform::SetClockForTests({});
}

}  // namespace primitives
}  // namespace
