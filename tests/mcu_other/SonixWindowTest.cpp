// The Sonix serial-flash window end to end on simulated chips, strict: Auto
// blank-checks, writes and verifies, the flash holds the buffer with its
// protection bit, Read gives it back, Read ID shows the chip's word; a
// protected part is verified before its protection bit goes in; mass
// production counts every chip; every
// failure stops without a pass and with the supplies off. Sonix publishes
// no programming guide: the chips' key, frames and strobe are the
// ones the window drives, and the tests that rest on them say so.
#include <QCheckBox>

#include "families/common/KeyTexts.h"
#include "families/common/Operation.h"
#include "SonixBench.h"
#include "app/ui/Setting.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/FileW.h"
#include "buffer/ui/RadioGroup.h"
#include "families/mcu_other/SonixTexts.h"
#include "link/ContactOptions.h"
#include "sim/SonixChip.h"
#include "support/OverCurrentTrips.h"

namespace {
namespace sonix_window {

using sonixtest::Bench;
namespace text = mcu_other::sonix_text;

class SonixWindow : public Bench {
 public:
  sim::SonixChip* SeatSonix(const char* part, sim::SeatOptions options = {}) {
    sonix = Seat<sim::SonixChip>(part, std::move(options));
    return sonix;
  }
  // The chip's words against the buffer (high byte first).
  static std::vector<uint16_t> BufferWords(int words) {
    std::vector<uint16_t> w(static_cast<size_t>(words));
    for (int n = 0; n < words; ++n) w[size_t(n)] = uint16_t(DataBuffer[2 * n] << 8 | DataBuffer[2 * n + 1]);
    return w;
  }
  std::vector<uint16_t> ChipWords() const {
    std::vector<uint16_t> w(static_cast<size_t>(sonix->part().words));
    for (size_t n = 0; n < w.size(); ++n) w[n] = sonix->word(int(n));
    return w;
  }

