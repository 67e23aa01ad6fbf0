// The family-independent engine: range fields, the handler skeleton and the
// Auto runner.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/LoadState.h"
#include "families/common/AutoRunner.h"
#include "families/common/Engine.h"
#include "families/common/HexRecords.h"
#include "families/common/PartialLoad.h"
#include "families/common/ui/FamilyUi.h"
#include "families/common/Operation.h"
#include "families/common/RangeField.h"
#include "families/common/ReadBack.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/Queue.h"
#include "support/PlainJob.h"
#include "sim/Programmer.h"
#include "support/SimLink.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"

namespace {

using family::ParseHexPrefix;

TEST(RangeField, ParsesTheHexPrefixLikePercentX) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"1g", 1},          {"g1", std::nullopt}, {"", std::nullopt},    {"  ff", 0xFF},
      {"0x1F", 0x1F},     {"0x", 0},            {"0xg", 0},            {"-1", -1},
      {"ffffffff", -1},   {"123456789", 0x23456789}, {"+200", 0x200}, {"-", std::nullopt},
      {"7FFFF", 0x7FFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHexPrefix(c.text), c.value) << '"' << c.text << '"';
}

TEST(RangeField, FormatsFieldsAndAddresses) {
  EXPECT_EQ(family::FormatHex(0x200), "200");
  EXPECT_EQ(family::FormatHex(-1), "ffffffff");
  EXPECT_EQ(family::FormatAddress(0x123, 6), "000123");
  EXPECT_EQ(family::FormatAddress(-5, 6), "000000");
  EXPECT_EQ(family::FormatAddress(0xABCD, 4), "abcd");
}

TEST(RangeField, PairsFileAndDeviceBytesTheSameWayAndStaysInsideTheBuffer) {
  struct Case {
    int64_t file, device, length, last, align, granule;
    std::optional<family::RangePlan> plan;  // nullopt: refused
  } cases[] = {
      // Rounding the device start down moves the file start by the same amount.
      {0x123, 0x123, 0x100, 0xFFFF, 256, 1, family::RangePlan{0x100, 0x100, 0x123}},
      {0x200, 0x123, 0x10, 0xFFFF, 256, 1, family::RangePlan{0x1DD, 0x100, 0x33}},
      {0x10, 0, 0x200, 0xFFFF, 1, 1024, family::RangePlan{0x10, 0, 0x400}},
      // Whole blocks never pass the chip's end; a long length is cut there.
      {0, 0, 0x100000, 0x7FF, 1, 1024, family::RangePlan{0, 0, 0x800}},
      {0, 0x7F0, 0x100, 0x7FF, 1, 1, family::RangePlan{0, 0x7F0, 0x10}},
      // The buffer bytes paired with the device start would lie before 0.
      {0, 0x123, 0x10, 0xFFFF, 256, 1, std::nullopt},
      // Negative fields, a device start past the chip, a file range past the buffer.
      {-1, 0, 0x10, 0xFFFF, 1, 1, std::nullopt},
      {0, -0x400, 0x10, 0xFFFF, 1, 1, std::nullopt},
      {0, 0, -1, 0xFFFF, 1, 1, std::nullopt},
      // A length of 0 would program and verify nothing and still end as a success.
      {0, 0, 0, 0xFFFF, 1, 1, std::nullopt},
      {0, 0x123, 0, 0xFFFF, 256, 1024, std::nullopt},
      {0, 0x10000, 0x10, 0xFFFF, 1, 1, std::nullopt},
      {DataBufferLastIndex - 0xF, 0, 0x100, 0xFFFF, 1, 1, std::nullopt},
      {DataBufferLastIndex - 0xFF, 0, 0x100, 0xFFFF, 1, 1, family::RangePlan{DataBufferLastIndex - 0xFF, 0, 0x100}},
  };
  for (const Case& c : cases) {
    const family::PlanResult r = family::PlanRange(c.file, c.device, c.length, c.last, c.align, c.granule);
    SCOPED_TRACE(testing::Message() << std::hex << "file " << c.file << " device " << c.device << " length "
                                    << c.length);
    ASSERT_EQ(r.plan.has_value(), c.plan.has_value()) << r.refusal;
    if (!c.plan) {
      EXPECT_FALSE(r.refusal.empty());
      continue;
    }
    EXPECT_EQ(r.plan->file, c.plan->file);
    EXPECT_EQ(r.plan->device, c.plan->device);
    EXPECT_EQ(r.plan->count, c.plan->count);
  }
}

