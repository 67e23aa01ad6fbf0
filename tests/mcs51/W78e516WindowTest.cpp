// The Winbond W78E516 window (APROM and LDROM) end to end on strict
// simulated chips. The public data of these parts gives their memories but
// not their parallel programming mode, so the chip model's mode is derived
// from what the window does; the tests check what the window adds: the
// LDROM after the APROM (P3.6 and A16), the caption groups of "cfg=", the
// blank check limited by "bla=", the configuration byte from the boxes,
// and the mended identification (address 0 before each read, a No fails).
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <iterator>

#include "ParallelBench.h"
#include "families/mcs51/Format.h"
#include "families/mcs51/ParallelFrame.h"
#include "families/mcs51/W78e516Rows.h"
#include "families/mcs51/ui/W78e516.h"
#include "sim/W78e516Chip.h"

namespace {
namespace w78e516_window {

const char* kDeviceList =
    "# W78E516 test list\n"
    "MPU WINBOND W78E54C,W78E516 2#da,54,ff,ff cfg=7\n"
    "MPU WINBOND W78E58B,W78E516 3#da,58,ff,ff cfg=3\n"
    "MPU WINBOND W78E58B*P44,W78E516 3#da,58,ff,ff cfg=3\n"
    "MPU WINBOND W78E516B,W78E516 5#da,16,ff,ff cfg=12\n"
    "MPU WINBOND W78E516B-BLA,W78E516 5#da,16,ff,ff bla=1\n"
    "MPU WINBOND W78E58B-WRONGID,W78E516 3#da,59,ff,ff\n";

constexpr const char* kLdromPart = "W78E516B-LDROM";

class W78e516Window : public mcs51test::ParallelBench {
 protected:
  W78e516Window() : ParallelBench(kDeviceList, {{"W78E516", mcs51test::Slot(W78e516x)}}, {"kivteskat51plcc44"}) {}
  sim::W78e516Chip& Chip() { return ParallelBench::Chip<sim::W78e516Chip>(); }
  TW78e516x* OpenW(const std::string& model, const char* part) {
    return static_cast<TW78e516x*>(Open(model, part));
  }
  // The boxes CheckBox01..08 ticked by the bits of `bits`.
  static void Config(TW78e516x* w, int bits) {
    QCheckBox* boxes[] = {w->CheckBox01, w->CheckBox02, w->CheckBox03, w->CheckBox04,
                          w->CheckBox05, w->CheckBox06, w->CheckBox07, w->CheckBox08};
    for (int i = 0; i < 8; ++i) boxes[i]->setChecked(bits >> i & 1);
  }
  // The chip's APROM and LDROM as the buffer lays them out.
  std::vector<uint8_t> ChipImage() {
    std::vector<uint8_t> image = Chip().aprom();
    image.insert(image.end(), Chip().ldrom().begin(), Chip().ldrom().end());
    return image;
  }
  static std::string Text(QLabel* label) { return label->text().toStdString(); }
  bool Clean() { return seated->violations().empty() && !seated->overRated(); }
};

TEST(W78e516Rows, TheTableHoldsItsPartsAndTheLdromAfterTheApromWhereThePartHasOne) {
  const auto& rows = mcs51::W78e516Rows();
  struct Want {
    int32_t aprom, total;
  };
  const Want want[] = {{0xFFF, 0xFFF},     {0x1FFF, 0x1FFF},   {0x3FFF, 0x3FFF},   {0x7FFF, 0x8FFF},  {0x7FFF, 0x8FFF},
                       {0xFFFF, 0x10FFF}, {0xFFFF, 0x10FFF}, {0xFFFF, 0x10FFF}, {0x1FFFF, 0x20FFF}};
  ASSERT_EQ(rows.size(), std::size(want));
  const int reach = 1 << mcs51::AddressBits(mcs51::W78e516Recipe().address);
  EXPECT_EQ(reach, 0x20000) << "A0-A16";
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(std::string(rows[i].name).rfind(std::to_string(i) + ": W7", 0), 0u);
    EXPECT_EQ(rows[i].lastAddress, want[i].aprom);
    EXPECT_EQ(mcs51::W78e516TotalLast(rows[i]), want[i].total);
    EXPECT_LT(rows[i].lastAddress, reach);
  }
  for (int pin : mcs51::DrivenPins(mcs51::W78e516Recipe())) EXPECT_TRUE(pin >= 1 && pin <= 40) << pin;
  // Caption groups: a value outside the table shows group 0.
  EXPECT_STREQ(mcs51::W78e516CaptionGroup(3)[3], "12/6 clock");
  EXPECT_STREQ(mcs51::W78e516CaptionGroup(3)[7], "<25MHZ");
  EXPECT_STREQ(mcs51::W78e516CaptionGroup(5)[2], "-");
  for (int g = 6; g <= 9; ++g)
    for (const char* caption : mcs51::W78e516CaptionGroup(g)) EXPECT_STREQ(caption, "") << g;
  for (int outside : {-1, 10, 12}) EXPECT_EQ(&mcs51::W78e516CaptionGroup(outside), &mcs51::W78e516CaptionGroup(0));
}

// (The conformance suite runs every listed part's Auto; this adds the
// erase, the configuration step and the 3.3 V reads.)
TEST_F(W78e516Window, AutoProgramsApromLdromAndConfigurationAndReadGivesThemBack) {
  // In DIP 40 and on the 44-pin adapter (its supply contacts: Vcc 42,
  // EA 33; the DIP 40 ones reach no pin of the chip there).
  for (const char* model : {"W78E58B", "W78E58B*P44"}) {
    SCOPED_TRACE(model);
    TW78e516x* w = OpenW(model, "W78E58B");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Target().package.vccPin, std::string(model).find("*P44") != std::string::npos ? 42 : 40);
    ASSERT_TRUE(w->HasRow()) << w->StatusText();
    const int aprom = Chip().part().aprom;
    EXPECT_EQ(FileWin->EndAddress, aprom + 0xFFF);
    const std::vector<uint8_t> image = LoadHex(aprom + 0x1000, 5);
    TickAll(w);
    Config(w, 0b110);  // MOVC and encryption: F9h, the lock bit left 1
    Chip().aprom()[0] = 0x00;  // the erase clears it
    Chip().ldrom().back() = 0x00;
    const int before = Passes();
    dialogs.clear();
    // Mass production on: the window has no loop, one pass and no wait.
    int waits = 0;
    lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
    lnk::SetMassProductionWait([&](int, int, int, uint64_t) { return ++waits < 3 ? 1 : 0; });
    w->Button1Click();
    lnk::SetMassProductionWait(nullptr);
    lnk::SetContactOptionsSource(nullptr);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(Chip().erases(), 1);
    EXPECT_EQ(ChipImage(), image) << "APROM from 0, the LDROM right after it";
    EXPECT_EQ(Chip().config(), 0xF9);
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadRom();
    EXPECT_EQ(p().supplies().vccLevel, 33) << "reads at 3.3 V";
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "Read gives it back";
    EXPECT_TRUE(Clean()) << (seated->violations().empty() ? "over rating" : seated->violations().front());
  }
}

