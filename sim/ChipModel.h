#pragma once
// What every chip model in the simulated socket shares:
//
// - its seat (sim/Seat.h): which socket pin each chip pin sits on, and the
//   bent pins that miss their contact. The programmer's pin and supply
//   events reach the model in chip pin numbers, and only for pins that make
//   contact; a pin without contact floats (its input reads high).
// - supply resolution: what the programmer's Vcc, Vpp and ground drivers
//   put on a chip pin, and the level an input sees (ground, else a supply,
//   else the pin driver's 5 V / 0 V, else the pull).
// - a violation log in virtual time: every action against the datasheet's
//   rules is recorded with the time it happened. In strict mode a violating
//   action has no effect, as on a chip that misses it; otherwise it is
//   logged and carried out.
// - the over-rating scan: on every supply change each chip pin's voltage is
//   checked against its absolute maximum rating; a pin taken above it is
//   recorded once per excursion (overRatings(), with its end) and logged
//   ("..., still on" until it ends, then "..., for <duration>"). A model with a
//   rated supply names its supply pins and the supply's absolute maximum
//   (rateSupply): a 3.3 V part's VCC at 5 V is logged like any pin above
//   its rating.
// - the supply pins: the seat's supply and ground pins, and those a model
//   declares (AVCC, a second VDD/VSS pair). The chip is powered through any
//   of its supply pins by the supply switched onto it; a supply pin that
//   only its logic driver holds high leaves the chip unpowered (a driver is
//   no supply: the chip would run from it through its protection diodes).
//   Logged once per excursion, with its duration as the over-ratings are:
//   a pin driven high while the chip is unpowered (a supply pin's driver
//   too), and the clock on a chip pin while it is unpowered.
//   checkAtRest() is the check after an operation ends: with every supply
//   switched off, no pin driven high and no clock.
// - helpers for the rules a model applies itself: every declared supply pin
//   fed when a programming signal needs them (suppliesFed), a level inside
//   the window the datasheet gives for program and verify (withinWindow),
//   and data setup and hold around a strobe (SetupHold).
// - what a test needs of any chip: its memories to read back or preload,
//   stuck bits, and a self-timed operation that never finishes.
// - the chip's side of the contention rule (Programmer::contentionLog): at
//   every instant, after every pin and supply event, a pin where the
//   programmer's driver and the chip disagree opens a contention on the
//   programmer, closed when they agree again:
//   - a driver (or a supply or ground switch) on a pin whose output the
//     chip enables now (enabledOutputs: a memory's data pins with CE# and
//     OE# low and Vcc on, an 8051's bus while it fetches from outside;
//     and every pin output() gives a level on, declared or not);
//   - a supply pin of the chip held low by its driver or a ground switch
//     while another supply pin feeds the net they share inside the chip
//     (a second VDD, AVCC), and a ground pin driven high while another is
//     grounded;
//   - the chip running its program (running: powered, out of reset and
//     clocked outside its programming mode), where its datasheet holds it
//     in reset until the programming entry: its I/O pins may then drive
//     against anything. Logged on its reset pin.
//
// A model implements the hooks advance, onPin, onSupplies, output and
// ratingMillivolts, and where it has them enabledOutputs and running.
// Plain C++, no Qt.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "proto/PartConfig.h"
#include "sim/Programmer.h"
#include "sim/Seat.h"

namespace sim {

// Violations in virtual time.
class ViolationLog {
 public:
  struct Entry {
    uint64_t timeNs;
    std::string text;
  };

  void setStrict(bool on) { strict_ = on; }
  bool strict() const { return strict_; }
  // Records `text` at `timeNs`. Returns strict(): the caller then drops the
  // action that broke the rule.
  bool add(uint64_t timeNs, std::string text);
  const std::vector<Entry>& entries() const { return entries_; }
  // The entries as "<time> ms: <text>".
  const std::vector<std::string>& texts() const { return texts_; }
  bool empty() const { return entries_.empty(); }
  void clear();

  // An entry that holds an excursion open: add() with its text, then
  // close() at its end, which puts ", for <duration>" in place of the
  // ", still on" the text ends with. An entry cleared since is left alone.
  struct Open {
    size_t index = 0;
    uint64_t clears = 0;
    uint64_t startNs = 0;
  };
  Open openAt(uint64_t timeNs, std::string text);
  void close(const Open& open, uint64_t nowNs);

