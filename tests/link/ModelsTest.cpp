// The model table against the programmer's documented tables: device lists,
// settings files, sockets, image folders, loader generations, drawings and
// the bit-7 rules of the supply registers; and identification by reply text.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "link/Models.h"

namespace {

struct Expected {
  ProgrammerModel model;
  const char* deviceList;
  const char* settingsFile;
  int socketPins;
  const char* imageFolder;
  lnk::LoaderKind loader;
  int packets;
  const char* firstImage;
  int badPinPins;
  bool rotated;
  const char* placeFolder;
  bool mirrored;
  bool vpp7, vcc7, gnd7;
  int statusBytes;
  lnk::LoadTestKind loadTest;
  bool selfTest;
};

using LK = lnk::LoaderKind;
using LT = lnk::LoadTestKind;

const Expected kExpected[] = {
    {ModelNone, "devicedrux.lst", "", 48, "", LK::None, 0, "", 40, false, "Place", false, false, false, false, 1, LT::None, false},
    {ModelWux, "devicewux.lst", "kivwux.cfg", 40, "", LK::None, 0, "vudorur.bit", 40, false, "Place2", true, false, false, false, 1, LT::Pins, false},
    {ModelWerl, "devicexafo.lst", "kivwerl.cfg", 40, "BLib", LK::Checked, 136, "vudorur.bit", 40, false, "Place", false, false, false, false, 1, LT::Pins, false},
    {ModelXafo, "devicexafo.lst", "kivxafo.cfg", 40, "BLib", LK::Checked, 136, "vudorur.bit", 40, true, "Place2", true, false, false, false, 1, LT::Pins, false},
    {ModelYomi, "devicexafo.lst", "kivyomi.cfg", 40, "BLib2", LK::Cached, 533, "testpin.bit", 40, true, "Place", true, false, false, false, 2, LT::Levels, true},
    {ModelZeph, "devicezeph.lst", "kivzeph.cfg", 40, "BLib2", LK::Cached, 533, "testpin.bit", 40, false, "Place", false, false, false, false, 2, LT::Levels, true},
    {ModelQuib, "devicequib.lst", "kivquib.cfg", 48, "BLib", LK::Checked, 136, "vudorur.bit", 48, false, "Place", false, false, false, false, 1, LT::Pins, false},
    {ModelDrux, "devicedrux.lst", "kivdrux.cfg", 48, "BLib2", LK::Cached, 533, "testpin.bit", 48, false, "Place", false, false, false, true, 2, LT::Levels, true},
    {ModelSarn, "devicedrux.lst", "kivsarn.cfg", 48, "BLib3", LK::Cached, 533, "testpin.bit", 40, false, "Place", false, true, true, true, 2, LT::Fixed, true},
    {ModelPelt, "devicedrux.lst", "", 48, "BLib3", LK::Cached, 533, "testpin.bit", 48, false, "Place", false, true, false, true, 2, LT::Levels, true},
};

TEST(ModelTraits, TableMatchesTheDocumentedTables) {
  size_t count = 0;
  const lnk::ModelTraits* all = lnk::AllTraits(&count);
  ASSERT_EQ(count, std::size(kExpected));
  for (const Expected& e : kExpected) {
    const lnk::ModelTraits& t = lnk::Traits(e.model);
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.model, e.model);
    EXPECT_EQ(&all[e.model], &t);
    EXPECT_STREQ(t.deviceList, e.deviceList);
    EXPECT_STREQ(t.settingsFile, e.settingsFile);
    EXPECT_EQ(t.socketPins, e.socketPins);
    EXPECT_STREQ(t.imageFolder, e.imageFolder);
    EXPECT_EQ(t.hasFpga, e.imageFolder[0] != 0);
    EXPECT_EQ(t.loader, e.loader);
    EXPECT_EQ(t.maxConfigPackets, e.packets);
    EXPECT_STREQ(t.firstImage, e.firstImage);
    EXPECT_EQ(t.badPinDrawPins, e.badPinPins);
    EXPECT_EQ(t.badPinRotated, e.rotated);
    EXPECT_STREQ(t.placeFolder, e.placeFolder);
    EXPECT_EQ(t.placeMirrored, e.mirrored);
    EXPECT_EQ(t.vppPinKeepsBit7, e.vpp7);
    EXPECT_EQ(t.vccPinBit7RoutesVpp, e.vcc7);
    EXPECT_EQ(t.gndPinBit7AddsGround, e.gnd7);
    EXPECT_EQ(t.gnd100IsPair, e.gnd7);  // the pair is made with the bit-7 ground
    EXPECT_EQ(t.statusBytes, e.statusBytes);
    EXPECT_EQ(t.overCurrentSwitchesOff, e.model != ModelNone && e.statusBytes == 1);
    EXPECT_EQ(t.loadTest, e.loadTest);
    EXPECT_EQ(t.selfTest, e.selfTest);
    // The pull is an FPGA register exactly where the old loader is used.
    EXPECT_EQ(t.pull == lnk::PullControl::FpgaRegister, e.loader == LK::Checked);
    EXPECT_EQ(t.gnd24ThroughFpga, e.model == ModelQuib);
    EXPECT_EQ(t.vpp2RaisesVpp, e.model != ModelSarn);
  }
  // Values outside the enumeration fall back to "no programmer".
  EXPECT_EQ(lnk::Traits(42).model, ModelNone);
  EXPECT_EQ(lnk::Traits(-1).model, ModelNone);
}

