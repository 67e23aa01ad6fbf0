// The EPROM, OTP and DS89C4x0 window profiles.
#include "families/mcs51/EpromProfiles.h"

#include <span>
#include <string>

#include "families/mcs51/Codecs.h"
#include "families/mcs51/EpromRows.h"
#include "families/mcs51/Profiles.h"

namespace mcs51 {

namespace {

using family::ControlKind;
namespace fop = family::op;

family::Control Button(const char* name, const char* caption, family::OpId op) {
  return family::OperationButton(name, caption, op);
}
family::Control Check(const char* name, const char* caption, const char* option, int ticked,
                      const char* enabledBy = "") {
  return {.kind = ControlKind::Check, .name = name, .caption = caption, .option = option, .initial = ticked,
          .enabledBy = enabledBy};
}
family::AutoStepSpec AutoStep(const char* name, const char* box, const char* caption, family::OpId op,
                              bool ticked = true) {
  return {.name = name, .boxName = box, .caption = caption, .op = op, .ticked = ticked};
}

template <size_t N>
family::WindowProfile Base(const char* windowClass, const char* caption, const Recipe& recipe,
                           const std::array<Row, N>& rows) {
  return ParallelWindowBase(windowClass, caption, recipe, std::span<const Row>(rows.data(), rows.size()));
}

// The 87C5x lock boxes; the external-execution box follows the row.
void LockBitBoxes(family::WindowProfile& p) {
  p.controls.insert(p.controls.end(),
                    {Check("CheckBox5", "禁止再编程", option::kLockProgram, 1),
                     Check("CheckBox6", "禁止读（加密）", option::kLockRead, 1),
                     Check("CheckBox7", "禁止外部程序", option::kLockExternal, 1, option::kExternalLockRow)});
}

// Vcc from the device list ("vcc=", within 2.7-5.5 V), else (without it or
// at 0) 5 V.
void VccFromList(family::WindowProfile& p) {
  family::AddKeys(p.keys, VccKeysZeroIsDefault(2700, 5500, 5000));
  const auto base = p.capture;
  p.capture = [base](const family::Selection& s) -> std::any {
    std::any row = base(s);
    std::any_cast<CapturedRow&>(row).vccMv = VccOfLine(s, 5000);
    return row;
  };
}

// The Dallas windows' controls and Auto steps.
void DallasControls(family::WindowProfile& p, bool erase) {
  Control(p, "Read1").caption = "读程序";
  Control(p, "Write").caption = "写程序";
  p.controls.insert(p.controls.end(), {Button("Config", "写配置 ", fop::WriteConfig),
                                       Button("Button2", "读配置 ", fop::Identify),
                                       Check("CheckBox4", "Enable Watchdog", option::kWatchdog, 0)});
  p.autoSteps.clear();
  if (erase) p.autoSteps.push_back(AutoStep("erase", "CheckEra", "先擦除", fop::Erase));
  p.autoSteps.insert(p.autoSteps.end(), {AutoStep("blank", "CheckBla", "检查空片", fop::Blank, !erase),
                                         AutoStep("write", "CheckWri", "写程序", fop::Write),
                                         AutoStep("config", "CheckCon", "写配置 ", fop::WriteConfig),
                                         AutoStep("verify", "CheckVer", "校对", fop::Verify, !erase),
                                         AutoStep("lock", "CheckSec", "加密", fop::Protect)});
}

}  // namespace

const family::WindowProfile& Phi875xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TPhi875x", "87c5x", Phi875xRecipe(), Phi875xRows());
    Control(p, "Verify").caption = "校 对";
    Control(p, "Secrity").caption = "加  密";
    p.controls.insert(p.controls.end(), {Button("Button3", "读配置", fop::ReadConfig),
                                         Button("Config", "写配置", fop::WriteConfig)});
    LockBitBoxes(p);
    p.controls.push_back({.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "配置",
                          .option = option::kClockItem, .items = {"6  Clock(快)", "12 Clock"}, .initial = 1,
                          .enabledBy = option::kClock6});
    // The 6-clock controls are the parts' with "clk=6" only: the write
    // acts for them alone.
    family::AutoStepSpec config = AutoStep("config", "CheckBox8", "写配置", fop::WriteConfig);
    config.enabledBy = option::kClock6;
    p.autoSteps = {AutoStep("blank", "CheckBox1", "检查空", fop::Blank), AutoStep("write", "CheckBox2", "写器件", fop::Write),
                   AutoStep("verify", "CheckBox3", "校对", fop::Verify), config,
                   AutoStep("lock", "CheckBox4", "加密 ", fop::Protect)};
    VccFromList(p);
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "the 87C5x, 87C51Rx+ and Intel 87C54 data sheets give the security bits a program "
                                  "mode and no read: bit 2 only disables the verify, so a locked part reads as "
                                  "the verify gives it; the write reads its bytes back"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Phi87c591Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TPhi87c591x", "P87c591", Phi87c591Recipe(), Phi87c591Rows());
    p.cancelName = "CancelBtn";
    Control(p, "Verify").caption = "校 对";
    Control(p, "Secrity").caption = "加  密";
    Control(p, "ID").caption = "  探测ID";
    p.controls.push_back(Button("ReadID", "读加密位", op::ReadSecurity));
    LockBitBoxes(p);
    // The lock bits are read back after 加密: its Auto step is ticked at
    // start as in every window that reads its protection.
    p.autoSteps = {AutoStep("blank", "CheckBox1", "检查空", fop::Blank), AutoStep("write", "CheckBox2", "写器件", fop::Write),
                   AutoStep("verify", "CheckBox3", "校对", fop::Verify),
                   AutoStep("lock", "CheckBox4", "加密 ", fop::Protect)};
    return p;
  }();
  return profile;
}

