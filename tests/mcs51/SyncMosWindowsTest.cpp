// The SyncMOS windows (TSm2952, TMsu2958x, TMsu2964x, TSm8951x, TSm89516x,
// TSm59064x, TSm59128x, TSm59d04x) on strict simulated chips. No public
// programming document of these parts is at hand: the chip models follow
// what the windows put on the pins (sim/SyncMosChip.h), so these tests
// check the windows against that and against the rules of the program
// (a failed step counts no pass, the supplies are off at every end). The
// conformance suite takes every listed row through Auto, read-back,
// mismatches, bent pin, over-current and link failure; here: the SM89D0x
// window over a stand-in key (the window as shipped knows none and
// refuses), a failure table through Auto per window, and what the windows
// add (ISP area, rows that cover their chips, command cycles, option bytes,
// the erase times).
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/mcs51/SyncMosProfiles.h"
#include "families/mcs51/ui/SyncMos.h"
#include "link/ContactOptions.h"
#include "sim/SyncMosChip.h"
#include "mcs51/Mcs51WindowBench.h"

namespace {
namespace sync_mos_windows {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU SYNCMOS SM2951,PSM2952 1\n"
    "MPU SYNCMOS SM2954*P44,PSM2952 4\n"
    "MPU SYNCMOS MSU2951,MSU2958 1\n"
    "MPU SYNCMOS MSU2958,MSU2958 8\n"
    "MPU SYNCMOS MSU2964,MSU2964 1\n"
    "MPU SYNCMOS MSU2964AS4K,MSU2964 5\n"
    "MPU SYNCMOS SM8951A,SM8951 1\n"
    "MPU SYNCMOS SM8954C,SM8951 3\n"
    "MPU SYNCMOS SM8954A,SM89516 4\n"
    "MPU SYNCMOS SM59064,SM59064 6\n"
    "MPU SYNCMOS SM59064AS4K,SM59064 1\n"
    "MPU SYNCMOS SM59128,SM59128 7\n"
    "MPU SYNCMOS SM59128IN64,SM59064 7\n"
    "MPU SYNCMOS SM89D02G2,SM59D04 2#d9,02,ff,ff\n"
    "MPU SYNCMOS SM89D04G2,SM59D04 3#d9,04,ff,ff\n"
    "MPU SYNCMOS SM89D04WRONGID,SM59D04 3#d9,99,ff,ff\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

class SyncMosWindows : public testsupport::Mcs51WindowBench {
 protected:
  SyncMosWindows() : Mcs51WindowBench(kDeviceList) {}

  // The SM89D0x window over the key the chip models share (the window as
  // shipped has none).
  void UseStandInKey() {
    static const family::WindowProfile profile = mcs51::Sm89dProfile(sim::kSm89dStandInKey);
    if (!Sm59d04x) Sm59d04x = new TSm59d04x(nullptr, profile);
  }

  TParallel51Window* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return dynamic_cast<TParallel51Window*>(Open(Line(model), part, seat));
  }
  sim::SyncMosChip& Chip() { return *chip.as<sim::SyncMosChip>(); }
};

struct EndToEnd {
  const char* model;
  const char* part;
  bool standInKey;
};

// The windows the conformance suite cannot take through Auto (the SM89D0x
// refuses without its key) and those whose areas it does not lay out.
TEST_F(SyncMosWindows, TheSm89dWindowProgramsItsAreasAndOptionBytesOverAStandInKey) {
  UseStandInKey();
  for (const char* model : {"SM89D02G2", "SM89D04G2"}) {
    SCOPED_TRACE(model);
    TParallel51Window* w = OpenLine(model, model);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w, Sm59d04x);
    EXPECT_EQ(FileWin->EndAddress, 0x3FFF);
    const std::vector<uint8_t> image = LoadHex(0x4000, 3);
    // A used chip: the erase clears it, the option bytes too.
    std::fill(Chip().memory().begin(), Chip().memory().end(), uint8_t(0x00));
    Chip().optionBytes() = {0x00, 0x00};
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    const bool gap = std::string(model) == "SM89D02G2";
    for (int a = 0; a < 0x4000; ++a) {
      if (gap && a >= 0x2000 && a < 0x3000) continue;
      ASSERT_EQ(Chip().memory()[size_t(a)], image[size_t(a)]) << std::hex << a;
    }
    // The default boxes (ext_isp_unlock and Lock ticked, no ISP pages).
    EXPECT_EQ(Chip().optionBytes()[0], 0x5F);
    EXPECT_EQ(Chip().optionBytes()[1], 0xF0);
    EXPECT_EQ(Violations(), std::vector<std::string>{});

    // Read gives it back and leaves the buffer's gap as it was.
    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    EXPECT_TRUE(SuppliesOff());
    for (int a = 0; a < 0x4000; ++a) {
      const uint8_t want = gap && a >= 0x2000 && a < 0x3000 ? 0x11 : image[size_t(a)];
      ASSERT_EQ(DataBuffer[a], want) << std::hex << a;
    }
  }
}