TEST(RangeField, EditKeepsOldValueWithoutAHexPrefix) {
  QLineEdit edit;
  int32_t field = 0x55;
  auto* binding = new family::RangeEditBinding(&edit, &field);
  edit.setText("1g");
  binding->Commit();
  EXPECT_EQ(field, 1);
  EXPECT_EQ(edit.text(), "1");
  edit.setText("xyz");
  binding->Commit();
  EXPECT_EQ(field, 1);
  EXPECT_EQ(edit.text(), "1");
}

// ---- Handler skeleton -----------------------------------------------------------

struct Recorder {
  std::vector<std::string> events;
  family::Operation Make(int contact, int overCurrent, int workKind) {
    family::Operation op;
    op.contactCheck = [this, contact] {
      events.push_back("contact");
      return contact;
    };
    op.stepText = "写...";
    op.powerUp = [this] { events.push_back("power"); };
    op.overCurrentCheck = [this, overCurrent] {
      events.push_back("current");
      return overCurrent != 0;
    };
    op.work = [this, workKind] {
      events.push_back("work");
      if (workKind == 1) throw family::OperationFailed("000010:出错! (文件=00,器件=ff)");
      if (workKind == 2) throw lnk::LinkError(lnk::kShortBlockText);
    };
    op.switchOff = [this] { events.push_back("off"); };
    return op;
  }
};

TEST(Operation, RunsTheStepsInOrderAndSwitchesOffAtEveryEnd) {
  struct Case {
    const char* name;
    int contact, overCurrent, work;
    family::Outcome outcome;
    int errorFlag;
    std::vector<std::string> events;
    std::string status;
  } cases[] = {
      {"good", 1, 1, 0, family::Outcome::Done, 0, {"contact", "power", "current", "work", "off"}, "写..."},
      {"ignored pins", 2, 1, 0, family::Outcome::Done, 0, {"contact", "power", "current", "work", "off"}, "写..."},
      {"contact refused", 0, 1, 0, family::Outcome::Refused, 1, {"contact", "off"}, ""},
      {"over-current", 1, 0, 0, family::Outcome::Refused, 1, {"contact", "power", "current", "off"}, "写..."},
      {"chip failure", 1, 1, 1, family::Outcome::ChipFailed, 1,
       {"contact", "power", "current", "work", "off"}, "000010:出错! (文件=00,器件=ff)"},
      {"link failure", 1, 1, 2, family::Outcome::LinkFailed, 1, {"contact", "power", "current", "work", "off"},
       "写..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder rec;
    family::Operation op = rec.Make(c.contact, c.overCurrent, c.work);
    testsupport::PlainJob plain;
    const family::Result r = family::Execute(op, plain.job);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.errorFlag.value_or(-1), c.errorFlag);
    EXPECT_EQ(rec.events, c.events);
    EXPECT_EQ(plain.report.LastStatus(), c.status);
    // The message the window shows after the supplies are off.
    if (c.work == 2) {
      EXPECT_EQ(r.message, lnk::kShortBlockText);
    } else {
      EXPECT_EQ(r.message, "");
    }
  }
}

