// The ".CON" side file's layouts and box-form bytes.
#include "families/pic/ConFile.h"

#include <cstddef>
#include <span>
#include <string_view>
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

namespace {

// A box-form byte that ticks nothing.
void Untick(std::vector<uint8_t>& body, size_t at) { body.at(at) = '0'; }

}  // namespace

family::SideFileFormat ConBoxFormat(const std::string& window) {
  std::vector<family::ByteSet> body = family::Repeat(family::Flag(), 3);
  body.push_back(family::ByteSet::Range('0', '7'));
  for (int i = 0; i < 4; ++i) body.push_back(family::ByteSet::Any());
  // Box 1 is the code protection ("加密位").
  return {.extension = ".CON", .mode = family::SideFileMode::Text, .owner = window, .formerOwner = window,
          .body = body, .unknownWriter = [](std::vector<uint8_t>& b) { Untick(b, 0); }};
}

family::SideFileFormat ConSevenBoxFormat(const std::string& window) {
  std::vector<family::ByteSet> body = family::Repeat(family::Flag(), 7);
  for (int i = 0; i < 4; ++i) body.push_back(family::ByteSet::Any());
  // Boxes 5 ("CP 加密") and 7 ("CP (Bit6-11)").
  return {.extension = ".CON", .mode = family::SideFileMode::Text, .owner = window, .formerOwner = window,
          .body = body, .unknownWriter = [](std::vector<uint8_t>& b) {
            Untick(b, 4);
            Untick(b, 6);
          }};
}

family::SideFileFormat ConWordFormat(const std::string& window, uint16_t protection, const char* extension) {
  const bool con = std::string_view(extension) == ".CON";
  family::SideFileFormat f = {.extension = extension, .mode = family::SideFileMode::Text, .formerOwner = window,
                              .body = family::Repeat(family::ByteSet::Any(), 2)};
  if (con) {
    f.owner = window;
    // A ticked box is a bit at 0: the protection bits read as 1.
    f.unknownWriter = [protection](std::vector<uint8_t>& b) {
      b.at(0) = uint8_t(b.at(0) | (protection >> 8));
      b.at(1) = uint8_t(b.at(1) | (protection & 0xFF));
    };
  }
  return f;
}

bool IsProtectionName(std::string_view name) { return name.starts_with("CP") || name.starts_with("WRT"); }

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
