// Case-insensitive lookup under the program directory.
#include "platform/Paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {
std::string& Dir() {
  static std::string dir = "./";
  return dir;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

const std::string& ProgramDir() { return Dir(); }

void SetProgramDir(const std::string& dir) {
  std::string d = dir.empty() ? std::string("./") : dir;
  if (d.back() != '/') d += '/';
  Dir() = d;
}

void InitProgramDirFromCwd() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  SetProgramDir(ec ? std::string("./") : cwd.string());
}

std::optional<std::string> FindNoCase(const std::string& base, const std::string& relative) {
  std::string rel = relative;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  fs::path current = base.empty() ? fs::path(".") : fs::path(base);
  size_t pos = 0;
  std::error_code ec;
  while (pos <= rel.size()) {
    size_t slash = rel.find('/', pos);
    std::string part = rel.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    pos = (slash == std::string::npos) ? rel.size() + 1 : slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;  // never climb out of the base
    fs::path exact = current / part;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    bool found = false;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (EqualNoCase(it->path().filename().string(), part)) {
        current = it->path();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  if (!fs::exists(current, ec)) return std::nullopt;
  return current.string();
}

std::string ProgramPath(const std::string& relative) {
  if (auto found = FindNoCase(ProgramDir(), relative)) return *found;
  std::string rel = relative;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  return ProgramDir() + rel;
}

bool ProgramFileExists(const std::string& relative) { return FindNoCase(ProgramDir(), relative).has_value(); }

std::string UpperExtension(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (auto& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace platform
