// The device-list line check.
#include "families/common/KeySchema.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "buffer/DataBuffer.h"
#include "families/common/KeyTexts.h"

namespace family {

namespace {

std::string Volts(const VccRange& r) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1fV-%.1fV", r.minMv / 1000.0, r.maxMv / 1000.0);
  return text;
}

std::string RatingText(const SupplyRating& r) {
  return r.either() ? Volts(r.low) + " / " + Volts(r.high) : Volts(r.low);
}

std::optional<LineRefusal> CheckKey(const KeyRule& rule, const Selection& s) {
  const auto refuse = [&](std::string text) {
    return LineRefusal{rule.key, std::move(text), rule.text};
  };
  if (!LineHas(s, rule.key)) {
    if (rule.required) return refuse(key_text::Missing(rule.key));
    return std::nullopt;
  }
  const int64_t v = s.GetParam(rule.key);
  if (v == 0 && rule.zeroIsAbsent) {
    if (rule.required) return refuse(key_text::Missing(rule.key));
    return std::nullopt;
  }
  if (v < rule.min || v > rule.max) return refuse(key_text::Outside(rule.key, v, rule.min, rule.max));
  if (rule.multiple > 1 && v % rule.multiple != 0) return refuse(key_text::NotMultiple(rule.key, v, rule.multiple));
  if (!rule.values.empty() && std::find(rule.values.begin(), rule.values.end(), v) == rule.values.end()) {
    std::string known;
    for (int k : rule.values) known.append(known.empty() ? "" : ",").append(std::to_string(k));
    return refuse(key_text::NotKnown(rule.key, v, known));
  }
  if (rule.takes && !rule.takes(s, v)) return refuse(key_text::NotForRow(rule.key, v));
  return std::nullopt;
}

std::optional<LineRefusal> CheckImage(const KeySchema& schema, const ImageRule& image, const Selection& s) {
  int64_t end = image.start + image.extra;
  std::string keys;
  const char* largest = "";
  int64_t largestBytes = -1;
  for (const auto& [key, unit] : image.parts) {
    const int64_t bytes = int64_t(s.GetParam(key)) * unit;
    end += std::max<int64_t>(bytes, 0);
    keys.append(keys.empty() ? "" : " ").append(key).append(std::to_string(s.GetParam(key)));
    if (bytes > largestBytes) largest = key, largestBytes = bytes;
  }
  if (end <= int64_t(DataBufferLastIndex) + 1) return std::nullopt;
  const KeyRule* rule = schema.find(largest);
  return LineRefusal{largest, key_text::PastBuffer(keys), rule ? rule->text : ""};
}

std::optional<LineRefusal> CheckVcc(const VccRule& rule, const Selection& s) {
  if (!rule.rating) return std::nullopt;
  const SupplyRating rating = rule.rating(s);
  if (!rating.rated()) return std::nullopt;
  const std::string key = *rule.key ? rule.key : "vcc=";
  const bool given = *rule.key && LineHas(s, rule.key) && s.GetParam(rule.key) >= rule.fromMv;
  if (rating.either() && !given) return LineRefusal{key, key_text::VccNotSaid(key, RatingText(rating)), ""};
  const int mv = LineVcc(rule, s);
  if (rating.holds(mv)) return std::nullopt;
  return LineRefusal{key, key_text::VccOutside(key, mv, !given, RatingText(rating)), ""};
}

}  // namespace

const KeyRule* KeySchema::find(std::string_view key) const {
  for (const KeyRule& k : keys)
    if (key == k.key) return &k;
  return nullptr;
}

bool LineHas(const Selection& selection, std::string_view key) {
  return !key.empty() && selection.params.find(key) != std::string::npos;
}

int LineValue(const Selection& selection, std::string_view key, int fallback) {
  return LineHas(selection, key) ? selection.GetParam(key) : fallback;
}

int LineVcc(const VccRule& rule, const Selection& selection) {
  if (*rule.key && LineHas(selection, rule.key)) {
    const int v = selection.GetParam(rule.key);
    if (v >= rule.fromMv) return v;
  }
  return rule.fallbackOf ? rule.fallbackOf(selection) : rule.fallbackMv;
}

std::optional<LineRefusal> CheckLine(const KeySchema& schema, const Selection& selection) {
  for (const KeyRule& rule : schema.keys)
    if (auto refusal = CheckKey(rule, selection)) return refusal;
  for (const ImageRule& image : schema.images)
    if (auto refusal = CheckImage(schema, image, selection)) return refusal;
  return CheckVcc(schema.vcc, selection);
}

std::function<SupplyRating(const Selection&)> RatedByName(std::vector<PartRating> parts, SupplyRating otherwise) {
  return [parts = std::move(parts), otherwise](const Selection& s) {
    std::string name = s.deviceName;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const PartRating& p : parts)
      if (name.find(p.nameHas) != std::string::npos) return p.rating;
    return otherwise;
  };
}

}  // namespace family
