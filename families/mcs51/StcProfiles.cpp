// The STC and TOPRO windows' profiles (see StcProfiles.h).
#include "families/mcs51/StcProfiles.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/ProfileKit.h"
#include "families/mcs51/Profiles.h"
#include "families/mcs51/Stc12.h"
#include "families/mcs51/StcRows.h"
#include "families/mcs51/Topro.h"

namespace mcs51 {

namespace {

namespace fop = family::op;
using family::ControlKind;
using family::OperationButton;

// The STC windows' option bytes carry a lock ("Lock", "SB", "Loke(加密)")
// that no public document of these parts lets a programmer read: their
// write and verify read the code back, their Read gives what the part
// gives.
constexpr const char* kStcLockUnreadable =
    "STC publishes no programming document of these parts: no read of the Lock/SB option bits and no value a "
    "locked part reads as";

// The Auto steps erase, blank, write, verify and the last one (option
// write or lock) on CheckBox1..CheckBox5.
std::vector<family::AutoStepSpec> FiveSteps(const char* blank, const char* write, const char* verify,
                                            const char* last, family::OpId lastOp) {
  return {{.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = fop::Erase, .enabledBy = kErasableOption},
          {.name = "blank", .boxName = "CheckBox2", .caption = blank, .op = fop::Blank},
          {.name = "write", .boxName = "CheckBox3", .caption = write, .op = fop::Write},
          {.name = "verify", .boxName = "CheckBox4", .caption = verify, .op = fop::Verify},
          {.name = lastOp == fop::Protect ? "lock" : "config", .boxName = "CheckBox5", .caption = last, .op = lastOp}};
}

}  // namespace

Stc89Engine::Stc89Engine() : OptionBytesEngine(Stc89Recipe(), Stc89OptionBytes()) {}

family::Result Stc89Engine::Setup(family::Job& job) {
  // The caption set "cfg=" names (outside 0..9: set 0).
  const int set = job.selection.GetParam("cfg=");
  const auto& captions = Stc89OptionCaptions(set >= 0 && set <= 9 ? set : 0);
  for (size_t i = 0; i < captions.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%sCheckBox0%zu", family::kCaptionPrefix, i + 1);
    job.options.SetText(name, captions[i]);
  }
  const auto areas = Areas(recipe(), job.RowAs<CapturedRow>().row);
  char text[64];
  std::snprintf(text, sizeof text, " AP的地址:0000-%04x", areas.front().size - 1);
  job.options.SetText("label1", text);
  std::snprintf(text, sizeof text, "ISP的地址:%04x-%04x", areas.back().start, areas.back().last());
  job.options.SetText("label2", text);
  return OptionBytesEngine::Setup(job);
}

const family::WindowProfile& Stc89Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TStc89x", "STC89C5xRC", Stc89Recipe(), Stc89Rows());
    p.keys.keys.push_back({.key = "cfg="});  // outside 0-9: set 0
    Control(p, "ID").caption = "读配置";
    Control(p, "Secrity") = OperationButton("Secrity", "写配置", fop::WriteConfig);
    p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "Option 配置(打勾有效)",
                          .option = kStc89OptionsOption,
                          .items = {"Lock", "SB", "MOVCL", "EN6T", "HWBS", "OSC", "RAM", "WTD"},
                          .itemNames = {"CheckBox01", "CheckBox02", "CheckBox03", "CheckBox04", "CheckBox05",
                                        "CheckBox06", "CheckBox07", "CheckBox08"},
                          .initial = 0b01000111});
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "AP", .option = "label1"});
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "ISP", .option = "label2"});
    p.controls.push_back({.kind = ControlKind::Combo, .name = "ComboBox1", .caption = "ISP Space ",
                          .option = kStc89IspOption, .items = {"0K", "1K", "2K", "4K"}, .initial = 1});
    p.autoSteps = FiveSteps("检查空片", "写程序", "校对", "写配置", fop::WriteConfig);
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kStcLockUnreadable});
    p.cellWrites.push_back({.op = fop::WriteConfig, .memory = "options", .noRead = Stc89OptionBytes().noRead});
    p.engine = std::make_shared<Stc89Engine>();
    return p;
  }();
  return profile;
}

