// The LPC900 in-circuit windows (TP89lpc932, TP89lpc9xxSPI, TLpc90x) on
// strict simulated chips. The chip model follows the P89LPC932A1 user
// manual's flash controller and configuration layout; its two-wire frame,
// entry and the LPC901 framing's status are derived from what the windows
// send (sim/Lpc900Chip.h). The conformance suite takes each listed row
// through Auto, read-back, mismatches and the failures over the code
// memory; here: the configuration block at its addresses, the grid and
// boxes, the busy and status checks, the device-list numbers, the failure
// table per window and the LPC901's read refusal.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/Operation.h"
#include "families/mcs51/Lpc900.h"
#include "families/mcs51/Texts.h"
#include "families/mcs51/ui/Lpc900.h"
#include "link/ContactOptions.h"
#include "mcs51/Mcs51WindowBench.h"
#include "sim/Lpc900Chip.h"
#include "sim/Seat.h"

namespace {
namespace lpc900_window {

using testsupport::StepBox;

const char* kDeviceList =
    "MPU PHILIPS P89LPC932A1,P89LPC932 1 len=8192 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC922,P89LPC932 2 len=8192 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC932A1S,P89LPCSPI 1 len=8192 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC901,LPC901 1 len=1024 pkg=8\n"
    "MPU PHILIPS P89LPC9103,LPC901 1 len=1024 pkg=14\n"
    "MPU PHILIPS P89LPC932ID,P89LPC932 1 len=8192 sec=64 vcc=3300 #15 DD 0C\n"
    "MPU PHILIPS P89LPC932SID,P89LPCSPI 1 len=8192 sec=64 vcc=3300 #15 DD 0C\n"
    "MPU PHILIPS P89LPC901ID,LPC901 1 len=1024 pkg=8 #15 DE 21\n"
    "MPU PHILIPS P89LPC932NOLEN,P89LPC932 1 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC932SEC0,P89LPC932 1 len=8192 sec=0 vcc=3300\n"
    "MPU PHILIPS P89LPC932SEC48,P89LPCSPI 1 len=8192 sec=48 vcc=3300\n"
    "MPU PHILIPS P89LPC932V5,P89LPC932 1 len=8192 sec=64 vcc=5000\n"
    "MPU PHILIPS P89LPC932LONG,P89LPCSPI 1 len=65537 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC901P10,LPC901 1 len=1024 pkg=10\n"
    "MPU PHILIPS P89LPC901NOLEN,LPC901 1 pkg=8\n"
    "MPU PHILIPS P89LPC932BIG,P89LPC932 1 len=16384 sec=64 vcc=3300\n"
    "MPU PHILIPS P89LPC932SBIG,P89LPCSPI 1 len=16384 sec=64 vcc=3300\n";

std::string Line(const std::string& model) { return testsupport::ListingLine(kDeviceList, model); }

uint64_t SeatMask(const sim::Seat& seat) {
  uint64_t m = 0;
  for (int pin : seat.pins) m |= uint64_t(1) << (pin - 1);
  return m;
}
uint64_t RowMask(const mcs51::LpcRow& r) { return uint64_t(r.maskHigh) << 32 | r.maskLow; }
bool Covers(const mcs51::LpcRow& r, int pin) { return (RowMask(r) >> (pin - 1)) & 1; }

// The rows: each package row covers exactly the socket pins of its DIP,
// supply and ground where the package has them, and the image's RST, PCL
// and PDA pins inside the mask; rows without a package have no pins.
TEST(Lpc900Rows, PackageRowsMatchTheirDipsAndTheImagesPins) {
  const auto& rows = mcs51::LpcRows();
  struct Case {
    const mcs51::LpcRow& row;
    sim::Seat seat;
    sim::LpcImagePins image;
  };
  const auto& pk = mcs51::Lpc901Packages();
  const std::vector<Case> cases = {
      {rows[1], sim::Dip(28, 4).supplyPins(7, 21), sim::kLpc932ImagePins},
      {rows[2], sim::Dip(20, 6).supplyPins(5, 15), sim::kLpc932ImagePins},
      {pk[0].row, sim::Dip(8, 17).supplyPins(8, 1), sim::kLpc901ImagePins},
      {pk[1].row, sim::Dip(14, 7).supplyPins(4, 10), sim::kLpc910ImagePins},
      {pk[2].row, sim::Dip(16, 7).supplyPins(4, 12), sim::kLpc910ImagePins},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.name);
    EXPECT_EQ(RowMask(c.row), SeatMask(c.seat));
    EXPECT_EQ(c.row.gndPin, c.seat.gnd);
    EXPECT_EQ(c.row.vccPin, c.seat.vcc);
    for (int pin : {c.image.rst, c.image.pcl, c.image.pda}) EXPECT_TRUE(Covers(c.row, pin)) << pin;
  }
  // The chip models sit where the rows say.
  for (const sim::LpcPart* part : {&sim::kLpc932a1Part, &sim::kLpc922Part, &sim::kLpc901Part, &sim::kLpc9103Part}) {
    SCOPED_TRACE(part->name);
    const sim::Seat seat = sim::Dip(part->pins, part->firstRow);
    const sim::LpcImagePins image = part->pins == 8 ? sim::kLpc901ImagePins : sim::kLpc932ImagePins;
    EXPECT_EQ(seat.socketPin(part->rst), image.rst);
    EXPECT_EQ(seat.socketPin(part->pcl), image.pcl);
    EXPECT_EQ(seat.socketPin(part->pda), image.pda);
  }
  for (int r : {0, 3}) EXPECT_EQ(RowMask(rows[size_t(r)]) + uint64_t(rows[size_t(r)].vccPin + rows[size_t(r)].gndPin), 0u);
  EXPECT_EQ(std::string(pk[0].image), "lpc901.bit");
  EXPECT_EQ(std::string(pk[1].image), "lpc910.bit");
  EXPECT_EQ(std::string(pk[2].image), "lpc910.bit");
}

class Lpc900Window : public testsupport::Mcs51WindowBench {
 protected:
  Lpc900Window() : Mcs51WindowBench(kDeviceList) {}

