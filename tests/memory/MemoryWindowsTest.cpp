// The EPROM and 5 V flash windows end to end on simulated chips: choose the
// chip from a device list, load a HEX file, Auto, read back; the failures
// each stop with their text and never count a pass.
#include <set>
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "MemoryFixture.h"
#include "families/common/RangeField.h"

namespace {

using memtest::Bench;

class MemoryWindows : public Bench {
 protected:
  // Writes `size` pattern bytes as an Intel HEX file and loads it.
  std::vector<uint8_t> LoadHexPattern(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    for (uint32_t a = 0; a < size; ++a) data[a] = uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, data.data(), int32_t(size - 1));
    const std::string path = dir.write("image.hex", hex.str());
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = path;
    MainForm->LoadHexFile();
    return data;
  }
  std::vector<uint8_t> BufferCopy(uint32_t size) { return {DataBuffer, DataBuffer + size}; }
  std::string PassCount() { return MainForm->Edit1->text().toStdString(); }
  std::string Serial() { return Setting1->Edit2->text().toStdString(); }
};

TEST_F(MemoryWindows, Eprom27C512AutoProgramsTheBufferAndReadGivesItBack) {
  const std::vector<uint8_t> image = LoadHexPattern(0x10000, 3);
  ASSERT_EQ(BufferCopy(0x10000), image);
  Setting1->CheckBox1->setChecked(true);  // serial stamping on
  auto chip = SeatPart<sim::ByteWideEprom>("AT27C512");
  Choose("ATMEL", "AT27C512R");
  ASSERT_NE(P27x, nullptr);
  EXPECT_EQ(P27x->StatusText(), "OK ");
  EXPECT_EQ(FileWin->EndAddress, 0xFFFF);
  EXPECT_EQ(P27x->Edit3->text(), "10000");
  const std::string passes = PassCount(), serial = Serial();

  P27x->Button1Click();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(P27x->StatusText(), "正常结束");
  EXPECT_EQ(chip->array(), image);
  EXPECT_EQ(PassCount(), std::to_string(std::stoi(passes.empty() ? "0" : passes) + 1));
  EXPECT_NE(Serial(), serial);
  EXPECT_FALSE(chip->overRated());
  // Supplies off at the end.
  EXPECT_EQ(p().supplies().vccPin, 0);
  EXPECT_EQ(p().supplies().vppPin, 0);

  buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  P27x->ReadClick();
  EXPECT_EQ(P27x->StatusText(), "OK!");
  EXPECT_EQ(BufferCopy(0x10000), image);
  EXPECT_EQ(DataBuffer[0x10000], 0xFF);  // nothing past the chip
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
}

TEST_F(MemoryWindows, Flash29F040AutoWithoutEraseAndRead) {
  auto chip = SeatPart<sim::JedecFlash>("AM29F040");
  Choose("AMD", "AM29F040");
  ASSERT_NE(P29fxxx, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x7FFFF);
  const std::vector<uint8_t> image = LoadHexPattern(0x8000, 9);
  // Program the first 32 KB of the chip.
  P29fxxx->Edit3->setText("8000");
  P29fxxx->OnExit3();
  P29fxxx->CheckBox1->setChecked(false);  // no erase: the chip is blank
  P29fxxx->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
  EXPECT_EQ(P29fxxx->StatusText(), "正常结束");
  EXPECT_TRUE(std::equal(image.begin(), image.end(), chip->array().begin()));
  EXPECT_EQ(chip->array()[0x8000], 0xFF);
  EXPECT_EQ(PassCount(), "1");

  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  P29fxxx->Edit3->setText("7ffff");
  P29fxxx->OnExit3();
  P29fxxx->ReadClick();
  EXPECT_TRUE(std::equal(chip->array().begin(), chip->array().end(), DataBuffer));
  EXPECT_EQ(p().supplies().vccPin, 0);
}

// ---- 5 V flash against the Am29F040B's times ------------------------------------

