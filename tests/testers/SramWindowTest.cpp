// The SRAM module window end to end on strict simulated RAMs: a HEX or BIN
// file and Auto program the chip over the range and count a pass, Read
// gives it back, a device start of 400h leaves the chip below it alone,
// the 2 KB part's A11 (its WE# pin) stays high outside the write pulses, the
// random test finds a good chip good and a stuck bit or a missing address
// line bad; the failures stop with their text, Vcc off and no pass.
#include <QCheckBox>
#include <QLineEdit>
#include <sstream>

#include "app/ui/Main.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/common/RangeField.h"
#include "link/ErrorFlag.h"
#include "sim/SramChip.h"
#include "support/ProgramBench.h"
#include "testers/SramEngine.h"
#include "testers/TesterTexts.h"
#include "testers/ui/DsRAM.h"

namespace {

namespace op = family::op;
namespace text = testers::text;

const char* kList =
    "# SRAM test list\n"
    "RAM NONE ???,DSRAM 0\n"
    "RAM DALLAS DS1220AB,DSRAM 1\n"
    "RAM DALLAS DS1230Y,DSRAM 4\n"
    "RAM SRAM 62512,TESTRAM 5\n"
    "RAM DALLAS DS1245Y,DSRAM 6\n";

uint8_t PatternByte(uint32_t a, uint32_t seed) { return uint8_t(a * 7 + (a >> 8) * 13 + seed); }

// Watches socket pin 29 (the 2 KB part's A11 and WE#) and counts its falls.
// WE# (pin 29) driven low while the module is powered: a write cycle opens
// (with its supply off the low opens none).
struct PinWatch : sim::SocketDevice {
  void pinDriven(sim::Programmer& p, int pin, int level) override {
    if (pin == 29 && level == 0 && p.supplies().vccPin != 0) ++falls;
  }
  int falls = 0;
};

class SramWindow : public testsupport::ProgramBench {
 public:
  SramWindow() : ProgramBench(kList) {}

  TDsRAM* Open(const char* model, const char* part) {
    Unseat();
    chip = Seat(part);
    ram = chip.as<sim::SramChip>();
    auto* w = dynamic_cast<TDsRAM*>(Choose(Line(model)));
    return w;
  }
  static std::string Line(const std::string& model) {
    std::istringstream in(kList);
    for (std::string line; std::getline(in, line);)
      if (line.size() > 4 && testsupport::ParseListing(line).model == model) return line;
    return {};
  }
  void FillChip(uint32_t seed) {
    auto& a = ram->array();
    for (uint32_t i = 0; i < a.size(); ++i) a[i] = PatternByte(i, seed);
  }
  // The first address in [from, to) where chip and `expected` differ, -1 when none.
  int64_t FirstDifference(const std::vector<uint8_t>& expected, uint32_t from, uint32_t to) const {
    for (uint32_t i = from; i < to; ++i)
      if (ram->array()[i] != expected[i]) return i;
    return -1;
  }
  std::vector<uint8_t> LoadPattern(uint32_t size, uint32_t seed, bool hex) {
    std::vector<uint8_t> data(size);
    for (uint32_t a = 0; a < size; ++a) data[a] = PatternByte(a, seed);
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    if (hex) {
      std::ostringstream out;
      MainForm->WriteIntelHex(out, data.data(), int32_t(size - 1));
      MainForm->FileName = dir.write("image.hex", out.str());
      MainForm->LoadHexFile();
    } else {
      MainForm->FileName = dir.write("image.bin", std::string(data.begin(), data.end()));
      MainForm->LoadBinFile(0, 0);
    }
    return data;
  }
  static void SetRange(TDsRAM* w, const char* device, const char* length) {
    w->Edit2->setText(device);
    w->OnExit2();
    w->Edit3->setText(length);
    w->OnExit3();
  }
  void TearDown() override {
    if (ram) EXPECT_EQ(ram->violations(), std::vector<std::string>{});
    ProgramBench::TearDown();
  }

