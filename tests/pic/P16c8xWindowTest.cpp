// TP16c8x end to end on simulated PIC16F84A and PIC16C84 chips: a
// gpasm-built HEX file with code and EEPROM, Auto, verify at the three
// levels, read back, the ".CON" file; protected chips, verify mismatches
// and refused entries never count a pass.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <cstring>
#include <memory>

#include "platform/FileRead.h"
#include "app/Dispatcher.h"
#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/FamilyWindow.h"
#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "app/SelectedDevice.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/pic/P16c8xEngine.h"
#include "families/pic/ui/P16c8x.h"
#include "families/pic/Pic14Image.h"
#include "link/ui/Com.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "platform/Paths.h"
#include "sim/MidrangePic.h"
#include "sim/SocketBoard.h"
#include "support/Gputils.h"
#include "support/ScriptedDialogs.h"
#include "support/SimLink.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

// The bytes of a file as they are on the disk.
std::string FileText(const std::string& path) {
  std::string text;
  platform::ReadFile(path, 1 << 16, text);
  return text;
}

// A few instructions and three EEPROM bytes; the configuration comes from
// the window's boxes.
constexpr const char* kSource =
    "        org 0\n"
    "        movlw 0x55\n"
    "        movwf 0x0C\n"
    "        goto 0\n"
    "        org 0x2100\n"
    "        de 0x11, 0x22, 0x33\n";

struct Chip {
  const char* part;
  const char* gpasmPart;
  int variant;
  std::array<uint8_t, 4> signature;
};
const Chip kF84A{"PIC16F84A", "16f84a", 6, {0x05, 0x60, 0, 0}};
const Chip kC84{"PIC16C84", "16c84", 2, {0, 0, 0, 0}};

class P16c8xWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    MainForm = new TMainForm();
    platform::SetProgramDir(dir.path());
    testsupport::WriteStandInImage(dir.path(), ModelYomi, "pic16dip18");
    TVi3::Model = ModelYomi;
    TVi3::Connected = 1;
    lnk::ForgetLoadedImage();
    pic::RegisterPicWindows();
  }
  void TearDown() override {
    delete P16c8x;
    P16c8x = nullptr;
    delete MainForm;
    MainForm = nullptr;
    TVi3::Connected = 0;
    app::SelectedDevice::ResetToDefaults();
  }
  // Seats the chip, selects it and opens the window.
  void Open(const Chip& c, std::shared_ptr<sim::MidrangePic> custom = nullptr) {
    chip = custom ? custom : std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart(c.part));
    // The socket with the 18-pin package (VSS pin 5, VDD pin 14), then the chip.
    board = sim::InstallSocketBoard(link.programmer());
    sim::Package pkg = sim::Dip(18, 12);
    pkg.gnd = chip->socketPin(5);
    pkg.vcc = chip->socketPin(14);
    board->package = pkg;
    link.programmer().addDevice(chip);
    app::SelectedDevice::SetParamString(std::string("P16C84 ") + std::to_string(c.variant));
    app::SelectedDevice::AlgorithmKey = "P16C84";
    VariantIndex = c.variant;
    ExpectedSignature = c.signature;
    SelectedModel = c.part;
    if (!P16c8x) P16c8x = new TP16c8x(nullptr);
    w = P16c8x;
    w->SetupDevice();
  }
  bool LoadFixture(const char* gpasmPart) {
    auto hex = testsupport::GpasmAssemble(dir.path(), gpasmPart, kSource);
    if (!hex) return false;
    MainForm->FileName = *hex;
    MainForm->LoadStart = 0;
    MainForm->LoadHexFile();
    return true;
  }
  int Passes() const { return MainForm->Edit1->text().toInt(); }
  void Settle() { chip->settle(link.programmer().clock().nowNs()); }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  testsupport::SimLink link{sim::Model::Yomi};
  std::shared_ptr<sim::MidrangePic> chip;
  std::shared_ptr<sim::SocketBoard> board;
  TP16c8x* w = nullptr;
};

