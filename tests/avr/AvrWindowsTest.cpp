// The AT90S and AT90S4414/8515 windows end to end on simulated chips:
// choose the chip, load a HEX file with flash and EEPROM parts, Auto, read
// back, fuse/lock and ID; the failures each stop with their text and never
// count a pass; no message waits with a supply on.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "AvrBench.h"
#include "FaultsInside.h"
#include "buffer/ui/RadioGroup.h"
#include "link/ui/ShowBadPinNum.h"
#include "proto/Commands.h"
#include "support/KnownDeviations.h"

namespace {
namespace avr_windows {

using avrtest::Bench;

class AvrWindows : public Bench {
 protected:
  // The window the list line of `model` opens.
  static TAvrParallelWindow* Window(const std::string& model) {
    if (model.rfind("AT90S8515", 0) == 0 || model == "AT90S4414") return At90s8515x;
    return AT90sx;
  }
  static TRadioGroup* Locks(TAvrParallelWindow* w) { return w->Find<TRadioGroup>("RadioGroup1"); }
};

// Records, with every text shown, whether the supplies were off.
class SupplyWatch : public testsupport::ScriptedDialogs {
 public:
  explicit SupplyWatch(std::function<bool()> suppliesOff) : suppliesOff_(std::move(suppliesOff)) {}
  void message(const QString& text) override {
    offWhenShown.push_back(suppliesOff_());
    ScriptedDialogs::message(text);
  }
  void messageBox(const QString& text, const QString& caption) override {
    offWhenShown.push_back(suppliesOff_());
    ScriptedDialogs::messageBox(text, caption);
  }
  std::vector<bool> offWhenShown;

 private:
  std::function<bool()> suppliesOff_;
};

struct EndToEnd {
  const char* model;
  const char* part;
  Bench::Seating seating;
  int flashBytes, eepromBytes;
  const char* image;  // FPGA image the window loads
};

const EndToEnd kEndToEnd[] = {
    {"AT90S1200", "AT90S1200", Bench::Seating::Dip20, 1024, 64, "vudorur.bit"},
    {"AT90S2313", "AT90S2313", Bench::Seating::Dip20, 2048, 128, "vudorur.bit"},
    // After the 20-pin rows, whose entry released socket pin 13 (their
    // RDY/BSY) where this row has WR.
    {"PIN-AT90S8515", "AT90S8515", Bench::Seating::Dip40, 8192, 512, "vudorur.bit"},
    {"AT90S8515", "AT90S8515", Bench::Seating::Dip40, 8192, 512, "at90s8515dip40.bit"},
    {"AT90S8515*P44", "AT90S8515", Bench::Seating::Plcc44Adapter, 8192, 512, "at90s8515plcc44.bit"},
};

TEST_F(AvrWindows, AutoProgramsFlashEepromFuseAndLockAndReadGivesItBack) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    const std::vector<uint8_t> image = LoadHexImage(c.flashBytes, c.eepromBytes, 7);
    Seat(c.part, c.seating);
    chip->chip().flash()[10] = 0x00;  // not blank: Auto erases first
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(p().image() ? p().image()->name() : "", c.image);
    EXPECT_EQ(FileWin->EndAddress, c.flashBytes + c.eepromBytes - 1);
    EXPECT_EQ(EepromOffset, c.flashBytes);
    char note[64];
    std::snprintf(note, sizeof note, "文件缓冲区%xh=数据(EEPROM)0000h", c.flashBytes);
    EXPECT_EQ(w->Note->text().toStdString(), note);
    ASSERT_EQ(BufferCopy(0, image.size()), image);

