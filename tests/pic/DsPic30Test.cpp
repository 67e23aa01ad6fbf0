// The dsPIC30F window: the serial programs, the row capture and the names
// of the configuration grid; the HEX window reader; end to end on the
// simulated dsPIC30F2010 and dsPIC30F4013, strict: Auto with code, EEPROM
// and the seven registers, Read giving them back, the two file buttons,
// the executive test, and the failure table.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "buffer/HexFile.h"
#include "families/pic/Pic30Profile.h"
#include "families/pic/Pic30Serial.h"
#include "families/pic/ui/Pic30Window.h"
#include "link/ErrorFlag.h"
#include "link/Session.h"
#include "proto/Commands.h"
#include "platform/ui/Dialogs.h"
#include "sim/ChipCatalog.h"
#include "sim/DsPic30Chip.h"
#include "support/WindowBench.h"

namespace {
namespace ds_pic30 {

namespace s30 = pic::pic30;

family::Selection Select(int variant, std::string params) {
  family::Selection s;
  s.variant = variant;
  s.params = std::move(params);
  return s;
}

// ---- Tables -------------------------------------------------------------------------------

TEST(Pic30Tables, ConfigNameSets) {
  const auto name = [](int set, int reg, int bit) {
    return pic::Pic30ConfigBitNames(set)[size_t(reg * 16 + 15 - bit)];
  };
  EXPECT_EQ(name(0, 0, 15), "FCKSM1");
  EXPECT_EQ(name(0, 0, 0), "FPR0");
  EXPECT_EQ(name(0, 0, 10), "-");
  EXPECT_EQ(name(2, 0, 10), "FOSC2");
  EXPECT_EQ(name(0, 2, 15), "MCRREN");
  EXPECT_EQ(name(0, 2, 10), "PWMPIN");
  EXPECT_EQ(name(1, 2, 10), "-");
  EXPECT_EQ(name(1, 3, 8), "EBS-");
  EXPECT_EQ(name(1, 4, 0), "SWRP");
  EXPECT_EQ(name(0, 3, 8), "-");
  EXPECT_EQ(name(0, 5, 1), "GCP");
  EXPECT_EQ(name(0, 6, 14), "COE");
  EXPECT_EQ(pic::Pic30ConfigBitNames(3), pic::Pic30ConfigBitNames(1));
  for (int set : {4, 9}) {
    SCOPED_TRACE(set);
    for (const std::string& n : pic::Pic30ConfigBitNames(set)) EXPECT_EQ(n, "");
  }
  for (int set : {-1, 10, 11}) EXPECT_EQ(pic::Pic30ConfigBitNames(set), pic::Pic30ConfigBitNames(0));
  for (int set = 0; set < pic::kPic30ConfigSets; ++set) EXPECT_EQ(pic::Pic30ConfigBitNames(set).size(), 112u);
}

TEST(Pic30Tables, RowsFromTheListLine) {
  struct Case {
    int pkg;
    const char* image;
    int vpp, vcc, gnd;
    std::set<int> mask;
  };
  const std::vector<Case> cases = {
      {44, "pic30plcc44.bit", 22, 11, 10, {}}, {45, "pic30qfp44.bit", 22, 11, 10, {}},
      {40, "pic30dip40.bit", 1, 32, 31, {1, 26, 31, 32}}, {28, "pic30dip28.bit", 7, 26, 25, {7, 24, 25, 26}},
      {18, "pic30dip18.bit", 15, 25, 16, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pkg);
    const pic::Pic30Row r = pic::CapturePic30Row(Select(1, "fla=8192 ee=1024 pkg=" + std::to_string(c.pkg)));
    EXPECT_STREQ(r.image, c.image);
    EXPECT_EQ(std::vector<int>({r.vppPin, r.vccPin, r.gndPin}), std::vector<int>({c.vpp, c.vcc, c.gnd}));
    std::set<int> mask;
    for (int pin = 1; pin <= 64; ++pin)
      if ((r.mask >> (pin - 1)) & 1) mask.insert(pin);
    EXPECT_EQ(mask, c.mask);
    EXPECT_TRUE(sim::IsImageRegistered(c.image));
  }
  // fla= 2000h: code 0-3FFFh, EEPROM from 4000h, the hex window two bytes past it.
  const pic::Pic30Row r = pic::CapturePic30Row(Select(19, "fla=8192 ee=1024 pkg=28 cfg=11"));
  EXPECT_EQ(r.lastCode, 0x1FFF);
  EXPECT_EQ(r.eeBase(), 0x4000);
  EXPECT_EQ(r.jobEnd(), 0x4000 + 1024 + 1);
  EXPECT_EQ(r.cfg, 0);
  EXPECT_EQ(s30::DataStart(1024), 0xFC00);
  EXPECT_TRUE(r.hasChip());
  EXPECT_EQ(pic::CapturePic30Row(Select(1, "fla=8192 pkg=28")).jobEnd(), 0x4001) << "without EEPROM";
  EXPECT_EQ(pic::CapturePic30Row(Select(1, "fla=8192 pkg=28 cfg=-1")).cfg, 0);
  EXPECT_FALSE(pic::CapturePic30Row(Select(1, "fla=8192")).hasChip()) << "Bad Package! refuses";
  EXPECT_FALSE(pic::CapturePic30Row(Select(1, "pkg=28")).hasChip());
  EXPECT_THROW(pic::CapturePic30Row(Select(20, "fla=8192 pkg=28")), std::out_of_range);
}

TEST(Pic30Tables, DeviceIdRuleAgainstTheModels) {
  // DEVID 0040h (dsPIC30F2010) and 00C0h (dsPIC30F4013): the PIC18 mask
  // keeps bits 5-7 of the low byte, which tells the two parts apart.
  const std::array<uint8_t, 4> d2010 = {0x40, 0x00}, d4013 = {0xC0, 0x00};
  EXPECT_TRUE(pic::Pic30IdMatches(0x40, 0x00, d2010));
  EXPECT_TRUE(pic::Pic30IdMatches(0xC0, 0x00, d4013));
  EXPECT_FALSE(pic::Pic30IdMatches(0xC0, 0x00, d2010));
  EXPECT_FALSE(pic::Pic30IdMatches(0x40, 0x01, d2010));
  EXPECT_TRUE(pic::Pic30IdMatches(0xFF, 0xFF, {0, 0}));
  EXPECT_TRUE(pic::Pic30IdMatches(0xFF, 0xFF, {1, 0}));
  for (const char* part : {"DSPIC30F2010", "DSPIC30F4013"}) {
    const sim::ChipEntry* e = sim::ChipCatalog::find(part);
    ASSERT_NE(e, nullptr);
    const std::string line = e->listings.at(0);
    unsigned a = 0, b = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find('#'), "#%x %x", &a, &b), 2);
    EXPECT_TRUE(pic::Pic30IdMatches(e->identity[0], e->identity[1], {uint8_t(a), uint8_t(b)})) << part;
  }
}

