// The serial memory windows' profiles.
#include "families/memory/SerialProfiles.h"

#include <memory>

#include "families/memory/I2c.h"
#include "families/memory/Microwire.h"
#include "families/memory/Profiles.h"
#include "families/memory/SerialFrame.h"
#include "families/memory/SpiEngine.h"
#include "families/memory/SpiRows.h"
#include "families/memory/X5045Engine.h"

namespace memory {

namespace {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
namespace op = family::op;

// The keys of the SPI and three-wire windows: the size and the Vcc level
// must be given (every operation refuses without them), the rest as the
// windows read them.
family::KeySchema SpiKeys(std::function<bool(const family::Selection&, int64_t)> sizes, int64_t maxBytes,
                          int64_t multiple = 1) {
  family::KeySchema k;
  k.keys = {{.key = "len=", .required = true, .min = 1, .max = maxBytes, .multiple = multiple, .takes = std::move(sizes)},
            {.key = "vcc=", .required = true, .min = 1800, .max = 5500},
            {.key = "pag=", .min = 0, .max = 0x10000},
            {.key = "dly=", .min = 0},
            {.key = "era=", .min = 0},
            {.key = "wep="}};
  k.images = {{.start = 0, .parts = {{"len=", 1}}}};
  return k;
}

template <class Rows>
void SpiRowsOf(family::WindowProfile& p, const Rows& rows) {
  p.rowCount = int(rows.size());
  p.capture = [&rows](const family::Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return SpiJobRow{rows[size_t(s.variant)], ReadSerialParams(s)};
  };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const SpiJobRow&>(row).row.GndPin); };
  p.contactMask = [](const std::any& row) {
    const SpiRow& r = std::any_cast<const SpiJobRow&>(row).row;
    return uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
  };
}

// The status group: BP0 (bit 2), BP1 (bit 3) and the box of bit 7.
std::vector<Control> StatusBoxes(const char* bit7Caption, const char* bit7EnabledBy, const char* enabledBy = "") {
  return {
      {.kind = ControlKind::Label, .name = "GroupBox2", .caption = "Status(打勾=1)"},
      SerialCheck("CheckBox2", "BP0", "bp0", 0, enabledBy),
      SerialCheck("CheckBox3", "BP1", "bp1", 0, enabledBy),
      SerialCheck("CheckBox4", bit7Caption, "wpen", 0, *enabledBy ? enabledBy : bit7EnabledBy),
  };
}

Control StatusButton(const char* name, const char* caption, family::OpId op, const char* enabledBy) {
  return {.kind = ControlKind::Button, .name = name, .caption = caption, .op = op, .place = family::Place::Buttons,
          .enabledBy = enabledBy};
}

// The flash windows' buttons; the status buttons enabled by `enabledBy`
// (empty: always).
std::vector<Control> FlashButtons(const char* enabledBy) {
  return {
      SerialButton("Read1", "读", op::Read),
      SerialButton("Write", "写", op::Write),
      SerialButton("Verify", "校 对", op::Verify),
      [] {
        Control c = SerialButton("Erase", "擦除", op::Erase);
        c.enabledBy = kEraseEnabledOption;
        return c;
      }(),
      SerialButton("Blank", "检查空", op::Blank),
      SerialButton("Button5", "读ID", op::Identify),
      StatusButton("Button3", "读STATUS", spiop::ReadStatus, enabledBy),
      StatusButton("Button2", "写Status", spiop::WriteStatus, enabledBy),
  };
}

// Erase, blank (unprotect) and write run one after the other whatever each
// leaves; the verify after them decides the pass.
std::vector<AutoStepSpec> FlashAutoSteps(bool unprotect) {
  std::vector<AutoStepSpec> steps = {
      {.name = "erase", .boxName = "CheckBox6", .caption = "擦除", .op = op::Erase, .enabledBy = kEraseEnabledOption,
       .unchecked = true},
      {.name = "blank", .boxName = "CheckBox7", .caption = "检查空", .op = op::Blank, .unchecked = true},
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写", .op = op::Write, .unchecked = true},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
  };
  if (unprotect)
    steps.insert(steps.begin() + 2,
                 {.name = "unprotect", .boxName = "CheckBox5", .caption = "解保护", .op = op::Unprotect, .unchecked = true});
  return steps;
}

