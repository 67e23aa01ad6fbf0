// The chip-model base: seat, supply resolution, violation log, ratings.
#include "sim/ChipModel.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "proto/PartConfigs.h"
#include "sim/Format.h"

namespace sim {

namespace {

// On the Sarn bit 7 of the Vcc pin routes Vpp through the Vcc driver.
bool VccCarriesVpp(const Programmer& p) { return p.model() == Model::Sarn && (p.supplies().vccPin & 0x80); }

// The high level of the programmer's logic drivers.
constexpr int kLogicHighMv = 5000;

std::string Us(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f us", double(ns) / 1000.0);
  return b;
}

constexpr std::string_view kStillOn = ", still on";

}  // namespace

// ---- Setup and hold ------------------------------------------------------------

std::optional<std::string> SetupHold::changed(uint64_t nowNs) {
  lastChange_ = nowNs;
  if (lastEdge_ && nowNs - *lastEdge_ < holdNs_)
    return inputs_ + " changed " + Us(nowNs - *lastEdge_) + " after the strobe (hold at least " + Us(holdNs_) + ")";
  return std::nullopt;
}

std::optional<std::string> SetupHold::edge(uint64_t nowNs) {
  lastEdge_ = nowNs;
  if (lastChange_ && nowNs - *lastChange_ < setupNs_)
    return inputs_ + " set " + Us(nowNs - *lastChange_) + " before the strobe (setup at least " + Us(setupNs_) + ")";
  return std::nullopt;
}

// ---- Violation log --------------------------------------------------------------

bool ViolationLog::add(uint64_t timeNs, std::string text) {
  texts_.push_back(StampText(timeNs) + text);
  entries_.push_back({timeNs, std::move(text)});
  return strict_;
}

void ViolationLog::clear() {
  entries_.clear();
  texts_.clear();
  ++clears_;
}

ViolationLog::Open ViolationLog::openAt(uint64_t timeNs, std::string text) {
  add(timeNs, std::move(text) + std::string(kStillOn));
  return {entries_.size() - 1, clears_, timeNs};
}

void ViolationLog::close(const Open& open, uint64_t nowNs) {
  if (open.clears != clears_ || open.index >= entries_.size()) return;
  std::string& text = entries_[open.index].text;
  if (!text.ends_with(kStillOn)) return;
  text.resize(text.size() - kStillOn.size());
  text += ", for " + SpanText(nowNs - open.startNs);
  texts_[open.index] = StampText(entries_[open.index].timeNs) + text;
}

// ---- The model -----------------------------------------------------------------

ChipModel::ChipModel(std::string name, Seat seat)
    : name_(std::move(name)), seat_(std::move(seat)), partConfig_(proto::FindPartConfig(name_)) {
  indexSeat();
}

void ChipModel::setSeat(Seat seat) {
  seat_ = std::move(seat);
  indexSeat();
}

void ChipModel::indexSeat() {
  ++seatGeneration_;
  chipPinOfSocket_.fill(0);
  sharedSocketPins_ = false;
  // The first chip pin on a socket pin answers for it.
  for (int c = seat_.chipPins(); c >= 1; --c) {
    const int s = seat_.socketPin(c);
    if (s >= 1 && s <= kMaxPins) {
      if (chipPinOfSocket_[size_t(s)] != 0) sharedSocketPins_ = true;
      chipPinOfSocket_[size_t(s)] = c;
    }
  }
  sharingChipPins_ = PinSet();
  if (sharedSocketPins_)
    for (int c = 1; c <= seat_.chipPins(); ++c) {
      const int s = seat_.socketPin(c);
      if (s < 1 || s > kMaxPins) continue;
      for (int o = 1; o <= seat_.chipPins(); ++o)
        if (o != c && seat_.socketPin(o) == s) sharingChipPins_.set(size_t(c));
    }
  mvOf_ = nullptr;
  overNoted_.assign(size_t(seat_.chipPins()) + 1, false);
  overOpen_.assign(size_t(seat_.chipPins()) + 1, std::nullopt);
  highOpen_.assign(size_t(seat_.chipPins()) + 1, std::nullopt);
  clockOpen_.reset();
  contactPin_.assign(size_t(seat_.chipPins()) + 1, 0);
  contactSockets_ = 0;
  drivenMapped_ = 0;
  drivenChipPins_ = PinSet();
  for (int c = 1; c <= seat_.chipPins(); ++c)
    if (seat_.contacts(c)) {
      contactPin_[size_t(c)] = seat_.socketPin(c);
      if (seat_.socketPin(c) >= 1 && seat_.socketPin(c) <= kMaxPins)
        contactSockets_ |= uint64_t(1) << seat_.socketPin(c);
    }
  suppliesOf_ = nullptr;
  upOf_ = nullptr;
  // The seat's supply and ground pins (every chip pin on them), then the
  // declared ones.
  const size_t n = size_t(seat_.chipPins()) + 1;
  supplyPin_.assign(n, false);
  highNoted_.assign(n, false);
  clockNoted_ = false;
  supplyPins_.clear();
  groundPins_.clear();
  const auto add = [n](std::vector<int>& to, int c) {
    if (c >= 1 && size_t(c) < n && std::find(to.begin(), to.end(), c) == to.end()) to.push_back(c);
  };
  for (int c = 1; c <= seat_.chipPins(); ++c) {
    if (seat_.vcc != 0 && seat_.socketPin(c) == seat_.vcc) add(supplyPins_, c);
    if (seat_.gnd != 0 && seat_.socketPin(c) == seat_.gnd) add(groundPins_, c);
  }
  for (int c : declaredSupply_) add(supplyPins_, c);
  for (int c : declaredGround_) add(groundPins_, c);
  for (int c : supplyPins_) supplyPin_[size_t(c)] = true;
  groundPin_.assign(n, false);
  for (int c : groundPins_) groundPin_[size_t(c)] = true;
  // A net of the chip's pins bonded inside: two of its pins on distinct
  // socket pins can disagree.
  const auto spread = [this](const std::vector<int>& pins) {
    for (int c : pins)
      if (contacts(c) && contacts(pins.front()) && socketPin(c) != socketPin(pins.front())) return true;
    return false;
  };
  hasNet_ = spread(supplyPins_) || spread(groundPins_);
  outputFight_.assign(n, 0);
  netFight_.assign(n, 0);
  enabled_ = PinSet();
  fighting_ = PinSet();
  lookedOf_ = nullptr;
  // Pins owed under the old seat are looked at whole.
  if (!owed_.none()) owedAll_ = true;
  owed_ = PinSet();
  supplySeats_.clear();
  for (int c = 1; c <= seat_.chipPins(); ++c)
    if (supplyPin_[size_t(c)] && seat_.socketPin(c) != 0) supplySeats_.push_back({seat_.socketPin(c), c});
}

void ChipModel::declareSupplyPins(std::vector<int> supply, std::vector<int> ground) {
  declaredSupply_.insert(declaredSupply_.end(), supply.begin(), supply.end());
  declaredGround_.insert(declaredGround_.end(), ground.begin(), ground.end());
  indexSeat();
}

int ChipModel::chipPinAt(int socketPin) const {
  return socketPin >= 1 && socketPin <= kMaxPins ? chipPinOfSocket_[size_t(socketPin)] : 0;
}

void ChipModel::refreshSupplies(const Programmer& p) const {
  const Supplies& s = p.supplies();
  const bool carries = VccCarriesVpp(p);
  supplyOfPin_.assign(contactPin_.size(), PinSupply{});
  supplied_ = PinSet();
  for (size_t c = 1; c < contactPin_.size(); ++c) {
    const int pin = contactPin_[c];
    if (pin == 0) continue;
    PinSupply& out = supplyOfPin_[c];
    const bool viaVcc = carries && (s.vccPin & 0x7F) == pin;
    if ((s.vppPin & 0x7F) == pin || s.vpp2Pin == pin || s.vppPinBeside == pin || viaVcc) out.vppMv = s.vppLevel * 100;
    if ((s.vccPin & 0x7F) == pin && !viaVcc) out.vccMv = s.vccLevel * 100;
    out.ground = s.gndPin == pin || (s.gndPin2 != 0 && s.gndPin2 == pin);
    if (out.ground || out.vccMv > 0 || out.vppMv > 0) supplied_.set(c);
  }
  suppliesOf_ = &p;
  suppliesSeen_ = p.supplyGeneration();
}

int ChipModel::switchedMillivolts(const Programmer& p, int chipPin) const {
  if (chipPin < 1 || size_t(chipPin) >= contactPin_.size()) return 0;
  if (suppliesOf_ != &p || suppliesSeen_ != p.supplyGeneration()) refreshSupplies(p);
  const PinSupply& s = supplyOfPin_[size_t(chipPin)];
  return std::max(s.vccMv, s.vppMv);
}

// ---- Supply pins -----------------------------------------------------------------

bool ChipModel::suppliesUp(const Programmer& p) const {
  for (int c : supplyPins_)
    if (supplyMillivolts(p, c) > 0) return true;
  return false;
}

bool ChipModel::supplySwitched(const Programmer& p) const {
  for (size_t c = 1; c < contactPin_.size(); ++c)
    if (switchedMillivolts(p, int(c)) > 0) return true;
  return false;
}

void ChipModel::logDrivenHigh(Programmer& p, int chipPin, const char* when) {
  if (highNoted_[size_t(chipPin)]) return;
  highNoted_[size_t(chipPin)] = true;
  anyHighNoted_ = true;
  highOpen_[size_t(chipPin)] =
      log_.openAt(p.clock().nowNs(), "socket pin " + std::to_string(socketPin(chipPin)) + " drives chip pin " +
                                         std::to_string(chipPin) + " high " + when);
}

void ChipModel::endUnpowered(Programmer& p, int chipPin) {
  std::optional<ViolationLog::Open>& open = chipPin == 0 ? clockOpen_ : highOpen_[size_t(chipPin)];
  if (!open) return;
  log_.close(*open, p.clock().nowNs());
  open.reset();
}

void ChipModel::endExcursions(Programmer& p) {
  for (size_t c = 1; c < highOpen_.size(); ++c) {
    endUnpowered(p, int(c));
    highNoted_[c] = false;
  }
  anyHighNoted_ = false;
  endUnpowered(p, 0);
  clockNoted_ = false;
  for (size_t c = 1; c < overOpen_.size(); ++c) {
    if (!overOpen_[c]) continue;
    overRatings_[overOpen_[c]->rating].endNs = p.clock().nowNs();
    log_.close(overOpen_[c]->entry, p.clock().nowNs());
    overOpen_[c].reset();
    overNoted_[c] = false;
  }
}

// Whether the supplies are up changes only with the supplies and with the
// drivers of the supply pins: the answer is kept until one of them moves.
bool ChipModel::suppliesUpNow(const Programmer& p) {
  if (upOf_ != &p || upSeen_ != p.supplyGeneration()) {
    upOf_ = &p;
    upSeen_ = p.supplyGeneration();
    up_ = suppliesUp(p);
  }
  return up_;
}

void ChipModel::checkUnpoweredNow(Programmer& p, int chipPin) {
  if (supplyPins_.empty()) return;
  if (suppliesUpNow(p)) {
    if (anyHighNoted_) {
      for (size_t c = 1; c < highNoted_.size(); ++c)
        if (highNoted_[c]) endUnpowered(p, int(c));
      std::fill(highNoted_.begin(), highNoted_.end(), false);
    }
    anyHighNoted_ = false;
    if (clockNoted_) endUnpowered(p, 0);
    clockNoted_ = false;
    return;
  }
  // The rules of an unpowered chip, apart: this runs on every pin event,
  // and the texts they build would cost each a large frame.
  [&]() __attribute__((noinline)) {
  // A pin that carries a supply or ground is held by it, not by its driver.
  const auto drivenHigh = [&](int c) {
    if (drivenLevel(p, c) != 1) return false;
    const PinSupply s = supplyOn(p, c);
    return s.vccMv == 0 && s.vppMv == 0 && !s.ground;
  };
  if (chipPin != 0 && !isSupplyPin(chipPin)) {
    if (drivenHigh(chipPin)) {
      logDrivenHigh(p, chipPin, "into the unpowered chip");
    } else if (highNoted_[size_t(chipPin)]) {
      highNoted_[size_t(chipPin)] = false;
      endUnpowered(p, chipPin);
    }
    return;
  }
  for (int c = 1; c <= seat_.chipPins(); ++c) {
    if (drivenHigh(c)) {
      logDrivenHigh(p, c, "into the unpowered chip");
    } else if (highNoted_[size_t(c)]) {
      highNoted_[size_t(c)] = false;
      endUnpowered(p, c);
    }
  }
  const int clock = p.supplies().clockPin;
  const int c = chipPinAt(clock);
  if (c != 0 && contacts(c)) {
    if (!clockNoted_)
      clockOpen_ = log_.openAt(p.clock().nowNs(), "clock on socket pin " + std::to_string(clock) + " (chip pin " +
                                                      std::to_string(c) + ") of the unpowered chip");
    clockNoted_ = true;
  } else {
    if (clockNoted_) endUnpowered(p, 0);
    clockNoted_ = false;
  }
  }();
}

int ChipModel::checkAtRest(Programmer& p) {
  int logged = 0;
  const int clock = p.supplies().clockPin;
  if (const int c = chipPinAt(clock); c != 0 && contacts(c)) {
    violation(p, "at rest: the clock runs on socket pin " + std::to_string(clock) + " (chip pin " +
                     std::to_string(c) + ")");
    ++logged;
  }
  if (supplySwitched(p)) return logged;
  for (int c = 1; c <= seat_.chipPins(); ++c) {
    if (drivenLevel(p, c) != 1) continue;
    violation(p, "at rest: socket pin " + std::to_string(socketPin(c)) + " drives chip pin " + std::to_string(c) +
                     " high with the supplies off");
    ++logged;
  }
  return logged;
}

bool ChipModel::suppliesFed(Programmer& p, const std::string& what) {
  bool fed = true;
  for (int c : supplyPins_) {
    if (supplyMillivolts(p, c) > 0) continue;
    fed = false;
    violation(p, what + " with supply pin " + std::to_string(c) + " (socket pin " + std::to_string(socketPin(c)) +
                     ") unfed");
  }
  for (int c : groundPins_) {
    if (grounded(p, c)) continue;
    fed = false;
    violation(p, what + " with ground pin " + std::to_string(c) + " (socket pin " + std::to_string(socketPin(c)) +
                     ") not grounded");
  }
  return fed;
}

bool ChipModel::everySupplyPinFed(Programmer& p, std::initializer_list<int> vdd, std::initializer_list<int> vss,
                                  const std::string& what) {
  std::string unfed;
  // A VDD pin beside the one the supply feeds may be held up by its logic
  // driver; a chip held up by drivers alone is unpowered, not fed.
  const bool powered = suppliesUp(p);
  for (int c : vdd)
    if (c != 0 && supplyMillivolts(p, c) == 0 && !(powered && drivenLevel(p, c) == 1))
      unfed += " VDD " + std::to_string(c);
  for (int c : vss)
    if (c != 0 && !grounded(p, c) && drivenLevel(p, c) != 0) unfed += " VSS " + std::to_string(c);
  if (unfed.empty()) return true;
  violation(p, what + " with chip pin" + unfed + " unfed");
  return false;
}

bool ChipModel::withinWindow(Programmer& p, const char* supply, int mv, int minMv, int maxMv,
                             const std::string& what) {
  if (mv >= minMv && mv <= maxMv) return true;
  violation(p, what + " at " + supply + " " + std::to_string(mv) + " mV (" + std::to_string(minMv) + " to " +
                   std::to_string(maxMv) + " mV)");
  return false;
}

int ChipModel::millivoltsNow(const Programmer& p, int chipPin) const {
  const int pin = chipPin >= 1 && size_t(chipPin) < contactPin_.size() ? contactPin_[size_t(chipPin)] : 0;
  if (pin == 0) return 5000;  // floats high
  // Kept per pin: this runs for every input a model reads, most of them
  // unchanged since the last pin event.
  if (mvOf_ != &p || mvSeen_ != p.supplyGeneration()) {
    mvOfPin_.assign(contactPin_.size(), -1);
    mvOf_ = &p;
    mvSeen_ = p.supplyGeneration();
  }
  int& known = mvOfPin_[size_t(chipPin)];
  if (known < 0) known = pinMillivolts(p, chipPin, pin);
  return known;
}

int ChipModel::pinMillivolts(const Programmer& p, int chipPin, int pin) const {
  // supplyOn() inlined.
  if (suppliesOf_ != &p || suppliesSeen_ != p.supplyGeneration()) refreshSupplies(p);
  const PinSupply& s = supplyOfPin_[size_t(chipPin)];
  if (s.ground) return 0;
  if (const int mv = std::max(s.vccMv, s.vppMv); mv > 0) return mv;
  const int driven = p.drivenLevel(pin);
  if (driven >= 0) return driven ? kLogicHighMv : 0;
  return p.supplies().pullUp ? 5000 : 0;
}

bool ChipModel::violation(Programmer& p, std::string text) { return log_.add(p.clock().nowNs(), std::move(text)); }

void ChipModel::rateSupply(std::vector<int> chipPins, int absMaxMv) {
  ratedSupply_ = {std::move(chipPins), absMaxMv};
}

void ChipModel::scanRatings(Programmer& p) {
  for (int c = 1; c <= seat_.chipPins(); ++c) {
    const int mv = ratedMillivolts(p, c);
    int rating = ratingMillivolts(c);
    if (std::find(ratedSupply_.pins.begin(), ratedSupply_.pins.end(), c) != ratedSupply_.pins.end())
      rating = std::min(rating, ratedSupply_.absMaxMv);
    if (mv > rating) {
      if (overNoted_[size_t(c)]) continue;
      overNoted_[size_t(c)] = true;
      const int s = socketPin(c);
      overRatings_.push_back({c, s, mv, p.clock().nowNs()});
      overOpen_[size_t(c)] = OpenOver{
          overRatings_.size() - 1,
          log_.openAt(p.clock().nowNs(), "chip pin " + std::to_string(c) + " (socket pin " + std::to_string(s) +
                                             ") at " + std::to_string(mv) + " mV, above its absolute maximum of " +
                                             std::to_string(rating) + " mV")};
    } else if (overNoted_[size_t(c)]) {
      overNoted_[size_t(c)] = false;
      if (overOpen_[size_t(c)]) {
        overRatings_[overOpen_[size_t(c)]->rating].endNs = p.clock().nowNs();
        log_.close(overOpen_[size_t(c)]->entry, p.clock().nowNs());
        overOpen_[size_t(c)].reset();
      }
    }
  }
}

// ---- Contentions -----------------------------------------------------------------

void ChipModel::changeContention(Programmer& p, uint64_t& open, bool on, Fight fight, int chipPin, const char* why,
                                 uint64_t startNs) {
  if (!on) {
    // No oscillator of these parts starts within a microsecond: out of
    // reset for less, the chip has run nothing.
    p.closeContention(open, fight == Fight::Running ? kRunStartNs : 1);
    open = 0;
    return;
  }
  const int s = socketPin(chipPin);
  std::string what = name_ + ": ";
  char b[200];
  switch (fight) {
    case Fight::Output: {
      const PinSupply supply = supplyOn(p, chipPin);
      const char* by = supply.ground                              ? "the ground switch"
                       : supply.vccMv > 0 || supply.vppMv > 0 ? "a supply"
                                                              : "its driver";
      std::snprintf(b, sizeof b, "socket pin %d holds chip pin %d by %s against the chip's enabled output", s, chipPin,
                    by);
      break;
    }
    case Fight::SupplyNet:
      std::snprintf(b, sizeof b, "socket pin %d holds supply pin %d low while the supply net is fed", s, chipPin);
      break;
    case Fight::GroundNet:
      std::snprintf(b, sizeof b, "socket pin %d drives ground pin %d high while the ground net is grounded", s,
                    chipPin);
      break;
    case Fight::Running:
      std::snprintf(b, sizeof b, "the chip runs its program outside its programming mode (%s; reset pin %d)",
                    why ? why : "", chipPin);
      break;
  }
  what += b;
  open = startNs == UINT64_MAX ? p.openContention(s, std::move(what)) : p.openContention(s, std::move(what), startNs);
}

void ChipModel::leaving(Programmer& p) {
  owed_ = PinSet();
  owedAll_ = false;
  for (uint64_t& open : outputFight_) contend(p, open, false, Fight::Output, 0);
  for (uint64_t& open : netFight_) contend(p, open, false, Fight::SupplyNet, 0);
  contend(p, runningOpen_, false, Fight::Running, resetPin_);
  fighting_ = PinSet();
  lookedOf_ = nullptr;
  runningWhy_ = nullptr;
  unseenRunWhy_ = nullptr;
  endExcursions(p);
}

void ChipModel::watchNet(Programmer& p) {
  bool fed = false, grounded = false;
  for (int c : supplyPins_) fed = fed || switchedMillivolts(p, c) > 0;
  for (int c : groundPins_) grounded = grounded || this->grounded(p, c);
  for (int c : supplyPins_) {
    const PinSupply s = supplyOn(p, c);
    const bool low = s.vccMv == 0 && s.vppMv == 0 && (s.ground || drivenLevel(p, c) == 0);
    contend(p, netFight_[size_t(c)], fed && low && contacts(c), Fight::SupplyNet, c);
  }
  for (int c : groundPins_) {
    const PinSupply s = supplyOn(p, c);
    const bool high = !s.ground && (s.vccMv > 0 || s.vppMv > 0 || drivenLevel(p, c) == 1);
    contend(p, netFight_[size_t(c)], grounded && high && contacts(c), Fight::GroundNet, c);
  }
}

void ChipModel::watch(Programmer& p, PinSet moved, bool every) {
  owed_ = PinSet();
  owedAll_ = false;
  bool net = every;
  if (hasNet_ && !net)
    moved.each([&](size_t c) { net = net || supplyPin_[c] || groundPin_[c]; });
  if (hasNet_ && net) watchNet(p);
  // Every model: what it declares, and the pins it gives a level on
  // whether it declares them or not.
  {
    const PinSet before = enabled_;
    if (every || !outputsFollowState_ || lookedOf_ != &p || lookedState_ != outputsState_ ||
        lookedDriven_ != p.drivenPins() || lookedSupplies_ != p.supplyGeneration()) {
      enabled_ = PinSet();
      look_ = ++looks_;
      enabledOutputs(p, enabled_);
      levelledOutputs(p, enabled_);
      look_ = 0;
      lookedOf_ = &p;
      lookedState_ = outputsState_;
      lookedDriven_ = p.drivenPins();
      lookedSupplies_ = p.supplyGeneration();
    }
    // The pins enabled now, and those that fought until now; after pin
    // events that moved no output, only those pins can have changed.
    if (every || !(enabled_ == before) || (enabled_ | fighting_).meets(moved)) lookAtOutputs(p);
  }
  if (resetPin_ != 0) {
    const char* why = running(p);
    // A new reason (the clock arrives) is an excursion of its own.
    if (why != runningWhy_) contend(p, runningOpen_, false, Fight::Running, resetPin_);
    runningWhy_ = why;
    uint64_t from = UINT64_MAX;
    if (unseenRunWhy_ != nullptr && runningOpen_ == 0) {
      if (why == nullptr) {
        // Over before any look: from its start until now.
        uint64_t unseen = 0;
        contend(p, unseen, true, Fight::Running, resetPin_, unseenRunWhy_, unseenRunNs_);
        contend(p, unseen, false, Fight::Running, resetPin_);
      } else {
        from = unseenRunNs_;
      }
    }
    unseenRunWhy_ = nullptr;
    contend(p, runningOpen_, why != nullptr, Fight::Running, resetPin_, why, from);
  }
}

void ChipModel::lookAtOutputs(Programmer& p) {
  const PinSet look = enabled_ | fighting_;
  PinSet fighting;
  look.each([&](size_t c) {
    if (c >= outputFight_.size()) return;
    bool fight = false;
    if (enabled_.test(c) && contacts(int(c))) {
      const PinSupply s = supplyOn(p, int(c));
      fight = drivenLevel(p, int(c)) >= 0 || s.ground || s.vccMv > 0 || s.vppMv > 0;
    }
    contend(p, outputFight_[c], fight, Fight::Output, int(c));
    if (fight) fighting.set(c);
  });
  fighting_ = fighting;
}

void ChipModel::levelledOutputs(Programmer& p, PinSet& out) {
  // A pin the chip gives a level on is an output it enables, whatever it
  // declares. Only a pin something holds can fight, so only those are asked
  // (output() is asked at every event).
  if (suppliesOf_ != &p || suppliesSeen_ != p.supplyGeneration()) refreshSupplies(p);
  PinSet held = supplied_;
  if (!sharedSocketPins_) {
    // One chip pin on each socket pin: the drivers' pins map straight.
    const uint64_t driven = p.drivenPins() & contactSockets_;
    if (driven != drivenMapped_) {
      drivenChipPins_ = PinSet();
      for (uint64_t w = driven; w != 0; w &= w - 1)
        drivenChipPins_.set(size_t(chipPinOfSocket_[size_t(std::countr_zero(w))]));
      drivenMapped_ = driven;
    }
    held = held | drivenChipPins_;
  } else {
    for (size_t c = 1; c < contactPin_.size(); ++c)
      if (contactPin_[c] != 0 && p.drivenLevel(contactPin_[c]) >= 0) held.set(c);
  }
  // Nothing held beyond what the chip enables: no pin to ask.
  if (const PinSet ask = held.without(out); !ask.none()) levelledPins(p, ask, out);
}

void ChipModel::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  held.each([&](size_t c) {
    if (output(p, int(c)) >= 0) out.set(c);
  });
}

