// The ".EMC" and ".c48" side files.
#include "families/mcu_other/Em78SideFiles.h"

#include <array>

namespace mcu_other {

family::SideFileFormat EmcFormat() {
  return {.extension = kEmcExtension, .mode = family::SideFileMode::Raw, .body = family::Repeat(family::ByteSet::Any(), 2)};
}

family::SideFileFormat Em78p458Format() { return family::C48Format(kEm78p458FormName, size_t(kC48Rows)); }

std::optional<uint16_t> ReadEmcFile(const std::string& dataFile) {
  const auto body = family::ReadOwnSideFile(dataFile, EmcFormat());
  if (!body) return std::nullopt;
  return uint16_t((*body)[0] << 8 | (*body)[1]);
}

std::optional<std::string> SaveEmcFile(const std::string& dataFile, uint16_t word) {
  const std::array<uint8_t, 2> bytes = {uint8_t(word >> 8), uint8_t(word & 0xFF)};
  return family::SaveSideFile(dataFile, EmcFormat(), bytes);
}

}  // namespace mcu_other
