#pragma once
// The device-list keys a window reads ("pkg=", "fla=", "ee=", "wbs=",
// "vcc=", "len=" ...), declared as data beside its rows, and the one check
// of a chosen line against that declaration.
//
// The profiled window runs the check at every set-up, before the row is
// captured and before anything goes to the programmer: a line that breaks
// its window's declaration is refused with a text naming the key and its
// value, ErrorFlag 1, and every operation then refuses until a set-up with
// a good line. The capture code of a family reads its keys knowing they
// hold what the declaration says; it keeps no checks of its own.
//
//   const family::KeySchema kSchema = {
//       .keys = {{.key = "fla=", .required = true, .min = 1, .max = 0x2000},
//                {.key = "pkg=", .required = true, .values = {18, 28, 40}, .text = "Bad Package! "}},
//       .images = {{.start = 0, .parts = {{"fla=", 2}}}},
//       .vcc = {.key = "vcc=", .rating = family::RatedBy(kPartRatings)}};
//
// Plain C++, no Qt.
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "families/common/Job.h"

namespace family {

// One key of the line.
struct KeyRule {
  const char* key = "";          // as the line writes it, with its "=" ("fla=")
  bool required = false;         // a line without the key is refused
  // A given value must lie in [min, max] ...
  int64_t min = INT_MIN;
  int64_t max = INT_MAX;
  // ... or be 0 where the window reads 0 as "not given" (its own level),
  // as it reads a line without the key ...
  bool zeroIsAbsent = false;
  // ... be a multiple of this (a whole code row, an even write buffer) ...
  int64_t multiple = 1;
  // ... and, when the list is not empty, be one of these (the packages the
  // window has images and pins for).
  std::vector<int> values = {};
  // When given: whether the chosen row (or the line's other keys) takes the
  // value (a size the row has, the program command of the line's package).
  std::function<bool(const Selection&, int64_t value)> takes = {};
  // The window's own text for a line this key breaks, where the window has
  // one ("Bad Package! "); it is shown besides the text naming key and value.
  const char* text = "";
};

// A buffer image the keys size: from `start`, each key's value times its
// bytes per unit, one after another, then `extra` bytes; it must end inside
// the data buffer (indices 0 to DataBufferLastIndex).
struct ImageRule {
  int64_t start = 0;
  std::vector<std::pair<const char*, int64_t>> parts = {};  // key, buffer bytes per unit
  int64_t extra = 0;
};

// A Vcc range in millivolts.
struct VccRange {
  int minMv = 0;
  int maxMv = 0;
};

// The supply a part is rated for: one range, or two where one row serves
// 3 V and 5 V parts alike (a line must then say which with its Vcc key).
struct SupplyRating {
  VccRange low = {};
  VccRange high = {};  // maxMv 0: one range

  constexpr bool rated() const { return low.maxMv > 0; }
  constexpr bool either() const { return high.maxMv > 0; }
  constexpr bool holds(int mv) const {
    return (mv >= low.minMv && mv <= low.maxMv) || (either() && mv >= high.minMv && mv <= high.maxMv);
  }
};
inline constexpr SupplyRating kNotRated = {};
inline constexpr SupplyRating kRated5V = {{4500, 5500}};
inline constexpr SupplyRating kRated3V = {{2700, 3600}};
inline constexpr SupplyRating kRated3VOr5V = {{2700, 3600}, {4500, 5500}};

// A part by the text its device-list name carries ("28VF", "89V"), and its
// rating; the first that the chosen device's name contains decides.
struct PartRating {
  const char* nameHas = "";
  SupplyRating rating = {};
};

// The Vcc the window runs the chip at, as the line gives it or the window
// defaults it, and what the chosen part is rated for.
struct VccRule {
  // The key the window reads its Vcc from ("vcc="); empty: the window
  // always runs at `fallbackMv`.
  const char* key = "";
  int fallbackMv = 5000;  // without the key (or a value below `fromMv`)
  // When given: the level without the key by the chosen row (over fallbackMv).
  std::function<int(const Selection&)> fallbackOf = {};
  int fromMv = 1;         // the key's value counts from here up (2500 where the window says so)
  // The rating of the part the line chooses (by its row, by its name);
  // empty or kNotRated: not checked.
  std::function<SupplyRating(const Selection&)> rating = {};
};

struct KeySchema {
  std::vector<KeyRule> keys = {};
  std::vector<ImageRule> images = {};
  VccRule vcc = {};

  bool empty() const { return keys.empty() && images.empty() && !vcc.rating; }
  // The rule of a key (nullptr: not declared).
  const KeyRule* find(std::string_view key) const;
};

// Adds `more` to `to`: its keys and images, and its Vcc rule where it has one.
inline void AddKeys(KeySchema& to, const KeySchema& more) {
  to.keys.insert(to.keys.end(), more.keys.begin(), more.keys.end());
  to.images.insert(to.images.end(), more.images.begin(), more.images.end());
  if (more.vcc.rating || *more.vcc.key) to.vcc = more.vcc;
}

// Why a line is refused.
struct LineRefusal {
  std::string key;        // the key that breaks the declaration ("pkg=")
  std::string text;       // ours: names the key and its value
  std::string ownText;    // the window's own text for it (empty: none)
};

// True when the line carries `key` (whatever its value).
bool LineHas(const Selection& selection, std::string_view key);
// The value of `key`, or `fallback` when the line does not carry it.
int LineValue(const Selection& selection, std::string_view key, int fallback);
// The Vcc in mV the window runs the chosen part at, by the schema's rule.
int LineVcc(const VccRule& rule, const Selection& selection);

// The line checked against the schema; nothing when it keeps it.
std::optional<LineRefusal> CheckLine(const KeySchema& schema, const Selection& selection);

// Ratings from a row table's field: the row of the selection's variant
// (kNotRated outside the table).
template <class Row>
std::function<SupplyRating(const Selection&)> RatedByRow(std::span<const Row> rows, SupplyRating Row::*field) {
  return [rows, field](const Selection& s) {
    return s.variant >= 0 && size_t(s.variant) < rows.size() ? rows[size_t(s.variant)].*field : kNotRated;
  };
}
// Ratings by row: entry i for row i (kNotRated past the list).
inline std::function<SupplyRating(const Selection&)> RatedByRow(std::span<const SupplyRating> ratings) {
  return [ratings](const Selection& s) {
    return s.variant >= 0 && size_t(s.variant) < ratings.size() ? ratings[size_t(s.variant)] : kNotRated;
  };
}
// Ratings by the part the device's name names; `otherwise` when none matches.
std::function<SupplyRating(const Selection&)> RatedByName(std::vector<PartRating> parts,
                                                          SupplyRating otherwise = kNotRated);

}  // namespace family
