#pragma once
// A memory chip behind a package image (sim/PackageImage.h, sim/HubImage.h):
// the image turns the programmer's commands into bus cycles on the chip's
// address, data and control pins, so the model is written at that level —
// a read of the addressed byte or word, a write cycle, an EPROM program
// pulse of a measured width, the identification mode, and the chip's
// ready line. The supplies stay pin-level: the chip is powered when its Vcc
// pin sees a level inside the part's window and a ground driver holds one
// of its ground pins, its Vpp pin sees what the Vpp driver puts there, and
// every pin is scanned against its absolute maximum rating (sim/ChipModel.h).
//
// The seat: the package on its adapter (or a DIP in the socket) with the
// supply pins named and every further pin the adapter touches, so that the
// contact scan sees the package as the adapter presents it.
//
// Plain C++, no Qt.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/MemoryRules.h"

namespace sim {

// The supply pins of a package and every further socket pin it touches.
struct PackagePins {
  int vcc = 0;                // socket pin of Vcc
  std::vector<int> gnd;       // socket pins of the ground contacts
  int vpp = 0;                // socket pin of the 12 V pin (VPP, RESET#), 0: none
  uint64_t contacts = 0;      // further socket pins the package touches (bit i-1 = pin i)
};

// Chip pins of such a seat: 1 Vcc, 2.. the grounds, then the 12 V pin, then
// the further contacts in ascending socket order.
Seat PackageSeat(const PackagePins& pins);

// The supply window and ratings of a part.
struct SupplyRating {
  int vccMinMv = 4500, vccMaxMv = 5500;  // operating Vcc
  int vccAbsMaxMv = 7000;                // absolute maximum on Vcc
  int vppAbsMaxMv = 13000;               // absolute maximum on the 12 V pin
  int pinAbsMaxMv = 7000;                // every other pin
};

class PackageChip : public ChipModel {
 public:
  PackageChip(std::string name, const PackagePins& pins, SupplyRating rating);

  uint64_t datasheetWorkNs() const override { return rules_.workNs(); }

  // ---- Bus cycles (the package images call them) ------------------------------
  // Each first finishes the chip's timed work that is due by now.
  // The byte or word at `address`, counted in units of `width` bits (8: the
  // chip's byte mode, 16: its word mode). An unpowered chip floats (FFh).
  uint16_t read(Programmer& p, uint32_t address, int width);
  // One write cycle (WE# low, then high) of `data` at `address`.
  void write(Programmer& p, uint32_t address, uint16_t data, int width);
  // A write cycle strobed while the image holds the bus in read mode:
  // logged; false in strict mode (the chip misses the write).
  bool writeInReadMode(Programmer& p);
  // An EPROM program pulse of `widthNs` with `data` at `address`.
  void pulse(Programmer& p, uint32_t address, uint16_t data, uint64_t widthNs);
  // The image's identification set-up (EPROMs: A9 at its identifier level).
  void signature(Programmer& p, bool on);
  // The chip's reset input pulsed: back to read mode (a running operation
  // is the chip's to abandon or finish).
  void reset(Programmer& p);
  // Nanoseconds until the chip's ready line rises (0: ready); a chip that
  // never finishes answers kNeverReady.
  uint64_t busyRemaining(Programmer& p);
  static constexpr uint64_t kNeverReady = ~uint64_t(0);
  // Write cycles and program pulses the chip was given while powered.
  int busWrites() const { return busWrites_; }

  // The memories a test reads back: the main array in cells of the part's
  // width (words low byte first).
  std::vector<Memory> memories() override;
  int cellBits() const { return cellBits_; }
  const SupplyRating& rating() const { return rating_; }
  // The chip pin of the package's 12 V pin (VPP, RESET#), 0: none.
  int vppPin() const { return vppChipPin_; }

  // The main array as bytes (words low byte first for a 16-bit part).
  std::vector<uint8_t>& array() { return array_; }
  const std::vector<uint8_t>& array() const { return array_; }

 protected:
  void setArraySize(uint32_t bytes, int cellBits) {
    array_.assign(bytes, 0xFF);
    cellBits_ = cellBits;
  }
  virtual uint16_t busRead(Programmer& p, uint32_t address, int width) = 0;
  virtual void busWrite(Programmer& p, uint32_t address, uint16_t data, int width) = 0;
  virtual void busPulse(Programmer& p, uint32_t address, uint16_t data, uint64_t widthNs) {}
  virtual void busSignature(Programmer& p, bool on) {}
  virtual void busReset(Programmer& p) {}
  virtual uint64_t busyRemainingNs(Programmer& p) { return 0; }
  // Powered: Vcc inside the window and a ground held.
  bool powered(const Programmer& p) const;
  int vccMillivolts(const Programmer& p) const { return supplyMillivolts(p, kVccPin); }
  // The level on the 12 V pin (0 when the package has none).
  int vppMillivolts(const Programmer& p) const;
  // The word (or byte) of the array at a unit address, and its store.
  uint16_t arrayUnit(uint32_t address, int width) const;
  void programUnit(uint32_t address, uint16_t data, int width);  // bits only go 1 -> 0
  void fillBytes(uint32_t first, uint32_t end, uint8_t value);

  // Called when power comes or goes.
  virtual void powerChanged(Programmer& p, bool on) {}
  // Called at every change of a supply level or switch.
  virtual void levelsChanged(Programmer& p) {}

  MemoryRules& rules() { return rules_; }
  const MemoryRules& rules() const { return rules_; }

  static constexpr int kVccPin = 1;
  int vppChipPin_ = 0;  // 0: none

 private:
  void onSupplies(Programmer& p) override;
  int ratingMillivolts(int chipPin) const override;

  SupplyRating rating_;
  int groundPins_ = 1;
  MemoryRules rules_;
  std::vector<uint8_t> array_;
  int cellBits_ = 8;
  int busWrites_ = 0;
  bool wasPowered_ = false;
};

// The package chip seated in the programmer, or nullptr.
PackageChip* FindPackageChip(Programmer& p);

}  // namespace sim