 private:
  uint64_t clears_ = 0;
  bool strict_ = false;
  std::vector<Entry> entries_;
  std::vector<std::string> texts_;
};

// Data setup and hold around a strobe: the inputs of a group (the data
// lines, the address) must stand still `setupNs` before the strobe's edge
// and `holdNs` after it. The model tells it when an input of the group
// changes and when the edge comes; each returns the broken rule's text.
class SetupHold {
 public:
  SetupHold(std::string inputs, uint64_t setupNs, uint64_t holdNs)
      : inputs_(std::move(inputs)), setupNs_(setupNs), holdNs_(holdNs) {}
  // An input of the group changed.
  std::optional<std::string> changed(uint64_t nowNs);
  // The strobe's edge.
  std::optional<std::string> edge(uint64_t nowNs);

 private:
  std::string inputs_;
  uint64_t setupNs_, holdNs_;
  std::optional<uint64_t> lastChange_, lastEdge_;
};

class ChipModel : public SocketDevice {
 public:
  // A pin above its absolute maximum, from timeNs until endNs (nullopt
  // while it lasts).
  struct OverRating {
    int chipPin;
    int socketPin;
    int millivolts;
    uint64_t timeNs;
    std::optional<uint64_t> endNs = std::nullopt;
    uint64_t durationNs() const { return endNs ? *endNs - timeNs : 0; }
  };

  // One memory of the chip as a test reads it back or preloads it: cells of
  // cellBits bits each (8 for a byte, 14 for a midrange PIC word, 1 for a
  // fuse).
  struct Memory {
    std::string name;
    uint32_t cells = 0;
    int cellBits = 8;
    std::function<uint32_t(uint32_t)> read;
    std::function<void(uint32_t, uint32_t)> write;
  };

  // A set of chip pins 1..127 (the outputs a chip enables). Two words: it
  // is built and compared at every pin event.
  class PinSet {
   public:
    void set(size_t pin) {
      if (pin < 128) w_[pin >> 6] |= uint64_t(1) << (pin & 63);
    }
    void reset(size_t pin) {
      if (pin < 128) w_[pin >> 6] &= ~(uint64_t(1) << (pin & 63));
    }
    bool test(size_t pin) const { return pin < 128 && ((w_[pin >> 6] >> (pin & 63)) & 1) != 0; }
    bool none() const { return (w_[0] | w_[1]) == 0; }
    bool operator==(const PinSet&) const = default;
    PinSet operator|(const PinSet& o) const {
      PinSet u;
      u.w_[0] = w_[0] | o.w_[0];
      u.w_[1] = w_[1] | o.w_[1];
      return u;
    }
    PinSet operator&(const PinSet& o) const {
      PinSet u;
      u.w_[0] = w_[0] & o.w_[0];
      u.w_[1] = w_[1] & o.w_[1];
      return u;
    }
    bool meets(const PinSet& o) const { return ((w_[0] & o.w_[0]) | (w_[1] & o.w_[1])) != 0; }
    // The pins of this set that are not in `o`.
    PinSet without(const PinSet& o) const {
      PinSet d;
      d.w_[0] = w_[0] & ~o.w_[0];
      d.w_[1] = w_[1] & ~o.w_[1];
      return d;
    }
    // Calls f(pin) for each pin of the set, in order.
    template <class F>
    void each(F f) const {
      for (size_t k = 0; k < 2; ++k)
        for (uint64_t w = w_[k]; w != 0; w &= w - 1) f(k * 64 + size_t(std::countr_zero(w)));
    }

   private:
    uint64_t w_[2] = {0, 0};
  };

  ChipModel(std::string name, Seat seat);

  const std::string& name() const { return name_; }

  // ---- Seat --------------------------------------------------------------
  const Seat& seat() const { return seat_; }
  void setSeat(Seat seat);
  int socketPin(int chipPin) const { return seat_.socketPin(chipPin); }
  // The chip pin on a socket pin, 0 when the chip does not occupy it.
  int chipPinAt(int socketPin) const;
  bool contacts(int chipPin) const { return seat_.contacts(chipPin); }
  // Counts the seats and supply pins the model was given (setSeat,
  // declareSupplyPins), so a model may keep what it read of its pins until
  // the next one.
  uint64_t seatGeneration() const { return seatGeneration_; }
  // The chip pin's socket pin carries other chip pins too (an adapter's
  // supply pins): an event on it reaches more chip pins than the one onPin
  // names.
  bool sharesSocketPin(int chipPin) const {
    return chipPin < 1 || chipPin >= 128 || sharingChipPins_.test(size_t(chipPin));
  }

