// What a window does not program of a HEX file.
#include "families/common/HexRecords.h"

#include <algorithm>
#include <cstdio>

namespace family {

namespace {

constexpr HexArea kPic14[] = {
    {0x4000, 0x4007, "ID(2000h-2003h)"},
    {0x400E, 0x400F, "配置字(2007h)"},
    {0x4010, 0x4011, "第二配置字(2008h)"},
    {0x4200, 0x43FF, "数据EEPROM(2100h)"},
};

constexpr HexArea kPic18[] = {
    {0x200000, 0x200007, "ID(200000h-200007h)"},
    {0x300000, 0x30000F, "配置字节(300000h-30000Fh)"},
    {0xF00000, 0xF003FF, "数据EEPROM(F00000h)"},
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
  // Bytes beyond the job end that no area names.
  uint32_t beyondFirst = UINT32_MAX, beyondLast = 0;
  if (plan.jobEnd >= 0) {
    for (const auto& r : runs) {
      if (int64_t(r.second) <= plan.jobEnd) continue;
      uint32_t from = uint32_t(std::max<int64_t>(r.first, plan.jobEnd + 1));
      const uint32_t to = r.second;
      bool inArea = false;
      for (const HexArea& a : plan.areas) inArea |= from >= a.first && to <= a.last;
      for (const HexArea& a : plan.taken) inArea |= from >= a.first && to <= a.last;
      if (inArea) continue;
      beyondFirst = std::min(beyondFirst, from);
      beyondLast = std::max(beyondLast, to);
    }
  }
  if (named.empty() && beyondFirst == UINT32_MAX) return {};
  std::string text = "HEX文件中";
  for (size_t i = 0; i < named.size(); ++i) text += (i ? "、" : "") + named[i];
  if (beyondFirst != UINT32_MAX)
    text += std::string(named.empty() ? "" : "和") + "器件范围之外(" + Hex(beyondFirst) + "-" + Hex(beyondLast) + ")的数据";
  text += "不写入器件";
  if (!plan.configFrom.empty()) text += "; " + plan.configFrom;
  return text;
}

}  // namespace family