  sim::SonixChip* sonix = nullptr;
};

// The set-up's refusals of a line without "len=" and of one past the buffer.
const std::string kNoLen = family::key_text::Missing("len="),
                  kHugeLen = family::key_text::PastBuffer("len=9000000");

TEST_F(SonixWindow, AutoBlankWriteVerifyProgramsTheFlashWithItsProtectionBitAsTheWindowDrivesIt) {
  const struct {
    const char* part;
    int words;
    const char* id;
  } cases[] = {{"SN8P2602A", 1024, "2602"}, {"SN8P2604A", 4096, "2604"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    SeatSonix(c.part);
    Choose("SONIX", c.part);
    ASSERT_NE(Sn8p260x, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 2 * c.words - 1);
    const std::vector<uint8_t> file = LoadHex(2 * c.words, 3);
    const int before = Passes();
    Sn8p260x->Button1Click();
    EXPECT_EQ(Sn8p260x->StatusText(), "正常结束");
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(Passes(), before + 1);
    // "不加密": bit 3 of the last byte set in the buffer and in the chip.
    EXPECT_EQ(DataBuffer[2 * c.words - 1], uint8_t(file.back() | 0x08));
    EXPECT_EQ(ChipWords(), BufferWords(c.words));
    EXPECT_EQ(sonix->entries(), 4) << "blank, the write's protection read, write and verify";
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    Sn8p260x->ReadRom();
    EXPECT_EQ(Sn8p260x->StatusText(), "OK");
    EXPECT_EQ(ChipWords(), BufferWords(c.words));
    EXPECT_EQ(DataBuffer[2 * c.words], 0x00) << "nothing past the chip";
    Sn8p260x->ReadIDClick();
    EXPECT_EQ(Sn8p260x->StatusText(), c.id);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
    Unseat();
  }
}

// The 14- and 16-pin rows share their image: each reaches its chip.
TEST_F(SonixWindow, TheSn2501RowsProgramTheirPackagesAsTheWindowDrivesThem) {
  for (const char* part : {"SN8P2501B", "SN8P2501A"}) {
    SCOPED_TRACE(part);
    SeatSonix(part);
    Choose("SONIX", part);
    LoadHex(2048, 5);
    Sn8p260x->WriteClick();
    Sn8p260x->VerifyClick();
    EXPECT_EQ(Sn8p260x->StatusText(), "正确!");
    EXPECT_EQ(ChipWords(), BufferWords(1024));
    Unseat();
  }
}

// "加密" clears the option bit before programming; the protected part does
// not read back (the simulator's rule), so Write reads the image back with
// the bit still 1 and programs the bit only after that: Auto leaves its own
// verify out (the box is disabled), a Verify click afterwards refuses the
// protected part, and a part that does not take the image is never
// protected.
TEST_F(SonixWindow, AProtectedPartIsVerifiedBeforeItsProtectionBitIsProgrammed) {
  SeatSonix("SN8P2602A");
  Choose("SONIX", "SN8P2602A");
  const std::vector<uint8_t> file = LoadHex(2048, 4);
  DataBuffer[2047] |= 0x08;
  EXPECT_TRUE(Sn8p260x->CheckBoxVer->isEnabled());
  Sn8p260x->RadioGroup1->SetItemIndex(1);
  EXPECT_FALSE(Sn8p260x->CheckBoxVer->isEnabled());
  EXPECT_EQ(Sn8p260x->StatusText(), text::kNoVerifyProtected);
  const int before = Passes();
  Sn8p260x->WriteClick();
  EXPECT_EQ(Sn8p260x->StatusText(), text::kVerifiedBeforeProtect);
  EXPECT_EQ(sonix->entries(), 5) << "the protection read, write, the read-back, the protection bit, its read-back";
  EXPECT_EQ(DataBuffer[2047] & 0x08, 0);
  EXPECT_EQ(sonix->word(1023) & 0x0008, 0);
  EXPECT_EQ(ChipWords(), BufferWords(1024));
  Sn8p260x->VerifyClick();
  EXPECT_EQ(Sn8p260x->StatusText(), family::kChipProtectedText);
  EXPECT_EQ(ErrorFlag, 1);

  // Auto on a fresh part: blank check and the write's own read-back.
  SeatSonix("SN8P2602A");
  Sn8p260x->Button1Click();
  EXPECT_EQ(Sn8p260x->StatusText(), "正常结束");
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_EQ(sonix->entries(), 6) << "blank, the write's protection read, write, read-back, protection bit and its "
                                    "read-back; no verify";
  EXPECT_EQ(ChipWords(), BufferWords(1024));

  // A bit that does not program in the word before the last: the read-back
  // finds it, the part stays unprotected, no pass.
  SeatSonix("SN8P2602A");
  DataBuffer[2044] = 0x12;
  sonix->stickBits(0, 1022, 0x8000, 1);
  Sn8p260x->Button1Click();
  EXPECT_EQ(Sn8p260x->StatusText(), text::kVerifyFailed);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before + 1);
  EXPECT_NE(sonix->word(1023) & 0x0008, 0) << "not protected";
  EXPECT_TRUE(SuppliesOff());
  Sn8p260x->RadioGroup1->SetItemIndex(0);
  EXPECT_TRUE(Sn8p260x->CheckBoxVer->isEnabled());
}

// A protection bit that does not take (the part keeps its bit 3 at 1): the
// write's read-back of the bit fails it, and Auto counts no pass.
TEST_F(SonixWindow, AProtectionBitThatDoesNotTakeFailsTheWrite) {
  SeatSonix("SN8P2602A");
  Choose("SONIX", "SN8P2602A");
  LoadHex(2048, 8);
  Sn8p260x->RadioGroup1->SetItemIndex(1);
  ASSERT_TRUE(sonix->holdProtection());
  const int before = Passes();
  Sn8p260x->Button1Click();
  EXPECT_EQ(Sn8p260x->StatusText(), family::kProtectionNotTakenText);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), before);
  EXPECT_NE(sonix->word(1023) & 0x0008, 0);
  EXPECT_TRUE(SuppliesOff());
  Sn8p260x->RadioGroup1->SetItemIndex(0);
}

