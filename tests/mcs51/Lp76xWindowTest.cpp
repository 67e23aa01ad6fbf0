// The P87LP76x window (TPhi87lpx) on strict simulated P87LPC76x chips. The
// chip model works at the level of the image's steps, written from the
// window's programming guide; its configuration bytes follow the public
// 87LPC76x datasheets (sim/Lp76xChip.h). The conformance suite takes the
// listed rows through Auto, read-back, mismatches and the failures over the
// code memory; here: the row table, the configuration word and its side
// file, the user code, the identification question and the failure table.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/mcs51/Lp76x.h"
#include "families/mcs51/Lp76xSideFile.h"
#include "families/mcs51/ui/Phi87lp.h"
#include "link/ContactOptions.h"
#include "link/Link.h"
#include "mcs51/Mcs51WindowBench.h"
#include "platform/FileRead.h"
#include "proto/Commands.h"
#include "sim/Lp76xChip.h"
#include "sim/Programmer.h"

namespace {
namespace lp76x_window {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU PHILIPS P87LPC760,PHI87LP 1#15,60\n"
    "MPU PHILIPS P87LPC761,PHI87LP 2#15,61\n"
    "MPU PHILIPS P87LPC764,PHI87LP 4#15,64\n"
    "MPU PHILIPS P87LPC764ANY,PHI87LP 4\n"
    "MPU PHILIPS P87LPC764OTHER,PHI87LP 4#15,99\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

std::string FileBytes(const std::string& path) {
  std::string bytes;
  platform::ReadFile(path, 1024, bytes);
  return bytes;
}

// Every package row puts RST, ground and Vcc where the package has them,
// and its contact mask only on pins the package occupies.
TEST(Lp76xRows, PackagesSitWhereTheirSupplyPinsMeetTheRowsPins) {
  const auto& rows = mcs51::Lp76xRows();
  EXPECT_EQ(rows[0].vccPin + rows[0].vppPin + rows[0].gndPin, 0);
  EXPECT_EQ(rows[0].maskLow | rows[0].maskHigh, 0u);
  const std::vector<std::pair<int, int32_t>> expected = {{14, 0x3FF}, {16, 0x7FF}, {20, 0x7FF}, {20, 0xFFF},
                                                         {20, 0xFFF}, {20, 0xFFF}, {20, 0xFFF}};
  for (int r = 1; r < mcs51::kLp76xRowCount; ++r) {
    const mcs51::Lp76xRow& row = rows[size_t(r)];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.pins, expected[size_t(r - 1)].first);
    EXPECT_EQ(row.lastAddress, expected[size_t(r - 1)].second);
    const mcs51::Lp76xPlacement at = mcs51::PlacementOf(row);
    EXPECT_EQ(at.pins, row.pins);
    EXPECT_EQ(at.firstRow, sim::Lp76xChip::FirstRow(row.pins));
    const sim::Seat seat = sim::Dip(row.pins, at.firstRow);
    EXPECT_EQ(seat.socketPin(sim::Lp76xChip::RstPin(row.pins)), row.vppPin);
    EXPECT_EQ(seat.socketPin(sim::Lp76xChip::VssPin(row.pins)), row.gndPin);
    EXPECT_EQ(seat.socketPin(sim::Lp76xChip::VddPin(row.pins)), row.vccPin);
    const uint64_t mask = uint64_t(row.maskHigh) << 32 | row.maskLow;
    for (int pin = 1; pin <= 48; ++pin)
      if (mask >> (pin - 1) & 1) {
        EXPECT_NE(seat.chipPinAt(pin), 0) << "socket pin " << pin;
      }
    for (int pin : {row.vppPin, row.gndPin, row.vccPin}) EXPECT_TRUE(mask >> (pin - 1) & 1);
  }
}

// The word the controls give and the controls a word shows.
TEST(Lp76xConfig, ControlsComposeTheWordAndAWordShowsInThem) {
  struct Case {
    int oscillator, clock, boxes;  // boxes: bit 0 Sec, 1 WDTE, 2 RPD, 3 PRHI, 4 BO2.5
    uint16_t word;
  };
  for (const Case& c : std::vector<Case>{{0, 1, 0b11110, 0xFFFF},  // the form's defaults
                                         {4, 1, 0b00001, 0x3F08},
                                         {1, 0, 0b00010, 0xFF83},
                                         {2, 1, 0b10100, 0xFF5A},
                                         {3, 0, 0b01000, 0xFF21}}) {
    SCOPED_TRACE(c.word);
    family::Options o;
    o.Set(mcs51::kLp76xOscillatorOption, c.oscillator);
    o.Set(mcs51::kLp76xClockOption, c.clock);
    o.Set(mcs51::kLp76xBoxesOption, c.boxes);
    EXPECT_EQ(mcs51::ComposeLp76xConfig(o), c.word);
    family::Options shown;
    shown.Set(mcs51::kLp76xOscillatorOption, 2);
    shown.Set(mcs51::kLp76xBoxesOption, 0b11111);
    mcs51::ShowLp76xConfig(c.word, shown);
    EXPECT_EQ(shown.Get(mcs51::kLp76xOscillatorOption), c.oscillator);
    EXPECT_EQ(shown.Get(mcs51::kLp76xClockOption), c.clock);
    EXPECT_EQ(shown.Get(mcs51::kLp76xBoxesOption), c.boxes);
  }
  // Oscillator codes no item has show item 4; one security bit alone is not Sec.
  for (uint16_t word : {0xFF04, 0xFF05, 0xFF06, 0xBF04, 0x7F04}) {
    SCOPED_TRACE(word);
    family::Options shown;
    shown.Set(mcs51::kLp76xBoxesOption, 1);
    mcs51::ShowLp76xConfig(word, shown);
    EXPECT_EQ(shown.Get(mcs51::kLp76xOscillatorOption), 4);
    EXPECT_EQ(shown.Get(mcs51::kLp76xBoxesOption) & 1, 0);
  }
}

TEST(Lp76xSideFile, TheWordGoesHighByteFirstAndOnlyIntoATwoByteFileOfItsOwn) {
  testsupport::TempDir dir;
  const std::string data = dir.path() + "/job.hex", side = dir.path() + "/job.cfg";
  // Written high byte first through a temporary file that does not stay.
  EXPECT_EQ(mcs51::WriteLp76xSideFile(data, 0x3F1A), mcs51::SideFileWrite::Written);
  // The two bytes alone, as any reader of the layout expects them: no other
  // window writes a ".cfg".
  EXPECT_EQ(FileBytes(side), std::string("\x3F\x1A", 2));
  EXPECT_EQ(mcs51::ReadLp76xSideFile(data), uint16_t(0x3F1A));
  // The previous version's file (the window's class on a line in front) is
  // the window's too, and is written back as the two bytes.
  dir.write("job.cfg", std::string("TPhi87lpx\n\x3F\x1B", 12));
  EXPECT_EQ(mcs51::ReadLp76xSideFile(data), uint16_t(0x3F1B));
  // A side file of ours is replaced.
  EXPECT_EQ(mcs51::WriteLp76xSideFile(data, 0xFF83), mcs51::SideFileWrite::Written);
  EXPECT_EQ(mcs51::ReadLp76xSideFile(data), uint16_t(0xFF83));
  EXPECT_EQ(FileBytes(side), std::string("\xFF\x83", 2));
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left";
  // No data file named: nothing written.
  EXPECT_EQ(mcs51::WriteLp76xSideFile("", 0x1234), mcs51::SideFileWrite::NoDataFile);
  EXPECT_EQ(mcs51::ReadLp76xSideFile(""), std::nullopt);
  // Files of that name that are not two-byte side files: not read, not replaced.
  for (const std::string& other : {std::string(100, 'x'), std::string("\x3F"), std::string("\x3F\x1A\x00", 3),
                                   std::string("TPhi87lpx\n\x3F", 11), std::string("TPhi87lp\n\x3F\x1A", 11)}) {
    SCOPED_TRACE(other.size());
    dir.write("job.cfg", other);
    EXPECT_EQ(mcs51::ReadLp76xSideFile(data), std::nullopt);
    EXPECT_EQ(mcs51::WriteLp76xSideFile(data, 0x1234), mcs51::SideFileWrite::NotOurs);
    EXPECT_EQ(FileBytes(side), other);
  }
  std::filesystem::remove(side);
  std::filesystem::create_directory(side);
  EXPECT_EQ(mcs51::WriteLp76xSideFile(data, 0x1234), mcs51::SideFileWrite::NotOurs);
  EXPECT_TRUE(std::filesystem::is_directory(side));
}

class Lp76xWindow : public testsupport::Mcs51WindowBench {
 protected:
  Lp76xWindow() : Mcs51WindowBench(kDeviceList) {}

