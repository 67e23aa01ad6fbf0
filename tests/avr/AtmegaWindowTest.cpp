// The ATmega window end to end on simulated ATmega16 (40-pin, turned in the
// socket), ATmega8 (28-pin) and ATmega128 (on its adapter): Auto with the
// calibration byte, page writes of flash and EEPROM, fuse and lock boxes,
// read-back; a HEX file ending mid-page, a verify failure and a refused
// calibration address; the rows and captions against avrdude.conf and
// avr-libc.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "AvrBench.h"
#include "families/avr/ui/Atmega.h"
#include "families/avr/AvrRows.h"
#include "families/avr/AvrTexts.h"
#include "sim/AvrPageChip.h"
#include "support/AvrOracle.h"

namespace {

const char* kAtmegaList =
    "# ATmega test list\n"
    "MPU ATMEL ATmega8,ATMEGAX 1 #1E 93 07 00 pkg=28\n"
    "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41\n"
    "MPU ATMEL ATmega64*TQFP,ATMEGAX 4 #1E 96 02 00 pkg=41\n"
    "MPU ATMEL ATmega128*TQFP,ATMEGAX 5 #1E 97 02 00 pkg=41\n"
    "MPU ATMEL AT90S8515*P44,ATMEGAX 6 #1E 93 01 00 pkg=44\n"
    "MPU ATMEL AT90S8535*P44,ATMEGAX 7 #1E 93 08 00 pkg=50\n"
    "MPU ATMEL AT90S8535,ATMEGAX 7 #1E 93 08 00 pkg=41\n"
    "MPU ATMEL ATmega32,ATMEGAX 3 #1E 95 02 00 pkg=36\n";

class AtmegaWindow : public avrtest::Bench {
 protected:
  void SetUp() override {
    Bench::SetUp();
    dir.write("devicedrux.lst", kAtmegaList);
    for (const char* image : {"at90s8535dip40", "atmega8dip28", "at90s8535plcc44"})
      testsupport::WriteStandInImage(dir.path(), ModelDrux, image);
    delete TypeDlg;
    TypeDlg = new TTypeDlg(nullptr);
  }
  void TearDown() override {
    delete Atmegax;
    Atmegax = nullptr;
    Bench::TearDown();
  }

  // Seats the part in its seat (turned 40-pin, 28-pin, or the adapter) with
  // the package the socket board's contact scan sees.
  sim::AvrPageSocketChip& SeatPart(const char* name, std::set<int> bent = {}) {
    if (page) p().removeDevice(page.get());
    const sim::AvrPagePart& part = *sim::FindAvrPagePart(name);
    sim::Seat seat = sim::AvrPageSeat(part.package);
    seat.bent = std::move(bent);
    board->package = seat;
    page = std::make_shared<sim::AvrPageSocketChip>(part, seat);
    page->setStrict(true);
    p().addDevice(page);
    p().suppliesChanged();
    return *page;
  }

  // The boxes as the bytes say (ticked = 0).
  static void Tick(TAtmegax& w, uint8_t low, uint8_t high, uint8_t lock) {
    const uint32_t bytes = uint32_t(low) | uint32_t(high) << 8 | uint32_t(lock) << 16;
    for (int i = 0; i < 24; ++i) w.CheckBox(i + 1)->setChecked(((bytes >> i) & 1) == 0);
  }

