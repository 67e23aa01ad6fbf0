// The device-list line check over every window class with keys.
#include "support/LineKeysSuite.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <vector>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"
#include "app/ui/FamilyDispatch.h"
#include "buffer/DataBuffer.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipCatalog.h"
#include "sim/Trace.h"
#include "support/SkipReasons.h"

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

TProfiledWindow* ChooseLine(const std::string& params, const std::string& name) {
  app::SelectedDevice::SetParamString(params);
  app::SelectedDevice::DeviceName = name;
  return dynamic_cast<TProfiledWindow*>(app::DispatchSelectedDevice().window);
}

Opened OpenOnAGoodLine(const std::string& cls) {
  std::string key;
  for (const app::DispatchKey& k : app::DispatchTable())
    if (cls == k.windowClass) key = k.key;
  EXPECT_FALSE(key.empty());
  Opened o;
  TProfiledWindow* w = ChooseLine(key + " 0", "TEST: PART");
  if (!w) return o;
  const family::KeySchema& schema = w->profile().keys;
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
  EXPECT_TRUE(parsed);
  if (!parsed) return o;
  const auto good = GoodLine(schema, params, name, parsed->variant);
  EXPECT_TRUE(good) << "no line the schema keeps from " << params;
  if (!good) return o;
  ChooseLine(*good, name);
  EXPECT_TRUE(w->HasRow()) << *good << ": " << w->StatusText();
  return {w, *good, name};
}

