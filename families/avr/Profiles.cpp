// The parallel AVR window profiles.
#include "families/avr/Profiles.h"

#include <memory>
#include <stdexcept>

#include "families/avr/AvrEngine.h"
#include "families/avr/AvrHvsp.h"
#include "families/avr/AvrRows.h"
#include "families/avr/AvrSpi.h"
#include "families/avr/AvrTexts.h"
#include "families/common/RowKit.h"

namespace avr {

namespace {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::Place;
using family::Selection;
namespace op = family::op;

// ---- Styles --------------------------------------------------------------------------

const std::vector<const char*> kFourLockItems = {"禁止读写 ", "禁止写", "无效 ", "不加密"};
const std::vector<const char*> kTwoLockItems = {"禁止读写(加密) ", "禁止再写"};

const AvrStyle kAt90sStyle = {.lockItems = kFourLockItems};

// The Wux model's window: Vcc 5.5 V, the wiring told for "#02" lines, the
// fuse boxes and lock group refreshed by every flash read.
const AvrStyle kAt90sWuxStyle = {
    .texts = {.readStart = "读程序...", .readOk = "已读进器件缓冲区", .verifyOk = "数据正确!",
              .writeStart = "正在写...", .eraseStart = "擦除...", .eraseOk = "终止", .fuseStart = "", .fuseOk = ""},
    .lockItems = {"加密+禁止读写 ", "加密+禁止写", "无效 ", "不加密"},
    .setupTellsLink = true,
    .vccMv = 5500,
    .wiringText = text::kWuxWiring,
    .readRefreshesFuses = true,
};

// The texts of the word-wise image windows.
constexpr AvrTexts kImageTexts = {.readStart = "读...", .blankStart = "检查...", .blankTextAfterEntry = true,
                                  .blankOk = "OK!", .writeDone = "OK", .eraseStart = "擦除...",
                                  .eraseTextAfterEntry = true, .eraseOk = "Erase OK", .fuseStart = "Fuse...",
                                  .fuseTextAfterEntry = true, .fuseOk = "OK!", .fuseReadFormat = "Fuse=%02x"};

const AvrStyle kAt90s8515Style = {.texts = kImageTexts, .lockItems = kTwoLockItems};

const AvrStyle kAt90s2333Style = {
    .texts = family::Derive(kImageTexts, [](AvrTexts& t) {
      t.eraseTextAfterEntry = false;
      t.eraseOk = "OK";
    }),
    .lockItems = kTwoLockItems,
    .setupTellsLink = true,
};

const AvrStyle kAtiny28Style = {.texts = kImageTexts,
                                .lockItems = kTwoLockItems,
                                .setupTellsLink = true,
                                .calibration = Calibration::FirstOfFour,
                                .verifyLevels = true};
const AvrStyle kAtiny26Style = family::Derive(kAtiny28Style, [](AvrStyle& s) { s.setupTellsLink = false; });

// The texts of the page-mode windows (the ATmega window's).
constexpr AvrTexts kPageTexts = {.readStart = "读...", .blankStart = "检查...", .blankTextAfterEntry = true,
                                 .blankOk = "OK!", .writeStart = "写Flash...", .writeDone = "OK",
                                 .eraseStart = "擦除...", .eraseTextAfterEntry = true, .eraseOk = "Erase OK",
                                 .fuseStart = "", .fuseOk = "Fuse OK!"};

// ATmega48/88/168: three fuse bytes in one entry, FFh into all three first
// at an erase, the calibration byte chosen.
const AvrStyle kAtmega48Style = {
    .texts = family::Derive(kPageTexts,
                            [](AvrTexts& t) {
                              t.fuseReadFormat = "Fuse low=%02x,Fuse Hi=%02x,Fuse Ext=%02x,Lock=%02x";
                              t.fuseReadOrder = "LHEK";
                            }),
    .lockBoxes = true,
    .eraseUnprogramsFuses = true,
    .setupTellsLink = true,
    .calibration = Calibration::Chosen,
    .namedFuseBytes = 3,
};
// ATtiny2313: no fuse write before the erase, two calibration bytes, a lock
// write needs LB1 or LB2 ticked.
const AvrStyle kAtiny2313Style = family::Derive(kAtmega48Style, [](AvrStyle& s) {
  s.eraseUnprogramsFuses = false;
  s.setupTellsLink = false;
  s.calibrationItems = {"4MH", "8MH"};
  s.lockGuard = "请先预设置LB0,LB1";
});
// The ATmega161/162/163 windows: each fuse byte in an entry of its own.
const AvrStyle kAtmega163Style = {
    .texts = family::Derive(kPageTexts,
                            [](AvrTexts& t) {
                              t.writeStart = "写FLASH...";
                              t.fuseStart = "Fuse...";
                              t.fuseTextAfterEntry = true;
                              t.fuseOk = "FUSE OK!";
                              t.fuseReadFormat = "Fuse low=%02x,Fuse Hi=%02x,Lock=%02x";
                              t.fuseReadOrder = "LHK";
                            }),
    .lockBoxes = true,
    .setupTellsLink = true,
    .verifyLevels = true,
    .namedFuseBytes = 2,
    .fuseEntries = true,
    .pageWaitMs = 30,
    .pageWaitSlowMs = 60,
};
// One fuse byte; reads at 3.3 V (the ATmega161L), writes at 5 V.
const AvrStyle kAtmega161Style = family::Derive(kAtmega163Style, [](AvrStyle& s) {
  s.texts.writeStart = "写...";
  s.texts.fuseOk = "OK!";
  s.texts.fuseReadFormat = "Fuse=%02x,Lock=%02x";
  s.texts.fuseReadOrder = "LK";
  s.setupTellsLink = false;
  s.verifyLevels = false;
  s.namedFuseBytes = 1;
  s.readLevelMv = 3300;
  s.pageWaitMs = 20;
  s.pageWaitSlowMs = 30;
});
// The fuse grid: three fuse bytes and the lock bits from the grid; no lock
// mode set is told, and the write goes on.
const AvrStyle kAtmega162Style = family::Derive(kAtmega161Style, [](AvrStyle& s) {
  s.texts.fuseReadFormat = "Fuse low=%02x,Fuse Hi=%02x,Lock=%02x,Ext Fuse=%02x";
  s.texts.fuseReadOrder = "LHKE";
  s.readLevelMv = 0;
  s.namedFuseBytes = 3;
  s.fuseGrid = true;
  s.writeWaitMs = 20;
  s.lockWarning = "没有配置加密方式！";
});

const AvrStyle kAtmegaStyle = {
    .texts = {.readStart = "读...", .blankStart = "检查...", .blankTextAfterEntry = true, .blankOk = "OK!",
              .writeStart = "写Flash...", .writeDone = "OK", .eraseStart = "擦除...", .eraseTextAfterEntry = true,
              .eraseOk = "Erase OK", .fuseStart = "", .fuseOk = "Fuse OK!"},
    .lockBoxes = true,
    .eraseUnprogramsFuses = true,
    .setupTellsLink = true,
    .calibration = Calibration::Chosen,
};

// ---- Controls ------------------------------------------------------------------------

Control Button(const char* name, const char* caption, family::OpId id) {
  return {.kind = ControlKind::Button, .name = name, .caption = caption, .op = id, .place = Place::Buttons};
}

// The buttons every parallel AVR window has, in their column (the EEPROM
// buttons where the window has an EEPROM).
std::vector<Control> Buttons(const char* readFuseCaption, bool eeprom = true) {
  std::vector<Control> c = {Button("Read1", "读程序", op::Read),    Button("Erase", "擦 除", op::Erase),
                            Button("Blank", "检查空片", op::Blank), Button("Write", "写程序", op::Write),
                            Button("Verify", "校 对", op::Verify),  Button("Secrity", "加 密", op::Protect)};
  if (eeprom) {
    c.push_back(Button("RdData", "读数据", op::ReadData));
    c.push_back(Button("WrData", "写数据", op::WriteData));
  }
  c.push_back(Button("ReadFuse", readFuseCaption, op::ReadConfig));
  c.push_back(Button("WtFuse", "写Fuse", op::WriteConfig));
  c.push_back(Button("Button2", "读厂家ID", op::Identify));
  return c;
}

Control Note() {
  return {.kind = ControlKind::Label, .name = "Note", .caption = kNoteCaption, .option = kNote};
}

constexpr std::array<const char*, 24> kBoxNames = {
    "CheckBox1",  "CheckBox2",  "CheckBox3",  "CheckBox4",  "CheckBox5",  "CheckBox6",  "CheckBox7",  "CheckBox8",
    "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16",
    "CheckBox17", "CheckBox18", "CheckBox19", "CheckBox20", "CheckBox21", "CheckBox22", "CheckBox23", "CheckBox24"};

// The one-byte windows' controls: the buttons, the buffer label (with an
// EEPROM), the fuse boxes of the row (named CheckBox1.., captioned by the
// row at each set-up) and the lock radio group.
std::vector<Control> WordWiseControls(const char* readFuseCaption, const AvrStyle& style, const AvrRow& row,
                                      bool eeprom = true) {
  std::vector<Control> c = Buttons(readFuseCaption, eeprom);
  if (eeprom) c.push_back(Note());
  Control fuses{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = kFuseGroupCaption, .option = kFuseBoxes};
  for (int i = 0; i < row.fuse.count; ++i) {
    fuses.items.push_back(row.fuse.boxes[size_t(i)].caption);
    fuses.itemNames.push_back(kBoxNames[size_t(i)]);
  }
  c.push_back(fuses);
  c.push_back({.kind = ControlKind::Radio, .name = "RadioGroup1", .caption = kLockGroupCaption, .option = kLockMode,
               .items = style.lockItems});
  return c;
}

Control Speed() { return {.kind = ControlKind::Combo, .name = "Speed", .option = kSpeed, .items = kSpeedItems}; }

AutoStepSpec CalibrationStep() {
  return {.name = "calibrate", .boxName = "CheckBoxCalibrate", .caption = "读RC校准", .op = kReadCalibration};
}

std::vector<AutoStepSpec> AutoSteps() {
  return {
      // The blank check after it covers the erase.
      {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase, .coveredBy = "blank"},
      {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
      {.name = "eeprom", .boxName = "CheckBoxrWrData", .caption = "写数据", .op = op::WriteData},
      {.name = "fuse", .boxName = "CheckBoxFuse", .caption = "写Fuse", .op = op::WriteConfig},
      {.name = "lock", .boxName = "CheckBoxConfig", .caption = "加密", .op = op::Protect},
  };
}

// The frame of every AVR window: names, Auto, rows and engine; `Setup` is
// what the capture makes of a row (its `row` field the row with its seat).
template <class Setup, class Row, size_t N>
family::WindowProfile Frame(const char* windowClass, const char* caption, const std::array<Row, N>& rows,
                            Setup (*capture)(const Row&, const Selection&), std::shared_ptr<family::Engine> engine) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.autoGroupName = "GroupBox2";
  p.addressDigits = 4;
  p.autoSteps = AutoSteps();
  // The read, blank check and verify of every AVR window cover the flash;
  // the EEPROM has buttons of its own (read, write) and no verify.
  p.unchecked = {{.what = "eeprom", .why = "the verify and the blank check read the flash only; the EEPROM has its own read and write buttons"}};
  p.bufferWindow = family::BufferWindow::NewHex;
  // The chip erase is the one way back from a lock.
  p.worksProtected = {{.op = family::op::Erase,
                       .sentence = "AT90S, ATtiny and ATmega datasheets, Memory Programming, Program And Data Memory "
                                   "Lock Bits: the lock bits can only be erased to 1 with the Chip Erase command, which "
                                   "erases the Flash and EEPROM with them"}};
  p.contactGnd = [](const std::any& row) { return std::any_cast<const Setup&>(row).row.gndPin; };
  p.contactMask = [](const std::any& row) { return std::any_cast<const Setup&>(row).row.contactMask; };
  p.rowCount = int(N);
  p.capture = [&rows, capture](const Selection& s) -> std::any {
    if (s.variant < 0 || s.variant >= int(N)) throw std::out_of_range("row outside the table");
    return capture(rows[size_t(s.variant)], s);
  };
  p.engine = std::move(engine);
  return p;
}

// The parallel windows over the AVR engine.
template <size_t N>
family::WindowProfile Base(const char* windowClass, const char* caption, const std::array<AvrRow, N>& rows,
                           AvrSetup (*capture)(const AvrRow&, const Selection&), const AvrStyle& style) {
  return Frame<AvrSetup>(windowClass, caption, rows, capture, std::make_shared<AvrEngine>(style));
}

AvrSetup Plain(const AvrRow& row, const Selection&) { return {.row = row, .placements = {}}; }

AvrSetup At90s8515Package(const AvrRow& row, const Selection& s) {
  AvrSetup setup = WithPackage(row, At90s8515PackageFor(s.deviceName));
  setup.placements = PlacementsFor(s.deviceName);
  return setup;
}

AvrSetup At90s8535Package(const AvrRow& row, const Selection& s) {
  return WithPackage(row, At90s8535PackageFor(s.deviceName));
}

// The socket drawing at every set-up, for a window that always shows it.
template <const SocketDrawing& kDrawing>
AvrSetup Drawn(const AvrRow& row, const Selection&) {
  return {.row = row, .placements = {}, .drawing = kDrawing};
}
constexpr SocketDrawing kTiny26Drawing{10, 20, 1, 0};

// The ATtiny windows: flash only, the RC calibration byte read first in
// Auto and placed at the address field, the verify level, the speed.
family::WindowProfile TinyProfile(family::WindowProfile p, const AvrStyle& style, const AvrRow& row) {
  p.controls = WordWiseControls("读Fuse ", style, row, /*eeprom=*/false);
  p.controls.push_back(Button("RdCalibrate", "读RC校准", kReadCalibration));
  p.controls.push_back(Speed());
  p.controls.push_back({.kind = ControlKind::Combo, .name = kVerifyVolt, .option = kVerifyVolt,
                        .items = family::VerifyLevelItems(kVerifyLevels)});
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "RC校准地址:"});
  p.controls.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = kCalibrationAddress});
  std::erase_if(p.autoSteps, [](const AutoStepSpec& step) { return std::string(step.name) == "eeprom"; });
  p.autoSteps.insert(p.autoSteps.begin(), CalibrationStep());
  return p;
}

