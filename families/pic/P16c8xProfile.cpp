// The PIC16C84 family window profile.
#include "families/pic/P16c8xProfile.h"

#include <memory>

#include "families/pic/CodeProtection.h"
#include "families/pic/FixedProfiles.h"
#include "families/pic/P16c8xEngine.h"

namespace pic {

const family::WindowProfile& P16c8xProfile() {
  static const family::WindowProfile profile = [] {
    using family::ControlKind;
    namespace op = family::op;
    const auto Button = family::OperationButton;
    family::WindowProfile p =
        profile::Base("TP16c8x", "P16c8x", P16c8xRows(), std::make_shared<P16c8xEngine>());
    p.worksProtected = {{.op = op::Erase, .sentence = kMidrangeEraseClears}};
    p.controls = {
        profile::Boxes("内部控制位", {"加密位（Sec）", "看门狗（WTD）", "上电定时(PWRT3)"}, 0b010),
        profile::Oscillator("震荡方式控制位", {"低频晶振  LP", "普通晶振  XT", "高频晶振  HS", "阻容震振  RC"}),
        profile::EraseMode(),
        {.kind = ControlKind::Radio, .name = "Speed", .caption = "写速度", .option = option::kSpeed,
         .items = {"正常(10mS)", "慢速(20mS)"}},
        {.kind = ControlKind::Label, .caption = "用户识别码(读/写) "},
        {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"},
        {.kind = ControlKind::Label, .caption = "厂家识别码(只读)"},
        {.kind = ControlKind::ReadOnly, .name = "Edit2", .option = option::kDeviceId},
        {.kind = ControlKind::Label, .name = "Label3", .caption = "Data buffer=4200h"},
        profile::VerifyVolt(P16c8xWindow().verifyLevels),
        {.kind = ControlKind::Label, .name = "Package", .caption = "Package", .option = option::kPackage},
        Button("Erase", "擦  除", op::Erase),
        Button("Blank", "检查空片", op::Blank),
        Button("Write", "写程序", op::Write),
        Button("Verify", "校对", op::Verify),
        Button("ReadToFile", "读程序", op::Read),
        Button("RdConfig", "读配置位", op::ReadConfig),
        Button("WtConfig", "写配置位", op::WriteConfig),
        Button("RdData", "读数据", op::ReadData),
        Button("WrData", "写数据", op::WriteData),
    };
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
        profile::Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
        profile::Step("write", "CheckBoxWrite", "写程序", op::Write),
        profile::Step("verify", "CheckBoxVer", "较 对", op::Verify),
        profile::Step("data", "CheckBoxrWrData", "写数据", op::WriteData),
        profile::Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig),
    };
    p.autoPreCheck = op::Identify;
    return p;
  }();
  return profile;
}

}  // namespace pic