// ---- The serial programs -----------------------------------------------------------------

TEST(Pic30Serial, PackAndUnpackKeepEveryByteAndDropTheFourth) {
  std::array<uint8_t, 16> in;
  for (int i = 0; i < 16; ++i) in[size_t(i)] = uint8_t(0x11 * (i + 1) + 0x80 * (i % 4 == 2));
  const auto words = s30::PackInstructions(in);
  // The reply carries the six words low byte first.
  std::array<uint8_t, 12> reply;
  for (int w = 0; w < 6; ++w) {
    reply[size_t(2 * w)] = uint8_t(words[size_t(w)]);
    reply[size_t(2 * w + 1)] = uint8_t(words[size_t(w)] >> 8);
  }
  EXPECT_EQ(words[1], uint16_t(in[6] << 8 | in[2]));   // the high bytes of instructions 1 and 0
  EXPECT_EQ(words[4], uint16_t(in[14] << 8 | in[10])); // of instructions 3 and 2
  std::array<uint8_t, 16> out;
  out.fill(0x5A);
  s30::UnpackInstructions(reply, out);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[size_t(i)], i % 4 == 3 ? 0 : in[size_t(i)]) << i;
  // The fourth byte of an instruction is never sent.
  std::array<uint8_t, 128> row{}, other{};
  for (int i = 0; i < 128; ++i) row[size_t(i)] = other[size_t(i)] = uint8_t(i * 7);
  for (int i = 3; i < 128; i += 4) other[size_t(i)] = 0xFF;
  EXPECT_EQ(s30::WriteRow(0, row), s30::WriteRow(0, other));
}

