#pragma once
// Variant rows of the UV / OTP EPROM window TP27x, as data: one row per chip
// and programming voltage (row 0 the placeholder "???"). Plain C++.
#include <array>
#include <cstdint>

namespace memory {

// How a row programs a byte.
enum class EpromWrite : uint8_t {
  EnablePulse,  // the 2716 path: CE#/PGM pulsed high per byte with Vpp on, no read-back
  ProgramPulse, // the program pin pulsed low per byte; each 1 KB block read back
};

// The address routine of a row's window: A8..A19 with A18 on 35 and A19 on
// 5 (UV EPROMs); A8..A18 with A18 on 35 and pin 5 high at the end
// (electrically erasable EPROMs); the 32-pin map, A18 on 5 (MTP EPROMs).
enum class EpromLines : uint8_t { Eprom, Erasable, Eprom32 };

// The electrical chip erase of a part: its erase voltage on the Vpp pin and
// on A9, CE# low (where CE# is not the program pin), OE# high, one low pulse
// on the program pin; after every pulse the whole chip is read, up to the
// part's number of pulses.
struct EpromErase {
  int32_t VppLevel = 0;    // mV on the Vpp pin and A9
  int32_t PulseUs = 0;     // one erase pulse
  int8_t MaxPulses = 1;    // pulses before the chip counts as not erasable
  // The read after a pulse in the part's erase-verify mode: Vpp kept on its
  // pin (where that pin is not OE#); otherwise an ordinary read.
  bool VerifyMode = false;
};

struct P27Row {
  const char* Name = "";       // row label ("2764    21v")
  int32_t LastAddress = 0;     // chip size minus 1
  int32_t AddressOrMask = 0;   // address bits above the chip's size, all set
  int8_t VccPin = 0;           // socket pin of Vcc
  int8_t VppPin = 0;           // socket pin of Vpp while programming
  int8_t ProgramPin = 0;       // socket pin pulsed per byte (PGM# or CE#)
  int32_t PulseUs = 0;         // one program pulse, from the part's datasheet (us)
  int8_t MaxPulses = 1;        // program pulses one byte may take (the speed gives 1..5 of them)
  int32_t VppLevel = 0;        // programming voltage (mV)
  uint32_t ContactMaskLow = 0; // socket pins 1..32 (bit i-1 = pin i)
  uint32_t ContactMaskHigh = 0;  // socket pins 33..48 (bit i-33 = pin i)
  EpromWrite Write = EpromWrite::ProgramPulse;
  bool Signature = true;       // the part answers the code read (12 V on A9); the 2716 and 2732 do not
  EpromLines Lines = EpromLines::Eprom;
  const EpromErase* Erase = nullptr;  // the part's electrical erase; none for UV and OTP parts
  // The part's programming levels from its datasheet: Vcc while it is
  // programmed and program-verified (0: the read level; the final verify
  // is always at the read level), and the Vpp window the row's level must
  // lie in (0: none given) with the level taken when it does not.
  int32_t ProgramVccMv = 0;
  int32_t VppMinMv = 0, VppMaxMv = 0, VppNominalMv = 0;

  // The pin the program and erase pulses go to: the row's program pin, or
  // CE# (socket pin 26) where that pin is the Vpp pin itself (a part whose
  // OE# takes the 12 V, as the SST27SF040's: a pulse there would take the
  // programming voltage away, not give a pulse).
  int8_t Strobe() const { return ProgramPin == VppPin ? int8_t(26) : ProgramPin; }

  // The Vpp level the row programs at: its own inside the part's window.
  int32_t ProgramVppMv() const {
    if (VppMinMv == 0 || (VppLevel >= VppMinMv && VppLevel <= VppMaxMv)) return VppLevel;
    return VppNominalMv;
  }
};

inline constexpr int kP27RowCount = 22;

// The rows in table order.
const std::array<P27Row, kP27RowCount>& P27RowTable();

}  // namespace memory