template <class T>
void Append(std::vector<T>& to, std::vector<T> more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

const family::WindowProfile& At25spiProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TAt25spi1", "At25spi1");
    p.controls = {
        SerialButton("Read1", "读程序", op::Read),
        SerialButton("Write", "写程序", op::Write),
        SerialButton("Verify", "校 对", op::Verify),
        SerialButton("Button3", "读STATUS", spiop::ReadStatus),
        SerialButton("Button2", "写Status", spiop::WriteStatus),
        SerialButton("Button4", "解保护", op::Unprotect),
    };
    Append(p.controls, StatusBoxes("WPEN", "wpenEnabled"));
    // Unprotect, write and status run one after the other whatever the
    // first two leave; a status write whose protection did not take ends
    // the pass (its text stays); the verify after them decides the rest.
    p.autoSteps = {
        {.name = "unprotect", .boxName = "CheckBox5", .caption = "解保护", .op = op::Unprotect, .unchecked = true},
        {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write, .unchecked = true},
        {.name = "status", .boxName = "CheckBoxStatus", .caption = "写Status", .op = spiop::WriteStatus},
        {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
    };
    // The status write's BP0, BP1 and WPEN, in its button and its Auto step.
    p.protectionWrites = {{.op = spiop::WriteStatus, .asks = {{"bp0", 1}, {"bp1", 1}, {"wpen", 1}}}};
    p.worksProtected = ReadsWhileWriteProtected(
        "Atmel AT25010/020/040 and AT25128/256 datasheets, Block Write Protection: the protected blocks become "
        "read-only; they read as any other");
    SpiRowsOf(p, At25RowTable());
    p.keys = SpiKeys([](const family::Selection&, int64_t n) { return SpiAddressFormat(n) != SpiAddress::None; },
                     0x1000000);
    p.engine = std::make_shared<SerialByteEngine>(SpiWindowSpec{.kind = SpiWindowKind::Eeprom});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Actrans25Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TActrans25x", "Actrans25x");
    p.controls = FlashButtons("");
    p.controls.push_back(SerialButton("Button4", "解保护", op::Unprotect));
    Append(p.controls, StatusBoxes("Status Protect", ""));
    p.controls.push_back(SerialCheck("CheckBox1", "写Status", "", 1));  // not consulted by Auto
    p.autoSteps = FlashAutoSteps(true);
    // Its job carries the 解保护 tick to the erase (which clears the block
    // protection first when it is ticked).
    p.autoPreCheck = spiop::AutoCheck;
    // BP0 and bit 7: the bits every part of its rows keeps.
    p.protectionWrites = {{.op = spiop::WriteStatus, .asks = {{"bp0", 1}, {"wpen", 1}}}};
    p.worksProtected = ReadsWhileWriteProtected(
        "ST M25P05-A and Atmel AT25F512A datasheets: the BP bits make their area read-only, protected from page "
        "program and erase; it reads as any other");
    SpiRowsOf(p, ActransRowTable());
    p.keys = SpiKeys({}, 0x1000000);
    p.engine = std::make_shared<SerialByteEngine>(SpiWindowSpec{.kind = SpiWindowKind::PageFlash});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Sst25Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TSst25xxx", "Sst25xxx");
    // The status buttons and boxes stay disabled ("statusEnabled" is never set).
    p.controls = FlashButtons("statusEnabled");
    Append(p.controls, StatusBoxes("Status Protect", "", "statusEnabled"));
    p.autoSteps = FlashAutoSteps(false);
    p.protectionWrites = {{.op = spiop::WriteStatus, .asks = {{"bp0", 1}}}};
    p.worksProtected = ReadsWhileWriteProtected(
        "SST25VF040B datasheet: the Block-Protection bits guard the array against program and erase; reads are "
        "not affected");
    // The window's write and erase clear the status first (EWSR, WRSR 00h,
    // read back), as the datasheet lets software do.
    WritesClearingProtection(p.worksProtected,
                             "SST25VF040B datasheet: Block-Protection bits are cleared by a WRSR after EWSR (BPL at "
                             "0); the write and the erase clear them, read back, before they start");
    SpiRowsOf(p, Sst25RowTable());
    p.keys = SpiKeys({}, 0x1000000);
    p.engine = std::make_shared<SerialByteEngine>(SpiWindowSpec{.kind = SpiWindowKind::ByteFlash});
    return p;
  }();
  return profile;
}

