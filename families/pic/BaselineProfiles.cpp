// The baseline (12-bit) PIC window profiles and rows.
#include "families/pic/BaselineProfiles.h"

#include <memory>
#include <stdexcept>
#include <string_view>

#include "families/common/RowKit.h"
#include "families/pic/CodeProtection.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/FixedProfiles.h"
#include "families/pic/MidrangeEngine.h"
#include "families/pic/MidrangeTexts.h"

namespace pic {

namespace op = family::op;
using family::AutoStepSpec;
using family::Control;
using family::ControlKind;

namespace {

// The 8-pin DIP with pin 1 at socket pin 17: Vdd 17, GP3/MCLR/Vpp 20, Vss 24.
constexpr uint64_t kDip8Mask = 0xFF0000;
// The 14-pin DIP turned, pin 1 at socket pin 27: pins 8-14 on socket pins
// 8-14, pins 1-7 on 27-33; the Vpp pin 30 is left out of the check.
constexpr uint64_t kDip14Mask = 0x1DC003F80;

constexpr BaselineRow kExit{.name = "Exit"};
constexpr BaselineRow k12c508{.name = "1: PIC12C508 (.5k)", .vppPin = 20, .vccPin = 17, .gndPin = 24,
                              .programLast = 1023, .contactMask = kDip8Mask, .layout = BaselineLayout::C508,
                              .image = "pic16dip08.bit"};
constexpr BaselineRow k12f508 =
    family::Derive(k12c508, [](BaselineRow& r) { r.layout = BaselineLayout::F508; });

}  // namespace

const std::array<BaselineRow, kP12c508RowCount>& P12c508Rows() {
  static constexpr std::array<BaselineRow, kP12c508RowCount> rows = {
      kExit, k12c508, family::Derive(k12c508, [](BaselineRow& r) {
        r.name = "2: PIC12C509 (1k)";
        r.programLast = 2047;
      })};
  return rows;
}

const std::array<BaselineRow, kP16c505RowCount>& P16c505Rows() {
  static constexpr std::array<BaselineRow, kP16c505RowCount> rows = {
      kExit, BaselineRow{.name = " PIC1C505 DIP14", .vppPin = 30, .vccPin = 27, .gndPin = 14, .programLast = 2047,
                         .contactMask = kDip14Mask, .layout = BaselineLayout::C505, .image = "pic16dip14.bit",
                         .drawRow = 8, .drawPins = 14, .drawFlag = 1}};
  return rows;
}

const std::array<BaselineRow, kP12f508RowCount>& P12f508Rows() {
  static constexpr std::array<BaselineRow, kP12f508RowCount> rows = {
      kExit, family::Derive(k12f508, [](BaselineRow& r) { r.name = "1: PIC12F508 (.5k)"; }),
      family::Derive(k12f508, [](BaselineRow& r) {
        r.name = "2: PIC12F509 (1k)";
        r.programLast = 2047;
      }),
      family::Derive(k12f508, [](BaselineRow& r) {
        r.name = "3: PIC12F510 (1k)";
        r.programLast = 2047;
      })};
  return rows;
}

// The parallel-mode parts: the 18-pin DIP with pin 1 at socket pin 12
// (MCLR 15, Vdd 25, Vss 16) and the 28-pin DIP with pin 1 at socket pin 7
// (T0CKI 7, Vdd 8, Vss 10, MCLR 34).
const std::array<BaselineRow, kP16c54RowCount>& P16c54Rows() {
  static constexpr BaselineRow k54{.name = "1: PIC16C54 (512)", .vppPin = 15, .vccPin = 25, .gndPin = 16,
                                   .programLast = 1023, .contactMask = 0x1FFFF800, .layout = BaselineLayout::C54,
                                   .image = "pic16c54dip18.bit"};
  static constexpr std::array<BaselineRow, kP16c54RowCount> rows = {
      family::Derive(k54, [](BaselineRow& r) {
        r.name = "Exit";
        r.programLast = 0;
      }),
      k54, family::Derive(k54, [](BaselineRow& r) {
        r.name = "2: PIC16C56 (1K)";
        r.programLast = 2047;
      }),
      family::Derive(k54, [](BaselineRow& r) {
        r.name = "3: PIC16C58 (2K)";
        r.programLast = 4095;
      })};
  return rows;
}

const std::array<BaselineRow, kP16c57RowCount>& P16c57Rows() {
  static constexpr BaselineRow k55{.name = "4: PIC16C55 (512)", .vppPin = 34, .vccPin = 8, .gndPin = 10,
                                   .programLast = 1023, .contactMask = 0x3FFFFFAC0, .layout = BaselineLayout::C54,
                                   .image = "pic16c57dip28.bit"};
  static constexpr std::array<BaselineRow, kP16c57RowCount> rows = {
      BaselineRow{.name = "Exit", .image = "pic16c57dip28.bit"}, k55, family::Derive(k55, [](BaselineRow& r) {
        r.name = "5: PIC16C57 (2k)";
        r.programLast = 4095;
      })};
  return rows;
}

// ---- The list-driven rows ------------------------------------------------------------

std::span<const BaselinePackage> P16f50x1Packages() {
  static constexpr BaselinePackage packages[] = {
      {40, "pic16dip40.bit", 1, 32, 31, 0xFFFFFFFFFF},
      {28, "pic16dip28.bit", 7, 26, 25, 0x3FFFFFF80},
      {18, "pic16dip18.bit", 15, 25, 16, 0x1FFFF800},
      {14, "pic16dip14.bit", 30, 27, 14, 0x1C003C00, false, 8, 14, 1},
      {20, "pic16dip14.bit", 30, 27, 14, 0x1C003C00, false, 5, 20, 1},
      {8, "pic16dip08.bit", 20, 17, 24, 0, true},
  };
  return packages;
}

std::span<const BaselinePackage> P16f5xPackages() {
  // The 28-pin PIC16F57 with pin 1 at socket pin 7: Vdd 8, Vss 10, MCLR 34,
  // RB6/RB7 on 22/23 (the five pins the check looks at).
  static constexpr BaselinePackage packages[] = {
      {29, "pic16dip29.bit", 34, 8, 10, 0x200600280},
      {18, "pic16dip18.bit", 15, 25, 16, 0x1FFFF800},
  };
  return packages;
}

namespace {

BaselineRow CaptureListed(const family::Selection& s, std::span<const BaselineRow> rows,
                          std::span<const BaselinePackage> packages, BaselineLayout layout) {
  if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
  BaselineRow r = rows[size_t(s.variant)];
  r.listed = true;
  r.layout = layout;
  r.image = "";
  const int fla = s.GetParam("fla=");
  const int pkg = s.GetParam("pkg=");
  r.programLast = fla > 0 ? 2 * fla - 1 : 0;
  r.captionTable = s.GetParam("cfg=");
  r.pkg = pkg;
  if (r.captionTable < 0 || r.captionTable > 9) r.captionTable = 0;
  const int vcc = s.GetParam("vcc=");
  r.vccMv = vcc >= 2500 ? vcc : 5000;
  bool known = false;
  for (const BaselinePackage& p : packages) {
    if (p.code != pkg) continue;
    known = true;
    r.image = p.image;
    r.vppPin = p.vppPin;
    r.vccPin = p.vccPin;
    r.gndPin = p.gndPin;
    r.contactMask = p.contactMask;
    r.noContact = p.noContact;
    r.drawRow = p.drawRow;
    r.drawPins = p.drawPins;
    r.drawFlag = p.drawFlag;
  }
  // The keys hold what ListedKeys declares; the row's own refusal is left.
  if (s.variant == 0) r.refusal = text::kNoChip;
  else if (!known) r.refusal = text::kNoPackage;
  return r;
}

// The keys of the list-driven windows: a program size, a package with its
// image (no image fits the chip otherwise: the frames would go out on
// whatever image is loaded, with Vpp on a pin of the row).
family::KeySchema ListedKeys(std::span<const BaselinePackage> packages) {
  std::vector<int> codes;
  for (const BaselinePackage& p : packages) codes.push_back(p.code);
  return {.keys = {{.key = "fla=", .required = true, .min = 1, .max = 0x1000},
                   {.key = "pkg=", .required = true, .values = codes, .text = text::kBadPackage},
                   {.key = "cfg="},  // TP16f50x1: its caption tables (P16f50x1Profile)
                   {.key = "vcc=", .max = 5500}},
          .images = {{.start = 0, .parts = {{"fla=", 2}}}},
          .vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500}};
}

const std::array<BaselineRow, kP16f5xRowCount>& P16f5xRows() {
  static constexpr std::array<BaselineRow, kP16f5xRowCount> rows = {kExit};
  return rows;
}

}  // namespace

