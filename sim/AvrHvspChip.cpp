// The 8-pin AVR parts in their high-voltage serial programming mode.
#include "sim/AvrHvspChip.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Names.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr int kProgrammingMinMv = 4500;  // 4.5 - 5.5 V in the mode
constexpr int kHighVoltageMinMv = 11500; // 11.5 - 12.5 V on RESET
// How long RESET, released from 0 V, still counts as held there: the
// commands of one transfer (the release, then the 12 V switch).
constexpr uint64_t kFloatHoldsLowNs = 20000;
constexpr int kResetRatingMv = 13000;

std::string Ms(uint64_t ns) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f ms", double(ns) / 1e6);
  return b;
}

// The parts (datasheets: ATtiny11/12 1006, ATtiny15L 1187, ATtiny13 2535
// (entry: revisions E and J, and the ATtiny13A's 8126F), AT90S2323/2343
// 1004; write delays from avrdude.conf where it gives them, the ATtiny11's
// as its shared datasheet with the ATtiny12). The calibration bytes stand
// for a chip's factory values. Maximum operating voltage (absolute maximum
// ratings): 6.6 V, the ATtiny13 6.0 V.
const std::vector<AvrHvspPart> kParts = {
    // No EEPROM and no calibration byte; fuse bits CKSEL0..2, RSTDISBL, FSTRT.
    {"ATtiny11", "ATtiny11", {0x1E, 0x90, 0x04}, 1024, 0, 0, 0, false, 4, 8'000, 0x1F, 0x00, 0xFC, 0xFF,
     {0xFF, 0xFF}, 4'500'000, 9'000'000, 20'000'000, 9'000'000, 9'000'000},
    {"ATtiny12", "ATtiny12", {0x1E, 0x90, 0x05}, 1024, 64, 0, 0, false, 4, 8'000, 0xFF, 0x00, 0x52, 0xFF,
     {0x5A, 0xFF}, 4'500'000, 9'000'000, 20'000'000, 9'000'000, 9'000'000},
    // Fuse bits CKSEL0..1, RSTDISBL, SPIEN, BODEN, BODLEVEL.
    {"ATtiny15", "ATtiny15", {0x1E, 0x90, 0x06}, 1024, 64, 0, 0, false, 4, 8'000, 0xF3, 0x00, 0xDC, 0xFF,
     {0x6B, 0xFF}, 4'100'000, 8'200'000, 8'200'000, 9'000'000, 9'000'000},
    // Paged: 16-word flash pages, 4-byte EEPROM pages; fuse low and high
    // (RSTDISBL, BODLEVEL0..1, DWEN, SELFPRGEN); two calibration bytes.
    {"ATtiny13", "ATtiny13", {0x1E, 0x90, 0x07}, 1024, 64, 32, 4, true, 6, 300'000, 0xFF, 0x1F, 0x6A, 0xFF,
     {0x53, 0x4E}, 4'500'000, 4'000'000, 4'000'000, 4'500'000, 4'500'000, true, 20'000, 60'000, 10'000, false, 6000},
    // The same chips as the SPI models, seated for 12 V serial programming:
    // fuse bits FSTRT/RCEN (bit 0) and SPIEN (bit 5).
    // They read fuse and lock bits together (04h, 78h: LB1 bit 7, LB2 bit 6,
    // SPIEN bit 5, FSTRT/RCEN bit 0) and have no other fuse read.
    {"AT90S2323HV", "AT90S2323", {0x1E, 0x91, 0x02}, 2048, 128, 0, 0, false, 4, 8'000, 0x21, 0x00, 0xDF, 0xFF,
     {0xFF, 0xFF}, 9'000'000, 9'000'000, 18'000'000, 9'000'000, 9'000'000, false, 0, 0, 0, true},
    {"AT90S2343HV", "AT90S2343", {0x1E, 0x91, 0x03}, 2048, 128, 0, 0, false, 4, 8'000, 0x21, 0x00, 0xDE, 0xFF,
     {0xFF, 0xFF}, 9'000'000, 9'000'000, 18'000'000, 9'000'000, 9'000'000, false, 0, 0, 0, true},
};

}  // namespace

const std::vector<AvrHvspPart>& AvrHvspParts() { return kParts; }