const family::WindowProfile& X5045Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TX5045x", "X5045");
    p.controls = {
        SerialButton("Read1", "读数据", op::Read),
        SerialButton("Write", "写数据", op::Write),
        SerialButton("Verify", "校对", op::Verify),
        SerialButton("Erase", "擦 除", op::Erase),
        SerialButton("Blank", "检查空", op::Blank),
        SerialButton("ReadStatus", "读Status", x5045op::ReadStatus),
        SerialButton("WriteStatus", "写status", x5045op::WriteStatus),
        SerialRadio("RadioGroup1", "保护", "protect", {"不保护", "180h-1ffh", "100h-1ffh", "000h-1fffh"}, 0),
        SerialRadio("RadioGroup2", "看门狗时间", "watchdog", {"1.4秒", "600ms", "200ms", "禁止"}, 3),
    };
    p.autoSteps = {
        {.name = "write", .boxName = "CheckBox3", .caption = "写数据(覆盖)", .op = op::Write},
        {.name = "status", .boxName = "CheckBox1", .caption = "写status", .op = x5045op::WriteStatus},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    p.autoOptions.form = family::AutoForm::MassProduction;
    // The status write's block lock ("000h-1fffh") with the watchdog bits.
    p.protectionWrites = {{.op = x5045op::WriteStatus, .asks = {{"protect", 3}}}};
    const auto& rows = X5045RowTable();
    p.rowCount = int(rows.size());
    p.capture = family::CaptureRow(std::span<const X5045Row>(rows));
    p.contactGnd = [](const std::any&) { return 20; };
    p.contactMask = [](const std::any& row) {
      const X5045Row& r = std::any_cast<const X5045Row&>(row);
      return uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
    };
    p.engine = std::make_shared<X5045Engine>();
    p.worksProtected = ReadsWhileWriteProtected(
        "Xicor X5043/X5045 datasheet: Block Lock protects the locked blocks against writes; they read as any other");
    return p;
  }();
  return profile;
}

namespace {

family::WindowProfile ThreeWireProfile(const char* windowClass, const char* caption, WordFraming framing) {
  family::WindowProfile p = SerialWindowBase(windowClass, caption);
  p.controls = {
      SerialButton("Read1", "读", op::Read),
      SerialButton("Write", "写", op::Write),
      SerialButton("Verify", "校 对", op::Verify),
  };
  p.autoSteps = {
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写", .op = op::Write},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
  };
  SpiRowsOf(p, ThreeWireRowTable());
  // Whole 16-bit words: up to 512 bytes swapped (or 255, the 256-byte part
  // whose address the window doubles), else 256, 512 or 1024 words.
  p.keys = framing == WordFraming::ByteSwap
               ? SpiKeys([](const family::Selection&, int64_t n) { return n % 2 == 0 || n == 255; }, 512)
               : SpiKeys([](const family::Selection&, int64_t n) { return n <= 512 || n == 1024 || n == 2048; }, 2048, 2);
  p.contactMask = nullptr;  // these windows make no contact check
  p.engine = std::make_shared<SerialByteEngine>(SpiWindowSpec{.kind = SpiWindowKind::Words, .framing = framing});
  return p;
}

}  // namespace

const family::WindowProfile& Ak6420Profile() {
  static const family::WindowProfile profile = ThreeWireProfile("TAk6420x", "Ak6420x", WordFraming::ByteSwap);
  return profile;
}

const family::WindowProfile& Br9016Profile() {
  static const family::WindowProfile profile = ThreeWireProfile("TBr9016x", "Br9016x", WordFraming::BitReverse);
  return profile;
}

// ---- Microwire ----------------------------------------------------------------