  std::shared_ptr<sim::AvrPageSocketChip> page;
};

struct Part {
  const char* model;
  const char* part;
  const char* image;
  int flashBytes, eepromBytes, flashPage, eepromPage;
};
const Part kParts[] = {
    {"ATmega16", "ATmega16", "at90s8535dip40.bit", 16384, 512, 128, 4},
    {"ATmega8", "ATmega8", "atmega8dip28.bit", 8192, 512, 64, 4},
    {"ATmega128*TQFP", "ATmega128", "at90s8535dip40.bit", 131072, 4096, 256, 8},
    // The row "AT90S8535" is an ATmega8535: BS2 on PA0, which AVCC supplies.
    {"AT90S8535", "ATmega8535", "at90s8535dip40.bit", 8192, 512, 64, 4},
};

TEST_F(AtmegaWindow, AutoWithCalibrationProgramsEverythingAndReadGivesItBack) {
  for (const Part& c : kParts) {
    SCOPED_TRACE(c.model);
    std::vector<uint8_t> image = LoadHexImage(c.flashBytes, c.eepromBytes, 5);
    auto& chip = SeatPart(c.part);
    chip.chip().flash()[100] = 0x00;  // not blank: Auto erases first
    chip.chip().setFuses(0x00, 0x00);  // erase writes FFh, FFh before the erase
    Choose(c.model);
    ASSERT_NE(Atmegax, nullptr);
    TAtmegax& w = *Atmegax;
    EXPECT_EQ(p().image() ? p().image()->name() : "", c.image);
    EXPECT_EQ(FileWin->EndAddress, c.flashBytes + c.eepromBytes - 1);
    EXPECT_EQ(EepromOffset, c.flashBytes);
    char text[64];
    std::snprintf(text, sizeof text, "%04x", unsigned(c.flashBytes - 1));
    EXPECT_EQ(w.Edit1->text().toStdString(), text);

    w.ComboBox1->setCurrentText("8MH");
    Tick(w, 0xE4, 0xD1, 0x3E);  // CKSEL 4 (8 MHz RC), SPIEN and EESAVE programmed; LB1
    const std::string passes = PassCount();
    w.Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w.StatusText(), "正常结束");
    EXPECT_EQ(PassCount(), std::to_string(std::stoi(passes.empty() ? "0" : passes) + 1));
    // The calibration byte (8 MHz: index 3) went into the last flash byte.
    image[size_t(c.flashBytes - 1)] = chip.chip().part().calibration[3];
    EXPECT_EQ(DataBuffer[c.flashBytes - 1], chip.chip().part().calibration[3]);
    EXPECT_TRUE(chip.chip().flash() == std::vector<uint8_t>(image.begin(), image.begin() + c.flashBytes));
    EXPECT_TRUE(chip.chip().eeprom() == std::vector<uint8_t>(image.begin() + c.flashBytes, image.end()));
    EXPECT_EQ(chip.chip().pageWrites(), c.flashBytes / c.flashPage);
    EXPECT_EQ(chip.chip().eepromPageWrites(), c.eepromBytes / c.eepromPage);
    EXPECT_EQ(chip.chip().fuseLow(), 0xE4);
    EXPECT_EQ(chip.chip().fuseHigh(), 0xD1);
    EXPECT_EQ(chip.chip().lock(), 0xFE);
    EXPECT_EQ(chip.chip().erases(), 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip.violations(), std::vector<std::string>{});

    // Read gives it back; the fuse read ticks the boxes as written.
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w.ReadRom();
    w.RdDataClick();
    EXPECT_EQ(w.StatusText(), "OK");
    EXPECT_TRUE(BufferCopy(0, image.size()) == image);
    Tick(w, 0xFF, 0xFF, 0xFF);
    w.ReadFuseClick();
    EXPECT_EQ(w.StatusText(), "Fuse low=e4,  Fuse Hi=d1,  Lock=fe");
    EXPECT_TRUE(w.CheckBox(1)->isChecked());   // CKSEL0 programmed
    EXPECT_FALSE(w.CheckBox(3)->isChecked());  // CKSEL2 not
    EXPECT_TRUE(w.CheckBox(14)->isChecked());  // SPIEN
    EXPECT_TRUE(w.CheckBox(17)->isChecked());  // LB1
    EXPECT_FALSE(w.CheckBox(18)->isChecked());
    w.Button2Click();
    std::snprintf(text, sizeof text, "ID: %02x,%02x,%02x", chip.chip().part().signature[0],
                  chip.chip().part().signature[1], chip.chip().part().signature[2]);
    EXPECT_EQ(w.StatusText(), text);
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(AtmegaWindow, HexEndingMidPageWritesEveryPageWithTheBufferAsItIs) {
  // 0x1234 + 0x21 bytes of program: the last page is partly the file's,
  // partly FFh from the fresh buffer.
  auto& chip = SeatPart("ATmega8");
  Choose("ATmega8");
  ASSERT_NE(Atmegax, nullptr);
  std::vector<uint8_t> program(0x1255);
  for (size_t i = 0; i < program.size(); ++i) program[i] = uint8_t(i * 7 + 1);
  std::ostringstream hex;
  MainForm->WriteIntelHex(hex, program.data(), int32_t(program.size() - 1));
  buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  MainForm->FileName = dir.write("short.hex", hex.str());
  MainForm->LoadHexFile();
  Atmegax->Speed->setCurrentIndex(1);  // "慢速写": 10 ms a page, 4 ms a write wait
  Atmegax->WriteClick();
  EXPECT_EQ(Atmegax->StatusText(), "OK");
  EXPECT_EQ(chip.chip().pageWrites(), 8192 / 64);
  std::vector<uint8_t> want(8192, 0xFF);
  std::copy(program.begin(), program.end(), want.begin());
  EXPECT_TRUE(chip.chip().flash() == want);
  Atmegax->VerifyClick();
  EXPECT_EQ(Atmegax->StatusText(), "正确!");
  EXPECT_EQ(ErrorFlag, 0);
  // The EEPROM page write: 128 pages of 4 bytes, the upper half with high
  // address byte 1.
  for (int a = 0; a < 512; ++a) DataBuffer[8192 + a] = uint8_t(a ^ 0x3C);
  Atmegax->WrDataClick();
  EXPECT_EQ(chip.chip().eepromPageWrites(), 128);
  for (int a : {0, 3, 4, 255, 256, 511}) EXPECT_EQ(chip.chip().eeprom()[size_t(a)], uint8_t(a ^ 0x3C)) << a;
  // Fuse and lock at the slow speed; every box unticked writes FFh, FFh.
  Tick(*Atmegax, 0xFF, 0xFF, 0xFF);
  Atmegax->WtFuseClick();
  EXPECT_EQ(Atmegax->StatusText(), "Fuse OK!");
  EXPECT_EQ(chip.chip().fuseLow(), 0xFF);
  EXPECT_EQ(chip.chip().fuseHigh(), 0xFF);
  Atmegax->CheckBox(18)->setChecked(true);  // LB2
  Atmegax->SecrityClick();
  EXPECT_EQ(Atmegax->StatusText(), "OK");
  EXPECT_EQ(chip.chip().lock(), 0xFD);
  EXPECT_EQ(chip.violations(), std::vector<std::string>{});
  EXPECT_TRUE(SuppliesOff());
}

// Reads queue a whole reply's samples and pages go out whole: program and
// verify of the largest part take under 4,500 transfers each way.
TEST_F(AtmegaWindow, ProgramAndVerifyOfTheLargestPartTakeFewTransfers) {
  const std::vector<uint8_t> image = LoadHexImage(131072, 4096, 6);
  auto& chip = SeatPart("ATmega128");
  Choose("ATmega128*TQFP");
  ASSERT_NE(Atmegax, nullptr);
  p().resetCounters();
  Atmegax->WriteClick();
  Atmegax->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Atmegax->StatusText(), "正确!");
  EXPECT_LT(p().counters().writeTransfers, 4500u);
  EXPECT_LT(p().counters().readTransfers, 4500u);
  EXPECT_TRUE(chip.chip().flash() == std::vector<uint8_t>(image.begin(), image.begin() + 131072));
  EXPECT_EQ(chip.violations(), std::vector<std::string>{});
}

TEST_F(AtmegaWindow, VerifyFailureStopsAutoWithoutAPass) {
  LoadHexImage(16384, 512, 9);
  auto& chip = SeatPart("ATmega16");
  Choose("ATmega16");
  ASSERT_NE(Atmegax, nullptr);
  TAtmegax& w = *Atmegax;
  w.CheckBoxErase->setChecked(false);
  w.CheckBoxBlank->setChecked(false);
  DataBuffer[0x2345] = 0xFF;
  chip.chip().flash()[0x2345] = 0x7F;  // a programmed bit the write cannot clear
  const std::string passes = PassCount();
  w.Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText(), "校对出错！");
  EXPECT_EQ(PassCount(), passes);
  EXPECT_EQ(chip.chip().eepromPageWrites(), 0);  // the chain stopped at the verify
  EXPECT_EQ(chip.chip().lockWrites(), 0);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(AtmegaWindow, CalibrationAddressAndIndex) {
  auto& chip = SeatPart("ATmega16");
  Choose("ATmega16");
  ASSERT_NE(Atmegax, nullptr);
  TAtmegax& w = *Atmegax;
  const auto& cal = chip.chip().part().calibration;
  struct Case {
    const char* choice;
    const char* address;
    int stored;  // -1: refused
    uint8_t value;
  };
  const Case cases[] = {
      {"8MH", "1fff", 0x1FFF, cal[3]}, {"2MH", "3ffe", 0x3FFE, cal[1]},
      {"1MH", "0", -1, 0},             {"4MH", "zz", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    buffer::FillBuffer(0, 0x3FFF, 0xFF);
    w.ComboBox1->setCurrentText(c.choice);
    w.Edit1->setText(c.address);
    ErrorFlag = c.stored < 0 ? 0 : 1;
    w.RdCalibrateClick();
    EXPECT_TRUE(SuppliesOff());
    if (c.stored < 0) {
      EXPECT_EQ(w.StatusText(), "校准地址不能等于0");
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(DataBuffer[0], 0xFF);
      continue;
    }
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(DataBuffer[c.stored], c.value);
  }
  // Past the device image (flash and EEPROM end at 3FFFh + 200h): refused.
  w.Edit1->setText("4200");
  w.RdCalibrateClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText(), "校准地址超出范围!");
  // Both entries ran their contact scan, never with 12 V on RESET.
  EXPECT_EQ(chip.violations(), std::vector<std::string>{});
  // Auto with the refused address stops before the erase and counts nothing.
  w.Edit1->setText("0");
  const std::string passes = PassCount();
  w.Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText(), "校准地址不能等于0");
  EXPECT_EQ(chip.chip().erases(), 0);
  EXPECT_EQ(chip.chip().fuseWrites(), 0);
  EXPECT_EQ(PassCount(), passes);
}

