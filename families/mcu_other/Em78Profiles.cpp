// The EM78P window profiles.
#include "families/mcu_other/Em78Profiles.h"

#include <array>
#include <memory>
#include <stdexcept>

#include "families/mcu_other/Em78Config.h"
#include "families/mcu_other/Em78Engine.h"
#include "families/mcu_other/OtpWindowKit.h"

namespace mcu_other {

namespace {

using family::Control;
using family::ControlKind;
using family::Place;
namespace op = family::op;

Control Button(const char* name, const char* caption, family::OpId op) {
  return {.kind = ControlKind::Button, .name = name, .caption = caption, .op = op, .place = Place::Buttons};
}

constexpr auto* Radio = &OptionRadio;

Control Boxes(const char* caption, std::vector<const char*> items, std::vector<const char*> names) {
  return {.kind = ControlKind::Bits, .name = kBoxes, .caption = caption, .option = kBoxes, .items = std::move(items),
          .itemNames = std::move(names), .columns = 2};
}

Control VerifyVolt() {
  return {.kind = ControlKind::Combo, .name = kVerifyVolt, .option = kVerifyVolt,
          .items = {"校对电压4.5V", "校对电压3.3V", "校对电压2.5V"}, .initial = 1};
}

Control Grid(Em78Kind kind) {
  return {.kind = ControlKind::Grid, .name = kGrid, .option = kGrid, .items = GridCaptions(kind), .initial = -1};
}

// What every EM78P window has: the status line "Msg", a four-digit
// address, the operation buttons, the Auto group with its four steps, the
// rows of its table and the engine.
family::WindowProfile Base(Em78Kind kind, const char* windowClass, const char* caption) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button2";
  p.bufferWindow = family::BufferWindow::KeepHex;
  p.controls = {
      Button("ReadToFile", "读程序", op::Read),   Button("Blank", "检查空片", op::Blank),
      Button("Write", "写程序", op::Write),       Button("Verify", "校对", op::Verify),
      Button("RdConfig", "读配置位", op::ReadConfig), Button("WtConfig", "写配置位", op::WriteConfig),
  };
  p.autoSteps = OtpAutoSteps("检查空片", "config", "CheckBoxConfig", "写配置位");
  // The protect bit (PTB) is a configuration bit no public document lets a
  // programmer read the effect of: the write reads the code back from a new
  // entry and the verify compares it, so a protected part that reads
  // otherwise fails them.
  p.unchecked.push_back({.what = family::kLockUnreadable,
                         .why = "EMC publishes no programming guide of the EM78P parts: no read of the PTB protect "
                                "bit's effect and no value a protected part reads as"});
  const std::span<const Em78Row> rows = Em78Rows(kind);
  p.rowCount = int(rows.size());
  p.capture = [rows](const family::Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return rows[size_t(s.variant)];
  };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const Em78Row&>(row).GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const Em78Row&>(row).ContactMask; };
  p.engine = std::make_shared<Em78Engine>(kind);
  return p;
}

family::WindowProfile Make156() {
  family::WindowProfile p = Base(Em78Kind::P156, "TEm78p156", "EMC78P156E");
  p.controls.push_back(Boxes("内部配置位", {"加密位PTB", "看门狗ENWDTB", "低功耗HLP"}, {"CheckSec", "CheckWtd", "CheckHLP"}));
  p.controls.push_back(Radio(kOscillator, "震荡方式配置", {"内部RC振荡", "外部RC振荡", "晶体震荡"}, 2));
  p.controls.push_back(Radio(kCycle, "指令周期（CLKS）", {"2 Clocks", "4 Clocks"}, 1));
  p.controls.push_back(Radio(kFrequency, "震荡频率(HLF)", {"低频", "高频"}, 1));
  p.controls.push_back(VerifyVolt());
  p.autoSteps[2].ticked = false;  // Auto does not read the chip back unless asked
  p.autoOptions.form = family::AutoForm::SinglePass;
  return p;
}

family::WindowProfile Make447() {
  family::WindowProfile p = Base(Em78Kind::P447, "TEm78p447", "EM78P447");
  p.controls.push_back(Boxes("内部控制位", {"加密位PTB", "看门狗ENWDTB", "低功耗HLP", "TYP(SA/SB)"},
                             {"CheckSec", "CheckWtd", "CheckHLP", "CheckTYP"}));
  p.controls.push_back(Radio(kOscillator, "震荡方式控制(MS)", {"RC振荡", "晶体震荡"}, 1));
  p.controls.push_back(Radio(kCycle, "指令周期（CLKS）", {"2 Clocks", "4 Clocks"}, 1));
  p.controls.push_back(Radio(kFrequency, "震荡频率(HLF)", {"低频", "高频"}, 1));
  p.controls.push_back(VerifyVolt());
  p.autoSteps[2].ticked = false;
  p.autoOptions.form = family::AutoForm::SinglePass;
  return p;
}

family::WindowProfile Make451() {
  family::WindowProfile p = Base(Em78Kind::P451, "TEm78p451x", "EM78P451");
  p.cancelName = "";
  p.controls.push_back(Boxes("内部位", {"看门狗ENWDTB", "加密位PTB", "内部震荡RCT", "低功耗HLP", "输入延迟DEL1", "输入延迟DEL0"},
                             {"CheckWtd", "CheckSec", "CheckBox0", "CheckBox1", "CheckBox2", "CheckBox3"}));
  p.controls.push_back(Radio(kOscillator, "震荡方式控制(MS)", {"RC振荡", "晶体震荡"}, 1));
  p.controls.push_back(Radio(kCycle, "指令周期（CLKS）", {"2 Clocks", "4 Clocks"}, 1));
  p.controls.push_back(Radio(kFrequency, "震荡频率(HLF)", {"低频", "高频"}, 1));
  p.controls.push_back(VerifyVolt());
  return p;
}

family::WindowProfile MakeGrid(Em78Kind kind, const char* windowClass, const char* caption, const char* label) {
  family::WindowProfile p = Base(kind, windowClass, caption);
  p.modelName = "";
  p.cancelName = "";
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = label});
  p.controls.push_back(Grid(kind));
  return p;
}

family::WindowProfile Make153() {
  family::WindowProfile p = MakeGrid(Em78Kind::P153, "TEm78p153x", "EMC78P153", "配置：");
  p.setupPicture = "em78p153.bmp";  // at every set-up
  return p;
}

family::WindowProfile Make458() {
  family::WindowProfile p = MakeGrid(Em78Kind::P458, "TEm78p458x", "EMC78P458", "配置：(点击改变)");
  // The chip in the socket at once; the wait for the next one between chips.
  p.autoOptions.form = family::AutoForm::WaitAfterPass;
  return p;
}

}  // namespace

const family::WindowProfile& Em78Profile(Em78Kind kind) {
  // In Em78Kind's order.
  static const std::array<family::WindowProfile, 5> profiles = {Make156(), Make447(), Make451(), Make153(), Make458()};
  return profiles[size_t(kind)];
}

}  // namespace mcu_other
