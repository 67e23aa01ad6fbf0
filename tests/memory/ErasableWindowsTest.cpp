// The erasable EPROM, 12 V and command-set flash and 2816-family EEPROM
// windows end to end on their simulated chips (strict, at the datasheets'
// typical times): a HEX file programmed by Auto and read back; the chip
// failures of each window; the 12 V rule on a programmer without a second
// Vpp pin; the erases checked against their datasheets' flows; the boot pin
// of the 28F001BX-T; mass production on the 28F040A row; the 21 V 2816
// row; the byte stream and the waits of the byte programs. (Bent pins,
// over-current and link failures of every window: the conformance suite.)
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/BufferWindows.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ParallelBus.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/Queue.h"
#include "sim/BootBlockFlash.h"
#include "sim/Eeprom28ByteChip.h"
#include "sim/ErasableEprom.h"
#include "sim/Flash28F010.h"
#include "sim/Sst28sfFlash.h"
#include "support/OverCurrentTrips.h"
#include "support/ProgramBench.h"

namespace {

namespace op = family::op;

const char* const kList =
    "EPR WINBOND W27E512,PW27 1\n"
    "EPR WINBOND W27E010,PW27 2\n"
    "EPR SST SST27SF512,SST27SF 2 #BF A4 00 00\n"
    "EPR SST SST27SF040,SST27SF 5\n"
    "EPR INTEL I28F010,PI28F 4 #89 B4 00 00\n"
    "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00\n"
    "EPR SST SST28SF040A,SST28VF040 6\n"
    "EPR INTEL 28F008SA,PI28F 15\n"
    "EPR INTEL 28F004BX-T,PI28F 11\n"
    "EEP SEEQ 2816A,P2816 2\n"
    "EEP SEEQ 2816 21V,P2816 1\n"
    "EEP ATMEL 28C64,P2816 7 era=1\n"
    "EEP ATMEL 28C64 NOERA,P2816 7\n";

std::string Line(const std::string& model) {
  std::istringstream lines(kList);
  for (std::string line; std::getline(lines, line);)
    if (line.find(" " + model + ",") != std::string::npos) return line;
  ADD_FAILURE() << model << " is not in the list";
  return {};
}

class Bench : public testsupport::ProgramBench {
 public:
  explicit Bench(sim::Model model) : ProgramBench(kList, model) {}

  // Seats `part` (strict) and chooses the list's `model`.
  TProfiledWindow& Open(const char* part, const char* model) {
    Seat(part);
    window = dynamic_cast<TProfiledWindow*>(Choose(Line(model)));
    if (!window) throw std::runtime_error(std::string("no window for ") + model);
    return *window;
  }
  template <class Chip>
  Chip& ChipAs() {
    return *chip.as<Chip>();
  }
  void SetRange(const char* file, const char* device, const char* length) {
    window->Find<QLineEdit>("Edit1")->setText(file);
    window->OnExit1();
    window->Find<QLineEdit>("Edit2")->setText(device);
    window->OnExit2();
    window->Find<QLineEdit>("Edit3")->setText(length);
    window->OnExit3();
  }
  void Tick(std::initializer_list<std::pair<const char*, bool>> boxes) {
    for (const auto& [name, on] : boxes) window->Find<QCheckBox>(name)->setChecked(on);
  }
  // Writes `size` pattern bytes as an Intel HEX file and loads it.
  std::vector<uint8_t> LoadHexPattern(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    for (uint32_t a = 0; a < size; ++a) data[a] = uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, data.data(), int32_t(size - 1));
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = dir.write("image.hex", hex.str());
    MainForm->LoadHexFile();
    return data;
  }
  std::vector<uint8_t> ChipArray() {
    auto m = chip->memories()[0];
    std::vector<uint8_t> v(m.cells);
    for (uint32_t a = 0; a < m.cells; ++a) v[a] = uint8_t(m.read(a));
    return v;
  }
  void ExpectNoViolation() { EXPECT_EQ(chip->violations(), std::vector<std::string>{}); }

  TProfiledWindow* window = nullptr;
};