// The chip erase leaves the fuses as the chip has them, as the datasheets'
// chip erase does; only with the fuse step ticked (a fuse write asked for)
// does the window unprogram them first, and then it says what they became.
TEST_F(AtmegaWindow, TheEraseLeavesTheFusesUnlessAFuseWriteIsAskedFor) {
  for (bool fuseStep : {false, true}) {
    SCOPED_TRACE(fuseStep ? "fuse step ticked" : "fuse step unticked");
    auto& chip = SeatPart("ATmega8");
    chip.chip().setFuses(0xE4, 0xD1);  // 8 MHz RC, SPIEN and EESAVE programmed
    chip.chip().flash()[0x1FFF] = 0x00;
    Choose("ATmega8");
    ASSERT_NE(Atmegax, nullptr);
    Atmegax->CheckBoxFuse->setChecked(fuseStep);
    Atmegax->EraseClick();
    EXPECT_EQ(chip.chip().erases(), 1);
    EXPECT_EQ(chip.chip().flash()[0x1FFF], 0xFF);
    EXPECT_EQ(chip.chip().fuseLow(), fuseStep ? 0xFF : 0xE4);
    EXPECT_EQ(chip.chip().fuseHigh(), fuseStep ? 0xFF : 0xD1);
    EXPECT_EQ(Atmegax->StatusText(), fuseStep ? "Erase OK, 熔丝已改为未编程(Fuse=ff,ff)" : "Erase OK");
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip.violations(), std::vector<std::string>{});
  }
}

