// The dispatcher's rules without windows: the key table, the parameter
// string parse, the adapter label and the parameter lookup.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/Dispatcher.h"
#include "app/SelectedDevice.h"

namespace {

TEST(DispatchTable, KeysClassesAndFamilies) {
  auto table = app::DispatchTable();
  EXPECT_EQ(table.size(), 162u);
  std::set<std::string> keys, classes;
  std::map<std::string, int> perFamily;
  for (const auto& row : table) {
    EXPECT_TRUE(keys.insert(row.key).second) << "duplicate key " << row.key;
    classes.insert(row.windowClass);
    ++perFamily[row.family];
    EXPECT_EQ(row.windowClass[0] == 'T', true) << row.windowClass;
  }
  EXPECT_EQ(classes.size(), 160u);
  EXPECT_EQ(perFamily, (std::map<std::string, int>{{"memory", 42}, {"mcs51", 49}, {"avr", 18}, {"pic", 26},
                                                     {"mcu_other", 15}, {"pld", 9}, {"testers", 3}}));
  // The two shared classes.
  EXPECT_STREQ(app::FindDispatchKey("P29EEX")->windowClass, "TSst29eex");
  EXPECT_STREQ(app::FindDispatchKey("SST29EE")->windowClass, "TSst29eex");
  EXPECT_STREQ(app::FindDispatchKey("DSRAM")->windowClass, "TDsRAM");
  EXPECT_STREQ(app::FindDispatchKey("TESTRAM")->windowClass, "TDsRAM");
}

TEST(DispatchTable, EveryKeyFindsOnlyItsOwnRow) {
  int prefixes = 0;
  for (const auto& row : app::DispatchTable()) {
    EXPECT_EQ(app::FindDispatchKey(row.key), &row) << row.key;
    std::string key = row.key;
    // Prefixes, extensions and other case never match anything else.
    for (size_t n = 1; n < key.size(); ++n) {
      const auto* hit = app::FindDispatchKey(key.substr(0, n));
      if (hit) {
        EXPECT_EQ(std::string(hit->key), key.substr(0, n));
      }
    }
    EXPECT_EQ(app::FindDispatchKey(key + " "), nullptr);
    std::string lower;
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != key) {
      const auto* hit = app::FindDispatchKey(lower);
      EXPECT_TRUE(hit == nullptr || std::string(hit->key) == lower) << lower;
    }
    for (const auto& other : app::DispatchTable()) {
      std::string o = other.key;
      if (o.size() > key.size() && o.compare(0, key.size(), key) == 0) ++prefixes;
    }
  }
  EXPECT_EQ(prefixes, 30);  // pairs such as "P29F"/"P29F640", "P93"/"P93X16", "AT90S"/"AT90S8515"
  EXPECT_EQ(app::FindDispatchKey("amd29f040"), nullptr);
  EXPECT_NE(app::FindDispatchKey("AMD29f040"), nullptr);
  EXPECT_EQ(app::FindDispatchKey("AMD29F040"), nullptr);
  EXPECT_EQ(app::FindDispatchKey(""), nullptr);
}

TEST(ParamString, Parse) {
  struct Case {
    const char* text;
    bool parsed;
    const char* key;
    int variant;
    std::array<std::uint8_t, 4> sig;
  };
  const Case cases[] = {
      {"P89C51 1", true, "P89C51", 1, {0, 0, 0, 0}},
      {"P27 4 #1E 0F 00 00 adp=ZUB-UNIV-44P", true, "P27", 4, {0x1E, 0x0F, 0, 0}},
      {"P27 12 vcc=5000 #bf,b5,01,ff", true, "P27", 12, {0xBF, 0xB5, 0x01, 0xFF}},
      {"NOSUCH 3", true, "NOSUCH", 3, {0, 0, 0, 0}},
      {"P27 x", true, "P27", 0, {0, 0, 0, 0}},
      {"P27 3 #1E", true, "P27", 3, {0x1E, 0, 0, 0}},     // short group: missing bytes are 0
      {"P27 3 #1E zz 7", true, "P27", 3, {0x1E, 0, 0x07, 0}},
      {"P27 3 # 1 2 3", true, "P27", 3, {0x01, 0x02, 0, 0}},  // fields at fixed offsets 1, 4, 7, 10
      {"P27#1E 3", true, "P27#1E", 3, {0, 0, 0, 0}},      // "#" before the blank is part of the key
      {"---", false, "", 0, {}},
      {"", false, "", 0, {}},
  };
  for (const Case& c : cases) {
    auto p = app::ParseParamString(c.text);
    ASSERT_EQ(p.has_value(), c.parsed) << c.text;
    if (!p) continue;
    EXPECT_EQ(p->key, c.key) << c.text;
    EXPECT_EQ(p->variant, c.variant) << c.text;
    EXPECT_EQ(p->signature, c.sig) << c.text;
  }
}

