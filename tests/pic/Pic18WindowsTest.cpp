// The PIC18 windows end to end on simulated PIC18 chips, strict: device-list
// lines with their keys, gpasm-built HEX fixtures (code, configuration at
// 300000h, IDs at 200000h), Auto with a pass counted, the chip holding
// code, data EEPROM, IDs and configuration, Read giving them back, the
// ".c48" file kept; and per window the failures that end without a pass
// and with the supplies off.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "families/common/KeyTexts.h"
#include "families/common/Operation.h"
#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/pic/Pic18Engine.h"
#include "families/pic/Pic18Texts.h"
#include "families/pic/ui/Pic18Windows.h"
#include "link/ErrorFlag.h"
#include "sim/Pic18Chip.h"
#include "support/Gputils.h"
#include "support/ProgramBench.h"

namespace {
namespace pic18_windows {

namespace op = family::op;

const char* kF452 = "MPU MICROCHIP PIC18F452,P18FXX2 4#20,04 fla=32768 ee=256 dly=1 pkg=40";
const char* kF242 = "MPU MICROCHIP PIC18F242,P18FXX2 1#80,04 fla=16384 ee=256 dly=1 pkg=28";
const char* kF452NoDly = "MPU MICROCHIP PIC18F452 NO DLY,P18FXX2 4#20,04 fla=32768 ee=256 pkg=40";
const char* kF452OtherId = "MPU MICROCHIP PIC18F452 OTHER ID,P18FXX2 4#a0,04 fla=32768 ee=256 dly=1 pkg=40";
const char* kF452NoPkg = "MPU MICROCHIP PIC18F452 NO PKG,P18FXX2 4#20,04 fla=32768 ee=256 dly=1";
const char* kF4520 = "MPU MICROCHIP PIC18F4520,P18F4XXX 4#80,10 fla=32768 ee=256 dly=1 wbs=32 pkg=40";
const char* kF4520Wbs65 = "MPU MICROCHIP PIC18F4520 WBS65,P18F4XXX 4#80,10 fla=32768 ee=256 dly=1 wbs=65 pkg=40";
const char* kF4520NoWbs = "MPU MICROCHIP PIC18F4520 NO WBS,P18F4XXX 4#80,10 fla=32768 ee=256 dly=1 pkg=40";
const char* kF4520NoEe = "MPU MICROCHIP PIC18F4520 NO EE,P18F4XXX 4#80,10 fla=32768 dly=1 wbs=32 pkg=40";
const char* kF452NoEe = "MPU MICROCHIP PIC18F452 NO EE,P18FXX2 4#20,04 fla=32768 dly=1 pkg=40";
const char* kC452 = "MPU MICROCHIP PIC18C452,P18CXXX 4 fla=32768 dly=1 pkg=40 pm=2";
const char* kC452Tqfp = "MPU MICROCHIP PIC18C452 TQFP,P18CXXX 4 fla=32768 dly=1 pkg=45 pm=0";
// A part the configuration table has no row for.
// Lines whose "dly=" makes a block's holds long (40 ms, 10 ms a pulse).
const char* kF452Dly40 = "MPU MICROCHIP PIC18F452 DLY40,P18FXX2 4#20,04 fla=32768 ee=256 dly=40 pkg=40";
const char* kC452Dly10 = "MPU MICROCHIP PIC18C452 DLY10,P18CXXX 4 fla=32768 dly=10 pkg=40 pm=2";
// A line whose "dly=" (its largest) makes one hold as long as the link's time-out.
const char* kF452Dly1000 = "MPU MICROCHIP PIC18F452 DLY1000,P18FXX2 4#20,04 fla=32768 ee=256 dly=1000 pkg=40";
const char* kF6680 = "MPU MICROCHIP PIC18F6680,P18F4XXX 4 fla=32768 ee=256 dly=1 wbs=32 pkg=40";

struct GroupCase {
  const char* part;
  const char* like;  // the catalogued model whose cells it has
  uint32_t code, ee;
  std::string line;
};

// Parts of the PIC18 windows' groups the catalogue does not seat.
std::vector<GroupCase> GroupCases() {
  const auto f4 = [](const char* part, uint32_t code, uint32_t ee) {
    return GroupCase{part, "PIC18F4520", code, ee,
                std::string("MPU MICROCHIP ") + part + ",P18F4XXX 4 fla=" + std::to_string(code) +
                    (ee ? " ee=" + std::to_string(ee) : "") + " dly=1 wbs=32 pkg=40"};
  };
  const auto fxx2 = [](const char* part, uint32_t code) {
    return GroupCase{part, "PIC18F452", code, 256,
                std::string("MPU MICROCHIP ") + part + ",P18FXX2 4 fla=" + std::to_string(code) + " ee=256 dly=1 pkg=40"};
  };
  return {
      f4("PIC18F1220", 4096, 256),  f4("PIC18F1320", 8192, 256),  f4("PIC18F2331", 8192, 256),
      f4("PIC18F2431", 16384, 256), f4("PIC18F2410", 16384, 0),   f4("PIC18F2455", 24576, 256),
      f4("PIC18F2480", 16384, 256), f4("PIC18F2515", 49152, 0),   f4("PIC18F2525", 49152, 1024),
      f4("PIC18F2580", 32768, 256), f4("PIC18F4580", 32768, 256), fxx2("PIC18F248", 16384),
      fxx2("PIC18F458", 32768),
  };
}

std::string DeviceList() {
  std::string s = "# PIC18 test list\n";
  for (const char* l : {kF452, kF242, kF452NoDly, kF452OtherId, kF452NoPkg, kF4520, kF4520Wbs65, kF4520NoWbs, kC452,
                        kC452Tqfp, kF4520NoEe, kF452NoEe, kF6680, kF452Dly40, kC452Dly10, kF452Dly1000})
    s += std::string(l) + "\n";
  for (const GroupCase& c : GroupCases()) s += c.line + "\n";
  return s;
}

// The data EEPROM image where the toolchains put it (F00000h): byte e is e * 7 + 3.
std::string EepromSource() {
  std::string s = "        org 0xF00000\n";
  for (int line = 0; line < 16; ++line) {
    s += "        db ";
    for (int i = 0; i < 16; ++i) {
      char value[8];
      std::snprintf(value, sizeof value, "0x%02x", ((line * 16 + i) * 7 + 3) & 0xFF);
      s += value + std::string(i < 15 ? ", " : "\n");
    }
  }
  return s;
}

// Code at 0 and in the last word, the configuration, two ID bytes and the
// data EEPROM.
std::string Source(const char* config, uint32_t lastWord) {
  char last[32];
  std::snprintf(last, sizeof last, "0x%X", lastWord);
  return EepromSource() + "        CONFIG " + config +
         "\n"
         "        __idlocs 0x200000, 0x41\n"
         "        __idlocs 0x200007, 0x48\n"
         "        org 0\n"
         "        movlw 0x55\n"
         "        goto 0\n"
         "        org " + last + "\n"
         "        dw 0xA55A\n";
}

class Pic18Windows : public testsupport::ProgramBench {
 public:
  Pic18Windows() : ProgramBench(DeviceList()) {}