const family::WindowProfile& V87c58Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TV87c58x", "V87c54/8", V87c58Recipe(), V87c58Rows());
    p.cancelName = "CancelBtn";
    Control(p, "Verify").caption = "校对数据";
    Control(p, "Secrity").caption = "加  密";
    Control(p, "ID").caption = " 探测ID";
    p.autoSteps = {AutoStep("blank", "CheckBox1", "检查空", fop::Blank), AutoStep("write", "CheckBox2", "写器件", fop::Write),
                   AutoStep("verify", "CheckBox3", "校对", fop::Verify),
                   AutoStep("lock", "CheckBox4", "加密 ", fop::Protect, false)};
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "the 87C54/87C58 data sheets give the security bits a program mode and no read; "
                                  "the write reads its bytes back"});
    // The window's one lock pattern is security bit 1.
    p.worksProtected.push_back(
        {.op = fop::Verify,
         .sentence = "87C54/87C58 data sheets, Program Memory Lock: security bit 1 disables MOVC from external "
                     "memory and further programming; only bit 2 also disables the verify"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Ds89c4xxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TDs89c4xx", "DS89C4x0", Ds89c4xxRecipe(), Ds89c4xxRows());
    DallasControls(p, true);
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "the DS89C430/450 data sheet reads the lock bits only by an in-application command "
                                  "of the running part; its parallel mode gives no lock read, and a locked part "
                                  "reads all ones there; the write reads its bytes back"});
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "DS89C4x0 user's guide, Security: the code-memory erase clears the security lock with the array"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Ds87c520Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TDs87c520x", "DS87c520", Ds87c520Recipe(), Ds87c520Rows());
    DallasControls(p, false);
    p.unchecked.push_back({.what = family::kLockUnreadable,
                           .why = "Dallas' DS87000 programmer guide: a DS87C520 locked at level 3 or 4 reads all "
                                  "ones, and only a program attempt tells it from a blank part; the write reads its "
                                  "bytes back"});
    return p;
  }();
  return profile;
}

}  // namespace mcs51