// One SIX frame and one REGOUT as queued: ports 1, 3, 4, 5, the strobe
// on line 1 around port 0, and OpWaitShort after each frame on the Sarn
// and Pelt only.
TEST(Pic30Serial, FramesOnThePortsAndTheShortWaitOfTheLaterModels) {
  for (const ProgrammerModel model : {ModelDrux, ModelSarn, ModelPelt}) {
    SCOPED_TRACE(model);
    auto session = std::make_unique<lnk::Session>();
    session->model = model;
    lnk::Link link(*session);
    s30::Queue(link, {0xBA1B96, s30::kRegOut});
    const std::vector<uint8_t> queued(session->queue, session->queue + session->queueLength);
    const bool late = model != ModelDrux;
    std::vector<uint8_t> frame = {0x11, 0x00, 0x13, 0x96, 0x14, 0x1B, 0x15, 0xBA,
                                  0x0A, 0x12, 0x01, 0x10, 0x01, 0x0A, 0x12, 0x81};
    if (late) frame.push_back(OpWaitShort);
    std::vector<uint8_t> regout = {0x0A, 0x12, 0x03, 0x11, 0x01, 0x13, 0xFF, 0x14, 0xFF, 0x15, 0xFF,
                                   0x0A, 0x12, 0x01, 0x10, 0x01, 0x0A, 0x12, 0x81};
    if (late) regout.push_back(OpWaitShort);
    for (uint8_t b : {OpWaitShort, OpSample3, OpSample4, uint8_t(0x0A), uint8_t(0x12), uint8_t(0x83)}) regout.push_back(b);
    frame.insert(frame.end(), regout.begin(), regout.end());
    EXPECT_EQ(queued, frame);
  }
}

TEST(Pic30Serial, PointersTakeThePageFromTheHighBits) {
  EXPECT_EQ(s30::SetReadPointer(0x12344), (s30::Program{0x200010, 0x880190, 0x223446}));
  const s30::Program row = s30::WriteRow(0x10040, std::array<uint8_t, 128>{});
  EXPECT_EQ(std::vector<uint32_t>(row.begin(), row.begin() + 5),
            (std::vector<uint32_t>{0x24001A, 0x883B0A, 0x200010, 0x880190, 0x200407}));
  // Unlock, WR with its two waits, and the GOTO 100h at the end.
  const std::vector<uint32_t> tail(row.end() - 18, row.end());
  EXPECT_EQ(tail, (std::vector<uint32_t>{0x200558, 0x883B38, 0x200AA9, 0x883B39, 0xA8E761, 0, 0, 0, 0, s30::kWait1ms,
                                         s30::kWait1ms, 0xA9E761, 0, 0, 0, 0, 0x040100, 0}));
  EXPECT_EQ(s30::ReadDataStart(1024).back(), 0x2FC006u);
}

// ---- The HEX window reader ---------------------------------------------------------------

std::string Record(unsigned address, unsigned type, std::vector<uint8_t> data) {
  unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF) + type;
  char t[16];
  std::snprintf(t, sizeof t, ":%02X%04X%02X", unsigned(data.size()), address & 0xFFFF, type);
  std::string r = t;
  for (uint8_t b : data) {
    std::snprintf(t, sizeof t, "%02X", b);
    r += t;
    sum += b;
  }
  std::snprintf(t, sizeof t, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return r + t;
}

