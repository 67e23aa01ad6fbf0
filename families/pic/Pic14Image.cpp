// 14-bit PIC buffer image, assembler EEPROM layout and the side-file name.
#include "families/pic/Pic14Image.h"

#include <algorithm>

#include "buffer/DataBuffer.h"
#include "families/common/SideFile.h"

namespace pic {

uint16_t BufferWord(std::span<const uint8_t> buffer, uint32_t index) {
  if (buffer.size() < 2 || index > buffer.size() - 2) return 0x3FFF;
  return uint16_t(buffer[index] | (buffer[index + 1] << 8));
}

void MaskProgramImage(std::span<uint8_t> buffer, uint32_t lastIndex) {
  if (buffer.empty()) return;
  const uint64_t last = std::min<uint64_t>(lastIndex, buffer.size() - 1);
  for (uint64_t i = 1; i <= last; i += 2) buffer[i] &= 0x3F;
}

bool PackAssemblerEeprom(std::span<uint8_t> buffer, const std::map<uint32_t, uint8_t>& stored, int dataBytes, uint32_t loadStart,
                         bool onlyIfUnchanged) {
  if (dataBytes <= 0 || loadStart > kDataEepromBase) return false;
  if (buffer.size() < kDataEepromBase + 2 * uint64_t(std::min(dataBytes, 256))) return false;
  const uint32_t first = kDataEepromBase;
  const uint32_t last = first + 2 * uint32_t(std::min(dataBytes, 256)) - 1;
  std::map<uint32_t, uint8_t> bytes(stored.lower_bound(first), stored.upper_bound(last));
  if (bytes.empty()) return false;
  for (const auto& [a, v] : bytes)
    if (((a - first) & 1) != 0 && v != 0) return false;  // one-byte layout
  if (onlyIfUnchanged)
    for (const auto& [a, v] : bytes)
      if (buffer[a] != v) return false;
  dataBytes = std::min(dataBytes, 256);
  for (int i = 0; i < dataBytes; ++i) {
    auto it = bytes.find(first + 2 * uint32_t(i));
    buffer[kDataEepromBase + uint32_t(i)] = it == bytes.end() ? 0xFF : it->second;
  }
  for (int i = dataBytes; i < 2 * dataBytes; ++i) buffer[kDataEepromBase + uint32_t(i)] = 0xFF;
  return true;
}

std::string SideFileName(const std::string& dataFile, const std::string& extension) {
  return family::SideFileName(dataFile, extension);
}

}  // namespace pic
