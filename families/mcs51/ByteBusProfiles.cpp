// The byte-bus, IS89C5xA and PKS-01 window profiles.
#include "families/mcs51/ByteBusProfiles.h"

#include <algorithm>
#include <string>

#include "families/common/Profile.h"
#include "families/mcs51/ByteBusRows.h"
#include "families/mcs51/Profiles.h"

namespace mcs51 {

namespace {

namespace fop = family::op;

void Remove(family::WindowProfile& p, const char* name) {
  std::erase_if(p.controls, [name](const family::Control& c) { return std::string(c.name) == name; });
}

family::AutoStepSpec& AutoStep(family::WindowProfile& p, const char* name) {
  for (family::AutoStepSpec& s : p.autoSteps)
    if (std::string(s.name) == name) return s;
  throw std::out_of_range(std::string("no step ") + name);
}

// The 89Cx051 window's texts (kept by the SyncMOS window), and its Auto:
// a write step without a buffer window runs nothing of the chain.
family::WindowProfile TwentyPinWindow(const char* windowClass, const char* caption, const Recipe& recipe,
                                      std::span<const Row> rows) {
  family::WindowProfile p = ParallelWindowBase(windowClass, caption, recipe, rows);
  Control(p, "Verify").caption = "较 对";
  p.autoButtonCaption = "自 动";
  AutoStep(p, "blank").caption = "查空";
  AutoStep(p, "verify").caption = "比较";
  p.autoPreCheck = op::AutoCheck;
  return p;
}

}  // namespace

const family::WindowProfile& P2051Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = TwentyPinWindow("TP2051x", "P205x", P2051Recipe(), P2051Rows());
    Control(p, "RadioGroup2").caption = "写延迟";
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "AT89C1051/2051/4051 datasheets (0366, 0368H, 1001), \"Program Verify\": the "
                                  "lock bits cannot be verified directly, only by observing that their features "
                                  "are enabled"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "AT89C1051/2051/4051 datasheets, Chip Erase: the code array is written to all 1s and the lock bits "
                                         "are erased"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& P97c2051Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TP97c205x", "P97c205x", P97c2051Recipe(), P97c2051Rows());
    Remove(p, "RadioGroup1");  // one lock: both bits
    Control(p, "Verify").caption = "校对数据";
    Control(p, "ID").caption = "";
    p.cancelName = "CancelBtn";
    p.autoButtonCaption = "自 动";
    AutoStep(p, "blank").caption = "检查空";
    p.autoOptions.form = family::AutoForm::SinglePass;
    // A locked part is known only by refusing programming, which the
    // write's read-back and the verify see.
    p.unchecked.push_back(
        {.what = family::kLockUnreadable,
         .why = "no public datasheet of the 97C1051/97C2051 gives their programming mode or a lock read; the "
                "AT89C2051 datasheet of the same pin-out reads no lock bit either (lock bit 2 only disables "
                "verify)"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sm894051Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = TwentyPinWindow("TSm894051x", "Syncmos 4051", Sm894051Recipe(), Sm894051Rows());
    Remove(p, "RadioGroup1");
    Remove(p, "ID");  // no identification
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "no public SyncMOS SM89C1051/2051/4051 document gives a lock read; the window "
                                  "has no command for one"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "SyncMOS SM89C1051/2051/4051 datasheet (the AT89C2051 pin-compatible parts): the chip erase clears "
                                         "the array and the lock bit"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Is89c52aProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TIS89c52ax", "IS89c52ax", Is89c52aRecipe(), Is89c52aRows());
    family::Control& id = Control(p, "ID");
    id.name = "Signate";
    id.caption = "读ID";
    Control(p, "Secrity").caption = "加密";
    family::Control& speed = Control(p, "RadioGroup2");
    speed.kind = family::ControlKind::Combo;
    speed.name = "Speed";
    speed.caption = "";
    p.cancelName = "CancelBtn";
    AutoStep(p, "write").caption = "写程序";
    p.autoOptions.form = family::AutoForm::SinglePass;
    // Each row's Vcc (the LV rows 3.3 V), used by every operation.
    const auto base = p.capture;
    p.capture = [base](const family::Selection& s) -> std::any {
      std::any row = base(s);
      std::any_cast<CapturedRow&>(row).vccMv = Is89c52aVccMv()[size_t(s.variant)];
      return row;
    };
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "ISSI IS89C51/52 datasheets, \"Program Verify\": the lock bits cannot be verified "
                                  "directly, only by observing that their features are enabled"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "ISSI IS89C51/52 datasheet, Chip Erase: the entire array is erased and the lock bits with it"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Pks010Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TPks010a", "", Pks010Recipe(), Pks010Rows());
    Remove(p, "RadioGroup1");
    Remove(p, "ID");
    Control(p, "Read1").caption = "读程序";
    Control(p, "Write").caption = "写程序";
    p.modelName = "";  // the device name goes into the title
    p.autoSteps = {
        {.name = "blank", .boxName = "CheckBla", .caption = "检查空片", .op = fop::Blank},
        {.name = "write", .boxName = "CheckWri", .caption = "写程序", .op = fop::Write},
        {.name = "verify", .boxName = "CheckVer", .caption = "校对", .op = fop::Verify},
        {.name = "lock", .boxName = "CheckSec", .caption = "加密", .op = fop::Protect},
    };
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "the PKS-01/P89C54 security is the chip's last byte, and a secured chip reads "
                                  "every byte, that one too, as FFh: nothing tells a secured chip from an empty one"});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