BaselineRow CaptureP16f50x1Row(const family::Selection& s) {
  return CaptureListed(s, P12f508Rows(), P16f50x1Packages(), BaselineLayout::Bits);
}

BaselineRow CaptureP16f5xRow(const family::Selection& s) {
  return CaptureListed(s, P16f5xRows(), P16f5xPackages(), BaselineLayout::F5x);
}

const BaselineCaptions& P16f50x1Captions(int table) {
  static constexpr const char* d = "-";
  static const std::array<BaselineCaptions, 6> tables = {{
      {"FOSC0", "FOSC1", "FOSC2", "WDTEN", "CP", "MCLRE", d, d, d, d, d, d, d, d, d, d},
      {"FOSC0", "FOSC1", "FOSC2", "WDTEN", "CP", "MCLRE", "IOSCFS", d, d, d, d, d, d, d, d, d},
      {"FOSC0", "FOSC1", "WDTEN", "CP", "MCLRE", d, d, d, d, d, d, d, d, d, d, d},
      {"FOSC0", "FOSC1", "WDTEN", "CP", "MCLRE", "IOSCFS", d, d, d, d, d, d, d, d, d, d},
      {d, d, "WDTEN", "CP", "MCLRE", d, d, d, d, d, d, d, d, d, d, d},
      {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
  }};
  if (table < 0 || table > 9) table = 0;
  return tables[size_t(std::min(table, 5))];
}

// ---- Window descriptions ------------------------------------------------------------

const BaselineWindow& P16c54Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m;
    m.transport = BaselineTransport::Parallel;
    m.cells = BaselineCells::Otp;
    m.keepsCalibration = false;
    // The parts program at VDD 4.75-5.25 V (the 4.4 V default lay below it).
    m.vccMv = 5000;
    m.vppMv = 12500;
    m.levelsFromList = true;
    m.waitBeforeWrite = true;
    return m;
  }();
  return w;
}

