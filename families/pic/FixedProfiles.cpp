// The fixed-table 14-bit PIC window profiles.
#include "families/pic/FixedProfiles.h"

#include <memory>
#include <stdexcept>

#include "families/pic/CodeProtection.h"
#include "families/pic/FixedRows.h"

namespace pic {

namespace op = family::op;
using family::AutoStepSpec;
using family::Control;
using family::ControlKind;

namespace {

const std::vector<VerifyLevel> kVerify5V = {{"校对电压5.0V", 5000}, {"校对电压3.3V", 3300}, {"校对电压2.5V", 2500}};
// The OTP window verifies at 4.4 V for its "4.5V" item.
const std::vector<VerifyLevel> kVerify45V = {{"校对电压4.5V", 4400}, {"校对电压3.3V", 3300}, {"校对电压2.5V", 2500}};

// Word write of the PIC16F87x and PIC16F62x: Load Data (F2h), Begin
// Programming Only (18h), the wait, Increment Address (F6h). The parts'
// programming documents give the programming cycle up to 4 ms: a
// shorter wait cuts the cycle short (the PIC16F87x window waited 3 ms).
IcspProfile F0Profile(WordWriteRecipe word) {
  IcspProfile p;
  p.form = CommandForm::F0;
  p.entry = EntryOrder::VccFirstWait;
  p.word = word;
  p.dataByte = {cmd::BeginProgramOnly, OpWait10ms, 1};
  p.configReadData = 0x00FF;
  p.flushEveryWords = 8;
  return p;
}

// PIC16F87x: CheckBox5-7 (LVP, CPD, WRT) only for a device with an ID;
// CheckBox8 (DEBUG) never.
int64_t F87xDisabledBoxes(const MidrangeRow&, const family::Selection& s) {
  return (s.expectedSignature[0] == 0 ? 0b01110000 : 0) | 0b10000000;
}

// PIC16C6x/7x: "BODEN" only where the part has the bit, and not for a
// device whose first ID byte is 1.
int64_t C6xDisabledBoxes(const MidrangeRow& row, const family::Selection& s) {
  return ConfigTableOf(row.layout).bodenBox < 0 || s.expectedSignature[0] == 1 ? 0b1000 : 0;
}

}  // namespace

// ---- Window descriptions ------------------------------------------------------------

const MidrangeWindow& P16f87xWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m;
    // Each word by Begin Programming Only (18h) and 4 ms: the programming
    // cycle's TPROG of the PIC16F87x programming document (DS39025); the
    // words are erased beforehand by the bulk erase.
    m.icsp = F0Profile({cmd::BeginProgramOnly, OpWait1ms, 4, std::nullopt});
    m.erase = EraseStyle::Areas;
    m.checks.identify = Check::None;
    m.texts.blank = text::kOk;
    m.texts.configWritten = "";
    m.vccMv = 5000;
    m.vppMv = 12700;
    m.verifyLevels = kVerify5V;
    m.setup.vppPinOff = true;
    m.setup.packageText = true;
    m.setup.disabledBoxes = F87xDisabledBoxes;
    m.bufferEnd = 0x4300;
    return m;
  }();
  return w;
}

const MidrangeWindow& P16f628Window() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m = P16f87xWindow();
    m.icsp = F0Profile({cmd::BeginProgramOnly, OpWait1ms, 4, std::nullopt});
    m.texts.erased = text::kWritten;
    m.vppMv = 10000;
    m.setup = {};
    m.setup.vppPinOff = true;
    m.setup.vppLevelFirst = true;
    m.bufferEnd = 0x8000;
    return m;
  }();
  return w;
}