TEST(HexWindow, StoresOnlyTheWindowEachByteFromItsOwnPlace) {
  struct Case {
    const char* name;
    uint64_t first;
    std::string text;
    std::vector<uint8_t> expected;  // the 8-byte window afterwards (FFh before)
    size_t stored;
    std::string message;
  };
  const std::string f8 = Record(0, 4, {0x00, 0xF8}), end = Record(0, 1, {});
  const std::vector<Case> cases = {
      {"record below the window", 0xF80000, f8 + Record(0xFFFE, 0, {1, 2}) + end, {}, 0, ""},
      {"record running into it", 0xF7FFFC,
       Record(0, 4, {0x00, 0xF7}) + Record(0xFFFA, 0, {1, 2, 3, 4, 5, 6}) + end,
       {3, 4, 5, 6, 0xFF, 0xFF, 0xFF, 0xFF}, 4, ""},
      {"record past the window's last byte", 0xF80000, f8 + Record(6, 0, {0xA1, 0xA2, 0xA3}) + end,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xA1, 0xA2}, 2, ""},
      {"zero-length record ends the reading", 0xF80000, f8 + Record(0, 0, {9}) + Record(0, 0, {}) + Record(1, 0, {8}),
       {9}, 1, ""},
      {"type 05 stops with its record number", 0xF80000,
       f8 + Record(0, 0, {9}) + Record(0, 5, {0, 0, 0, 0}) + Record(1, 0, {8}), {9}, 1, "3行错误格式！"},
      {"segment base", 0xF80000, Record(0, 2, {0xF8, 0x00}) + Record(0, 0, {0x42}) + end, {}, 0, ""},
      {"a full window stops", 0xF80000, f8 + Record(0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}) + Record(0, 0, {7}),
       {1, 2, 3, 4, 5, 6, 7, 8}, 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, 8> window;
    window.fill(0xFF);
    std::vector<uint8_t> expected = c.expected;
    expected.resize(8, 0xFF);
    const buffer::HexWindowResult r = buffer::ReadIntelHexWindow(c.text, c.first, window);
    EXPECT_EQ(std::vector<uint8_t>(window.begin(), window.end()), expected);
    EXPECT_EQ(r.stored, c.stored);
    EXPECT_EQ(r.message, c.message);
  }
}

// ---- End to end ------------------------------------------------------------------------

const char* const kList =
    "MPU MICROCHIP dsPIC30F2010,PIC30F 1 #40 00 00 00 fla=8192 ee=1024 pkg=28 cfg=0\n"
    "MPU MICROCHIP dsPIC30F4013,PIC30F 2 #C0 00 00 00 fla=32768 ee=1024 pkg=40 cfg=2\n"
    "MPU MICROCHIP dsPIC30F2010 AS 4013,PIC30F 3 #C0 00 00 00 fla=8192 ee=1024 pkg=28 cfg=0\n"
    "MPU MICROCHIP dsPIC30F2010 NO PKG,PIC30F 4 #40 00 00 00 fla=8192 ee=1024 cfg=0\n";

class DsPic30 : public testsupport::WindowBench {
 public:
  DsPic30() : WindowBench(kList, {"pic30dip28", "pic30dip40"}) {}