namespace {

template <class Rows>
void MicrowireRowsOf(family::WindowProfile& p, const Rows& rows) {
  p.rowCount = int(rows.size());
  // The protect-register window's Vcc level and write time.
  p.keys = {.keys = {{.key = "vcc=", .min = 0, .max = 5500}, {.key = "wrt=", .min = 0}}};
  p.capture = [&rows](const family::Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return CaptureMicrowire(rows[size_t(s.variant)], s);
  };
  // These windows make no contact check.
}

Control SpeedRadio(int initial) {
  return SerialRadio("Speed", "选择写速度", "speed",
                     {"1  ms/byte", "2  ms/byte", "5  ms/byte ", "10 ms/byte", "20 ms/byte", "50 ms/byte "}, initial, 2);
}

Control SupplyRadio() { return SerialRadio("RadioGroup1", "电压", "voltage", {"5V", "3.3V", "2.5V"}, 0); }

std::vector<Control> MicrowireButtons(const char* verifyCaption = "校对") {
  return {
      SerialButton("Read1", "读器件", op::Read),     SerialButton("Write", "写器件", op::Write),
      SerialButton("Verify", verifyCaption, op::Verify), SerialButton("Erase", "擦 除", op::Erase),
      SerialButton("Blank", "检查空", op::Blank),
  };
}

std::vector<AutoStepSpec> MicrowireAutoSteps() {
  return {
      {.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = op::Erase},
      {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
      {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
  };
}

}  // namespace

const family::WindowProfile& P93Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP93cxx", "P93c x 8 ");
    p.controls = MicrowireButtons();
    p.controls.push_back(SpeedRadio(2));
    p.controls.push_back(SupplyRadio());
    p.autoSteps = MicrowireAutoSteps();
    MicrowireRowsOf(p, P93RowTable());
    p.engine = std::make_shared<MicrowireEngine>(MicrowireWindow{.supplyChoice = true});
    return p;
  }();
  return profile;
}

const family::WindowProfile& P93x16Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP93x16", "P93c x 16 ");
    p.controls = MicrowireButtons();
    p.controls.push_back(SpeedRadio(2));
    p.controls.push_back(SupplyRadio());
    p.autoSteps = MicrowireAutoSteps();
    p.autoPreCheck = mwop::FileCheck;
    MicrowireRowsOf(p, P93x16RowTable());
    MicrowireWindow w{.layout = WordLayout::TwoBytesPerWord, .supplyChoice = true, .verifyNeedsFile = false};
    w.texts.readDone = "OK";
    p.engine = std::make_shared<MicrowireEngine>(w);
    return p;
  }();
  return profile;
}

const family::WindowProfile& P93WuxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP93cxxwux", "P93c x 8 ");
    p.controls = MicrowireButtons();
    p.controls.push_back(SpeedRadio(2));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "位置如下:"});
    p.autoSteps = MicrowireAutoSteps();
    MicrowireRowsOf(p, P93WuxRowTable());
    // The Wux has no FPGA; elsewhere the sample command is the parallel bus
    // image's, which goes in first (as for the Wux I2C window).
    p.engine = std::make_shared<MicrowireEngine>(MicrowireWindow{
        .image = "vudorur.bit", .sampleCommand = 0x03, .sampleBit = 1, .vccThroughVpp = true});
    return p;
  }();
  return profile;
}

const family::WindowProfile& P93x16WuxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP93x16xwuxx", "P93  16 位");
    p.controls = MicrowireButtons("较对");
    p.controls.push_back(SpeedRadio(3));
    p.controls.push_back({.kind = ControlKind::Label, .name = "Label1", .caption = "位置如下:"});
    p.autoSteps = MicrowireAutoSteps();
    MicrowireRowsOf(p, P93x16WuxRowTable());
    MicrowireWindow w{.image = "vudorur.bit",  // nothing on the Wux, as above
                      .sampleCommand = 0x03,
                      .sampleBit = 1,
                      .layout = WordLayout::TwoBytesPerWord,
                      .orgBeforeSelect = true,
                      .verifyNeedsFile = false};
    w.texts.notConnected = "连接出错!";
    w.texts.verifyFailed = "校对错误！";
    w.texts.verifyPassed = "OK!";
    w.texts.writeDone = "OK";
    w.texts.blankPassed = "OK";
    p.engine = std::make_shared<MicrowireEngine>(w);
    return p;
  }();
  return profile;
}

