// The fuse-map windows' shared window profile.
#include "families/pld/FuseMapWindowProfile.h"

namespace pld {

family::WindowProfile FuseMapWindowProfile(const FuseMapProfile& fuses, const FuseMapWindowNames& n) {
  namespace op = family::op;
  const auto button = family::OperationButton;
  family::WindowProfile p;
  p.windowClass = n.windowClass;
  p.caption = n.caption;
  p.cancelName = n.cancelName;
  p.autoButtonCaption = "自  动";
  p.addressDigits = 4;
  p.addressDecimal = true;  // the programming row or the fuse
  p.controls = {
      button("Read1", "读器件", op::Read),         button(n.blank, "检查空片", op::Blank),
      button(n.erase, "擦 除", op::Erase),         button(n.write, "写器件", op::Write),
      button(n.verify, n.verifyCaption, op::Verify), button(n.secure, "加 密", op::Protect),
  };
  p.autoSteps = {
      {.name = "erase", .boxName = "CheckBox1", .caption = "先擦除", .op = op::Erase, .ticked = n.eraseTicked},
      {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank, .skippedWith = "erase"},
      {.name = "write", .boxName = "CheckBox3", .caption = "写器件", .op = op::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = n.verifyStepCaption, .op = op::Verify},
      {.name = "secure", .boxName = "CheckBox5", .caption = "加密", .op = op::Protect, .ticked = n.secureTicked},
  };
  p.autoOptions.form = family::AutoForm::SinglePass;
  p.autoOptions.doneText = fuses.texts.autoDone;
  p.bufferWindow = family::BufferWindow::FuseMap;
  p.contactGnd = [&fuses](const std::any&) { return fuses.gndPin; };
  p.contactMask = [](const std::any& row) { return std::any_cast<const FuseMapRow&>(row).contactMask; };
  p.rowCount = int(fuses.rows.size());
  p.capture = family::CaptureRow(std::span<const FuseMapRow>(fuses.rows));
  p.engine = std::make_shared<FuseMapEngine>(fuses);
  p.worksProtected = {{.op = op::Erase,
                       .sentence = "GAL16V8/20V8/22V10 (Lattice) and ATF22V10 (Atmel) data sheets, Security Cell: the "
                                   "cell is erased only by the bulk erase, which erases the whole array with it"}};
  return p;
}

}  // namespace pld