  // ---- Violation log -----------------------------------------------------
  void setStrict(bool on) { log_.setStrict(on); }
  bool strict() const { return log_.strict(); }
  const std::vector<std::string>& violations() const { return log_.texts(); }
  const ViolationLog& violationLog() const { return log_; }
  void clearViolations() { log_.clear(); }

  // ---- Supply pins -----------------------------------------------------------
  // Chip pins that feed the chip (Vcc, VDD, AVCC ...) and its ground pins.
  const std::vector<int>& supplyChipPins() const { return supplyPins_; }
  const std::vector<int>& groundChipPins() const { return groundPins_; }
  // True while a supply switch feeds any supply pin.
  bool suppliesUp(const Programmer& p) const;
  // True while a supply switch (Vcc or Vpp) feeds any chip pin.
  bool supplySwitched(const Programmer& p) const;
  // The check after an operation has ended: with no supply switched onto
  // the chip, every pin driven high and a running clock are logged. Returns
  // how many it logged.
  int checkAtRest(Programmer& p);

  // ---- Over-rating scan ----------------------------------------------------
  const std::vector<OverRating>& overRatings() const { return overRatings_; }
  bool overRated() const { return !overRatings_.empty(); }
  // The rated supply: the chip's supply pins and the absolute maximum of
  // the supply (no pins: the model rates no supply of its own).
  struct RatedSupply {
    std::vector<int> pins;
    int absMaxMv = 0;
  };
  const RatedSupply& ratedSupply() const { return ratedSupply_; }

  // ---- Test faults ---------------------------------------------------------
  // Bits of `mask` in cell `address` of memory `memory` stay at `level`
  // whatever the chip is told (a stuck cell).
  void stickBits(int memory, uint32_t address, uint32_t mask, int level);
  // Self-timed operations (a write cycle, an erase) never end: the chip
  // stays busy. Only models with such operations heed it.
  virtual void setNeverFinishes(bool on) { neverFinishes_ = on; }
  bool neverFinishes() const { return neverFinishes_; }

  // The chip's memories, main array first (none for logic chips).
  virtual std::vector<Memory> memories() { return {}; }

  // ---- Protection ------------------------------------------------------------
  // The chip's protection (lock bits, security bits, a read-protect flag)
  // as one memory a test reads and holds: by default the memory of
  // memories() named "lock", "security", "hsb" or "protect"; a model whose
  // protection is a flag or a byte of its own reports it here.
  virtual std::optional<Memory> protection();
  // Protection that does not take: from now on the chip keeps its
  // protection as it stands, whatever it is told (erases included). False
  // when the model reports no protection.
  bool holdProtection();
  // Protection watched: from now on every event compares the protection
  // with its state now, so a change shows even where the chip loses it again
  // (a lock-down that a power-down clears). False when the model reports no
  // protection.
  bool watchProtection();
  // True when the protection differed from the watched state at an event
  // since watchProtection, or differs now.
  bool protectionChanged();

  // ---- What the model answers of its protection -----------------------------
  // Every model answers, when it is made, what its part does while it is
  // protected, none by default (the catalogue's self-check fails a model
  // that has not answered):
  // - answerProtection(answer): the part protects itself; protection()
  //   reports its protecting bits as one memory, `answer.locked` holds that
  //   memory's cells in the datasheet's protected state (every protecting
  //   bit as the part's own protect command leaves it), and each access
  //   says what the part does while protected, as its datasheet gives it;
  // - noProtection(why): the part has no protection (a RAM, a logic chip,
  //   a memory with no protect command);
  // - protectionUndocumented(why): no public document gives how the part
  //   protects itself or what it gives then; its model keeps none.
  // `why` and `answer.source` are string literals naming the document.
  enum class WhileProtected : uint8_t {
    Unaffected,  // works as on an unprotected part (the datasheet says so)
    ReadsZeros,  // a read gives all zeros (00h)
    ReadsOnes,   // a read gives all ones (FFh)
    Scrambled,   // a read gives other data than the cells hold
    Ignored,     // a write or an erase is taken and changes nothing
    Partial,     // a write or an erase changes only the unprotected blocks
    Clears,      // an erase clears the array and the protection with it
    NoAnswer,    // a read gives nothing (no output, no reply)
  };
  struct ProtectionAnswer {
    const char* source = nullptr;  // the datasheet and its section
    // protection()'s cells in the protected state.
    std::vector<uint32_t> locked = {};
    WhileProtected read = WhileProtected::Unaffected;    // code read
    WhileProtected verify = WhileProtected::Unaffected;  // program verify (a mode of its own on some parts)
    WhileProtected write = WhileProtected::Unaffected;
    WhileProtected erase = WhileProtected::Unaffected;
    WhileProtected configRead = WhileProtected::Unaffected;
    // How the part gives its protection to a read (a lock read mode, a
    // status register, a security row), as its datasheet names it; null
    // where it gives none. A window that declares the lock unreadable
    // (family::kLockUnreadable) for a part that gives one fails.
    const char* lockRead = nullptr;
  };
  bool answersProtection() const { return protectionAnswer_.has_value() || noProtectionWhy_ != nullptr; }
  // The answer of a part that protects itself (nullptr: none, or unanswered).
  const ProtectionAnswer* protectionAnswer() const {
    return protectionAnswer_ ? &*protectionAnswer_ : nullptr;
  }
  // Why the part keeps no protection (nullptr where it has some, or has not
  // answered); undocumentedProtection() tells the two reasons apart.
  const char* noProtectionWhy() const { return noProtectionWhy_; }
  bool undocumentedProtection() const { return undocumented_; }
  // Puts the chip into its datasheet's protected state through its
  // protection memory (answer.locked). False where the part has none.
  bool protectFully();
  // The lock reads the programmer made: how many times it sampled a pin
  // while the chip's outputs showed its protection (the part's lock read,
  // ProtectionAnswer::lockRead), since the chip was seated. std::nullopt
  // where the model does not say when its outputs show it
  // (showingProtection). A test holds a window's declaration that it reads
  // no lock to it.
  std::optional<uint64_t> protectionReads() const {
    return tellsProtectionReads_ ? std::optional<uint64_t>(protectionReads_) : std::nullopt;
  }

