// The P89C51RX2 boot-loader window (TSPI51phi1) on strict simulated chips.
// The chip model's loader follows the ISP section of the public
// P89C51RB2/RC2/RD2 datasheet; what the datasheet leaves open (the display
// line's layout, the blank check's answer for a programmed byte, the
// times) is the model's choice and said so in sim/Phi51IspChip.h. The
// conformance suite takes the listed RB2 row through Auto, read-back,
// mismatches and failures; here: the full RD2 array, the records the
// window sends, the configuration and security records, the mended faults
// and the failure table.
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/Operation.h"
#include "families/mcs51/BootUart.h"
#include "families/mcs51/Phi51Isp.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/ui/Spi51phi.h"
#include "link/ContactOptions.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/Phi51IspChip.h"

namespace {
namespace spi51phi_window {

using testsupport::StepBox;
namespace texts = mcs51::texts;

const char* kDeviceList =
    "MPU PHILIPS P89C51RD2(ISP),SPI_P51 1#15,c2,8c,ff len=65536\n"
    "MPU PHILIPS P89C51RB2(ISP),SPI_P51 1#15,c2,8a,ff len=16384\n"
    "MPU PHILIPS P89C51RB2NOID,SPI_P51 1 len=16384\n"
    "MPU PHILIPS P89C51RB2AS-RD2,SPI_P51 1#15,c2,8c,ff len=16384\n"
    "MPU PHILIPS P89C51RB2NOLEN,SPI_P51 1#15,c2,8a,ff\n"
    "MPU PHILIPS P89C51RB2*P44,SPI_P51 1#15,c2,8a,ff len=16384\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

TEST(Spi51phiRows, TheLoaderRowAndTheRecordChecksumsOfTheDatasheetsExamples) {
  const auto& rows = mcs51::Phi51IspRows();
  EXPECT_STREQ(rows[1].name, "1: P89C51RX2 ");
  EXPECT_EQ(rows[1].xtal1Pin, sim::kPhi51Xtal1Pin);
  EXPECT_EQ(mcs51::kPhi51ContactMask, (uint64_t(1) << 40) - 1) << "pins 1-40";
  // The datasheet's example records, checksum last.
  struct Case {
    const char* body;
    const char* whole;
  };
  for (const Case& c : {Case{"020000050000", "020000050000F9"}, Case{"0100000307", "0100000307F5"},
                        Case{"0200000301C0", "0200000301C03A"}, Case{"030000030601FC", "030000030601FCF7"},
                        Case{"020000030501", "020000030501F5"}, Case{"05008000AF5F67F060", "05008000AF5F67F060B6"}}) {
    std::string text = c.body;
    mcs51::IspRecordChecksum(text);
    EXPECT_EQ(text, c.whole);
  }
  const std::vector<uint8_t> data = {0xAF, 0x5F, 0x67, 0xF0, 0x60};
  EXPECT_EQ(mcs51::IspRecord(0x0080, 0x00, data), ":05008000AF5F67F060B6");
}

class Spi51phiWindow : public testsupport::Mcs51WindowBench {
 protected:
  Spi51phiWindow() : Mcs51WindowBench(kDeviceList) {}

