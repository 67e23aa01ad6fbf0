// The 5 V XC9500 window's address table for the simulator; see
// AddressTableWriter.h.
#include "sim/tool/AddressTableWriter.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "families/pld/Xc95AddressTable.h"
#include "sim/Xc9500Chip.h"

namespace simtool {

std::string Xc9536Svf() {
  // The part the simulator seats as "XC9536": what its model holds.
  const sim::Xc9500Chip chip(sim::kXc9536Part);
  std::ostringstream out;
  out << "// Marlix stand-in: ISP vectors of our own for the simulated XC9536\n"
         "TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\n"
         "SIR 8 TDI (e8);\nSDR 6 TDI (05);\n"
         "// fpgm: one scan per main-area address, the strobe on the last column\n"
         "SIR 8 TDI (ea);\n";
  bool first = true;
  for (int f = 0; f < chip.part().fbs; ++f)
    for (int r = 0; r < chip.rows(); ++r)
      for (int c = 0; c < sim::xc9500::kColumns; ++c) {
        // 5 V address: bits 13-16 the block, 12 the area (0: main), 5-11
        // the row, 3-4 column / 5, 0-2 column % 5; the scan: valid (and the
        // strobe on the row's last column), eight data bits, the address.
        const uint32_t address = uint32_t(f) << 13 | uint32_t(r) << 5 | uint32_t(c / 5) << 3 | uint32_t(c % 5);
        const bool last = c == sim::xc9500::kColumns - 1;
        const uint32_t value = address << 10 | 0xFFu << 2 | (last ? 3u : 1u);
        char line[64];
        std::snprintf(line, sizeof line, "SDR 27 TDI (%08x) SMASK (07ffffff);\n", value);
        if (!first) out << "RUNTEST 1000 TCK;\n";
        out << line;
        first = false;
      }
  out << "RUNTEST 1000 TCK;\nSIR 8 TDI (f0);\nRUNTEST 100 TCK;\n";
  return out.str();
}

AddressTableFiles WriteXc9536AddressTable(const std::string& programDir) {
  AddressTableFiles out;
  const std::string folder = pld::AddressTableFolder(programDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (auto table = ExistingFile(folder, pld::kAddressTableFile)) {
    out.table = NewFile::Kept;
    out.tablePath = *table;
    return out;
  }
  // The table comes from the SVF beside it: the folder's own where it has
  // one, ours otherwise.
  std::string svf;
  out.svf = WriteNewFile(folder, pld::kAddressTableSvf, Xc9536Svf(), &out.svfPath);
  if (*out.svf == NewFile::Failed) {
    out.problem = "cannot write " + out.svfPath;
    return out;
  }
  if (*out.svf == NewFile::Written) {
    svf = Xc9536Svf();
  } else {
    std::ifstream in(out.svfPath, std::ios::binary);
    if (!in.is_open()) {
      out.problem = "cannot read " + out.svfPath;
      return out;
    }
    std::ostringstream text;
    text << in.rdbuf();
    svf = text.str();
  }
  // The table as the window's "MakeAddrTAb" builds it from that file.
  std::vector<std::string> lines;
  std::istringstream in(svf);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<uint32_t> entries = pld::BuildAddressTable(lines);
  if (entries.empty()) {
    out.problem = out.svfPath + " holds no programming addresses to build the table from";
    return out;
  }
  const std::vector<uint8_t> bytes = pld::EncodeAddressTable(entries);
  out.table = WriteNewFile(folder, pld::kAddressTableFile,
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &out.tablePath);
  if (out.table == NewFile::Failed) out.problem = "cannot write " + out.tablePath;
  return out;
}

}  // namespace simtool