// The chip erase is polled until the chip is done: at the typical 8 s and at
// the datasheet's 64 s alike; a chip that never ends fails after 64 s with
// our text, no pass and the supplies off.
TEST_F(MemoryWindows, FlashEraseIsPolledUntilTheChipIsDoneOrItsMaximumHasPassed) {
  struct Case {
    const char* name;
    uint64_t eraseNs;  // 0: never ends
    int errorFlag;
    const char* status;
  } cases[] = {
      {"typical 8 s", 8000000000ull, 0, "正常结束"},
      {"maximum 64 s", 64000000000ull, 0, "正常结束"},
      {"never ends", 0, 1, "擦除超时!"},
  };
  FillPattern(0x400, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto chip = SeatPart<sim::JedecFlash>("AM29F040");
    for (uint32_t a = 0; a < chip->size(); a += 0x1000) chip->array()[a] = 0x00;
    chip->array()[0x7FFFF] = 0x00;
    if (c.eraseNs) chip->chipEraseNs = c.eraseNs;
    else chip->setNeverFinishes(true);
    Choose("AMD", "AM29F040");
    ASSERT_NE(P29fxxx, nullptr);
    P29fxxx->Edit3->setText("400");
    P29fxxx->OnExit3();
    const std::string passes = PassCount();
    const double started = p().clock().nowMs();
    P29fxxx->Button1Click();  // erase, blank, write, verify
    EXPECT_EQ(ErrorFlag, c.errorFlag) << P29fxxx->StatusText();
    EXPECT_EQ(P29fxxx->StatusText(), c.status);
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(p().supplies().vppPin, 0);
    if (c.eraseNs) {
      EXPECT_EQ(PassCount(), std::to_string(std::stoi(passes.empty() ? "0" : passes) + 1));
      EXPECT_EQ(chip->array()[0x7FFFF], 0xFF);
      EXPECT_TRUE(std::equal(chip->array().begin(), chip->array().begin() + 0x400, DataBuffer));
    } else {
      EXPECT_EQ(PassCount(), passes);
      EXPECT_GE(p().clock().nowMs() - started, 64000.0);
      expectedViolations = {"Vcc removed while busy with the chip erase"};  // the hung chip
    }
  }
}

// Bytes that take the datasheet's 300 us: the bytes after them reach a busy
// chip, which ignores them; the block's read-back finds them and programs
// them again after the maximum time. A stuck byte stops the write with its
// address.
TEST_F(MemoryWindows, FlashWriteRecoversSlowBytesAndStopsAtAStuckOne) {
  FillPattern(0x800, 4);
  for (uint32_t a = 0; a < 0x800; ++a) DataBuffer[a] &= 0x7E;  // bit 0 and bit 7 programmed everywhere
  const auto set = [&](const char* device, const char* length) {
    P29fxxx->Edit1->setText("0");
    P29fxxx->OnExit1();
    P29fxxx->Edit2->setText(device);
    P29fxxx->OnExit2();
    P29fxxx->Edit3->setText(length);
    P29fxxx->OnExit3();
  };
  {
    SCOPED_TRACE("slow bytes");
    auto chip = SeatPart<sim::JedecFlash>("AM29F040");
    // The first and last byte of a block and the chip's last byte.
    for (uint32_t a : {0x7F800u, 0x7FBFFu, 0x7FFFFu}) chip->slowBytes[a] = chip->timing().programMaxNs;
    Choose("AMD", "AM29F040");
    set("7f800", "800");
    P29fxxx->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
    EXPECT_EQ(P29fxxx->StatusText(), "OK!");
    EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x800, chip->array().begin() + 0x7F800));
    EXPECT_GT(chip->writesIgnoredWhileBusy(), 0);
    P29fxxx->VerifyClick();
    EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
    expectedViolations = {"write cycle while busy with the byte program"};  // the slow bytes' followers
  }
  struct Stuck {
    const char* name;
    uint32_t address;
    uint32_t mask;
    int level;
  } stuck[] = {
      {"bit 0 stuck at 1, the block's last byte", 0x3FF, 0x01, 1},
      {"bit 7 stuck at 0, the high bit", 0x3A5, 0x80, 0},
  };
  for (const Stuck& c : stuck) {
    SCOPED_TRACE(c.name);
    auto chip = SeatPart<sim::JedecFlash>("AM29F040");
    if (c.level == 0) {
      DataBuffer[c.address] |= 0x80;
      // The chip sets DQ5 on the 0 it cannot make 1 and ignores the rest of
      // the block until the reset that follows the read-back.
      expectedViolations = {"write cycle while busy with the byte program"};
    }
    chip->stickBits(0, c.address, c.mask, c.level);
    Choose("AMD", "AM29F040");
    set("0", "800");
    P29fxxx->WriteClick();
    EXPECT_EQ(ErrorFlag, 1);
    char want[64];
    std::snprintf(want, sizeof want, "%06x:出错! (文件=%02x,器件=%02x)", c.address, DataBuffer[c.address],
                  c.level ? DataBuffer[c.address] | c.mask : DataBuffer[c.address] & ~c.mask);
    EXPECT_EQ(P29fxxx->StatusText(), want);
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(chip->array()[0x400], 0xFF) << "the write stopped in the failing block";
  }
}