// The boxes of a page-mode part named bit by bit, captioned by `row` until
// a set-up captions them by the row chosen: fuse low and high (CheckBox1..8,
// 9..16, `fuseBytes` of them) in GroupBox1, the lock bits (CheckBox17..,
// `lockBits` of them) in GroupBox3, the extended fuse bits (CheckBox25..,
// `extBits` of them) in GroupBox4.
void NamedBoxes(std::vector<Control>& c, const AvrRow& row, int fuseBytes, int lockBits, int extBits,
                int64_t lockTicked = 0) {
  Control fuses{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = "配置Fuse(打勾编程为0)",
                .option = kFuseBoxes, .columns = 2};
  for (int i = 0; i < 8 * fuseBytes; ++i) {
    fuses.items.push_back(row.bits->fuse[size_t(i / 8)][size_t(i % 8)].caption);
    fuses.itemNames.push_back(kBoxNames[size_t(i)]);
  }
  Control locks{.kind = ControlKind::Bits, .name = "GroupBox3", .caption = "加密Lock(打勾编程为0)",
                .option = kLockBoxes, .initial = int(lockTicked), .columns = 2};
  for (int i = 0; i < lockBits; ++i) {
    locks.items.push_back(row.bits->lock[size_t(i)].caption);
    locks.itemNames.push_back(kBoxNames[size_t(16 + i)]);
  }
  c.push_back(fuses);
  c.push_back(locks);
  if (extBits == 0) return;
  static constexpr const char* kExtNames[] = {"CheckBox25", "CheckBox26", "CheckBox27", "CheckBox28",
                                              "CheckBox29", "CheckBox30", "CheckBox31", "CheckBox32"};
  Control ext{.kind = ControlKind::Bits, .name = "GroupBox4", .caption = "扩展配置Fuse(打勾编程为0)",
              .option = kExtBoxes};
  for (int i = 0; i < extBits; ++i) {
    ext.items.push_back(row.bits->fuse[2][size_t(i)].caption);
    ext.itemNames.push_back(kExtNames[i]);
  }
  c.push_back(ext);
}

