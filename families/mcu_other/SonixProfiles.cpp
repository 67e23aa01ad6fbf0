// The window profiles of the Sonix frame.
#include "families/mcu_other/SonixProfiles.h"

#include <array>
#include <memory>

#include "buffer/DataBuffer.h"
#include "families/mcu_other/Hc908Engine.h"
#include "families/mcu_other/S3fEngine.h"
#include "families/mcu_other/SonixEngine.h"
#include "families/mcu_other/SonixOtpEngine.h"

namespace mcu_other {

namespace {

using family::Control;
using family::ControlKind;
using family::OperationButton;
namespace op = family::op;

Control ProtectOption() {
  return {.kind = ControlKind::Radio, .name = kSonixProtect, .caption = "Option", .option = kSonixProtect,
          .items = {"不加密", "加密"}, .initial = 0};
}

// What the three windows share: the standard controls, Read, Write, Verify
// and Blank, the Auto group, the rows and the set-up's capture.
family::WindowProfile Frame(SonixKind kind, const char* windowClass, const char* caption,
                            std::shared_ptr<family::Engine> engine) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.addressDigits = 4;
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button1";
  p.bufferWindow = family::BufferWindow::KeepHex;
  p.controls = {
      OperationButton("Read1", "读程序", op::Read),
      OperationButton("Write", "写程序", op::Write),
      OperationButton("Verify", "校 对", op::Verify),
      OperationButton("Blank", "检查空片", op::Blank),
  };
  p.rowCount = int(SonixRows(kind).size());
  p.keys = SonixKeys(kind);
  p.capture = [kind](const family::Selection& s) -> std::any {
    return CaptureSonix(kind, s, size_t(DataBufferLastIndex) + 1);
  };
  p.contactGnd = [](const std::any& row) { return int(std::any_cast<const SonixSetup&>(row).row.GndPin); };
  p.contactMask = [](const std::any& row) { return std::any_cast<const SonixSetup&>(row).row.ContactMask; };
  p.engine = std::move(engine);
  return p;
}

// Blank, write and (mended) verify.
std::vector<family::AutoStepSpec> BlankWriteVerify(const char* verifyEnabledBy) {
  return {
      {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify, .enabledBy = verifyEnabledBy},
  };
}

family::WindowProfile MakeSonix() {
  family::WindowProfile p = Frame(SonixKind::Sonix, "TSn8p260x", "Sn8p260x", std::make_shared<SonixEngine>());
  p.controls.push_back(OperationButton("ReadID", "读ID", op::Identify));
  p.controls.push_back(ProtectOption());
  p.autoSteps = BlankWriteVerify(kSonixVerifiable);
  // "加密" has the write program the protection bit last, and read it back.
  p.protectionWrites = {{.op = op::Write, .asks = {{kSonixProtect, 1}}}};
  return p;
}

family::WindowProfile MakeS3f() {
  family::WindowProfile p = Frame(SonixKind::S3f, "TSamsug3x", "Samsug3x", std::make_shared<S3fEngine>());
  p.controls.push_back(OperationButton("Erase", "擦除", op::Erase));
  p.controls.push_back(OperationButton("Protect", "加保护", op::Protect));
  p.controls.push_back({.kind = ControlKind::Bits, .name = kS3fProtections, .caption = "保护方式",
                        .option = kS3fProtections, .items = {"禁止读(加密)", "写保护", "LCD保护"},
                        .itemNames = {"CheckBox1", "CheckBox2", "CheckBox3"}, .initial = 0b111});
  p.autoSteps = {
      {.name = "erase", .boxName = "CheckBoxErase", .caption = "擦除", .op = op::Erase},
      {.name = "blank", .boxName = "CheckBoxBlank", .caption = "检查空片", .op = op::Blank},
      {.name = "write", .boxName = "CheckBoxWrite", .caption = "写程序", .op = op::Write},
      {.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = op::Verify},
      // The part gives no read of its protections: Auto leaves the step
      // unticked unless the user asks for it.
      {.name = "protect", .boxName = "CheckBoxProtect", .caption = "加保护", .op = op::Protect, .ticked = false},
  };
  p.unchecked.push_back({.what = family::kProtectionUnread,
                         .why = "the protection codes are sent and not read back (the part gives no read of them)"});
  // Read and Blank give what a protected part gives; Write reads back and
  // Verify compares, so a protected part fails both.
  p.unchecked.push_back({.what = family::kLockUnreadable,
                         .why = "the S3F9454/S3F9444 data sheets name the read, write and LCD protections but give "
                                "no tool-mode read of them and no value a protected part reads as"});
  // The erase is the way back from a protection.
  p.worksProtected = {{.op = op::Erase,
                       .sentence = "S3F9454/S3F9444 data sheets name the read, write and LCD protections (smart "
                                   "option); Samsung's tool-mode programming guide is not public, so that the chip "
                                   "erase clears every protection with the flash is the simulator's own reading of "
                                   "the erase code the window sends, not a published sentence"}};
  return p;
}

family::WindowProfile MakeHc908() {
  family::WindowProfile p = Frame(SonixKind::Hc908, "TFreeScale1", "FreeScale1", std::make_shared<Hc908Engine>());
  p.controls.push_back(OperationButton("ReadID", "读ID", op::Identify));
  p.controls.push_back(OperationButton("Button2", "调整RS232", kProbeOp));
  p.controls.push_back(ProtectOption());
  p.controls.push_back({.kind = ControlKind::Label, .name = "LabelSecurity", .caption = "安全码 (FFF6-FFFD):"});
  p.controls.push_back({.kind = ControlKind::Edit, .name = kHc908Security, .option = kHc908Security,
                        .text = kHc908SecurityDefault});
  p.autoSteps = BlankWriteVerify("");
  // The monitor line idles high once VDD is up, whatever the window before
  // left on its pin.
  p.idleLines = [](const std::any& row) {
    std::vector<lnk::IdleLine> lines;
    const uint64_t pins = std::any_cast<const SonixSetup&>(row).row.IdlePulledUp;
    for (int pin = 1; pin <= 64; ++pin)
      if (pins >> (pin - 1) & 1) lines.push_back({.pin = pin, .level = lnk::IdleLine::Level::PulledUp});
    return lines;
  };
  // FLBPR guards the array from program and erase only; the write reads it
  // and refuses a protected part. The monitor reads such a part as it is.
  const char* const reads =
      "MC68HC908QY4/QT4 and MC68HC908JL8/JK8 data sheets, FLASH Block Protection: the FLASH block protect "
      "register protects a range of the FLASH from program and erase operations (HVEN cannot be set there); "
      "reading the range is not affected, so the monitor reads a protected part as it is";
  p.worksProtected = {{.op = op::Read, .sentence = reads},
                      {.op = op::Blank, .sentence = reads},
                      {.op = op::Verify, .sentence = reads}};
  return p;
}

// The Sonix OTP window: its own button names, the protection option and
// the Auto rule of the Sonix window.
family::WindowProfile MakeSonixOtp() {
  family::WindowProfile p = Frame(SonixKind::SonixOtp, "TSn8p160x", "Sonix", std::make_shared<SonixOtpEngine>());
  p.autoButtonName = "Button2";
  p.controls = {
      OperationButton("ReadToFile", "读程序", op::Read),
      OperationButton("Write", "写程序", op::Write),
      OperationButton("Blank", "检查空片", op::Blank),
      OperationButton("Verify", "校对", op::Verify),
      ProtectOption(),
  };
  p.autoSteps = BlankWriteVerify(kSonixVerifiable);
  // "加密" has the write program the code security option last, after the
  // image has been read back.
  p.protectionWrites = {{.op = op::Write, .asks = {{kSonixProtect, 1}}}};
  p.unchecked.push_back({.what = family::kProtectionUnread,
                         .why = "the SN8P1600/1700 data sheets name a code security option but give neither its read "
                                "nor what a secured part returns: the option bit is programmed last and not read back"});
  // Read and Blank give what a protected part gives; Write reads the image
  // back before it protects and Verify compares, so a part already
  // protected that reads otherwise fails both.
  p.unchecked.push_back({.what = family::kLockUnreadable,
                         .why = "the SN8P1600/1700 data sheets give no read of the code security option and no value "
                                "a secured part reads as"});
  return p;
}

}  // namespace

const family::WindowProfile& SonixProfile(SonixKind kind) {
  // In SonixKind's order.
  static const std::array<family::WindowProfile, 4> profiles = {MakeSonix(), MakeS3f(), MakeHc908(), MakeSonixOtp()};
  return profiles[size_t(kind)];
}

}  // namespace mcu_other
