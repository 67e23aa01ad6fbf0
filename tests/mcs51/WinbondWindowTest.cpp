// The Winbond W78E5x/W77E5x window end to end on strict simulated chips.
// The Winbond model is derived from what the window does (the public
// programming data of these parts is thin), so the tests check what the
// window adds and the mended faults: the configuration byte and seeds, the
// full W78E516B, seeds that are not hexadecimal.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstdio>

#include "ParallelBench.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/WinbondRows.h"
#include "families/mcs51/ui/PW7851.h"
#include "sim/Winbond51Chip.h"

namespace {
namespace winbond_window {

const char* kDeviceList =
    "# Winbond test list\n"
    "MPU WINBOND W78E58,W7851 4#da,58,ff,ff\n"
    "MPU WINBOND W78E58*P44,W7851 4#da,58,ff,ff\n"
    "MPU WINBOND W78E516B,W7851 10#da,16,ff,ff\n"

    "MPU WINBOND W77E58,W7851 12#da,78,ff,ff\n"
    "MPU WINBOND W77E58-WRONGID,W7851 12#da,79,ff,ff\n";

class WinbondWindow : public mcs51test::ParallelBench {
 protected:
  WinbondWindow() : ParallelBench(kDeviceList, {{"W7851", mcs51test::Slot(PW785x)}}, {"kivteskat51plcc44"}) {}
  sim::Winbond51Chip& Chip() { return ParallelBench::Chip<sim::Winbond51Chip>(); }
  void Tick(TParallel51Window* w, const char* box, bool on) { w->Find<QCheckBox>(box)->setChecked(on); }
};

TEST(WinbondRows, TheTableHoldsItsPartsAndKinds) {
  const auto& rows = mcs51::Pw785xRows();
  const std::vector<int> last = {0,      0xFFF,  0x1FFF, 0x3FFF, 0x7FFF, 0xFFFE, 0xFFF,
                                 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFE, 0x3FFF, 0x7FFF};
  ASSERT_EQ(rows.size(), last.size());
  EXPECT_STREQ(rows[0].name, "Exit");
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(rows[i].lastAddress, last[i]);
    const int kind = rows[i].flags;
    EXPECT_EQ(kind, i >= 11 ? 3 : i >= 6 ? 1 : 0) << "B versions: encryption and gain; W77E5x: seeds too";
    EXPECT_LE(rows[i].lastAddress, (1 << mcs51::AddressBits(mcs51::Pw785xRecipe().address)) - 1);
  }
  for (int pin : mcs51::DrivenPins(mcs51::Pw785xRecipe())) EXPECT_TRUE(pin >= 1 && pin <= 40) << pin;
}

TEST_F(WinbondWindow, AutoProgramsTheChipAndItsConfigurationAndReadGivesItBack) {
  struct Case {
    const char* model;
    const char* part;
    uint8_t config;  // all boxes ticked
  };
  // On the 44-pin adapter Vcc and Vpp go onto its contacts (42, 33): on
  // socket pins 40 and 31 they would reach no pin of the chip.
  for (const Case& c : {Case{"W78E58", "W78E58", 0xFC}, Case{"W78E58*P44", "W78E58", 0xFC},
                        Case{"W78E516B", "W78E516B", 0xF8}, Case{"W77E58", "W77E58", 0xF8}}) {
    SCOPED_TRACE(c.model);
    TParallel51Window* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    const std::vector<uint8_t> image = LoadHex(Chip().part().size, 7);
    TickAll(w);
    Tick(w, "CheckBox5", false);  // the configuration locks the read: after it
    Chip().memory()[0] = 0x00;    // the erase clears it
    const int before = Passes();
    dialogs.clear();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(Chip().erases(), 1);
    EXPECT_EQ(Chip().memory(), image) << "the chip equals the buffer (W78E516B: 0-FFFEh)";
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
    // The configuration with every box ticked (disabled boxes do not count).
    for (const char* box : {"CheckBox6", "CheckBox7", "CheckBox8", "CheckBox9"}) Tick(w, box, true);
    w->SecrityClick();
    EXPECT_EQ(Chip().config(), c.config);
    EXPECT_TRUE(seated->violations().empty()) << seated->violations().front();
    EXPECT_TRUE(seated->overRatings().empty()) << "14 V erase inside the part's rating";
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(WinbondWindow, TheW77ConfigurationWritesItsSeedsAndRefusesTextThatIsNotHexadecimal) {
  auto* w = static_cast<TPW785x*>(Open("W77E58", "W77E58"));
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Edit1->isEnabled());
  w->Edit1->setText("1A");
  w->Edit2->setText("ff");
  Tick(w, "CheckBox9", false);  // half gain: bit 7 cleared
  w->SecrityClick();
  EXPECT_EQ(Chip().config(), 0x78);
  EXPECT_EQ(Chip().seed(0), 0x1A);
  EXPECT_EQ(Chip().seed(1), 0xFF);
  EXPECT_EQ(w->StatusText(), "78,1a,ff");
  // Not hexadecimal: nothing programmed, ErrorFlag 1.
  Open("W77E58", "W77E58");
  w->Edit2->setText("xyz");
  p().resetCounters();
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().config(), 0xFF) << "nothing programmed";
  EXPECT_EQ(p().counters().writeTransfers, 0u) << "nothing sent";
  // A W78E58 row: no seeds whatever the edits say; boxes 8 and 9 disabled.
  Open("W78E58", "W78E58");
  EXPECT_FALSE(w->CheckBox8->isEnabled());
  Tick(w, "CheckBox9", false);
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 0) << "the configuration leaves the flag";
  EXPECT_EQ(Chip().config(), 0xFC);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(WinbondWindow, FailuresEndThePassWithoutCountingIt) {
  struct Case {
    const char* model;
    Fault fault;
  };
  for (const Case& c : {Case{"W77E58", Fault::NotBlank}, Case{"W77E58", Fault::Mismatch},
                        Case{"W77E58-WRONGID", Fault::WrongId}}) {
    SCOPED_TRACE(int(c.fault));
    TParallel51Window* w = Open(c.model, "W77E58");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(Chip().part().size, 3);
    TickAll(w);
    Tick(w, "CheckBox1", false);  // no erase
    Inject(c.fault, image);
    ExpectFailedAuto(w);
    EXPECT_EQ(Chip().config(), 0xFF) << "no configuration after a failure";
    if (c.fault == Fault::WrongId) EXPECT_TRUE(dialogs.saw("型号不对，继续吗?"));
    dialogs.clear();
    dialogs.answers.clear();
  }
}


// No read shows the lock bit (a locked part reads FFh everywhere): the write
// reads its bytes back, so neither a locked chip nor one whose last byte
// did not take ends the write "OK".
TEST_F(WinbondWindow, AWriteThatDidNotTakeFailsByItsReadBack) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "a bit of the last byte stuck");
    TParallel51Window* w = Open("W78E58", "W78E58");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 6);
    const uint32_t last = locked ? 0 : Inject(Fault::Mismatch, image);
    if (locked) seated->protection()->write(0, 0xFE);  // the lock bit programmed
    ExpectFailedWrite(w);
    if (!locked) EXPECT_EQ(w->StatusText().rfind(AddressPrefix(last), 0), 0u) << w->StatusText();
  }
}

}  // namespace winbond_window
}  // namespace
