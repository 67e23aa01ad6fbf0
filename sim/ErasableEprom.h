#pragma once
// EPROMs that are erased electrically in the socket, in the 27-series
// pinout, from the public datasheets of their parts:
//
//   W27E512    Winbond W27E512 (28 pins at socket pin 7): OE#/Vpp on pin
//              22, CE# the program and erase strobe;
//   W27E010    Winbond W27E010 (32 pins at socket pin 5): Vpp on pin 1,
//              PGM# (pin 31) the strobe with CE# low;
//     Both: +12 V programming, +14 V erase. Erase mode: Vpp and A9 at VPE
//     (14 V), CE# low, OE# high, a low pulse on the strobe; afterwards
//     "all of the bytes in the chip must be verified" (erase verify: Vpp
//     still at VPE, CE# and OE# low, PGM# high: a read). The model takes
//     Vpp 11.5 V to 12.5 V while programming, 13.5 V to 14.5 V on Vpp and
//     A9 while erasing; program pulses of 95 to 105 us, at most 25 on one
//     byte; erase pulses of 95 to 105 ms, at most 20 after power-up; A9 and
//     Vpp rated 14.5 V, every other pin 7 V. Winbond's manufacturer code
//     DAh; the device codes (08h, 01h) are the model's own (the device
//     lists ask for no code check on these rows).
//   SST27SF512 SST SST27SF512 (28 pins at 7): OE#/Vpp on pin 22, CE# the
//              strobe; codes BFh A4h;
//   SST27SF010 SST SST27SF010 (32 pins at 5): Vpp on pin 1, PGM# (pin 31)
//              the strobe with CE# low; codes BFh A5h;
//     Both: Many-Time Programmable flash programmed like an EPROM with a
//     12 V supply: byte program 20 us, chip erase 100 ms, with Vpp and A9
//     at 12 V. The model takes 11.4 V to 12.6 V on Vpp (and on A9 for an
//     erase), a program pulse of 20 to 30 us, one per byte, an erase pulse
//     of at least 100 ms; A9 and Vpp rated 14 V, every other pin 7 V.
//   SST37VF010, SST37VF040 SST SST37VF010/040 (32 pins at 5, 2.7-3.6 V
//              read): the JEDEC flash pinout (A18 on pin 1), OE# (pin 24)
//              the 12 V pin, WE# (pin 31) the strobe with CE# low;
//   SST27SF040 the 4 Mbit part of the SST27SF family (32 pins at 5, A18 on
//              pin 1): OE# (pin 24) the 12 V pin, CE# the strobe;
//     The SST37VF512/010/020/040 datasheet gives the 2.7-3.6 V read, a
//     10 us typical byte program and the 100 ms typical chip erase "using
//     programmer"; its mode table (which pin takes the 12 V, which pin
//     strobes) and the voltage windows were not at hand: the model takes
//     the window rows' pins (Vpp on OE#, the program pin WE#) and the
//     SST27SF figures below (11.4 V to 12.6 V, 20 to 30 us, erase at least
//     100 ms). No public SST27SF040 datasheet was found (SST's family sheet
//     ends at the SST27SF020): the model is the family's part with the
//     4 Mbit pinout the row gives (A18 on pin 1, Vpp on OE#), CE# the
//     strobe as on the SST27SF512 whose OE# takes the 12 V. The device
//     The SST37VF supply is rated 4.0 V absolute maximum as SST's 3 V
//     flash sheets give it (the SST37VF sheet's own table was not at
//     hand). The device codes (C5h, C8h, A6h) are the model's own (their device-list lines
//     ask for no code check).
//
// - read: powered, CE# and OE# low (OE# at logic level) -> the array byte,
//   or with 11.5 V to 12.5 V on A9 the manufacturer (A0 low) or device
//   code (A0 high);
// - program: the Vpp pin above logic level, A9 at logic level, OE# high
//   (where it is not the Vpp pin), CE# low (where it is not the strobe):
//   the strobe's low pulse programs the byte on the data pins at its end
//   (bits only go from 1 to 0);
// - erase: as program but with A9 at high voltage too: the strobe's low
//   pulse is an erase pulse; after erasePulsesNeeded good ones the array
//   reads FFh (a chip that never erases: 0).
// Each pulse is checked against the part's window, voltage and count
// (sim/MemoryRules.h); in strict mode a pulse that breaks a rule has no
// effect. The contents stay in the model between passes.
#include <cstdint>

