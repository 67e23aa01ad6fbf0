// The AT90S8535, AT90S2333, ATtiny28 and ATtiny26 windows end to end on
// strict simulated chips: choose the chip from the device list, load a HEX
// file, Auto, the chip equals the buffer with its fuse and lock bytes as
// ticked (and the calibration byte where the window places it), Read gives
// it back, ID; the failures stop with supplies off and no pass; the rows the
// windows cannot program are refused before any supply.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AvrBench.h"
#include "buffer/ui/RadioGroup.h"
#include "link/ContactOptions.h"

namespace {
namespace word_wise_windows {

const char* kWordWiseList =
    "# AVR word-wise test list\n"
    "MPU ATMEL AT90S4434,AT90S8535 3 #1E 92 02 00\n"
    "MPU ATMEL AT90S8535,AT90S8535 4 #1E 93 03 00\n"
    "MPU ATMEL AT90S8535*P44,AT90S8535 4 #1E 93 03 00\n"
    "MPU ATMEL AT90S8515,AT90S8535 2 #1E 93 01 00\n"
    "MPU ATMEL AT90S4414*P44,AT90S8535 1 #1E 92 01 00\n"
    "MPU ATMEL AT90S2333,AT90S2333 1 #1E 91 05 00\n"
    "MPU ATMEL AT90S4433,AT90S2333 2 #1E 92 03 00\n"
    "MPU ATMEL ATmega8,AT90S2333 3 #1E 93 07 00\n"
    "MPU ATMEL ATtiny28,ATTINY28 1 #1E 91 07 00\n"
    "MPU ATMEL ATtiny26,ATTINY26PARA 1 #1E 91 09 00\n";

enum class Win { At90s8535, At90s2333, Atiny28, Atiny26 };

TAvrParallelWindow* WindowOf(Win w) {
  switch (w) {
    case Win::At90s8535: return At90s8535x;
    case Win::At90s2333: return At90s2333x;
    case Win::Atiny28: return Atiny28x;
    case Win::Atiny26: return Atiny26par;
  }
  return nullptr;
}

// Records whether a supply pin was ever switched on.
struct SupplyWatch : sim::SocketDevice {
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    if (s.vccPin || s.vppPin) everOn = true;
    if (s.vccPin) levelsWithVcc.insert(s.vccLevel);
  }
  bool everOn = false;
  std::set<int> levelsWithVcc;  // 100 mV units
};

class WordWise : public avrtest::Bench {
 protected:
  WordWise() : Bench(kWordWiseList) {}

  void TearDown() override {
    if (watch) p().removeDevice(watch.get());
    Bench::TearDown();
  }

  SupplyWatch& Watch() {
    watch = std::make_shared<SupplyWatch>();
    p().addDevice(watch);
    return *watch;
  }

  static QCheckBox* Box(TAvrParallelWindow* w, int n) {
    return w->Find<QCheckBox>(("CheckBox" + std::to_string(n)).c_str());
  }
  static void Tick(TAvrParallelWindow* w, int64_t ticks) {
    for (int n = 1; Box(w, n); ++n) Box(w, n)->setChecked((ticks >> (n - 1)) & 1);
  }
  static int64_t Ticked(TAvrParallelWindow* w) {
    int64_t bits = 0;
    for (int n = 1; Box(w, n); ++n)
      if (Box(w, n)->isChecked()) bits |= int64_t(1) << (n - 1);
    return bits;
  }

  // The seated chip's fuse byte (the fuse low byte of a page-mode part) and
  // lock byte.
  uint8_t Fuses() {
    if (auto* c = seated.as<sim::AvrSocketChip>()) return c->chip().fuses();
    return seated.as<sim::AvrPageSocketChip>()->chip().fuseLow();
  }
  uint8_t Locks() {
    if (auto* c = seated.as<sim::AvrSocketChip>()) return c->chip().locks();
    return seated.as<sim::AvrPageSocketChip>()->chip().lock();
  }

