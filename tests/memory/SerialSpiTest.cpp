// The SPI serial EEPROM, SPI flash, X5045 and three-wire word windows end to
// end on strict simulated chips: a HEX file loaded, Auto, the chip equals
// the buffer, Read gives it back; the failures count no pass and leave the
// supplies off; the mended faults (refused parameters, the busy bit polled,
// blank failures, the status read-back) state their safe outcome; the
// status bits and the X5045's radios round-trip; sigrok-cli reads the
// traces.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <regex>

#include "families/common/KeyTexts.h"
#include "families/common/Operation.h"
#include "SerialFixture.h"
#include "support/PartLines.h"
#include "buffer/ui/RadioGroup.h"
#include "families/memory/SerialTexts.h"
#include "families/memory/SpiEngine.h"
#include "families/memory/X5045Engine.h"
#include "sim/SpiMemory.h"
#include "sim/ThreeWireChip.h"

namespace {

using serialtest::SerialBench;
namespace op = family::op;
namespace text = memory::serialtext;

class SerialSpi : public SerialBench {
 protected:
  // The chip's memory as bytes in the window's layout (words low byte first).
  std::vector<uint8_t> ChipBytes() {
    const auto m = chip->memories()[0];
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < m.cells; ++i) {
      bytes.push_back(uint8_t(m.read(i)));
      if (m.cellBits > 8) bytes.push_back(uint8_t(m.read(i) >> 8));
    }
    return bytes;
  }
  uint32_t SizeOf() {
    const auto m = chip->memories()[0];
    return m.cells * (m.cellBits > 8 ? 2 : 1);
  }
};

TEST_F(SerialSpi, AutoProgramsAHexFileAndReadGivesItBack) {
  for (const char* part : {"AT25040", "AT25256", "M25P05A", "AT25F512A", "X5045", "X5045V14", "AK6420", "AK6420AF",
                           "BR9016"}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, ListingOf(part));
    ASSERT_NE(w, nullptr);
    const uint32_t size = SizeOf();
    EXPECT_EQ(FileWin->EndAddress, int32_t(size - 1));
    const std::vector<uint8_t> image = Pattern(size, 5);
    LoadHex(image);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(ChipBytes(), image);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(BufferCopy(size), image);
    EXPECT_EQ(DataBuffer[size], 0x00) << "nothing past the chip";
    EXPECT_TRUE(SuppliesOff());
  }
}

// The word windows' layout against an independent tool: big-endian words
// turned into the buffer's low-byte-first image by srec_cat's byte swap.
TEST_F(SerialSpi, WordWindowsKeepWordsLowByteFirstAsSrecCatSwapsThem) {
  for (const char* part : {"AK6420", "BR9016"}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, ListingOf(part));
    ASSERT_NE(w, nullptr);
    const uint32_t words = chip->memories()[0].cells;
    std::string bigEndian;
    for (uint32_t i = 0; i < words; ++i) {
      const uint16_t v = uint16_t(0x8000 | (i * 0x0123 + 0x4567));  // the high bit set in every word
      bigEndian += char(v >> 8);
      bigEndian += char(v & 0xFF);
    }
    const std::string in = dir.write("words.bin", bigEndian);
    const std::string out = dir.path() + "/words.hex";
    if (!Run("srec_cat", {QString::fromStdString(in), "-binary", "-byte-swap", "2", "-o",
                          QString::fromStdString(out), "-intel"}))
      GTEST_SKIP() << "srec_cat is not installed";
    LoadHexFile(out);
    w->RunAutoChain();
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    for (uint32_t i = 0; i < words; ++i) {
      const uint32_t v = chip->memories()[0].read(i);
      ASSERT_EQ(v, uint32_t(uint8_t(bigEndian[2 * i])) << 8 | uint8_t(bigEndian[2 * i + 1])) << "word " << i;
    }
  }
}

