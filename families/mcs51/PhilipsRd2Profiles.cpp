// The Philips and Atmel RD2 window profiles.
#include "families/mcs51/PhilipsRd2Profiles.h"

#include <algorithm>
#include <span>
#include <string>

#include "families/mcs51/Codecs.h"
#include "families/mcs51/PhilipsRd2Rows.h"
#include "families/mcs51/Profiles.h"

namespace mcs51 {

namespace {

using family::ControlKind;
namespace fop = family::op;

family::Control Button(const char* name, const char* caption, family::OpId op) {
  return family::OperationButton(name, caption, op);
}
family::Control Edit(const char* name, const char* option, const char* text) {
  return {.kind = ControlKind::Edit, .name = name, .option = option, .text = text};
}
family::Control Label(const char* name, const char* caption) {
  return {.kind = ControlKind::Label, .name = name, .caption = caption};
}
family::Control Boxes(const char* group, const char* caption, const char* option,
                      const std::vector<const char*>& captions, int initial) {
  static const char* const kNames[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                       "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8"};
  return {.kind = ControlKind::Bits, .name = group, .caption = caption, .option = option, .items = captions,
          .itemNames = std::vector<const char*>(kNames, kNames + captions.size()), .initial = initial};
}

family::AutoStepSpec AutoStep(const char* name, const char* box, const char* caption, family::OpId op) {
  return {.name = name, .boxName = box, .caption = caption, .op = op};
}

// The P89C5x parallel window's operation buttons with its captions.
family::WindowProfile PhilipsBase(const char* windowClass, const char* caption, const Recipe& recipe,
                                  std::span<const Row> rows) {
  family::WindowProfile p = ParallelWindowBase(windowClass, caption, recipe, rows);
  Control(p, "Read1").caption = "读程序";
  Control(p, "Write").caption = "写程序";
  p.cancelName = "";
  return p;
}

const std::vector<const char*> kSecurityCaptions = {"1:禁止再写(保护)", "2:禁止读(加密)", "3:禁止外部程序"};

// Status byte and boot vector edits, the read-configuration button.
void StatusAndVector(family::WindowProfile& p, const char* configCaption, const char* enabledBy = "") {
  family::Control config = Button("Config", configCaption, fop::WriteConfig);
  config.enabledBy = enabledBy;
  p.controls.insert(p.controls.end(), {config, Button("Button2", "读配置 ", fop::ReadConfig),
                                       Label("Label1", "Status:"), Edit("Edit1", option::kStatus, "00"),
                                       Label("Label2", "Boot Ver:"), Edit("Edit2", option::kBootVector, "fc")});
}

family::WindowProfile Rd2Base(const char* windowClass, const char* caption, const Recipe& recipe, int rowCount,
                              const std::vector<const char*>& hsbCaptions, int hsbInitial, bool ssb) {
  family::WindowProfile p =
      PhilipsBase(windowClass, caption, recipe, std::span<const Row>(Rd2Rows().data(), size_t(rowCount)));
  p.controls.insert(p.controls.end(),
                    {Boxes("GroupBox2", "HSB配置(打勾编程为0)", option::kHsb, hsbCaptions, hsbInitial),
                     Button("RdSec", "读加密", op::ReadSecurity), Button("ReadXAF", "读配置 ", fop::ReadConfig),
                     Button("WrConfig", "写配置", fop::WriteConfig), Label("Label1", "BSB(Boot Sta)"),
                     Edit("Edit1", option::kBsb, "ff"), Label("Label2", "BSV(Vect)"), Edit("Edit2", option::kBsv, "fc"),
                     Label("Label3", "HSB(Hard Secu)"),
                     {.kind = ControlKind::ReadOnly, .name = "Edit3", .option = "hsbText",
                      .text = ssb ? "40" : "60"}});
  if (ssb) p.controls.insert(p.controls.end(), {Label("Label4", "SSB(Soft Secu)"), Edit("Edit4", option::kSsb, "ff")});
  p.autoSteps = {AutoStep("erase", "CheckEra", "先擦除", fop::Erase),   AutoStep("blank", "CheckBla", "检查空片", fop::Blank),
                 AutoStep("write", "CheckWri", "写程序", fop::Write),   AutoStep("config", "CheckCon", "写配置", fop::WriteConfig),
                 AutoStep("verify", "CheckVer", "校对", fop::Verify), AutoStep("lock", "CheckSec", "加密", fop::Protect)};
  p.worksProtected.push_back({.op = family::op::Erase,
                               .sentence = "Atmel T89C51RB2/RC2/RD2 and AT89C51RD2 datasheets, Program Lock Bits: to load a new application "
                                       "a chip erase must first be done; it sets the HSB to its inactive state and erases the Flash"});
  return p;
}

}  // namespace

const family::WindowProfile& Phi89c5xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        PhilipsBase("TPhi89c5x", "Philip P89C51Uxx,P89c51Rx+", Phi89c5xRecipe(), Phi89c5xRows());
    p.cancelName = "CancelBtn";
    p.controls.insert(p.controls.end(), {Button("Init", "初始化", op::Init),
                                         Boxes("GroupBox2", "加密", option::kSecurity, kSecurityCaptions, 7)});
    StatusAndVector(p, "写配置 ", option::kConfigurable);
    family::AutoStepSpec init = AutoStep("init", "initial", "初始化", op::Init);
    init.ticked = false;
    family::AutoStepSpec config = AutoStep("config", "CheckCon", "写配置 ", fop::WriteConfig);
    config.enabledBy = option::kConfigurable;
    p.autoSteps = {init,
                   AutoStep("erase", "CheckEra", "先擦除", fop::Erase),
                   AutoStep("blank", "CheckBla", "检查空片", fop::Blank),
                   AutoStep("write", "CheckWri", "写程序", fop::Write),
                   config,
                   AutoStep("verify", "CheckVer", "校对", fop::Verify),
                   AutoStep("lock", "CheckSec", "加密", fop::Protect)};
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "Philips P89C51/52/54/58 and P89C51Rx+ datasheets, Security Bits: the security bits are cleared only "
                                         "by the chip erase, which erases the code array with them"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Phi89newProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        PhilipsBase("TPhi89new", "Philip P89C58/54/52/51Bx Da020720", Phi89newRecipe(), Phi89newRows());
    Control(p, "Secrity").caption = "写配置";
    family::Control clock{.kind = ControlKind::Check, .name = "CheckBox4", .caption = "6/12 clock",
                          .option = option::kClock, .enabledBy = option::kClockRow};
    p.controls.insert(p.controls.end(), {Boxes("GroupBox2", "配置", option::kSecurity, kSecurityCaptions, 7), clock});
    p.autoSteps = {AutoStep("erase", "CheckEra", "先擦除", fop::Erase), AutoStep("blank", "CheckBla", "检查空片", fop::Blank),
                   AutoStep("write", "CheckWri", "写程序", fop::Write), AutoStep("verify", "CheckVer", "校对", fop::Verify),
                   AutoStep("lock", "CheckSec", "写配置", fop::Protect)};
    p.worksProtected.push_back({.op = family::op::Erase,
                                 .sentence = "Philips P89C51/52/54/58 datasheet, Security Bits: the security bits are cleared only by the chip "
                                         "erase, which erases the code array with them"});
    return p;
  }();
  return profile;
}

