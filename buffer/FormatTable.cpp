#include "buffer/FormatTable.h"

#include <cctype>

namespace buffer {

namespace {
// Extension with its dot (".hex"), from the last dot after the last path
// separator; "" when there is none.
std::string DotExtension(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return name.substr(dot);
}
std::string Upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

std::string FormatCode(FormatItem item) {
  return Upper(std::string(FormatItemTexts[static_cast<size_t>(item)]).substr(0, 4));
}

FormatItem FormatItemForFile(const std::string& fileName) {
  std::string ext = Upper(DotExtension(fileName).substr(0, 4));
  for (size_t i = 0; i < FormatItemTexts.size(); ++i)
    if (ext == FormatCode(static_cast<FormatItem>(i))) return static_cast<FormatItem>(i);
  return FormatItem::Bin;
}

bool IsSvfFile(const std::string& fileName) { return Upper(DotExtension(fileName)) == ".SVF"; }

}  // namespace buffer