// The buttons of the ATmega161/162 windows: the signature button is ReadID.
std::vector<Control> ReadIdButtons() {
  std::vector<Control> c = Buttons("读Fuse ");
  for (Control& b : c)
    if (b.op == op::Identify) b.name = "ReadID";
  return c;
}

// The ATmega48/88/168 and ATtiny2313 windows: the ATmega window's controls
// with the extended fuse group, no address field and no close button.
family::WindowProfile LaterPageProfile(family::WindowProfile p, const AvrRow& row, std::vector<const char*> calibration,
                                       int64_t lockTicked) {
  p.addressName = "";
  p.cancelName = "";
  p.controls = Buttons("读Fuse ");
  p.controls.push_back(Button("RdCalibrate", "读RC校准", kReadCalibration));
  p.controls.push_back(Note());
  NamedBoxes(p.controls, row, 2, 8, 3, lockTicked);
  p.controls.push_back(Speed());
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "校准频率 "});
  p.controls.push_back(
      {.kind = ControlKind::Combo, .name = "ComboBox1", .option = kCalibrationChoice, .items = std::move(calibration)});
  p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "存放RC校准的地址:"});
  p.controls.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = kCalibrationAddress});
  p.autoSteps.insert(p.autoSteps.begin(), CalibrationStep());
  return p;
}