  TLpc900Window* OpenLine(const std::string& model, const std::string& part, sim::SeatOptions seat = {}) {
    return dynamic_cast<TLpc900Window*>(Open(Line(model), part, seat));
  }
  sim::Lpc900Chip& Chip() { return *chip.as<sim::Lpc900Chip>(); }
  void SetGrid(TLpc900Window* w, const char* name, const char* text) {
    w->Find<QLineEdit>(name)->setText(QString::fromUtf8(text));
  }
  std::string Grid(TLpc900Window* w, const char* name) { return w->Find<QLineEdit>(name)->text().toStdString(); }
  void SetUcfg1(TLpc900Window* w, int bits) {
    for (int i = 0; i < 8; ++i) w->Find<QCheckBox>(("CheckBox" + std::to_string(i + 1)).c_str())->setChecked((bits >> i) & 1);
  }
};

// Each set-up shows where the chip goes: the drawn socket of its package
// (the P89LPC93x rows, the LPC901's 14- and 16-pin packages), the serial
// window's pictures, nothing for the 8-pin package.
TEST_F(Lpc900Window, TheSetUpShowsWhereEachPackageGoes) {
  struct Case {
    const char* model;
    const char* part;
    std::vector<std::pair<int, int>> sockets;
    std::vector<std::string> pictures;
  };
  for (const Case& c : std::vector<Case>{{"P89LPC932A1", "P89LPC932A1", {{4, 28}}, {}},
                                         {"P89LPC922", "P89LPC922", {{6, 20}}, {}},
                                         {"P89LPC932A1S", "P89LPC932A1", {}, {"p89lpc93x.bmp"}},
                                         {"P89LPC901", "P89LPC901", {}, {}},
                                         {"P89LPC9103", "P89LPC9103", {{7, 14}}, {}}}) {
    SCOPED_TRACE(c.model);
    testsupport::PlacementRecorder shown;
    OpenLine(c.model, c.part);
    EXPECT_EQ(shown.sockets, c.sockets);
    EXPECT_EQ(shown.pictures, c.pictures);
  }
  EXPECT_STREQ(mcs51::PlacementOf(mcs51::CaptureLpc(mcs51::LpcWindow::SerialImage, [] {
                 family::Selection s;
                 s.variant = 2;
                 s.params = "len=8192 sec=64";
                 return s;
               }())).picture,
               "87lpc762.bmp");
  family::Selection sixteen;
  sixteen.variant = 1;
  sixteen.params = "len=1024 pkg=16";
  const mcs51::LpcPlacement at = mcs51::PlacementOf(mcs51::CaptureLpc(mcs51::LpcWindow::Lpc901, sixteen));
  EXPECT_EQ(std::make_pair(at.firstRow, at.pins), std::make_pair(7, 16));
}

// Through each window and package row: Auto programs the code and the
// configuration (boot vector at 02h, status byte at 03h, only the first two
// digits of a grid cell), counts one pass with no violation; Read and the
// configuration read give them back.
TEST_F(Lpc900Window, AutoProgramsCodeAndConfigurationAtTheManualsAddresses) {
  struct Case {
    const char* model;
    const char* part;
    int32_t end;  // the buffer's last address
  };
  for (const Case& c : std::vector<Case>{{"P89LPC932A1", "P89LPC932A1", 0x1FFF},
                                         {"P89LPC922", "P89LPC922", 0x1FFF},
                                         {"P89LPC932A1S", "P89LPC932A1", 0x2000},
                                         {"P89LPC901", "P89LPC901", 0x3FF},
                                         {"P89LPC9103", "P89LPC9103", 0x3FF}}) {
    SCOPED_TRACE(c.model);
    TLpc900Window* w = OpenLine(c.model, c.part);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, c.end);
    const bool lpc901 = w->profile().windowClass == std::string("TLpc90x");
    const int size = Chip().part().codeBytes;
    const std::vector<uint8_t> image = LoadHex(size, 3);
    std::fill(Chip().memory().begin(), Chip().memory().end(), uint8_t(0x5A));  // a used chip
    TickAll(w);
    SetUcfg1(w, 0x63);  // FOSC0, FOSC1, BOE, RPE
    SetGrid(w, "Vector", "1234");
    SetGrid(w, "Status", "A5");
    // SPEDIS and EDIS leave the code readable; no MOVCDIS (the serial
    // window's cells start at 07h).
    for (size_t i = 2; i < mcs51::kLpcGridNames.size(); ++i)
      if (QLineEdit* cell = w->Find<QLineEdit>(mcs51::kLpcGridNames[i])) cell->setText("00");
    SetGrid(w, "SEC0", "02");
    SetGrid(w, "SEC3", "04");
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), Chip().memory().begin()));
    const auto& cfg = Chip().config();
    EXPECT_EQ(cfg[0x00], 0x63) << "UCFG1: ticked boxes are 1 bits";
    EXPECT_EQ(cfg[0x01], 0x00) << "UCFG2 untouched";
    EXPECT_EQ(cfg[0x02], 0x12) << "the boot vector at 02h";
    EXPECT_EQ(cfg[0x03], 0xA5) << "the status byte at 03h";
    EXPECT_EQ(cfg[0x08], 0x02);
    EXPECT_EQ(cfg[0x0B], 0x04);
    EXPECT_EQ(Violations(), std::vector<std::string>{});

    // The configuration read shows them again in the grid and the boxes
    // (the status byte's reserved bits 4-1 read 0, as the part keeps them).
    SetGrid(w, "Vector", "00");
    SetGrid(w, "Status", "00");
    SetUcfg1(w, 0);
    w->ReadConfigClick();
    EXPECT_EQ(Grid(w, "Vector"), "12");
    EXPECT_EQ(Grid(w, "Status"), "a1");
    EXPECT_EQ(Grid(w, "SEC3"), "04");
    EXPECT_TRUE(w->Find<QCheckBox>("CheckBox7")->isChecked());
    EXPECT_FALSE(w->Find<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_EQ(w->StatusText().substr(0, 12), "63,00,12,a1,");
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
    w->ReadRom();
    if (lpc901) {
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_TRUE(dialogs.saw(mcs51::texts::kLpc901NoRead) || w->StatusText() == mcs51::texts::kLpc901NoRead)
          << w->StatusText();
      EXPECT_EQ(DataBuffer[0], 0x11) << "nothing read";
    } else {
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
      EXPECT_EQ(DataBuffer[size], 0x11) << "nothing past the chip";
    }
    EXPECT_TRUE(SuppliesOff());
    dialogs.clear();
  }
}

