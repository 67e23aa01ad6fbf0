// The side files beside the data file, over every window that keeps one:
// each kind (".CON" in its three layouts, ".fee", ".c48" of each form,
// ".EMC", ".MDT", ".cfg") under every window that uses its name. A window
// writes the layout's bytes first (a ".c48" its form line and bytes), and
// where several windows share the layout its class on a line after them;
// its own file, the layout's bytes alone and the previous version's file
// (the class in front) fill its boxes, and closing writes the file back in
// the layout's order. The file of any other window of that extension (of
// its own layout too: the same bytes mean other bits there), a short file,
// a long file, a folder and a pipe of that name leave the boxes as the form
// has them (no protection ticked from them) and survive the window's
// closing, which says so in the status line. A file without its writer's
// name never ticks a protection box.
#include <sys/stat.h>

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "families/avr/AvrEngine.h"
#include "families/avr/ui/Atmega161.h"
#include "families/common/SideFile.h"
#include "families/mcs51/Lp76x.h"
#include "families/mcs51/ui/Phi87lp.h"
#include "families/mcu_other/MdtConfig.h"
#include "families/mcu_other/ui/Em78Windows.h"
#include "families/mcu_other/ui/MdtWindows.h"
#include "families/pic/ConfigWord.h"
#include "families/pic/ui/BaselineWindows.h"
#include "families/pic/ui/FixedWindows.h"
#include "families/pic/ui/ListWindows.h"
#include "families/pic/ui/P16c8x.h"
#include "families/pic/ui/P17Window.h"
#include "families/pic/ui/Pic18Windows.h"
#include "families/pic/ui/Pic30Window.h"
#include "platform/FileRead.h"
#include "support/TempDir.h"
#include "support/WindowBench.h"

