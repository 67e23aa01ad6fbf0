#pragma once
// Writes the 5 V XC9500 window's address table for trying the window on
// the simulated programmer: ISP vectors of our own ("9536.svf") built from
// the simulated XC9536's geometry (its function blocks, its rows of 15
// columns, its 17-bit row addresses), one program scan per main-area
// address, and from it, by the window's own table builder, the table
// ("ADDR9536.tab") in the folder "AddrTab" of the program folder. No vendor
// file goes into either, and neither is written over a file of the user's
// (sim/tool/NewFile.h): where the folder has a table, nothing is written;
// where it has the SVF but no table, the table is built from that SVF, as
// the window's own builder would.
#include <optional>
#include <string>

#include "sim/tool/NewFile.h"

namespace simtool {

// The SVF text of our own for the simulated XC9536.
std::string Xc9536Svf();

struct AddressTableFiles {
  std::optional<NewFile> svf;  // nothing: the table was there, the SVF not looked at
  NewFile table = NewFile::Failed;
  std::string svfPath, tablePath;
  std::string problem;  // why no table was written (empty when it was, or one was there)
};
// Writes what is missing of AddrTab/9536.svf and AddrTab/ADDR9536.tab in
// `programDir` (the folders made where missing).
AddressTableFiles WriteXc9536AddressTable(const std::string& programDir);

}  // namespace simtool
