// The Microwire windows end to end on strict simulated chips: the x8 and
// x16 windows on the Drux, the Wux model's two windows with the chip at
// socket pin 15, the ST93S window with its protect register. A HEX file,
// Auto, the chip equal to the buffer in the window's layout, Read back; the
// failures count no pass and leave the supplies off; the ready signal is
// read after each word; the supply level the radio shows is the one set;
// sigrok-cli's eeprom93xx decoder reads a 93C46 write off the trace.
#include <QCheckBox>
#include <algorithm>
#include <regex>

#include "SerialFixture.h"
#include "buffer/ui/BufferWindows.h"
#include "buffer/ui/RadioGroup.h"
#include "families/common/Operation.h"
#include "families/memory/Microwire.h"
#include "families/memory/SerialTexts.h"
#include "families/memory/ui/P93.h"
#include "sim/MicrowireEeprom.h"
#include "sim/SocketBoard.h"

namespace {

using serialtest::SerialBench;
namespace op = family::op;
namespace text = memory::serialtext;

// The window's layout of a chip's cells: one byte a cell (the x16 cells of
// the x8 window keep their low byte), or two low byte first.
std::vector<uint8_t> Layout(sim::ChipModel& chip, bool twoBytes) {
  const auto m = chip.memories()[0];
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < m.cells; ++i) {
    bytes.push_back(uint8_t(m.read(i)));
    if (twoBytes) bytes.push_back(uint8_t(m.read(i) >> 8));
  }
  return bytes;
}

class Microwire : public SerialBench {};

