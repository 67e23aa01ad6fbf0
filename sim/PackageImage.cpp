// The package images of the large parallel memories.
#include "sim/PackageImage.h"

#include <algorithm>
#include <memory>

#include "proto/Commands.h"
#include "sim/Names.h"
#include "sim/PackageChip.h"
#include "sim/Programmer.h"

namespace sim {

namespace {

using K = PackageKind;

const std::vector<PackageImageInfo> kImages = {
    // The large JEDEC flash window's rows.
    {"tsop48at49f321.bit", K::Jedec, 16},
    {"tsop48p29.bit", K::Jedec, 16},
    {"mbm29f008tsop40.bit", K::Jedec, 8},
    {"sop44p29.bit", K::Jedec, 16},
    {"mbm29f080sop44.bit", K::Jedec, 8},
    {"Am29lv160sop44.bit", K::Jedec, 16},
    {"at29c040dip32.bit", K::Jedec, 8},
    {"MBM29f080tsop40.bit", K::Jedec, 8},
    {"MBM29f016tsop48.bit", K::Jedec, 8},
    {"mbm29f008tsop48.bit", K::Jedec, 8},
    {"mbm29f008dip34.bit", K::Jedec, 8},
    // The Intel command-set window's rows (the 44-pin image in word mode).
    {"intel48tsop16.bit", K::Intel, 16},
    {"intel40ts08.bit", K::Intel, 8},
    {"intel44sop.bit", K::Intel, 16},
    {"p28f001bxdip32.bit", K::Intel, 8},
    // The 16-bit EPROM window's rows.
    {"m27c160dip42.bit", K::Eprom, 16},
    {"at27c2048dip40.bit", K::Eprom, 16},
    {"at27c4096dip40.bit", K::Eprom, 16},
    {"at27c2048p44.bit", K::Eprom, 16},
    {"at27c4096p44.bit", K::Eprom, 16},
    {"m27c322dip42.bit", K::Eprom, 16},
    {"m27v320sop44.bit", K::Eprom, 16},
    // The SOP44 page-program window (byte mode, commands at AAAAh / 5554h).
    {"mx1611sop44.bit", K::Page, 8, 0xAAAA, 0x5554},
    // The further packages of the 3.3 V flash window.
    {"tsop29cmd2aa.bit", K::Jedec, 16, 0x555, 0x2AA},
    {"tsop29cmd2aaa.bit", K::Jedec, 16, 0x5555, 0x2AAA},
    {"mx44sop02.bit", K::Jedec, 16},
    {"mbm44sop08.bit", K::Jedec, 16},
};

struct Registrations {
  Registrations() {
    for (const PackageImageInfo& info : kImages)
      RegisterImage(info.name, [&info] { return std::make_unique<PackageImage>(info); });
  }
};
const Registrations kRegistrations;

constexpr uint8_t kStoredData[8] = {0, 0xAA, 0x55, 0xA0, 0x80, 0x10, 0, 0x90};

}  // namespace

const std::vector<PackageImageInfo>& PackageImages() { return kImages; }

const PackageImageInfo* FindPackageImage(const std::string& name) {
  for (const PackageImageInfo& info : kImages)
    if (SameName(info.name, name)) return &info;
  return nullptr;
}

PackageImage::PackageImage(const PackageImageInfo& info) : BaseImage(info.name), info_(info) {
  define(MemReadBlocks, 1);
  define(MemReadBlock1K, 0);
  define(MemProgramWord, 2);
  define(MemProgramByte, 1);
  switch (info.kind) {
    case K::Jedec:
      define(MemJedecProgramWord, 2);
      define(MemProgramWait, 0);
      break;
    case K::Intel:
      define(MemPulseWidth, 1);
      define(MemIntelProgramWord, 2);
      define(MemIntelProgramByte, 1);
      break;
    case K::Eprom:
      define(MemNextAddress, 0);
      break;
    case K::Page:
      break;
  }
}

void PackageImage::loaded(Programmer& p) {
  address_ = uint32_t(p.fpgaRegister(FpgaAddressLow)) | uint32_t(p.fpgaRegister(FpgaAddressMid)) << 8 |
             uint32_t(p.fpgaRegister(FpgaAddressHigh)) << 16;
  armed_ = Armed::None;
}

std::pair<uint32_t, uint32_t> PackageImage::commandAddresses() const {
  if (info_.c1 != 0) return {info_.c1, info_.c2};
  return lines_[6] ? std::pair<uint32_t, uint32_t>{0x555, 0x2AA} : std::pair<uint32_t, uint32_t>{0x5555, 0x2AAA};
}

void PackageImage::cycle(Programmer& p, int n) {
  PackageChip* chip = FindPackageChip(p);
  if (!chip || n < 1 || n > 7 || kStoredData[n] == 0) return;
  const auto [c1, c2] = commandAddresses();
  write(p, *chip, n == 2 ? c2 : c1, kStoredData[n]);
}

void PackageImage::write(Programmer& p, PackageChip& chip, uint32_t address, uint16_t data) {
  // Line 1 set with line 3 clear holds the chip's bus in read mode: a write
  // strobed then is the host's fault, logged by the chip.
  const bool readMode = info_.kind != K::Eprom && lines_[1] && !lines_[3];
  if (readMode && !chip.writeInReadMode(p)) return;
  chip.write(p, address, data, info_.width);
}

void PackageImage::waitReady(Programmer& p, PackageChip& chip) {
  const uint64_t remaining = chip.busyRemaining(p);
  if (remaining) p.clock().advanceNs(std::min(remaining, kReadyWaitLimitNs));
}

void PackageImage::strobe(Programmer& p, int line) {
  const Armed armed = armed_;
  armed_ = Armed::None;
  PackageChip* chip = FindPackageChip(p);
  switch (armed) {
    case Armed::None:
      return;
    case Armed::Cycle:
      if (info_.kind != K::Eprom) cycle(p, armedCycle_);
      return;
    case Armed::Data:
      if (!chip) return;
      if (info_.kind == K::Eprom) {
        // The program pulse: the strobe line's low time after the word went out.
        const uint64_t start = std::max(fellAt_[size_t(line)], armedAt_);
        chip->pulse(p, address_, armedData_, p.clock().nowNs() - start);
      } else {
        write(p, *chip, address_, armedData_);
      }
      return;
    case Armed::PageByte:
      if (!chip) return;
      write(p, *chip, address_, armedData_);
      ++address_;
      return;
    case Armed::Command:
      if (chip && port0_ == 0x90) chip->signature(p, true);
      return;
  }
}

void PackageImage::writeRegister(Programmer& p, uint8_t reg, uint8_t value) {
  if (reg == FpgaAddressLow) address_ = (address_ & 0xFFFF00) | value;
  if (reg == FpgaAddressMid) address_ = (address_ & 0xFF00FF) | uint32_t(value) << 8;
  if (reg == FpgaAddressHigh) address_ = (address_ & 0x00FFFF) | uint32_t(value) << 16;
  if (reg != FpgaLines) return;
  const int n = value & 0x7F;
  const bool set = (value & FpgaLineSetBit) != 0;
  if (!set && (n & 0x0F) == 7) {  // n x 16 + 7: stored cycle n
    armed_ = Armed::Cycle;
    armedCycle_ = n >> 4;
    return;
  }
  if (info_.kind == K::Eprom && !set && n == 0x19) {
    armed_ = Armed::Command;
    return;
  }
  if (n < 1 || n > 7) return;
  const bool was = lines_[size_t(n)];
  lines_[size_t(n)] = set;
  if (was && !set) fellAt_[size_t(n)] = p.clock().nowNs();
  const bool strobeLine = n == 4 || (n == 2 && info_.kind == K::Eprom);
  if (!was && set && strobeLine) strobe(p, n);
}

void PackageImage::writePort(Programmer& p, int port, uint8_t value) {
  if (port == 0) port0_ = value;
  if (port == 3 && info_.kind == K::Page) {
    armed_ = Armed::PageByte;
    armedData_ = value;
  }
}

void PackageImage::readBlock(Programmer& p, size_t bytes) {
  std::vector<uint8_t> block(bytes, 0xFF);
  PackageChip* chip = FindPackageChip(p);
  for (size_t i = 0; i < bytes;) {
    const uint16_t v = chip ? chip->read(p, address_, info_.width) : 0xFFFF;
    block[i++] = uint8_t(v);
    if (info_.width == 16 && i < bytes) block[i++] = uint8_t(v >> 8);
    ++address_;
  }
  p.sendRawBlock(block);
}

uint8_t PackageImage::sample(Programmer& p, int group) {
  PackageChip* chip = FindPackageChip(p);
  if (group != 3 || !chip) return 0xFF;
  return uint8_t(chip->read(p, address_, info_.width));
}

int PackageImage::execute(Programmer& p, const Command& cmd) {
  PackageChip* chip = FindPackageChip(p);
  const uint16_t word = uint16_t(cmd.a | cmd.b << 8);
  switch (cmd.code) {
    case MemReadBlocks:
      readBlock(p, size_t(cmd.a) * 64);
      return 0;
    case MemReadBlock1K:
      readBlock(p, 1024);
      return 0;
    case MemProgramWord:
      armed_ = Armed::Data;
      armedData_ = word;
      armedAt_ = p.clock().nowNs();
      return 0;
    case MemNextAddress:
      ++address_;
      return 0;
    case MemPulseWidth:
      pulseWidth_ = cmd.a;
      return 0;
    case MemProgramWait:
      if (chip) waitReady(p, *chip);
      return 0;
    case MemProgramByte:
      if (info_.kind != K::Jedec) {  // a byte onto the bus, for the next strobe
        armed_ = Armed::Data;
        armedData_ = cmd.a;
        armedAt_ = p.clock().nowNs();
        return 0;
      }
      [[fallthrough]];
    case MemJedecProgramWord: {
      const uint16_t data = cmd.code == MemProgramByte ? cmd.a : word;
      if (chip) {
        const auto [c1, c2] = commandAddresses();
        write(p, *chip, c1, 0xAA);
        write(p, *chip, c2, 0x55);
        write(p, *chip, c1, 0xA0);
        write(p, *chip, address_, data);
        waitReady(p, *chip);
      }
      ++address_;
      return 0;
    }
    case MemIntelProgramWord:
    case MemIntelProgramByte: {
      const uint16_t data = cmd.code == MemIntelProgramByte ? cmd.a : word;
      if (chip) {
        write(p, *chip, address_, 0x40);
        write(p, *chip, address_, data);
        waitReady(p, *chip);
      }
      ++address_;
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace sim