const family::WindowProfile& Stc516Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = ParallelWindowBase("TStc516x2ad", "STC89LE5xAD/X2", Stc516Recipe(), Stc516Rows());
    Control(p, "Read1").caption = "读程序";
    Control(p, "Write").caption = "写程序";
    Control(p, "ID") = OperationButton("Button3", "厂家ID", fop::Identify);
    Control(p, "Secrity") = OperationButton("Secrity", "写配置", fop::WriteConfig);
    p.controls.push_back(OperationButton("Button2", "读配置", fop::ReadConfig));
    p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "Option（内部配置）",
                          .option = kStc516OptionsOption,
                          .items = {"Loke(加密)", "ENCRYTP (随机数混合)", "MOVCL(禁止MOVC指令)", "HWEN_ISP(复位启动ISP)",
                                    "EN6T (6个时钟)"},
                          .itemNames = {"CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9", "CheckBox10"},
                          .initial = 0b00011});
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "ISP空间："});
    // The form shows item 0's text: an option write takes that item.
    p.controls.push_back({.kind = ControlKind::Combo, .name = "ComboBox1", .option = kStc516IspOption,
                          .items = {"没有 (0.0KB)", "0FC00 to 0FFFF(1.0K)", "0FA00 to 0FFFF(1.5K)",
                                    "0F800 to 0FFFF(2.0K)", "0F600 to 0FFFF(2.5K)", "0F400 to 0FFFF(3.0K)",
                                    "0F200 to 0FFFF(3.5K)", "0F000 to 0FFFF(4.0K)", "0EE00 to 0FFFF(4.5K)",
                                    "0EC00 to 0FFFF(5.0K)", "0EA00 to 0FFFF(5.5K)", "0E800 to 0FFFF(6.0K)",
                                    "0E600 to 0FFFF(6.5K)", "0E400 to 0FFFF(7.0K)", "0E200 to 0FFFF(7.5K)",
                                    "0E000 to 0FFFF(9.0K)", " "},
                          .initial = 0});
    p.autoSteps = FiveSteps("检查空片", "写程序", "校对", "写配置", fop::WriteConfig);
    AutoStepOf(p, "blank").ticked = false;
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kStcLockUnreadable});
    // Every box ticked programs its bit; the 9.0K ISP size (code 0) the
    // four bits of its field.
    p.cellWrites.push_back({.op = fop::WriteConfig,
                            .memory = "options",
                            .programsAll = {{{.option = kStc516OptionsOption, .value = 0b11111},
                                             {.option = kStc516IspOption, .value = 15}}}});
    p.engine = std::make_shared<OptionBytesEngine>(Stc516Recipe(), Stc516OptionBytes());
    return p;
  }();
  return profile;
}

const family::WindowProfile& Stc12Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p;
    p.windowClass = "TStc12c5x1";
    p.caption = "STC12C5xxx";
    p.addressDigits = 4;
    p.cancelName = "";
    p.bufferWindow = family::BufferWindow::NewHex;
    const auto button = [](const char* name, const char* caption, family::OpId op) {
      family::Control c = OperationButton(name, caption, op);
      c.enabledBy = kStc12ReadyOption;  // only after a set-up with a package the window has an image for
      return c;
    };
    const auto boxes = [](const char* group, const char* caption, const char* option,
                          std::vector<const char*> items) {
      return family::Control{.kind = ControlKind::Bits, .name = group, .caption = caption, .option = option,
                             .items = std::move(items), .columns = 4};
    };
    p.controls = {
        button("Read1", "读器件", fop::Read),
        button("Write", "写器件", fop::Write),
        button("Blank", "检查空片", fop::Blank),
        button("Erase", "擦 除", fop::Erase),
        button("Verify", "较 对", fop::Verify),
        button("Secrity", "写配置", fop::WriteConfig),
        button("Button2", "读配置", fop::ReadConfig),
        {.kind = ControlKind::Label, .name = "GroupBox2", .caption = "配置(打勾写为0)"},
        boxes("GroupBox3", "OR0", kStc12Or0Option, {"Lock", "SB", "-", "HWBS", "ISPAS0", "ISPAS1", "ENLVR", "LVFWP"}),
        {.kind = ControlKind::Label, .name = "Label1", .caption = "OR1 (IAP Memory):"},
        {.kind = ControlKind::Edit, .name = "Edit1", .option = kStc12Or1Option, .text = "ff"},
        boxes("GroupBox4", "OR2", kStc12Or2Option, {"-", "ENROSC", "-", "-", "-", "HWBS2", "OSCDN", "-"}),
        boxes("GroupBox5", "OR3", kStc12Or3Option, {"HWPS0", "HWPS1", "HWPS2", "HWWIDL", "-", "HWENW", "-", "-"}),
    };
    p.autoSteps = FiveSteps("查空", "写器件", "较对", "写配置", fop::WriteConfig);
    p.autoSteps[0].enabledBy = "";
    p.unchecked.push_back({.what = family::kLockUnreadable, .why = kStcLockUnreadable});
    // OR0..OR3 read back as "读配置" reads them; every box ticked and OR1
    // 00h program every bit.
    p.cellWrites.push_back({.op = fop::WriteConfig,
                            .memory = "options",
                            .programsAll = {{{.option = kStc12Or0Option, .value = 0xFF},
                                             {.option = kStc12Or1Option, .text = "00"},
                                             {.option = kStc12Or2Option, .value = 0xFF},
                                             {.option = kStc12Or3Option, .value = 0xFF}}}});
    p.rowCount = kStc12RowCount;
    p.keys = Stc12Keys();
    p.capture = [](const family::Selection& s) -> std::any { return CaptureStc12(s, size_t(1) << 24); };
    p.contactGnd = [](const std::any& row) {
      const Stc12Target& t = std::any_cast<const Stc12Target&>(row);
      return t.package ? t.package->gndPin : 20;
    };
    p.contactMask = [](const std::any& row) {
      const Stc12Target& t = std::any_cast<const Stc12Target&>(row);
      return t.package ? uint64_t(t.package->maskHigh) << 32 | t.package->maskLow : 0;
    };
    p.engine = std::make_shared<Stc12Engine>();
    return p;
  }();
  return profile;
}

