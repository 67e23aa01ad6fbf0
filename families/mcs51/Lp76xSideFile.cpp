// The P87LP76x ".cfg" side file (see Lp76xSideFile.h).
#include "families/mcs51/Lp76xSideFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "families/common/SideFile.h"
#include "platform/FileRead.h"

namespace mcs51 {

namespace {

constexpr uint64_t kSideFileBytes = 2;

}  // namespace

std::optional<uint16_t> ReadLp76xSideFile(const std::string& dataFile) {
  if (dataFile.empty()) return std::nullopt;
  std::string bytes;
  // One byte more than the file should hold tells a longer file apart.
  if (platform::ReadFilePrefix(family::SideFileName(dataFile, kLp76xSideExtension), kSideFileBytes + 1, bytes) !=
          platform::ReadFailure::None ||
      bytes.size() != kSideFileBytes)
    return std::nullopt;
  return uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]));
}

SideFileWrite WriteLp76xSideFile(const std::string& dataFile, uint16_t word) {
  if (dataFile.empty()) return SideFileWrite::NoDataFile;
  namespace fs = std::filesystem;
  const std::string path = family::SideFileName(dataFile, kLp76xSideExtension);
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return SideFileWrite::NotOurs;
    const uintmax_t size = fs::file_size(path, ec);
    if (ec || size != kSideFileBytes) return SideFileWrite::NotOurs;
  }
  // A temporary name of our own beside it ("x" never opens a file that
  // exists), then the rename over the old file.
  std::string temp;
  std::FILE* out = nullptr;
  for (int n = 0; n < 100 && !out; ++n) {
    temp = path + ".tmp" + (n ? std::to_string(n) : std::string());
    out = std::fopen(temp.c_str(), "wbx");
  }
  if (!out) return SideFileWrite::Failed;
  const unsigned char bytes[2] = {uint8_t(word >> 8), uint8_t(word)};
  const bool written = std::fwrite(bytes, 1, 2, out) == 2;
  if (std::fclose(out) != 0 || !written) {
    std::remove(temp.c_str());
    return SideFileWrite::Failed;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return SideFileWrite::Failed;
  }
  return SideFileWrite::Written;
}

}  // namespace mcs51
