#pragma once
// The logic-IC tester's image "ictest.bit" of the simulated programmer.
//
// It drives and samples 24 socket pins as one group: group bit j is socket
// pin 9 + j for j = 0..10 (pins 9..19) and socket pin 10 + j for j = 11..23
// (pins 21..33). Socket pin 20 is the chip's ground, which the controller's
// ground driver holds; the image has no driver on it, so a vector file
// (which stores pin 20 at bit 11) loses that bit before it is applied.
//
// - Ports 1, 2, 3 latch the low, middle and high byte of the drive group;
//   nothing reaches the pins until register 15h is written with FFh, which
//   applies all 24 bits at once.
// - The pin drivers are weak: a 1 is a weak high that a chip output
//   overrides, and so is a 0 (the socket pin reads the chip's level where
//   the chip drives it).
// - OpSample2, OpSample3, OpSample4 give the low, middle and high byte of
//   the levels on the 24 pins.
// - Loading it clears its registers, scan mode included (its pin drivers
//   work from the start).
// Derived from the base image so the contact-check registers answer too.
// Plain C++, no Qt.
#include <cstdint>

#include "sim/Fpga.h"

namespace sim {

class IcTestImage : public BaseImage {
 public:
  static constexpr int kGroupBits = 24;
  static constexpr uint8_t kApplyRegister = 0x15;
  static constexpr uint8_t kApplyValue = 0xFF;

  IcTestImage();

  // Socket pin of group bit j (0..23).
  static int SocketPinOfBit(int bit) { return bit < 11 ? 9 + bit : 10 + bit; }

  void writePort(Programmer& p, int port, uint8_t value) override;
  void writeRegister(Programmer& p, uint8_t reg, uint8_t value) override;
  uint8_t sample(Programmer& p, int group) override;

  // The 24 bits latched by ports 1..3 (not yet applied when 15h was not written).
  uint32_t latched() const { return latched_; }
  // Number of applies (15h := FFh) since loading.
  uint64_t applies() const { return applies_; }

 private:
  uint32_t latched_ = 0;
  uint64_t applies_ = 0;
};

}  // namespace sim
