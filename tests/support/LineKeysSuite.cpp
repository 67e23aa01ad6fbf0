// The device-list line check over every window class with keys.
#include "support/LineKeysSuite.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <vector>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"

namespace testsupport {

namespace {

family::Selection Line(const std::string& params, const std::string& deviceName, int variant) {
  family::Selection s;
  s.variant = variant;
  s.deviceName = deviceName;
  s.params = params;
  return s;
}

bool InRange(const family::KeyRule* rule, int64_t v) { return !rule || (v >= rule->min && v <= rule->max); }

// Values worth trying for a key the line breaks.
std::vector<int64_t> Candidates(const family::KeySchema& schema, const family::KeyRule* rule, const std::string& key) {
  std::vector<int64_t> c;
  if (key == schema.vcc.key && schema.vcc.rating) {
    for (int mv : {3300, 5000}) c.push_back(mv);
  }
  if (rule) {
    for (int v : rule->values)
      if (v != 0) c.push_back(v);
    for (int v : rule->values) c.push_back(v);
    if (rule->min > INT_MIN) c.push_back(rule->min);
    if (rule->multiple > 1) c.push_back(rule->multiple);
    for (int64_t p = 1; p <= (int64_t(1) << 24); p <<= 1) c.push_back(p);
    if (rule->max < INT_MAX) c.push_back(rule->max);
  } else {
    for (int64_t p = 1; p <= (int64_t(1) << 24); p <<= 1) c.push_back(p);
  }
  return c;
}

}  // namespace

std::vector<std::string> LineKeysClasses(const std::string& family) { return WindowClasses(family); }

std::string WithKey(const std::string& params, const std::string& key, std::optional<int64_t> value) {
  std::istringstream in(params);
  std::string token, out;
  while (in >> token) {
    if (token.rfind(key, 0) == 0) continue;
    out += (out.empty() ? "" : " ") + token;
  }
  if (value) out += " " + key + std::to_string(*value);
  return out;
}

std::optional<std::string> GoodLine(const family::KeySchema& schema, const std::string& params,
                                    const std::string& deviceName, int variant) {
  std::string line = params;
  for (int round = 0; round < 32; ++round) {
    const auto refusal = family::CheckLine(schema, Line(line, deviceName, variant));
    if (!refusal) return line;
    const family::KeyRule* rule = schema.find(refusal->key);
    bool mended = false;
    for (int64_t v : Candidates(schema, rule, refusal->key)) {
      if (!InRange(rule, v)) continue;
      const std::string trial = WithKey(line, refusal->key, v);
      const auto next = family::CheckLine(schema, Line(trial, deviceName, variant));
      if (!next || next->key != refusal->key) {
        line = trial;
        mended = true;
        break;
      }
    }
    if (!mended) return std::nullopt;
  }
  return std::nullopt;
}

namespace {

struct BadLine {
  std::string what;
  std::string key;
  std::optional<int64_t> value;  // nothing: the key left out
  const char* ownText;
};

// The lines that break each rule of the schema, from a good line.
std::vector<BadLine> BadLines(const family::KeySchema& schema, const family::Selection& good) {
  std::vector<BadLine> bad;
  for (const family::KeyRule& r : schema.keys) {
    const std::string key = r.key;
    if (r.required) bad.push_back({"without it", key, std::nullopt, r.text});
    if (r.min > INT_MIN) bad.push_back({"below its range", key, r.min - 1, r.text});
    if (r.max < INT_MAX) bad.push_back({"above its range", key, r.max + 1, r.text});
    if (r.multiple > 1) {
      int64_t base = family::LineHas(good, key) ? good.GetParam(key) : std::max<int64_t>(r.min, r.multiple);
      base = (base + r.multiple - 1) / r.multiple * r.multiple;
      for (int64_t off : {base + 1, base - 1, base + r.multiple - 1})
        if (off >= r.min && off <= r.max && off % r.multiple != 0) {
          bad.push_back({"off its multiple", key, off, r.text});
          break;
        }
    }
    if (!r.values.empty()) {
      for (int64_t v : {9999, 99, 7, 3, 1, 0, -1})
        if (v >= r.min && v <= r.max && std::find(r.values.begin(), r.values.end(), v) == r.values.end()) {
          bad.push_back({"an unknown value", key, v, r.text});
          break;
        }
    }
    if (r.takes) {
      for (int64_t v : {int64_t(1) << 24, int64_t(0xFFFFFF), int64_t(99999), int64_t(9999), int64_t(99), int64_t(7),
                        int64_t(3), int64_t(1), int64_t(0), int64_t(-1)})
        if (v >= r.min && v <= r.max && !r.takes(good, v)) {
          bad.push_back({"a value the row does not take", key, v, r.text});
          break;
        }
    }
  }
  return bad;
}

}  // namespace

TEST_P(LineKeys, ALineThatBreaksTheWindowsKeysIsRefusedAtSetUpAndNothingRuns) {
  const std::string cls = GetParam();
  std::string key;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (cls == k.windowClass) key = k.key;
  ASSERT_FALSE(key.empty());
  const auto choose = [&](const std::string& params, const std::string& name) {
    app::SelectedDevice::SetParamString(params);
    app::SelectedDevice::DeviceName = name;
    return dynamic_cast<TProfiledWindow*>(app::DispatchSelectedDevice().window);
  };
  TProfiledWindow* w = choose(key + " 0", "TEST: PART");
  if (!w) GTEST_SKIP() << "no profiled window";
  const family::KeySchema& schema = w->profile().keys;
  if (schema.keys.empty()) GTEST_SKIP() << "the window reads no keys";

  // A good line: a catalogue listing of the window, else one of the schema's.
  std::string params = key + (w->VariantRowCount() > 1 ? " 1" : " 0"), name = "TEST: PART";
  for (const sim::ChipEntry* e : sim::ChipCatalog::entries())
    for (const std::string& listing : e->listings) {
      const Listing l = ParseListing(listing);
      if (l.key != key || name != "TEST: PART") continue;
      params = l.params;
      name = l.maker + ": " + l.model;
    }
  app::SelectedDevice::SetParamString(params);
  const auto parsed = app::ParseParamString(app::SelectedDevice::ParamString);
  ASSERT_TRUE(parsed);
  const int variant = parsed->variant;
  const auto good = GoodLine(schema, params, name, variant);
  ASSERT_TRUE(good) << "no line the schema keeps from " << params;
  choose(*good, name);
  ASSERT_TRUE(w->HasRow()) << *good << ": " << w->StatusText();
  const family::Selection goodSelection = w->CapturedSelection();

  const std::vector<BadLine> bad = BadLines(schema, goodSelection);
  if (bad.empty()) GTEST_SKIP() << "the window's keys take any value";
  for (const BadLine& b : bad) {
    const std::string line = WithKey(*good, b.key, b.value);
    SCOPED_TRACE(b.key + " " + b.what + ": " + line);
    dialogs.clear();
    const uint64_t writes = p().counters().writeTransfers;
    const int passes = Passes();
    ErrorFlag = 0;
    choose(line, name);
    EXPECT_FALSE(w->HasRow());
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find(b.key), std::string::npos) << w->StatusText();
    if (*b.ownText) EXPECT_TRUE(dialogs.saw(b.ownText)) << "the window's own text";
    for (const family::Control& c : w->profile().controls) {
      if (c.kind != family::ControlKind::Button) continue;
      ErrorFlag = 0;
      w->Run(c.op);
      EXPECT_EQ(ErrorFlag, 1) << c.name;
    }
    ErrorFlag = 0;
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1) << "Auto";
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(p().counters().writeTransfers, writes) << "something went to the programmer";
    EXPECT_TRUE(SuppliesOff());
  }
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LineKeys);

}  // namespace testsupport