  TSPI51phi1* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return dynamic_cast<TSPI51phi1*>(Open(Line(model), part, seat));
  }
  sim::Phi51IspChip& Chip() { return *chip.as<sim::Phi51IspChip>(); }
  bool Sent(const std::string& record) {
    const auto& r = Chip().records();
    return std::find(r.begin(), r.end(), record) != r.end();
  }
};

TEST_F(Spi51phiWindow, AutoProgramsTheWholeRd2AndReadGivesItBack) {
  TSPI51phi1* w = OpenLine("P89C51RD2(ISP)", "P89C51RD2-ISP");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0xFFFF) << "the buffer window ends at len=";
  const std::vector<uint8_t> image = LoadHex(0x10000, 3);
  std::fill(Chip().code().begin(), Chip().code().end(), uint8_t(0x00));  // a used chip
  TickAll(w);
  StepBox(w, "security")->setChecked(false);
  w->Edit1->setText("00");
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), Chip().code().begin()));
  EXPECT_EQ(Chip().statusByte(), 0x00);
  EXPECT_EQ(Chip().bootVector(), 0xFC) << "the loader's page, as the chip left the factory";
  EXPECT_EQ(Violations(), std::vector<std::string>{});

  buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
  w->ReadRom();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
  EXPECT_EQ(DataBuffer[0x10000], 0x11);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(Spi51phiWindow, TheIdentificationSendsItsRecordAndLeavesTheBufferAlone) {
  TSPI51phi1* w = OpenLine("P89C51RD2(ISP)", "P89C51RD2-ISP");
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = LoadHex(64, 7);
  w->IDClick();
  EXPECT_TRUE(Sent(":020000050000F9"));
  EXPECT_TRUE(Sent(":020000050001F8"));
  EXPECT_TRUE(Sent(":020000050002F7"));
  EXPECT_EQ(w->StatusText(), "型号的代码 = 15,c2,8c");
  EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer)) << "the buffer's first 64 bytes stay";
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(Spi51phiWindow, ConfigurationSecurityAndTheClockBit) {
  TSPI51phi1* w = OpenLine("P89C51RB2(ISP)", "P89C51RB2-ISP");
  ASSERT_NE(w, nullptr);
  w->Edit1->setText("5a");
  w->Edit2->setText("fc");
  w->ConfigClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(Sent(":020000030400F7")) << "the status byte and boot vector erased first";
  EXPECT_EQ(Chip().statusByte(), 0x5A);
  EXPECT_EQ(Chip().bootVector(), 0xFC);

  // The datasheet has no record for the clock bit: refused, nothing sent.
  const size_t sent = Chip().records().size();
  w->CheckBox4->setChecked(true);
  dialogs.clear();
  w->ConfigClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw(texts::kIspClockRefused));
  EXPECT_EQ(Chip().records().size(), sent);
  w->CheckBox4->setChecked(false);

  // Security bits 1 and 2 (bit 3 left clear); bit 2 stops the display.
  w->Find<QCheckBox>("CheckBox3")->setChecked(false);
  w->SecrityClick();
  EXPECT_EQ(Chip().securityBits(), 0x03);
  w->Edit1->setText("");
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), "Status=5a,Vect=fc,Lock=03");
  EXPECT_EQ(w->Edit1->text().toStdString(), "5a");
  // The part says so through its security bits: Read, the blank check and
  // Verify say it is protected (the loader's blank check alone would pass
  // an erased array it keeps to itself).
  LoadHex(0x4000, 1);
  for (auto run : {&TSPI51phi1::ReadRom, &TSPI51phi1::BlankClick, &TSPI51phi1::VerifyClick}) {
    ErrorFlag = 0;
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
  }
  // Security bit 1: a data record is refused; the full chip erase clears it.
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_NE(w->StatusText().find("'R'"), std::string::npos) << w->StatusText();
  w->EraseClick();
  EXPECT_EQ(Chip().securityBits(), 0);
  w->WriteClick();
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(Spi51phiWindow, ListingsTheWindowCannotServeAreRefusedAtSetUp) {
  for (const auto& [model, text] : std::vector<std::pair<const char*, std::string>>{
           {"P89C51RB2NOLEN", "len="}, {"P89C51RB2*P44", texts::kIspAdapterRefused}}) {
    SCOPED_TRACE(model);
    dialogs.clear();
    p().trace().setEnabled(true);
    p().trace().clear();
    Seat("P89C51RB2-ISP");  // in the socket itself: the window has no adapter to offer
    TSPI51phi1* w = dynamic_cast<TSPI51phi1*>(Choose(Line(model)));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    bool named = false;
    for (const std::string& t : dialogs.texts()) named |= t.find(text) != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(dialogs.texts());
    LoadHex(0x4000, 1);
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(Chip().records().empty());
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0);
  }
}

