// The Holtek, CR80P and Sonix OTP windows: the .OTP codec, the row tables,
// and what the windows add beyond the conformance suite, end to end on the
// simulated chips, strict. The chips' entries and frames are the
// simulator's own, taken from what the windows send (none of these makers
// publishes a programming guide): the end-to-end tests rest on
// them.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "families/common/ReadBack.h"
#include "families/common/ui/ProfiledWindow.h"
#include "families/mcu_other/Cr80Engine.h"
#include "families/mcu_other/HoltekEngine.h"
#include "families/mcu_other/OtpFile.h"
#include "families/mcu_other/OtpMcuRows.h"
#include "families/mcu_other/OtpMcuTexts.h"
#include "families/mcu_other/SonixRows.h"
#include "families/mcu_other/SonixTexts.h"
#include "link/ErrorFlag.h"
#include "link/Session.h"
#include "sim/OtpMcuChips.h"
#include "support/ProgramBench.h"

namespace {
namespace otp_mcu {

using mcu_other::OtpLayout;
using mcu_other::ParseOtpLayout;
using mcu_other::PlanOtpImage;
using mcu_other::WriteOtpFrame;
namespace op = family::op;
namespace text = mcu_other::otp_text;

// An .OTP file of `romBytes` ROM bytes (a pattern whose last word has bit
// 13 set) and 32 OPTION bytes (word n = 100h * n + n + 1 in words 1-15).
std::vector<uint8_t> OtpFile(uint32_t romBytes, uint32_t header = 0x2D) {
  std::vector<uint8_t> f(header + 3, 0);
  f[0] = 0xC0;
  f[1] = uint8_t(header);
  f[2] = uint8_t(header >> 8);
  const uint32_t l1 = romBytes + 4;
  for (uint8_t b : {uint8_t(0x65), uint8_t(l1), uint8_t(l1 >> 8), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)})
    f.push_back(b);
  for (uint32_t i = 0; i < romBytes; ++i) f.push_back(uint8_t(i % 2 ? (i * 7 >> 3) & 0x3F : i * 13 + 5));
  f[f.size() - 1] |= 0x20;
  for (uint8_t b : {uint8_t(0x65), uint8_t(36), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)}) f.push_back(b);
  for (uint32_t n = 0; n < 32; ++n) f.push_back(n < 2 ? 0 : uint8_t(n % 2 ? n / 2 : n / 2 + 1));
  return f;
}

TEST(OtpFileLayout, TheReadBackFrameParsesToItsOwnPlanForAnyRomSize) {
  for (uint32_t rom : {0x400u, 0x7D0u, 0x8002u}) {
    const mcu_other::OtpImagePlan plan = PlanOtpImage(rom);
    std::vector<uint8_t> image(plan.end + 1, 0x5A);
    WriteOtpFrame(image, rom);
    const std::optional<OtpLayout> l = ParseOtpLayout(image);
    ASSERT_TRUE(l) << rom;
    EXPECT_EQ(l->romData, 0x37u);
    EXPECT_EQ(l->romBytes, rom + 1);  // its DCh counts
    EXPECT_EQ(image[0x37 + rom], 0xDC);
    EXPECT_EQ(l->optionData, plan.optionData);
    EXPECT_EQ(l->optionData, 0x37 + rom + 8);
    EXPECT_EQ(l->optionBytes, 33u);
    EXPECT_EQ(l->romStart, 0u);
    EXPECT_EQ(l->optionEnd, 0x20u);
  }
}

TEST(OtpFileLayout, ATableOfBrokenFilesIsRefused) {
  const std::vector<uint8_t> good = OtpFile(64);
  ASSERT_TRUE(ParseOtpLayout(good));
  const uint32_t rom = 0x2D + 3, option = rom + 7 + 64;
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  for (const Case& c : std::vector<Case>{{"byte 0 not C0h", 0, 0xC1},
                                         {"ROM tag", rom, 0x64},
                                         {"OPTION tag", option, 0x00},
                                         {"header length past the file", 2, 0x01},
                                         {"ROM length past the file", rom + 2, 0x01},
                                         {"OPTION length past the file", option + 1, 37},
                                         {"ROM length below its address", rom + 1, 3}}) {
    std::vector<uint8_t> f = good;
    f[c.at] = c.value;
    EXPECT_FALSE(ParseOtpLayout(f)) << c.what;
  }
  EXPECT_FALSE(ParseOtpLayout(std::span<const uint8_t>(good).first(good.size() - 1))) << "one OPTION byte short";
}