// The configuration bytes read back over the bits the parts have: a
// write with every reserved bit set (UCFG1 bit 3, the boot vector's bits
// 7-5, the status byte's 4-1, each SEC byte's 7-3) passes on a good chip
// whether the reserved bits read 0 or 1, through each window; the bits the
// part has took.
TEST_F(Lpc900Window, TheConfigurationReadBackLeavesTheReservedBitsOut) {
  struct Case {
    const char* model;
    const char* part;
    std::vector<const char*> sec;  // the window's SEC cells
  };
  for (const Case& c : std::vector<Case>{{"P89LPC932A1", "P89LPC932A1", {"SEC0", "SEC7"}},
                                         {"P89LPC932A1S", "P89LPC932A1", {"SEC0", "SEC7"}},
                                         {"P89LPC9103", "P89LPC9103", {"SEC0", "SEC3"}}}) {
    for (int level : {0, 1}) {
      SCOPED_TRACE(std::string(c.model) + ", reserved bits read " + std::to_string(level));
      TLpc900Window* w = OpenLine(c.model, c.part);
      ASSERT_NE(w, nullptr);
      chip->setOtherConfigBits(level);
      SetUcfg1(w, 0xFF);
      SetGrid(w, "Vector", "FF");
      SetGrid(w, "Status", "FF");
      for (const char* sec : c.sec) SetGrid(w, sec, "FF");
      ErrorFlag = 0;
      w->ConfigClick();
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      const auto& cfg = Chip().config();
      EXPECT_EQ(cfg[0x00] & 0xF7, 0xF7);
      EXPECT_EQ(cfg[0x02] & 0x1F, 0x1F);
      EXPECT_EQ(cfg[0x03] & 0xE1, 0xE1);
      EXPECT_EQ(cfg[0x08] & 0x07, 0x07);
      EXPECT_TRUE(SuppliesOff());
      dialogs.clear();
    }
  }
}