TEST_F(Microwire, AutoProgramsAHexFileInTheWindowsLayoutAndReadGivesItBack) {
  struct Case {
    const char* part;
    const char* listing;
    bool twoBytes;
  } cases[] = {
      {"AT93C46", "SER ATMEL AT93C46,P93 1", false},
      // The x8 window's x16 row: one byte a word, the high byte written 0.
      {"AT93C46-X16", "SER ATMEL AT93C46 X16R,P93 4", false},
      {"AT93C46-X16", "SER ATMEL AT93C46 X16,P93X16 1", true},
      {"AT93C66", "SER ATMEL AT93C66,P93 3", false},
      {"AT93C86", "SER ATMEL AT93C86,P93 8", false},
      {"M93S56", "SER ST M93S56,ST93S 2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    TProfiledWindow* w = Open(c.part, c.listing);
    ASSERT_NE(w, nullptr);
    const auto m = chip->memories()[0];
    const uint32_t size = m.cells * (c.twoBytes ? 2 : 1);
    EXPECT_EQ(FileWin->EndAddress, int32_t(size - 1));
    const std::vector<uint8_t> image = Pattern(size, 11);
    LoadHex(image);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(Layout(*chip, c.twoBytes), image);
    if (m.cellBits == 16 && !c.twoBytes) {
      EXPECT_EQ(m.read(m.cells - 1) >> 8, 0u) << "the high byte is written 0";
    }
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(BufferCopy(size), image);
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(Microwire, FailuresCountNoPassAndLeaveTheSuppliesOff) {
  struct Case {
    const char* part;
    const char* listing;
    const char* failure;
  } cases[] = {
      {"AT93C46", "SER ATMEL AT93C46,P93 1", "non-blank"},
      {"AT93C86", "SER ATMEL AT93C86,P93 8", "mismatch"},
      {"AT93C66-X16", "SER ATMEL AT93C66 X16,P93X16 3", "non-blank"},
      {"AT93C66-X16", "SER ATMEL AT93C66 X16,P93X16 3", "mismatch"},
      {"M93S46", "SER ST M93S46,ST93S 1", "mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listing) + " " + c.failure);
    TProfiledWindow* w = Open(c.part, c.listing);
    ASSERT_NE(w, nullptr);
    auto m = chip->memories()[0];
    LoadHex(Pattern(m.cells * (m.cellBits / 8), 4));
    if (std::string(c.failure) == "non-blank") {
      w->Find<QCheckBox>("CheckBox1")->setChecked(false);  // no erase first
      m.write(m.cells - 1, 0x7F);
    } else {
      chip->stickBits(0, m.cells - 1, 1u << (m.cellBits - 1), 1);
      DataBuffer[m.cells * (m.cellBits / 8) - 1] &= 0x7F;  // the buffer wants the stuck bit 0
    }
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_EQ(w->StatusText(), std::string(c.failure) == "non-blank" ? "器件不空!" : "校对出错！");
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// After each word the chip's ready signal is read: a chip slower than the
// speed's wait is still programmed (each word waits for it), a chip that
// never ends a write fails after the part's longest time.
TEST_F(Microwire, TheReadySignalIsReadAfterEachWord) {
  TProfiledWindow* w = Open("AT93C46", "SER ATMEL AT93C46,P93 1");
  ASSERT_NE(w, nullptr);
  w->Find<TRadioGroup>("Speed")->SetItemIndex(0);  // 1 ms a word
  auto* mw = chip.as<sim::MicrowireEeprom>();
  mw->writeNs = 8000000;  // 8 ms, inside the datasheet's 10 ms
  LoadHex(Pattern(128, 6));
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(Layout(*chip, false), Pattern(128, 6));
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});

  mw->setNeverFinishes(true);
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), text::kWriteTimeout);
  EXPECT_TRUE(SuppliesOff());
}

// The chip's pins stay low until it has Vcc: the AT93C46's ORG (chip pin 6,
// socket pin 22), which the x16 window holds high, rises only after the
// supply (a pin driven high into an unpowered chip feeds it through its
// input); so do every other pin the power-up drives.
TEST_F(Microwire, NoPinIsDrivenHighBeforeTheChipHasVcc) {
  TProfiledWindow* w = Open("AT93C46-X16", "SER ATMEL AT93C46 X16,P93X16 1");
  ASSERT_NE(w, nullptr);
  std::vector<sim::TraceEvent> vcc;
  Traced([&] { w->Run(op::Read); });
  for (const sim::TraceEvent& e : p().trace().eventsOf("vcc_pin")) vcc.push_back(e);
  ASSERT_FALSE(vcc.empty());
  uint64_t vccOn = 0;
  for (const sim::TraceEvent& e : vcc)
    if (e.value == 24) {
      vccOn = e.timeNs;
      break;
    }
  ASSERT_NE(vccOn, 0u);
  for (int pin = 17; pin <= 24; ++pin)
    for (const sim::TraceEvent& e : p().trace().eventsOf("pin" + std::to_string(pin)))
      EXPECT_FALSE(e.value == 1 && e.timeNs < vccOn) << "socket pin " << pin << " high before Vcc";
  const auto org = p().trace().eventsOf("pin22");
  EXPECT_TRUE(std::any_of(org.begin(), org.end(), [&](const sim::TraceEvent& e) { return e.value == 1; }))
      << "ORG high for the x16 organisation, once Vcc is on";
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
}

// The supply radio's level is the one set up and used; the erase of the
// whole chip needs 4.5 V (the AT93Cxx datasheets) and is refused below it.
TEST_F(Microwire, TheSupplyLevelIsTheRadiosAndEraseAllNeedsFiveVolts) {
  TProfiledWindow* w = Open("AT93C56", "SER ATMEL AT93C56,P93 2");
  ASSERT_NE(w, nullptr);
  w->Find<TRadioGroup>("RadioGroup1")->SetItemIndex(1);  // 3.3V
  Choose("SER ATMEL AT93C56,P93 2");                      // set up again
  EXPECT_EQ(p().supplies().vccLevel, 33);
  LoadHex(Pattern(256, 2));
  w->Run(op::Write);
  EXPECT_EQ(ErrorFlag, 0);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), text::kEraseAllNeeds5V);
  EXPECT_EQ(chip->memories()[0].read(0), Pattern(256, 2)[0]);
  w->Find<TRadioGroup>("RadioGroup1")->SetItemIndex(0);
  w->Run(memory::mwop::SetSupply);
  EXPECT_EQ(p().supplies().vccLevel, 50);
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->memories()[0].read(0), 0xFFu);
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});
}