struct OnDrux : Bench {
  OnDrux() : Bench(sim::Model::Drux) {}
};
struct OnSarn : Bench {
  OnSarn() : Bench(sim::Model::Sarn) {}
};

// ---- End to end ---------------------------------------------------------------------

struct HexCase {
  const char* part;
  const char* model;
  uint32_t size;
};

// Load a HEX file, Auto with every step, the chip equals the file with no
// violation and one pass; Read gives it back.
void ProgramsAHexFileAndReadsItBack(Bench& b, const HexCase& c) {
  SCOPED_TRACE(c.model);
  TProfiledWindow& w = b.Open(c.part, c.model);
  const std::vector<uint8_t> image = b.LoadHexPattern(c.size, 5);
  for (const family::AutoStepSpec& s : w.profile().autoSteps) {
    QCheckBox* box = w.Find<QCheckBox>(s.boxName);
    if (box->isEnabled()) box->setChecked(true);
  }
  const int passes = b.Passes();
  w.RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(b.Passes(), passes + 1);
  EXPECT_EQ(b.ChipArray(), image);
  EXPECT_TRUE(b.SuppliesOff());
  b.ExpectNoViolation();
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  w.Run(op::Read);
  EXPECT_EQ(w.StatusText(), "OK!");
  EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
}

TEST_F(OnSarn, EachWindowProgramsAHexFileAndReadsItBack) {
  for (const HexCase& c : {HexCase{"W27E512", "W27E512", 0x10000}, HexCase{"SST27SF512", "SST27SF512", 0x10000},
                           HexCase{"28F001BX-T", "I28F001BX-T", 0x20000}})
    ProgramsAHexFileAndReadsItBack(*this, c);
}

TEST_F(OnDrux, EachWindowProgramsAHexFileAndReadsItBack) {
  for (const HexCase& c : {HexCase{"28F010", "I28F010", 0x20000}, HexCase{"SST28SF040A", "SST28SF040A", 0x80000},
                           HexCase{"28C64", "28C64", 0x2000}})
    ProgramsAHexFileAndReadsItBack(*this, c);
}

// ---- Chip failures --------------------------------------------------------------------

// A programmed byte at the chip's last address stops Auto at the blank
// check; a bit stuck at 1 stops it at the write's read-back (or verify);
// another part in the socket fails the ID button. None counts a pass.
void ChipFailuresStopWithTheirTextAndCountNoPass(Bench& b, const char* part, const char* model, const char* otherPart) {
  SCOPED_TRACE(model);
  {
    TProfiledWindow& w = b.Open(part, model);
    const uint32_t last = b.chip->memories()[0].cells - 1;
    b.chip->memories()[0].write(last, 0x5A);
    b.Tick({{"CheckBox1", false}, {"CheckBox2", true}, {"CheckBox3", true}, {"CheckBox4", true}});
    const int passes = b.Passes();
    w.RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w.StatusText(), memory::BlankMismatchText(last, 0x5A));
    EXPECT_EQ(b.Passes(), passes);
    EXPECT_TRUE(b.SuppliesOff());
  }
  {
    TProfiledWindow& w = b.Open(part, model);
    for (uint32_t a = 0; a < 0x400; ++a) DataBuffer[a] = uint8_t(a);
    b.chip->stickBits(0, 0x3FE, 0x01, 1);  // buffer byte FEh keeps bit 0 at 1
    b.SetRange("0", "0", "400");
    b.Tick({{"CheckBox1", false}, {"CheckBox2", false}, {"CheckBox3", true}, {"CheckBox4", true}});
    const int passes = b.Passes();
    w.RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w.StatusText(), memory::VerifyMismatchText(0x3FE, 0xFE, 0xFF));
    EXPECT_EQ(b.Passes(), passes);
    EXPECT_TRUE(b.SuppliesOff());
  }
  if (!otherPart) return;
  TProfiledWindow& w = b.Open(otherPart, model);
  w.Run(op::Identify);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText().rfind("型号不对!", 0), 0u) << w.StatusText();
  EXPECT_TRUE(b.SuppliesOff());
}