  std::shared_ptr<SupplyWatch> watch;
};

struct Part {
  const char* model;
  const char* part;
  bool adapter;
  Win window;
  const char* image;
  int flashBytes, eepromBytes;
  int64_t ticks;        // fuse boxes ticked, bit 0 = CheckBox1
  uint8_t fuses;        // what the chip's fuse byte then holds
  uint8_t locks;        // and its lock byte, for lock item 1 ("禁止再写")
  const char* fuseRead; // the fuse read's status
  const char* id;
};

const Part kParts[] = {
    {"AT90S8535", "AT90S8535", false, Win::At90s8535, "at90s8535dip40.bit", 8192, 512, 0b01, 0xFE, 0xFD, "Fuse=7e",
     "ID: 1e,93,03"},
    {"AT90S8535*P44", "AT90S8535", true, Win::At90s8535, "at90s8535plcc44.bit", 8192, 512, 0b01, 0xFE, 0xFD,
     "Fuse=7e", "ID: 1e,93,03"},
    {"AT90S4434", "AT90S4434", false, Win::At90s8535, "at90s8535dip40.bit", 4096, 256, 0b10, 0xDF, 0xFD, "Fuse=5f",
     "ID: 1e,92,02"},
    {"AT90S2333", "AT90S2333", false, Win::At90s2333, "atmega8dip28.bit", 2048, 128, 0b100001, 0xDE, 0xFD,
     "Fuse=de", "ID: 1e,91,05"},
    {"AT90S4433", "AT90S4433", false, Win::At90s2333, "atmega8dip28.bit", 4096, 256, 0b011000, 0xE7, 0xFD,
     "Fuse=e7", "ID: 1e,92,03"},
    // The ATmega8 in page mode: its fuse low byte, BODEN and BODLEVEL left 1;
    // its lock byte LB1 in bit 0.
    {"ATmega8", "ATmega8", false, Win::At90s2333, "atmega8dip28.bit", 8192, 512, 0b000011, 0xFC, 0xFE, "Fuse=fc",
     "ID: 1e,93,07"},
    {"ATtiny28", "ATtiny28", false, Win::Atiny28, "atmega8dip28.bit", 2048, 0, 0b10001, 0xEE, 0xFD, "Fuse=ee",
     "ID: 1e,91,07"},
    // The ATtiny26 in its parallel seat, port A (the data bus) on AVCC, which
    // the pin drivers feed: CKSEL0 and CKSEL1 programmed.
    {"ATtiny26", "ATtiny26PAR", false, Win::Atiny26, "atiny26dip20.bit", 2048, 0, 0b11, 0xFC, 0xFE, "Fuse=fc",
     "ID: 1e,91,09"},
};

TEST_F(WordWise, AutoProgramsEverythingAsTickedAndReadGivesItBack) {
  for (const Part& c : kParts) {
    SCOPED_TRACE(c.model);
    std::vector<uint8_t> image = LoadHexImage(c.flashBytes, c.eepromBytes, 7);
    SeatPart(c.part, {.adapter = c.adapter});
    Core().flash()[10] = 0x00;  // not blank: Auto erases first
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(p().image() ? p().image()->name() : "", c.image);
    EXPECT_EQ(FileWin->EndAddress, c.flashBytes + c.eepromBytes - 1);
    Tick(w, c.ticks);
    w->RadioGroup1->SetItemIndex(1);  // "禁止再写"
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    // The ATtiny28 and ATtiny26 windows read the chip's calibration byte
    // into the last flash byte (the address field's "07ff") before the write.
    if (c.window == Win::Atiny28 || c.window == Win::Atiny26) {
      EXPECT_EQ(w->Edit1->text().toStdString(), "07ff");
      image[0x7FF] = c.window == Win::Atiny28 ? 0x9A : 0xA2;
    }
    EXPECT_TRUE(Core().flash() == std::vector<uint8_t>(image.begin(), image.begin() + c.flashBytes));
    if (c.eepromBytes) { EXPECT_TRUE(Core().eeprom() == std::vector<uint8_t>(image.begin() + c.flashBytes, image.end())); }
    EXPECT_EQ(Fuses(), c.fuses);
    EXPECT_EQ(Locks(), c.locks);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});