  TPhi87lpx* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return dynamic_cast<TPhi87lpx*>(Open(Line(model), part, seat));
  }
  sim::Lp76xChip& Chip() { return *chip.as<sim::Lp76xChip>(); }
};

TEST_F(Lp76xWindow, AutoProgramsCodeUserCodeAndTheWordAndReadGivesThemBack) {
  TPhi87lpx* w = OpenLine("P87LPC764", "P87LPC764");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x10000);
  const std::vector<uint8_t> image = LoadHex(0x1000, 3);
  for (int i = 0; i < 32; ++i) DataBuffer[0xFCE0 + i] = uint8_t(0xA0 + i);
  TickAll(w);
  w->RadioGroup1->SetItemIndex(2);  // 32-100 kHz: code 2
  w->CheckWtd->setChecked(false);
  w->CheckSec->setChecked(true);
  const int passes = Passes();
  w->Button2Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), Chip().memory().begin()));
  EXPECT_EQ(Chip().userCode()[31], 0xBF);
  EXPECT_EQ(Chip().userCode()[0], 0xA0);
  EXPECT_EQ(Chip().config()[0], 0x7A) << "UCFG1: WDTE clear, RPD PRHI BOV CLKR set, FOSC 010";
  EXPECT_EQ(Chip().config()[1], 0x3F) << "UCFG2: both security bits programmed";
  EXPECT_EQ(Violations(), std::vector<std::string>{});

  // The word and the user code read back; the data file now names a .BIN.
  w->CheckSec->setChecked(false);
  w->RadioGroup1->SetItemIndex(0);
  w->RdConfigClick();
  EXPECT_EQ(w->StatusText(), "Config =3f7a");
  EXPECT_TRUE(w->CheckSec->isChecked());
  EXPECT_FALSE(w->CheckWtd->isChecked());
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 2);
  EXPECT_EQ(w->ConfigWord(), 0x3F7A);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
  FileWin->EndAddress = mcs51::kLp76xJobEnd;  // as the set-up leaves it (the HEX file ended at FFFh)
  w->Button3Click();
  EXPECT_EQ(DataBuffer[0xFCE0], 0xA0);
  EXPECT_EQ(DataBuffer[0xFCFF], 0xBF);
  EXPECT_EQ(DataBuffer[0xFCDF], 0x11);
  EXPECT_EQ(DataBuffer[0xFD00], 0x11);
  EXPECT_EQ(FileWin->ViewStart / 256, 0xFC) << "the buffer window shows the user code's page";
  // The secured chip's code is not read: refused before a byte comes.
  const std::string hex = MainForm->FileName;
  w->ReadToFileClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(DataBuffer[0xFFF], 0x11);
  EXPECT_EQ(DataBuffer[0], 0x11);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// A part with either security bit programmed takes no program pulse into
