// The SM59R16A2 (TSm58isp1) and LS2051/LS4051 (TLs2051x) serial
// programming windows on strict simulated chips. No public document gives
// either chip's programming protocol: both chip models follow the
// programming guide the windows are built from, with the limits stated in
// sim/SerialIspChips.h. The conformance suite takes each listed row through
// Auto, read-back, mismatches and the failures; here: the whole of each
// chip written and read back (the LS4051's 4 KB), the refused protection,
// Auto's verify, the LS2051 erase on an over-current, the device-list
// length, the row without contact pins, the information commands and the
// failure table.
#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/RangeField.h"
#include "families/mcs51/BitBang.h"
#include "families/mcs51/SerialIsp.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/ui/Sm59isp.h"
#include "families/mcs51/ui/ls2051.h"
#include "link/ContactOptions.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/SerialIspChips.h"

namespace {
namespace serial_isp_windows {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU SYNCMOS SM59R16A2(64LTQFP),SM59ISP 1 len=65536\n"
    "MPU SYNCMOS SM59R16A2SHORT,SM59ISP 1 len=65 dly=5\n"
    "MPU SYNCMOS SM59R16A2NOLEN,SM59ISP 1 dly=5\n"
    "MPU SYNCMOS SM59R16A2BIG,SM59ISP 1 len=65537\n"
    "MPU LS LS2051,LS2051 1\n"
    "MPU LS LS4051,LS2051 2\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

uint64_t Mask(const mcs51::SerIspRow& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }

// The rows against the chips' seats: supply and ground where the chip has
// them, the LS parts' mask exactly the pins of their package, their sizes.
TEST(SerialIspRows, RowsMatchTheChipsSeatsAndSizes) {
  const auto& sm = mcs51::Sm59IspRows();
  EXPECT_EQ(*sm[0].image, 0);
  EXPECT_EQ(sm[1].vccPin, sim::kSm59SocketPins[1]);
  EXPECT_EQ(sm[1].gndPin, sim::kSm59SocketPins[2]);
  EXPECT_EQ(Mask(sm[1]), 0u) << "no contact check on the adapter";
  EXPECT_EQ(sm[1].lastAddress, -1) << "the size comes from len=";
  EXPECT_STREQ(sm[1].image, "sm59r16a2isp.bit");

  const sim::Seat dip = sim::DipAtBottom(20);
  uint64_t pins = 0;
  for (int s : dip.pins) pins |= uint64_t(1) << (s - 1);
  const auto& ls = mcs51::Ls2051Rows();
  EXPECT_EQ(*ls[0].image, 0);
  for (const auto& [row, part] : std::vector<std::pair<int, sim::LsPart>>{{1, sim::kLs2051Part}, {2, sim::kLs4051Part}}) {
    const mcs51::SerIspRow& r = ls[size_t(row)];
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(r.name, part.name);
    EXPECT_EQ(Mask(r), pins);
    EXPECT_EQ(r.vccPin, dip.vcc);
    EXPECT_EQ(r.gndPin, dip.gnd);
    EXPECT_EQ(r.lastAddress + 1, part.size);
    EXPECT_STREQ(r.image, "Ls2051.bit");
  }
}

// The two clockings of the shared bit-bang byte: the bits most significant
// first, each taken by a rising clock edge, the high-pulse form with a
// ninth clock with the data line high and the clock left low.
TEST(SerialIspBytes, EachBitIsTakenByARisingEdge) {
  struct Case {
    mcs51::BitBangPins pins;
    uint8_t byte;
    std::vector<int> taken;
    int clockAfter;
  };
  const std::vector<Case> cases = {
      {{.data = 1, .clock = 2, .ninthClock = true, .pulseHigh = true}, 0xA5, {1, 0, 1, 0, 0, 1, 0, 1, 1}, 0},
      {{.data = 1, .clock = 2}, 0x5A, {0, 1, 0, 1, 1, 0, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    int data = 0, clock = c.pins.pulseHigh ? 0 : 1;
    std::vector<int> taken;
    for (const mcs51::Step& s : mcs51::MsbFirst(c.pins, c.byte)) {
      const int level = s.kind == mcs51::StepKind::High ? 1 : 0;
      if (s.a == 1) data = level;
      if (s.a == 2) {
        if (level == 1 && clock == 0) taken.push_back(data);
        clock = level;
      }
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(clock, c.clockAfter);
  }
}

class SerialIspWindows : public testsupport::Mcs51WindowBench {
 protected:
  SerialIspWindows() : Mcs51WindowBench(kDeviceList) {}

  TProfiledWindow* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return Open(Line(model), part, seat);
  }
  std::vector<uint8_t>& Memory() {
    if (auto* sm = chip.as<sim::Sm59r16a2Chip>()) return sm->memory();
    return chip.as<sim::Ls2051Chip>()->memory();
  }
  int Programmed() {
    if (auto* sm = chip.as<sim::Sm59r16a2Chip>()) return sm->bytesProgrammed();
    return chip.as<sim::Ls2051Chip>()->bytesProgrammed();
  }
  // No Vcc pin was switched on since the trace was cleared.
  bool NoVccSwitchedOn() {
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin"))
      if (e.value != 0) return false;
    return true;
  }
};

struct Target {
  const char* model;
  const char* part;
  int size;  // bytes the row covers
};

// Every byte of the row goes in with its own frame (the LS parts' whole 2
// and 4 KB; the SM59R16A2 row of 65 bytes ends one past a reply) and comes
// back by Read; the chip past the row is left alone.
TEST_F(SerialIspWindows, AutoProgramsTheWholeRowAndReadGivesItBack) {
  for (const Target& t : std::vector<Target>{{"LS2051", "LS2051", 0x800},
                                             {"LS4051", "LS4051", 0x1000},
                                             {"SM59R16A2SHORT", "SM59R16A2", 65}}) {
    SCOPED_TRACE(t.model);
    TProfiledWindow* w = OpenLine(t.model, t.part);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, t.size - 1);
    const std::vector<uint8_t> image = LoadHex(t.size, 3);
    std::fill(Memory().begin(), Memory().begin() + t.size, uint8_t(0x00));  // a used chip
    TickAll(w);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), Memory().begin()));
    EXPECT_EQ(Programmed(), t.size);
    EXPECT_TRUE(std::all_of(Memory().begin() + t.size, Memory().end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Violations(), std::vector<std::string>{});

    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    // A reply per 64 bytes read and a flush per 64 bytes written, never one
    // a byte (the rest: contact check, supplies, over-current check).
    const sim::Counters before = p().counters();
    w->Run(family::op::Read);
    EXPECT_LE(p().counters().readTransfers - before.readTransfers, uint64_t((t.size + 63) / 64 + 4));
    EXPECT_LE(p().counters().writeTransfers - before.writeTransfers, uint64_t((t.size + 63) / 64 + 48));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
    EXPECT_EQ(DataBuffer[t.size], 0x11) << "nothing read past the row";
    EXPECT_TRUE(SuppliesOff());
    const sim::Counters beforeWrite = p().counters();
    w->Run(family::op::Write);
    EXPECT_LE(p().counters().writeTransfers - beforeWrite.writeTransfers, uint64_t((t.size + 63) / 64 + 48));
  }
}

TEST_F(SerialIspWindows, ProtectIsRefusedWithItsReasonAndNoSupplySwitched) {
  p().trace().setEnabled(true);
  for (const Target& t : std::vector<Target>{{"LS2051", "LS2051", 0x800}, {"SM59R16A2SHORT", "SM59R16A2", 65}}) {
    SCOPED_TRACE(t.model);
    TProfiledWindow* w = OpenLine(t.model, t.part);
    ASSERT_NE(w, nullptr);
    p().trace().clear();
    dialogs.clear();
    ErrorFlag = 0;
    dynamic_cast<TSerIspWindow&>(*w).ProtectClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw(mcs51::texts::kSerIspProtectUnknown));
    EXPECT_TRUE(NoVccSwitchedOn());
    EXPECT_EQ(Programmed(), 0);
  }
}

