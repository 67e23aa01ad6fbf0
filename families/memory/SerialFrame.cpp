// The serial memory windows' frame.
#include "families/memory/SerialFrame.h"

namespace memory {

family::WindowProfile SerialWindowBase(const char* windowClass, const char* caption) {
  family::WindowProfile p;
  p.windowClass = windowClass;
  p.caption = caption;
  p.statusName = "Msg";
  p.addressDigits = 4;
  p.bufferWindow = family::BufferWindow::NewHex;
  p.autoOptions.form = family::AutoForm::SinglePass;
  return p;
}

family::Control SerialButton(const char* name, const char* caption, family::OpId op) {
  return family::OperationButton(name, caption, op);
}

family::Control SerialCheck(const char* name, const char* caption, const char* option, int ticked,
                            const char* enabledBy) {
  return {.kind = family::ControlKind::Check, .name = name, .caption = caption, .option = option,
          .initial = ticked, .enabledBy = enabledBy};
}

family::Control SerialRadio(const char* name, const char* caption, const char* option,
                            std::vector<const char*> items, int initial, int columns) {
  return {.kind = family::ControlKind::Radio, .name = name, .caption = caption, .option = option,
          .items = std::move(items), .initial = initial, .columns = columns};
}

SerialParams ReadSerialParams(const family::Selection& s) {
  SerialParams p;
  p.length = s.GetParam("len=");
  p.delay = s.GetParam("dly=");
  p.page = s.GetParam("pag=");
  p.eraseTime = s.GetParam("era=");
  p.vcc = s.GetParam("vcc=");
  p.wep = s.GetParam("wep=");
  p.writeTime = s.GetParam("wrt=");
  p.pic = s.GetParam("pic=");
  p.p07 = s.GetParam("p07=");
  return p;
}

std::string ModelOf(const family::Selection& selection) {
  const std::string& name = selection.deviceName;
  const size_t colon = name.find(": ");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

family::Result Refuse(family::Job& job, const std::string& text) {
  job.report.Status(text);
  return family::Result::Failed(family::Outcome::Refused);
}

bool SerialSetupStart(family::Job& job, const char* notConnected) {
  job.link.PowerOnDefaults();
  const bool connected = job.link.Connected();
  job.report.Status(connected ? "OK " : notConnected);
  job.options.SetText(family::kModel, ModelOf(job.selection));
  return connected;
}

bool VccPinOn(const lnk::Link& link) { return link.session().vccDriverPins != 0; }

}  // namespace memory
