// The SRAM models.
#include "sim/SramChip.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

struct SramPinout {
  int first;                   // socket pin of chip pin 1 (ground on socket pin 20)
  std::vector<int> address;    // chip pins of A0, A1, ...
  std::array<int, 8> data;
  int gnd, vcc, ce, oe, we;
};

SramPinout PackageOf(int pins) {
  switch (pins) {
    case 24:
      return {9, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19}, {9, 10, 11, 13, 14, 15, 16, 17}, 12, 24, 18, 20, 21};
    case 28:
      return {7, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 1}, {11, 12, 13, 15, 16, 17, 18, 19}, 14, 28, 20, 22,
              27};
    default:
      return {5, {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 3, 31, 2, 30, 1}, {13, 14, 15, 17, 18, 19, 20, 21},
              16, 32, 22, 24, 29};
  }
}

int AddressBits(uint32_t size) {
  int bits = 0;
  while ((1u << bits) < size) ++bits;
  return bits;
}

std::vector<int> AddressPins(const SramPinout& pk, uint32_t size) {
  return {pk.address.begin(), pk.address.begin() + AddressBits(size)};
}

}  // namespace

SramChip::SramChip(const SramPart& part)
    : ByteWideChip(part.name, part.pins, PackageOf(part.pins).first, part.size,
                   AddressPins(PackageOf(part.pins), part.size), PackageOf(part.pins).data, PackageOf(part.pins).gnd,
                   PackageOf(part.pins).vcc),
      part_(part) {
  noProtection("a static RAM (battery-backed or not): its data sheet gives no protection");
  const SramPinout pk = PackageOf(part.pins);
  cePin_ = pk.ce;
  oePin_ = pk.oe;
  wePin_ = pk.we;
  rateSupply({pk.vcc}, part.vccAbsMaxMv);
  noProtection("a static RAM: no protection");
}

uint32_t SramChip::Cell(const Programmer& p) const {
  uint32_t a = address(p);
  if (missingLine_ >= 0) a &= ~(1u << missingLine_);
  return a;
}

bool SramChip::Selected(const Programmer& p) const {
  return !high(p, cePin_) && (part_.ce2Pin == 0 || high(p, part_.ce2Pin));
}

bool SramChip::outputsOn(Programmer& p) { return Selected(p) && !high(p, oePin_) && high(p, wePin_); }

int SramChip::dataOut(Programmer& p) {
  return array()[Cell(p)];
}

void SramChip::edge(Programmer& p, int chipPin, bool level) {
  const uint64_t now = p.clock().nowNs();
  if (chipPin == wePin_) {
    if (!level) {
      writing_ = Selected(p);
      weFallNs_ = now;
      return;
    }
    if (!writing_) return;
    writing_ = false;
    if (!Selected(p)) return;  // CE# went high first: that edge ended the cycle
    const uint64_t width = now - weFallNs_;
    if (width < uint64_t(part_.writePulseNs) &&
        violation(p, name() + ": WE# pulse " + std::to_string(width) + " ns, below tWP " +
                         std::to_string(part_.writePulseNs) + " ns"))
      return;
    array()[Cell(p)] = dataIn(p);
    invalidate();
    ++writes_;
    return;
  }
  if (writing_ && Selected(p) &&
      std::find(addressPins_.begin(), addressPins_.end(), chipPin) != addressPins_.end()) {
    // The address must hold while the write lasts: the cycle is spoilt.
    if (violation(p, name() + ": address line changed during a write cycle")) writing_ = false;
  }
  if (chipPin == cePin_ && level && writing_) {
    // A CE#-controlled end of the write cycle.
    writing_ = false;
    array()[Cell(p)] = dataIn(p);
    invalidate();
    ++writes_;
  }
}

void SramChip::powerChanged(Programmer& p, bool on) {
  writing_ = false;
  // Vcc rising on a chip that is selected with WE# low: a write cycle of
  // whatever the data pins carry (the outputs of the host may still be
  // low from a power-down). Not what the procedures do.
  if (on && Selected(p) && !high(p, wePin_))
    violation(p, name() + ": Vcc rose with CE# and WE# low (an open write cycle)");
  if (on || part_.nonVolatile) return;
  // The cells of a volatile RAM come up in no particular state.
  std::vector<uint8_t>& a = array();
  for (size_t i = 0; i < a.size(); ++i) a[i] = uint8_t((i * 0x9E3779B1u) >> 13 ^ 0xA5);
  invalidate();
}

namespace {

// Datasheet figures (tWP of the slowest speed grade each sheet lists):
// Dallas/Maxim DS1220AB, DS1225AB, DS1230Y, DS1245Y, DS1249Y, DS1250Y
// "Nonvolatile SRAM" sheets (75 ns at the -100/-150 grades), Winbond
// W24129A (-35: 25 ns), a JEDEC 64K x 8 SRAM of the 62512 kind with CE2 on
// pin 30 (70 ns grade: 50 ns). Vcc rated -0.3 V to +6.0 V on the Dallas
// modules, -0.5 V to +7.0 V on the W24129A and the 62512.
constexpr SramPart kParts[] = {
    {"DS1220AB", 24, 0x800, true, 75, 0, 6000},  {"DS1225AB", 28, 0x2000, true, 75, 0, 6000},
    {"W24129A", 28, 0x4000, false, 25, 0, 7000}, {"DS1230Y", 28, 0x8000, true, 75, 0, 6000},
    {"62512", 32, 0x10000, false, 50, 30, 7000}, {"DS1245Y", 32, 0x20000, true, 75, 0, 6000},
    {"DS1249Y", 32, 0x40000, true, 75, 0, 6000}, {"DS1250Y", 32, 0x80000, true, 75, 0, 6000},
};

ChipEntry SramEntry(const SramPart& part, std::vector<std::string> aliases, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Sram,
          .memories = {{"array", part.size, 8}},
          .aliases = std::move(aliases),
          .make = [part](bool) { return std::make_shared<SramChip>(part); },
          .listings = std::move(listings)};
}

const ChipRegistration kSramChips[] = {
    SramEntry(kParts[0], {}, {"RAM DALLAS DS1220AB,DSRAM 1"}),
    SramEntry(kParts[1], {}, {"RAM DALLAS DS1225AB,DSRAM 2"}),
    SramEntry(kParts[2], {"W24129"}, {"RAM WINBOND W24129,DSRAM 3"}),
    SramEntry(kParts[3], {}, {"RAM DALLAS DS1230Y,DSRAM 4"}),
    SramEntry(kParts[4], {}, {"RAM SRAM 62512,TESTRAM 5"}),
    SramEntry(kParts[5], {}, {"RAM DALLAS DS1245Y,DSRAM 6"}),
    SramEntry(kParts[6], {"DS1249"}, {"RAM DALLAS DS1249Y,DSRAM 7"}),
    SramEntry(kParts[7], {}, {"RAM DALLAS DS1250Y,DSRAM 8"}),
};

}  // namespace

}  // namespace sim