// ---- The SPI windows ---------------------------------------------------------------------

const SpiStyle kAt90s2323Style = {.setupTellsLink = true};
const SpiStyle kAtiny2xStyle = {.reset = SpiReset::EachAttempt,
                                .contactCheck = true,
                                .eepromDoubleWait = true,
                                .fuseResetGuard = true,
                                .labelEeprom = true};

SpiSetup SpiPlain(const SpiRow& row, const Selection&) { return {.row = row}; }
SpiSetup Atiny2xPackage(const SpiRow& row, const Selection& s) { return Atiny2xSeat(row, s.GetParam("pkg=")); }

// The lock group of the serial windows: LB1 and LB2, both ticked at start.
Control SerialLockBoxes(const char* caption) {
  return {.kind = ControlKind::Bits, .name = "GroupBox3", .caption = caption, .option = kLockBoxes,
          .items = {"LB1", "LB2"}, .itemNames = {"Lb1", "Lb2"}, .initial = 0b11};
}

AvrSetup Atmega48Package(const AvrRow& row, const Selection& s) { return WithPackage(row, Atmega48PackageFor(s.GetParam("pkg="))); }
AvrSetup Atmega163Package(const AvrRow& row, const Selection&) { return Atmega163Seat(row); }
AvrSetup Atmega161Package(const AvrRow& row, const Selection& s) { return Atmega161Seat(row, s.deviceName); }

