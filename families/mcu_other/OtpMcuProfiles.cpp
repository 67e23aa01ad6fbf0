// The Holtek and CR80P window profiles.
#include "families/mcu_other/OtpMcuProfiles.h"

#include <memory>
#include <stdexcept>

#include "buffer/DataBuffer.h"
#include "families/mcu_other/Cr80Engine.h"
#include "families/mcu_other/HoltekEngine.h"
#include "families/mcu_other/OtpMcuRows.h"
#include "families/mcu_other/OtpWindowKit.h"

namespace mcu_other {

namespace {

using family::Control;
using family::ControlKind;
using family::OperationButton;
namespace op = family::op;

constexpr auto* Radio = &OptionRadio;

family::WindowProfile Frame(const char* windowClass, const char* caption) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button2";
  p.bufferWindow = family::BufferWindow::NewHex;
  return p;
}

family::AutoStepSpec Step(const char* name, const char* box, const char* caption, family::OpId op) {
  return {.name = name, .boxName = box, .caption = caption, .op = op};
}

family::WindowProfile MakeHoltek() {
  family::WindowProfile p = Frame("THoltekOTP1", "HOLTEK OTP MCU");
  p.controls = {
      OperationButton("ReadToFile", "读器件", op::Read),
      OperationButton("Write", "写器件", op::Write),
      OperationButton("Blank", "检查空片", op::Blank),
      OperationButton("Verify", "校对", op::Verify),
      OperationButton("Security", "加密", op::Protect),
      OperationButton("Button1", "ID", op::Identify),
      OperationButton("OptionMsg", "器件信息", op::ReadConfig),
      OperationButton("FileInfo", "文件信息", kFileInfoOp),
      {.kind = ControlKind::Label, .name = "StaticText1", .caption = "器件信息:"},
      {.kind = ControlKind::Log, .name = kOptionGrid, .option = kOptionGrid},
  };
  p.autoSteps = {
      Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
      Step("write", "CheckBoxWrite", "写器件", op::Write),
      Step("verify", "CheckBoxVer", "校对", op::Verify),
      Step("security", "CheckBoxSec", "加密", op::Protect),
  };
  p.rowCount = int(HoltekRows().size());
  p.keys = HoltekKeys(size_t(DataBufferLastIndex) + 1);
  p.capture = [](const family::Selection& s) -> std::any { return CaptureHoltek(s, size_t(DataBufferLastIndex) + 1); };
  p.contactGnd = [](const std::any& row) { return std::any_cast<const HoltekSetup&>(row).gndPin; };
  p.contactMask = [](const std::any& row) { return std::any_cast<const HoltekSetup&>(row).row.ContactMask; };
  p.engine = std::make_shared<HoltekEngine>();
  return p;
}

family::WindowProfile MakeCr80() {
  family::WindowProfile p = Frame("TCr80px00x", "CR80200/100");
  p.controls = {
      OperationButton("ReadToFile", "读程序", op::Read),
      OperationButton("Write", "写程序", op::Write),
      OperationButton("Blank", "检查空片", op::Blank),
      OperationButton("Verify", "校对", op::Verify),
      OperationButton("RdConfig", "器件信息", op::ReadConfig),
      OperationButton("WtConfig", "写配置位", op::WriteConfig),
      OperationButton("Security", "加密", op::Protect),
      OperationButton("WrOTProw", "写OTPROW", kOtpRowOp),
      OptionCombo(kCr80VerifyVolt, {"校对电压4.5V", "校对电压3.3V", "校对电压2.5V"}, 1),
      OptionCombo(kCr80Speed, {"烧写1次", "烧写2次", "烧写3次"}, 0),
      Radio(kCr80Wdt, "WTD", {"禁止", "睡眠时禁止", "全部允许"}, 2),
      Radio(kCr80Osc, "震荡方式配置", {"阻容振荡 RC", "低频晶震 LF", "普通晶震 XT", "高频晶震 HF"}, 3),
      Radio(kCr80Start, "震荡启动时间", {"172uS", "22mS", "44mS", "88mS"}, 3),
      {.kind = ControlKind::Label, .name = "Label2", .caption = "ID: "},
      {.kind = ControlKind::Edit, .name = "Edit1", .option = "Edit1"},
      {.kind = ControlKind::Label, .name = "Label3", .caption = "Sum:"},
      {.kind = ControlKind::ReadOnly, .name = kCr80Sum, .option = kCr80Sum},
      {.kind = ControlKind::Check, .name = kCr80Protect, .caption = "写保护", .option = kCr80Protect},
  };
  p.autoSteps = {
      Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
      Step("write", "CheckBoxWrite", "写程序", op::Write),
      Step("verify", "CheckBoxVer", "校对", op::Verify),
      Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig),
      Step("security", "CheckBoxSec", "加密", op::Protect),
      Step("otprow", "CheckBoxID", "写OTPROW", kOtpRowOp),
  };
  // The protect write reads the security word back whole, as the reads'
  // refusal reads it (any bit programmed is a secured part); Auto secures
  // only when the user asks.
  for (family::AutoStepSpec& step : p.autoSteps)
    if (step.op == op::Protect) step.ticked = false;
  // "写OTPROW" reads the identification row back as "器件信息" reads it
  // (the CR80P110 has none); the write-protect mark ticked writes every
  // word of it.
  for (const char* part : {"CR80P100", "CR80P200"})
    p.cellWrites.push_back({.op = kOtpRowOp,
                            .memory = "idrow",
                            .programsAll = {{{.option = kCr80Protect, .value = 1}}},
                            .part = part});
  const std::span<const Cr80Row> rows = Cr80Rows();
  p.rowCount = int(rows.size());
  p.capture = [rows](const family::Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return rows[size_t(s.variant)];
  };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const Cr80Row&>(row).GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const Cr80Row&>(row).ContactMask; };
  p.engine = std::make_shared<Cr80Engine>();
  return p;
}

}  // namespace

const family::WindowProfile& HoltekProfile() {
  static const family::WindowProfile profile = MakeHoltek();
  return profile;
}

const family::WindowProfile& Cr80Profile() {
  static const family::WindowProfile profile = MakeCr80();
  return profile;
}

}  // namespace mcu_other
