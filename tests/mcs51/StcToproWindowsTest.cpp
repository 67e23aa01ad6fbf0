// The STC windows (TStc89x, TStc516x2ad, TStc12c5x1) and the TOPRO windows
// (TTp2804x, TTp2808x) on strict simulated chips. No public programming
// document of these parts is at hand: the chip models follow what the
// windows put on the pins (sim/StcChip.h, sim/ToproChip.h), so these tests
// check the windows against that and against the rules of the program (a
// failed step counts no pass, the supplies are off at every end, the
// user's buffer stays as loaded). The conformance suite takes every listed
// row through Auto, read-back, mismatches, bent pin, over-current and link
// failure over the first memory; here: the second areas and the option
// bytes, a failure table through Auto per window, and what the windows add.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "families/common/KeyTexts.h"
#include "families/common/ReadBack.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/mcs51/ui/Stc.h"
#include "link/ContactOptions.h"
#include "link/Session.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/Programmer.h"
#include "sim/StcChip.h"
#include "sim/ToproChip.h"
#include "support/KnownDeviations.h"
#include "support/OverCurrentTrips.h"

namespace {
namespace stc_topro_windows {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU STC STC89C51RC,STC89 1#d1,51,ff,ff\n"
    "MPU STC STC89C52RC*P44,STC89 2#d1,52,ff,ff\n"
    "MPU STC STC89C51RCWRONGID,STC89 1#d1,99,ff,ff\n"
    "MPU STC STC89LE51AD,STC516X2 1#d2,51,ff,ff\n"
    "MPU STC STC89LE51AD*P44,STC516X2 1#d2,51,ff,ff\n"
    "MPU STC STC89LE51ADWRONGID,STC516X2 1#d2,99,ff,ff\n"
    "MPU STC STC12C2052,STC12CX 2 pkg=20\n"
    "MPU STC STC12C5052-28,STC12CX 5 pkg=28\n"
    "MPU STC STC12C5052-32,STC12CX 5 pkg=32\n"
    "MPU STC STC12C2052PKG24,STC12CX 2 pkg=24\n"
    "MPU STC STC12C2052LONG,STC12CX 2 pkg=20 len=61441\n"
    "MPU TOPRO TP2804,TP2804 5\n"
    "MPU TOPRO TP2804*P44,TP2804 5\n"
    "MPU TOPRO TP51,TP2808 1\n"
    "MPU TOPRO TP2808,TP2808 6\n"
    // Each row of both Topro windows on its window's part.
    "MPU TOPRO TP2804R1,TP2804 1\nMPU TOPRO TP2804R2,TP2804 2\nMPU TOPRO TP2804R3,TP2804 3\n"
    "MPU TOPRO TP2804R4,TP2804 4\nMPU TOPRO TP2808R1,TP2808 1\nMPU TOPRO TP2808R2,TP2808 2\n"
    "MPU TOPRO TP2808R3,TP2808 3\nMPU TOPRO TP2808R4,TP2808 4\nMPU TOPRO TP2808R5,TP2808 5\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

// Box i of an option group.
QCheckBox* Box(TProfiledWindow* w, const char* group, int i) {
  return w->Find<QGroupBox>(group)->findChildren<QCheckBox*>().value(i);
}

class StcToproWindows : public testsupport::Mcs51WindowBench {
 protected:
  StcToproWindows() : Mcs51WindowBench(kDeviceList) {}

