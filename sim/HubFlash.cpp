// Firmware hubs behind the hub image.
#include "sim/HubFlash.h"

#include <algorithm>
#include <memory>
#include <string>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000, kS = 1000000000ull;
constexpr uint8_t kReady = 0x80, kEraseError = 0x20, kProgramError = 0x10, kVppLow = 0x08;
constexpr SupplyRating kRating = {.vccMinMv = 3000, .vccMaxMv = 3600, .vccAbsMaxMv = 4000, .vppAbsMaxMv = 13000};
// A 32-pin part with pin 1 (VPP) in socket pin 5, ground 20, Vcc 36.
const PackagePins kPins = {.vcc = 36, .gnd = {20}, .vpp = 5, .contacts = 0xFFFFFFFF0ull};

std::vector<uint32_t> Blocks(std::initializer_list<uint32_t> kib) {
  std::vector<uint32_t> b;
  for (uint32_t k : kib) b.push_back(k * 1024);
  return b;
}

std::vector<uint32_t> Uniform64K(uint32_t bytes) {
  std::vector<uint32_t> b;
  for (uint32_t a = 0; a < bytes; a += 0x10000) b.push_back(a);
  return b;
}

}  // namespace

HubFlash::HubFlash(const HubPart& part) : PackageChip(part.name, kPins, kRating), part_(part) {
  setArraySize(part.end - part.first, 8);
  programNs = part.sst ? 14 * kUs : 10 * kUs;
  blockEraseNs = part.sst ? 18 * kMs : 1 * kS;
  sectorEraseNs = 18 * kMs;
  chipEraseNs = 70 * kMs;
  noProtection("Intel 82802AB/AC and SST49LF00xA datasheets: the block-lock registers and TBL#/WP# act in the "
               "firmware-hub interface only; in the A/A Mux (programmer) interface every block programs and erases");
}

size_t HubFlash::blockOf(uint32_t a) const {
  const auto it = std::upper_bound(part_.blocks.begin(), part_.blocks.end(), a);
  return size_t(it - part_.blocks.begin()) - 1;
}

void HubFlash::powerChanged(Programmer& p, bool) {
  finish();
  busReset(p);
}

void HubFlash::busReset(Programmer&) {
  if (busy_) return;  // the reset input does not abandon the chip's own timing here
  mode_ = Mode::Array;
  pending_ = Pending::None;
  sstState_ = 0;
  sstId_ = sstProgram_ = false;
}

void HubFlash::begin(Programmer& p, uint64_t ns, const char* what, uint32_t eraseFirst, uint32_t eraseEnd) {
  const uint64_t now = p.clock().nowNs();
  busy_ = true;
  status_ &= uint8_t(~kReady);
  eraseFirst_ = eraseFirst;
  eraseEnd_ = eraseEnd;
  erasing_ = eraseEnd > eraseFirst;
  busyUntil_ = now + ns;
  if (neverFinishes()) {
    rules().beginBusyForever(now, what);
  } else {
    rules().beginBusy(now, ns, what);
  }
}

void HubFlash::finish() {
  if (busy_ && erasing_) {
    const uint32_t first = std::max(eraseFirst_, part_.first), end = std::min(eraseEnd_, part_.end);
    if (first < end) fillBytes(first - part_.first, end - part_.first, 0xFF);
  }
  busy_ = erasing_ = false;
  status_ |= kReady;
  rules().endBusy();
}

void HubFlash::advance(Programmer& p) {
  if (busy_ && !neverFinishes() && p.clock().nowNs() >= busyUntil_) finish();
}

uint64_t HubFlash::busyRemainingNs(Programmer& p) {
  if (!busy_) return 0;
  if (neverFinishes()) return kNeverReady;
  return busyUntil_ - p.clock().nowNs();
}

uint16_t HubFlash::busRead(Programmer&, uint32_t address, int) {
  if (busy_) {
    if (!part_.sst) return status_;
    toggle_ = !toggle_;
    uint8_t s = erasing_ ? 0x00 : uint8_t(~busyData_ & 0x80);
    if (toggle_) s |= 0x40;
    return s;
  }
  if (part_.sst ? sstId_ : mode_ == Mode::Identifier) {
    if ((address & 0x7FFFF & ~uint32_t(1)) == 0 || part_.sst) {
      if ((address & 1) == 0) return part_.manufacturer;
      return part_.device;
    }
    return 0;
  }
  if (!part_.sst && mode_ == Mode::Status) return status_;
  return inArray(address) ? array()[address - part_.first] : 0xFF;
}

void HubFlash::busWrite(Programmer& p, uint32_t address, uint16_t data, int) {
  const uint8_t d = uint8_t(data);
  if (busy_) {
    if (!part_.sst && d == 0x70) {
      mode_ = Mode::Status;
      return;
    }
    rules().writeWhileBusy(p.clock().nowNs(), "write cycle");
    return;
  }
  if (part_.sst) {
    writeSst(p, address, d);
  } else {
    writeIntel(p, address, d);
  }
}