namespace {

family::WindowProfile ToproProfile(const char* windowClass, const char* caption, const ToproModel& model) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.cancelName = "";
  p.autoButtonCaption = "自  动";
  p.bufferWindow = family::BufferWindow::NewHex;
  family::Control erase = OperationButton("Erase", "擦 除", fop::Erase);
  erase.enabledBy = kErasableOption;
  family::Control radio{.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = "ISP 复位地址",
                        .option = kToproResetOption, .initial = model.wide ? 0 : 7, .columns = 2};
  radio.items = model.wide ? std::vector<const char*>{"1f000 to 1ffff", "1f200 to 1ffff", "1f400 to 1ffff",
                                                      "1f600 to 1ffff", "1f800 to 1ffff", "1fa00 to 1ffff",
                                                      "1fc00 to 1ffff", "1fe00 to 1ffff"}
                           : std::vector<const char*>{"f000 to ffff", "f200 to ffff", "f400 to ffff", "f600 to ffff",
                                                      "f800 to ffff", "fa00 to ffff", "fc00 to ffff", "fe00 to ffff"};
  p.controls = {OperationButton("Read1", "读器件", fop::Read), OperationButton("Write", "写器件", fop::Write),
                OperationButton("Blank", "检查空片", fop::Blank), erase,
                OperationButton("Verify", "校对", fop::Verify), OperationButton("Lock", "加密", fop::Protect), radio};
  if (model.wide) p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "上电复位地址：10000h"});
  p.autoSteps = FiveSteps("检查空片", "写器件", "校对", "加密", fop::Protect);
  // No public document of the TOPRO parts gives a security bit or a read
  // of one: the lock programs the top block and its ISP reset-address
  // bytes and reads the reset-address bytes back, so Auto locks only when
  // the user asks.
  p.autoSteps.back().ticked = false;
  p.unchecked.push_back({.what = family::kProtectionUnread,
                         .why = "no public document of the TOPRO parts gives their security or a read of it"});
  p.rowCount = int(model.rows.size());
  const ToproModel* m = &model;
  family::AddKeys(p.keys, VccKeys(2700, 5500, 5000));
  p.capture = [m](const family::Selection& s) -> std::any { return CaptureTopro(*m, s); };
  p.contactGnd = [](const std::any& row) { return std::any_cast<const ToproTarget&>(row).package.gndPin; };
  p.contactMask = [](const std::any& row) { return ContactMask(std::any_cast<const ToproTarget&>(row).package); };
  p.engine = std::make_shared<ToproEngine>(model);
  return p;
}

}  // namespace

const family::WindowProfile& Tp2804Profile() {
  static const family::WindowProfile profile = ToproProfile("TTp2804x", "TOPRO", Tp2804Model());
  return profile;
}

const family::WindowProfile& Tp2808Profile() {
  static const family::WindowProfile profile = ToproProfile("TTp2808x", "TOPRO2808", Tp2808Model());
  return profile;
}

}  // namespace mcs51