  TProfiledWindow* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return Open(Line(model), part, seat);
  }
  // Every level a supply pin was switched to since the trace was cleared.
  bool SupplySwitched() {
    for (const char* supply : {"vcc_pin", "vpp_pin", "vpp2_pin"})
      for (const sim::TraceEvent& e : p().trace().eventsOf(supply))
        if (e.value != 0) return true;
    return false;
  }
};

TEST_F(StcToproWindows, TheStc89WindowProgramsBothAreasAndItsDefaultOptionBytes) {
  for (const char* model : {"STC89C51RC", "STC89C52RC*P44"}) {
    SCOPED_TRACE(model);
    const std::string part = std::string(model).substr(0, 10);
    auto* w = dynamic_cast<TStc89x*>(OpenLine(model, part));
    ASSERT_NE(w, nullptr);
    auto& c = *chip.as<sim::Stc89Chip>();
    const int ap = c.part().apBytes, isp = c.part().ispStart, end = c.part().ispEnd;
    EXPECT_EQ(w->Label2->text().toStdString(), "ISP的地址:2c00-3bff");
    const std::vector<uint8_t> image = LoadHex(end + 1, 3);
    std::fill(c.memory().begin(), c.memory().end(), uint8_t(0x00));  // a used chip
    c.optionBytes() = {0x00, 0x00};
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    for (int a = 0; a <= end; ++a) {
      if (a >= ap && a < isp) continue;
      ASSERT_EQ(c.memory()[size_t(a)], image[size_t(a)]) << std::hex << a;
    }
    // Lock, SB, MOVCL and the XRAM box ticked, a 1K ISP space.
    EXPECT_EQ(c.optionBytes()[0], 0xE8);
    EXPECT_EQ(c.optionBytes()[1], 0xBF);
    EXPECT_EQ(Violations(), std::vector<std::string>{});

    // Read gives both areas back and leaves the gap between them as it was.
    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    EXPECT_TRUE(SuppliesOff());
    for (int a = 0; a <= end; ++a) {
      const uint8_t want = a >= ap && a < isp ? 0x11 : image[size_t(a)];
      ASSERT_EQ(DataBuffer[a], want) << std::hex << a;
    }
    // The identification ends with the supplies off; the write after it
    // puts its own 5 V on EA (the chip logs a write without it).
    w->IDClick();
    EXPECT_TRUE(SuppliesOff());
    std::copy(image.begin(), image.end(), DataBuffer);
    DataBuffer[isp + 0xFFF] = 0x00;  // the ISP area's last byte
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(c.memory()[size_t(isp + 0xFFF)], 0x00);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
}

TEST_F(StcToproWindows, TheStc516WindowProgramsItsChipAndOptionBytesFromTheItemShown) {
  for (const char* model : {"STC89LE51AD", "STC89LE51AD*P44"}) {
    SCOPED_TRACE(model);
    auto* w = dynamic_cast<TStc516x2ad*>(OpenLine(model, "STC89LE51AD"));
    ASSERT_NE(w, nullptr);
    auto& c = *chip.as<sim::Stc516Chip>();
    const std::vector<uint8_t> image = LoadHex(0x1000, 5);
    std::fill(c.memory().begin(), c.memory().end(), uint8_t(0x00));
    c.optionBytes() = {0x00, 0x00};
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), c.memory().begin()));
    // The box shows item 0 ("没有"): ISP bits 0000b before inversion; Loke
    // and ENCRYTP ticked.
    EXPECT_EQ(c.optionBytes()[0], 0xFC);
    EXPECT_EQ(c.optionBytes()[1], 0xFF);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
    EXPECT_EQ(DataBuffer[0x1000], 0x11);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
  // Item 15 with Loke and ENCRYTP: 0Ch; EN6T clears bit 2 of byte 1; the
  // option read puts the boxes and the item back.
  auto* w = Stc516x2ad;
  auto& c = *chip.as<sim::Stc516Chip>();
  w->EraseClick();
  w->ComboBox1->setCurrentIndex(15);
  w->Find<QCheckBox>("CheckBox10")->setChecked(true);
  w->SecrityClick();
  EXPECT_EQ(c.optionBytes()[0], 0x0C);
  EXPECT_EQ(c.optionBytes()[1], 0xFB);
  w->ComboBox1->setCurrentIndex(3);
  w->Find<QCheckBox>("CheckBox6")->setChecked(false);
  w->Button2Click();
  EXPECT_EQ(w->ComboBox1->currentIndex(), 15);
  EXPECT_TRUE(w->Find<QCheckBox>("CheckBox6")->isChecked());
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(StcToproWindows, TheStc12WindowProgramsEachPackageAndItsOptionBytes) {
  for (const auto& [model, part] : std::vector<std::pair<const char*, const char*>>{
           {"STC12C2052", "STC12C2052"}, {"STC12C5052-28", "STC12C5052-28"}, {"STC12C5052-32", "STC12C5052-32"}}) {
    SCOPED_TRACE(model);
    auto* w = dynamic_cast<TStc12c5x1*>(OpenLine(model, part));
    ASSERT_NE(w, nullptr);
    auto& c = *chip.as<sim::Stc12Chip>();
    const int size = c.part().size;
    const std::vector<uint8_t> image = LoadHex(size, 7);
    std::fill(c.memory().begin(), c.memory().end(), uint8_t(0x00));
    TickAll(w);
    // OR0 Lock and HWBS ticked, OR1 "1234" (its low byte), OR3 HWENW ticked.
    Box(w, "GroupBox3", 0)->setChecked(true);
    Box(w, "GroupBox3", 3)->setChecked(true);
    Box(w, "GroupBox5", 5)->setChecked(true);
    w->Edit1->setText("1234");
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), c.memory().begin()));
    EXPECT_EQ(c.optionBytes()[0], 0xF6);
    EXPECT_EQ(c.optionBytes()[1], 0x34);
    EXPECT_EQ(c.optionBytes()[2], 0xFF);
    EXPECT_EQ(c.optionBytes()[3], 0xDF);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
    w->Button2Click();
    EXPECT_EQ(w->Edit1->text().toStdString(), "34");
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    // The part, on its own RC oscillator, never runs (RST low with Vcc on
    // outside its mode), and no data line is driven while it reads out.
    EXPECT_EQ(p().contentions(), std::vector<std::string>{});
  }
}

