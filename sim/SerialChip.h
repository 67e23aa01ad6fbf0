#pragma once
// What the serial memory models of the simulated socket share (SPI, Microwire,
// I2C and the three-wire word parts): an 8-pin (or adapted) package on its
// seat, the supply window of the part, input edges in chip pin numbers, the
// levels the chip drives, the busy rules of a self-timed write
// (sim/MemoryRules.h) and the chip's pins in the trace under their signal
// names ("cs", "sck", "mosi", "miso"; "sda", "scl" ...), so that sigrok-cli's
// protocol decoders read a VCD export of the programmer's trace.
//
// Power: Vcc on the part's supply pin inside its window and the ground
// driver on its ground pin. A Vcc outside the window is logged once per
// level; in strict mode the chip then does nothing (it is treated as
// unpowered), otherwise it works on. Vcc removed while a write runs is
// logged and abandons the write. The supply pin's absolute maximum is the
// part's (a 3.6 V part is rated 4 V), every other pin 7 V.
//
// A model implements edge() (an input changed level while powered),
// powerUp()/powerDown() and keeps its outputs with setOutput(). Plain C++.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"
#include "sim/MemoryRules.h"

namespace sim {

struct SupplyWindow {
  int minMv = 4500;
  int maxMv = 5500;
  int ratingMv = 7000;  // absolute maximum of the supply pin
};

class SerialChip : public ChipModel {
 public:
  SerialChip(std::string name, Seat seat, int gndChipPin, int vccChipPin, SupplyWindow supply);

  uint64_t datasheetWorkNs() const override { return rules_.workNs(); }

  bool powered() const { return powered_; }
  bool busy() const { return rules_.busy(); }
  const SupplyWindow& supply() const { return supply_; }

  // Write cycles started (page writes, erases, status writes).
  int writeCycles() const { return writeCycles_; }
  // Commands the chip dropped because it was busy.
  int ignoredWhileBusy() const { return ignoredWhileBusy_; }

 protected:
  // Names a chip pin for the trace; an output pin is traced at the levels
  // the chip drives (a released output as 1), an input at what it sees.
  void nameSignal(int chipPin, std::string signal, bool output = false);
  // The input level of a chip pin (1 high, 0 low) as the chip last saw it.
  int level(int chipPin) const { return chipPin > 0 && chipPin < int(last_.size()) ? last_[size_t(chipPin)] : 1; }
  // The chip drives `chipPin` at `value` (1/0), or releases it (-1).
  void setOutput(Programmer& p, int chipPin, int value);
  int outputOf(int chipPin) const { return chipPin > 0 && chipPin < int(out_.size()) ? out_[size_t(chipPin)] : -1; }
  // Records a signal of the chip in the trace (level -1 is written as 1: a
  // released line is pulled up).
  void trace(Programmer& p, int chipPin, int value);

  // A self-timed write of `ns` (the model finishes it in finishWrite()).
  void beginWrite(Programmer& p, uint64_t ns, const std::string& what);
  // A command that arrived while busy: logged and dropped.
  void refuseWhileBusy(Programmer& p, const std::string& what);
  MemoryRules& rules() { return rules_; }

  // ---- Hooks ----------------------------------------------------------------
  // An input changed level while the chip is powered.
  virtual void edge(Programmer& p, int chipPin, int value) {}
  virtual void powerUp(Programmer& p) {}
  virtual void powerDown(Programmer& p) {}
  // The self-timed write has ended.
  virtual void finishWrite(Programmer& p) {}

 private:
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) final;
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) final;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  int ratingMillivolts(int chipPin) const override;
  void advance(Programmer& p) override;
  void sense(Programmer& p);
  bool supplyInWindow(Programmer& p);

  int gnd_, vcc_;
  SupplyWindow supply_;
  MemoryRules rules_;
  bool powered_ = false;
  int loggedMv_ = -1;
  std::vector<int8_t> last_;
  std::vector<int8_t> out_;
  // The pins out_ holds a level on (asked at every look of the contention
  // rules).
  PinSet driving_;
  std::vector<std::string> signals_;
  std::vector<bool> outputs_;
  int writeCycles_ = 0;
  int ignoredWhileBusy_ = 0;
};

// An 8-pin DIP with pin 1 on socket pin 17 (the lower end of the socket:
// ground on socket pin 20 when the part's ground is its pin 4).
Seat SerialDip8(int gndChipPin, int vccChipPin);

}  // namespace sim