const AvrHvspPart* FindAvrHvspPart(std::string_view name) {
  for (const auto& p : kParts)
    if (SameName(p.name, name)) return &p;
  return nullptr;
}

Seat AvrHvspSeat() {
  constexpr AvrHvspPins q;
  return Dip(8, 11).supplyPins(q.gnd, q.vcc);
}

AvrHvspChip::AvrHvspChip(const AvrHvspPart& part, Seat seat)
    : ChipModel(part.name, std::move(seat)),
      part_(part),
      flash_(size_t(part.flashBytes), 0xFF),
      eeprom_(size_t(part.eepromBytes), 0xFF),
      fuseLow_(part.fuseLowDefault),
      fuseHigh_(part.fuseHighDefault),
      flashPage_(size_t(std::max(part.flashPageBytes / 2, 1)), 0xFFFF),
      eepromPage_(size_t(std::max(part.eepromPageBytes, 1)), -1) {
  // LB1 disables further programming, LB1 and LB2 also the verify (the
  // reads give 00h); only the chip erase clears them.
  answerProtection({.source = "Atmel ATtiny11/12/15, AT90S2323/2343 and ATtiny13 datasheets, \"High-voltage "
                              "Serial Programming\" and Lock Bit Protection Modes",
                    .locked = {uint32_t(part.lockLow ? 0xFC : 0xF9)},
                    .read = WhileProtected::ReadsZeros,
                    .verify = WhileProtected::ReadsZeros,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .lockRead = "the Read Fuse and Lock Bits instruction (04h)"});
  watchOutputs();
  watchRunning(pins().reset);
  rateSupply({pins().vcc}, part.vccAbsMaxMv);
}

void AvrHvspChip::enabledOutputs(Programmer& p, PinSet& out) {
  // The entry's hold on SDO is accounted when it ends (closeEntryHold).
  if (mode_ && !sdoHeldFromEntry_ && p.clock().nowNs() >= sdoFromNs()) out.set(size_t(pins().sdo));
}

const char* AvrHvspChip::running(Programmer& p) {
  constexpr AvrHvspPins q;
  if (!powered_ || mode_) return nullptr;
  if (!contacts(q.reset) || grounded(p, q.reset) || drivenLevel(p, q.reset) == 0) return nullptr;
  if (supplyMillivolts(p, q.reset) >= kHighVoltageMinMv) return nullptr;
  // Released from 0 V for the 12 V switch of the same transfer.
  if (resetFloatFromNs_ != 0 && p.clock().nowNs() - resetFloatFromNs_ <= kFloatHoldsLowNs) return nullptr;
  return "RESET not held low with Vcc on";
}

void AvrHvspChip::closeEntryHold(Programmer& p) {
  constexpr AvrHvspPins q;
  if (!sdoHeldFromEntry_) return;
  if (mode_ && drivenLevel(p, q.sdo) >= 0) return;
  sdoHeldFromEntry_ = false;
  const uint64_t from = sdoFromNs();
  if (p.clock().nowNs() <= from) return;
  const uint64_t id = p.openContention(
      socketPin(q.sdo),
      name() + ": socket pin " + std::to_string(socketPin(q.sdo)) + " holds chip pin " + std::to_string(q.sdo) +
          " (SDO) by its driver against the chip's enabled output, from when the chip takes it after the 12 V",
      from);
  p.closeContention(id);
}

std::vector<ChipModel::Memory> AvrHvspChip::memories() {
  return {{"flash", uint32_t(flash_.size()), 8, [this](uint32_t a) { return uint32_t(flash_[a]); },
           [this](uint32_t a, uint32_t v) { flash_[a] = uint8_t(v); }},
          {"eeprom", uint32_t(eeprom_.size()), 8, [this](uint32_t a) { return uint32_t(eeprom_[a]); },
           [this](uint32_t a, uint32_t v) { eeprom_[a] = uint8_t(v); }}};
}

uint8_t AvrHvspChip::lockBits() const {
  const int shift = part_.lockLow ? 0 : 1;
  return uint8_t((lock_ >> shift) & 0x03);
}

bool AvrHvspChip::locked() const { return lockBits() == 0; }

int AvrHvspChip::ratingMillivolts(int chipPin) const { return chipPin == pins().reset ? kResetRatingMv : 7000; }