  void SetUp() override {
    WindowBench::SetUp();
    p().setStrict(true);
    MainForm->FileName = dir.path() + "/prog.hex";
  }
  void TearDown() override {
    if (chip) EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    delete Pic30fx;
    WindowBench::TearDown();
  }
  sim::DsPic30Chip* Seat(const char* part, std::set<int> bent = {}) {
    seated = sim::ChipCatalog::seat(p(), part, {.bent = std::move(bent)});
    EXPECT_TRUE(seated) << part;
    chip = seated.as<sim::DsPic30Chip>();
    return chip;
  }
  TPic30fx* Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU
    TypeDlg->Radio1OnClick();
    PickInLists("MICROCHIP", model);
    return Pic30fx;
  }
  int Passes() const {
    const std::string t = MainForm->Edit1->text().toStdString();
    return t.empty() ? 0 : std::stoi(t);
  }
  bool SuppliesOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }
  void Tick(TPic30fx* w, std::set<std::string> boxes) {
    for (const char* b : {"CheckBoxErase", "CheckBoxBlank", "CheckBoxWrite", "CheckBoxVer", "CheckBoxrWrData", "CheckBoxConfig"})
      w->Find<QCheckBox>(b)->setChecked(boxes.count(b) > 0);
  }
  // Sets the grid cell of register `reg`, bit `bit` by a click when it differs.
  static void SetBit(TPic30fx* w, int reg, int bit, bool one) {
    const int column = 16 - bit;
    if ((w->Grid.Cell(reg, column - 1) == "1") == one) return;
    w->StringGrid1->setCurrentCell(reg + 1, column);
    w->StringGrid1Click();
  }
  static uint32_t Pattern(uint32_t i) { return (i * 0x9E3779u + 0x5A) & 0xFFFFFF; }

  using WindowBench::dialogs;
  using WindowBench::dir;
  using WindowBench::p;

  sim::SeatedChip seated;
  sim::DsPic30Chip* chip = nullptr;
};

TEST_F(DsPic30, AutoProgramsCodeEepromAndRegistersAndReadGivesThemBack) {
  struct Case {
    const char* model;
    const char* part;
  };
  for (const Case& c : {Case{"dsPIC30F2010", "DSPIC30F2010"}, Case{"dsPIC30F4013", "DSPIC30F4013"}}) {
    SCOPED_TRACE(c.part);
    Seat(c.part);
    TPic30fx* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    // A used chip: Auto erases it first.
    auto mem = chip->memories();
    for (uint32_t i = 0; i < mem[0].cells; i += 97) mem[0].write(i, 0x123456);
    mem[1].write(1023, 0x00);
    const uint32_t instructions = mem[0].cells;
    const pic::Pic30Row& r = w->Row();
    ASSERT_EQ(uint32_t(r.eeBase()), 4 * instructions);
    for (uint32_t i = 0; i < instructions; ++i) {
      const uint32_t v = Pattern(i);
      for (int k = 0; k < 3; ++k) DataBuffer[4 * i + uint32_t(k)] = uint8_t(v >> (8 * k));
      DataBuffer[4 * i + 3] = 0x77;  // not part of the instruction
    }
    for (int i = 0; i < 1024; ++i) DataBuffer[r.eeBase() + i] = uint8_t(255 - i * 3);
    // The registers: FOSC0 of F80000h, GCP of F8000Ah and BKBUG (bit 15) of F8000Ch to 0.
    SetBit(w, 0, 8, false);
    SetBit(w, 5, 1, false);
    SetBit(w, 6, 15, false);
    Tick(w, {"CheckBoxErase", "CheckBoxBlank", "CheckBoxWrite", "CheckBoxVer", "CheckBoxrWrData", "CheckBoxConfig"});
    const int before = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_TRUE(SuppliesOff());
    for (uint32_t i : {0u, 15u, 16u, 31u, 32u, instructions - 1}) EXPECT_EQ(mem[0].read(i), Pattern(i)) << i;
    uint32_t bad = 0;
    for (uint32_t i = 0; i < instructions; ++i) bad += mem[0].read(i) != Pattern(i);
    EXPECT_EQ(bad, 0u);
    EXPECT_EQ(mem[1].read(0), 255u);
    EXPECT_EQ(mem[1].read(1023), uint32_t(uint8_t(255 - 1023 * 3)));
    EXPECT_EQ(chip->config(0), 0xFEFF);
    EXPECT_EQ(chip->config(5), 0xFFFD);
    EXPECT_EQ(chip->config(6), 0x7FFF);
    EXPECT_EQ(chip->config(3), 0xFFFF);

    // GCP programmed: Read refuses the code and leaves the buffer alone;
    // the data read and the configuration read give the rest back.
    buffer::FillBuffer(0, uint64_t(r.jobEnd()), 0x00);
    w->ReadToFileClick();
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(ErrorFlag, 1);
    for (uint32_t i : {0u, 31u, 32u, instructions - 1})
      EXPECT_EQ(DataBuffer[4 * i] | DataBuffer[4 * i + 1] << 8 | DataBuffer[4 * i + 2] << 16, 0) << i;
    w->RdDataClick();
    w->RdConfigClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(DataBuffer[r.eeBase() + 1023], uint8_t(255 - 1023 * 3));
    EXPECT_EQ(w->StatusText().substr(0, 12), "ff,fe,ff,ff,");
    EXPECT_EQ(w->Grid.Cell(6, 0), "0");
    EXPECT_EQ(w->Grid.Cell(6, 1), "1");
    EXPECT_TRUE(SuppliesOff());
    delete Pic30fx;
  }
}

