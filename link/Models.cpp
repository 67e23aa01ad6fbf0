// The model table and the identification by reply text.
#include "link/Models.h"

#include <cctype>
#include <iterator>

namespace lnk {
namespace {

using LK = LoaderKind;
using PC = PullControl;
using LT = LoadTestKind;
using CF = ContactForm;

// One row per model, ModelNone first. Columns follow ModelTraits.
//                                                                                                                                           bit-7 rules / pseudo pins
// model      name    idText     pins fpga  folder   loader       pkts first image     pull              st  ocOff  loadTest    contact            self  bad rot    place    mirr   vpp7   vcc7   gnd7   g100   g24    vpp2   settings       device list
constexpr ModelTraits kTable[] = {
    {ModelNone, "none", "",        48, false, "",     LK::None,      0, "",            PC::Controller,   1, false, LT::None,   CF::None,          false, 40, false, "Place",  false, false, false, false, false, false, true,  "",            "devicedrux.lst"},
    {ModelWux,  "Wux",  "kivwux",  40, false, "",     LK::None,      0, "vudorur.bit", PC::Controller,   1, true,  LT::Pins,   CF::None,          false, 40, false, "Place2", true,  false, false, false, false, false, true,  "kivwux.cfg",  "devicewux.lst"},
    {ModelWerl, "Werl", "kivwerl", 40, true,  "BLib", LK::Checked, 136, "vudorur.bit", PC::FpgaRegister, 1, true,  LT::Pins,   CF::FpgaPull,      false, 40, false, "Place",  false, false, false, false, false, false, true,  "kivwerl.cfg", "devicexafo.lst"},
    {ModelXafo, "Xafo", "kivxafo", 40, true,  "BLib", LK::Checked, 136, "vudorur.bit", PC::FpgaRegister, 1, true,  LT::Pins,   CF::FpgaPull,      false, 40, true,  "Place2", true,  false, false, false, false, false, true,  "kivxafo.cfg", "devicexafo.lst"},
    {ModelYomi, "Yomi", "kivyomi", 40, true,  "BLib2", LK::Cached, 533, "testpin.bit", PC::Controller,   2, false, LT::Levels, CF::TestLoadPulse, true,  40, true,  "Place",  true,  false, false, false, false, false, true,  "kivyomi.cfg", "devicexafo.lst"},
    {ModelZeph, "Zeph", "kivzeph", 40, true,  "BLib2", LK::Cached, 533, "testpin.bit", PC::Controller,   2, false, LT::Levels, CF::TestLoadPulse, true,  40, false, "Place",  false, false, false, false, false, false, true,  "kivzeph.cfg", "devicezeph.lst"},
    {ModelQuib, "Quib", "kivquib", 48, true,  "BLib", LK::Checked, 136, "vudorur.bit", PC::FpgaRegister, 1, true,  LT::Pins,   CF::FpgaPull,      false, 48, false, "Place",  false, false, false, false, false, true,  true,  "kivquib.cfg", "devicequib.lst"},
    {ModelDrux, "Drux", "kivdrux", 48, true,  "BLib2", LK::Cached, 533, "testpin.bit", PC::Controller,   2, false, LT::Levels, CF::TestLoadPulse, true,  48, false, "Place",  false, false, false, true,  true,  false, true,  "kivdrux.cfg", "devicedrux.lst"},
    {ModelSarn, "Sarn", "kivsarn", 48, true,  "BLib3", LK::Cached, 533, "testpin.bit", PC::Controller,   2, false, LT::Fixed,  CF::VccOnly,       true,  40, false, "Place",  false, true,  true,  true,  true,  false, false, "kivsarn.cfg", "devicedrux.lst"},
    {ModelPelt, "Pelt", "kivpelt", 48, true,  "BLib3", LK::Cached, 533, "testpin.bit", PC::Controller,   2, false, LT::Levels, CF::TestLoadPulse, true,  48, false, "Place",  false, true,  false, true,  true,  false, true,  "",            "devicedrux.lst"},
};
static_assert(std::size(kTable) == ProgrammerModelCount);

// Identification texts in the order they are tried: the first that starts
// the reply wins. "kivxafo+" must come before "kivxafo" (a Yomi may answer
// with the Xafo text followed by '+').
struct IdRule {
  const char* text;
  ProgrammerModel model;
};
constexpr IdRule kIdOrder[] = {
    {"kivwux", ModelWux},   {"kivxafo+", ModelYomi}, {"kivyomi", ModelYomi},
    {"kivzeph", ModelZeph}, {"kivdrux", ModelDrux},  {"kivwerl", ModelWerl},
    {"kivxafo", ModelXafo}, {"kivquib", ModelQuib},  {"kivsarn", ModelSarn},
    {"kivpelt", ModelPelt},
};

}  // namespace

const ModelTraits& Traits(ProgrammerModel model) { return Traits(static_cast<int>(model)); }

const ModelTraits& Traits(int model) {
  if (model < 0 || model >= ProgrammerModelCount) return kTable[0];
  return kTable[model];
}

const ModelTraits* AllTraits(size_t* count) {
  if (count) *count = std::size(kTable);
  return kTable;
}

ProgrammerModel IdentifyModel(std::string_view reply) {
  for (const IdRule& rule : kIdOrder) {
    if (reply.substr(0, std::string_view(rule.text).size()) == rule.text) return rule.model;
  }
  return ModelNone;
}

bool IsPseudoGndPin(int pin) { return pin == GndPinPair11And30 || pin == GndPinRaise13; }

ProgrammerModel ModelFromName(std::string_view name) {
  for (const ModelTraits& row : kTable) {
    if (row.model == ModelNone) continue;
    std::string_view n = row.name;
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(n[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return row.model;
  }
  return ModelNone;
}

}  // namespace lnk
