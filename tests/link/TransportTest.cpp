// Transport choice, the libusb transport without a programmer, and the udev
// rule that grants access to our product ids.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "link/Queue.h"
#include "app/ui/TransportChoice.h"
#include "link/Transport.h"
#include "link/UsbDeviceRecord.h"
#include "link/UsbTransport.h"
#include "sim/SimTransport.h"

namespace {

TEST(TransportChoice, SimPrefixSelectsTheSimulatedModelElseLibusb) {
  std::string error;
  auto t = app::CreateTransportFromSpec("sim:drux", &error);
  auto* s = dynamic_cast<sim::SimTransport*>(t.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->programmer().model(), sim::Model::Drux);
  EXPECT_TRUE(error.empty());

  t = app::CreateTransportFromSpec("sim:Bogus", &error);
  EXPECT_NE(dynamic_cast<lnk::UsbTransport*>(t.get()), nullptr);
  EXPECT_NE(error.find("Bogus"), std::string::npos);

  // A chip named after the model is seated; an unknown one falls back.
  error.clear();
  t = app::CreateTransportFromSpec("sim:zeph,chip=at27c512", &error);
  ASSERT_NE(dynamic_cast<sim::SimTransport*>(t.get()), nullptr);
  EXPECT_TRUE(error.empty()) << error;
  t = app::CreateTransportFromSpec("sim:Zeph,chip=NOPE", &error);
  EXPECT_NE(dynamic_cast<lnk::UsbTransport*>(t.get()), nullptr);
  EXPECT_NE(error.find("NOPE"), std::string::npos) << error;

  setenv("MARLIX_PROGRAMMER", "sim:WUX", 1);
  t = app::CreateTransportFromEnvironment();
  s = dynamic_cast<sim::SimTransport*>(t.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->programmer().model(), sim::Model::Wux);
  setenv("MARLIX_PROGRAMMER", "", 1);

  error.clear();
  t = app::CreateTransportFromSpec("", &error);
  EXPECT_NE(dynamic_cast<lnk::UsbTransport*>(t.get()), nullptr);
  EXPECT_TRUE(error.empty());
}

TEST(TransportChoice, CheckAndOpenAnswerOnTheCurrentTransport) {
  sim::SimTransport sim(sim::Model::Pelt);
  lnk::Transport* previous = lnk::SetCurrentTransport(&sim);
  EXPECT_EQ(CheckUsbDriver(), 0);
  EXPECT_EQ(OpenProgrammer(), 1);
  sim.programmer().faults().unplugged = true;
  EXPECT_EQ(OpenProgrammer(), 0);
  lnk::SetCurrentTransport(nullptr);
  EXPECT_EQ(CheckUsbDriver(), 1);
  EXPECT_EQ(OpenProgrammer(), 0);
  lnk::SetCurrentTransport(previous);
}

TEST(UsbTransport, StartsReportsNotConnectedAndShutsDown) {
  lnk::UsbTransport usb;
  const int driver = usb.checkDriver();
  if (driver == 1) {
    // No USB access layer here (no usbfs): still not connected, no crash.
    EXPECT_FALSE(usb.open());
    EXPECT_FALSE(usb.attached());
    GTEST_SKIP() << "libusb cannot start here";
  }
  EXPECT_EQ(driver, 0) << "libusb " << usb.driverVersion() << " is older than needed";
  EXPECT_TRUE(usb.started());
  EXPECT_TRUE(usb.eventThreadRunning());
  EXPECT_FALSE(usb.driverVersion().empty());
  // No programmer of ours is plugged in on a build machine.
  EXPECT_FALSE(usb.open());
  EXPECT_FALSE(usb.attached());
  EXPECT_FALSE(usb.wasEverAttached());
  uint8_t reply[64];
  EXPECT_EQ(usb.bulkRead(reply), 0);
  EXPECT_EQ(usb.bulkWrite(std::span<const uint8_t>(reply, 4)), 0);

  // Through the queue: the write is dropped, the read ends the operation.
  lnk::Transport* previous = lnk::SetCurrentTransport(&usb);
  QueueCmd1(0x07);
  EXPECT_NO_THROW(FlushQueue());
  EXPECT_THROW(ReadReply(), lnk::LinkError);
  lnk::SetCurrentTransport(previous);

  const auto start = std::chrono::steady_clock::now();
  usb.shutdown();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(60)) << "the event thread must stop promptly";
  EXPECT_FALSE(usb.eventThreadRunning());
  EXPECT_FALSE(usb.started());
  usb.shutdown();  // twice is harmless
}

TEST(UdevRule, GrantsSeatAccessToEachOfOurProductIds) {
  std::ifstream in(std::string(MARLIX_SOURCE_DIR) + "/udev/60-marlix.rules");
  ASSERT_TRUE(in) << "udev/60-marlix.rules is missing";
  const std::regex rule(
      R"re(SUBSYSTEM=="usb", ATTR\{idVendor\}=="([0-9a-f]{4})", ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
  std::set<int> products;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, rule)) << line;
    EXPECT_EQ(std::stoi(m[1], nullptr, 16), lnk::kUsbVendorId);
    products.insert(std::stoi(m[2], nullptr, 16));
  }
  EXPECT_EQ(products, std::set<int>(lnk::kUsbProductIds.begin(), lnk::kUsbProductIds.end()));
}

}  // namespace

namespace {

TEST(UsbDeviceRecord, ArrivalReportedTwiceIsKeptOnceAndProductOrderHolds) {
  lnk::UsbDeviceRecord r;
  int a = 0, b = 0, c = 0;  // stand-ins for device pointers
  EXPECT_TRUE(r.arrive(&a, lnk::kUsbProductIds[2]));
  EXPECT_FALSE(r.arrive(&a, lnk::kUsbProductIds[2])) << "enumeration and event both report it";
  EXPECT_TRUE(r.arrive(&b, lnk::kUsbProductIds[0]));
  EXPECT_TRUE(r.arrive(&c, 0x9999));  // not ours: never a candidate
  EXPECT_EQ(r.candidates(lnk::kUsbProductIds), (std::vector<const void*>{&b, &a}));

  // Only the open device leaving asks for a close, once.
  r.setOpen(&b);
  EXPECT_TRUE(r.leave(&a));
  EXPECT_FALSE(r.takeLost());
  EXPECT_TRUE(r.leave(&b));
  EXPECT_FALSE(r.leave(&b));
  EXPECT_TRUE(r.takeLost());
  EXPECT_FALSE(r.takeLost());
  EXPECT_EQ(r.open(), nullptr);
  EXPECT_TRUE(r.candidates(lnk::kUsbProductIds).empty());
  // Replugged: recorded again.
  EXPECT_TRUE(r.arrive(&b, lnk::kUsbProductIds[0]));
  EXPECT_EQ(r.clear().size(), 2u);
  EXPECT_EQ(r.size(), 0u);
}

}  // namespace
