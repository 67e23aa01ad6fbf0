// The 68HC908 ROM-monitor window end to end on simulated MC68HC908QT4 and
// JL8 chips, strict: Auto takes a HEX file through the blank check, the
// write through the QT4's ROM routines and the verify, the flash equals the
// buffer through the memory map and Read gives it back; the JL8 and JK8
// are written through the window's own routines in RAM, the model holding
// them to the data sheet's FLASH timing; the probe and the echo test;
// sigrok-cli's uart decoder reads the monitor line; every failure stops
// without a pass and with the supplies off.
#include <QCheckBox>
#include "families/common/KeyTexts.h"
#include "buffer/ui/RadioGroup.h"
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <fstream>
#include <regex>

#include "SonixBench.h"
#include "app/ui/Setting.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/FileW.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/mcu_other/Hc908Flash.h"
#include "families/mcu_other/Hc908Map.h"
#include "families/mcu_other/Hc908Monitor.h"
#include "families/mcu_other/SonixFrame.h"
#include "families/mcu_other/SonixTexts.h"
#include "link/Link.h"
#include "sim/Hc908Chip.h"

namespace {
namespace hc908_window {

using sonixtest::Bench;
namespace text = mcu_other::sonix_text;

class Hc908Window : public Bench {
 public:
  sim::Hc908Chip* SeatHc908(const char* part, sim::SeatOptions options = {}) {
    hc = Seat<sim::Hc908Chip>(part, std::move(options));
    return hc;
  }
  // The chip's image in buffer order.
  std::vector<uint8_t> ChipImage() const {
    auto m = hc->memories()[0];
    std::vector<uint8_t> out(m.cells);
    for (uint32_t i = 0; i < m.cells; ++i) out[i] = uint8_t(m.read(i));
    return out;
  }
  void Preload(const std::vector<uint8_t>& image) {
    auto m = hc->memories()[0];
    for (uint32_t i = 0; i < m.cells; ++i) m.write(i, image[i]);
  }
  static std::string SecurityText(const std::vector<uint8_t>& image, int at) {
    std::string s;
    for (int k = 0; k < 8; ++k) {
      char b[4];
      std::snprintf(b, sizeof b, "%02X ", image[size_t(at + k)]);
      s += b;
    }
    return s;
  }

