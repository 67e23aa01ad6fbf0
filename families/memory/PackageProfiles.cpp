// The package-image windows' profiles.
#include "families/memory/PackageProfiles.h"

#include <memory>
#include <stdexcept>

#include "families/memory/PackageEngine.h"
#include "families/memory/Profiles.h"

namespace memory {

namespace {

using family::AutoStepSpec;
using family::Control;
using family::ControlKind;
using family::OperationButton;
using family::Place;
namespace fop = family::op;
using W = PackageWindow;

Control Check(const char* name, const char* caption, const char* option, int initial, const char* enabledBy = "") {
  return {.kind = ControlKind::Check, .name = name, .caption = caption, .option = option, .initial = initial,
          .enabledBy = enabledBy};
}
Control Label(const char* name, const char* caption) {
  return {.kind = ControlKind::Label, .name = name, .caption = caption};
}
Control Button(const char* name, const char* caption, family::OpId op, const char* enabledBy = "") {
  Control c = OperationButton(name, caption, op);
  c.enabledBy = enabledBy;
  return c;
}
Control IdButton() {
  return {.kind = ControlKind::Button, .name = "MFG", .caption = "读厂家", .op = fop::Identify, .place = Place::Range};
}

void Add(std::vector<Control>& to, std::initializer_list<Control> more) { to.insert(to.end(), more); }

// The protection-register group: four words, read, write and the lock box.
void ProtectionRegister(family::WindowProfile& p, const char* groupName, const char* enabledBy) {
  p.controls.push_back(Label(groupName, "Protection Register"));
  for (const char* field : kProtectionFields)
    p.controls.push_back({.kind = ControlKind::Edit, .name = field, .option = field, .text = "ffff",
                          .enabledBy = enabledBy});
  p.controls.push_back(Button("Button4", "读", kOpReadProtection, enabledBy));
  p.controls.push_back(Button("Button6", "写", kOpWriteProtection, enabledBy));
  p.controls.push_back(Check("LockStatus", "加锁", kLockStatusOption, 0, enabledBy));
}

// The supply the TF640x rows are rated for: the TSOP and SOP rows serve
// the 3 V parts of the family (28F640J3, 28F800C3: 2.7-3.6 V) and the 5 V
// ones (28F640J5, 28F800B5) alike, so their lines must give "vcc="; the
// DIP32 row is the 5 V 28F001BX's.
constexpr std::array<family::SupplyRating, 9> kIntelRatings = {
    family::kNotRated,    family::kRated3VOr5V, family::kRated3VOr5V, family::kRated3VOr5V, family::kRated3VOr5V,
    family::kRated3VOr5V, family::kRated3VOr5V, family::kRated3VOr5V, family::kRated5V};

// The keys of a window (CapturePackageTarget reads them).
family::KeySchema PackageKeys(W window, const std::array<PackageRow, kPackageRowCount>& rows) {
  family::KeySchema k;
  k.keys = {{.key = "dly=", .min = 0}, {.key = "oth="}};
  if (window == W::Hn29Flash) {
    std::vector<int> codes;
    for (const HnPackage& p : HnPackages()) codes.push_back(p.code);
    k.keys.push_back({.key = "pkg=", .required = true, .values = codes});
    // The program command the package's image takes (a package without one
    // programs nothing).
    k.keys.push_back({.key = "we0=", .required = true, .takes = [](const family::Selection& s, int64_t v) {
                        const HnPackage* p = FindHnPackage(s.GetParam("pkg="));
                        return p && p->programCommand != 0 && uint8_t(v) == p->programCommand;
                      }});
    k.keys.push_back({.key = "era="});
    return k;
  }
  // The size entry the row has.
  k.keys.push_back({.key = "mem=", .required = true, .min = 1, .max = kMemEntries - 1,
                    .takes = [&rows](const family::Selection& s, int64_t mem) {
                      return s.variant >= 0 && s.variant < kPackageRowCount &&
                             rows[size_t(s.variant)].MemLastAddress[size_t(mem)] > 0;
                    }});
  switch (window) {
    case W::LargeFlash:
      k.keys.push_back({.key = "vcc=", .required = true, .min = 2700, .max = 5500});
      for (const char* key : {"ptw=", "cm3=", "msk="}) k.keys.push_back({.key = key});
      break;
    case W::IntelFlash:
      k.keys.push_back({.key = "vcc=", .max = 5500});
      // The programming Vpp: 12 V when not given (the parts take 11.4-12.6 V).
      k.keys.push_back({.key = "vpv=", .max = 12600});
      k.keys.push_back({.key = "prt="});
      k.vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 1,
               .rating = family::RatedByRow(std::span<const family::SupplyRating>(kIntelRatings))};
      break;
    case W::WordEprom:
      // The programming level (6.5 V on the AT27C4096).
      k.keys.push_back({.key = "vcc=", .required = true, .min = 2700, .max = 6500});
      break;
    case W::MxFlash:
      k.keys.push_back({.key = "vcc=", .required = true, .min = 2700, .max = 5500});
      k.keys.push_back({.key = "rvc=", .required = true, .min = 2700, .max = 5500});
      break;
    case W::Hn29Flash:
      break;
  }
  return k;
}

// The profile of a window over its row table and the engine.
family::WindowProfile Base(const char* windowClass, const char* caption, W window,
                           const std::array<PackageRow, kPackageRowCount>& rows) {
  family::WindowProfile p = MemoryWindowBase(windowClass, caption);
  p.keys = PackageKeys(window, rows);
  p.rowCount = FilledRows(rows);
  const int count = p.rowCount;
  p.capture = [window, count](const family::Selection& s) -> std::any {
    if (s.variant < 0 || s.variant >= count) throw std::out_of_range("row outside the table");
    return CapturePackageTarget(window, s);
  };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const PackageTarget&>(row).row.GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const PackageTarget&>(row).contactMask; };
  p.engine = std::make_shared<PackageEngine>(window);
  p.autoOptions.form = family::AutoForm::SinglePass;
  // One contact-and-ID check before the chain (the 3.3 V window: its test
  // for a buffer window).
  p.autoPreCheck = kOpPackageAutoCheck;
  return p;
}

}  // namespace

