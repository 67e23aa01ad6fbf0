#pragma once
// The serial byte engine of the "at25spi.bit" and "ak6420*.bit" images and
// the windows over it: the SPI EEPROM window (page writes, status register
// with BP0, BP1 and WPEN), the SPI flash windows (chip erase by the row's
// code and page program, or the SST25's byte program), and the three-wire
// 16-bit word windows (the AK6420's bytes swapped in each word, the
// BR9016's bits reversed in each byte). One engine, the window's kind as a
// parameter:
//
// - the set-up pair (4Ah 8, 4Bh 8), chip select on line 4, SerShiftOut /
//   SerShiftIn, 64-byte reads into bounded spans of the buffer;
// - the address format by chip size as a table (SpiAddressFormat);
// - the busy checks queued on the programmer: a page's wait, then its
//   status read batched into the reply with the pages after it; the SST25's
//   bytes with their longest time and a status read every 256 bytes; the
//   three-wire words with the programmer's own wait on the ready signal; a
//   chip still busy at the part's longest time fails the operation (the
//   erase: its wait, then the status read every 100 ms);
// - the EEPROM's status write waited for like a page and read back over
//   the bits the part keeps (SpiEepromStatusMask): a protection that did
//   not take fails it (the flash windows compare their own way); every
//   unprotect (the button, the SST25's clear before its write and erase)
//   reads the status back and fails while a protecting bit stays;
// - the flash erase reads the status first: with block-protect bits set
//   the chip would ignore its erase, so the erase clears them first where
//   Auto's 解保护 box is ticked, and is refused, naming them, otherwise;
// - the whole chip read as one READ, a reply per 64 bytes (the verify's
//   two replies of a chunk asked for in one transfer);
// - a size, page or supply the window cannot use is refused before any
//   supply or pin is touched.
// Options: "bp0", "bp1", "wpen" (status boxes), "wpenEnabled" (set-up).
#include <cstdint>

#include "families/common/Engine.h"
#include "families/memory/SpiRows.h"

namespace memory {

enum class SpiWindowKind {
  Eeprom,     // TAt25spi1: page write, status register
  PageFlash,  // TActrans25x: chip erase by the row's code, page program
  ByteFlash,  // TSst25xxx: chip erase 60h, byte program
  Words,      // TAk6420x / TBr9016x: 16-bit words over the three-wire images
};

enum class WordFraming {
  ByteSwap,    // AK6420: the high byte of a word goes first
  BitReverse,  // BR9016: every byte least significant bit first
};

struct SpiWindowSpec {
  SpiWindowKind kind = SpiWindowKind::Eeprom;
  WordFraming framing = WordFraming::ByteSwap;
};

// How the address follows the opcode.
enum class SpiAddress {
  None,        // the size fits no format: refused
  OneByte,     // up to 256 bytes
  A8InOpcode,  // 512 bytes: A8 in bit 3 of the opcode, then A7..A0
  TwoBytes,    // up to 64 KB
  ThreeBytes,  // above, up to 16 MB
};
SpiAddress SpiAddressFormat(int64_t size);

// The status bits an SPI EEPROM keeps (the datasheets' layouts), the bits
// its status write is read back over: BP0 and BP1 on every part, WPEN
// (bit 7) on the parts from 1 KB up unless the device list says the part
// has none ("wep="); the 128- to 512-byte parts (AT25010/020/040, 25xx040)
// have no bit 7.
uint8_t SpiEepromStatusMask(int64_t size, int wep);

// Extra operations of these windows.
namespace spiop {
inline constexpr family::OpId ReadStatus = family::op::kFamilyOps + 1;   // "读STATUS"
inline constexpr family::OpId WriteStatus = family::op::kFamilyOps + 2;  // "写Status"
// Auto's pre-check: nothing on the chip; its job carries the ticks of the
// Auto boxes ("auto." + step) into the steps after it.
inline constexpr family::OpId AutoCheck = family::op::kFamilyOps + 3;
}  // namespace spiop

// Longest times of the parts these windows serve (public datasheets).
// Set up with the row: 1 when the row has an erase (the erase button and
// the Auto erase box are enabled by it).
inline constexpr const char* kEraseEnabledOption = "eraseEnabled";
inline constexpr int kEepromWriteMaxMs = 10;    // AT25xxx 5 ms, X5045 and low-voltage parts 10 ms
inline constexpr int kEepromWriteTypicalMs = 5;  // the AT25xxx's write cycle, the X5045's typical one
inline constexpr int kFlashPageMaxMs = 20;      // M25P05-A 5 ms; AT25F512A 128 bytes at 75 us typical
inline constexpr int kFlashEraseMaxMs = 10000;  // bulk erase of the 64 KB parts
inline constexpr int kSstEraseMaxMs = 50;       // SST25VF040B chip erase

class SerialByteEngine : public family::Engine {
 public:
  explicit SerialByteEngine(SpiWindowSpec spec) : spec_(spec) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;

  const SpiWindowSpec& spec() const { return spec_; }

 private:
  SpiWindowSpec spec_;
};

}  // namespace memory