// 12 V goes only on pins the part is rated for: on a 29F040 "upr=1" (WE#)
// and "tmp=5" (A18) are refused before any supply is switched; on the
// boot-block 29F002T "tmp=5" is RESET#, and erase and write run with it.
TEST_F(MemoryWindows, TwelveVoltsOnlyWhereThePartIsRated) {
  struct Case {
    const char* model;
    std::function<void()> click;
    const char* status;
  } refused[] = {
      {"AM29F040 UPR1", [] { P29fxxx->UnProtectChipClick(); }, "插座第35脚不能加12V,操作取消!"},
      {"AM29F040 TMP5", [] { P29fxxx->EraseClick(); }, "插座第5脚不能加12V,操作取消!"},
      {"AM29F040 TMP5", [] { P29fxxx->WriteClick(); }, "插座第5脚不能加12V,操作取消!"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.model);
    auto chip = SeatPart<sim::JedecFlash>("AM29F040");
    Choose("AMD", c.model);
    ASSERT_NE(P29fxxx, nullptr);
    const uint64_t supplyWrites = p().counters().writeTransfers;
    ErrorFlag = 0;
    c.click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(P29fxxx->StatusText(), c.status);
    EXPECT_EQ(p().counters().writeTransfers, supplyWrites) << "nothing sent";
    EXPECT_FALSE(chip->overRated());
    EXPECT_EQ(chip->programs() + chip->chipErases(), 0);
  }

  FillPattern(0x40000, 7);
  auto chip = SeatPart<sim::JedecFlash>("AM29F002T");
  chip->protectedSectors[6] = true;  // the boot block, unprotected for the while by RESET# at 12 V
  for (uint32_t a = 0; a < chip->size(); a += 0x1000) chip->array()[a] = 0x00;
  Choose("AMD", "AM29F002T TMP5");
  ASSERT_NE(P29fxxx, nullptr);
  P29fxxx->Edit1->setText("3f800");
  P29fxxx->OnExit1();
  P29fxxx->Edit2->setText("3f800");
  P29fxxx->OnExit2();
  P29fxxx->Edit3->setText("800");
  P29fxxx->OnExit3();
  P29fxxx->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << P29fxxx->StatusText();
  EXPECT_EQ(P29fxxx->StatusText(), "正常结束");
  EXPECT_TRUE(std::equal(DataBuffer + 0x3F800, DataBuffer + 0x40000, chip->array().begin() + 0x3F800));
  EXPECT_EQ(chip->array()[0], 0xFF);
  EXPECT_FALSE(chip->overRated());
}

// Loses the programmer's replies from the first pin event on which the
// chip runs its erase: one reply, or every reply from then on.
class RepliesLostWhileErasing : public sim::SocketDevice {
 public:
  RepliesLostWhileErasing(std::shared_ptr<sim::JedecFlash> chip, int lost) : chip_(std::move(chip)), lost_(lost) {}
  void pinDriven(sim::Programmer& p, int, int) override {
    if (fired || !chip_->busy()) return;
    fired = true;
    p.faults().failNextReads = lost_;
  }
  bool fired = false;

 private:
  std::shared_ptr<sim::JedecFlash> chip_;
  int lost_;
};

// A link failure while the chip erases ends the erase with the link's
// text, and Vcc goes only once the chip has ended it (the datasheets
// forbid taking the supply away during an embedded erase: the sectors are
// left undefined). Where the link answers again the chip is read until it
// is done; where it does not, the programmer waits the part's maximum.
TEST_F(MemoryWindows, ALinkFailureWhileTheChipErasesWaitsForTheEraseBeforeVccGoes) {
  for (const int lost : {1, 1000000}) {
    SCOPED_TRACE(lost);
    auto chip = SeatPart<sim::JedecFlash>("AM29F010");
    chip->array()[0] = chip->array().back() = 0x00;
    Choose("AMD", "AM29F010");
    ASSERT_NE(P29fxxx, nullptr);
    auto fault = std::make_shared<RepliesLostWhileErasing>(chip, lost);
    p().addDevice(fault);
    ErrorFlag = 0;
    P29fxxx->EraseClick();
    p().removeDevice(fault.get());
    p().faults().failNextReads = 0;
    EXPECT_TRUE(fault->fired);
    EXPECT_EQ(ErrorFlag, 1) << P29fxxx->StatusText();
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_EQ(p().supplies().vppPin, 0);
    EXPECT_FALSE(chip->busy());
    EXPECT_EQ(chip->chipErases(), 1);
    EXPECT_EQ(chip->array().front(), 0xFF);  // erased whole: the bench fails any violation logged
    EXPECT_EQ(chip->array().back(), 0xFF);
  }
}