TEST_F(DsPic30, FileButtonsTakeAllFourteenConfigurationBytesAndTheEeprom) {
  Seat("DSPIC30F2010");
  TPic30fx* w = Choose("dsPIC30F2010");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<QLabel>("Label3")->text().toStdString(), "EE数据存放的地址为04000h to 043ffh");
  // Seven registers, each two bytes low first: the high bytes are the
  // second half a seven-byte read would miss.
  std::vector<uint8_t> config;
  for (int i = 0; i < 7; ++i) config.insert(config.end(), {uint8_t(0x10 + i), uint8_t(0xA0 + i)});
  std::vector<uint8_t> ee(16);
  for (int i = 0; i < 16; ++i) ee[size_t(i)] = uint8_t(0xC0 + i);
  const std::string hex = Record(0, 4, {0x00, 0xF8}) + Record(0, 0, config) + Record(0, 4, {0x00, 0xF7}) +
                          Record(0xFFF0, 0, ee) + Record(0, 1, {});
  MainForm->FileName = dir.write("data.hex", hex);
  w->ReadCfgFromFileClick();
  EXPECT_EQ(w->StatusText(), "10,a0,11,a1,12,a2,13,a3,14,a4,15,a5,16,a6,");
  for (int i = 0; i < 14; ++i) EXPECT_EQ(w->ConfigBuffer[size_t(i)], config[size_t(i)]) << i;
  EXPECT_EQ(w->Grid.Cell(6, 0), "1");  // A6h: bit 15 of F8000Ch
  EXPECT_EQ(w->Grid.Cell(6, 1), "0");
  // The EEPROM window of 1 KB is F7FC00h-F7FFFFh; the last 16 bytes are in the file.
  const int32_t eeBase = w->Row().eeBase();
  buffer::FillBuffer(uint64_t(eeBase), uint64_t(eeBase) + 1023, 0xFF);
  w->ReadEEFromFileClick();
  EXPECT_EQ(w->StatusText(), "Readding of :16");
  EXPECT_EQ(DataBuffer[eeBase + 1023], 0xCF);
  EXPECT_EQ(DataBuffer[eeBase + 1008], 0xC0);
  EXPECT_EQ(DataBuffer[eeBase + 1007], 0xFF);

  // A file that is not ".HEX", one that cannot be opened, one without
  // configuration bytes: nothing changes.
  const auto before = w->ConfigBuffer;
  struct Refusal {
    std::string file;
    const char* message;
  };
  for (const Refusal& f : {Refusal{dir.write("data.bin", hex), "Only .HEX file can be readding!!!"},
                           Refusal{dir.path() + "/missing.hex", "不能打开文件:"},
                           Refusal{dir.write("empty.hex", Record(0, 0, {1}) + Record(0, 1, {})), "文件中没有配置数据!"}}) {
    SCOPED_TRACE(f.file);
    MainForm->FileName = f.file;
    dialogs.clear();
    w->ReadCfgFromFileClick();
    EXPECT_TRUE(dialogs.saw(f.message));
    EXPECT_EQ(w->ConfigBuffer, before);
  }
  EXPECT_TRUE(SuppliesOff());
}

