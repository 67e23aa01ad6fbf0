// The SyncMOS windows' profiles (see SyncMosProfiles.h).
#include "families/mcs51/SyncMosProfiles.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/ProfileKit.h"
#include "families/mcs51/Profiles.h"
#include "families/mcs51/SyncMosEngine.h"
#include "families/mcs51/Texts.h"

namespace mcs51 {

namespace {

namespace fop = family::op;
using family::ControlKind;

void Remove(family::WindowProfile& p, const char* name) {
  std::erase_if(p.controls, [name](const family::Control& c) { return std::string(c.name) == name; });
}

family::Control Radio(const char* caption, const char* option, std::vector<const char*> items, int initial,
                      int columns = 1) {
  return {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = caption, .option = option,
          .items = std::move(items), .initial = initial, .columns = columns};
}

// No lock read of these parts is known: a locked part shows itself only by
// refusing programming, which the write's read-back and the verify see.
void LockUnreadable(family::WindowProfile& p) {
  p.unchecked.push_back(
      {.what = family::kLockUnreadable,
       .why = "no public SyncMOS datasheet or programming document of the SM2951-SM2954, MSU2951-MSU2958, "
              "MSU2964, SM8951A-SM89516A, SM59064 or SM59128 parallel programming mode was found: none gives a "
              "lock read mode, a status bit or a documented read of a locked part"});
}

// The SM29/MSU29/SM89 windows: no identification; RadioGroup1 is the
// window's own choice (the single lock pulse needs no radio).
family::WindowProfile SyncMosBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                  std::span<const Row> rows, family::Control radio) {
  family::WindowProfile p = ParallelWindowBase(windowClass, caption, recipe, rows);
  Remove(p, "ID");
  Control(p, "RadioGroup1") = std::move(radio);
  Control(p, "Secrity").caption = "加密";
  AutoStepOf(p, "write").caption = "写程序";
  LockUnreadable(p);
  p.worksProtected.push_back({.op = family::op::Erase,
                               .sentence = "SyncMOS SM29xx/MSU29xx/SM89xx datasheets, Security: the chip erase clears the security (lock) bit "
                                       "with the array"});
  return p;
}

std::vector<const char*> IspItems() {
  return {"0:No ISP",    "1:fe00-ffff", "2:fc00-ffff", "3:fa00-ffff", "4:f800-ffff",
          "5:f600-ffff", "6:f400-ffff", "7:f200-ffff", "8:f000-ffff"};
}

family::WindowProfile Sm59Profile(const char* windowClass, const char* caption, const Recipe& recipe,
                                  const IspSteps& isp, bool refusesSm59128) {
  const std::span<const Row> rows = Sm59Rows();
  RowCapture capture = [rows, refusesSm59128](const family::Selection& s) {
    // Its strobe pin carries A16 of the SM59128: that row needs the SM59128 window.
    if (refusesSm59128 && s.variant == kSm59128Row) throw std::out_of_range(texts::kSm59128NeedsItsWindow);
    return RowOfVariant(rows)(s);
  };
  family::WindowProfile p = ParallelWindowBase(windowClass, caption, recipe, capture, int(rows.size()));
  p.cancelName = "CancelBtn";
  Remove(p, "ID");
  Control(p, "RadioGroup1") = Radio("选择ISP空间", kIspOption, IspItems(), recipe.excluded->initial);
  Control(p, "Secrity").caption = "加密";
  const bool is64 = refusesSm59128;
  p.controls.push_back(family::OperationButton("Button2", is64 ? "擦除ISP" : "清除ISP", op::IspErase));
  p.controls.push_back(family::OperationButton("Button3", is64 ? "配置ISP" : "写配置ISP", op::IspConfig));
  p.controls.push_back(family::OperationButton("Button4", "读ISP配置", op::IspRead));
  const family::AutoStepSpec ispErase{.name = "ispErase", .boxName = "CheckBox6", .caption = is64 ? "擦除ISP" : "取消ISP",
                                      .op = op::IspErase, .unchecked = true};
  family::AutoStepSpec ispConfig{.name = "ispConfig", .boxName = "CheckBox7", .caption = "配置ISP", .op = op::IspConfig};
  AutoStepOf(p, "erase").caption = "擦除";
  AutoStepOf(p, "write").caption = "写程序";
  if (is64) {
    // The ISP steps first, their results untested there.
    ispConfig.unchecked = true;
    p.autoSteps.insert(p.autoSteps.begin(), {ispErase, ispConfig});
  } else {
    p.autoSteps.insert(p.autoSteps.begin(), ispErase);
    p.autoSteps.insert(p.autoSteps.end() - 1, ispConfig);  // after verify, before the lock
  }
  LockUnreadable(p);
  // The ISP setting, read back whole as "读ISP配置" reads it.
  p.cellWrites.push_back({.op = op::IspConfig, .memory = "ispSetting", .whole = true, .programsAll = {{}}});
  p.engine = std::make_shared<Sm59Engine>(recipe, isp);
  p.worksProtected.push_back({.op = family::op::Erase,
                               .sentence = "SyncMOS SM59064/SM59128 datasheet, Security: the chip erase clears the security (lock) bit with "
                                       "the array"});
  return p;
}

family::WindowProfile Sm89dWindow(std::shared_ptr<Sm89dEngine> engine) {
  const Recipe& recipe = engine->recipe();
  family::WindowProfile p = ParallelWindowBase("TSm59d04x", "Sm59d04x", recipe, Sm89dRows());
  Control(p, "ID").caption = "读配置";
  Control(p, "Secrity") = family::OperationButton("Secrity", "写配置", fop::WriteConfig);
  p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "Option 配置(打勾有效)",
                        .option = kSm89dOptionsOption,
                        .items = {"ext_isp_unlock(加密)", "Lock(加密)", "clk6t(6时钟)", "wdten(使用看门狗)",
                                  "clock_out_disable"},
                        .itemNames = {"CheckBox01", "CheckBox02", "CheckBox03", "CheckBox04", "CheckBox05"},
                        .initial = 0b00011});
  p.controls.push_back(Radio("选择ISP空间(512bytes/page)", kIspOption,
                             {"0 No ", "1 page", "2 page", "3 page", "4 page", "5 page", "6 page", "7 page", "8 page",
                              " "},
                             0, 2));
  AutoStepOf(p, "blank").retries = 1;  // a failed blank check runs once more
  AutoStepOf(p, "write").caption = "写程序";
  family::AutoStepSpec& config = AutoStepOf(p, "lock");
  config = {.name = "config", .boxName = "CheckBox5", .caption = "写配置", .op = fop::WriteConfig};
  p.cellWrites.push_back({.op = fop::WriteConfig, .memory = "options", .noRead = Sm89dOptionBytes().noRead});
  p.engine = std::move(engine);
  return p;
}

}  // namespace