  // ---- Configuration ---------------------------------------------------------
  // The chip's configuration (configuration words, fuse bytes, option words)
  // as one memory a test reads and holds: by default the memory of
  // memories() named "config"; a model whose configuration is a word of its
  // own reports it here.
  virtual std::optional<Memory> configuration();
  // A configuration bit that does not take: from now on the bits `mask` of
  // configuration cell `cell` stay at `level`, whatever the chip is told.
  // False when the model reports no configuration or no such cell.
  bool stickConfigurationBits(uint32_t cell, uint32_t mask, int level);
  // The part's row of the configuration table (proto/PartConfigs.h), found
  // by the model's name (nullptr: none). A model reads its configuration,
  // fuse and lock locations back through it (readBack), so an
  // unimplemented bit reads as the datasheet says, never as written.
  const proto::PartConfig* partConfig() const { return partConfig_; }
  uint32_t readBack(const proto::ConfigLocation& where, uint32_t stored) const;
  // The part's location `name` as the chip reads it with `stored` in it
  // (readBack); `stored` as it is where the part's row has no such location.
  uint32_t readLocation(std::string_view name, uint32_t stored) const;
  // The bits location `name` implements (0 where the row has none).
  uint32_t locationBits(std::string_view name) const;
  // A test's choice of what the unimplemented bits read (0 or 1 in every
  // such bit), in place of the datasheet's: a read-back that compares them
  // fails on one of the two. std::nullopt: as the datasheet says.
  void setOtherConfigBits(std::optional<int> level) { otherConfigBits_ = level; }

  // The chip's own time for the work it was given, by its datasheet
  // figures (self-timed writes and erases, program pulses), for the
  // benchmarks; 0 where the model keeps no such account.
  virtual uint64_t datasheetWorkNs() const { return 0; }

  // ---- What the model answers of its pins ----------------------------------------
  // Every model answers, when it is made, the three questions the pin rules
  // ask, none by default:
  // - which pins it drives: watchOutputs() (enabledOutputs() is asked at
  //   every event), or drivesNoPin(why) for a part that drives none of its
  //   socket pins in any state the programmer can put it in;
  // - whether it runs: watchRunning(resetPin) (running() is asked at every
  //   event), or neverRuns(why) for a part with nothing to run (a memory, a
  //   fuse array without a clocked state);
  // - the rating of its supply: rateSupply(pins, absMaxMv) from the part's
  //   datasheet (each pin's own rating is ratingMillivolts()).
  // The catalogue's self-check fails any catalogued model that has not
  // answered all three, so no rule passes a model that says nothing.
  bool answersOutputs() const { return watchOutputs_ || noOutputsWhy_ != nullptr; }
  bool answersRunning() const { return resetPin_ != 0 || noRunWhy_ != nullptr; }
  bool answersRatings() const { return !ratedSupply_.pins.empty(); }
  bool answersPins() const { return answersOutputs() && answersRunning() && answersRatings(); }
  // The reasons given, nullptr where the model watches instead.
  const char* drivesNoPinWhy() const { return noOutputsWhy_; }
  const char* neverRunsWhy() const { return noRunWhy_; }
  // For the catalogue's check that a model declares every pin it drives:
  // the outputs it declares now (enabledOutputs), and the level it gives
  // chip pin `chipPin` now (output(), -1: none).
  PinSet declaredOutputs(Programmer& p) {
    PinSet out;
    enabledOutputs(p, out);
    return out;
  }
  int levelOn(Programmer& p, int chipPin) { return output(p, chipPin); }
  // And that the contention rules find every such pin among `held`
  // (levelledPins, which a model may answer from a few pins alone).
  PinSet levelledAmong(Programmer& p, const PinSet& held) {
    PinSet out;
    levelledPins(p, held, out);
    return out;
  }