TEST_F(W78e516Window, SetUpShowsTheCaptionGroupAndTheRanges) {
  struct Case {
    const char* model;
    const char* box4;
    const char* box8;
    const char* aprom;
    const char* ldrom;
  };
  const Case cases[] = {
      {"W78E58B", "12/6 clock", "<25MHZ", "APROM 的地址:00000-07fff", "LDROM 的地址:08000-08fff"},
      {"W78E54C", "", "", "APROM 的地址:00000-03fff", "LDROM 的地址:04000-03fff"},  // no LDROM
      {"W78E516B", "-", "震荡增益（0=弱）", "APROM 的地址:00000-0ffff", "LDROM 的地址:10000-10fff"},  // cfg=12
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TW78e516x* w = OpenW(c.model, "W78E58B");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CheckBox04->text().toStdString(), c.box4);
    EXPECT_EQ(w->CheckBox08->text().toStdString(), c.box8);
    EXPECT_EQ(Text(w->Label1), c.aprom);
    EXPECT_EQ(Text(w->Label2), c.ldrom);
  }
  // The boxes keep their ticks across set-ups; ticked boxes program 0 bits.
  TW78e516x* w = OpenW("W78E58B", "W78E58B");
  Config(w, 0b11);
  OpenW("W78E516B", "W78E58B");
  EXPECT_TRUE(w->CheckBox02->isChecked());
  EXPECT_FALSE(w->CheckBox03->isChecked());
  ErrorFlag = 0;
  w->SecrityClick();
  EXPECT_EQ(Chip().config(), 0xFC);
  EXPECT_EQ(ErrorFlag, 0) << "the configuration leaves the flag";
  EXPECT_TRUE(SuppliesOff());
  // An over-current ends the configuration write before its pulse.
  Config(w, 0xFF);
  p().setOverCurrent(true);
  w->SecrityClick();
  p().setOverCurrent(false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().config(), 0xFC);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(Clean());
}