  void SetUp() override {
    ProgramBench::SetUp();
    Setting1->CheckBox4->setChecked(true);  // the contact check before operations
    MainForm->FileName = dir.path() + "/prog.hex";
  }

  sim::Pic18Chip* SeatPart(const char* part, std::set<int> bent = {}) {
    Seat(part, {.bent = std::move(bent)});
    return chip.as<sim::Pic18Chip>();
  }
  TPic18Window* Open(const char* line) { return dynamic_cast<TPic18Window*>(Choose(line)); }

  bool LoadHex(const char* gpasmPart, const std::string& source) {
    auto hex = testsupport::GpasmAssemble(dir.path(), gpasmPart, source, "inhx32");
    if (!hex) return false;
    MainForm->FileName = *hex;
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
    return true;
  }
  // The configuration bytes the HEX file put at 300000h.
  static pic::ConfigBytes ConfigOfFile() {
    pic::ConfigBytes c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = DataBuffer[0x300000 + i];
    return c;
  }
};

TEST_F(Pic18Windows, AutoProgramsCodeDataIdsAndConfigurationAndReadGivesThemBack) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Case {
    const char* line;
    const char* part;
    const char* gpasm;
    const char* config;
    uint32_t code;
    uint32_t eeBase;   // where the data EEPROM sits in the buffer
    int32_t jobEnd;
  };
  // The PIC18F452's 32 KB of code reach past 4200h: its EEPROM image sits
  // above the code, the PIC18F242's stays at 4200h.
  const char* xx2 = "OSC=HS, PWRT=ON, BOR=OFF, WDT=OFF, LVP=OFF";
  for (const Case& c : {Case{kF452, "PIC18F452", "18f452", xx2, 0x8000, 0x10000, 0x100FF},
                        Case{kF242, "PIC18F242", "18f242", xx2, 0x4000, 0x4200, 0x42FF},
                        Case{kF4520, "PIC18F4520", "18f4520", "OSC=HS, PWRT=ON, BOREN=OFF, WDT=OFF, LVP=OFF", 0x8000,
                             0x10000, 0x10101}}) {
    SCOPED_TRACE(c.part);
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    sim::Pic18Chip* chip = SeatPart(c.part);
    chip->setCode(c.code - 1, 0x00);  // a used chip: the erase step must clear it
    ASSERT_TRUE(LoadHex(c.gpasm, Source(c.config, c.code - 2)));
    TPic18Window* w = Open(c.line);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, c.jobEnd);
    // The file's configuration went into the grid and its EEPROM into the
    // window's data area at the set-up, and the status line says so.
    const pic::ConfigBytes config = ConfigOfFile();
    for (size_t k = 0; k < 14; ++k)
      EXPECT_EQ(w->ConfigBuffer[k] & chip->configImplemented(int(k)), config[k] & chip->configImplemented(int(k))) << k;
    EXPECT_NE(w->StatusText().find("配置字节(300000h-30000Fh)已装入配置位表格"), std::string::npos) << w->StatusText();
    EXPECT_NE(w->StatusText().find("数据EEPROM(F00000h)已装入"), std::string::npos) << w->StatusText();
    EXPECT_EQ(DataBuffer[c.eeBase + 255], uint8_t(255 * 7 + 3));
    if (auto* id = w->Find<QLineEdit>("Edit1")) id->setText("ABCDEFGH");
    const int passes = Passes();
    w->RunAutoChain();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    for (uint32_t a : {0u, 1u, 5u, c.code - 2, c.code - 1}) EXPECT_EQ(chip->code(a), DataBuffer[a]) << std::hex << a;
    EXPECT_EQ(chip->code(c.code - 1), 0xA5);
    for (uint32_t e : {0u, 63u, 64u, 255u}) EXPECT_EQ(chip->eeprom(e), uint8_t(e * 7 + 3)) << e;
    for (int k = 0; k < 14; ++k) EXPECT_EQ(chip->config(k), config[size_t(k)] & chip->configImplemented(int(k))) << k;
    EXPECT_EQ(chip->id(0), 'A');
    EXPECT_EQ(chip->id(7), 'H');
    // "86 A6" in the code-write set-up of the PIC18Fxx2 window (EECON1 bit 3).
    const auto& ec = chip->eecon1Writes();
    EXPECT_EQ(std::count(ec.begin(), ec.end(), uint8_t(0xC8)) > 0, c.line != kF4520);

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    w->Run(op::ReadData);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    for (uint32_t a = 0; a < c.code; ++a)
      if (DataBuffer[a] != chip->code(a)) FAIL() << "read code " << std::hex << a;
    for (uint32_t e = 0; e < 256; ++e)
      if (DataBuffer[c.eeBase + e] != chip->eeprom(e)) FAIL() << "read EEPROM " << e;
    EXPECT_EQ(FileWin->ViewStart, int32_t(c.eeBase));
    w->Run(op::ReadConfig);
    EXPECT_EQ(w->ConfigBuffer[1], chip->config(1));
    if (c.line != kF4520) EXPECT_EQ(w->Find<QLineEdit>("Edit1")->text().toStdString(), "ABCDEFGH");
    w->close();
    app::DeleteFamilyWindows();
  }
}