int AvrHvspChip::ratedMillivolts(const Programmer& p, int chipPin) const {
  // The programmer's driver holds RESET at 0 V against the selected 12 V.
  if (chipPin == pins().reset && drivenLevel(p, chipPin) == 0) return 0;
  return supplyMillivolts(p, chipPin);
}

void AvrHvspChip::advance(Programmer& p) { settle(p.clock().nowNs()); }
void AvrHvspChip::onPin(Programmer& p, int, int) { update(p); }
void AvrHvspChip::onSupplies(Programmer& p) { update(p); }

// output() gives a level on SDO alone.
void AvrHvspChip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(pins().sdo)) && output(p, pins().sdo) >= 0) out.set(size_t(pins().sdo));
}

int AvrHvspChip::output(Programmer& p, int chipPin) {
  if (chipPin != pins().sdo || !mode_) return -1;
  // As enabledOutputs: not before the chip takes SDO after the 12 V, nor
  // while the entry's hold on SDO is accounted (closeEntryHold).
  if (sdoHeldFromEntry_ || p.clock().nowNs() < sdoFromNs()) return -1;
  if (inFrame_) return sdoLevel_;
  return p.clock().nowNs() < busyUntil_ && pending_ ? 0 : 1;  // RDY/BSY
}

void AvrHvspChip::settle(uint64_t nowNs) {
  if (pending_ && nowNs >= busyUntil_) {
    pending_();
    pending_ = nullptr;
  }
}

void AvrHvspChip::lose(Programmer& p, const char* why) {
  if (!pending_) return;
  const uint64_t now = p.clock().nowNs();
  if (now >= busyUntil_) return settle(now);
  log().add(now, std::string(why) + " switched off " + Ms(now - busyFrom_) + " after a write, before its " +
                     Ms(busyUntil_ - busyFrom_) + (strict() ? ": the write is lost" : ""));
  if (!strict()) pending_();
  pending_ = nullptr;
}

void AvrHvspChip::start(uint64_t nowNs, uint64_t ns, std::function<void()> write) {
  busyFrom_ = nowNs;
  busyUntil_ = nowNs + ns;
  pending_ = std::move(write);
}