// Every row table: supply pins inside the socket and (where it checks
// contact) inside its mask; row 0 refused.
TEST(OtpMcuRows, SupplyPinsSitInsideTheSocketAndTheirMasks) {
  const auto inMask = [](uint64_t mask, int pin) { return pin >= 1 && pin <= 48 && ((mask >> (pin - 1)) & 1); };
  const std::span<const mcu_other::HoltekRow> holtek = mcu_other::HoltekRows();
  ASSERT_EQ(holtek.size(), 3u);
  EXPECT_FALSE(holtek[0].Usable());
  for (size_t r = 1; r < holtek.size(); ++r) {
    EXPECT_TRUE(inMask(holtek[r].ContactMask, holtek[r].VppPin) && inMask(holtek[r].ContactMask, holtek[r].VccPin)) << r;
    EXPECT_NE(std::string(holtek[r].Image), "");
  }
  const std::span<const mcu_other::Cr80Row> cr80 = mcu_other::Cr80Rows();
  ASSERT_EQ(cr80.size(), 4u);
  EXPECT_FALSE(cr80[0].Usable());
  for (size_t r = 1; r < cr80.size(); ++r) {
    const mcu_other::Cr80Row& row = cr80[r];
    for (int pin : {int(row.VppPin), int(row.VccPin), int(row.GndPin)}) EXPECT_TRUE(inMask(row.ContactMask, pin)) << r;
    const std::vector<int> lines = {row.LineA, row.LineB, row.LineC, row.LineD, row.LineE, row.ClockLine, 1};
    EXPECT_EQ(std::set<int>(lines.begin(), lines.end()).size(), lines.size()) << "row " << r << " shares a line";
    EXPECT_EQ((row.LastIndex + 1) % 128, 0);
  }
  EXPECT_EQ(cr80[2].LastIndex, 0xFFF);
  const std::span<const mcu_other::SonixRow> sonix = mcu_other::SonixRows(mcu_other::SonixKind::SonixOtp);
  ASSERT_EQ(sonix.size(), 6u);
  for (size_t r = 1; r < sonix.size(); ++r) {
    for (int pin : {int(sonix[r].VppPin), int(sonix[r].VccPin), int(sonix[r].GndPin)}) EXPECT_TRUE(pin >= 1 && pin <= 40);
    EXPECT_TRUE(inMask(sonix[r].ContactMask, sonix[r].VccPin) && inMask(sonix[r].ContactMask, sonix[r].GndPin)) << r;
  }
}

TEST(OtpMcuRows, HoltekKeysAreCheckedAtSetUp) {
  struct Case {
    const char* params;
    const char* key;  // the key the window's schema refuses ("": kept)
  };
  const size_t buffer = 0x1000000;
  const family::KeySchema keys = mcu_other::HoltekKeys(buffer);
  for (const Case& c : std::vector<Case>{{"HTOTP 1 fla=1024 gnd=37", ""},
                                         {"HTOTP 1 gnd=37", "fla="},
                                         {"HTOTP 1 fla=1024", "gnd="},
                                         {"HTOTP 1 fla=1024 gnd=49", "gnd="},
                                         {"HTOTP 1 fla=9000000 gnd=37", "fla="},
                                         {"HTOTP 1 fla=262144 gnd=37", ""}}) {
    family::Selection s;
    s.params = c.params;
    s.variant = 1;
    const auto refusal = family::CheckLine(keys, s);
    EXPECT_EQ(refusal ? refusal->key : "", c.key) << c.params;
  }
  // The .OTP image of 262144 ROM words does not fit a buffer of 512 KB.
  family::Selection large{.variant = 1, .params = "HTOTP 1 fla=262144 gnd=37"};
  const auto past = family::CheckLine(mcu_other::HoltekKeys(0x80000), large);
  ASSERT_TRUE(past);
  EXPECT_EQ(past->key, "fla=");
  family::Selection s;
  s.params = "HTOTP 1 fla=1024 gnd=37";
  s.variant = 1;
  EXPECT_EQ(mcu_other::CaptureHoltek(s, buffer).refusal, nullptr);
  EXPECT_EQ(mcu_other::CaptureHoltek(s, buffer).vccMv, 5000) << "no vcc= gives 5 V";
  s.variant = 0;
  EXPECT_STREQ(mcu_other::CaptureHoltek(s, buffer).refusal, text::kRowRefused);
  s.variant = 3;
  EXPECT_THROW(mcu_other::CaptureHoltek(s, buffer), std::out_of_range);
}

// ---- End to end ------------------------------------------------------------------

const char* kList =
    "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000\n"
    "MPU HOLTEK HT48R06A-1 1000,HTOTP 1 fla=1000 gnd=37 vcc=5000\n"
    "MPU HOLTEK HT48R06A-1 NO FLA,HTOTP 1 gnd=37\n"
    "MPU HOLTEK HT48R06A-1 NO GND,HTOTP 1 fla=1024\n"
    "MPU CR CR80P100,CR80PX00 1\n"
    "MPU CR CR80P200,CR80PX00 2\n"
    "MPU CR CR80P110,CR80PX00 3\n"
    "MPU SONIX SN8P1602,SN8P1602 1 len=1024 hls=1\n"
    "MPU SONIX SN8P1602 NO LEN,SN8P1602 1 hls=1\n"
    "MPU SONIX SN8P1702A,SN8P1602 3 len=1024 hls=0\n";

