// SPI serial EEPROM and flash models.
#include "sim/SpiMemory.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "sim/ChipCatalog.h"

namespace sim {

namespace {

constexpr uint64_t kUs = 1000, kMs = 1000000, kS = 1000000000ull;

constexpr uint8_t kWrsr = 0x01, kWrite = 0x02, kRead = 0x03, kWrdi = 0x04, kRdsr = 0x05, kWren = 0x06;
constexpr uint8_t kEwsr = 0x50, kReadId = 0x90, kReadIdAlt = 0xAB;

const std::vector<SpiPart>& Parts() {
  static const std::vector<SpiPart> parts = {
      {.name = "AT25040", .size = 512, .page = 8, .addressing = SpiAddressing::A8InOpcode, .flash = false,
       .chipErase = {}, .ewsr = false, .supply = {1800, 5500, 7000}, .writableStatus = 0x0C, .powerUpStatus = 0,
       .wpen = false, .busyAllOnes = true, .protection = SpiProtection::Quarters, .writeNs = 5 * kMs,
       .statusWriteNs = 5 * kMs, .eraseNs = 0, .readId = {},
       .protectionSource = "Atmel AT25010/020/040 datasheet: Block Write Protection (BP1, BP0)"},
      {.name = "AT25256", .size = 0x8000, .page = 64, .addressing = SpiAddressing::TwoBytes, .flash = false,
       .chipErase = {}, .ewsr = false, .supply = {1800, 5500, 7000}, .writableStatus = 0x8C, .powerUpStatus = 0,
       .wpen = true, .busyAllOnes = true, .protection = SpiProtection::Quarters, .writeNs = 5 * kMs,
       .statusWriteNs = 5 * kMs, .eraseNs = 0, .readId = {},
       .protectionSource = "Atmel AT25128/256 datasheet: Block Write Protection (BP1, BP0) and WPEN"},
      {.name = "X5045", .size = 512, .page = 16, .addressing = SpiAddressing::A8InOpcode, .flash = false,
       .chipErase = {}, .ewsr = false, .supply = {4500, 5500, 7000}, .writableStatus = 0x3C, .powerUpStatus = 0,
       .wpen = false, .busyAllOnes = false, .protection = SpiProtection::Quarters, .writeNs = 10 * kMs,
       .statusWriteNs = 10 * kMs, .eraseNs = 0, .readId = {}, .hold = false,
       .protectionSource = "Xicor X5043/X5045 datasheet: Block Lock (BL1, BL0) in the status register"},
      {.name = "M25P05A", .size = 0x10000, .page = 256, .addressing = SpiAddressing::ThreeBytes, .flash = true,
       .chipErase = {0xC7}, .ewsr = false, .supply = {2300, 3600, 4000}, .writableStatus = 0x8C,
       .powerUpStatus = 0, .wpen = true, .busyAllOnes = false, .protection = SpiProtection::M25pHalves,
       .writeNs = 1400 * kUs, .statusWriteNs = 5 * kMs, .eraseNs = 850 * kMs, .readId = {},
       .protectionSource = "ST M25P05-A datasheet: Protected Area Sizes (BP1, BP0); Bulk Erase not executed "
                           "while a block is protected"},
      {.name = "AT25F512A", .size = 0x10000, .page = 128, .addressing = SpiAddressing::ThreeBytes, .flash = true,
       .chipErase = {0x62}, .ewsr = false, .supply = {2700, 3600, 4000}, .writableStatus = 0x84,
       .powerUpStatus = 0, .wpen = true, .busyAllOnes = false, .protection = SpiProtection::Whole,
       .writeNs = 128 * 75 * kUs, .statusWriteNs = 5 * kMs, .eraseNs = 2 * kS, .readId = {},
       .protectionSource = "Atmel AT25F512A datasheet: Status Register, BP (the whole array) and WPEN; "
                           "Chip Erase ignored while BP is set"},
      {.name = "SST25VF040B", .size = 0x80000, .page = 1, .addressing = SpiAddressing::ThreeBytes, .flash = true,
       .chipErase = {0x60, 0xC7}, .ewsr = true, .supply = {2700, 3600, 4000}, .writableStatus = 0xBC,
       .powerUpStatus = 0x1C, .wpen = false, .busyAllOnes = false, .protection = SpiProtection::SstEighths,
       .writeNs = 7 * kUs, .statusWriteNs = 0, .eraseNs = 35 * kMs, .readId = {0xBF, 0x8D},
       .protectionSource = "SST25VF040B datasheet: Software Status Register, Block-Protection (BP2..BP0, "
                           "set at power-up); Chip-Erase ignored while any block is protected"},
  };
  return parts;
}

std::string Hex(uint8_t v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02Xh", v);
  return b;
}

}  // namespace

const SpiPart& SpiPartNamed(const std::string& name) {
  for (const SpiPart& p : Parts())
    if (name == p.name) return p;
  throw std::out_of_range("no SPI part " + name);
}

SpiMemory::SpiMemory(const SpiPart& part) : SpiMemory(part, SerialDip8(SpiPins::kGnd, SpiPins::kVcc)) {}

SpiMemory::SpiMemory(const SpiPart& part, Seat seat)
    : SerialChip(part.name, std::move(seat), SpiPins::kGnd, SpiPins::kVcc, part.supply),
      writeNs(part.writeNs), statusWriteNs(part.statusWriteNs), eraseNs(part.eraseNs), part_(part),
      array_(part.size, 0xFF) {
  nameSignal(SpiPins::kCs, "cs");
  nameSignal(SpiPins::kSck, "sck");
  nameSignal(SpiPins::kSi, "mosi");
  nameSignal(SpiPins::kSo, "miso", true);
  // The protected state: every block-protect bit set, the whole array
  // protected; a protected block takes no write and the chip no erase.
  uint8_t locked = 0;
  switch (part.protection) {
    case SpiProtection::Quarters:
    case SpiProtection::M25pHalves: locked = 0x0C; break;
    case SpiProtection::Whole: locked = 0x04; break;
    case SpiProtection::SstEighths: locked = 0x1C; break;
  }
  if (part.protectionSource)
    answerProtection({.source = part.protectionSource,
                      .locked = {locked},
                      .write = WhileProtected::Ignored,
                      .erase = WhileProtected::Ignored,
                      .lockRead = "RDSR (05h): the status register's block-protect bits"});
}

std::vector<ChipModel::Memory> SpiMemory::memories() {
  return {{"array", uint32_t(array_.size()), 8, [this](uint32_t a) { return uint32_t(array_[a]); },
           [this](uint32_t a, uint32_t v) { array_[a] = uint8_t(v); }}};
}

std::optional<ChipModel::Memory> SpiMemory::protection() {
  return Memory{"status", 1, 8, [this](uint32_t) { return uint32_t(status_); },
                [this](uint32_t, uint32_t v) { status_ = uint8_t(v & part_.writableStatus); }};
}

uint8_t SpiMemory::status() const {
  if (busy() && part_.busyAllOnes) return 0xFF;
  return uint8_t(status_ | (wel_ ? 0x02 : 0) | (busy() ? 0x01 : 0));
}

void SpiMemory::powerUp(Programmer& p) {
  wel_ = false;
  ewsrArmed_ = false;
  status_ |= part_.powerUpStatus;
  selected_ = false;
  if (level(SpiPins::kCs) == 0) select(p);
}

void SpiMemory::powerDown(Programmer& p) {
  selected_ = false;
  pending_ = Pending::None;
  wel_ = false;
}

int SpiMemory::addressBytes() const {
  switch (part_.addressing) {
    case SpiAddressing::A8InOpcode: return 1;
    case SpiAddressing::TwoBytes: return 2;
    case SpiAddressing::ThreeBytes: return 3;
  }
  return 3;
}

uint32_t SpiMemory::protectedFrom() const {
  const uint32_t size = part_.size;
  switch (part_.protection) {
    case SpiProtection::Quarters: {
      const int bp = (status_ >> 2) & 3;
      return bp == 0 ? size : bp == 1 ? size / 4 * 3 : bp == 2 ? size / 2 : 0;
    }
    case SpiProtection::M25pHalves: {
      const int bp = (status_ >> 2) & 3;
      return bp == 0 ? size : bp == 1 ? size / 2 : 0;
    }
    case SpiProtection::Whole:
      return (status_ & 0x04) ? 0 : size;
    case SpiProtection::SstEighths: {
      const int bp = (status_ >> 2) & 7;
      return bp == 0 ? size : bp == 1 ? size / 8 * 7 : bp == 2 ? size / 4 * 3 : bp == 3 ? size / 2 : 0;
    }
  }
  return size;
}

bool SpiMemory::hardwareLocked() const { return part_.wpen && (status_ & 0x80) && level(SpiPins::kWp) == 0; }

bool SpiMemory::needsWel(Programmer& p, const char* what) {
  if (wel_) return true;
  violation(p, std::string(what) + " without the write enable latch (no WREN before it)");
  return false;
}

void SpiMemory::select(Programmer& p) {
  selected_ = true;
  cmd_ = Cmd::None;
  bits_ = 0;
  bytes_ = 0;
  shift_ = 0;
  sending_ = false;
  outBit_ = -1;
  latched_.clear();
}

void SpiMemory::startOutput(uint8_t byte) {
  sending_ = true;
  outByte_ = byte;
  outBit_ = 7;
}

uint8_t SpiMemory::nextOutput() {
  switch (cmd_) {
    case Cmd::Rdsr:
      return status();
    case Cmd::Read: {
      const uint8_t b = array_[address_ % part_.size];
      address_ = (address_ + 1) % part_.size;
      return b;
    }
    case Cmd::ReadId: {
      const uint8_t b = part_.readId[address_ % part_.readId.size()];
      ++address_;
      return b;
    }
    default:
      return 0xFF;
  }
}

void SpiMemory::byteIn(Programmer& p, uint8_t b) {
  const int index = bytes_++;
  if (index == 0) {
    opcode_ = b;
    opcodes.push_back(b);
    if (busy() && b != kRdsr) {
      refuseWhileBusy(p, "command " + Hex(b));
      cmd_ = Cmd::Ignored;
      return;
    }
    const uint8_t base = part_.addressing == SpiAddressing::A8InOpcode ? uint8_t(b & ~0x08) : b;
    address_ = part_.addressing == SpiAddressing::A8InOpcode && (b & 0x08) && (base == kRead || base == kWrite)
                   ? 0x100
                   : 0;
    if (base == kRead) {
      cmd_ = Cmd::Read;
      addressLeft_ = addressBytes();
    } else if (base == kWrite) {
      cmd_ = Cmd::Write;
      addressLeft_ = addressBytes();
    } else if (b == kRdsr) {
      cmd_ = Cmd::Rdsr;
      startOutput(status());
    } else if (b == kWrsr) {
      cmd_ = Cmd::Wrsr;
    } else if (b == kWren) {
      cmd_ = Cmd::Wren;
    } else if (b == kWrdi) {
      cmd_ = Cmd::Wrdi;
    } else if (b == kEwsr && part_.ewsr) {
      cmd_ = Cmd::Ewsr;
    } else if (std::find(part_.chipErase.begin(), part_.chipErase.end(), b) != part_.chipErase.end()) {
      cmd_ = Cmd::Erase;
    } else if ((b == kReadId || b == kReadIdAlt) && !part_.readId.empty()) {
      cmd_ = Cmd::ReadId;
      addressLeft_ = 3;
    } else {
      cmd_ = Cmd::Ignored;  // not a command of this part: it ignores the frame
    }
    if (b != kWrsr) ewsrArmed_ = ewsrArmed_ && b == kEwsr;
    return;
  }
  switch (cmd_) {
    case Cmd::Read:
    case Cmd::Write:
    case Cmd::ReadId:
      if (addressLeft_ > 0) {
        address_ = part_.addressing == SpiAddressing::A8InOpcode && cmd_ != Cmd::ReadId ? (address_ | b)
                                                                                       : (address_ << 8 | b);
        if (--addressLeft_ == 0) {
          address_ %= part_.size;
          if (cmd_ == Cmd::Read || cmd_ == Cmd::ReadId) startOutput(nextOutput());
        }
        return;
      }
      if (cmd_ == Cmd::Write) {
        // Bytes past the page start wrap inside the page; later bytes on
        // the same cell replace earlier ones.
        const uint32_t pageStart = address_ - address_ % part_.page;
        const uint32_t at = pageStart + (address_ - pageStart + uint32_t(latched_.size())) % part_.page;
        if (part_.page == 1 && !latched_.empty()) return;  // a byte program takes one byte
        latched_.emplace_back(at, b);
      }
      return;
    case Cmd::Wrsr:
      if (index == 1) statusIn_ = b;
      return;
    default:
      return;
  }
}

void SpiMemory::deselect(Programmer& p) {
  selected_ = false;
  sending_ = false;
  setOutput(p, SpiPins::kSo, -1);
  const bool wholeBytes = bits_ % 8 == 0;
  const Cmd cmd = cmd_;
  cmd_ = Cmd::None;
  if (!wholeBytes) return;  // a frame not ending at a byte boundary is ignored
  switch (cmd) {
    case Cmd::Wren:
      if (bytes_ == 1) wel_ = true;
      return;
    case Cmd::Wrdi:
      if (bytes_ == 1) wel_ = false;
      return;
    case Cmd::Ewsr:
      if (bytes_ == 1) ewsrArmed_ = true;
      return;
    case Cmd::Wrsr: {
      if (bytes_ < 2) return;
      const bool opened = part_.ewsr && ewsrArmed_;
      ewsrArmed_ = false;
      if (!opened && !needsWel(p, "WRSR")) return;
      if (hardwareLocked()) {  // WPEN with WP# low: the datasheets ignore it
        wel_ = false;
        return;
      }
      pendingStatus_ = uint8_t((status_ & ~part_.writableStatus) | (statusIn_ & part_.writableStatus));
      if (statusWriteNs == 0) {
        status_ = pendingStatus_;
        wel_ = false;
        return;
      }
      pending_ = Pending::Status;
      beginWrite(p, statusWriteNs, "status register write");
      return;
    }
    case Cmd::Write: {
      if (addressLeft_ > 0 || latched_.empty()) return;
      if (!needsWel(p, "write")) return;
      if (!part_.flash && level(SpiPins::kWp) == 0 && !part_.wpen) {
        wel_ = false;  // WP# low inhibits the write (the parts without WPEN)
        return;
      }
      const uint32_t from = protectedFrom();
      pendingBytes_.clear();
      for (const auto& [a, v] : latched_)
        if (a < from) pendingBytes_.emplace_back(a, v);
      pending_ = Pending::Page;
      beginWrite(p, writeNs, part_.flash ? "page program" : "page write");
      return;
    }
    case Cmd::Erase: {
      if (bytes_ != 1) return;
      if (!needsWel(p, "chip erase")) return;
      if (protectedFrom() < part_.size) {  // a protected block: the erase is not done
        wel_ = false;
        return;
      }
      pending_ = Pending::Erase;
      beginWrite(p, eraseNs, "chip erase");
      return;
    }
    default:
      return;
  }
}

void SpiMemory::finishWrite(Programmer& p) {
  switch (pending_) {
    case Pending::Page:
      for (const auto& [a, v] : pendingBytes_) array_[a] = part_.flash ? uint8_t(array_[a] & v) : v;
      break;
    case Pending::Status:
      status_ = pendingStatus_;
      break;
    case Pending::Erase:
      std::fill(array_.begin(), array_.end(), 0xFF);
      break;
    case Pending::None:
      break;
  }
  pending_ = Pending::None;
  wel_ = false;
}

void SpiMemory::edge(Programmer& p, int chipPin, int value) {
  if (chipPin == SpiPins::kCs) {
    if (value == 0) {
      select(p);
    } else if (selected_) {
      deselect(p);
    }
    return;
  }
  if (chipPin != SpiPins::kSck || !selected_ || (part_.hold && level(SpiPins::kHold) == 0)) return;
  if (value == 1) {  // SI latched
    shift_ = uint8_t(shift_ << 1 | level(SpiPins::kSi));
    if (++bits_ % 8 == 0) byteIn(p, shift_);
    return;
  }
  // SO changes after the falling edge.
  if (!sending_) return;
  if (outBit_ < 0) {
    outByte_ = nextOutput();
    outBit_ = 7;
  }
  setOutput(p, SpiPins::kSo, (outByte_ >> outBit_) & 1);
  --outBit_;
}

}  // namespace sim