// A part protected by the window's own "加密" write, and one the model puts
// in its protected state (both rows): Read, Blank, Verify and Write refuse
// before a word is kept or programmed, ErrorFlag 1, the buffer untouched.
// The protection is bit 3 of the chip's last word: a read that looked at
// any other word would miss it.
TEST_F(SonixWindow, AProtectedPartNeitherReadsNorWritesOk) {
  for (const char* part : {"SN8P2602A", "SN8P2604A"}) {
    for (bool byWindow : {true, false}) {
      SCOPED_TRACE(std::string(part) + (byWindow ? " protected by the window" : " protected by the model"));
      sim::SonixChip* chip = SeatSonix(part);
      Choose("SONIX", part);
      const int bytes = 2 * chip->part().words;
      LoadHex(bytes, 7);
      if (byWindow) {
        Sn8p260x->RadioGroup1->SetItemIndex(1);
        Sn8p260x->WriteClick();
        ASSERT_EQ(Sn8p260x->StatusText(), text::kVerifiedBeforeProtect);
        Sn8p260x->RadioGroup1->SetItemIndex(0);
      } else {
        for (int a = 0; a < chip->part().words; ++a) chip->setWord(a, uint16_t(0x1234 + a));
        ASSERT_TRUE(chip->protectFully());
      }
      ASSERT_EQ(chip->protection()->read(0), 0u);
      const std::vector<uint16_t> held = ChipWords();
      const int programmed = chip->wordsProgrammed();
      const struct {
        void (TSn8p260x::*click)();
        const char* status;
      } clicks[] = {{&TSn8p260x::ReadRom, family::kChipProtectedText},
                    {&TSn8p260x::BlankClick, family::kChipProtectedText},
                    {&TSn8p260x::VerifyClick, family::kChipProtectedText},
                    {&TSn8p260x::WriteClick, text::kProtectedNoWrite}};
      for (const auto& c : clicks) {
        buffer::FillBuffer(0, DataBufferLastIndex, 0x5A);
        ErrorFlag = 0;
        (Sn8p260x->*c.click)();
        EXPECT_EQ(Sn8p260x->StatusText(), c.status);
        EXPECT_EQ(ErrorFlag, 1);
        EXPECT_EQ(DataBuffer[0], 0x5A) << "a word kept";
        EXPECT_EQ(DataBuffer[bytes - 2], 0x5A) << "a word kept";
        EXPECT_TRUE(SuppliesOff());
      }
      EXPECT_EQ(chip->wordsProgrammed(), programmed) << "a word programmed onto the protected part";
      EXPECT_EQ(ChipWords(), held);
      Unseat();
    }
  }
}

TEST_F(SonixWindow, MassProductionOverThreeChipsCountsThreePasses) {
  SeatSonix("SN8P2602A");
  Choose("SONIX", "SN8P2602A");
  LoadHex(2048, 6);
  Setting1->CheckBox3->setChecked(true);
  std::vector<sim::SonixChip*> done;
  std::vector<std::shared_ptr<sim::ChipModel>> kept;  // the chips taken out
  int waits = 0;
  lnk::SetMassProductionWait([&](int, int, int, uint64_t) {
    ++waits;
    if (sonix && sonix->wordsProgrammed() > 0) done.push_back(sonix);
    if (done.size() == 3) return 0;
    // The finished chip goes into the tray, a fresh one into the socket.
    kept.push_back(chip);
    SeatSonix("SN8P2602A");
    return 1;
  });
  const int before = Passes();
  Sn8p260x->Button1Click();
  lnk::SetMassProductionWait(nullptr);
  Setting1->CheckBox3->setChecked(false);
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(waits, 4) << "a wait before every pass, the first one included";
  EXPECT_EQ(Passes(), before + 3);
  for (sim::SonixChip* c : done) EXPECT_EQ(c->word(1023), uint16_t(DataBuffer[2046] << 8 | DataBuffer[2047]));
}

