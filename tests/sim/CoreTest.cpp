// Firmware core behaviour: replies across transfers, status, virtual time,
// counters, strict mode, configuration data, raw data bytes, faults, trace.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "proto/Commands.h"
#include "link/Queue.h"
#include "sim/Image.h"
#include "sim/UartLine.h"
#include "support/SimLink.h"
#include "support/TempDir.h"

namespace {

using testsupport::SimLink;

TEST(Reply, PendingBytesPersistAcrossTransfersUntilSendReply) {
  SimLink link(sim::Model::Xafo);
  QueueCmd3(OpFpgaWrite, 0x13, 0x42);
  QueueCmd2(OpFpgaRead, 0x13);
  FlushQueue();
  QueueCmd4(OpCtlWrite, CtlStatus, 0, 0);
  FlushQueue();
  QueueCmd2(OpPinRead, 7);  // released pin, pulled up
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 0x42);
  EXPECT_EQ(ReplyBuffer[1], 1) << "status byte 0: current within limit";
  EXPECT_EQ(ReplyBuffer[2], 1) << "status byte 1";
  EXPECT_EQ(ReplyBuffer[3], 1) << "pin level";
  // After a send, the next read command starts a new reply.
  QueueCmd2(OpPinRead, 7);
  QueueCmd2(OpPinLow, 7);
  QueueCmd2(OpPinRead, 7);
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 1);
  EXPECT_EQ(ReplyBuffer[1], 0);
  EXPECT_EQ(ReplyBuffer[2], 0);
}

TEST(Reply, StatusReportsOverCurrent) {
  SimLink link(sim::Model::Zeph);
  link.programmer().setOverCurrent(true);
  QueueCmd4(OpCtlWrite, CtlStatus, 0, 0);
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0] & 1, 0);
  EXPECT_EQ(ReplyBuffer[1] & 1, 0);
}

// The status of one supply alone: its own byte on the two-byte models, the
// one byte on the others.
TEST(Reply, EachSupplyReportsInItsOwnStatusByteOnTheTwoByteModels) {
  struct Case {
    sim::Model model;
    sim::Supply side;
    int byte0, byte1;
  };
  for (const Case& c : {Case{sim::Model::Zeph, sim::Supply::Vpp, 0, 1}, Case{sim::Model::Zeph, sim::Supply::Vcc, 1, 0},
                        Case{sim::Model::Pelt, sim::Supply::Vcc, 1, 0}, Case{sim::Model::Xafo, sim::Supply::Vpp, 0, 0},
                        Case{sim::Model::Xafo, sim::Supply::Vcc, 0, 0}}) {
    SimLink link(c.model);
    link.programmer().setOverCurrent(c.side, true);
    QueueCmd4(OpCtlWrite, CtlStatus, 0, 0);
    ReadReply();
    EXPECT_EQ(ReplyBuffer[0] & 1, c.byte0) << sim::ModelName(c.model);
    EXPECT_EQ(ReplyBuffer[1] & 1, c.byte1) << sim::ModelName(c.model);
  }
}