TEST_P(LineKeys, ALineThatBreaksTheWindowsKeysIsRefusedAtSetUpAndNothingRuns) {
  const Opened o = OpenOnAGoodLine(GetParam());
  TProfiledWindow* w = o.window;
  if (!w) SKIP_ROW(Skip::NoProfiledWindow, {.windowClass = GetParam()});
  ASSERT_TRUE(w->HasRow());
  const family::KeySchema& schema = w->profile().keys;
  const family::Selection goodSelection = w->CapturedSelection();

  // A window that declares no keys (or keys that take any value) has no
  // line to refuse: the next test shows it reads none it does not declare.
  const std::vector<BadLine> bad = BadLines(schema, goodSelection);
  for (const BadLine& b : bad) {
    const std::string line = WithKey(o.line, b.key, b.value);
    SCOPED_TRACE(b.key + " " + b.what + ": " + line);
    dialogs.clear();
    const uint64_t writes = p().counters().writeTransfers;
    const int passes = Passes();
    ErrorFlag = 0;
    ChooseLine(line, o.name);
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

namespace {

// The keys device-list lines carry for one window or another, each with two
// values that differ from what a window takes without the key.
struct KeyValues {
  const char* key;
  int64_t a, b;
};
const KeyValues kLineKeys[] = {
    {"pkg=", 8, 40},      {"fla=", 64, 0x8000}, {"ee=", 1, 256},      {"wbs=", 2, 64},     {"vcc=", 3300, 2700},
    {"vpp=", 13000, 10500}, {"len=", 16, 0x10000}, {"add=", 256, 16}, {"cfg=", 3, 1},      {"cf2=", 1, 2},
    {"dly=", 50, 1},      {"eet=", 1, 20},      {"pm=", 1, 3},        {"jbs=", 16, 64},    {"edt=", 5, 500},
    {"era=", 1, 2},       {"upr=", 1, 2},       {"pag=", 16, 256},    {"sec=", 1, 4},      {"mem=", 1, 2},
    {"cm3=", 1, 2},       {"gnd=", 10, 20},     {"hls=", 1, 2},       {"msk=", 1, 255},    {"osc=", 1, 2},
    {"oth=", 1, 2},       {"otp=", 1, 2},       {"p07=", 1, 2},       {"pic=", 1, 2},      {"prt=", 1, 2},
    {"ptw=", 1, 100},     {"rvc=", 3300, 4000}, {"tmp=", 1, 2},       {"vpv=", 13000, 10000}, {"we0=", 1, 2},
    {"wep=", 1, 2},       {"wrt=", 1, 50},
};

// What a set-up and a Read leave: the row, the texts, the job end, what
// went to the programmer and the supplies and pins it drove, in order.
struct Work {
  bool hasRow = false;
  int errorFlag = 0;
  std::string status, dialogs;
  int32_t jobEnd = 0;
  uint64_t writeBytes = 0, readBytes = 0, commands = 0;
  std::string pins;
};

}  // namespace

// A window reads no key it does not declare: a line that adds every key
// the window leaves undeclared, at either of two values, sets it up and
// reads the chip exactly as the line without them (a window that declares
// no keys shows it reads none).
TEST_P(LineKeys, AKeyTheWindowDoesNotDeclareChangesNothingItDoes) {
  const Opened o = OpenOnAGoodLine(GetParam());
  TProfiledWindow* w = o.window;
  if (!w) SKIP_ROW(Skip::NoProfiledWindow, {.windowClass = GetParam()});
  ASSERT_TRUE(w->HasRow());
  const family::KeySchema& schema = w->profile().keys;
  bool reads = false;
  for (const family::Control& c : w->profile().controls)
    reads = reads || (c.kind == family::ControlKind::Button && c.op == family::op::Read);

  const bool traced = p().trace().enabled();
  p().trace().setEnabled(true);
  const auto run = [&](const std::string& line) {
    p().trace().clear();
    p().resetCounters();
    dialogs.clear();
    ErrorFlag = 0;
    ChooseLine(line, o.name);
    Work work;
    work.hasRow = w->HasRow();
    if (reads) w->Run(family::op::Read);
    work.errorFlag = ErrorFlag;
    work.status = w->StatusText();
    for (const std::string& t : dialogs.texts()) work.dialogs += t + "\n";
    work.jobEnd = buffer::ProgramImage().jobEnd;
    work.writeBytes = p().counters().writeBytes;
    work.readBytes = p().counters().readBytes;
    work.commands = p().counters().commands;
    const auto& names = p().trace().signalList();
    const auto& events = p().trace().events();
    work.pins.reserve(events.size() * 10);
    for (const sim::TraceEvent& e : events) {
      work.pins += names[size_t(e.signal)].name;
      work.pins += '=';
      work.pins += std::to_string(e.value);
      work.pins += ' ';
    }
    EXPECT_TRUE(SuppliesOff());
    return work;
  };
  run(o.line);
  const Work base = run(o.line);
  for (const bool first : {true, false}) {
    std::string line = o.line;
    for (const KeyValues& k : kLineKeys)
      if (!schema.find(k.key) && !(*schema.vcc.key && std::string(k.key) == schema.vcc.key))
        line = WithKey(line, k.key, first ? k.a : k.b);
    SCOPED_TRACE(line);
    const Work work = run(line);
    EXPECT_EQ(work.hasRow, base.hasRow);
    EXPECT_EQ(work.errorFlag, base.errorFlag);
    EXPECT_EQ(work.status, base.status);
    EXPECT_EQ(work.dialogs, base.dialogs);
    EXPECT_EQ(work.jobEnd, base.jobEnd);
    EXPECT_EQ(work.writeBytes, base.writeBytes);
    EXPECT_EQ(work.readBytes, base.readBytes);
    EXPECT_EQ(work.commands, base.commands);
    if (work.pins != base.pins) {
      size_t at = 0;
      while (at < work.pins.size() && at < base.pins.size() && work.pins[at] == base.pins[at]) ++at;
      const size_t from = at > 120 ? at - 120 : 0;
      ADD_FAILURE() << "the supplies and pins differ from character " << at << ":\n  without: "
                    << base.pins.substr(from, 240) << "\n  with:    " << work.pins.substr(from, 240);
    }
  }
  p().trace().clear();
  p().trace().setEnabled(traced);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LineKeys);

}  // namespace testsupport