// A read when a fuse-map window took the hex window's place opens a hex
// window to show what it read.
TEST_F(Microwire, AReadWithoutAHexWindowOpensOne) {
  auto* w = dynamic_cast<TP93cxx*>(Open("AT93C46", "SER ATMEL AT93C46,P93 1"));
  ASSERT_NE(w, nullptr);
  for (uint32_t a = 0; a < 128; ++a) chip->memories()[0].write(a, uint32_t(a ^ 0xA5));
  CloseBufferWindows();
  ASSERT_EQ(FileWin, nullptr);
  w->ReadRom();
  ASSERT_NE(FileWin, nullptr);
  EXPECT_EQ(FileWin->EndAddress, 127);
  for (uint32_t a = 0; a < 128; ++a) ASSERT_EQ(DataBuffer[a], uint8_t(a ^ 0xA5)) << a;
  EXPECT_TRUE(SuppliesOff());
}

// The ST93S protect register as its datasheet sets, reads and clears it.
TEST_F(Microwire, St93sProtectAddressSetReadAndCleared) {
  TProfiledWindow* w = Open("M93S56", "SER ST M93S56,ST93S 2");
  ASSERT_NE(w, nullptr);
  auto* mw = chip.as<sim::MicrowireEeprom>();
  w->Run(memory::mwop::SetProtect);
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(mw->protectAddress(), 0x10u);
  EXPECT_FALSE(mw->protectFlag());
  w->Run(memory::mwop::ReadProtect);
  EXPECT_EQ(w->StatusText(), "Register=0010");
  // Words from 10h up refuse writes now: Auto's write is refused before
  // its first word, naming the protection.
  LoadHex(Pattern(256, 3));
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(chip->memories()[0].read(0x0F), 0xFFFFu);
  EXPECT_EQ(chip->memories()[0].read(0x10), 0xFFFFu);
  w->Run(memory::mwop::ClearProtect);
  EXPECT_TRUE(mw->protectFlag());
  w->Run(memory::mwop::ReadProtect);
  EXPECT_EQ(w->StatusText(), "Register=00ff");
  w->RunAutoChain();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});
}