// its code and does not give its code back: Read, Blank, Verify and Write
// read UCFG2 first and refuse it, ErrorFlag 1, the supplies off, nothing
// programmed and the buffer as it was. The same buttons on the unsecured
// part run.
TEST_F(Lp76xWindow, ReadBlankVerifyAndWriteRefuseASecuredPart) {
  struct Button {
    const char* name;
    void (TPhi87lpx::*click)();
  };
  const Button buttons[] = {{"Read", &TPhi87lpx::ReadToFileClick},
                            {"Blank", &TPhi87lpx::BlankClick},
                            {"Verify", &TPhi87lpx::VerifyClick},
                            {"Write", &TPhi87lpx::WriteClick}};
  for (const uint8_t ucfg2 : {uint8_t(0x3F), uint8_t(0x7F), uint8_t(0xBF), uint8_t(0xFF)}) {
    for (const Button& b : buttons) {
      SCOPED_TRACE(std::string(b.name) + " with UCFG2 " + std::to_string(ucfg2));
      TPhi87lpx* w = OpenLine("P87LPC764", "P87LPC764");
      ASSERT_NE(w, nullptr);
      const std::vector<uint8_t> image = LoadHex(0x1000, 11);
      Chip().memory().assign(image.begin(), image.end());  // the file is on the chip
      Chip().config()[1] = ucfg2;
      const int programmed = Chip().bytesProgrammed();
      (w->*b.click)();
      const bool secured = ucfg2 != 0xFF;
      if (std::string(b.name) == "Blank") {
        // Not blank either way, but a secured part is refused before it is read.
        EXPECT_EQ(ErrorFlag, 1);
        EXPECT_EQ(w->StatusText(), secured ? family::kChipProtectedText : "器件不空!");
      } else {
        EXPECT_EQ(ErrorFlag, secured ? 1 : 0) << w->StatusText();
        if (secured) EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
      }
      if (secured) {
        EXPECT_EQ(Chip().bytesProgrammed(), programmed) << "no program pulse";
        EXPECT_TRUE(std::equal(image.begin(), image.end(), std::begin(DataBuffer))) << "the buffer as it was";
      }
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(Violations(), std::vector<std::string>{});
      app::DeleteFamilyWindows();
    }
  }
}

