// The 8051 family's window profiles.
#include "families/mcs51/Profiles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "families/common/Profile.h"
#include "families/mcs51/At89c5xRows.h"
#include "families/mcs51/AtmelRows.h"
#include "families/mcs51/Codecs.h"
#include "families/mcs51/ParallelFrame.h"

namespace mcs51 {

using family::ControlKind;
using family::Place;
namespace fop = family::op;

namespace {

family::Control Button(const char* name, const char* caption, family::OpId op) {
  return family::OperationButton(name, caption, op);
}

family::Control Boxes(const char* option, const char* group, const std::vector<const char*>& captions,
                      const std::vector<const char*>& names, int initial) {
  return {.kind = ControlKind::Bits, .name = group, .caption = group, .option = option, .items = captions,
          .itemNames = names, .initial = initial};
}

constexpr int kNoVariantTable = -1;  // the dispatcher takes any variant (the window has no table)

}  // namespace

RowCapture RowOfVariant(std::span<const Row> rows) {
  return [rows](const family::Selection& s) {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return rows[size_t(s.variant)];
  };
}

family::Control& Control(family::WindowProfile& profile, const char* name) {
  for (family::Control& c : profile.controls)
    if (std::string(c.name) == name) return c;
  throw std::out_of_range(std::string("no control ") + name);
}

std::vector<family::CellWrite> CellWritesOf(const Recipe& recipe) {
  std::vector<family::CellWrite> writes;
  // The option values that make a source program every bit it can (a
  // hexadecimal edit: 00h) and its step play.
  const auto asks = [](const ByteSource& source, std::vector<family::OptionValue>& set) {
    if (source.kind == ByteSource::Kind::HexEdit) set.push_back({.option = source.option, .text = "00"});
  };
  for (const ConfigAction& a : recipe.configActions) {
    family::CellWrite w{.op = a.op, .memory = a.memory, .noRead = a.noRead};
    std::vector<family::OptionValue> set;
    const auto holds = [](const When& w) -> int64_t {
      return w.value >= 0 ? w.value : w.bit < 0 ? 1 : int64_t(1) << w.bit;
    };
    // The data cells of its steps (a lock cell is the protection case's),
    // each read back whole; a cell the window has no read of is a write of
    // its own that names the document.
    for (const ConfigStep& step : a.steps) {
      const ConfigCell& c = step.cell;
      if (!*c.location || c.lock) continue;
      std::vector<family::OptionValue> own;
      std::vector<family::OptionValue>& to = c.noRead ? own : set;
      const ByteSource& value = c.value ? *c.value : step.byte;
      asks(value, to);
      if (value.kind == ByteSource::Kind::Page)
        for (const auto& [index, source] : a.overlay)
          if (index == value.constant) asks(source, to);
      if (*step.when.option && step.when.set) to.push_back({.option = step.when.option, .value = holds(step.when)});
      if (c.noRead) {
        writes.push_back({.op = a.op, .memory = a.memory, .locations = {c.location}, .whole = true,
                          .programsAll = {own}, .noRead = c.noRead});
        continue;
      }
      if (std::find(w.locations.begin(), w.locations.end(), std::string_view(c.location)) == w.locations.end())
        w.locations.push_back(c.location);
      w.whole = true;
    }
    // A required value of a control (not one the set-up takes from the
    // row or the device list).
    const auto setUp = [&recipe](const char* option) {
      const auto named = [option](const auto& pair) { return std::string(pair.first) == option; };
      return std::any_of(recipe.listOptions.begin(), recipe.listOptions.end(), named) ||
             std::any_of(recipe.rowFlags.begin(), recipe.rowFlags.end(), named) ||
             std::any_of(recipe.listEquals.begin(), recipe.listEquals.end(),
                         [option](const Recipe::ListEquals& e) { return std::string(e.option) == option; });
    };
    for (const When& r : a.required)
      if (*r.option && r.set && !setUp(r.option)) set.push_back({.option = r.option, .value = holds(r)});
    if (w.locations.empty() && !w.noRead) continue;
    w.programsAll = {set};
    writes.push_back(std::move(w));
  }
  if (recipe.config && !recipe.config->read.empty())
    writes.push_back({.op = fop::WriteConfig, .memory = recipe.config->memory, .locations = {recipe.config->location},
                      .whole = true, .programsAll = {{}}});
  return writes;
}

family::WindowProfile ParallelWindowBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                         RowCapture capture, int rowCount) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.cancelName = "";  // most windows close by their frame only
  p.autoButtonCaption = "自  动";
  p.bufferWindow = family::BufferWindow::NewHex;

  family::Control erase = Button("Erase", "擦 除", fop::Erase);
  erase.enabledBy = kErasableOption;
  p.controls = {
      Button("Read1", "读器件", fop::Read), erase,
      Button("Blank", "检查空片", fop::Blank), Button("Write", "写器件", fop::Write),
      Button("Verify", "校对", fop::Verify), Button("Secrity", "加 密", fop::Protect),
      Button("ID", "厂家代码", fop::Identify),
  };
  if (recipe.noErase) p.controls.erase(p.controls.begin() + 1);
  if (recipe.lockBoxes) {
    const LockBoxes& b = *recipe.lockBoxes;
    p.controls.push_back(Boxes(kLockBitsOption, b.group, b.captions, b.names, b.initial));
  } else if (!recipe.lockModes.empty()) {
    family::Control lockModes{.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "加密方式",
                              .option = kLockModeOption, .initial = recipe.defaultLockMode};
    for (const LockMode& m : recipe.lockModes) lockModes.items.push_back(m.item);
    p.controls.push_back(lockModes);
  }
  if (!recipe.writeSpeeds.empty())
    p.controls.push_back({.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "烧写速度",
                          .option = kSpeedOption, .items = recipe.writeSpeeds, .initial = recipe.defaultWriteSpeed});
  if (recipe.config) {
    const ConfigByte& c = *recipe.config;
    p.controls.push_back(Button("Config", "写配置", fop::WriteConfig));
    p.controls.push_back(Button("Button2", "读配置", fop::ReadConfig));
    p.controls.push_back(Boxes(kConfigOption, c.group, c.captions, c.names, c.initial));
  } else if (recipe.lockRead && *recipe.lockRead->shown) {
    p.controls.push_back(Button("Button2", "Read lock", op::ReadLock));
  }

  if (!recipe.noErase)
    p.autoSteps.push_back(
        {.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = fop::Erase, .enabledBy = kErasableOption});
  p.autoSteps.push_back({.name = "blank", .boxName = "CheckBox2", .caption = "检查空片", .op = fop::Blank});
  p.autoSteps.push_back({.name = "write", .boxName = "CheckBox3", .caption = "写器件", .op = fop::Write});
  p.autoSteps.push_back({.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = fop::Verify});
  p.autoSteps.push_back({.name = "lock", .boxName = "CheckBox5", .caption = "加密", .op = fop::Protect});

  p.rowCount = rowCount;
  for (const auto& [name, key] : recipe.listOptions) p.keys.keys.push_back({.key = key});
  const Recipe* r = &recipe;
  p.capture = [r, capture](const family::Selection& s) -> std::any {
    CapturedRow c;
    c.row = capture(s);
    c.package = PackageFor(s.deviceName, *r->dip, r->adapter);
    c.jobEnd = Areas(*r, c.row).back().last();
    return c;
  };
  p.contactGnd = [r](const std::any& row) {
    return r->contact == Contact::FixedDip40 ? kDip40Column.gndPin
                                             : std::any_cast<const CapturedRow&>(row).package.gndPin;
  };
  p.contactMask = [r](const std::any& row) {
    return r->contact == Contact::FixedDip40 ? ContactMask(kDip40Column)
                                             : ContactMask(std::any_cast<const CapturedRow&>(row).package);
  };
  p.engine = std::make_shared<ParallelEngine>(recipe);
  // A window none of whose reads shows its lock bits (no lock read, no
  // read-back through the read path, no protection read before its reads
  // and writes, no protect write read back) says so: a lock that did not
  // take ends "OK" there. A window that reads them anywhere reads them
  // back after it programs them.
  const bool lockReadBack =
      recipe.lockRead || recipe.lockReadBack || recipe.protectionRead ||
      std::any_of(recipe.configActions.begin(), recipe.configActions.end(), [](const ConfigAction& a) {
        return a.op == fop::Protect && a.readBack &&
               std::any_of(a.steps.begin(), a.steps.end(), [](const ConfigStep& s) { return s.cell.lock; });
      });
  p.cellWrites = CellWritesOf(recipe);
  if (!lockReadBack) {
    p.unchecked.push_back({.what = family::kProtectionUnread,
                           .why = "the lock bits are programmed and not read back (the window has no lock read)"});
    // Nothing shows whether they took: Auto locks only when the user asks.
    for (family::AutoStepSpec& step : p.autoSteps)
      if (step.op == fop::Protect) step.ticked = false;
  }
  return p;
}