class OtpMcuWindows : public testsupport::ProgramBench {
 public:
  OtpMcuWindows() : ProgramBench(kList) {}
  void TearDown() override {
    if (chip) EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();
    EXPECT_TRUE(p().violations().empty()) << p().violations().front();
    ProgramBench::TearDown();
  }
  TProfiledWindow* Open(const char* part, const std::string& line) {
    Setting1->CheckBox4->setChecked(true);  // the contact check before operations
    Seat(part);
    return dynamic_cast<TProfiledWindow*>(Choose(line));
  }
  sim::OtpMcuChip& Chip() { return *chip.as<sim::OtpMcuChip>(); }
  void LoadBin(const std::vector<uint8_t>& bytes) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = dir.write("image.otp", std::string(bytes.begin(), bytes.end()));
    MainForm->LoadBinFile(0, 0);
  }
};

TEST_F(OtpMcuWindows, HoltekAutoProgramsAnOtpFileAndSecuresThePart) {
  TProfiledWindow* w = Open("HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000");
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> file = OtpFile(2048);
  LoadBin(file);
  const int passes = Passes();
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  const uint32_t rom = 0x30 + 7;
  for (int k = 0; k < 1024; ++k)
    ASSERT_EQ(Chip().word(k), uint32_t(file[rom + 2 * k] | file[rom + 2 * k + 1] << 8)) << "word " << k;
  EXPECT_EQ(Chip().config(0), 1u) << "the security bit";
  for (int n = 1; n < 16; ++n) EXPECT_EQ(Chip().config(n), uint32_t(n * 0x101 + 1)) << "OPTION word " << n;
  EXPECT_TRUE(SuppliesOff());

  // A file that is not an .OTP image: Write refuses before power and Auto
  // goes no further (the blank part is not secured, no pass).
  Seat("HT48R06A-1");
  std::vector<uint8_t> bad = file;
  bad[0] = 0xC1;
  LoadBin(bad);
  dialogs.clear();
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_TRUE(dialogs.saw(text::kNotOtpFile));
  EXPECT_EQ(Chip().config(0), 0u);
  EXPECT_EQ(Chip().entries(), 2) << "only the blank check (OPTION, then ROM) entered programming mode";
}

// Reads a programmed part into an .OTP image, then writes that image into
// a blank part: for a ROM that is a whole number of 32-byte blocks and one
// that is not.
TEST_F(OtpMcuWindows, HoltekReadBackImagePassesItsCheckAndWritesTheSameChip) {
  for (const char* line : {"MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000",
                           "MPU HOLTEK HT48R06A-1 1000,HTOTP 1 fla=1000 gnd=37 vcc=5000"}) {
    TProfiledWindow* w = Open("HT48R06A-1", line);
    ASSERT_NE(w, nullptr);
    const int words = std::string(line).find("1000,") != std::string::npos ? 1000 : 1024;
    for (int k = 0; k < 1024; ++k) Chip().setWord(k, uint32_t((k * 37 + 11) & 0x3FFF));
    for (int n = 0; n < 16; ++n) Chip().setConfig(n, uint32_t(n * 3));
    w->Run(op::Read);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    w->Run(mcu_other::kFileInfoOp);
    EXPECT_EQ(ErrorFlag, 0) << line << ": " << w->StatusText();
    const std::vector<uint32_t> read(Chip().words().begin(), Chip().words().end());
    Seat("HT48R06A-1");
    w->Run(op::Write);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    w->Run(op::Verify);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    for (int k = 0; k < 1024; ++k) ASSERT_EQ(Chip().word(k), k < words ? read[size_t(k)] : 0u) << line << " word " << k;
    for (int n = 1; n < 16; ++n) EXPECT_EQ(Chip().config(n), uint32_t(n * 3));
    EXPECT_EQ(Chip().config(0), 0u) << "Write leaves OPTION word 0 to Security";
  }
}

// Write reads OPTION words 1-15 back as Verify does: a bit of the last
// word that does not take fails the write (no "OK"), where a loop that
// stopped short of word 15 would pass it.
TEST_F(OtpMcuWindows, HoltekWriteFailsAnOptionWordThatDidNotTake) {
  TProfiledWindow* w = Open("HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000");
  ASSERT_NE(w, nullptr);
  LoadBin(OtpFile(2048));
  chip->stickBits(1, 15, 0x0010, 0);  // word 15 is 0F10h: bit 4 stays unprogrammed
  const int passes = Passes();
  dialogs.clear();
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(w->StatusText(), std::string(text::kOptionMismatch) + "30");
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(Chip().config(15), 0x0F00u);
  EXPECT_TRUE(SuppliesOff());
}

