// The ".CON" side file's layouts and box-form bytes.
#include "families/pic/ConFile.h"

#include <span>
#include <vector>

namespace pic {

std::string ConFileBytes(const ConfigBoxes& b, const std::string& idText) {
  std::string bytes;
  bytes += b.codeProtect ? '1' : '0';
  bytes += b.watchdog ? '1' : '0';
  bytes += b.powerUpTimer ? '1' : '0';
  bytes += char('0' + b.oscillator);
  for (size_t i = 0; i < 4; ++i) bytes += i < idText.size() ? idText[i] : '\0';
  return bytes;
}

family::SideFileFormat ConBoxFormat(const std::string& window) {
  std::vector<family::ByteSet> body = family::Repeat(family::Flag(), 3);
  body.push_back(family::ByteSet::Range('0', '7'));
  for (int i = 0; i < 4; ++i) body.push_back(family::ByteSet::Any());
  return {.extension = ".CON", .mode = family::SideFileMode::Text, .owner = window, .takesUntagged = true, .body = body};
}

family::SideFileFormat ConSevenBoxFormat(const std::string& window) {
  std::vector<family::ByteSet> body = family::Repeat(family::Flag(), 7);
  for (int i = 0; i < 4; ++i) body.push_back(family::ByteSet::Any());
  return {.extension = ".CON", .mode = family::SideFileMode::Text, .owner = window, .takesUntagged = true, .body = body};
}

family::SideFileFormat ConWordFormat(const std::string& window, const char* extension) {
  return {.extension = extension, .mode = family::SideFileMode::Text, .owner = window,
          .takesUntagged = std::string(extension) == ".fee", .body = family::Repeat(family::ByteSet::Any(), 2)};
}

bool ApplyConFile(const std::string& bytes, ConfigBoxes& b, int oscillatorItems) {
  if (!ConBoxFormat("").Accepts(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))) return false;
  b.codeProtect = bytes[0] == '1';
  b.watchdog = bytes[1] == '1';
  b.powerUpTimer = bytes[2] == '1';
  const int osc = bytes[3] - '0';
  if (osc < oscillatorItems) b.oscillator = osc;
  return true;
}

}  // namespace pic