// A bent pin stops Auto at the contact check, an over-current at the
// over-current check, replies that time out with the link's message: none
// counts a pass, all leave the supplies off and the chip unlocked.
TEST_F(AtmegaWindow, FailuresStopAutoWithSuppliesOffAndNoPass) {
  enum Fault { Bent, OverCurrent, NoReply };
  for (Fault fault : {Bent, OverCurrent, NoReply}) {
    SCOPED_TRACE(int(fault));
    LoadHexImage(8192, 512, 1);
    Setting1->CheckBox4->setChecked(true);  // contact check on; the bad-pin dialog is cancelled
    auto& chip = SeatPart("ATmega8", fault == Bent ? std::set<int>{12} : std::set<int>{});  // BS1
    Choose("ATmega8");
    ASSERT_NE(Atmegax, nullptr);
    Atmegax->CheckBoxCalibrate->setChecked(false);
    if (fault == OverCurrent) p().setOverCurrent(true);
    if (fault == NoReply) p().faults().noReply = true;
    const std::string passes = PassCount();
    Atmegax->Button1Click();
    p().setOverCurrent(false);
    p().faults().noReply = false;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(chip.chip().lockWrites(), 0);
    EXPECT_EQ(chip.chip().pageWrites(), 0);
    if (fault == NoReply) {
      EXPECT_TRUE(dialogs.saw(lnk::kShortReplyText));
    }
    EXPECT_TRUE(SuppliesOff());
  }
}

