#pragma once
// A simulated Winbond W79E82x (W79E825/824/823) in the in-circuit
// programming mode the "w79e82x.bit" image drives. The entry (reset pin at
// high voltage after Vcc, then the bytes 55h AAh 03h clocked in most
// significant bit first, each bit taken at the clock's rising edge) follows
// the public ICP description of the part; that the data bit changes only
// while the clock is low (a change with the clock high is a violation, and
// in strict mode no entry) is the set-clear clock pulse of the window's
// programming guide, not a public timing figure;
// what the description leaves open (the byte path, the strobes, the pulse
// times) is derived from what the window puts on the lines, and says so in
// its tests.
//
// The chip as the ICP adapter presents it (its own pin numbers, see
// kW79SocketPins): RST, GND, VCC, the data byte D0..D7, and the image lines
// L1..L5. In the mode:
// - L3 rising takes the data byte by L1/L2: 0/0 address low, 1/0 address
//   high, 0/1 a command (00h read, 01h program, 06h erase); with L1 and L2
//   both high it steps the address.
// - Read: with L4 and L5 low the chip drives the cell at the address.
// - Program: L4 low then high with L5 high programs the byte on D0..D7 into
//   the cell (bits only 1 -> 0). Cells: the program flash from 0, the data
//   flash at FC00h, Config1/Config2 at FD00h/FD01h; elsewhere nothing.
// - Erase: L4 held low at least 50 ms erases everything (configuration
//   too) to FFh.
// - Lock: CONFIG2 bit 7 programmed locks the program flash, bit 6 the data
//   flash (the data sheet's C7 and C6): a locked area reads FFh and takes
//   no program; the configuration reads as it is; the erase clears the
//   lock with everything else.
// The reset pin takes 10.0-11.5 V; Vcc 2.4-5.5 V. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct W79Part {
  const char* name = "";
  int size = 0;       // program flash bytes
  int dataFlash = 0;  // data flash bytes at FC00h
};
inline constexpr W79Part kW79e825Part{"W79E825", 0x2000, 128};
inline constexpr W79Part kW79e823Part{"W79E823", 0x0800, 128};

// Chip pin i (1..16) on socket pin kW79SocketPins[i].
inline constexpr std::array<int, 17> kW79SocketPins = {0, 9, 10, 30, 26, 27, 28, 29, 31, 32, 33, 34, 35, 6, 13, 14, 15};
inline constexpr std::array<int, 8> kW79DataSocketPins = {26, 27, 28, 29, 31, 32, 33, 34};
inline constexpr std::array<int, 6> kW79LineSocketPins = {0, 35, 6, 13, 14, 15};  // image lines 1..5

class W79e82xChip : public ChipModel {
 public:
  explicit W79e82xChip(const W79Part& part);
  const W79Part& part() const { return part_; }
  std::vector<uint8_t>& memory() { return code_; }
  std::vector<uint8_t>& dataFlash() { return data_; }
  std::array<uint8_t, 2>& config() { return config_; }
  bool inMode() const { return mode_; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  // The highest level the reset pin saw while the chip was entered.
  int entryResetMillivolts() const { return entryResetMv_; }
  // "code", "data", "config".
  std::vector<Memory> memories() override;
  // Config1 and Config2 as the chip keeps them: the bits they implement
  // (Config1 but bits 3 and 2, Config2's bits 7 and 6); the others read 1.
  std::optional<Memory> configuration() override;
  // CONFIG2's lock bits (7: program flash, 6: data flash; the others read 1).
  std::optional<Memory> protection() override;

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override { return chipPin == kRst ? 11500 : 7000; }
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  void update(Programmer& p, const std::array<int, 17>& was);
  uint8_t* cell(int a);
  // The area of `a` locked by CONFIG2.
  bool locked(int a) const;
  uint8_t dataByte() const;

  static constexpr int kRst = 1, kGnd = 2, kVcc = 3, kL1 = 12, kL2 = 13, kL3 = 14, kL4 = 15, kL5 = 16;

  W79Part part_;
  std::vector<uint8_t> code_, data_;
  std::array<uint8_t, 2> config_{0xFF, 0xFF};
  std::array<int, 17> levels_{};
  int vccMv_ = 0, resetMv_ = 0, entryResetMv_ = 0;
  bool entering_ = false, mode_ = false, entryFailed_ = false;
  uint32_t entryBits_ = 0;
  int entryCount_ = 0;
  int address_ = 0;
  int command_ = -1;
  uint64_t l4LowSince_ = 0;
  int written_ = 0, erases_ = 0;
};

}  // namespace sim