void ChipModel::stickBits(int memory, uint32_t address, uint32_t mask, int level) {
  if (stuckMemories_.empty()) stuckMemories_ = memories();
  if (memory < 0 || size_t(memory) >= stuckMemories_.size() || address >= stuckMemories_[size_t(memory)].cells) return;
  stuck_.push_back({memory, address, mask, level != 0});
  holdStuckBits();
}

std::optional<ChipModel::Memory> ChipModel::protection() {
  for (Memory& m : memories())
    if (m.name == "lock" || m.name == "security" || m.name == "hsb" || m.name == "protect") return std::move(m);
  return std::nullopt;
}

std::optional<ChipModel::Memory> ChipModel::configuration() {
  for (Memory& m : memories())
    if (m.name == "config") return std::move(m);
  return std::nullopt;
}

bool ChipModel::stickConfigurationBits(uint32_t cell, uint32_t mask, int level) {
  if (!stuckConfiguration_) stuckConfiguration_ = configuration();
  if (!stuckConfiguration_ || cell >= stuckConfiguration_->cells) return false;
  stuck_.push_back({-1, cell, mask, level != 0});
  holdStuckBits();
  return true;
}

uint32_t ChipModel::readBack(const proto::ConfigLocation& where, uint32_t stored) const {
  if (!otherConfigBits_) return where.Reads(stored);
  const uint32_t others = where.cellMask & ~where.implemented;
  return (stored & where.implemented) | (*otherConfigBits_ ? others : 0);
}