const MidrangeWindow& P16f7xWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m;
    // Load Data (F2h), Begin Programming (F8h), 3 ms, End Programming (FEh),
    // Increment Address (F6h).
    m.icsp = F0Profile({0xF8, OpWait1ms, 3, uint8_t(0xFE)});
    m.icsp.configReadData = 0xFFFF;
    m.erase = EraseStyle::WholeChip;
    m.checks.writeConfig = Check::None;
    m.checks.identify = Check::None;
    m.texts.blanking = text::kChecking;
    m.texts.configNotBlank = text::kControlWordNotBlank;
    m.texts.written = text::kOk;
    m.texts.erased = text::kWritten;
    m.texts.writingConfig = "";
    m.texts.configWritten = "";
    m.vccMv = 5000;
    m.vppMv = 12700;
    m.verifyLevels = kVerify5V;
    m.setup.pin40High = true;
    m.setup.groundRowPin = true;
    return m;
  }();
  return w;
}

const MidrangeWindow& P16c6xWindow() {
  static const MidrangeWindow w = [] {
    MidrangeWindow m;
    m.icsp.form = CommandForm::Plain;
    m.icsp.entry = EntryOrder::VccFirst;
    m.icsp.configReadData = 0x00FF;
    m.icsp.flushEveryWords = 128;
    m.otp = true;
    m.erase = EraseStyle::None;
    m.checks = {.read = Check::Contact, .blank = Check::Contact, .erase = Check::Contact, .write = Check::Contact,
                .verify = Check::Contact, .readConfig = Check::Contact, .writeConfig = Check::Contact,
                .readData = Check::Contact, .writeData = Check::Contact, .identify = Check::Contact};
    m.texts.notConnected = text::kNotConnectedC6x;
    m.texts.blank = text::kOk;
    m.texts.writing = text::kWritingShort;
    m.texts.written = text::kWriteDone;
    m.texts.writingConfig = text::kWritingConfigC6x;
    // The programming document programs at VDDP, 4.75-5.25 V (the
    // window's 4.4 V lies below it); the verify list keeps its levels.
    m.vccMv = 5000;
    m.vppMv = 12000;
    m.verifyLevels = kVerify45V;
    m.images.dip18 = "pic16dip18c.bit";
    m.images.dip28 = "pic16dip28c.bit";
    m.images.dip40 = "pic16dip40c.bit";
    m.setup.vppLevelFirst = true;
    m.setup.fixedPackageText = text::kWindowedPart;
    m.setup.disabledBoxes = C6xDisabledBoxes;
    return m;
  }();
  return w;
}

// ---- Shared pieces -------------------------------------------------------------------

namespace profile {

Control Boxes(const char* caption, std::vector<const char*> captions, int ticked) {
  static const char* kNames[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4",
                                 "CheckBox5", "CheckBox6", "CheckBox7", "CheckBox8"};
  std::vector<const char*> names(kNames, kNames + std::min<size_t>(captions.size(), 8));
  return {.kind = ControlKind::Bits, .name = "GroupBox1", .caption = caption, .option = option::kConfig,
          .items = std::move(captions), .itemNames = std::move(names), .initial = ticked};
}

Control Oscillator(const char* caption, std::vector<const char*> items) {
  return {.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = caption, .option = option::kOscillator,
          .items = std::move(items), .initial = 1};
}

Control EraseMode() {
  return {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "擦除方式", .option = option::kEraseMode,
          .items = {"程序区", "数据区", "程序+数据", "程序+数据+配置"}, .initial = 3};
}

Control VerifyVolt(const std::vector<VerifyLevel>& levels) {
  Control c{.kind = ControlKind::Combo, .name = "VeriyVolt", .option = option::kVerifyLevel};
  for (const VerifyLevel& l : levels) c.items.push_back(l.text);
  return c;
}

AutoStepSpec Step(const char* name, const char* box, const char* caption, family::OpId op) {
  return {.name = name, .boxName = box, .caption = caption, .op = op};
}

family::WindowProfile Base(const char* windowClass, const char* caption, std::span<const MidrangeRow> rows,
                           std::shared_ptr<family::Engine> engine) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.autoGroupName = "GroupBox2";
  p.addressDigits = 4;
  p.bufferWindow = family::BufferWindow::NewHex;
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const MidrangeRow&>(row).gndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const MidrangeRow&>(row).contactMask; };
  p.rowCount = int(rows.size());
  p.capture = family::CaptureRow(rows);
  p.engine = std::move(engine);
  // The 14-bit windows' verify and blank check read the program memory
  // only; where a part has data EEPROM its own write (写数据) reads it back.
  p.unchecked = {{.what = "data",
                  .why = "the verify and the blank check read the program memory only; the data write reads the "
                         "EEPROM back"}};
  return p;
}

}  // namespace profile

