// The W79E82x in-circuit programming window (TW79e82x1) on strict simulated
// chips. The chip model's entry follows the part's public ICP description;
// its byte path, strobes and pulse times are derived from what the window
// puts on the lines (sim/W79e82xChip.h). The conformance suite takes each
// listed row through Auto, read-back, mismatches and the failures over the
// program flash; here: the data flash and configuration bytes, the entry
// voltage, the device-list numbers, the failure table and the row without
// contact pins in mass production.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/Operation.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/W79e82x.h"
#include "families/mcs51/ui/W79e82x.h"
#include "link/ContactOptions.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/ChipCatalog.h"
#include "sim/Programmer.h"
#include "sim/W79e82xChip.h"

namespace {
namespace w79e82x_window {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU WINBOND W79E825,W79E82X 2 len=8192 ee=128\n"
    "MPU WINBOND W79E823,W79E82X 1 len=2048 ee=128\n"
    "MPU WINBOND W79E825NOLEN,W79E82X 2 ee=128\n"
    "MPU WINBOND W79E825BIGEE,W79E82X 2 len=8192 ee=257\n"
    "MPU WINBOND W79E825LONG,W79E82X 2 len=64513 ee=128\n"
    "MPU WINBOND W79E82XICP,W79E82X 3 len=8192 ee=128\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

// The rows: the two packages on the same socket pins, which are exactly the
// ones the adapter's chip reaches; the other rows without any.
TEST(W79e82xRows, PackageRowsCoverTheChipsSocketPins) {
  const auto& rows = mcs51::W79Rows();
  uint64_t chipPins = 0;
  for (size_t i = 1; i < sim::kW79SocketPins.size(); ++i) chipPins |= uint64_t(1) << (sim::kW79SocketPins[i] - 1);
  for (int r : {1, 2}) {
    const mcs51::W79Row& row = rows[size_t(r)];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(uint64_t(row.maskHigh) << 32 | row.maskLow, chipPins);
    EXPECT_EQ(row.vccPin, sim::kW79SocketPins[3]);
    EXPECT_EQ(row.gndPin, sim::kW79SocketPins[2]);
    EXPECT_EQ(row.resetPin, sim::kW79SocketPins[1]);
  }
  for (int r : {0, 3}) {
    EXPECT_EQ(rows[size_t(r)].maskLow | rows[size_t(r)].maskHigh, 0u);
    EXPECT_EQ(rows[size_t(r)].vccPin + rows[size_t(r)].resetPin + rows[size_t(r)].gndPin, 0);
  }
}

// The entry bits as the chip takes them: each set while the clock (line 2)
// rests low and taken at its rising edge. A bit that changes while the
// clock is high is no bit: the entry fails, and the chip stays out of the
// mode until its reset pin or Vcc goes down.
TEST(W79e82xChip, TakesEntryBitsSetWhileTheClockIsLowOnly) {
  for (bool dataWhileHigh : {false, true}) {
    SCOPED_TRACE(dataWhileHigh ? "data changed with the clock high" : "data set with the clock low");
    sim::Programmer p(sim::Model::Drux);
    sim::SeatedChip chip = sim::ChipCatalog::seat(p, "W79E825");
    ASSERT_TRUE(chip);
    chip->setStrict(true);
    const int data = sim::kW79LineSocketPins[1], clock = sim::kW79LineSocketPins[2];
    p.drivePin(data, 0);
    p.drivePin(clock, 0);
    sim::Supplies& s = p.mutableSupplies();
    s.gndPin = sim::kW79SocketPins[2];
    s.vccLevel = 50;
    s.vccPin = sim::kW79SocketPins[3];
    s.vppLevel = 105;
    s.vppPin = sim::kW79SocketPins[1];
    p.suppliesChanged();
    for (uint8_t byte : mcs51::kW79EntryBytes) {
      for (int bit = 7; bit >= 0; --bit) {
        if (dataWhileHigh) {  // the shape the window used: the clock rests high
          p.drivePin(data, byte >> bit & 1);
          p.drivePin(clock, 0);
          p.drivePin(clock, 1);
        } else {
          p.drivePin(data, byte >> bit & 1);
          p.drivePin(clock, 1);
          p.drivePin(clock, 0);
        }
      }
    }
    auto& w79 = *chip.as<sim::W79e82xChip>();
    EXPECT_EQ(w79.inMode(), !dataWhileHigh);
    EXPECT_EQ(chip->violations().empty(), !dataWhileHigh) << testing::PrintToString(chip->violations());
  }
}

class W79e82xWindow : public testsupport::Mcs51WindowBench {
 protected:
  W79e82xWindow() : Mcs51WindowBench(kDeviceList) {}

