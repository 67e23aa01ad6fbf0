// Stand-in FPGA image generator (see StandInImages.h).
#include "support/StandInImages.h"

#include <filesystem>
#include <fstream>

#include "sim/ImageTag.h"

namespace testsupport {

std::string StandInImage(const std::string& name, size_t dataBytes, size_t headerBytes) {
  std::string base = name;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".bit") == 0) base.resize(base.size() - 4);
  std::string header;
  for (size_t i = 0; i < headerBytes; ++i) header += static_cast<char>(0x20 + (i % 0x50));  // never 0xFF
  std::string data;
  data += static_cast<char>(0xFF);
  data += sim::ImageTagPrefix;
  data += base;
  data += '\0';
  for (size_t i = 0; data.size() < dataBytes; ++i) data += static_cast<char>(0x10 + i % 0xE0);  // 0x10..0xEF
  if (data.size() > dataBytes) data.resize(dataBytes);
  return header + data;
}

std::string WriteStandInImage(const std::string& programDir, ProgrammerModel model, const std::string& name,
                              size_t dataBytes, size_t headerBytes) {
  const lnk::ModelTraits& t = lnk::Traits(model);
  if (!t.hasFpga) return {};
  std::filesystem::path dir = std::filesystem::path(programDir) / t.imageFolder;
  std::filesystem::create_directories(dir);
  std::string file = name;
  if (file.find('.') == std::string::npos) file += ".bit";
  std::filesystem::path path = dir / file;
  // A new file, never written through a link another folder shares.
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::ofstream out(path, std::ios::binary);
  std::string bytes = StandInImage(name, dataBytes, headerBytes);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

void WriteBaseImages(const std::string& programDir, ProgrammerModel model) {
  for (const char* name : {"vudorur", "testpin", "chkpin"}) WriteStandInImage(programDir, model, name);
}

}  // namespace testsupport
