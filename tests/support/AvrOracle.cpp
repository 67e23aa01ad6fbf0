// Readers of avrdude.conf and avr-libc io headers for the oracle tests.
//
// Each file is read and parsed once per process: the table tests ask for
// the same parts and headers again and again (every row of every window),
// and std::regex over a whole header costs seconds in the sanitizer build.
// The searches run only over the lines that can match them (a `#define`
// line naming what is searched for); each pattern is compiled once.
#include "support/AvrOracle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "support/ProcessMemo.h"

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
  static std::map<std::string, std::regex> patterns;
  auto it = patterns.find(key);
  if (it == patterns.end())
    it = patterns.emplace(key, std::regex("\\n\\s*" + key + "\\s*=\\s*(0x[0-9a-fA-F]+|[0-9]+)\\s*;")).first;
  std::smatch m;
  if (std::regex_search(block, m, it->second)) return Number(m[1]);
  return -1;
}

std::optional<AvrdudePart> ParseAvrdudePart(const std::string& conf, const std::string& desc) {
  const size_t at = conf.find("desc                   = \"" + desc + "\";");
  const size_t descAt = at != std::string::npos ? at : conf.find("desc = \"" + desc + "\";");
  if (descAt == std::string::npos) return std::nullopt;
  const size_t start = conf.rfind("\npart", descAt);
  size_t end = conf.find("\npart", descAt);
  const std::string part = conf.substr(start, end == std::string::npos ? std::string::npos : end - start);
  AvrdudePart r;
  std::smatch m;
  static const std::regex sig("signature\\s*=\\s*(0x[0-9a-fA-F]+)\\s+(0x[0-9a-fA-F]+)\\s+(0x[0-9a-fA-F]+)");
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

// The first match of `re` on a `#define` line that names `key`.
bool SearchDefines(const std::vector<std::string>& defines, const char* key, const std::regex& re, std::smatch& m) {
  for (const std::string& line : defines)
    if (line.find(key) != std::string::npos && std::regex_search(line, m, re)) return true;
  return false;
}

std::optional<AvrLibcPart> ParseAvrLibcHeader(const std::string& text) {
  if (text.empty()) return std::nullopt;
  // Every pattern below begins with "#define": no other line can match.
  std::vector<std::string> defines;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.find("#define") != std::string::npos) defines.push_back(line);
  AvrLibcPart r;
  std::smatch m;
  static const std::regex signature[3] = {std::regex("#define\\s+SIGNATURE_0\\s+(0x[0-9a-fA-F]+)"),
                                          std::regex("#define\\s+SIGNATURE_1\\s+(0x[0-9a-fA-F]+)"),
                                          std::regex("#define\\s+SIGNATURE_2\\s+(0x[0-9a-fA-F]+)")};
  static const char* const signatureKey[3] = {"SIGNATURE_0", "SIGNATURE_1", "SIGNATURE_2"};
  for (int i = 0; i < 3; ++i)
    if (SearchDefines(defines, signatureKey[i], signature[i], m)) r.signature[size_t(i)] = Number(m[1]);
  static const std::regex flashEnd("#define\\s+FLASHEND\\s+(0x[0-9a-fA-F]+)");
  static const std::regex e2End("#define\\s+E2END\\s+(0x[0-9a-fA-F]+)");
  static const std::regex e2PageSize("#define\\s+E2PAGESIZE\\s+([0-9]+)");
  if (SearchDefines(defines, "FLASHEND", flashEnd, m)) r.flashEnd = Number(m[1]);
  if (SearchDefines(defines, "E2END", e2End, m)) r.e2End = Number(m[1]);
  if (SearchDefines(defines, "E2PAGESIZE", e2PageSize, m)) r.e2PageSize = Number(m[1]);
  static const std::regex fuse("#define\\s+FUSE_([A-Z0-9]+)\\s+(?:\\(unsigned char\\))?~_BV\\((\\d+)\\)");
  for (const std::string& line : defines) {
    if (line.find("FUSE_") == std::string::npos) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), fuse); it != std::sregex_iterator(); ++it)
      r.fuseBits[(*it)[1]] = std::stoi((*it)[2]);
  }
  size_t byte = 0;
  static const std::regex defaultLine("#define\\s+[LHE]?FUSE_DEFAULT\\s+(.*)");
  static const std::regex literal("\\((0x[0-9a-fA-F]+)\\)");
  static const std::regex named("FUSE_([A-Z0-9]+)");
  for (const std::string& line : defines) {
    if (byte >= 3) break;
    if (line.find("FUSE_") == std::string::npos) continue;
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
  static const char* const lockSets[3] = {"__LOCK_BITS_EXIST", "__BOOT_LOCK_BITS_0_EXIST", "__BOOT_LOCK_BITS_1_EXIST"};
  static const std::regex lockSet[3] = {std::regex("#define\\s+__LOCK_BITS_EXIST\\b"),
                                        std::regex("#define\\s+__BOOT_LOCK_BITS_0_EXIST\\b"),
                                        std::regex("#define\\s+__BOOT_LOCK_BITS_1_EXIST\\b")};
  for (int i = 0; i < 3; ++i)
    if (SearchDefines(defines, lockSets[i], lockSet[i], m)) r.lockBitCount += 2;
  return r;
}

}  // namespace

std::string AvrdudeConfPath() {
  for (const char* p : {"/etc/avrdude.conf", "/usr/share/avrdude/avrdude.conf", "/usr/local/etc/avrdude.conf"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

std::optional<AvrdudePart> FindAvrdudePart(const std::string& desc) {
  static ProcessMemo<std::optional<AvrdudePart>> parts;
  return parts.Get(desc, [&]() -> std::optional<AvrdudePart> {
    static const std::string conf = [] {
      const std::string path = AvrdudeConfPath();
      return path.empty() ? std::string() : Slurp(path);
    }();
    if (conf.empty()) return std::nullopt;
    return ParseAvrdudePart(conf, desc);
  });
}

std::optional<AvrLibcPart> ReadAvrLibcHeader(const std::string& fileName) {
  static ProcessMemo<std::optional<AvrLibcPart>> headers;
  return headers.Get(fileName, [&] { return ParseAvrLibcHeader(Slurp("/usr/lib/avr/include/avr/" + fileName)); });
}

}  // namespace testsupport