  TW79e82x1* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return dynamic_cast<TW79e82x1*>(Open(Line(model), part, seat));
  }
  sim::W79e82xChip& Chip() { return *chip.as<sim::W79e82xChip>(); }
  // The buffer pattern with a data flash pattern at FC00h.
  std::vector<uint8_t> LoadWithDataFlash(int size, uint32_t seed) {
    std::vector<uint8_t> image = LoadHex(0xFC80, seed);
    image.resize(size_t(size));
    buffer::FillBuffer(uint32_t(size), 0xFBFF, 0xFF);
    return image;
  }
};

TEST_F(W79e82xWindow, AutoProgramsCodeDataFlashAndConfigurationAndReadGivesThemBack) {
  for (const auto& [model, part] : std::vector<std::pair<const char*, const char*>>{{"W79E825", "W79E825"},
                                                                                      {"W79E823", "W79E823"}}) {
    SCOPED_TRACE(model);
    TW79e82x1* w = OpenLine(model, part);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 0xFFFF);
    const int size = Chip().part().size;
    const std::vector<uint8_t> image = LoadWithDataFlash(size, 3);
    const std::vector<uint8_t> data(DataBuffer + 0xFC00, DataBuffer + 0xFC80);
    std::fill(Chip().memory().begin(), Chip().memory().end(), uint8_t(0x00));  // a used chip
    std::fill(Chip().dataFlash().begin(), Chip().dataFlash().end(), uint8_t(0x00));
    Chip().config() = {0x00, 0x00};
    TickAll(w);
    // FOSC0, FOSC1 (at start) and WDTE ticked; C6 cleared, C7 ticked.
    w->Find<QCheckBox>("CheckBox8")->setChecked(true);
    w->Find<QCheckBox>("CheckBox9")->setChecked(false);
    p().trace().setEnabled(true);
    p().trace().clear();
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), Chip().memory().begin()));
    EXPECT_EQ(Chip().dataFlash(), data);
    EXPECT_EQ(Chip().config()[0], 0x7C) << "ticked boxes are 0 bits";
    EXPECT_EQ(Chip().config()[1], 0x7F);
    // The reset pin at 10.5 V, switched on after Vcc.
    EXPECT_EQ(Chip().entryResetMillivolts(), 10500);
    bool vppOnReset = false;
    for (const sim::TraceEvent& e : p().trace().eventsOf("vpp_pin")) vppOnReset |= e.value == 9;
    EXPECT_TRUE(vppOnReset);
    EXPECT_EQ(Violations(), std::vector<std::string>{});

    // C7 locks the program flash: Read refuses, the buffer stays as it was;
    // the configuration reads as it is and ticks the boxes.
    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(DataBuffer[0], 0x11);
    w->Find<QCheckBox>("CheckBox8")->setChecked(false);
    w->Find<QCheckBox>("CheckBox10")->setChecked(false);
    w->ReadConfigClick();
    EXPECT_EQ(w->StatusText(), "Config1=7c,Config2=7f");
    EXPECT_TRUE(w->Find<QCheckBox>("CheckBox8")->isChecked());
    EXPECT_TRUE(w->Find<QCheckBox>("CheckBox10")->isChecked());
    // Unlocked, Read gives code and data flash back.
    Chip().config()[1] |= 0xC0;
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
    EXPECT_TRUE(std::equal(data.begin(), data.end(), DataBuffer + 0xFC00));
    EXPECT_EQ(DataBuffer[size], 0x11);
    EXPECT_FALSE(w->Find<QCheckBox>("CheckBox9")->isChecked());
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(W79e82xWindow, TheDataFlashIsComparedWithItsOwnTextAndLeftOutWithoutEnEE) {
  TW79e82x1* w = OpenLine("W79E825", "W79E825");
  ASSERT_NE(w, nullptr);
  LoadWithDataFlash(0x2000, 5);
  w->WriteClick();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  Chip().dataFlash()[127] ^= 0x80;  // the data flash's last byte, its high bit
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "校对数据部分出错!");
  EXPECT_EQ(w->Find<QLineEdit>("Edit6")->text().toStdString(), "fc7f");
  w->EnEE->setChecked(false);
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // The blank check leaves the data flash out.
  w->EnEE->setChecked(true);
  w->EraseClick();
  Chip().dataFlash()[0] = 0x00;
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

