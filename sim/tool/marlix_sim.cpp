// marlix-sim: what the simulated programmer knows, for trying Marlix
// without hardware.
//
//   marlix-sim images            the FPGA image files the simulator knows
//                                (every image a window loads), one a line
//   marlix-sim chips             the chip= names of the simulator's chips
//                                by family, each with the device-list lines
//                                of the window rows that program it (or
//                                that choose it and refuse it)
//   marlix-sim ic-libraries DIR  writes small logic-IC test libraries of our
//                                own (TTL74.LIB, CMOS40.LIB, CMOS45.LIB) into
//                                DIR, for the tester's simulated chips
//   marlix-sim address-table DIR the 5 V XC9500 window's address table of
//                                the simulated XC9536 (AddrTab/9536.svf and
//                                AddrTab/ADDR9536.tab) in program folder DIR
// Neither writes over a file that is there (sim/tool/NewFile.h): each
// library the folder has is left as it is, and so are its table and SVF.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sim/ChipCatalog.h"
#include "sim/Image.h"
#include "sim/tool/AddressTableWriter.h"
#include "sim/tool/IcLibraryWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: marlix-sim images | chips | ic-libraries <folder> | address-table <folder>\n");
  return 2;
}

int PrintImages() {
  for (const std::string& name : sim::RegisteredImages()) std::printf("%s\n", name.c_str());
  return 0;
}

int PrintChips() {
  std::map<std::string, std::vector<const sim::ChipEntry*>> byFamily;
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries()) byFamily[sim::ChipFamilyName(e->family)].push_back(e);
  for (const auto& [family, entries] : byFamily) {
    std::printf("%s\n", family.c_str());
    for (const sim::ChipEntry* e : entries) {
      if (e->listings.empty() && e->refusedListings.empty()) {
        std::printf("  chip=%s\n", e->part.c_str());
        continue;
      }
      for (const std::string& line : e->listings) std::printf("  chip=%-16s %s\n", e->part.c_str(), line.c_str());
      for (const std::string& line : e->refusedListings)
        std::printf("  chip=%-16s %s (its window refuses it and says why)\n", e->part.c_str(), line.c_str());
    }
  }
  return 0;
}

// What became of a file the tool would write: written, or the user's kept.
int Report(simtool::NewFile result, const std::string& what, const std::string& path) {
  switch (result) {
    case simtool::NewFile::Written:
      std::printf("%s: %s written\n", what.c_str(), path.c_str());
      return 0;
    case simtool::NewFile::Kept:
      std::printf("%s: %s is there, left as it is\n", what.c_str(), path.c_str());
      return 0;
    case simtool::NewFile::Failed:
      break;
  }
  std::fprintf(stderr, "marlix-sim: cannot write %s\n", path.c_str());
  return 1;
}

// Each library on its own: one the folder has stays, the others are written.
int WriteLibraries(const std::string& dir) {
  const char* const names[] = {"TTL74.LIB", "CMOS40.LIB", "CMOS45.LIB"};
  int failed = 0;
  for (int series = 0; series < 3; ++series) {
    std::string path;
    const simtool::NewFile result = simtool::WriteOurLibrary(dir, series, names[series], &path);
    failed |= Report(result, "IC test library of our own", path);
  }
  return failed;
}

int WriteAddressTable(const std::string& dir) {
  const simtool::AddressTableFiles files = simtool::WriteXc9536AddressTable(dir);
  if (files.svf) Report(*files.svf, "XC9500 5 V address table source", files.svfPath);
  if (!files.problem.empty()) {
    std::fprintf(stderr, "marlix-sim: no address table written: %s\n", files.problem.c_str());
    return 1;
  }
  return Report(files.table, "XC9500 5 V address table of the simulated XC9536", files.tablePath);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "images" && argc == 2) return PrintImages();
  if (command == "chips" && argc == 2) return PrintChips();
  if (command == "ic-libraries" && argc == 3) return WriteLibraries(argv[2]);
  if (command == "address-table" && argc == 3) return WriteAddressTable(argv[2]);
  return Usage();
}