void AvrHvspChip::update(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  settle(now);
  constexpr AvrHvspPins q;
  const bool powered = grounded(p, q.gnd) && supplyMillivolts(p, q.vcc) >= kProgrammingMinMv;
  // A driver holding RESET low keeps the 12 V off the pin.
  const int resetDriven = contacts(q.reset) ? drivenLevel(p, q.reset) : -1;
  const bool high = contacts(q.reset) && supplyMillivolts(p, q.reset) >= kHighVoltageMinMv && resetDriven != 0;
  const bool resetLow = contacts(q.reset) && (grounded(p, q.reset) || drivenLevel(p, q.reset) == 0);
  const bool sci = drivenLevel(p, q.sci) == 1;
  if (powered != powered_) {
    if (!powered) {
      lose(p, "Vcc");
      mode_ = false;
    }
    powered_ = powered;
    sciToggles_ = 0;
    resetLowSinceVcc_ = resetLow;
    vccFromNs_ = now;
  }
  // RESET released from 0 V (its driver lets go for the 12 V) keeps its
  // 0 V for the moment the switch takes within the same transfer; longer
  // it floats up.
  const bool floating = contacts(q.reset) && !resetLow && resetDriven < 0 && supplyMillivolts(p, q.reset) == 0;
  const uint64_t floatedNs = resetFloatFromNs_ != 0 ? now - resetFloatFromNs_ : 0;
  if (!floating) {
    resetFloatFromNs_ = 0;
  } else if (resetFloatFromNs_ == 0) {
    resetFloatFromNs_ = now;
  }
  if (powered_ && !high && !resetLow && !floating) resetLowSinceVcc_ = false;
  if (high && !high_ && floatedNs > kFloatHoldsLowNs) resetLowSinceVcc_ = false;
  // A driver holding RESET low against the selected 12 V: no entry.
  const bool against = contacts(q.reset) && resetDriven == 0 && supplyMillivolts(p, q.reset) >= kHighVoltageMinMv;
  if (against && !heldAgainstHigh_ && powered_)
    violation(p, "12 V on RESET while the programmer's driver holds it at 0 V: no programming mode");
  heldAgainstHigh_ = against && powered_;
  if (high != high_) {
    high_ = high;
    if (!high) {
      lose(p, "the 12 V on RESET");
      mode_ = false;
    } else if (powered_) {
      // The Prog_enable pins as the 12 V reaches RESET.
      const bool enable = drivenLevel(p, q.sdi) == 0 && drivenLevel(p, q.sii) == 0 && drivenLevel(p, q.sdo) == 0;
      const uint64_t afterVcc = now - vccFromNs_;
      if (!enable) {
        violation(p, "12 V on RESET with SDI, SII or SDO not low: no programming mode");
      } else if (sciToggles_ < part_.sciToggles) {
        violation(p, "12 V on RESET after " + std::to_string(sciToggles_) + " SCI toggles with RESET at 0 V (at least " +
                         std::to_string(part_.sciToggles) + " after Vcc): no programming mode");
      } else if (part_.resetLowFromVcc && !resetLowSinceVcc_) {
        violation(p, "12 V on RESET that was not held at 0 V from Vcc on: no programming mode");
      } else if (part_.highVoltageToNs != 0 &&
                 (afterVcc < part_.highVoltageFromNs || afterVcc > part_.highVoltageToNs)) {
        char b[128];
        std::snprintf(b, sizeof b, "12 V on RESET %.1f us after Vcc (%.0f-%.0f us): no programming mode",
                      double(afterVcc) / 1e3, double(part_.highVoltageFromNs) / 1e3, double(part_.highVoltageToNs) / 1e3);
        violation(p, b);
      } else {
        mode_ = true;
        modeFromNs_ = now;
        sdoHeldFromEntry_ = contacts(q.sdo) && drivenLevel(p, q.sdo) >= 0;
        inFrame_ = false;
        bit_ = 0;
        out_ = 0xFF;
        frameEndNs_ = 0;
        lastSii_ = 0;
      }
    }
  }
  // The Prog_enable signature is latched only when the pins stay as they
  // were for a while after the 12 V.
  if (mode_ && part_.progEnableHoldNs != 0 && now < modeFromNs_ + part_.progEnableHoldNs &&
      (drivenLevel(p, q.sdi) != 0 || drivenLevel(p, q.sii) != 0 || drivenLevel(p, q.sdo) != 0) &&
      violation(p, "Prog_enable pins changed within " + Ms(part_.progEnableHoldNs) + " of the 12 V"))
    mode_ = false;
  closeEntryHold(p);
  if (sci == sci_) return;
  sci_ = sci;
  if (!powered_) return;
  if (!mode_) {
    if (sci && resetLow && !high) ++sciToggles_;
    return;
  }
  const bool sdi = drivenLevel(p, q.sdi) == 1, sii = drivenLevel(p, q.sii) == 1;
  if (sci) {  // rising edge: take SDI and SII
    if (!inFrame_) {
      inFrame_ = true;
      frameStartNs_ = now;
      bit_ = 0;
      sdi_ = sii_ = 0;
    }
    sdi_ = uint16_t(sdi_ << 1 | (sdi ? 1 : 0));
    sii_ = uint16_t(sii_ << 1 | (sii ? 1 : 0));
    if (++bit_ == 11) {
      frame(p);
      inFrame_ = false;
      frameEndNs_ = p.clock().nowNs();
    }
    return;
  }
  // Falling edge: the next data bit of the output latch onto SDO.
  if (inFrame_ && bit_ >= 1 && bit_ <= 8) sdoLevel_ = (out_ >> (8 - bit_)) & 1;
  else sdoLevel_ = 0;
}

bool AvrHvspChip::writable(Programmer& p, const char* what) {
  if (lockBits() & 0x01) return true;
  violation(p, std::string(what) + " with LB1 programmed: not written");
  return false;
}

uint8_t AvrHvspChip::readLow() const {
  const int words = int(flash_.size() / 2);
  const int w = ((addrHigh_ << 8) | addrLow_) % words;
  switch (command_) {
    case 0x02: return locked() ? 0x00 : flash_[size_t(w) * 2];
    case 0x03: return locked() || eeprom_.empty() ? (locked() ? 0x00 : 0xFF) : eeprom_[addrLow_ % eeprom_.size()];
    case 0x04:
      if (part_.fuseAndLockTogether) return 0xFF;
      return readLocation(part_.fuseHighMask != 0 ? "fuse low" : "fuse", fuseLow_);
    case 0x08: return (addrLow_ & 3) < 3 ? part_.signature[addrLow_ & 3] : 0xFF;
    default: return 0xFF;
  }
}

