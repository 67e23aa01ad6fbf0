// The dsPIC30F window profile.
#include "families/pic/Pic30Profile.h"

#include <array>
#include <map>
#include <memory>

#include "families/pic/CodeProtection.h"

namespace pic {

namespace {

namespace op = family::op;
using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using Names = std::vector<std::string>;
using Register = std::map<int, const char*>;  // bit -> name

Names Set(const std::array<Register, kPic30GridRows>& registers) {
  Names names;
  for (const Register& r : registers)
    for (int bit = kPic30GridBits - 1; bit >= 0; --bit) {
      const auto it = r.find(bit);
      names.push_back(it == r.end() ? "-" : it->second);
    }
  return names;
}

const std::array<Names, kPic30ConfigSets>& Sets() {
  static const std::array<Names, kPic30ConfigSets> sets = [] {
    const Register osc = {{15, "FCKSM1"}, {14, "FCKSM0"}, {9, "FOSC1"}, {8, "FOSC0"},
                          {3, "FPR3"},    {2, "FPR2"},    {1, "FPR1"},  {0, "FPR0"}};
    Register osc2 = osc;
    osc2[10] = "FOSC2";
    const Register wdt = {{15, "FWDTEN"}, {5, "FWPSA1"}, {4, "FWPSA0"}, {3, "FWPSB3"},
                          {2, "FWPSB2"},  {1, "FWPSB1"}, {0, "FWPSB0"}};
    const Register bor = {{15, "MCRREN"}, {10, "PWMPIN"}, {9, "HPOL"},   {8, "LPOL"},  {7, "BOREN"},
                          {5, "BORV1"},   {4, "BORV0"},   {1, "FPWRT1"}, {0, "FPWRT0"}};
    const Register bor1 = {{15, "MCRREN"}, {7, "BOREN"}, {5, "BORV1"}, {4, "BORV0"}, {1, "FPWRT1"}, {0, "FPWRT0"}};
    const Register boot = {{13, "RBS1"}, {12, "RBS0"}, {8, "EBS-"}, {3, "BSS2"},
                           {2, "BSS1"},  {1, "BSS0"},  {0, "BWRP"}};
    const Register secure = {{13, "RSS1"}, {12, "RSS0"}, {3, "SSS2"}, {2, "SSS1"}, {1, "SSS0"}, {0, "SWRP"}};
    const Register gcp = {{1, "GCP"}, {0, "GWRP"}};
    const Register ics = {{15, "BKBUG"}, {14, "COE"}, {1, "ICS1"}, {0, "ICS0"}};
    std::array<Names, kPic30ConfigSets> s;
    s[0] = Set({osc, wdt, bor, {}, {}, gcp, ics});
    s[1] = Set({osc, wdt, bor1, boot, secure, gcp, ics});
    s[2] = Set({osc2, wdt, bor, {}, {}, gcp, ics});
    s[3] = s[1];
    for (int k = 4; k < kPic30ConfigSets; ++k) s[size_t(k)] = Names(kPic30GridRows * kPic30GridBits, "");
    return s;
  }();
  return sets;
}

Control Button(const char* name, const char* caption, family::OpId id, const char* enabledBy = "") {
  Control c = family::OperationButton(name, caption, id);
  c.enabledBy = enabledBy;
  return c;
}

}  // namespace

const std::vector<std::string>& Pic30ConfigBitNames(int set) {
  return Sets()[set >= 0 && set < kPic30ConfigSets ? size_t(set) : 0];
}

const family::WindowProfile& Pic30fxProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p;
    p.windowClass = "TPic30fx";
    p.caption = "Pic30fx";
    p.addressName = "Edit1";
    p.modelName = "";
    p.addressDigits = 4;
    p.autoGroupName = "GroupBox2";
    p.bufferWindow = family::BufferWindow::NewHex;
    p.controls = {
        Button("Write", "写程序", op::Write),
        Button("Blank", "检查空片", op::Blank),
        Button("Verify", "校对", op::Verify),
        Button("Erase", "擦  除", op::Erase),
        Button("ReadToFile", "读程序", op::Read),
        Button("RdConfig", "读配置", op::ReadConfig),
        Button("WtConfig", "写配置", op::WriteConfig),
        Button("RdData", "读数据", op::ReadData, pic30opt::kHasData),
        Button("WrData", "写数据", op::WriteData, pic30opt::kHasData),
        Button("ID", "Device ID", op::Identify),
        Button("Isp", "Isp", pic30op::Isp),
        Button("shift", "shift", pic30op::Shift),
        {.kind = ControlKind::Check, .name = "speed", .caption = "快速检查", .option = pic30opt::kSpeed, .initial = 1},
        {.kind = ControlKind::Label, .name = "Label2", .caption = "配置：(用鼠标点击设置0/1)"},
        {.kind = ControlKind::Label, .name = "Label3", .caption = "Label3", .option = pic30opt::kEeRange},
    };
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
        {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
        {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
        {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
        {.name = "data", .boxName = "CheckBoxrWrData", .caption = "写数据", .op = op::WriteData,
         .enabledBy = pic30opt::kHasData, .untickedWhileDisabled = true},
        {.name = "config", .boxName = "CheckBoxConfig", .caption = "写配置位", .op = op::WriteConfig},
    };
    p.contactGnd = [](const std::any& row) { return int(std::any_cast<const Pic30Row&>(row).gndPin); };
    p.contactMask = [](const std::any& row) { return std::any_cast<const Pic30Row&>(row).mask; };
    p.rowCount = kPic30RowCount;
    p.keys = Pic30KeySchema();
    p.capture = [](const family::Selection& s) -> std::any { return CapturePic30Row(s); };
    p.engine = std::make_shared<Pic30Engine>();
    p.worksProtected = {{.op = op::Erase, .sentence = kDsPic30EraseClears},
                        {.op = op::ReadData, .sentence = kDsPic30DataUnderGcp},
                        {.op = op::WriteData, .sentence = kDsPic30DataUnderGcp}};
    p.unchecked = {{.what = "eeprom",
                    .why = "the verify and the blank check read the code memory only; the data EEPROM has its own "
                           "read and write buttons"}};
    return p;
  }();
  return p;
}

}  // namespace pic