TEST_F(OnSarn, ChipFailuresStopWithTheirTextAndCountNoPass) {
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "W27E512", "W27E512", nullptr);  // the list asks for no codes
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "SST27SF512", "SST27SF512", "W27E512");
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "28F001BX-T", "I28F001BX-T", "28F010");
}

TEST_F(OnDrux, ChipFailuresStopWithTheirTextAndCountNoPass) {
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "28F010", "I28F010", "28F001BX-T");
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "SST28SF040A", "SST28SF040A", nullptr);
  ChipFailuresStopWithTheirTextAndCountNoPass(*this, "28C64", "28C64", nullptr);
}

// An over-current at any rise of Vcc or Vpp inside the work (the 12 V of
// each block of a write, of a further erase pulse) refuses
// the operation, as the check after the power-up does: Auto goes on from no
// step after it.
struct TripCase {
  const char* part;
  const char* model;
  family::OpId op;
  const char* device;  // the range: device start and length (the file from 0)
  const char* length;
};

void AnOverCurrentAtAnyRiseRefusesTheOperation(Bench& b, const TripCase& c, const std::function<void()>& prepare = {}) {
  SCOPED_TRACE(c.model);
  TProfiledWindow& w = b.Open(c.part, c.model);
  for (uint32_t a = 0; a < 0x1000; ++a) DataBuffer[a] = uint8_t(a * 3 + 1);
  b.SetRange("0", c.device, c.length);
  testsupport::ExpectEveryTripRefuses(b, w, c.op, [&] {
    b.Seat(c.part);
    if (prepare) prepare();
  });
}

TEST_F(OnSarn, AnOverCurrentAtAnyRiseRefusesTheOperation) {
  AnOverCurrentAtAnyRiseRefusesTheOperation(*this, {"SST27SF512", "SST27SF512", op::Write, "0", "200"});
  AnOverCurrentAtAnyRiseRefusesTheOperation(*this, {"W27E512", "W27E512", op::Erase, "0", "100"}, [this] {
    ChipAs<sim::ErasableEprom>().erasePulsesNeeded = 2;
    chip->memories()[0].write(0xFFFF, 0x00);
  });
}

TEST_F(OnDrux, AnOverCurrentAtAnyRiseRefusesTheOperation) {
  AnOverCurrentAtAnyRiseRefusesTheOperation(*this, {"28F010", "I28F010", op::Write, "0", "100"});
}

// ---- The 12 V rule ----------------------------------------------------------------------

// Below the Sarn the Vpp register holds one pin: the W27E and SST27SF erases
// (Vpp pin and A9) and the 28F001BX-T boot block (Vpp and OE#) are refused
// before anything is sent; a write that stays off the boot block runs.
TEST_F(OnDrux, TwoHighVoltagePinsAtOnceAreRefusedBeforeAnythingIsSwitched) {
  struct Case {
    const char* part;
    const char* model;
    family::OpId op;
  } cases[] = {
      {"W27E010", "W27E010", op::Erase},
      {"SST27SF512", "SST27SF512", op::Erase},
      {"28F001BX-T", "I28F001BX-T", op::Erase},
      {"28F001BX-T", "I28F001BX-T", op::Write},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " op " + std::to_string(c.op));
    TProfiledWindow& w = Open(c.part, c.model);
    chip->memories()[0].write(0, 0x00);
    const std::vector<uint8_t> before = ChipArray();
    const uint64_t writes = p().counters().writeTransfers;
    ErrorFlag = 0;
    w.Run(c.op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w.StatusText(), memory::text::kTwoHighVoltagePins);
    EXPECT_EQ(p().counters().writeTransfers, writes) << "nothing sent";
    EXPECT_EQ(ChipArray(), before);
    EXPECT_FALSE(chip->overRated());
  }
  TProfiledWindow& w = Open("28F001BX-T", "I28F001BX-T");
  for (uint32_t a = 0; a < 0x1000; ++a) DataBuffer[a] = uint8_t(a * 3);
  SetRange("0", "1d000", "1000");  // the second parameter block, under the boot block
  w.Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x1000, ChipArray().begin() + 0x1D000));
  ExpectNoViolation();
}

