#pragma once
// The high-voltage parallel programming mode the AVR models share, as the
// public datasheets of the AT90S and ATmega parts describe it:
//
// - Entry: Vcc on, then 11.5-12.5 V on RESET; what must hold at that edge
//   (BS low; on the page-mode parts also XTAL1 toggles and PAGEL, XA1, XA0
//   low) is the family's. RESET low or Vcc off leaves the mode. The chip
//   runs from its lowest operating voltage up (a read at a lower verify
//   level works); every write cycle needs the programming supply of
//   4.5-5.5 V, and one started outside it is a violation.
// - XTAL1 rising edge loads the byte on the data pins as XA1/XA0 choose
//   (10 command, 00 address, 01 data, 11 nothing); BS1 picks the low (0) or
//   high (1) byte of the address and of the data.
// - OE low makes the chip drive the data pins with what the loaded command
//   reads: 02h flash (BS1 picks the byte of the word), 03h EEPROM, 08h
//   signature byte at the address (BS1 1: calibration byte, FFh where the
//   part has none), 04h fuse and lock bits by BS2/BS1 in the family's
//   layout. Flash and EEPROM read 00h while the lock bits forbid read-out.
// - RDY/BSY is low while a self-timed cycle runs; a load or a WR pulse in
//   that time is a violation.
// - The write cycles are the family's policy: the byte-wise parts
//   (sim/AvrParallelChip.h) start a write at WR low and act on fuse and
//   erase pulses by their width; the page-mode parts (sim/AvrPageChip.h)
//   latch page buffers with PAGEL and finish every cycle after its time.
//
// Violations go to a ViolationLog with the time; in strict mode a violating
// action has no effect. AvrHvSocket ties a core to the socket pins of its
// package. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/ChipModel.h"

namespace sim {

// Chip pins of the parallel-mode signals of one package.
struct AvrHvPins {
  int reset, rdy, xtal1, oe, wr, bs1, bs2, xa0, xa1, pagel;  // bs2, pagel: 0 where the part has none
  std::array<int, 8> data;
  std::vector<int> vcc, gnd;  // every supply and ground pin, the one the contact check uses first
  // The programming pins AVCC (vcc[1]) supplies, by the datasheet's pin
  // descriptions; they work only while AVCC and its ground (gnd[1]) are fed.
  std::vector<int> avccSupplied = {};
};

class AvrHvCore {
 public:
  enum Signal { XA0, XA1, BS1, BS2, XTAL1, WR, OE, PAGEL, kSignalCount };
  enum class ResetLevel { Low, Logic, HighVoltage };

  virtual ~AvrHvCore() = default;
  AvrHvCore(const AvrHvCore&) = delete;
  AvrHvCore& operator=(const AvrHvCore&) = delete;

  void setStrict(bool on) { log_->setStrict(on); }
  // A self-timed cycle never ends (RDY/BSY stays low).
  void setNeverFinishes(bool on) { hangs_ = on; }

  // Inputs (nowNs: the programmer's virtual time). The chip is powered
  // from its lowest operating voltage up; setPower(true) is 5 V.
  void setSupply(int vccMv, uint64_t nowNs);
  void setPower(bool vccOn, uint64_t nowNs) { setSupply(vccOn ? 5000 : 0, nowNs); }
  int vccMillivolts() const { return vcc_ ? vccMv_ : 0; }
  void setReset(ResetLevel level, uint64_t nowNs);
  void setSignal(Signal s, bool high, uint64_t nowNs);
  void setDataIn(uint8_t byte) { dataIn_ = byte; }

  // Outputs.
  bool inProgrammingMode() const { return progMode_; }
  bool drivesData() const { return progMode_ && !sig_[OE]; }
  uint8_t dataOut() const;
  bool ready(uint64_t nowNs) const { return nowNs >= busyUntil_; }
  // Finishes a cycle whose time has run (a page-mode cycle).
  virtual void settle(uint64_t nowNs) {}

  // Contents (a fresh chip is erased: flash and EEPROM FFh).
  std::vector<uint8_t>& flash() { return flash_; }
  std::vector<uint8_t>& eeprom() { return eeprom_; }

  const std::vector<std::string>& violations() const { return log_->texts(); }
  void clearViolations() { log_->clear(); }

