// The PIC17C4x window profile.
#include "families/pic/P17Profile.h"

#include <memory>

#include "families/pic/FixedProfiles.h"

namespace pic {

namespace op = family::op;

const family::WindowProfile& P17c4xProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p;
    p.windowClass = "TP17c4x";
    p.caption = "P17c4x";
    p.modelName = "";
    p.addressDigits = 4;
    p.autoGroupName = "GroupBox2";
    p.bufferWindow = family::BufferWindow::NewHex;
    p.controls = {
        family::OperationButton("Write", "写程序", op::Write),
        family::OperationButton("Blank", "检查空片", op::Blank),
        family::OperationButton("Verify", "校对", op::Verify),
        family::OperationButton("ReadToFile", "读程序", op::Read),
        family::OperationButton("RdConfig", "读配置", op::ReadConfig),
        family::OperationButton("WtConfig", "写配置", op::WriteConfig),
        profile::Boxes("配置(打勾为0)", {"FOSC0", "FOSC1", "WDTBS0", "WDTBS1", "PM0", "-", "PM1", "PM2"}, 0),
        {.kind = family::ControlKind::Label, .name = "Image1", .caption = "DIP40"},
    };
    p.autoSteps = {
        profile::Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
        profile::Step("write", "CheckBoxWrite", "写程序", op::Write),
        profile::Step("verify", "CheckBoxVer", "校对", op::Verify),
        profile::Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig),
    };
    p.contactGnd = [](const std::any& row) { return int(std::any_cast<const P17Row&>(row).gndPin); };
    p.contactMask = [](const std::any& row) { return std::any_cast<const P17Row&>(row).mask; };
    p.rowCount = kP17RowCount;
    p.keys = P17KeySchema();
    p.capture = [](const family::Selection& s) -> std::any { return CaptureP17Row(s); };
    p.engine = std::make_shared<P17Engine>();
    return p;
  }();
  return p;
}

}  // namespace pic