// A HEX data file with the registers at F80000h and the EEPROM below
// F80000h, where the file buttons read them: the load puts them into the
// grid and the EEPROM image, the status line says so (kept over 读写), and
// Auto, the grid untouched, leaves them in the chip. EEPROM bytes outside
// the chip's are named and nothing of the EEPROM is taken.
TEST_F(DsPic30, TheFilesRegistersAndEepromAreProgrammedAtTheLoad) {
  Seat("DSPIC30F2010");
  TPic30fx* w = Choose("dsPIC30F2010");
  ASSERT_NE(w, nullptr);
  // FOSC0 of F80000h, FWPSA1 of F80002h and BKBUG of F8000Ch at 0; the
  // others erased. The last 16 of the 1 KB of EEPROM (F7FC00h-F7FFFFh).
  const std::vector<uint16_t> registers = {0xFEFF, 0xFFDF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x7FFF};
  std::vector<uint8_t> config;
  for (uint16_t r : registers) config.insert(config.end(), {uint8_t(r), uint8_t(r >> 8)});
  std::vector<uint8_t> ee(16);
  for (int i = 0; i < 16; ++i) ee[size_t(i)] = uint8_t(0x35 * i + 7);
  const std::string code = Record(0, 0, {0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});  // goto 0
  const auto load = [&](const std::string& hex) {
    MainForm->FileName = dir.write("prog.hex", hex);
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
  };
  load(code + Record(0, 4, {0x00, 0xF8}) + Record(0, 0, config) + Record(0, 4, {0x00, 0xF7}) + Record(0xFFF0, 0, ee) +
       Record(0, 1, {}));
  const std::string note = w->StatusText();
  EXPECT_NE(note.find("配置寄存器(F80000h-F8000Dh)已装入配置位表格"), std::string::npos) << note;
  EXPECT_NE(note.find("数据EEPROM(F7FC00h)已装入缓冲区4000h起"), std::string::npos) << note;
  EXPECT_EQ(note.find("不写入器件"), std::string::npos) << note;
  w->SetupDevice();  // 读写
  EXPECT_EQ(w->StatusText(), note);
  Tick(w, {"CheckBoxErase", "CheckBoxBlank", "CheckBoxWrite", "CheckBoxVer", "CheckBoxrWrData", "CheckBoxConfig"});
  const int before = Passes();
  w->Button1Click();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), before + 1);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(chip->config(k), registers[size_t(k)]) << "register " << k;
  auto mem = chip->memories();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(mem[1].read(uint32_t(1008 + i)), ee[size_t(i)]) << i;

  // An EEPROM byte below the chip's 1 KB: named, none taken.
  load(code + Record(0, 4, {0x00, 0xF7}) + Record(0xF000, 0, {0x11}) + Record(0xFFF0, 0, ee) + Record(0, 1, {}));
  EXPECT_NE(w->StatusText().find("数据EEPROM(F7F000h-F7FFFFh)"), std::string::npos) << w->StatusText();
  EXPECT_NE(w->StatusText().find("不写入器件"), std::string::npos) << w->StatusText();
}

TEST_F(DsPic30, ExecutiveTestAndDeviceId) {
  Seat("DSPIC30F2010");
  TPic30fx* w = Choose("dsPIC30F2010");
  ASSERT_NE(w, nullptr);
  w->IspClick();
  EXPECT_EQ(w->StatusText(), "有内部下载程序: bb");
  EXPECT_TRUE(SuppliesOff());
  chip->setExecutive(false);
  w->IspClick();
  EXPECT_EQ(w->StatusText(), "没有内部下载程序!!!(ff)");
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "Device ID: 0040,  Version:3001");
  EXPECT_TRUE(SuppliesOff());
}

