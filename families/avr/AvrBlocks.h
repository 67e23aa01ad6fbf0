#pragma once
// The block engines of the AVR rows: read, blank check, verify and write of
// the flash and the data EEPROM in the AVR buffer layout, and the signature
// read. Each runs over a chip access (the parallel protocol on any
// transport, the SPI engine, the high-voltage serial engine) inside an
// operation of the family skeleton: a chip failure throws
// family::OperationFailed with its text, a link failure lnk::LinkError.
// Every buffer index is checked before a block is stored or compared.
//
// Transfers: a read queues as many samples as one 64-byte reply holds (32
// flash words, 64 EEPROM bytes) and then reads that reply; a write flushes
// at the access's marks (every 256 bytes on the parallel protocol) and
// between two writes once the queued waits reach half the link's time-out.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "families/avr/AvrLayout.h"
#include "link/Link.h"

namespace avr {

using Progress = std::function<void(int address)>;

// How the block engines reach a chip. Every routine only queues; a read
// routine's samples become the next bytes of the pending reply.
class AvrChipAccess {
 public:
  virtual ~AvrChipAccess() = default;
  virtual lnk::Link& link() = 0;
  // Before a read loop (the parallel protocol turns the data pins to the chip).
  virtual void StartReads() { link().FlushQueue(); }
  virtual void ReadFlashWord(int byteAddress) = 0;  // two samples, low byte first
  virtual void ReadEepromByte(int address) = 0;     // one sample
  virtual void WriteFlashWord(int byteAddress, uint16_t word) = 0;
  virtual void WriteEepromByte(int address, uint8_t value) = 0;
  virtual void ReadSignatureByte(int i) = 0;        // one sample
  // The EEPROM's last address (the parallel protocol loads a high address
  // byte above FFh).
  virtual void setEepromLast(int last) {}
  // A write shows its progress and flushes at every multiple of these.
  virtual int FlashFlushBytes() const { return 256; }
  virtual int EepromFlushBytes() const { return 256; }

  // Between two writes, where the chip's pins rest: the queue goes out once
  // the waits it holds (the link counts them, a ready wait at its limit)
  // reach half the link's time-out, so no transfer holds more of the
  // programmer's time than the link waits for its reply. Only where the
  // host sends changes: the pins, the pulses and the waits stay.
  void FlushIfLong();
};

struct BlockTexts {
  std::string notBlank = "器件不空!";
  std::string verifyFailed = "校对出错！";
};

// Flash into the buffer from index 0, one reply (32 words) per block.
void ReadFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<uint8_t> buffer,
               const Progress& progress);
// Every flash byte FFh; the first other block throws texts.notBlank with the
// progress left at that block.
void BlankCheckFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, const Progress& progress,
                     const BlockTexts& texts = {});
// Flash against the buffer, one reply per block; the first difference throws
// texts.verifyFailed with the progress at that block.
void VerifyFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                 const Progress& progress, const BlockTexts& texts = {});
// Every word from the buffer; progress and a flush at each of the access's marks.
void WriteFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                const Progress& progress);
// EEPROM into the buffer at the EEPROM offset, one reply (64 bytes) per block.
void ReadEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<uint8_t> buffer,
                const Progress& progress);
// Every EEPROM byte from the buffer at the EEPROM offset; progress and a
// flush at each of the access's marks.
void WriteEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                 const Progress& progress);
// The EEPROM against the buffer at the EEPROM offset, every byte to the
// last, one reply (64 bytes) per block: a write reads its bytes back, and
// the first difference throws text::kEepromVerifyFailed.
void VerifyEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                  const Progress& progress);
// Signature bytes 0..2, one reply.
std::array<uint8_t, 3> ReadSignatureBytes(AvrChipAccess& proto);

// Lock bits 1 and 2 programmed (lock mode 3, "further programming and
// verification of the Flash and EEPROM is disabled" in every programming
// mode): the chip answers 00h, not its program. Read, blank check and
// verify read the lock bits first and throw family::kChipProtectedText for
// such a chip.
void RefuseReadLocked(bool lb1Programmed, bool lb2Programmed);
// Lock bit 1 programmed (lock modes 2 and 3, "further programming of the
// Flash and EEPROM is disabled"): the chip ignores every write, so a write
// without a verify would end "OK" over a chip it left as it was. The
// writes read the lock bits first and throw text::kWriteLocked.
void RefuseWriteLocked(bool lb1Programmed);

}  // namespace avr
