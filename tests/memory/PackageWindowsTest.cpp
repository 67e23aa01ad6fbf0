// The package-image windows (TP29f640x, TF640x, Ti27cx, TMx29x161x1,
// THn29w25611x) end to end on strict chips: a HEX file programmed through
// Auto and read back (word layouts against srec_cat's -split), every
// failure without a pass and with the supplies off, the refusals before
// anything reaches the chip, erases polled to the part's maximum, mass
// production stamping every chip, and the window's own mended faults.
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <array>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "families/common/KeyTexts.h"
#include "families/common/Operation.h"
#include "families/common/ReadBack.h"
#include "PackageBench.h"
#include "support/LongTransfers.h"
#include "families/common/RangeField.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/PackageEngine.h"
#include "link/ContactOptions.h"
#include "platform/ui/Dialogs.h"
#include "support/OverCurrentTrips.h"

namespace {
namespace package_windows {

using pkgtest::Bench;
namespace op = family::op;

class PackageWindows : public Bench {};

struct WindowCase {
  const char* part;
  const char* model;  // "<maker> <model>" of the bench's list
  bool wordWide;
};

const WindowCase kWindows[] = {
    {"AM29LV160DT", "AMD AM29LV160DT", true},   // TP29f640x, 16-bit row
    {"AM29F080B", "AMD AM29F080B", false},      // TP29f640x, 8-bit row
    {"28F800C3B", "INTEL 28F800C3B", true},     // TF640x
    {"AT27C4096", "ATMEL AT27C4096", true},     // Ti27cx
    {"MX29F1610A", "MXIC MX29F1610A", true},    // TMx29x161x1 (byte mode)
    {"AM29LV400BT", "AMD AM29LV400BT", true},   // THn29w25611x, "pkg=4802"
};

// The third range field for `bytes` bytes from 0: the device end, or the
// length as the last offset.
void FirstBytes(TProfiledWindow* w, uint32_t bytes) {
  char third[16];
  std::snprintf(third, sizeof third, "%x", bytes - 1);
  Bench::Range(w, "0", "0", third);
}

// The bytes srec_cat's -split filter takes from a binary file: every
// `modulus`-th byte from `offset`. Empty when srec_cat is missing.
std::vector<uint8_t> SrecSplit(const std::string& dir, const std::string& bin, int modulus, int offset) {
  const QString srec = QStandardPaths::findExecutable("srec_cat");
  if (srec.isEmpty()) return {};
  const std::string out = dir + "/lane" + std::to_string(offset) + ".bin";
  QProcess p;
  p.start(srec, {QString::fromStdString(bin), "-binary", "-split", QString::number(modulus), QString::number(offset),
                 "-o", QString::fromStdString(out), "-binary"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  std::ifstream in(out, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- End to end --------------------------------------------------------------------

TEST_F(PackageWindows, EachWindowProgramsAHexFileAndReadGivesItBack) {
  constexpr uint32_t kBytes = 0x10000;
  for (const WindowCase& c : kWindows) {
    SCOPED_TRACE(c.part);
    const std::vector<uint8_t> file = LoadHex(kBytes, 17);
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    FirstBytes(w, kBytes);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    // The two windows with a device end tell the time the pass took.
    const std::string cls = w->profile().windowClass;
    const std::string done = cls == "TP29f640x" ? "正常结束，    用时" : cls == "TF640x" ? "正常结束,  用时" : "正常结束";
    EXPECT_EQ(w->StatusText().substr(0, done.size()), done);
    if (done.size() > std::string("正常结束").size()) {
      EXPECT_NE(w->StatusText().find("秒"), std::string::npos) << w->StatusText();
    } else {
      EXPECT_EQ(w->StatusText(), done);
    }
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(ChipBytes(0, kBytes), file);
    EXPECT_EQ(Chip()->array()[kBytes], 0xFF) << "nothing past the range";
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(std::vector<uint8_t>(DataBuffer, DataBuffer + kBytes), file);
    EXPECT_TRUE(SuppliesOff());
    if (c.wordWide) {
      // The words' low and high bytes as srec_cat splits the read file.
      const std::string bin = dir.write("read.bin", std::string(DataBuffer, DataBuffer + kBytes));
      const std::vector<uint8_t> low = SrecSplit(dir.path(), bin, 2, 0), high = SrecSplit(dir.path(), bin, 2, 1);
      if (low.empty()) {
        ADD_FAILURE() << "srec_cat did not split the file";
      } else {
        const auto words = Chip()->memories()[0];
        ASSERT_EQ(low.size(), kBytes / 2);
        for (uint32_t k = 0; k < kBytes / 2; k += 0x777) {
          EXPECT_EQ(low[k], words.read(k) & 0xFF) << k;
          EXPECT_EQ(high[k], words.read(k) >> 8) << k;
        }
        EXPECT_EQ(high.back(), words.read(kBytes / 2 - 1) >> 8);
      }
    }
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// ---- Failures ----------------------------------------------------------------------

enum class Fault { NonBlank, VerifyMismatch, WrongId, BentPin, OverCurrent, LinkFailure };

TEST_F(PackageWindows, EveryFailureEndsWithoutAPassAndWithTheSuppliesOff) {
  struct IdCase {
    const WindowCase* window;
    const char* otherId;  // the listing with other codes
    int bentPin;          // a pin of the contact mask (the 3.3 V window has no contact check: its Vcc pin)
  };
  const IdCase cases[] = {
      {&kWindows[0], "AMD AM29LV160DT OTHER ID", 40},
      {&kWindows[2], "INTEL 28F800C3B OTHER ID", 40},  // the ID is the window's button only: no dialog
      {&kWindows[3], "ATMEL AT27C4096 BYTE3", 39},
      {&kWindows[4], "MXIC MX29F1610A OTHER ID", 40},
      {&kWindows[5], "AMD AM29LV400BT OTHER ID", 34},
  };
  constexpr uint32_t kBytes = 0x1000;
  for (const IdCase& c : cases) {
    for (Fault f : {Fault::NonBlank, Fault::VerifyMismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                    Fault::LinkFailure}) {
      SCOPED_TRACE(std::string(c.window->part) + " fault " + std::to_string(int(f)));
      LoadHex(kBytes, 5);
      sim::SeatOptions seat;
      if (f == Fault::BentPin) seat.bent = {c.bentPin};
      TProfiledWindow* w = Open(c.window->part, f == Fault::WrongId ? c.otherId : c.window->model, seat);
      ASSERT_NE(w, nullptr);
      FirstBytes(w, kBytes);
      const std::string cls = w->profile().windowClass;
      for (const auto& step : w->profile().autoSteps)  // the boxes as they start (the window is kept)
        if (QCheckBox* box = w->Find<QCheckBox>(step.boxName)) box->setChecked(step.ticked);
      expectedViolations.clear();
      dialogs.answers.clear();
      switch (f) {
        case Fault::NonBlank:
          Chip()->memories()[0].write(kBytes / (c.window->wordWide ? 2 : 1) - 1, 0x0000);
          if (cls != "Ti27cx") Tick(w, "CheckBox1", false);  // no erase: the blank check finds it
          break;
        case Fault::VerifyMismatch:
          Chip()->stickBits(0, 0x7FF / (c.window->wordWide ? 1 : 2), 0x8000, 1);  // bit 15 stays 1
          DataBuffer[0xFFF] &= 0x7F;
          break;
        case Fault::WrongId:
          dialogs.answers = {platform::Answer::No};
          Chip()->memories()[0].write(1, 0x1234);  // stays: no erase, no write
          break;
        case Fault::BentPin:
          break;
        case Fault::OverCurrent:
          p().setOverCurrent(true);
          break;
        case Fault::LinkFailure:
          p().faults().failNextReads = 1;
          break;
      }
      ErrorFlag = 0;
      const int passes = Passes();
      w->RunAutoChain();
      p().setOverCurrent(false);
      p().faults().failNextReads = 0;
      if (f == Fault::WrongId && cls == "TF640x") {
        EXPECT_EQ(ErrorFlag, 0) << "this window compares no ID: " << w->StatusText();
        EXPECT_EQ(Passes(), passes + 1);
      } else {
        EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
        EXPECT_EQ(Passes(), passes);
      }
      EXPECT_TRUE(SuppliesOff());
      if (f == Fault::WrongId && cls != "TF640x") {
        EXPECT_TRUE(dialogs.saw(cls == "THn29w25611x" ? "Type error" : "错误的型号")) << cls;
        EXPECT_EQ(Chip()->memories()[0].read(1), 0x1234u) << "answered No: the chip kept";
      }
      if (f == Fault::BentPin && cls == "THn29w25611x") expectedViolations = {"outside"};
      EXPECT_EQ(Unexpected(), std::vector<std::string>{});
      Unseat();
    }
  }
}

// An over-current at any rise of Vcc or Vpp (the blank check's second
// power-up, the 12 V of a write or an erase) refuses the operation, as the
// check after the power-up does: Auto goes on from no step after it.
TEST_F(PackageWindows, AnOverCurrentAtAnyRiseRefusesTheOperation) {
  struct Case {
    const WindowCase* window;
    family::OpId op;
  } cases[] = {{&kWindows[3], op::Blank}, {&kWindows[3], op::Write}, {&kWindows[2], op::Write}, {&kWindows[2], op::Erase}};
  LoadHex(0x400, 3);
  for (const Case& c : cases) {
    TProfiledWindow* w = Open(c.window->part, c.window->model);
    ASSERT_NE(w, nullptr);
    FirstBytes(w, 0x400);
    testsupport::ExpectEveryTripRefuses(*this, *w, c.op, [&] { Seat(c.window->part); });
  }
}

// ---- Refusals ----------------------------------------------------------------------

TEST_F(PackageWindows, RefusalsComeBeforeAnythingReachesTheChip) {
  struct Case {
    const char* part;
    const char* model;
    family::OpId op;
    std::function<void(TProfiledWindow*)> prepare;
    std::string status;
  };
  const auto field = [](const char* name, const char* text) {
    return [=](TProfiledWindow* w) { w->Find<QLineEdit>(name)->setText(text); };
  };
  namespace key_text = family::key_text;
  const Case cases[] = {
      // The keys the windows declare: refused at set-up, the key named.
      {"AM29LV160DT", "AMD AM29LV160DT NO MEM", op::Write, {}, key_text::Missing("mem=")},
      {"AM29LV160DT", "AMD AM29LV160DT NO MEM", op::Blank, {}, key_text::Missing("mem=")},
      {"AM29LV160DT", "AMD AM29LV160DT MEM9", op::Verify, {}, key_text::Outside("mem=", 9, 1, 7)},
      {"AM29LV160DT", "AMD AM29LV160DT NO VCC", op::Blank, {}, key_text::Missing("vcc=")},
      {"AM29LV160DT", "AMD AM29LV160DT MSK", op::Protect, {}, memory::text::kNoProtectionMethod},
      {"AM29LV160DT", "AMD AM29LV160DT MSK", op::Unprotect, {}, memory::text::kNoProtectionMethod},
      {"AM29LV160DT", "AMD AM29LV160DT MSK", memory::kOpWriteProtection, field("R4", ""),
       "R4 不是16进制数(0-ffff),操作取消!"},
      {"28F800C3B", "INTEL 28F800C3B", memory::kOpWriteProtection, field("R2", "xyz"),
       "R2 不是16进制数(0-ffff),操作取消!"},
      {"28F800C3B", "INTEL 28F800C3B", memory::kOpWriteProtection, field("R1", "12345"),
       "R1 不是16进制数(0-ffff),操作取消!"},
      // The DIP32 row of the large JEDEC window (AT29C040): no datasheet at
      // hand shows its boot-block lockout read.
      {"AM29F080B", "ATMEL AT29C040", op::Write, {}, memory::text::kBootLockoutUnknown},
      {"AM29F080B", "ATMEL AT29C040", op::Erase, {}, memory::text::kBootLockoutUnknown},
      {"MX29F1610A", "MXIC MX29F1610A NO RVC", op::Blank, {}, key_text::Missing("rvc=")},
      {"MX29F1610A", "MXIC MX29F1610A NO VCC", op::Erase, {}, key_text::Missing("vcc=")},
      {"AM29LV400BT", "AMD AM29LV400BT PKG", op::Write, {}, key_text::NotKnown("pkg=", 1234, "4801,4802,4803,4401,4402,4408,4096")},
      {"AM29LV400BT", "AMD AM29LV400BT WE0", op::Write, {}, key_text::NotForRow("we0=", 69)},
      {"AM29LV400BT", "AMD AM29LV400BT EPROM IMAGE", op::Erase, {}, key_text::NotForRow("we0=", 66)},
      {"AM29LV400BT", "AMD AM29LV400BT ERA", op::Erase, {}, "era=1: 没有这种擦除方式,操作取消!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " op " + std::to_string(c.op));
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    if (c.prepare) c.prepare(w);
    ErrorFlag = 0;
    w->Run(c.op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), c.status);
    EXPECT_EQ(Chip()->busWrites(), 0);
    EXPECT_EQ(p().supplies().vccPin, 0);
    Unseat();
  }
}

// The protect steps of Auto, ticked, end the chain: no pass, the chip untouched.
TEST_F(PackageWindows, TickedProtectionStepsEndAutoWithoutAPass) {
  TProfiledWindow* w = Open("AM29LV160DT", "AMD AM29LV160DT MSK");
  ASSERT_NE(w, nullptr);
  Tick(w, "CheckBox6", true);
  const int passes = Passes();
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(w->StatusText(), memory::text::kNoProtectionMethod);
  EXPECT_EQ(Chip()->busWrites(), 0);
}

// ---- Erase ----------------------------------------------------------------------------

// The erase polls the chip's status up to the part's datasheet maximum: a
// chip at its slowest passes, a chip that never ends fails after it with
// ErrorFlag 1.
TEST_F(PackageWindows, EraseIsPolledUpToThePartsMaximum) {
  struct Case {
    const WindowCase* window;
    double maxSeconds;  // the part's longest erase the window waits for
    std::function<void(sim::PackageChip&)> slowest;
  };
  const Case cases[] = {
      {&kWindows[0], 525,
       [](sim::PackageChip& c) { static_cast<sim::PackageFlash&>(c).chipEraseNs = 525000000000ull; }},
      {&kWindows[2], 5, [](sim::PackageChip& c) { static_cast<sim::IntelFlash&>(c).mainEraseNs = 5000000000ull; }},
      {&kWindows[4], 160,
       [](sim::PackageChip& c) { static_cast<sim::PackageFlash&>(c).chipEraseNs = 160000000000ull; }},
      {&kWindows[5], 165,
       [](sim::PackageChip& c) { static_cast<sim::PackageFlash&>(c).chipEraseNs = 165000000000ull; }},
  };
  for (const Case& c : cases) {
    for (bool hangs : {false, true}) {
      SCOPED_TRACE(std::string(c.window->part) + (hangs ? " never ends" : " at its maximum"));
      TProfiledWindow* w = Open(c.window->part, c.window->model);
      ASSERT_NE(w, nullptr);
      Chip()->memories()[0].write(0, 0);
      Chip()->memories()[0].write(Chip()->memories()[0].cells - 1, 0);
      if (hangs) {
        Chip()->setNeverFinishes(true);
        expectedViolations = {"Vcc removed while busy"};
      } else {
        c.slowest(*Chip());
      }
      const double started = p().clock().nowMs();
      w->Run(op::Erase);
      EXPECT_TRUE(SuppliesOff());
      if (hangs) {
        EXPECT_EQ(ErrorFlag, 1);
        EXPECT_EQ(w->StatusText(), memory::text::kEraseTimeout);
        EXPECT_GE(p().clock().nowMs() - started, c.maxSeconds * 1000);
      } else {
        EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
        EXPECT_EQ(Chip()->memories()[0].read(0) & 0xFF, 0xFFu);
        EXPECT_EQ(Chip()->memories()[0].read(Chip()->memories()[0].cells - 1) & 0xFF, 0xFFu);
      }
      EXPECT_EQ(Unexpected(), std::vector<std::string>{});
      expectedViolations.clear();
      Unseat();
    }
  }
}

// A link failure while the chip erases (a poll's reply lost, or every
// reply from then on, from the erase's first progress past its start:
// the chip erase's first poll step, the Intel erase's second block) ends
// the erase, and Vcc goes only once the chip has ended it: the chip logs
// no supply taken away in the middle (the bench fails any violation) and
// a chip erase leaves the chip erased.
TEST_F(PackageWindows, ALinkFailureWhileTheChipErasesWaitsForTheEraseBeforeVccGoes) {
  struct Case {
    const WindowCase* window;
    int lost;
  };
  const Case cases[] = {{&kWindows[1], 1}, {&kWindows[1], 1000000}, {&kWindows[2], 1},
                        {&kWindows[2], 1000000}, {&kWindows[4], 1}, {&kWindows[5], 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window->part) + " " + std::to_string(c.lost));
    TProfiledWindow* w = Open(c.window->part, c.window->model);
    ASSERT_NE(w, nullptr);
    Chip()->memories()[0].write(0, 0);
    // An Intel block erase as slow as the part allows: longer than the
    // programmer's wait for a lost reply.
    if (auto* intel = dynamic_cast<sim::IntelFlash*>(Chip())) intel->paramEraseNs = intel->mainEraseNs = 3000000000ull;
    bool fired = false;
    auto* bar = w->Find<QProgressBar>(w->profile().progressName);
    ASSERT_NE(bar, nullptr);
    const QMetaObject::Connection armed = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
      if (fired || v <= 0) return;
      fired = true;
      p().faults().failNextReads = c.lost;
    });
    ErrorFlag = 0;
    w->Run(op::Erase);
    QObject::disconnect(armed);
    p().faults().failNextReads = 0;
    EXPECT_TRUE(fired);
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Chip()->busyRemaining(p()), 0u);
    if (c.window != &kWindows[2]) EXPECT_EQ(Chip()->memories()[0].read(0) & 0xFF, 0xFFu);  // a chip erase
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// The Intel erase walks the parameter blocks at both ends and the main
// blocks between, below the chip's end; Lock reaches every block.
TEST_F(PackageWindows, IntelBlockWalksStayInsideTheChip) {
  TProfiledWindow* w = Open("28F800C3B", "INTEL 28F800C3B");
  ASSERT_NE(w, nullptr);
  auto* intel = chip.as<sim::IntelFlash>();
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  // 512 K words: eight 1000h steps, 8000h steps to 78000h, eight 1000h
  // steps to 7F000h; none at 80000h (it would erase block 0 again).
  EXPECT_EQ(intel->erases(), 8 + 14 + 8);
  w->Run(memory::kOpLockBlocks);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  for (size_t b = 0; b < intel->blocks().size(); ++b) EXPECT_GE(intel->lockDowns[b], 1) << "block " << b;
}

// Lock reads the lock state back: a chip whose blocks keep their state
// fails it with the shared text, the supplies off, also where only the top
// block did not take the lock-down.
TEST_F(PackageWindows, IntelLockThatDoesNotTakeFails) {
  for (bool lastOnly : {false, true}) {
    SCOPED_TRACE(lastOnly ? "the top block" : "every block");
    TProfiledWindow* w = Open("28F800C3B", "INTEL 28F800C3B");
    ASSERT_NE(w, nullptr);
    auto lock = Chip()->protection();
    ASSERT_TRUE(lock);
    if (lastOnly)
      for (uint32_t b = 0; b + 1 < lock->cells; ++b) lock->write(b, 3);  // locked down
    ASSERT_TRUE(Chip()->holdProtection());
    ErrorFlag = 0;
    w->Run(memory::kOpLockBlocks);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kProtectionNotTakenText);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// ---- Protection register ----------------------------------------------------------

TEST_F(PackageWindows, ProtectionWordsLandBeforeTheLock) {
  TProfiledWindow* w = Open("28F800C3B", "INTEL 28F800C3B");
  ASSERT_NE(w, nullptr);
  auto* intel = chip.as<sim::IntelFlash>();
  const char* values[] = {"1111", "2222", "3333", "4444"};
  for (int k = 0; k < 4; ++k) w->Find<QLineEdit>(memory::kProtectionFields[k])->setText(values[k]);
  Tick(w, "LockStatus", true);
  w->Run(memory::kOpWriteProtection);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "OK!");
  EXPECT_EQ(intel->protectionRegister[5], 0x1111);
  EXPECT_EQ(intel->protectionRegister[8], 0x4444);
  EXPECT_EQ(intel->protectionRegister[0] & 0x2, 0) << "the user words locked after them";
  w->Run(memory::kOpReadProtection);
  EXPECT_EQ(w->StatusText(), "fc,ff,34,12,78,56,bc,9a,f0,de,11,11,22,22,33,33,");
}

// The protection-register write reads the register back through the
// identifier: a chip whose user word keeps a bit at 1 where the field has
// a 0 (the high bit of the last word, the low bit of the first), or whose
// lock bit (bit 1 of word 80h) stays 1 after the user words took, fails
// the write with the shared text. Nothing erases the register: a user word
// that already holds a 0 where the field has a 1 (the high bit of the last
// word, a low bit of the first) is read first and refused, naming the
// field, before anything is programmed.
TEST_F(PackageWindows, AProtectionRegisterWriteThatDoesNotTakeFails) {
  struct Case {
    int word;            // the register word (85h..88h: 5..8; 80h: 0)
    uint16_t held;       // what it holds before (programming only clears bits)
    uint16_t stuckHigh;  // bits that stay 1 whatever the chip is told
    const char* refused;  // the field refused before the write (nullptr: the read-back fails)
  };
  for (const Case& c : {Case{8, 0x4444, 0, "R4"}, Case{5, 0x1100, 0, "R1"}, Case{8, 0xFFFF, 0x2000, nullptr},
                        Case{5, 0xFFFF, 0x0001, nullptr}, Case{0, 0xFFFE, 0x0002, nullptr}}) {
    SCOPED_TRACE(c.word);
    TProfiledWindow* w = Open("28F800C3B", "INTEL 28F800C3B");
    ASSERT_NE(w, nullptr);
    auto* intel = chip.as<sim::IntelFlash>();
    const char* values[] = {"1110", "2222", "3333", "c444"};
    for (int k = 0; k < 4; ++k) w->Find<QLineEdit>(memory::kProtectionFields[k])->setText(values[k]);
    Tick(w, "LockStatus", true);
    intel->protectionRegister[size_t(c.word)] = c.held;
    if (c.stuckHigh) intel->stickBits(1, uint32_t(c.word), c.stuckHigh, 1);  // memory 1: the protection register
    const std::array<uint16_t, 9> before = intel->protectionRegister;
    ErrorFlag = 0;
    w->Run(memory::kOpWriteProtection);
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    if (c.refused) {
      EXPECT_EQ(w->StatusText().rfind(std::string(c.refused) + ": " + family::kCellNotWritableText, 0), 0u)
          << w->StatusText();
      EXPECT_EQ(intel->protectionRegister, before) << "nothing programmed";
    } else {
      EXPECT_EQ(w->StatusText(), family::kProtectionNotTakenText);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// The large JEDEC window's protection-register write reads the register
// as its "读" reads it (autoselect, from 80h), on the word row and on the
// byte row (each user word from its two bytes): a part that keeps no such
// register (the Am29LV160D and Am29F080B datasheets give no C0h command;
// autoselect reads 00h there) can take none of it. Nothing erases the
// register, so the write reads it first and refuses, naming the last
// field (the only one with a bit to leave 1, its top bit), before a
// program command reaches the part, supplies off, where it said "OK!".
TEST_F(PackageWindows, TheLargeJedecProtectionRegisterWriteIsReadBack) {
  for (const auto& [part, model] : {std::pair{"AM29LV160DT", "AMD AM29LV160DT MSK"},
                                    std::pair{"AM29F080B", "AMD AM29F080B MSK"}}) {
    SCOPED_TRACE(model);
    TProfiledWindow* w = Open(part, model);
    ASSERT_NE(w, nullptr);
    const char* values[] = {"0000", "0000", "0000", "8000"};  // one bit left 1: the last word's top bit
    for (int k = 0; k < 4; ++k) w->Find<QLineEdit>(memory::kProtectionFields[k])->setText(values[k]);
    ErrorFlag = 0;
    w->Run(memory::kOpWriteProtection);
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(w->StatusText().rfind(std::string("R4: ") + family::kCellNotWritableText, 0), 0u) << w->StatusText();
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// ---- Page-program window's unprotect ------------------------------------------------

// The MX29F1610A's unprotect reads every sector's protection back as the
// write and the erase read it (silicon ID mode, Q0 at A1 = 1): an
// unprotected chip ends "OK", a chip whose last sector stays protected
// fails with the text, supplies off, where it said "OK". Its sequence
// reaches the chip as the first operation after the set-up: the row's
// ground selected, the last cycle strobed.
TEST_F(PackageWindows, TheMxUnprotectReadsTheSectorsBack) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "the last sector stays protected" : "an unprotected chip");
    TProfiledWindow* w = Open("MX29F1610A", "MXIC MX29F1610A");
    ASSERT_NE(w, nullptr);
    auto* flash = chip.as<sim::PackageFlash>();
    if (held) {
      flash->protectedSectors.back() = true;
      ASSERT_TRUE(Chip()->holdProtection());
    }
    ErrorFlag = 0;
    w->Run(op::Unprotect);
    EXPECT_EQ(ErrorFlag, held ? 1 : 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), held ? memory::text::kUnprotectNotTaken : "OK");
    EXPECT_GE(flash->commandWrites(), 6) << "the sequence reaches the chip (its ground selected)";
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// ---- Identification ---------------------------------------------------------------

// Each ID read keeps exactly the bytes its compare uses: the EPROM's two
// words (a differing byte 3 is a mismatch), the page-program flash's codes
// at byte addresses 0 and 2 (its own codes pass without a question).
TEST_F(PackageWindows, TheIdCompareUsesTheBytesJustRead) {
  struct Case {
    const char* part;
    const char* model;
    bool asks;
  };
  const Case cases[] = {
      {"AT27C4096", "ATMEL AT27C4096", false},
      {"AT27C4096", "ATMEL AT27C4096 BYTE3", true},
      {"MX29F1610A", "MXIC MX29F1610A", false},
      {"AM29LV160DT", "AMD AM29LV160DT", false},
      {"AM29LV160DT", "AMD AM29LV160DT OTHER ID", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    dialogs.clear();
    dialogs.answers = {platform::Answer::No};
    w->Run(op::Blank);
    EXPECT_EQ(!dialogs.shown.empty(), c.asks);
    EXPECT_EQ(ErrorFlag, c.asks ? 1 : 0) << w->StatusText();
    Unseat();
  }
}

// Auto asks the ID question once, before its chain: its steps make no
// contact check and no ID read of their own (a chip with other codes,
// answered Yes, is asked about once in a pass of four steps).
TEST_F(PackageWindows, AutoChecksContactAndIdOnceBeforeItsChain) {
  for (const char* model : {"AMD AM29LV160DT OTHER ID", "ATMEL AT27C4096 BYTE3", "MXIC MX29F1610A OTHER ID"}) {
    SCOPED_TRACE(model);
    const std::string part = std::string(model).find("AT27") != std::string::npos ? "AT27C4096"
                             : std::string(model).find("MX29") != std::string::npos ? "MX29F1610A"
                                                                                     : "AM29LV160DT";
    LoadHex(0x1000, 3);
    TProfiledWindow* w = Open(part, model);
    ASSERT_NE(w, nullptr);
    FirstBytes(w, 0x1000);
    for (const auto& step : w->profile().autoSteps)
      if (QCheckBox* box = w->Find<QCheckBox>(step.boxName)) box->setChecked(step.ticked);
    dialogs.clear();
    dialogs.answers = {platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes, platform::Answer::Yes};
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "one question a pass";
    // Outside Auto each operation checks again.
    dialogs.answers = {platform::Answer::Yes};
    w->Run(op::Verify);
    EXPECT_EQ(dialogs.shown.size(), 2u);
    Unseat();
  }
}

// The Intel window's erase reads the status in command mode (70h never
// strobed with the bus reading: the image logs it) and tests its error
// bits once the chip is ready: a locked block (the 28F800C3's blocks lock
// at power-up, and this device-list line's "oth=" unlocks none) fails the
// erase with the status shown, ErrorFlag 1, the supplies off, the block
// kept. With the unlock ("oth=6") every block erases, polled several times
// each.
TEST_F(PackageWindows, ALockedIntelBlockFailsTheEraseWithItsStatus) {
  TProfiledWindow* w = Open("28F800C3B", "INTEL 28F800C3B NO UNLOCK");
  ASSERT_NE(w, nullptr);
  Chip()->memories()[0].write(0, 0x0000);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "擦除出错! 状态=a2");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(Chip()->memories()[0].read(0), 0x0000u) << "the locked block kept";
  Unseat();

  w = Open("28F800C3B", "INTEL 28F800C3B");
  ASSERT_NE(w, nullptr);
  chip.as<sim::IntelFlash>()->mainEraseNs = 300000000;  // 300 ms: the poll's 70h goes out many times
  Chip()->memories()[0].write(Chip()->memories()[0].cells - 1, 0x0000);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip()->memories()[0].read(Chip()->memories()[0].cells - 1), 0xFFFFu);
  EXPECT_EQ(Unexpected(), std::vector<std::string>{}) << "no 70h strobed in read mode";
}

// An odd start on an 8-bit row: file start 1, device start 101h programs
// device bytes from 101h on and leaves 100h as it was.
TEST_F(PackageWindows, AnOddStartOnAnEightBitRowProgramsNothingBeforeIt) {
  LoadHex(0x400, 7);
  TProfiledWindow* w = Open("AM29F080B", "AMD AM29F080B");
  ASSERT_NE(w, nullptr);
  Range(w, "1", "101", "1ff");
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip()->array()[0x100], 0xFF) << "device byte 100h untouched";
  EXPECT_EQ(Chip()->array()[0x101], DataBuffer[1]);
  EXPECT_EQ(Chip()->array()[0x1FF], DataBuffer[0xFF]);
  EXPECT_EQ(Chip()->array()[0x200], 0xFF);
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
}

// The 16-bit EPROM window reads the whole chip from the device start: a
// file start too near the buffer's end is refused with the range text
// before any supply, and the buffer is left as it was.
TEST_F(PackageWindows, AWholeChipReadNearTheBufferEndIsRefusedBeforeAnySupply) {
  TProfiledWindow* w = Open("AT27C4096", "ATMEL AT27C4096");
  ASSERT_NE(w, nullptr);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x5A);
  Range(w, "ff8000", "0", "fff");
  const uint64_t writes = p().counters().writeTransfers;
  w->Run(op::Read);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), family::kRangeOutsideBufferText);
  EXPECT_EQ(p().counters().writeTransfers, writes) << "nothing sent";
  EXPECT_EQ(DataBuffer[0xFF8000], 0x5A);
  EXPECT_EQ(DataBuffer[DataBufferLastIndex], 0x5A);
}

// The 3.3 V window: the erase counts its seconds begun in the address field
// ("1 Sec" for the first ten 100 ms steps, "2 Sec" for the next ten ...),
// and the group of the 12 V unprotect box is hidden for a row without a
// 12 V pin.
TEST_F(PackageWindows, TheHn29EraseCountsSecondsAndHidesTheUnprotectGroupWithoutA12VPin) {
  TProfiledWindow* w = Open("AM29LV400BT", "AMD AM29LV400BT");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->Find<QWidget>("GroupBox2"), nullptr);
  EXPECT_TRUE(w->Find<QWidget>("GroupBox2")->isHidden());
  ASSERT_NE(w->Find<QCheckBox>("CheckBox5"), nullptr);
  EXPECT_FALSE(w->Find<QCheckBox>("CheckBox5")->isVisibleTo(w));
  static_cast<sim::PackageFlash&>(*Chip()).chipEraseNs = 2500000000ull;  // 25 steps of 100 ms
  std::vector<std::string> shown;
  auto* field = w->Find<QLineEdit>("Edit6");
  ASSERT_NE(field, nullptr);
  QObject::connect(field, &QLineEdit::textChanged, [&](const QString& t) {
    if (t.endsWith(" Sec") && (shown.empty() || shown.back() != t.toStdString())) shown.push_back(t.toStdString());
  });
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(shown, (std::vector<std::string>{"1 Sec", "2 Sec", "3 Sec"}));
  EXPECT_EQ(field->text().toStdString(), "3 Sec");
  EXPECT_TRUE(SuppliesOff());
}

// ---- Sector protection ------------------------------------------------------------

// One protected sector, an 8 KB one of the boot block where the part has
// them (a walk in 16 KB or 64 KB steps would miss it), or the chip's last:
// the write into it and the chip erase are refused with their texts before
// any program or erase command reaches the chip, which keeps its bytes.
TEST_F(PackageWindows, AProtectedSectorRefusesTheWriteAndTheEraseBeforeTheChipChanges) {
  struct Case {
    const char* part;
    const char* model;
    uint32_t sector;  // byte address of the protected sector
    const char* file;
    const char* device;
    const char* third;  // the device end (large JEDEC window) or the length
  };
  const Case cases[] = {
      {"AM29LV160DT", "AMD AM29LV160DT", 0x1FA000, "0", "1fa000", "1fa0ff"},
      {"AM29F080B", "AMD AM29F080B", 0xF0000, "0", "ff000", "ff0ff"},
      {"MX29F1610A", "MXIC MX29F1610A", 0x1E0000, "0", "1ff000", "ff"},
      {"AM29LV400BT", "AMD AM29LV400BT", 0x7A000, "0", "7a000", "ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    LoadHex(0x100, 3);
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    auto* flash = chip.as<sim::PackageFlash>();
    flash->protectedSectors[flash->sectorOf(c.sector)] = true;
    const std::vector<uint8_t> before = Chip()->array();
    Range(w, c.file, c.device, c.third);
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), memory::text::kSectorsWriteProtected);
    EXPECT_TRUE(SuppliesOff());
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), memory::text::kLockedBlockStays);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(flash->programs(), 0);
    EXPECT_EQ(flash->chipErases(), 0);
    EXPECT_TRUE(Chip()->array() == before);
    Unseat();
  }
}