// A trip at the n-th rise: a supply switched on or raised counts, a pin
// moved at the same level does not; the fault holds until the supply goes
// off, and a 12 V step after a reported fault is counted.
TEST(Reply, AnOverCurrentTripsAtTheNthRiseAndHoldsUntilItsSupplyGoesOff) {
  SimLink link(sim::Model::Drux);
  sim::Programmer& p = link.programmer();
  const auto ctl = [](uint8_t fn, uint8_t a) {
    QueueCmd4(OpCtlWrite, fn, a, 0);
    FlushQueue();
  };
  const auto status = [] {
    QueueCmd4(OpCtlWrite, CtlStatus, 0, 0);
    ReadReply();
    return (ReplyBuffer[0] & 1) * 2 + (ReplyBuffer[1] & 1);
  };
  p.resetSupplyRises();
  p.tripAtRise(sim::Supply::Vpp, 2);
  ctl(CtlVppLevel, 50);
  ctl(CtlVppPin, 1);  // rise 1
  ctl(CtlVppPin, 2);  // moved, no rise
  EXPECT_EQ(status(), 3);
  ctl(CtlVccLevel, 50);
  ctl(CtlVccPin, 40);
  EXPECT_EQ(p.supplyRises(sim::Supply::Vpp), 1);
  EXPECT_EQ(p.supplyRises(sim::Supply::Vcc), 1);
  EXPECT_EQ(status(), 3);
  ctl(CtlVppLevel, 120);  // rise 2: Vpp trips
  EXPECT_EQ(status(), 1) << "Vpp's byte alone";
  EXPECT_EQ(p.highVoltageStepsAfterFault(), 0);
  ctl(CtlVppLevel, 125);
  EXPECT_EQ(p.highVoltageStepsAfterFault(), 1) << "a 12 V step after the fault was reported";
  EXPECT_EQ(status(), 1);
  ctl(CtlVppPin, 0);
  EXPECT_EQ(status(), 3) << "the trip ends with its supply";
  ctl(CtlVppPin, 1);  // rise 4: no trip
  EXPECT_EQ(status(), 3);
  ctl(CtlVppPin, 0);
  ctl(CtlVppPin, 1);  // rise 5, off again before any reply
  ctl(CtlVppPin, 0);
  // The status reply that first reports each rise's trip (0: none, the
  // supply went off first).
  std::vector<int> vpp;
  for (int n = 1; n <= 5; ++n) vpp.push_back(p.riseReportedBy(sim::Supply::Vpp, n));
  EXPECT_EQ(vpp, (std::vector<int>{1, 3, 4, 6, 0}));
  EXPECT_EQ(p.riseReportedBy(sim::Supply::Vcc, 1), 2);
}

// Any supply step after a trip counts, reported or not: 12 V onto A9 in
// the transfer after the tripping Vcc rise, a Vpp moved to another pin, a
// level raised, a rise after the tripped supply went off again. A step in
// the tripping transfer itself (a mode entry's Vcc and 12 V together) does
// not.
TEST(Reply, EverySupplyStepAfterATripCountsWhetherReportedOrNot) {
  SimLink link(sim::Model::Drux);
  sim::Programmer& p = link.programmer();
  const auto ctl = [](uint8_t fn, uint8_t a) {
    QueueCmd4(OpCtlWrite, fn, a, 0);
    FlushQueue();
  };
  ctl(CtlVppLevel, 120);
  ctl(CtlVccLevel, 50);
  p.resetSupplyRises();
  p.tripAtRise(sim::Supply::Vcc, 1);
  ctl(CtlVccPin, 36);  // trips
  EXPECT_EQ(p.supplyStepsAfterTrip(), 0);
  ctl(CtlVppPin, 30);  // 12 V onto A9, no status read
  EXPECT_EQ(p.supplyStepsAfterTrip(), 1);
  EXPECT_EQ(p.highVoltageStepsAfterFault(), 0) << "nothing was reported";
  ctl(CtlVppPin, 1);  // moved
  ctl(CtlVccLevel, 60);  // raised
  EXPECT_EQ(p.supplyStepsAfterTrip(), 3);
  ctl(CtlVccPin, 0);
  ctl(CtlVccPin, 36);  // on again after its trip ended
  EXPECT_EQ(p.supplyStepsAfterTrip(), 4);

  ctl(CtlVppPin, 0);
  ctl(CtlVccPin, 0);
  p.resetSupplyRises();
  p.tripAtRise(sim::Supply::Vcc, 1);
  QueueCmd4(OpCtlWrite, CtlVccPin, 36, 0);
  QueueCmd4(OpCtlWrite, CtlVppPin, 30, 0);
  FlushQueue();
  EXPECT_EQ(p.supplyStepsAfterTrip(), 0) << "one transfer";
  ctl(CtlVppPin, 0);
  ctl(CtlVccPin, 0);
  p.tripAtRise(sim::Supply::Vcc, 0);
}