// ---- Catalogue ---------------------------------------------------------------------

namespace sim {

namespace {

// The 14-pin X5045 (X5045V14) on its adapter: CS# 14, SO 15, WP# 19, GND 20,
// SI 21, SCK 22, RESET 26, VCC 27 (chip pins in the 8-pin order).
Seat X5045V14Seat() { return AdapterSeat({0, 14, 15, 19, 20, 21, 22, 26, 27}, SpiPins::kGnd, SpiPins::kVcc); }

// The 14-pin SPI parts of the SPI windows' DIP14 rows on their adapter: the
// 8-pin functions on the DIP8's socket pins (CS# 17, SO 18, WP# 19, GND 20,
// SI 21, SCK 22, HOLD# 23, VCC 24), which the image drives for both rows.
Seat Spi14Seat() { return AdapterSeat({0, 17, 18, 19, 20, 21, 22, 23, 24}, SpiPins::kGnd, SpiPins::kVcc); }

enum class SpiSeat { Dip8, X5045Dip14, Spi14 };

ChipEntry SpiEntry(const char* part, const char* model, std::vector<std::string> listings,
                   SpiSeat seat = SpiSeat::Dip8) {
  const SpiPart& data = SpiPartNamed(model);
  return {.part = part,
          .family = ChipFamily::SerialMemory,
          .memories = {{"array", data.size, 8}},
          .identity = {},
          .reversible = seat == SpiSeat::Dip8,
          .hangs = true,
          .make = [model, seat](bool) {
            const SpiPart& d = SpiPartNamed(model);
            switch (seat) {
              case SpiSeat::X5045Dip14: return std::make_shared<SpiMemory>(d, X5045V14Seat());
              case SpiSeat::Spi14: return std::make_shared<SpiMemory>(d, Spi14Seat());
              case SpiSeat::Dip8: break;
            }
            return std::make_shared<SpiMemory>(d);
          },
          .listings = std::move(listings),
          .vccMillivolts = data.supply.maxMv <= 3600 ? 3300 : 5000};
}

const ChipRegistration kSpiParts[] = {
    SpiEntry("AT25040", "AT25040", {"SER ATMEL AT25040,AT25SPI 1 len=512 pag=8 dly=3 vcc=5000"}),
    SpiEntry("AT25256", "AT25256", {"SER ATMEL AT25256,AT25SPI 1 len=32768 pag=64 dly=3 vcc=5000"}),
    SpiEntry("X5045", "X5045", {"SER XICOR X5045,X5045 1"}),
    SpiEntry("X5045V14", "X5045", {"SER XICOR X5045V14,X5045 2"}, SpiSeat::X5045Dip14),
    SpiEntry("M25P05A", "M25P05A", {"SER ST M25P05A,ACTRANS25 1 len=65536 pag=256 dly=1 era=1000 vcc=3300"}),
    SpiEntry("AT25F512A", "AT25F512A", {"SER ATMEL AT25F512A,ACTRANS25 2 len=65536 pag=128 dly=8 era=2000 vcc=3300"}),
    SpiEntry("SST25VF040B", "SST25VF040B", {"SER SST SST25VF040B,SST25 1 len=524288 vcc=3300"}),
    // The DIP14 rows.
    SpiEntry("AT25256-SO14", "AT25256", {"SER ATMEL AT25256 SO14,AT25SPI 2 len=32768 pag=64 dly=3 vcc=5000"},
             SpiSeat::Spi14),
    SpiEntry("SST25VF040B-SO14", "SST25VF040B", {"SER SST SST25VF040B SO14,SST25 2 len=524288 vcc=3300"},
             SpiSeat::Spi14),
    SpiEntry("M25P05A-SO14", "M25P05A", {"SER ST M25P05A SO14,ACTRANS25 3 len=65536 pag=256 dly=1 era=1000 vcc=3300"},
             SpiSeat::Spi14),
};

}  // namespace

}  // namespace sim