const BaselineWindow& P16c57Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m = P16c54Window();
    m.waitBeforeWrite = false;
    m.waitBeforeRead = true;
    m.groundAtSetup = true;
    return m;
  }();
  return w;
}

const BaselineWindow& P12c508Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m;
    m.entry = BaselineEntry::VppFirst;
    m.cells = BaselineCells::Otp;
    m.flushEveryWords = 128;
    m.auxLine4Clear = true;
    m.groundAtSetup = true;
    m.vppMv = 12000;
    return m;
  }();
  return w;
}

const BaselineWindow& P16c505Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m = P12c508Window();
    m.entry = BaselineEntry::VccFirstWait;
    m.auxLine4Clear = false;
    m.groundAtSetup = false;
    m.checks.writeConfig = BaselineCheck::Contact;
    m.texts.writingConfig = "写配置位...";
    m.texts.configWritten = "OK";
    return m;
  }();
  return w;
}

const BaselineWindow& P12f508Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m;
    m.entry = BaselineEntry::VccFirst;
    m.cells = BaselineCells::Flash;
    m.waitOp = OpWait1ms;
    m.waitCount = 2;
    m.speedRadio = true;
    m.flushEveryWords = 1;
    m.auxLine4Clear = true;
    m.otpConfigByteOnly = true;
    m.showsCalibration = true;
    m.vppMv = 12000;
    return m;
  }();
  return w;
}

const BaselineWindow& P16f50x1Window() {
  static const BaselineWindow w = [] {
    BaselineWindow m = P12f508Window();
    m.entry = BaselineEntry::VccFirstNoGround;
    m.speedRadio = false;
    m.auxLine4Clear = false;
    m.groundAtSetup = true;
    m.otpConfigByteOnly = false;
    m.texts.notConnected = text::kNotConnected;
    m.vppMv = 12700;
    return m;
  }();
  return w;
}

