// What a window does not program of a HEX file.
#include "families/common/HexRecords.h"

#include <algorithm>
#include <cstdio>

#include "families/common/HexTexts.h"

namespace family {

namespace {

constexpr HexArea kPic14[] = {
    {0x4000, 0x4007, hextext::kMidrangeIds},
    {0x400E, 0x400F, hextext::kMidrangeConfig},
    {0x4010, 0x4011, hextext::kMidrangeConfig2},
    {0x4200, 0x43FF, hextext::kMidrangeEeprom},
};

constexpr HexArea kPic18[] = {
    {0x200000, 0x200007, hextext::kPic18Ids},
    {0x300000, 0x30000F, hextext::kPic18Config},
    {0xF00000, 0xF003FF, hextext::kPic18Eeprom},
};

constexpr HexArea kBaseline[] = {
    {0x1FFE, 0x1FFF, hextext::kBaselineConfig},
};

constexpr HexArea kPic17[] = {
    {0x1FC00, 0x1FC1F, hextext::kP17Config},
};

constexpr HexArea kPic30[] = {
    {0xF80000, 0xF8000D, hextext::kPic30Config},
    {0xF7F000, 0xF7FFFF, hextext::kPic30Eeprom},
};

bool Overlaps(const std::pair<uint32_t, uint32_t>& run, uint32_t first, uint32_t last) {
  return run.first <= last && run.second >= first;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%xh", v);
  return text;
}

}  // namespace

std::span<const HexArea> Pic14HexAreas() { return kPic14; }
std::span<const HexArea> Pic18HexAreas() { return kPic18; }
std::span<const HexArea> BaselineHexAreas() { return kBaseline; }
std::span<const HexArea> Pic17HexAreas() { return kPic17; }
std::span<const HexArea> Pic30HexAreas() { return kPic30; }

std::vector<std::pair<uint32_t, uint32_t>> KeptHexAreas() {
  std::vector<std::pair<uint32_t, uint32_t>> kept;
  for (const auto areas : {Pic14HexAreas(), Pic18HexAreas(), BaselineHexAreas(), Pic17HexAreas(), Pic30HexAreas()})
    for (const HexArea& a : areas) kept.emplace_back(a.first, a.last);
  for (const uint32_t id : kBaselineIdBytes) kept.emplace_back(id, id + 7);
  return kept;
}

void HexTakes::Clear() {
  areas_.clear();
  texts_.clear();
}

void HexTakes::Took(uint32_t area, std::string text) {
  areas_.push_back(area);
  texts_.push_back(std::move(text));
}

bool HexTakes::Has(uint32_t area) const { return std::find(areas_.begin(), areas_.end(), area) != areas_.end(); }

void HexTakes::Sort(std::span<const HexArea> areas, HexRecordsPlan& plan) const {
  for (const HexArea& a : areas) (Has(a.first) ? plan.taken : plan.areas).push_back(a);
}

std::string HexTakes::Text(const std::string& path) const {
  if (texts_.empty()) return {};
  const size_t slash = path.find_last_of("/\\");
  std::string text = hextext::kTakenFileHead + path.substr(slash == std::string::npos ? 0 : slash + 1) +
                     hextext::kTakenFileTail;
  for (size_t i = 0; i < texts_.size(); ++i) text += (i ? hextext::kListSeparator : "") + texts_[i];
  return text + hextext::kWrittenTail;
}

std::vector<HexArea> AreasBut(std::span<const HexArea> areas, std::initializer_list<uint32_t> taken) {
  std::vector<HexArea> left;
  for (const HexArea& a : areas)
    if (std::find(taken.begin(), taken.end(), a.first) == taken.end()) left.push_back(a);
  return left;
}

void HexBytes::Keep(const std::vector<std::pair<uint32_t, uint32_t>>& runs, std::span<const uint8_t> buffer,
                    uint32_t first, uint32_t last) {
  for (const auto& r : runs) {
    const uint32_t from = std::max(r.first, first), to = std::min(r.second, last);
    for (uint64_t a = from; a <= to && a < buffer.size(); ++a) bytes_[uint32_t(a)] = buffer[size_t(a)];
  }
}

std::optional<uint8_t> HexBytes::Byte(uint32_t address) const {
  const auto it = bytes_.find(address);
  if (it == bytes_.end()) return std::nullopt;
  return it->second;
}

std::optional<uint16_t> HexBytes::Word(uint32_t address) const {
  const auto low = Byte(address), high = Byte(address + 1);
  if (!low || !high) return std::nullopt;
  return uint16_t(*low | *high << 8);
}

bool HexBytes::Any(uint32_t first, uint32_t last) const {
  const auto it = bytes_.lower_bound(first);
  return it != bytes_.end() && it->first <= last;
}

std::string UnprogrammedHexNote(const std::vector<std::pair<uint32_t, uint32_t>>& runs, const HexRecordsPlan& plan,
                                std::span<const uint8_t> buffer) {
  std::vector<std::string> named;
  for (const HexArea& a : plan.areas) {
    if (std::none_of(runs.begin(), runs.end(), [&](const auto& r) { return Overlaps(r, a.first, a.last); })) continue;
    std::string text = a.what;
    if (a.last == a.first + 1 && a.last < buffer.size()) {
      char word[16];
      std::snprintf(word, sizeof word, "=%04x", unsigned(buffer[a.first]) | unsigned(buffer[a.last]) << 8);
      text += word;
    }
    named.push_back(text);
  }
  // Bytes beyond the job end that no area holds (a run may cross several
  // areas: gpasm writes 2007h and 2008h in one record).
  uint32_t beyondFirst = UINT32_MAX, beyondLast = 0;
  if (plan.jobEnd >= 0) {
    std::vector<HexArea> all(plan.areas);
    all.insert(all.end(), plan.taken.begin(), plan.taken.end());
    std::sort(all.begin(), all.end(), [](const HexArea& a, const HexArea& b) { return a.first < b.first; });
    const auto beyond = [&](uint32_t from, uint32_t to) {
      beyondFirst = std::min(beyondFirst, from);
      beyondLast = std::max(beyondLast, to);
    };
    for (const auto& r : runs) {
      if (int64_t(r.second) <= plan.jobEnd) continue;
      uint64_t at = uint64_t(std::max<int64_t>(r.first, plan.jobEnd + 1));
      for (const HexArea& a : all) {
        if (a.last < at || a.first > r.second) continue;
        if (a.first > at) beyond(uint32_t(at), a.first - 1);
        at = std::max<uint64_t>(at, uint64_t(a.last) + 1);
      }
      if (at <= r.second) beyond(uint32_t(at), r.second);
    }
  }
  if (named.empty() && beyondFirst == UINT32_MAX) return {};
  std::string text = hextext::kFileHead;
  for (size_t i = 0; i < named.size(); ++i) text += (i ? hextext::kListSeparator : "") + named[i];
  if (beyondFirst != UINT32_MAX)
    text += std::string(named.empty() ? "" : hextext::kAnd) + hextext::kBeyondHead + Hex(beyondFirst) + "-" + Hex(beyondLast) +
            hextext::kBeyondTail;
  text += hextext::kNotWrittenTail;
  if (!plan.configFrom.empty()) text += "; " + plan.configFrom;
  return text;
}

}  // namespace family