TEST_F(Lp76xWindow, TheSetUpReleasesTheSocketAndAPinDrivenAgainstTheChipIsLogged) {
  // Another window left the socket driven; the set-up lets every pin go.
  for (int pin = 1; pin <= 40; ++pin) lnk::ProgramLink().SetPinReleased(pin, 0);
  lnk::ProgramLink().FlushQueue();
  TPhi87lpx* w = OpenLine("P87LPC764", "P87LPC764");
  ASSERT_NE(w, nullptr);
  for (int pin = 1; pin <= 40; ++pin) EXPECT_TRUE(p().released(pin)) << "socket pin " << pin;
  w->IDClick();
  EXPECT_EQ(Violations(), std::vector<std::string>{});
  // A pin driver held on one of the chip's lines (socket pin 12: its pin 7)
  // fights the chip there: the image logs it. The driver is held in the
  // programmer itself, not by a job of the program (after another job the
  // window would set itself up again and let the pin go).
  p().builtinCtl(CtlPinDrive, 12, 0);
  w->IDClick();
  const std::vector<std::string> logged = Violations();
  ASSERT_EQ(logged.size(), 1u) << testing::PrintToString(logged);
  EXPECT_NE(logged[0].find("socket pin 12"), std::string::npos) << logged[0];
}

TEST_F(Lp76xWindow, TheWordRoundTripsThroughTheSideFileHighByteFirst) {
  TPhi87lpx* w = OpenLine("P87LPC760", "P87LPC760");
  ASSERT_NE(w, nullptr);
  LoadHex(0x400, 1);
  const std::string side = dir.path() + "/job.cfg";
  w->RadioGroup1->SetItemIndex(4);
  w->RadioGroup2->SetItemIndex(0);
  w->CheckSec->setChecked(true);
  w->CheckRPD->setChecked(false);
  ASSERT_EQ(w->ConfigWord(), 0x3FB0);
  w->close();
  EXPECT_EQ(FileBytes(side), std::string("\x3F\xB0", 2));
  EXPECT_TRUE(SuppliesOff());
  // A new window reads it back into its controls.
  app::DeleteFamilyWindows();
  w = OpenLine("P87LPC760", "P87LPC760");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ConfigWord(), 0x3FB0);
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 4);
  EXPECT_EQ(w->RadioGroup2->ItemIndex(), 0);
  EXPECT_TRUE(w->CheckSec->isChecked());
  EXPECT_FALSE(w->CheckRPD->isChecked());
  EXPECT_EQ(w->StatusText(), "Config = 3fb0");
  // The word read from a chip goes to the side file on the next close.
  Chip().config() = {0x13, 0xFF};
  w->RdConfigClick();
  w->close();
  EXPECT_EQ(FileBytes(side), std::string("\xFF\x13", 2));
}

TEST_F(Lp76xWindow, AFileOfTheSideFilesNameThatIsNotOneSurvivesAClose) {
  TPhi87lpx* w = OpenLine("P87LPC760", "P87LPC760");
  ASSERT_NE(w, nullptr);
  LoadHex(0x400, 1);
  const std::string notes(100, 'n');
  const std::string side = dir.write("job.cfg", notes);
  dialogs.clear();
  w->close();
  EXPECT_EQ(FileBytes(side), notes);
  EXPECT_NE(w->StatusText().find("job.cfg"), std::string::npos) << "the status line says so: " << w->StatusText();
  EXPECT_TRUE(dialogs.shown.empty()) << "no message box";
  // Without a data file nothing is written anywhere.
  std::filesystem::remove(side);
  MainForm->FileName.clear();
  w->close();
  EXPECT_FALSE(std::filesystem::exists(side));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/.cfg"));
}

