#pragma once
// Simulated STC parts in the programming modes the programmer's windows
// use: the STC89C5xRC/RD+ and the STC89LE5xAD/X2 in parallel on the
// parallel bus image, and the STC12C5x052 on its own images
// ("stc12c5xdip20.bit", "stc12c5xdip28.bit", "stc12c5xPlcc32.bit").
//
// No public programming document of these parts is at hand: the models are
// derived from what the windows put on the pins, and say so in their
// tests. Each keeps its memory and option bytes; programming clears bits
// only; the erase sets everything (option bytes too) to FFh. Vcc 4.0-5.5 V
// reads; programming and erase need at least 4.5 V.
//
// STC89C5xRC (DIP 40): the programming state is RST high, PSEN low, ALE
//   high; the address low byte on P1 (pins 1..8), A8..A15 on P2 (21..28),
//   data on P0. P3 (pins 10..17, P3.0 = bit 0) selects: E6h reads the code
//   (the AP and the ISP area; elsewhere FFh), 66h the two ID bytes (at
//   addresses 0 and 1). A byte is taken at P3.2 rising with P3.1 low, by the
//   other P3 levels: B1h programs the code (EA at 4.5 V or more from the
//   Vpp supply), 51h an option byte (address 0 or 1). 89h held at least
//   180 ms erases.
// STC89LE5xAD/X2 (DIP 40): the state as above; A8..A15 on P3 (pins 10..17),
//   the address low byte latched from P0 at the falling edge of P1.7
//   (pin 8). Mode pins 28, 27, 26, 25, 24, 23, 22, 21, 3, 7: with P2.4
//   (pin 25) low the chip drives P0 with the code (HHH LLLH H L), the option
//   bytes (... H), the ID bytes (LLL LLLH H L/H); P2.6 (pin 27) rising
//   programs the code (H LL HLLL H L at 28, 26 .. 7) or an option byte (7 H);
//   P2.0 (pin 21) low for at least 250 ms with the erase levels erases.
// STC12C5x052: eight entry bytes after power-up or RST (line 9) rising, each
//   strobed by line 7 from the data lines; then line 7 takes a byte as the
//   address high (line 5), low (line 2), a command (line 6) or data: the
//   commands 88 89 C9 89 81 00 program the data byte at the address, 86 87
//   then (at least 150 ms later) 83 00 erase, F0 opens the read (line 0
//   rising: the chip drives the data lines, line 7 steps the address).
//   F000h..F003h are the option bytes.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/Mcs51Run.h"