AvrSetup AtmegaPackage(const AvrRow& row, const Selection& s) {
  AvrSetup setup = WithPackage(row, AtmegaPackageFor(s.GetParam("pkg=")));
  setup.placements = PlacementsFor(s.deviceName);
  return setup;
}

}  // namespace

const family::WindowProfile& At90sProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAT90sx", "AT90s ", At90sRows(), Plain, kAt90sStyle);
    p.controls = WordWiseControls("读F/S ", kAt90sStyle, At90sRows()[1]);
    return p;
  }();
  return profile;
}

const family::WindowProfile& At90s8515WuxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        Base("TAt90s8515x_kivwux", "AT90s8515", At90s8515WuxRows(), Plain, kAt90sWuxStyle);
    p.controls = WordWiseControls("读F/S ", kAt90sWuxStyle, At90s8515WuxRows()[1]);
    // One pass, with or without mass production.
    p.autoOptions.form = family::AutoForm::SinglePass;
    return p;
  }();
  return profile;
}

const family::WindowProfile& At90s8515Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAt90s8515x", "AT90s8515", At90s8515Rows(), At90s8515Package, kAt90s8515Style);
    p.controls = WordWiseControls("读Fuse", kAt90s8515Style, At90s8515Rows()[1]);
    p.controls.push_back(Speed());
    return p;
  }();
  return profile;
}

const family::WindowProfile& AtmegaProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAtmegax", "ATmega", AtmegaRows(), AtmegaPackage, kAtmegaStyle);
    p.keys = {.keys = {{.key = "pkg=", .values = AtmegaPackageCodes()}}};
    p.unchecked.push_back({.what = "config:fuse extended",
                           .why = "the window has boxes for the fuse low and high bytes only; the ATmega64/128 "
                                  "keep their extended fuse byte as it is"});
    p.controls = Buttons("读Fuse ");
    p.controls.push_back(Button("RdCalibrate", "读RC校准", kReadCalibration));
    p.controls.push_back(Note());
    // CheckBox1..16: fuse low and high bits; CheckBox17..24: lock bits.
    const std::array<const char*, 24> captions = BoxCaptions(AtmegaRows()[0]);
    Control fuses{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = "配置Fuse(打勾编程为0)",
                  .option = kFuseBoxes, .columns = 2};
    Control locks{.kind = ControlKind::Bits, .name = "GroupBox3", .caption = "加密Lock(打勾编程为0)",
                  .option = kLockBoxes, .columns = 2};
    for (size_t i = 0; i < 24; ++i) {
      Control& group = i < 16 ? fuses : locks;
      group.items.push_back(captions[i]);
      group.itemNames.push_back(kBoxNames[i]);
    }
    p.controls.push_back(fuses);
    p.controls.push_back(locks);
    p.controls.push_back(Speed());
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "校准频率 "});
    p.controls.push_back(
        {.kind = ControlKind::Combo, .name = "ComboBox1", .option = kCalibrationChoice, .items = kCalibrationItems});
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "存放RC校准的地址:"});
    p.controls.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = kCalibrationAddress});
    p.autoSteps.insert(p.autoSteps.begin(), CalibrationStep());
    return p;
  }();
  return profile;
}

const family::WindowProfile& At90s8535Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        Base("TAt90s8535x", "AT90s8535", At90s8535Rows(), At90s8535Package, kAt90s8515Style);
    p.controls = WordWiseControls("读Fuse", kAt90s8515Style, At90s8535Rows()[1]);
    p.controls.push_back(Speed());
    return p;
  }();
  return profile;
}