uint8_t AvrHvspChip::readHigh() const {
  const int words = int(flash_.size() / 2);
  const int w = ((addrHigh_ << 8) | addrLow_) % words;
  switch (command_) {
    case 0x02: return locked() ? 0x00 : flash_[size_t(w) * 2 + 1];
    case 0x04: {
      if (!part_.fuseAndLockTogether) return readLocation("lock", lock_);
      // LB1 (kept in bit 1) in bit 7, LB2 (bit 2) in bit 6, over the fuse bits.
      const uint8_t lockRead = uint8_t(((lock_ & 0x02) ? 0x80 : 0) | ((lock_ & 0x04) ? 0x40 : 0) | 0x3F);
      const uint8_t lockBits = uint8_t(locationBits("lock"));
      return uint8_t((readLocation("fuse", fuseLow_) & ~lockBits) | (lockRead & lockBits));
    }
    case 0x08: return part_.calibration[addrLow_ & 1];
    default: return 0xFF;
  }
}

void AvrHvspChip::writeLow(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const int words = int(flash_.size() / 2);
  const int w = ((addrHigh_ << 8) | addrLow_) % words;
  switch (command_) {
    case 0x80:
      start(now, part_.eraseNs, [this] {
        std::fill(flash_.begin(), flash_.end(), 0xFF);
        // The ATtiny13's EESAVE (fuse low bit 6) programmed keeps the EEPROM.
        if (!(part_.flashPageBytes > 0 && !(fuseLow_ & 0x40))) std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
        lock_ = 0xFF;
      });
      return;
    case 0x10: {
      if (!writable(p, "flash write")) return;
      if (part_.flashPageBytes > 0) {
        const int per = part_.flashPageBytes / 2;
        const size_t first = size_t(w & ~(per - 1)) * 2;
        const std::vector<uint16_t> page = flashPage_;
        std::fill(flashPage_.begin(), flashPage_.end(), 0xFFFF);
        start(now, part_.flashNs, [this, first, page] {
          for (size_t i = 0; i < page.size(); ++i) {
            flash_[first + 2 * i] &= uint8_t(page[i]);
            flash_[first + 2 * i + 1] &= uint8_t(page[i] >> 8);
          }
        });
      } else {
        const uint8_t v = dataLow_;
        start(now, part_.flashNs, [this, w, v] { flash_[size_t(w) * 2] &= v; });
      }
      return;
    }
    case 0x11: {
      if (eeprom_.empty() || !writable(p, "EEPROM write")) return;
      if (part_.eepromPageBytes > 0) {
        const size_t first = size_t(addrLow_ % eeprom_.size()) & ~size_t(part_.eepromPageBytes - 1);
        // Only the latched bytes of the page are written.
        const std::vector<int> page = eepromPage_;
        std::fill(eepromPage_.begin(), eepromPage_.end(), -1);
        start(now, part_.eepromNs, [this, first, page] {
          for (size_t i = 0; i < page.size(); ++i)
            if (page[i] >= 0) eeprom_[first + i] = uint8_t(page[i]);
        });
      } else {
        const size_t at = addrLow_ % eeprom_.size();
        const uint8_t v = dataLow_;
        start(now, part_.eepromNs, [this, at, v] { eeprom_[at] = v; });  // erases itself first
      }
      return;
    }
    case 0x40: {
      if (!writable(p, "fuse write")) return;
      const uint8_t v = uint8_t(dataLow_ | ~part_.fuseLowMask);
      start(now, part_.fuseNs, [this, v] { fuseLow_ = v; });
      return;
    }
    case 0x20: {
      const uint8_t mask = part_.lockLow ? 0x03 : 0x06;
      const uint8_t v = uint8_t(dataLow_ | ~mask);
      start(now, part_.lockNs, [this, v] { lock_ &= v; });
      return;
    }
    default:
      return;
  }
}