// ---- EPROMs -----------------------------------------------------------------------

// The AT27C010 takes 100 us pulses: each speed gives that many of them.
TEST_F(MemoryWindows, Eprom27C010ProgramsAtEverySpeed) {
  FillPattern(0x800, 5);
  for (int speed = 0; speed < 5; ++speed) {
    SCOPED_TRACE(speed);
    auto chip = SeatPart<sim::ByteWideEprom>("AT27C010");
    Choose("ATMEL", "AT27C010");
    ASSERT_NE(P27x, nullptr);
    P27x->SetSpeedIndex(speed);
    P27x->Edit1->setText("0");
    P27x->Edit2->setText("1f800");
    P27x->Edit3->setText("800");
    P27x->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
    EXPECT_EQ(chip->goodPulses(), 0x800 * (speed + 1));
    EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x800, chip->array().begin() + 0x1F800));
    P27x->VerifyClick();
    EXPECT_EQ(P27x->StatusText(), "数据正确");
  }
}

// A weak byte gets further pulses, one at a time, up to the part's ten.
TEST_F(MemoryWindows, EpromWeakByteGetsFurtherPulsesUpToThePartsCount) {
  FillPattern(0x400, 6);
  DataBuffer[0x3FF] = 0x00;
  auto chip = SeatPart<sim::ByteWideEprom>("AT27C512");
  chip->weakCells[0x3FF] = 4;
  Choose("ATMEL", "AT27C512R");
  P27x->Edit3->setText("400");
  P27x->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
  EXPECT_EQ(chip->array()[0x3FF], 0x00);
  EXPECT_EQ(chip->goodPulses(), 0x400 + 3);
}

// The NMOS 2716: one 50 ms pulse a byte at 25 V; it has no signature, so the
// ID button puts no 12 V on its A9 (rated 6 V).
TEST_F(MemoryWindows, Eprom2716TakesOneFiftyMillisecondPulseAndNoCodeRead) {
  FillPattern(0x800, 8);
  auto chip = SeatPart<sim::ByteWideEprom>("2716");
  Choose("INTEL", "2716");
  ASSERT_NE(P27x, nullptr);
  P27x->SetSpeedIndex(4);  // "最慢" still gives the one pulse the part takes
  P27x->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
  EXPECT_EQ(P27x->StatusText(), "正常结束");
  EXPECT_EQ(chip->goodPulses(), 0x800);
  EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x800, chip->array().begin()));
  P27x->MFGClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P27x->StatusText(), "此型号没有厂家代码,不能读ID!");
  EXPECT_FALSE(chip->overRated());
}

// The Atmel CMOS EPROMs are programmed and program-verified at their
// datasheet's Vcc 6.5 V and Vpp 13.0 V (the rows' 12.7 V lies outside it),
// with the data set up and held around each pulse; the final verify reads
// at 5 V. The strict model rejects any other level.
TEST_F(MemoryWindows, AtmelEpromsProgramAtTheirDatasheetLevelsAndVerifyAtFiveVolts) {
  struct Case {
    const char* part;
    const char* model;
    uint32_t size;
  } cases[] = {{"AT27C512", "AT27C512R", 0x10000}, {"AT27C010", "AT27C010", 0x20000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    auto chip = SeatPart<sim::ByteWideEprom>(c.part);
    Choose("ATMEL", c.model);
    ASSERT_NE(P27x, nullptr);
    FillPattern(c.size, 8);
    p().trace().clear();
    p().trace().setEnabled(true);
    P27x->Button1Click();
    p().trace().setEnabled(false);
    EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
    EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + c.size, chip->array().begin()));
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    // The levels the supplies took: 6.5 V and 13.0 V while programming, and
    // 5 V again for the verify that ends Auto.
    std::set<int> vcc, vpp;
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_level")) vcc.insert(e.value);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vpp_level")) vpp.insert(e.value);
    EXPECT_TRUE(vcc.count(65)) << "programmed at 6.5 V";
    EXPECT_FALSE(vpp.count(127)) << "never 12.7 V";
    EXPECT_EQ(p().supplies().vppLevel, 130);
    EXPECT_EQ(p().trace().eventsOf("vcc_level").back().value, 50) << "the final verify at 5 V";
  }
}

