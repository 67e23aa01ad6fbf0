// The chip-model base: seat, supply resolution, violation log, ratings.
#include "sim/ChipModel.h"

#include <algorithm>
#include <cstdio>

namespace sim {

namespace {

// On the Sarn bit 7 of the Vcc pin routes Vpp through the Vcc driver.
bool VccCarriesVpp(const Programmer& p) { return p.model() == Model::Sarn && (p.supplies().vccPin & 0x80); }

}  // namespace

// ---- Violation log --------------------------------------------------------------

bool ViolationLog::add(uint64_t timeNs, std::string text) {
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%.6f ms: ", double(timeNs) / 1e6);
  texts_.push_back(stamp + text);
  entries_.push_back({timeNs, std::move(text)});
  return strict_;
}

void ViolationLog::clear() {
  entries_.clear();
  texts_.clear();
}

// ---- The model -----------------------------------------------------------------

ChipModel::ChipModel(std::string name, Seat seat) : name_(std::move(name)), seat_(std::move(seat)) { indexSeat(); }

void ChipModel::setSeat(Seat seat) {
  seat_ = std::move(seat);
  indexSeat();
}

void ChipModel::indexSeat() {
  chipPinOfSocket_.fill(0);
  // The first chip pin on a socket pin answers for it.
  for (int c = seat_.chipPins(); c >= 1; --c) {
    const int s = seat_.socketPin(c);
    if (s >= 1 && s <= kMaxPins) chipPinOfSocket_[size_t(s)] = c;
  }
  overNoted_.assign(size_t(seat_.chipPins()) + 1, false);
  contactPin_.assign(size_t(seat_.chipPins()) + 1, 0);
  for (int c = 1; c <= seat_.chipPins(); ++c)
    if (seat_.contacts(c)) contactPin_[size_t(c)] = seat_.socketPin(c);
  suppliesOf_ = nullptr;
}

int ChipModel::chipPinAt(int socketPin) const {
  return socketPin >= 1 && socketPin <= kMaxPins ? chipPinOfSocket_[size_t(socketPin)] : 0;
}

void ChipModel::refreshSupplies(const Programmer& p) const {
  const Supplies& s = p.supplies();
  const bool carries = VccCarriesVpp(p);
  supplyOfPin_.assign(contactPin_.size(), PinSupply{});
  for (size_t c = 1; c < contactPin_.size(); ++c) {
    const int pin = contactPin_[c];
    if (pin == 0) continue;
    PinSupply& out = supplyOfPin_[c];
    const bool viaVcc = carries && (s.vccPin & 0x7F) == pin;
    if ((s.vppPin & 0x7F) == pin || s.vpp2Pin == pin || s.vppPinBeside == pin || viaVcc) out.vppMv = s.vppLevel * 100;
    if ((s.vccPin & 0x7F) == pin && !viaVcc) out.vccMv = s.vccLevel * 100;
    out.ground = s.gndPin == pin || (s.gndPin2 != 0 && s.gndPin2 == pin);
  }
  suppliesOf_ = &p;
  suppliesSeen_ = p.supplyGeneration();
}

ChipModel::PinSupply ChipModel::supplyOn(const Programmer& p, int chipPin) const {
  if (chipPin < 1 || size_t(chipPin) >= contactPin_.size()) return {};
  if (suppliesOf_ != &p || suppliesSeen_ != p.supplyGeneration()) refreshSupplies(p);
  return supplyOfPin_[size_t(chipPin)];
}

int ChipModel::supplyMillivolts(const Programmer& p, int chipPin) const {
  const PinSupply s = supplyOn(p, chipPin);
  return std::max(s.vccMv, s.vppMv);
}

int ChipModel::drivenLevel(const Programmer& p, int chipPin) const {
  return contacts(chipPin) ? p.drivenLevel(socketPin(chipPin)) : -1;
}

int ChipModel::millivolts(const Programmer& p, int chipPin) const {
  const int pin = chipPin >= 1 && size_t(chipPin) < contactPin_.size() ? contactPin_[size_t(chipPin)] : 0;
  if (pin == 0) return 5000;  // floats high
  const PinSupply s = supplyOn(p, chipPin);
  if (s.ground) return 0;
  if (const int mv = std::max(s.vccMv, s.vppMv); mv > 0) return mv;
  const int driven = p.drivenLevel(pin);
  if (driven >= 0) return driven ? 5000 : 0;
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
      violation(p, "chip pin " + std::to_string(c) + " (socket pin " + std::to_string(s) + ") at " +
                       std::to_string(mv) + " mV, above its absolute maximum of " + std::to_string(rating) + " mV");
    } else {
      overNoted_[size_t(c)] = false;
    }
  }
}

void ChipModel::stickBits(int memory, uint32_t address, uint32_t mask, int level) {
  if (stuckMemories_.empty()) stuckMemories_ = memories();
  if (memory < 0 || size_t(memory) >= stuckMemories_.size() || address >= stuckMemories_[size_t(memory)].cells) return;
  stuck_.push_back({memory, address, mask, level != 0});
  holdStuckBits();
}

void ChipModel::holdStuckBits() {
  for (const Stuck& s : stuck_) {
    const Memory& m = stuckMemories_[size_t(s.memory)];
    const uint32_t v = m.read(s.address);
    const uint32_t held = s.one ? (v | s.mask) : (v & ~s.mask);
    if (held != v) m.write(s.address, held);
  }
}

void ChipModel::pinDriven(Programmer& p, int pin, int level) {
  const int c = chipPinAt(pin);
  if (c == 0 || seat_.bent.count(pin)) return;
  advance(p);
  holdStuckBits();
  onPin(p, c, level);
  holdStuckBits();
}

void ChipModel::suppliesChanged(Programmer& p) {
  advance(p);
  holdStuckBits();
  scanRatings(p);
  onSupplies(p);
  holdStuckBits();
}

int ChipModel::pinLevel(Programmer& p, int pin) {
  const int c = chipPinAt(pin);
  if (c == 0 || seat_.bent.count(pin)) return -1;
  advance(p);
  holdStuckBits();
  return output(p, c);
}

}  // namespace sim