// The address field follows a job in steps: the whole 64 KB read reports
// every 64 bytes, and the field's text is laid out again at most 257 times
// (a 256th of the range a step), not 1,024; it ends on the last address,
// and where a verify stops it shows the mismatch's address, reported
// between two steps.
TEST_F(SerialIspWindows, TheAddressFieldFollowsInStepsAndShowsWhereVerifyStopped) {
  TProfiledWindow* w = OpenLine("SM59R16A2(64LTQFP)", "SM59R16A2");
  ASSERT_NE(w, nullptr);
  auto* address = w->Find<QLineEdit>(w->profile().addressName);
  ASSERT_NE(address, nullptr);
  const int digits = w->profile().addressDigits;
  int changes = 0;
  QObject::connect(address, &QLineEdit::textChanged, [&changes] { ++changes; });
  ErrorFlag = 0;
  w->Run(family::op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_GE(changes, 64);
  EXPECT_LE(changes, 257);
  EXPECT_EQ(address->text().toStdString(), family::FormatAddress(0xFFFF, digits));
  Memory()[0xFFFE] = 0x00;
  ErrorFlag = 0;
  w->Run(family::op::Verify);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(address->text().toStdString(), family::FormatAddress(0xFFFE, digits));
}

// The entry powers the chip before RST (and the SM59R16A2's SDI) go high:
// no line is high on the socket while the Vcc pin is off, and the chip
// still takes the mode (the read gives its bytes back).
TEST_F(SerialIspWindows, EntryRaisesRstOnlyAfterVcc) {
  p().trace().setEnabled(true);
  struct Lines {
    const char* model;
    const char* part;
    std::vector<int> pins;  // RST and the other lines raised by the entry
  };
  for (const Lines& t : std::vector<Lines>{{"LS2051", "LS2051", {11}}, {"SM59R16A2SHORT", "SM59R16A2", {23, 21}}}) {
    SCOPED_TRACE(t.model);
    TProfiledWindow* w = OpenLine(t.model, t.part);
    ASSERT_NE(w, nullptr);
    Memory()[0] = 0x5A;
    p().trace().clear();
    w->Run(family::op::Read);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(DataBuffer[0], 0x5A);
    std::vector<std::pair<sim::TraceEvent, int>> events;  // the event, the pin (0: the Vcc pin)
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) events.push_back({e, 0});
    for (int pin : t.pins)
      for (const sim::TraceEvent& e : p().trace().eventsOf("pin" + std::to_string(pin))) events.push_back({e, pin});
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first.timeNs < b.first.timeNs; });
    int vccPin = 0;
    for (const auto& [e, pin] : events) {
      if (pin == 0) vccPin = e.value;
      else EXPECT_FALSE(e.value == 1 && vccPin == 0) << "socket pin " << pin << " high before Vcc at " << e.timeNs;
    }
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
}

