// The Wux model's AT90S window end to end on a simulated Wux (no FPGA, the
// data byte on port 0): the AT90S8515 and AT90S8535 seated from socket pin
// 1 and an AT90S8535 wired to the AT90S8515 row's pins, programmed from a
// HEX file in one Auto pass, read back with the fuse boxes and lock item;
// the failures count no pass and leave the supplies off.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "FaultsInside.h"

#include <sstream>
#include <string>
#include <vector>

#include "app/SelectedDevice.h"
#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/avr/AvrTexts.h"
#include "families/avr/ui/At90s8515Wux.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/ui/Com.h"
#include "sim/AvrParallelChip.h"
#include "support/KnownDeviations.h"
#include "support/ProgramBench.h"

namespace {

namespace op = family::op;

const char* const k8515 = "MPU ATMEL AT90S8515,AT90S8515S 2 #1E 93 01 00";
const char* const k8535 = "MPU ATMEL AT90S8535,AT90S8515S 4 #1E 93 03 00";
// The AT90S8535 on the AT90S8515 row, wired as the window tells.
const char* const k8535Wired = "MPU ATMEL AT90S8535 WIRED,AT90S8515S 2 #02 93 03 00";

class WuxAvr : public testsupport::ProgramBench {
 public:
  WuxAvr() : ProgramBench(std::string(k8515) + "\n" + k8535 + "\n" + k8535Wired + "\n", sim::Model::Wux) {}

  TAt90s8515x_kivwux* Open(const char* part, const char* listing) {
    Seat(part);
    Choose(listing);
    return At90s8515x_kivwux;
  }
  sim::AvrParallelChip& Chip() { return chip.as<sim::AvrSocketChip>()->chip(); }

  // Flash then EEPROM, as the buffer holds them.
  std::vector<uint8_t> LoadHex(size_t flash, size_t eeprom, uint32_t seed) {
    std::vector<uint8_t> image(flash + eeprom);
    for (size_t a = 0; a < image.size(); ++a) image[a] = uint8_t((a * 13 + (a >> 7) * 5 + seed) & 0xFF);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, image.data(), int32_t(image.size() - 1));
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = dir.write("image.hex", hex.str());
    MainForm->LoadHexFile();
    return image;
  }
  static std::vector<uint8_t> Buffer(size_t from, size_t count) { return {DataBuffer + from, DataBuffer + from + count}; }
};

TEST_F(WuxAvr, AutoProgramsInOnePassAndReadGivesFlashFusesAndLockBack) {
  struct Case {
    const char* part;
    const char* listing;
    bool wired;
    bool massProduction;
  } cases[] = {
      {"AT90S8515-WUX", k8515, false, false},
      {"AT90S8535-WUX", k8535, false, true},
      {"AT90S8535-WUXWIRED", k8535Wired, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    dialogs.clear();
    TAt90s8515x_kivwux* w = Open(c.part, c.listing);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(p().model(), sim::Model::Wux);
    // The wiring at set-up for the "#02" line only; the link told.
    EXPECT_EQ(dialogs.saw("必需作如下连接才能烧录"), c.wired);
    EXPECT_EQ(w->Msg->text().toStdString(), "OK ");
    EXPECT_FALSE(w->Button2->isVisibleTo(w));
    EXPECT_EQ(p().supplies().vccLevel, 55);

    const size_t flash = Chip().flash().size(), eeprom = Chip().eeprom().size();
    const std::vector<uint8_t> image = LoadHex(flash, eeprom, 7);
    w->CheckBox1->setChecked(false);  // RCEN left unprogrammed
    w->CheckBox2->setChecked(true);   // SPIEN programmed
    w->RadioGroup1->SetItemIndex(1);  // LB1: no further writes
    int waits = 0;
    lnk::SetMassProductionWait([&](int, int, int, uint64_t) { return ++waits > 1 ? 0 : 1; });
    Setting1->CheckBox3->setChecked(c.massProduction);
    const int passes = Passes();
    w->Button1Click();
    Setting1->CheckBox3->setChecked(false);
    lnk::SetMassProductionWait(nullptr);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Chip().flash(), std::vector<uint8_t>(image.begin(), image.begin() + long(flash)));
    EXPECT_EQ(Chip().eeprom(), std::vector<uint8_t>(image.begin() + long(flash), image.end()));
    EXPECT_EQ(Chip().fuses() & 0x21, 0x01);
    EXPECT_EQ(Chip().lockMode(), 2);
    EXPECT_EQ(Chip().violations(), std::vector<std::string>{});

    // Read: the flash, then the fuse boxes and lock item from the chip.
    w->CheckBox1->setChecked(true);
    w->CheckBox2->setChecked(false);
    w->RadioGroup1->SetItemIndex(3);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "已读进器件缓冲区");
    EXPECT_EQ(Buffer(0, flash), std::vector<uint8_t>(image.begin(), image.begin() + long(flash)));
    EXPECT_FALSE(w->CheckBox1->isChecked());
    EXPECT_TRUE(w->CheckBox2->isChecked());
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 1);
    w->RdDataClick();
    EXPECT_EQ(Buffer(flash, eeprom), std::vector<uint8_t>(image.begin() + long(flash), image.end()));
    EXPECT_TRUE(SuppliesOff());

    w->Button2Click();
    const auto& sig = Chip().part().signature;
    EXPECT_EQ(ReadSignature[0], sig[0]);
    EXPECT_EQ(ReadSignature[1], sig[1]);
    EXPECT_EQ(ReadSignature[2], sig[2]);
    EXPECT_EQ(Chip().violations(), std::vector<std::string>{});
  }
}

