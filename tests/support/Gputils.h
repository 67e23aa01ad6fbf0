#pragma once
// gputils as an independent oracle for the PIC tests: gpasm's processor
// summary (gpasm -s -p <part>), the symbols of its processor headers
// (p16f84a.inc ...) and HEX files it assembles from a few lines of source.
// Every helper answers "nothing" when gputils is not installed, so the
// tests that use them skip cleanly.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// True when gpasm can be run.
bool GputilsAvailable();

struct GpasmSummary {
  int programWords = 0;      // "Program Size : 1024 words"
  int eepromFirst = -1;      // "EEPROM Range : 0x2100 - 0x213F" (word addresses)
  int eepromLast = -1;
  // "Config Word : address = 0x300001, mask = 0x27": the implemented bits by address.
  std::map<uint32_t, uint32_t> configMasks;
};
// gpasm -s -p <part> ("16f84a"); nothing when gpasm is absent, says nothing
// or does not know the part.
std::optional<GpasmSummary> GpasmPartSummary(const std::string& part);

// The "NAME EQU H'xxxx'" symbols of the processor header p<part>.inc.
std::map<std::string, uint32_t> GpasmHeaderSymbols(const std::string& part);

// Assembles `source` for `part` in `dir` as INHX8M (or `format`: "inhx32"
// for the PIC18's configuration and ID addresses above 64 KB) and returns
// the path of the HEX file; nothing when gpasm is absent or fails.
std::optional<std::string> GpasmAssemble(const std::string& dir, const std::string& part, const std::string& source,
                                         const std::string& format = "inhx8m");

}  // namespace testsupport
