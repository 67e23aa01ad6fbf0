// The I2C EEPROM windows end to end on strict simulated chips (the image's
// I2C master on the Drux, the pins of the Wux), and the Xicor X28C window:
// a HEX file, Auto, the chip equal to the buffer, Read back in both read
// modes; the failures count no pass and leave the supplies off; the STOP,
// the device bytes and the X24C01's own form on the wire as sigrok-cli's
// i2c and eeprom24xx decoders read them; the Xicor window programs, protects,
// erases and sums its chip.
#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <regex>

#include "SerialFixture.h"
#include "buffer/LoadState.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/RadioGroup.h"
#include "families/memory/I2c.h"
#include "link/LoadTest.h"
#include "link/Queue.h"
#include "families/memory/SerialTexts.h"
#include "families/memory/X28c.h"
#include "families/memory/ui/Xicor28c.h"
#include "sim/ByteWideEprom.h"
#include "sim/I2cEeprom.h"
#include "sim/PageWriteChip.h"
#include "families/memory/MemoryTexts.h"

namespace {

using serialtest::SerialBench;
namespace op = family::op;
namespace text = memory::serialtext;

class I2c : public SerialBench {};

TEST_F(I2c, AutoProgramsAHexFileAndBothReadModesGiveItBack) {
  for (const char* part : {"AT24C02", "AT24C16", "AT24C256", "AT24C1024", "X24C01"}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, ListingOf(part));
    ASSERT_NE(w, nullptr);
    auto* i2c = chip.as<sim::I2cEeprom>();
    const uint32_t size = uint32_t(i2c->array().size());
    EXPECT_EQ(FileWin->EndAddress, int32_t(size - 1));
    const std::vector<uint8_t> image = Pattern(size, 21);
    LoadHex(image);
    const int passes = Passes();
    w->RunAutoChain();

    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(i2c->array(), image);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    for (int mode : {0, 1}) {
      SCOPED_TRACE(mode == 0 ? "single-byte reads" : "sequential reads");
      w->Find<TRadioGroup>("RadioGroup2")->SetItemIndex(mode);
      buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
      w->Run(op::Read);
      EXPECT_EQ(BufferCopy(size), image);
      EXPECT_TRUE(SuppliesOff());
    }
  }
}

TEST_F(I2c, FailuresCountNoPassAndLeaveTheSuppliesOff) {
  for (const char* part : {"AT24C02", "AT24C64", "X24C01"}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, ListingOf(part));
    ASSERT_NE(w, nullptr);
    auto* i2c = chip.as<sim::I2cEeprom>();
    const uint32_t last = uint32_t(i2c->array().size() - 1);
    LoadHex(Pattern(last + 1, 3));
    chip->stickBits(0, last, 0x80, (~DataBuffer[last] >> 7) & 1);  // the last byte's high bit
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(w->StatusText(), "校对错误！");
    EXPECT_TRUE(SuppliesOff());
  }
}

