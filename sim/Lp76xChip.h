#pragma once
// A simulated P87LPC760..769: the low-pin-count OTP 8051 parts in 14-, 16-
// and 20-pin packages, at the level of the steps of "lp76x.bit" (the image
// hands each LpStep operand to the chip and asks it for the byte of
// LpReadByte). Written from the window's programming guide, as its tests
// say: the step codes, the 30 us program pulse, the addresses (code from 0,
// identification at FC30h/FC31h, 32 bytes of user code at FCE0h, the
// configuration bytes at FD00h/FD01h) and the supplies (Vcc 5 V, RST at
// 10.8 V after Vcc). The configuration bytes follow the public 87LPC76x
// datasheets: UCFG1 (FD00h) holds FOSC2-0 (bits 2-0: 111 external clock,
// 011 internal RC, 010 low, 001 medium, 000 high frequency crystal), CLKR
// (bit 3, 1: six clocks a machine cycle), BOV (4), PRHI (5), RPD (6) and
// WDTE (7); UCFG2 (FD01h) holds the two security bits in bits 7 and 6,
// its other bits unused (kept 1). The parts' device code bytes are not
// given by any public source at hand: the model answers 15h (Philips) and
// a code of its own per part, and its listings expect them.
//
// EPROM: bits only go from 1 to 0, there is no erase. With a security bit
// programmed the code memory reads 00h and takes no program pulse (the
// configuration, identification and user code stay readable): the
// datasheets' security bits disable further programming and the code's
// verification; what a disabled verify puts on the port is not given, the
// model answers 00h. The protection answer (ChipModel) says so, UCFG2's
// two security bits as the protection memory.
//
// Running: the P87LPC764 data gives "Active low reset": powered outside
// the mode with RST high, or with its reset function off (UCFG1's RPD 1:
// the pin an input, the part out of its power-on reset whatever the pin
// does), the part runs on the oscillator UCFG1's FOSC chooses: its internal RC oscillator (011) with
// nothing on X1; a crystal (000, 001, 010) or an external clock (111) from
// the clock on X1, or with X1 floating (no driver, no crystal in the
// socket) on what the pin and the oscillator amplifier pick up, as the
// 8051 models count a floating XTAL1. X1 held at a level stops it (static
// to 0 Hz). X1 is the pin after VSS in every package.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct Lp76xPart {
  const char* name = "";
  int size = 0;    // code bytes
  int pins = 20;   // 14, 16 or 20
  uint8_t device = 0;  // the device code at FC31h (the model's own, see above)
};
inline constexpr uint8_t kLp76xManufacturer = 0x15;

class Lp76xChip : public ChipModel {
 public:
  explicit Lp76xChip(const Lp76xPart& part);
  const Lp76xPart& part() const { return part_; }

  // ---- The image's steps -------------------------------------------------
  // One LpStep operand: a step code, or the byte the last step code announced.
  void step(Programmer& p, uint8_t operand);
  // The byte of the last read step (FFh from a chip outside the mode).
  uint8_t readByte(Programmer& p);

  std::vector<uint8_t>& memory() { return code_; }
  std::array<uint8_t, 32>& userCode() { return user_; }
  std::array<uint8_t, 2>& config() { return config_; }  // UCFG1, UCFG2
  bool secured() const { return (config_[1] & 0xC0) != 0xC0; }
  int bytesProgrammed() const { return programmed_; }
  bool inMode() const { return mode_; }
  // "code", "user", "config".
  std::vector<Memory> memories() override;
  // UCFG1 and UCFG2 as the chip keeps them: all of UCFG1, UCFG2's two
  // security bits (its unused bits read 1).
  std::optional<Memory> configuration() override;
  // UCFG2's security bits (its unused bits read 1): one cell.
  std::optional<Memory> protection() override;

  // The image's check before it hands on a step: a socket pin of the
  // package's lines (every pin but RST, VSS and VDD: the image's and the
  // chip's to drive) that the programmer's own pin driver holds while the
  // chip is powered fights the chip's output there. Logged once a pin
  // until Vcc goes off.
  void checkLines(Programmer& p);

  // Socket row of pin 1, and the chip pins of RST, VSS and VDD, for a package.
  static int FirstRow(int pins) { return pins == 14 ? 8 : pins == 16 ? 7 : 6; }
  static int RstPin(int pins) { return 9 - FirstRow(pins) + 1; }
  static int VssPin(int pins) { return 10 - FirstRow(pins) + 1; }
  static int VddPin(int pins) { return pins - 11 + FirstRow(pins); }
  static int X1Pin(int pins) { return VssPin(pins) + 1; }

 private:
  void onSupplies(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override { return chipPin == rst_ ? 13000 : 7000; }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  uint8_t* cell(int a);
  uint8_t cellValue(int a) const;

  enum class Pending { Step, Data, AddressLow, AddressHigh };

  Lp76xPart part_;
  int rst_, vss_, vdd_;
  std::vector<uint8_t> code_;
  std::array<uint8_t, 32> user_{};
  std::array<uint8_t, 2> config_{0xFF, 0xFF};
  bool mode_ = false;
  int vccMv_ = 0, rstMv_ = 0;
  Pending pending_ = Pending::Step;
  int address_ = 0;
  uint8_t data_ = 0xFF;
  bool dataLatched_ = false;
  uint8_t read_ = 0xFF;
  bool pulsing_ = false;
  uint64_t pulseStart_ = 0;
  int programmed_ = 0;
  std::vector<bool> fought_;  // socket pins already logged as driven against the lines
};

}  // namespace sim
