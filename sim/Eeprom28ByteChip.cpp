// Byte-write parallel EEPROM model (2816A, AT28C64, AT28C256).
#include "sim/Eeprom28ByteChip.h"

#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

struct Part {
  const char* name;
  int pins;
  uint32_t size;
  std::vector<int> address;
  std::array<int, 8> data;
  int gnd, vcc, ce, oe, we;
  uint64_t writeNs;
};

const Part& PartOf(Eeprom28Kind kind) {
  static const Part k2816a = {"2816A", 24, 0x800, {8, 7, 6, 5, 4, 3, 2, 1, 23, 22, 19}, {9, 10, 11, 13, 14, 15, 16, 17},
                              12, 24, 18, 20, 21, 10000000};
  static const Part k28c64 = {"28C64", 28, 0x2000, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2},
                              {11, 12, 13, 15, 16, 17, 18, 19}, 14, 28, 20, 22, 27, 1000000};
  static const Part k28c256 = {"28C256", 28, 0x8000, {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 1},
                               {11, 12, 13, 15, 16, 17, 18, 19}, 14, 28, 20, 22, 27, 10000000};
  switch (kind) {
    case Eeprom28Kind::E2816A: return k2816a;
    case Eeprom28Kind::C64: return k28c64;
    case Eeprom28Kind::C256: return k28c256;
  }
  return k28c64;
}

}  // namespace

Eeprom28ByteChip::Eeprom28ByteChip(Eeprom28Kind kind)
    : ByteWideChip(PartOf(kind).name, PartOf(kind).pins, PartOf(kind).pins == 24 ? 9 : 7, PartOf(kind).size,
                   PartOf(kind).address, PartOf(kind).data, PartOf(kind).gnd, PartOf(kind).vcc),
      writeNs(PartOf(kind).writeNs),
      kind_(kind),
      ce_(PartOf(kind).ce),
      oe_(PartOf(kind).oe),
      we_(PartOf(kind).we) {
  // 2816A, 28C64 and 28C256 datasheets: Vcc to ground at most +7 V.
  rateSupply({PartOf(kind).vcc}, 7000);
  noProtection("2816A, 28C64 and 28C256 byte-write EEPROM datasheets as modelled: no data protection to set; "
               "every byte write with WE# takes");
}

int Eeprom28ByteChip::ratingMillivolts(int chipPin) const {
  return hasChipClear() && (chipPin == oe_ || chipPin == addressPins_[9]) ? 13500 : 7000;
}

void Eeprom28ByteChip::powerChanged(Programmer&, bool) { clearing_ = false; }

void Eeprom28ByteChip::advance(Programmer& p) {
  if (!rules().busy() || neverFinishes() || !rules().due(p.clock().nowNs())) return;
  array()[latched_] = data_;
  rules().endBusy();
  invalidate();
}

bool Eeprom28ByteChip::outputsOn(Programmer& p) { return !high(p, ce_) && !high(p, oe_); }

int Eeprom28ByteChip::dataOut(Programmer& p) {
  if (rules().busy()) return (array()[latched_] & 0x7F) | (~data_ & 0x80);  // DATA polling
  return array()[address(p)];
}

void Eeprom28ByteChip::startWrite(Programmer& p) {
  if (rules().busy()) {
    rules().writeWhileBusy(p.clock().nowNs(), "byte write");
    return;
  }
  data_ = dataIn(p);
  ++writes_;
  if (neverFinishes()) {
    rules().beginBusyForever(p.clock().nowNs(), "byte write");
  } else {
    rules().beginBusy(p.clock().nowNs(), writeNs, "byte write");
  }
}

void Eeprom28ByteChip::edge(Programmer& p, int chipPin, bool level) {
  if (chipPin != we_ && chipPin != ce_) return;
  const bool ceLow = !high(p, ce_), weLow = !high(p, we_);
  if (chipPin == we_ && hasChipClear() && oeAtHighVoltage(p)) {  // chip clear: CE# low, OE# at 12 V, WE# pulse
    const uint64_t now = p.clock().nowNs();
    if (!level && ceLow) {
      clearing_ = true;
      clearStartNs_ = now;
    } else if (level && clearing_) {
      clearing_ = false;
      if (!rules().pulse(now, "chip clear", now - clearStartNs_, kChipClearPulseMinNs, UINT64_MAX)) return;
      ++chipClears_;
      array().assign(array().size(), 0xFF);
      invalidate();
    }
    return;
  }
  if (!high(p, oe_) || oeAtHighVoltage(p)) return;  // writes need OE# high
  if (!level) {
    if (ceLow && weLow && !rules().busy()) latched_ = address(p);  // the later falling edge latches the address
    return;
  }
  // The first rising edge of the two ends the cycle.
  if ((chipPin == we_ && ceLow) || (chipPin == ce_ && weLow)) startWrite(p);
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

ChipEntry EepromEntry(Eeprom28Kind kind, std::vector<std::string> listings) {
  const Part& part = PartOf(kind);
  return {.part = part.name,
          .family = ChipFamily::JedecFlash,
          .memories = {{"array", part.size, 8}},
          .hangs = true,
          .make = [kind](bool) { return std::make_shared<Eeprom28ByteChip>(kind); },
          .listings = std::move(listings)};
}

const ChipRegistration kEeproms[] = {
    EepromEntry(Eeprom28Kind::E2816A, {"EEP SEEQ 2816A,P2816 2"}),
    EepromEntry(Eeprom28Kind::C64, {"EEP ATMEL 28C64,P2816 7 era=1"}),
    EepromEntry(Eeprom28Kind::C256, {"EEP ATMEL 28C256,P2816 8"}),
};

}  // namespace

}  // namespace sim