// Each failure ends Auto with ErrorFlag 1, no pass and the supplies off.
TEST_F(SonixWindow, EveryFailureStopsAutoWithoutAPassAndWithTheSuppliesOff) {
  struct Case {
    const char* name;
    const char* model;
    std::function<void(SonixWindow&)> fault;
    const char* status;   // Msg afterwards ("" : not checked)
    const char* message;  // a message shown ("" : none)
  };
  const Case cases[] = {
      {"not blank at the last word", "SN8P2602A", [](SonixWindow& t) { t.sonix->setWord(1023, 0xFFFE); },
       text::kNotBlank, ""},
      {"verify: bit 15 of the last word stuck at 1", "SN8P2602A",
       [](SonixWindow& t) { t.sonix->stickBits(0, 1023, 0x8000, 1); }, text::kVerifyFailed, ""},
      {"a key of another series, as the window drives it", "SN8P2602A",
       [](SonixWindow& t) { t.sonix->setOtherKey(true); }, text::kNotBlank, ""},
      {"bent pin", "SN8P2602A", [](SonixWindow& t) { t.SeatSonix("SN8P2602A", {.bent = {23}}); }, "", ""},
      {"over-current", "SN8P2602A", [](SonixWindow& t) { t.sonix->setShorted(true); }, "", "超过了限制的电流"},
      {"link failure", "SN8P2602A", [](SonixWindow& t) { t.p().faults().failNextReads = 1; }, "", "Read USB bad!"},
      {"no \"len=\"", "SN8P2602A NO LEN", [](SonixWindow&) {}, kNoLen.c_str(), ""},
      {"\"len=\" beyond the buffer", "SN8P2602A HUGE LEN", [](SonixWindow&) {}, kHugeLen.c_str(), ""},
      {"no hex window", "SN8P2602A", [](SonixWindow&) { CloseBufferWindows(); }, text::kNoHexWindow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeatSonix("SN8P2602A");
    Choose("SONIX", c.model);
    LoadHex(2048, 9);
    DataBuffer[2046] &= 0x7F;  // the high bit of the last word clear
    c.fault(*this);
    dialogs.clear();
    const int before = Passes();
    Sn8p260x->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), before);
    EXPECT_NE(Sn8p260x->StatusText(), "正常结束");
    if (*c.status) {
      EXPECT_EQ(Sn8p260x->StatusText(), c.status);
    }
    if (*c.message) {
      EXPECT_TRUE(dialogs.saw(c.message)) << (dialogs.shown.empty() ? "" : dialogs.texts().front());
    }
    EXPECT_TRUE(SuppliesOff());
    p().faults().failNextReads = 0;
    sonix->setShorted(false);
    p().setOverCurrent(false);
    p().clearViolations();
    if (!FileWin) MainForm->FileNew();
    DeleteWindows();
  }
}

// An over-current at any rise of the protected write (the entries of its
// read-back and of the protection bit included) refuses the write, as the
// check after the power-up does: Auto goes on from no step after it.
TEST_F(SonixWindow, AnOverCurrentAtAnyRiseRefusesTheProtectedWrite) {
  SeatSonix("SN8P2602A");
  Choose("SONIX", "SN8P2602A");
  LoadHex(2048, 6);
  Sn8p260x->RadioGroup1->SetItemIndex(1);
  testsupport::ExpectEveryTripRefuses(*this, *Sn8p260x, family::op::Write, [this] { SeatSonix("SN8P2602A"); });
  Sn8p260x->RadioGroup1->SetItemIndex(0);
}

// A missing "len=" is told at set-up, and no operation switches anything on.
TEST_F(SonixWindow, WithoutLenEveryOperationRefusesBeforeTheSupplies) {
  SeatSonix("SN8P2602A");
  Choose("SONIX", "SN8P2602A NO LEN");
  EXPECT_EQ(Sn8p260x->StatusText(), kNoLen);
  const std::vector<std::function<void()>> handlers = {
      [] { Sn8p260x->ReadRom(); }, [] { Sn8p260x->BlankClick(); }, [] { Sn8p260x->VerifyClick(); },
      [] { Sn8p260x->WriteClick(); }, [] { Sn8p260x->ReadIDClick(); }};
  for (const auto& handler : handlers) {
    ErrorFlag = 0;
    handler();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Sn8p260x->StatusText(), kNoLen);
  }
  EXPECT_EQ(sonix->entries(), 0);
  if (FileWin) EXPECT_EQ(FileWin->EndAddress, 0xFFFF) << "the buffer window keeps its usual end";
}

}  // namespace sonix_window
}  // namespace
