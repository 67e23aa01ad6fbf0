#pragma once
// The parallel memory bus image "vudorur.bit" of the simulated programmer,
// as the byte-wide memory windows use it.
//
// Wiring (a 32-pin part with pin 1 in socket pin 5, a 28-pin part with pin 1
// in socket pin 7):
// - port 1 = address A0..A7 in reversed bit order: port bit j drives socket
//   pin 9 + j, so A0 (port bit 7) is on pin 16 and A7 (port bit 0) on pin 9;
// - port 2 = data D0..D7 on socket pins 17, 18, 19, 21, 22, 23, 24, 25; it
//   drives them while bit 0 of the bus direction is set (15 = write), and
//   releases them for reading otherwise (12 = read); the direction turning
//   drives the latched byte (or lets go) at once;
// - the higher address lines and CE#, OE#, WE# are pins the host drives
//   with pin commands.
//
// The block address counter: a 10-bit counter made of the port-1 byte
// (A0..A7) and the two pins of A8 (socket pin 31) and A9 (socket pin 30).
// BusReadBlock1K samples the data pins at 1,024 consecutive counter values
// starting at the address set last and sends them as one raw block;
// BusNextAddress and BusPageByte step the counter by one. The counter wraps
// from 3FFh to 0 without reaching A10 and above (those are host pins): a
// block that starts off a 1 KB boundary wraps inside its own 1 KB window.
// After a block read the counter is back at its start.
//
// BusWrite5555 / BusWrite2AAA v: one write cycle of v at 5555h / 2AAAh (the
// image drives A0..A14 itself and leaves them there; A15 and up stay as the
// host set them): data out, WE# (socket pin 35) low, then high.
// BusWriteStrobe / BusWriteStrobeAlt: one write pulse on socket pin 35 / 33
// with the port-2 byte on the data pins at the address set last.
// BusPageByte v: one byte of a page load while the host holds WE# low: v on
// the data pins, a CE# (socket pin 26) low pulse, then the counter steps.
// OpSample3: the byte on the data pins into the reply.
// The 8051 and AVR commands (port 0, BusDataOut, BusStrobeRead, BusByteOut,
// BusSampleData, OpReadBlock256) are the 8051 section's: sim/Mcs51Bus.h.
// Port 3 and OpSample2 are the programmable-logic section's: sim/GalBus.h.
// Plain C++, no Qt.
#include <cstdint>

#include "sim/Fpga.h"
#include "sim/GalBus.h"
#include "sim/Mcs51Bus.h"

namespace sim {

class MemoryBusImage : public BaseImage {
 public:
  MemoryBusImage();

  static constexpr int kAddressPin0 = 9;  // port bit j -> socket pin 9 + j
  static constexpr int kDataPins[8] = {17, 18, 19, 21, 22, 23, 24, 25};
  static constexpr int kA8Pin = 31, kA9Pin = 30;
  static constexpr int kWePin = 35, kWeAltPin = 33, kCePin = 26;
  // A8..A14 pins the command cycles drive.
  static constexpr int kHighCyclePins[7] = {31, 30, 27, 29, 8, 32, 33};

  int execute(Programmer& p, const Command& cmd) override;
  uint8_t sample(Programmer& p, int group) override;
  void writePort(Programmer& p, int port, uint8_t value) override;
  void busDirectionChanged(Programmer& p) override;
  void loaded(Programmer& p) override;
  void readBlock256(Programmer& p) override;

  // The counter as the pins show it now.
  uint32_t counter(const Programmer& p) const;

 private:
  void setCounter(Programmer& p, uint32_t value);
  void driveData(Programmer& p, uint8_t value);
  void releaseData(Programmer& p);
  void dataPortToPins(Programmer& p);
  uint8_t readData(Programmer& p);
  void writeCycle(Programmer& p, int wePin, uint8_t value);
  void commandCycle(Programmer& p, uint32_t address, uint8_t value);

  Mcs51Bus mcs51_{kDip40BusPins};  // the 8051 section
  GalBus gal_;                     // port 3 (programmable logic)
  uint8_t low_ = 0;   // address A0..A7 (not reversed)
  uint8_t data_ = 0;  // port 2
  bool portDrives_ = true;  // bit 0 of the bus direction as last seen
};

}  // namespace sim