TEST_F(SyncMosWindows, TheSm89dWindowAsShippedRefusesWithNothingSwitched) {
  TParallel51Window* w = OpenLine("SM89D04G2", "SM89D04G2");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasRow());
  LoadHex(0x4000, 1);
  TickAll(w);
  const int passes = Passes();
  p().trace().setEnabled(true);
  p().trace().clear();
  for (auto run : {&TParallel51Window::Button1Click, &TParallel51Window::ReadRom, &TParallel51Window::WriteClick,
                   &TParallel51Window::EraseClick, &TParallel51Window::IDClick, &TParallel51Window::SecrityClick}) {
    dialogs.clear();
    ErrorFlag = 0;
    (w->*run)();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw("编程模式进入码未知，不能操作此器件")) << testing::PrintToString(dialogs.texts());
  }
  EXPECT_EQ(Passes(), passes);
  for (const char* supply : {"vcc_pin", "vpp_pin", "vpp2_pin"})
    for (const sim::TraceEvent& e : p().trace().eventsOf(supply))
      EXPECT_EQ(e.value, 0) << supply << " switched onto a pin";
  EXPECT_FALSE(Chip().inMode());
}

TEST_F(SyncMosWindows, TheSm89dIdentificationQuestionAndTheOptionCodec) {
  UseStandInKey();
  TParallel51Window* w = OpenLine("SM89D04WRONGID", "SM89D04G2");
  ASSERT_NE(w, nullptr);
  LoadHex(0x4000, 2);
  // No to the wrong-chip question: nothing written, ErrorFlag 1.
  dialogs.answers = {platform::Answer::No};
  w->WriteClick();
  EXPECT_TRUE(dialogs.saw("型号不对，继续吗?"));
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().bytesWritten(), 0);
  // All boxes cleared and three ISP pages: FFh and F3h; the item " " puts 9 into bits 3..0.
  for (const char* box : {"CheckBox01", "CheckBox02", "CheckBox03", "CheckBox04", "CheckBox05"})
    w->Find<QCheckBox>(box)->setChecked(false);
  w->RadioGroup1->SetItemIndex(3);
  w->SecrityClick();
  EXPECT_EQ(Chip().optionBytes()[0], 0xFF);
  EXPECT_EQ(Chip().optionBytes()[1], 0xF3);
  Chip().optionBytes() = {0xFF, 0xFF};
  w->RadioGroup1->SetItemIndex(9);
  w->Find<QCheckBox>("CheckBox03")->setChecked(true);  // clk6t
  w->SecrityClick();
  EXPECT_EQ(Chip().optionBytes()[1], 0xD9);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

struct FailureRow {
  const char* model;
  const char* part;
  uint32_t last;  // the row's last address (in the chip's first memory)
};

const FailureRow kFailureRows[] = {
    {"SM2951", "SM2951", 0x0FFF},         {"MSU2951", "MSU2951", 0x0FFF},    {"MSU2964AS4K", "MSU2964", 0x0FFF},
    {"SM8951A", "SM8951A", 0x0FFF},       {"SM8954A", "SM8954A", 0x3FFF},    {"SM59064AS4K", "SM59064", 0x0FFF},
    {"SM59128", "SM59128", 0x1FFFF},      {"SM89D04G2", "SM89D04G2", 0x3FFF},
};

TEST_F(SyncMosWindows, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  UseStandInKey();
  enum class Fault { NotBlank, Mismatch, BentPin, OverCurrent, LinkFailure };
  for (const FailureRow& row : kFailureRows) {
    for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::BentPin, Fault::OverCurrent, Fault::LinkFailure}) {
      SCOPED_TRACE(std::string(row.model) + " fault " + std::to_string(int(f)));
      TParallel51Window* w = OpenLine(row.model, row.part, {.bent = f == Fault::BentPin ? std::set<int>{30} : std::set<int>{}});
      ASSERT_NE(w, nullptr);
      ASSERT_TRUE(w->HasRow());
      const std::vector<uint8_t> image = LoadHex(int(row.last) + 1, 9);
      TickAll(w);
      switch (f) {
        case Fault::NotBlank:
          StepBox(w, "erase")->setChecked(false);
          chip->memories()[0].write(row.last, 0x7F);  // the row's last byte
          break;
        case Fault::Mismatch:
          // A bit of the row's last byte stuck at 1 where the file has a 0.
          chip->stickBits(0, row.last, ~image[row.last] & 0xFF, 1);
          break;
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
      if (f == Fault::NotBlank) EXPECT_EQ(Chip().bytesWritten(), 0);
      if (f == Fault::BentPin || f == Fault::OverCurrent) EXPECT_EQ(Chip().bytesWritten() + Chip().erases(), 0);
      p().setOverCurrent(false);
      p().faults() = {};
      lnk::SetContactOptionsSource(nullptr);
      dialogs.clear();
    }
  }
}

