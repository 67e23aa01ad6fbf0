#pragma once
// PIC17C4x one-time-programmable microcontrollers in their program/verify
// mode, from the public PIC17CXX EPROM memory programming guide
// (DS30139): TEST high, RA2/RA3 low, RA4 high and E1h on PORTB while MCLR
// rises from VIL to VPP (13 V +- 0.25 V) with VDD at 4.75-5.25 V select the
// program/verify routine of the boot ROM. A 16-bit address on PORTB (high)
// and PORTC (low) is latched by a clock pulse; each word then goes through
// a verify cycle (the chip drives the word on the bus) and the address
// moves on; a pulse on RA0 programs the bus word into the current location.
//
// EPROM bits go only from 1 to 0, and a bit needs a cumulative programming
// pulse time before it reads 0 (the model: 100 us per word). The
// configuration word sits at FE00h-FE0Fh: a programming pulse at FE00h + b
// programs bit b to 0 (bits 5 and 7-14 are not there: they read 1); a read
// of FE00h-FE07h gives its low byte, of FE08h-FE0Fh its high byte (in the
// low byte of the word read). Pulses
// with VPP outside its range are violations and, strict, program nothing.
//
// Outside program mode with VDD on and MCLR not held low the chip is out of
// reset and runs (a contention, sim/ChipModel.h). TEST is an input: the
// image's line driven high with VDD off, or still high as VDD goes, feeds
// the unpowered chip (a violation). Outputs: the bus in the
// verify cycle of a word (its second clock). Ratings: VDD -0.3 to +7.5 V,
// MCLR 14 V.
//
// Code protection: with PM2:PM0 (bits 15, 6, 4 of the configuration word)
// all programmed the part is a code-protected microcontroller: its program
// memory reads scrambled in the verify cycles; the configuration word reads
// as it is. EPROM: nothing clears it. The PIC17C42 has no PM2 (DS30412,
// configuration word; gputils' p17c42.inc: _PMC_MODE FFAFh): PM1:PM0 = 00
// protects it.
//
// The PIC17 images ("pic17dip40.bit", "pic17TQFP44.bit", "pic17PLCC44.bit")
// drive the chip at the bus-cycle level (see Pic17Chip.cpp). Plain C++.
#include <cstdint>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// What the PIC17 images reach in the socket.
class Pic17Target {
 public:
  virtual ~Pic17Target() = default;
  // The image's lines and bus: TEST (line 5), bus driven (line 4) with its
  // value (port 0 high byte, port 1 low byte).
  virtual void image(Programmer& p, bool test, bool busDriven, uint16_t bus) = 0;
  // One clock pulse (line 3 set, then cleared).
  virtual void clock(Programmer& p) = 0;
  // The programming pulse line (line 2) set or cleared.
  virtual void programLine(Programmer& p, bool on) = 0;
  // The word the chip drives on the bus, -1 when it drives none.
  virtual int32_t drives(Programmer& p) = 0;
};

class Pic17Chip : public ChipModel, public Pic17Target {
 public:
  // `modeBits`: the processor-mode bits the part has (PM2:PM0 8050h, the
  // PIC17C42's PM1:PM0 0050h), all programmed in its protected mode.
  Pic17Chip(const char* name, int words, uint16_t modeBits = 0x8050);

  std::vector<Memory> memories() override;
  // PM2:PM0 of the configuration word (one cell; its other bits read 1).
  std::optional<Memory> protection() override;
  void image(Programmer& p, bool test, bool busDriven, uint16_t bus) override;
  void clock(Programmer& p) override;
  void programLine(Programmer& p, bool on) override;
  int32_t drives(Programmer& p) override;

  // The word as the chip reads it: the implemented bits as programmed, the
  // others as the part's configuration table row says.
  uint16_t configWord() const;
  // PM2:PM0 = 000, the code-protected microcontroller mode.
  bool codeProtected() const { return (configWord() & modeBits_) == 0; }
  // Cumulative pulse a word needs (ns).
  void setPulseNeed(uint64_t ns) { needNs_ = ns; }

 private:
  void onSupplies(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;
  // The bus (RB7-RB0, RC7-RC0) in the verify cycle of a word.
  void enabledOutputs(Programmer& p, PinSet& out) override;
  // VDD on, VSS grounded and MCLR not held low, outside program mode.
  const char* running(Programmer& p) override;
  bool pinsReach() const;
  // Bus bits whose chip pin has no contact (they float high).
  uint16_t floating() const;
  void Apply(Programmer& p, uint64_t ns);

  int words_;
  uint16_t modeBits_;
  std::vector<uint16_t> program_;
  std::vector<uint64_t> charge_;  // ns of programming pulse per bit position, by word
  const proto::ConfigLocation* word_ = nullptr;  // FE00h of the part's row
  uint16_t config_ = 0xFFFF;
  std::vector<uint64_t> configCharge_ = std::vector<uint64_t>(16, 0);
  uint64_t needNs_ = 100'000;
  bool inMode_ = false, prevVdd_ = false, prevMclr_ = false;
  bool test_ = false, driven_ = false;
  uint16_t bus_ = 0xFFFF;
  bool latched_ = false;
  uint32_t address_ = 0;
  int phase_ = 0;          // clock pulses since the word's cycle began
  bool pulse_ = false;
  uint64_t pulseStart_ = 0;
};

}  // namespace sim