const family::WindowProfile& At90s2333Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAt90s2333x", "AT90s2333", At90s2333Rows(), Plain, kAt90s2333Style);
    p.unchecked.push_back({.what = "config:fuse high",
                           .why = "the ATmega8 row writes its fuse low byte only (the window's one fuse byte)"});
    p.controls = WordWiseControls("读Fuse ", kAt90s2333Style, At90s2333Rows()[1]);
    p.controls.push_back(Speed());
    // The chip in the socket is programmed at once; in mass production the
    // wait for the next chip follows each good pass.
    p.autoOptions.form = family::AutoForm::WaitAfterPass;
    return p;
  }();
  return profile;
}

const family::WindowProfile& Atiny28Profile() {
  static const family::WindowProfile profile =
      TinyProfile(Base("TAtiny28x", "Atiny28", Atiny28Rows(), Plain, kAtiny28Style), kAtiny28Style, Atiny28Rows()[1]);
  return profile;
}

const family::WindowProfile& Atiny26Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p =
        TinyProfile(Base("TAtiny26par", "Atiny26 Parallel", Atiny26Rows(), Drawn<kTiny26Drawing>, kAtiny26Style),
                    kAtiny26Style, Atiny26Rows()[1]);
    p.unchecked.push_back(
        {.what = "config:fuse high", .why = "the window writes the fuse low byte only (its one fuse byte)"});
    return p;
  }();
  return profile;
}

}  // namespace avr

namespace avr {

const family::WindowProfile& Atmega48Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = LaterPageProfile(
        Base("TAtmega48x", "ATmega48/88/168", Atmega48Rows(), Atmega48Package, kAtmega48Style), Atmega48Rows()[1],
        kCalibrationItems, 0);
    // Only the 28-pin image fits the chip: without it the frames would go
    // out on whatever image an earlier window left loaded.
    p.keys = {.keys = {{.key = "pkg=", .required = true, .values = {28}}}};
    return p;
  }();
  return profile;
}

const family::WindowProfile& Atiny2313Profile() {
  static const family::WindowProfile profile =
      LaterPageProfile(Base("TAtiny2313x", "Atiny2313", Atiny2313Rows(), Plain, kAtiny2313Style), Atiny2313Rows()[1],
                       kAtiny2313Style.calibrationItems, /*LB1, LB2 ticked*/ 0b11);
  return profile;
}

const family::WindowProfile& Atmega163Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAtmega163x", "ATmeg163", Atmega161Rows(), Atmega163Package, kAtmega163Style);
    p.unchecked.push_back({.what = "config:fuse extended",
                           .why = "the window writes the fuse low and high bytes; the ATmega162 keeps its "
                                  "extended fuse byte as it is"});
    p.modelName = "TypeNum";
    p.controls = Buttons("读Fuse ");
    p.controls.push_back(Note());
    NamedBoxes(p.controls, Atmega161Rows()[3], 2, 8, 0);
    p.controls.push_back(Speed());
    p.controls.push_back({.kind = ControlKind::Combo, .name = kVerifyVolt, .option = kVerifyVolt,
                          .items = family::VerifyLevelItems(kVerifyLevels)});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Atmega161Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAtmega161x", "ATmeg161/L", Atmega161Rows(), Atmega161Package, kAtmega161Style);
    p.unchecked.push_back({.what = "config:fuse high",
                           .why = "the window writes one fuse byte (the ATmega161's); the ATmega162 keeps its "
                                  "fuse high byte as it is"});
    p.unchecked.push_back({.what = "config:fuse extended",
                           .why = "the window writes one fuse byte (the ATmega161's); the ATmega162 keeps its "
                                  "extended fuse byte as it is"});
    p.modelName = "TypeNum";
    p.controls = ReadIdButtons();
    p.controls.push_back(Note());
    NamedBoxes(p.controls, Atmega161Rows()[1], 1, 6, 0);
    p.controls.push_back(Speed());
    return p;
  }();
  return profile;
}

const std::array<const char*, 32>& Atmega162BitNames() {
  static const std::array<const char*, 32> names = {
      "CKSEL0",  "CKSEL1",    "CKSEL2",    "CKSEL3",    "SUT0",  "SUT1",  "CKOUT",  "CKDIV8",
      "BOOTRST", "BOOTSZ0",   "BOOTSZ1",   "EESAVE",    "WDTON", "SPIEN", "JTAGEN", "OCDEN",
      "-",       "BODLEVER0", "BODLEVER1", "BODLEVER2", "M161C", "-",     "-",      "-",
      "LB1",     "LB2",       "BLB01",     "BLB02",     "BLB11", "BLB12", "-",      "-"};
  return names;
}