// ---- Erases by their datasheets ---------------------------------------------------------

// Each 100 ms pulse at 14 V is followed by a read of every byte; a chip that
// needs three pulses gets three, one that never erases fails after the
// part's twenty; the programming level is back either way.
TEST_F(OnSarn, W27eEraseVerifiesEveryByteAndStopsAtThePartsPulseCount) {
  struct Case {
    int needed;  // 0: never erases
    int pulses;
    int errorFlag;
    const char* status;
  } cases[] = {{3, 3, 0, "OK!"}, {0, 20, 1, memory::text::kEraseFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needed);
    TProfiledWindow& w = Open("W27E010", "W27E010");
    auto& eprom = ChipAs<sim::ErasableEprom>();
    eprom.erasePulsesNeeded = c.needed;
    chip->memories()[0].write(0x1FFFF, 0x00);
    w.Run(op::Erase);
    EXPECT_EQ(ErrorFlag, c.errorFlag);
    EXPECT_EQ(w.StatusText(), c.status);
    EXPECT_EQ(eprom.erasePulses(), c.pulses);
    EXPECT_EQ(chip->memories()[0].read(0x1FFFF), c.errorFlag ? 0x00u : 0xFFu);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(p().supplies().vppLevel, 120);
    ExpectNoViolation();
  }
}

// The Quick-Erase: every byte to 00h first (no over-erase), 10 ms pulses,
// the erase verify of every address; a chip that will not erase fails
// after the part's 1,000 pulses with "Bad!!!".
TEST_F(OnDrux, The28F010EraseFollowsItsDatasheetAndOneThatWillNotEraseFails) {
  TProfiledWindow& w = Open("28F010", "I28F010");
  w.Run(op::Identify);  // 12 V on A9
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(w.Find<QLineEdit>("Edit4")->text().toStdString(), "89,b4");
  for (uint32_t a = 0; a < 0x20000; a += 0x111) chip->memories()[0].write(a, a & 0xFF);
  chip->memories()[0].write(0x1FFFF, 0x7E);
  w.Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(w.StatusText(), "OK");
  EXPECT_EQ(ChipArray(), std::vector<uint8_t>(0x20000, 0xFF));
  EXPECT_EQ(ChipAs<sim::Flash28F010>().erasePulses(), 100);  // 1 s of erase, the datasheet's typical
  EXPECT_GE(ChipAs<sim::Flash28F010>().verifyReads(), 0x20000);
  ExpectNoViolation();

  Open("28F010", "I28F010");
  chip->setNeverFinishes(true);
  const int passes = Passes();
  window->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(window->StatusText(), "Bad!!!");
  EXPECT_EQ(ChipAs<sim::Flash28F010>().erasePulses(), 1000);
  EXPECT_EQ(Passes(), passes);
  EXPECT_TRUE(SuppliesOff());
  ExpectNoViolation();
}

// ---- 28F001BX-T ---------------------------------------------------------------------------

