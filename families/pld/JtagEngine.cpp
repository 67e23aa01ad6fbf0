// The SVF player window's engine and profile; see JtagEngine.h.
#include "families/pld/JtagEngine.h"
#include "families/pld/CpldTexts.h"

#include <stdexcept>

#include "proto/Commands.h"

namespace pld {

namespace {

void AddLog(family::Job& job, const std::string& line) {
  std::string log = job.options.Text(kJtagLog);
  log += line;
  log += '\n';
  job.options.SetText(kJtagLog, std::move(log));
}

void ClearLog(family::Job& job) { job.options.SetText(kJtagLog, ""); }

// "%02x,%02x,%02x,%02x," of reply bytes 0..3.
std::string FourBytes(const std::vector<uint8_t>& reply) {
  return HexByteList(std::span<const uint8_t>(reply).first(4));
}

}  // namespace

family::Result JtagEngine::Setup(family::Job& job) {
  return family::Guard(job, [&] {
    job.link.LoadFpgaImage(kJtagImage);
    job.link.SetVccMillivolts(kJtagVccMillivolts);
  });
}

family::Result JtagEngine::Run(family::OpId op, family::Job& job) {
  family::Result result;  // the player leaves the result flag as it is
  const family::Result guarded = family::Guard(job, [&] {
    switch (op) {
      case jtagop::RunSvf: PlaySvf(job, result); break;
      case family::op::Identify: Identify(job); break;
      case family::op::Erase: Erase(job); break;
      case family::op::Blank: BlankTest(job); break;
      case jtagop::TestScans: TestScans(job); break;
      default: break;
    }
  });
  return guarded.outcome == family::Outcome::Done ? result : guarded;
}

void JtagEngine::PlaySvf(family::Job& job, family::Result& result) {
  if (!source_ || !source_->Open()) {
    result = {family::Outcome::Refused, std::nullopt, jtagtext::kNoSvfWindow};
    return;
  }
  if (!source_->IsSvfFile()) {
    result = {family::Outcome::Refused, std::nullopt, jtagtext::kNotSvfFile};
    return;
  }
  ClearLog(job);
  JtagPorts ports(job.link);
  ports.ReadReply();
  SvfPortBackend backend(ports);
  DelayQuantiser delay(job.link, kPlayerDelay, &job.report);
  SvfPlayer player(job.link, backend, delay, job.report, [&](const std::string& line) { AddLog(job, line); });
  int64_t runTest = job.options.Get(kRunTestWait, 0);
  player.Play(*source_, runTest);
  job.options.Set(kRunTestWait, runTest);
}

void JtagEngine::Identify(family::Job& job) {
  ClearLog(job);
  JtagPorts ports(job.link);
  ports.ResetTap();
  ports.ShiftHex(kShiftInstruction, 8, "(ff)");
  ports.ShiftHex(kShiftInstruction, 8, "(fe)");
  ports.ShiftHex(kShiftData | kShiftCapture, 32, "(00000000)");
  job.link.FlushQueue();
  AddLog(job, FourBytes(ports.ReadReply()));
}

void JtagEngine::Erase(family::Job& job) {
  JtagPorts ports(job.link);
  const int ir = kShiftInstruction, dr = kShiftData;
  ports.ResetTap();
  ports.ShiftHex(ir, 8, "ff");
  ports.ShiftHex(dr, 1, "01");
  ports.ShiftHex(ir, 8, "fe");
  ports.ShiftHex(dr, 32, "00000000");
  ports.ShiftHex(ir, 8, "ff");
  ports.ShiftHex(dr, 8, "ff");
  ports.ShiftHex(ir, 8, "e8");
  ports.ShiftHex(ir, 8, "ec");
  ports.ShiftHex(dr, 18, "02a955");
  job.link.QueueCmd1(OpWait100ms);
  ports.ShiftHex(dr, 18, "02a957");
  ports.ShiftHex(ir, 8, "ed");
  ports.ShiftHex(dr, 18, "03ffff");
  job.link.QueueCmd1(OpWait100ms);
  ports.ShiftHex(dr, 18, "03ffff");
  job.link.FlushQueue();
  AddLog(job, jtagtext::kEraseOk);
}

void JtagEngine::BlankTest(family::Job& job) {
  ClearLog(job);
  JtagPorts ports(job.link);
  const int ir = kShiftInstruction, dr = kShiftData, cap = kShiftCapture;
  ports.ReadReply();
  ports.ResetTap();
  ports.ShiftHex(ir | cap, 8, "(ff)");
  ports.ShiftHex(ir, 8, "(fe)");
  ports.ShiftHex(dr | cap, 32, "(00000000)");
  ports.ReadReply();
  ports.ShiftHex(ir | cap, 8, "(ff)");
  ports.ShiftHex(ir, 8, "(e8)");
  ports.ShiftHex(dr, 6, "(00)");
  ports.ShiftHex(ir, 8, "(e8)");
  ports.ShiftHex(dr, 6, "(00)");
  ports.ShiftHex(ir, 8, "(e5)");
  ports.ShiftHex(dr, 18, "(000003)");
  job.link.QueueCmd1(OpWait1ms);
  ports.ReadReply();
  ports.ShiftHex(dr | cap, 18, "(000001)");
  const std::vector<uint8_t> reply = ports.ReadReply();
  AddLog(job, FourBytes(reply));
  AddLog(job, reply[0] == 1 ? jtagtext::kBlankOk : jtagtext::kNotBlank);
}

void JtagEngine::TestScans(family::Job& job) {
  lnk::Link& l = job.link;
  l.FpgaLineSet(kJtagLineEnable);
  l.QueueCmd2(kJtagIrBits, 8);
  l.QueueCmd1(0xFF);
  l.QueueCmd2(kJtagEnd, 0x48);
  l.QueueCmd1(OpWaitShort);
  l.QueueCmd2(kJtagIrBits, 8);
  l.QueueCmd1(0xFE);
  l.QueueCmd2(kJtagEnd, 0x48);
  l.QueueCmd1(OpWaitShort);
  l.QueueCmd2(kJtagDrBits, 32);
  for (int i = 0; i < 4; ++i) l.QueueCmd1(0x00);
  l.QueueCmd2(kJtagEnd, 0x48);
  l.FlushQueue();
}

const family::WindowProfile& JtagProfile() {
  using family::Control;
  using family::ControlKind;
  using family::Place;
  static const family::WindowProfile profile = [] {
    family::WindowProfile p;
    p.windowClass = "TJtag1";
    p.caption = "Jtag1";
    p.statusName = "Edit1";  // the run-test field
    p.autoGroupName = "GroupBox2";
    p.autoGroupCaption = "";
    p.autoButtonName = "Button1";
    p.autoButtonCaption = "运行";
    p.autoButtonOp = jtagop::RunSvf;
    // The player compares TDO values whatever this box says.
    p.autoSteps = {{.name = "verify", .boxName = "CheckBoxVer", .caption = "校对", .op = 0}};
    p.controls = {
        {.kind = ControlKind::Button, .name = "ID", .caption = cpldtext::kIdButton, .op = family::op::Identify, .place = Place::Buttons},
        {.kind = ControlKind::Button, .name = "Erase", .caption = cpldtext::kEraseButton, .op = family::op::Erase, .place = Place::Buttons},
        {.kind = ControlKind::Button, .name = "Blank", .caption = cpldtext::kBlankButton, .op = family::op::Blank, .place = Place::Buttons},
        {.kind = ControlKind::Button, .name = "Button2", .caption = cpldtext::kTestScansButton, .op = jtagop::TestScans,
         .place = Place::Buttons},
        {.kind = ControlKind::Button, .name = "Verify", .caption = "校 对", .op = jtagop::Nothing, .place = Place::Buttons},
        {.kind = ControlKind::Label, .name = "Label1", .caption = "RunTest:"},
        {.kind = ControlKind::Log, .name = "RichEdit1", .option = kJtagLog},
    };
    p.bufferWindow = family::BufferWindow::None;
    p.rowCount = int(std::size(kJtagRows));
    p.capture = [](const family::Selection& s) -> std::any {
      if (s.variant < 0 || s.variant >= int(std::size(kJtagRows))) throw std::out_of_range("row outside the table");
      return kJtagRows[s.variant];
    };
    p.engine = std::make_shared<JtagEngine>();
    return p;
  }();
  return profile;
}

}  // namespace pld