TEST_F(Lp76xWindow, AWrongChipIsAskedAboutAndNoStopsTheOperation) {
  struct Case {
    const char* model;
    platform::Answer answer;
    int errorFlag;
    bool asked;
  };
  for (const Case& c : std::vector<Case>{{"P87LPC764OTHER", platform::Answer::No, 1, true},
                                         {"P87LPC764OTHER", platform::Answer::Yes, 0, true},
                                         {"P87LPC764ANY", platform::Answer::No, 0, false}}) {
    SCOPED_TRACE(std::string(c.model) + (c.answer == platform::Answer::Yes ? " yes" : " no"));
    TPhi87lpx* w = OpenLine(c.model, "P87LPC764");
    ASSERT_NE(w, nullptr);
    LoadHex(0x1000, 5);
    dialogs.clear();
    dialogs.answers = {c.answer};
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, c.errorFlag) << w->StatusText();
    EXPECT_EQ(dialogs.saw("型号不对，继续吗?"), c.asked);
    EXPECT_EQ(Chip().bytesProgrammed(), c.errorFlag ? 0 : 0x1000);
    EXPECT_TRUE(SuppliesOff());
    dialogs.answers.clear();
  }
  // An empty socket (no contact check) reads FFh: the other question.
  TPhi87lpx* w = OpenLine("P87LPC764OTHER", "P87LPC764");
  Unseat();
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, false}; });
  dialogs.clear();
  dialogs.answers = {platform::Answer::No};
  w->IDClick();
  EXPECT_TRUE(dialogs.saw("型号不对！\n继续吗?"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "R=(ff,ff)  S=(15,99)");
  lnk::SetContactOptionsSource(nullptr);
}

TEST_F(Lp76xWindow, WriteSendsItsProgramsInBlocksNotByteByByte) {
  TPhi87lpx* w = OpenLine("P87LPC760", "P87LPC760");
  ASSERT_NE(w, nullptr);
  LoadHex(0x400, 7);
  const uint64_t before = p().counters().writeTransfers;
  w->WriteClick();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip().bytesProgrammed(), 0x400);
  EXPECT_LT(p().counters().writeTransfers - before, 64u);
  const uint64_t reads = p().counters().readTransfers;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  const uint64_t replies = p().counters().readTransfers - reads;
  EXPECT_GE(replies, 18u) << "the ID, UCFG2, then 16 replies of 64 bytes";
  EXPECT_LE(replies, 21u);
}

