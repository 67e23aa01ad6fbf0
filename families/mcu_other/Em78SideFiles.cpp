// The ".EMC" and ".c48" side files.
#include "families/mcu_other/Em78SideFiles.h"

#include <array>
#include <vector>

namespace mcu_other {

family::SideFileFormat EmcFormat(const std::string& window) {
  // A file of an unknown writer never ticks "加密位PTB" (bit 9: 0 = ticked).
  return {.extension = kEmcExtension, .mode = family::SideFileMode::Raw, .owner = window, .formerOwner = window,
          .body = family::Repeat(family::ByteSet::Any(), 2),
          .unknownWriter = [](std::vector<uint8_t>& b) { b.at(0) = uint8_t(b.at(0) | (kEmcProtectBit >> 8)); }};
}

family::SideFileFormat Em78p458Format() { return family::C48Format(kEm78p458FormName, size_t(kC48Rows)); }

std::optional<uint16_t> ReadEmcFile(const std::string& dataFile, const std::string& window, std::string& note) {
  const auto body = family::ReadOwnSideFile(dataFile, EmcFormat(window), note);
  if (!body) return std::nullopt;
  return uint16_t((*body)[0] << 8 | (*body)[1]);
}

std::optional<std::string> SaveEmcFile(const std::string& dataFile, const std::string& window, uint16_t word) {
  const std::array<uint8_t, 2> bytes = {uint8_t(word >> 8), uint8_t(word & 0xFF)};
  return family::SaveSideFile(dataFile, EmcFormat(window), bytes);
}

}  // namespace mcu_other