// The write puts the boot pin (OE#) beside Vpp from 1E000h on and nowhere
// before; a 28F001BX-B in its row meets its locked boot block at 0 and the
// status register's program error stops the write; a block erase that
// never reports ready stops after the window's 101 polls.
TEST_F(OnSarn, The28F001BxTWriteSwitchesTheBootPinInAt1E000AndStatusErrorsStopIt) {
  TProfiledWindow& w = Open("28F001BX-T", "I28F001BX-T");
  for (uint32_t a = 0; a < 0x20000; ++a) DataBuffer[a] = uint8_t(a ^ (a >> 9));
  SetRange("0", "0", "20000");
  w.Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(ChipAs<sim::BootBlockFlash>().lowestUnlockedProgram(), 0x1E000);
  EXPECT_EQ(ChipAs<sim::BootBlockFlash>().highestUnlockedProgram(), 0x1FFFF);
  EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x20000, ChipArray().begin()));
  ExpectNoViolation();
  // The ID button (RP# high: the part is not in deep power-down).
  w.Run(op::Identify);
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(w.Find<QLineEdit>("Edit4")->text().toStdString(), "89,94");
  // Its Auto button tells the time the pass took.
  Tick({{"CheckBox1", false}, {"CheckBox2", false}, {"CheckBox3", false}, {"CheckBox4", true}});
  w.Find<QPushButton>("Button1")->click();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w.StatusText().rfind("正常结束,  用时", 0), 0u) << w.StatusText();

  // A bottom-boot part where the top-boot row expects its main block.
  Unseat();
  auto bottom = std::make_shared<sim::BootBlockFlash>(false);
  bottom->setStrict(true);
  board->package = bottom->seat();
  p().addDevice(bottom);
  p().suppliesChanged();
  SetRange("0", "0", "400");
  w.Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1);
  char want[64];
  std::snprintf(want, sizeof want, memory::text::kProgramStatus, 0x90);
  EXPECT_EQ(w.StatusText(), want);
  EXPECT_EQ(bottom->memories()[0].read(0), 0xFFu);
  EXPECT_TRUE(SuppliesOff());
  p().removeDevice(bottom.get());

  Open("28F001BX-T", "I28F001BX-T");
  chip->setNeverFinishes(true);
  window->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(window->StatusText(), memory::text::kEraseTimeout);
  EXPECT_TRUE(SuppliesOff());
}

// ---- SST28SF040A ---------------------------------------------------------------------------

// Mass production waits for each chip with the row's contact mask (pins
// 6-33, 35, 36), so a 32-pin chip answers and the chain starts.
TEST_F(OnDrux, MassProductionStartsOnThe28F040ARow) {
  TProfiledWindow& w = Open("SST28SF040A", "SST28SF040A");
  for (uint32_t a = 0; a < 0x400; ++a) DataBuffer[a] = uint8_t(~a);
  SetRange("0", "0", "400");
  Tick({{"CheckBox1", false}});
  std::vector<uint64_t> masks;
  int chips = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t mask) {
    masks.push_back(mask);
    if (chips == 2) return 0;
    ++chips;
    Seat("SST28SF040A");
    return 1;
  });
  Setting1->CheckBox3->setChecked(true);
  const int passes = Passes();
  w.RunAutoChain();
  Setting1->CheckBox3->setChecked(false);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(Passes(), passes + 2);
  ASSERT_EQ(masks.size(), 3u);
  EXPECT_EQ(masks[0], 0xDFFFFFFE0ull);
  EXPECT_TRUE(std::equal(DataBuffer, DataBuffer + 0x400, ChipArray().begin()));
  ExpectNoViolation();
}

// The sector erase erases every 256-byte sector the length field reaches.
TEST_F(OnDrux, Sst28sfSectorEraseCoversTheLengthField) {
  TProfiledWindow& w = Open("SST28SF040A", "SST28SF040A");
  for (uint32_t a = 0; a < 0x300; ++a) chip->memories()[0].write(a, 0x00);
  SetRange("0", "0", "150");
  w.ShowOptions([&] {
    family::Options options = w.CurrentOptions();
    options.Set("eraseMode", 1);
    return options;
  }());
  w.Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(ChipAs<sim::Sst28sfFlash>().sectorErases(), 2);
  EXPECT_EQ(chip->memories()[0].read(0x1FF), 0xFFu);
  EXPECT_EQ(chip->memories()[0].read(0x200), 0x00u);
  ExpectNoViolation();
}

// The 28F004/008 BX and 28F008SA rows are block-erase parts: the bulk
// erase (every byte to 00h, then 20h 20h) left them at 00h. Erase and
// write are refused before anything is sent; a chip in the socket sees
// nothing.
TEST_F(OnDrux, The28F00xBlockEraseRowsRefuseEraseAndWriteBeforeAnythingIsSent) {
  for (const char* model : {"28F008SA", "28F004BX-T"}) {
    SCOPED_TRACE(model);
    TProfiledWindow& w = Open("28F010", model);
    LoadHexPattern(0x400, 5);
    for (family::OpId o : {op::Erase, op::Write}) {
      const uint64_t writes = p().counters().writeTransfers;
      ErrorFlag = 0;
      w.Run(o);
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(w.StatusText(), memory::text::kBlockEraseRow);
      EXPECT_EQ(p().counters().writeTransfers, writes) << "nothing sent";
    }
    const std::vector<uint8_t> chipBytes = ChipArray();
    EXPECT_EQ(std::count(chipBytes.begin(), chipBytes.end(), 0xFF), 0x20000);
    ExpectNoViolation();
  }
}