TEST_F(P16c8xWindow, AutoProgramsEverythingAskedForAndReadsItBack) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  for (const Chip& c : {kF84A, kC84}) {
    SCOPED_TRACE(c.part);
    Open(c);
    ASSERT_TRUE(LoadFixture(c.gpasmPart));
    // The assembler's EEPROM words became one byte per location.
    EXPECT_EQ(DataBuffer[0x4200], 0x11);
    EXPECT_EQ(DataBuffer[0x4201], 0x22);
    EXPECT_EQ(DataBuffer[0x4202], 0x33);
    EXPECT_EQ(DataBuffer[0x4203], 0xFF);
    // A used chip: old code, old data.
    chip->setProgramWord(100, 0x0000);
    chip->setDataByte(40, 0x00);
    // Boxes: no protection, watchdog off, power-up timer on, HS; ID 1234.
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(false);
    w->CheckBox3->setChecked(true);
    w->RadioGroup1->SetItemIndex(2);
    w->Edit1->setText("1234");
    const int before = Passes();
    w->Button1Click();
    Settle();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    for (int n = 0; n < 1024; ++n)
      ASSERT_EQ(chip->programWord(n), pic::BufferWord(buffer::ProgramImage().bytes(), uint32_t(2 * n)) & 0x3FFF) << "word " << n;
    EXPECT_EQ(chip->programWord(0), 0x3055);  // movlw 0x55
    EXPECT_EQ(chip->dataByte(0), 0x11);
    EXPECT_EQ(chip->dataByte(2), 0x33);
    EXPECT_EQ(chip->dataByte(40), 0xFF);
    EXPECT_EQ(chip->idWord(0), 0x01);
    EXPECT_EQ(chip->idWord(3), 0x34);
    const uint16_t expect = c.part == std::string("PIC16F84A") ? 0x3FF2 : 0x3FFA;
    EXPECT_EQ(chip->configWord(), expect);
    EXPECT_FALSE(chip->codeProtected());
    EXPECT_EQ(chip->cyclesAborted(), 0);

    // Verify at the three levels, each back at 5 V afterwards.
    for (int level = 0; level < 3; ++level) {
      w->VeriyVolt->setCurrentIndex(level);
      w->VerifyClick();
      EXPECT_TRUE(chip->readLevels().count(level == 0 ? 5000 : level == 1 ? 3300 : 2500)) << level;
      EXPECT_EQ(w->StatusText(), "OK") << level;
      EXPECT_EQ(link.programmer().supplies().vccLevel, 50);
      EXPECT_EQ(link.programmer().supplies().vccPin, 0);
      EXPECT_EQ(link.programmer().supplies().vppPin, 0);
    }
    w->VeriyVolt->setCurrentIndex(0);

    // Read gives it back.
    std::memset(DataBuffer, 0, 0x800);
    std::memset(DataBuffer + 0x4200, 0, 0x40);
    w->ReadToFileClick();
    EXPECT_EQ(pic::BufferWord(buffer::ProgramImage().bytes(), 0), 0x3055);
    EXPECT_EQ(pic::BufferWord(buffer::ProgramImage().bytes(), 2 * 1023), 0x3FFF);
    w->RdDataClick();
    EXPECT_EQ(DataBuffer[0x4201], 0x22);
    EXPECT_EQ(DataBuffer[0x423F], 0xFF);
    EXPECT_EQ(FileWin->ViewStart, 0x4200) << "the data read is in view";
    w->ReadToFileClick();
    EXPECT_EQ(FileWin->ViewStart, 0) << "the program read is in view";
    w->CheckBox2->setChecked(true);
    w->Edit1->setText("0000");
    w->RdConfigClick();
    EXPECT_EQ(w->Edit1->text().toStdString(), "1234");
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_TRUE(w->CheckBox3->isChecked());
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(w->StatusText(), "Config = " + std::string(c.part == std::string("PIC16F84A") ? "3ff2" : "3ffa"));
    if (c.signature[0] != 0) {
      EXPECT_EQ(w->Edit2->text().toStdString(), "0560");
    }
    EXPECT_TRUE(link.programmer().violations().empty()) << link.programmer().violations().front();

    // The ".CON" file round-trips through closing and a new window.
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(true);
    w->CheckBox3->setChecked(false);
    w->RadioGroup1->SetItemIndex(3);
    w->close();
    const std::string con = pic::SideFileName(MainForm->FileName, ".CON");
    EXPECT_EQ(FileText(con).substr(0, 4), "0103");
    EXPECT_TRUE(FileText(con).ends_with("\r\nTP16c8x\r\n")) << FileText(con);
    delete P16c8x;
    P16c8x = new TP16c8x(nullptr);
    w = P16c8x;
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_FALSE(w->CheckBox3->isChecked());
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 3);
    link.programmer().unseat();
    delete P16c8x;
    P16c8x = nullptr;
  }
}