// The ATmega8 (RESET chip pin 1, VCC 7, AVCC 20 in socket pin 26) from
// the first session after the set-up on, Read twice and ID: RESET held at
// 0 V before Vcc rises (a chip out of reset runs its program), AVCC up with
// Vcc and let go before it goes (never held low under the supply).
TEST_F(AtmegaWindow, ResetHeldLowBeforeVccAndAvccFedWithItInEverySession) {
  auto& chip = SeatPart("ATmega8");
  Choose("ATmega8");
  ASSERT_NE(Atmegax, nullptr);
  p().clearContentions();
  for (int session = 0; session < 2; ++session) {
    Atmegax->ReadRom();
    EXPECT_EQ(ErrorFlag, 0);
  }
  Atmegax->Button2Click();
  const std::vector<std::string> fights = p().contentions();
  const auto logged = [&](const char* fragment) {
    return std::count_if(fights.begin(), fights.end(),
                         [&](const std::string& f) { return f.find(fragment) != std::string::npos; });
  };
  EXPECT_EQ(logged("socket pin 26 holds supply pin 20 low"), 0) << ::testing::PrintToString(fights);
  EXPECT_EQ(logged("runs its program"), 0) << ::testing::PrintToString(fights);
  EXPECT_EQ(fights, std::vector<std::string>{});
  EXPECT_EQ(chip.violations(), std::vector<std::string>{});
  EXPECT_TRUE(SuppliesOff());

  // A trip at the 12 V rise, with AVCC already driven up with Vcc: the
  // failure's power-down lets go of AVCC before Vcc goes, as every other.
  p().clearContentions();
  p().resetSupplyRises();
  p().tripAtRise(sim::Supply::Vpp, 1);
  Atmegax->ReadRom();
  p().tripAtRise(sim::Supply::Vpp, 0);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(p().contentions(), std::vector<std::string>{});
  EXPECT_TRUE(SuppliesOff());
}

// The rows whose programming pins AVCC supplies (the ATmega16 and the
// ATmega8535 of row "AT90S8535") are refused on the 44-pin adapter, where
// AVCC cannot be fed, before any supply goes on.
TEST_F(AtmegaWindow, RowsNeedingAvccAreRefusedOnTheAdapter) {
  SeatPart("ATmega8535");
  Choose("AT90S8535*P44");
  ASSERT_NE(Atmegax, nullptr);
  p().resetSupplyRises();
  Atmegax->ReadRom();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw(avr::text::kAvccNotOnAdapter)) << (dialogs.texts().empty() ? "" : dialogs.texts()[0]);
  EXPECT_EQ(p().supplyRises(sim::Supply::Vcc), 0);
  EXPECT_EQ(p().supplyRises(sim::Supply::Vpp), 0);
}

TEST_F(AtmegaWindow, FuseHighCaptionsNameWhatTheRowsChipHasThere) {
  // Bits 6 and 7 of the high fuse per chosen row; the last choice restores.
  const std::pair<const char*, std::pair<const char*, const char*>> cases[] = {
      {"ATmega128*TQFP", {"JTAGEN", "OCDEN"}},
      {"ATmega64*TQFP", {"JTAGEN", "OCDEN"}},
      {"ATmega16", {"JTAGEN", "OCDEN"}},
      {"ATmega8", {"WDTON", "RSTDISBL"}},
  };
  for (const auto& [model, names] : cases) {
    SCOPED_TRACE(model);
    Choose(model);
    ASSERT_NE(Atmegax, nullptr);
    EXPECT_EQ(Atmegax->CheckBox(15)->text().toStdString(), names.first);
    EXPECT_EQ(Atmegax->CheckBox(16)->text().toStdString(), names.second);
  }
}