const family::WindowProfile& Sm2952Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SyncMosBase("TSm2952", "Sm2952", Sm2952Recipe(), Sm2952Rows(),
                                          Radio("擦除时间", kEraseTimeOption, {"0.2 秒", "0.4 秒", "0.8 秒"}, 1));
    p.cancelName = "CancelBtn";
    return p;
  }();
  return profile;
}

const family::WindowProfile& Msu2958Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SyncMosBase("TMsu2958x", "Msu2958", Msu2958Recipe(), Msu2958Rows(),
                                          Radio("擦除时间", kEraseTimeOption, {"0.5 秒", "1  秒", "2  秒"}, 1));
    p.cancelName = "CancelBtn";
    // A ticked write step without a buffer window: nothing of the chain runs.
    p.autoPreCheck = op::AutoCheck;
    return p;
  }();
  return profile;
}

const family::WindowProfile& Msu2964Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SyncMosBase("TMsu2964x", "Msu2964", Msu2964Recipe(), Msu2964Rows(),
                                          Radio("擦除时间", kEraseTimeOption, {"1  秒", "2  秒", "3  秒"}, 1));
    p.cancelName = "CancelBtn";
    AutoStepOf(p, "lock").ticked = false;
    // Its protect state refuses the chip erase: the window's erase runs the
    // unprotect cycle first.
    p.worksProtected = {{.op = family::op::Erase,
                         .sentence = "MSU2964: the protect state refuses the chip erase until the unprotect cycle, "
                                     "which the window's erase runs first; the chip erase then clears the array"}};
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sm8951Profile() {
  static const family::WindowProfile profile =
      SyncMosBase("TSm8951x", "Sm8951x", Sm8951Recipe(), Sm8951Rows(),
                  Radio("写延迟", kWriteDelayOption, {"30uS", "50uS", "100uS"}, 1));
  return profile;
}

const family::WindowProfile& Sm89516Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SyncMosBase("TSm89516x", "Sm89516(Werl)", Sm89516Recipe(), Sm89516Rows(),
                                          Radio("写延迟", kWriteDelayOption, {"30uS", "50uS", "100uS"}, 0));
    p.cancelName = "CancelBtn";
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sm59064Profile() {
  static const family::WindowProfile profile =
      Sm59Profile("TSm59064x", "Sm59064x", Sm59064Recipe(), Sm59064IspSteps(), true);
  return profile;
}

const family::WindowProfile& Sm59128Profile() {
  static const family::WindowProfile profile =
      Sm59Profile("TSm59128x", "Sm59128x", Sm59128Recipe(), Sm59128IspSteps(), false);
  return profile;
}

const family::WindowProfile& Sm89dProfile() {
  static const family::WindowProfile profile = Sm89dWindow(std::make_shared<Sm89dEngine>(std::nullopt));
  return profile;
}

family::WindowProfile Sm89dProfile(const EntryKey& key) { return Sm89dWindow(std::make_shared<Sm89dEngine>(key)); }

}  // namespace mcs51