// The contact scan raises the supplies in scan mode with no chip powered:
// no rise. The scan mode the connection's safe state leaves on ends with
// the next image's configuration, and a programmer without an FPGA has
// none: an operation's supply there rises, and trips, as anywhere.
TEST(Reply, ASupplyRisesOutsideTheContactScanModeOnly) {
  struct Case {
    const char* what;
    sim::Model model;
    bool imageAfter;  // an image configured after scan mode was set
    int rises;
  };
  for (const Case& c : {Case{"scan mode on: the contact scan", sim::Model::Drux, false, 0},
                        Case{"an image configured after it", sim::Model::Drux, true, 1},
                        Case{"the Wux, which has no FPGA", sim::Model::Wux, false, 1}}) {
    SimLink link(c.model, false);
    sim::Programmer& p = link.programmer();
    QueueCmd3(OpFpgaWrite, FpgaScanMode, 0xFF);
    FlushQueue();
    if (c.imageAfter) p.setImage(std::make_unique<sim::ImageModel>("family.bit"));
    p.resetSupplyRises();
    p.tripAtRise(sim::Supply::Vcc, 1);
    QueueCmd4(OpCtlWrite, CtlVccLevel, 50, 0);
    QueueCmd4(OpCtlWrite, CtlVccPin, 24, 0);
    QueueCmd4(OpCtlWrite, CtlStatus, 0, 0);
    ReadReply();
    EXPECT_EQ(p.supplyRises(sim::Supply::Vcc), c.rises) << c.what;
    // Byte 1 is Vcc's on the two-byte models; the Wux repeats its one byte.
    EXPECT_EQ(ReplyBuffer[1] & 1, c.rises == 1 ? 0 : 1) << c.what << ": the trip in the status reply";
  }
}

TEST(VirtualTime, WaitCommandsAdvanceTheClock) {
  SimLink link(sim::Model::Zeph);
  sim::Programmer& p = link.programmer();
  p.timing().perCommandNs = p.timing().perTransferNs = p.timing().perPacketNs = 0;
  const struct {
    uint8_t code;
    uint64_t ns;
  } waits[] = {{OpWaitPulse, 1000},       {OpWaitShort, 5000},       {OpWait10us, 10000},
               {OpWait1ms, 1000000},      {OpWait10ms, 10000000},    {OpWait100ms, 100000000}};
  uint64_t previous = 0;
  for (const auto& w : waits) {
    const uint64_t before = p.clock().nowNs();
    QueueCmd1(w.code);
    FlushQueue();
    const uint64_t took = p.clock().nowNs() - before;
    EXPECT_EQ(took, w.ns) << "code " << int(w.code);
    EXPECT_GT(took, previous) << "each wait is longer than the one before";
    previous = took;
  }
}

TEST(VirtualTime, CostsAndCountersShowTheRoundTrips) {
  SimLink link(sim::Model::Zeph);
  sim::Programmer& p = link.programmer();
  p.timing().perCommandNs = 100;
  p.timing().perTransferNs = 1000000;
  p.timing().perPacketNs = 0;
  for (int i = 0; i < 10; ++i) QueueCmd2(OpPinHigh, 3);
  ReadReply();
  EXPECT_EQ(p.counters().writeTransfers, 1u);
  EXPECT_EQ(p.counters().writeBytes, 21u);
  EXPECT_EQ(p.counters().readTransfers, 1u);
  EXPECT_EQ(p.counters().readBytes, 64u);
  EXPECT_EQ(p.counters().commands, 11u);
  EXPECT_EQ(p.clock().nowNs(), 2 * 1000000u + 11 * 100u);
  // A read with nothing to send times out after 1,000 ms of virtual time.
  uint8_t buf[64];
  EXPECT_EQ(UsbBulkRead(buf), 0);
  EXPECT_EQ(p.counters().failedReads, 1u);
  EXPECT_EQ(p.clock().nowNs(), 2 * 1000000u + 11 * 100u + 1000000000u);
}