  // ---- SocketDevice ---------------------------------------------------------
  void pinDriven(Programmer& p, int pin, int level) final;
  void suppliesChanged(Programmer& p) final;
  int pinLevel(Programmer& p, int pin) final;
  // Ends the excursions the chip holds open.
  void leaving(Programmer& p) final;
  // The contention rules over the pins driven at the instant now over.
  void instantOver(Programmer& p) final;

 protected:
  // What the programmer's drivers put on a chip pin (nothing on a pin
  // without contact).
  struct PinSupply {
    int vccMv = 0;       // the Vcc supply, when switched onto the pin
    int vppMv = 0;       // the Vpp supply (or a second Vpp path)
    bool ground = false; // a ground driver holds it
  };
  PinSupply supplyOn(const Programmer& p, int chipPin) const {
    if (chipPin < 1 || size_t(chipPin) >= contactPin_.size()) return {};
    if (suppliesOf_ != &p || suppliesSeen_ != p.supplyGeneration()) refreshSupplies(p);
    // A supply pin that only its logic driver holds high does not power the
    // chip: the driver is no supply (checkUnpowered logs it as a pin driven
    // into the unpowered chip).
    return supplyOfPin_[size_t(chipPin)];
  }
  // The higher of the two supplies on the pin (0: none).
  int supplyMillivolts(const Programmer& p, int chipPin) const {
    const PinSupply s = supplyOn(p, chipPin);
    return s.vccMv > s.vppMv ? s.vccMv : s.vppMv;
  }
  bool grounded(const Programmer& p, int chipPin) const { return supplyOn(p, chipPin).ground; }
  // The programmer's pin driver on the chip pin: 1/0, or -1 when released
  // (or the pin has no contact).
  int drivenLevel(const Programmer& p, int chipPin) const {
    return contacts(chipPin) ? p.drivenLevel(socketPin(chipPin)) : -1;
  }
  // Millivolts on an input: ground 0, else a supply, else the pin driver's
  // level, else the pull; a pin without contact floats high.
  int millivolts(const Programmer& p, int chipPin) const {
    // What was found of the pin since its last event, in line: a model
    // reads its inputs (a whole address) at every event.
    if (mvOf_ == &p && mvSeen_ == p.supplyGeneration() && chipPin >= 1 && size_t(chipPin) < mvOfPin_.size())
      if (const int known = mvOfPin_[size_t(chipPin)]; known >= 0) return known;
    return millivoltsNow(p, chipPin);
  }
  bool high(const Programmer& p, int chipPin) const { return millivolts(p, chipPin) >= 2000; }

  // The supply switch alone on the pin (no logic driver), the higher of Vcc
  // and Vpp.
  int switchedMillivolts(const Programmer& p, int chipPin) const;

  // Adds supply and ground pins beside the seat's (chip pin numbers).
  void declareSupplyPins(std::vector<int> supply, std::vector<int> ground = {});
  // Every supply pin fed and every ground pin grounded, as `what` (a
  // programming signal) needs them; each one that is not is logged. True
  // when all are.
  bool suppliesFed(Programmer& p, const std::string& what);
  // Every pin of `vdd` fed (a supply, or its driver high) and every pin of
  // `vss` at 0 V (the ground switch, or its driver low), as `what` (a mode
  // entry) needs them; the pins that are not are logged in one violation.
  // True when all are. Chip pin numbers, 0 ignored.
  bool everySupplyPinFed(Programmer& p, std::initializer_list<int> vdd, std::initializer_list<int> vss,
                         const std::string& what);
  // `mv` of `supply` ("Vcc", "Vpp") inside [minMv, maxMv], as `what`
  // ("program pulse", "program verify") needs it; logged when not.
  bool withinWindow(Programmer& p, const char* supply, int mv, int minMv, int maxMv, const std::string& what);