// The HEX file's eight ID bytes (200000h-200007h) are what the flash
// windows write, bytes no text could hold included; the ID field shows
// them as a read does, also after 读写 (whose set-up puts the checksum
// there). The PIC18C window, which writes no IDs, names them.
TEST_F(Pic18Windows, TheFilesIdLocationsAreProgrammed) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  const uint8_t ids[8] = {0x00, 0x41, 0x7E, 0x80, 0xC3, 0x20, 0x5A, 0xFE};
  std::string source = "        CONFIG OSC=HS, WDT=OFF, LVP=OFF\n";
  for (int k = 0; k < 8; ++k) {
    char line[48];
    std::snprintf(line, sizeof line, "        __idlocs 0x%X, 0x%02X\n", 0x200000 + k, ids[k]);
    source += line;
  }
  source += "        org 0\n        goto 0\n";
  struct Case {
    const char* line;
    const char* part;
    const char* gpasm;
  };
  for (const Case& c : {Case{kF452, "PIC18F452", "18f452"}, Case{kF4520, "PIC18F4520", "18f4520"}}) {
    SCOPED_TRACE(c.part);
    sim::Pic18Chip* chip = SeatPart(c.part);
    TPic18Window* w = Open(c.line);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(LoadHex(c.gpasm, source));
    const std::string note = w->StatusText();
    EXPECT_NE(note.find("ID(200000h-200007h)=00417e80c3205afe已装入ID"), std::string::npos) << note;
    EXPECT_EQ(note.find("不写入器件"), std::string::npos) << note;
    w->SetupDevice();  // 读写
    EXPECT_EQ(w->StatusText(), note);
    EXPECT_EQ(w->Find<QLineEdit>("Edit1")->text().toStdString(), ".A~...Z.");
    w->RunAutoChain();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(chip->id(k), ids[k]) << "ID byte " << k;
    w->close();
    app::DeleteFamilyWindows();
  }
  SeatPart("PIC18C452");
  TPic18Window* c = Open(kC452);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(LoadHex("18c452", "        __idlocs 0x200000, 0x12\n        org 0\n        goto 0\n"));
  EXPECT_NE(c->StatusText().find("ID(200000h-200007h)"), std::string::npos) << c->StatusText();
  EXPECT_NE(c->StatusText().find("不写入器件"), std::string::npos) << c->StatusText();
}

