#pragma once
// Simulated SM59R16A2 and LS2051/LS4051 in their serial programming modes,
// driven through the lines of "sm59r16a2isp.bit" and "Ls2051.bit". No
// public document gives either chip's programming protocol: both models
// follow the programming guide the windows are built from (entry, command
// bytes, streams) and hold the chip to what it leaves open with the limits
// stated here, no longer than the guide's own waits. Plain C++, no Qt.
//
// SM59R16A2 (64 KB flash), as its ISP adapter presents it (adapter pins:
// 1 VCC, 2 GND, 3 SDI, 4 SCK, 5 RST, 6 MODE, 7 SDO; see kSm59SocketPins):
// - RST high after Vcc comes up (with the chip powered first: no line feeds
//   it unpowered); RST released at least 20 ms after Vcc starts the
//   entry: six bytes 55h AAh 66h 99h 5Ah A5h.
// - A byte is nine SCK rising edges: eight bits (SDI, most significant
//   first), then a ninth clock; a command byte's ninth clock has SDI high.
// - With MODE low: 60h addrH addrL starts a program stream (its first byte
//   at least 1 ms later); each later byte programs the next cell (bits only
//   1 -> 0) and takes 30 us, in which no clock may come and Vcc must stay.
// - MODE rising ends a command: after 61h addrH addrL the chip puts the
//   cells out from that address, bit 7 first on SDO before each rising
//   edge, the ninth clock stepping the address; after 61h (60h 55h) (61h
//   55h) (62h 55h) (63h 55h) (64h 00h) 94h the next byte (FFh) erases the
//   chip (5 ms); after 94h it reads the information block (1 ms), after
//   64h 55h 92h it writes it (50 ms). Vcc must stay through each.
//
// LS2051 (2 KB) / LS4051 (4 KB), a 20-pin DIP at the lower end of the
// socket (pin 1 RST, 2 SDI = P3.0, 5 SCK = XTAL1, 6 RD = P3.2, 10 GND,
// 12..19 P1.0..P1.7, 20 VCC):
// - RST high as Vcc comes up: the mode; the first clock at least 10 ms
//   after Vcc. RST low leaves it. Vcc comes first and RST follows: a rise
//   of RST within 1 ms of Vcc, before any clock, counts as high at
//   power-up (the power-on reset; the 1 ms is this model's, no document
//   gives it). A line driven high into the unpowered chip is logged as on
//   every chip.
// - A byte is eight SCK rising edges, SDI most significant bit first.
// - AAh 8Ah erases the chip (1 ms); AAh 50h addrH addrL data programs one
//   byte (bits only 1 -> 0, 500 us). No clock may come while it is busy,
//   and Vcc must stay.
// - With RD high the chip drives P1: each FFh clocked in puts the next
//   byte out, from address 0 at RD's rising edge.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// A chip taking bits on the rising edges of one clock pin: while it is
// powered an edge there calls rising(), a change of a pin it watches (or of
// a supply) calls update(); the pins between (the data in) are read when a
// clock takes them.
class ClockedChip : public ChipModel {
 protected:
  ClockedChip(std::string name, Seat seat, int clockPin) : ChipModel(std::move(name), std::move(seat)), clockPin_(clockPin) {}
  virtual bool watches(int chipPin) const = 0;
  virtual void update(Programmer& p) = 0;
  virtual void rising(Programmer& p) = 0;

  bool powered_ = false, sck_ = false;

 private:
  void onPin(Programmer& p, int chipPin, int) override {
    if (!powered_) return;
    if (chipPin == clockPin_) {
      const bool sck = high(p, clockPin_);
      const bool rise = sck && !sck_;
      sck_ = sck;
      if (rise) rising(p);
    } else if (watches(chipPin)) {
      update(p);
    }
  }
  void onSupplies(Programmer& p) override { update(p); }

  int clockPin_;
};

// ---- SM59R16A2 ---------------------------------------------------------------

// Adapter pin i on socket pin kSm59SocketPins[i].
inline constexpr std::array<int, 8> kSm59SocketPins = {0, 40, 20, 21, 22, 23, 24, 25};
// The image's lines 1..4 (SDI, SCK, RST, MODE) and the SDO it samples.
inline constexpr std::array<int, 5> kSm59LineSocketPins = {0, 21, 22, 23, 24};
inline constexpr int kSm59SdoSocketPin = 25;

