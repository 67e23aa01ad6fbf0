#pragma once
// The 14-bit PIC image in the data buffer and the side files of the PIC
// windows.
//
// Buffer image: program word n at buffer[2n] (bits 0-7) and [2n + 1]
// (bits 8-13 in the low six bits; the windows clear bits 6 and 7 before
// writing and after reading); data EEPROM byte i at buffer[4200h + i]. The
// functions take the buffer they work on (the program's is the data buffer).
//
// Assembler HEX files: an assembler writes each data-EEPROM byte as a 16-bit
// word at byte address 4200h + 2i (gpasm's "de 11h, 22h" gives 11 00 22 00
// at 4200h). PackAssemblerEeprom turns such a load into the one-byte-per-
// location image the windows program from; it looks only at the bytes the
// HEX reader stored (a load that stopped at a bad record folds nothing of
// the records after it).
//
// The side files (".CON", ".fee", ".c48") are read and written through
// families/common/SideFile.h in the layouts ConfigWord.h and Pic18Rows.h
// declare.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pic {

constexpr uint32_t kDataEepromBase = 0x4200;
// The buffer indices a HEX load observer watches for PackAssemblerEeprom:
// the word layout of data EEPROMs of up to 256 bytes.
constexpr uint32_t kAssemblerEepromLast = kDataEepromBase + 2 * 256 - 1;

// buffer[index] + 256 x buffer[index + 1]; 3FFFh outside the buffer.
uint16_t BufferWord(std::span<const uint8_t> buffer, uint32_t index);
// Clears bits 6 and 7 of every odd buffer byte from 1 up to lastIndex
// (cut to the buffer).
void MaskProgramImage(std::span<uint8_t> buffer, uint32_t lastIndex);

// `stored`: the bytes a HEX load stored, by buffer index (HexCapture).
// When they include bytes in the assembler's data-EEPROM range 4200h ..
// 4200h + 2 x dataBytes - 1 and every odd byte stored there is 00h, moves
// them to one byte per location (byte of word i -> 4200h + i), sets the
// locations the file leaves out to FFh (an erased cell) and clears the
// upper half of the range to FFh. Returns true when it did so; a file in the
// one-byte layout (or without EEPROM data) is left alone. `loadStart` is
// the load offset the HEX reader added (a load placed above 4200h is never
// the assembler's layout).
// With `onlyIfUnchanged`, nothing happens unless the buffer still holds
// every byte the file set in that range (the file was loaded earlier and
// the buffer may have changed since).
// The buffer must hold 4200h + 2 x dataBytes bytes (else nothing happens).
bool PackAssemblerEeprom(std::span<uint8_t> buffer, const std::map<uint32_t, uint8_t>& stored, int dataBytes, uint32_t loadStart = 0,
                         bool onlyIfUnchanged = false);

// The side-file name: the data file's extension replaced by `extension`
// (".CON"), or appended when the name has none.
std::string SideFileName(const std::string& dataFile, const std::string& extension);

}  // namespace pic