std::vector<AutoStepSpec> EraseBlankWriteVerify() {
  return {
      {.name = "erase", .boxName = "CheckBox1", .caption = "擦除", .op = fop::Erase},
      {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = fop::Blank},
      {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = fop::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = fop::Verify},
  };
}

std::vector<Control> MemoryOperationButtons(bool erase, const char* verifyCaption) {
  std::vector<Control> c = {OperationButton("ReadButton", "读器件", fop::Read), OperationButton("Blank", "检查空", fop::Blank)};
  if (erase) c.push_back(OperationButton("Erase", "擦 除", fop::Erase));
  c.push_back(OperationButton("Write", "写器件", fop::Write));
  c.push_back(OperationButton("Verify", verifyCaption, fop::Verify));
  c.push_back(IdButton());
  return c;
}

const family::WindowProfile& P29f640Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TP29f640x", "29f640", W::LargeFlash, LargeFlashRows());
    p.controls = MemoryOperationButtons(true);
    Add(p.controls, {
        Button("Protect", "加保护", fop::Protect, kShowProtect),
        Button("UnProtect", "解保护", fop::Unprotect, kShowUnprotect),
        Label("GroupBox4", "设置地址(16进制字节地址)"),
        Label("TempUnprotect", "擦和写方式："),
        Check("CheckBox5", "临时解保护", kTempUnprotectOption, 1, kShowTempUnprotect),
        Check("CheckBox8", "写Register", "", 0, kShowRegister),
    });
    ProtectionRegister(p, "Bit128", kShowRegister);
    p.autoSteps = {
        {.name = "unprotect", .boxName = "CheckBox6", .caption = "解保护", .op = fop::Unprotect, .ticked = false,
         .enabledBy = kShowUnprotect},
    };
    for (const AutoStepSpec& s : EraseBlankWriteVerify()) p.autoSteps.push_back(s);
    p.autoSteps.push_back({.name = "protect", .boxName = "CheckBox7", .caption = "加保护", .op = fop::Protect,
                           .ticked = false, .enabledBy = kShowProtect});
    p.autoButtonCaption = "运行";
    // The next chip is awaited after each good pass while mass production
    // is on; every chip counts and is stamped.
    p.autoOptions.form = family::AutoForm::WaitAfterPass;
    p.autoOptions.doneText = "正常结束，    用时";
    p.autoOptions.timed = true;
    p.worksProtected = ReadsWhileWriteProtected(
        "Am29LV160D (22358), Am29LV400B, Am29F080B and MX29F1610A datasheets: sector protection disables program "
        "and erase of the sector only; it reads as any other");
    return p;
  }();
  return profile;
}