// ---- 2816 family ---------------------------------------------------------------------------

// The 21 V row has no write or erase here: refused with a clear text,
// nothing sent.
TEST_F(OnDrux, The2816TwentyOneVoltRowRefusesWriteAndErase) {
  TProfiledWindow& w = Open("2816A", "2816 21V");
  for (family::OpId o : {op::Write, op::Erase}) {
    const uint64_t writes = p().counters().writeTransfers;
    w.Run(o);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w.StatusText(), memory::text::kNo21VoltWrite);
    EXPECT_EQ(p().counters().writeTransfers, writes);
  }
  EXPECT_EQ(ChipAs<sim::Eeprom28ByteChip>().writes(), 0);
}

// Each byte waits what its speed item says (10 to 50 ms), and the group
// its speed + 2 times 10 ms.
TEST_F(OnDrux, The2816WriteWaitsWhatTheSpeedCaptionSays) {
  TProfiledWindow& w = Open("28C64", "28C64");
  for (int speed : {0, 4}) {
    SCOPED_TRACE(speed);
    w.ShowOptions([&] {
      family::Options options = w.CurrentOptions();
      options.Set("speed", speed);
      return options;
    }());
    SetRange("0", "0", "40");
    const double started = p().clock().nowMs();
    w.Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
    const double ms = p().clock().nowMs() - started;
    EXPECT_GE(ms, 64.0 * (speed + 1) * 10 + (speed + 2) * 10);
    EXPECT_LT(ms, 64.0 * (speed + 1) * 10 + (speed + 2) * 10 + 400);
  }
  ExpectNoViolation();
}

// Without "era=" the chip clear and the blank check are hidden and never
// run, ticked or not; Auto with the write ticked and no buffer window
// shows the message and runs no step.
TEST_F(OnDrux, The2816HiddenStepsNeverRunAndAutoNeedsABufferWindow) {
  TProfiledWindow& w = Open("28C64", "28C64 NOERA");
  EXPECT_FALSE(w.Find<QCheckBox>("CheckBox1")->isVisibleTo(&w));
  Tick({{"CheckBox1", true}, {"CheckBox2", true}, {"CheckBox3", true}, {"CheckBox4", true}});
  chip->memories()[0].write(0x100, 0x00);
  for (uint32_t a = 0; a < 0x2000; ++a) DataBuffer[a] = 0x00;  // programmable over the 00h byte
  SetRange("0", "0", "40");
  w.RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(ChipAs<sim::Eeprom28ByteChip>().chipClears(), 0);
  EXPECT_EQ(chip->memories()[0].read(0x100), 0x00u) << "no erase ran";

  CloseBufferWindows();
  dialogs.clear();
  const int writes = ChipAs<sim::Eeprom28ByteChip>().writes();
  const uint64_t transfers = p().counters().writeTransfers;
  w.RunAutoChain();
  EXPECT_TRUE(dialogs.saw(family::kNoBufferWindowText));
  EXPECT_EQ(ChipAs<sim::Eeprom28ByteChip>().writes(), writes);
  EXPECT_EQ(p().counters().writeTransfers, transfers);
}

// ---- SST27SF --------------------------------------------------------------------------------