// The OPTION words are one-time programmable and Write erases nothing: a
// chip whose last word (15, 0F10h in the image) already has a bit set that
// the image leaves 0 (its top one) is refused, naming the word, before the
// ROM or any word is programmed; a chip already holding the image's words
// takes the write.
TEST_F(OtpMcuWindows, HoltekWriteRefusesAnOptionWordTheChipHoldsOtherwise) {
  TProfiledWindow* w = Open("HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000");
  ASSERT_NE(w, nullptr);
  LoadBin(OtpFile(2048));
  Chip().setConfig(15, 0x2F10);
  ErrorFlag = 0;
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(w->StatusText().rfind(std::string("OPTION 15: ") + family::kCellNotWritableText, 0), 0u)
      << w->StatusText();
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(Chip().word(k), 0u) << "word " << k;
  for (int n = 1; n < 15; ++n) EXPECT_EQ(Chip().config(n), 0u) << "OPTION word " << n;
  EXPECT_EQ(Chip().config(15), 0x2F10u);
  EXPECT_TRUE(SuppliesOff());
  Chip().setConfig(15, 0x0F10);
  ErrorFlag = 0;
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Chip().config(1), 0x0102u);
}

TEST_F(OtpMcuWindows, HoltekRomRecordsShorterOrLongerThanThePart) {
  TProfiledWindow* w = Open("HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000");
  ASSERT_NE(w, nullptr);
  // Shorter: the rest stays blank.
  LoadBin(OtpFile(100));
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_NE(Chip().word(49), 0u);
  for (int k = 50; k < 1024; ++k) ASSERT_EQ(Chip().word(k), 0u) << k;
  // Longer (a file for a larger part): refused, nothing switched on.
  Seat("HT48R06A-1");
  LoadBin(OtpFile(4096));
  dialogs.clear();
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw(text::kRomTooLong));
  EXPECT_EQ(Chip().entries(), 0);
}

TEST_F(OtpMcuWindows, MissingKeysRefuseEveryOperation) {
  struct Case {
    const char* part;
    const char* line;
    const char* key;  // the key the set-up's refusal names
    std::vector<family::OpId> ops;
  };
  for (const Case& c : std::vector<Case>{
           {"HT48R06A-1", "MPU HOLTEK HT48R06A-1 NO FLA,HTOTP 1 gnd=37", "fla=",
            {op::Blank, op::Write, op::Verify, op::Protect, op::Read}},
           {"HT48R06A-1", "MPU HOLTEK HT48R06A-1 NO GND,HTOTP 1 fla=1024", "gnd=",
            {op::Blank, op::Write, op::Identify}},
           {"SN8P1602", "MPU SONIX SN8P1602 NO LEN,SN8P1602 1 hls=1", "len=",
            {op::Blank, op::Write, op::Verify, op::Read}}}) {
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr) << c.line;
    EXPECT_FALSE(w->HasRow()) << c.line;
    EXPECT_NE(w->StatusText().find(c.key), std::string::npos) << c.line << ": " << w->StatusText();
    LoadBin(OtpFile(2048));
    for (family::OpId o : c.ops) {
      ErrorFlag = 0;
      w->Run(o);
      EXPECT_EQ(ErrorFlag, 1) << c.line << " op " << o;
      EXPECT_NE(w->StatusText().find(c.key), std::string::npos) << c.line << " op " << o;
    }
    EXPECT_EQ(Chip().entries(), 0) << c.line;
    EXPECT_TRUE(Chip().blank());
  }
}

TEST_F(OtpMcuWindows, HoltekIdShowsTheChipsIdWithoutTouchingTheFlag) {
  TProfiledWindow* w = Open("HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000");
  ASSERT_NE(w, nullptr);
  w->Run(op::Identify);
  EXPECT_EQ(w->StatusText(), "ad OK");
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_TRUE(SuppliesOff());
}