TEST(StrictMode, FlagsOverlongRepliesAndCodesTheImageDoesNotDefine) {
  SimLink link(sim::Model::Drux);
  for (int i = 0; i < 65; ++i) QueueCmd2(OpPinRead, 1);
  ReadReply();
  ASSERT_EQ(link.programmer().violations().size(), 1u);
  EXPECT_NE(link.programmer().violations()[0].find("more than 64"), std::string::npos);

  link.programmer().clearViolations();
  QueueCmd2(SerShiftOut, 0x55);  // no serial image loaded
  FlushQueue();
  ASSERT_FALSE(link.programmer().violations().empty());
  EXPECT_NE(link.programmer().violations()[0].find("38h"), std::string::npos);

  // Under an image that defines it, the same command is clean.
  struct Serial : sim::ImageModel {
    Serial() : ImageModel("serial.bit") { define(SerShiftOut, 1); }
    int execute(sim::Programmer&, const sim::Command& c) override {
      shifted.push_back(c.a);
      return 0;
    }
    std::vector<uint8_t> shifted;
  };
  auto image = std::make_unique<Serial>();
  Serial* serial = image.get();
  link.programmer().setImage(std::move(image));
  link.programmer().clearViolations();
  QueueCmd2(SerShiftOut, 0x55);
  FlushQueue();
  EXPECT_TRUE(link.programmer().violations().empty());
  EXPECT_EQ(serial->shifted, std::vector<uint8_t>{0x55});
}

TEST(StrictMode, OffRecordsNothing) {
  SimLink link(sim::Model::Drux, /*strict=*/false);
  QueueCmd2(SerShiftOut, 0x55);
  FlushQueue();
  EXPECT_TRUE(link.programmer().violations().empty());
}

// The levels an image takes as it comes up pass the pin drivers: a released
// pin keeps them in its latch until it is driven again; a driven one shows
// them at once. Once up, the image drives the lines of its protocol itself,
// released or not (the PIC16C84 window releases every pin at its set-up and
// its ICSP start holds RB6/RB7 low for the entry).
TEST(Pins, AnImageLoadedOverAReleasedPinOnlyLatchesItsIdleLevel) {
  SimLink link(sim::Model::Zeph);
  struct Idle : sim::ImageModel {
    Idle() : ImageModel("idle.bit") { define(IcspStart, 0); }
    void loaded(sim::Programmer& p) override {
      p.drivePin(10, 1);
      p.drivePin(11, 1);
    }
    int execute(sim::Programmer& p, const sim::Command&) override {
      p.drivePin(12, 0);
      return 0;
    }
  };
  QueueCmd4(OpCtlWrite, CtlPinRelease, 12, 0);
  QueueCmd2(OpPinHigh, 12);
  FlushQueue();
  QueueCmd4(OpCtlWrite, CtlPinRelease, 10, 0);
  FlushQueue();
  link.programmer().setImage(std::make_unique<Idle>());
  EXPECT_EQ(link.programmer().drivenLevel(10), -1);
  EXPECT_EQ(link.programmer().drivenLevel(11), 1);
  EXPECT_EQ(link.programmer().drivenLevel(12), -1);
  QueueCmd1(IcspStart);
  FlushQueue();
  EXPECT_EQ(link.programmer().drivenLevel(12), 0) << "the image's own line, released or not";
  // Released for a supply switched onto it, the pin keeps the image's level
  // in its latch (no load on the supply) until the supply goes.
  QueueCmd4(OpCtlWrite, CtlPinRelease, 12, 0);
  QueueCmd4(OpCtlWrite, CtlVccLevel, 50, 0);
  QueueCmd4(OpCtlWrite, CtlVccPin, 12, 0);
  QueueCmd1(IcspStart);
  FlushQueue();
  EXPECT_EQ(link.programmer().drivenLevel(12), -1);
  EXPECT_EQ(link.programmer().contentions(), std::vector<std::string>{});
  QueueCmd4(OpCtlWrite, CtlVccPin, 0, 0);
  QueueCmd4(OpCtlWrite, CtlPinDrive, 12, 0);
  FlushQueue();
  EXPECT_EQ(link.programmer().drivenLevel(12), 0) << "the latch holds the image's level";
  QueueCmd4(OpCtlWrite, CtlPinDrive, 10, 0);
  FlushQueue();
  EXPECT_EQ(link.programmer().drivenLevel(10), 1) << "the latch holds the image's level";
  QueueCmd4(OpCtlWrite, CtlPinRelease, 10, 0);
  QueueCmd2(OpPinLow, 10);
  QueueCmd4(OpCtlWrite, CtlPinDrive, 10, 0);
  FlushQueue();
  EXPECT_EQ(link.programmer().drivenLevel(10), 0);
}