// A write from a buffer that holds a failed load: the user is asked once,
// before any supply is on; "No" refuses, "Yes" holds for later writes; a
// whole buffer asks nothing.
TEST(Operation, AWriteFromAFailedLoadAsksFirstAndOnce) {
  struct WindowLike : testsupport::PlainServices {
    bool BufferWritable(family::Job& job) override {
      return family::ConfirmPartialLoad([&](const std::string& q) { return job.Ask(q); });
    }
  };
  buffer::SetPartialLoad("/tmp/PROG.HEX", "1053行错误格式！");
  struct Pass {
    bool yes;
    size_t questions;
  };
  for (const Pass pass : {Pass{false, 1}, Pass{true, 1}, Pass{true, 0}}) {
    SCOPED_TRACE(pass.yes);
    Recorder rec;
    family::Operation op = rec.Make(1, 1, 0);
    testsupport::PlainJob plain;
    WindowLike services;
    family::Job job{plain.job.link, plain.job.buffer, plain.job.jobEnd, plain.job.row, plain.job.selection,
                    plain.job.options, plain.report, services};
    plain.report.answers = {pass.yes};
    // The write's needs are asked first (the window does so), then it runs.
    const family::Result ready = family::CheckNeeds({.bufferWindow = true}, job);
    const family::Result r = ready.ok() ? family::Execute(op, job) : ready;
    ASSERT_EQ(plain.report.questions.size(), pass.questions);
    if (pass.questions) {
      EXPECT_EQ(plain.report.questions[0], family::PartialLoadQuestion("/tmp/PROG.HEX", "1053行错误格式！"));
    }
    if (!pass.yes) {
      EXPECT_EQ(r.outcome, family::Outcome::Refused);
      EXPECT_EQ(r.errorFlag.value_or(0), 1);
      EXPECT_TRUE(rec.events.empty()) << "nothing asked of the programmer";
      EXPECT_EQ(plain.report.LastStatus(), family::kPartialLoadRefusedText);
    } else {
      EXPECT_EQ(r.outcome, family::Outcome::Done);
      EXPECT_EQ(rec.events, (std::vector<std::string>{"contact", "power", "current", "work", "off"}));
    }
  }
  // Asked once: after the Yes no further question.
  EXPECT_TRUE(buffer::CurrentPartialLoad()->accepted);
  buffer::ClearPartialLoad();
  EXPECT_TRUE(family::ConfirmPartialLoad([](const std::string&) -> bool { ADD_FAILURE() << "asked"; return false; }));
}