void HubFlash::writeIntel(Programmer& p, uint32_t address, uint8_t d) {
  const Pending pending = pending_;
  pending_ = Pending::None;
  const int vpp = vppMillivolts(p);
  const auto vppOk = [&] {
    if ((vpp >= 3000 && vpp <= 3600) || (vpp >= 11400 && vpp <= 12600)) return true;
    if (vpp >= 1500) violation(p, "VPP at " + std::to_string(vpp) + " mV while programming, outside 3.0-3.6 V and 11.4-12.6 V");
    status_ |= kVppLow;
    return false;
  };
  if (pending == Pending::Program) {
    mode_ = Mode::Status;
    if (!vppOk()) {
      status_ |= kProgramError;
      return;
    }
    if (inArray(address)) array()[address - part_.first] &= d;
    busyData_ = d;
    begin(p, programNs, "byte program");
    return;
  }
  if (pending == Pending::Erase) {
    mode_ = Mode::Status;
    if (d != 0xD0) {
      status_ |= kEraseError | kProgramError;
      return;
    }
    if (!vppOk()) {
      status_ |= kEraseError;
      return;
    }
    ++erases_;
    const size_t b = blockOf(address);
    const uint32_t first = part_.blocks[b], end = b + 1 < part_.blocks.size() ? part_.blocks[b + 1] : part_.end;
    if (failingErases > 0) {  // the erase ends with the error in the status, the block as it was
      --failingErases;
      begin(p, blockEraseNs, "block erase");
      status_ |= kEraseError;
      return;
    }
    ++eraseCounts_.blocks;
    begin(p, blockEraseNs, "block erase", first, end);
    return;
  }
  switch (d) {
    case 0xFF: mode_ = Mode::Array; break;
    case 0x90: mode_ = Mode::Identifier; break;
    case 0x70: mode_ = Mode::Status; break;
    case 0x50: status_ = kReady; break;
    case 0x40:
    case 0x10: pending_ = Pending::Program; break;
    case 0x20:
    case 0x21: pending_ = Pending::Erase; break;
    default: break;
  }
}

void HubFlash::writeSst(Programmer& p, uint32_t address, uint8_t d) {
  const uint32_t cmd = address & 0x7FFF;
  if (sstProgram_) {
    sstProgram_ = false;
    if (inArray(address)) array()[address - part_.first] &= d;
    busyData_ = d;
    begin(p, programNs, "byte program");
    return;
  }
  if (d == 0xF0 && sstState_ != 5) {
    sstState_ = 0;
    sstId_ = false;
    return;
  }
  switch (sstState_) {
    case 0: sstState_ = (cmd == 0x5555 && d == 0xAA) ? 1 : 0; return;
    case 1: sstState_ = (cmd == 0x2AAA && d == 0x55) ? 2 : 0; return;
    case 2:
      sstState_ = 0;
      if (cmd != 0x5555) return;
      if (d == 0xA0) sstProgram_ = true;
      if (d == 0x90) sstId_ = true;
      if (d == 0x80) sstState_ = 3;
      return;
    case 3: sstState_ = (cmd == 0x5555 && d == 0xAA) ? 4 : 0; return;
    case 4: sstState_ = (cmd == 0x2AAA && d == 0x55) ? 5 : 0; return;
    case 5: {
      sstState_ = 0;
      ++erases_;
      if (d == 0x30) {
        const uint32_t first = address & ~0xFFFu;
        ++eraseCounts_.sectors;
        begin(p, sectorEraseNs, "sector erase", first, first + 0x1000);
      } else if (d == 0x50) {
        const uint32_t first = address & ~0xFFFFu;
        ++eraseCounts_.blocks;
        begin(p, blockEraseNs, "block erase", first, first + 0x10000);
      } else if (d == 0x10 && cmd == 0x5555) {
        ++eraseCounts_.chips;
        begin(p, chipEraseNs, "chip erase", 0, part_.end);
      } else {
        --erases_;
      }
      return;
    }
    default: sstState_ = 0; return;
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

const HubPart k82802AB = {"N82802AB", 0, 0x80000, false, 0x89, 0xAD, Uniform64K(0x80000)};
const HubPart k82802AC = {"N82802AC", 0, 0x100000, false, 0x89, 0xAC, Uniform64K(0x100000)};
const HubPart kAt49ll040 = {"AT49LL040", 0, 0x80000, false, 0x1F, 0x00,
                            Blocks({0, 64, 128, 192, 256, 320, 384, 448, 464, 472, 480})};
const HubPart kSst008A = {"SST49LF008A", 0, 0x100000, true, 0xBF, 0x5A, {}};
const HubPart kSst003A = {"SST49LF003A", 0x20000, 0x80000, true, 0xBF, 0x1B, {}};

ChipEntry Entry(const HubPart& part, std::vector<uint8_t> identity, std::vector<std::string> listings) {
  return {.part = part.name,
          .family = ChipFamily::FirmwareHub,
          .memories = {{"array", part.end - part.first, 8}},
          .identity = std::move(identity),
          .reversible = false,
          .hangs = true,
          .make = [&part](bool) { return std::make_shared<HubFlash>(part); },
          .listings = std::move(listings),
          .vccMillivolts = 3300};
}

const ChipRegistration kParts[] = {
    Entry(k82802AB, {0x89, 0xAD}, {"EPR INTEL N82802AB,I82802 2 #89 AD"}),
    Entry(k82802AC, {0x89, 0xAC}, {"EPR INTEL N82802AC,I82802 3 #89 AC"}),
    Entry(kAt49ll040, {0x1F, 0x00}, {"EPR ATMEL AT49LL040,I82802 9"}),
    Entry(kSst008A, {0xBF, 0x5A},
          {"EPR SST SST49LF008A,SST49LF008 4 #BF 5A", "EPR SST SST49LF008A SECTORS,SST49LF008 4 #BF 5A sec=1"}),
    // The 64 KB block erases of the 003A start at 20000h, its array's first block.
    Entry(kSst003A, {0xBF, 0x1B},
          {"EPR SST SST49LF003A,SST49LF008 2 #BF 1B", "EPR SST SST49LF003A SECTORS,SST49LF008 2 #BF 1B sec=1"}),
};

}  // namespace

}  // namespace sim