namespace {

family::WindowProfile Rx2Window(const char* windowClass, const Recipe& recipe) {
  family::WindowProfile p = PhilipsBase(windowClass, "Philip P89C51Rx2Hxx,P89c66x", recipe, Phi89rx2Rows());
  p.controls.push_back(Boxes("GroupBox2", "加密", option::kSecurity, kSecurityCaptions, 7));
  StatusAndVector(p, "写配置");
  p.controls.push_back({.kind = ControlKind::Check, .name = "CheckBox4", .caption = "12/6 Clk", .option = option::kClock});
  p.autoSteps = {AutoStep("erase", "CheckEra", "先擦除", fop::Erase),    AutoStep("blank", "CheckBla", "检查空片", fop::Blank),
                 AutoStep("write", "CheckWri", "写程序", fop::Write),    AutoStep("config", "CheckCon", "写配置", fop::WriteConfig),
                 AutoStep("verify", "CheckVer", "校对", fop::Verify), AutoStep("lock", "CheckSec", "加密", fop::Protect)};
  p.worksProtected.push_back({.op = family::op::Erase,
                               .sentence = "Philips P89C51RA2/RB2/RC2/RD2 and P89C66x datasheets, Security: a chip erase erases the array and "
                                       "the security bits with it"});
  return p;
}

}  // namespace

const family::WindowProfile& Phi89rx2Profile() {
  static const family::WindowProfile profile = Rx2Window("TPhi89c51rx2", Phi89rx2Recipe());
  return profile;
}

const family::WindowProfile& Phi89rx2xxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Rx2Window("TPhi89c51rx2xx1", Phi89rx2xxRecipe());
    // Vcc from the device list ("vcc=", within 2.7-5.5 V), else (without it
    // or at 0) 5 V.
    family::AddKeys(p.keys, VccKeysZeroIsDefault(2700, 5500, 5000));
    const auto base = p.capture;
    p.capture = [base](const family::Selection& s) -> std::any {
      std::any row = base(s);
      std::any_cast<CapturedRow&>(row).vccMv = VccOfLine(s, 5000);
      return row;
    };
    return p;
  }();
  return profile;
}

const family::WindowProfile& At89c51rd2Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Rd2Base("TAt89c51rd2x", "ATMEL_RD2", At89c51rd2Recipe(), kRd2RowCount,
                                      {"LB0(No ext movc)", "LB1(加密)", "LB2(ExtCode)", "XRAM(Enable/Dis)", "No used",
                                       "OSC", "BLJB", "X2 (12/6 colock)"},
                                      0x07, true);
    // A write step without a buffer window: nothing of the chain runs.
    p.autoPreCheck = op::AutoCheck;
    return p;
  }();
  return profile;
}

const family::WindowProfile& T89c51rc2Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Rd2Base("TT89c51rc2x", "T89C51RB2/RC2", T89c51rc2Recipe(), kRc2RowCount,
                                      {"LB0(No ext movc)", "LB1(加密)", "LB2(ExtCode)", "XRAM(En/Dis)",
                                       "BLJB(Boot FC03H)", "x2(6/12 clock)"},
                                      0x0F, false);
    p.cancelName = "CancelBtn";
    p.controls.push_back(Button("RdIDSub", "", op::ReadIdPage));
    // A write step without a buffer window: nothing of the chain runs (the
    // erase before it would leave the chip empty for a write that refuses).
    p.autoPreCheck = op::AutoCheck;
    return p;
  }();
  return profile;
}

const family::WindowProfile& T89c51rd2Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Rd2Base("TT89c51rd2x", "WM-T89C51RD2", T89c51rd2Recipe(), kRd2RowCount,
                                      {"LB0(No ext movc)", "LB1(加密)", "LB2(ExtCode)", "BLLB(ISP保护Boot)",
                                       "BLJB(Boot FC03H)"},
                                      0x0F, true);
    p.cancelName = "CancelBtn";
    p.controls.push_back(Button("RdIDSub", "", op::ReadIdPage));
    p.autoPreCheck = op::AutoCheck;
    return p;
  }();
  return profile;
}

}  // namespace mcs51