TEST_F(W78e516Window, TheLdromIsWalkedWithP36AndA16AndBlaLimitsTheBlankCheck) {
  TW78e516x* w = OpenW("W78E516B", kLdromPart);
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = LoadHex(0x11000, 9);
  std::copy(image.begin(), image.begin() + 0x10000, Chip().aprom().begin());
  std::copy(image.begin() + 0x10000, image.end(), Chip().ldrom().begin());
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // The LDROM's last byte, where a walk that stops short misses it.
  Chip().ldrom().back() ^= 0x80;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), mcs51::Format("10fff:出错! (文件=%02x,器件=%02x)", image.back(), image.back() ^ 0x80));
  // The blank check covers the LDROM ...
  std::fill(Chip().aprom().begin(), Chip().aprom().end(), 0xFF);
  std::fill(Chip().ldrom().begin(), Chip().ldrom().end(), 0xFF);
  Chip().ldrom().back() = 0x7F;
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "不空!");
  // ... unless "bla=" limits it to the APROM.
  OpenW("W78E516B-BLA", kLdromPart);
  Chip().ldrom().back() = 0x7F;
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "Blank OK");
  Chip().aprom().back() = 0x7F;
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 1) << "the APROM's last byte";
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(Clean());
}

TEST_F(W78e516Window, IdentificationReadsAtAddressZeroWhateverTheLastOperationLeft) {
  TW78e516x* w = OpenW("W78E516B", kLdromPart);
  ASSERT_NE(w, nullptr);
  w->ReadRom();  // leaves the LDROM's last block on the pins (P3.6, A16 high)
  w->IDClick();
  EXPECT_EQ(w->StatusText(), "da,16");
  // The write's check compares both bytes and goes on without a question.
  LoadHex(0x100, 1);
  dialogs.clear();
  w->WriteClick();
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
  EXPECT_EQ(Chip().aprom()[0xFF], DataBuffer[0xFF]);
  EXPECT_TRUE(Clean());
}

TEST_F(W78e516Window, FailuresEndThePassWithoutCountingIt) {
  // Faults at the chip's last byte (the LDROM's, 8FFFh), and a No to each
  // of the identification's questions (a No is a failure: ErrorFlag 1, so
  // Auto neither goes on nor counts the pass).
  enum class Fault { NotBlank, Mismatch, WrongId, Locked };
  struct Case {
    Fault fault;
    const char* model;
    const char* question;
  };
  const Case cases[] = {
      {Fault::NotBlank, "W78E58B", nullptr},
      {Fault::Mismatch, "W78E58B", nullptr},
      {Fault::WrongId, "W78E58B-WRONGID", "型号不对，继续吗?"},
      {Fault::Locked, "W78E58B", "可能已经加了密，检查结果会不准确。\n继续吗?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fault));
    TW78e516x* w = OpenW(c.model, "W78E58B");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(0x9000, 3);
    TickAll(w);
    w->CheckBox1->setChecked(false);  // no erase: the chip keeps its fault
    switch (c.fault) {
      case Fault::NotBlank: Chip().ldrom().back() = 0x7F; break;
      case Fault::Mismatch: seated->stickBits(1, 0xFFF, ~image.back() & 0xFF, 1); break;
      case Fault::WrongId: dialogs.answers = {platform::Answer::No}; break;
      case Fault::Locked:
        seated->memories()[2].write(0, 0xFE);  // the lock bit: the chip reads FFh
        dialogs.answers = {platform::Answer::No};
        break;
    }
    dialogs.clear();
    ErrorFlag = 0;
    ExpectFailedAuto(w);
    if (c.question) EXPECT_TRUE(dialogs.saw(c.question));
    if (c.fault != Fault::Locked) EXPECT_EQ(Chip().config(), 0xFF) << "no configuration after a failure";
    dialogs.answers.clear();
  }
}


// No read shows the lock bit (a locked part reads FFh everywhere): the write
// reads its bytes back, so neither a locked chip nor one whose last byte
// did not take ends the write "OK".
TEST_F(W78e516Window, AWriteThatDidNotTakeFailsByItsReadBack) {
  for (const bool locked : {true, false}) {
    SCOPED_TRACE(locked ? "locked" : "a bit of the last byte stuck");
    TParallel51Window* w = Open("W78E516B", kLdromPart);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(int(seated->memories()[0].cells), 6);
    const uint32_t last = locked ? 0 : Inject(Fault::Mismatch, image);
    if (locked) seated->protection()->write(0, 0xFE);  // the lock bit programmed
    ExpectFailedWrite(w);
    if (!locked) EXPECT_EQ(w->StatusText().rfind(AddressPrefix(last), 0), 0u) << w->StatusText();
  }
}

}  // namespace w78e516_window
}  // namespace
