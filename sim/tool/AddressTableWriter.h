#pragma once
// Writes the 5 V XC9500 window's address table for trying the window on
// the simulated programmer: ISP vectors of our own ("9536.svf") built from
// the simulated XC9536's geometry (its function blocks, its rows of 15
// columns, its 17-bit row addresses), one program scan per main-area
// address, and from it, by the window's own table builder, the table
// ("ADDR9536.tab") in the folder "AddrTab" of the program folder. No vendor
// file goes into either.
#include <string>

namespace simtool {

// The SVF text of our own for the simulated XC9536.
std::string Xc9536Svf();
// Writes AddrTab/9536.svf and AddrTab/ADDR9536.tab into `programDir`
// (the folder made where missing); the table's path, or empty when a file
// could not be written.
std::string WriteXc9536AddressTable(const std::string& programDir);

}  // namespace simtool