  sim::SramChip* ram = nullptr;
};

TEST_F(SramWindow, AutoProgramsTheFileReadGivesItBackAndTheRangeStartsWhereTheUserSaid) {
  struct Case {
    const char* model;
    const char* part;
    bool hex;
  };
  for (const Case& c : {Case{"DS1220AB", "DS1220AB", true}, Case{"DS1230Y", "DS1230Y", false},
                        Case{"DS1245Y", "DS1245Y", true}}) {
    SCOPED_TRACE(c.model);
    TDsRAM* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(ram, nullptr);
    const uint32_t size = ram->size();
    EXPECT_EQ(w->windowTitle().toStdString(), "0 to " + family::FormatHex(int32_t(size - 1)));
    EXPECT_EQ(w->Edit3->text().toStdString(), family::FormatHex(int32_t(size)));
    SetRange(w, "0", family::FormatHex(int32_t(size)).c_str());  // the device start stays from the last part
    FillChip(1);
    const std::vector<uint8_t> image = LoadPattern(size, 5, c.hex);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(FirstDifference(image, 0, size), -1);
    EXPECT_EQ(ram->writes(), size) << "one write per byte, no stray strobe";

    // Read gives it back, the last byte included.
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->ReadClick();
    EXPECT_EQ(w->StatusText(), text::kDone);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));

    // Device start 400h, length 500h: 400h..8FFh from buffer 400h..8FFh
    // (a block cut at 800h), nothing below 400h or past 8FFh.
    if (size < 0x1000) continue;
    FillChip(2);
    std::vector<uint8_t> before(ram->array());
    for (uint32_t a = 0; a < size; ++a) DataBuffer[a] = PatternByte(a, 9);
    SetRange(w, "400", "500");
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    for (uint32_t a = 0x400; a < 0x900; ++a) before[a] = PatternByte(a, 9);
    EXPECT_EQ(FirstDifference(before, 0, size), -1);
    w->VerifyClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), text::kVerifyDone);
    // Verify compares that range only: a difference just outside passes,
    // one at its last byte fails.
    ram->array()[0x3FF] ^= 0x80;
    ram->array()[0x900] ^= 0x80;
    w->VerifyClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    ram->array()[0x8FF] ^= 0x80;
    w->VerifyClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), "0008ff:出错! (文件=" + family::FormatHex(PatternByte(0x8FF, 9)) + ",器件=" +
                                   family::FormatHex(uint8_t(PatternByte(0x8FF, 9) ^ 0x80)) + ")");
    EXPECT_TRUE(SuppliesOff()) << "a verify difference switches Vcc off";
  }
}

TEST_F(SramWindow, TheTwoKilobytePartsWriteEnableFallsOnlyForItsWritePulses) {
  TDsRAM* w = Open("DS1220AB", "DS1220AB");
  ASSERT_NE(w, nullptr);
  auto watch = std::make_shared<PinWatch>();
  p().addDevice(watch);
  for (uint32_t a = 0; a < 0x800; ++a) DataBuffer[a] = PatternByte(a, 3);
  w->ReadClick();
  w->VerifyClick();
  EXPECT_EQ(watch->falls, 0) << "A11 (WE#) went low outside a write";
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(watch->falls, 0x800);
  EXPECT_EQ(ram->writes(), 0x800u);
}