// The window's default Auto programs CONFIG2's C6 and C7 (both lock bits),
// and the model its datasheet's locked state: a locked area reads FFh, so
// Read, Blank and Verify refuse on the lock they read first (a blank check
// of FFh would pass), Write refuses before a byte goes in, and the erase
// clears the lock with everything else.
TEST_F(W79e82xWindow, ALockedPartNeitherReadsNorWritesOk) {
  for (bool byAuto : {true, false}) {
    SCOPED_TRACE(byAuto ? "locked by the default Auto" : "locked by the model");
    TW79e82x1* w = OpenLine("W79E825", "W79E825");
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadWithDataFlash(0x2000, 6);
    if (byAuto) {
      w->Button1Click();
      ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_EQ(Chip().config()[1] & 0xC0, 0) << "the default Auto locks code and data";
    } else {
      std::copy(image.begin(), image.end(), Chip().memory().begin());
      ASSERT_TRUE(chip->protectFully());
    }
    const int written = Chip().bytesWritten();
    const struct {
      void (TW79e82x1::*click)();
      const char* status;
    } clicks[] = {{&TW79e82x1::ReadRom, family::kChipProtectedText},
                  {&TW79e82x1::BlankClick, family::kChipProtectedText},
                  {&TW79e82x1::VerifyClick, family::kChipProtectedText},
                  {&TW79e82x1::WriteClick, mcs51::texts::kW79LockedNoWrite}};
    for (const auto& c : clicks) {
      buffer::FillBuffer(0, 0xFC7F, 0xFF);
      ErrorFlag = 0;
      (w->*c.click)();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w->StatusText(), c.status);
      EXPECT_TRUE(SuppliesOff());
    }
    EXPECT_EQ(Chip().bytesWritten(), written);
    w->EraseClick();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    w->BlankClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
}

TEST_F(W79e82xWindow, DeviceListNumbersOutsideTheirRangeAreRefusedAtSetUpNamingTheKey) {
  p().trace().setEnabled(true);
  for (const auto& [model, key] : std::vector<std::pair<const char*, const char*>>{
           {"W79E825NOLEN", "len="}, {"W79E825BIGEE", "ee="}, {"W79E825LONG", "len="}}) {
    SCOPED_TRACE(model);
    dialogs.clear();
    p().trace().clear();
    TW79e82x1* w = OpenLine(model, "W79E825");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    bool named = false;
    for (const std::string& t : dialogs.texts()) named |= t.find(key) != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(dialogs.texts());
    LoadHex(0x2000, 1);
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(Chip().bytesWritten() + Chip().erases(), 0);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0);
  }
}

TEST_F(W79e82xWindow, TheSetUpDrawsWhereEachPackageGoes) {
  testsupport::PlacementRecorder shown;
  OpenLine("W79E823", "W79E823");   // row 1: DIP28 from socket row 4
  OpenLine("W79E825", "W79E825");   // row 2: DIP20 from socket row 6
  OpenLine("W79E82XICP", "W79E825");  // row 3: in the circuit, nothing to draw
  EXPECT_EQ(shown.sockets, (std::vector<std::pair<int, int>>{{4, 28}, {6, 20}}));
  EXPECT_TRUE(shown.pictures.empty());
}

TEST_F(W79e82xWindow, WriteWithoutABufferWindowSetsTheErrorFlag) {
  TW79e82x1* w = OpenLine("W79E825", "W79E825");
  ASSERT_NE(w, nullptr);
  delete FileWin;
  ErrorFlag = 0;
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().bytesWritten(), 0);
}

TEST_F(W79e82xWindow, TheRowWithoutContactPinsRunsOnePassInMassProduction) {
  TW79e82x1* w = OpenLine("W79E82XICP", "W79E825");
  ASSERT_NE(w, nullptr);
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) { return ++waits < 3 ? 1 : 0; });
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
  for (const char* step : {"write", "verify", "config"}) StepBox(w, step)->setChecked(false);
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(SuppliesOff());
  lnk::SetContactOptionsSource(nullptr);
  lnk::SetMassProductionWait(nullptr);
}

TEST_F(W79e82xWindow, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, BentPin, OverCurrent, LinkFailure };
  for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::BentPin, Fault::OverCurrent, Fault::LinkFailure}) {
    SCOPED_TRACE(int(f));
    TW79e82x1* w = OpenLine("W79E825", "W79E825", {.bent = f == Fault::BentPin ? std::set<int>{34} : std::set<int>{}});
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = LoadHex(0x2000, 9);
    TickAll(w);
    switch (f) {
      case Fault::NotBlank:
        StepBox(w, "erase")->setChecked(false);
        Chip().memory()[0x1FFF] = 0x7F;  // the chip's last byte
        break;
      case Fault::Mismatch: chip->stickBits(0, 0x1FFF, ~image[0x1FFF] & 0xFF, 1); break;
      case Fault::BentPin: lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; }); break;
      case Fault::OverCurrent: p().setOverCurrent(true); break;
      case Fault::LinkFailure: p().faults().failNextReads = 1; break;
    }
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes) << "no pass counted";
    EXPECT_TRUE(SuppliesOff());
    EXPECT_FALSE(chip->overRated());
    if (f == Fault::NotBlank || f == Fault::BentPin) EXPECT_EQ(Chip().bytesWritten(), 0);
    if (f == Fault::Mismatch) EXPECT_EQ(w->StatusText().substr(0, 5), "1fff:");
    p().setOverCurrent(false);
    p().faults() = {};
    lnk::SetContactOptionsSource(nullptr);
    dialogs.clear();
  }
}

}  // namespace w79e82x_window
}  // namespace