// The part is one-time programmable: user code or a configuration word it
// already holds otherwise (a first serial number, a used part) cannot
// change. 写用户码 and 写配置位 read the cells first and refuse what the
// write cannot make, naming the cell, before anything is programmed; Auto
// with the step counts no pass. The same bytes again, or bytes that only
// program further, are written and read back whole.
TEST_F(Lp76xWindow, UserCodeOrAWordThePartHoldsOtherwiseIsRefusedBeforeAnythingIsProgrammed) {
  TPhi87lpx* w = OpenLine("P87LPC764", "P87LPC764");
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 32; ++i) DataBuffer[0xFCE0 + i] = uint8_t(0xA0 + i);
  // A used part: its last user byte holds 5Ah (bits the buffer's BFh
  // leaves 1 are 0 there).
  Chip().userCode()[31] = 0x5A;
  const std::array<uint8_t, 32> before = Chip().userCode();
  ErrorFlag = 0;
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_NE(w->StatusText().find("FCFFh"), std::string::npos) << w->StatusText();
  EXPECT_EQ(Chip().userCode(), before) << "nothing programmed";
  EXPECT_TRUE(SuppliesOff());
  // Auto with its user step: no pass.
  for (const family::AutoStepSpec& s : w->profile().autoSteps)
    w->Find<QCheckBox>(s.boxName)->setChecked(std::string(s.name) == "user");
  const int passes = Passes();
  w->Button2Click();
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(Chip().userCode(), before);
  // A byte the buffer only programs further is written and reads back.
  DataBuffer[0xFCFF] = 0x18;
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip().userCode()[31], 0x18);
  EXPECT_EQ(Chip().userCode()[0], 0xA0);
  // Once written, the same bytes again.
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();

  // A word the part holds otherwise: WDTE programmed (0) where the boxes
  // leave it 1.
  Chip().config()[0] = 0x7F;
  w->CheckWtd->setChecked(true);
  w->WtConfigClick();
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_NE(w->StatusText().find("UCFG1"), std::string::npos) << w->StatusText();
  EXPECT_EQ(Chip().config(), (std::array<uint8_t, 2>{0x7F, 0xFF})) << "nothing programmed";
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(Lp76xWindow, FailuresEndTheAutoPassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, WrongId, BentPin, OverCurrent, LinkFailure };
  for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                  Fault::LinkFailure}) {
    SCOPED_TRACE(int(f));
    TPhi87lpx* w = OpenLine(f == Fault::WrongId ? "P87LPC764OTHER" : "P87LPC764", "P87LPC764",
                            {.bent = f == Fault::BentPin ? std::set<int>{31} : std::set<int>{}});
    ASSERT_NE(w, nullptr);
    LoadHex(0x1000, 9);
    TickAll(w);
    switch (f) {
      case Fault::NotBlank: Chip().memory()[0xFFF] = 0x7F; break;  // the chip's last byte
      case Fault::Mismatch:  // the high bit of the chip's last byte stays 1
        DataBuffer[0xFFF] = 0x7F;
        chip->stickBits(0, 0xFFF, 0x80, 1);
        break;
      case Fault::WrongId: dialogs.answers = {platform::Answer::No}; break;
      case Fault::BentPin: lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; }); break;
      case Fault::OverCurrent: p().setOverCurrent(true); break;
      case Fault::LinkFailure: p().faults().failNextReads = 1; break;
    }
    const int passes = Passes();
    w->Button2Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes) << "no pass counted";
    EXPECT_TRUE(SuppliesOff());
    EXPECT_FALSE(chip->overRated());
    if (f != Fault::Mismatch) {
      EXPECT_EQ(Chip().bytesProgrammed(), 0);
    } else {
      EXPECT_EQ(w->StatusText(), "校对错误！！！");
      EXPECT_EQ(w->Find<QLineEdit>("Edit6")->text().toStdString(), "0fff");
      EXPECT_EQ(Chip().config(), (std::array<uint8_t, 2>{0xFF, 0xFF})) << "no word after a failed verify";
    }
    p().setOverCurrent(false);
    p().faults() = {};
    lnk::SetContactOptionsSource(nullptr);
    dialogs.answers.clear();
    dialogs.clear();
  }
}

// The parts' reset is active low (the P87LPC764 data: "Active low
// reset."): a part whose configuration keeps P1.5's reset function (RPD 0,
// as a programmed UCFG1 has it) runs nothing in the window's sessions — RST
// is held low whenever Vcc is on outside the mode: before Vpp at every
// power-up, after it at every power-down, a failure's too (a link failure
// after Vcc's rise, an over-current at it).
TEST_F(Lp76xWindow, APartWithItsResetFunctionOnRunsNothingOutsideTheMode) {
  TPhi87lpx* w = OpenLine("P87LPC764", "P87LPC764");
  ASSERT_NE(w, nullptr);
  Chip().config()[0] = 0xBF;  // RPD 0; FOSC 111, X1 floating would clock it
  w->ReadToFileClick();
  w->BlankClick();
  w->VerifyClick();
  w->IDClick();
  w->RdConfigClick();
  p().faults().failReadAfterRises = 1;
  w->ReadToFileClick();
  p().faults() = {};
  p().tripAtRise(sim::Supply::Vcc, 1);
  w->IDClick();
  p().tripAtRise(sim::Supply::Vcc, 0);
  std::vector<std::string> ran;
  for (const std::string& c : p().contentions())
    if (c.find("runs its program") != std::string::npos) ran.push_back(c);
  EXPECT_EQ(ran, std::vector<std::string>{});
  EXPECT_TRUE(SuppliesOff());
}

}  // namespace lp76x_window
}  // namespace
