// Readers of avrdude.conf and avr-libc io headers for the oracle tests.
#include "support/AvrOracle.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace testsupport {

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Number(const std::string& text) { return int(std::stol(text, nullptr, 0)); }

// The block of one memory ("flash", "eeprom") inside a part block.
std::string MemoryBlock(const std::string& part, const std::string& name) {
  const std::string head = "memory \"" + name + "\"";
  const size_t at = part.find(head);
  if (at == std::string::npos) return {};
  const size_t end = part.find("\n    ;", at);
  return part.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int Field(const std::string& block, const std::string& key) {
  std::smatch m;
  const std::regex re("\\n\\s*" + key + "\\s*=\\s*(0x[0-9a-fA-F]+|[0-9]+)\\s*;");
  if (std::regex_search(block, m, re)) return Number(m[1]);
  return -1;
}

}  // namespace

std::string AvrdudeConfPath() {
  for (const char* p : {"/etc/avrdude.conf", "/usr/share/avrdude/avrdude.conf", "/usr/local/etc/avrdude.conf"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

std::optional<AvrdudePart> FindAvrdudePart(const std::string& desc) {
  const std::string path = AvrdudeConfPath();
  if (path.empty()) return std::nullopt;
  const std::string conf = Slurp(path);
  const size_t at = conf.find("desc                   = \"" + desc + "\";");
  const size_t descAt = at != std::string::npos ? at : conf.find("desc = \"" + desc + "\";");
  if (descAt == std::string::npos) return std::nullopt;
  const size_t start = conf.rfind("\npart", descAt);
  size_t end = conf.find("\npart", descAt);
  const std::string part = conf.substr(start, end == std::string::npos ? std::string::npos : end - start);
  AvrdudePart r;
  std::smatch m;
  const std::regex sig("signature\\s*=\\s*(0x[0-9a-fA-F]+)\\s+(0x[0-9a-fA-F]+)\\s+(0x[0-9a-fA-F]+)");
  if (std::regex_search(part, m, sig))
    for (int i = 0; i < 3; ++i) r.signature[size_t(i)] = Number(m[size_t(i) + 1]);
  const std::string flash = MemoryBlock(part, "flash"), eeprom = MemoryBlock(part, "eeprom");
  r.flashSize = Field(flash, "size");
  r.eepromSize = Field(eeprom, "size");
  r.flashMinWriteDelayUs = Field(flash, "min_write_delay");
  r.eepromMinWriteDelayUs = Field(eeprom, "min_write_delay");
  r.flashPageSize = std::max(0, Field(flash, "page_size"));
  r.eepromPageSize = std::max(0, Field(eeprom, "page_size"));
  r.chipErasePulseWidthMs = Field(part, "chiperasepulsewidth");
  r.programFusePulseWidthMs = Field(part, "programfusepulsewidth");
  r.chipEraseDelayUs = Field(part, "chip_erase_delay");
  r.calibrationSize = std::max(0, Field(MemoryBlock(part, "calibration"), "size"));
  return r;
}

std::optional<AvrLibcPart> ReadAvrLibcHeader(const std::string& fileName) {
  const std::string text = Slurp("/usr/lib/avr/include/avr/" + fileName);
  if (text.empty()) return std::nullopt;
  AvrLibcPart r;
  std::smatch m;
  for (int i = 0; i < 3; ++i) {
    const std::regex re("#define\\s+SIGNATURE_" + std::to_string(i) + "\\s+(0x[0-9a-fA-F]+)");
    if (std::regex_search(text, m, re)) r.signature[size_t(i)] = Number(m[1]);
  }
  if (std::regex_search(text, m, std::regex("#define\\s+FLASHEND\\s+(0x[0-9a-fA-F]+)"))) r.flashEnd = Number(m[1]);
  if (std::regex_search(text, m, std::regex("#define\\s+E2END\\s+(0x[0-9a-fA-F]+)"))) r.e2End = Number(m[1]);
  if (std::regex_search(text, m, std::regex("#define\\s+E2PAGESIZE\\s+([0-9]+)"))) r.e2PageSize = Number(m[1]);
  const std::regex fuse("#define\\s+FUSE_([A-Z0-9]+)\\s+(?:\\(unsigned char\\))?~_BV\\((\\d+)\\)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), fuse); it != std::sregex_iterator(); ++it)
    r.fuseBits[(*it)[1]] = std::stoi((*it)[2]);
  std::istringstream lines(text);
  std::string line;
  size_t byte = 0;
  const std::regex defaultLine("#define\\s+[LHE]?FUSE_DEFAULT\\s+(.*)");
  const std::regex literal("\\((0x[0-9a-fA-F]+)\\)");
  const std::regex named("FUSE_([A-Z0-9]+)");
  while (std::getline(lines, line) && byte < 3) {
    if (std::regex_search(line, m, fuse)) {
      r.fuseByteBits[byte][m[1]] = std::stoi(m[2]);
    } else if (std::regex_search(line, m, defaultLine)) {
      const std::string value = m[1];
      int v = 0xFF;
      if (std::regex_search(value, m, literal)) {
        v = Number(m[1]);
      } else {
        for (auto it = std::sregex_iterator(value.begin(), value.end(), named); it != std::sregex_iterator(); ++it)
          if (const auto bit = r.fuseByteBits[byte].find((*it)[1]); bit != r.fuseByteBits[byte].end())
            v &= ~(1 << bit->second);
          else
            v = -1;  // a name the byte does not have: no value
      }
      r.fuseDefaults[byte] = v < 0 ? -1 : v & 0xFF;
      ++byte;
    }
  }
  for (const char* lockSet : {"__LOCK_BITS_EXIST", "__BOOT_LOCK_BITS_0_EXIST", "__BOOT_LOCK_BITS_1_EXIST"})
    if (std::regex_search(text, std::regex(std::string("#define\\s+") + lockSet + "\\b"))) r.lockBitCount += 2;
  return r;
}

}  // namespace testsupport