    // Read gives it back; the fuse read ticks the boxes as written.
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadRom();
    EXPECT_EQ(w->StatusText(), "OK");
    if (c.eepromBytes) {
      w->RdDataClick();
      EXPECT_EQ(w->StatusText(), "OK");
    } else {
      EXPECT_EQ(w->RdData, nullptr);  // flash only
    }
    EXPECT_TRUE(BufferCopy(0, image.size()) == image);
    Tick(w, ~c.ticks);
    w->ReadFuseClick();
    EXPECT_EQ(w->StatusText(), c.fuseRead);
    EXPECT_EQ(Ticked(w), c.ticks);
    w->Button2Click();
    EXPECT_EQ(w->StatusText(), c.id);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// The rows a window cannot program say why at set-up, and every operation
// says it again, before any supply is switched: the AT90S4414/8515 in the
// AT90S8535 window's seats (Vcc and GND would land on PD0 and PD1).
TEST_F(WordWise, RowsTheWindowCannotProgramAreRefusedBeforeAnySupply) {
  struct Case {
    const char* model;
    const char* part;
    bool adapter;
    Win window;
    const char* told;
  };
  const Case cases[] = {
      {"AT90S8515", "AT90S8515", false, Win::At90s8535, "请选用AT90S4414/8515窗口"},
      {"AT90S4414*P44", "AT90S4414", true, Win::At90s8535, "请选用AT90S4414/8515窗口"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    LoadHexImage(2048, 0, 3);
    SeatPart(c.part, {.adapter = c.adapter});
    SupplyWatch& supplies = Watch();
    dialogs.clear();
    ErrorFlag = 0;
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ErrorFlag, 1);
    ASSERT_EQ(dialogs.texts().size(), 1u);
    EXPECT_TRUE(dialogs.saw(c.told));
    const int passes = Passes();
    w->Button1Click();
    w->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    // Auto's first step (and the blank check that covers the erase) and the
    // read told it again.
    EXPECT_GE(dialogs.texts().size(), 3u);
    for (const std::string& text : dialogs.texts()) EXPECT_NE(text.find(c.told), std::string::npos) << text;
    EXPECT_FALSE(supplies.everOn);
    EXPECT_FALSE(Core().inProgrammingMode());
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    p().removeDevice(watch.get());
    watch.reset();
  }
}

// Each window's failures: a chip that is not blank, a verify mismatch, a
// chip seated the wrong way round, a bent pin, an over-current, replies
// that never come. None counts a pass, every one ends with the supplies
// off and nothing written.
TEST_F(WordWise, FailuresStopAutoWithSuppliesOffAndNoPass) {
  enum Fault { NotBlank, Mismatch, Reversed, Bent, OverCurrent, NoReply };
  struct Case {
    const char* model;
    const char* part;
    Win window;
    int flashBytes, eepromBytes;
    int bentPin;  // a signal pin of the seat
  };
  const Case windows[] = {{"AT90S8535", "AT90S8535", Win::At90s8535, 8192, 512, 37 /* WR */},
                          {"AT90S4433", "AT90S4433", Win::At90s2333, 4096, 256, 12 /* BS1 */},
                          {"ATtiny28", "ATtiny28", Win::Atiny28, 2048, 0, 15 /* XTAL1 */}};
  for (const Case& c : windows) {
    for (Fault fault : {NotBlank, Mismatch, Reversed, Bent, OverCurrent, NoReply}) {
      SCOPED_TRACE(std::string(c.model) + " fault " + std::to_string(int(fault)));
      LoadHexImage(c.flashBytes, c.eepromBytes, 5);
      Setting1->CheckBox4->setChecked(true);  // contact check on; the bad-pin dialog is cancelled
      sim::SeatOptions seat;
      seat.reversed = fault == Reversed;
      if (fault == Bent) seat.bent = {c.bentPin};
      SeatPart(c.part, seat);
      const uint8_t keep = fault == NotBlank || fault == Mismatch ? 0x00 : 0xFF;
      Core().flash()[size_t(c.flashBytes - 1)] = keep;  // the chip's last byte
      Choose(c.model);
      TAvrParallelWindow* w = WindowOf(c.window);
      ASSERT_NE(w, nullptr);
      if (fault == NotBlank || fault == Mismatch) w->CheckBoxErase->setChecked(false);
      if (fault == Mismatch) w->CheckBoxBlank->setChecked(false);
      if (fault == OverCurrent) p().setOverCurrent(true);
      if (fault == NoReply) p().faults().noReply = true;
      dialogs.clear();
      const int passes = Passes();
      w->Button1Click();
      p().setOverCurrent(false);
      p().faults().noReply = false;
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(Locks(), 0xFF);  // the chain never reached the lock
      if (fault == NotBlank) {
        EXPECT_EQ(w->StatusText(), "器件不空!");
      }
      if (fault == Mismatch) {
        EXPECT_EQ(w->StatusText(), "校对出错！");
      }
      if (fault == Reversed) {
        EXPECT_TRUE(dialogs.saw("没有正确安放器件"));
      }
      if (fault == OverCurrent) {
        EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
      }
      if (fault == NoReply) {
        EXPECT_TRUE(dialogs.saw(lnk::kShortReplyText));
      }
      if (fault != Mismatch) {
        EXPECT_EQ(Core().flash()[0], 0xFF);  // nothing written
      }
      EXPECT_EQ(seated->violations(), std::vector<std::string>{});
      w->CheckBoxErase->setChecked(true);
      w->CheckBoxBlank->setChecked(true);
    }
  }
}

// The verify runs at the chosen level ("校对电压4.2V" is 4.4 V); the level
// goes back to 5 V when the verify ends, so the fuse and lock writes that
// follow in Auto run at the programming supply (a strict chip refuses a
// write below 4.5 V).
TEST_F(WordWise, VerifyLevelHoldsForTheVerifyOnly) {
  struct Case {
    int item;
    int level;  // 100 mV units
  };
  const Case cases[] = {{0, 50}, {1, 44}, {2, 33}, {3, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    LoadHexImage(2048, 0, 9);
    SeatPart("ATtiny28");
    Choose("ATtiny28");
    ASSERT_NE(Atiny28x, nullptr);
    Atiny28x->VeriyVolt->setCurrentIndex(c.item);
    Atiny28x->RadioGroup1->SetItemIndex(1);
    Tick(Atiny28x, 0b11111);
    SupplyWatch& supplies = Watch();
    Atiny28x->Button1Click();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Atiny28x->StatusText(), "正常结束");
    EXPECT_TRUE(supplies.levelsWithVcc.count(c.level));
    EXPECT_EQ(p().supplies().vccLevel, 50);
    EXPECT_EQ(Fuses(), 0xE0);  // all five boxes: bits 0-4 programmed, 5-7 left 1
    EXPECT_EQ(Locks(), 0xFD);
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
    p().removeDevice(watch.get());
    watch.reset();
  }
}

// A chip turned round in the socket with the user's contact check off: the
// check of the row's ground, Vcc and RESET pins before the 12 V finds it;
// the 12 V never reaches the chip, no pin goes over its rating, the text is
// shown with the supplies off, no pass.
TEST_F(WordWise, ATurnedChipNeverSeesTwelveVoltsWithTheContactCheckOff) {
  struct Under {
    const char* model;
    const char* part;
    Win window;
  };
  const Under cases[] = {{"AT90S8535", "AT90S8535", Win::At90s8535},
                         {"AT90S4433", "AT90S4433", Win::At90s2333},
                         {"ATmega8", "ATmega8", Win::At90s2333},
                         {"ATtiny28", "ATtiny28", Win::Atiny28}};
  for (const Under& c : cases) {
    SCOPED_TRACE(c.model);
    LoadHexImage(2048, 0, 3);
    Setting1->CheckBox4->setChecked(false);
    SeatPart(c.part, {.reversed = true});
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    ExpectTurnedChipRefusedBeforeTwelveVolts([w] { w->Button1Click(); });
  }
  Setting1->CheckBox4->setChecked(true);
}

// The first calibration byte of the four read goes to the address in Edit1;
// no address (0 or no hex digit) and one past the flash are refused, the
// buffer unchanged, and Auto stops there without a pass.
TEST_F(WordWise, CalibrationByteGoesWhereEdit1Says) {
  SeatPart("ATtiny28");
  Choose("ATtiny28");
  ASSERT_NE(Atiny28x, nullptr);
  TAtiny28x& w = *Atiny28x;
  struct Case {
    const char* address;
    int stored;  // -1: refused
    const char* status;
  };
  const Case cases[] = {{"07ff", 0x7FF, "Calibration: 9a"},
                        {"0123", 0x123, "Calibration: 9a"},
                        {"0000", -1, "校准地址不能等于0"},
                        {"zz", -1, "校准地址不能等于0"},
                        {"0800", -1, "校准地址超出范围!"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    buffer::FillBuffer(0, 0xFFF, 0xFF);
    w.Edit1->setText(c.address);
    ErrorFlag = c.stored < 0 ? 0 : 1;
    w.RdCalibrateClick();
    EXPECT_EQ(w.StatusText(), c.status);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(ErrorFlag, c.stored < 0 ? 1 : 0);
    if (c.stored >= 0) {
      EXPECT_EQ(DataBuffer[c.stored], 0x9A);
    }
    EXPECT_EQ(std::count(DataBuffer, DataBuffer + 0x1000, 0xFF), c.stored < 0 ? 0x1000 : 0xFFF);
  }
  w.Edit1->setText("0");
  const int passes = Passes();
  w.Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText(), "校准地址不能等于0");
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(seated.as<sim::AvrSocketChip>()->chip().erases(), 0);
}

// In mass production the chip in the socket is programmed at once; after
// each good pass the window waits for the next chip.
TEST_F(WordWise, MassProductionWaitsAfterEachGoodPass) {
  const std::vector<uint8_t> image = LoadHexImage(4096, 256, 2);
  SeatPart("AT90S4433");
  Choose("AT90S4433");
  ASSERT_NE(At90s2333x, nullptr);
  std::vector<bool> programmedBeforeWait;
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    programmedBeforeWait.push_back(Core().flash() == std::vector<uint8_t>(image.begin(), image.begin() + 4096));
    if (++waits > 1) return 0;
    SeatPart("AT90S4433");
    return 1;
  });
  Setting1->CheckBox3->setChecked(true);
  const int passes = Passes();
  At90s2333x->Button1Click();
  Setting1->CheckBox3->setChecked(false);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(Passes(), passes + 2);
  EXPECT_EQ(programmedBeforeWait, (std::vector<bool>{true, true}));
  EXPECT_TRUE(SuppliesOff());
}