// A lone 写配置 erases nothing, and programming clears bits only: option
// bytes the part already holds otherwise (an earlier write) cannot become
// the boxes' values. The write reads them first and refuses, naming the
// byte, before anything is programmed; after the erase (which sets them to
// FFh) the same write takes and reads back whole.
TEST_F(StcToproWindows, OptionBytesThePartHoldsOtherwiseAreRefusedUntilTheErase) {
  std::vector<uint8_t> held;
  for (const char* model : {"STC12C2052", "STC89LE51AD"}) {
    SCOPED_TRACE(model);
    TProfiledWindow* w = OpenLine(model, model);
    ASSERT_NE(w, nullptr);
    const bool stc12 = std::string(model) == "STC12C2052";
    // The last option byte programmed at a bit the boxes leave 1.
    const auto options = [&]() -> std::vector<uint8_t> {
      if (stc12) {
        const auto& o = chip.as<sim::Stc12Chip>()->optionBytes();
        return {o.begin(), o.end()};
      }
      const auto& o = chip.as<sim::Stc516Chip>()->optionBytes();
      return {o.begin(), o.end()};
    };
    if (stc12) chip.as<sim::Stc12Chip>()->optionBytes()[3] = 0x7F;
    else chip.as<sim::Stc516Chip>()->optionBytes()[1] = 0x7F;
    held = options();
    ErrorFlag = 0;
    w->Run(family::op::WriteConfig);
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_NE(w->StatusText().find(stc12 ? "OR3" : "option 1"), std::string::npos) << w->StatusText();
    EXPECT_EQ(options(), held) << "nothing programmed";
    EXPECT_TRUE(SuppliesOff());
    // Auto with its step: no pass.
    for (const family::AutoStepSpec& s : w->profile().autoSteps)
      w->Find<QCheckBox>(s.boxName)->setChecked(s.op == family::op::WriteConfig);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(options(), held);
    w->Run(family::op::Erase);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    w->Run(family::op::WriteConfig);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(options().back(), 0xFF);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
}

TEST_F(StcToproWindows, TheStc12WindowRefusesABadPackageOrLengthAndAnOr1ThatIsNoNumber) {
  p().trace().setEnabled(true);
  for (const char* model : {"STC12C2052PKG24", "STC12C2052LONG"}) {
    SCOPED_TRACE(model);
    p().trace().clear();
    auto* w = dynamic_cast<TStc12c5x1*>(OpenLine(model, "STC12C2052"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    for (QPushButton* b : {w->Read1, w->Write, w->Blank, w->Erase, w->Verify, w->Secrity, w->Button2})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(SupplySwitched());
    LoadHex(0x2000, 1);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(chip.as<sim::Stc12Chip>()->bytesWritten(), 0);
    EXPECT_FALSE(SupplySwitched());
  }
  EXPECT_TRUE(dialogs.saw(family::key_text::NotKnown("pkg=", 24, "20,28,32")))
      << testing::PrintToString(dialogs.texts());
  // A valid set-up enables them again; an OR1 that is no number is refused.
  auto* w = dynamic_cast<TStc12c5x1*>(OpenLine("STC12C2052", "STC12C2052"));
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Write->isEnabled());
  w->Edit1->setText("x1");
  p().trace().clear();
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_FALSE(SupplySwitched());
  EXPECT_EQ(chip.as<sim::Stc12Chip>()->optionBytes()[1], 0xFF);
}

// Every over-current check of the Topro windows is in the work: a trip at
// any rise refuses the operation, so Auto goes on from no step after it.
TEST_F(StcToproWindows, AnOverCurrentAtAnyRiseRefusesTheToproOperation) {
  TProfiledWindow* w = OpenLine("TP51", "TP51");
  ASSERT_NE(w, nullptr);
  LoadHex(0x1000, 4);
  for (family::OpId op : {family::op::Blank, family::op::Write})
    testsupport::ExpectEveryTripRefuses(*this, *w, op, [this] { Seat("TP51"); });
}

// Fails the link's next transfer once the chip has opened its n-th page
// (control bit 5, socket pin 15, falling with Vcc on): a link failure in
// the middle of the page loop, where no supply rises.
class FailAtPage : public sim::SocketDevice {
 public:
  explicit FailAtPage(int page) : page_(page) {}
  void pinDriven(sim::Programmer& p, int pin, int level) override {
    if (pin != 15) return;
    if (last_ == 1 && level == 0 && p.supplies().vccPin != 0 && ++opened_ == page_) p.faults().failWrite = true;
    last_ = level;
  }
  int opened() const { return opened_; }

 private:
  int page_, opened_ = 0, last_ = -1;
};

TEST_F(StcToproWindows, ALinkFailureInsideThePageLoopTakesThePartDownInItsOrder) {
  // The part's own power-down: the mode left before the control lines
  // fall, so no page is opened as they go and none is open when Vcc goes.
  auto* w = dynamic_cast<TTp2804x*>(OpenLine("TP2804", "TP2804"));
  ASSERT_NE(w, nullptr);
  auto& c = *chip.as<sim::ToproChip>();
  LoadHex(0x10000, 3);
  auto fail = std::make_shared<FailAtPage>(5);
  p().addDevice(fail);
  // One failed transfer: the failure's power-down reaches the programmer.
  lnk::Session& session = lnk::ProgramSession();
  const std::function<void()> hook = session.failureHook;
  session.failureHook = [this, hook] {
    p().faults().failWrite = false;
    if (hook) hook();
  };
  w->WriteClick();
  session.failureHook = hook;
  p().removeDevice(fail.get());
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_GE(fail->opened(), 5);
  EXPECT_GT(c.bytesWritten(), 0) << "the failure came inside the page loop";
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
  EXPECT_EQ(testsupport::UnlistedContentions("TTp2804x", "TP2804", c, p()), std::vector<std::string>{});
}

TEST_F(StcToproWindows, TheToproWindowsProgramAroundTheResetAddressAndKeepTheBuffer) {
  // TP2804: the buffer's FFFFh byte stays as loaded; the chip gets FFh there.
  auto* w = dynamic_cast<TTp2804x*>(OpenLine("TP2804", "TP2804"));
  ASSERT_NE(w, nullptr);
  auto& c = *chip.as<sim::ToproChip>();
  const std::vector<uint8_t> image = LoadHex(0x10000, 2);
  ASSERT_NE(image[0xFFFF], 0xFF);
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(DataBuffer[0xFFFF], image[0xFFFF]);
  EXPECT_EQ(c.memory()[0xFFFF], 0xFF);
  EXPECT_TRUE(std::equal(image.begin(), image.end() - 1, c.memory().begin()));
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // Lock with "fe00 to ffff": E0h at FFFFh, the buffer unchanged.
  w->RadioGroup1->SetItemIndex(7);
  w->LockClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(c.memory()[0xFFFF], 0xE0);
  EXPECT_EQ(DataBuffer[0xFFFF], image[0xFFFF]);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});

  // TP2808 on its 4 KB row: the last bytes of the row are compared.
  auto* w8 = dynamic_cast<TTp2808x*>(OpenLine("TP51", "TP51"));
  ASSERT_NE(w8, nullptr);
  auto& small = *chip.as<sim::ToproChip>();
  const std::vector<uint8_t> four = LoadHex(0x1000, 4);
  w8->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << w8->StatusText();
  w8->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w8->StatusText();
  small.memory()[0x0FF0] = uint8_t(four[0xFF0] ^ 0x80);
  w8->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w8->StatusText().substr(0, 5), "0ff0:");
  EXPECT_TRUE(SuppliesOff());

  // TP2808 on its 128 KB row: the reset-address bytes carry the lock code,
  // the rest is compared up to 1FF7Fh; the buffer stays as loaded.
  OpenLine("TP2808", "TP2808");
  auto& big = *chip.as<sim::ToproChip>();
  const std::vector<uint8_t> full = LoadHex(0x20000, 6);
  TickAll(w8);
  const int passes = Passes();
  w8->RadioGroup1->SetItemIndex(3);
  w8->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w8->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(std::equal(full.begin(), full.begin() + 0x1FF80, big.memory().begin()));
  for (int a = 0x1FF80; a <= 0x1FFFF; ++a) ASSERT_EQ(big.memory()[size_t(a)], 3 * 32) << std::hex << a;
  EXPECT_TRUE(std::equal(full.begin(), full.end(), DataBuffer));
  big.memory()[0x1FF7F] ^= 0x01;
  w8->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w8->StatusText().substr(0, 6), "1ff7f:");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// The lock reads the reset-address bytes back as the window's read reads