const family::WindowProfile& F640Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TF640x", "intel 28f640", W::IntelFlash, IntelFlashRows());
    p.controls = MemoryOperationButtons(true);
    Add(p.controls, {
        OperationButton("Button2", "Lock", kOpLockBlocks),
        OperationButton("Button3", "Unlock", kOpNoAction),
        Label("GroupBox4", "设置地址(16进制字节地址)"),
        Check("CheckBox5", "写Status", "", 0),
    });
    ProtectionRegister(p, "Status", kShowRegister);
    p.protectionWrites = {{.op = kOpLockBlocks}};
    p.worksProtected = ReadsWhileWriteProtected(
        "Intel 3 Volt Advanced+ Boot Block datasheet (290645), block locking: a locked block is protected from "
        "program and erase; reads are not affected");
    // The write and the erase unlock each block first (60h/D0h), as the
    // datasheet lets software do while WP# is high (a locked-down block too).
    WritesClearingProtection(p.worksProtected,
                             "Intel 290645, block locking: Block Unlock (60h/D0h) unlocks a locked block, a "
                             "locked-down one too while WP# is high; the window unlocks each block before its "
                             "program or erase");
    p.autoSteps = EraseBlankWriteVerify();
    // With mass production on, the chip is awaited once before the pass.
    p.autoOptions.form = family::AutoForm::WaitThenOnePass;
    p.autoOptions.doneText = "正常结束,  用时";
    p.autoOptions.timed = true;
    return p;
  }();
  return profile;
}

const family::WindowProfile& I27cProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("Ti27cx", "intel 27", W::WordEprom, WordEpromRows());
    p.controls = MemoryOperationButtons(false);
    Add(p.controls, {
        Label("DelayLabel", "写延迟:"),
        {.kind = ControlKind::Combo, .name = "ComboBox1", .option = kMultiplierOption, .items = {"1 倍", "2 倍", "4 倍 "}},
        // On the form, hidden: no way reaches it.
        Button("Button2", "Button2", kOpNoAction, "show.never"),
    });
    p.autoSteps = EraseBlankWriteVerify();
    p.autoSteps.erase(p.autoSteps.begin());  // no erase: blank check, write, verify
    return p;
  }();
  return profile;
}

const family::WindowProfile& Mx29x161xProfile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("TMx29x161x1", "MXIC", W::MxFlash, MxFlashRows());
    p.controls = MemoryOperationButtons(true);
    Add(p.controls, {
        OperationButton("Button2", "解保护", fop::Unprotect),
    });
    p.autoSteps = EraseBlankWriteVerify();
    p.worksProtected = ReadsWhileWriteProtected(
        "Am29LV160D (22358), Am29LV400B, Am29F080B and MX29F1610A datasheets: sector protection disables program "
        "and erase of the sector only; it reads as any other");
    return p;
  }();
  return profile;
}

const family::WindowProfile& Hn29w25611Profile() {
  static const family::WindowProfile profile = [] {
    family::WindowProfile p = Base("THn29w25611x", "Hn29w25611x", W::Hn29Flash, Hn29FlashRows());
    p.controls = MemoryOperationButtons(true);
    // The group with the 12 V unprotect box, shown only for a row with a
    // 12 V pin.
    p.controls.push_back({.kind = ControlKind::Bits, .name = "GroupBox2", .caption = "擦和写方式：",
                          .option = kHighVoltageOption, .items = {"解保护(12V)"}, .itemNames = {"CheckBox5"},
                          .shownBy = kShowHighVoltage});
    p.autoSteps = EraseBlankWriteVerify();
    p.worksProtected = ReadsWhileWriteProtected(
        "Am29LV160D (22358), Am29LV400B, Am29F080B and MX29F1610A datasheets: sector protection disables program "
        "and erase of the sector only; it reads as any other");
    return p;
  }();
  return profile;
}

}  // namespace memory