TEST_F(AtmegaWindow, PackagesSetImageAndPins) {
  struct Case {
    const char* model;
    const char* image;  // null: no image requested
    int reset, vcc, gnd;
    uint64_t mask;
  };
  const Case cases[] = {
      {"AT90S8515*P44", "at90s8515plcc44.bit", 8, 42, 20, 0x83FF7FEFFDFFull},
      {"AT90S8535*P44", "at90s8535plcc44.bit", 8, 42, 10, 0},
      {"ATmega8", "atmega8dip28.bit", 7, 13, 14, 0x3FFFFFFC0ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Choose(c.model);
    ASSERT_NE(Atmegax, nullptr);
    const avr::AvrRow& row = Atmegax->Row();
    EXPECT_EQ(row.image ? std::string(row.image) : "", c.image ? c.image : "");
    EXPECT_EQ(row.resetPin, c.reset);
    EXPECT_EQ(row.vccPin, c.vcc);
    EXPECT_EQ(row.gndPin, c.gnd);
    EXPECT_EQ(row.contactMask, c.mask);
  }
  // A package without an image (pkg=36) is refused at set-up, naming the
  // key: the frames would otherwise go out on whatever image is loaded.
  const uint64_t writes = p().counters().writeTransfers;
  Choose("ATmega32");
  ASSERT_NE(Atmegax, nullptr);
  EXPECT_FALSE(Atmegax->HasRow());
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_NE(Atmegax->StatusText().find("pkg=36"), std::string::npos) << Atmegax->StatusText();
  EXPECT_EQ(p().counters().writeTransfers, writes);
  // The package change lasts until the next set-up only.
  Choose("AT90S8515*P44");
  Choose("ATmega16");
  EXPECT_EQ(Atmegax->Row().resetPin, 29);
}

// ---- Tables ---------------------------------------------------------------------

TEST(AtmegaRows, RowsAgreeWithTheChipsAndTheirDataFiles) {
  const auto& rows = avr::AtmegaRows();
  const char* parts[] = {nullptr, "ATmega8", "ATmega16", "ATmega32", "ATmega64", "ATmega128"};
  const char* headers[] = {nullptr, "iom8.h", "iom16.h", "iom32.h", "iom64.h", "iom128.h"};
  for (size_t r = 1; r < rows.size(); ++r) {
    const avr::AvrRow& row = rows[r];
    SCOPED_TRACE(row.name);
    if (r >= 6) continue;
    const sim::AvrPagePart& part = *sim::FindAvrPagePart(parts[r]);
    EXPECT_EQ(row.flashLast + 1, part.flashBytes);
    EXPECT_EQ(row.eepromLast + 1, part.eepromBytes);
    EXPECT_EQ(row.flashPage, part.flashPageBytes);
    EXPECT_EQ(row.eepromPage, part.eepromPageBytes);
    if (const auto conf = testsupport::FindAvrdudePart(parts[r])) {
      EXPECT_EQ(conf->flashSize, row.flashLast + 1);
      EXPECT_EQ(conf->eepromSize, row.eepromLast + 1);
      EXPECT_EQ(conf->flashPageSize, row.flashPage);
      EXPECT_EQ(conf->eepromPageSize, row.eepromPage);
    }
    // Every fuse caption names the bit avr-libc gives that name ("BODLEV"
    // is the window's short form of BODLEVEL).
    const auto libc = testsupport::ReadAvrLibcHeader(headers[r]);
    if (!libc) continue;
    const auto captions = avr::BoxCaptions(row);
    for (int byte = 0; byte < 2; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string name = captions[size_t(byte * 8 + bit)];
        if (name == "BODLEV") name = "BODLEVEL";
        const auto& bits = libc->fuseByteBits[size_t(byte)];
        const auto it = bits.find(name);
        EXPECT_TRUE(it != bits.end() && it->second == bit) << "fuse byte " << byte << " bit " << bit << " " << name;
      }
    }
  }
}

TEST(AtmegaRows, Packages) {
  EXPECT_STREQ(avr::AtmegaPackageFor(0).image, "at90s8515dip40.bit");
  EXPECT_STREQ(avr::AtmegaPackageFor(28).image, "atmega8dip28.bit");
  EXPECT_EQ(avr::AtmegaPackageFor(41).drawing.pins, 40);
  EXPECT_TRUE(avr::AtmegaPackageFor(44).imageTwice);
  EXPECT_EQ(avr::AtmegaPackageFor(44).contactMask, 0x83FF7FEFFDFFull);
  EXPECT_EQ(avr::AtmegaPackageFor(50).gndPin, 10);
  EXPECT_EQ(avr::AtmegaPackageFor(36).image, nullptr);
}

}  // namespace