// them: one whose highest programmed bit stays 1 (TP2804's only byte, E0h;
// TP2808's last of 128, 00h) fails it, with the supplies off; the chip that takes passes.
TEST_F(StcToproWindows, TheToproLockReadsEveryResetAddressByteBack) {
  struct Case {
    const char* part;
    int item;       // the reset-address choice (its code: item * 32)
    uint32_t last;  // the last cell of the "resetAddress" memory
    uint32_t bit;   // its highest bit the code programs
  };
  for (const Case& k : {Case{"TP2804", 7, 0, 0x10}, Case{"TP2808", 0, 127, 0x80}}) {
    for (const bool stuck : {false, true}) {
      SCOPED_TRACE(std::string(k.part) + (stuck ? ", a bit of the last byte stuck" : ""));
      auto* w = dynamic_cast<TToproWindow*>(OpenLine(k.part, k.part));
      ASSERT_NE(w, nullptr);
      auto& c = *chip.as<sim::ToproChip>();
      if (stuck) c.stickBits(1, k.last, k.bit, 1);
      w->RadioGroup1->SetItemIndex(k.item);
      ErrorFlag = 0;
      w->LockClick();
      EXPECT_EQ(ErrorFlag, stuck ? 1 : 0) << w->StatusText();
      EXPECT_EQ(w->StatusText() == "加密OK", !stuck) << w->StatusText();
      EXPECT_EQ(c.memories()[1].read(k.last), stuck ? uint32_t(k.item * 32) | k.bit : uint32_t(k.item * 32));
      EXPECT_TRUE(SuppliesOff());
    }
  }
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// A lone lock erases nothing, and programming clears bits only: where the
// last reset-address byte already holds a bit programmed that the setting
// leaves 1 (an earlier lock with another setting), the lock reads the bytes
// first and refuses, naming them, before any byte is programmed; Auto with
// its erase then locks the same chip. A blank chip is refused on no row of
// either window.
TEST_F(StcToproWindows, ResetAddressBytesTheChipHoldsOtherwiseAreRefusedBeforeTheLock) {
  struct Case {
    const char* part;
    int item;      // the setting (code item * 32)
    uint8_t held;  // the last reset-address byte as an earlier lock left it
  };
  for (const Case& k : {Case{"TP2804", 7, 0x60}, Case{"TP2808", 3, 0x20}}) {
    SCOPED_TRACE(k.part);
    auto* w = dynamic_cast<TToproWindow*>(OpenLine(k.part, k.part));
    ASSERT_NE(w, nullptr);
    auto& c = *chip.as<sim::ToproChip>();
    const size_t top = c.memory().size() - 1;
    const std::vector<uint8_t> image = LoadHex(int(c.memory().size()), 5);
    c.memory()[top] = k.held;
    w->RadioGroup1->SetItemIndex(k.item);
    ErrorFlag = 0;
    w->LockClick();
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(w->StatusText().rfind(std::string("resetAddress: ") + family::kCellNotWritableText, 0), 0u)
        << w->StatusText();
    EXPECT_EQ(c.bytesWritten(), 0) << "nothing programmed";
    EXPECT_EQ(c.memory()[top], k.held);
    EXPECT_TRUE(SuppliesOff());
    // Auto with its erase, the lock ticked: a pass, the setting in the byte.
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(c.memory()[top], uint8_t(k.item * 32));
    EXPECT_EQ(c.memory()[0], image[0]);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
  // Every row and listed name of both windows locks a blank chip.
  for (const auto& [model, part] :
       {std::pair{"TP2804R1", "TP2804"}, {"TP2804R2", "TP2804"}, {"TP2804R3", "TP2804"}, {"TP2804R4", "TP2804"},
        {"TP2804", "TP2804"}, {"TP2804*P44", "TP2804"}, {"TP2808R1", "TP2808"}, {"TP2808R2", "TP2808"},
        {"TP2808R3", "TP2808"}, {"TP2808R4", "TP2808"}, {"TP2808R5", "TP2808"}, {"TP2808", "TP2808"},
        {"TP51", "TP51"}}) {
    SCOPED_TRACE(model);
    auto* w = dynamic_cast<TToproWindow*>(OpenLine(model, part));
    ASSERT_NE(w, nullptr);
    ErrorFlag = 0;
    w->LockClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "加密OK");
  }
}

// The lock programs its pages from F000h (1F000h) up with the buffer's
// bytes as well as the reset-address bytes: each is read first and back,
// whole. The last byte below the reset-address bytes: a chip that holds
// it with a bit programmed that the buffer leaves 1 (a program other than
// the buffer's) is refused, naming the byte, before any byte is
// programmed; one where a bit the buffer programs stays 1 fails the lock
// (no "加密OK"), supplies off.
TEST_F(StcToproWindows, TheToproLockReadsTheBufferBytesItProgramsFirstAndBack) {
  for (const auto& [part, at] : {std::pair{"TP2804", size_t(0xFFFE)}, std::pair{"TP2808", size_t(0x1FF7F)}}) {
    for (const bool stuck : {false, true}) {
      SCOPED_TRACE(std::string(part) + (stuck ? ", a bit stuck" : ", held otherwise"));
      auto* w = dynamic_cast<TToproWindow*>(OpenLine(part, part));
      ASSERT_NE(w, nullptr);
      auto& c = *chip.as<sim::ToproChip>();
      const std::vector<uint8_t> image = LoadHex(int(c.memory().size()), 9);
      const uint8_t b = image[at];
      ASSERT_NE(b, 0x00);
      ASSERT_NE(b, 0xFF);
      uint32_t programs = 0x80;  // the highest bit the buffer programs (0)
      while ((b & programs) != 0) programs >>= 1;
      if (stuck) c.stickBits(0, uint32_t(at), programs, 1);
      else c.memory()[at] = 0x00;
      ErrorFlag = 0;
      w->LockClick();
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_NE(w->StatusText(), "加密OK");
      if (stuck) {
        EXPECT_EQ(w->StatusText().rfind(family::kConfigurationNotTakenText, 0), 0u) << w->StatusText();
        EXPECT_EQ(c.memory()[at], uint8_t(b | programs));
      } else {
        char name[16];
        std::snprintf(name, sizeof name, "%04zXh: ", at);
        EXPECT_EQ(w->StatusText().rfind(std::string(name) + family::kCellNotWritableText, 0), 0u) << w->StatusText();
        EXPECT_EQ(c.bytesWritten(), 0) << "nothing programmed";
        EXPECT_EQ(c.memory()[at], 0x00);
      }
      EXPECT_TRUE(SuppliesOff());
    }
  }
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

struct FailureRow {
  const char* model;
  const char* part;
  uint32_t last;  // the last address the window writes in the chip's first memory
  const char* wrongId;  // a line of the same window with a wrong ID (nullptr: the window reads none)
};

const FailureRow kFailureRows[] = {
    {"STC89C51RC", "STC89C51RC", 0x0FFF, "STC89C51RCWRONGID"},
    {"STC89LE51AD", "STC89LE51AD", 0x0FFF, "STC89LE51ADWRONGID"},
    {"STC12C2052", "STC12C2052", 0x1FFF, nullptr},
    {"TP2804", "TP2804", 0xFFFE, nullptr},
    {"TP51", "TP51", 0x0FFF, nullptr},
};

TEST_F(StcToproWindows, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, WrongId, BentPin, OverCurrent, LinkFailure };
  for (const FailureRow& row : kFailureRows) {
    for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                    Fault::LinkFailure}) {
      if (f == Fault::WrongId && !row.wrongId) continue;
      SCOPED_TRACE(std::string(row.model) + " fault " + std::to_string(int(f)));
      const bool stc12 = std::string(row.part).rfind("STC12", 0) == 0;
      auto* w = OpenLine(f == Fault::WrongId ? row.wrongId : row.model, row.part,
                         {.bent = f == Fault::BentPin ? std::set<int>{stc12 ? 21 : 30} : std::set<int>{}});
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->HasRow());
      const std::vector<uint8_t> image = LoadHex(int(row.last) + 1, 9);
      TickAll(w);
      StepBox(w, "blank")->setChecked(true);
      switch (f) {
        case Fault::NotBlank:
          StepBox(w, "erase")->setChecked(false);
          chip->memories()[0].write(row.last, 0x7F);  // the last byte written
          break;
        case Fault::Mismatch:
          // A bit of the last byte stuck at 1 where the file has a 0.
          chip->stickBits(0, row.last, ~image[row.last] & 0xFF, 1);
          break;
        case Fault::WrongId: dialogs.answers = {platform::Answer::No}; break;
        case Fault::BentPin: lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; }); break;
        case Fault::OverCurrent: p().setOverCurrent(true); break;
        case Fault::LinkFailure: p().faults().failNextReads = 1; break;
      }
      const int passes = Passes();
      auto run = [&] {
        if (auto* pw = dynamic_cast<TParallel51Window*>(w)) pw->Button1Click();
        else if (auto* s = dynamic_cast<TStc12c5x1*>(w)) s->Button1Click();
        else dynamic_cast<TToproWindow*>(w)->Button1Click();
      };
      run();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes) << "no pass counted";
      EXPECT_TRUE(SuppliesOff());
      EXPECT_FALSE(chip->overRated());
      if (f == Fault::NotBlank || f == Fault::WrongId) EXPECT_EQ(chip->memories()[0].read(0), 0xFF) << "nothing written";
      p().setOverCurrent(false);
      p().faults() = {};
      lnk::SetContactOptionsSource(nullptr);
      dialogs.clear();
    }
  }
}

}  // namespace stc_topro_windows
}  // namespace
