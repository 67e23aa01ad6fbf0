#pragma once
// The ".MDT" side file of the parallel MDT windows, beside the data file:
// the option settings (not the configuration word), written when the
// window closes and read when it is made. Raw characters, no line end:
//   0 Sec ("1" ticked, "0" not), 1 WDT, 2 WDT again (a placeholder the
//   reader skips), 3 "0" + the oscillator item ("/" for none),
//   TMdt20xx: 4 "0" + the start-up item, 5-8 the user ID's first four
//   characters (00h where it is shorter) — nine characters;
//   TMdt2051x: 4-7 the user ID — eight characters.
// Each window reads only a file in exactly its own layout
// (families/common/SideFile.h): the reader takes Sec, WDT and the
// oscillator item (TMdt20xx also the start-up item); the user ID is not
// read back. A file of the other window, or any other file of that name,
// leaves the options as the form has them. The characters alone, no line
// after them: the length tells the two windows' files apart. Plain C++.
#include <optional>
#include <string>

#include "families/common/SideFile.h"
#include "families/mcu_other/MdtRows.h"

namespace mcu_other {

inline constexpr const char* kMdtExtension = ".MDT";

struct MdtSideSettings {
  std::optional<bool> sec, wdt;
  std::optional<int> oscillator;  // RadioGroup1 item, -1 none
  std::optional<int> startUp;     // RadioGroup2 item (TMdt20xx), -1 none
  std::string userId;             // written only
};

// The window's layout.
family::SideFileFormat MdtFormat(MdtKind kind);
std::string EncodeMdtFile(MdtKind kind, const MdtSideSettings& settings);
// The settings of a body in the window's layout.
MdtSideSettings DecodeMdtFile(MdtKind kind, const std::string& body);

// The settings of the data file's ".MDT" when it is the window's own.
std::optional<MdtSideSettings> ReadMdtFile(MdtKind kind, const std::string& dataFile);
// Writes it unless a file there is not the window's: then the status line
// to show.
std::optional<std::string> SaveMdtFile(MdtKind kind, const std::string& dataFile, const MdtSideSettings& settings);

}  // namespace mcu_other