// Non-blank chips and verify mismatches stop Auto without a pass, the
// supplies off; bent pins, over-current and link failures are the
// conformance suite's.
TEST_F(SerialSpi, FailuresCountNoPassAndLeaveTheSuppliesOff) {
  struct Case {
    const char* part;
    const char* failure;
    const char* status;  // the blank check's, or Auto's
  } cases[] = {
      {"M25P05A", "non-blank", "器件不空!"},     {"SST25VF040B", "non-blank", "器件不空!"},
      {"AT25040", "mismatch", "校对出错！"},     {"AT25256", "mismatch", "校对出错！"},
      {"M25P05A", "mismatch", "校对出错！"},     {"X5045", "mismatch", "校对出错！"},
      {"AK6420", "mismatch", "校对出错！"},      {"BR9016", "mismatch", "校对出错！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.failure);
    TProfiledWindow* w = Open(c.part, ListingOf(c.part));
    ASSERT_NE(w, nullptr);
    const uint32_t size = SizeOf();
    LoadHex(Pattern(size, 9));
    auto m = chip->memories()[0];
    if (std::string(c.failure) == "non-blank") {
      // The erase step left out: the blank check finds the chip's last cell.
      m.write(m.cells - 1, 0x00);
      w->Find<QCheckBox>("CheckBox6")->setChecked(false);
    } else {
      chip->stickBits(0, m.cells - 1, 1u << (m.cellBits - 1), int(((~m.read(m.cells - 1)) >> (m.cellBits - 1)) & 1));
      const uint32_t last = m.cells - 1;
      // The buffer asks for the other level of the stuck bit.
      if (m.cellBits > 8) {
        DataBuffer[2 * last + 1] = uint8_t((m.read(last) >> 8) ^ 0x80);
      } else {
        DataBuffer[last] = uint8_t(m.read(last) ^ 0x80);
      }
    }
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    if (std::string(c.failure) == "non-blank") {
      // The chain goes on past the blank check (its steps run one after the
      // other), but the pass does not count; the check itself fails.
      ErrorFlag = 0;
      w->Run(op::Blank);
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_TRUE(SuppliesOff());
    }
    EXPECT_EQ(w->StatusText(), c.status);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// Parameters the window cannot use are refused before any supply or pin:
// ErrorFlag 1, our text, nothing written; the keys the window declares
// already at set-up, naming the key.
TEST_F(SerialSpi, UnusableDeviceListParametersAreRefusedBeforeAnySupply) {
  namespace key_text = family::key_text;
  struct Case {
    const char* model;
    const char* listing;
    family::OpId op;
    std::string status;
  } cases[] = {
      {"AT25040", "SER ATMEL AT25040 NOPAG,AT25SPI 1 len=512 dly=3 vcc=5000", op::Write, text::kNoPageSize},
      {"AT25040", "SER ATMEL AT25040 LEN300,AT25SPI 1 len=300 pag=8 dly=3 vcc=5000", op::Read,
       key_text::NotForRow("len=", 300)},
      {"AT25040", "SER ATMEL AT25040 NOLEN,AT25SPI 1 pag=8 dly=3 vcc=5000", op::Verify, key_text::Missing("len=")},
      {"AT25040", "SER ATMEL AT25040 NOVCC,AT25SPI 1 len=512 pag=8 dly=3", op::Write, key_text::Missing("vcc=")},
      {"AT25F512A", "SER ATMEL AT25F512A X14,ACTRANS25 3 len=65536 pag=128 dly=8 era=2000 vcc=3300", op::Erase,
       text::kNoEraseCode},
      {"BR9016", "SER ROHM BR9016 LEN3000,BR90 1 len=3000 dly=9 vcc=5000", op::Write,
       key_text::Outside("len=", 3000, 1, 2048)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    TProfiledWindow* w = Open(c.model, c.listing);
    ASSERT_NE(w, nullptr);
    LoadHex(Pattern(64, 1));
    p().trace().setEnabled(true);
    p().trace().clear();
    ErrorFlag = 0;
    const family::Result r = w->Run(c.op);
    EXPECT_EQ(r.outcome, family::Outcome::Refused);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), c.status);
    EXPECT_TRUE(p().trace().eventsOf("vcc_pin").empty()) << "a supply was switched";
    EXPECT_EQ(dynamic_cast<sim::SerialChip&>(*chip).writeCycles(), 0);
    p().trace().setEnabled(false);
  }
}

// A "pag=" whose page (with its wait) is larger than one transfer: the page
// goes out in pieces with the chip selected throughout, and the write ends
// with the supplies off. The AT25256 takes 64-byte pages and wraps a longer
// one inside the page, so its page 0 ends up holding the page's last 64
// bytes: the chip saw the whole page in one select.
TEST_F(SerialSpi, APageLargerThanOneTransferGoesOutInPiecesAndTheWriteEnds) {
  Seat("AT25256");
  TProfiledWindow* w = testsupport::ChooseParams("AT25SPI 1 len=32768 pag=32768 dly=3 vcc=5000");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->HasRow()) << w->StatusText();
  const std::vector<uint8_t> image = Pattern(32768, 3);
  LoadHex(image);
  p().resetCounters();
  ErrorFlag = 0;
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(SuppliesOff());
  EXPECT_GE(p().counters().writeTransfers, 2u) << "one page in more than one transfer";
  const std::vector<uint8_t> chipBytes = ChipBytes();
  EXPECT_TRUE(std::equal(image.end() - 64, image.end(), chipBytes.begin())) << "page 0 holds the page's last 64 bytes";
}

TEST_F(SerialSpi, TheAddressFormatFollowsTheChipSize) {
  using memory::SpiAddress;
  const std::pair<int64_t, SpiAddress> table[] = {
      {0, SpiAddress::None},          {1, SpiAddress::OneByte},       {256, SpiAddress::OneByte},
      {257, SpiAddress::None},        {511, SpiAddress::None},        {512, SpiAddress::A8InOpcode},
      {513, SpiAddress::TwoBytes},    {0x10000, SpiAddress::TwoBytes}, {0x10001, SpiAddress::ThreeBytes},
      {0x1000000, SpiAddress::ThreeBytes}, {0x1000001, SpiAddress::None}, {-1, SpiAddress::None},
  };
  for (const auto& [size, format] : table) EXPECT_EQ(memory::SpiAddressFormat(size), format) << size;
  // On the wire: the upper half of a 512-byte part is written with A8 in the opcode.
  TProfiledWindow* w = Open("AT25040", ListingOf("AT25040"));
  ASSERT_NE(w, nullptr);
  LoadHex(Pattern(512, 2));
  auto* spi = chip.as<sim::SpiMemory>();
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(std::count(spi->opcodes.begin(), spi->opcodes.end(), 0x02), 32);
  EXPECT_EQ(std::count(spi->opcodes.begin(), spi->opcodes.end(), 0x0A), 32);
}

// The write-in-progress bit is read after every page, byte and erase:
// a wait shorter than the part's write still programs it (the fixed
// wait alone would send the next page to a busy chip), and a chip that
// never ends its write fails after the part's longest time.
TEST_F(SerialSpi, TheBusyBitIsPolledAfterEveryPageByteAndErase) {
  {
    SCOPED_TRACE("2 ms wait, 5 ms write");
    TProfiledWindow* w = Open("AT25040", "SER ATMEL AT25040 DLY0,AT25SPI 1 len=512 pag=8 dly=0 vcc=5000");
    ASSERT_NE(w, nullptr);
    LoadHex(Pattern(512, 3));
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(ChipBytes(), Pattern(512, 3));
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("bulk erase longer than era=");
    TProfiledWindow* w = Open("M25P05A", "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300");
    ASSERT_NE(w, nullptr);
    chip.as<sim::SpiMemory>()->eraseNs = 3000000000ull;  // 3 s against the window's 100 ms
    chip->memories()[0].write(0xFFFF, 0x00);
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(chip->memories()[0].read(0xFFFF), 0xFFu);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
  struct Hung {
    const char* part;
    family::OpId op;
    const char* status;
  } hung[] = {
      {"AT25040", op::Write, text::kWriteTimeout},
      {"AT25F512A", op::Write, text::kWriteTimeout},
      {"SST25VF040B", op::Write, text::kWriteTimeout},
      {"M25P05A", op::Erase, text::kEraseTimeout},
      {"SST25VF040B", op::Erase, text::kEraseTimeout},
  };
  for (const Hung& h : hung) {
    SCOPED_TRACE(std::string(h.part) + " never finishes");
    TProfiledWindow* w = Open(h.part, ListingOf(h.part));
    ASSERT_NE(w, nullptr);
    LoadHex(Pattern(256, 1));
    chip->setNeverFinishes(true);
    const double started = p().clock().nowMs();
    w->Run(h.op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), h.status);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_LT(p().clock().nowMs() - started, 30000.0) << "bounded by the part's longest time";
  }
}

// The status register: the boxes' bits written and read back (a WPEN box
// the line disables takes no part, whatever tick it kept from another
// line); the flash window's read-back compares
// BP0, BP1 and bit 7 and fails on a difference.
TEST_F(SerialSpi, StatusBitsRoundTripAndAFlashReadBackDifferenceFails) {
  TProfiledWindow* w = Open("AT25256", "SER ATMEL AT25256 WEP,AT25SPI 1 len=32768 pag=64 dly=3 wep=1 vcc=5000");
  ASSERT_NE(w, nullptr);
  QCheckBox* wpen = w->Find<QCheckBox>("CheckBox4");
  EXPECT_FALSE(wpen->isEnabled());
  wpen->setChecked(true);
  w->Find<QCheckBox>("CheckBox2")->setChecked(true);  // BP0
  w->Run(memory::spiop::WriteStatus);
  EXPECT_EQ(w->StatusText(), "OK");
  EXPECT_EQ(chip.as<sim::SpiMemory>()->storedStatus(), 0x04);
  w->Run(memory::spiop::ReadStatus);
  EXPECT_EQ(w->StatusText(), "Status=04");
  w->Run(op::Unprotect);
  EXPECT_EQ(chip.as<sim::SpiMemory>()->storedStatus(), 0x00);
  EXPECT_TRUE(SuppliesOff());

  // The AT25F512A keeps no BP1: the read-back differs.
  w = Open("AT25F512A", ListingOf("AT25F512A"));
  ASSERT_NE(w, nullptr);
  w->Find<QCheckBox>("CheckBox3")->setChecked(true);  // BP1
  ErrorFlag = 0;
  w->Run(memory::spiop::WriteStatus);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), "Bad!!! Read status=00");
  w->Find<QCheckBox>("CheckBox3")->setChecked(false);
  w->Find<QCheckBox>("CheckBox2")->setChecked(true);  // BP0
  w->Run(memory::spiop::WriteStatus);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(w->StatusText(), "OK,Status=04");
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});
}