// With 12 V on RESET# (临时解保护, ticked by default where the row shows
// it) a protected sector programs, so the write runs; the chip erase
// erases it too, but the sector stays protected once the 12 V is gone:
// the erase says so instead of OK.
TEST_F(PackageWindows, UnderTheTemporaryUnprotectTheWriteTakesAndTheEraseSaysTheSectorsStayProtected) {
  LoadHex(0x100, 5);
  TProfiledWindow* w = Open("AM29LV160DT", "AMD AM29LV160DT MSK");
  ASSERT_NE(w, nullptr);
  auto* flash = chip.as<sim::PackageFlash>();
  const size_t last = flash->protectedSectors.size() - 1;
  flash->protectedSectors[last] = true;
  Range(w, "0", "1fff00", "1fffff");
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip()->array()[0x1FFFFF], DataBuffer[0xFF]);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), memory::text::kErasedStillProtected);
  EXPECT_EQ(Chip()->array()[0x1FFFFF], 0xFF) << "erased under the 12 V";
  EXPECT_TRUE(flash->protectedSectors[last]);
  EXPECT_TRUE(SuppliesOff());
}

// ---- Write timing -----------------------------------------------------------------

// A long "ptw=" pause fills the queue by flushes, never past its end.
TEST_F(PackageWindows, ALongProgramPauseNeverOverrunsTheQueue) {
  const std::vector<uint8_t> file = LoadHex(0x400, 9);
  TProfiledWindow* w = Open("AM29LV160DT", "AMD AM29LV160DT PTW");
  ASSERT_NE(w, nullptr);
  FirstBytes(w, 0x400);
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_FALSE(dialogs.saw("usb buffer fill"));
  EXPECT_EQ(ChipBytes(0, 0x400), file);
}