TEST(ModelTraits, ContactScanFormByModel) {
  using CF = lnk::ContactForm;
  EXPECT_EQ(lnk::Traits(ModelWux).contact, CF::None);
  for (auto m : {ModelWerl, ModelXafo, ModelQuib}) EXPECT_EQ(lnk::Traits(m).contact, CF::FpgaPull);
  for (auto m : {ModelYomi, ModelZeph, ModelDrux, ModelPelt}) EXPECT_EQ(lnk::Traits(m).contact, CF::TestLoadPulse);
  EXPECT_EQ(lnk::Traits(ModelSarn).contact, CF::VccOnly);
}

TEST(ModelTraits, IdentificationByReplyTextInOrder) {
  const struct {
    const char* reply;
    ProgrammerModel model;
  } cases[] = {
      {"kivwux ver2.0", ModelWux},       {"kivwerl ver1.03 ", ModelWerl},
      {"kivxafo ver1.02 ", ModelXafo},   {"kivxafo+ver1.0", ModelYomi},  // '+' makes it a Yomi
      {"kivxafo", ModelXafo},            {"kivyomi", ModelYomi},
      {"kivzeph", ModelZeph},            {"kivquib", ModelQuib},
      {"kivdrux", ModelDrux},            {"kivsarn", ModelSarn},
      {"kivpelt", ModelPelt},            {"kivfoo", ModelNone},
      {"kivzep", ModelNone},             {"", ModelNone},
      {"Kivzeph", ModelNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lnk::IdentifyModel(c.reply), c.model) << c.reply;
  }
  // The reply is a whole 64-byte packet with zeros after the text.
  std::string packet("kivdrux ver3.1", 14);
  packet.resize(64, '\0');
  EXPECT_EQ(lnk::IdentifyModel(packet), ModelDrux);
}

TEST(ModelTraits, NamesForTheSimulatorVariable) {
  EXPECT_EQ(lnk::ModelFromName("Zeph"), ModelZeph);
  EXPECT_EQ(lnk::ModelFromName("pelt"), ModelPelt);
  EXPECT_EQ(lnk::ModelFromName("none"), ModelNone);
  EXPECT_EQ(lnk::ModelFromName("Zephyr"), ModelNone);
  EXPECT_TRUE(lnk::IsPseudoGndPin(100));
  EXPECT_TRUE(lnk::IsPseudoGndPin(101));
  EXPECT_FALSE(lnk::IsPseudoGndPin(48));
}

}  // namespace