  // The chip in the socket whose part's row (proto/PartConfigs.h) says how
  // its fuse and lock locations read: the bits the part has as stored, the
  // others as the datasheet says. Without one they read as stored.
  void setFacts(const ChipModel* chip) { facts_ = chip; }

  // The lock byte as the part keeps it (its lock bits in their places).
  virtual uint8_t lockByte() const = 0;
  virtual void setLockByte(uint8_t v) = 0;
  // The fuse bytes as the part keeps them (low, high, extended as the part
  // has them; the bits it has none of read 1).
  virtual int fuseByteCount() const = 0;
  virtual uint8_t fuseByte(int k) const = 0;
  virtual void setFuseByte(int k, uint8_t v) = 0;

 protected:
  struct Layout {
    std::array<uint8_t, 3> signature;
    const uint8_t* calibration;  // calibrationCount bytes
    int calibrationCount;
    int flashBytes;
    int eepromBytes;             // 0: no EEPROM (its commands read FFh and write nothing)
    int minOperatingMv;          // the lowest supply the part runs from
  };
  // The programming supply every write cycle needs.
  static constexpr int kProgrammingMinMv = 4500, kProgrammingMaxMv = 5500;
  AvrHvCore(const Layout& layout, ViolationLog* log);

  // Logs a violation; returns true in strict mode (the action is dropped).
  bool violation(uint64_t nowNs, const std::string& text) { return log_->add(nowNs, text); }
  bool strict() const { return log_->strict(); }
  bool busy(uint64_t nowNs) const { return nowNs < busyUntil_; }
  // RDY/BSY goes low for `ns` from now.
  void startBusy(uint64_t nowNs, uint64_t ns) { busyUntil_ = hangs_ ? UINT64_MAX : nowNs + ns; }
  uint32_t wordAddress() const { return address_ % uint32_t(layout_.flashBytes / 2); }
  uint32_t eepromAddress() const { return layout_.eepromBytes > 0 ? address_ % uint32_t(layout_.eepromBytes) : 0; }
  bool hasEeprom() const { return layout_.eepromBytes > 0; }
  // A write cycle `what` starts now: true when the supply is within the
  // programming range; otherwise logged, and false in strict mode (the
  // cycle is dropped).
  bool programmingSupplyOk(uint64_t nowNs, const char* what);

  // ---- The family's policy ---------------------------------------------------
  // RESET reached 12 V from `before` with Vcc on: may the chip enter? (Logs why not.)
  virtual bool entryAllowed(ResetLevel before, uint64_t nowNs) = 0;
  virtual void entered() {}
  // RESET left 12 V while in the mode.
  virtual void leaving(uint64_t nowNs) {}
  // Vcc went off (before the mode is left).
  virtual void powerLost(uint64_t nowNs) {}
  // WR fell (after the busy check) and rose again `lowNs` later.
  virtual void writeFell(uint64_t nowNs) = 0;
  virtual void writeRose(uint64_t nowNs, uint64_t lowNs) {}
  // A WR pulse while busy that the chip takes (lenient mode): the running
  // cycle ends first.
  virtual void cutShort() {}
  // PAGEL rising edge.
  virtual void pageLatch(uint64_t nowNs) {}
  // The location `name` read with `stored` in it, and the bits it has
  // (`alone`: the core's own, without a chip in the socket to ask).
  uint8_t readLocation(const char* name, uint8_t stored) const {
    return facts_ ? uint8_t(facts_->readLocation(name, stored)) : stored;
  }
  uint8_t locationBits(const char* name, uint8_t alone) const {
    return facts_ ? uint8_t(facts_->locationBits(name)) : alone;
  }
  // Command 04h: the byte BS2/BS1 select.
  virtual uint8_t fuseLockByte(bool bs2, bool bs1) const = 0;
  virtual bool readProtected() const = 0;

  Layout layout_;
  std::array<bool, kSignalCount> sig_{};
  uint8_t command_ = 0;
  uint32_t address_ = 0;
  uint8_t dataLow_ = 0xFF, dataHigh_ = 0xFF;
  uint8_t dataLast_ = 0xFF;  // the data byte loaded last, whatever BS1 said
  int xtalToggles_ = 0;      // with RESET low since power-up
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> eeprom_;

 private:
  void load(uint64_t nowNs);

