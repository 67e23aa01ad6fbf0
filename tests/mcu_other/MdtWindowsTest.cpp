// The four MDT windows end to end on simulated OTP chips, strict: Auto
// programs a .BIN buffer and the configuration from the controls, counts
// the pass, Read gives the words back; the ".MDT" side file round-trips;
// every failure stops without a pass and with the supplies off; the data
// file rule offers the conversion and a data file that is not .BIN never
// programs. The chips' entry, clocks and frames are the ones the windows
// drive (no public programming guide of these parts was at hand):
// the tests resting on them say "as the windows drive it".
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "MdtBench.h"
#include "app/ui/Setting.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/common/ReadBack.h"
#include "families/common/SideFile.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"

namespace {
namespace mdt_windows {

using mdttest::Bench;

class MdtWindows : public Bench {
 public:
  static std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static TMdtParallelWindow* Parallel(TProfiledWindow* w) { return static_cast<TMdtParallelWindow*>(w); }
  static TMdtIspWindow* Isp(TProfiledWindow* w) { return static_cast<TMdtIspWindow*>(w); }
  static void Tick(QCheckBox* box, bool on) {
    box->setChecked(on);
    emit box->clicked(on);
  }
  static QCheckBox* VerifyBox(TProfiledWindow* w) { return w->Find<QCheckBox>("CheckBoxVer"); }
  void Auto(TProfiledWindow* w) {
    if (auto* p = dynamic_cast<TMdtParallelWindow*>(w)) p->Button2Click();
    else Isp(w)->Button1Click();
  }
  void Read(TProfiledWindow* w) {
    if (auto* p = dynamic_cast<TMdtParallelWindow*>(w)) p->ReadToFileClick();
    else Isp(w)->ReadRom();
  }
};

// Each window's options set away from their defaults, and the configuration
// word the chip must then hold.
struct WindowCase {
  const char* model;
  const char* part;
  int words;
  std::function<void(TProfiledWindow*)> setControls;
  uint32_t config;
};

const std::vector<WindowCase>& Cases() {
  static const std::vector<WindowCase> cases = {
      {"MDT2005", "MDT2005", 512,
       [](TProfiledWindow* w) {
         auto* p = MdtWindows::Parallel(w);
         MdtWindows::Tick(p->CheckBox1, true);      // Sec: 1 in bits 12-13
         p->RadioGroup1->SetItemIndex(3);           // RC: Ah
         static_cast<TMdt20xx*>(w)->RadioGroup2->SetItemIndex(2);  // 40 ms: 6
       },
       0x166A},
      {"MDT2020", "MDT2020", 2048,
       [](TProfiledWindow* w) {
         auto* p = MdtWindows::Parallel(w);
         MdtWindows::Tick(p->CheckBox2, false);  // WDT off: 1
         MdtWindows::Tick(p->CheckBox3, true);   // PED: 2
       },
       0x29A6},
      {"MDT2051", "MDT2051", 1024,
       [](TProfiledWindow* w) {
         auto* p = static_cast<TMdt2051x*>(w);
         p->CheckBox4->setChecked(true);  // PRD: 1
         p->RadioGroup1->SetItemIndex(0);  // LP: 9
       },
       // PUT unticked 2 (bits 6-7), PED unticked 1 ORed with PUT 2: 3.
       0x2E99},
      {"MDT10P73", "MDT10P73", 4096,
       [](TProfiledWindow* w) {
         auto* i = MdtWindows::Isp(w);
         i->CheckBox3->setChecked(true);  // WDT 2
         i->CheckBox5->setChecked(true);  // Sec 0
         i->RadioGroup1->SetItemIndex(2);  // HF: 5
       },
       // PRD 2, PUT 2, WDT 2, PED 1 | 2 = 3, Sec 0; oscillator 5.
       0x0EA5},
      {"MDT10P53-8", "MDT10P53", 1024,
       [](TProfiledWindow* w) {
         auto* i = MdtWindows::Isp(w);
         i->CheckBox2->setChecked(true);  // 180h and 1800h
       },
       // Caption set 0 hides the oscillator group: Fh; 180h | 1800h, WDT 1
       // (100h), PED 1 (400h), Sec 3 (3000h), ORed.
       0x3D8F},
  };
  return cases;
}

TEST_F(MdtWindows, AutoProgramsABinBufferAndTheOptionsAsTheWindowsDriveItAndReadGivesThemBack) {
  unsigned seed = 1;
  for (const WindowCase& c : Cases()) {
    SCOPED_TRACE(c.model);
    Seat(c.part);
    TProfiledWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 2 * c.words - 1);
    const std::vector<uint16_t> image = FillWords(c.words, seed++);
    c.setControls(w);
    const int before = Passes();
    Auto(w);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), before + 1);
    for (int n = 0; n < c.words; ++n) ASSERT_EQ(chip->word(n), image[size_t(n)]) << "word " << n;
    EXPECT_EQ(chip->config(0), c.config);
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    Read(w);
    EXPECT_EQ(w->StatusText(), "OK");
    for (int n = 0; n < c.words; ++n) ASSERT_EQ(BufferWordAt(n), image[size_t(n)]) << "read word " << n;
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    Unseat();
    DeleteWindows();  // the next case starts from the form's controls
  }
}