// Per window: a non-blank chip (00h is blank), a verify mismatch, a wrong
// ID answered No, a bent pin, an over-current and a link failure all end
// without a pass and with the supplies off.
TEST_F(Lpc900Window, FailuresEndWithoutAPassAndWithTheSuppliesOff) {
  enum class Fault { NotBlank, Mismatch, WrongId, BentPin, OverCurrent, LinkFailure };
  struct Window {
    const char* model;
    const char* idModel;
    const char* part;
    int bentPin;  // a pin of the chip inside the row's mask
  };
  for (const Window& win : std::vector<Window>{{"P89LPC932A1", "P89LPC932ID", "P89LPC932A1", 34},
                                               {"P89LPC932A1S", "P89LPC932SID", "P89LPC932A1", 34},
                                               {"P89LPC901", "P89LPC901ID", "P89LPC901", 22}}) {
    for (Fault f : {Fault::NotBlank, Fault::Mismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                    Fault::LinkFailure}) {
      SCOPED_TRACE(std::string(win.model) + " fault " + std::to_string(int(f)));
      const bool lpc901 = std::string(win.part) == "P89LPC901";
      sim::SeatOptions seat;
      if (f == Fault::BentPin) seat.bent = {win.bentPin};
      TLpc900Window* w = OpenLine(f == Fault::WrongId ? win.idModel : win.model, win.part, seat);
      ASSERT_NE(w, nullptr);
      const int size = Chip().part().codeBytes;
      const std::vector<uint8_t> image = LoadHex(size, 9);
      TickAll(w);
      ErrorFlag = 0;
      const int passes = Passes();
      switch (f) {
        case Fault::NotBlank:
          Chip().memory()[size_t(size - 1)] = 0x80;  // the chip's last byte, its high bit
          if (lpc901) {
            StepBox(w, "erase")->setChecked(false);
            w->Button1Click();
          } else {
            w->BlankClick();
          }
          break;
        case Fault::Mismatch:
          if (lpc901) {
            // No verify on this window: what Auto can notice is the
            // status, here of an erase that never ends.
            Chip().setNeverFinishes(true);
            w->Button1Click();
          } else {
            // The last byte's high bit stuck at the other level.
            chip->stickBits(0, uint32_t(size - 1), 0x80, (image[size_t(size - 1)] & 0x80) ? 0 : 1);
            StepBox(w, "config")->setChecked(false);  // the serial window's SEC cells would secure the part
            w->Button1Click();
            ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
            w->VerifyClick();
            EXPECT_EQ(w->StatusText().substr(0, 5), "1fff:");
          }
          break;
        case Fault::WrongId:
          dialogs.answers = {platform::Answer::No};
          w->Button1Click();
          EXPECT_TRUE(dialogs.saw("型号不对"));
          EXPECT_EQ(Chip().pagesProgrammed() + Chip().erases(), 0);
          break;
        case Fault::BentPin:
          lnk::SetContactOptionsSource([] { return lnk::ContactOptions{false, true}; });
          w->Button1Click();
          EXPECT_EQ(Chip().pagesProgrammed(), 0);
          break;
        case Fault::OverCurrent:
          p().setOverCurrent(true);
          w->Button1Click();
          break;
        case Fault::LinkFailure:
          p().faults().failNextReads = 1;
          w->Button1Click();
          break;
      }
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_EQ(Passes(), f == Fault::Mismatch && !lpc901 ? passes + 1 : passes) << "no pass counted";
      EXPECT_TRUE(SuppliesOff());
      EXPECT_FALSE(chip->overRated());
      Chip().setNeverFinishes(false);
      p().setOverCurrent(false);
      p().faults() = {};
      lnk::SetContactOptionsSource(nullptr);
      dialogs.answers.clear();
      dialogs.clear();
    }
  }
}