const BaselineWindow& P16f5xWindow() {
  static const BaselineWindow w = [] {
    BaselineWindow m;
    m.entry = BaselineEntry::VccFirstMode;
    m.form = CommandForm::F0;
    m.cells = BaselineCells::Flash;
    m.waitOp = OpWait1ms;
    m.waitCount = 2;
    m.settleAfterEnd = true;
    m.blockWords = 16;
    m.flushEveryWords = 8;
    m.keepsCalibration = false;
    m.configNibbleOnly = true;
    m.readsIds = false;
    m.modeSelect = true;
    m.checks = {.read = BaselineCheck::ContactAndId, .blank = BaselineCheck::ContactAndId,
                .erase = BaselineCheck::ContactAndId, .write = BaselineCheck::ContactAndId,
                .verify = BaselineCheck::ContactAndId, .readConfig = BaselineCheck::ContactAndId,
                .writeConfig = BaselineCheck::None, .identify = BaselineCheck::ContactAndId};
    m.texts.notConnected = text::kNotConnected;
    m.texts.blanking = "正在检查...";
    m.texts.blank = "空器件!";
    m.texts.configNotBlank = "Config不空!";
    m.texts.writing = "正在写...";
    m.texts.written = "OK";
    m.texts.erased = "终止";
    m.texts.writingConfig = "";
    m.texts.configWritten = "%04x OK";
    m.groundAtSetup = true;
    m.vppMv = 12700;
    return m;
  }();
  return w;
}

// ---- Profiles -------------------------------------------------------------------------

namespace {

const auto Button = family::OperationButton;

using profile::Oscillator;
using profile::Step;

// The configuration group: up to sixteen boxes, CheckBox1 first.
Control Boxes(const char* caption, std::vector<const char*> captions, int ticked) {
  if (captions.size() <= 8) return profile::Boxes(caption, std::move(captions), ticked);
  static const char* kNames[] = {"CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox5",  "CheckBox6",
                                 "CheckBox7",  "CheckBox8",  "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",
                                 "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16"};
  std::vector<const char*> names(kNames, kNames + std::min<size_t>(captions.size(), 16));
  return {.kind = ControlKind::Bits, .name = "GroupBox1", .caption = caption, .option = option::kConfig,
          .items = std::move(captions), .itemNames = std::move(names), .initial = ticked};
}

Control Speed(std::vector<const char*> items) {
  return {.kind = ControlKind::Radio, .name = "RadioGroup2", .caption = "写速度", .option = option::kSpeed,
          .items = std::move(items), .initial = 1};
}
// The one-time-programmable windows' radio: disabled, their words taking the
// programming document's pulses whatever it says.
Control OtpSpeed(std::vector<const char*> items) {
  Control c = Speed(std::move(items));
  c.enabledBy = option::kOtpSpeedUnused;
  return c;
}

std::vector<Control> IdFields(const char* text) {
  return {{.kind = ControlKind::Label, .name = "Label1", .caption = "用户码ID: "},
          {.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = text}};
}

std::vector<Control> Buttons(bool erase, const char* rdConfig, const char* wtConfig) {
  std::vector<Control> b;
  if (erase) b.push_back(Button("Erase", "擦 除", op::Erase));
  for (Control c : {Button("Write", "写程序", op::Write), Button("Blank", "检查空片", op::Blank),
                    Button("Verify", "校对", op::Verify), Button("ReadToFile", "读程序", op::Read),
                    Button("RdConfig", rdConfig, op::ReadConfig), Button("WtConfig", wtConfig, op::WriteConfig)})
    b.push_back(c);
  return b;
}

std::vector<AutoStepSpec> Steps(const char* eraseBox, const char* configCaption) {
  std::vector<AutoStepSpec> s;
  if (*eraseBox)
    s.push_back({.name = "erase", .boxName = eraseBox, .caption = "擦除", .op = op::Erase, .coveredBy = "blank"});
  s.push_back(Step("blank", "CheckBoxBlank", "检查空片", op::Blank));
  s.push_back(Step("write", "CheckBoxWrite", "写程序", op::Write));
  s.push_back(Step("verify", "CheckBoxVer", "校对", op::Verify));
  s.push_back(Step("config", "CheckBoxConfig", configCaption, op::WriteConfig));
  return s;
}

void Append(std::vector<Control>& to, const std::vector<Control>& more) { to.insert(to.end(), more.begin(), more.end()); }

template <class Rows>
family::WindowProfile Base(const char* cls, const char* caption, const Rows& rows, const BaselineWindow& window) {
  family::WindowProfile p;
  p.windowClass = cls;
  p.caption = caption;
  p.autoGroupName = "GroupBox2";
  p.addressDigits = 4;
  p.bufferWindow = family::BufferWindow::NewHex;
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const BaselineRow&>(row).gndPin); };
  p.contactMask = [](const std::any& row) {
    const auto& r = std::any_cast<const BaselineRow&>(row);
    return r.noContact ? uint64_t(0) : r.contactMask;
  };
  p.rowCount = int(rows.size());
  p.capture = family::CaptureRow(std::span<const BaselineRow>(rows));
  p.engine = std::make_shared<BaselineEngine>(window);
  p.autoPreCheck = op::Identify;
  if (window.cells == BaselineCells::Flash) p.worksProtected = {{.op = op::Erase, .sentence = kBaselineEraseClears}};
  return p;
}