// Auto with every step (option, security and identification row too),
// then "器件信息" and Read back; three pulses per half word when asked.
TEST_F(OtpMcuWindows, Cr80AutoWithOptionSecurityAndIdentificationRow) {
  struct Case {
    const char* part;
    const char* line;
    int words;
    bool rows;  // option and identification row
  };
  for (const Case& c : std::vector<Case>{{"CR80P100", "MPU CR CR80P100,CR80PX00 1", 1024, true},
                                         {"CR80P200", "MPU CR CR80P200,CR80PX00 2", 2048, true},
                                         {"CR80P110", "MPU CR CR80P110,CR80PX00 3", 1024, false}}) {
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr) << c.part;
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    for (int k = 0; k < c.words; ++k) {
      DataBuffer[2 * k] = uint8_t(k * 7 + 3);
      DataBuffer[2 * k + 1] = uint8_t(0xC0 | (k >> 2));  // the two high bits are not the chip's
    }
    w->Find<QComboBox>("Speed")->setCurrentIndex(2);
    // The security step, unticked when the window opens (securing an OTP
    // part is for the user to ask), ticked by hand.
    if (std::string(c.part) == "CR80P100") { EXPECT_FALSE(w->Find<QCheckBox>("CheckBoxSec")->isChecked()); }
    w->Find<QCheckBox>("CheckBoxSec")->setChecked(true);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << c.part << ": " << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(DataBuffer[2 * c.words - 1], uint8_t((c.words - 1) >> 2 & 0x3F)) << "Write masks the buffer in place";
    for (int k = 0; k < c.words; ++k)
      ASSERT_EQ(Chip().word(k), uint32_t((DataBuffer[2 * k] | DataBuffer[2 * k + 1] << 8) & 0x3FFF)) << k;
    // Six pulses per word (three per half), the option (2 words), security
    // (1) and identification row (4) words as well as the program.
    const size_t rowWords = c.rows ? 2 + 1 + 4 : 1;
    EXPECT_EQ(Chip().strobesNs().size(), size_t(6 * c.words) + 6 * rowWords) << c.part;
    EXPECT_EQ(Chip().config(2), 0u) << "security";
    const unsigned sum =
        std::accumulate(DataBuffer, DataBuffer + 2 * c.words, 0u) & 0xFFFF;
    if (c.rows) {
      EXPECT_EQ(Chip().config(1), 0x3Fu) << "the default option";
      EXPECT_EQ(Chip().config(4), 0x20u);
      EXPECT_EQ(Chip().config(5), 0x03u);
      EXPECT_EQ(Chip().config(6) | Chip().config(7) << 8, sum);
      w->Run(op::ReadConfig);
      char want[96];
      std::snprintf(want, sizeof want, text::kConfig, 0x3F, 0x20, 0x03, sum, 0x7F, 0);
      EXPECT_EQ(w->StatusText(), want);
    } else {
      EXPECT_EQ(Chip().config(1), 0x3FFFu) << "no option on the CR80P110";
      EXPECT_EQ(Chip().config(4), 0x3FFFu) << "no identification row on the CR80P110";
    }
    // The secured part is not read out: the buffer keeps what it held.
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
    EXPECT_EQ(std::vector<uint8_t>(DataBuffer, DataBuffer + 2 * c.words), std::vector<uint8_t>(2 * c.words, 0))
        << c.part;
    EXPECT_TRUE(SuppliesOff());
  }
}

// "写OTPROW" reads the identification row back as "器件信息" reads it: a
// word that did not take (the ID's 03h, the top bit of the checksum's high
// word, the last write-protect word) fails the write and Auto's step with
// its own text and no pass; the sound row passes with the mark written.
TEST_F(OtpMcuWindows, Cr80IdentificationRowThatDoesNotTakeFailsTheWrite) {
  struct Case {
    int cell;  // of the model's configuration space: the row starts at 4
    uint32_t bit;
    bool protect, viaAuto;
  };
  for (const Case& c : std::vector<Case>{{-1, 0, true, true},
                                         {5, 0x04, false, false},
                                         {7, 0x2000, false, true},
                                         {9, 0x01, true, false}}) {
    TProfiledWindow* w = Open("CR80P100", "MPU CR CR80P100,CR80PX00 1");
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x3F);
    w->Find<QCheckBox>(mcu_other::kCr80Protect)->setChecked(c.protect);
    for (const family::AutoStepSpec& s : w->profile().autoSteps)
      if (QCheckBox* box = w->Find<QCheckBox>(s.boxName)) box->setChecked(std::string(s.name) == "otprow");
    if (c.cell >= 0) Chip().stickBits(1, uint32_t(c.cell), c.bit, 1);
    const int passes = Passes();
    ErrorFlag = 0;
    if (c.viaAuto) w->RunAutoChain();
    else w->Run(mcu_other::kOtpRowOp);
    const std::string at = "cell " + std::to_string(c.cell) + " bit " + std::to_string(c.bit);
    EXPECT_TRUE(SuppliesOff()) << at;
    if (c.cell < 0) {
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_EQ(Passes(), passes + 1);
      EXPECT_EQ(Chip().config(4), 0x20u);
      EXPECT_EQ(Chip().config(8) | Chip().config(9), 0u) << "the write-protect mark";
      continue;
    }
    EXPECT_EQ(ErrorFlag, 1) << at << ": " << w->StatusText();
    EXPECT_EQ(Passes(), passes) << at;
    if (!c.viaAuto) EXPECT_EQ(w->StatusText(), text::kOtpRowFailed) << at;
  }
}