const family::WindowProfile& Atmega162Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TAtmega162x", "ATmeg161/L", Atmega161Rows(), Atmega161Package, kAtmega162Style);
    p.modelName = "";
    p.cancelName = "";
    p.controls = ReadIdButtons();
    p.controls.push_back(Note());
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "配置："});
    Control grid{.kind = ControlKind::Grid, .name = kGrid, .option = kGrid,
                 .items = {Atmega162BitNames().begin(), Atmega162BitNames().end()},
                 .initial = int(kAtmega162GridDefaults)};
    p.controls.push_back(grid);
    p.controls.push_back(Speed());
    return p;
  }();
  return profile;
}

}  // namespace avr

namespace avr {

const family::WindowProfile& At90s2323Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Frame<SpiSetup>("TAt90s2323x", "AT90s2333", At90s2323Rows(), SpiPlain,
                                              std::make_shared<AvrSpiEngine>(kAt90s2323Style));
    p.controls = Buttons("读Fuse ");
    p.controls.push_back(Button("Button3", "Rst", kResetTest));
    p.controls.push_back(Note());
    p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox1", .caption = kFuseGroupCaption,
                          .option = kFuseBoxes, .items = {"SPIEN (只可以读)", "RCEN"},
                          .itemNames = {"CheckBox1", "CheckBox2"}, .initial = 0b01});
    p.controls.push_back(SerialLockBoxes("加密位Lock(打勾编程为0)"));
    p.controls.push_back({.kind = ControlKind::Combo, .name = "Speed", .option = kSpeed,
                          .items = {"快速写", "慢速写", " "}});
    // One pass: no wait for the next chip, no repetition.
    p.autoOptions.form = family::AutoForm::SinglePass;
    return p;
  }();
  return profile;
}

const family::WindowProfile& Atiny2xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Frame<SpiSetup>("TAtiny2x", "ATiny26", Atiny2xRows(), Atiny2xPackage,
                                              std::make_shared<AvrSpiEngine>(kAtiny2xStyle));
    p.keys = {.keys = {{.key = "pkg=", .required = true,
                        .values = std::vector<int>(std::begin(kAtiny2xPackages), std::end(kAtiny2xPackages))}}};
    p.controls = Buttons("读Fuse ");
    p.controls.push_back(Button("RdCalibrate", "读RC校准", kReadCalibration));
    p.controls.push_back(Button("Button3", "Rst", kResetTest));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Note", .caption = "EEPROM地址：0000h", .option = kNote});
    Control fuses{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = "配置Fuse(打勾编程为0)",
                  .option = kFuseBoxes, .initial = 1 << 11, .columns = 2};
    static constexpr const char* kCaptions[] = {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3",  "SUT0",    "SUT1",
                                                "CKOPT",  "PLLCK",  "BODEN",  "BODLEVER", "EESAVE", "SPIEN",
                                                "RSTDIS", "NO USED", "NO USED", "NO USED"};
    for (int i = 0; i < 16; ++i) {
      fuses.items.push_back(kCaptions[i]);
      fuses.itemNames.push_back(kBoxNames[size_t(i)]);
    }
    p.controls.push_back(fuses);
    p.controls.push_back({.kind = ControlKind::Check, .name = "ProRst", .caption = "保护复位脚", .option = kResetGuard,
                          .initial = 1});
    p.controls.push_back(SerialLockBoxes("加密位Lock(打勾编程为0)"));
    p.controls.push_back(Speed());
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "RC校准起始地址:"});
    p.controls.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = kCalibrationAddress});
    return p;
  }();
  return profile;
}

}  // namespace avr

