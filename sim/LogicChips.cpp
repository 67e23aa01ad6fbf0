// The logic chip models: gate arrays as tables of gates, the decoder,
// multiplexer, transceiver and flip-flops as small classes.
#include "sim/LogicChips.h"

#include <functional>

#include "sim/ChipCatalog.h"
#include "sim/Controller.h"

namespace sim {

// ---- The package and its supply --------------------------------------------------

LogicChip::LogicChip(std::string name, int pinCount, int minMillivolts, int maxMillivolts)
    : ChipModel(std::move(name), DipAtBottom(pinCount)),
      pinCount_(pinCount),
      minMv_(minMillivolts),
      maxMv_(maxMillivolts) {
  noProtection("a logic chip: no memory to protect");
  out_.fill(-1);
  // The 74HC and 4000B data sheets: every output drives its pin while the
  // chip is powered (none of these parts has an output off while its
  // supply is up but the 245's enable, which evaluate() heeds); nothing
  // runs on its own; the supply's absolute maximum is 7 V (HC) or 20 V (B).
  watchOutputs();
  neverRuns("a logic chip holds no program: its outputs follow its inputs and clock edges");
  rateSupply({pinCount}, maxMillivolts > 7000 ? 20000 : 7000);
}

void LogicChip::enabledOutputs(Programmer&, PinSet& out) {
  for (int k = 1; k <= pinCount_; ++k)
    if (out_[size_t(k)] >= 0) out.set(size_t(k));
}

void LogicChip::setReversed(bool reversed) {
  Seat seat = DipAtBottom(pinCount_, reversed);
  seat.bent = this->seat().bent;
  setSeat(std::move(seat));
}

bool LogicChip::powered(const Programmer& p) const {
  const int v = supplyMillivolts(p, vccChipPin());
  return grounded(p, gndChipPin()) && v >= minMv_ && v <= maxMv_;
}

int LogicChip::outputLevel(int chipPin) const {
  return chipPin >= 1 && chipPin <= pinCount_ ? out_[size_t(chipPin)] : -1;
}

int LogicChip::in(Programmer& p, int chipPin) const {
  if (!contacts(chipPin)) return 1;  // floats high
  return ResolvePinLevel(p, socketPin(chipPin)) > 0 ? 1 : 0;
}

void LogicChip::update(Programmer& p) {
  if (dead_ || !powered(p)) {
    out_.fill(-1);
    wasPowered_ = false;
    return;
  }
  Outputs next;
  next.fill(-1);
  evaluate(p, next, !wasPowered_);
  wasPowered_ = true;
  if (stuckPin_ >= 1 && stuckPin_ <= pinCount_) next[size_t(stuckPin_)] = int8_t(stuckLevel_ ? 1 : 0);
  out_ = next;
}


namespace {

constexpr int kHcMin = 2000, kHcMax = 6000;     // 74HC parts
constexpr int kCmosMin = 3000, kCmosMax = 18000;  // 4000B parts

// ---- Gate arrays ---------------------------------------------------------------------

enum class Fn { Nand, Nor, And, Or, Xor, Not };

struct Gate {
  int a, b, y;  // chip pins (b unused for Not)
};

int Apply(Fn fn, int a, int b) {
  switch (fn) {
    case Fn::Nand: return !(a && b);
    case Fn::Nor: return !(a || b);
    case Fn::And: return a && b;
    case Fn::Or: return a || b;
    case Fn::Xor: return a != b;
    case Fn::Not: return !a;
  }
  return 0;
}

class GateChip : public LogicChip {
 public:
  GateChip(std::string name, Fn fn, std::vector<Gate> gates, int minMv, int maxMv)
      : LogicChip(std::move(name), 14, minMv, maxMv), fn_(fn), gates_(std::move(gates)) {}

 protected:
  void evaluate(Programmer& p, Outputs& out, bool) override {
    for (const Gate& g : gates_) out[size_t(g.y)] = int8_t(Apply(fn_, in(p, g.a), fn_ == Fn::Not ? 0 : in(p, g.b)));
  }

 private:
  Fn fn_;
  std::vector<Gate> gates_;
};

// Pinouts (A, B, Y of each gate).
const std::vector<Gate> kQuad7400 = {{1, 2, 3}, {4, 5, 6}, {9, 10, 8}, {12, 13, 11}};   // '00, '08, '32, '86
const std::vector<Gate> kQuad7402 = {{2, 3, 1}, {5, 6, 4}, {8, 9, 10}, {11, 12, 13}};   // '02
const std::vector<Gate> kHex7404 = {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}, {9, 0, 8}, {11, 0, 10}, {13, 0, 12}};
const std::vector<Gate> kQuad4011 = {{1, 2, 3}, {5, 6, 4}, {8, 9, 10}, {12, 13, 11}};   // 4001, 4011

// ---- 74138: 3-to-8 decoder, active-low outputs -----------------------------------------
// A 1, B 2, C 3, G2A# 4, G2B# 5, G1 6, Y7# 7, GND 8, Y6#..Y0# 9..15, Vcc 16.
class Decoder138 : public LogicChip {
 public:
  Decoder138() : LogicChip("74138", 16, kHcMin, kHcMax) {}

