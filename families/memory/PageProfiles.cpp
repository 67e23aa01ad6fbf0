// The page-write windows' profiles.
#include "families/memory/PageProfiles.h"

#include <memory>
#include <span>

#include "families/memory/PageWrite.h"
#include "families/memory/ParallelBus.h"
#include "families/memory/Profiles.h"

namespace memory {

namespace {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::OperationButton;
using family::Place;
namespace op = family::op;

const PageRow& RowOf(const std::any& row) { return std::any_cast<const PageRow&>(row); }

family::WindowProfile PageWindow(const char* windowClass, const char* caption, std::span<const PageRow> rows,
                                 const PageWriteStyle& style) {
  family::WindowProfile p = MemoryWindowBase(windowClass, caption);
  p.rowCount = int(rows.size());
  p.capture = family::CaptureRow(rows);
  p.contactGnd = [](const std::any&) { return kGndPin; };
  p.contactMask = [](const std::any& row) {
    return uint64_t(RowOf(row).ContactMaskLow) | uint64_t(RowOf(row).ContactMaskHigh) << 32;
  };
  p.range.commit = [](int field, int64_t value, const std::any& row) {
    return PageRangeField(field, value, RowOf(row));
  };
  p.engine = std::make_shared<PageWriteEngine>(style);
  // "vcc=" inside the 5 V parts' range (below 2500 mV: 5 V).
  p.keys = {.keys = {{.key = "vcc=", .max = 5500}}, .vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500}};
  return p;
}

// The software data protection these parts take has no read in their
// datasheets: the protect step is not read back (a write it should block
// would change the part where it did not take), and Auto leaves it out
// unless asked. It is all the declaration covers: the boot-block lockouts
// of the AT29C040A and W29C020, which the software ID mode shows, are read.
void SoftwareProtectionUnread(family::WindowProfile& p) {
  p.unchecked.push_back({.what = family::kSoftwareProtectionUnread,
                         .why = "software data protection: the datasheet gives no read of it (the boot-block "
                                "lockouts are read in the software ID mode)"});
}

Control SpeedRadio() {
  return {.kind = ControlKind::Radio, .name = "Speed", .caption = "写速度", .option = "speed",
          .items = {"标准速度", "中速", "慢速"}};
}

// The 29C flash windows: buttons, the speed choice and the single-pass
// Auto of TP29cx; `verify`, `write` and `writeStep` are the captions that
// differ between them.
family::WindowProfile FlashWindow(const char* windowClass, const char* caption, std::span<const PageRow> rows,
                                  const PageWriteStyle& style, const char* verify, const char* write,
                                  const char* writeStep) {
  family::WindowProfile p = PageWindow(windowClass, caption, rows, style);
  p.controls = {
      OperationButton("ReadButton", "读器件", op::Read),
      OperationButton("Blank", "检查空片", op::Blank),
      OperationButton("Erase", "擦 除", op::Erase),
      OperationButton("Write", write, op::Write),
      OperationButton("Verify", verify, op::Verify),
      OperationButton("Protect", "加保护", op::Protect),
      OperationButton("Unprotect", "解保护", op::Unprotect),
      SpeedRadio(),
  };
  p.autoSteps = {
      {.name = "unprotect", .boxName = "CheckBox5", .caption = "解保护", .op = op::Unprotect},
      {.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = op::Erase},
      {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
      {.name = "write", .boxName = "CheckBox3", .caption = writeStep, .op = op::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
      {.name = "protect", .boxName = "CheckBox6", .caption = "加保护", .op = op::Protect, .ticked = false},
  };
  p.autoOptions.form = family::AutoForm::SinglePass;
  p.autoPreCheck = kOpPageAutoCheck;
  SoftwareProtectionUnread(p);
  // The boot-block lockout of the AT29C and W29C parts leaves reads alone.
  p.worksProtected = ReadsWhileWriteProtected(
      "AT29C040A and W29C020 datasheets: a boot block locked out can no longer be erased or programmed; it reads "
      "as any other");
  return p;
}

}  // namespace

const family::WindowProfile& P29cProfile() {
  static const family::WindowProfile profile =
      FlashWindow("TP29cx", "AT29c", P29cRows(), PageWriteStyle{}, "校对数据", "写器件", "烧写");
  return profile;
}

const family::WindowProfile& Sst29eeProfile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.showsRange = false;
    style.eraseUnprotectChecksContact = true;
    style.readDone = "已读完!";
    return FlashWindow("TSst29eex", "SST29EE", Sst29eeRows(), style, "校 对", "写器件", "写");
  }();
  return profile;
}