// Only the range is programmed and every written block is read back, also
// one that starts off a kilobyte; an over-current on a later block ends
// the write with the supplies off.
TEST_F(OnSarn, Sst27sfWritesTheRangeOnlyReadsEveryBlockBackAndStopsAtALaterOverCurrent) {
  TProfiledWindow& w = Open("SST27SF512", "SST27SF512");
  for (uint32_t a = 0; a < 0x10000; ++a) DataBuffer[a] = uint8_t(a * 5);
  chip->stickBits(0, 0x21F, 0x04, 1);  // buffer byte 9Bh has bit 2 at 0
  SetRange("210", "210", "10");
  w.Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w.StatusText(), memory::VerifyMismatchText(0x21F, 0x9B, 0x9F));
  EXPECT_EQ(ChipAs<sim::ErasableEprom>().goodPulses(), 0x10);
  EXPECT_EQ(chip->memories()[0].read(0x220), 0xFFu);

  // Over-current from the second block's last byte on (CE# falls for each
  // byte and for each block's read-back).
  struct Trip : sim::SocketDevice {
    int falls = 0, last = -1;
    void pinDriven(sim::Programmer& p, int pin, int level) override {
      if (pin != 26 || level == last) return;
      last = level;
      if (level == 0 && ++falls == 2 * 0x401 - 1) p.setOverCurrent(true);
    }
  };
  Open("SST27SF512", "SST27SF512");
  auto trip = std::make_shared<Trip>();
  p().addDevice(trip);
  SetRange("0", "0", "1000");
  w.Run(op::Write);
  p().setOverCurrent(false);
  p().removeDevice(trip.get());
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(ChipAs<sim::ErasableEprom>().goodPulses(), 0x800);
  EXPECT_EQ(chip->memories()[0].read(0x7FF), DataBuffer[0x7FF]);
  EXPECT_EQ(chip->memories()[0].read(0x800), 0xFFu) << "the third block was not written";
  EXPECT_TRUE(SuppliesOff());
}

// The SST27SF040 row's program pin is its 12 V pin (OE#): the pulses go to
// CE#, so the erase and every byte take one good pulse of their length
// while OE# keeps its 12 V (a pulse on the 12 V pin would take the voltage
// away and leave CE# low across bytes).
TEST_F(OnSarn, TheSst27sf040RowPulsesCeWhileOeKeepsItsTwelveVolts) {
  TProfiledWindow& w = Open("SST27SF040", "SST27SF040");
  const std::vector<uint8_t> image = LoadHexPattern(0x800, 3);
  chip->memories()[0].write(0x7FFFF, 0x00);  // the erase has the last byte to clear
  SetRange("0", "0", "800");
  w.RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w.StatusText();
  EXPECT_EQ(ChipAs<sim::ErasableEprom>().erasePulses(), 1);
  EXPECT_EQ(ChipAs<sim::ErasableEprom>().goodPulses(), 0x800);
  EXPECT_EQ(ChipAs<sim::ErasableEprom>().refusedPulses(), 0);
  const std::vector<uint8_t> written = ChipArray();
  EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 0x800), image);
  EXPECT_EQ(chip->memories()[0].read(0x7FFFF), 0xFFu);
  EXPECT_TRUE(SuppliesOff());
  ExpectNoViolation();
}

// ---- The byte stream ------------------------------------------------------------------------

// One byte 5Ah of a 12 V flash: 12h 40h, 2Bh, 12h 5Ah, 2Bh, 28h and the
// part's 10 us before the next command.
TEST(CommandProgram, QueuesCommandDataNextAddressAndThePartsWait) {
  lnk::DiscardQueue();
  memory::QueueCommandProgram(lnk::ProgramLink(), 0x40, 0x5A, 10);
  EXPECT_EQ(std::vector<uint8_t>(CommandQueue, CommandQueue + CommandQueueLength),
            (std::vector<uint8_t>{0x12, 0x40, 0x2B, 0x12, 0x5A, 0x2B, 0x28, 0x19}));
  lnk::DiscardQueue();
  memory::QueueCommandProgram(lnk::ProgramLink(), 0x10, 0x00, 35);  // SST28SF040A: 10h, 35 us as 4 x 10 us
  EXPECT_EQ(std::vector<uint8_t>(CommandQueue + 6, CommandQueue + CommandQueueLength),
            (std::vector<uint8_t>{0x28, 0x19, 0x19, 0x19, 0x19}));
  lnk::DiscardQueue();
}

}  // namespace
