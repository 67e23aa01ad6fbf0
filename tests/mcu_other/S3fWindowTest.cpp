// The S3F serial-flash window end to end on simulated flash chips, strict:
// Auto erases, blank-checks, writes, verifies and protects every package;
// Read of an unprotected chip gives the data back; each protection is its
// own power cycle; mass production counts every chip; every failure stops
// without a pass and with the supplies off. Samsung's serial programming
// guide is not public: the chips' transfer conditions, commands
// and times are the ones the window drives, and the tests that rest on
// them say so.
#include <QCheckBox>
#include <QPushButton>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "families/common/KeyTexts.h"
#include "SonixBench.h"
#include "app/ui/Setting.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/FileW.h"
#include "families/common/ui/FamilyWindow.h"
#include "families/mcu_other/SonixTexts.h"
#include "link/ContactOptions.h"
#include "link/ui/ShowBadPinNum.h"
#include "sim/S3fChip.h"

namespace {
namespace s3f_window {

using sonixtest::Bench;
namespace text = mcu_other::sonix_text;

class S3fWindow : public Bench {
 public:
  sim::S3fChip* SeatS3f(const char* part, sim::SeatOptions options = {}) {
    s3f = Seat<sim::S3fChip>(part, std::move(options));
    return s3f;
  }
  std::vector<uint8_t> ChipBytes() const {
    std::vector<uint8_t> b(static_cast<size_t>(s3f->part().bytes));
    for (size_t a = 0; a < b.size(); ++a) b[a] = s3f->byte(int(a));
    return b;
  }
  // Protections off in the window: Auto leaves the chip readable.
  static void NoProtections() {
    for (QCheckBox* box : {Samsug3x->CheckBox1, Samsug3x->CheckBox2, Samsug3x->CheckBox3}) box->setChecked(false);
  }