  // Powers the JL8 of the DIP28 row into its monitor (as the window does),
  // runs `code` from the program routine's address with 5Ah in the row
  // data, and switches it off.
  void RunOnJl8(const std::vector<uint8_t>& code) {
    using R = mcu_other::Hc908RamRoutines;
    lnk::Link& link = lnk::ProgramLink();
    mcu_other::MonitorClient mon(link);
    link.FpgaLineClear(3);
    link.SetVccPin(28);
    link.QueueIdleLines();  // the monitor line to its pull-up once VDD is up
    mon.SetTiming(mcu_other::hc908::kWorkingTiming);  // the mode pin high
    link.QueueWaitMs(60);
    link.SetVppPin(22);
    link.QueueWaitMs(60);
    link.FpgaLineSet(3);
    link.QueueWaitMs(2);
    mon.SendSecurity({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    mon.Write(R::kData, std::vector<uint8_t>(32, 0x5A));
    mon.Write(R::kProgram, code);
    const uint16_t top = mon.ReadSp();
    mon.Write(uint16_t(top + 4), std::vector<uint8_t>{uint8_t(R::kProgram >> 8), uint8_t(R::kProgram)});
    mon.Run(R::kEraseWaitMs);
    mon.Read(R::kMarker);
    link.SetVppPin(0);
    link.FpgaLineClear(1);
    link.FpgaLineClear(3);
    link.PowerDown();
  }

  sim::Hc908Chip* hc = nullptr;
};

constexpr int kQt4Bytes = 4096 + 48;
constexpr int kQt4Security = 4096 + 0x26;  // FFF6h in the buffer
constexpr int kJl8Bytes = 8192 + 48;
constexpr int kJl8Security = 8192 + 0x26;

// The set-up's refusal of a line without "len=".
const std::string kNoLen = family::key_text::Missing("len=");

TEST_F(Hc908Window, Qt4AutoWritesAHexFileThroughTheRomRoutinesAndReadGivesItBack) {
  SeatHc908("MC68HC908QT4");
  std::vector<std::array<int, 4>> drawn;
  family::Host host = family::CurrentHost();
  family::Host spy = host;
  spy.showSocket = [&](int row, int pins, int c3, int end) { drawn.push_back({row, pins, c3, end}); };
  family::SetHost(spy);
  Choose("FREESCALE", "MC68HC908QT4");
  family::SetHost(host);
  ASSERT_NE(FreeScale1, nullptr);
  EXPECT_EQ(drawn, (std::vector<std::array<int, 4>>{{14, 8, 0, 1}}));
  EXPECT_EQ(FileWin->EndAddress, kQt4Bytes - 1);
  EXPECT_EQ(p().supplies().vppLevel, 75);
  // A program with its own security bytes at FFF6h-FFFDh: the verify after
  // the write gets in with them.
  const std::vector<uint8_t> file = LoadHex(kQt4Bytes, 5);
  ASSERT_NE(file[kQt4Security], 0xFF);
  // The protection option means nothing to this chip: the image's last
  // byte (the reset vector's) stays the user's.
  FreeScale1->RadioGroup1->SetItemIndex(1);
  const int before = Passes();
  FreeScale1->Button1Click();
  EXPECT_EQ(FreeScale1->StatusText(), "正常结束");
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_EQ(DataBuffer[kQt4Bytes - 1], file.back());
  EXPECT_EQ(ChipImage(), file);
  // Blank and write with the blank part's bytes; the verify needs a second
  // power cycle with the bytes just written.
  EXPECT_EQ(hc->entries(), 4);
  EXPECT_EQ(hc->flash(0xEE00), file[0]);
  EXPECT_EQ(hc->flash(0xFFFF), file.back());
  EXPECT_TRUE(SuppliesOff());

  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  FreeScale1->EditSecurity->setText(QString::fromStdString(SecurityText(file, kQt4Security)));
  FreeScale1->ReadRom();
  EXPECT_EQ(FreeScale1->StatusText(), "OK");
  EXPECT_EQ(BufferCopy(0, kQt4Bytes), file);
  EXPECT_EQ(DataBuffer[kQt4Bytes], 0x00) << "nothing past the image";
  EXPECT_TRUE(SuppliesOff());
  EXPECT_TRUE(hc->lineErrors().empty()) << hc->lineErrors().front();
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
}

// Hears the supplies and keeps, for each time both were on, which went
// off first ("VDD" or "VTST").
class FirstOff : public sim::SocketDevice {
 public:
  void suppliesChanged(sim::Programmer& p) override {
    const bool vdd = p.supplies().vccPin != 0, vtst = p.supplies().vppPin != 0;
    if (vdd_ && vtst_ && !(vdd && vtst)) order.push_back(!vdd ? "VDD" : "VTST");
    vdd_ = vdd;
    vtst_ = vtst;
  }
  std::vector<std::string> order;

 private:
  bool vdd_ = false, vtst_ = false;
};

// The program's runs the programmer logged.
std::vector<std::string> Runs(const sim::Programmer& p) {
  std::vector<std::string> found;
  for (const std::string& c : p.contentions())
    if (c.find("runs its program") != std::string::npos) found.push_back(c);
  return found;
}

// A programmed QT4 comes out of a power-on reset in user mode unless VTST
// is on IRQ and PTA1 high as the reset ends, and pin 4 resets nothing
// after one (RSTEN 0): Read, Verify and the echo test enter its monitor at
// every power-up and never let its program run, and every end, a link
// failure's too, takes VDD off while VTST still holds the part.
TEST_F(Hc908Window, AProgrammedQt4NeverRunsItsProgramAndEveryEndTakesVddOffFirst) {
  SeatHc908("MC68HC908QT4");
  auto firstOff = std::make_shared<FirstOff>();
  p().addDevice(firstOff);
  Choose("FREESCALE", "MC68HC908QT4");
  const std::vector<uint8_t> file = LoadHex(kQt4Bytes, 3);
  ASSERT_NE(file[kQt4Bytes - 2], 0xFF);  // the reset vector programmed
  Preload(file);
  FreeScale1->EditSecurity->setText(QString::fromStdString(SecurityText(file, kQt4Security)));
  FreeScale1->VerifyClick();
  EXPECT_EQ(FreeScale1->StatusText(), text::kRight);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  FreeScale1->ReadRom();
  EXPECT_EQ(FreeScale1->StatusText(), "OK");
  EXPECT_EQ(BufferCopy(0, kQt4Bytes), file);
  FreeScale1->ReadIDClick();
  EXPECT_EQ(FreeScale1->StatusText(), "73");
  EXPECT_EQ(hc->entries(), 3);
  EXPECT_EQ(ErrorFlag, 0);
  // A link failure with both supplies on (the first read after VDD's rise).
  p().faults().failReadAfterRises = 2;
  FreeScale1->ReadRom();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(firstOff->order, std::vector<std::string>(4, "VDD"));
  EXPECT_EQ(Runs(p()), std::vector<std::string>{});
  EXPECT_TRUE(hc->refusals().empty()) << hc->refusals().front();
  p().removeDevice(firstOff.get());
  ErrorFlag = 0;
  dialogs.shown.clear();
}

// A link failure at any transfer of the ID read, its power-down's own
// included: the part goes down in its order, no driver held against a
// supply or an output, whichever transfer was lost. The JL8's power-down
// takes Vpp off before VDD, the QT4's VDD first.
TEST_F(Hc908Window, ALinkFailureAtAnyTransferOfTheIdReadTakesThePartDownCleanly) {
  for (const char* part : {"MC68HC908JL8", "MC68HC908QT4"}) {
    SCOPED_TRACE(part);
    SeatHc908(part);
    Choose("FREESCALE", part);
    const uint64_t before = p().counters().writeTransfers;
    FreeScale1->ReadIDClick();
    ASSERT_EQ(ErrorFlag, 0);
    const uint64_t transfers = p().counters().writeTransfers - before;
    for (uint64_t k = 1; k <= transfers; ++k) {
      SCOPED_TRACE(k);
      p().faults().failTransfer = k;
      FreeScale1->ReadIDClick();
      EXPECT_EQ(p().faults().failTransfer, 0u);
      p().faults().failTransfer = 0;
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(p().violations(), std::vector<std::string>{});
      p().clearViolations();
      ErrorFlag = 0;
      dialogs.shown.clear();
    }
  }
}

// The JL8 and JK8 have no FLASH routines in ROM: the window's own routines
// in RAM erase the array and program it row by row, the chip model running
// them with the data sheet's FLASH timing, strict. Auto takes a HEX file
// with its own vectors (security bytes) through the blank check, the write
// and the verify (entered with the buffer's security bytes); Read with
// those bytes gives it back; a written part is written again (the write
// erases first).
TEST_F(Hc908Window, Jl8AndJk8AreWrittenThroughRamRoutinesVerifiedAndReadBack) {
  for (const char* model : {"MC68HC908JL8", "MC68HC908JK8"}) {
    SCOPED_TRACE(model);
    SeatHc908(model);
    Choose("FREESCALE", model);
    ASSERT_NE(FreeScale1, nullptr);
    EXPECT_EQ(FileWin->EndAddress, kJl8Bytes - 1);
    std::vector<uint8_t> file = LoadHex(kJl8Bytes, 8);
    for (int k = 0; k < 32; ++k) DataBuffer[4096 + k] = file[size_t(4096 + k)] = 0xFF;  // a row left out
    ASSERT_NE(file[kJl8Security], 0xFF);
    const int before = Passes();
    FreeScale1->Button1Click();
    EXPECT_EQ(FreeScale1->StatusText(), "正常结束");
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(ChipImage(), file);
    EXPECT_EQ(hc->flash(0xDC00), file[0]);
    EXPECT_EQ(hc->flash(0xFFD0), file[8192]);
    EXPECT_EQ(hc->flash(0xFFFF), file.back());
    EXPECT_EQ(hc->erases(), 1);
    // 256 rows of the main array and 2 of the vector page, less the one
    // left out: one RUN each, and one for the erase.
    EXPECT_EQ(hc->runs(), 256 + 2 - 1 + 1);
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    FreeScale1->EditSecurity->setText(QString::fromStdString(SecurityText(file, kJl8Security)));
    FreeScale1->ReadRom();
    EXPECT_EQ(FreeScale1->StatusText(), "OK");
    EXPECT_EQ(BufferCopy(0, kJl8Bytes), file);
    // With the default FF x 8 the part stays secured (its flash reads an
    // invalid value, its security bytes too): Read says so and backs up
    // nothing, never "OK" over bytes that are not the part's.
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    FreeScale1->EditSecurity->setText(mcu_other::kHc908SecurityDefault);
    FreeScale1->ReadRom();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(FreeScale1->StatusText(), text::kSecurityFailed);
    EXPECT_EQ(BufferCopy(0, kJl8Bytes), std::vector<uint8_t>(size_t(kJl8Bytes), 0xFF));
    EXPECT_EQ(Passes(), before + 1);
    ErrorFlag = 0;
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    FreeScale1->EditSecurity->setText(QString::fromStdString(SecurityText(file, kJl8Security)));
    FreeScale1->ReadRom();
    EXPECT_EQ(BufferCopy(0, kJl8Bytes), file);

    // Written again over itself with another image: the erase comes first.
    const std::vector<uint8_t> second = LoadHex(kJl8Bytes, 3);
    FreeScale1->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << FreeScale1->StatusText();
    EXPECT_EQ(ChipImage(), second);
    EXPECT_TRUE(hc->lineErrors().empty()) << hc->lineErrors().front();
    EXPECT_TRUE(hc->refusals().empty()) << hc->refusals().front();
    FreeScale1->EditSecurity->setText(mcu_other::kHc908SecurityDefault);
    Unseat();
    DeleteWindows();
  }
}

// The chip model's FLASH rules, each broken by a routine of the test's own
// (strict): the part keeps its contents and logs the rule.
TEST_F(Hc908Window, TheJl8FlashRulesHoldAgainstRoutinesThatBreakThem) {
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> code;  // run at the program routine's address
    const char* violation;
  };
  auto program = [](uint8_t byteWait) {
    std::vector<uint8_t> c = mcu_other::Hc908ProgramRoutine(0xDC00, 0, 32);
    c[34] = byteWait;  // the LDA # of the per-byte wait
    return c;
  };
  const std::vector<Case> cases = {
      {"a byte held 15 us", [&] { return program(8); }, "(needs 30 us)"},
      {"a byte held 50 us", [&] { return program(36); }, "(at most 40 us)"},
      {"HVEN without the FLBPR read and the latch",
       [&] {
         std::vector<uint8_t> c = program(23);
         for (int k = 5; k < 11; ++k) c[size_t(k)] = 0x9D;  // NOP
         return c;
       },
       "HVEN set out of sequence"},
      {"a mass erase of 1 ms",
       [] {
         std::vector<uint8_t> c = mcu_other::Hc908EraseRoutine(0xDC00);
         c[21] = 3;  // LDX #3
         return c;
       },
       "mass erase of"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeatHc908("MC68HC908JL8");
    Choose("FREESCALE", "MC68HC908JL8");
    hc->setFlash(0xDC05, 0x00);  // a programmed byte the erase must keep
    RunOnJl8(c.code());
    ASSERT_FALSE(hc->violations().empty());
    EXPECT_NE(hc->violations().front().find(c.violation), std::string::npos) << hc->violations().front();
    EXPECT_EQ(hc->flash(0xDC05), 0x00);
    EXPECT_EQ(hc->flash(0xDC00), 0xFF);
    EXPECT_EQ(hc->flash(0xDC1F), 0xFF);
    hc->clearViolations();
    Unseat();
    DeleteWindows();
  }
}

// The probe sends the first security byte at each bit time 1Bh..5Ah and
// shows the middle of the first range that echoed; the monitor echoes
// cleanly only near 27h. With no chip nothing echoes: 91. The echo test
// shows 73.
TEST_F(Hc908Window, TheProbeShowsTheMiddleOfTheEchoWindowAndTheEchoTestTheMonitorsEcho) {
  SeatHc908("MC68HC908QT4");
  Choose("FREESCALE", "MC68HC908QT4");
  FreeScale1->ReadIDClick();
  EXPECT_EQ(FreeScale1->StatusText(), "73");
  EXPECT_EQ(ErrorFlag, 0);
  // 55h comes back cleanly at 25h..29h only: the middle is 27h.
  FreeScale1->EditSecurity->setText("55 55 55 55 55 55 55 55");
  FreeScale1->Button2Click();
  EXPECT_EQ(FreeScale1->StatusText(), "39");
  EXPECT_TRUE(SuppliesOff());
  Unseat();
  FreeScale1->Button2Click();
  EXPECT_EQ(FreeScale1->StatusText(), "91");
  EXPECT_TRUE(SuppliesOff());
}

// The monitor polls its line for a start bit in software, so whether a
// byte sent a little off its bit time reads right does not hang on where
// in the monitor's own timing the host's byte begins: 55h sent at 25h
// (5 % fast: bit 7 sampled a few microseconds before the host's stop bit)
// and at 29h reads right at every offset, at 24h and 2Ah at none. (With a
// look only every sixteenth of a bit, 25h read D5h at some offsets and the
// probe's window moved with what had come before it.)
TEST(Hc908Monitor, ReadsAByteAFewPercentOffItsBitTimeAtEveryOffset) {
  const struct {
    int setting;
    bool reads;
  } cases[] = {{0x24, false}, {0x25, true}, {0x29, true}, {0x2A, false}};
  constexpr uint64_t kEdge = 10'000'000;
  for (const auto& c : cases) {
    const sim::UartFrame frame{kEdge, sim::Hc908ImageBitNs(c.setting), 0x55, false};
    const auto line = [&](uint64_t t) { return t < kEdge ? 1 : frame.levelAt(t); };
    for (uint64_t offset = 0; offset < sim::kHc908MonitorBitNs / 16; offset += 250) {
      SCOPED_TRACE(std::to_string(c.setting) + " at " + std::to_string(offset) + " ns");
      sim::UartDecoder rx = sim::Hc908MonitorReceiver();
      rx.restartAt(kEdge - offset);
      const std::optional<sim::DecodedByte> b = rx.next(line, kEdge + 12 * sim::kHc908MonitorBitNs);
      ASSERT_TRUE(b.has_value());
      EXPECT_EQ(b->value == 0x55, c.reads) << int(b->value);
    }
  }
}

// The QT4 upright from socket row 17 (no placement drawn) and the JL8's
// 32-pin row reach their chips as the other rows do.
TEST_F(Hc908Window, TheUprightDip8AndTheSdip32RowsReachTheirChips) {
  const struct {
    const char* part;
    const char* model;
    sim::Seat seat;
  } cases[] = {
      {"MC68HC908QT4", "MC68HC908QT4 UPRIGHT", sim::Dip(8, 17).supplyPins(8, 1)},
      {"MC68HC908JL8", "MC68HC908JL8 SDIP32", sim::Dip(32, 4, true).supplyPins(3, 7)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    SeatHc908(c.part);
    hc->setSeat(c.seat);
    board->package = c.seat;
    std::vector<std::array<int, 4>> drawn;
    family::Host host = family::CurrentHost();
    family::Host spy = host;
    spy.showSocket = [&](int row, int pins, int c3, int end) { drawn.push_back({row, pins, c3, end}); };
    family::SetHost(spy);
    Choose("FREESCALE", c.model);
    family::SetHost(host);
    EXPECT_EQ(drawn.empty(), std::string(c.part) == "MC68HC908QT4");
    FreeScale1->ReadIDClick();
    EXPECT_EQ(FreeScale1->StatusText(), "73");
    EXPECT_EQ(hc->entries(), 1);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

TEST(Hc908Probe, TheMiddleOfTheRangeThatEchoedPlus1Bh) {
  const struct {
    int first, end;  // the echoing timings' range
    int shown;
  } cases[] = {{0, 64, 59}, {64, 64, 91}, {10, 14, 0x1B + 12}, {0, 1, 0x1B}, {63, 64, 0x1B + 63}};
  for (const auto& c : cases) {
    std::vector<uint8_t> echoes(64, 0x00);
    for (int k = c.first; k < c.end; ++k) echoes[size_t(k)] = 0x5A;
    EXPECT_EQ(mcu_other::ProbeMiddle(echoes, 0x5A), c.shown) << c.first << ".." << c.end;
  }
  // A second range later does not widen the first.
  std::vector<uint8_t> two(64, 0x00);
  for (int k : {4, 5, 6, 40}) two[size_t(k)] = 0x33;
  EXPECT_EQ(mcu_other::ProbeMiddle(two, 0x33), 0x1B + 5);
}

// The monitor line in the trace, read by sigrok-cli's uart decoder: the
// eight security bytes and their echoes, the break, and a READ
// transaction (the echo test reads the security flag first).
TEST_F(Hc908Window, SigrokReadsTheEntryAndAReadTransactionOffTheMonitorLine) {
  const QString sigrok = QStandardPaths::findExecutable("sigrok-cli");
  if (sigrok.isEmpty()) GTEST_SKIP() << "sigrok-cli not installed";
  SeatHc908("MC68HC908QT4");
  Choose("FREESCALE", "MC68HC908QT4");
  p().trace().clear();
  p().trace().setEnabled(true);
  FreeScale1->ReadIDClick();
  p().trace().setEnabled(false);
  const std::string path = dir.path() + "/monitor.vcd";
  {
    std::ofstream out(path);
    p().trace().writeVcd(out, {.timescaleNs = 1000, .logicOnly = true});
  }
  QProcess proc;
  proc.start(sigrok, {"-I", "vcd", "-i", QString::fromStdString(path), "-P", "uart:rx=monitor:baudrate=9600",
                      "-A", "uart=rx-data"});
  ASSERT_TRUE(proc.waitForFinished(60000));
  ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
  std::vector<std::string> bytes;
  const std::string out = proc.readAllStandardOutput().toStdString();
  std::regex line("uart-1: ([0-9A-Fa-f]{2})");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    bytes.push_back((*it)[1]);
  std::vector<std::string> want;
  for (int k = 0; k < 8; ++k) want.insert(want.end(), {"FF", "FF"});  // each byte and its echo
  want.push_back("00");                                               // the break
  want.insert(want.end(), {"4A", "4A", "00", "00", "80", "80"});     // READ 0080h and its echoes
  ASSERT_GE(bytes.size(), want.size() + 1) << out;
  for (std::string& b : bytes)
    for (char& c : b) c = char(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(std::vector<std::string>(bytes.begin(), bytes.begin() + std::ptrdiff_t(want.size())), want) << out;
  // The flag: bit 6 set, the blank part's security bytes matched.
  EXPECT_TRUE(std::stoi(bytes[want.size()], nullptr, 16) & 0x40) << out;
}

// FLBPR not FFh protects a range from program and erase (the mass erase
// too) but not from reads: Write reads it first and refuses with nothing
// run, erased or programmed; Read still gives the part back. A value with
// only the high bit or only the low bit clear protects as well as 00h.
TEST_F(Hc908Window, WriteRefusesAPartWhoseFlbprProtectsAndReadStillWorks) {
  struct Case {
    const char* model;
    int bytes;
    int security;
    uint8_t flbpr;
  };
  const Case cases[] = {
      {"MC68HC908QT4", kQt4Bytes, kQt4Security, 0x00}, {"MC68HC908QT4", kQt4Bytes, kQt4Security, 0x7F},
      {"MC68HC908QT4", kQt4Bytes, kQt4Security, 0xFE}, {"MC68HC908JL8", kJl8Bytes, kJl8Security, 0x7F},
      {"MC68HC908JK8", kJl8Bytes, kJl8Security, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " FLBPR " + std::to_string(c.flbpr));
    SeatHc908(c.model);
    Choose("FREESCALE", c.model);
    ASSERT_NE(FreeScale1, nullptr);
    const std::vector<uint8_t> onChip = LoadHex(c.bytes, 4);
    Preload(onChip);
    hc->setFlbpr(c.flbpr);
    FreeScale1->EditSecurity->setText(QString::fromStdString(SecurityText(onChip, c.security)));
    const std::vector<uint8_t> file = LoadHex(c.bytes, 6);
    ASSERT_NE(file, onChip);
    const int before = Passes();
    ErrorFlag = 0;
    FreeScale1->WriteClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(FreeScale1->StatusText(), text::kBlockProtected);
    EXPECT_EQ(Passes(), before);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(hc->runs(), 0);
    EXPECT_EQ(hc->erases(), 0);
    EXPECT_EQ(hc->bytesProgrammed(), 0);
    EXPECT_EQ(ChipImage(), onChip);
    EXPECT_EQ(hc->flbpr(), c.flbpr);

    ErrorFlag = 0;
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    FreeScale1->ReadRom();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(FreeScale1->StatusText(), "OK");
    EXPECT_EQ(BufferCopy(0, c.bytes), onChip);
    FreeScale1->EditSecurity->setText(mcu_other::kHc908SecurityDefault);
    Unseat();
    DeleteWindows();
  }
}

TEST_F(Hc908Window, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void(Hc908Window&)> fault;
    const char* status;
    const char* message;
  };
  const Case cases[] = {
      {"not blank at the last byte", "MC68HC908QT4", [](Hc908Window& t) { t.hc->setFlash(0xFFFF, 0xFE); },
       text::kNotBlank, ""},
      {"verify: bit 7 of the main flash's last byte stuck at 1", "MC68HC908QT4",
       [](Hc908Window& t) { t.hc->stickBits(0, 4095, 0x80, 1); }, text::kVerifyFailed, ""},
      {"wrong security bytes", "MC68HC908QT4",
       [](Hc908Window& t) {
         for (uint16_t a = 0xFFF6; a <= 0xFFFD; ++a) t.hc->setFlash(a, 0x11);
       },
       text::kSecurityFailed, ""},
      {"no chip", "MC68HC908QT4", [](Hc908Window& t) { t.Unseat(); }, text::kCommFailed, ""},
      {"over-current", "MC68HC908QT4", [](Hc908Window& t) { t.hc->setShorted(true); }, "", "超过了限制的电流"},
      {"link failure", "MC68HC908QT4", [](Hc908Window& t) { t.p().faults().failNextReads = 1; }, "", "Read USB bad!"},
      {"no \"len=\"", "MC68HC908QT4 NO LEN", [](Hc908Window&) {}, kNoLen.c_str(), ""},
      {"\"len=\" beyond the part", "MC68HC908QT4 LONG", [](Hc908Window&) {}, text::kLenBeyondChip, ""},
      {"security bytes not eight hex bytes", "MC68HC908QT4",
       [](Hc908Window&) { FreeScale1->EditSecurity->setText("FF FF FF FF FF FF FF"); }, text::kSecurityMalformed, ""},
      {"no hex window", "MC68HC908QT4", [](Hc908Window&) { CloseBufferWindows(); }, text::kNoHexWindow, ""},
      {"a JL8 with blocks protected", "MC68HC908JL8", [](Hc908Window& t) { t.hc->setFlbpr(0xFE); }, text::kBlockProtected,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool jl8 = std::string(c.model) == "MC68HC908JL8";
    SeatHc908(jl8 ? "MC68HC908JL8" : "MC68HC908QT4");
    Choose("FREESCALE", c.model);
    LoadHex(jl8 ? kJl8Bytes : kQt4Bytes, 9);
    DataBuffer[4095] &= 0x7F;
    c.fault(*this);
    dialogs.clear();
    const int before = Passes();
    FreeScale1->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_NE(FreeScale1->StatusText(), "正常结束");
    if (*c.status) {
      EXPECT_EQ(FreeScale1->StatusText(), c.status);
    }
    if (*c.message) {
      EXPECT_TRUE(dialogs.saw(c.message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
    }
    EXPECT_TRUE(SuppliesOff());
    p().faults().failNextReads = 0;
    if (hc && chip) hc->setShorted(false);
    p().setOverCurrent(false);
    p().clearViolations();
    if (!FileWin) MainForm->FileNew();
    DeleteWindows();
  }
}

}  // namespace hc908_window
}  // namespace
