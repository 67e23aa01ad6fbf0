// The P87LP76x ".cfg" side file (see Lp76xSideFile.h).
#include "families/mcs51/Lp76xSideFile.h"

#include "families/common/SideFile.h"

namespace mcs51 {

family::SideFileFormat Lp76xSideFormat() {
  // The two bytes alone: no other window writes a ".cfg". The version
  // before put the window's class on a line in front of them.
  return {.extension = kLp76xSideExtension, .mode = family::SideFileMode::Raw, .formerOwner = "TPhi87lpx",
          .body = family::Repeat(family::ByteSet::Any(), 2)};
}

std::optional<uint16_t> ReadLp76xSideFile(const std::string& dataFile) {
  const auto body = family::ReadOwnSideFile(dataFile, Lp76xSideFormat());
  if (!body) return std::nullopt;
  return uint16_t((*body)[0] << 8 | (*body)[1]);
}

SideFileWrite WriteLp76xSideFile(const std::string& dataFile, uint16_t word) {
  const uint8_t bytes[2] = {uint8_t(word >> 8), uint8_t(word)};
  switch (family::WriteSideFile(dataFile, Lp76xSideFormat(), bytes)) {
    case family::SideFileWrite::Written: return SideFileWrite::Written;
    case family::SideFileWrite::NoDataFile: return SideFileWrite::NoDataFile;
    case family::SideFileWrite::Foreign: return SideFileWrite::NotOurs;
    case family::SideFileWrite::Failed: break;
  }
  return SideFileWrite::Failed;
}

}  // namespace mcs51