// The in-system option write reads the word first: a blank chip of every
// row of both in-system windows takes the window's word, and the word read
// back is the one written.
TEST_F(MdtWindows, EveryInSystemRowWritesTheOptionWordOfABlankChip) {
  for (const auto& [model, part] :
       {std::pair{"MDT10P73", "MDT10P73"}, {"MDT10P74", "MDT10P74"}, {"MDT10P55-C1", "MDT10P55"},
        {"MDT10P56", "MDT10P56"}, {"MDT10P43", "MDT10P43"}, {"MDT10P41A1", "MDT10P41A1"},
        {"MDT10P53", "MDT10P53"}, {"MDT10P73-512", "MDT10P73"}, {"MDT10P53-8", "MDT10P53"}}) {
    SCOPED_TRACE(model);
    Seat(part);
    TProfiledWindow* w = Choose(model);
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    Isp(w)->WrOptionClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_NE(chip->config(0), 0x3FFFu) << "the word programs a bit";
    EXPECT_TRUE(SuppliesOff());
    Unseat();
    DeleteWindows();
  }
}

// The parts are one-time programmable: "写配置位" (in system "写配置") on
// a chip whose option word already has a bit programmed that the window's
// word leaves blank (its highest one) is refused before anything is
// programmed, naming the word, and the chip keeps what it held (its lowest
// bit the word programs still blank).
TEST_F(MdtWindows, AnOptionWordTheChipHoldsOtherwiseIsRefusedBeforeTheWrite) {
  for (const WindowCase& c : Cases()) {
    Seat(c.part);
    TProfiledWindow* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    SCOPED_TRACE(c.model);
    c.setControls(w);
    uint32_t top = 0x2000, low = 1;
    while (top != 0 && (c.config & top) == 0) top >>= 1;
    while (low < 0x4000 && (c.config & low) != 0) low <<= 1;
    ASSERT_NE(top, 0u);
    ASSERT_LT(low, 0x4000u);
    const uint32_t held = (c.config | low) & 0x3FFF & ~top;
    chip->setConfig(0, held);
    ErrorFlag = 0;
    if (auto* parallel = dynamic_cast<TMdtParallelWindow*>(w)) parallel->WtConfigClick();
    else Isp(w)->WrOptionClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(w->StatusText().rfind(std::string("config: ") + family::kCellNotWritableText, 0), 0u) << w->StatusText();
    EXPECT_EQ(chip->config(0), held);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
    DeleteWindows();
  }
}

// Records whether the programming voltage ever reached a socket pin (the
// contact scan's 5 V on the ground pin is not it).
struct VppSpy : sim::SocketDevice {
  bool vppSeen = false;
  void suppliesChanged(sim::Programmer& p) override {
    if (p.supplies().vppPin != 0 && p.supplies().vppLevel >= 90) vppSeen = true;
  }
};