const family::WindowProfile& W29cProfile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.load = PageLoad::ByteStrobes;
    style.readDone = "已读完!";
    family::WindowProfile p = FlashWindow("TW29cx", "W29C", W29cRows(), style, "校 对", "烧 写", "烧写");
    p.controls.push_back(
        {.kind = ControlKind::Button, .name = "MFG", .caption = "读厂家", .op = op::Identify, .place = Place::Range});
    return p;
  }();
  return profile;
}

const family::WindowProfile& Emtc29sfProfile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.showsRange = false;
    style.eraseUnprotectChecksContact = true;
    style.unlockEachPage = true;
    style.readBack = ReadBack::None;
    style.readDone = "已读完!";
    return FlashWindow("TEmtc29sf00x", "EMTC29SF002", Emtc29sfRows(), style, "校 对", "写器件", "写");
  }();
  return profile;
}

const family::WindowProfile& P28cProfile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.commands = CommandForm::ByteWrites;
    style.readBack = ReadBack::Each256;
    style.erase = PageErase::None;
    style.setupVppMillivolts = 12000;
    family::WindowProfile p = PageWindow("TP28cx", "AT28c", P28cRows(), style);
    p.controls = {
        OperationButton("ReadButton", "读器件", op::Read),
        OperationButton("Write", "写器件", op::Write),
        OperationButton("Verify", "校对", op::Verify),
        OperationButton("Protect", "加保护", op::Protect),
        OperationButton("Unprotect", "解保护", op::Unprotect),
        SpeedRadio(),
        // Present but bound to nothing.
        {.kind = ControlKind::Button, .name = "MFG", .caption = "读厂家", .op = kOpNothing, .place = Place::Range},
    };
    p.autoSteps = {
        {.name = "unprotect", .boxName = "CheckBox7", .caption = "解保护", .op = op::Unprotect},
        {.name = "write", .boxName = "CheckBox3", .caption = "写器件", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    SoftwareProtectionUnread(p);
    return p;
  }();
  return profile;
}

const family::WindowProfile& At28c256Profile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.commands = CommandForm::ByteWrites;
    style.readBack = ReadBack::Each256;
    style.erase = PageErase::HighVoltage;
    style.showsRange = false;
    style.waitBeforeWrite = true;
    style.setupVppMillivolts = 12000;
    family::WindowProfile p = PageWindow("TAt28c256x", "AT28c256/AT28C64B", At28c256Rows(), style);
    p.controls = {
        OperationButton("ReadButton", "读器件", op::Read),
        OperationButton("Blank", "检查空", op::Blank),
        OperationButton("Erase", "擦 除", op::Erase),
        OperationButton("Write", "写器件", op::Write),
        OperationButton("Verify", "校对", op::Verify),
        OperationButton("Protect", "加保护", op::Protect),
        OperationButton("Unprotect", "解保护", op::Unprotect),
        SpeedRadio(),
    };
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckBox1", .caption = "擦除", .op = op::Erase},
        {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
        {.name = "write", .boxName = "CheckBox3", .caption = "写器件", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    SoftwareProtectionUnread(p);
    return p;
  }();
  return profile;
}

const family::WindowProfile& P29c256Profile() {
  static const family::WindowProfile profile = [] {
    PageWriteStyle style;
    style.eraseUnprotects = false;
    style.speedChoice = false;
    style.showsRange = false;
    style.readStep = "读!";
    style.readDone = "已读完!";
    style.verifyDone = "正确";
    style.eraseDone = "ok";
    family::WindowProfile p = PageWindow("TP29c256", "AT29c256", P29c256Rows(), style);
    p.controls = {
        OperationButton("ReadButton", "读器件", op::Read),
        OperationButton("Write", "写器件", op::Write),
        OperationButton("Verify", "校 对", op::Verify),
        OperationButton("Erase", "擦 除", op::Erase),
        OperationButton("Blank", "检查空", op::Blank),
    };
    p.autoSteps = {
        {.name = "erase", .boxName = "CheckBox1", .caption = "擦除", .op = op::Erase},
        {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
        {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    p.autoOptions.form = family::AutoForm::SinglePass;
    p.autoPreCheck = kOpPageAutoCheck;
    return p;
  }();
  return profile;
}

}  // namespace memory