// No document gives a lock read of these parts: the write reads its bytes
// back, so a locked part (which keeps its bytes) fails the write on its
// own, as does one byte that does not take at the row's last address.
TEST_F(SyncMosWindows, TheWriteReadsItsBytesBackSoALockedPartOrTheLastByteNotTakingFailsIt) {
  for (const FailureRow& row : kFailureRows) {
    if (std::string(row.part) == "SM89D04G2") continue;  // its own identification, outside these windows
    for (const bool locked : {true, false}) {
      SCOPED_TRACE(std::string(row.model) + (locked ? " locked" : " last byte"));
      TParallel51Window* w = OpenLine(row.model, row.part);
      ASSERT_NE(w, nullptr);
      const std::vector<uint8_t> image = LoadHex(int(row.last) + 1, 11);
      if (locked) {
        if (Chip().part().kind == sim::SyncMosKind::Msu2964) Chip().setProtected(true);
        else Chip().setLockBits(1);
      } else {
        // A bit the file has at 1 that the chip holds at 0.
        Chip().memory()[row.last] = 0x00;
        ASSERT_NE(image[row.last], 0x00);
      }
      const int passes = Passes();
      ErrorFlag = 0;
      w->WriteClick();
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      if (!locked) {
        char at[16];
        std::snprintf(at, sizeof at, "%04x:", unsigned(row.last));
        if (Chip().part().kind == sim::SyncMosKind::Msu2964)
          EXPECT_EQ(w->StatusText(), "校对出错！");  // the window's text names no address
        else
          EXPECT_EQ(w->StatusText().rfind(at, 0), 0u) << w->StatusText();
        EXPECT_EQ(Chip().memory()[0], image[0]) << "the other bytes were written";
      }
      EXPECT_EQ(Violations(), std::vector<std::string>{});
    }
  }
}

TEST_F(SyncMosWindows, TheSm89xxRowsCoverTheirChipsAndTheWriteDelayIsReadPerByte) {
  // The SM8954C holds 16 KB: its row writes and verifies 2000h-3FFFh too.
  TParallel51Window* w = OpenLine("SM8954C", "SM8954C");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 0x3FFF);
  const std::vector<uint8_t> image = LoadHex(0x4000, 7);
  TickAll(w);
  StepBox(w, "lock")->setChecked(false);
  w->RadioGroup1->SetItemIndex(2);  // "100uS"
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), Chip().memory().begin()));
  Chip().memory()[0x3FFF] ^= 0x80;  // the chip's last byte
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText().substr(0, 5), "3fff:");
  // The erase: "擦除结束(4t)" and PROG left low; the SM89516 window counts its second.
  w->EraseClick();
  EXPECT_EQ(w->StatusText(), "擦除结束(4t)");
  EXPECT_EQ(Chip().memory()[0], 0xFF);
  TParallel51Window* big = OpenLine("SM8954A", "SM8954A");
  ASSERT_NE(big, nullptr);
  big->EraseClick();
  EXPECT_EQ(big->StatusText(), "OK");
  EXPECT_EQ(Chip().erases(), 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SyncMosWindows, TheSm59IspAreaIsLeftOutExactlyWhereItLiesInTheRow) {
  // Choice 2 (the SM59064 window's default): FC00h-FFFFh of the 64 KB row
  // are not compared, FBFFh is.
  TParallel51Window* w = OpenLine("SM59064", "SM59064");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 2);
  LoadHex(0x10000, 5);
  std::copy(DataBuffer, DataBuffer + 0x10000, Chip().memory().begin());
  Chip().memory()[0xFC00] ^= 0x01;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  Chip().memory()[0xFBFF] ^= 0x01;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText().substr(0, 5), "fbff:");
  // A 4 KB row lies below the ISP area: its last byte is compared.
  TParallel51Window* small = OpenLine("SM59064AS4K", "SM59064");
  ASSERT_EQ(small, w);
  LoadHex(0x1000, 6);
  std::copy(DataBuffer, DataBuffer + 0x1000, Chip().memory().begin());
  Chip().memory()[0x0FFF] ^= 0x80;
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText().substr(0, 5), "0fff:");
  Chip().memory()[0x0FFF] ^= 0x80;
  w->BlankClick();
  EXPECT_EQ(ErrorFlag, 1) << "the blank check reads the whole 4 KB row";
  // The SM59128 row is refused in the SM59064 window, naming its window.
  OpenLine("SM59128IN64", "SM59128");
  EXPECT_FALSE(w->HasRow());
  EXPECT_EQ(w->StatusText(), "此窗口不能编程SM59128，请选用SM59128窗口");
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().bytesWritten(), 0);
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SyncMosWindows, TheSm59IspSettingIsWrittenReadAndErased) {
  for (const char* model : {"SM59064", "SM59128"}) {
    SCOPED_TRACE(model);
    auto* w = dynamic_cast<TSm59Window*>(OpenLine(model, model));
    ASSERT_NE(w, nullptr);
    w->RadioGroup1->SetItemIndex(5);
    w->Button3Click();  // configuration at 100h + 10
    EXPECT_EQ(Chip().ispSetting(), 5);
    w->RadioGroup1->SetItemIndex(0);
    w->Button4Click();
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 5);
    EXPECT_EQ(w->StatusText(), std::string(model) == "SM59064" ? "ISP=5,(2560 bytes)" : "ISP=05,");
    w->Button2Click();  // the ISP erase
    EXPECT_EQ(Chip().ispSetting(), 0xFF);
    w->Button4Click();
    EXPECT_EQ(w->RadioGroup1->ItemIndex(), 0);
    EXPECT_EQ(w->StatusText(), std::string(model) == "SM59064" ? "Blank of configration." : "ISP=ff,");
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
}