TEST_F(Pic18Windows, F4520WriteBufferHoldsAndLabel) {
  sim::Pic18Chip* chip = SeatPart("PIC18F4520");
  TPic18Window* w = Open(kF4520);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Find<QLabel>("Label3")->text().toStdString(), "EE数据存放的地址为10000h to 100ffh");
  for (uint32_t a = 0; a < 0x8000; ++a) DataBuffer[a] = uint8_t(a ^ (a >> 8));
  w->Run(op::Erase);
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->programmings(), 0x8000 / 32);
  // The write buffer's size replaces dly: every later hold is 32 ms.
  w->Run(op::WriteConfig);
  ASSERT_EQ(ErrorFlag, 0);
  ASSERT_FALSE(chip->holds().empty());
  EXPECT_GE(chip->holds().back(), 32'000'000u);
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
}

// A line without "dly=" would hold the programming for the few microseconds
// of the queued commands: the hold is at least the 1 ms the datasheet asks.
TEST_F(Pic18Windows, ProgrammingHoldIsAtLeastOneMillisecond) {
  sim::Pic18Chip* chip = SeatPart("PIC18F452");
  TPic18Window* w = Open(kF452NoDly);
  ASSERT_NE(w, nullptr);
  DataBuffer[0x7FFF] = 0x12;  // the chip's last byte
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->code(0x7FFF), 0x12);
  for (uint64_t h : chip->holds()) ASSERT_GE(h, 1'000'000u);
}