TEST_F(Spi51phiWindow, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, WrongId, ReplyX, NoLoader, NoChip, BentPin, OverCurrent, LinkFailure };
  struct Case {
    Fault fault;
    const char* model;
    std::string status;  // the status line's start, when it matters
  };
  const std::vector<Case> cases = {
      {Fault::NotBlank, "P89C51RB2(ISP)", "不空!"},
      {Fault::Mismatch, "P89C51RB2(ISP)", "3fff:"},
      {Fault::WrongId, "P89C51RB2AS-RD2", "R=(15,c2,8a)  S=(15,c2,8c)"},
      {Fault::ReplyX, "P89C51RB2NOID", "0000: 写出错! (应答 'X')"},
      {Fault::NoLoader, "P89C51RB2(ISP)", texts::kIspNoLink},
      {Fault::NoChip, "P89C51RB2(ISP)", ""},  // the contact check finds no chip
      {Fault::BentPin, "P89C51RB2(ISP)", ""},
      {Fault::OverCurrent, "P89C51RB2(ISP)", ""},
      {Fault::LinkFailure, "P89C51RB2(ISP)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fault));
    TSPI51phi1* w = OpenLine(c.model, "P89C51RB2-ISP", {.bent = c.fault == Fault::BentPin ? std::set<int>{11} : std::set<int>{}});
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(0x4000, 9);
    TickAll(w);
    StepBox(w, "security")->setChecked(false);
    StepBox(w, "config")->setChecked(false);
    dialogs.clear();
    p().trace().setEnabled(true);
    p().trace().clear();
    switch (c.fault) {
      case Fault::NotBlank:
        StepBox(w, "erase")->setChecked(false);
        Chip().code()[0x3FFF] = 0x7F;  // the chip's last byte
        break;
      case Fault::Mismatch: {
        // The highest bit the image clears in the chip's last byte, stuck at 1.
        uint8_t bit = 0x80;
        while (image[0x3FFF] & bit) bit >>= 1;
        chip->stickBits(0, 0x3FFF, bit, 1);
        break;
      }
      case Fault::WrongId: dialogs.answers.push_back(platform::Answer::No); break;
      case Fault::ReplyX:
        StepBox(w, "erase")->setChecked(false);
        StepBox(w, "blank")->setChecked(false);
        Chip().setForcedReply('X');
        break;
      case Fault::NoLoader: Chip().setBootVector(0x00); break;
      case Fault::NoChip: Unseat(); break;
      case Fault::BentPin: lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; }); break;
      case Fault::OverCurrent: p().setOverCurrent(true); break;
      case Fault::LinkFailure: p().faults().failNextReads = 1; break;
    }
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes) << "no pass counted";
    EXPECT_TRUE(SuppliesOff());
    if (!c.status.empty())
      EXPECT_EQ(w->StatusText().substr(0, c.status.size()), c.status) << testing::PrintToString(dialogs.texts());
    if (c.fault == Fault::NoLoader) {
      EXPECT_TRUE(dialogs.saw(texts::kIspNoLink));
      // Four 'U' went out (five falling edges each), then the operation ended.
      int falls = 0, last = 1;
      for (const sim::TraceEvent& e : p().trace().eventsOf("rxd")) {
        falls += last == 1 && e.value == 0;
        last = e.value;
      }
      EXPECT_EQ(falls, 4 * 5);
    }
    if (c.fault != Fault::NoChip) {
      EXPECT_FALSE(chip->overRated());
      if (c.fault == Fault::WrongId || c.fault == Fault::BentPin || c.fault == Fault::NotBlank)
        EXPECT_EQ(std::count(Chip().code().begin(), Chip().code().end(), 0xFF), c.fault == Fault::NotBlank ? 0x3FFF : 0x4000);
      Chip().setForcedReply(0);
    }
    p().setOverCurrent(false);
    p().faults() = {};
    lnk::SetContactOptionsSource(nullptr);
    dialogs.answers.clear();
  }
}