// A PRWRITE reads the register back: a chip that keeps its register fails
// it with the shared text, the supplies off. The compare takes the protect
// flag with the address: a register already at the address with its flag
// still 1 (no protection) fails as well.
TEST_F(Microwire, St93sProtectThatDoesNotTakeFails) {
  for (uint32_t held : {0x1FFu, 0x10u << 1 | 1}) {  // the M93S56's eight address bits, then the flag
    SCOPED_TRACE(held);
    TProfiledWindow* w = Open("M93S56", "SER ST M93S56,ST93S 2");
    ASSERT_NE(w, nullptr);
    chip->protection()->write(0, held);
    ASSERT_TRUE(chip->holdProtection());
    ErrorFlag = 0;
    w->Run(memory::mwop::SetProtect);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), family::kProtectionNotTakenText);
    EXPECT_TRUE(SuppliesOff());
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// A chip whose protect register protects words would keep them unwritten:
// the write (写器件) and the whole-chip write (擦除) read the register
// first and are refused, naming the protect address, with every word as it
// was; the window's own 加保护地址 and a register protecting the chip's
// last word alone (where a write that stopped short would pass) alike. A
// cleared register lets both through.
TEST_F(Microwire, St93sWriteAndEraseOfAProtectedChipAreRefused) {
  struct Case {
    const char* part;
    const char* line;
    int lastWord;
    bool lastOnly;  // the register protects the last word alone (else the window's 10h)
  };
  const Case cases[] = {{"M93S46", "SER ST M93S46,ST93S 1", 0x3F, false},
                        {"M93S66", "SER ST M93S66,ST93S 3", 0xFF, false},
                        {"M93S66", "SER ST M93S66,ST93S 3", 0xFF, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + (c.lastOnly ? " last word" : " 10h up"));
    TProfiledWindow* w = Open(c.part, c.line);
    ASSERT_NE(w, nullptr);
    const auto array = chip->memories()[0];
    for (uint32_t a = 0; a < array.cells; ++a) array.write(a, 0x1234);
    if (c.lastOnly) {
      chip->protection()->write(0, uint32_t(c.lastWord) << 1);  // the flag at 0: protection on
    } else {
      w->Run(memory::mwop::SetProtect);
      ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    }
    const std::vector<uint8_t> before = Layout(*chip, true);
    LoadHex(Pattern(2 * (c.lastWord + 1), 7));
    for (family::OpId id : {op::Write, memory::mwop::WriteAll}) {
      SCOPED_TRACE(id == op::Write ? "写器件" : "擦除");
      ErrorFlag = 0;
      const int passes = Passes();
      w->Run(id);
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_NE(w->StatusText().find("保护地址"), std::string::npos) << w->StatusText();
      EXPECT_EQ(Layout(*chip, true), before);
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
    }
    w->Run(memory::mwop::ClearProtect);
    ASSERT_EQ(ErrorFlag, 0) << w->StatusText();
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Layout(*chip, true), Pattern(2 * (c.lastWord + 1), 7));
    w->Run(memory::mwop::WriteAll);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(array.read(uint32_t(c.lastWord)), 0xFFFFu);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
  }
}

// A PRCLEAR reads the register back: a chip that keeps its protect address
// with the flag at 0 fails it, the supplies off.
TEST_F(Microwire, St93sProtectClearThatDoesNotTakeFails) {
  TProfiledWindow* w = Open("M93S56", "SER ST M93S56,ST93S 2");
  ASSERT_NE(w, nullptr);
  chip->protection()->write(0, 0x10u << 1);
  ASSERT_TRUE(chip->holdProtection());
  ErrorFlag = 0;
  w->Run(memory::mwop::ClearProtect);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), text::kProtectClearNotTaken);
  EXPECT_TRUE(SuppliesOff());
  EXPECT_EQ(chip->violations(), std::vector<std::string>{});
}

TEST_F(Microwire, SigrokDecodesA93C46Write) {
  TProfiledWindow* w = Open("AT93C46", "SER ATMEL AT93C46,P93 1");
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> image = Pattern(128, 8);
  LoadHex(image);
  Traced([&] { w->Run(op::Write); });
  ASSERT_EQ(ErrorFlag, 0);
  const std::string vcd = WriteVcd("93c46.vcd");
  const auto out = Run("sigrok-cli", {"-I", "vcd", "-i", QString::fromStdString(vcd), "-P",
                                       "microwire:cs=cs:sk=sk:si=di:so=do,eeprom93xx:addresssize=7:wordsize=8", "-A",
                                       "eeprom93xx"});
  if (!out) GTEST_SKIP() << "sigrok-cli is not installed";
  std::vector<std::string> lines;
  std::istringstream in(*out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_FALSE(lines.empty());
  const auto find = [&](const std::string& what) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
  };
  const auto enable = find("Write enable"), disable = find("Write disable");
  EXPECT_NE(enable, lines.end()) << *out;
  EXPECT_NE(disable, lines.end());
  EXPECT_LT(enable, disable);
  // Each word written: the WRITE, its address and its data, in address order.
  std::vector<std::pair<int, int>> writes;
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].find("Write word") == std::string::npos) continue;
    std::smatch a, d;
    ASSERT_TRUE(std::regex_search(lines[i + 1], a, std::regex("Address: 0x([0-9a-f]+)")));
    ASSERT_TRUE(std::regex_search(lines[i + 2], d, std::regex("Data: 0x([0-9a-f]+)")));
    writes.emplace_back(std::stoi(a[1], nullptr, 16), std::stoi(d[1], nullptr, 16));
  }
  ASSERT_EQ(writes.size(), 128u);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(writes[size_t(i)], std::make_pair(i, int(image[size_t(i)]))) << i;
}