  // Logs a violation at the programmer's time; returns strict().
  bool violation(Programmer& p, std::string text);
  ViolationLog& log() { return log_; }
  // Finishes due timed work and holds the stuck bits, as before every pin
  // event (for models driven other than through their pins).
  void settle(Programmer& p) {
    advance(p);
    holdStuckBits();
  }

  // ---- Hooks ---------------------------------------------------------------
  // Finishes timed work that is due by now (a self-timed write): called
  // before every event and every answer.
  virtual void advance(Programmer& p) {}
  // The programmer drove (1/0) or released (-1) a chip pin.
  virtual void onPin(Programmer& p, int chipPin, int level) {}
  // A supply level or a supply, ground or clock selection changed.
  virtual void onSupplies(Programmer& p) {}
  // The level the chip drives on a chip pin (1/0), -1 when it drives none.
  // Asked at every event for the pins the programmer holds (a pin given a
  // level is an enabled output), so it changes nothing in the chip.
  virtual int output(Programmer& p, int chipPin) { return -1; }
  // Adds to `out` the pins of `held` output() gives a level on (asked at
  // every look of the contention rules). By default output() is asked of
  // each; a model whose output() gives a level on a few pins alone, and -1
  // on every other pin whatever the chip's state, asks it of those only.
  virtual void levelledPins(Programmer& p, const PinSet& held, PinSet& out);
  // The programmer reads a chip pin (before output() answers): a model logs
  // here a read that breaks its rules (one too early after a write).
  virtual void sampled(Programmer& p, int chipPin) {}
  // Whether the chip's outputs show its protection now (its lock read
  // mode): asked at every sample of a pin (it changes nothing in the chip).
  // std::nullopt: the model does not say (it has not been taught the lock
  // read of its part).
  virtual std::optional<bool> showingProtection(Programmer& p) { return std::nullopt; }
  // A model that answers its lock read otherwise than on its pins (a
  // serial loader's reply) says it counts them, and counts each.
  void countsProtectionReads() { tellsProtectionReads_ = true; }
  void noteProtectionRead() { ++protectionReads_; }
  // A chip pin's absolute maximum rating in millivolts.
  virtual int ratingMillivolts(int chipPin) const { return 7000; }
  // The voltage the over-rating scan sees on a chip pin (a model whose pin
  // driver can hold a supply down says so here).
  virtual int ratedMillivolts(const Programmer& p, int chipPin) const { return switchedMillivolts(p, chipPin); }

  // Puts the stuck bits back (a model whose cells change without a pin or
  // supply event, such as a chip behind a TAP, calls it itself).
  void holdStuckBits() {
    // Runs before and after every event: nothing to do on most chips.
    if (watchedProtection_ || heldProtection_ || !stuck_.empty()) holdStuckBitsNow();
  }

  // The look of the contention rules under way (enabledOutputs, then
  // output() of every pin something holds), 0 outside one. Nothing in the
  // chip or on its pins moves within a look: a model whose output() works
  // out a whole byte for each pin may keep it for the look it was found in
  // (never past it: a test may write the chip's memory between looks).
  uint64_t look() const { return look_; }

  // ---- Contention hooks ------------------------------------------------------
  // The chip pins whose outputs the chip enables now. Asked after every pin
  // and supply event (with output() of the pins the programmer holds); it
  // must change nothing in the chip (no status toggle, no counter).
  virtual void enabledOutputs(Programmer& p, PinSet& out) {}
  // Why the chip runs its program now ("RST low with Vcc on and the clock
  // on XTAL1"), nullptr while it does not: asked after every event once
  // watchRunning() has been called; it must change nothing in the chip.
  // Out of reset for less than kRunStartNs, a chip has run nothing.
  virtual const char* running(Programmer& p) { return nullptr; }
  // The shortest time out of reset in which a chip runs anything (no
  // oscillator of these parts starts within a microsecond).
  static constexpr uint64_t kRunStartNs = 1000;
  // A run that began at `fromNs`, before the event that shows it (a reset
  // that ended inside a wait), for the reason `why` (running()'s own text):
  // the next look opens the run from then, or, where it is over by then,
  // logs it from then to now.
  void ranUnseen(uint64_t fromNs, const char* why) {
    unseenRunNs_ = fromNs;
    unseenRunWhy_ = why;
  }
  void watchOutputs() { watchOutputs_ = true; }
  // A model whose enabledOutputs() and output() answer from a state of its
  // own alone (no input level, no time) says so, and calls outputsMoved()
  // at every change of that state: a look after pin events that left that
  // state, the programmer's drivers and the supplies as they were keeps the
  // outputs it found (most pin events of a serial part move no output).
  void outputsFollowState() { outputsFollowState_ = true; }
  void outputsMoved() { ++outputsState_; }
  // `resetChipPin`: the pin that holds the chip in reset (named in the log).
  void watchRunning(int resetChipPin) { resetPin_ = resetChipPin; }
  // The part drives none of its socket pins, for the reason `why` (a
  // string literal, from its datasheet).
  void drivesNoPin(const char* why) { noOutputsWhy_ = why; }
  // The part never runs a program of its own, for the reason `why`.
  void neverRuns(const char* why) { noRunWhy_ = why; }