// The LS2051's write has no read-back: Auto's verify finds the byte the
// chip did not take (the last byte's high bit) when its box is ticked.
TEST_F(SerialIspWindows, LsAutoRunsVerifyWhenItsBoxIsTicked) {
  TLs2051x* w = dynamic_cast<TLs2051x*>(OpenLine("LS2051", "LS2051"));
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = LoadHex(0x800, 7);
  chip->stickBits(0, 0x7FF, 0x80, (image[0x7FF] & 0x80) ? 0 : 1);
  TickAll(w);
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(w->StatusText(), "校对出错！");
  EXPECT_EQ(w->Find<QLineEdit>("Edit6")->text().toStdString(), "07ff");
  EXPECT_TRUE(SuppliesOff());
  StepBox(w, "verify")->setChecked(false);
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
}

TEST_F(SerialIspWindows, LsEraseStopsOnAnOverCurrent) {
  TLs2051x* w = dynamic_cast<TLs2051x*>(OpenLine("LS2051", "LS2051"));
  ASSERT_NE(w, nullptr);
  std::fill(Memory().begin(), Memory().end(), uint8_t(0x00));
  p().setOverCurrent(true);
  ErrorFlag = 0;
  w->EraseClick();
  p().setOverCurrent(false);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
  EXPECT_EQ(chip.as<sim::Ls2051Chip>()->erases(), 0);
  EXPECT_TRUE(SuppliesOff());
  w->EraseClick();
  EXPECT_EQ(chip.as<sim::Ls2051Chip>()->erases(), 1);
  EXPECT_EQ(Memory()[0x7FF], 0xFF);
}