TEST_F(WuxAvr, FailuresCountNoPassAndLeaveTheSuppliesOff) {
  for (const char* failure : {"non-blank", "mismatch", "over-current", "link", "no buffer window"}) {
    SCOPED_TRACE(failure);
    TAt90s8515x_kivwux* w = Open("AT90S8535-WUX", k8535);
    ASSERT_NE(w, nullptr);
    const size_t flash = Chip().flash().size();
    LoadHex(flash, Chip().eeprom().size(), 3);
    const std::string f = failure;
    if (f == "non-blank") {
      // No erase: the last flash byte programmed, the blank check finds it.
      w->CheckBoxErase->setChecked(false);
      Chip().flash().back() = 0x7F;
    } else if (f == "mismatch") {
      // The buffer's last flash byte differs in its high bit from what
      // programming leaves there.
      w->CheckBoxVer->setChecked(true);
      Chip().flash().back() = 0x00;
      w->CheckBoxErase->setChecked(false);
      w->CheckBoxBlank->setChecked(false);
      DataBuffer[flash - 1] |= 0x80;
    } else if (f == "over-current") {
      p().setOverCurrent(true);
    } else if (f == "link") {
      p().faults().failNextReads = 1;
    } else {
      delete FileWin;
    }
    const int passes = Passes();
    w->Button1Click();
    p().setOverCurrent(false);
    p().faults().failNextReads = 0;
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
  }
}

// A link failure at the third write pulse (inside the byte loop) and an
// over-current the operation's own check sees after the 12 V: the part goes
// down in its own order (RESET to 0 V as the 12 V goes, the port let go of
// before Vcc), never running its program with Vcc on.
TEST_F(WuxAvr, AFailureInsideTheWriteTakesThePartDownInItsOwnOrder) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "link failure" : "over-current");
    TAt90s8515x_kivwux* w = Open("AT90S8535-WUX", k8535);
    ASSERT_NE(w, nullptr);
    auto& socket = *chip.as<sim::AvrSocketChip>();
    sim::AvrHvCore& core = Chip();
    LoadHex(Chip().flash().size(), 0, 5);
    p().clearContentions();
    ErrorFlag = 0;
    EXPECT_TRUE(avrtest::WithFaultInside(p(), link, core, socket.socketPin(socket.pinout().wr),
                                         [&] { w->Run(op::Write); }));
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(SuppliesOff());
    socket.checkAtRest(p());
    EXPECT_EQ(testsupport::UnlistedViolations("TAt90s8515x_kivwux", "AT90S8535-WUX", socket, p()),
              std::vector<std::string>{});
    EXPECT_EQ(testsupport::UnlistedContentions("TAt90s8515x_kivwux", "AT90S8535-WUX", socket, p()),
              std::vector<std::string>{});
  }
}

// Without a programmer the set-up says so and still completes.
TEST_F(WuxAvr, SetupWithoutTheProgrammerTellsAndCompletes) {
  Seat("AT90S8515-WUX");
  TVi3::Connected = 0;
  Choose(k8515);
  TVi3::Connected = 1;
  ASSERT_NE(At90s8515x_kivwux, nullptr);
  EXPECT_EQ(At90s8515x_kivwux->Msg->text().toStdString(), "通讯失败!");
  EXPECT_EQ(FileWin->EndAddress, 0x1FFF + 0x200);
  EXPECT_TRUE(SuppliesOff());
}

}  // namespace