std::vector<Control> ParallelControls(bool speed) {
  std::vector<Control> c = {Boxes("内部配置位", {"加密位（Sec）", "看门狗（WTD）"}, 0b10),
                            Oscillator("震荡方式配置", {"低频晶震  LP", "普通晶震  XT", "高频晶震  HS", "阻容振荡  RC"})};
  if (speed) {
    Control s = OtpSpeed({"正常", "较慢", "慢"});
    s.initial = 0;
    c.push_back(s);
  }
  c.push_back({.kind = ControlKind::Label, .name = "Auto", .caption = "用户码ID: "});
  c.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = option::kId, .text = "ffff"});
  Append(c, Buttons(false, "读配置位", "写配置位"));
  return c;
}

// What the parallel windows' 写配置位 writes and reads back: the
// configuration word, and the four ID words, 12 bits each (the ID "0000"
// programs every bit of them).
std::vector<family::CellWrite> ParallelCellWrites() {
  return {{.op = op::WriteConfig, .whole = true, .programsAll = {{}}},
          {.op = op::WriteConfig,
           .memory = "userid",
           .whole = true,
           .programsAll = {{{.option = option::kId, .text = "0000"}}}}};
}

// The levels the parallel windows take from the line: "vcc=" from 2500 mV,
// "vpp=" from 10000 mV up, each inside what the parts take (VIHH at most
// 13.5 V).
family::KeySchema LevelKeys() {
  return {.keys = {{.key = "vcc=", .max = 5500}, {.key = "vpp=", .max = 13500}},
          .vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500}};
}

const std::vector<const char*> k508Oscillators = {"低频晶振   LP", "高频晶振  XT", "内部阻振 IntRC", "外部阻振 ExtRC"};

}  // namespace

const family::WindowProfile& P16c54Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP16c54x", "54/56/58", P16c54Rows(), P16c54Window());
    p.keys = LevelKeys();
    p.controls = ParallelControls(false);
    p.cellWrites = ParallelCellWrites();
    p.autoButtonName = "Button2";
    p.autoSteps = Steps("", "写配置位");
    return p;
  }();
  return p;
}

const family::WindowProfile& P16c57Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP16c57x", "", P16c57Rows(), P16c57Window());
    p.keys = LevelKeys();
    p.controls = ParallelControls(true);
    p.cellWrites = ParallelCellWrites();
    p.autoButtonName = "Button2";
    p.autoSteps = Steps("", "写配置位");
    return p;
  }();
  return p;
}