  sim::S3fChip* s3f = nullptr;
};

// The set-up's refusal of a line without "len=".
const std::string kNoLen = family::key_text::Missing("len=");

TEST_F(S3fWindow, AutoErasesWritesVerifiesAndProtectsEveryPackageAsTheWindowDrivesIt) {
  const struct {
    const char* part;
    std::vector<std::array<int, 4>> placement;
  } cases[] = {
      {"S3F9454", {}},
      {"S3F9444", {{11, 16, 0, 0}}},
      {"S3F94C4", {{11, 8, 0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    SeatS3f(c.part);
    for (int a = 0; a < 4096; a += 97) s3f->setByte(a, uint8_t(a));  // an old program: Auto erases it
    std::vector<std::array<int, 4>> drawn;
    family::Host host = family::CurrentHost();
    family::Host spy = host;
    spy.showSocket = [&](int row, int pins, int c3, int end) { drawn.push_back({row, pins, c3, end}); };
    family::SetHost(spy);
    Choose("SAMSUNG", c.part);
    family::SetHost(host);
    ASSERT_NE(Samsug3x, nullptr);
    Samsug3x->Find<QCheckBox>("CheckBoxProtect")->setChecked(true);  // unticked unless asked for
    EXPECT_EQ(drawn, c.placement);
    EXPECT_EQ(FileWin->EndAddress, 0xFFF);
    const std::vector<uint8_t> file = LoadBin(4096, 2);
    const int before = Passes();
    Samsug3x->Button1Click();
    EXPECT_EQ(Samsug3x->StatusText(), "正常结束");
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    EXPECT_EQ(ChipBytes(), file);
    EXPECT_EQ(s3f->erases(), 1);
    // Every protection in the boxes' order, each its own power cycle.
    EXPECT_EQ(s3f->protections(), (std::vector<uint8_t>{0x3F, 0x3E, 0x3D}));
    // Erase, blank check, write and its read-back, verify; three protections.
    EXPECT_EQ(s3f->entries(), 5 + 3);
    EXPECT_TRUE(s3f->readProtected() && s3f->writeProtected() && s3f->lcdProtected());
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    Unseat();
  }
}

TEST_F(S3fWindow, ReadOfAnUnprotectedChipGivesItsBytesBackAndAReadProtectedOneItsProtectedValue) {
  SeatS3f("S3F9454");
  Choose("SAMSUNG", "S3F9454");
  const std::vector<uint8_t> file = LoadBin(4096, 4);
  NoProtections();
  Samsug3x->Button1Click();
  EXPECT_EQ(Samsug3x->StatusText(), "正常结束");
  EXPECT_TRUE(s3f->protections().empty());
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  Samsug3x->ReadRom();
  EXPECT_EQ(Samsug3x->StatusText(), "OK");
  EXPECT_EQ(BufferCopy(0, 4096), file);
  EXPECT_EQ(DataBuffer[4096], 0x00) << "nothing past the chip";
  // Only "禁止读(加密)": reads give the protected value from then on.
  Samsug3x->CheckBox1->setChecked(true);
  Samsug3x->ProtectClick();
  EXPECT_EQ(Samsug3x->StatusText(), text::kProtectOk);
  EXPECT_EQ(s3f->protections(), std::vector<uint8_t>{0x3F});
  Samsug3x->ReadRom();
  EXPECT_EQ(BufferCopy(0, 4096), std::vector<uint8_t>(4096, 0x00));
  EXPECT_TRUE(SuppliesOff());
}

// No S3F document names a reset pin, so the part runs its program from
// VDD's rise until TEST is at its programming level, and again from TEST's
// fall at the power-down until VDD goes: no driver may hold any of its
// ports meanwhile (the power-on defaults hold them low), in Read and in
// Auto, on each package.
TEST_F(S3fWindow, NoPortIsDrivenWhileThePartRunsOutsideToolMode) {
  // Socket pins the part's ports sit on while VDD (30) is on and TEST (14)
  // is below 10.5 V.
  class RunWatch : public sim::SocketDevice {
   public:
    explicit RunWatch(uint64_t ports) : ports_(ports) {}
    void pinDriven(sim::Programmer& p, int, int) override { look(p); }
    void suppliesChanged(sim::Programmer& p) override { look(p); }
    // The pins driven for any time (several events of one instant are none).
    std::set<int> driven;

   private:
    void look(sim::Programmer& p) {
      const sim::Supplies& s = p.supplies();
      const bool vdd = (s.vccPin & 0x7F) == 30 && s.vccLevel > 0;
      const bool test = (s.vppPin & 0x7F) == 14 && s.vppLevel >= 105;
      const uint64_t now = p.clock().nowNs();
      for (int pin = 1; pin <= 48; ++pin) {
        if (((ports_ >> (pin - 1)) & 1) == 0) continue;
        const bool on = vdd && !test && p.drivenLevel(pin) != -1;
        if (on && !since_[pin]) since_[pin] = now;
        if (!on && since_[pin]) {
          if (now > *since_[pin]) driven.insert(pin);
          since_[pin].reset();
        }
      }
    }
    uint64_t ports_;
    std::array<std::optional<uint64_t>, 49> since_{};
  };
  for (const auto& [part, first, last] : {std::tuple{"S3F9454", 11, 30}, std::tuple{"S3F94C4", 11, 14}}) {
    SCOPED_TRACE(part);
    SeatS3f(part);
    // The 8-pin part: pins 1-4 at socket pins 11-14, pins 5-8 at 27-30.
    uint64_t ports = 0;
    for (int pin = first; pin <= last; ++pin) ports |= uint64_t(1) << (pin - 1);
    if (std::string(part) == "S3F94C4") ports |= uint64_t(0xF) << 26;
    ports &= ~((uint64_t(1) << 10) | (uint64_t(1) << 13) | (uint64_t(1) << 29));  // VSS 11, TEST 14, VDD 30
    auto watch = std::make_shared<RunWatch>(ports);
    p().addDevice(watch);
    Choose("SAMSUNG", part);
    LoadBin(4096, 4);
    NoProtections();
    Samsug3x->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << Samsug3x->StatusText();
    Samsug3x->ReadRom();
    EXPECT_EQ(ErrorFlag, 0) << Samsug3x->StatusText();
    EXPECT_EQ(watch->driven, std::set<int>{});
  }
}

// Erase says "擦除 OK" without a read-back; Protect with
// no box ticked only shows its texts; only "LCD保护" sends 3Dh alone.
TEST_F(S3fWindow, EraseAndProtectKeepTheirTextsAndPowerCyclesAsTheWindowDrivesThem) {
  SeatS3f("S3F9454");
  Choose("SAMSUNG", "S3F9454");
  s3f->setByte(0xFFF, 0x12);
  Samsug3x->EraseClick();
  EXPECT_EQ(Samsug3x->StatusText(), text::kEraseOk);
  EXPECT_EQ(s3f->byte(0xFFF), 0xFF);
  NoProtections();
  const int entries = s3f->entries();
  Samsug3x->ProtectClick();
  EXPECT_EQ(Samsug3x->StatusText(), text::kProtectOk);
  EXPECT_EQ(s3f->entries(), entries);
  Samsug3x->CheckBox3->setChecked(true);
  Samsug3x->ProtectClick();
  EXPECT_EQ(s3f->protections(), std::vector<uint8_t>{0x3D});
  EXPECT_EQ(s3f->entries(), entries + 1);
  EXPECT_TRUE(SuppliesOff());
}

// Write makes its own contact check before the entry's: bad pins the user
// ignores are shown twice (Blank asks once).
TEST_F(S3fWindow, WriteChecksTheContactTwice) {
  SeatS3f("S3F9454", {.bent = {20}});  // chip pin 10, which programming does not use
  Choose("SAMSUNG", "S3F9454");
  const std::vector<uint8_t> file = LoadBin(4096, 3);
  int asked = 0;
  dialogs.onModal = [&](QDialog& d) {
    ++asked;
    EXPECT_TRUE(SuppliesOff());
    dynamic_cast<TShowBadPin&>(d).Button2->click();  // ignore
    return 1;
  };
  Samsug3x->BlankClick();
  EXPECT_EQ(asked, 1);
  Samsug3x->WriteClick();
  EXPECT_EQ(asked, 3);
  dialogs.onModal = nullptr;
  EXPECT_EQ(Samsug3x->StatusText(), "OK");
  EXPECT_EQ(ChipBytes(), file);
}

TEST_F(S3fWindow, MassProductionOverThreeChipsCountsThreePasses) {
  SeatS3f("S3F94C4");
  Choose("SAMSUNG", "S3F94C4");
  LoadBin(4096, 7);
  // Each chip is counted by its protection: Auto's protect step ticked
  // (the window leaves it unticked, its protection cannot be read back).
  Samsug3x->Find<QCheckBox>("CheckBoxProtect")->setChecked(true);
  Setting1->CheckBox3->setChecked(true);
  std::vector<sim::S3fChip*> done;
  std::vector<std::shared_ptr<sim::ChipModel>> kept;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    if (s3f && !s3f->protections().empty()) done.push_back(s3f);
    if (done.size() == 3 || kept.size() > 5) return 0;  // a chip left unprotected ends the loop
    kept.push_back(chip);
    SeatS3f("S3F94C4");
    return 1;
  });
  const int before = Passes();
  Samsug3x->Button1Click();
  lnk::SetMassProductionWait(nullptr);
  Setting1->CheckBox3->setChecked(false);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(Passes(), before + 3);
  for (sim::S3fChip* c : done) EXPECT_EQ(c->byte(0xFFF), DataBuffer[0xFFF]);
}

// Write alone reads the chip back from a new entry: a write-protected part
// (it keeps its erased bytes), a read-protected one (it reads as 00h, the
// simulator's stand-in for what the part gives) and a bit of the last byte
// that does not take each fail the write, never "OK".
TEST_F(S3fWindow, WriteReadsBackAndFailsAProtectedPartOrALastByteThatDidNotTake) {
  const struct {
    const char* name;
    std::function<void(sim::S3fChip&)> fault;
  } cases[] = {
      {"write protection", [](sim::S3fChip& c) { c.protection()->write(0, 0b010); }},
      {"read protection", [](sim::S3fChip& c) { c.protection()->write(0, 0b001); }},
      {"bit 7 of the last byte stuck at 1", [](sim::S3fChip& c) { c.stickBits(0, 0xFFF, 0x80, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SeatS3f("S3F9454");
    Choose("SAMSUNG", "S3F9454");
    LoadBin(4096, 5);
    DataBuffer[0xFFF] &= 0x7F;
    c.fault(*s3f);
    ErrorFlag = 0;
    Samsug3x->WriteClick();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Samsug3x->StatusText(), text::kVerifyFailed);
    EXPECT_TRUE(SuppliesOff());
    DeleteWindows();
  }
}

TEST_F(S3fWindow, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void(S3fWindow&)> fault;
    const char* status;
    const char* message;
  };
  const Case cases[] = {
      {"not blank at the last byte (no erase)", "S3F9454",
       [](S3fWindow& t) {
         Samsug3x->CheckBoxErase->setChecked(false);
         t.s3f->setByte(0xFFF, 0xFE);
       },
       text::kNotBlank, ""},
      {"verify: bit 7 of the last byte stuck at 1", "S3F9454",
       [](S3fWindow& t) { t.s3f->stickBits(0, 0xFFF, 0x80, 1); }, text::kVerifyFailed, ""},
      {"bent pin", "S3F94C4", [](S3fWindow& t) { t.SeatS3f("S3F94C4", {.bent = {28}}); }, "", ""},
      {"over-current", "S3F9444", [](S3fWindow& t) { t.s3f->setShorted(true); }, "", "超过了限制的电流"},
      {"link failure", "S3F9454", [](S3fWindow& t) { t.p().faults().failNextReads = 1; }, "", "Read USB bad!"},
      {"no \"len=\"", "S3F9454 NO LEN", [](S3fWindow&) {}, kNoLen.c_str(), ""},
      {"no hex window", "S3F9454", [](S3fWindow&) { CloseBufferWindows(); }, text::kNoHexWindow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* part = std::string(c.model).rfind("S3F9454", 0) == 0 ? "S3F9454" : c.model;
    SeatS3f(part);
    Choose("SAMSUNG", c.model);
    LoadBin(4096, 9);
    DataBuffer[0xFFF] &= 0x7F;
    c.fault(*this);
    dialogs.clear();
    const int before = Passes();
    Samsug3x->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_NE(Samsug3x->StatusText(), "正常结束");
    if (*c.status) {
      EXPECT_EQ(Samsug3x->StatusText(), c.status);
    }
    if (*c.message) {
      EXPECT_TRUE(dialogs.saw(c.message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(s3f->protections().empty()) << "nothing protected after a failure";
    p().faults().failNextReads = 0;
    s3f->setShorted(false);
    p().setOverCurrent(false);
    p().clearViolations();
    if (!FileWin) MainForm->FileNew();
    DeleteWindows();
  }
}

// A link failure in the middle of a read stream finds the part sending on
// SDAT (a blank part's 1s): the power-down's first line moves let go of it,
// and nothing holds it against the part until VDD has gone, while the read
// line, let go of with the other ports, is pulled high again with the part
// still in tool mode. The failed transfer a block's request, then its reply.
TEST_F(S3fWindow, ALinkFailureInTheMiddleOfAReadStreamHoldsNoDriverAgainstThePart) {
  for (uint64_t transfer : {100, 101}) {
    SCOPED_TRACE(transfer);
    SeatS3f("S3F9444");
    Choose("SAMSUNG", "S3F9444");
    p().clearContentions();
    p().faults().failTransferAfterRises = 2;  // counted from TEST's rise
    p().faults().failTransfer = transfer;
    Samsug3x->ReadRom();
    EXPECT_EQ(p().faults().failTransfer, 0u) << "the failure came";
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(SuppliesOff());
    std::vector<std::string> fights;
    for (const std::string& c : p().contentions())
      if (c.find("outside its programming mode") == std::string::npos) fights.push_back(c);
    EXPECT_EQ(fights, std::vector<std::string>{});
    p().faults().failTransfer = 0;
    p().faults().failTransferAfterRises = 0;
    p().clearViolations();
    DeleteWindows();
  }
}

}  // namespace s3f_window
}  // namespace

