// Files the stand-in tool writes, never over a user's; see NewFile.h.
#include "sim/tool/NewFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "families/pld/Xc95AddressTable.h"

namespace simtool {

std::optional<std::string> ExistingFile(const std::string& folder, const std::string& name) {
  return pld::FindFileNoCase(folder, name);
}

NewFile WriteNewFile(const std::string& folder, const std::string& name, std::string_view bytes,
                     std::string* path) {
  if (auto there = ExistingFile(folder, name)) {
    if (path) *path = *there;
    return NewFile::Kept;
  }
  const std::string target = (std::filesystem::path(folder) / name).string();
  if (path) *path = target;
  // "x": the open fails where the file exists, whatever made it.
  std::FILE* f = std::fopen(target.c_str(), "wbx");
  if (!f) return errno == EEXIST ? NewFile::Kept : NewFile::Failed;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !written) {
    std::error_code ec;
    std::filesystem::remove(target, ec);  // ours, just made
    return NewFile::Failed;
  }
  return NewFile::Written;
}

}  // namespace simtool