    // Fuses: RCEN/FSTRT ticked (programmed), SPI unticked; lock "禁止写".
    w->CheckBox1->setChecked(true);
    w->CheckBox2->setChecked(false);
    Locks(w)->SetItemIndex(1);
    const std::string passes = PassCount();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(PassCount(), std::to_string(std::stoi(passes.empty() ? "0" : passes) + 1));
    EXPECT_EQ(std::vector<uint8_t>(chip->chip().flash()), std::vector<uint8_t>(image.begin(), image.begin() + c.flashBytes));
    EXPECT_EQ(std::vector<uint8_t>(chip->chip().eeprom()), std::vector<uint8_t>(image.begin() + c.flashBytes, image.end()));
    EXPECT_EQ(chip->chip().fuses(), 0xFE);     // bit 0 programmed, bit 5 not
    EXPECT_EQ(chip->chip().lockMode(), 2);     // LB1 programmed: no further writes
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});

    // Read gives it back (mode 2 still reads).
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "OK");
    w->RdDataClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(FileWin->ViewStart, c.flashBytes);
    EXPECT_EQ(BufferCopy(0, image.size()), image);
    // The fuse/lock read ticks the boxes as written.
    w->CheckBox1->setChecked(false);
    w->CheckBox2->setChecked(true);
    Locks(w)->SetItemIndex(0);
    w->ReadFuseClick();
    EXPECT_TRUE(w->CheckBox1->isChecked());
    EXPECT_FALSE(w->CheckBox2->isChecked());
    EXPECT_EQ(Locks(w)->ItemIndex(), 1);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

TEST_F(AvrWindows, IdShowsTheDatasheetSignature) {
  for (const char* model : {"AT90S8515", "AT90S8515*P44"}) {
    SCOPED_TRACE(model);
    Seat("AT90S8515", std::string(model).find("P44") != std::string::npos ? Seating::Plcc44Adapter : Seating::Dip40);
    Choose(model);
    ASSERT_NE(At90s8515x, nullptr);
    At90s8515x->Button2Click();
    EXPECT_EQ(At90s8515x->StatusText(), "ID: 1e,93,01");
    EXPECT_EQ(ReadSignature[0], 0x1E);
    EXPECT_EQ(ReadSignature[1], 0x93);
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(AvrWindows, VerifyMismatchStopsTheChainWithItsTextAndCountsNoPass) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    LoadHexImage(c.flashBytes, c.eepromBytes, 3);
    Seat(c.part, c.seating);
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    // No erase, no blank check: a programmed bit left in the chip makes the
    // written word differ.
    w->CheckBoxErase->setChecked(false);
    w->CheckBoxBlank->setChecked(false);
    DataBuffer[0x40] = 0xFF;
    chip->chip().flash()[0x40] = 0x00;
    const std::string passes = PassCount();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "校对出错！");
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(chip->chip().eeprom()[0], 0xFF);  // the chain stopped before the EEPROM
    EXPECT_EQ(chip->chip().lockMode(), 1);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

// The probe finds a reversed chip: Vcc goes off, then the text is shown.
TEST_F(AvrWindows, WrongInsertionProbeSwitchesOffThenTellsAndCountsNoPass) {
  LoadHexImage(8192, 512, 1);
  Seat("AT90S8515", Seating::Dip40, {}, /*reversed=*/true);
  Choose("AT90S8515");
  ASSERT_NE(At90s8515x, nullptr);
  Setting1->CheckBox4->setChecked(false);  // contact check off: the probe alone finds it
  SupplyWatch watch([this] { return SuppliesOff(); });
  const std::string passes = PassCount();
  At90s8515x->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  // A refused probe ends the pass even where the blank check covers the
  // erase: the text is shown once, with the supplies off.
  EXPECT_EQ(watch.texts(), std::vector<std::string>(1, "没有正确安放器件！"));
  EXPECT_EQ(watch.offWhenShown, std::vector<bool>(1, true));
  EXPECT_EQ(PassCount(), passes);
  EXPECT_EQ(chip->chip().cyclesStarted(), 0);
  EXPECT_TRUE(SuppliesOff());
}

// A link failure in a set-up (an image missing on a model that must load
// it) ends the set-up with its text and ErrorFlag 1, never as an exception.
TEST_F(AvrWindows, SetupLinkFailureEndsWithItsTextAndErrorFlag) {
  transport = testsupport::InstallSimProgrammer(dir.path(), ModelWerl, sim::Model::Werl);
  dir.write("devicexafo.lst", avrtest::kDeviceList);
  std::string label;
  ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  delete TypeDlg;
  TypeDlg = new TTypeDlg(nullptr);
  for (const char* model : {"AT90S8515", "ATmega16"}) {
    SCOPED_TRACE(model);
    dialogs.clear();
    ErrorFlag = 0;
    Choose(model);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw("缺文件(bit)!"));
  }
}