// The EPROM pulse is the device list's length times the multiplier, kept
// inside the AT27C4096's 47.5 to 52.5 us: without "dly=", and with a length
// that would give 40 ms, every word takes one good pulse.
TEST_F(PackageWindows, TheEpromPulseStaysInsideThePartsWindow) {
  for (const char* model : {"ATMEL AT27C4096 NO DLY", "ATMEL AT27C4096 LONG DLY"}) {
    SCOPED_TRACE(model);
    const std::vector<uint8_t> file = LoadHex(0x1000, 3);
    TProfiledWindow* w = Open("AT27C4096", model);
    ASSERT_NE(w, nullptr);
    w->Find<QComboBox>("ComboBox1")->setCurrentIndex(2);  // "4 倍"
    FirstBytes(w, 0x1000);
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(chip.as<sim::WordEprom>()->goodPulses(), 0x800);
    EXPECT_EQ(ChipBytes(0, 0x1000), file);
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// The M27C160, M27C322 and M27V320 rows keep the device list's pulse whole
// (their rows bound it only from below): "dly=" 20000 in the 4 times
// setting is 0.8 s a word, one pulse longer than the queue holds and than
// half the link's time-out ("usb buffer fill!" before). The pulses go in
// transfers the link waits for, and every word still gets its whole pulse
// (the programmer runs every 10 us step of it). No chip is seated: the
// simulator has no model of these parts; what counts is what the link
// carries. (Shorter pulses stay inside the time-out: the queue, full at
// 655 ms of 10 us steps, goes out first.)
const char* kLongPulseList =
    "EPR ST M27C160 DLY20000,I27CX 1 mem=6 vcc=6500 dly=20000\n"
    "EPR ST M27C322 DLY20000,I27CX 6 mem=7 vcc=6500 dly=20000\n"
    "EPR ST M27V320 DLY20000,I27CX 7 mem=7 vcc=6500 dly=20000\n";

class LongEpromPulses : public Bench {
 public:
  LongEpromPulses() : Bench(kLongPulseList) {}
};

TEST_F(LongEpromPulses, ALongPulseGoesInTransfersTheLinkWaitsForAndStaysWhole) {
  constexpr uint32_t kBytes = 8;       // four words
  constexpr uint64_t kSteps = 80000;   // 10 us steps of one word's pulse
  std::istringstream list(kLongPulseList);
  for (std::string line; std::getline(list, line);) {
    SCOPED_TRACE(line);
    Setting1->CheckBox4->setChecked(false);  // no chip to check the contacts of
    LoadHex(kBytes, 5);
    TProfiledWindow* w = dynamic_cast<TProfiledWindow*>(Choose(line));
    ASSERT_NE(w, nullptr);
    w->Find<QComboBox>("ComboBox1")->setCurrentIndex(2);  // "4 倍"
    FirstBytes(w, kBytes);
    p().resetCounters();
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    testsupport::ExpectNoLongTransfers(p());
    EXPECT_GE(p().counters().commands, kBytes / 2 * kSteps);
    p().clearLongTransfers();
    ErrorFlag = 0;
  }
}

// ---- Mass production -------------------------------------------------------------

TEST_F(PackageWindows, MassProductionCountsAndStampsEveryChip) {
  Setting1->CheckBox1->setChecked(true);  // serial stamping
  LoadHex(0x1000, 11);
  TProfiledWindow* w = Open("AM29F080B", "AMD AM29F080B");
  ASSERT_NE(w, nullptr);
  FirstBytes(w, 0x1000);
  std::vector<std::string> serials;
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    serials.push_back(Setting1->Edit2->text().toStdString());
    if (++waits == 3) return 0;
    Seat("AM29F080B");
    return 1;
  });
  Setting1->CheckBox3->setChecked(true);
  const int passes = Passes();
  w->RunAutoChain();
  Setting1->CheckBox3->setChecked(false);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(Passes(), passes + 3);
  ASSERT_EQ(serials.size(), 3u);
  EXPECT_NE(serials[0], serials[1]);
  EXPECT_NE(serials[1], serials[2]);
}

}  // namespace package_windows
}  // namespace