  // Names the chip's supply pins and the supply's absolute maximum (from
  // the part's data sheet): the over-rating scan holds those pins to it,
  // whatever ratingMillivolts says of them.
  void rateSupply(std::vector<int> chipPins, int absMaxMv);

  // The part's row of the configuration table by another name than the
  // model's (a model of a part in another mode: "P89C51RB2-ISP" reads
  // through the P89C51RB2's row).
  void usePartConfig(std::string_view part);

  // The protection answers (see answersProtection).
  void answerProtection(ProtectionAnswer answer) { protectionAnswer_ = std::move(answer); }
  void noProtection(const char* why) { noProtectionWhy_ = why, undocumented_ = false; }
  void protectionUndocumented(const char* why) { noProtectionWhy_ = why, undocumented_ = true; }

 private:
  void scanRatings(Programmer& p);
  void indexSeat();
  // The contention rules after the events of an instant: on the pins
  // `moved`, or on every pin (after a supply change).
  void watch(Programmer& p, PinSet moved, bool every);
  // The output rule over the pins enabled now and those that fought until
  // now (apart: most looks find nothing moved).
  [[gnu::noinline]] void lookAtOutputs(Programmer& p);
  void watchNet(Programmer& p);
  // Adds to `out` the held pins output() gives a level on.
  void levelledOutputs(Programmer& p, PinSet& out);
  // Opens or closes the excursion kept in `open` (0: none).
  enum class Fight { Output, SupplyNet, GroundNet, Running };
  // An excursion opened at `startNs` (UINT64_MAX: now). Asked at every look
  // for every pin and rule, nearly always with nothing to change: that
  // answer comes inline.
  void contend(Programmer& p, uint64_t& open, bool on, Fight fight, int chipPin, const char* why = nullptr,
               uint64_t startNs = UINT64_MAX) {
    if (on != (open != 0)) changeContention(p, open, on, fight, chipPin, why, startNs);
  }
  void changeContention(Programmer& p, uint64_t& open, bool on, Fight fight, int chipPin, const char* why,
                        uint64_t startNs);
  // millivolts() of a chip pin not kept.
  int millivoltsNow(const Programmer& p, int chipPin) const;
  // millivolts() of a chip pin that reaches socket pin `pin`, found afresh.
  int pinMillivolts(const Programmer& p, int chipPin, int pin) const;
  bool isSupplyPin(int chipPin) const {
    return chipPin >= 1 && size_t(chipPin) < supplyPin_.size() && supplyPin_[size_t(chipPin)];
  }
  // The pin rules of an unpowered chip: after a pin event on `chipPin`, or
  // over every pin after a supply change (chipPin 0).
  void checkUnpowered(Programmer& p, int chipPin) {
    // Powered, with nothing noted while it was not: nothing to do (the
    // answer kept per supply change).
    if (supplyPins_.empty() ||
        (upOf_ == &p && upSeen_ == p.supplyGeneration() && up_ && !anyHighNoted_ && !clockNoted_))
      return;
    checkUnpoweredNow(p, chipPin);
  }
  void checkUnpoweredNow(Programmer& p, int chipPin);
  void holdStuckBitsNow();
  bool suppliesUpNow(const Programmer& p);
  void logDrivenHigh(Programmer& p, int chipPin, const char* when);
  // Ends the unpowered-chip excursion of chip pin `chipPin` (0: the clock).
  void endUnpowered(Programmer& p, int chipPin);
  // Ends every excursion the log holds open (the chip leaves).
  void endExcursions(Programmer& p);
  // What every chip pin sees of the supplies, kept until the programmer's
  // supplies change (address and data lines are read on every pin event).
  [[gnu::noinline]] void refreshSupplies(const Programmer& p) const;

  struct Stuck {
    int memory;  // index into memories(); -1: the configuration
    uint32_t address;
    uint32_t mask;
    bool one;
  };