namespace avr {

namespace {

// ---- The high-voltage serial windows ------------------------------------------------------

// The fuse caption sets, bits 0..7 ("-": none of the part's bits).
const HvspStyle kAtiny1xStyle = {
    .captionSets = {{"CKSEL0", "CKSEL1", "CKSEL2", "RSTDSBL", "FSTRT", "-", "-", "-"},
                    {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "RSTDSBL", "SPIEN", "BODEN", "BODLEVEL"},
                    {"CKSEL0", "CKSEL1", "-", "-", "RSTDSBL", "SPIEN", "BODEN", "BODLEVEL"}},
    .calibration = true};
// The ATtiny13's fuse operations work on its fuse high byte: the boxes carry
// that byte's bits.
const HvspStyle kAtiny13xStyle = {
    .zeroPorts = true,
    .captionSets = {{"RSTDISBL", "BODLEVEL0", "BODLEVEL1", "DWEN", "SELFPRGEN", "-", "-", "-"}},
    .calibration = true};
const HvspStyle kAt90s2323HiStyle = {
    .zeroPorts = true,
    .fuses = HvspFuses::SpienRcen,
    .captionSets = {{"SPIEN", "FSTRT", "-", "-", "-", "-", "-", "-"}, {"SPIEN", "RCEN 内部RC", "-", "-", "-", "-", "-", "-"}}};

HvspSetup HvspPlain(const HvspRow& row, const Selection&) { return {.row = row}; }

// The buttons (the ID button named "ID"), the buffer label, the fuse boxes,
// the lock boxes, the speed.
family::WindowProfile HvspProfile(const char* windowClass, const char* caption,
                                  const std::array<HvspRow, kAtiny1xRowCount>* rows1,
                                  const std::array<HvspRow, kAtiny13xRowCount>* rows13,
                                  const std::array<HvspRow, kAt90s2323HiRowCount>* rows2323, const HvspStyle& style,
                                  std::vector<const char*> fuseItems, int fuseInitial) {
  auto engine = std::make_shared<AvrHvspEngine>(style);
  family::WindowProfile p = rows1      ? Frame<HvspSetup>(windowClass, caption, *rows1, HvspPlain, engine)
                            : rows13   ? Frame<HvspSetup>(windowClass, caption, *rows13, HvspPlain, engine)
                                       : Frame<HvspSetup>(windowClass, caption, *rows2323, HvspPlain, engine);
  p.controls = Buttons("读Fuse ");
  for (Control& c : p.controls) {
    if (c.op == op::Identify) c.name = "ID";
    // A part without EEPROM (the ATtiny11) has no EEPROM buttons to press.
    if (c.op == op::ReadData || c.op == op::WriteData) c.enabledBy = kHasEeprom;
  }
  for (AutoStepSpec& step : p.autoSteps) {
    if (step.op != op::WriteData) continue;
    step.enabledBy = kHasEeprom;
    step.untickedWhileDisabled = true;
  }
  p.controls.push_back({.kind = ControlKind::Label, .name = "Note", .caption = "EEPROM地址：0000h", .option = kNote});
  Control fuses{.kind = ControlKind::Bits, .name = "GroupBox1", .caption = kFuseGroupCaption, .option = kFuseBoxes,
                .initial = fuseInitial};
  for (size_t i = 0; i < fuseItems.size(); ++i) {
    fuses.items.push_back(fuseItems[i]);
    fuses.itemNames.push_back(kBoxNames[i]);
  }
  p.controls.push_back(fuses);
  p.controls.push_back(SerialLockBoxes("Lock(打勾编程为0)"));
  p.controls.push_back(Speed());
  if (style.calibration) {
    p.controls.push_back(Button("RdCalibrate", "读RC校准", kReadCalibration));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label2", .caption = "RC校准起始地址:"});
    p.controls.push_back({.kind = ControlKind::Edit, .name = "Edit1", .option = kCalibrationAddress});
    p.autoSteps.insert(p.autoSteps.begin(), CalibrationStep());
  }
  return p;
}

const std::vector<const char*> kAtiny1xFormCaptions = {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3",
                                                       "RSTDISABLE", "SPIEN", "BODEN", "BODLEVER"};

}  // namespace

const family::WindowProfile& Atiny1xProfile() {
  static const family::WindowProfile profile = HvspProfile("TAtiny1x", "ATiny11,12,15", &Atiny1xRows(), nullptr,
                                                           nullptr, kAtiny1xStyle, kAtiny1xFormCaptions, 1 << 5);
  return profile;
}

const family::WindowProfile& Atiny13xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = HvspProfile("TAtiny13x", "ATiny13", nullptr, &Atiny13xRows(), nullptr, kAtiny13xStyle,
                                          kAtiny1xFormCaptions, 0);
    p.unchecked.push_back({.what = "config:fuse low",
                           .why = "the window's fuse boxes and its fuse write are the fuse high byte's; the fuse "
                                  "low byte keeps what the chip has"});
    return p;
  }();
  return profile;
}

const family::WindowProfile& At90s2323HiProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = HvspProfile("TAt90s2323Hix", "2323/2343 12v", nullptr, nullptr, &At90s2323HiRows(),
                                          kAt90s2323HiStyle, {"SPIEN (只读)", "RCEN"}, 0b01);
    // One Auto pass.
    p.autoOptions.form = family::AutoForm::SinglePass;
    return p;
  }();
  return profile;
}

}  // namespace avr
