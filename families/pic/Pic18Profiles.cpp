// The PIC18 window profiles.
#include "families/pic/Pic18Profiles.h"

#include <memory>
#include <vector>

#include "families/pic/CodeProtection.h"

namespace pic {

namespace {

using family::Control;
using family::ControlKind;
namespace op = family::op;

family::WindowProfile Base(const char* windowClass, const char* caption, Pic18Kind kind) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.autoGroupName = "GroupBox2";
  p.cancelName = "";
  p.addressDigits = 4;
  p.bufferWindow = family::BufferWindow::KeepHex;
  p.contactGnd = [](const std::any& row) { return std::any_cast<const Pic18Row&>(row).record.gndPin; };
  p.contactMask = [](const std::any& row) { return std::any_cast<const Pic18Row&>(row).record.mask; };
  p.rowCount = kDeviceRowCount;
  p.keys = Pic18KeySchema(kind);
  p.capture = [kind](const family::Selection& s) -> std::any { return CapturePic18Row(kind, s); };
  p.engine = std::make_shared<Pic18Engine>(kind);
  p.unchecked = {{.what = "eeprom",
                  .why = "the verify and the blank check read the code memory only; the data EEPROM has its own "
                         "read and write buttons"}};
  return p;
}

std::vector<const char*> RegionItems(std::span<const EraseRegion> regions) {
  std::vector<const char*> items;
  for (const EraseRegion& r : regions) items.push_back(r.text);
  return items;
}

std::vector<Control> FlashControls(std::span<const EraseRegion> regions) {
  const auto Button = family::OperationButton;
  return {
      Button("Erase", "擦  除", op::Erase),
      Button("Blank", "检查空片", op::Blank),
      Button("Write", "写程序", op::Write),
      Button("Verify", "校对", op::Verify),
      Button("ReadToFile", "读程序", op::Read),
      Button("RdConfig", "读配置", op::ReadConfig),
      Button("WtConfig", "写配置", op::WriteConfig),
      {.kind = ControlKind::Button, .name = "RdData", .caption = "读数据", .op = op::ReadData,
       .place = family::Place::Buttons, .enabledBy = p18opt::kHasEe},
      {.kind = ControlKind::Button, .name = "WrData", .caption = "写数据", .op = op::WriteData,
       .place = family::Place::Buttons, .enabledBy = p18opt::kHasEe},
      Button("ID", "Device ID", op::Identify),
      {.kind = ControlKind::Label, .name = "Label1", .caption = "用户ID(ASC2码):"},
      {.kind = ControlKind::Edit, .name = "Edit1", .option = p18opt::kIdText, .text = "12345678"},
      {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "擦除方式", .option = p18opt::kRegion,
       .items = RegionItems(regions), .enabledBy = p18opt::kRegionChoice},
      {.kind = ControlKind::Label, .name = "Label2", .caption = "配置：(用鼠标点击设置0/1)"},
  };
}

std::vector<family::AutoStepSpec> FlashSteps() {
  return {
      {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
      {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
      {.name = "data", .boxName = "CheckBoxrWrData", .caption = "写数据", .op = op::WriteData,
       .enabledBy = p18opt::kHasEe, .untickedWhileDisabled = true},
      {.name = "config", .boxName = "CheckBoxConfig", .caption = "写配置位", .op = op::WriteConfig},
  };
}

}  // namespace

const family::WindowProfile& P18fxx2Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TP18fxx2", "P18fxx2", Pic18Kind::Fxx2);
    p.worksProtected = {{.op = op::Erase, .sentence = kPic18fEraseClears}};
    p.controls = FlashControls(Fxx2EraseRegions());
    p.autoSteps = FlashSteps();
    return p;
  }();
  return profile;
}

const family::WindowProfile& P18f2xxx4xxxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TP18f2xxx4xxx", "P18f2xxx4xxx", Pic18Kind::F2xxx4xxx);
    p.worksProtected = {{.op = op::Erase, .sentence = kPic18fEraseClears}};
    p.controls = FlashControls(F2xxx4xxxEraseRegions());
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label3", .caption = "Label3"});
    p.autoSteps = FlashSteps();
    return p;
  }();
  return profile;
}

const family::WindowProfile& P18cxxxProfile() {
  static const family::WindowProfile profile = [] {
    const auto Button = family::OperationButton;
    family::WindowProfile p = Base("TP18cxxx", "P18cxxx", Pic18Kind::Cxxx);
    p.controls = {
        Button("Blank", "检查空片", op::Blank),
        Button("Write", "写程序", op::Write),
        Button("Verify", "校对", op::Verify),
        Button("ReadToFile", "读程序", op::Read),
        Button("RdConfig", "读配置", op::ReadConfig),
        Button("WtConfig", "写配置", op::WriteConfig),
        {.kind = ControlKind::Label, .name = "Label2", .caption = "配置：(用鼠标点击设置0/1)"},
    };
    p.autoSteps = {
        {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
        {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
        {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
        {.name = "config", .boxName = "CheckBoxConfig", .caption = "写配置", .op = op::WriteConfig},
    };
    return p;
  }();
  return profile;
}

}  // namespace pic