// ---- The Wux model: no FPGA, the chip at socket pin 15 --------------------------

class WuxMicrowire : public SerialBench {
 public:
  WuxMicrowire() : SerialBench("SER ATMEL AT93C46,P93CWUX 1\nSER MICROCHIP 93C76 X16,P93CWUXX16 4\n", sim::Model::Wux) {}

  std::shared_ptr<sim::MicrowireEeprom> SeatAt15(const char* part, bool x16) {
    Unseat();
    auto model = std::make_shared<sim::MicrowireEeprom>(sim::MicrowirePartNamed(part), x16, 15);
    model->setStrict(true);
    board->package = model->seat();
    p().addDevice(model);
    p().suppliesChanged();
    return model;
  }
  std::vector<uint8_t> Load(uint32_t size, uint32_t seed) {
    const std::vector<uint8_t> data = Pattern(size, seed);
    LoadHex(data);
    return data;
  }
};

TEST_F(WuxMicrowire, BothWindowsProgramTheChipAtPin15AndReadItBack) {
  ASSERT_EQ(p().model(), sim::Model::Wux);
  struct Case {
    const char* part;
    bool x16;
    const char* listing;
    uint32_t size;
  } cases[] = {
      {"AT93C46", false, "SER ATMEL AT93C46,P93CWUX 1", 128},
      // The x16 window's 93C76 row: ten address bits, as the part takes them.
      {"93C76", true, "SER MICROCHIP 93C76 X16,P93CWUXX16 4", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    auto chip = SeatAt15(c.part, c.x16);
    auto* w = dynamic_cast<TProfiledWindow*>(Choose(c.listing));
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> image = Load(c.size, 13);
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(Layout(*chip, c.x16), image);
    EXPECT_EQ(chip->violations(), std::vector<std::string>{});
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(std::vector<uint8_t>(DataBuffer, DataBuffer + c.size), image);
  }
}

TEST_F(WuxMicrowire, FailuresCountNoPassAndLeaveTheSuppliesOff) {
  for (const char* listing : {"SER ATMEL AT93C46,P93CWUX 1", "SER MICROCHIP 93C76 X16,P93CWUXX16 4"}) {
    const bool x16 = std::string(listing).find("X16") != std::string::npos;
    const char* part = x16 ? "93C76" : "AT93C46";
    for (const char* failure : {"non-blank", "mismatch", "over-current", "link"}) {
      SCOPED_TRACE(std::string(listing) + " " + failure);
      auto chip = SeatAt15(part, x16);
      auto* w = dynamic_cast<TProfiledWindow*>(Choose(listing));
      ASSERT_NE(w, nullptr);
      auto m = chip->memories()[0];
      Load(m.cells * (m.cellBits / 8), 5);
      const std::string f = failure;
      if (f == "non-blank") {
        w->Find<QCheckBox>("CheckBox1")->setChecked(false);
        m.write(m.cells - 1, 0x1234);
      } else if (f == "mismatch") {
        chip->stickBits(0, m.cells - 1, 1u << (m.cellBits - 1), 1);
        DataBuffer[m.cells * (m.cellBits / 8) - 1] &= 0x7F;
      } else if (f == "over-current") {
        p().setOverCurrent(true);
      } else {
        p().faults().failNextReads = 1;
      }
      const int passes = Passes();
      w->RunAutoChain();
      p().setOverCurrent(false);
      p().faults().failNextReads = 0;
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      w->Find<QCheckBox>("CheckBox1")->setChecked(true);
    }
  }
}

}  // namespace