// What the set-up takes from the package and the row: the 8535's seats, the
// fuse boxes' captions by row, the ATtiny28's address field and buffer.
TEST_F(WordWise, SetupTakesPackageAndRow) {
  Choose("AT90S8535");
  ASSERT_NE(At90s8535x, nullptr);
  EXPECT_EQ(At90s8535x->Row().resetPin, 29);
  EXPECT_EQ(At90s8535x->Row().vccPin, 30);
  EXPECT_EQ(At90s8535x->Row().gndPin, 31);
  EXPECT_EQ(At90s8535x->Captured().drawing.pins, 40);  // the turned socket is drawn
  Choose("AT90S8535*P44");
  EXPECT_EQ(At90s8535x->Row().gndPin, 10);
  EXPECT_EQ(At90s8535x->Row().contactMask, 0u);
  EXPECT_EQ(At90s8535x->Captured().drawing.pins, 0);

  const std::pair<const char*, std::vector<const char*>> captions[] = {
      {"ATmega8", {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3", "SUT0", "SUT1"}},
      {"AT90S4433", {"CKSEL0", "CKSEL1", "CKSEL2", "BODEN", "BODLEVER", "SPIEN"}}};
  for (const auto& [model, names] : captions) {
    SCOPED_TRACE(model);
    Choose(model);
    ASSERT_NE(At90s2333x, nullptr);
    EXPECT_EQ(At90s2333x->StatusText(), "OK ");
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Box(At90s2333x, int(i) + 1)->text().toStdString(), names[i]);
  }
  Choose("ATtiny28");
  ASSERT_NE(Atiny28x, nullptr);
  EXPECT_EQ(Atiny28x->Edit1->text().toStdString(), "07ff");
  EXPECT_EQ(FileWin->EndAddress, 0x7FF);
  EXPECT_EQ(Box(Atiny28x, 5)->text().toStdString(), "INTCAP");
  EXPECT_EQ(Atiny28x->VeriyVolt->currentText().toStdString(), "校对电压5.0V");
}

// The fuse byte of each part: ticked boxes programmed, unticked ones and
// the reserved bits written 1.
TEST_F(WordWise, FuseBoxesWriteThePartsByte) {
  struct Case {
    const char* model;
    Win window;
    int64_t ticks;
    uint8_t byte;
  };
  const Case cases[] = {
      {"AT90S2333", Win::At90s2333, 0b100000, 0xDF},  // only SPIEN
      {"AT90S2333", Win::At90s2333, 0b000000, 0xFF},
      {"ATtiny28", Win::Atiny28, 0b11111, 0xE0},
      {"ATtiny28", Win::Atiny28, 0b00000, 0xFF},
      {"AT90S8535", Win::At90s8535, 0b11, 0xDE},
      {"ATmega8", Win::At90s2333, 0b111111, 0xC0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.ticks));
    SeatPart(c.model);
    Choose(c.model);
    TAvrParallelWindow* w = WindowOf(c.window);
    ASSERT_NE(w, nullptr);
    Tick(w, c.ticks);
    w->WtFuseClick();
    EXPECT_EQ(Fuses(), c.byte);
    EXPECT_EQ(seated->violations(), std::vector<std::string>{});
  }
}

// A model whose image folder lacks the window's image ends the set-up with
// the link's text and ErrorFlag 1, never the process.
TEST_F(WordWise, SetupWithoutItsImageEndsGuarded) {
  transport = testsupport::InstallSimProgrammer(dir.path(), ModelWerl, sim::Model::Werl);
  dir.write("devicexafo.lst", kWordWiseList);
  std::string label;
  ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  delete TypeDlg;
  TypeDlg = new TTypeDlg(nullptr);
  for (const char* model : {"AT90S8535", "AT90S4433", "ATtiny28"}) {
    SCOPED_TRACE(model);
    dialogs.clear();
    ErrorFlag = 0;
    Choose(model);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw("缺文件(bit)!"));
  }
}

}  // namespace word_wise_windows
}  // namespace