TEST(ParamString, AdapterLabel) {
  struct Case {
    const char* params;
    const char* name;
    const char* label;
  };
  const Case cases[] = {
      {"P27 4 #1E 0F 00 00 adp=ZUB-UNIV-44P", "ATMEL: AT27C512 48TSOP", "ZUB-UNIV-44P"},
      {"P27 4 adp=ZUB-UNIV-44P vcc=5000", "X: Y", "ZUB-UNIV-44P vc"},  // always 15 characters
      {"P27 4 adp=AB", "X: Y", "AB"},
      {"P27 4", "SST: SST39VF040 44PS", "ZUB-UNIV-44PS"},               // 44PS after 44P
      {"P27 4", "SST: X *P44", "ZUB-UNIV-44"},
      {"P27 4", "SST: X *Q44", "ZUB-UNIV-44TQ"},
      {"P27 4", "AMD: AM29F040 32PLCC", "ZUB-UNIV-32PLCC"},
      {"P27 4", "AMD: AM29F040 32TSOP", "ZUB-UNIV-32TS"},
      {"P27 4", "INTEL: 28F320 40TSOP", "ZUB-UNIV-40TS"},
      {"P27 4", "INTEL: 28F320 48TSOP", "ZUB-UNIV-48TS"},
      {"P27 4", "X: Y *P44 32PLCC", "ZUB-UNIV-32PLCC"},                 // last matching rule wins
      {"P27 4", "ATMEL: AT27C256", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::AdapterLabel(c.params, c.name), c.label) << c.params << " / " << c.name;
}

TEST(ParamString, GetParam) {
  struct Case {
    const char* params;
    const char* key;
    int value;
  };
  const Case cases[] = {
      {"P27 3 vcc=5000", "vcc=", 5000},
      {"P27 3", "vcc=", 0},
      {"P27 3 xvcc=12 vcc=5000", "vcc=", 12},  // found anywhere, also inside a longer name
      {"P27 3 pkg= -4", "pkg=", -4},
      {"P27 3 pkg=+7x", "pkg=", 7},
      {"P27 3 pkg=abc", "pkg=", 0},
      {"P27 3 pkg=99999999999", "pkg=", 2147483647},
      {"P27 3 VCC=5000", "vcc=", 0},           // case-sensitive
      {"P27 3 vcc", "vcc", 0},                 // key found but no "=" after it
      {"P27 3 vcc 1 a=5", "vcc", 5},           // the first "=" from the key on
  };
  for (const Case& c : cases) {
    app::SelectedDevice::SetParamString(c.params);
    EXPECT_EQ(app::SelectedDevice::GetParam(c.key), c.value) << c.params << " / " << c.key;
  }
  app::SelectedDevice::ResetToDefaults();
}

TEST(ParamString, KeepsAtMost499Characters) {
  app::SelectedDevice::SetParamString(std::string(700, 'x'));
  EXPECT_EQ(app::SelectedDevice::ParamString.size(), 499u);
  app::SelectedDevice::ResetToDefaults();
  EXPECT_EQ(app::SelectedDevice::ParamString, "P89C51 1");
}

}  // namespace