// 加密 reads the security bits back as 读配置 and the protected-part check
// read them (record 05h, 0700h): a bit asked that reads clear fails it (the
// last one, security bit 3, where the chip keeps bits 1 and 2 as they are);
// bits beyond those asked are no failure. Auto leaves the step unticked
// unless the user asks for it.
TEST_F(Spi51phiWindow, TheSecurityBitsAreReadBackAfterTheyAreWritten) {
  struct Case {
    const char* what;
    uint8_t before;  // the chip's bits, held where `held`
    bool held;
    int asked;
    bool fails;
  };
  for (const Case& c : {Case{"all three take", 0, false, 7, false}, Case{"bit 3 does not take", 3, true, 7, true},
                        Case{"bit 1 asked, the chip further", 6, false, 1, false}}) {
    SCOPED_TRACE(c.what);
    TSPI51phi1* w = OpenLine("P89C51RB2(ISP)", "P89C51RB2-ISP");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(StepBox(w, "security")->isChecked());
    Chip().protection()->write(0, c.before);
    if (c.held) ASSERT_TRUE(Chip().holdProtection());
    for (int i = 0; i < 3; ++i) w->Find<QCheckBox>(("CheckBox" + std::to_string(i + 1)).c_str())->setChecked(c.asked >> i & 1);
    ErrorFlag = 0;
    w->SecrityClick();
    EXPECT_EQ(ErrorFlag, c.fails ? 1 : 0) << w->StatusText();
    EXPECT_EQ(w->StatusText().find("OK") != std::string::npos, !c.fails) << w->StatusText();
    if (!c.fails) EXPECT_EQ(Chip().securityBits(), c.before | c.asked);
    EXPECT_TRUE(SuppliesOff());
  }
}

// The test buttons keep what they did: the erase text without its ':' is
// only echoed (the loader erases nothing) and, like "sgets", lands in the
// buffer's first 63 bytes.
TEST_F(Spi51phiWindow, TheTestButtonsKeepTheirTexts) {
  TSPI51phi1* w = OpenLine("P89C51RB2(ISP)", "P89C51RB2-ISP");
  ASSERT_NE(w, nullptr);
  Chip().code()[0x1234] = 0x5A;
  w->Button8Click();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataBuffer), 12), "0100000307f5");
  EXPECT_EQ(DataBuffer[12], 0x00) << "nothing more came";
  EXPECT_EQ(Chip().code()[0x1234], 0x5A);
  EXPECT_TRUE(Chip().records().empty());
  w->Button7Click();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(DataBuffer), 19), ":050000040100020000");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// One boot-loader exchange in the trace, read by sigrok-cli's uart
// decoder: the autobaud 'U' and the identification record from the
// window, the echoes and the loader's reply on the chip's TXD.
TEST_F(Spi51phiWindow, SigrokReadsTheIdentificationExchangeOffBothLines) {
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli not installed";
  TSPI51phi1* w = OpenLine("P89C51RD2(ISP)", "P89C51RD2-ISP");
  ASSERT_NE(w, nullptr);
  p().trace().clear();
  p().trace().setEnabled(true);
  w->IDClick();
  p().trace().setEnabled(false);
  const std::string path = dir.path() + "/loader.vcd";
  {
    std::ofstream out(path);
    p().trace().writeVcd(out, {.timescaleNs = 100, .logicOnly = true});
  }
  const auto decode = [&](const char* signal) {
    QProcess proc;
    proc.start(sigrok, {"-I", "vcd", "-i", QString::fromStdString(path), "-P",
                        QString("uart:rx=%1:baudrate=115200").arg(signal), "-A", "uart=rx-data"});
    EXPECT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    std::string text;
    const std::string out = proc.readAllStandardOutput().toStdString();
    std::regex line("uart-1: ([0-9A-Fa-f]{2})");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
      text.push_back(char(std::stoi((*it)[1], nullptr, 16)));
    return text;
  };
  const std::string id = ":020000050000F9";
  EXPECT_EQ(decode("rxd").substr(0, 1 + id.size()), "U" + id);
  EXPECT_EQ(decode("txd").substr(0, 1 + id.size() + 3), "U" + id + "15.");
}

}  // namespace spi51phi_window
}  // namespace
