// The CPLD windows' shared profile; see CpldProfile.h.
#include "families/pld/CpldProfile.h"

#include "families/pld/CpldTexts.h"

namespace pld {

family::WindowProfile CpldProfileBase(const char* windowClass, const char* caption) {
  namespace op = family::op;
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.modelName = "";
  p.cancelName = "";
  p.addressDigits = 4;
  p.autoGroupName = "GroupBox2";
  p.autoButtonName = "Button1";
  p.autoButtonCaption = "运行";
  p.bufferWindow = family::BufferWindow::None;
  p.autoSteps = {
      {.name = "erase", .boxName = "CheckBox1", .caption = "擦除", .op = op::Erase},
      {.name = "blank", .boxName = "CheckBox2", .caption = "检查空", .op = op::Blank},
      {.name = "write", .boxName = "CheckBox3", .caption = "写", .op = op::Write},
      {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
      {.name = "protect", .boxName = "CheckBox5", .caption = "保护", .op = op::Protect},
  };
  p.autoOptions.form = family::AutoForm::SinglePass;
  p.autoOptions.doneText = cpldtext::kAutoDone;
  // The chip is reached in system: its board feeds it, no socket pin is
  // powered, so no supply of the programmer rises for a trip to show in.
  p.unchecked = {{family::kOverCurrentUnseen, "reached in system over JTAG: the target board feeds the chip, "
                                              "no supply of the programmer rises"}};
  return p;
}

}  // namespace pld
