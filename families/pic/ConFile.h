#pragma once
// The ".CON" (and ".fee") side file of the 14-bit and 12-bit PIC windows:
// its layouts for families/common/SideFile.h and the bytes of the box form.
// Plain C++.
#include <string>

#include "families/common/SideFile.h"
#include "families/pic/ConfigWord.h"

namespace pic {

// The ".CON" side file (families/common/SideFile.h, text mode) in its
// three layouts, each file under the class name of the window that wrote
// it (`window`); a window takes only its own:
// - the box form of the fixed windows, 8 bytes: boxes 1-3 as '1'/'0',
//   '0' + the oscillator item ('0'-'7'), the first four characters of the
//   ID text (zero bytes for missing ones);
// - the PIC16C505 window's, 11 bytes: boxes 1-7 as '1'/'0', four ID
//   characters;
// - the word form of the list-driven windows, 2 bytes: the configuration
//   word's high byte, then its low byte (the ".fee" file of the PIC16F
//   list window holds the same two bytes).
// An older file without the window's name is taken in the box forms (whose
// boxes mean the same in every window of the form) and in the ".fee" file
// (one window's); the word-form ".CON" means other bits in each window
// that writes it, so no window takes one without its name.
family::SideFileFormat ConBoxFormat(const std::string& window);
family::SideFileFormat ConSevenBoxFormat(const std::string& window);
family::SideFileFormat ConWordFormat(const std::string& window, const char* extension = ".CON");

std::string ConFileBytes(const ConfigBoxes& boxes, const std::string& idText);
// Applies a box-form ".CON" body: a box is ticked when its byte is '1'; the
// oscillator takes byte 3 minus '0' when that is an item of the window's
// `oscillatorItems` (another item leaves it as it was). Bytes that are not
// exactly the box form change nothing (false).
bool ApplyConFile(const std::string& bytes, ConfigBoxes& boxes, int oscillatorItems = 4);

}  // namespace pic
