// SST28SF040A SuperFlash EEPROM model.
#include "sim/Sst28sfFlash.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr std::array<int, 8> kData = {13, 14, 15, 17, 18, 19, 20, 21};
// A0..A18 (A17 on pin 30, A18 on pin 1).
const std::vector<int> kAddr = {12, 11, 10, 9, 8, 7, 6, 5, 27, 26, 23, 25, 4, 28, 29, 3, 2, 30, 1};
constexpr int kCe = 22, kOe = 24, kWe = 31, kA9 = 26;
constexpr uint32_t kUnprotect[7] = {0x1823, 0x1820, 0x1822, 0x0418, 0x041B, 0x0419, 0x041A};
constexpr uint32_t kProtectLast = 0x040A;

}  // namespace

Sst28sfFlash::Sst28sfFlash() : ByteWideChip("SST28SF040A", 32, 5, 0x80000, kAddr, kData, 16, 32) {
  // SST28SF040A datasheet: supply to ground -0.5 V to 7.0 V.
  rateSupply({32}, 7000);
  noProtection("SST28SF040A datasheet: software data protection guards against stray writes only; the unprotect "
               "read sequence lifts it before a program or erase, and reads are never affected");
}

int Sst28sfFlash::ratingMillivolts(int chipPin) const { return chipPin == kA9 ? 14000 : 7000; }

void Sst28sfFlash::powerChanged(Programmer&, bool on) {
  busy_ = Busy::None;
  mode_ = Mode::Read;
  sequence_ = 0;
  if (on) protected_ = true;  // protected at power-up
}

void Sst28sfFlash::advance(Programmer& p) {
  if (busy_ == Busy::None || neverFinishes() || !rules().due(p.clock().nowNs())) return;
  if (busy_ == Busy::Program) {
    array()[target_] &= data_;
  } else {
    const uint32_t start = busy_ == Busy::ChipErase ? 0 : target_ / kSectorSize * kSectorSize;
    const uint32_t end = busy_ == Busy::ChipErase ? size() : start + kSectorSize;
    std::fill(array().begin() + long(start), array().begin() + long(end), 0xFF);
  }
  busy_ = Busy::None;
  rules().endBusy();
  invalidate();
}

bool Sst28sfFlash::outputsOn(Programmer& p) { return !high(p, kCe) && !high(p, kOe) && high(p, kWe); }

int Sst28sfFlash::dataOut(Programmer& p) {
  if (busy_ != Busy::None) {
    toggle_ = !toggle_;
    uint8_t status = busy_ == Busy::Program ? uint8_t(~data_ & 0x80) : 0x00;
    return toggle_ ? status | 0x40 : status;
  }
  const uint32_t a = address(p);
  const int a9 = millivolts(p, kA9);
  if (mode_ == Mode::Identifier || (a9 >= 11400 && a9 <= 12600)) return (a & 1) ? kDevice : kManufacturer;
  return array()[a];
}

void Sst28sfFlash::readCycle(uint32_t address) {
  const uint32_t a = address & 0x1FFF;
  if (sequence_ == 6) {
    if (a == kUnprotect[6]) protected_ = false;
    if (a == kProtectLast) protected_ = true;
    sequence_ = 0;
    return;
  }
  sequence_ = a == kUnprotect[sequence_] ? sequence_ + 1 : (a == kUnprotect[0] ? 1 : 0);
}

void Sst28sfFlash::edge(Programmer& p, int chipPin, bool level) {
  if (chipPin == kCe && !level && !high(p, kOe) && high(p, kWe)) {
    if (busy_ == Busy::None) readCycle(address(p));
    return;
  }
  if (chipPin != kWe || !level || high(p, kCe) || !high(p, kOe)) return;
  write(p, address(p), dataIn(p));
  invalidate();
}

void Sst28sfFlash::start(Programmer& p, Busy kind, uint64_t ns, const char* what) {
  busy_ = kind;
  if (neverFinishes()) {
    rules().beginBusyForever(p.clock().nowNs(), what);
  } else {
    rules().beginBusy(p.clock().nowNs(), ns, what);
  }
}

void Sst28sfFlash::write(Programmer& p, uint32_t address, uint8_t data) {
  if (busy_ != Busy::None) {
    rules().writeWhileBusy(p.clock().nowNs(), "write cycle");
    return;
  }
  sequence_ = 0;
  if (protected_) {
    ++writesWhileProtected_;
    return;
  }
  const Mode was = mode_;
  mode_ = Mode::Read;
  if (was == Mode::ProgramSetup) {
    ++programs_;
    target_ = address;
    data_ = data;
    start(p, Busy::Program, programNs, "byte program");
    return;
  }
  if (was == Mode::SectorSetup && data == 0xD0) {
    ++sectorErases_;
    target_ = address;
    start(p, Busy::SectorErase, sectorEraseNs, "sector erase");
    return;
  }
  if (was == Mode::ChipSetup && data == 0x30) {
    ++chipErases_;
    start(p, Busy::ChipErase, chipEraseNs, "chip erase");
    return;
  }
  switch (data) {
    case 0x10: mode_ = Mode::ProgramSetup; break;
    case 0x20: mode_ = Mode::SectorSetup; break;
    case 0x30: mode_ = Mode::ChipSetup; break;
    case 0x90: mode_ = Mode::Identifier; break;
    default: break;  // FFh and the rest: read
  }
}

// ---- Catalogue ---------------------------------------------------------------------

namespace {

const ChipRegistration kSst28sf{{.part = "SST28SF040A",
                                 .family = ChipFamily::JedecFlash,
                                 .memories = {{"array", 0x80000, 8}},
                                 .identity = {Sst28sfFlash::kManufacturer, Sst28sfFlash::kDevice},
                                 .hangs = true,
                                 .make = [](bool) { return std::make_shared<Sst28sfFlash>(); },
                                 .listings = {"EPR SST SST28SF040A,SST28VF040 6"}}};

}  // namespace

}  // namespace sim
