// A simulated LPC900 in its ICP mode (see Lpc900Chip.h).
#include "sim/Lpc900Chip.h"

#include <string_view>

#include <algorithm>
#include <memory>

#include "sim/ChipCatalog.h"
#include "sim/Format.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

constexpr uint64_t kPageNs = 4'000'000, kConfigNs = 4'000'000, kEraseNs = 50'000'000, kCrcNs = 200'000;
constexpr int kMinVdd = 2400, kMaxVdd = 3600;
constexpr int kWriteConfig = 0x200;  // the pending configuration write

Seat LpcSeat(const LpcPart& part) { return Dip(part.pins, part.firstRow).supplyPins(part.vss, part.vdd); }

ChipModel::Memory Bytes(const char* name, uint8_t* cells, uint32_t count) {
  return {name, count, 8, [cells](uint32_t a) { return uint32_t(cells[a]); },
          [cells](uint32_t a, uint32_t v) { cells[a] = uint8_t(v); }};
}

// CRC-32 (04C11DB7h, most significant bit first), initial value 0: the
// CRC of an erased (all 00h) memory is 0.
uint32_t Crc32(const std::vector<uint8_t>& bytes) {
  uint32_t crc = 0;
  for (uint8_t b : bytes) {
    crc ^= uint32_t(b) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

}  // namespace

Lpc900Chip::Lpc900Chip(const LpcPart& part)
    : ChipModel(part.name, LpcSeat(part)),
      part_(part),
      code_(size_t(part.codeBytes), 0x00),
      pageReg_(size_t(part.pageBytes), 0x00),
      loaded_(size_t(part.pageBytes), false) {
  rateSupply({part.vdd}, 4600);
  watchOutputs();
  watchRunning(part.rst);
  std::copy(part.id.begin(), part.id.end(), config_.begin() + 0x10);
  // The windows' own security setting is 07h in every SEC byte (MOVCDIS,
  // SPEDIS and EDIS); the configuration access reads them back.
  answerProtection({.source = "P89LPC932A1 user manual UM10109, Flash memory, Security bits: MOVCDIS disables MOVC "
                              "reads of the sector (invalid data), SPEDIS and EDIS abort a program command with the "
                              "security violation flag SV, memory unchanged; the global erase is allowed and "
                              "erases the security bytes with the code memory",
                    .locked = std::vector<uint32_t>(size_t(sectors()), 0x07),
                    .read = WhileProtected::Scrambled,
                    .verify = WhileProtected::Scrambled,
                    .write = WhileProtected::Ignored,
                    .erase = WhileProtected::Clears,
                    .configRead = WhileProtected::Unaffected,
                    .lockRead = "the configuration access (FMCON 6Ch) reads SEC0..SEC7 at 08h..0Fh"});
}

std::optional<ChipModel::Memory> Lpc900Chip::protection() {
  return Memory{"security", uint32_t(sectors()), 8, [this](uint32_t k) { return uint32_t(configRead(8 + k)); },
                [this](uint32_t k, uint32_t v) { config_[8 + k] = uint8_t(v); }};
}

bool Lpc900Chip::secured(int a, uint8_t bits) const {
  const int sector = a / part_.sectorBytes;
  return sector >= 0 && sector < sectors() && (configRead(size_t(8 + sector)) & bits) != 0;
}

std::vector<ChipModel::Memory> Lpc900Chip::memories() {
  return {Bytes("code", code_.data(), uint32_t(code_.size())), Bytes("config", config_.data(), 16)};
}

namespace {

// The configuration byte at `address` by its name in the configuration table.
std::string_view ConfigName(size_t address) {
  static constexpr std::string_view kNames[16] = {"UCFG1", "UCFG2", "BOOTVEC", "BOOTSTAT", "", "", "", "",
                                                  "SEC0",  "SEC1",  "SEC2",    "SEC3",     "SEC4", "SEC5", "SEC6", "SEC7"};
  return address < 16 ? kNames[address] : std::string_view();
}

}  // namespace

uint8_t Lpc900Chip::configRead(size_t a) const {
  if (a >= config_.size()) return 0xFF;
  const std::string_view name = ConfigName(a);
  return name.empty() ? config_[a] : uint8_t(readLocation(name, config_[a]));
}

std::optional<ChipModel::Memory> Lpc900Chip::configuration() {
  std::vector<size_t> cells;
  if (const proto::PartConfig* facts = partConfig())
    for (const proto::ConfigLocation& l : facts->locations)
      for (size_t a = 0; a < 16; ++a)
        if (l.kind == proto::ConfigKind::Config && ConfigName(a) == l.name) cells.push_back(a);
  if (cells.empty()) return ChipModel::configuration();
  return Memory{"config", uint32_t(cells.size()), 8,
                [this, cells](uint32_t k) { return uint32_t(configRead(cells[k])); },
                [this, cells](uint32_t k, uint32_t v) { config_[cells[k]] = uint8_t(v); }};
}

bool Lpc900Chip::powerOnOver(Programmer& p) const {
  return powerOnOver_ || (powered_ && !icp_ && rstHigh_ && p.clock().nowNs() - rstRiseNs_ >= kRunStartNs);
}

void Lpc900Chip::advance(Programmer& p) {
  powerOnOver_ = powerOnOver(p);
  if (!busy() || neverFinishes() || p.clock().nowNs() < busyUntil_) return;
  if (pendingOp_ == 0x100 + 0x48) {
    for (int i = 0; i < part_.pageBytes; ++i)
      if (loaded_[size_t(i)]) code_[size_t(pendingPage_ + i)] = pageReg_[size_t(i)];
    ++pages_;
  } else if (pendingOp_ == 0x100 + 0x72) {
    std::fill(code_.begin(), code_.end(), uint8_t(0));
    std::fill(config_.begin() + 8, config_.begin() + 16, uint8_t(0));
    ++erases_;
  } else if (pendingOp_ == kWriteConfig) {
    config_[size_t(pendingConfigAddress_)] = pendingConfigValue_;
  }
  pendingOp_ = 0;
}

void Lpc900Chip::onSupplies(Programmer& p) { power(p); }

void Lpc900Chip::power(Programmer& p) {
  const int vdd = grounded(p, part_.vss) ? supplyMillivolts(p, part_.vdd) : 0;
  if (vdd > kMaxVdd) violation(p, Fmt("Vdd at %d mV (2.4-3.6 V)", vdd));
  const bool on = vdd >= kMinVdd;
  if (on == powered_) return;
  powered_ = on;
  if (!on && busy()) {
    violation(p, Fmt("supply off while the flash is busy (command %02Xh lost)", pendingOp_ & 0xFF));
    pendingOp_ = 0;
  }
  // Power-up: the entry counts RST pulses from here, RST low; RST high at
  // power-up lets the part start at once, and no entry follows.
  icp_ = false;
  rstPulses_ = 0;
  rstHigh_ = on && high(p, part_.rst);
  pclHigh_ = on && high(p, part_.pcl);
  rpe_ = (config_[0] & kRpe) != 0;
  highAtPowerUp_ = powerOnOver_ = rstHigh_;
  rstRiseNs_ = p.clock().nowNs();
  bits_ = 0;
  reading_ = false;
  driven_ = -1;
  fmcon_ = flags_ = 0;
}

void Lpc900Chip::onPin(Programmer& p, int chipPin, int) {
  if (!powered_) return;
  if (chipPin == part_.rst) {
    const bool h = high(p, part_.rst);
    if (h && !rstHigh_) {
      rstRiseNs_ = p.clock().nowNs();
      if (!powerOnOver_ && !icp_ && ++rstPulses_ >= 3) icp_ = true;
    }
    rstHigh_ = h;
  } else if (chipPin == part_.pcl) {
    const bool h = high(p, part_.pcl);
    if (h && !pclHigh_ && icp_ && rstHigh_) clockEdge(p);
    // A read's data bits go out from PCL's falling edges: the half clock
    // after the register byte's last rising edge is the programmer's to
    // let go of PDA.
    if (!h && pclHigh_ && reading_) driven_ = (out_ >> ((bits_ - 8) % 8)) & 1;
    pclHigh_ = h;
  }
}

void Lpc900Chip::clockEdge(Programmer& p) {
  const int bit = bits_ % 8;
  ++bits_;
  if (bits_ <= 8) {
    reg_ = uint8_t((reg_ & ~(1u << bit)) | (high(p, part_.pda) ? 1u : 0u) << bit);
    if (bits_ == 8 && (reg_ & 1)) {
      out_ = readRegister(p, reg_ >> 1);
      reading_ = true;
    }
    return;
  }
  if (!reading_) data_ = uint8_t((data_ & ~(1u << bit)) | (high(p, part_.pda) ? 1u : 0u) << bit);
  if (bits_ < 16) return;
  bits_ = 0;
  driven_ = -1;
  if (reading_) reading_ = false;
  else writeRegister(p, reg_ >> 1, data_);
}

void Lpc900Chip::enabledOutputs(Programmer& p, PinSet& out) {
  if (powered_ && driven_ >= 0) out.set(size_t(part_.pda));
}

const char* Lpc900Chip::running(Programmer& p) {
  // The reset is active low and the part runs on its internal RC
  // oscillator (UM10109, "Reset" and "Oscillator"). In the power-on
  // sequence RST is the reset input whatever RPE says: each high of the
  // entry's pulses is out of reset, for less than the part needs to start
  // (the contention watch keeps no shorter run), and RST left high after
  // the last of them is the ICP mode. Once the sequence is over, with RPE 0
  // RST is a port input and nothing but Vdd stops the part. One reason for
  // the whole run, however RST moves in it.
  if (!powered_ || icp_) return nullptr;
  if (!rpe_) {
    if (!powerOnOver(p) && !high(p, part_.rst)) return nullptr;
    return highAtPowerUp_ ? "VDD on with RST high from power-up, outside the ICP mode; RST a port input after the "
                            "power-on sequence (UCFG1 RPE 0)"
                          : "RST released with VDD on, without the ICP entry; RST a port input after the power-on "
                            "sequence (UCFG1 RPE 0)";
  }
  if (!high(p, part_.rst)) return nullptr;
  return highAtPowerUp_ ? "VDD on with RST high from power-up, outside the ICP mode"
                        : "RST released with VDD on, without the ICP entry";
}

// output() gives a level on the data pin alone.
void Lpc900Chip::levelledPins(Programmer& p, const PinSet& held, PinSet& out) {
  if (held.test(size_t(part_.pda)) && output(p, part_.pda) >= 0) out.set(size_t(part_.pda));
}

int Lpc900Chip::output(Programmer& p, int chipPin) {
  (void)p;
  return chipPin == part_.pda && powered_ ? driven_ : -1;
}

uint8_t Lpc900Chip::readRegister(Programmer& p, int reg) {
  switch (reg) {
    case kFmcon: return uint8_t((busy() ? 0x80 : 0x00) | flags_);
    case kFmadrl: return adrL_;
    case kFmadrh: return adrH_;
    case kFmdata:
    case kFmdataAlias: {
      if (busy()) {
        violation(p, "FMDATA read while the flash is busy");
        return 0xFF;
      }
      if (fmcon_ == 0x80) {
        const int a = address();
        const uint16_t next = uint16_t(a + 1);
        adrL_ = uint8_t(next);
        adrH_ = uint8_t(next >> 8);
        if (a >= part_.codeBytes) return 0xFF;
        return secured(a, kMovcdis) ? uint8_t(~code_[size_t(a)]) : code_[size_t(a)];
      }
      if (fmcon_ == 0x6C) {
        const uint8_t v = configRead(adrL_);
        ++adrL_;
        return v;
      }
      if (fmcon_ == 0x19 || fmcon_ == 0x1A) return crc_[size_t(crcIndex_++ & 3)];
      violation(p, "FMDATA read without a read, configuration or CRC command");
      return 0xFF;
    }
    default: violation(p, Fmt("read of register %d", reg)); return 0xFF;
  }
}

void Lpc900Chip::writeRegister(Programmer& p, int reg, uint8_t v) {
  if (busy() && reg != kFmadrl && reg != kFmadrh) {
    violation(p, Fmt("register %d written while the flash is busy", reg));
    return;
  }
  switch (reg) {
    case kFmcon: command(p, v); return;
    case kFmadrl: adrL_ = v; return;
    case kFmadrh: adrH_ = v; return;
    case kFmdata:
    case kFmdataAlias:
      if (fmcon_ == 0x00) {
        const size_t i = size_t(adrL_ % part_.pageBytes);
        pageReg_[i] = v;
        loaded_[i] = true;
        ++adrL_;
      } else if (fmcon_ == 0x6C) {
        // UCFG1, UCFG2, boot vector, status byte and SEC0..SEC7 take a
        // write; the identification bytes do not.
        if (adrL_ >= 0x10) {
          flags_ |= 0x02;
          return;
        }
        pendingConfigAddress_ = adrL_;
        pendingConfigValue_ = v;
        busyFor(p, kConfigNs, kWriteConfig);
      } else {
        violation(p, Fmt("FMDATA written under command %02Xh", fmcon_));
      }
      return;
    default: violation(p, Fmt("write of register %d", reg));
  }
}

void Lpc900Chip::command(Programmer& p, uint8_t c) {
  fmcon_ = c;
  flags_ = 0;
  switch (c) {
    case 0x00:
      std::fill(loaded_.begin(), loaded_.end(), false);
      return;
    case 0x48: {
      const int page = address() / part_.pageBytes * part_.pageBytes;
      if (page >= part_.codeBytes) {
        flags_ |= 0x01;  // OI: no such page
        return;
      }
      if (secured(page, kSpedis | kEdis)) {
        flags_ |= 0x02;  // SV: SPEDIS or EDIS of the sector, the cycle aborted
        return;
      }
      pendingPage_ = page;
      busyFor(p, kPageNs, 0x100 + c);
      return;
    }
    case 0x72: busyFor(p, kEraseNs, 0x100 + c); return;
    case 0x6C:
    case 0x80: return;
    case 0x19:
    case 0x1A: {
      const uint32_t crc = Crc32(code_);
      crc_ = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
      crcIndex_ = 0;
      busyFor(p, kCrcNs, 0x100 + c);
      return;
    }
    default: violation(p, Fmt("FMCON command %02Xh", c)); flags_ |= 0x01;
  }
}

void Lpc900Chip::busyFor(Programmer& p, uint64_t ns, int op) {
  pendingOp_ = op;
  busyUntil_ = p.clock().nowNs() + ns;
}

namespace {

ChipEntry LpcEntry(const LpcPart& part, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::Mcs51,
          .memories = {{"code", uint32_t(part.codeBytes), 8}, {"config", 16, 8}},
          .identity = {part.id.begin(), part.id.end()},
          .reversible = false,
          .hangs = true,
          .make = [part](bool) { return std::make_shared<Lpc900Chip>(part); },
          .listings = std::move(listings),
          .vccMillivolts = 3300};
}

const ChipRegistration kLpc[] = {
    LpcEntry(kLpc932a1Part, {"MPU PHILIPS P89LPC932A1,P89LPC932 1 len=8192 sec=64 vcc=3300",
                             "MPU PHILIPS P89LPC932A1,P89LPCSPI 1 len=8192 sec=64 vcc=3300"}),
    LpcEntry(kLpc922Part, {"MPU PHILIPS P89LPC922,P89LPC932 2 len=8192 sec=64 vcc=3300"}),
    LpcEntry(kLpc901Part, {"MPU PHILIPS P89LPC901,LPC901 1 len=1024 pkg=8"}),
    LpcEntry(kLpc9103Part, {"MPU PHILIPS P89LPC9103,LPC901 1 len=1024 pkg=14"}),
};

}  // namespace

}  // namespace sim