namespace {

using profile::Step;
const auto Button = family::OperationButton;

std::vector<Control> IdFields(const char* idLabel) {
  return {{.kind = ControlKind::Label, .caption = idLabel},
          {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"},
          {.kind = ControlKind::Label, .caption = "厂家识别码(只读)"},
          {.kind = ControlKind::ReadOnly, .name = "Edit2", .option = option::kDeviceId}};
}

std::vector<Control> FlashButtons(bool data) {
  std::vector<Control> b = {Button("Erase", "擦  除", op::Erase),       Button("Blank", "检查空片", op::Blank),
                            Button("Write", "写程序", op::Write),       Button("Verify", "校对", op::Verify),
                            Button("ReadToFile", "读程序", op::Read),   Button("RdConfig", "读配置位", op::ReadConfig),
                            Button("WtConfig", "写配置位", op::WriteConfig)};
  if (data) {
    b.push_back(Button("RdData", "读数据", op::ReadData));
    b.push_back(Button("WrData", "写数据", op::WriteData));
  }
  return b;
}

std::vector<AutoStepSpec> FlashSteps(bool data) {
  std::vector<AutoStepSpec> s = {
      {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
      Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
      Step("write", "CheckBoxWrite", "写程序", op::Write),
      Step("verify", "CheckBoxVer", "较 对", op::Verify)};
  if (data) s.push_back(Step("data", "CheckBoxrWrData", "写数据", op::WriteData));
  s.push_back(Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig));
  return s;
}

void Append(std::vector<Control>& to, const std::vector<Control>& more) { to.insert(to.end(), more.begin(), more.end()); }

const std::vector<const char*> kFourOscillators = {"低频晶振  LP", "普通晶振  XT", "高频晶振  HS", "阻容震振  RC"};

}  // namespace

// ---- Profiles -------------------------------------------------------------------------

const family::WindowProfile& P16f87xProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = profile::Base("TP16f87x", "P16f87x", P16f87xRows(),
                                            std::make_shared<MidrangeEngine>(P16f87xWindow()));
    p.controls = {profile::Boxes("内配置制位",
                                 {"加密位（Sec）", "看门狗（WTD）", "上电定时(PWRT3)", "允许低压复位(BODEN)",
                                  "允许低压编程(LVP)", "保护数据区(CPD)", "允许写flash(WRT)", "禁止DEBUG(DEBUG)"},
                                 0b01011010),
                  profile::Oscillator("震荡方式配置位", kFourOscillators), profile::EraseMode(),
                  profile::VerifyVolt(P16f87xWindow().verifyLevels)};
    Append(p.controls, IdFields("用户识别码(读/写) "));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Package", .caption = "Package", .option = option::kPackage});
    Append(p.controls, FlashButtons(true));
    p.worksProtected = {{.op = op::Erase, .sentence = kMidrangeEraseClears}};
    p.autoSteps = FlashSteps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f628Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = profile::Base("TP16f628x", "P16f628x", P16f628Rows(),
                                            std::make_shared<MidrangeEngine>(P16f628Window()));
    p.controls = {profile::Boxes("内配置制位",
                                 {"加密位（Sec）", "看门狗（WTD）", "上电定时(PWRT3)", "允许 BODEN", "允许 LVP",
                                  "保护数据区(CPD)"},
                                 0b011010),
                  profile::Oscillator("震荡方式配置位", {"低频晶振 LP", "普通晶振 XT", "高频晶振 HS", "外部 ExtClk",
                                                         "RC RA6=IO", "RC RA6=CLK out", "ER RA6=IO", "ER RA6=CLK out"}),
                  profile::EraseMode(), profile::VerifyVolt(P16f628Window().verifyLevels)};
    Append(p.controls, IdFields("用户识别码(读/写) "));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label3", .caption = "文件缓冲区4200h=数据0000h"});
    Append(p.controls, FlashButtons(true));
    p.worksProtected = {{.op = op::Erase, .sentence = kMidrangeEraseClears}};
    p.autoSteps = FlashSteps(true);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f7xProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = profile::Base("TP16f7x1", "P16f7x1", P16f7xRows(),
                                            std::make_shared<MidrangeEngine>(P16f7xWindow()));
    p.controls = {profile::Boxes("内部配置位", {"加密位（Sec）", "看门狗（WTD）", "上电定时(PWRT3)", "BODEN"}, 0b1010),
                  profile::Oscillator("震荡方式配置", kFourOscillators),
                  profile::VerifyVolt(P16f7xWindow().verifyLevels)};
    Append(p.controls, IdFields("用户识别码(读/写) "));
    p.controls.push_back(
        {.kind = ControlKind::Label, .name = "Label3", .caption = "文件缓冲区4000h=数据(EEPROM)0000h"});
    Append(p.controls, FlashButtons(false));
    p.worksProtected = {{.op = op::Erase, .sentence = kMidrangeEraseClears}};
    p.autoSteps = FlashSteps(false);
    return p;
  }();
  return p;
}