// What an operation needs is asked before it runs and without a word to
// the programmer: a missing buffer window refuses it (ErrorFlag 1) told as
// the engine declares (a message, the status line, nothing; Auto's own
// text where it has one), and the engine's operation is never entered, so
// nothing it would do first (an erase ahead of its write) reaches the chip.
TEST(Operation, AnUnmetNeedRefusesBeforeTheEngineRunsAndSendsNothing) {
  struct Engine : family::Engine {
    family::Needs needs;
    int runs = 0;
    family::Result Setup(family::Job&) override { return {}; }
    family::Result Run(family::OpId, family::Job&) override {
      ++runs;
      return {};
    }
    family::Needs NeedsOf(family::OpId op, const family::Job&) const override {
      return op == family::op::Write ? needs : family::Needs{};
    }
    int32_t JobEnd(const std::any&) const override { return 0; }
  };
  using Told = family::Needs::Told;
  struct Case {
    const char* name;
    family::Needs needs;
    bool forAuto;
    const char* message;
    const char* status;
  } cases[] = {
      {"message", {.bufferWindow = true, .stepText = "写..."}, false, family::kNoBufferWindowText, "写..."},
      {"own text", {.bufferWindow = true, .noBufferText = "必须打开文件才能执行操作！"}, false,
       "必须打开文件才能执行操作！", ""},
      {"Auto's text", {.bufferWindow = true, .noBufferText = "A", .autoText = "B", .stepText = "写..."}, true, "B", ""},
      {"status line", {.bufferWindow = true, .told = Told::Status}, false, "", family::kNoBufferWindowText},
      {"nothing told", {.bufferWindow = true, .told = Told::Nothing}, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    engine.needs = c.needs;
    testsupport::PlainJob plain;
    plain.services.bufferWindow = false;
    const uint64_t mark = plain.job.link.StateMark();
    const int queued = plain.job.link.QueueLength();
    EXPECT_TRUE(family::CheckReady(engine, family::op::Erase, plain.job, c.forAuto).ok());
    const family::Result r = family::CheckReady(engine, family::op::Write, plain.job, c.forAuto);
    EXPECT_EQ(r.outcome, family::Outcome::Refused);
    EXPECT_EQ(r.errorFlag.value_or(0), 1);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(plain.report.LastStatus(), c.status);
    EXPECT_EQ(engine.runs, 0);
    EXPECT_EQ(plain.job.link.StateMark(), mark);
    EXPECT_EQ(plain.job.link.QueueLength(), queued);
    plain.services.bufferWindow = true;
    EXPECT_TRUE(family::CheckReady(engine, family::op::Write, plain.job, c.forAuto).ok());
  }
}

// An operation runs on its window's own set-up: the set-up runs again first
// whenever another job used the programmer since the window's last one (on
// the Wux, which has no image, as on a model with one), after the window's
// own link failure, and not otherwise; a set-up run again that fails ends
// the operation before it runs, and the next operation sets up again.
TEST(Operation, RunsOnTheWindowsOwnSetUpAfterAnyOtherJob) {
  for (sim::Model model : {sim::Model::Wux, sim::Model::Drux}) {
    SCOPED_TRACE(sim::ModelName(model));
    testsupport::SimLink sim(model);
    testsupport::PlainJob plain;
    lnk::Link& link = plain.job.link;
    family::WindowMark mark;
    int setUps = 0, runs = 0;
    bool setUpFails = false, linkFails = false;
    // Both send to the programmer as a window's set-up and operation do.
    const auto setUp = [&](family::Job& j) {
      ++setUps;
      j.link.SetVccMillivolts(5000);
      return setUpFails ? family::Result::Failed(family::Outcome::ChipFailed) : family::Result{};
    };
    const auto operation = [&](family::Job& j) {
      ++runs;
      j.link.SetVppMillivolts(12000);
      return linkFails ? family::Result::Failed(family::Outcome::LinkFailed, "Read bad") : family::Result{};
    };
    const auto run = [&] { return family::RunOnWindowSetUp(plain.job, mark, setUp, operation); };
    struct Step {
      const char* what;
      std::function<void()> before;
      int setUps, runs;
      bool ok;
    } steps[] = {
        {"the first operation", [] {}, 1, 1, true},
        {"nothing else since", [] {}, 1, 2, true},
        {"another window's levels", [&] { link.SetVppMillivolts(25000); }, 2, 3, true},
        {"another job's ground pin", [&] { link.SetGndPin(0); }, 3, 4, true},
        {"the window's own link failure", [&] { linkFails = true; }, 3, 5, false},
        {"after it", [&] { linkFails = false; }, 4, 6, true},
        {"a set-up that fails", [&] {
           setUpFails = true;
           link.SetGndPin(0);
         }, 5, 6, false},
        {"a set-up that takes again", [&] { setUpFails = false; }, 6, 7, true},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.before();
      const family::Result r = run();
      EXPECT_EQ(setUps, step.setUps);
      EXPECT_EQ(runs, step.runs);
      EXPECT_EQ(r.ok(), step.ok);
    }
  }
}

// What a window does not program of a HEX file: the toolchain areas the
// file has bytes in (a word with its value), bytes beyond the job end, and
// where the configuration comes from; nothing for a file inside the job.
TEST(HexRecords, NamesTheAreasTheFileHoldsAndWhereTheConfigurationComesFrom) {
  std::vector<uint8_t> buffer(0x10000, 0xFF);
  buffer[0x400E] = 0x32;
  buffer[0x400F] = 0x3F;
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
  // A window that takes the data EEPROM: not named, and not beyond its job end either.
  const family::HexArea eeprom{0x4200, 0x43FF, "数据EEPROM(2100h)"};
  family::HexRecordsPlan pic14{family::AreasBut(family::Pic14HexAreas(), {0x4200}), {eeprom}, "配置字取自本窗口的配置位",
                               0x4300};
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x7FF}, {0x4200, 0x43FF}}, pic14, buffer), "");
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x7FF}, {0x4000, 0x4007}, {0x400E, 0x400F}}, pic14, buffer),
            "HEX文件中ID(2000h-2003h)、配置字(2007h)=3f32不写入器件; 配置字取自本窗口的配置位");
  // Only the last byte of an area counts too.
  EXPECT_NE(family::UnprogrammedHexNote(Runs{{0x400F, 0x400F}}, pic14, buffer).find("配置字(2007h)"),
            std::string::npos);
  const auto pic18Areas = family::Pic18HexAreas();
  family::HexRecordsPlan pic18{{pic18Areas.begin(), pic18Areas.end()}, {}, "配置取自本窗口的配置位表格", 0x7FFF};
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x7FFF}, {0x300000, 0x30000D}, {0xF00000, 0xF000FF}}, pic18, buffer),
            "HEX文件中配置字节(300000h-30000Fh)、数据EEPROM(F00000h)不写入器件; 配置取自本窗口的配置位表格");
  // A window without areas: what lies beyond its job end.
  family::HexRecordsPlan plain{{}, {}, "", 0x1FFF};
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x1FFF}}, plain, buffer), "");
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x2000}, {0x8000, 0x80FF}}, plain, buffer),
            "HEX文件中器件范围之外(2000h-80ffh)的数据不写入器件");
  // Beyond a short job end, one run over two taken areas (gpasm's record
  // of 2007h and 2008h) names nothing; a run reaching out of an area names
  // only the bytes outside it.
  family::HexRecordsPlan taken{{}, {{0x400E, 0x400F, "a"}, {0x4010, 0x4011, "b"}}, "", 0x1FFF};
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0, 0x1FFF}, {0x400E, 0x4011}}, taken, buffer), "");
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0x400C, 0x4013}}, taken, buffer),
            "HEX文件中器件范围之外(400ch-4013h)的数据不写入器件");
  EXPECT_EQ(family::UnprogrammedHexNote(Runs{{0x400E, 0x4013}}, taken, buffer),
            "HEX文件中器件范围之外(4012h-4013h)的数据不写入器件");
}

