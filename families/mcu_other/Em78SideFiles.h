#pragma once
// The EM78P windows' side files beside the data file, in their layouts for
// families/common/SideFile.h:
// - ".EMC": two raw bytes, the configuration word's bits 15..8 then bits
//   7..0, then a line with the class name of the window that wrote it (the
//   EM78P156, EM78P447 and EM78P451 windows read and write it, the
//   EM78P153 window only writes it). The windows give the word's bits
//   different meanings, so a file with another window's name is not
//   taken; a file of the two bytes alone (an earlier version's, another
//   tool's) is, without its protection bit ("加密位PTB", bit 9), and is
//   written back with the name. The version before this one put the name
//   in front of the bytes: such a file is taken by its own window.
// - ".c48" (the EM78P458 window): a text file: one line holding the window's
//   form name ("Em78p458x"), then 32 bytes, byte k the value of grid row k
//   (00h or 01h). A file whose first line is another form's (a PIC18
//   window's ".c48") is not this window's.
// A file of the name in any other layout is left alone and ignored.
#include <cstdint>
#include <optional>
#include <string>

#include "families/common/SideFile.h"

namespace mcu_other {

inline constexpr const char* kEmcExtension = ".EMC";
inline constexpr const char* kEm78p458FormName = "Em78p458x";
inline constexpr int kC48Rows = 32;
// "加密位PTB" of the 156, 447 and 451 words (ticked: 0).
inline constexpr uint16_t kEmcProtectBit = 0x0200;

family::SideFileFormat EmcFormat(const std::string& window);
family::SideFileFormat Em78p458Format();

// The word of the data file's ".EMC" when it is `window`'s own; `note` the
// status line when a file there was ignored.
std::optional<uint16_t> ReadEmcFile(const std::string& dataFile, const std::string& window, std::string& note);
// Writes it unless a file there is not the window's: then the status line.
std::optional<std::string> SaveEmcFile(const std::string& dataFile, const std::string& window, uint16_t word);

}  // namespace mcu_other
