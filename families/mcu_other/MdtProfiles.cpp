// The MDT window profiles.
#include "families/mcu_other/MdtProfiles.h"

#include <array>
#include <memory>

#include "families/mcu_other/MdtConfig.h"
#include "families/mcu_other/MdtEngine.h"
#include "families/mcu_other/OtpWindowKit.h"

namespace mcu_other {

namespace {

using family::Control;
using family::ControlKind;
using family::OperationButton;
namespace op = family::op;

constexpr auto* Radio = &OptionRadio;
constexpr auto* Combo = &OptionCombo;

Control Boxes(std::vector<const char*> captions, std::vector<const char*> names, int ticked) {
  return {.kind = ControlKind::Bits, .name = kMdtBoxes, .caption = "配置(Option)", .option = kMdtBoxes,
          .items = std::move(captions), .itemNames = std::move(names), .initial = ticked, .columns = 1};
}

Control Check(const char* name, const char* caption) {
  return {.kind = ControlKind::Check, .name = name, .caption = caption, .option = name};
}

constexpr const char* kMdtLockUnreadable =
    "no public data sheet or programming guide of the MDT parts: no read of the Sec bit's effect and no value a "
    "protected part reads as";

// What both parallel windows have.
family::WindowProfile Parallel(MdtKind kind, const char* windowClass, const char* caption) {
  family::WindowProfile p;
  // The protect bit (Sec) is an option bit no public document lets a
  // programmer read the effect of: the write reads the code back from a new
  // entry and the verify compares it, so a protected part that reads
  // otherwise fails them.
  p.unchecked.push_back({.what = family::kLockUnreadable, .why = kMdtLockUnreadable});
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.cancelName = "";
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button2";
  p.bufferWindow = family::BufferWindow::KeepHex;
  p.controls = {
      OperationButton("ReadToFile", "读程序", op::Read),
      OperationButton("Blank", "检查空片", op::Blank),
      OperationButton("Write", "写程序", op::Write),
      OperationButton("Verify", "校对", op::Verify),
      OperationButton("RdConfig", "读配置位", op::ReadConfig),
      OperationButton("WtConfig", "写配置位", op::WriteConfig),
      Boxes({"加密位(Sec)", "看门狗(WDT)", "上电检测(PED)"}, {"CheckBox1", "CheckBox2", "CheckBox3"}, 0b010),
      Radio(kMdtOscillator, "震荡方式配置(OSC)", {"低频晶震  LP", "普通晶震  XT", "高频晶震  HS", "阻容震荡  RC"}, 1),
  };
  p.autoSteps = OtpAutoSteps("检查空片", "config", "CheckBoxConfig", "写配置位");
  const auto rows = MdtParallelRows(kind);
  p.rowCount = int(rows.size());
  p.capture = [kind](const family::Selection& s) -> std::any { return CaptureParallelRow(kind, s); };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const MdtParallelRow&>(row).GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const MdtParallelRow&>(row).ContactMask; };
  p.engine = std::make_shared<MdtParallelEngine>(kind);
  return p;
}

void UserIdAndVerifyLevel(family::WindowProfile& p) {
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "用户码ID: "});
  p.controls.push_back({.kind = ControlKind::Edit, .name = kMdtUserId, .option = kMdtUserId, .text = "ffff"});
  // The verify level list: no operation reads it (the chip is verified at 4400 mV).
  p.controls.push_back(Combo(kMdtVerifyVolt, {"校对电压4.5V", "校对电压3.3V", "校对电压2.5V"}, 1));
}

family::WindowProfile Make20xx() {
  family::WindowProfile p = Parallel(MdtKind::P20xx, "TMdt20xx", "MDT2005-2020");
  p.controls.push_back(Radio(kMdtStartUp, "震荡延迟（OST）", {"150  uS", "20   mS", "40   mS", "80   mS"}, 0));
  p.controls.push_back(Radio(kMdtWriteSpeed, "写速度", {"1 ms", "2 ms", "3 ms", "4 ms"}, 0));
  UserIdAndVerifyLevel(p);
  // The 18-pin rows run one pass even in mass production.
  p.singlePassRow = [](const std::any& row) { return !std::any_cast<const MdtParallelRow&>(row).MassProduction(); };
  return p;
}

family::WindowProfile Make2051() {
  family::WindowProfile p = Parallel(MdtKind::P2051, "TMdt2051x", "MDT2051");
  p.cancelName = "CancelBtn";
  p.controls.push_back(Check(kMdtPrd, "PRD"));
  p.controls.push_back(Check(kMdtPut, "PUT"));
  p.controls.push_back(Combo(kMdtSpeed, {"烧写速度4mS", "烧写速度6mS", "烧写速度8mS"}, 0));
  UserIdAndVerifyLevel(p);
  p.autoOptions.form = family::AutoForm::SinglePass;
  return p;
}

family::WindowProfile Isp(MdtKind kind, const char* windowClass, const char* caption) {
  family::WindowProfile p;
  // The protect bit (Sec) is an option bit no public document lets a
  // programmer read the effect of: the write reads the code back from a new
  // entry and the verify compares it, so a protected part that reads
  // otherwise fails them.
  p.unchecked.push_back({.what = family::kLockUnreadable, .why = kMdtLockUnreadable});
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.cancelName = "";
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button1";
  p.bufferWindow = family::BufferWindow::KeepHex;
  std::vector<const char*> oscillator = {"低频晶震  LF", "普通晶震  XT", "高频晶震  HF", "阻容震荡  RC"};
  if (kind == MdtKind::Ispx) oscillator.push_back("Blank");
  const MdtCaptionSet& set0 = CaptionSetOf(kind, 0);
  p.controls = {
      OperationButton("Read1", "读程序", op::Read),
      OperationButton("Blank", "检查空", op::Blank),
      OperationButton("Write", "写程序", op::Write),
      OperationButton("Verify", "校 对", op::Verify),
      OperationButton("WrOption", "写配置", op::WriteConfig),
      OperationButton("Button2", "读配置", op::ReadConfig),
      Radio(kMdtOscillator, "震荡方式配置(OSC)", oscillator, kind == MdtKind::Ispx ? 4 : 3),
      Boxes({set0.captions[1], set0.captions[2], set0.captions[3], set0.captions[4], set0.captions[5]},
            {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"}, 0),
  };
  p.autoSteps = OtpAutoSteps("检查空", "option", "CheckBoxOp", "写配置");
  const auto rows = MdtIspRows(kind);
  p.rowCount = int(rows.size());
  p.keys = MdtIspKeys();
  p.capture = [kind](const family::Selection& s) -> std::any { return CaptureIspRow(kind, s); };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const MdtIspRow&>(row).GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const MdtIspRow&>(row).ContactMask; };
  p.engine = std::make_shared<MdtIspEngine>(kind);
  return p;
}

}  // namespace

const family::WindowProfile& MdtProfile(MdtKind kind) {
  // In MdtKind's order.
  static const std::array<family::WindowProfile, 4> profiles = {
      Make20xx(), Make2051(), Isp(MdtKind::Ispx, "TMdtIspx", "Micon ISP"),
      Isp(MdtKind::Isp8pin, "TMdtIsp8pin1", "MiconISP8Pin")};
  return profiles[size_t(kind)];
}

}  // namespace mcu_other
