#pragma once
// The ".CON" (and ".fee") side file of the 14-bit and 12-bit PIC windows:
// its layouts for families/common/SideFile.h and the bytes of the box form.
// Plain C++.
#include <cstdint>
#include <string>
#include <string_view>

#include "families/common/SideFile.h"
#include "families/pic/ConfigWord.h"

namespace pic {

// The ".CON" side file (families/common/SideFile.h, text mode) in its
// three layouts:
// - the box form of the fixed windows, 8 bytes: boxes 1-3 as '1'/'0',
//   '0' + the oscillator item ('0'-'7'), the first four characters of the
//   ID text (zero bytes for missing ones);
// - the PIC16C505 window's, 11 bytes: boxes 1-7 as '1'/'0', four ID
//   characters;
// - the word form of the list-driven windows, 2 bytes: the configuration
//   word's high byte, then its low byte (the ".fee" file of the PIC16F
//   list window holds the same two bytes).
// Several windows write each ".CON" layout, and the word's bits mean other
// options in each: the writing window's class follows the bytes on a line
// of its own, and a window takes only a file with its own class there or
// with none. A file without it (an earlier version's, another tool's) has
// no protection box ticked from it: the box form's "加密" boxes stay
// unticked, the word's bits in `protection` (the code- and write-protect
// bits of the window's parts) read as not programmed. The ".fee" file is
// one window's: its two bytes alone.
family::SideFileFormat ConBoxFormat(const std::string& window);
family::SideFileFormat ConSevenBoxFormat(const std::string& window);
family::SideFileFormat ConWordFormat(const std::string& window, uint16_t protection, const char* extension = ".CON");
// The configuration-bit names of the code-, data- and write-protect bits
// ("CP", "CP0", "CP1", "CPD", "WRT", "WRT0", "WRT1"): the boxes a file of
// an unknown writer never ticks.
bool IsProtectionName(std::string_view name);

std::string ConFileBytes(const ConfigBoxes& boxes, const std::string& idText);
// Applies a box-form ".CON" body: a box is ticked when its byte is '1'; the
// oscillator takes byte 3 minus '0' when that is an item of the window's
// `oscillatorItems` (another item leaves it as it was). Bytes that are not
// exactly the box form change nothing (false).
bool ApplyConFile(const std::string& bytes, ConfigBoxes& boxes, int oscillatorItems = 4);

}  // namespace pic
