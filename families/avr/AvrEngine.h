#pragma once
// The block engines of the parallel AVR windows: read, blank check, verify
// and write of the flash and the data EEPROM in the AVR buffer layout, and
// the fuse/lock and signature reads. Each runs over an AvrParallelProtocol
// (any transport) inside a handler of the family skeleton: a chip failure
// throws family::OperationFailed with the window's text, a link failure
// lnk::LinkError. Every buffer index is checked before a block is stored
// or compared. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "families/avr/AvrLayout.h"
#include "families/avr/AvrProtocol.h"

namespace avr {

using Progress = std::function<void(int address)>;

struct BlockTexts {
  std::string notBlank = "器件不空!";
  std::string verifyFailed = "校对出错！";
};

// Flash into DataBuffer from index 0: blocks of 32 words (64 reply bytes).
void ReadFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress);
// Every flash byte FFh; the first other block throws texts.notBlank with the
// progress left at that block.
void BlankCheckFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress,
                     const BlockTexts& texts = {});
// Flash against DataBuffer in blocks of 16 words; the first difference
// throws texts.verifyFailed with the progress at that block.
void VerifyFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress,
                 const BlockTexts& texts = {});
// Every word from DataBuffer; progress and a flush at each 256-byte mark.
void WriteFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress);
// EEPROM into DataBuffer at the EEPROM offset: blocks of 64 bytes.
void ReadEeprom(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress);
// Every EEPROM byte from DataBuffer at the EEPROM offset; a flush at each
// 256-byte mark.
void WriteEeprom(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress);
// The fuse and lock byte: the read command, `beforeReply` (the windows
// switch Vpp off there), then the reply.
uint8_t ReadFuseLockByte(AvrParallelProtocol& proto, const std::function<void()>& beforeReply = {});
// Signature bytes 0..2 (reads the reply).
std::array<uint8_t, 3> ReadSignatureBytes(AvrParallelProtocol& proto);

}  // namespace avr
