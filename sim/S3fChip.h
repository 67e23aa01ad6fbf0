#pragma once
// Samsung S3F flash microcontrollers in the socket (the S3F9454 in its
// 20-pin package, and 16- and 8-pin members of its family on the same
// footprint), and the FPGA image "samsung3f20pin.bit" that programs all
// three.
//
// Where the figures come from: the supply pins (VSS chip pin 1, the TEST
// pin 4 that takes the programming voltage, VDD the last pin) and the
// flash size of the S3F9454 (4 KB) from its public datasheet; the 16- and
// 8-pin parts are taken with the same size. Samsung's serial programming
// guide is not public: the transfer conditions, the commands, the
// erase and protection codes and their times are this simulator's own,
// taken from what the program sends — the tests that rest on them say so.
//
// Socket-pin map of "samsung3f20pin.bit" (every package sits with pin 1 at
// socket row 11; the lines are on socket pins all three reach): line 1 =
// data (SDAT) 28, line 2 = clock (SCLK) 29, line 3 = mode 12, line 4 = read
// enable 13. The shifter (SerShiftOut b) drives SDAT with b, most
// significant bit first, and clocks SCLK once per bit; before each rise it
// takes SDAT into the input register, which OpSample1 reads.
//
// The chips (the simulator's own, see above):
// - Tool mode: VDD (4.5-5.5 V) and VSS on, line 3 high, then 11.5-13 V on
//   TEST. VPP without VDD is a violation; VPP with line 3 low is refused.
//   Losing a supply leaves the mode (and cuts a running erase or protection).
// - Transfers: SDAT falling while SCLK is high is a start, rising a stop;
//   either ends the running command and begins a new byte. A byte is eight
//   bits taken at the rises of SCLK, most significant first, and a ninth
//   clock that ends it.
// - 61h AH AL: read from the address on. Each byte after it: the chip drives
//   SDAT with the byte's bits while line 4 is high, the next bit after each
//   rise; the ninth clock steps the address. A read-protected chip gives
//   00h for every byte.
// - 60h AH AL: program from the address on, no sooner than 2 ms after the
//   command. Each byte is programmed at its ninth clock and takes 40 us; a
//   clock inside that time is a violation. Programming works only on erased
//   bytes (FFh): another byte is a violation and keeps its value, as does
//   every byte of a write-protected chip.
// - E0h 15h 55h AAh: chip erase, 65 ms from the last byte's ninth clock; it
//   also clears every protection. A clock, or a supply lost, before the end
//   cuts it (a violation; nothing is erased).
// - E0h 0Eh code 00h: a protection, 10 ms: 3Fh read protection, 3Eh write
//   protection, 3Dh LCD protection; other codes are violations.
// - Ratings: TEST 13.5 V, VDD 6.5 V, the others 7 V.
//
// Knobs: stuck bits, a short (over-current while VDD is on). Plain C++.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

struct S3fImagePins {
  int data = 28, clock = 29, mode = 12, read = 13;  // lines 1, 2, 3, 4
};
inline constexpr S3fImagePins kS3fImagePins{};

struct S3fPart {
  const char* name;
  int bytes;
  int pinCount;     // DIP with pin 1 at socket row 11
  const char* listing;
};
const std::vector<S3fPart>& S3fParts();
const S3fPart* FindS3fPart(std::string_view name);

class S3fChip : public ChipModel {
 public:
  explicit S3fChip(const S3fPart& part);

  const S3fPart& part() const { return part_; }
  std::vector<Memory> memories() override;
  // The protections: bit 0 read, bit 1 write, bit 2 LCD.
  std::optional<Memory> protection() override {
    return Memory{"protect", 1, 3,
                  [this](uint32_t) {
                    return uint32_t(readProtect_) | uint32_t(writeProtect_) << 1 | uint32_t(lcdProtect_) << 2;
                  },
                  [this](uint32_t, uint32_t v) {
                    readProtect_ = v & 1;
                    writeProtect_ = (v >> 1) & 1;
                    lcdProtect_ = (v >> 2) & 1;
                  }};
  }

  uint8_t byte(int address) const { return flash_.at(size_t(address)); }
  void setByte(int address, uint8_t value) { flash_.at(size_t(address)) = value; }
  bool readProtected() const { return readProtect_; }
  bool writeProtected() const { return writeProtect_; }
  bool lcdProtected() const { return lcdProtect_; }
  int entries() const { return entries_; }
  int erases() const { return erases_; }
  // The protection codes applied, in order.
  const std::vector<uint8_t>& protections() const { return protections_; }
  const std::vector<std::string>& refusals() const { return refusals_; }

  void setShorted(bool on) { shorted_ = on; }

 private:
  enum class State { Command, Read, ProgramWait, Program };
  enum class Busy { None, Erase, Protect, Byte };

  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

  int driven(Programmer& p, int chipPin) const;  // the programmer's level (1/0)
  void endCommand();
  void byteDone(Programmer& p, uint8_t value);
  void command(Programmer& p);
  void cut(Programmer& p, const char* why);

  const S3fPart& part_;
  int vdd_ = 0, vss_ = 1, test_ = 4;
  int data_ = 0, clock_ = 0, mode_ = 0, read_ = 0;  // chip pins of the lines
  std::vector<uint8_t> flash_;

  bool inMode_ = false, powered_ = false, vpp_ = false;
  State state_ = State::Command;
  std::vector<uint8_t> cmd_;
  uint16_t address_ = 0;
  int bits_ = 0;        // rises of the byte so far (8: the ninth is next)
  uint8_t shift_ = 0;
  uint64_t streamNs_ = 0;
  Busy busy_ = Busy::None;
  uint64_t busyUntilNs_ = 0;
  uint8_t pendingCode_ = 0;
  int lastData_ = -1, lastClock_ = -1;

  bool readProtect_ = false, writeProtect_ = false, lcdProtect_ = false;
  int entries_ = 0, erases_ = 0;
  std::vector<uint8_t> protections_;
  std::vector<std::string> refusals_;
  bool shorted_ = false;
};

}  // namespace sim