// The option and the security words read back from a new entry, as
// "读配置" reads them, over all 14 bits: a bit the write programs that
// stays blank (the top bit of the option word, the low bit of its
// complement, the security word's top bit, which the shown byte leaves
// out) fails the button and Auto's step with no pass; the sound chip
// passes both.
TEST_F(OtpMcuWindows, Cr80OptionOrSecurityThatDoesNotTakeFailsItsWrite) {
  struct Case {
    const char* part;
    const char* line;
    family::OpId op;
    const char* step;  // Auto's
    int cell;          // of the model's configuration space (-1: none held)
    uint32_t bit;
    bool viaAuto;
  };
  for (const Case& c : std::vector<Case>{{"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::WriteConfig, "config", -1, 0, true},
                                         {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::WriteConfig, "config", 1, 0x2000, false},
                                         {"CR80P200", "MPU CR CR80P200,CR80PX00 2", op::WriteConfig, "config", 0, 0x0001, true},
                                         {"CR80P110", "MPU CR CR80P110,CR80PX00 3", op::Protect, "security", -1, 0, true},
                                         {"CR80P110", "MPU CR CR80P110,CR80PX00 3", op::Protect, "security", 2, 0x2000, false},
                                         {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::Protect, "security", 2, 0x0080, true}}) {
    const std::string at = std::string(c.part) + " " + c.step + " cell " + std::to_string(c.cell) + " bit " +
                           std::to_string(c.bit) + (c.viaAuto ? " (Auto)" : "");
    SCOPED_TRACE(at);
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr);
    for (const family::AutoStepSpec& s : w->profile().autoSteps)
      if (QCheckBox* box = w->Find<QCheckBox>(s.boxName)) box->setChecked(std::string(s.name) == c.step);
    if (c.cell >= 0) Chip().stickBits(1, uint32_t(c.cell), c.bit, 1);
    const int passes = Passes();
    ErrorFlag = 0;
    if (c.viaAuto) w->RunAutoChain();
    else w->Run(c.op);
    EXPECT_TRUE(SuppliesOff());
    if (c.cell < 0) {
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_EQ(Passes(), passes + 1);
      continue;
    }
    EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    EXPECT_EQ(Passes(), passes);
    if (c.viaAuto) continue;
    const std::string status = w->StatusText();
    if (c.op == op::Protect) EXPECT_EQ(status, "加密失败! (security: 写入=0000, 读出=2000)");
    else EXPECT_EQ(status, std::string(family::kConfigurationNotTakenText) + " (option 1: 写入=3F, 读出=203F)");
  }
}

// The CR80P parts are one-time programmable: an option write on a chip
// whose option word already has a bit programmed that the window's word
// leaves blank (its highest one, in the second word, the last the write
// reads) is refused before anything is programmed, naming the word, and
// the chip keeps what it held (the lowest bit the word programs still
// blank).
TEST_F(OtpMcuWindows, Cr80OptionTheChipHoldsOtherwiseIsRefusedBeforeTheWrite) {
  const char* line = "MPU CR CR80P100,CR80PX00 1";
  TProfiledWindow* w = Open("CR80P100", line);
  ASSERT_NE(w, nullptr);
  ErrorFlag = 0;
  w->Run(op::WriteConfig);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  const uint32_t word = Chip().configuration()->read(1);
  uint32_t top = 0x2000, low = 1;
  while (top != 0 && (word & top) == 0) top >>= 1;
  while (low < 0x4000 && (word & low) != 0) low <<= 1;
  ASSERT_NE(top, 0u);
  ASSERT_LT(low, 0x4000u);
  const uint32_t held = (word | low) & 0x3FFF & ~top;
  w = Open("CR80P100", line);
  ASSERT_NE(w, nullptr);
  Chip().configuration()->write(1, held);
  ASSERT_EQ(Chip().configuration()->read(1), held);
  ErrorFlag = 0;
  w->Run(op::WriteConfig);
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(w->StatusText().rfind(std::string("option 1: ") + family::kCellNotWritableText, 0), 0u) << w->StatusText();
  EXPECT_EQ(Chip().configuration()->read(1), held);
  EXPECT_TRUE(SuppliesOff());
}