class Sm59r16a2Chip : public ClockedChip {
 public:
  Sm59r16a2Chip();
  std::vector<uint8_t>& memory() { return flash_; }
  bool inMode() const { return phase_ == Phase::Mode; }
  int bytesProgrammed() const { return programmed_; }
  int erases() const { return erases_; }
  int infoReads() const { return infoReads_; }
  int infoWrites() const { return infoWrites_; }
  // "flash"
  std::vector<Memory> memories() override;

 private:
  enum class Phase { Off, Reset, Entry, Mode, Dead, Run };
  enum class Pending { None, Program, Erase, InfoRead, InfoWrite };
  void advance(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  bool watches(int chipPin) const override { return chipPin == kRst || chipPin == kMode; }
  void update(Programmer& p) override;
  void rising(Programmer& p) override;
  void frame(Programmer& p, uint8_t byte, bool ninth);
  void modeRising(Programmer& p);
  void startBusy(Programmer& p, Pending what, uint64_t ns);

  static constexpr int kVcc = 1, kGnd = 2, kSdi = 3, kSck = 4, kRst = 5, kMode = 6, kSdo = 7;

  std::vector<uint8_t> flash_;
  Phase phase_ = Phase::Off;
  bool rst_ = false, mode_ = false;
  uint64_t poweredAt_ = 0;
  int bits_ = 0;
  uint8_t shift_ = 0;
  int entryBytes_ = 0;
  std::vector<uint8_t> command_;
  bool programStream_ = false, readStream_ = false;
  Pending armed_ = Pending::None;
  uint64_t streamReadyAt_ = 0;
  int address_ = 0;
  Pending pending_ = Pending::None;
  uint64_t busyUntil_ = 0;
  int pendingAddress_ = 0;
  uint8_t pendingByte_ = 0xFF;
  int programmed_ = 0, erases_ = 0, infoReads_ = 0, infoWrites_ = 0;
};

// ---- LS2051 / LS4051 -----------------------------------------------------------

// The image's lines 1..4 (SDI, SCK, RST, RD) on socket pins, and P1.0..P1.7.
inline constexpr std::array<int, 5> kLsLineSocketPins = {0, 12, 15, 11, 16};
inline constexpr std::array<int, 8> kLsDataSocketPins = {22, 23, 24, 25, 26, 27, 28, 29};

struct LsPart {
  const char* name = "";
  int size = 0;
};
inline constexpr LsPart kLs2051Part{"LS2051", 0x0800};
inline constexpr LsPart kLs4051Part{"LS4051", 0x1000};

class Ls2051Chip : public ClockedChip {
 public:
  explicit Ls2051Chip(const LsPart& part);
  const LsPart& part() const { return part_; }
  std::vector<uint8_t>& memory() { return flash_; }
  bool inMode() const { return mode_; }
  int bytesProgrammed() const { return programmed_; }
  int erases() const { return erases_; }
  // "flash"
  std::vector<Memory> memories() override;

 private:
  enum class Pending { None, Program, Erase };
  void advance(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;
  bool watches(int chipPin) const override { return chipPin == kRst || chipPin == kRd; }
  void update(Programmer& p) override;
  void rising(Programmer& p) override;
  void byte(Programmer& p, uint8_t b);
  void startBusy(Pending what, uint64_t now, uint64_t ns);

  static constexpr int kRst = 1, kSdi = 2, kSck = 5, kRd = 6, kGnd = 10, kVcc = 20;

  LsPart part_;
  std::vector<uint8_t> flash_;
  bool mode_ = false, rst_ = false, rd_ = false, clocked_ = false;
  uint64_t poweredAt_ = 0;
  int bits_ = 0;
  uint8_t shift_ = 0;
  std::vector<uint8_t> frame_;
  int readAddress_ = 0;
  int out_ = -1;  // the byte on P1, -1: none
  Pending pending_ = Pending::None;
  uint64_t busyUntil_ = 0;
  int pendingAddress_ = 0;
  uint8_t pendingByte_ = 0xFF;
  int programmed_ = 0, erases_ = 0;
};

}  // namespace sim