namespace {

namespace fs = std::filesystem;

// One window that keeps a side file.
struct SideWindow {
  const char* cls;
  const char* extension;
  // The layout's name (a ".c48" form's name).
  const char* layout;
  std::function<TProfiledWindow*()> make;
  // Makes the window's state differ from the form's, without a protection
  // box (a file of an unknown writer would not tick it).
  std::function<void(TProfiledWindow*)> change;
  // What the file sets in the window beyond its options (nothing: the
  // options alone).
  std::function<std::string(TProfiledWindow*)> extra = nullptr;
  bool reads = true;  // the window reads its file back when it is made
};

template <class W>
std::function<TProfiledWindow*()> Make() {
  return [] { return new W(nullptr); };
}

// The options' values changed by `set`.
std::function<void(TProfiledWindow*)> Options(std::function<void(family::Options&)> set) {
  return [set](TProfiledWindow* w) {
    family::Options o = w->CurrentOptions();
    set(o);
    w->ShowOptions(o);
  };
}

// The box-form windows: the watchdog box, another oscillator item.
const auto kBoxes = Options([](family::Options& o) {
  o.Set(pic::option::kConfig, o.Get(pic::option::kConfig) ^ 0b010);
  o.Set(pic::option::kOscillator, 2);
});
// The word-form windows: one box a bit of the word (an oscillator bit, the
// watchdog and power-up timer in every caption table).
const auto kWord = Options([](family::Options& o) { o.Set(pic::option::kConfig, 0x000D); });

std::string Hex(std::span<const uint8_t> bytes) {
  std::ostringstream s;
  for (uint8_t b : bytes) s << std::hex << int(b) << ',';
  return s.str();
}

std::vector<SideWindow> Windows() {
  using pic::option::kConfig;
  return {
      {"TP16c8x", ".CON", "box", Make<TP16c8x>(), kBoxes},
      {"TP16f87x", ".CON", "box", Make<TP16f87x>(), kBoxes},
      {"TP16f628x", ".CON", "box", Make<TP16f628x>(), kBoxes},
      {"TP16f7x1", ".CON", "box", Make<TP16f7x1>(), kBoxes},
      {"TP16c6x", ".CON", "box", Make<TP16c6x>(), kBoxes},
      {"TP16c54x", ".CON", "box", Make<TP16c54x>(), kBoxes},
      {"TP16c57x", ".CON", "box", Make<TP16c57x>(), kBoxes},
      {"TP12c508x", ".CON", "box", Make<TP12c508x>(), kBoxes},
      {"TP12f508x", ".CON", "box", Make<TP12f508x>(), kBoxes},
      {"TP16c505x", ".CON", "seven boxes", Make<TP16c505x>(),
       Options([](family::Options& o) { o.Set(kConfig, 0b0001011); })},
      {"TP16f87xa1", ".CON", "word", Make<TP16f87xa1>(), kWord},
      {"TP16f628a1", ".CON", "word", Make<TP16f628a1>(), kWord},
      {"TP12f16f6xx1", ".CON", "word", Make<TP12f16f6xx1>(), kWord},
      {"TP16fx", ".CON", "word", Make<TP16fx>(), kWord},
      {"TP12fxxx", ".CON", "word", Make<TP12fxxx>(), kWord},
      {"TP16f630x", ".CON", "word", Make<TP16f630x>(), kWord},
      {"TP16f882n", ".CON", "word", Make<TP16f882n>(),
       [](TProfiledWindow* w) { static_cast<TP16f882n*>(w)->SavedConfig = 0x2FDA; },
       [](TProfiledWindow* w) { return std::to_string(static_cast<TP16f882n*>(w)->SavedConfig); }},
      {"TP16f5x", ".CON", "word", Make<TP16f5x>(), kBoxes, nullptr, false},
      {"TP16fEEx", ".fee", "word", Make<TP16fEEx>(), kWord},
      {"TP16cxxx1", ".c48", "P16cxxx1", Make<TP16cxxx1>(), Options([](family::Options& o) { o.Set(kConfig, 0x0F0F); })},
      {"TP18fxx2", ".c48", "P18fxx2", Make<TP18fxx2>(),
       [](TProfiledWindow* w) { static_cast<TPic18Window*>(w)->ConfigBuffer[0] = 0x5A; },
       [](TProfiledWindow* w) { return Hex(std::span(static_cast<TPic18Window*>(w)->ConfigBuffer).first(16)); }},
      {"TP18f2xxx4xxx", ".c48", "P18f2xxx4xxx", Make<TP18f2xxx4xxx>(),
       [](TProfiledWindow* w) { static_cast<TPic18Window*>(w)->ConfigBuffer[15] = 0x00; },
       [](TProfiledWindow* w) { return Hex(std::span(static_cast<TPic18Window*>(w)->ConfigBuffer).first(16)); }},
      {"TP18cxxx", ".c48", "P18cxxx", Make<TP18cxxx>(),
       [](TProfiledWindow* w) { static_cast<TPic18Window*>(w)->ConfigBuffer[1] = 0x0A; },
       [](TProfiledWindow* w) { return Hex(std::span(static_cast<TPic18Window*>(w)->ConfigBuffer).first(16)); }},
      {"TPic30fx", ".c48", "Pic30fx", Make<TPic30fx>(),
       [](TProfiledWindow* w) { static_cast<TPic30fx*>(w)->ConfigBuffer[0] = 0x12; }, nullptr, false},
      {"TP17c4x", ".c48", "P17c4x", Make<TP17c4x>(),
       [](TProfiledWindow* w) {
         for (int n : {1, 4}) static_cast<TP17c4x*>(w)->Box(n)->setChecked(!static_cast<TP17c4x*>(w)->Box(n)->isChecked());
       },
       [](TProfiledWindow* w) {
         std::string s;
         for (int n = 1; n <= 8; ++n) s += static_cast<TP17c4x*>(w)->Box(n)->isChecked() ? '1' : '0';
         return s;
       }},
      {"TEm78p458x", ".c48", "Em78p458x", Make<TEm78p458x>(),
       [](TProfiledWindow* w) { static_cast<TEm78Window*>(w)->ShowConfig(0xFFFF0F00); },
       [](TProfiledWindow* w) { return std::to_string(static_cast<TEm78Window*>(w)->ConfigWord()); }},
      {"TAtmega162x", ".c48", "Atmega162x", Make<TAtmega162x>(),
       Options([](family::Options& o) { o.Set(avr::kGrid, 0x12345678); })},
      {"TEm78p156", ".EMC", "word", Make<TEm78p156>(),
       [](TProfiledWindow* w) { static_cast<TEm78Window*>(w)->ShowConfig(0x0A5A); },
       [](TProfiledWindow* w) { return std::to_string(static_cast<TEm78Window*>(w)->ConfigWord()); }},
      {"TEm78p447", ".EMC", "word", Make<TEm78p447>(),
       [](TProfiledWindow* w) { static_cast<TEm78Window*>(w)->ShowConfig(0x0A5A); },
       [](TProfiledWindow* w) { return std::to_string(static_cast<TEm78Window*>(w)->ConfigWord()); }},
      {"TEm78p451x", ".EMC", "word", Make<TEm78p451x>(),
       [](TProfiledWindow* w) { static_cast<TEm78Window*>(w)->ShowConfig(0x0A5A); },
       [](TProfiledWindow* w) { return std::to_string(static_cast<TEm78Window*>(w)->ConfigWord()); }},
      {"TEm78p153x", ".EMC", "word", Make<TEm78p153x>(),
       [](TProfiledWindow* w) { static_cast<TEm78Window*>(w)->ShowConfig(0x0A5A); }, nullptr, false},
      {"TMdt20xx", ".MDT", "nine", Make<TMdt20xx>(), Options([](family::Options& o) {
         o.Set(mcu_other::kMdtBoxes, o.Get(mcu_other::kMdtBoxes) ^ 1);
         o.Set(mcu_other::kMdtOscillator, 2);
       })},
      {"TMdt2051x", ".MDT", "eight", Make<TMdt2051x>(), Options([](family::Options& o) {
         o.Set(mcu_other::kMdtBoxes, o.Get(mcu_other::kMdtBoxes) ^ 1);
         o.Set(mcu_other::kMdtOscillator, 1);
       })},
      {"TPhi87lpx", ".cfg", "word", Make<TPhi87lpx>(),
       Options([](family::Options& o) { mcs51::ShowLp76xConfig(0x2B5A, o); })},
  };
}

// The window's state: its options' values and what the file sets beyond them.
std::string State(const SideWindow& s, TProfiledWindow* w) {
  std::ostringstream out;
  for (const auto& [name, value] : w->CurrentOptions().values) out << name << '=' << value << ';';
  if (s.extra) out << s.extra(w);
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string FileBytes(const std::string& path) {
  std::string text;
  platform::ReadFile(path, 1 << 16, text);
  return text;
}

// The module alone: the exact layout, text mode both ways, the owner line,
// and a write that leaves no temporary file.
TEST(SideFile, ReadsOnlyTheExactLayoutAndWritesThroughATemporaryFile) {
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/job.hex";
  const family::SideFileFormat word = {.extension = ".CON", .mode = family::SideFileMode::Text,
                                       .body = family::Repeat(family::ByteSet::Any(), 2)};
  const family::SideFileFormat grid = family::C48Format("Form1", 3);
  struct Case {
    const family::SideFileFormat* format;
    std::string file;
    std::optional<std::vector<uint8_t>> body;
  };
  const std::vector<Case> cases = {
      {&word, std::string("\x1A\x3F", 2), std::vector<uint8_t>{0x1A, 0x3F}},  // 1Ah does not end the file
      {&word, std::string("\r\n\x3F", 3), std::vector<uint8_t>{0x0A, 0x3F}},  // CR LF is one 0Ah
      {&word, std::string("\r\x3F", 2), std::vector<uint8_t>{0x0D, 0x3F}},     // a lone CR stays
      {&word, std::string("\x3F", 1), std::nullopt},
      {&word, std::string("\x3F\x0A\x0A", 3), std::nullopt},
      {&grid, "Form1\r\n" + std::string("\x01\x00\x01", 3), std::vector<uint8_t>{1, 0, 1}},
      {&grid, "Form1\n" + std::string("\x01\x00\x01", 3), std::vector<uint8_t>{1, 0, 1}},
      {&grid, "Form12\r\n" + std::string("\x01\x00\x01", 3), std::nullopt},   // another form
      {&grid, "Form\r\n" + std::string("\x01\x00\x01", 3), std::nullopt},
      {&grid, "Form1\r\n" + std::string("\x01\x00\x02", 3), std::nullopt},    // a value the grid has not
  };
  for (const Case& c : cases) {
    const std::string path = family::SideFileName(data, c.format->extension);
    WriteFile(path, c.file);
    EXPECT_EQ(family::ReadOwnSideFile(data, *c.format), c.body) << testing::PrintToString(c.file);
    fs::remove(path);
  }
  // Written only over an absent or own file; nothing beside it stays.
  const std::vector<uint8_t> body = {0x0A, 0x1A};
  EXPECT_EQ(family::WriteSideFile(data, word, body), family::SideFileWrite::Written);
  EXPECT_EQ(FileBytes(dir.path() + "/job.CON"), std::string("\r\n\x1A", 3));
  EXPECT_EQ(family::ReadOwnSideFile(data, word), body);
  EXPECT_EQ(family::WriteSideFile(data, grid, std::vector<uint8_t>{1, 1, 1}), family::SideFileWrite::Written);
  EXPECT_EQ(family::WriteSideFile(data, family::C48Format("Other", 3), std::vector<uint8_t>{0, 0, 0}), family::SideFileWrite::Foreign);
  EXPECT_EQ(family::ReadOwnSideFile(data, grid), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(family::WriteSideFile("", word, body), family::SideFileWrite::NoDataFile);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2u) << "a temporary file left";
}

// The layout's bytes first, the writing window's name on a line after
// them. A file with another window's name is foreign; the bytes alone (an
// earlier version's file, another tool's) are the window's, but what their
// unknown writer may not set goes; the previous version's file (the name in
// front) is its own window's and is written back in the layout's order.
TEST(SideFile, TheLayoutsBytesComeFirstAndTheWritersNameAfterThem) {
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/job.hex", path = dir.path() + "/job.CON";
  const auto format = [](const char* window) {
    return family::SideFileFormat{.extension = ".CON", .mode = family::SideFileMode::Text, .owner = window,
                                  .formerOwner = window, .body = family::Repeat(family::ByteSet::Any(), 2),
                                  .unknownWriter = [](std::vector<uint8_t>& b) { b[1] |= 0x01; }};
  };
  const std::vector<uint8_t> body = {0x0A, 0x80};
  ASSERT_EQ(family::WriteSideFile(data, format("TA"), body), family::SideFileWrite::Written);
  const std::string own = std::string("\r\n\x80", 3) + "\r\nTA\r\n";
  EXPECT_EQ(FileBytes(path), own);
  struct Case {
    const char* what;
    std::string file;
    std::optional<std::vector<uint8_t>> body;  // as window TA takes it
    bool unknown = false;
  };
  const std::vector<Case> cases = {
      {"its own", own, body},
      {"the bytes alone", std::string("\x12\x80", 2), std::vector<uint8_t>{0x12, 0x81}, true},
      {"the previous version's", "TA\r\n" + std::string("\x12\x80", 2), std::vector<uint8_t>{0x12, 0x80}},
      {"another window's", std::string("\x12\x80", 2) + "\r\nTB\r\n", std::nullopt},
      {"another window's of the previous version", "TB\r\n" + std::string("\x12\x80", 2), std::nullopt},
      {"a name without its line end", std::string("\x12\x80", 2) + "\r\nTA", std::nullopt},
      {"a longer name", std::string("\x12\x80", 2) + "\r\nTAB\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, c.file);
    const family::SideFileRead r = family::ReadSideFile(path, format("TA"));
    EXPECT_EQ(r.state, c.body ? family::SideFileState::Own : family::SideFileState::Foreign);
    if (c.body) EXPECT_EQ(r.body, *c.body);
    EXPECT_EQ(r.writerUnknown, c.unknown);
    std::string note = "x";
    EXPECT_EQ(family::ReadOwnSideFile(data, format("TA"), note), c.body);
    EXPECT_EQ(note, c.body ? "" : family::SideFileIgnoredText(path));
    // Closing writes over the window's own file in the layout's order and
    // leaves any other alone.
    EXPECT_EQ(family::WriteSideFile(data, format("TA"), body),
              c.body ? family::SideFileWrite::Written : family::SideFileWrite::Foreign);
    EXPECT_EQ(FileBytes(path), c.body ? own : c.file);
  }
  // No file: nothing to say.
  std::string note = "x";
  EXPECT_EQ(family::ReadOwnSideFile(dir.path() + "/none.hex", format("TA"), note), std::nullopt);
  EXPECT_EQ(note, "");
}

class SideFiles : public testsupport::WindowBench {
 protected:
  SideFiles() : WindowBench("") {}

  // A fresh data file name of its own for each case.
  std::string NewDataFile() {
    const std::string folder = dir.path() + "/case" + std::to_string(++cases_);
    fs::create_directories(folder);
    MainForm->FileName = folder + "/job.hex";
    return MainForm->FileName;
  }
  std::string SidePath(const SideWindow& s) { return family::SideFileName(MainForm->FileName, s.extension); }
  // The window's own file as it writes it from its changed state.
  std::string OwnFile(const SideWindow& s) {
    std::unique_ptr<TProfiledWindow> w(s.make());
    s.change(w.get());
    w->close();
    return FileBytes(SidePath(s));
  }

 private:
  int cases_ = 0;
};

TEST_F(SideFiles, EachWindowTakesOnlyItsOwnFileAndLeavesEveryOtherOne) {
  const std::vector<SideWindow> windows = Windows();
  for (const SideWindow& s : windows) {
    SCOPED_TRACE(s.cls);
    NewDataFile();
    std::string defaults;
    {
      std::unique_ptr<TProfiledWindow> w(s.make());
      defaults = State(s, w.get());
    }
    // Its own file: written when there is none, read back when made.
    std::string changed;
    {
      std::unique_ptr<TProfiledWindow> w(s.make());
      s.change(w.get());
      changed = State(s, w.get());
      if (s.reads) ASSERT_NE(changed, defaults) << "the change changes nothing";
      w->close();
    }
    const std::string own = FileBytes(SidePath(s));
    ASSERT_FALSE(own.empty()) << "nothing written";
    if (s.reads) {
      std::unique_ptr<TProfiledWindow> w(s.make());
      EXPECT_EQ(State(s, w.get()), changed) << "the own file does not fill the boxes";
      w->close();  // over its own file: written again
      EXPECT_EQ(FileBytes(SidePath(s)), own);
    }
    // The layout's bytes first: the class follows them where windows share
    // the extension's layout; a ".c48" starts with its form line.
    const std::string ext = s.extension;
    const bool text = ext == ".CON" || ext == ".fee" || ext == ".c48";
    const std::string end = text ? "\r\n" : "\n";
    const bool named = ext == ".CON" || ext == ".EMC";
    const std::string tag = named ? end + s.cls + end : std::string();
    ASSERT_GT(own.size(), tag.size());
    ASSERT_EQ(own.substr(own.size() - tag.size()), tag) << testing::PrintToString(own);
    const std::string layout = own.substr(0, own.size() - tag.size());
    if (ext == ".c48") EXPECT_EQ(layout.substr(0, std::string(s.layout).size() + 2), std::string(s.layout) + end);
    const std::map<std::string, size_t> sizes = {{"box", 8}, {"seven boxes", 11}, {"word", 2}, {"nine", 9}, {"eight", 8}};
    if (sizes.count(s.layout))
      EXPECT_EQ(text ? family::DecodeText(layout).size() : layout.size(), sizes.at(s.layout)) << testing::PrintToString(own);

    // The layout's bytes alone (an earlier version's, another tool's) and
    // the previous version's file (the class in front of the bytes) are the
    // window's: they fill its boxes, and closing writes its own file.
    struct Older {
      const char* what;
      std::string file;
    };
    std::vector<Older> older = {{"the layout's bytes alone", layout}};
    if (ext != ".c48") older.push_back({"the previous version's", s.cls + end + layout});
    for (const Older& o : older) {
      if (!s.reads) break;
      SCOPED_TRACE(o.what);
      NewDataFile();
      WriteFile(SidePath(s), o.file);
      std::unique_ptr<TProfiledWindow> w(s.make());
      EXPECT_EQ(State(s, w.get()), changed);
      EXPECT_EQ(w->StatusText().find("不是本窗口"), std::string::npos) << w->StatusText();
      w->close();
      EXPECT_EQ(FileBytes(SidePath(s)), own);
    }

    // What is not its own, under its name.
    struct Other {
      std::string name;
      std::function<void(const std::string& path)> place;
    };
    std::vector<Other> others = {
        {"short", [&](const std::string& p) { WriteFile(p, own.substr(0, own.size() - 1)); }},
        {"long", [&](const std::string& p) { WriteFile(p, own + "x"); }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const SideWindow& writer : windows) {
      if (std::string(writer.extension) != s.extension || std::string(writer.cls) == s.cls) continue;
      others.push_back({std::string(writer.cls) + "'s file", [&, writer](const std::string&) { OwnFile(writer); }});
    }
    for (const Other& o : others) {
      SCOPED_TRACE(o.name);
      NewDataFile();
      const std::string path = SidePath(s);
      o.place(path);
      const bool isFile = fs::is_regular_file(path);
      const std::string before = isFile ? FileBytes(path) : std::string();
      std::unique_ptr<TProfiledWindow> w(s.make());
      EXPECT_EQ(State(s, w.get()), defaults) << "a foreign file fills boxes";
      s.change(w.get());
      w->close();
      EXPECT_EQ(w->StatusText(), family::SideFileLeftAloneText(path));
      struct stat st {};
      ASSERT_EQ(::lstat(path.c_str(), &st), 0);
      if (o.name == "folder") EXPECT_TRUE(S_ISDIR(st.st_mode));
      if (o.name == "pipe") EXPECT_TRUE(S_ISFIFO(st.st_mode));
      if (isFile) EXPECT_EQ(FileBytes(path), before) << "a foreign file replaced";
    }
  }
}

// The layout's bytes alone, every bit programmed (every box ticked): the
// file does not name its writer, so the window takes it but for its
// protection boxes (the bits the parts' datasheets give as code, data or
// write protection); the other boxes show the file was taken.
TEST_F(SideFiles, AFileWithoutItsWritersNameTicksNoProtectionBox) {
  using pic::option::kConfig;
  const auto boxes = [](TProfiledWindow* w) { return w->CurrentOptions().Get(kConfig); };
  struct Case {
    const char* cls;
    const char* extension;
    std::string file;
    std::function<TProfiledWindow*()> make;
    std::function<int64_t(TProfiledWindow*)> ticked;  // bit i: box or bit i ticked
    int64_t protection;                               // none of them ticked
    int64_t taken;                                    // all of them ticked
  };
  const std::string all0("\x00\x00", 2);
  const auto emc = [](TProfiledWindow* w) { return int64_t(~static_cast<TEm78Window*>(w)->ConfigWord() & 0x1FFF); };
  const std::vector<Case> cases = {
      // PIC12F629/675: CP bit 7, CPD bit 8.
      {"TP12fxxx", ".CON", all0, Make<TP12fxxx>(), boxes, 0x0180, 0x007F},
      // PIC16F630/676 likewise.
      {"TP16f630x", ".CON", all0, Make<TP16f630x>(), boxes, 0x0180, 0x007F},
      // PIC16F627A/628A/648A: CP bit 13, CPD bit 8.
      {"TP16f628a1", ".CON", all0, Make<TP16f628a1>(), boxes, 0x2100, 0x00FF},
      // PIC12F6xx/16F6xx: CP bit 7 and CPD bit 8 (PIC12F629), CP bit 6 and
      // CPD bit 7 (PIC12F683, PIC16F684, PIC16F688).
      {"TP12f16f6xx1", ".CON", all0, Make<TP12f16f6xx1>(), boxes, 0x01C0, 0x003F},
      // PIC16F87xA: CP bit 13, CPD bit 8, WRT1:WRT0 bits 10-9.
      {"TP16f87xa1", ".CON", all0, Make<TP16f87xa1>(), boxes, 0x2700, 0x000F},
      // The EM78P156/447/451 word: "加密位PTB" bit 9 (a ticked box is a 0).
      {"TEm78p156", ".EMC", all0, Make<TEm78p156>(), emc, 0x0200, 0x0C00},
      {"TEm78p447", ".EMC", all0, Make<TEm78p447>(), emc, 0x0200, 0x0C00},
      {"TEm78p451x", ".EMC", all0, Make<TEm78p451x>(), emc, 0x0200, 0x0C00},
      // The box form: box 1 "加密位（Sec）", box 2 the watchdog.
      {"TP16c8x", ".CON", "1111" + std::string(4, '\0'), Make<TP16c8x>(), boxes, 0b001, 0b010},
      {"TP12c508x", ".CON", "1111" + std::string(4, '\0'), Make<TP12c508x>(), boxes, 0b001, 0b010},
      // The PIC16C505: boxes 5 "CP 加密" and 7 "CP (Bit6-11)".
      {"TP16c505x", ".CON", "1111111" + std::string(4, '\0'), Make<TP16c505x>(), boxes, 0b1010000, 0b0101111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    NewDataFile();
    WriteFile(family::SideFileName(MainForm->FileName, c.extension), c.file);
    std::unique_ptr<TProfiledWindow> w(c.make());
    const int64_t ticked = c.ticked(w.get());
    EXPECT_EQ(ticked & c.protection, 0) << std::hex << ticked;
    EXPECT_EQ(ticked & c.taken, c.taken) << std::hex << ticked;
  }
}

}  // namespace
