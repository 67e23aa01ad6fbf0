// Device list reading and the manufacturer/model scans of the selection
// dialog.
#include "app/DeviceList.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "platform/FileRead.h"

namespace app {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether `needle` occurs in `hay`, letters compared without regard to case.
bool ContainsNoCase(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  const char first = Upper(needle.front());
  for (std::size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    if (Upper(hay[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && Upper(hay[i + k]) == Upper(needle[k])) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

// Position of the first blank at or after column 4, or npos.
std::size_t BlankAfterColumn4(std::string_view line) {
  if (line.size() <= 4) return std::string_view::npos;
  return line.find(' ', 4);
}

}  // namespace

const char* DeviceListFileName(int modelOrdinal) {
  switch (modelOrdinal) {
    case 1: return "devicewux.lst";  // Wux
    case 2:                          // Werl
    case 3:                          // Xafo
    case 4: return "devicexafo.lst"; // Yomi
    case 5: return "devicezeph.lst"; // Zeph
    case 6: return "devicequib.lst"; // Quib
    default: return "devicedrux.lst"; // Drux, Sarn, Pelt, unrecognised
  }
}

bool IsSkippedLine(std::string_view piece) {
  if (piece.empty()) return true;
  unsigned char first = static_cast<unsigned char>(piece.front());
  return first == '#' || first == '/' || first == '-' || first <= 0x20;
}

std::string_view CutLine(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(piece[i]);
    if (c < 0x20 || c >= 0x80) return piece.substr(0, i);
  }
  return piece;
}

std::vector<std::string> ReadListLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    // One piece: up to and including "\n", at most kListLinePiece bytes.
    std::size_t end = start;
    while (end < bytes.size() && end - start < kListLinePiece) {
      if (bytes[end++] == '\n') break;
    }
    std::string_view piece = bytes.substr(start, end - start);
    start = end;
    if (IsSkippedLine(piece)) continue;
    lines.emplace_back(CutLine(piece));
  }
  return lines;
}

bool LineInCategory(std::string_view line, std::string_view categoryCode) {
  return categoryCode.size() >= 3 && line.size() >= 3 && line.substr(0, 3) == categoryCode.substr(0, 3);
}

std::string_view LineManufacturer(std::string_view line) {
  std::size_t blank = BlankAfterColumn4(line);
  if (blank == std::string_view::npos) return {};
  return line.substr(4, blank - 4);
}

std::string_view LineModel(std::string_view line) {
  std::string_view head = line.substr(0, line.find(','));
  std::size_t blank = BlankAfterColumn4(head);
  if (blank == std::string_view::npos) return {};
  return head.substr(blank + 1);
}

std::string_view LineParams(std::string_view line) {
  std::size_t comma = line.find(',');
  if (comma == std::string_view::npos) return kNoParams;
  return line.substr(comma + 1);
}

bool DeviceLineMatchesSearch(std::string_view line, std::string_view search) {
  if (search.empty()) return true;
  std::size_t comma = line.find(',');
  std::string_view searched = comma == std::string_view::npos ? line : line.substr(0, comma + 1);
  return ContainsNoCase(searched, search);
}

std::vector<std::string> ListManufacturers(const std::vector<std::string>& lines, std::string_view categoryCode,
                                           std::string_view search, ManufacturerScanWork* work) {
  // The set's own comparisons of two names, counted.
  struct CountedEqual {
    uint64_t* count;
    bool operator()(std::string_view a, std::string_view b) const {
      ++*count;
      return a == b;
    }
  };
  uint64_t comparisons = 0;
  std::vector<std::string> out;
  // Views into `lines`.
  std::unordered_set<std::string_view, std::hash<std::string_view>, CountedEqual> seen(
      0, std::hash<std::string_view>{}, CountedEqual{&comparisons});
  for (const std::string& line : lines) {
    if (!LineInCategory(line, categoryCode) || !DeviceLineMatchesSearch(line, search)) continue;
    std::string_view maker = LineManufacturer(line);
    if (maker.empty()) continue;
    if (seen.insert(maker).second) out.emplace_back(maker);
  }
  if (work) work->comparisons = comparisons;
  return out;
}

ModelListing ListModels(const std::vector<std::string>& lines, std::string_view categoryCode,
                        std::string_view manufacturer, std::string_view search) {
  ModelListing out;
  if (manufacturer.empty()) return out;
  for (const std::string& line : lines) {
    if (!LineInCategory(line, categoryCode) || LineManufacturer(line) != manufacturer ||
        !DeviceLineMatchesSearch(line, search))
      continue;
    std::string_view model = LineModel(line);
    if (model.empty()) continue;  // adds neither a model nor a parameter string
    if (out.models.size() >= kMaxModels) {
      ++out.notListed;
      continue;
    }
    out.models.emplace_back(model);
    out.params.emplace_back(LineParams(line));
  }
  return out;
}

std::string NotListedNotice(std::size_t notListed) {
  return "--- 另有 " + std::to_string(notListed) + " 个型号未列出, 请用\"查找\"缩小范围 ---";
}

DeviceListFile::~DeviceListFile() { Close(); }

bool DeviceListFile::Open(const std::string& path) {
  Close();
  // Only a regular file within the limit (a folder of that name is refused).
  platform::InFile probe;
  if (probe.Open(path, platform::kDeviceListLimit) != platform::ReadFailure::None) return false;
  probe.Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_) path_ = path;
  return file_ != nullptr;
}

void DeviceListFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  path_.clear();
  lines_.clear();
  cached_ = false;
  reads_ = 0;
}

const std::vector<std::string>& DeviceListFile::Lines() {
  if (!file_) {
    lines_.clear();
    cached_ = false;
    return lines_;
  }
  struct stat st {};
  long long size = -1, timeNs = -1;
  if (::fstat(fileno(file_), &st) == 0) {
    size = static_cast<long long>(st.st_size);
    timeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  if (cached_ && size == cachedSize_ && timeNs == cachedTimeNs_ && size >= 0) return lines_;
  std::rewind(file_);
  std::string bytes;
  char chunk[65536];
  std::size_t n;
  while (bytes.size() < platform::kDeviceListLimit && (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0)
    bytes.append(chunk, std::min<std::size_t>(n, std::size_t(platform::kDeviceListLimit) - bytes.size()));
  lines_ = ReadListLines(bytes);
  cached_ = true;
  cachedSize_ = size;
  cachedTimeNs_ = timeNs;
  ++reads_;
  return lines_;
}

}  // namespace app