TEST_F(P16c8xWindow, ProtectedChipReadsAsProtectedAndOnlyTheFullEraseClearsIt) {
  for (const Chip& c : {kF84A, kC84}) {
    SCOPED_TRACE(c.part);
    auto protectedChip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart(c.part));
    protectedChip->setProgramWord(0, 0x1234);
    protectedChip->setConfigWord(0);
    Open(c, protectedChip);
    // Read, Blank and Verify refuse the protected chip: the buffer keeps
    // its words, no supply stays on.
    std::memset(DataBuffer, 0x11, 0x800);
    for (int op = 0; op < 3; ++op) {
      SCOPED_TRACE(op == 0 ? "read" : op == 1 ? "blank" : "verify");
      ErrorFlag = 0;
      if (op == 0) w->ReadToFileClick();
      if (op == 1) w->BlankClick();
      if (op == 2) w->VerifyClick();
      Settle();
      EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(pic::BufferWord(buffer::ProgramImage().bytes(), 0), 0x1111);
      EXPECT_EQ(link.programmer().supplies().vccPin, 0);
      EXPECT_EQ(link.programmer().supplies().vppPin, 0);
    }
    w->RdConfigClick();
    EXPECT_TRUE(w->CheckBox1->isChecked());
    // Program memory alone cannot be erased while protected.
    w->RadioGroup2->SetItemIndex(0);
    w->EraseClick();
    Settle();
    EXPECT_TRUE(chip->codeProtected());
    // Program + data + configuration erases the chip, the 'A' rows included.
    w->RadioGroup2->SetItemIndex(3);
    w->EraseClick();
    Settle();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_FALSE(chip->codeProtected());
    EXPECT_EQ(chip->programWord(0), 0x3FFF);
    w->BlankClick();
    EXPECT_EQ(w->StatusText(), "全空!");
    EXPECT_EQ(ErrorFlag, 0);
    link.programmer().unseat();
    delete P16c8x;
    P16c8x = nullptr;
  }
}

TEST_F(P16c8xWindow, VerifyMismatchStopsTheChainWithoutAPass) {
  // The top bit of the last program word never goes to 0: the verify finds
  // the difference, data and configuration are not written.
  auto stuckChip = std::make_shared<sim::MidrangePic>(*sim::FindMidrangePart("PIC16F84A"));
  stuckChip->stickBits(0, 1023, 0x2000, 1);
  Open(kF84A, stuckChip);
  std::memset(DataBuffer, 0x11, 0x800);
  DataBuffer[0x4200] = 0x5A;
  w->CheckBoxErase->setChecked(false);
  w->CheckBoxBlank->setChecked(false);
  const int before = Passes();
  w->Button1Click();
  Settle();
  EXPECT_EQ(w->StatusText(), pic::text::kVerifyError);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_EQ(chip->programWord(1022), 0x1111);
  EXPECT_EQ(chip->dataByte(0), 0xFF);
  EXPECT_EQ(chip->configWord(), 0x3FFF);
  EXPECT_EQ(link.programmer().supplies().vccPin, 0);
  EXPECT_EQ(link.programmer().supplies().vppPin, 0);
}

TEST_F(P16c8xWindow, RefusedEntryIsReportedAndNeverCounts) {
  // Chips that refuse the window's entry stay out of programming mode: one
  // that wants Vpp before VDD (a part of another family in the socket) and
  // one whose entry level is above the programmer's 12.5 V. The F84A row's
  // ID no longer matches (the user says No); a C84 row without an ID check
  // fails its verify.
  static sim::MidrangePart wantsVppFirst = *sim::FindMidrangePart("PIC16C84");
  wantsVppFirst.vppFirst = true;
  static sim::MidrangePart highVihh = *sim::FindMidrangePart("PIC16F84A");
  highVihh.vihhMinMv = 13000;
  static sim::MidrangePart highVihhC84 = *sim::FindMidrangePart("PIC16C84");
  highVihhC84.vihhMinMv = 13000;
  struct Case {
    const Chip& chip;
    const sim::MidrangePart& part;
    const char* status;   // nullptr: the ID question was asked
    const char* refusal;  // part of the chip's recorded reason
  };
  const Case cases[] = {
      {kC84, wantsVppFirst, pic::text::kVerifyError, "Vpp before VDD"},
      {kF84A, highVihh, nullptr, "12500 mV"},
      {kC84, highVihhC84, pic::text::kVerifyError, "12500 mV"},
  };
  for (const Case& c : cases) {
    dialogs.clear();
    dialogs.answers.push_back(platform::Answer::No);
    Open(c.chip, std::make_shared<sim::MidrangePic>(c.part));
    std::memset(DataBuffer, 0x00, 0x800);
    const int before = Passes();
    w->Button1Click();
    EXPECT_FALSE(chip->inProgrammingMode());
    ASSERT_GT(chip->refusals().size(), 0u);
    EXPECT_NE(chip->refusals().front().find(c.refusal), std::string::npos) << chip->refusals().front();
    EXPECT_EQ(chip->entries(), 0);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    if (c.status) {
      EXPECT_EQ(w->StatusText(), c.status);
    } else {
      EXPECT_TRUE(dialogs.saw(pic::text::kWrongChip));
    }
    link.programmer().unseat();
    delete P16c8x;
    P16c8x = nullptr;
  }
}