// The identification row is one-time programmable: "写OTPROW" on a chip
// whose checksum's high word (the last word of the row without the
// write-protect mark) already has a bit programmed that the word leaves
// blank (its highest one) is refused before anything is programmed, naming
// the word, and the row keeps what it held.
TEST_F(OtpMcuWindows, Cr80IdentificationRowTheChipHoldsOtherwiseIsRefusedBeforeTheWrite) {
  const char* line = "MPU CR CR80P100,CR80PX00 1";
  TProfiledWindow* w = Open("CR80P100", line);
  ASSERT_NE(w, nullptr);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x3F);
  w->Find<QCheckBox>(mcu_other::kCr80Protect)->setChecked(false);
  ErrorFlag = 0;
  w->Run(mcu_other::kOtpRowOp);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  const uint32_t word = Chip().config(7);  // the row starts at cell 4
  uint32_t top = 0x2000;
  while (top != 0 && (word & top) == 0) top >>= 1;
  ASSERT_NE(top, 0u);
  w = Open("CR80P100", line);
  ASSERT_NE(w, nullptr);
  buffer::FillBuffer(0, DataBufferLastIndex, 0x3F);
  w->Find<QCheckBox>(mcu_other::kCr80Protect)->setChecked(false);
  Chip().configuration()->write(7, 0x3FFF & ~top);
  std::vector<uint32_t> held;
  for (uint32_t cell = 4; cell <= 9; ++cell) held.push_back(Chip().config(int(cell)));
  ErrorFlag = 0;
  w->Run(mcu_other::kOtpRowOp);
  EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
  EXPECT_EQ(w->StatusText().rfind(std::string("checksum 1: ") + family::kCellNotWritableText, 0), 0u)
      << w->StatusText();
  for (uint32_t cell = 4; cell <= 9; ++cell) EXPECT_EQ(Chip().config(int(cell)), held[cell - 4]) << "cell " << cell;
  EXPECT_TRUE(SuppliesOff());
}

// A short that shows only at a later entry into programming mode (the
// second entry of Security and of "器件信息", the CR80P's verify, option,
// security and identification row): the operation ends there with the
// flag set and the supplies off, never "OK".
TEST_F(OtpMcuWindows, AnOverCurrentAtAnyEntryEndsTheOperation) {
  struct Case {
    const char* part;
    const char* line;
    family::OpId op;
    int entry;
  };
  for (const Case& c : std::vector<Case>{
           {"HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000", op::Protect, 2},
           {"HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000", op::Blank, 2},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::ReadConfig, 2},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::ReadConfig, 3},
           {"CR80P110", "MPU CR CR80P110,CR80PX00 3", op::ReadConfig, 2},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::Verify, 1},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::WriteConfig, 1},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", op::Protect, 1},
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", mcu_other::kOtpRowOp, 1}}) {
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr);
    Chip().setShortFromEntry(c.entry);
    dialogs.clear();
    ErrorFlag = 0;
    w->Run(c.op);
    EXPECT_EQ(ErrorFlag, 1) << c.part << " op " << c.op << " entry " << c.entry;
    EXPECT_NE(w->StatusText(), "OK") << c.part << " op " << c.op;
    EXPECT_TRUE(SuppliesOff());
    EXPECT_TRUE(dialogs.saw("超过了限制的电流"));
    EXPECT_EQ(Chip().entries(), c.entry) << "nothing after the refused entry";
    p().setOverCurrent(false);
  }
}

// Verify at the chosen level: "校对电压4.5V" verifies at 3.3 V too.
TEST_F(OtpMcuWindows, Cr80VerifyLevels) {
  TProfiledWindow* w = Open("CR80P100", "MPU CR CR80P100,CR80PX00 1");
  ASSERT_NE(w, nullptr);
  buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
  for (int item : {0, 1, 2}) {
    w->Find<QComboBox>("VeriyVolt")->setCurrentIndex(item);
    w->Run(op::Verify);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  }
  EXPECT_EQ(Chip().readLevelsMv(), (std::set<int>{2500, 3300}));
}