TEST_F(SyncMosWindows, EveryMsu2964ByteComesAfterItsThreeCommandCyclesAndTheEraseUnprotects) {
  TParallel51Window* w = OpenLine("MSU2964AS4K", "MSU2964");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Edit7->text().toStdString(), "MSU2964as4K  4");
  Chip().setProtected(true);
  std::fill(Chip().memory().begin(), Chip().memory().end(), uint8_t(0x00));
  w->EraseClick();
  EXPECT_EQ(w->StatusText(), "擦除结束");
  EXPECT_TRUE(SuppliesOff()) << "the erase ends with the supplies off";
  EXPECT_FALSE(Chip().protectedChip());
  EXPECT_EQ(Chip().memory()[0xFFFF], 0xFF);
  const std::vector<uint8_t> image = LoadHex(0x1000, 4);
  const size_t erasing = Chip().cycles().size();
  EXPECT_EQ(erasing, 6u) << "AA 55 80 AA 55 10";
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0);
  // Each byte: AA at 5555h, 55 at 2AAAh, A0 at 5555h, the byte at its
  // address (the chip takes strobes only with PSEN high).
  const std::vector<std::pair<int, uint8_t>> cycles(Chip().cycles().begin() + long(erasing), Chip().cycles().end());
  ASSERT_EQ(cycles.size(), 4u * 0x1000);
  for (size_t i = 0; i < cycles.size(); i += 4) {
    const int a = int(i / 4);
    ASSERT_EQ(cycles[i], std::make_pair(0x5555, uint8_t(0xAA)));
    ASSERT_EQ(cycles[i + 1], std::make_pair(0x2AAA, uint8_t(0x55)));
    ASSERT_EQ(cycles[i + 2], std::make_pair(0x5555, uint8_t(0xA0)));
    ASSERT_EQ(cycles[i + 3], std::make_pair(a, image[size_t(a)]));
  }
  w->VerifyClick();
  EXPECT_EQ(w->StatusText(), "校对正确!");
  // The write covers the whole row whatever the job end says; the read
  // stops at the first 64-byte block past it.
  FileWin->EndAddress = 0x5FF;
  Chip().memory()[0xFFF] = 0xFF;
  w->WriteClick();
  EXPECT_EQ(Chip().memory()[0xFFF], image[0xFFF]);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  w->ReadRom();
  EXPECT_EQ(DataBuffer[0x5FF], image[0x5FF]);
  EXPECT_EQ(DataBuffer[0x600], 0x00) << "the block at 600h lies past the job end";
  EXPECT_EQ(DataBuffer[0xFFF], 0x00);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SyncMosWindows, TheMsuErasesEndWithTheSuppliesOffAndAWriteStepNeedsABufferWindow) {
  TParallel51Window* w = OpenLine("MSU2951", "MSU2951");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Edit7->text().toStdString(), " MSU2951") << "the row's name without \"1:\"";
  Chip().memory()[0xFFF] = 0x00;
  w->RadioGroup1->SetItemIndex(0);  // "0.5 秒", the shortest erase the chip takes
  w->EraseClick();
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Chip().memory()[0xFFF], 0xFF);
  // Auto with the write ticked and no buffer window: nothing of the chain runs.
  delete FileWin;
  dialogs.clear();
  Chip().memory()[0] = 0x00;
  w->Button1Click();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_EQ(Chip().erases(), 1);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

}  // namespace sync_mos_windows
}  // namespace