// A status write reads the protection back after its wait: a chip that
// keeps the bits it held fails it with the shared text, and Auto with its
// status step counts no pass. The compare covers the bits the part keeps
// (a single BP bit, WPEN at the top, the X5045's watchdog bits); a part
// without bit 7 passes a WPEN tick.
TEST_F(SerialSpi, AStatusWriteReadsTheProtectionBack) {
  struct Case {
    const char* part;
    int held;                         // the status the chip keeps; -1: a sound chip
    std::vector<const char*> boxes;   // AT25: the boxes ticked
    int protect;                      // X5045: the radios' items (-1: an AT25)
    int watchdog;
    bool auto_;                       // Auto with its status step as well
  };
  const std::vector<const char*> all = {"CheckBox2", "CheckBox3", "CheckBox4"};  // BP0, BP1, WPEN
  const Case cases[] = {
      {"AT25256", 0x00, all, -1, -1, false},       // nothing takes
      {"AT25256", 0x0C, all, -1, -1, false},       // WPEN alone does not take
      {"AT25256", 0x88, all, -1, -1, false},       // BP0 alone does not take
      {"AT25040", 0x04, {"CheckBox2", "CheckBox3"}, -1, -1, true},  // BP1 alone does not take
      {"AT25040", -1, all, -1, -1, true},          // no WPEN on the part: bit 7 reads 0
      {"X5045", 0x0C, {}, 3, 3, true},             // the watchdog bits do not take
      {"X5045", 0x30, {}, 1, 3, false},            // BL0 does not take
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " held " + std::to_string(c.held));
    TProfiledWindow* w = Open(c.part, ListingOf(c.part));
    ASSERT_NE(w, nullptr);
    auto* spi = chip.as<sim::SpiMemory>();
    const bool x5045 = c.protect >= 0;
    if (x5045) {
      w->Find<TRadioGroup>("RadioGroup1")->SetItemIndex(c.protect);
      w->Find<TRadioGroup>("RadioGroup2")->SetItemIndex(c.watchdog);
    }
    for (const char* box : c.boxes) w->Find<QCheckBox>(box)->setChecked(true);
    const bool takes = c.held < 0;
    if (!takes) {
      spi->setStoredStatus(uint8_t(c.held));
      ASSERT_TRUE(chip->holdProtection());
    }
    ErrorFlag = 0;
    w->Run(x5045 ? memory::x5045op::WriteStatus : memory::spiop::WriteStatus);
    EXPECT_EQ(ErrorFlag, takes ? 0 : 1);
    EXPECT_EQ(w->StatusText(), takes ? "OK" : family::kProtectionNotTakenText);
    EXPECT_TRUE(SuppliesOff());
    if (takes) EXPECT_EQ(spi->storedStatus(), 0x0C);
    if (c.auto_) {
      LoadHex(Pattern(SizeOf(), 7));
      const int passes = Passes();
      w->RunAutoChain();
      EXPECT_EQ(ErrorFlag, takes ? 0 : 1);
      EXPECT_EQ(Passes(), passes + (takes ? 1 : 0));
      // A chip that kept its block protection fails Auto at its status
      // step, or at its write where that comes first.
      const std::string status = w->StatusText();
      if (takes) EXPECT_EQ(status, "正常结束");
      else if ((c.held & 0x0C) != 0 && status != family::kProtectionNotTakenText)
        EXPECT_NE(status.find("块写保护"), std::string::npos) << status;
      else EXPECT_EQ(status, family::kProtectionNotTakenText);
      EXPECT_TRUE(SuppliesOff());
    }
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// A write into a chip whose status reports protected blocks is refused
// before its first byte, naming the protection: ErrorFlag 1, the
// chip keeps every old byte (the upper quarter alone protected too, where
// a write that only looked at the first block would go ahead), the
// supplies off.
TEST_F(SerialSpi, AWriteIntoBlocksTheStatusProtectsIsRefusedBeforeItStarts) {
  struct Case {
    const char* part;
    uint8_t status;  // the block-protect bits the chip holds
  };
  const Case cases[] = {
      {"AT25256", 0x0C},  // BP1:BP0 11: the whole array
      {"AT25256", 0x04},  // 01: the upper quarter only
      {"AT25040", 0x08},  // 10: the upper half
      {"X5045", 0x04},    // the last 128 bytes
      {"M25P05A", 0x04},  // the flash's BP0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " status " + std::to_string(c.status));
    TProfiledWindow* w = Open(c.part, ListingOf(c.part));
    ASSERT_NE(w, nullptr);
    chip.as<sim::SpiMemory>()->setStoredStatus(c.status);
    const std::vector<uint8_t> before = ChipBytes();
    LoadHex(Pattern(SizeOf(), 11));
    ErrorFlag = 0;
    const int passes = Passes();
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_NE(w->StatusText().find("块写保护"), std::string::npos) << w->StatusText();
    EXPECT_EQ(ChipBytes(), before);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// The flash ignores a chip erase while a block-protect bit is set: the
// erase reads the status first and is refused, naming the protection, with
// every byte as it was; Auto with its 解保护 box ticked clears the
// protection first (read back) and programs the file, without it Auto
// fails and counts no pass. The upper half alone protected too (BP0 of the
// M25P05A), where the chip's first blocks would erase.
TEST_F(SerialSpi, AFlashEraseTheBlockProtectionWouldIgnoreIsRefusedOrClearedByAuto) {
  struct Case {
    const char* part;
    uint8_t status;
  };
  for (const Case& c : {Case{"M25P05A", 0x04}, Case{"M25P05A", 0x0C}, Case{"AT25F512A", 0x04}}) {
    SCOPED_TRACE(std::string(c.part) + " status " + std::to_string(c.status));
    TProfiledWindow* w = Open(c.part, ListingOf(c.part));
    ASSERT_NE(w, nullptr);
    auto* spi = chip.as<sim::SpiMemory>();
    const std::vector<uint8_t> old = Pattern(SizeOf(), 5);
    std::copy(old.begin(), old.end(), spi->array().begin());
    spi->setStoredStatus(c.status);
    ErrorFlag = 0;
    const int passes = Passes();
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find("不能擦除"), std::string::npos) << w->StatusText();
    EXPECT_EQ(ChipBytes(), old);
    EXPECT_EQ(spi->storedStatus(), c.status);
    EXPECT_TRUE(SuppliesOff());

    const std::vector<uint8_t> file = Pattern(SizeOf(), 9);
    LoadHex(file);
    for (bool unprotect : {false, true}) {
      SCOPED_TRACE(unprotect ? "Auto with 解保护" : "Auto without 解保护");
      for (const char* box : {"CheckBox6", "CheckBox7", "CheckBoxWrite", "CheckBoxVer"})
        w->Find<QCheckBox>(box)->setChecked(true);
      w->Find<QCheckBox>("CheckBox5")->setChecked(unprotect);
      w->RunAutoChain();
      EXPECT_EQ(ErrorFlag, unprotect ? 0 : 1) << w->StatusText();
      EXPECT_EQ(Passes(), passes + (unprotect ? 1 : 0));
      EXPECT_EQ(ChipBytes() == file, unprotect);
      EXPECT_EQ(spi->storedStatus(), unprotect ? 0 : c.status);
      EXPECT_TRUE(SuppliesOff());
    }
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// Every unprotect reads the status back: a chip that keeps a protecting
// bit (a BP bit, WPEN or SRWD at the top) fails it, the button's and the
// SST25's own clear before its erase and write alike; a sound chip reads
// 00h.
TEST_F(SerialSpi, AnUnprotectReadsTheStatusBack) {
  struct Case {
    const char* part;
    uint8_t held;
    family::OpId op;
  };
  const Case cases[] = {
      {"AT25256", 0x0C, op::Unprotect}, {"AT25256", 0x84, op::Unprotect}, {"AT25040", 0x08, op::Unprotect},
      {"M25P05A", 0x04, op::Unprotect}, {"AT25F512A", 0x84, op::Unprotect},
      // The SST25's erase clears the status first, as its write does.
      {"SST25VF040B", 0x1C, op::Erase}, {"SST25VF040B", 0xA0, op::Erase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " held " + std::to_string(c.held));
    TProfiledWindow* w = Open(c.part, ListingOf(c.part));
    ASSERT_NE(w, nullptr);
    auto* spi = chip.as<sim::SpiMemory>();
    // A sound chip first: the protection goes.
    spi->setStoredStatus(c.held);
    ErrorFlag = 0;
    w->Run(c.op);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(spi->storedStatus(), 0);
    spi->setStoredStatus(c.held);
    ASSERT_TRUE(chip->holdProtection());
    const int passes = Passes();
    w->Run(c.op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_NE(w->StatusText().find("解保护失败"), std::string::npos) << w->StatusText();
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

TEST_F(SerialSpi, X5045RadiosRoundTripAndIdentifiesTheSst25) {
  TProfiledWindow* w = Open("X5045", ListingOf("X5045"));
  ASSERT_NE(w, nullptr);
  auto* protect = w->Find<TRadioGroup>("RadioGroup1");
  auto* watchdog = w->Find<TRadioGroup>("RadioGroup2");
  EXPECT_EQ(watchdog->ItemIndex(), 3);
  protect->SetItemIndex(2);  // 100h-1ffh
  watchdog->SetItemIndex(1); // 600ms
  w->Run(memory::x5045op::WriteStatus);
  EXPECT_EQ(chip.as<sim::SpiMemory>()->storedStatus(), 0x18);
  protect->SetItemIndex(0);
  watchdog->SetItemIndex(3);
  w->Run(memory::x5045op::ReadStatus);
  EXPECT_EQ(w->StatusText(), "Status: 18");
  EXPECT_EQ(protect->ItemIndex(), 2);
  EXPECT_EQ(watchdog->ItemIndex(), 1);
  EXPECT_TRUE(SuppliesOff());

  w = Open("SST25VF040B", ListingOf("SST25VF040B"));
  ASSERT_NE(w, nullptr);
  w->Run(op::Identify);
  EXPECT_EQ(w->StatusText(), "ID=bf,8d,bf,8d");
  EXPECT_TRUE(SuppliesOff());
}

// sigrok-cli's spi decoder reads the AT25040's write and read off the
// trace; its spiflash decoder names the flash window's commands.
TEST_F(SerialSpi, SigrokDecodesTheSpiTraffic) {
  TProfiledWindow* w = Open("AT25040", ListingOf("AT25040"));
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = Pattern(512, 7);
  LoadHex(image);
  Traced([&] {
    w->Run(op::Write);
    w->Run(op::Read);
  });
  ASSERT_EQ(ErrorFlag, 0);
  const std::string vcd = WriteVcd("at25040.vcd");
  const auto out = Run("sigrok-cli", {"-I", "vcd", "-i", QString::fromStdString(vcd), "-P",
                                       "spi:clk=sck:mosi=mosi:miso=miso:cs=cs", "-A", "spi=mosi-transfer:miso-transfer"});
  if (!out) GTEST_SKIP() << "sigrok-cli is not installed";
  // One transfer per CS# frame, its bytes in hex.
  const std::regex line("spi-1: ([0-9A-Fa-f ]+)");
  std::istringstream lines(*out);
  std::vector<std::string> transfers;
  for (std::string s; std::getline(lines, s);) {
    std::smatch m;
    if (std::regex_search(s, m, line)) transfers.push_back(m[1]);
  }
  auto hex = [](std::initializer_list<int> bytes) {
    std::string s;
    char b[4];
    for (int v : bytes) {
      std::snprintf(b, sizeof b, "%02X", v);
      if (!s.empty()) s += ' ';
      s += b;
    }
    return s;
  };
  auto has = [&](const std::string& t) { return std::find(transfers.begin(), transfers.end(), t) != transfers.end(); };
  EXPECT_TRUE(has("06")) << "WREN";
  EXPECT_TRUE(has(hex({0x02, 0x00, image[0], image[1], image[2], image[3], image[4], image[5], image[6], image[7]})));
  EXPECT_TRUE(has(hex({0x0A, 0xF8, image[0x1F8], image[0x1F9], image[0x1FA], image[0x1FB], image[0x1FC], image[0x1FD],
                       image[0x1FE], image[0x1FF]})))
      << "the last page with A8 in the opcode";
  EXPECT_TRUE(std::any_of(transfers.begin(), transfers.end(),
                          [&](const std::string& t) { return t.rfind("03 00", 0) == 0; }))
      << "READ from 0";
  // The read's data on MISO: the first bytes of the chip.
  EXPECT_TRUE(std::any_of(transfers.begin(), transfers.end(), [&](const std::string& t) {
    return t.find(hex({image[0], image[1], image[2], image[3]})) != std::string::npos;
  }));

  // The flash window's erase, page program and read through spiflash.
  w = Open("M25P05A", ListingOf("M25P05A"));
  ASSERT_NE(w, nullptr);
  LoadHex(Pattern(0x10000, 1));
  Traced([&] {
    w->Run(op::Erase);
    w->Run(op::Write);
  });
  ASSERT_EQ(ErrorFlag, 0);
  const std::string flash = WriteVcd("m25p05a.vcd");
  const auto decoded = Run("sigrok-cli", {"-I", "vcd", "-i", QString::fromStdString(flash), "-P",
                                          "spi:clk=sck:mosi=mosi:miso=miso:cs=cs,spiflash", "-A", "spiflash"});
  ASSERT_TRUE(decoded);
  EXPECT_NE(decoded->find("Chip erase"), std::string::npos);
  EXPECT_NE(decoded->find("Page program"), std::string::npos);
  EXPECT_NE(decoded->find("Address: 0x00ff00"), std::string::npos);
}

}  // namespace