TEST_F(SerialIspWindows, Sm59LengthMissingOrTooLargeIsRefusedAtSetUp) {
  p().trace().setEnabled(true);
  for (const char* model : {"SM59R16A2NOLEN", "SM59R16A2BIG"}) {
    SCOPED_TRACE(model);
    dialogs.clear();
    p().trace().clear();
    TSm58isp1* w = dynamic_cast<TSm58isp1*>(OpenLine(model, "SM59R16A2"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    bool named = false;
    for (const std::string& t : dialogs.texts()) named |= t.find("len=") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(dialogs.texts());
    LoadHex(0x100, 1);
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Programmed(), 0);
    EXPECT_TRUE(NoVccSwitchedOn());
  }
}

TEST_F(SerialIspWindows, Sm59RowWithoutContactPinsRunsOnePassInMassProduction) {
  TSm58isp1* w = dynamic_cast<TSm58isp1*>(OpenLine("SM59R16A2SHORT", "SM59R16A2"));
  ASSERT_NE(w, nullptr);
  LoadHex(65, 2);
  TickAll(w);
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) { return ++waits < 3 ? 1 : 0; });
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_EQ(waits, 0);
  EXPECT_TRUE(SuppliesOff());
  lnk::SetContactOptionsSource(nullptr);
  lnk::SetMassProductionWait(nullptr);
}

// Erase leaves the result flag as it was; the information commands reach
// the chip whole (a strict chip refuses a sequence it does not know).
TEST_F(SerialIspWindows, Sm59EraseAndInformationCommands) {
  TSm58isp1* w = dynamic_cast<TSm58isp1*>(OpenLine("SM59R16A2SHORT", "SM59R16A2"));
  ASSERT_NE(w, nullptr);
  auto* sm = chip.as<sim::Sm59r16a2Chip>();
  std::fill(sm->memory().begin(), sm->memory().end(), uint8_t(0x00));
  ErrorFlag = 1;
  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "擦除 OK");
  EXPECT_EQ(sm->erases(), 1);
  EXPECT_EQ(sm->memory()[0xFFFF], 0xFF) << "the whole chip, past the row";
  w->Button2Click();
  w->Button3Click();
  EXPECT_EQ(sm->infoReads(), 1);
  EXPECT_EQ(sm->infoWrites(), 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

TEST_F(SerialIspWindows, FailuresEndThePassWithoutCountingItAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, BentPin, OverCurrent, LinkFailure };
  for (const Target& t : std::vector<Target>{{"LS4051", "LS4051", 0x1000}, {"SM59R16A2SHORT", "SM59R16A2", 65}}) {
    const bool ls = std::string(t.part) == "LS4051";
    for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::BentPin, Fault::OverCurrent, Fault::LinkFailure}) {
      if (f == Fault::BentPin && !ls) continue;  // the adapter has no contact check
      SCOPED_TRACE(std::string(t.model) + " fault " + std::to_string(int(f)));
      TProfiledWindow* w =
          OpenLine(t.model, t.part, {.bent = f == Fault::BentPin ? std::set<int>{29} : std::set<int>{}});
      ASSERT_NE(w, nullptr);
      const std::vector<uint8_t> image = LoadHex(t.size, 9);
      TickAll(w);
      const int last = t.size - 1;
      switch (f) {
        case Fault::NotBlank:
          StepBox(w, "erase")->setChecked(false);
          Memory()[size_t(last)] = 0x7F;  // the row's last byte
          break;
        case Fault::Mismatch: {
          // The highest bit the image clears in the row's last byte, stuck at 1.
          uint32_t bit = 0x80;
          while (bit != 0 && (image[size_t(last)] & bit)) bit >>= 1;
          ASSERT_NE(bit, 0u);
          chip->stickBits(0, uint32_t(last), bit, 1);
          break;
        }
        case Fault::BentPin: lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; }); break;
        case Fault::OverCurrent: p().setOverCurrent(true); break;
        case Fault::LinkFailure: p().faults().failNextReads = 1; break;
      }
      const int passes = Passes();
      w->RunAutoChain();
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes) << "no pass counted";
      EXPECT_TRUE(SuppliesOff());
      EXPECT_FALSE(chip->overRated());
      if (f == Fault::NotBlank) EXPECT_EQ(w->StatusText(), "器件不空!!!");
      if (f == Fault::NotBlank || f == Fault::BentPin || f == Fault::OverCurrent) EXPECT_EQ(Programmed(), 0);
      p().setOverCurrent(false);
      p().faults() = {};
      lnk::SetContactOptionsSource(nullptr);
      dialogs.clear();
    }
  }
}

}  // namespace serial_isp_windows
}  // namespace