void ChipModel::usePartConfig(std::string_view part) { partConfig_ = proto::FindPartConfig(part); }

uint32_t ChipModel::readLocation(std::string_view name, uint32_t stored) const {
  const proto::ConfigLocation* where = partConfig_ ? partConfig_->Find(name) : nullptr;
  return where ? readBack(*where, stored) : stored;
}

uint32_t ChipModel::locationBits(std::string_view name) const {
  const proto::ConfigLocation* where = partConfig_ ? partConfig_->Find(name) : nullptr;
  return where ? where->implemented : 0;
}

bool ChipModel::protectFully() {
  if (!protectionAnswer_) return false;
  const std::optional<Memory> m = protection();
  if (!m || m->cells != protectionAnswer_->locked.size()) return false;
  for (uint32_t i = 0; i < m->cells; ++i) m->write(i, protectionAnswer_->locked[i]);
  return true;
}

bool ChipModel::holdProtection() {
  heldProtection_ = protection();
  heldValues_.clear();
  if (!heldProtection_) return false;
  for (uint32_t i = 0; i < heldProtection_->cells; ++i) heldValues_.push_back(heldProtection_->read(i));
  return true;
}

bool ChipModel::watchProtection() {
  watchedProtection_ = protection();
  watchedValues_.clear();
  protectionChanged_ = false;
  if (!watchedProtection_) return false;
  for (uint32_t i = 0; i < watchedProtection_->cells; ++i) watchedValues_.push_back(watchedProtection_->read(i));
  return true;
}