// The failures of every window: each ends Auto with ErrorFlag 1, counts no
// pass and leaves the supplies off.
TEST_F(MdtWindows, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  struct Window {
    const char* model;
    const char* part;
    int words;
    int bentPin;            // a pin of the contact mask
    const char* notBlank;   // the blank check's text
    const char* verify;     // the verify's
    const char* option;     // the option read-back's (the parallel windows' names the word after it)
  };
  const Window windows[] = {
      {"MDT2005", "MDT2005", 512, 23, "器件不空", "校对出错!", family::kConfigurationNotTakenText},
      {"MDT2020", "MDT2020", 2048, 16, "器件不空", "校对出错!", family::kConfigurationNotTakenText},
      {"MDT2051", "MDT2051", 1024, 27, "器件不空", "校对出错!", family::kConfigurationNotTakenText},
      {"MDT10P73", "MDT10P73", 4096, 34, "器件不空!", "校对出错!", "???"},
      {"MDT10P53-8", "MDT10P53", 1024, 22, "器件不空!", "校对出错!", "???"},
  };
  struct Fault {
    const char* name;
    std::function<void(MdtWindows&, const Window&)> apply;
    std::function<const char*(const Window&)> status;  // nullptr: not looked at
    const char* message;                                // a message shown ("": none)
    bool vppNever = false;
    bool option = false;  // a fault only the option read-back sees
  };
  const Fault faults[] = {
      {"a programmed word at the chip's last address",
       [](MdtWindows& t, const Window& w) { t.chip->setWord(w.words - 1, 0x1FFF); },
       [](const Window& w) { return w.notBlank; }, ""},
      {"bit 13 of the last word stuck at 1", [](MdtWindows& t, const Window& w) {
         t.chip->stickBits(0, uint32_t(w.words - 1), 0x2000, 1);
       }, [](const Window& w) { return w.verify; }, ""},
      // The high half of the option word (bits 7-13) keeps its blank ones:
      // the composed word always clears one of them (WDT, PED), so only a
      // compare over the whole word sees it.
      {"the option word's high half not taken",
       [](MdtWindows& t, const Window&) { t.chip->stickBits(1, 0, 0x3F80, 1); },
       [](const Window& w) { return w.option; }, "", false, true},
      {"a bent pin", [](MdtWindows& t, const Window& w) { t.Seat(w.part, {w.bentPin}); }, nullptr, "", true},
      {"over-current", [](MdtWindows& t, const Window&) { t.chip->setShorted(true); }, nullptr, "超过了限制的电流",
       true},
      {"a link failure", [](MdtWindows& t, const Window&) { t.p().faults().failNextReads = 1; }, nullptr,
       "Read USB bad!"},
      {"a data file that is not .BIN",
       [](MdtWindows& t, const Window&) { MainForm->FileName = t.dir.path() + "/prog.txt"; }, nullptr, ""},
  };
  for (const Window& w : windows) {
    for (const Fault& f : faults) {
      if (f.option && w.option == nullptr) continue;
      SCOPED_TRACE(std::string(w.model) + ": " + f.name);
      Seat(w.part);
      TProfiledWindow* window = Choose(w.model);
      ASSERT_NE(window, nullptr);
      FillWords(w.words, 3);
      // Every window's option word has bit 4 clear (its two-bit field there
      // unticked: 2; the 20xx's start-up item 0: Ah).
      window->Find<QCheckBox>("CheckBoxVer")->setChecked(true);
      f.apply(*this, w);
      auto spy = std::make_shared<VppSpy>();
      p().addDevice(spy);
      dialogs.clear();
      const int before = Passes();
      Auto(window);
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), before);
      EXPECT_NE(window->StatusText(), "正常结束");
      if (f.option) EXPECT_EQ(window->StatusText().rfind(f.status(w), 0), 0u) << window->StatusText();
      else if (f.status) EXPECT_EQ(window->StatusText(), f.status(w));
      if (*f.message) EXPECT_TRUE(dialogs.saw(f.message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
      if (f.vppNever) EXPECT_FALSE(spy->vppSeen);
      EXPECT_TRUE(SuppliesOff());
      p().removeDevice(spy.get());
      p().faults().failNextReads = 0;
      p().setOverCurrent(false);
      MainForm->FileName = dir.path() + "/prog.bin";
      chip->clearViolations();  // a bent pin leaves the chip unpowered, the rest strict
      DeleteWindows();
    }
  }
}