// The ID button powers the row's Vcc pin: the 28-pin parts answer, and the
// row's programming voltage is back afterwards.
TEST_F(MemoryWindows, Eprom28PinPartsIdentifyThroughTheIdButton) {
  struct Case {
    const char* part;
    const char* model;
    const char* codes;
  } cases[] = {{"AT27C256", "AT27C256R", "1e,8c"}, {"AT27C512", "AT27C512R", "1e,0d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    auto chip = SeatPart<sim::ByteWideEprom>(c.part);
    Choose("ATMEL", c.model);
    ASSERT_NE(P27x, nullptr);
    P27x->MFGClick();
    EXPECT_EQ(P27x->Edit4->text().toStdString(), c.codes);
    EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
    EXPECT_EQ(p().supplies().vppLevel, 130) << "the Atmel parts' 13.0 V";
    EXPECT_EQ(p().supplies().vccLevel, 50);
    EXPECT_EQ(p().supplies().vccPin, 0);
    EXPECT_FALSE(chip->overRated());
  }
}

}  // namespace

namespace {

// The block counter of the bus image wraps inside its 1 KB window, so a
// device start off a 1 KB boundary is cut there: every byte lands at its own
// address and the whole blocks after the first one are read back.
TEST_F(MemoryWindows, EpromWriteFromAnOddDeviceStartLandsEveryByteInPlace) {
  FillPattern(0x8000, 8);
  auto chip = SeatPart<sim::ByteWideEprom>("AT27C256");
  Choose("ATMEL", "AT27C256R");
  ASSERT_NE(P27x, nullptr);
  P27x->Edit1->setText("40");
  P27x->Edit2->setText("100");
  P27x->Edit3->setText("800");
  P27x->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << P27x->StatusText();
  EXPECT_EQ(P27x->StatusText(), "OK!");
  EXPECT_EQ(chip->goodPulses(), 0x800);
  for (uint32_t i = 0; i < 0x800; ++i) ASSERT_EQ(chip->array()[0x100 + i], DataBuffer[0x40 + i]) << i;
  EXPECT_EQ(chip->array()[0xFF], 0xFF);
  EXPECT_EQ(chip->array()[0x900], 0xFF);
  P27x->VerifyClick();
  EXPECT_EQ(P27x->StatusText(), "数据正确");
  // A range reaching outside the buffer is refused before anything is sent.
  P27x->Edit1->setText("fffff0");
  P27x->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(P27x->StatusText(), family::kRangeOutsideBufferText);
  EXPECT_EQ(chip->goodPulses(), 0x800);
}

// The status line tells the last operation's outcome: a read that the link
// ends replaces the set-up's "OK" with the link's text.
TEST_F(MemoryWindows, AFailedReadReplacesAnEarlierOkInTheStatusLine) {
  Seat(std::make_shared<sim::ByteWideEprom>(sim::EpromKind::C512));
  Choose("ATMEL", "AT27C512R");
  ASSERT_NE(P27x, nullptr);
  ASSERT_EQ(P27x->StatusText(), "OK ");
  p().faults().unplugged = true;
  P27x->ReadClick();
  p().faults().unplugged = false;
  EXPECT_EQ(ErrorFlag, 1);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  const std::string& told = dialogs.shown[0].text;
  EXPECT_EQ(P27x->StatusText(), told.substr(0, told.find('\n')));
  EXPECT_EQ(p().supplies().vccPin, 0);
}

TEST_F(MemoryWindows, ChoosingAChipWithoutAProgrammerOnlyTellsSo) {
  FileWin->EndAddress = 0x1234;
  TVi3::Connected = 0;
  Choose("AMD", "AM29F040");
  ASSERT_NE(P29fxxx, nullptr);
  EXPECT_EQ(P29fxxx->StatusText(), "通讯失败!");
  EXPECT_EQ(FileWin->EndAddress, 0x1234);
}

}  // namespace