const family::WindowProfile& St93sProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TSt93sxx", "St93sxx");
    p.controls = {
        SerialButton("Read1", "读器件", op::Read),
        SerialButton("Write", "写器件", op::Write),
        SerialButton("Verify", "校对", op::Verify),
        SerialButton("Blank", "检查空", op::Blank),
        SerialButton("Button4", "擦除", mwop::WriteAll),
        SerialButton("Button2", "加保护地址", mwop::SetProtect),
        SerialButton("Button3", "擦除保护地址", mwop::ClearProtect),
        SerialButton("Button5", "读保护地址", mwop::ReadProtect),
    };
    p.autoSteps = {
        {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    p.autoPreCheck = mwop::FileCheck;
    p.protectionWrites = {{.op = mwop::SetProtect}};
    p.worksProtected = ReadsWhileWriteProtected(
        "ST M93S46/56/66 datasheet: the area from the protection register's address up is write-protected; reads "
        "are not affected");
    MicrowireRowsOf(p, St93sRowTable());
    MicrowireWindow w{.layout = WordLayout::TwoBytesPerWord, .protectRegister = true, .verifyNeedsFile = false};
    w.texts.notConnected = "";
    w.texts.readStep = "读...";
    w.texts.readDone = "OK";
    w.texts.writeDone = "OK";
    p.engine = std::make_shared<MicrowireEngine>(w);
    return p;
  }();
  return profile;
}

// ---- I2C ----------------------------------------------------------------------

namespace {

void I2cRowsOf(family::WindowProfile& p, const std::array<I2cRow, kI2cRowCount>& rows) {
  p.rowCount = int(rows.size());
  // A page above the largest parts' (256 bytes) would wrap inside the chip.
  p.keys = {.keys = {{.key = "pag=", .min = 0, .max = 256}, {.key = "dly=", .min = 0}, {.key = "p07="}, {.key = "pic="}}};
  p.capture = [&rows](const family::Selection& s) -> std::any {
    if (s.variant < 0 || size_t(s.variant) >= rows.size()) throw std::out_of_range("row outside the table");
    return CaptureI2c(rows[size_t(s.variant)], s);
  };
}

}  // namespace

const family::WindowProfile& P24Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP24c0x", "24c01-24c512");
    p.controls = {
        SerialButton("Read1", "读器件", op::Read),
        SerialButton("Write", "写器件", op::Write),
        SerialButton("Verify", "校对", op::Verify),
        SerialRadio("Speed", "页延迟", "pageDelay", {"正常速度", "慢速"}, 0),
        SerialRadio("RadioGroup1", "写方式", "writeMode", {"快速", "中速", "慢速"}, 1),
        SerialRadio("RadioGroup2", "读方式", "readMode", {"单字节", "连续(快)"}, 0),
        SerialRadio("RadioGroup3", "电压", "voltage", {"5V", "3.3V", "2.5V"}, 0),
    };
    p.autoSteps = {
        {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    I2cRowsOf(p, P24RowTable());
    p.contactGnd = [](const std::any&) { return 20; };
    p.contactMask = [](const std::any&) { return uint64_t(0x00B80000); };  // socket pins 20, 21, 22, 24
    p.engine = std::make_shared<I2cEngine>(I2cTransport::FpgaImage);
    return p;
  }();
  return profile;
}

const family::WindowProfile& P24WuxProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = SerialWindowBase("TP24c0xwux", "24c01-24c512");
    p.controls = {
        SerialButton("Read1", "读器件", op::Read),
        SerialButton("Write", "写器件", op::Write),
        SerialButton("Verify", "校对", op::Verify),
        SpeedRadio(3),
    };
    p.autoSteps = {
        {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    I2cRowsOf(p, P24WuxRowTable());
    p.engine = std::make_shared<I2cEngine>(I2cTransport::WuxPins);
    return p;
  }();
  return profile;
}

}  // namespace memory