// An image that takes a count of raw data bytes behind its shift command.
struct ShiftImage : sim::ImageModel {
  ShiftImage() : ImageModel("shift.bit") { define(JtagShift, 2); }
  int execute(sim::Programmer&, const sim::Command& c) override { return c.a == JtagShiftData ? c.b : 0; }
  void data(sim::Programmer&, const sim::Command&, std::span<const uint8_t> bytes) override {
    received.insert(received.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> received;
};

// A supply switched onto a pin its driver holds low, or a pin driven low
// under a supply: logged once per excursion, whichever comes first; a
// released pin, a supply at level 0 and the scan mode are none.
TEST(Pins, ASupplyOnAPinItsDriverHoldsLowIsLogged) {
  SimLink link(sim::Model::Drux);
  sim::Programmer& p = link.programmer();
  const auto ctl = [](uint8_t fn, uint8_t a) {
    QueueCmd4(OpCtlWrite, fn, a, 0);
    FlushQueue();
  };
  ctl(CtlVccLevel, 50);
  QueueCmd2(OpPinLow, 40);
  QueueCmd2(OpPinLow, 1);
  FlushQueue();
  ctl(CtlVccPin, 40);  // onto the low driver
  ASSERT_EQ(p.contentions().size(), 1u);
  EXPECT_NE(p.contentions()[0].find("(5.0 V) on socket pin 40"), std::string::npos) << p.contentions()[0];
  QueueCmd2(OpPinLow, 40);  // the same excursion
  FlushQueue();
  ctl(CtlVccPin, 0);
  ctl(CtlVppPin, 1);  // Vpp selected at level 0: no supply yet
  EXPECT_EQ(p.contentions().size(), 1u);
  ctl(CtlVppLevel, 127);  // it rises onto the low driver
  EXPECT_EQ(p.contentions().size(), 2u);
  ctl(CtlVppPin, 0);
  // Released just before the switch: no load.
  ctl(CtlPinRelease, 1);
  ctl(CtlVppPin, 1);
  EXPECT_EQ(p.contentions().size(), 2u);
  ctl(CtlPinDrive, 1);  // the driver back, low, under the supply
  EXPECT_EQ(p.contentions().size(), 3u);
  ctl(CtlVppPin, 0);
  // The scan mode turns the drivers off.
  QueueCmd3(OpFpgaWrite, FpgaScanMode, 0xFF);
  FlushQueue();
  ctl(CtlVppPin, 1);
  EXPECT_EQ(p.contentions().size(), 3u);
  EXPECT_EQ(p.violations().size(), 3u) << "strict: each one a violation too";
}

// The older models' load test holds an empty socket pin low against 16 V
// on the Vpp path, with no Vcc and no ground switched: that is the load it
// measures, not a contention. The same pin low against a lower Vpp, with a
// ground or Vcc switched on, or on a model with a test load of its own is one.
TEST(Pins, TheOlderModelsPinLoadTestIsNoContention) {
  struct Case {
    sim::Model model;
    int vppLevel;  // 100 mV
    uint8_t gnd, vcc;
    bool logged;
  };
  for (const Case& c : {Case{sim::Model::Quib, PinTestLoadVppMv / 100, 0, 0, false},
                        Case{sim::Model::Wux, PinTestLoadVppMv / 100, 0, 0, false},
                        Case{sim::Model::Quib, PinTestLoadVppMv / 100 - 1, 0, 0, true},
                        Case{sim::Model::Quib, PinTestLoadVppMv / 100, 20, 0, true},
                        Case{sim::Model::Quib, PinTestLoadVppMv / 100, 0, 40, true},
                        Case{sim::Model::Drux, PinTestLoadVppMv / 100, 0, 0, true}}) {
    SCOPED_TRACE(std::to_string(int(c.model)) + " " + std::to_string(c.vppLevel) + " " + std::to_string(c.gnd) +
                 " " + std::to_string(c.vcc));
    SimLink link(c.model);
    sim::Programmer& p = link.programmer();
    const auto ctl = [](uint8_t fn, uint8_t a) {
      QueueCmd4(OpCtlWrite, fn, a, 0);
      FlushQueue();
    };
    QueueCmd2(OpPinLow, 5);
    FlushQueue();
    if (c.gnd != 0) ctl(CtlGndPin, c.gnd);
    if (c.vcc != 0) {
      ctl(CtlVccLevel, 50);
      ctl(CtlPinRelease, c.vcc);
      ctl(CtlVccPin, c.vcc);
    }
    ctl(CtlVppLevel, uint8_t(c.vppLevel));
    ctl(CtlVppPin, 5);
    EXPECT_EQ(p.contentions().size(), c.logged ? 1u : 0u);
    EXPECT_EQ(p.violations().size(), c.logged ? 1u : 0u);
    p.clearViolations();
  }
}

TEST(Decoding, RawDataBytesFollowTheirCommandAcrossPackets) {
  SimLink link(sim::Model::Pelt);
  auto image = std::make_unique<ShiftImage>();
  ShiftImage* shift = image.get();
  link.programmer().setImage(std::move(image));
  for (int i = 0; i < 50; ++i) QueueCmd1(OpWait10us);
  QueueCmd3(JtagShift, JtagShiftData, 40);
  std::vector<uint8_t> data;
  for (int i = 0; i < 40; ++i) data.push_back(uint8_t(i == 5 ? OpCtlWrite : i + 0x40));  // command-like bytes
  for (uint8_t b : data) QueueCmd1(b);
  QueueCmd2(OpPinHigh, 9);
  FlushQueue();
  EXPECT_EQ(shift->received, data);
  EXPECT_EQ(link.programmer().drivenLevel(9), 1);
  EXPECT_TRUE(link.programmer().violations().empty());
}

TEST(Decoding, ConfigurationDataIsTheSixtyBytesBehindItsCommand) {
  // Newer model: the start answers whether an FPGA is there; the first
  // other command ends the configuration and the image is identified.
  SimLink link(sim::Model::Zeph);
  std::vector<uint8_t> seen;
  link.programmer().setImageIdentifier([&](std::span<const uint8_t> config) {
    seen.assign(config.begin(), config.end());
    return std::string("shift.bit");
  });
  sim::RegisterImage("shift.bit", [] { return std::make_unique<ShiftImage>(); });
  QueueCmd4(OpCtlWrite, CtlFpgaConfigStart, 0, 0);
  EXPECT_EQ(ReadReply(), 1) << "an FPGA answers";
  std::vector<uint8_t> file;
  for (int packet = 0; packet < 2; ++packet) {
    QueueCmd4(OpCtlWrite, CtlFpgaConfigData, 0, 0);
    for (int i = 0; i < 60; ++i) {
      const uint8_t b = uint8_t(i % 3 == 0 ? OpSendReply : 0xF0 + packet);  // bytes that look like commands
      file.push_back(b);
      QueueCmd1(b);
    }
    FlushQueue();
  }
  EXPECT_EQ(link.programmer().outputPending(), 0u) << "no data byte was taken for a command";
  QueueCmd1(OpImageInfo);
  FlushQueue();
  EXPECT_EQ(seen, file);
  ASSERT_NE(link.programmer().image(), nullptr);
  EXPECT_EQ(link.programmer().image()->name(), "shift.bit");
  EXPECT_TRUE(link.programmer().violations().empty());

  // Older model: no answer to the start, a status byte after the end.
  SimLink older(sim::Model::Quib);
  QueueCmd4(OpCtlWrite, CtlFpgaConfigStart, 0, 0);
  QueueCmd4(OpCtlWrite, CtlFpgaConfigData, 0, 0);
  for (int i = 0; i < 60; ++i) QueueCmd1(0xFF);
  FlushQueue();
  QueueCmd4(OpCtlWrite, CtlFpgaConfigDone, 0, 0);
  EXPECT_EQ(ReadReply(), 1);
  EXPECT_EQ(ReplyBuffer[1], 0) << "one status byte only";
}

TEST(Faults, FailedReadsRecoverAndUnpluggedFailsBothWays) {
  SimLink link(sim::Model::Werl);
  sim::Programmer& p = link.programmer();
  p.faults().failNextReads = 1;
  QueueCmd2(OpPinRead, 2);
  EXPECT_THROW(ReadReply(), lnk::LinkError);
  // The reply was sent but its read failed; it is still waiting on 82h.
  uint8_t buf[64];
  EXPECT_EQ(UsbBulkRead(buf), 64);
  p.faults().unplugged = true;
  EXPECT_EQ(UsbBulkWrite(std::span<const uint8_t>(buf, 2)), 0);
  EXPECT_EQ(UsbBulkRead(buf), 0);
  EXPECT_FALSE(link.transport().attached());
  EXPECT_EQ(p.counters().failedWrites, 1u);
}

TEST(Trace, PinAndSupplyEventsExportAsVcd) {
  SimLink link(sim::Model::Zeph);
  sim::Programmer& p = link.programmer();
  p.timing().perCommandNs = p.timing().perTransferNs = p.timing().perPacketNs = 0;
  QueueCmd4(OpCtlWrite, CtlVccLevel, 50, 0);
  QueueCmd2(OpPinHigh, 12);
  QueueCmd1(OpWait10us);
  QueueCmd2(OpPinLow, 12);
  QueueCmd1(OpWait10us);
  QueueCmd4(OpCtlWrite, CtlPinRelease, 12, 0);
  FlushQueue();
  const auto pin = p.trace().eventsOf("pin12");
  ASSERT_EQ(pin.size(), 3u);
  EXPECT_EQ(pin[0].value, 1);
  EXPECT_EQ(pin[1].timeNs - pin[0].timeNs, 10000u);
  EXPECT_EQ(pin[1].value, 0);
  EXPECT_EQ(pin[2].value, -1);
  EXPECT_EQ(p.trace().eventsOf("vcc_level").back().value, 50);
  const std::string vcd = p.trace().vcd();
  EXPECT_NE(vcd.find("$var wire 1 "), std::string::npos);
  EXPECT_NE(vcd.find(" pin12 $end"), std::string::npos);
  EXPECT_NE(vcd.find("b110010 "), std::string::npos) << "Vcc level 50 as a vector";
  EXPECT_NE(vcd.find("\n#10000\n0"), std::string::npos);

  // sigrok-cli reads the logic-only export: pin 12 high for 10 us.
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli not installed";
  testsupport::TempDir dir;
  const std::string path = dir.path() + "/trace.vcd";
  {
    std::ofstream out(path);
    ASSERT_TRUE(p.trace().writeVcd(out, {1000, true}));
  }
  QProcess proc;
  proc.start(sigrok, {"-I", "vcd", "-i", QString::fromStdString(path), "-O", "csv"});
  ASSERT_TRUE(proc.waitForFinished(120000));
  const QString csv = QString::fromUtf8(proc.readAllStandardOutput());
  const QStringList rows = csv.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^[01]$"));
  EXPECT_EQ(rows.count("1"), 10) << csv.toStdString();
}

}  // namespace

namespace {

// A device that drives one pin and remembers what it heard.
struct PinDevice : sim::SocketDevice {
  PinDevice(int pin, int level) : pin(pin), level(level) {}
  void pinDriven(sim::Programmer&, int p, int l) override { heard.push_back({p, l}); }
  int pinLevel(sim::Programmer&, int p) override { return p == pin ? level : -1; }
  int pin, level;
  std::vector<std::pair<int, int>> heard;
};

TEST(Socket, DevicesHearEveryPinAndTheLastAddedAnswersFirst) {
  SimLink link(sim::Model::Quib);
  sim::Programmer& p = link.programmer();
  auto board = std::make_shared<PinDevice>(5, 0);
  auto chip = std::make_shared<PinDevice>(5, 1);
  p.seat(board);
  p.addDevice(chip);
  QueueCmd2(OpPinLow, 40);
  QueueCmd2(OpPinRead, 5);
  QueueCmd2(OpPinRead, 6);  // nobody drives it: the programmer's pull
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 1) << "the chip on the board answers first";
  EXPECT_EQ(ReplyBuffer[1], 1);
  EXPECT_EQ(board->heard, (std::vector<std::pair<int, int>>{{40, 0}}));
  EXPECT_EQ(chip->heard, board->heard);
  p.removeDevice(chip.get());
  QueueCmd2(OpPinRead, 5);
  EXPECT_EQ(ReadReply(), 0);
}


// A device that leaves the socket as it hears a pin, and takes the socket's
// other devices with it (the programmer holds no reference per device while
// it tells them: one removed meanwhile must stay alive until the telling ends).
struct LeavingDevice : sim::SocketDevice {
  void pinDriven(sim::Programmer& p, int pin, int level) override {
    heard.push_back({pin, level});
    p.unseat();
    // Still alive here: its own members are written after the removal.
    heard.push_back({pin, level});
  }
  std::vector<std::pair<int, int>> heard;
};

TEST(Socket, ADeviceMayLeaveTheSocketWhileItIsTold) {
  SimLink link(sim::Model::Quib);
  sim::Programmer& p = link.programmer();
  std::weak_ptr<LeavingDevice> leaving;
  auto after = std::make_shared<PinDevice>(5, 1);
  {
    auto device = std::make_shared<LeavingDevice>();
    leaving = device;
    p.seat(device);
    p.addDevice(after);
  }
  QueueCmd2(OpPinLow, 40);
  QueueCmd2(OpPinRead, 5);
  ReadReply();
  EXPECT_TRUE(leaving.expired()) << "released once the pin event was told";
  EXPECT_TRUE(p.devices().empty());
  EXPECT_TRUE(after->heard.empty()) << "a device removed before its turn hears nothing";
  EXPECT_EQ(ReplyBuffer[0], 1) << "nobody in the socket: the programmer's pull";
}
TEST(Socket, RegisterReaderAnswersBeforeTheImage) {
  SimLink link(sim::Model::Sarn);
  sim::Programmer& p = link.programmer();
  p.setRegisterReader([](sim::Programmer&, uint8_t reg) -> std::optional<uint8_t> {
    if (reg == FpgaPinState) return 0xA7;
    return std::nullopt;
  });
  QueueCmd3(OpFpgaWrite, FpgaPinState, 0x11);
  QueueCmd3(OpFpgaWrite, FpgaData0, 0x22);
  QueueCmd2(OpFpgaRead, FpgaPinState);
  QueueCmd2(OpFpgaRead, FpgaData0);
  ReadReply();
  EXPECT_EQ(ReplyBuffer[0], 0xA7);
  EXPECT_EQ(ReplyBuffer[1], 0x22) << "other registers read back what was written";
}

// A serial line's next change: what a transmitter drives holds until it,
// through a gap, back-to-back frames, a break and the last frame's end;
// and a receiver that steps over the steady line reads what one that
// samples every step reads.
TEST(UartLine, TheNextChangeHoldsTheLevelAndTheSteppingReceiverReadsWhatSamplingReads) {
  sim::UartTransmitter tx;
  const uint64_t bit = 16;
  tx.send(40, bit, 0x55);
  tx.send(0, bit, 0xA3);  // right after the first
  tx.send(700, bit, 0x00, true);
  tx.send(1000, bit, 0xFE);
  const uint64_t end = tx.idleFromNs();
  for (uint64_t t = 0; t < end + 50; ++t) {
    const uint64_t next = tx.changeAfter(t);
    ASSERT_GT(next, t);
    for (uint64_t u = t; u < std::min(next, end + 60); ++u) ASSERT_EQ(tx.drivenAt(u), tx.drivenAt(t)) << t << " " << u;
  }
  EXPECT_EQ(tx.changeAfter(end), UINT64_MAX);
  EXPECT_EQ(tx.changeAfter(end - 1), end) << "the last frame lets the line go";

  const auto level = [&](uint64_t t) { return tx.drivenAt(t) == 0 ? 0 : 1; };
  const auto change = [&](uint64_t t) { return tx.changeAfter(t); };
  for (uint64_t now : {uint64_t(300), end + 40}) {
    SCOPED_TRACE(now);
    sim::UartDecoder sampling(bit), stepping(bit);
    for (;;) {
      const std::optional<sim::DecodedByte> a = sampling.next(level, now);
      const std::optional<sim::DecodedByte> b = stepping.next(level, change, now);
      ASSERT_EQ(a.has_value(), b.has_value());
      ASSERT_EQ(sampling.scannedTo(), stepping.scannedTo());
      if (!a) break;
      EXPECT_EQ(a->startNs, b->startNs);
      EXPECT_EQ(a->value, b->value);
      EXPECT_EQ(a->brk, b->brk);
    }
  }
}

}  // namespace