#include "sim/ByteWideChip.h"

namespace sim {

enum class ErasableKind { W27E512, W27E010, SST27SF512, SST27SF010, SST37VF010, SST27SF040, SST37VF040 };

// One part as its datasheet gives it (chip pin numbers).
struct ErasablePart {
  const char* name;
  int pins;
  uint32_t size;
  int ce, oe, vpp, strobe;
  uint8_t manufacturer, device;
  int programMinMv, programMaxMv;  // Vpp while programming
  int eraseMinMv, eraseMaxMv;      // Vpp and A9 while erasing
  uint64_t pulseMinNs, pulseMaxNs;  // program pulse
  int maxPulses;                    // program pulses on one byte
  uint64_t eraseMinNs, eraseMaxNs;  // erase pulse
  int maxErasePulses;               // erase pulses after power-up
  int highRatingMv;                 // Vpp and A9; every other pin 7 V
  int vccMinMv = 4500, vccMaxMv = 6500;  // the supply the part works at (reads, programs)
  // The supply's absolute maximum: 7.0 V on the 5 V parts (W27E512/W27E010,
  // SST27SF512/010/040 datasheets), 4.0 V on the SST37VF parts.
  int vccAbsMaxMv = 7000;
};

class ErasableEprom : public ByteWideChip {
 public:
  explicit ErasableEprom(ErasableKind kind);

  ErasableKind kind() const { return kind_; }
  uint8_t manufacturerCode() const { return manufacturer_; }
  uint8_t deviceCode() const { return device_; }
  void setSignature(uint8_t manufacturer, uint8_t device) {
    manufacturer_ = manufacturer;
    device_ = device;
  }

  // Good erase pulses the chip takes before it reads erased (0: never).
  int erasePulsesNeeded = 1;

  int goodPulses() const { return goodPulses_; }
  int refusedPulses() const { return refusedPulses_; }
  int erasePulses() const { return erasePulses_; }
  int refusedErasePulses() const { return refusedErasePulses_; }
  const ErasablePart& part() const { return part_; }

  int vppSocketPin() const { return socketPin(vppPin_); }
  int strobeSocketPin() const { return socketPin(strobePin_); }

 protected:
  bool outputsOn(Programmer& p) override;
  int dataOut(Programmer& p) override;
  void edge(Programmer& p, int chipPin, bool level) override;
  void powerChanged(Programmer& p, bool on) override;
  int ratingMillivolts(int chipPin) const override;

 private:
  enum class Pulse { None, Program, Erase };
  ErasableEprom(ErasableKind kind, const ErasablePart& part);
  int a9Pin() const { return addressPins_[9]; }
  bool highVoltage(const Programmer& p, int chipPin) const { return millivolts(p, chipPin) > 7000; }
  Pulse pulseKind(const Programmer& p) const;
  void endProgram(Programmer& p, uint64_t now);
  void endErase(Programmer& p, uint64_t now);

  ErasableKind kind_;
  const ErasablePart& part_;
  uint8_t manufacturer_ = 0, device_ = 0;
  int cePin_ = 0, oePin_ = 0, vppPin_ = 0, strobePin_ = 0;
  Pulse pulse_ = Pulse::None;
  uint64_t pulseStartNs_ = 0;
  PulseCounts pulsesOn_;  // program pulses per byte since power or the last erase
  int erasePulsesOn_ = 0;             // erase pulses since power came
  int erasing_ = 0;                   // good erase pulses towards the next erase
  int goodPulses_ = 0, refusedPulses_ = 0, erasePulses_ = 0, refusedErasePulses_ = 0;
};

}  // namespace sim
