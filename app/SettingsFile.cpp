// The per-model settings file: formatting, parsing with range checks, and
// the file I/O around them.
#include "app/SettingsFile.h"
#include "app/Texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/FileRead.h"

namespace app {
namespace {

// File names by ProgrammerModel value; index 0 (unrecognised) and 9 (Pelt)
// have none.
constexpr const char* kFileNames[] = {
    nullptr,        // unrecognised
    "kivwux.cfg",   // Wux
    "kivwerl.cfg",  // Werl
    "kivxafo.cfg",  // Xafo
    "kivyomi.cfg",  // Yomi
    "kivzeph.cfg",  // Zeph
    "kivquib.cfg",  // Quib
    "kivdrux.cfg",  // Drux
    "kivsarn.cfg",  // Sarn
    nullptr,        // Pelt
};

// What each line holds, for messages.
constexpr const auto& kLineNames = app::texts::kSettingsLineNames;

std::string OneLine(const std::string& value) {
  std::string out = value;
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

// A decimal integer as "%d" writes it, blanks around allowed.
std::optional<int64_t> ParseDecimal(const std::string& text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digits = 0;
  int64_t value = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    if (value > (int64_t(1) << 40)) return std::nullopt;  // far beyond any field
    value = value * 10 + (text[i++] - '0');
    ++digits;
  }
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (digits == 0 || i != n) return std::nullopt;
  return negative ? -value : value;
}

// Splits into lines at LF, removing one CR before it; a last line without
// a line end counts too.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    size_t cut = end;
    if (cut > pos && bytes[cut - 1] == '\r') --cut;
    lines.push_back(bytes.substr(pos, cut - pos));
    pos = lf == std::string::npos ? bytes.size() : lf + 1;
  }
  return lines;
}

}  // namespace

std::optional<std::string> SettingsFileName(int model) {
  if (model < 0 || model >= int(std::size(kFileNames)) || !kFileNames[model]) return std::nullopt;
  return std::string(kFileNames[model]);
}

std::string FormatSettings(const SettingsRecord& r) {
  const std::string lines[15] = {
      OneLine(r.caption),
      OneLine(r.searchText),
      std::to_string(r.categoryItem),
      OneLine(r.algorithmKey),
      OneLine(r.deviceName),
      OneLine(r.fileName),
      std::to_string(r.variantIndex),
      OneLine(r.manufacturer),
      OneLine(r.categoryCode),
      std::to_string(r.manufacturerIndex),
      std::to_string(r.modelIndex),
      OneLine(r.selectedModel),
      OneLine(r.adapter),
      OneLine(r.paramString),
      std::to_string(r.endAddress),
  };
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

SettingsReadResult ParseSettings(const std::string& bytes, const SettingsRecord& defaults,
                                 uint32_t endAddressMax) {
  SettingsReadResult result;
  result.record = defaults;
  SettingsRecord& r = result.record;
  std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < 15) {
    result.problems.push_back(app::texts::kSettingsShortHead + std::to_string(lines.size()) +
                              app::texts::kSettingsShortTail);
  }

  auto problem = [&](int line, const std::string& what) {
    result.problems.push_back(app::texts::kSettingsLine + std::to_string(line) + app::texts::kSettingsLineTail + "(" +
                              kLineNames[line - 1] + "): " + what);
  };
  // Each line index is checked before use.
  auto text = [&](int line, std::string& field, size_t keep = SettingsLineMax) {
    if (size_t(line) > lines.size()) return;
    const std::string& value = lines[line - 1];
    if (value.size() > SettingsLineMax || value.find('\0') != std::string::npos) {
      problem(line, app::texts::kSettingsNotText);
      return;
    }
    field = value.substr(0, keep);
    result.present[line - 1] = true;
  };
  // Numbers the program applies: a value outside [lo, hi] is refused and
  // reported. Ignored numbers (report == false) are taken when readable.
  auto number = [&](int line, auto& field, int64_t lo, int64_t hi, bool report) {
    if (size_t(line) > lines.size()) return;
    std::optional<int64_t> v = ParseDecimal(lines[line - 1]);
    if (!v || *v < lo || *v > hi) {
      if (report) {
        std::string shown = lines[line - 1].substr(0, 40);
        problem(line, "\"" + shown + "\"" + app::texts::kSettingsNotNumberMiddle + std::to_string(lo) +
                          app::texts::kSettingsNumberTo + std::to_string(hi) + app::texts::kSettingsNumberTail);
      }
      return;
    }
    field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
    result.present[line - 1] = true;
  };

  constexpr int64_t kIntMax = 0x7fffffff, kIntMin = -kIntMax - 1;
  text(1, r.caption);
  text(2, r.searchText);
  number(3, r.categoryItem, 0, SettingsCategoryItemMax, true);
  text(4, r.algorithmKey);
  text(5, r.deviceName);
  text(6, r.fileName);
  number(7, r.variantIndex, kIntMin, kIntMax, false);
  text(8, r.manufacturer);
  text(9, r.categoryCode, SettingsCategoryCodeMax);
  number(10, r.manufacturerIndex, kIntMin, kIntMax, false);
  number(11, r.modelIndex, kIntMin, kIntMax, false);
  text(12, r.selectedModel);
  text(13, r.adapter);
  text(14, r.paramString, SettingsParamStringMax);
  number(15, r.endAddress, 0, int64_t(endAddressMax) < SettingsNoHexWindowEnd ? SettingsNoHexWindowEnd
                                                                               : int64_t(endAddressMax),
         true);
  return result;
}

std::string WriteSettingsFile(const std::string& path, const SettingsRecord& record) {
  const std::string temp = path + ".new";
  const std::string bytes = FormatSettings(record);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return app::texts::kCannotCreateFile + temp + ": " + std::strerror(errno);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return app::texts::kCannotWriteFile + temp;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    std::remove(temp.c_str());
    return app::texts::kCannotReplaceFile + path + ": " + why;
  }
  return {};
}

std::optional<std::string> ReadSettingsBytes(const std::string& path) {
  std::string bytes;
  if (platform::ReadFilePrefix(path, SettingsFileMax, bytes) != platform::ReadFailure::None) return std::nullopt;
  return bytes;
}

}  // namespace app