TEST_F(P16c8xWindow, HexLoadedBeforeTheChipIsChosenIsPackedAtSetUp) {
  if (!testsupport::GputilsAvailable()) GTEST_SKIP() << "gputils not installed";
  struct Case {
    bool editedBetween;  // the user changed the EEPROM bytes before choosing the chip
    uint8_t b1;
  };
  for (const Case& c : {Case{false, 0x22}, Case{true, 0x00}}) {
    app::SelectedDevice::AlgorithmKey = "P27C256";
    MainForm->FileNew();
    ASSERT_TRUE(LoadFixture("16f84a"));
    EXPECT_EQ(DataBuffer[0x4202], 0x22);  // still the assembler's words
    if (c.editedBetween) DataBuffer[0x4202] = 0x77;
    Open(kF84A);
    EXPECT_EQ(DataBuffer[0x4200], 0x11);
    EXPECT_EQ(DataBuffer[0x4201], c.b1) << c.editedBetween;
    link.programmer().unseat();
    delete P16c8x;
    P16c8x = nullptr;
  }
}

TEST_F(P16c8xWindow, DispatcherOpensTheWindowForItsKey) {
  app::RegisterFamilyWindows();
  app::SelectedDevice::SetParamString("P16C84 6#05,60 vcc=5000");
  auto r = app::DispatchSelectedDevice();
  ASSERT_NE(P16c8x, nullptr);
  EXPECT_EQ(r.window, P16c8x);
  EXPECT_EQ(VariantIndex, 6);
  EXPECT_EQ(ExpectedSignature[0], 0x05);
  EXPECT_EQ(ExpectedSignature[1], 0x60);
  EXPECT_STREQ(P16c8x->Row().name, "7: PIC16F84A (1k)");
  EXPECT_EQ(FileWin->EndAddress, 0x5200);
  EXPECT_EQ(P16c8x->Package->text().toStdString(), "封装：DIP18");
  EXPECT_EQ(P16c8x->Edit1->text(), QString::asprintf("%04x", FileWin->Checksum & 0xFFFF)) << "the user ID";
  // A variant outside the table is refused before set-up.
  app::SelectedDevice::SetParamString("P16C84 8");
  EXPECT_EQ(app::DispatchSelectedDevice().window, nullptr);
  EXPECT_TRUE(dialogs.saw("8"));
}

TEST_F(P16c8xWindow, OverCurrentEndsAutoWithSuppliesOffAndNoPass) {
  Open(kF84A);
  link.programmer().setOverCurrent(true);
  const int before = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
  EXPECT_EQ(link.programmer().supplies().vccPin, 0);
  EXPECT_EQ(link.programmer().supplies().vppPin, 0);
}

TEST_F(P16c8xWindow, MassProductionWaitsBeforeEveryPassAndCountsEach) {
  CreateSetting1(nullptr);
  Setting1->CheckBox3->setChecked(true);
  int waits = 0;
  lnk::SetMassProductionWait([&](int gnd, int, int, uint64_t mask) {
    EXPECT_EQ(gnd, 16);
    EXPECT_EQ(mask, pic::kP16c8xContactMask);
    return ++waits <= 2 ? 1 : 0;  // two chips, then the operator stops
  });
  Open(kC84);
  std::memset(DataBuffer, 0x3F, 0x800);
  const int before = Passes();
  w->Button1Click();
  lnk::SetMassProductionWait({});
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(Passes(), before + 2);
  EXPECT_EQ(chip->programWord(5), 0x3F3F);
  delete Setting1;
  Setting1 = nullptr;
}

TEST_F(P16c8xWindow, WriteWithoutBufferWindowIsRefusedAndFails) {
  Open(kC84);
  delete FileWin;
  ASSERT_EQ(FileWin, nullptr);
  ErrorFlag = 0;
  w->WriteClick();
  EXPECT_TRUE(dialogs.saw(family::kNoBufferWindowText));
  EXPECT_EQ(ErrorFlag, 1);  // an Auto chain must not go on to count a pass
  EXPECT_EQ(chip->entries(), 0);  // refused before anything reaches the chip, the ID check too
}

}  // namespace
