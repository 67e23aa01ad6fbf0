#pragma once
// A byte-wide UV / OTP EPROM in the simulated socket, from the public
// datasheets of its parts:
//
//   2716     Intel 2716 (NMOS, 24 pins, pin 1 in socket pin 9): one 45 to
//            55 ms program pulse, active high on CE/PGM, with Vpp at
//            25 V +-1 V and OE# high; no electronic signature; Vpp rated
//            26.5 V, every other pin 6 V.
//   27C256   Atmel AT27C256R (28 pins at socket pin 7): Vpp on pin 1, CE#
//            the program strobe; signature 1E 8C.
//   27C512   Atmel AT27C512R (28 pins at 7): OE#/Vpp on pin 22, CE# the
//            program strobe; signature 1E 0D.
//   27C010   Atmel AT27C010 (32 pins at socket pin 5): Vpp on pin 1, PGM#
//            (pin 31) the program strobe with CE# low; signature 1E 05.
//   27C020   Atmel AT27C020: as the 27C010 with A17 on pin 30; 1E 86.
//   27C040   Atmel AT27C040: A17 on pin 30, A18 on pin 31, CE# the program
//            strobe; 1E 0B.
// The CMOS parts program with 100 us +-5 % pulses (95 to 105 us), at most
// ten on one byte ("Rapid Programming Algorithm" of each datasheet), Vpp on
// its pin and OE# high; Vpp and A9 are rated 14 V, every other pin 7 V.
//
// - read: powered, CE# and OE# low (OE# at logic level) -> the byte at the
//   address on the data pins; otherwise the outputs are off;
// - electronic signature (CMOS parts): 11.5 V to 12.5 V on A9 with CE# and
//   OE# low -> manufacturer code (A0 low) or device code (A0 high);
// - program: with the Vpp pin above logic level the strobe pulse programs
//   the byte on the data pins (bits only go from 1 to 0) at its end. The
//   rules (sim/MemoryRules.h): Vpp and Vcc inside the part's programming
//   windows (the CMOS parts 13.0 V +-0.25 V and 6.5 V +-0.25 V, the 2716
//   25 V +-1 V and 5 V +-5 %), the pulse inside its window, the data set
//   up 2 us before the pulse, steady through it and held 2 us after it, no
//   more pulses on one byte than the part allows while the chip stays
//   powered; a pulse that breaks one is logged and, in strict mode,
//   programs nothing (a hold broken after it is logged). The verify reads
//   between program pulses are made at the programming Vcc (the Rapid
//   Programming Algorithm's 6.5 V): a read at another Vcc followed by a
//   further pulse is logged.
// - supply order: Vcc is applied before or with Vpp and removed after or
//   with it (every one of these datasheets); Vpp above logic level on its
//   pin with no Vcc switched onto the chip is logged. A weak cell needs
//   several good pulses before its zeros hold; a cell that cannot be
//   programmed is a stuck bit (ChipModel::stickBits).
// The contents stay in the model between passes; erase() is the UV lamp.
#include <cstdint>
#include <map>
#include <string>

#include "sim/ByteWideChip.h"

namespace sim {

enum class EpromKind { E2716, C256, C512, C010, C020, C040 };
struct EpromDatasheet;

class ByteWideEprom : public ByteWideChip {
 public:
  explicit ByteWideEprom(EpromKind kind);

  EpromKind kind() const { return kind_; }
  uint8_t manufacturerCode() const { return manufacturer_; }
  uint8_t deviceCode() const { return device_; }
  void setSignature(uint8_t manufacturer, uint8_t device) {
    manufacturer_ = manufacturer;
    device_ = device;
  }

  // The part's program pulse window and the pulses one byte may take.
  uint64_t minPulseNs() const { return minPulseNs_; }
  uint64_t maxPulseNs() const { return maxPulseNs_; }
  int maxPulses() const { return maxPulses_; }

  // Cells that need more pulses: address -> pulses still needed.
  std::map<uint32_t, int> weakCells;

  // Pulses that programmed, and pulses the rules refused.
  int goodPulses() const { return goodPulses_; }
  int refusedPulses() const { return refusedPulses_; }

  void erase() { array().assign(array().size(), 0xFF); }

  // Socket pins of the chip's own roles (for tests).
  int vppSocketPin() const { return socketPin(vppPin_); }
  int strobeSocketPin() const { return socketPin(strobePin_); }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  // A read between program pulses at a Vcc outside the verify window is
  // noted here (judged at the next pulse): dataOut() only answers.
  void sampled(Programmer& p, int chipPin) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  void suppliesMoved(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  ByteWideEprom(EpromKind kind, const EpromDatasheet& part);
  bool programMode(const Programmer& p) const;
  bool programConditions(Programmer& p);
  int a9Pin() const { return addressPins_[9]; }

  EpromKind kind_;
  uint8_t manufacturer_ = 0, device_ = 0;
  int cePin_ = 0, oePin_ = 0, vppPin_ = 0, strobePin_ = 0;
  bool strobeActiveHigh_ = false;
  bool signature_ = true;
  int vppMinMv_ = 0, vppMaxMv_ = 0, vppRatingMv_ = 0, otherRatingMv_ = 0;
  uint64_t minPulseNs_ = 0, maxPulseNs_ = 0;
  int maxPulses_ = 0;
  int vccProgMinMv_ = 0, vccProgMaxMv_ = 0;
  uint64_t dataSetupNs_ = 0, dataHoldNs_ = 0;
  bool inPulse_ = false;
  uint64_t pulseStartNs_ = 0;
  uint64_t dataChangedNs_ = 0;
  bool dataBroken_ = false;  // the pulse's data broke its setup or changed in it
  bool pulseEnded_ = false;
  uint64_t pulseEndNs_ = 0;
  PulseCounts pulsesOn_;  // pulses per byte since power came
  int goodPulses_ = 0, refusedPulses_ = 0;
  bool pulsedSincePower_ = false;  // a program pulse since power came
  int verifyReadMv_ = 0;           // Vcc of a read outside the verify window since the last pulse
  bool vccWas_ = false;            // Vcc switched on at the last supply change
  bool vppWithoutVcc_ = false;     // Vpp on the Vpp pin with no Vcc (logged once)
};

}  // namespace sim