// The STOP the window makes with the image's lines is one (SDA rises while
// SCL is high: each chunk's write cycle starts, and its acknowledge poll, a
// read, ends), and sigrok-cli's i2c and
// eeprom24xx decoders read the device bytes: block bits of the 24C16, two
// address bytes of the 24C32, none at all for the X24C01.
TEST_F(I2c, SigrokReadsStopsDeviceBytesAndTheX24c01Form) {
  struct Decoded {
    std::vector<std::string> events;  // "S", "Sr", "P", "W a0", "R ab", "D 05" ...
  };
  const auto decode = [&](const std::string& vcd) -> std::optional<Decoded> {
    const auto out = Run("sigrok-cli", {"-I", "vcd", "-i", QString::fromStdString(vcd), "-P",
                                         "i2c:scl=scl:sda=sda:address_format=unshifted", "-A",
                                         "i2c=start:repeat-start:stop:address-read:address-write:data-write"});
    if (!out) return std::nullopt;
    Decoded d;
    std::istringstream in(*out);
    const std::regex address("Address (read|write): ([0-9A-F]+)"), data("Data write: ([0-9A-F]+)");
    for (std::string l; std::getline(in, l);) {
      std::smatch m;
      if (l.find("Start repeat") != std::string::npos) d.events.push_back("Sr");
      else if (l.find("Start") != std::string::npos) d.events.push_back("S");
      else if (l.find("Stop") != std::string::npos) d.events.push_back("P");
      else if (std::regex_search(l, m, address)) d.events.push_back(std::string(m[1] == "read" ? "R " : "W ") + std::string(m[2]));
      else if (std::regex_search(l, m, data)) d.events.push_back("D " + std::string(m[1]));
    }
    return d;
  };
  const auto contains = [](const std::vector<std::string>& all, const std::vector<std::string>& seq) {
    return std::search(all.begin(), all.end(), seq.begin(), seq.end()) != all.end();
  };

  // 24C16: a chunk written and stopped; the single-byte read of 5C0h.
  TProfiledWindow* w = Open("AT24C16", ListingOf("AT24C16"));
  ASSERT_NE(w, nullptr);
  LoadHex(Pattern(2048, 1));
  w->Find<TRadioGroup>("RadioGroup2")->SetItemIndex(0);  // single-byte reads
  Traced([&] {
    w->Run(op::Write);
    w->Run(op::Read);
  });
  ASSERT_EQ(ErrorFlag, 0);
  auto d = decode(WriteVcd("24c16.vcd"));
  if (!d) GTEST_SKIP() << "sigrok-cli is not installed";
  EXPECT_TRUE(contains(d->events, {"W AA", "D C0", "Sr", "R AB"})) << "the read of 5C0h";
  EXPECT_TRUE(contains(d->events, {"S", "W A0", "D 00", "D 01", "D 08", "D 0F", "D 16", "D 1D", "D 24", "D 2B", "D 32", "P"}))
      << "a chunk's bytes and its stop";
  // Each chunk's stop and its acknowledge poll's (a read of the chunk's
  // address), and the read's.
  EXPECT_TRUE(contains(d->events, {"P", "S", "R A1", "P"})) << "a chunk's acknowledge poll";
  EXPECT_EQ(std::count(d->events.begin(), d->events.end(), "P"), 2 * 2048 / 8 + 1);

  // 24C32: two address bytes after A0h, then the read A1h.
  w = Open("AT24C32", ListingOf("AT24C32"));
  ASSERT_NE(w, nullptr);
  Traced([&] { w->Run(op::Read); });
  d = decode(WriteVcd("24c32.vcd"));
  ASSERT_TRUE(d);
  EXPECT_TRUE(contains(d->events, {"S", "W A0", "D 00", "D 00", "Sr", "R A1"})) << "the read's address set-up";

  // X24C01: the first byte is the word address and R/W, never a device byte.
  w = Open("X24C01", ListingOf("X24C01"));
  ASSERT_NE(w, nullptr);
  LoadHex(Pattern(128, 2));
  Traced([&] {
    w->Run(op::Write);
    w->Run(op::Read);
  });
  ASSERT_EQ(ErrorFlag, 0);
  d = decode(WriteVcd("x24c01.vcd"));
  ASSERT_TRUE(d);
  for (const std::string& e : d->events)
    if (e[0] == 'W' || e[0] == 'R') {
      const int byte = std::stoi(e.substr(2), nullptr, 16);
      EXPECT_EQ(byte & 1, e[0] == 'R' ? 1 : 0) << e;
    }
  EXPECT_TRUE(contains(d->events, {"S", "W FC", "D 74", "D 7B", "P"})) << "the last chunk at 7Eh";
  EXPECT_TRUE(contains(d->events, {"Sr", "R FF"})) << "the read of 7Fh";
}

// ---- The window's own image ------------------------------------------------------------