TEST_F(Pic18Windows, IdTextShorterThanEightWritesErasedBytes) {
  sim::Pic18Chip* chip = SeatPart("PIC18F452");
  TPic18Window* w = Open(kF452);
  ASSERT_NE(w, nullptr);
  w->Find<QLineEdit>("Edit1")->setText("AB");
  w->Run(op::WriteConfig);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->id(0), 'A');
  EXPECT_EQ(chip->id(1), 'B');
  for (int k = 2; k < 8; ++k) EXPECT_EQ(chip->id(k), 0xFF) << k;
  // Read back, the bytes outside 21h-7Fh show as ".".
  w->Run(op::ReadConfig);
  EXPECT_EQ(w->Find<QLineEdit>("Edit1")->text().toStdString(), "AB......");
}

TEST_F(Pic18Windows, EepromRegionEraseLeavesTheCode) {
  sim::Pic18Chip* chip = SeatPart("PIC18F452");
  chip->setCode(0x7FFF, 0x00);
  chip->memories()[1].write(255, 0x00);
  TPic18Window* w = Open(kF452);
  ASSERT_NE(w, nullptr);
  auto o = w->CurrentOptions();
  o.Set(pic::p18opt::kRegion, 1);  // "EEPROM"
  w->ShowOptions(o);
  w->Run(op::Erase);
  ASSERT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), pic::text18::kEraseOk);
  EXPECT_EQ(chip->eeprom(255), 0xFF);
  EXPECT_EQ(chip->code(0x7FFF), 0x00);
}

// The PIC18F2xxx/4xxx window keeps its region choice enabled without "ee="
// (its own key) and erases the region chosen; the PIC18Fxx2 window's choice
// goes with the data EEPROM and, disabled, shows the whole chip it erases.
TEST_F(Pic18Windows, TheRegionChoiceFollowsItsOwnKey) {
  sim::Pic18Chip* chip = SeatPart("PIC18F4520");
  chip->setCode(0x0000, 0x00);
  chip->setCode(0x7FFF, 0x00);
  TPic18Window* w = Open(kF4520NoEe);
  ASSERT_NE(w, nullptr);
  auto* radio = w->Find<TRadioGroup>("RadioGroup2");
  ASSERT_NE(radio, nullptr);
  EXPECT_TRUE(radio->isEnabled());
  radio->SetItemIndex(2);  // "BOOT": 0-7FFh
  w->Run(op::Erase);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chip->code(0x0000), 0xFF);
  EXPECT_EQ(chip->code(0x7FFF), 0x00) << "only the boot block is erased";

  SeatPart("PIC18F452");
  w = Open(kF452);
  ASSERT_NE(w, nullptr);
  radio = w->Find<TRadioGroup>("RadioGroup2");
  radio->SetItemIndex(1);
  w = Open(kF452NoEe);
  ASSERT_NE(w, nullptr);
  radio = w->Find<TRadioGroup>("RadioGroup2");
  EXPECT_FALSE(radio->isEnabled());
  EXPECT_EQ(radio->ItemIndex(), 0) << "the whole chip, as the erase takes it";
}