void AvrHvspChip::writeHigh(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  const int words = int(flash_.size() / 2);
  const int w = ((addrHigh_ << 8) | addrLow_) % words;
  if (command_ == 0x10 && part_.flashPageBytes == 0) {
    if (!writable(p, "flash write")) return;
    const uint8_t v = dataHigh_;
    start(now, part_.flashNs, [this, w, v] { flash_[size_t(w) * 2 + 1] &= v; });
  } else if (command_ == 0x40 && part_.fuseHighMask != 0) {
    if (!writable(p, "fuse write")) return;
    const uint8_t v = uint8_t(dataLow_ | ~part_.fuseHighMask);
    start(now, part_.fuseNs, [this, v] { fuseHigh_ = v; });
  }
}

void AvrHvspChip::frame(Programmer& p) {
  const uint64_t now = p.clock().nowNs();
  ++frames_;
  const uint8_t sdi = uint8_t(sdi_ >> 2), sii = uint8_t(sii_ >> 2);
  if (frameEndNs_ != 0) shortestGap_ = std::min(shortestGap_, now - frameEndNs_);
  if (frameStartNs_ - modeFromNs_ < part_.firstFrameNs &&
      violation(p, "a frame " + Ms(frameStartNs_ - modeFromNs_) + " after the 12 V, before the chip's " +
                       Ms(part_.firstFrameNs)))
    return;
  if (pending_ && now < busyUntil_ &&
      violation(p, "a frame " + Ms(now - busyFrom_) + " after a write started, before its " +
                       Ms(busyUntil_ - busyFrom_)))
    return;
  settle(now);
  const uint8_t armed = lastSii_;
  lastSii_ = sii;
  switch (sii) {
    case 0x4C: command_ = sdi; return;
    case 0x0C: addrLow_ = sdi; return;
    case 0x1C: addrHigh_ = sdi; return;
    case 0x2C: dataLow_ = sdi; return;
    case 0x3C: dataHigh_ = sdi; return;
    case 0x68: out_ = readLow(); return;
    case 0x78: out_ = readHigh(); return;
    case 0x7A: out_ = command_ == 0x04 && part_.fuseHighMask != 0 ? readLocation("fuse high", fuseHigh_) : 0xFF; return;
    case 0x6C:
      if (armed == 0x64) writeLow(p);
      if (armed == 0x6D && part_.eepromPageBytes > 0 && !eeprom_.empty())
        eepromPage_[addrLow_ % size_t(part_.eepromPageBytes)] = dataLow_;
      return;
    case 0x7C:
      if (armed == 0x74) writeHigh(p);
      if (armed == 0x7D && part_.flashPageBytes > 0)
        flashPage_[addrLow_ % flashPage_.size()] = uint16_t(dataHigh_ << 8 | dataLow_);
      return;
    default:
      return;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

[[maybe_unused]] const bool kAvrHvspChipRegistered = [] {
  struct Listing {
    const char* part;
    const char* key;
    int row;
  };
  static constexpr Listing kListings[] = {{"ATtiny11", "ATTINY1", 1},   {"ATtiny12", "ATTINY1", 2},
                                          {"ATtiny15", "ATTINY1", 3},   {"ATtiny13", "ATTINY13", 1},
                                          {"AT90S2323HV", "AT90S2323HI", 1}, {"AT90S2343HV", "AT90S2323HI", 2}};
  for (const AvrHvspPart& part : kParts) {
    const AvrHvspPart* p = &part;
    std::vector<std::string> listings;
    for (const Listing& l : kListings) {
      if (std::string(l.part) != part.name) continue;
      char line[96];
      std::snprintf(line, sizeof line, "MPU ATMEL %s,%s %d #%02X %02X %02X 00", part.device, l.key, l.row,
                    part.signature[0], part.signature[1], part.signature[2]);
      listings.push_back(line);
    }
    ChipRegistration({.part = part.name,
                      .family = ChipFamily::Avr,
                      .memories = {{"flash", uint32_t(part.flashBytes), 8}, {"eeprom", uint32_t(part.eepromBytes), 8}},
                      .identity = {part.signature.begin(), part.signature.end()},
                      .hangs = false,
                      .make = [p](bool) { return std::make_shared<AvrHvspChip>(*p); },
                      .listings = listings});
  }
  return true;
}();

}  // namespace

}  // namespace sim