TEST_F(SramWindow, RandomTestFindsAGoodChipGoodAndAStuckBitOrAMissingAddressLineBad) {
  TDsRAM* w = Open("62512", "62512");
  ASSERT_NE(w, nullptr);
  int passes = Passes();
  w->Button3Click();
  EXPECT_EQ(w->StatusText(), text::kTestGood);
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(std::equal(ram->array().begin(), ram->array().end(), DataBuffer)) << "the buffer holds the test's bytes";
  // A second run writes other bytes.
  const std::vector<uint8_t> first(ram->array());
  w->Button3Click();
  EXPECT_NE(ram->array(), first);

  struct Fault {
    const char* what;
    std::function<void()> set;
  };
  const Fault faults[] = {
      // The high bit of the last 16 cells held at 1 (random bytes all with
      // that bit set there are one chance in 65536).
      {"high bit of the last cells stuck", [&] {
         for (uint32_t a = 0xFFF0; a <= 0xFFFF; ++a) ram->stickBits(0, a, 0x80, 1);
       }},
      {"A15 missing", [&] { ram->setMissingAddressLine(15); }},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    Open("62512", "62512");
    f.set();
    passes = Passes();
    w->Button3Click();
    EXPECT_EQ(w->StatusText(), text::kTestBad);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(SramWindow, FailuresStopWithTheirTextVccOffAndNoPass) {
  using Fault = std::function<void(SramWindow&)>;
  struct Case {
    const char* what;
    const char* model;
    const char* part;
    Fault fault;
    Fault clear;
    std::string status;     // expected status text after Auto ("": not checked)
    std::string dialog;     // a message shown ("": none checked)
    bool readFails;         // Read (no contact check, nothing to compare) fails too
    bool randomTestFails;   // the random test fails too
  };
  const Fault none = [](SramWindow&) {};
  const Case cases[] = {
      {"verify mismatch in the high bit of the chip's last byte", "DS1230Y", "DS1230Y",
       [](SramWindow& t) { t.ram->stickBits(0, 0x7FFF, 0x80, 1); }, none, "007fff:出错! (文件=00,器件=80)", "", false,
       false},
      {"bent pin", "DS1230Y", "DS1230Y", [](SramWindow& t) { t.chip = t.Seat("DS1230Y", {.bent = {31}}); }, none, "",
       "", false, true},
      {"over-current", "DS1230Y", "DS1230Y", [](SramWindow& t) { t.p().setOverCurrent(true); },
       [](SramWindow& t) { t.p().setOverCurrent(false); }, "", "超过了限制的电流", true, true},
      {"short bulk read", "DS1220AB", "DS1220AB", [](SramWindow& t) { t.p().faults().shortRawBlock = 1; },
       [](SramWindow& t) { t.p().faults().shortRawBlock = 0; }, "", "", true, true},
      {"link failure", "DS1220AB", "DS1220AB", [](SramWindow& t) { t.p().faults().failNextReads = 1; },
       [](SramWindow& t) { t.p().faults().failNextReads = 0; }, "", "", true, true},
      {"row 0", "???", "DS1220AB", none, none, text::kNoPartChosen, "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDsRAM* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    SetRange(w, "0", w->Edit3->text().toStdString().c_str());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    const int passes = Passes();
    const auto expectFailure = [&](const char* op) {
      EXPECT_EQ(ErrorFlag, 1) << op << ": " << w->StatusText();
      EXPECT_EQ(Passes(), passes) << op;
      EXPECT_TRUE(SuppliesOff()) << op;
    };
    c.fault(*this);
    dialogs.clear();
    ErrorFlag = 0;
    w->Button1Click();
    expectFailure("Auto");
    if (!c.status.empty()) EXPECT_EQ(w->StatusText(), c.status);
    if (!c.dialog.empty()) EXPECT_TRUE(dialogs.saw(c.dialog));
    // Read and the random test, each from the fault afresh.
    const auto again = [&](const char* name, const std::function<void()>& click) {
      c.clear(*this);
      c.fault(*this);
      ErrorFlag = 0;
      click();
      expectFailure(name);
    };
    if (c.readFails) again("Read", [w] { w->ReadClick(); });
    if (c.randomTestFails) {
      again("random test", [w] { w->Button3Click(); });
      EXPECT_EQ(w->StatusText(), c.status == text::kNoPartChosen ? c.status : std::string(text::kTestBad));
    }
    c.clear(*this);
  }
}

// The write queues whole blocks and flushes when the queue is full, not per
// block; read and verify flush once per 1 KB block, where the answer is due.
TEST_F(SramWindow, TransfersPerChipStayFew) {
  TDsRAM* w = Open("DS1245Y", "DS1245Y");
  ASSERT_NE(w, nullptr);
  SetRange(w, "0", "20000");
  for (uint32_t a = 0; a < 0x20000; ++a) DataBuffer[a] = PatternByte(a, 4);
  const uint64_t writes = p().counters().writeTransfers;
  w->WriteClick();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  const uint64_t writeTransfers = p().counters().writeTransfers - writes;
  const uint64_t reads = p().counters().readTransfers;
  w->VerifyClick();
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  const uint64_t verifyReads = p().counters().readTransfers - reads;
  RecordProperty("writeTransfers", std::to_string(writeTransfers));
  // Far fewer than one transfer per block (the contact and over-current
  // checks take a few of their own); one answer per block and the check's.
  EXPECT_LT(writeTransfers, 0x20000u / 1024 / 2);
  EXPECT_LE(verifyReads, 0x20000u / 1024 + 2);
}

TEST_F(SramWindow, AutoWithoutABufferWindowAsksForOneWithVccOff) {
  TDsRAM* w = Open("62512", "62512");
  ASSERT_NE(w, nullptr);
  w->ReadClick();  // Vcc stays on after a good read
  EXPECT_FALSE(SuppliesOff());
  delete FileWin;
  ASSERT_EQ(FileWin, nullptr);
  dialogs.clear();
  w->Button1Click();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_TRUE(SuppliesOff());
  // Closing the window switches everything off too.
  w->ReadClick();
  w->close();
  EXPECT_TRUE(SuppliesOff());
}

}  // namespace