namespace sim {

struct Stc89Part {
  const char* name = "";
  int apBytes = 0;
  int ispStart = 0, ispEnd = 0;  // the ISP area (the last address inclusive)
  std::array<uint8_t, 2> id{};
};
inline constexpr Stc89Part kStc89c51rcPart{"STC89C51RC", 0x1000, 0x2C00, 0x3BFF, {0xD1, 0x51}};
inline constexpr Stc89Part kStc89c52rcPart{"STC89C52RC", 0x2000, 0x2C00, 0x3BFF, {0xD1, 0x52}};
inline constexpr Stc89Part kStc89c516rdPart{"STC89C516RD+", 0xEC00, 0xEC00, 0xFBFF, {0xD1, 0xF6}};

class Stc89Chip : public Mcs51Model {
 public:
  explicit Stc89Chip(const Stc89Part& part, bool adapter = false);
  const Stc89Part& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }  // chip addresses 0 .. ISP end
  std::array<uint8_t, 2>& optionBytes() { return options_; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  std::vector<Memory> memories() override;

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void update(Programmer& p, const std::array<int, 41>& was);
  bool inAreas(int a) const { return a < part_.apBytes || (a >= part_.ispStart && a <= part_.ispEnd); }
  int address() const;
  int port3() const;

  Stc89Part part_;
  std::vector<uint8_t> memory_;
  std::array<uint8_t, 2> options_{0xFF, 0xFF};
  std::array<int, 41> levels_{};
  int vccMv_ = 0;
  bool eraseHeld_ = false;
  uint64_t eraseSince_ = 0;
  int written_ = 0, erases_ = 0;
};

struct Stc516Part {
  const char* name = "";
  int size = 0;
  std::array<uint8_t, 2> id{};
};
inline constexpr Stc516Part kStc89le51adPart{"STC89LE51AD", 0x1000, {0xD2, 0x51}};
inline constexpr Stc516Part kStc89le516adPart{"STC89LE516AD", 0x10000, {0xD2, 0x16}};

class Stc516Chip : public Mcs51Model {
 public:
  explicit Stc516Chip(const Stc516Part& part, bool adapter = false);
  const Stc516Part& part() const { return part_; }
  std::vector<uint8_t>& memory() { return memory_; }
  std::array<uint8_t, 2>& optionBytes() { return options_; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  std::vector<Memory> memories() override;

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void update(Programmer& p, const std::array<int, 41>& was);
  // The mode pins but P2.4 and P2.6 ("28 26 24 23 22 21 3 7" and P2.6 / P2.4 apart).
  int modeCode(bool withP26) const;

  Stc516Part part_;
  std::vector<uint8_t> memory_;
  std::array<uint8_t, 2> options_{0xFF, 0xFF};
  std::array<int, 41> levels_{};
  int vccMv_ = 0;
  uint8_t low_ = 0;  // the latched address low byte
  bool erasing_ = false;
  uint64_t eraseSince_ = 0;
  int written_ = 0, erases_ = 0;
};

// The STC12C5x052 in one of the three packages of its images: where each
// image line and the data lines meet the chip (chip pin numbers), with
// chip pin 1 at `firstSocket`.
struct Stc12Pinout {
  int pins = 20;
  int firstSocket = 11;
  const char* image = "";
  std::array<int, 8> data{};   // data line i (port 1 bit i, OpSample2 bit i)
  std::array<int, 10> lines{};  // image lines 0..9 (line 10 is the image's own)
};
inline constexpr std::array<Stc12Pinout, 3> kStc12Pinouts = {{
    {20, 11, "stc12c5xdip20.bit", {12, 13, 14, 15, 16, 17, 18, 19}, {2, 3, 6, 7, 8, 9, 11, 4, 5, 1}},
    {28, 7, "stc12c5xdip28.bit", {1, 2, 3, 4, 5, 6, 7, 8}, {10, 11, 12, 13, 15, 16, 17, 18, 19, 9}},
    {32, 5, "stc12c5xPlcc32.bit", {1, 2, 3, 4, 5, 6, 7, 8}, {10, 11, 12, 13, 14, 15, 17, 18, 19, 9}},
}};

struct Stc12Part {
  const char* name = "";
  int size = 0;
  int package = 0;  // index into kStc12Pinouts
};
inline constexpr Stc12Part kStc12c2052Part{"STC12C2052", 0x2000, 0};
inline constexpr Stc12Part kStc12c5052Part{"STC12C5052", 0x5000, 0};
inline constexpr Stc12Part kStc12c5052p28Part{"STC12C5052-28", 0x5000, 1};
inline constexpr Stc12Part kStc12c5052p32Part{"STC12C5052-32", 0x5000, 2};

class Stc12Chip : public ChipModel {
 public:
  explicit Stc12Chip(const Stc12Part& part);
  const Stc12Part& part() const { return part_; }
  const Stc12Pinout& pinout() const { return kStc12Pinouts[size_t(part_.package)]; }
  std::vector<uint8_t>& memory() { return memory_; }
  std::array<uint8_t, 4>& optionBytes() { return options_; }
  bool inMode() const { return mode_; }
  int bytesWritten() const { return written_; }
  int erases() const { return erases_; }
  std::vector<Memory> memories() override;

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  void update(Programmer& p, const std::array<int, 41>& was);
  int line(int n) const { return levels_[size_t(pinout().lines[size_t(n)])]; }
  uint8_t data() const;
  void strobe(Programmer& p);
  void command(Programmer& p, uint8_t c);
  int cell(int a) const;

  Stc12Part part_;
  std::vector<uint8_t> memory_;
  std::array<uint8_t, 4> options_{0xFF, 0xFF, 0xFF, 0xFF};
  // Pin levels by chip pin (the largest package has 32 pins).
  std::array<int, 41> levels_{};
  int vccMv_ = 0;
  bool mode_ = false;
  int entryBytes_ = 0;
  bool entryFailed_ = false;
  int address_ = 0;
  uint8_t dataByte_ = 0xFF;
  std::vector<uint8_t> commands_;
  uint64_t eraseArmedNs_ = 0;
  bool readArmed_ = false, reading_ = false;
  int written_ = 0, erases_ = 0;
};

}  // namespace sim