family::WindowProfile ParallelWindowBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                         std::span<const Row> rows) {
  return ParallelWindowBase(windowClass, caption, recipe, RowOfVariant(rows), int(rows.size()));
}

const family::WindowProfile& At89c5xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TAt89c5x", "AT89,AT87...", At89c5xRecipe(), At89c5xRows());
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "AT89C51/C52/C55 datasheets (0265G, 0313H, 0481D), \"Program Verify\": the lock "
                                  "bits cannot be verified directly, only by observing that their features are "
                                  "enabled; a locked chip reads FFh"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "AT89C51/C52/C55 datasheets (0265G, 0313H, 0481D), Chip Erase: the entire Flash array is erased and the "
                                         "lock bits with it; only the chip erase unprograms them"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& At89x8252Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        ParallelWindowBase("TAt89x8252x", "AT89x8252/89x53", At89x8252Recipe(), At89x8252Rows());
    p.cancelName = "CancelBtn";
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "AT89S8252/S53 datasheets (0401G, 0787E): the parallel modes have no lock-bit "
                                  "read; the lock bits cannot be verified directly, and a locked chip reads FFh"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "AT89S8252/S53 datasheets (0401G, 0787E), Chip Erase: the code array, the data EEPROM and the "
                                         "lock bits are erased"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& At89s5xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TAt89s5x1", "At89s5x1", At89s5xRecipe(), At89s5xRows());
    p.cancelName = "CancelBtn";
    Control(p, "RadioGroup2").name = "Speed";
    // The AT89S51/52 rows read their lock bits; the AT89S53 row cannot.
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "AT89S53 datasheet (0787E): the parallel modes have no lock-bit read; the lock "
                                  "bits cannot be verified directly, and a locked chip reads FFh",
                           .part = "AT89S53"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "AT89S51/S52 datasheets (2487, 1919), Program Memory Lock Bits: the lock bits can be unprogrammed "
                                         "only by the chip erase, which erases the code array with them"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& At89c5xWdProfile() {
  static const family::WindowProfile profile = [] {
    const Recipe& recipe = At89c5xWdRecipe();
    // One row: size from "fla=" (within what the address lines reach) and
    // the OTP flag from "otp="; a line without fla= is refused.
    const int reach = 1 << AddressBits(recipe.address);
    RowCapture capture = [](const family::Selection& s) {
      Row row = At89c5xWdRow();
      row.lastAddress = s.GetParam("fla=") - 1;
      row.memory = s.GetParam("otp=") != 0 ? Memory::Otp : Memory::Flash;
      return row;
    };
    family::WindowProfile p = ParallelWindowBase("TAt89c5xwd", "AT8xc5xWD", recipe, capture, kNoVariantTable);
    p.keys.keys.push_back({.key = "fla=", .required = true, .min = 1, .max = reach});
    p.keys.keys.push_back({.key = "otp="});
    Control(p, "RadioGroup2").name = "Speed";
    // A write step without a buffer window: nothing of the chain runs.
    p.autoPreCheck = op::AutoCheck;
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "AT89C51RC/AT89C55WD datasheets (1920, 1921), Chip Erase: the code array and the lock bits are "
                                         "erased"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& At89s8253Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TAt89s8253x", "", At89s8253Recipe(), At89s8253Rows());
    // Vcc from the device list ("vcc=", within the part's 2.7-5.5 V), else
    // (without it or at 0) 5 V.
    family::AddKeys(p.keys, VccKeysZeroIsDefault(2700, 5500, 5000));
    const auto base = p.capture;
    p.capture = [base](const family::Selection& s) -> std::any {
      std::any row = base(s);
      CapturedRow& c = std::any_cast<CapturedRow&>(row);
      c.vccMv = VccOfLine(s, 5000);
      return row;
    };
    Control(p, "Read1").caption = "读";
    Control(p, "Write").caption = "写";
    Control(p, "Config").caption = "写fuse";
    Control(p, "Button2").caption = "读fuse";
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1",
                          .caption = "Code:0000h to 2fffh,   Data:3000h to 37ffh"});
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckEra", .caption = "先擦除", .op = fop::Erase, .enabledBy = kErasableOption},
        {.name = "blank", .boxName = "CheckBla", .caption = "检查空片", .op = fop::Blank},
        {.name = "write", .boxName = "CheckWri", .caption = "写", .op = fop::Write},
        {.name = "config", .boxName = "CheckCon", .caption = "写fuse", .op = fop::WriteConfig},
        {.name = "verify", .boxName = "CheckVer", .caption = "校对", .op = fop::Verify},
        {.name = "lock", .boxName = "CheckSec", .caption = "加密", .op = fop::Protect},
    };
    return p;
  }();
  return profile;
}

}  // namespace mcs51