using mdttest::ConverterCalls;
using mdttest::ShortDir;

// The converters' stand-in in the program directory and a data folder whose
// path is 8.3 throughout.
class MdtConversion : public MdtWindows {
 public:
  void SetUp() override {
    MdtWindows::SetUp();
    mdttest::InstallConverters(dir.path());
    ASSERT_FALSE(data.path().empty());
    // What the stand-in's CP2MDT gives: 512 words, word n = 3000h + n.
    for (int n = 0; n < 512; ++n) image += {char(n & 0xFF), char(0x30 | n >> 8)};
    dir.write("image.bin", image);
  }
  void Modes(const char* hex, const char* obj) {
    dir.write("hexmode", hex);
    dir.write("objmode", obj);
    std::filesystem::remove(dir.path() + "/calls.log");
  }
  std::string Data(const std::string& relative, const std::string& bytes = ":00000001FF\n") const {
    const std::string path = data.path() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  bool Loaded() const { return std::string(reinterpret_cast<const char*>(DataBuffer), image.size()) == image; }

  ShortDir data;
  std::string image;
};

// The converter table: what runs, with which arguments, and what comes of
// it. A click that converts never programs (ErrorFlag 1); a failure shows
// its text, loads nothing and leaves the data file's name.
TEST_F(MdtConversion, ConvertersRunAsAnArgumentVectorAndOnlyAFreshBinLoads) {
  struct Case {
    const char* name;
    const char* dataFile;  // under the data folder
    const char* hexMode;
    const char* objMode;
    std::function<void(MdtConversion&)> before;
    std::vector<std::vector<std::string>> calls;  // "$D" stands for the data folder
    bool converted;
    std::function<void(MdtConversion&)> after = nullptr;
  };
  const Case cases[] = {
      {".hex runs both converters in order", "PROG.HEX", "", "", nullptr,
       {{"hex8mobj.EXE", "$D/PROG"}, {"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}}, true},
      {".obj runs CP2MDT only", "prog.obj", "", "", nullptr, {{"Cp2Mdt.exe", "$D/prog.obj", "$D/prog.BIN"}}, true},
      {"hostile names are one argument each", "A&B/$(ID)/50%.hex", "", "", nullptr,
       {{"hex8mobj.EXE", "$D/A&B/$(ID)/50%"}, {"Cp2Mdt.exe", "$D/A&B/$(ID)/50%.OBJ", "$D/A&B/$(ID)/50%.BIN"}}, true},
      {"a stale .OBJ is never used", "PROG.HEX", "none", "",
       [](MdtConversion& t) {
         t.Data("PROG.OBJ", "old");
         t.Data("prog.bin", std::string(16, '\0'));
       },
       {{"hex8mobj.EXE", "$D/PROG"}}, false,
       [](MdtConversion& t) {  // both old outputs went before the converter ran
         EXPECT_FALSE(std::filesystem::exists(t.data.path() + "/PROG.OBJ"));
         EXPECT_FALSE(std::filesystem::exists(t.data.path() + "/prog.bin"));
       }},
      {"HEX8MOBJ ends with 1", "PROG.HEX", "exit1", "", nullptr, {{"hex8mobj.EXE", "$D/PROG"}}, false},
      {"CP2MDT ends with 1", "PROG.HEX", "", "exit1", nullptr,
       {{"hex8mobj.EXE", "$D/PROG"}, {"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}}, false},
      {"CP2MDT hangs", "PROG.OBJ", "", "hang", nullptr, {{"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}}, false},
      {"CP2MDT writes nothing", "PROG.OBJ", "", "none", nullptr, {{"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}},
       false},
      {"CP2MDT leaves an old .BIN", "PROG.OBJ", "", "stale", nullptr, {{"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}},
       false},
      {"a .BIN of an odd size", "PROG.OBJ", "", "odd", nullptr, {{"Cp2Mdt.exe", "$D/PROG.OBJ", "$D/PROG.BIN"}},
       false},
      {"CP2MDT is missing", "PROG.HEX", "", "",
       [](MdtConversion& t) { std::filesystem::remove(t.dir.path() + "/Cp2Mdt.exe"); }, {{"hex8mobj.EXE", "$D/PROG"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mdttest::InstallConverters(dir.path());
    MainForm->FileName = dir.path() + "/prog.bin";
    Seat("MDT2005");
    auto* w = Parallel(Choose("MDT2005"));
    // The converters are shell scripts: on a loaded machine one may take
    // seconds to start. Only the hanging one is cut short.
    const bool hangs = std::string(c.hexMode) == "hang" || std::string(c.objMode) == "hang";
    w->ConverterTimeout = hangs ? std::chrono::milliseconds(400) : std::chrono::milliseconds(60000);
    Modes(c.hexMode, c.objMode);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x55);
    const std::string file = Data(c.dataFile);
    if (c.before) c.before(*this);
    MainForm->FileName = file;
    dialogs.clear();
    ErrorFlag = 0;
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(chip->entries(), 0) << "the converting click programs nothing";
    std::vector<std::vector<std::string>> want = c.calls;
    for (auto& call : want)
      for (std::string& arg : call)
        if (arg.rfind("$D", 0) == 0) arg = data.path() + arg.substr(2);
    EXPECT_EQ(ConverterCalls(dir.path()), want);
    EXPECT_EQ(Loaded(), c.converted);
    if (c.converted) {
      EXPECT_TRUE(dialogs.saw("已经转换成.BIN文件，装载到文件缓冲区"));
      EXPECT_EQ(platform::UpperExtension(MainForm->FileName), "BIN");
      EXPECT_EQ(FileWin->EndAddress, 0x3FF);
      // The next click programs the converted image without a question.
      dialogs.clear();
      w->WriteClick();
      EXPECT_EQ(ErrorFlag, 0);
      EXPECT_EQ(chip->word(511), 0x31FFu);
      EXPECT_TRUE(dialogs.shown.empty());
    } else {
      EXPECT_TRUE(dialogs.saw("文件转换失败，不能生成.BIN文件!"));
      EXPECT_EQ(MainForm->FileName, file);
    }
    if (c.after) c.after(*this);
    EXPECT_TRUE(SuppliesOff());
    std::filesystem::remove_all(data.path() + "/");
    std::filesystem::create_directories(data.path());
    DeleteWindows();
  }
}

// Refusals before any converter runs: a path that is not 8.3, a No to the
// question, another extension; the 2051's failure text; the in-system
// windows' write runs the same rule.
TEST_F(MdtConversion, RefusalsRunNothingAndEveryWindowAppliesTheRule) {
  Modes("", "");
  Seat("MDT2005");
  auto* w = Parallel(Choose("MDT2005"));
  const struct {
    const char* dataFile;
    platform::Answer answer;
    const char* shown;  // "": nothing shown
    size_t dialogs;     // the question and the refusal
  } refusals[] = {
      {"A B.HEX", platform::Answer::Yes, "不能包含长文件名或者路径名!!!", 2},
      {"A;B.HEX", platform::Answer::Yes, "不能包含长文件名或者路径名!!!", 2},
      {"LONGNAME9.HEX", platform::Answer::Yes, "不能包含长文件名或者路径名!!!", 2},
      {"LONGDIR99/P.OBJ", platform::Answer::Yes, "不能包含长文件名或者路径名!!!", 2},
      {"PROG.HEX", platform::Answer::No, "“*.HEX”文件不能直接烧写!", 1},
      {"PROG.TXT", platform::Answer::Yes, "", 0},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.dataFile);
    MainForm->FileName = Data(r.dataFile);
    dialogs.clear();
    dialogs.answers = {r.answer};
    ErrorFlag = 0;
    w->WtConfigClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(chip->entries(), 0);
    EXPECT_TRUE(ConverterCalls(dir.path()).empty());
    if (*r.shown) {
      EXPECT_TRUE(dialogs.saw(r.shown));
    }
    EXPECT_EQ(dialogs.shown.size(), r.dialogs);
  }

  Modes("exit1", "");
  MainForm->FileName = Data("PROG.HEX");
  Seat("MDT2051");
  auto* w2051 = Parallel(Choose("MDT2051"));
  dialogs.clear();
  w2051->WriteClick();
  EXPECT_TRUE(dialogs.saw("文件转换失败，不能生成.BIN文件!\n(必需在安装目录下才能转换)"));

  Modes("", "");
  Seat("MDT10P73");
  auto* isp = Isp(Choose("MDT10P73"));
  MainForm->FileName = Data("ISP.OBJ");
  ErrorFlag = 0;
  isp->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(chip->entries(), 0);
  EXPECT_EQ(ConverterCalls(dir.path()).size(), 1u);
  EXPECT_TRUE(Loaded());
  isp->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->word(0), 0x3000u);
}

// A .HEX data file is offered for conversion already when the chip is
// chosen; Auto then programs the converted image.
TEST_F(MdtConversion, SetUpOffersTheConversionAndAutoProgramsTheResult) {
  Modes("", "");
  MainForm->FileName = Data("PROG.HEX");
  Seat("MDT2005");
  auto* w = Parallel(Choose("MDT2005"));
  EXPECT_TRUE(dialogs.saw("“*.HEX”文件不能直接烧写!"));
  EXPECT_EQ(ConverterCalls(dir.path()).size(), 2u);
  EXPECT_EQ(MainForm->FileName, data.path() + "/PROG.BIN");
  EXPECT_EQ(FileWin->EndAddress, 0x3FF);
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "正常结束");
  for (int n = 0; n < 512; ++n) ASSERT_EQ(chip->word(n), 0x3000u + unsigned(n)) << n;
}

// ".MDT": nine characters from TMdt20xx, eight from TMdt2051x, nothing
// after them, each read back only by its own window: the other's file (its
// Sec byte above all) leaves a window's options as the form has them.
TEST_F(MdtWindows, TheMdtSideFileRoundTripsWithNineAndEightCharacters) {
  const std::string side = family::SideFileName(MainForm->FileName, ".MDT");
  Mdt2051x = new TMdt2051x(nullptr);
  const bool secDefault = Mdt2051x->CheckBox1->isChecked();
  const int oscillatorDefault = Mdt2051x->RadioGroup1->ItemIndex();
  Mdt20xx = new TMdt20xx(nullptr);
  const bool sec20xxDefault = Mdt20xx->CheckBox1->isChecked();
  const int oscillator20xxDefault = Mdt20xx->RadioGroup1->ItemIndex();
  DeleteWindows();
  Seat("MDT2005");
  auto* w = static_cast<TMdt20xx*>(Choose("MDT2005"));
  Tick(w->CheckBox1, true);
  Tick(w->CheckBox2, false);
  w->RadioGroup1->SetItemIndex(3);
  w->RadioGroup2->SetItemIndex(2);
  w->Edit1->setText("ab");
  w->close();
  EXPECT_EQ(FileBytes(side), std::string("10032ab\0\0", 9));
  EXPECT_TRUE(SuppliesOff());
  DeleteWindows();
  Mdt20xx = new TMdt20xx(nullptr);
  EXPECT_TRUE(Mdt20xx->CheckBox1->isChecked());
  EXPECT_FALSE(Mdt20xx->CheckBox2->isChecked());
  EXPECT_EQ(Mdt20xx->RadioGroup1->ItemIndex(), 3);
  EXPECT_EQ(Mdt20xx->RadioGroup2->ItemIndex(), 2);
  EXPECT_EQ(Mdt20xx->Edit1->text(), "ffff");  // the user ID is not read back
  Mdt2051x = new TMdt2051x(nullptr);
  EXPECT_EQ(Mdt2051x->CheckBox1->isChecked(), secDefault);
  EXPECT_EQ(Mdt2051x->RadioGroup1->ItemIndex(), oscillatorDefault);
  // Closing leaves the 20xx's file alone and says so.
  Mdt2051x->close();
  EXPECT_EQ(FileBytes(side), std::string("10032ab\0\0", 9));
  EXPECT_NE(Mdt2051x->StatusText().find(".MDT"), std::string::npos) << Mdt2051x->StatusText();

  // Its own eight characters.
  std::filesystem::remove(side);
  Mdt2051x->RadioGroup1->SetItemIndex(-1);
  Mdt2051x->Edit1->setText("12345");
  Mdt2051x->close();
  // Sec, WDT twice, the oscillator item (none: '/'), four ID characters.
  const char sec = Mdt2051x->CheckBox1->isChecked() ? '1' : '0';
  const char wdt = Mdt2051x->CheckBox2->isChecked() ? '1' : '0';
  EXPECT_EQ(FileBytes(side), (std::string{sec, wdt, wdt} + "/1234"));
  DeleteWindows();
  Mdt2051x = new TMdt2051x(nullptr);
  EXPECT_EQ(Mdt2051x->RadioGroup1->ItemIndex(), -1);
  // A short file, or an item beyond the groups: not the layout.
  std::ofstream(side, std::ios::binary) << "0109";
  DeleteWindows();
  Mdt20xx = new TMdt20xx(nullptr);
  EXPECT_EQ(Mdt20xx->CheckBox1->isChecked(), sec20xxDefault);
  EXPECT_EQ(Mdt20xx->RadioGroup1->ItemIndex(), oscillator20xxDefault);
}

// The programming pulse of each half is the write-speed control's: "3 ms"
// three OpWait1ms, "烧写速度6mS" six.
TEST_F(MdtWindows, TheWriteSpeedIsThePulseOfEveryHalf) {
  const struct {
    const char* model;
    int words;
    std::function<void(TProfiledWindow*)> set;
    int ms;
  } cases[] = {
      {"MDT2005", 512, [](TProfiledWindow* w) { static_cast<TMdt20xx*>(w)->RadioGroup3->SetItemIndex(2); }, 3},
      {"MDT2051", 1024, [](TProfiledWindow* w) { static_cast<TMdt2051x*>(w)->Speed->setCurrentIndex(1); }, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.model);
    auto* w = Parallel(Choose(c.model));
    c.set(w);
    FillWords(c.words, 4);
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0);
    ASSERT_EQ(chip->strobesNs().size(), size_t(2 * c.words));
    for (uint64_t ns : chip->strobesNs()) {
      EXPECT_GE(ns, uint64_t(c.ms) * 1000000);
      EXPECT_LT(ns, uint64_t(c.ms) * 1000000 + 100000);
    }
  }
}

// Reading names the data file ".BIN" (nothing written); a write then takes
// it without a question. The configuration read shows the chip's word; the
// 2051 keeps PRD and PUT.
TEST_F(MdtWindows, ReadNamesTheDataFileBinAndReadConfigShowsTheChipsWord) {
  Seat("MDT2051");
  auto* w = static_cast<TMdt2051x*>(Choose("MDT2051"));
  MainForm->FileName = dir.path() + "/prog.hex";
  chip->setWord(1023, 0x1234);
  w->ReadToFileClick();
  EXPECT_EQ(MainForm->FileName, dir.path() + "/prog.BIN");
  EXPECT_FALSE(std::filesystem::exists(MainForm->FileName));
  EXPECT_EQ(BufferWordAt(1023), 0x1234);
  dialogs.clear();
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_TRUE(dialogs.shown.empty());

  w->CheckBox4->setChecked(true);
  chip->setConfig(0, 0x159A);  // RC, WDT 1, PED 1, Sec 1
  w->RdConfigClick();
  EXPECT_EQ(w->StatusText(), "Config = 159a");
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 3);
  EXPECT_FALSE(w->CheckBox2->isChecked());
  EXPECT_FALSE(w->CheckBox3->isChecked());
  EXPECT_TRUE(w->CheckBox1->isChecked());
  EXPECT_TRUE(w->CheckBox4->isChecked());
  EXPECT_EQ(w->ConfigWord(), 0x1D9Au);  // PRD ticked (1), PUT unticked (2): 3 in bits 10-11

  Seat("MDT10P73");
  auto* isp = Isp(Choose("MDT10P73"));
  chip->setConfig(0, 0x1A55);  // HF, PRD 1, PUT 1, WDT 2, PED 2, Sec bit 13 clear
  isp->Button2Click();
  EXPECT_EQ(isp->StatusText(), "Option = 1a55");
  EXPECT_EQ(isp->RadioGroup1->ItemIndex(), 2);
  for (QCheckBox* box : {isp->CheckBox1, isp->CheckBox2, isp->CheckBox3, isp->CheckBox4, isp->CheckBox5})
    EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
}

// The in-system windows: "cfg=" picks the option boxes' captions, "len="
// the size; each row draws its placement but the 10P74's.
TEST_F(MdtWindows, CaptionSetsLengthAndPlacementFollowTheDeviceList) {
  std::vector<std::vector<int>> drawn;
  const family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showSocket = [&](int row, int pins, int ignored, int pinOne) { drawn.push_back({row, pins, ignored, pinOne}); };
  family::SetHost(spy);
  Seat("MDT10P55");
  auto* w = Isp(Choose("MDT10P55-C1"));
  EXPECT_FALSE(w->RadioGroup1->isVisibleTo(w));
  for (QCheckBox* box : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4}) {
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->text(), "-");
  }
  EXPECT_TRUE(w->CheckBox5->isEnabled());
  EXPECT_EQ(w->CheckBox5->text(), "加密位(Sec)");
  EXPECT_EQ(w->ComposeConfig() & 0xF, 0xFu);
  Choose("MDT10P43");
  EXPECT_TRUE(w->RadioGroup1->isVisibleTo(w));
  EXPECT_EQ(w->CheckBox1->text(), "电源范围控制(PRD)");
  Choose("MDT10P73-512");
  EXPECT_EQ(FileWin->EndAddress, 0x3FF);
  Choose("MDT10P73");
  EXPECT_EQ(FileWin->EndAddress, 0x1FFF);
  family::SetHost(host);
  EXPECT_EQ(drawn, (std::vector<std::vector<int>>{{10, 14, 0, 1}, {12, 18, 0, 0}, {7, 28, 0, 0}, {7, 28, 0, 0}}));
}

// The in-system write flushes every 16 words and reads back a block of 32
// words a transfer: 4096 words take 224 + 112 more transfers than 512.
TEST_F(MdtWindows, TheInSystemWriteFlushesEverySixteenWords) {
  std::vector<uint64_t> transfers;
  for (const char* model : {"MDT10P73-512", "MDT10P73"}) {
    Seat("MDT10P73");
    auto* w = Isp(Choose(model));
    FillWords(4096, 6);
    const uint64_t before = p().counters().writeTransfers;
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0);
    transfers.push_back(p().counters().writeTransfers - before);
  }
  EXPECT_EQ(transfers[1] - transfers[0], (4096u - 512u) / 16u + (4096u - 512u) / 32u);
}

// Mass production: the 28-pin rows wait for each chip and repeat; the
// 18-pin rows run one pass.
TEST_F(MdtWindows, MassProductionRepeatsOnlyOnTheTwentyEightPinRows) {
  Setting1->CheckBox3->setChecked(true);
  int waits = 0;
  lnk::SetMassProductionWait([&](int gnd, int, int, uint64_t) {
    EXPECT_EQ(gnd, 10);
    if (++waits > 3) return 0;
    Seat("MDT2020");
    return 1;
  });
  for (const char* model : {"MDT2005", "MDT2020"}) {
    SCOPED_TRACE(model);
    Seat(model);
    auto* w = Parallel(Choose(model));
    FillWords(model == std::string("MDT2005") ? 512 : 2048, 8);
    waits = 0;
    const int before = Passes();
    w->Button2Click();
    EXPECT_EQ(Passes() - before, model == std::string("MDT2005") ? 1 : 3);
    EXPECT_EQ(waits, model == std::string("MDT2005") ? 0 : 4);
  }
  lnk::SetMassProductionWait(nullptr);
  Setting1->CheckBox3->setChecked(false);
}

}  // namespace mdt_windows
}  // namespace