const family::WindowProfile& P12c508Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP12c508x", "P12c508", P12c508Rows(), P12c508Window());
    p.controls = {Boxes("内部配置位", {"加密位（Sec）", "看门狗（WTD）", "外部复位(MCLRE)"}, 0b010),
                  Oscillator("震荡方式配置位", k508Oscillators), OtpSpeed({"快", "标准", "慢"})};
    Append(p.controls, IdFields("ffff"));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Package", .caption = "封装："});
    Append(p.controls, Buttons(false, "读配置位", "写配置位"));
    p.autoSteps = Steps("", "写配置位");
    return p;
  }();
  return p;
}

const family::WindowProfile& P16c505Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP16c505x", "PIC16c505", P16c505Rows(), P16c505Window());
    p.controls = {Boxes("配置(打勾编程为0)", {"FOSC0", "FOSC1", "FOSC2", "WTD", "CP 加密", "MCLRE", "CP (Bit6-11)"}, 0)};
    Append(p.controls, IdFields("ffff"));
    Append(p.controls, Buttons(false, "读配置", "写配置"));
    p.autoSteps = Steps("", "写配置");
    return p;
  }();
  return p;
}

const family::WindowProfile& P12f508Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP12f508x", "P12f508", P12f508Rows(), P12f508Window());
    p.controls = {Boxes("内部配置位", {"加密位（Sec）", "看门狗（WTD）", "外部复位(MCLRE)", "8M/4M(IOSCSF)"}, 0b1010),
                  Oscillator("震荡方式配置位", k508Oscillators), Speed({"1 MS", "2 MS"})};
    Append(p.controls, IdFields("ffff"));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Package", .caption = "封装："});
    Append(p.controls, Buttons(true, "读配置位", "写配置位"));
    p.autoSteps = Steps("chkErase1", "写配置位");
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f50x1Profile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP16f50x1", "P12f508", P12f508Rows(), P16f50x1Window());
    p.keys = ListedKeys(P16f50x1Packages());
    // "cfg=" names a caption table: 0-9 (6-9 the uncaptioned one, as 5); a
    // value past them is refused at the set-up (it once took table 0, CP
    // at bit 4, whatever the part).
    for (family::KeyRule& k : p.keys.keys)
      if (std::string_view(k.key) == "cfg=") k.min = 0, k.max = 9;
    p.capture = [](const family::Selection& s) -> std::any { return CaptureP16f50x1Row(s); };
    p.cancelName = "";
    const auto& t = P16f50x1Captions(0);
    p.controls = {{.kind = ControlKind::Label, .name = "Label3", .caption = "Config = ffff"},
                  Boxes("配置Config(打勾编程为0)", std::vector<const char*>(t.begin(), t.end()), 0)};
    Append(p.controls, IdFields("ffff"));
    Append(p.controls, Buttons(true, "读配置位", "写配置位"));
    p.autoSteps = Steps("chkErase1", "写配置位");
    p.singlePassRow = [](const std::any& row) { return std::any_cast<const BaselineRow&>(row).noContact; };
    return p;
  }();
  return p;
}

const family::WindowProfile& P16f5xProfile() {
  static const family::WindowProfile p = [] {
    family::WindowProfile p = Base("TP16f5x", "P16f5x", P16f5xRows(), P16f5xWindow());
    p.keys = ListedKeys(P16f5xPackages());
    p.capture = [](const family::Selection& s) -> std::any { return CaptureP16f5xRow(s); };
    p.cancelName = "";
    p.controls = {Boxes("内部配置位", {"允许加密", "允许看门狗（WTD）"}, 0b10),
                  Oscillator("震荡方式配置", {"低频晶震  LP", "普通晶震  XT", "高频晶震  HS", "阻容振荡  RC"}),
                  Button("Erase", "擦  除", op::Erase),
                  Button("Blank", "检查空片", op::Blank),
                  Button("Write", "写程序", op::Write),
                  Button("Verify", "校对", op::Verify),
                  Button("ReadToFile", "读程序", op::Read),
                  Button("RdConfig", "读配置", op::ReadConfig),
                  Button("WtConfig", "写配置", op::WriteConfig)};
    p.autoSteps = Steps("CheckBoxErase", "写配置");
    return p;
  }();
  return p;
}

}  // namespace pic