// A line's long "dly=": the code write's holds go in transfers none of
// which holds more of the programmer's time than the link waits for its
// reply, and the chip's last byte takes.
TEST_F(Pic18Windows, LongHoldsGoInTransfersTheLinkWaitsFor) {
  struct Case {
    const char* part;
    const char* line;
  };
  for (const Case& c :
       {Case{"PIC18F452", kF452Dly40}, Case{"PIC18C452", kC452Dly10}, Case{"PIC18F452", kF452Dly1000}}) {
    SCOPED_TRACE(c.line);
    sim::Pic18Chip* chip = SeatPart(c.part);
    TPic18Window* w = Open(c.line);
    ASSERT_NE(w, nullptr);
    DataBuffer[0x7FFF] = 0x12;  // the chip's last byte
    p().resetCounters();
    w->Run(op::Write);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_LE(p().counters().longestTransferNs, p().timing().transferLimitNs);
    EXPECT_EQ(chip->code(0x7FFF), 0x12);
  }
}

TEST_F(Pic18Windows, OtpAutoProgramsCodeAndConfigurationAndSavesTheHexImage) {
  sim::Pic18Chip* chip = SeatPart("PIC18C452");
  TPic18Window* w = Open(kC452);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x7FFF);  // a saved HEX covers the whole image
  for (uint32_t a = 0; a < 0x8000; ++a) DataBuffer[a] = uint8_t(a * 3 + (a >> 8));
  w->ConfigBuffer[1] = 0x22;
  w->ConfigBuffer[2] = 0x0C;
  w->ShowConfigGrid();
  const int passes = Passes();
  w->RunAutoChain();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  for (uint32_t a : {0u, 1u, 0x7FFEu, 0x7FFFu}) EXPECT_EQ(chip->code(a), DataBuffer[a]) << a;
  EXPECT_EQ(chip->config(1), 0x22);
  EXPECT_EQ(chip->config(2), 0x0C);
}

TEST_F(Pic18Windows, ConfigurationSideFileRoundTripsAndKeepsOtherWindowsFiles) {
  SeatPart("PIC18F452");
  TPic18Window* w = Open(kF452);
  ASSERT_NE(w, nullptr);
  w->ConfigBuffer[3] = 0x0A;  // a line end as a configuration byte
  w->ConfigBuffer[13] = 0x40;
  w->close();
  app::DeleteFamilyWindows();
  ASSERT_EQ(dir.read("prog.c48").substr(0, 9), "P18fxx2\r\n");
  w = Open(kF452);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ConfigBuffer[3], 0x0A);
  EXPECT_EQ(w->ConfigBuffer[13], 0x40);
  EXPECT_EQ(w->ConfigBuffer[14], 0xFF);
  // The OTP window neither takes nor replaces it.
  TPic18Window* c = Open(kC452);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->ConfigBuffer[3], 0xFF);
  c->close();
  EXPECT_EQ(dir.read("prog.c48").substr(0, 9), "P18fxx2\r\n");
}

// Every failure ends with ErrorFlag 1, no pass and the supplies off.
// Every VDD and VSS of the DIP seats is fed, not only the switched pair
// (VSS 31, VDD 32; VSS 19, VDD 20 on the 28-pin parts): the 40-pin parts'
// VDD 11 and VSS 12, the 28-pin parts' VSS 8. The models log an unfed one.
TEST_F(Pic18Windows, EveryVddAndVssOfTheDipSeatIsFed) {
  const std::pair<const char*, const char*> rows[] = {
      {kF452, "PIC18F452"}, {kF242, "PIC18F242"}, {kF4520, "PIC18F4520"}, {kC452, "PIC18C452"}};
  for (const auto& [line, part] : rows) {
    SCOPED_TRACE(part);
    sim::Pic18Chip* chip = SeatPart(part);
    TPic18Window* w = Open(line);
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    w->Run(op::Read);
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_GT(chip->entries(), 0);
    for (const std::string& v : chip->violations()) EXPECT_EQ(v.find("unfed"), std::string::npos) << v;
    EXPECT_TRUE(SuppliesOff());
    app::DeleteFamilyWindows();
  }
}

