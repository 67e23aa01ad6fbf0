#pragma once
// The ".cfg" side file of the P87LP76x window: the configuration word
// beside the data file, two raw bytes, the high byte first, read and
// written through families/common/SideFile.h. The window reads it once when
// it is made and writes it when it closes, but only a file that is its
// own: a name of the data file is needed, a file of that name that is not
// exactly two bytes long (or not a plain file; the previous version's file,
// the window's class on a line and then the two bytes, is still taken) is
// somebody else's and stays as it is, and the new file replaces the old one
// through a temporary file, so a failed write leaves the old word whole.
// Plain C++.
#include <cstdint>
#include <optional>
#include <string>

#include "families/common/SideFile.h"

namespace mcs51 {

inline constexpr const char* kLp76xSideExtension = ".cfg";

family::SideFileFormat Lp76xSideFormat();

// The word of the side file beside `dataFile`; nothing without a data file
// name or when the file is missing, not a plain file or not two bytes long.
std::optional<uint16_t> ReadLp76xSideFile(const std::string& dataFile);

enum class SideFileWrite {
  Written,
  NoDataFile,  // no data file named: nothing written
  NotOurs,     // a file of that name that is not a two-byte side file: left alone
  Failed,      // the file could not be written (the old one, if any, is whole)
};
SideFileWrite WriteLp76xSideFile(const std::string& dataFile, uint16_t word);

}  // namespace mcs51