// ---- Auto runner -------------------------------------------------------------------

// Auto hooks reading and writing ErrorFlag, as the windows give them.
family::AutoHooks FlagHooks() {
  family::AutoHooks hooks;
  hooks.errorFlag = [] { return ErrorFlag; };
  hooks.setErrorFlag = [](int v) { ErrorFlag = v; };
  return hooks;
}

struct Chain {
  std::vector<std::string> ran;
  std::vector<bool> ticked = {true, true, true};
  std::vector<int> failAt;  // step index failing on attempt n (one entry per attempt, -1 none)
  int attempt = 0;
  std::vector<family::AutoStep> Steps() {
    std::vector<family::AutoStep> steps;
    const char* names[] = {"blank", "write", "verify"};
    for (int i = 0; i < 3; ++i) {
      steps.push_back({names[i], [this, i] { return bool(ticked[size_t(i)]); }, [this, i, names] {
                         ran.push_back(names[i]);
                         const int fail = attempt < int(failAt.size()) ? failAt[size_t(attempt)] : -1;
                         ErrorFlag = fail == i ? 1 : 0;
                       }});
    }
    return steps;
  }
};

TEST(AutoRunner, OnePassRunsTickedStepsAndCountsOnlyASuccess) {
  struct Case {
    const char* name;
    std::vector<bool> ticked;
    int failAt;
    std::vector<std::string> ran;
    int passes;
  } cases[] = {
      {"all", {true, true, true}, -1, {"blank", "write", "verify"}, 1},
      {"none ticked", {false, false, false}, -1, {}, 1},
      {"blank fails", {true, true, true}, 0, {"blank"}, 0},
      {"verify fails", {true, true, true}, 2, {"blank", "write", "verify"}, 0},
      {"write only", {false, true, false}, -1, {"write"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain;
    chain.ticked = c.ticked;
    chain.failAt = {c.failAt};
    std::string status;
    int done = 0;
    family::AutoHooks hooks = FlagHooks();
    hooks.status = [&](const std::string& s) { status = s; };
    hooks.passDone = [&] { ++done; };
    hooks.massProduction = [] { return false; };
    const family::AutoResult r = family::RunAuto(chain.Steps(), {}, hooks);
    EXPECT_EQ(chain.ran, c.ran);
    EXPECT_EQ(r.passes, c.passes);
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(status, c.passes ? "正常结束" : "");
    EXPECT_EQ(ErrorFlag, c.passes ? 0 : 1);
  }
}

TEST(AutoRunner, MassProductionWaitsBeforeEveryChipAndStopsAtTheBadOne) {
  Chain chain;
  chain.failAt = {-1, -1, 2, -1};  // the third chip fails verify
  int waits = 0, done = 0;
  family::AutoHooks hooks = FlagHooks();
  hooks.massProduction = [] { return true; };
  hooks.waitForChip = [&] {
    ++waits;
    return 1;
  };
  hooks.passDone = [&] {
    ++done;
    ++chain.attempt;
  };
  auto steps = chain.Steps();
  // The attempt counter moves on after a failure too.
  steps.back().run = [&, inner = steps.back().run] { inner(); if (ErrorFlag) ++chain.attempt; };
  const family::AutoResult r = family::RunAuto(steps, {}, hooks);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(r.passes, 2);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(ErrorFlag, 1);

  // A stopped wait ends Auto before any step; the single-pass form never waits.
  Chain idle;
  hooks.waitForChip = [] { return 0; };
  EXPECT_TRUE(family::RunAuto(idle.Steps(), {}, hooks).waitStopped);
  EXPECT_TRUE(idle.ran.empty());
  family::AutoOptions single;
  single.form = family::AutoForm::SinglePass;
  EXPECT_EQ(family::RunAuto(idle.Steps(), single, hooks).passes, 1);
  EXPECT_EQ(idle.ran.size(), 3u);
}

// The input is checked before anything can reach the chip: a refused one
// ends Auto before the chip wait, the pre-check and every step, with
// ErrorFlag 1 and no pass; an accepted one runs the chain as before.
TEST(AutoRunner, ARefusedInputEndsAutoBeforeTheChipWaitThePreCheckAndEveryStep) {
  for (const bool accepted : {false, true}) {
    SCOPED_TRACE(accepted ? "accepted" : "refused");
    Chain chain;
    int waits = 0, preChecks = 0, checks = 0;
    family::AutoHooks hooks = FlagHooks();
    hooks.massProduction = [] { return true; };
    hooks.waitForChip = [&] { return ++waits == 1 ? 1 : 0; };
    hooks.preCheck = [&] { return ++preChecks; };
    hooks.checkInput = [&] {
      ++checks;
      return accepted;
    };
    ErrorFlag = 0;
    const family::AutoResult r = family::RunAuto(chain.Steps(), {}, hooks);
    EXPECT_EQ(checks, 1);
    const std::vector<std::string> all = {"blank", "write", "verify"};
    EXPECT_EQ(chain.ran, accepted ? all : std::vector<std::string>{});
    EXPECT_EQ(waits, accepted ? 2 : 0);
    EXPECT_EQ(preChecks, accepted ? 1 : 0);
    EXPECT_EQ(r.passes, accepted ? 1 : 0);
    if (!accepted) EXPECT_EQ(ErrorFlag, 1);
  }
}

// A link failure (or a refused check, an over-current) in a step whose
// result another step covers still ends the pass: the covering step could
// pass on a chip the failed step never reached. Nor is such a step tried
// again where its own failures are (the retry would power the chip again).
TEST(AutoRunner, ALinkFailureIsNeverCoveredNorRetried) {
  std::vector<std::string> ran;
  bool linkFailed = false;
  auto step = [&](const char* name, bool fails, const char* coveredBy = "") {
    return family::AutoStep{name, {},
                            [&ran, &linkFailed, name, fails] {
                              ran.push_back(name);
                              linkFailed = fails;
                              ErrorFlag = fails ? 1 : 0;
                            },
                            coveredBy};
  };
  std::vector<family::AutoStep> steps = {step("erase", true, "blank"), step("blank", false), step("write", false)};
  steps[0].retries = 1;
  int done = 0;
  family::AutoHooks hooks = FlagHooks();
  hooks.passDone = [&] { ++done; };
  hooks.failureCheckable = [&] { return !linkFailed; };
  EXPECT_EQ(family::RunAuto(steps, {}, hooks).passes, 0);
  EXPECT_EQ(ran, std::vector<std::string>{"erase"});
  EXPECT_EQ(done, 0);
  EXPECT_EQ(ErrorFlag, 1);
}

// A guarded job (a set-up, an identification) that raises a supply: a
// trip at the rise (told, the supplies off) ends it refused with
// ErrorFlag 1, and the Auto chain it is a step of stops there and counts
// no pass; a link failure ends it as one; without a fault it is done.
TEST(Guard, ATripInAGuardedJobEndsItWithErrorFlagOneAndNoPass) {
  struct Case {
    const char* name;
    bool trips, linkFails;
    family::Outcome outcome;
    int errorFlag, passes;
    std::vector<std::string> ran;
  } cases[] = {
      {"good", false, false, family::Outcome::Done, 0, 1, {"identify", "write"}},
      {"over-current at the rise", true, false, family::Outcome::Refused, 1, 0, {"identify"}},
      {"link failure", false, true, family::Outcome::LinkFailed, 1, 0, {"identify"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::SimLink sim(sim::Model::Drux);
    testsupport::PlainJob plain;
    plain.services.overCurrentOk = !c.trips;
    family::Result guarded;
    std::vector<std::string> ran;
    const std::vector<family::AutoStep> steps = {
        {"identify", {},
         [&] {
           ran.push_back("identify");
           guarded = family::Guard(plain.job, [&] {
             family::RaiseVcc(plain.job, 40);
             if (c.linkFails) throw lnk::LinkError(lnk::kShortBlockText);
           });
           if (guarded.errorFlag) ErrorFlag = *guarded.errorFlag;
         }},
        {"write", {}, [&] {
           ran.push_back("write");
           ErrorFlag = 0;
         }}};
    ErrorFlag = 0;
    int done = 0;
    family::AutoHooks hooks = FlagHooks();
    hooks.passDone = [&] { ++done; };
    const family::AutoResult r = family::RunAuto(steps, {}, hooks);
    EXPECT_EQ(guarded.outcome, c.outcome);
    EXPECT_EQ(ErrorFlag, c.errorFlag);
    EXPECT_EQ(r.passes, c.passes);
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(ran, c.ran);
  }
}

TEST(AutoRunner, AFailureGoesOnOnlyIntoTheStepThatChecksIt) {
  // An erase whose failure the blank check covers: with the blank check
  // ticked the chain goes on into it; with it unticked the failed erase
  // ends the pass (write and verify used to run and a pass was counted).
  struct Case {
    const char* name;
    bool blankTicked;
    std::vector<std::string> ran;
    int passes;
  } cases[] = {
      {"blank ticked", true, {"erase", "blank", "write"}, 1},
      {"blank unticked", false, {"erase"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ran;
    auto step = [&](const char* name, bool ticked, bool fails, const char* coveredBy = "") {
      return family::AutoStep{name, [ticked] { return ticked; },
                              [&ran, name, fails] {
                                ran.push_back(name);
                                ErrorFlag = fails ? 1 : 0;
                              },
                              coveredBy};
    };
    const std::vector<family::AutoStep> steps = {step("erase", true, true, "blank"), step("blank", c.blankTicked, false),
                                                 step("write", true, false)};
    int done = 0;
    family::AutoHooks hooks = FlagHooks();
    hooks.passDone = [&] { ++done; };
    EXPECT_EQ(family::RunAuto(steps, {}, hooks).passes, c.passes);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(ErrorFlag, c.passes ? 0 : 1);
  }
}

}  // namespace

namespace readback {

// The write-and-read-back step's compare, over the bits the part's row
// says it implements: a data cell reads back exactly what was written,
// ones and zeros alike; a lock cell reads programmed at every bit the write
// programs (a part locked further than asked passes); a row that reads
// nothing back compares nothing.
TEST(WriteAndReadBack, ComparesWhatTheWindowMeantOverThePartsBits) {
  struct Case {
    const char* model;  // the part, for its row of the configuration table
    family::WrittenCell cell;
    uint32_t read;
    family::Programmed level;
    bool missed;
  } cases[] = {
      // No row: every bit of the cell. A programmed bit (0) that reads 1
      // is a miss, and so is a bit the write left that reads programmed
      // (the AND of an earlier value and the new one).
      {"NOSUCHPART", {.location = "x", .value = 0xF0}, 0xF0, family::Programmed::Zero, false},
      {"NOSUCHPART", {.location = "x", .value = 0xF0}, 0xF8, family::Programmed::Zero, true},
      {"NOSUCHPART", {.location = "x", .value = 0xF0}, 0x70, family::Programmed::Zero, true},
      // A lock cell: only the bits it programs.
      {"NOSUCHPART", {.location = "x", .value = 0xF0, .lock = true}, 0x70, family::Programmed::Zero, false},
      {"NOSUCHPART", {.location = "x", .value = 0xF0, .lock = true}, 0xF8, family::Programmed::Zero, true},
      // The high bit of the cell's last bits: a 14-bit word.
      {"NOSUCHPART", {.location = "x", .value = 0x1FFF, .cellMask = 0x3FFF}, 0x3FFF, family::Programmed::Zero, true},
      // A part that programs its bits to 1.
      {"NOSUCHPART", {.location = "x", .value = 0x81}, 0x01, family::Programmed::One, true},
      {"NOSUCHPART", {.location = "x", .value = 0x81}, 0x83, family::Programmed::One, true},
      {"NOSUCHPART", {.location = "x", .value = 0x81, .lock = true}, 0x83, family::Programmed::One, false},
      {"NOSUCHPART", {.location = "x", .value = 0x81, .lock = true}, 0x80, family::Programmed::One, true},
      // The P87LPC764's UCFG2 implements bits 7-6 only: its other bits
      // read 1 whatever was written, and a good chip passes.
      {"P87LPC764", {.location = "UCFG2", .value = 0x00}, 0x3F, family::Programmed::Zero, false},
      {"P87LPC764", {.location = "UCFG2", .value = 0x00}, 0x7F, family::Programmed::Zero, true},
      {"P87LPC764", {.location = "UCFG2", .value = 0xFF}, 0x40, family::Programmed::Zero, true},
      // A location the part's row does not hold (user code): every bit.
      {"P87LPC764", {.location = "user code", .value = 0x7F}, 0xFF, family::Programmed::Zero, true},
      {"P87LPC764", {.location = "user code", .value = 0x7F}, 0x7E, family::Programmed::Zero, true},
      // A row that gives no locations (no public layout): every bit of the
      // cell, its top bit too.
      {"EM78P153", {.location = "option 0", .value = 0x0000, .cellMask = 0x1FFF}, 0x1000, family::Programmed::Zero,
       true},
      {"EM78P153", {.location = "option 0", .value = 0x1000, .cellMask = 0x1FFF}, 0x1000, family::Programmed::Zero,
       false},
  };
  for (const Case& k : cases) {
    family::Selection s;
    s.model = k.model;
    SCOPED_TRACE(std::string(k.model) + " " + std::string(k.cell.location) + " read " + std::to_string(k.read) +
                 (k.cell.lock ? " (lock)" : ""));
    bool wrote = false;
    std::optional<std::string> failed;
    try {
      family::WriteAndReadBack(
          s, std::span(&k.cell, 1), [&] { wrote = true; }, [&] { return std::vector<uint32_t>{k.read}; }, k.level);
    } catch (const family::OperationFailed& f) {
      failed = f.what();
    }
    EXPECT_TRUE(wrote);
    EXPECT_EQ(failed.has_value(), k.missed) << failed.value_or("");
    if (failed) EXPECT_NE(failed->find(family::kConfigurationNotTakenText), std::string::npos) << *failed;
  }
}

// Cells the window cannot erase are read first: an earlier content with a
// bit programmed that the value leaves unprogrammed fails the write before
// anything is written, naming the cell (the last one here); content the
// write only programs further, or a lock cell, is written.
TEST(WriteAndReadBack, ACellTheWindowCannotEraseThatHoldsOtherwiseFailsBeforeTheWrite) {
  family::Selection s;
  s.model = "NOSUCHPART";
  const family::WrittenCell cells[] = {{.location = "first", .value = 0x5A}, {.location = "last", .value = 0xF0}};
  struct Case {
    std::vector<uint32_t> before;
    bool refused;
  };
  for (const Case& k : {Case{{0xFF, 0xFF}, false}, Case{{0x5A, 0xF0}, false}, Case{{0xFF, 0xF8}, false},
                        Case{{0xFF, 0x70}, true}, Case{{0x5A, 0xE0}, true}}) {
    SCOPED_TRACE(k.before[1]);
    int reads = 0, writes = 0;
    std::optional<std::string> failed;
    try {
      family::WriteAndReadBack(
          s, cells, [&] { ++writes; },
          [&]() -> std::vector<uint32_t> { return ++reads == 1 ? k.before : std::vector<uint32_t>{0x5A, 0xF0}; },
          family::Programmed::Zero, family::CellNotTakenText, family::Erased::Never);
    } catch (const family::OperationFailed& f) {
      failed = f.what();
    }
    EXPECT_EQ(failed.has_value(), k.refused) << failed.value_or("");
    EXPECT_EQ(writes, k.refused ? 0 : 1) << "nothing written before the refusal";
    if (failed) EXPECT_EQ(failed->rfind("last: ", 0), 0u) << *failed;
  }
  // A lock cell programs further whatever it held.
  const family::WrittenCell lock{.location = "lock", .value = 0xFE, .lock = true};
  EXPECT_NO_THROW(family::WriteAndReadBack(
      s, std::span(&lock, 1), [] {}, [] { return std::vector<uint32_t>{0xF0}; }, family::Programmed::Zero,
      family::CellNotTakenText, family::Erased::Never));
}

// A read that gives fewer values than the write wrote cells misses the
// cells it did not give.
TEST(WriteAndReadBack, AShortReadMissesTheCellsItDidNotGive) {
  const family::WrittenCell cells[] = {{.location = "a", .value = 0x00}, {.location = "b", .value = 0xFE}};
  family::Selection s;
  EXPECT_THROW(family::WriteAndReadBack(s, cells, [] {}, [] { return std::vector<uint32_t>{0x00}; }),
               family::OperationFailed);
  EXPECT_NO_THROW(family::WriteAndReadBack(s, cells, [] {}, [] { return std::vector<uint32_t>{0x00, 0xFE}; }));
}

}  // namespace readback