// A secured part (UM10109, "Security bits") is refused before anything
// changes it: the read, blank check and verify of a part with MOVCDIS set
// (no valid read of the sector), the write of one with SPEDIS or EDIS set
// (the program command aborted with SV), each bit in the chip's last
// sector only, where a check of the first SEC byte alone would miss it.
TEST_F(Lpc900Window, ASecuredPartIsRefusedBeforeAnyChange) {
  enum class Op { Read, Blank, Verify, Write };
  struct Window {
    const char* model;
    const char* part;
    std::vector<Op> ops;  // the LPC901 window has no read and no verify
  };
  struct Case {
    Op op;
    uint8_t bit;
  };
  const std::vector<Case> cases = {{Op::Read, 0x01},  {Op::Blank, 0x01}, {Op::Verify, 0x01},
                                   {Op::Write, 0x02}, {Op::Write, 0x04}};
  for (const Window& win : std::vector<Window>{{"P89LPC932A1", "P89LPC932A1", {Op::Read, Op::Blank, Op::Verify, Op::Write}},
                                               {"P89LPC922", "P89LPC922", {Op::Read, Op::Blank, Op::Verify, Op::Write}},
                                               {"P89LPC932A1S", "P89LPC932A1", {Op::Read, Op::Blank, Op::Verify, Op::Write}},
                                               {"P89LPC901", "P89LPC901", {Op::Blank, Op::Write}},
                                               {"P89LPC9103", "P89LPC9103", {Op::Blank, Op::Write}}}) {
    for (const Case& c : cases) {
      if (std::find(win.ops.begin(), win.ops.end(), c.op) == win.ops.end()) continue;
      SCOPED_TRACE(std::string(win.model) + " op " + std::to_string(int(c.op)) + " SEC bit " + std::to_string(c.bit));
      TLpc900Window* w = OpenLine(win.model, win.part);
      ASSERT_NE(w, nullptr);
      const int size = Chip().part().codeBytes;
      const int lastSec = 0x08 + (size - 1) / Chip().part().sectorBytes;
      const std::vector<uint8_t> image = LoadHex(size, 11);
      // The blank check meets an erased part, the verify one holding the file.
      if (c.op == Op::Verify) std::copy(image.begin(), image.end(), Chip().memory().begin());
      const std::vector<uint8_t> held = Chip().memory();
      Chip().config()[size_t(lastSec)] = c.bit;
      const auto config = Chip().config();
      buffer::FillBuffer(0, DataBufferLastIndex, 0x11);
      if (c.op == Op::Write) LoadHex(size, 11);
      ErrorFlag = 0;
      const int passes = Passes();
      switch (c.op) {
        case Op::Read: w->ReadRom(); break;
        case Op::Blank: w->BlankClick(); break;
        case Op::Verify:
          std::copy(image.begin(), image.end(), DataBuffer);
          w->VerifyClick();
          break;
        case Op::Write: w->WriteClick(); break;
      }
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_TRUE(w->StatusText() == family::kChipProtectedText || dialogs.saw(family::kChipProtectedText))
          << w->StatusText();
      EXPECT_EQ(Passes(), passes);
      EXPECT_EQ(Chip().pagesProgrammed() + Chip().erases(), 0);
      EXPECT_TRUE(Chip().memory() == held) << "the chip changed";
      EXPECT_TRUE(Chip().config() == config) << "the configuration changed";
      if (c.op == Op::Read) EXPECT_EQ(DataBuffer[0], 0x11) << "nothing read";
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(Violations(), std::vector<std::string>{});
      dialogs.clear();
    }
  }
}

