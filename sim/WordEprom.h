#pragma once
// A 16-bit EPROM behind a package image, at bus level, from Atmel's
// AT27C4096 / AT27BV4096 datasheet (0640E): 256 K x 16 in DIP40 (VPP pin 1,
// ground pins 11 and 30, Vcc pin 40);
//
// - programming: Vcc 6.5 V +/- 0.25 V, VPP 13.0 V +/- 0.25 V (VPP not above
//   14 V), program pulses of 47.5 to 52.5 us (50 us +/- 5 %), at most ten on
//   one word; a pulse outside those windows is logged and, strict, has no
//   effect; a good pulse programs the word (bits only go 1 -> 0);
// - read at 4.5 to 6.75 V (the programming verify level included);
// - identification: manufacturer 001Eh at A0 low and device 00F4h at A0
//   high while A9 is at its identifier level (the image's signature mode).
// Plain C++, no Qt.
#include <cstdint>

#include "sim/PackageChip.h"

namespace sim {

class WordEprom : public PackageChip {
 public:
  explicit WordEprom(const PackagePins& pins);

  int goodPulses() const { return goodPulses_; }
  static constexpr uint64_t kPulseMinNs = 47500, kPulseMaxNs = 52500;
  static constexpr int kMaxPulses = 10;

 protected:
  uint16_t busRead(Programmer& p, uint32_t address, int width) override;
  void busWrite(Programmer& p, uint32_t address, uint16_t data, int width) override {}
  void busPulse(Programmer& p, uint32_t address, uint16_t data, uint64_t widthNs) override;
  void busSignature(Programmer& p, bool on) override { signature_ = on; }
  void powerChanged(Programmer& p, bool on) override;
  // The identifier reads only while the high voltage is on A9 (the image
  // takes it from VPP): with VPP off the outputs are the array again.
  void levelsChanged(Programmer& p) override;

 private:
  bool signature_ = false;
  PulseCounts pulses_;  // pulses per word in this session
  int goodPulses_ = 0;
};

}  // namespace sim