  std::string name_;
  Seat seat_;
  std::array<int, kMaxPins + 1> chipPinOfSocket_{};
  // Socket pin of each chip pin that has contact, else 0.
  std::vector<int> contactPin_;
  mutable std::vector<PinSupply> supplyOfPin_;
  // The chip pins a supply or a ground switch holds (with supplyOfPin_).
  mutable PinSet supplied_;
  mutable const Programmer* suppliesOf_ = nullptr;
  mutable uint64_t suppliesSeen_ = 0;
  // What millivolts() found of each chip pin (-1: not asked yet), until the
  // supplies or the pull change or a pin event reaches the pin.
  mutable std::vector<int> mvOfPin_;
  mutable const Programmer* mvOf_ = nullptr;
  mutable uint64_t mvSeen_ = 0;
  // Some socket pin carries several chip pins (an adapter's supply pins).
  bool sharedSocketPins_ = false;
  uint64_t seatGeneration_ = 0;
  PinSet sharingChipPins_;
  // The socket pins a chip pin with contact sits on, bit n for pin n.
  uint64_t contactSockets_ = 0;
  // The chip pins of the driven socket pins last mapped (the drivers come
  // and go far less often than they change level).
  uint64_t drivenMapped_ = 0;
  PinSet drivenChipPins_;
  ViolationLog log_;
  std::vector<OverRating> overRatings_;
  std::vector<uint8_t> overNoted_;
  // The log entries of the open excursions: per chip pin its over-rating
  // (with the index into overRatings_) and its drive into the unpowered
  // chip; the clock's.
  struct OpenOver {
    size_t rating = 0;
    ViolationLog::Open entry;
  };
  std::vector<std::optional<OpenOver>> overOpen_;
  std::vector<std::optional<ViolationLog::Open>> highOpen_;
  std::optional<ViolationLog::Open> clockOpen_;
  RatedSupply ratedSupply_;
  std::vector<int> supplyPins_, groundPins_;
  std::vector<int> declaredSupply_, declaredGround_;
  std::vector<uint8_t> supplyPin_, groundPin_;
  // The supply pins with the socket pin each sits on, for the pin events
  // (a drive on one of them may power the chip).
  struct SupplySeat {
    int socketPin;
    int chipPin;
  };
  std::vector<SupplySeat> supplySeats_;
  std::vector<uint8_t> highNoted_;
  bool anyHighNoted_ = false;
  bool clockNoted_ = false;
  const Programmer* upOf_ = nullptr;
  uint64_t upSeen_ = 0;
  bool up_ = false;
  std::vector<Stuck> stuck_;
  const proto::PartConfig* partConfig_ = nullptr;
  std::optional<int> otherConfigBits_;
  std::vector<Memory> stuckMemories_;
  std::optional<Memory> heldProtection_;
  // The configuration the stuck bits of memory -1 are held in.
  std::optional<Memory> stuckConfiguration_;
  std::vector<uint32_t> heldValues_;
  std::optional<Memory> watchedProtection_;
  std::vector<uint32_t> watchedValues_;
  bool protectionChanged_ = false;
  bool neverFinishes_ = false;
  // The contention watch: open excursions per chip pin (0: none).
  bool watchOutputs_ = false;
  int resetPin_ = 0;
  const char* noOutputsWhy_ = nullptr;
  const char* noRunWhy_ = nullptr;
  std::optional<ProtectionAnswer> protectionAnswer_;
  const char* noProtectionWhy_ = nullptr;
  bool undocumented_ = false;
  bool tellsProtectionReads_ = false;
  uint64_t protectionReads_ = 0;
  PinSet enabled_, fighting_;
  // What enabled_ was found under, for a model whose outputs follow its
  // state (lookedOf_ nullptr: found afresh at the next look).
  bool outputsFollowState_ = false;
  uint64_t outputsState_ = 0, lookedState_ = 0, lookedDriven_ = 0, lookedSupplies_ = 0;
  const Programmer* lookedOf_ = nullptr;
  // The pins driven at this instant, not yet looked at (every pin: `owedAll_`).
  PinSet owed_;
  bool owedAll_ = false;
  uint64_t look_ = 0, looks_ = 0;
  std::vector<uint64_t> outputFight_, netFight_;
  uint64_t runningOpen_ = 0;
  const char* runningWhy_ = nullptr;
  uint64_t unseenRunNs_ = 0;
  const char* unseenRunWhy_ = nullptr;
  // Two or more supply or ground pins on distinct socket pins.
  bool hasNet_ = false;
};

}  // namespace sim