// Without its image the window cannot work: set-up and every operation end
// with ErrorFlag 1, nothing goes to the chip under the image left in the
// FPGA (the programmer runs strict: a code the loaded image does not define
// fails TearDown) and the buffer keeps what it held.
TEST_F(I2c, AMissingImageEndsTheSetUpAndEveryOperation) {
  ASSERT_TRUE(std::filesystem::remove(dir.path() + "/BLib2/i2c24c.bit"));
  TProfiledWindow* w = Open("AT24C02", ListingOf("AT24C02"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_TRUE(dialogs.saw("缺文件(bit)!"));
  auto* i2c = chip.as<sim::I2cEeprom>();
  const std::vector<uint8_t> before = i2c->array();
  buffer::FillBuffer(0, DataBufferLastIndex, 0x5A);
  for (const family::OpId op : {op::Read, op::Verify, op::Write}) {
    SCOPED_TRACE(op);
    ErrorFlag = 0;
    dialogs.clear();
    w->Run(op);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_TRUE(dialogs.saw("缺文件(bit)!"));
    EXPECT_TRUE(SuppliesOff());
  }
  ErrorFlag = 0;
  const int passes = Passes();
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(i2c->array(), before);
  EXPECT_EQ(BufferCopy(256), std::vector<uint8_t>(256, 0x5A));
  ASSERT_NE(p().image(), nullptr);
  EXPECT_NE(p().image()->name(), "i2c24c.bit");
}

// A chip Read replaces the part of a failed load the buffer held, whether a
// hex window shows it or not: the next write asks nothing about the file.
TEST_F(I2c, AReadEndsAFailedLoadWithOrWithoutAHexWindow) {
  TProfiledWindow* w = Open("AT24C02", ListingOf("AT24C02"));
  ASSERT_NE(w, nullptr);
  for (const bool hexWindow : {true, false}) {
    SCOPED_TRACE(hexWindow);
    LoadHexFile(dir.write("cut.hex", ":0100000011EE\r\n:0100010022"));
    ASSERT_TRUE(buffer::CurrentPartialLoad());
    if (!hexWindow) CloseBufferWindows();
    w->Run(op::Read);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_FALSE(buffer::CurrentPartialLoad());
  }
}

// The load test of the connection window puts the parallel bus image into
// the FPGA (the older models test with it); the open window's next Read
// loads its own again, with its set-up, and reads its chip.
class QuibI2c : public SerialBench {
 public:
  QuibI2c() : SerialBench(serialtest::SerialDeviceList(serialtest::kFixtureLines), sim::Model::Quib) {}
};

TEST_F(QuibI2c, TheNextReadAfterTheLoadTestReadsTheChip) {
  TProfiledWindow* w = Open("AT24C02", ListingOf("AT24C02"));
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  auto* i2c = chip.as<sim::I2cEeprom>();
  const std::vector<uint8_t> image = Pattern(uint32_t(i2c->array().size()), 9);
  LoadHex(image);
  w->Run(op::Write);
  ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
  ASSERT_EQ(i2c->array(), image);

  ASSERT_TRUE(lnk::RunGuarded([] { lnk::RunLoadTest(lnk::ProgramLink(), [](const std::string&) {}); }));
  ASSERT_NE(p().image(), nullptr);
  ASSERT_EQ(p().image()->name(), "vudorur.bit");
  buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
  w->Run(op::Read);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(p().image()->name(), "i2c24c.bit");
  EXPECT_EQ(BufferCopy(uint32_t(image.size())), image);
  EXPECT_TRUE(SuppliesOff());
  // Nothing went in since: the next operation loads nothing.
  const sim::ImageModel* loaded = p().image();
  w->Run(op::Verify);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(p().image(), loaded);
}

// ---- The Wux model -----------------------------------------------------------------

class WuxI2c : public SerialBench {
 public:
  WuxI2c() : SerialBench("SER ATMEL AT24C02,P24CWUX 2\nSER XICOR X24C01,P24CWUX 12\n", sim::Model::Wux) {}
};

TEST_F(WuxI2c, ProgramsAndReadsTheChipOnPinsAndItsFailuresCountNoPass) {
  for (const char* listing : {"SER ATMEL AT24C02,P24CWUX 2", "SER XICOR X24C01,P24CWUX 12"}) {
    SCOPED_TRACE(listing);
    const std::string part = std::string(listing).find("X24") != std::string::npos ? "X24C01" : "AT24C02";
    Seat(part);
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(listing));
    ASSERT_NE(w, nullptr);
    auto* i2c = chip.as<sim::I2cEeprom>();
    const uint32_t size = uint32_t(i2c->array().size());
    const std::vector<uint8_t> image = Pattern(size, 17);
    LoadHex(image);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(i2c->array(), image);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(std::vector<uint8_t>(DataBuffer, DataBuffer + size), image);
    EXPECT_EQ(w->StatusText(), "已读进器件缓冲区");

    for (const char* failure : {"mismatch", "over-current", "link"}) {
      SCOPED_TRACE(failure);
      const std::string f = failure;
      if (f == "mismatch") chip->stickBits(0, size - 1, 0x01, (~image[size - 1]) & 1);
      if (f == "over-current") p().setOverCurrent(true);
      if (f == "link") p().faults().failNextReads = 1;
      const int before = Passes();
      std::copy(image.begin(), image.end(), DataBuffer);
      w->RunAutoChain();
      p().setOverCurrent(false);
      p().faults().failNextReads = 0;
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), before);
      EXPECT_TRUE(SuppliesOff());
    }
  }
}