TEST_F(Pic18Windows, FailuresEndWithoutAPassAndWithTheSuppliesOff) {
  struct Case {
    const char* what;
    const char* line;
    const char* part;
    std::function<void(sim::Pic18Chip&)> chipSetUp;
    std::function<void(TPic18Window&)> run;  // Auto when empty
    std::string status;                      // the status it ends with (empty: not checked)
  };
  const auto noErase = [](TPic18Window& w) {
    w.Find<QCheckBox>("CheckBoxErase")->setChecked(false);
    w.RunAutoChain();
  };
  // Bit 7 of the chip's last byte stuck at 1, the buffer asking for 0.
  const auto stuckLastByte = [](sim::Pic18Chip& c) { c.stickBits(0, 0x7FFF, 0x80, 1); };
  const std::vector<Case> cases = {
      {"non-blank", kF452, "PIC18F452", [](sim::Pic18Chip& c) { c.setCode(0x7FFF, 0x7F); }, noErase,
       pic::text18::kNotBlank},
      {"non-blank OTP", kC452, "PIC18C452", [](sim::Pic18Chip& c) { c.setCode(0x7FFF, 0xFE); }, nullptr,
       pic::text18::kNotBlank},
      {"verify mismatch", kF452, "PIC18F452", stuckLastByte, nullptr, pic::text18::kVerifyError},
      {"verify mismatch F4520", kF4520, "PIC18F4520", stuckLastByte, nullptr, pic::text18::kVerifyError},
      {"verify mismatch OTP", kC452, "PIC18C452", stuckLastByte, nullptr, pic::text18::kVerifyError},
      {"wrong device ID answered No", kF452OtherId, "PIC18F452", nullptr, nullptr, ""},
      // Refused at set-up, the key named (the window's own text in the message).
      {"write buffer above 64", kF4520Wbs65, "PIC18F4520", nullptr, nullptr,
       family::key_text::Outside("wbs=", 65, 2, 64)},
      {"no write buffer", kF4520NoWbs, "PIC18F4520", nullptr, nullptr, family::key_text::Missing("wbs=")},
      {"no package", kF452NoPkg, "PIC18F452", nullptr, nullptr, family::key_text::Missing("pkg=")},
      {"TQFP not supported", kC452Tqfp, "PIC18C452", nullptr, nullptr, pic::text18::kNoPackage},
      {"bent pin", kF452, "PIC18F452", nullptr, nullptr, ""},
      {"over-current", kF4520, "PIC18F4520", nullptr, nullptr, ""},
      {"link failure", kC452, "PIC18C452", nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string what = c.what;
    sim::Pic18Chip* chip = SeatPart(c.part, what == "bent pin" ? std::set<int>{32} : std::set<int>{});
    if (c.chipSetUp) c.chipSetUp(*chip);
    for (uint32_t a = 0; a < 0x8000; ++a) DataBuffer[a] = uint8_t(a);
    DataBuffer[0x7FFF] = 0x7F;
    TPic18Window* w = Open(c.line);
    ASSERT_NE(w, nullptr);
    dialogs.answers = {platform::Answer::No};
    if (what == "over-current") p().setOverCurrent(true);
    if (what == "link failure") p().faults().failNextReads = 1;
    ErrorFlag = 0;
    const int passes = Passes();
    if (c.run) c.run(*w);
    else w->RunAutoChain();
    p().setOverCurrent(false);
    p().faults().failNextReads = 0;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    if (!c.status.empty()) EXPECT_EQ(w->StatusText(), c.status);
    if (what == "wrong device ID answered No") EXPECT_TRUE(dialogs.saw(pic::text18::kWrongChip));
    dialogs.answers.clear();
    app::DeleteFamilyWindows();
  }
}

// Parts of the windows' groups the catalogue does not seat, each a model
// whose configuration reads back as its data sheet says (unimplemented
// bits 0): a good chip takes the default grid (every byte FFh), and a bit
// of its last byte (CONFIG7H EBTRB) held at 0 fails the write without a
// pass. A compare over the group's bits (CONFIG3H CCP2MX and PBADEN where a
// part lacks them, CPD and WRTD without data EEPROM, a fourth code block
// on the 24 and 48 KB parts, CCP2MX on the PIC18FXX8) fails the good chip.
TEST_F(Pic18Windows, GoodPartsOfTheGroupsTakeTheDefaultConfiguration) {
  const std::vector<GroupCase> cases = GroupCases();
  static std::list<sim::Pic18Part> parts;  // the models hold their part
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.part);
    const sim::Pic18Part* like = sim::FindPic18Part(c.like);
    ASSERT_NE(like, nullptr);
    for (bool held : {false, true}) {
      parts.push_back(*like);
      parts.back().name = c.part;
      parts.back().codeBytes = c.code;
      parts.back().eepromBytes = c.ee;
      Unseat();
      auto model = std::make_shared<sim::Pic18Chip>(parts.back());
      ASSERT_NE(model->partConfig(), nullptr);
      model->setStrict(true);
      if (board) board->package = model->seat();
      p().addDevice(model);
      p().suppliesChanged();
      chip = {nullptr, model};
      if (held) ASSERT_TRUE(model->stickConfigurationBits(13, 0x40, 0));
      TPic18Window* w = Open(c.line.c_str());
      ASSERT_NE(w, nullptr);
      const int passes = Passes();
      ErrorFlag = 0;
      w->Run(op::WriteConfig);
      if (held) {
        EXPECT_EQ(ErrorFlag, 1) << "a CONFIG7H that did not take: " << w->StatusText();
        EXPECT_EQ(w->StatusText(), family::kConfigurationNotTakenText);
        EXPECT_EQ(Passes(), passes);
      } else {
        EXPECT_EQ(ErrorFlag, 0) << "a good chip refused: " << w->StatusText();
        EXPECT_EQ(w->StatusText(), pic::text18::kOk);
        for (int k = 0; k < 14; ++k) EXPECT_EQ(model->config(k), model->configImplemented(k)) << k;
      }
      EXPECT_TRUE(SuppliesOff());
      dialogs.answers.clear();
      app::DeleteFamilyWindows();
    }
  }
}