bool ChipModel::protectionChanged() {
  if (watchedProtection_ && !protectionChanged_)
    for (uint32_t i = 0; i < watchedProtection_->cells && !protectionChanged_; ++i)
      protectionChanged_ = watchedProtection_->read(i) != watchedValues_[i];
  return protectionChanged_;
}

void ChipModel::holdStuckBitsNow() {
  protectionChanged();
  if (heldProtection_)
    for (uint32_t i = 0; i < heldProtection_->cells; ++i)
      if (heldProtection_->read(i) != heldValues_[i]) heldProtection_->write(i, heldValues_[i]);
  if (stuck_.empty()) return;
  for (const Stuck& s : stuck_) {
    const Memory& m = s.memory < 0 ? *stuckConfiguration_ : stuckMemories_[size_t(s.memory)];
    const uint32_t v = m.read(s.address);
    const uint32_t held = s.one ? (v | s.mask) : (v & ~s.mask);
    if (held != v) m.write(s.address, held);
  }
}

void ChipModel::pinDriven(Programmer& p, int pin, int level) {
  const int c = chipPinAt(pin);
  if (c == 0 || (!seat_.bent.empty() && seat_.bent.count(pin))) return;
  // What the pins on it read is found again.
  if (mvOf_ != nullptr) {
    if (sharedSocketPins_) {
      mvOf_ = nullptr;
    } else {
      mvOfPin_[size_t(c)] = -1;
    }
  }
  advance(p);
  holdStuckBits();
  // Every chip pin on the socket pin hears it (an adapter may join several).
  // A supply pin's driver matters while no supply or ground holds the pin.
  bool supplyMoved = false;
  for (const SupplySeat& s : supplySeats_) {
    if (s.socketPin != pin) continue;
    upOf_ = nullptr;
    // Out of line: what it reads of the pin would cost every pin event a frame.
    if ([&]() __attribute__((noinline)) { return switchedMillivolts(p, s.chipPin) == 0 && !grounded(p, s.chipPin); }())
      supplyMoved = true;
  }
  onPin(p, c, level);
  if (supplyMoved) {
    // The driver of a supply pin feeds the chip when no supply does.
    onSupplies(p);
    checkUnpowered(p, 0);
  } else {
    checkUnpowered(p, c);
  }
  holdStuckBits();
  // Looked at once the instant is over: an image puts a whole address on
  // its pins in one command, and only what stands at its end can fight.
  // Every chip pin on the socket pin.
  if (sharedSocketPins_ && hasNet_) {
    owedAll_ = true;
  } else {
    owed_.set(size_t(c));
  }
  p.clock().owe();
}

void ChipModel::instantOver(Programmer& p) {
  if (!owedAll_ && owed_.none()) return;
  watch(p, owed_, owedAll_);
}

void ChipModel::suppliesChanged(Programmer& p) {
  upOf_ = nullptr;
  advance(p);
  holdStuckBits();
  scanRatings(p);
  onSupplies(p);
  checkUnpowered(p, 0);
  holdStuckBits();
  watch(p, PinSet(), true);
}

int ChipModel::pinLevel(Programmer& p, int pin) {
  const int c = chipPinAt(pin);
  if (c == 0 || (!seat_.bent.empty() && seat_.bent.count(pin))) return -1;
  advance(p);
  holdStuckBits();
  sampled(p, c);
  if (const std::optional<bool> lock = showingProtection(p)) {
    tellsProtectionReads_ = true;
    if (*lock) ++protectionReads_;
  }
  return output(p, c);
}

}  // namespace sim