// ---- The Xicor window ------------------------------------------------------------

// The X28C window over the page-write engine: Auto lifts the data
// protection, writes the pages and verifies; the protect takes; Erase
// writes FFh over a chip that has no chip erase; the checksum sums the
// chip; the ID button is refused before any supply (no product ID, pins
// rated 7 V); the range fields keep the datasheet's 64-byte pages.
TEST_F(I2c, XicorWindowProgramsProtectsErasesAndSumsTheChip) {
  auto* w = dynamic_cast<TX28cx1*>(Open("X28C256", "EEP XICOR X28C256,X28C 1"));
  ASSERT_NE(w, nullptr);
  auto* x28 = chip.as<sim::PageWriteChip>();
  x28->setProtectedState(true);
  EXPECT_EQ(FileWin->EndAddress, 0x7FFF);
  const std::vector<uint8_t> image = Pattern(0x8000, 4);
  LoadHex(image);
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Passes(), passes + 1);
  EXPECT_EQ(x28->array(), image);
  EXPECT_TRUE(SuppliesOff());

  w->ProtectClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(x28->protectedState());

  uint32_t sum = 0;
  for (uint8_t b : image) sum += b;
  char text[48];
  std::snprintf(text, sizeof text, "字节累加后的和 = %08x", sum);
  w->Button2Click();
  EXPECT_EQ(w->StatusText(), text);

  w->EraseClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(std::count(x28->array().begin(), x28->array().end(), 0xFF), 0x8000);
  EXPECT_FALSE(x28->protectedState());
  EXPECT_EQ(BufferCopy(0x8000), image) << "the erase leaves the buffer as it was";

  const uint64_t writes = p().counters().writeTransfers;
  w->MFGClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), memory::text::kNoSignature);
  EXPECT_EQ(p().counters().writeTransfers, writes) << "nothing sent";
  EXPECT_FALSE(chip->overRated());
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});

  w->Edit1->setText("1234");
  w->OnExit1();
  EXPECT_EQ(w->Edit1->text(), "1200");
  w->Edit3->setText("200");
  w->OnExit3();
  EXPECT_EQ(w->Edit3->text(), "23f");
}

}  // namespace
