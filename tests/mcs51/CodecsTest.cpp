// The 8051 windows' small translations: check boxes to a byte and back, a
// hexadecimal edit to a byte (non-hex text refused), device-list numbers
// (absent, out of range, fallback); and the Auto step flags the 8051
// windows use (a step whose result is not tested, a repeated step).
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "families/common/AutoRunner.h"
#include "families/mcs51/Codecs.h"

namespace {

TEST(Mcs51Codecs, BoxesToAByteAndBack) {
  struct Case {
    mcs51::BoxCodec codec;
    int64_t ticked;
    uint8_t byte;
  };
  const mcs51::BoxCodec lock{.boxes = 3, .tickedIsZero = true, .constant = 0xFF};
  const mcs51::BoxCodec fuses{.boxes = 4, .tickedIsZero = true, .constant = 0xFF};
  const mcs51::BoxCodec plain{.boxes = 4, .tickedIsZero = false, .constant = 0xA0};
  for (const Case& c : {Case{lock, 7, 0xF8}, Case{lock, 0, 0xFF}, Case{lock, 2, 0xFD}, Case{fuses, 0xF, 0xF0},
                        Case{fuses, 0x9, 0xF6}, Case{plain, 0x5, 0xA5}, Case{lock, 0xFF, 0xF8}}) {
    SCOPED_TRACE(int(c.byte));
    EXPECT_EQ(c.codec.Encode(c.ticked), c.byte);
    EXPECT_EQ(c.codec.Decode(c.byte), c.ticked & c.codec.Mask());
  }
  EXPECT_EQ(fuses.Decode(0xF0), 0xF) << "a fuse read of F0h ticks all four boxes";
}

TEST(Mcs51Codecs, HexEditsRefuseWhatIsNotHex) {
  using mcs51::HexEditForm;
  struct Case {
    const char* text;
    HexEditForm form;
    std::optional<uint8_t> byte;
  };
  for (const Case& c : {Case{"fc", HexEditForm::LowByteOfNumber, 0xFC}, Case{"1FC", HexEditForm::LowByteOfNumber, 0xFC},
                        Case{" 0x7f ", HexEditForm::LowByteOfNumber, 0x7F}, Case{"00", HexEditForm::LowByteOfNumber, 0},
                        Case{"zz", HexEditForm::LowByteOfNumber, std::nullopt},
                        Case{"", HexEditForm::LowByteOfNumber, std::nullopt},
                        Case{"12g", HexEditForm::LowByteOfNumber, std::nullopt},
                        Case{"fcx", HexEditForm::FirstTwoDigits, 0xFC}, Case{"A5", HexEditForm::FirstTwoDigits, 0xA5},
                        Case{"f", HexEditForm::FirstTwoDigits, std::nullopt},
                        Case{"g0", HexEditForm::FirstTwoDigits, std::nullopt}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(mcs51::ParseHexEdit(c.text, c.form), c.byte);
  }
}

TEST(AutoRunnerFlags, AnUncheckedStepGoesOnButItsFailureCountsNoPassAndARepeatedStepRunsAgain) {
  struct Case {
    const char* what;
    bool userFails;   // the unchecked step fails
    int blankFailures;  // how often the repeated blank check fails before it passes
    std::vector<std::string> ran;
    int passes;
  } cases[] = {
      {"all pass", false, 0, {"blank", "user", "config"}, 1},
      {"unchecked step fails: the next runs, no pass", true, 0, {"blank", "user", "config"}, 0},
      {"blank fails once: run again", false, 1, {"blank", "blank", "user", "config"}, 1},
      {"blank fails twice: the chain stops", false, 2, {"blank", "blank"}, 0},
  };
  int errorFlag = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ran;
    int blankRuns = 0;
    std::vector<family::AutoStep> steps = {
        {"blank", {}, [&] { ran.push_back("blank"); errorFlag = blankRuns++ < c.blankFailures ? 1 : 0; }},
        {"user", {}, [&] { ran.push_back("user"); errorFlag = c.userFails ? 1 : 0; }},
        {"config", {}, [&] { ran.push_back("config"); errorFlag = 0; }},
    };
    steps[0].retries = 1;
    steps[1].unchecked = true;
    family::AutoHooks hooks;
    hooks.errorFlag = [&] { return errorFlag; };
    hooks.setErrorFlag = [&](int v) { errorFlag = v; };
    int done = 0;
    hooks.passDone = [&] { ++done; };
    family::AutoOptions single;
    single.form = family::AutoForm::SinglePass;
    EXPECT_EQ(family::RunAuto(steps, single, hooks).passes, c.passes);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(done, c.passes);
    EXPECT_EQ(errorFlag, c.passes ? 0 : 1);
  }
}

}  // namespace