// The configuration write checks the supplies after its power-up: an
// over-current ends it with the registers untouched and the supplies off.
TEST_F(DsPic30, ConfigurationWriteStopsOnOverCurrent) {
  Seat("DSPIC30F2010");
  TPic30fx* w = Choose("dsPIC30F2010");
  ASSERT_NE(w, nullptr);
  SetBit(w, 5, 1, false);
  p().setOverCurrent(true);
  dialogs.clear();
  w->WtConfigClick();
  p().setOverCurrent(false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
  EXPECT_EQ(chip->config(5), 0xFFFF);
  EXPECT_TRUE(SuppliesOff());
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->config(5), 0xFFFD);
}

TEST_F(DsPic30, EveryFailureStopsAutoWithoutAPass) {
  struct FailureCase {
    const char* name;
    const char* model;
    std::function<void(DsPic30&, TPic30fx*)> fault;
    std::set<std::string> steps;
    const char* status;
    const char* message = "";
  };
  const std::set<std::string> blank = {"CheckBoxBlank"};
  const std::set<std::string> verify = {"CheckBoxVer"};
  // The last instruction of a block the quick check reads (program
  // address 1F00h, one block in eight), and a cell in a block it skips.
  const auto lastCell = [](DsPic30& t, TPic30fx*) {
    auto m = t.chip->memories();
    m[0].write(0x1F00 / 2 + 15, 0x7FFFFF);
  };
  const auto skippedBlock = [](DsPic30& t, TPic30fx* w) {
    w->Find<QCheckBox>("speed")->setChecked(false);
    auto m = t.chip->memories();
    m[0].write(16 + 15, 0x7FFFFF);  // program address 3Eh: its block is not one in eight
  };
  const std::vector<FailureCase> cases = {
      {"non-blank", "dsPIC30F2010", lastCell, blank, "no blank chip!"},
      {"verify mismatch", "dsPIC30F2010", lastCell, verify, "校对出错!!!"},
      {"verify mismatch the quick check skips", "dsPIC30F2010", skippedBlock, verify, "校对出错!!!"},
      {"wrong device answered No", "dsPIC30F2010 AS 4013",
       [](DsPic30& t, TPic30fx*) { t.dialogs.answers.push_back(platform::Answer::No); }, verify, "",
       "Type error,\nContinue?"},
      {"bent pin", "dsPIC30F2010", [](DsPic30& t, TPic30fx*) { t.Seat("DSPIC30F2010", {24}); }, verify, ""},
      {"over-current", "dsPIC30F2010", [](DsPic30& t, TPic30fx*) { t.p().setOverCurrent(true); }, verify, "",
       "超过了限制的电流"},
      {"link failure", "dsPIC30F2010", [](DsPic30& t, TPic30fx*) { t.p().faults().failNextReads = 1; }, verify, ""},
      {"no package", "dsPIC30F2010 NO PKG", nullptr, verify, ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Seat("DSPIC30F2010");
    TPic30fx* w = Choose(c.model);
    ASSERT_NE(w, nullptr);
    auto m = chip->memories();
    for (uint32_t i = 0; i < m[0].cells; ++i) {
      for (int k = 0; k < 3; ++k) DataBuffer[4 * i + uint32_t(k)] = uint8_t(Pattern(i) >> (8 * k));
      m[0].write(i, Pattern(i));
    }
    Tick(w, c.steps);
    if (c.steps.count("CheckBoxBlank")) {
      for (uint32_t i = 0; i < m[0].cells; ++i) m[0].write(i, 0xFFFFFF);
    }
    dialogs.clear();
    if (c.fault) c.fault(*this, w);
    const int before = Passes();
    w->Button1Click();
    p().setOverCurrent(false);
    p().faults().failNextReads = 0;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    if (*c.status) EXPECT_EQ(w->StatusText(), c.status);
    if (*c.message) EXPECT_TRUE(dialogs.saw(c.message));
    EXPECT_TRUE(SuppliesOff());
    delete Pic30fx;
  }
}

}  // namespace ds_pic30
}  // namespace