// A part whose configuration layout the window does not know (no table
// row): the grid is written and nothing is read back, and the status line
// says so instead of "OK".
TEST_F(Pic18Windows, APartWithoutALayoutIsWrittenAndSaidNotReadBack) {
  sim::Pic18Chip* chip = SeatPart("PIC18F4520");
  TPic18Window* w = Open(kF6680);
  ASSERT_NE(w, nullptr);
  w->Run(op::WriteConfig);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), family::kConfigurationUnreadText);
  EXPECT_EQ(chip->config(13), chip->configImplemented(13));
  EXPECT_TRUE(SuppliesOff());
}

// A PIC18F part the configuration table has no row for (the PIC18F6680
// line, a PIC18F4520 in the socket) takes its family's layout from its
// code size: CP3 of its last block, or CPD, programmed is refused before a
// byte is kept. Before, a part without a row read "OK" over the zeros.
TEST_F(Pic18Windows, APartWithoutARowIsRefusedWhenItsFamilysBitsProtectIt) {
  const struct {
    int config;       // the configuration byte programmed (300000h + config)
    uint8_t value;
    family::OpId op;
  } cases[] = {{8, 0x07, op::Read}, {8, 0x07, op::Blank}, {8, 0x07, op::Verify}, {9, 0x40, op::ReadData}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.config) + " op " + std::to_string(c.op));
    sim::Pic18Chip* chip = SeatPart("PIC18F4520");
    for (uint32_t a = 0; a < chip->part().codeBytes; ++a) chip->setCode(a, uint8_t(a * 7 + 1));
    chip->configuration()->write(uint32_t(c.config), c.value);
    TPic18Window* w = Open(kF6680);
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, 0x20000, 0x00);
    ErrorFlag = 0;
    w->Run(c.op);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(DataBuffer[0x7FFF], 0x00) << "a byte kept";
    EXPECT_TRUE(SuppliesOff());
  }
}

}  // namespace pic18_windows
}  // namespace