// A secured part is refused before its program is read, blank-checked,
// verified or written: the flag set, no pass, nothing programmed, the
// buffer as it was, the supplies off. The CR80P's security word has only
// bit 13 programmed (a check of its first half alone would pass it), the
// Holtek's OPTION word 0 only its security bit. The same chip with the
// security blank goes through every one of them (the buffer holds what the
// chip holds, so Verify and Write pass).
TEST_F(OtpMcuWindows, ASecuredPartIsRefusedBeforeItsProgramIsReadVerifiedOrWritten) {
  struct Case {
    const char* part;
    const char* line;
    std::vector<family::OpId> ops;
    int securityWord;    // the configuration word that holds it
    uint32_t secured;    // that word with the part secured
    uint32_t unsecured;  // and without
  };
  const std::vector<family::OpId> cr80Ops = {op::Read, op::Blank, op::Verify, op::Write};
  for (const Case& c : std::vector<Case>{
           {"CR80P100", "MPU CR CR80P100,CR80PX00 1", cr80Ops, 2, 0x1FFF, 0x3FFF},
           {"CR80P110", "MPU CR CR80P110,CR80PX00 3", cr80Ops, 2, 0x1FFF, 0x3FFF},
           {"HT48R06A-1", "MPU HOLTEK HT48R06A-1,HTOTP 1 fla=1024 gnd=37 vcc=5000",
            {op::Read, op::Verify, op::Write}, 0, 0x0001, 0x0000}}) {
    const bool holtek = std::string(c.part).starts_with("HT");
    const std::vector<uint8_t> file = OtpFile(2048);
    for (const bool secured : {true, false}) {
      for (const family::OpId id : c.ops) {
        SCOPED_TRACE(std::string(c.part) + (secured ? " secured, op " : " not secured, op ") + std::to_string(id));
        TProfiledWindow* w = Open(c.part, c.line);
        ASSERT_NE(w, nullptr);
        // The chip holds a program (none for a blank check) and the buffer
        // holds the same.
        const bool blank = id == op::Blank;
        if (holtek) {
          LoadBin(file);
          for (int k = 0; k < 1024; ++k) Chip().setWord(k, uint32_t(file[0x37 + 2 * k] | file[0x37 + 2 * k + 1] << 8));
          for (int n = 1; n < 16; ++n) Chip().setConfig(n, uint32_t(n * 0x101 + 1));
        } else {
          buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
          for (int k = 0; k < 1024; ++k) {
            const uint32_t word = blank ? 0x3FFF : uint32_t(k * 29 + 5) & 0x3FFF;
            DataBuffer[2 * k] = uint8_t(word);
            DataBuffer[2 * k + 1] = uint8_t(word >> 8);
            Chip().setWord(k, word);
          }
        }
        Chip().setConfig(c.securityWord, secured ? c.secured : c.unsecured);
        const std::vector<uint8_t> buffer(DataBuffer, DataBuffer + 0x1000);
        const int passes = Passes();
        ErrorFlag = 0;
        w->Run(id);
        if (secured) {
          EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
          EXPECT_EQ(w->StatusText(), family::kChipProtectedText);
          EXPECT_EQ(Chip().wordsProgrammed(), 0);
          EXPECT_EQ(std::vector<uint8_t>(DataBuffer, DataBuffer + 0x1000), buffer) << "the buffer as it was";
        } else {
          EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
        }
        EXPECT_EQ(Passes(), passes);
        EXPECT_TRUE(SuppliesOff());
      }
    }
  }
}

// "加密": the image goes in with the protection bit still 1, is read back,
// and only then is the bit programmed; a part that does not take the image
// is never protected. Both word layouts (halves and byte addresses).
TEST_F(OtpMcuWindows, SonixOtpIsVerifiedBeforeItsProtectionBitIsProgrammed) {
  namespace sonix = mcu_other::sonix_text;
  for (const auto& [part, line] : std::vector<std::pair<const char*, const char*>>{
           {"SN8P1602", "MPU SONIX SN8P1602,SN8P1602 1 len=1024 hls=1"},
           {"SN8P1702A", "MPU SONIX SN8P1702A,SN8P1602 3 len=1024 hls=0"}}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, line);
    ASSERT_NE(w, nullptr);
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    for (int k = 0; k < 2048; ++k) DataBuffer[k] = uint8_t(k * 5 + 1);
    family::Options o = w->CurrentOptions();
    o.Set("RadioGroup1", 1);  // "加密"
    w->ShowOptions(o);
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), sonix::kVerifiedBeforeProtect);
    EXPECT_EQ(Chip().word(1023) >> 8 & 0x08, 0u) << "加密 clears bit 3 of the last byte";
    EXPECT_EQ(DataBuffer[2047] & 0x08, 0);
    for (int k = 0; k < 1024; ++k)
      ASSERT_EQ(Chip().word(k), uint32_t(DataBuffer[2 * k] | DataBuffer[2 * k + 1] << 8)) << k;
    EXPECT_EQ(Chip().entries(), 3) << "write, the read-back, the protection bit";
    EXPECT_EQ(p().supplies().vccLevel, 44) << "4.4 V after the operation";

    // A bit that does not program in the word before the last: no
    // protection, and the failing byte's address shown.
    Seat(part);
    DataBuffer[2045] = 0x12;
    Chip().stickBits(0, 1022, 0x8000, 1);
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), sonix::kVerifyFailed);
    EXPECT_NE(Chip().word(1023) >> 8 & 0x08, 0u) << "not protected";
    EXPECT_EQ(Chip().entries(), 2);
    EXPECT_EQ(w->Find<QLineEdit>("Edit6")->text(), "07fd");
    o.Set("RadioGroup1", 0);
    w->ShowOptions(o);
  }
}

}  // namespace otp_mcu
}  // namespace