 protected:
  void evaluate(Programmer& p, Outputs& out, bool) override {
    static constexpr int kY[8] = {15, 14, 13, 12, 11, 10, 9, 7};
    const bool enabled = in(p, 6) && !in(p, 4) && !in(p, 5);
    const int select = in(p, 1) | in(p, 2) << 1 | in(p, 3) << 2;
    for (int i = 0; i < 8; ++i) out[size_t(kY[i])] = int8_t(enabled && i == select ? 0 : 1);
  }
};

// ---- 74157: quad 2-to-1 multiplexer --------------------------------------------------------
// S 1, 1A 2, 1B 3, 1Y 4, 2A 5, 2B 6, 2Y 7, GND 8, 3Y 9, 3B 10, 3A 11, 4Y 12, 4B 13, 4A 14,
// G# 15, Vcc 16. Strobe high: all outputs low.
class Mux157 : public LogicChip {
 public:
  Mux157() : LogicChip("74157", 16, kHcMin, kHcMax) {}

 protected:
  void evaluate(Programmer& p, Outputs& out, bool) override {
    static constexpr Gate kSections[4] = {{2, 3, 4}, {5, 6, 7}, {11, 10, 9}, {14, 13, 12}};
    const int s = in(p, 1), strobe = in(p, 15);
    for (const Gate& g : kSections) out[size_t(g.y)] = int8_t(strobe ? 0 : in(p, s ? g.b : g.a));
  }
};

// ---- 74245: octal bus transceiver ---------------------------------------------------------
// DIR 1, A1..A8 2..9, GND 10, B8..B1 11..18, OE# 19, Vcc 20. DIR high: A to B.
class Transceiver245 : public LogicChip {
 public:
  Transceiver245() : LogicChip("74245", 20, kHcMin, kHcMax) {}

 protected:
  void evaluate(Programmer& p, Outputs& out, bool) override {
    if (in(p, 19)) return;  // isolation
    const bool aToB = in(p, 1) != 0;
    for (int i = 1; i <= 8; ++i) {
      const int a = 1 + i, b = 19 - i;
      if (aToB) out[size_t(b)] = int8_t(in(p, a));
      else out[size_t(a)] = int8_t(in(p, b));
    }
  }
};

// ---- 4511: BCD-to-seven-segment latch/decoder/driver --------------------------------------
// B 1, C 2, LT# 3, BI# 4, LE 5, D 6, A 7, Vss 8, e 9, d 10, c 11, b 12, a 13, g 14, f 15,
// Vdd 16. LT# low lights every segment; else BI# low blanks them; LE high
// holds the code latched while it was low; codes above 9 blank.
class Decoder4511 : public LogicChip {
 public:
  Decoder4511() : LogicChip("4511", 16, kCmosMin, kCmosMax) {}

  // Segments a..g (bit 0 = a) of a BCD code; the 6 and 9 without tails.
  static int Segments(int code) {
    static constexpr int kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7C, 0x07, 0x7F, 0x67};
    return code >= 0 && code < 10 ? kDigits[code] : 0;
  }

 protected:
  void evaluate(Programmer& p, Outputs& out, bool poweredUp) override {
    static constexpr int kSegmentPins[7] = {13, 12, 11, 10, 9, 15, 14};  // a..g
    if (poweredUp) latched_ = 0;
    if (!in(p, 5)) latched_ = in(p, 7) | in(p, 1) << 1 | in(p, 2) << 2 | in(p, 6) << 3;
    const int segments = !in(p, 3) ? 0x7F : !in(p, 4) ? 0 : Segments(latched_);
    for (int i = 0; i < 7; ++i) out[size_t(kSegmentPins[i])] = int8_t((segments >> i) & 1);
  }

 private:
  int latched_ = 0;
};

// ---- Dual D flip-flops ----------------------------------------------------------------------
struct FlipFlopPins {
  int d, clock, set, reset, q, qBar;
};

class DualFlipFlop : public LogicChip {
 public:
  // activeHighAsync: 4013 (set and reset active high); else 7474 (PRE#, CLR#).
  DualFlipFlop(std::string name, bool activeHighAsync, FlipFlopPins one, FlipFlopPins two, int minMv, int maxMv)
      : LogicChip(std::move(name), 14, minMv, maxMv), activeHigh_(activeHighAsync), ff_{one, two} {}

