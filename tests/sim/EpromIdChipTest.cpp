// Signature mode of the simulated 32-pin EPROM: the codes appear only with
// the chip powered and grounded, CE# and OE# low and A9 between 11.5 V and
// 13 V; A0 selects manufacturer or device code.
#include <gtest/gtest.h>

#include <memory>

#include "sim/EpromIdChip.h"
#include "sim/Programmer.h"

namespace {

TEST(EpromIdChip, SignatureNeedsPowerEnableAndHighVoltageOnA9) {
  struct Case {
    const char* what;
    int vcc;    // 100 mV units on socket pin 36
    int vpp;    // 100 mV units on socket pin 30
    int gnd;    // ground pin
    int ce, oe, a0;
    int expect;  // byte on the data pins, -1 = outputs off
  };
  const Case cases[] = {
      {"manufacturer code", 50, 125, 20, 0, 0, 0, 0x1E},
      {"device code", 50, 125, 20, 0, 0, 1, 0x05},
      {"11.5 V is enough", 50, 115, 20, 0, 0, 1, 0x05},
      {"A9 at 11 V reads the array", 50, 110, 20, 0, 0, 0, 0xFF},
      {"A9 above 13 V is out of range", 50, 140, 20, 0, 0, 0, 0xFF},
      {"no Vcc", 0, 125, 20, 0, 0, 0, -1},
      {"no ground", 50, 125, 0, 0, 0, 0, -1},
      {"OE# high", 50, 125, 20, 0, 1, 0, -1},
      {"CE# high", 50, 125, 20, 1, 0, 0, -1},
  };
  for (const Case& c : cases) {
    sim::Programmer p(sim::Model::Zeph);
    auto chip = std::make_shared<sim::EpromIdChip>(0x1E, 0x05);
    p.addDevice(chip);
    sim::Supplies& s = p.mutableSupplies();
    s.vccPin = 36;
    s.vccLevel = c.vcc;
    s.vppPin = 30;
    s.vppLevel = c.vpp;
    s.gndPin = c.gnd;
    p.drivePin(26, c.ce);
    p.drivePin(28, c.oe);
    p.drivePin(16, c.a0);
    EXPECT_EQ(chip->outputByte(p), c.expect) << c.what;
    if (c.expect >= 0) {
      int byte = 0;
      for (int bit = 0; bit < 8; ++bit) byte |= p.readPin(sim::EpromIdChip::kDataPins[bit]) << bit;
      EXPECT_EQ(byte, c.expect) << c.what;
    }
  }
}

}  // namespace