  ViolationLog ownLog_;
  ViolationLog* log_;
  const ChipModel* facts_ = nullptr;
  bool hangs_ = false;
  bool vcc_ = false;
  int vccMv_ = 0;
  ResetLevel reset_ = ResetLevel::Low;
  bool progMode_ = false;
  uint8_t dataIn_ = 0;
  uint64_t busyUntil_ = 0;
  uint64_t wrFellNs_ = 0;
  bool wrTaken_ = false;  // the last WR fall was not dropped
};

// The chip in the socket: its core's signals on the socket pins of its
// package. Supplies: Vcc on the first VCC pin with the first GND pin
// grounded powers it from the part's lowest operating voltage up; the Vpp supply on RESET gives 12 V
// unless the programmer pulls the pin low. Ratings: RESET 12.5 V (the top
// of the programming voltage), every other pin 6 V. Powered the wrong way
// round (ground on VCC, supply on GND) the chip clamps every pin low.
// AVCC, where it supplies programming pins (the ATmega8/48/88/168's PC0-PC2,
// the ATmega16/32/163's PA0, the ATtiny26's port A), is fed by a supply or
// a pin driver high, its ground by a ground or a driver low; while either
// is unfed in the programming mode that is a violation (logged once a power
// cycle), and in strict mode those pins take nothing and drive nothing.
// Its outputs (the contention watch, sim/ChipModel.h): RDY/BSY in the
// programming mode, the data pins while it drives them. Powered outside
// the programming mode with RESET not held low (released, its pull-up
// holds it high) the chip runs its program.
class AvrHvSocket : public ChipModel {
 public:
  const AvrHvPins& pinout() const { return pins_; }
  bool reversePowered(const Programmer& p) const;
  void setNeverFinishes(bool on) override;
  std::vector<Memory> memories() override;
  std::optional<Memory> protection() override;
  std::optional<Memory> configuration() override;

 protected:
  // `vccAbsMaxMv`: the part's rated supply (its datasheet's absolute
  // maximum operating voltage), on every VCC and AVCC pin.
  AvrHvSocket(std::string name, Seat seat, AvrHvPins pins, int vccAbsMaxMv);
  virtual AvrHvCore& core() = 0;

  // (A model with a further programming interface extends these.)
  void advance(Programmer& p) override;
  void onPin(Programmer& p, int chipPin, int level) override;
  void onSupplies(Programmer& p) override;
  int output(Programmer& p, int chipPin) override;
  // Asks output() of RDY/BSY and the data pins: a part whose output()
  // answers on another pin too adds it here as well.
  void levelledPins(Programmer& p, const PinSet& held, PinSet& out) override;
  void enabledOutputs(Programmer& p, PinSet& out) override;
  const char* running(Programmer& p) override;

 private:
  int ratingMillivolts(int chipPin) const override;
  int ratedMillivolts(const Programmer& p, int chipPin) const override;
  void update(Programmer& p);
  // update() after a pin event on `chipPin` alone, where that pin has one
  // role and nothing else the last update() read has moved since (the
  // supplies, the seat, strict mode): the other inputs stand as that
  // update() left them. False where it cannot tell (update() then runs).
  bool updatePin(Programmer& p, int chipPin);
  // The programming-mode check of AVCC (once a power cycle).
  void checkAvcc(Programmer& p);
  // AVCC and its ground fed (true where AVCC supplies no programming pin).
  bool avccFed(const Programmer& p) const;
  // A programming pin AVCC supplies.
  bool onAvcc(int chipPin) const;
  // A programming pin left without its supply (strict: it takes and drives nothing).
  bool unsupplied(const Programmer& p, int chipPin) const { return strict() && onAvcc(chipPin) && !avccFed(p); }

  AvrHvPins pins_;
  bool avccUnfedLogged_ = false;
  // What each chip pin is to update(): kWhole where an event on it moves
  // more than one input (RESET, the supply and ground pins, a pin of two
  // roles), kNone where it moves none; kData + bit for a data pin, else the
  // core's signal.
  static constexpr uint8_t kNone = 0xFF, kWhole = 0xFE, kData = 0x10;
  std::vector<uint8_t> role_;
  // What the last update() found, and under what: the data byte and
  // whether AVCC fed its pins.
  const Programmer* updatedOf_ = nullptr;
  uint64_t updatedSupplies_ = 0, updatedSeat_ = 0;
  bool updatedStrict_ = false, updatedAvccUp_ = true;
  uint8_t updatedData_ = 0;
};

}  // namespace sim