 protected:
  void evaluate(Programmer& p, Outputs& out, bool poweredUp) override {
    for (int k = 0; k < 2; ++k) {
      const FlipFlopPins& f = ff_[k];
      const int clock = in(p, f.clock);
      const bool set = activeHigh_ ? in(p, f.set) : !in(p, f.set);
      const bool reset = activeHigh_ ? in(p, f.reset) : !in(p, f.reset);
      if (poweredUp) q_[k] = 0;  // comes up cleared here (undefined on a real chip)
      if (set || reset) {
        q_[k] = set ? 1 : 0;
      } else if (!poweredUp && clock && !clock_[k]) {
        q_[k] = in(p, f.d);  // rising edge
      }
      clock_[k] = clock;
      if (set && reset) {
        // Both asynchronous inputs active: both outputs high on either part.
        out[size_t(f.q)] = 1, out[size_t(f.qBar)] = 1;
      } else {
        out[size_t(f.q)] = int8_t(q_[k]), out[size_t(f.qBar)] = int8_t(!q_[k]);
      }
    }
  }

 private:
  bool activeHigh_;
  FlipFlopPins ff_[2];
  int q_[2] = {0, 0};
  int clock_[2] = {0, 0};
};

// The catalogue of types.
struct TypeMaker {
  const char* type;
  std::function<std::shared_ptr<LogicChip>()> make;
};

std::shared_ptr<LogicChip> Gates(const char* type, Fn fn, const std::vector<Gate>& gates, int minMv, int maxMv) {
  return std::make_shared<GateChip>(type, fn, gates, minMv, maxMv);
}

const std::vector<TypeMaker>& Catalogue() {
  static const std::vector<TypeMaker> kTypes = {
      {"7400", [] { return Gates("7400", Fn::Nand, kQuad7400, kHcMin, kHcMax); }},
      {"7402", [] { return Gates("7402", Fn::Nor, kQuad7402, kHcMin, kHcMax); }},
      {"7404", [] { return Gates("7404", Fn::Not, kHex7404, kHcMin, kHcMax); }},
      {"7408", [] { return Gates("7408", Fn::And, kQuad7400, kHcMin, kHcMax); }},
      {"7432", [] { return Gates("7432", Fn::Or, kQuad7400, kHcMin, kHcMax); }},
      {"7486", [] { return Gates("7486", Fn::Xor, kQuad7400, kHcMin, kHcMax); }},
      {"74138", [] { return std::make_shared<Decoder138>(); }},
      {"74157", [] { return std::make_shared<Mux157>(); }},
      {"74245", [] { return std::make_shared<Transceiver245>(); }},
      {"7474",
       [] {
         // 1CLR# 1, 1D 2, 1CLK 3, 1PRE# 4, 1Q 5, 1Q# 6, GND 7, 2Q# 8, 2Q 9, 2PRE# 10, 2CLK 11,
         // 2D 12, 2CLR# 13, Vcc 14.
         return std::make_shared<DualFlipFlop>("7474", false, FlipFlopPins{2, 3, 4, 1, 5, 6},
                                               FlipFlopPins{12, 11, 10, 13, 9, 8}, kHcMin, kHcMax);
       }},
      {"4001", [] { return Gates("4001", Fn::Nor, kQuad4011, kCmosMin, kCmosMax); }},
      {"4011", [] { return Gates("4011", Fn::Nand, kQuad4011, kCmosMin, kCmosMax); }},
      {"4013",
       [] {
         // Q1 1, Q1# 2, CLK1 3, RESET1 4, D1 5, SET1 6, Vss 7, SET2 8, D2 9, RESET2 10, CLK2 11,
         // Q2# 12, Q2 13, Vdd 14.
         return std::make_shared<DualFlipFlop>("4013", true, FlipFlopPins{5, 3, 6, 4, 1, 2},
                                               FlipFlopPins{9, 11, 8, 10, 13, 12}, kCmosMin, kCmosMax);
       }},
      {"4511", [] { return std::make_shared<Decoder4511>(); }},
  };
  return kTypes;
}

}  // namespace

std::shared_ptr<LogicChip> MakeLogicChip(std::string_view type) {
  for (const TypeMaker& t : Catalogue())
    if (type == t.type) return t.make();
  return nullptr;
}

std::vector<std::string> LogicChipTypes() {
  std::vector<std::string> names;
  for (const TypeMaker& t : Catalogue()) names.emplace_back(t.type);
  return names;
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kLogicChipsRegistered = [] {
  for (const TypeMaker& t : Catalogue()) {
    const std::string type = t.type;
    // The 74 types are modelled as HC parts, the 40 types as B-series CMOS.
    const std::string alias = type.rfind("74", 0) == 0 ? "74HC" + type.substr(2) : "CD" + type;
    ChipRegistration({.part = type,
                      .family = ChipFamily::Logic,
                      .aliases = {alias},
                      .make = [type](bool) -> std::shared_ptr<ChipModel> { return MakeLogicChip(type); }});
  }
  return true;
}();

}  // namespace

}  // namespace sim