// A contact check the user cancels ends Auto whether or not the blank check
// would cover the erase: nothing after the erase runs and no pass counts.
TEST_F(AvrWindows, CancelledContactCheckInTheEraseEndsAuto) {
  for (bool blankTicked : {false, true}) {
    SCOPED_TRACE(blankTicked ? "blank check ticked" : "blank check unticked");
    Setting1->CheckBox4->setChecked(true);  // contact check on
    LoadHexImage(2048, 128, 4);
    Seat("AT90S2313", Seating::Dip20);
    Choose("AT90S2313");
    ASSERT_NE(AT90sx, nullptr);
    // The erase's contact scan finds a bent pin and is cancelled; the pin is
    // straight for every later step.
    board->package->bent = {24};
    dialogs.onModal = [this](QDialog& d) {
      board->package->bent.clear();
      dynamic_cast<TShowBadPin&>(d).Button1->click();
      return 1;
    };
    AT90sx->CheckBoxBlank->setChecked(blankTicked);
    const std::string passes = PassCount();
    AT90sx->Button1Click();
    dialogs.onModal = nullptr;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(chip->chip().cyclesStarted(), 0);  // nothing after the erase ran
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

TEST_F(AvrWindows, BlankCheckFailsOnAProgrammedChip) {
  struct Case {
    const char* model;
    const char* part;
    Bench::Seating seating;
    const char* blankOk;
  };
  const Case cases[] = {{"AT90S2313", "AT90S2313", Seating::Dip20, "全空!"},
                        {"AT90S8515", "AT90S8515", Seating::Dip40, "OK!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Seat(c.part, c.seating);
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    VariantIndex = 99;  // another family's dispatch since: the window keeps its row
    w->BlankClick();
    EXPECT_EQ(w->StatusText(), c.blankOk);
    EXPECT_EQ(ErrorFlag, 0);
    chip->chip().flash().back() = 0x7F;
    w->BlankClick();
    EXPECT_EQ(w->StatusText(), "器件不空!");
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

TEST_F(AvrWindows, WriteWithoutABufferWindowQueuesNothingAndStopsAuto) {
  Seat("AT90S2313", Seating::Dip20);
  Choose("AT90S2313");
  ASSERT_NE(AT90sx, nullptr);
  delete FileWin;
  ASSERT_EQ(FileWin, nullptr);
  const uint64_t writes = p().counters().writeTransfers;
  AT90sx->WriteClick();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(p().counters().writeTransfers, writes);
  EXPECT_EQ(ErrorFlag, 1);
  const std::string passes = PassCount();
  AT90sx->CheckBoxErase->setChecked(false);
  AT90sx->CheckBoxBlank->setChecked(false);
  AT90sx->Button1Click();
  EXPECT_EQ(PassCount(), passes);
}

// The word-wise parts erase and program their fuses only while WR is low
// (the datasheets: 5 to 15 ms, 1.0 to 1.8 ms): a chip model that needs the
// width is erased and takes its fuses.
TEST_F(AvrWindows, EraseAndFuseWriteHoldWrLowAsTheChipNeeds) {
  for (const EndToEnd& c : kEndToEnd) {
    SCOPED_TRACE(c.model);
    Seat(c.part, c.seating);
    chip->setStrict(true);
    chip->chip().flash()[0] = 0x00;
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    w->EraseClick();
    EXPECT_EQ(chip->chip().flash()[0], 0xFF);
    w->CheckBox1->setChecked(true);
    w->CheckBox2->setChecked(false);
    w->WtFuseClick();
    EXPECT_EQ(chip->chip().fuses(), 0xFE);
    w->BlankClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    Unseat();
  }
}

// The lock write of the image window enters the mode a second time with
// its contact check: the supplies go off first, so the scan never runs
// with RESET at 12 V. The pin-level window writes it inside its one entry.
TEST_F(AvrWindows, LockWriteNeverScansContactsWithResetAtTwelveVolts) {
  struct Case {
    const char* model;
    const char* part;
    Bench::Seating seating;
  };
  const Case cases[] = {{"AT90S2313", "AT90S2313", Seating::Dip20}, {"AT90S8515", "AT90S8515", Seating::Dip40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Setting1->CheckBox4->setChecked(true);  // contact check on
    Seat(c.part, c.seating);
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    Locks(w)->SetItemIndex(0);
    w->SecrityClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(chip->chip().lockMode(), 3);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

// A bent pin stops Auto at the contact check, an over-current at the
// over-current check; neither counts a pass, both leave the supplies off.
TEST_F(AvrWindows, BentPinAndOverCurrentStopAutoWithSuppliesOff) {
  struct Case {
    const char* model;
    const char* part;
    Bench::Seating seating;
    int bentPin;        // 0: none
    bool overCurrent;
    const char* shown;  // part of the text shown
  };
  const Case cases[] = {
      {"AT90S2313", "AT90S2313", Seating::Dip20, 24, false, ""},
      {"AT90S8515", "AT90S8515", Seating::Dip40, 5, false, ""},
      {"AT90S8515*P44", "AT90S8515", Seating::Plcc44Adapter, 48, false, ""},
      {"AT90S2313", "AT90S2313", Seating::Dip20, 0, true, "超过了限制的电流"},
      {"AT90S8515", "AT90S8515", Seating::Dip40, 0, true, "超过了限制的电流"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.overCurrent ? " over-current" : " bent pin"));
    Setting1->CheckBox4->setChecked(true);
    LoadHexImage(64, 0, 1);
    std::set<int> bent;
    if (c.bentPin) bent.insert(c.bentPin);
    Seat(c.part, c.seating, bent);
    board->faults.detector =
        c.overCurrent ? sim::DriverFaults::Detector::AlwaysTripped : sim::DriverFaults::Detector::Works;
    Choose(c.model);
    TAvrParallelWindow* w = Window(c.model);
    ASSERT_NE(w, nullptr);
    dialogs.clear();
    const std::string passes = PassCount();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(PassCount(), passes);
    EXPECT_EQ(chip->chip().cyclesStarted(), 0);
    EXPECT_TRUE(SuppliesOff());
    if (*c.shown) {
      EXPECT_TRUE(dialogs.saw(c.shown));
    }
    board->faults.detector = sim::DriverFaults::Detector::Works;
    Unseat();
  }
}

// A refused contact check during the fuse/lock read leaves the status line,
// the boxes and the radio group as they were; Auto with every step unticked
// only says "正常结束" and counts the pass.
TEST_F(AvrWindows, RefusedFuseReadChangesNothingAndAnEmptyAutoOnlyCounts) {
  Setting1->CheckBox4->setChecked(true);
  Seat("AT90S2313", Seating::Dip20, {27});
  Choose("AT90S2313");
  ASSERT_NE(AT90sx, nullptr);
  AT90sx->Msg->setText(QStringLiteral("before"));
  AT90sx->CheckBox1->setChecked(true);
  AT90sx->CheckBox2->setChecked(false);
  AT90sx->RadioGroup1->SetItemIndex(3);
  AT90sx->ReadFuseClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(AT90sx->StatusText(), "操作失败");  // a refused read is a failure the status line shows
  EXPECT_TRUE(AT90sx->CheckBox1->isChecked());
  EXPECT_FALSE(AT90sx->CheckBox2->isChecked());
  EXPECT_EQ(AT90sx->RadioGroup1->ItemIndex(), 3);
  EXPECT_TRUE(SuppliesOff());

  for (QCheckBox* box : {AT90sx->CheckBoxErase, AT90sx->CheckBoxBlank, AT90sx->CheckBoxWrite, AT90sx->CheckBoxVer,
                         AT90sx->CheckBoxrWrData, AT90sx->CheckBoxFuse, AT90sx->CheckBoxConfig})
    box->setChecked(false);
  const std::string passes = PassCount();
  AT90sx->Button1Click();
  EXPECT_EQ(AT90sx->StatusText(), "正常结束");
  EXPECT_EQ(PassCount(), std::to_string(std::stoi(passes.empty() ? "0" : passes) + 1));
  EXPECT_EQ(chip->chip().cyclesStarted(), 0);
}

// A link failure at the third write pulse (inside the write loop: a byte
// or a page of the flash in the chip, more to come) and an over-current
// that the operation's own check sees after the 12 V: each ends the write
// (ErrorFlag 1) with the part taken down in its own order, RESET to 0 V as
// the 12 V goes, so that it never runs its program with Vcc on and nothing
// fights the pins it would drive. One row per wiring: socket pins, the
// AVR image's lines with byte writes and with page writes.
TEST_F(AvrWindows, AFailureInsideTheWriteTakesThePartDownInItsOwnOrder) {
  struct Row {
    const char* model;
    const char* part;
  };
  for (const Row& row : {Row{"AT90S2313", "AT90S2313"}, Row{"AT90S8515", "AT90S8515"}, Row{"ATmega16", "ATmega16"}}) {
    for (const bool link : {true, false}) {
      SCOPED_TRACE(std::string(row.model) + (link ? ": link failure" : ": over-current"));
      sim::AvrHvCore& core = SeatPart(row.part);
      const auto& socket = *seated.as<sim::AvrHvSocket>();
      LoadHexImage(int(core.flash().size()), 0, 9);
      Choose(row.model);
      TProfiledWindow* w = std::string(row.model) == "ATmega16" ? static_cast<TProfiledWindow*>(Atmegax)
                                                                : static_cast<TProfiledWindow*>(Window(row.model));
      ASSERT_NE(w, nullptr);
      const std::string cls = w->profile().windowClass;
      p().clearContentions();
      ErrorFlag = 0;
      EXPECT_TRUE(avrtest::WithFaultInside(p(), link, core, socket.socketPin(socket.pinout().wr),
                                           [&] { w->Run(family::op::Write); }));
      EXPECT_EQ(ErrorFlag, 1);
      // The link failure came inside the loop; the trip before any write.
      const bool blank = core.flash() == std::vector<uint8_t>(core.flash().size(), 0xFF);
      EXPECT_EQ(blank, !link);
      EXPECT_TRUE(SuppliesOff());
      seated->checkAtRest(p());
      EXPECT_EQ(testsupport::UnlistedViolations(cls, row.part, *seated, p()), std::vector<std::string>{});
      EXPECT_EQ(testsupport::UnlistedContentions(cls, row.part, *seated, p()), std::vector<std::string>{});
    }
  }
}

// A chip that stays busy after its first program pulse: every RDY/BSY wait
// of the write runs to its limit, and still no transfer carries more of the
// programmer's time than the link waits for its reply.
TEST_F(AvrWindows, AChipThatStaysBusyHoldsNoTransferPastTheLinksTimeOut) {
  LoadHexImage(2048, 128, 4);
  Seat("AT90S2313", Seating::Dip20);
  Choose("AT90S2313");
  ASSERT_NE(AT90sx, nullptr);
  chip->chip().setNeverFinishes(true);
  p().resetCounters();
  ErrorFlag = 0;
  AT90sx->WriteClick();
  EXPECT_LE(p().counters().longestTransferNs, p().timing().transferLimitNs);
  EXPECT_EQ(p().counters().failedWrites, 0u);
  EXPECT_TRUE(SuppliesOff());
}

}  // namespace avr_windows
}  // namespace