// A chip that stays busy gives the time-out; a status with an error flag
// (OI) gives the status text; a SPEDIS bit is refused first; none counts
// a pass, and nothing more is sent to a busy chip.
TEST_F(Lpc900Window, BusyTimeOutAndStatusErrorsStopTheWrite) {
  for (const char* model : {"P89LPC932A1", "P89LPC932A1S"}) {
    SCOPED_TRACE(model);
    TLpc900Window* w = OpenLine(model, "P89LPC932A1");
    ASSERT_NE(w, nullptr);
    LoadHex(0x2000, 5);
    TickAll(w);
    Chip().setNeverFinishes(true);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), mcs51::texts::kLpcBusyTimeout);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    Chip().setNeverFinishes(false);
    chip->clearViolations();

    // The SPEDIS of sector 1 (0400h-07FFh), which would abort its pages
    // with SV, is seen in the security read before the first page.
    Chip().config()[0x09] = 0x02;
    StepBox(w, "erase")->setChecked(false);
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(Chip().pagesProgrammed(), 0);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(Violations(), std::vector<std::string>{});
  }
  // An error flag the chip raises mid-write (OI: a page past a chip the
  // device list takes for 16 KB) ends it with the status text at that page.
  for (const char* model : {"P89LPC932BIG", "P89LPC932SBIG"}) {
    SCOPED_TRACE(model);
    TLpc900Window* w = OpenLine(model, "P89LPC932A1");
    ASSERT_NE(w, nullptr);
    LoadHex(0x4000, 5);
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), mcs51::texts::LpcStatusError(0x01));
    EXPECT_EQ(w->Find<QLineEdit>("Edit6")->text().toStdString(), "2000");
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
  }
}

