// The MDT windows' plain pieces: the frames byte for byte as the queue
// holds them, the in-circuit frame and its decoding, the option words both
// ways, the ".MDT" codec, the file rule's names and the rows' parameters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "families/mcu_other/MdtConfig.h"
#include "families/mcu_other/MdtFileRule.h"
#include "families/mcu_other/MdtProtocol.h"
#include "families/mcu_other/MdtRows.h"
#include "families/mcu_other/MdtSideFile.h"
#include "link/Link.h"
#include "support/PlainJob.h"
#include "support/QueueWords.h"
#include "proto/Commands.h"

namespace {
namespace mdt_frames {

using mcu_other::MdtKind;
namespace cmd = mcu_other::mdt_isp;

using testsupport::QueueWords;
const auto Queued = QueueWords;

constexpr mcu_other::MdtParallelRow k18 = {.Name = "18", .LastIndex = 0x3FF, .VppPin = 15, .VccPin = 25, .GndPin = 16,
                                           .StrobePin = 28, .HalfPin = 29, .ReadPin = 12, .ClockPin = 27, .ResetPin = 15};
constexpr mcu_other::MdtParallelRow k28 = {.Name = "28", .LastIndex = 0x3FF, .VppPin = 34, .VccPin = 8, .GndPin = 10,
                                           .StrobePin = 12, .HalfPin = 13, .ReadPin = 14, .ClockPin = 33, .ResetPin = 34};

// A buffer word FFFFh goes as low half 7Fh and high half FFh on the row's
// port, four clocks before the first pulse, each pulse three OpWait1ms
// ("3 ms"); the 28-pin rows use port 1 and OpSample2.
TEST(MdtFrames, ParallelFramesOnTheRowsPortAndLines) {
  lnk::Session s;
  lnk::Link link(s);
  testsupport::PlainServices services;
  mcu_other::MdtParallelProtocol p18(link, services, k18, true, 3);
  p18.WriteWordFrame(0xFFFF);
  const std::vector<std::string> clocks = {"line+27", "line-27", "line+27", "line-27", "line+27", "line-27",
                                           "line+27", "line-27"};
  std::vector<std::string> want = {"line-63", "line-29", "port0=7f"};
  want.insert(want.end(), clocks.begin(), clocks.end());
  for (const char* step : {"line-28", "wait1ms", "wait1ms", "wait1ms", "line+28", "line+29", "port0=ff", "line-28",
                           "wait1ms", "wait1ms", "wait1ms", "line+28"})
    want.push_back(step);
  EXPECT_EQ(Queued(s), want);

  s.queueLength = 0;
  mcu_other::MdtParallelProtocol p28(link, services, k28, false, 1);
  p28.ReadWordFrame();
  EXPECT_EQ(Queued(s), (std::vector<std::string>{"line-13", "line+33", "line-33", "line+33", "line-33", "line+33",
                                                 "line-33", "line+33", "line-33", "line-14", "sample2", "line+14",
                                                 "line+13", "line-14", "sample2", "line+14"}));
  s.queueLength = 0;
  p28.EnterMode(1);
  EXPECT_EQ(Queued(s), (std::vector<std::string>{"line-63", "port1=01"}));
}

// MdtIspReadLow with FFh is the frame 1FECh: ECh on port 0, 1Fh on port 1;
// the command code goes bit-reversed into bits 0-4, only 8 data bits count.
TEST(MdtFrames, InSystemFramesFollowTheCommandTable) {
  const struct {
    int code, frameBits;
  } table[] = {{cmd::kLoadLow, 0x08},      {cmd::kSpaceDone, 0x04}, {cmd::kReadLow, 0x0C},
               {cmd::kSelectSpace, 0x0A},  {cmd::kProgramStart, 0x06}, {cmd::kLoadHigh, 0x09},
               {cmd::kNextWord, 0x05},     {cmd::kReadHigh, 0x0D},  {cmd::kProgramEnd, 0x07}};
  for (const auto& t : table) EXPECT_EQ(mcu_other::MdtIspFrame(t.code, 0), t.frameBits) << t.code;
  EXPECT_EQ(mcu_other::MdtIspFrame(cmd::kReadLow, 0xFF), 0x1FEC);
  EXPECT_EQ(mcu_other::MdtIspFrame(cmd::kLoadLow, 0x1FF), mcu_other::MdtIspFrame(cmd::kLoadLow, 0xFF));

  lnk::Session s;
  lnk::Link link(s);
  const mcu_other::MdtIspRow row = mcu_other::MdtIspRows(MdtKind::Ispx)[1];
  testsupport::PlainServices services;
  mcu_other::MdtIspProtocol full(link, services, row, false);
  full.SendIspCommandData(cmd::kReadLow, 0xFF);
  full.SendIspCommand(cmd::kNextWord);
  EXPECT_EQ(Queued(s), (std::vector<std::string>{"line-2", "line+5", "port0=ec", "port1=1f", "line+2", "waitShort",
                                                 "line-2", "line-5", "port0=05", "line+2", "nop", "nop", "nop",
                                                 "nop"}));
  s.queueLength = 0;
  mcu_other::MdtIspProtocol eight(link, services, row, true);
  eight.SendIspCommand(cmd::kProgramEnd);
  EXPECT_EQ(Queued(s), (std::vector<std::string>{"line-2", "line-5", "port0=07", "line+2", "nop", "nop"}));

  // Seven bits in bits 1-7 of each sample; bit 0 ignored.
  EXPECT_EQ(mcu_other::DecodeWord(0xFF, 0xFF), 0x3FFF);
  EXPECT_EQ(mcu_other::DecodeWord(0x01, 0x01), 0x0000);
  EXPECT_EQ(mcu_other::DecodeWord(0x80, 0x00), 0x0040);
  EXPECT_EQ(mcu_other::DecodeWord(0x00, 0x80), 0x2000);
}

// ---- Option words -------------------------------------------------------------------

family::Options Opts(std::initializer_list<std::pair<const char*, int64_t>> values) {
  family::Options o;
  for (const auto& [name, v] : values) o.Set(name, v);
  return o;
}

TEST(MdtConfig, ComposedWordsAsTheWindowsHaveAlwaysComposedThem) {
  using namespace mcu_other;
  const struct {
    const char* name;
    MdtKind kind;
    family::Options options;
    uint32_t word;
  } cases[] = {
      {"20xx defaults: XT, 150 us, WDT", MdtKind::P20xx, Opts({{kMdtOscillator, 1}, {kMdtStartUp, 0}, {kMdtBoxes, 2}}),
       0x26A6},
      {"20xx no item: Fh in both fields", MdtKind::P20xx, Opts({{kMdtOscillator, -1}, {kMdtStartUp, -1}, {kMdtBoxes, 7}}),
       0x1AFF},
      {"2051 PUT and PED unticked: 3 in bits 10-11", MdtKind::P2051, Opts({{kMdtOscillator, 3}, {kMdtBoxes, 0}}),
       0x2DAA},
      {"2051 PUT and PED ticked: 2 | 1 = 3", MdtKind::P2051,
       Opts({{kMdtOscillator, 2}, {kMdtBoxes, 4}, {kMdtPut, 1}, {kMdtPrd, 1}}), 0x2D55},
      {"Ispx Blank: Fh", MdtKind::Ispx, Opts({{kMdtOscillator, 4}, {kMdtBoxes, 0}}), 0x3DAF},
      {"Ispx hidden group: Fh", MdtKind::Ispx, Opts({{kMdtOscillator, 0}, {kMdtOscillatorShown, 0}, {kMdtBoxes, 31}}),
       0x0E5F},
      {"8pin OST ticked: 180h and 1800h", MdtKind::Isp8pin, Opts({{kMdtOscillator, 3}, {kMdtBoxes, 2}}), 0x3D8A},
      {"8pin all unticked: 120h and 1200h", MdtKind::Isp8pin, Opts({{kMdtOscillator, 0}, {kMdtBoxes, 0}}), 0x3729},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeMdtConfig(c.kind, c.options), c.word) << c.name;

  family::Options o = Opts({{kMdtOscillator, 1}, {kMdtStartUp, 0}, {kMdtBoxes, 2}});
  EXPECT_EQ(ComposeConfigText(MdtKind::P20xx, o), "Config = 26a6");
  EXPECT_EQ(o.Get(kMdtConfigWord), 0x26A6);
}

TEST(MdtConfig, WordsShowInTheControlsAndLeaveWhatTheWordDoesNotHold) {
  using namespace mcu_other;
  family::Options o = Opts({{kMdtPrd, 1}, {kMdtPut, 0}, {kMdtBoxes, 0}});
  ShowMdtConfig(MdtKind::P2051, 0x1A03, o);  // no oscillator code 3; WDT 2, PED 2, Sec 1
  EXPECT_EQ(o.Get(kMdtOscillator), -1);
  EXPECT_EQ(o.Get(kMdtBoxes), 0b111);
  EXPECT_EQ(o.Get(kMdtPrd), 1);  // the 2051's PRD and PUT keep their state
  EXPECT_EQ(o.Get(kMdtPut), 0);

  o = Opts({{kMdtBoxes, 0b11111}});
  ShowMdtConfig(MdtKind::Ispx, 0x3FFF, o);
  EXPECT_EQ(o.Get(kMdtOscillator), 4);  // "Blank"
  EXPECT_EQ(o.Get(kMdtBoxes), 0);

  o = Opts({{kMdtBoxes, 0b01011}});
  ShowMdtConfig(MdtKind::Isp8pin, 0x0209, o);  // LP, WDT 2, Sec bit 13 clear
  EXPECT_EQ(o.Get(kMdtOscillator), 0);
  EXPECT_EQ(o.Get(kMdtBoxes), 0b11101);  // CheckBox2 unticked; 1 and 4 kept; 3, 5 ticked

  o = Opts({});
  ShowMdtConfig(MdtKind::P20xx, 0x166A, o);
  EXPECT_EQ(ComposeMdtConfig(MdtKind::P20xx, o), 0x166Au);

  EXPECT_EQ(PulseMilliseconds(MdtKind::P20xx, Opts({{kMdtWriteSpeed, 2}})), 3);
  EXPECT_EQ(PulseMilliseconds(MdtKind::P20xx, Opts({{kMdtWriteSpeed, -1}})), 1);  // never no pulse
  EXPECT_EQ(PulseMilliseconds(MdtKind::P2051, Opts({{kMdtSpeed, 2}})), 8);
  EXPECT_EQ(PulseMilliseconds(MdtKind::P2051, Opts({{kMdtSpeed, -1}})), 4);
}

// ---- ".MDT" --------------------------------------------------------------------------

TEST(MdtSideFile, NineAndEightCharactersEachOnlyInItsOwnWindow) {
  using namespace mcu_other;
  MdtSideSettings s{.sec = true, .wdt = false, .oscillator = -1, .startUp = 3, .userId = "abcdef"};
  EXPECT_EQ(EncodeMdtFile(MdtKind::P20xx, s), std::string("100/3abcd", 9));
  EXPECT_EQ(EncodeMdtFile(MdtKind::P2051, s), std::string("100/abcd", 8));
  s.userId = "a";
  EXPECT_EQ(EncodeMdtFile(MdtKind::P20xx, s), std::string("100/3a\0\0\0", 9));

  const auto accepts = [](MdtKind kind, const std::string& bytes) {
    return MdtFormat(kind).Accepts(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  };
  // Each window's file is its own and not the other's: the other's Sec
  // byte never ticks a window's "加密位".
  EXPECT_TRUE(accepts(MdtKind::P20xx, EncodeMdtFile(MdtKind::P20xx, s)));
  EXPECT_FALSE(accepts(MdtKind::P2051, EncodeMdtFile(MdtKind::P20xx, s)));
  EXPECT_FALSE(accepts(MdtKind::P20xx, EncodeMdtFile(MdtKind::P2051, s)));
  // Items beyond the four, a box that is not "0"/"1": not the layout.
  EXPECT_FALSE(accepts(MdtKind::P2051, std::string("1004abcd", 8)));
  EXPECT_FALSE(accepts(MdtKind::P2051, std::string("x001abcd", 8)));

  const MdtSideSettings back = DecodeMdtFile(MdtKind::P20xx, EncodeMdtFile(MdtKind::P20xx, s));
  EXPECT_EQ(back.sec, std::optional<bool>(true));
  EXPECT_EQ(back.wdt, std::optional<bool>(false));
  EXPECT_EQ(back.oscillator, std::optional<int>(-1));
  EXPECT_EQ(back.startUp, std::optional<int>(3));
  EXPECT_FALSE(DecodeMdtFile(MdtKind::P2051, EncodeMdtFile(MdtKind::P2051, s)).startUp.has_value());
}

// ---- The file rule's names -----------------------------------------------------------

TEST(MdtFileRule, DataFileKindsAndDos83Paths) {
  using mcu_other::MdtFileKind;
  const struct {
    const char* path;
    MdtFileKind kind;
  } kinds[] = {{"/a/x.bin", MdtFileKind::Programmable}, {"X.BIN", MdtFileKind::Programmable},
               {"/a/x.Mhx", MdtFileKind::Programmable}, {"/a/x.hex", MdtFileKind::Hex},
               {"/a/X.OBJ", MdtFileKind::Obj},          {"/a/x.cds", MdtFileKind::Other},
               {"/a.bin/x", MdtFileKind::Other},        {"", MdtFileKind::Other}};
  for (const auto& k : kinds) EXPECT_EQ(mcu_other::ClassifyMdtDataFile(k.path), k.kind) << k.path;

  for (const char* good : {"/tmp/mdAb12cd/PROG.HEX", "/WORK/A.HEX", "/a/b/../C", "/x/A&B/$(ID)/50%.hex",
                           "/x/{a}~1/'q'.o", "/12345678.123"})
    EXPECT_TRUE(mcu_other::IsDos83Path(good)) << good;
  for (const char* bad : {"/Program Files/A.HEX", "/tmp/marlix-test-x/A.HEX", "/a/123456789.HEX", "/a/A.HEXA",
                          "/a/A.B.C", "/a/A;B.HEX", "/a/A+B.HEX", "/a/A[1].HEX", "/a/.hex", "/a/NAME.", "/a/\xe4\xb8\xad.HEX",
                          "/a/b\\c.hex", ""})
    EXPECT_FALSE(mcu_other::IsDos83Path(bad)) << bad;
}

// ---- Rows: "len=", "cfg=" and the contact mask by model --------------------------------

TEST(MdtRows, LengthAndCaptionSetComeFromTheDeviceListBoundedByTheBuffer) {
  using namespace mcu_other;
  const struct {
    const char* params;
    int32_t last;
    int set;
  } cases[] = {{"MDT10P7X 1", 0x1FFF, 0},           {"MDT10P7X 1 len=512", 0x3FF, 0},
               {"MDT10P7X 1 len=0 cfg=6", 0x1FFF, 6}, {"MDT10P7X 1 len=-5 cfg=7", 0x1FFF, 0},
               {"MDT10P7X 1 len=2147483647", 0xFFFFFF, 0}, {"MDT10P7X 1 cfg=-1", 0x1FFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params);
    const MdtIspRow row = CaptureIspRow(MdtKind::Ispx, {.variant = 1, .params = c.params});
    EXPECT_EQ(row.LastIndex, c.last);
    EXPECT_EQ(row.CaptionSet, c.set);
  }
  EXPECT_THROW(CaptureIspRow(MdtKind::Isp8pin, {.variant = 2}), std::out_of_range);
  EXPECT_THROW(CaptureParallelRow(MdtKind::P20xx, {.variant = 6}), std::out_of_range);
  EXPECT_THROW(CaptureParallelRow(MdtKind::P2051, {.variant = -1}), std::out_of_range);

  // The 8-pin window's sets 2 to 6 are empty; a set outside 0 to 6 is set 0.
  EXPECT_STREQ(CaptionSetOf(MdtKind::Isp8pin, 4).captions[5], "");
  EXPECT_STREQ(CaptionSetOf(MdtKind::Isp8pin, 9).captions[2], "OST(20ms/80ms)");
  EXPECT_STREQ(CaptionSetOf(MdtKind::Ispx, 1).captions[0], "-");

  // The 18-pin rows check no pin on the Werl, Xafo and Quib; the 28-pin rows always do.
  const auto rows = MdtParallelRows(MdtKind::P20xx);
  for (ProgrammerModel m : {ModelWerl, ModelXafo, ModelQuib}) {
    EXPECT_EQ(ContactMaskOn(rows[1], m), 0u);
    EXPECT_EQ(ContactMaskOn(rows[4], m), rows[4].ContactMask);
  }
  for (ProgrammerModel m : {ModelWux, ModelYomi, ModelZeph, ModelDrux, ModelSarn, ModelPelt})
    EXPECT_EQ(ContactMaskOn(rows[1], m), rows[1].ContactMask);
}

}  // namespace mdt_frames
}  // namespace