const family::WindowProfile& P16c6xProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = profile::Base("TP16c6x", "P16c6x", P16c6xRows(),
                                            std::make_shared<MidrangeEngine>(P16c6xWindow()));
    // "add=": the buffer address of the serial number's four program words
    // (none or 0: no serial number), inside the row's program image.
    p.keys = {.keys = {{.key = "add=", .min = 0, .takes = [](const family::Selection& s, int64_t a) {
                          const auto& rows = P16c6xRows();
                          return a == 0 || (s.variant >= 0 && size_t(s.variant) < rows.size() &&
                                            a + 6 <= rows[size_t(s.variant)].programLast);
                        }}}};
    // On an adapter the adapter's supply pins and contacts replace the row's.
    p.capture = [](const family::Selection& s) -> std::any {
      const auto& rows = P16c6xRows();
      if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
      return OnAdapter(rows[size_t(s.variant)], AdapterOfDevice(s.deviceName));
    };
    p.controls = {profile::Boxes("内部配置位", {"加密位（Sec）", "看门狗（WTD）", "上电定时(PWRTE)", "BODEN"}, 0b1010),
                  profile::Oscillator("震荡方式配置位", {"低频晶震  LP", "普通晶震  XT", "高频晶震  HS", "阻容振荡  RC"}),
                  {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "写速度", .option = option::kSpeed,
                   .items = {"快", "标准", "慢"}, .enabledBy = option::kOtpSpeedUnused},
                  profile::VerifyVolt(P16c6xWindow().verifyLevels),
                  {.kind = ControlKind::Label, .name = "Label1", .caption = "用户码ID: "},
                  {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"},
                  {.kind = ControlKind::Label, .name = "Package", .caption = "Package", .option = option::kPackage},
                  Button("SN", "SN", kSerialOp),
                  Button("Blank", "检查空片", op::Blank),
                  Button("Write", "写程序", op::Write),
                  Button("Verify", "校对", op::Verify),
                  Button("ReadToFile", "读程序", op::Read),
                  Button("RdConfig", "读配置位", op::ReadConfig),
                  Button("WtConfig", "写配置位", op::WriteConfig)};
    // Each pass takes a serial number first (no box of its own).
    p.autoSteps = {Step("serial", "", "", kSerialOp), Step("blank", "CheckBoxBlank", "检查空片", op::Blank),
                   Step("write", "CheckBoxWrite", "写程序", op::Write), Step("verify", "CheckBoxVer", "校对", op::Verify),
                   Step("config", "CheckBoxConfig", "写配置位", op::WriteConfig)};
    p.autoPreCheck = op::Identify;
    return p;
  }();
  return p;
}

}  // namespace pic