// Device-list numbers the loops or the chip cannot take refuse the set-up,
// naming the key; nothing is switched on afterwards.
TEST_F(Lpc900Window, DeviceListNumbersOutsideTheirRangeAreRefusedAtSetUp) {
  p().trace().setEnabled(true);
  struct Case {
    const char* model;
    const char* part;
    const char* key;
  };
  for (const Case& c : std::vector<Case>{{"P89LPC932NOLEN", "P89LPC932A1", "len="},
                                         {"P89LPC932SEC0", "P89LPC932A1", "sec="},
                                         {"P89LPC932SEC48", "P89LPC932A1", "sec="},
                                         {"P89LPC932V5", "P89LPC932A1", "vcc="},
                                         {"P89LPC932LONG", "P89LPC932A1", "len="},
                                         {"P89LPC901P10", "P89LPC901", "pkg="},
                                         {"P89LPC901NOLEN", "P89LPC901", "len="}}) {
    SCOPED_TRACE(c.model);
    dialogs.clear();
    p().trace().clear();
    TLpc900Window* w = OpenLine(c.model, c.part);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    bool named = false;
    for (const std::string& t : dialogs.texts()) named |= t.find(c.key) != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(dialogs.texts());
    LoadHex(0x400, 1);
    TickAll(w);
    const int passes = Passes();
    for (auto click : {&TLpc900Window::Button1Click, &TLpc900Window::ReadRom, &TLpc900Window::BlankClick}) {
      ErrorFlag = 0;
      (w->*click)();
      EXPECT_EQ(ErrorFlag, 1);
    }
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(Chip().pagesProgrammed() + Chip().erases(), 0);
    for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) EXPECT_EQ(e.value, 0);
  }
}

TEST_F(Lpc900Window, WriteWithoutABufferWindowAndABadGridCellAreRefused) {
  TLpc900Window* w = OpenLine("P89LPC932A1", "P89LPC932A1");
  ASSERT_NE(w, nullptr);
  SetGrid(w, "SEC7", "x1");
  w->ConfigClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_NE(w->StatusText().find("SEC7"), std::string::npos) << w->StatusText();
  EXPECT_EQ(Chip().config()[0x0F], 0x00);
  delete FileWin;
  ErrorFlag = 0;
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Chip().pagesProgrammed(), 0);
  EXPECT_TRUE(SuppliesOff());
}

// "Run code" powers the chip out of the programming mode and leaves it
// running; the next operation takes the supply off before anything it
// shows (the bench fails a message shown with a supply on) and takes the
// chip over again.
TEST_F(Lpc900Window, RunCodeLeavesTheLpc901Powered) {
  TLpc900Window* w = OpenLine("P89LPC901", "P89LPC901");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Verify->text().toStdString(), "Run code");
  for (auto next : {&TLpc900Window::ReadRom, &TLpc900Window::IDClick}) {
    w->VerifyClick();
    EXPECT_EQ(w->StatusText(), "OK");
    EXPECT_EQ(p().supplies().vccPin, 17);
    (w->*next)();
    EXPECT_TRUE(SuppliesOff());
  }
  EXPECT_TRUE(dialogs.saw(mcs51::texts::kLpc901NoRead));
  EXPECT_EQ(w->StatusText(), "ID: 15,dd,21");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Violations(), std::vector<std::string>{});
}

}  // namespace lpc900_window
}  // namespace
