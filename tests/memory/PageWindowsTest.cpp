// The page-write windows end to end on strict simulated chips: a HEX file,
// Auto with every step (protect included), the chip equals the file and a
// pass is counted, Read gives it back; each window's failures stop with
// their text, supplies off and no pass; data protection on and off keeps
// page 0 and guards the chip; the range fields round to the page and
// verify compares the pages written; the 28-pin rows reach 4000h on their
// A14 pin; the erases leave the chip blank with no pin above its rating;
// the refused rows switch nothing on.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

#include "app/ui/Main.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/BufferWindows.h"
#include "families/common/RangeField.h"
#include "families/memory/MemoryTexts.h"
#include "families/memory/ui/PageWindows.h"
#include "link/ErrorFlag.h"
#include "link/Link.h"
#include "link/ui/ShowBadPinNum.h"
#include "sim/PageWriteChip.h"
#include "support/KnownDeviations.h"
#include "support/ProgramBench.h"

namespace {
namespace page_windows {

namespace op = family::op;

const char* kList =
    "# page-write test list\n"
    "EPR ATMEL AT29C256,AT29CX 1\n"
    "EPR ATMEL AT29C010A,AT29CX 4\n"
    "EPR ATMEL AT29C040A,AT29CX 7\n"
    "EPR ATMEL AT29C040,AT29CX 6\n"
    "EPR ATMEL AT29C256 ALONE,AT29C256 1\n"
    "EPR SST SST29EE010,SST29EE 4\n"
    "EPR SST SST29EE256,SST29EE 1\n"
    "EPR WINBOND W29C020,W29C 5 #DA 45 00 00\n"
    "EPR WINBOND W29C020 OTHER ID,W29C 5 #DA 46 00 00\n"
    "EPR WINBOND W29C256,W29C 1\n"
    "EPR EMTC EM29SF002,EMTC29SF002 5\n"
    "EPR EMTC EM256,EMTC29SF002 1\n"
    "EPR EMTC NONE,EMTC29SF002 0\n"
    "EEP ATMEL AT28C256,AT28CX 1\n"
    "EEP ATMEL AT28C010,AT28CX 4\n"
    "EEP ATMEL AT28C64B,AT28CX 8\n"
    "EEP HITACHI HN58C65,AT28CX 9\n"
    "EEP ATMEL AT28C256 CLEAR,AT28C256 2\n"
    "EEP ATMEL AT28C64B CLEAR,AT28C256 1\n";

// The line of the list that names `model`.
std::string Line(const std::string& model) {
  std::istringstream in(kList);
  for (std::string line; std::getline(in, line);)
    if (line.size() > 4 && testsupport::ParseListing(line).model == model) return line;
  ADD_FAILURE() << "no line " << model;
  return {};
}

uint8_t PatternByte(uint32_t a, uint32_t seed) { return uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF); }

// Records every supply switched onto a pin: Vcc with the ground selected
// then, and the pins that got Vpp above 6 V with its level.
struct SupplyWatch : sim::SocketDevice {
  void suppliesChanged(sim::Programmer& p) override {
    const sim::Supplies& s = p.supplies();
    if (s.vccPin) vccGrounds.insert(s.gndPin);
    if (s.vccPin || s.vppPin) everOn = true;
    if (s.vppPin && s.vppLevel > 60) vpp.insert({s.vppPin, s.vppLevel});
  }
  bool everOn = false;
  std::set<int> vccGrounds;
  std::set<std::pair<int, int>> vpp;  // pin, level (100 mV) of a high voltage
};

class PageWindows : public testsupport::ProgramBench {
 protected:
  PageWindows() : ProgramBench(kList) {}

  void TearDown() override {
    if (watch) p().removeDevice(watch.get());
    CheckChip();
    for (const std::string& v : violations) ADD_FAILURE() << v;
    ProgramBench::TearDown();
  }

  // Seats the part (strict) and chooses the list's model: its window.
  TPageWindow* Open(const std::string& model, const char* part) {
    CheckChip();
    Seat(part);
    chipModel = chip.as<sim::PageWriteChip>();
    auto* w = dynamic_cast<TPageWindow*>(Choose(Line(model)));
    EXPECT_NE(w, nullptr) << model;
    return w;
  }
  // Keeps the violations of the chip seated so far (TearDown reports them).
  void CheckChip() {
    if (chip) for (const std::string& v : chip->violations()) violations.push_back(chip->name() + ": " + v);
  }
  void Watch() {
    watch = std::make_shared<SupplyWatch>();
    p().addDevice(watch);
  }

  // `size` pattern bytes written as an Intel HEX file and loaded.
  std::vector<uint8_t> LoadHexPattern(uint32_t size, uint32_t seed) {
    std::vector<uint8_t> data(size);
    for (uint32_t a = 0; a < size; ++a) data[a] = PatternByte(a, seed);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, data.data(), int32_t(size - 1));
    MainForm->FileName = dir.write("image.hex", hex.str());
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->LoadHexFile();
    return data;
  }
  void FillChip(uint32_t seed) {
    auto& a = chipModel->array();
    for (uint32_t i = 0; i < a.size(); ++i) a[i] = PatternByte(i, seed);
  }
  void ChipFromBuffer() {
    auto& a = chipModel->array();
    std::copy(DataBuffer, DataBuffer + a.size(), a.begin());
  }
  bool ChipEqualsBuffer(uint32_t from, uint32_t to) const {
    for (uint32_t i = from; i < to; ++i)
      if (chipModel->array()[i] != DataBuffer[i]) return false;
    return true;
  }
  static void SetRange(TPageWindow* w, const char* file, const char* device, const char* length) {
    w->Edit1->setText(file);
    w->OnExit1();
    w->Edit2->setText(device);
    w->OnExit2();
    w->Edit3->setText(length);
    w->OnExit3();
  }
  static void TickAll(TPageWindow* w) {
    for (const family::AutoStepSpec& s : w->profile().autoSteps)
      if (auto* box = w->Find<QCheckBox>(s.boxName)) box->setChecked(true);
  }

  sim::PageWriteChip* chipModel = nullptr;
  std::shared_ptr<SupplyWatch> watch;
  std::vector<std::string> violations;
};

// Every window: Auto with all its steps, protect last where it has it.
TEST_F(PageWindows, AutoProgramsTheHexFileAndReadGivesItBack) {
  struct Case {
    const char* model;
    const char* part;
  };
  const Case cases[] = {
      {"AT29C256", "AT29C256"},          {"SST29EE010", "SST29EE010"},
      {"W29C020", "W29C020"},
      {"EM29SF002", "W29C020"},          // the EMTC 256 KB row on a page flash of its size and page
      {"AT28C64B", "AT28C64B"},          {"HN58C65", "HN58C65"},
      {"AT28C256 CLEAR", "AT28C256"},    {"AT29C256 ALONE", "AT29C256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TPageWindow* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    FillChip(1);  // old contents
    const uint32_t size = chipModel->size();
    const std::vector<uint8_t> image = LoadHexPattern(size, 5);
    EXPECT_EQ(w->Edit3->text().toStdString(), family::FormatHex(int32_t(size - 1)));
    TickAll(w);
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    EXPECT_EQ(chipModel->array(), image);
    EXPECT_EQ(chipModel->array()[size - 1], image[size - 1]);
    const bool protects = w->Find<QCheckBox>("CheckBox6") != nullptr;
    EXPECT_EQ(chipModel->protectedState(), protects) << "protected after Auto where the window protects";
    EXPECT_TRUE(SuppliesOff());
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    w->ReadClick();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), DataBuffer));
    EXPECT_TRUE(SuppliesOff());
    EXPECT_FALSE(chipModel->overRated());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
  }
}

// The EMTC write leads every page with the program unlock (AA 55 A0): its
// command cycles reach the chip only with CE# low, so a chip whose data
// protection is on takes each page of the first 4 KB and refuses none.
TEST_F(PageWindows, TheEmtcUnlockReachesAProtectedChip) {
  TPageWindow* w = Open("EM29SF002", "W29C020");
  ASSERT_NE(w, nullptr);
  chipModel->setProtectedState(true);
  FillChip(1);
  LoadHexPattern(chipModel->size(), 5);
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chipModel->protectedLoadsRefused(), 0);
  EXPECT_TRUE(ChipEqualsBuffer(0, 0x1000)) << "the first 4 KB";
  EXPECT_EQ(chipModel->array()[0xFFF], DataBuffer[0xFFF]);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(PageWindows, FailuresStopWithTheirTextSuppliesOffAndNoPass) {
  enum class Fault { NotBlank, Mismatch, StuckBit, BentPin, OverCurrent, LinkFailure };
  struct Window {
    const char* model;
    const char* part;
  };
  const Window windows[] = {
      {"AT29C010A", "AT29C010A"}, {"SST29EE010", "SST29EE010"}, {"W29C020", "W29C020"},
      {"EM29SF002", "W29C020"},   {"AT28C256", "AT28C256"},     {"AT28C256 CLEAR", "AT28C256"},
      {"AT29C256 ALONE", "AT29C256"},
  };
  struct FaultCase {
    Fault fault;
    const char* text;  // a part of the status or message
  };
  const FaultCase faults[] = {
      {Fault::NotBlank, "0003ff:出错! 器件不空=7f"}, {Fault::Mismatch, "0003ff:出错! (文件="}, {Fault::StuckBit, "出错!"},
      {Fault::BentPin, ""},                 {Fault::OverCurrent, "超过了限制的电流"}, {Fault::LinkFailure, ""},
  };
  Setting1->CheckBox4->setChecked(true);  // contact check on
  for (const Window& win : windows) {
    for (const FaultCase& f : faults) {
      SCOPED_TRACE(std::string(win.model) + " fault " + std::to_string(int(f.fault)));
      TPageWindow* w = Open(win.model, win.part);
      ASSERT_NE(w, nullptr);
      const bool hasBlank = w->Find<QPushButton>("Blank") != nullptr;
      if (f.fault == Fault::NotBlank && !hasBlank) continue;
      LoadHexPattern(0x400, 9);
      DataBuffer[0x3FF] |= 0x80;
      SetRange(w, "0", "0", "3ff");  // one transfer block, its last byte at stake
      TickAll(w);
      if (auto* protect = w->Find<QCheckBox>("CheckBox6")) protect->setChecked(false);
      dialogs.clear();
      const int passes = Passes();
      ErrorFlag = 0;
      switch (f.fault) {
        case Fault::NotBlank:
          chipModel->array()[0x3FF] = 0x7F;
          w->Run(op::Blank);
          break;
        case Fault::Mismatch:
          ChipFromBuffer();
          chipModel->array()[0x3FF] ^= 0x80;
          w->VerifyClick();
          break;
        case Fault::StuckBit:
          chipModel->stickBits(0, 0x3FF, 0x80, 0);
          w->Button1Click();
          break;
        case Fault::BentPin: {
          const uint64_t mask = w->profile().contactMask(w->CapturedRow());
          ASSERT_NE(mask, 0u);
          board->package->bent = {26};  // CE#
          w->Button1Click();
          board->package->bent.clear();
          break;
        }
        case Fault::OverCurrent:
          p().setOverCurrent(true);
          w->Button1Click();
          p().setOverCurrent(false);
          break;
        case Fault::LinkFailure:
          p().faults().failNextReads = 1;
          w->Button1Click();
          p().faults().failNextReads = 0;
          break;
      }
      EXPECT_EQ(ErrorFlag, 1);
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      if (*f.text) {
        EXPECT_TRUE(w->StatusText().find(f.text) != std::string::npos || dialogs.saw(f.text)) << w->StatusText();
      }
      chipModel->clearViolations();  // a cut-off cycle is the fault's own
    }
  }
}

TEST_F(PageWindows, W29cIdentifiesTheChipAgainstTheList) {
  for (const char* model : {"W29C020", "W29C020 OTHER ID"}) {
    SCOPED_TRACE(model);
    auto* w = dynamic_cast<TW29cx*>(Open(model, "W29C020"));
    ASSERT_NE(w, nullptr);
    w->MFGClick();
    const bool right = std::string(model) == "W29C020";
    EXPECT_EQ(ErrorFlag, right ? 0 : 1) << w->StatusText();
    EXPECT_EQ(w->Edit4->text().toStdString(), "da,45");
    if (!right) {
      EXPECT_NE(w->StatusText().find("型号不对!"), std::string::npos);
    }
    EXPECT_TRUE(SuppliesOff());
    EXPECT_FALSE(chipModel->overRated());
  }
}

// Protect, then a plain write leaves the chip as it was; Unprotect, then it
// takes. Neither code loses page 0. The EMTC write leads each page with the
// program unlock: a protected chip takes it and stays protected.
TEST_F(PageWindows, DataProtectionGuardsTheChipAndKeepsPage0) {
  struct Case {
    const char* model;
    const char* part;
  };
  const Case cases[] = {
      {"AT29C256", "AT29C256"},  // command bytes as page loads (WE# on socket pin 7)
      {"AT29C010A", "AT29C010A"}, {"SST29EE010", "SST29EE010"}, {"W29C020", "W29C020"},
      {"EM29SF002", "W29C020"},   {"AT28C256", "AT28C256"},     {"AT28C010", "AT28C010"},
      {"AT28C64B CLEAR", "AT28C64B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TPageWindow* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    FillChip(3);
    std::vector<uint8_t> before = chipModel->array();
    LoadHexPattern(0x400, 11);
    SetRange(w, "0", "0", "3ff");
    w->Run(op::Protect);
    EXPECT_EQ(w->StatusText(), "已加保护!");
    EXPECT_TRUE(chipModel->protectedState());
    EXPECT_EQ(chipModel->array(), before) << "page 0 kept";
    w->WriteClick();
    if (w->profile().windowClass == std::string("TEmtc29sf00x")) {
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      EXPECT_TRUE(ChipEqualsBuffer(0, 0x400)) << "the unlocked write takes";
      EXPECT_EQ(chipModel->protectedLoadsRefused(), 0);
      EXPECT_TRUE(chipModel->protectedState());
      before = chipModel->array();
    } else {
      EXPECT_EQ(chipModel->array(), before) << "a plain write does not take";
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
    }
    w->Run(op::Unprotect);
    EXPECT_EQ(w->StatusText(), "已解除保护!");
    EXPECT_FALSE(chipModel->protectedState());
    EXPECT_EQ(chipModel->array(), before) << "page 0 kept";
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_TRUE(ChipEqualsBuffer(0, 0x400));
    EXPECT_EQ(chipModel->array()[0x400], before[0x400]);
    EXPECT_TRUE(SuppliesOff());
  }
}

TEST_F(PageWindows, AnEepromWithoutDataProtectionIsNotProtectedAndKeepsItsData) {
  TPageWindow* w = Open("HN58C65", "HN58C65");
  ASSERT_NE(w, nullptr);
  Watch();
  FillChip(3);
  const std::vector<uint8_t> before = chipModel->array();
  w->Run(op::Protect);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), memory::text::kNoDataProtection);
  ErrorFlag = 0;
  w->Run(op::Unprotect);
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chipModel->array(), before) << "no command written as data";
  EXPECT_FALSE(watch->everOn);
}

TEST_F(PageWindows, RangeFieldsRoundToThePageAndVerifyComparesThePagesWritten) {
  TPageWindow* w = Open("AT29C256", "AT29C256");
  ASSERT_NE(w, nullptr);
  LoadHexPattern(0x8000, 13);
  SetRange(w, "41", "41", "200");
  EXPECT_EQ(w->Edit1->text().toStdString(), "40");
  EXPECT_EQ(w->Edit2->text().toStdString(), "40");
  EXPECT_EQ(w->Edit3->text().toStdString(), "23f");
  const int programs = chipModel->programs();
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(chipModel->programs() - programs, 9) << "nine 64-byte pages";
  EXPECT_TRUE(ChipEqualsBuffer(0x40, 0x280));
  EXPECT_EQ(chipModel->array()[0x3F], 0xFF);
  EXPECT_EQ(chipModel->array()[0x280], 0xFF);
  // The rest of the kilobyte differs from the buffer: not compared.
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  EXPECT_EQ(w->StatusText(), "数据正确");
  chipModel->array()[0x27F] ^= 0x80;  // the last byte of the last page
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_NE(w->StatusText().find("00027f:出错!"), std::string::npos) << w->StatusText();
}

TEST_F(PageWindows, TwentyEightPinRowsReach4000hOnTheirA14Pin) {
  struct Case {
    const char* model;
    const char* part;
  };
  const Case cases[] = {
      {"AT29C256", "AT29C256"},       // A14 on socket pin 33
      {"AT29C256 ALONE", "AT29C256"},
      {"AT28C256", "AT28C256"},       // A14 on socket pin 7
      {"AT28C256 CLEAR", "AT28C256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TPageWindow* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    LoadHexPattern(0x8000, 17);
    SetRange(w, "4000", "4000", "3f");
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_TRUE(ChipEqualsBuffer(0x4000, 0x4040));
    for (uint32_t a = 0; a < 0x40; ++a) ASSERT_EQ(chipModel->array()[a], 0xFF) << "written at " << a;
  }
}

TEST_F(PageWindows, ErasesLeaveTheChipBlankWithNoPinAboveItsRating) {
  struct Case {
    const char* model;
    const char* part;
    const char* done;
    int vppPin;  // where 12 V goes (0: nowhere)
  };
  const Case cases[] = {
      {"AT29C256 ALONE", "AT29C256", "ok", 0},  // the six-byte software erase
      {"AT29C256", "AT29C256", "OK", 0},
      {"AT29C010A", "AT29C010A", "OK", 0},
      {"AT28C256 CLEAR", "AT28C256", "OK", 28},  // 12 V on OE#
      {"AT28C64B CLEAR", "AT28C64B", "OK", 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    TPageWindow* w = Open(c.model, c.part);
    ASSERT_NE(w, nullptr);
    Watch();
    std::fill(chipModel->array().begin(), chipModel->array().end(), 0x00);
    p().clearContentions();
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(w->StatusText(), c.done);
    // The earlier power-downs left OE# driven low: the 12 V goes onto it
    // only once its driver has let go.
    EXPECT_EQ(testsupport::UnlistedContentions(w->profile().windowClass, c.part, *chipModel, p()),
              std::vector<std::string>{});
    EXPECT_TRUE(std::all_of(chipModel->array().begin(), chipModel->array().end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_FALSE(chipModel->overRated());
    if (c.vppPin) {
      EXPECT_EQ(chipModel->chipClears(), 1);
      EXPECT_EQ(watch->vpp, (std::set<std::pair<int, int>>{{c.vppPin, 120}}));
    } else {
      EXPECT_EQ(chipModel->chipErases(), 1);
      EXPECT_TRUE(watch->vpp.empty());
    }
    w->Run(op::Blank);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "空器件");
    EXPECT_TRUE(SuppliesOff());
    p().removeDevice(watch.get());
    watch.reset();
  }
}

// The W29C020 and the AT29C040A with the lockout of their high boot block
// on (W29C020: 3E000h-3FFFFh, shown at 3FFF2h; AT29C040A: 7C000h-7FFFFh, at
// 7FFF2h), a lockout the part keeps for good: the erase and the write read
// both lockouts in the software product identification mode first. The
// erase (which the W29C020 would not run at all, and which would leave the
// AT29C040A's block) and a write that reaches the block are refused, naming
// the lockout, with every byte kept; a write of the first 1 KB runs.
TEST_F(PageWindows, ABootBlockLockoutIsReadBeforeTheEraseAndTheWrite) {
  for (const char* part : {"W29C020", "AT29C040A"}) {
    SCOPED_TRACE(part);
    TPageWindow* w = Open(part, part);
    ASSERT_NE(w, nullptr);
    chipModel->setProtectedState(false);
    ASSERT_TRUE(chipModel->protection());
    ASSERT_EQ(chipModel->protection()->cells, 2u);
    chipModel->protection()->write(1, 1);  // the high block
    FillChip(1);
    const std::vector<uint8_t> before = chipModel->array();
    const uint32_t size = chipModel->size();
    LoadHexPattern(size, 5);
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), memory::text::kBootBlockLockedOut);
    SetRange(w, "0", "0", family::FormatHex(int32_t(size - 1)).c_str());
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(w->StatusText(), memory::text::kBootBlockLockedOutWrite);
    EXPECT_EQ(chipModel->chipErases(), 0);
    EXPECT_EQ(chipModel->programs(), 0);
    EXPECT_TRUE(chipModel->array() == before) << "the chip kept every byte";
    SetRange(w, "0", "0", "3ff");
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_TRUE(ChipEqualsBuffer(0, 0x400));
    EXPECT_TRUE(SuppliesOff());
    EXPECT_FALSE(chipModel->overRated());
  }
}

// The 29C040 row (the AT29C040 without the "A"): no datasheet at hand
// shows where and how that part gives its boot-block lockouts, so the row
// does not take the AT29C040A's reads (a good chip that showed them
// otherwise would be refused): its erase and write are refused, naming the
// unknown, before any supply, here over a blank chip; Auto counts no pass.
TEST_F(PageWindows, TheAt29c040RowRefusesItsWriteAndEraseNamingTheUnknownLockout) {
  TPageWindow* w = Open("AT29C040", "AT29C040A");
  ASSERT_NE(w, nullptr);
  LoadHexPattern(0x400, 3);
  SetRange(w, "0", "0", "3ff");
  Watch();
  for (family::OpId o : {op::Erase, op::Write}) {
    ErrorFlag = 0;
    w->Run(o);
    EXPECT_EQ(ErrorFlag, 1) << o;
    EXPECT_EQ(w->StatusText(), memory::text::kBootLockoutUnknown) << o;
  }
  EXPECT_FALSE(watch->everOn);
  p().removeDevice(watch.get());
  watch.reset();
  const int passes = Passes();
  w->Button1Click();
  EXPECT_EQ(Passes(), passes);
  EXPECT_EQ(chipModel->programs(), 0);
  EXPECT_EQ(chipModel->chipErases(), 0);
  EXPECT_TRUE(SuppliesOff());
}

TEST_F(PageWindows, P29c256SelectsGround20BeforeVccInEveryOperation) {
  TPageWindow* w = Open("AT29C256 ALONE", "AT29C256");
  ASSERT_NE(w, nullptr);
  LoadHexPattern(0x8000, 19);
  for (family::OpId o : {op::Read, op::Blank, op::Erase, op::Write, op::Verify}) {
    SCOPED_TRACE(o);
    p().mutableSupplies().gndPin = 0;  // whatever an earlier window left
    Watch();
    w->Run(o);
    EXPECT_EQ(watch->vccGrounds, std::set<int>{20});
    p().removeDevice(watch.get());
    watch.reset();
  }
}

TEST_F(PageWindows, RowsWithoutAKnownWiringAreRefusedBeforeAnySupply) {
  for (const char* model : {"SST29EE256", "W29C256", "EM256", "NONE"}) {
    SCOPED_TRACE(model);
    TPageWindow* w = Open(model, "AT29C256");
    ASSERT_NE(w, nullptr);
    const char* text = std::string(model) == "NONE" ? memory::text::kNoPartRow : memory::text::kWiringUnknown;
    EXPECT_EQ(w->StatusText(), text);
    Watch();
    for (family::OpId o : {op::Read, op::Blank, op::Erase, op::Write, op::Verify, op::Protect, op::Unprotect}) {
      ErrorFlag = 0;
      w->Run(o);
      EXPECT_EQ(ErrorFlag, 1) << o;
      EXPECT_EQ(w->StatusText(), text);
    }
    const int passes = Passes();
    w->Button1Click();
    EXPECT_EQ(Passes(), passes);
    EXPECT_FALSE(watch->everOn);
    p().removeDevice(watch.get());
    watch.reset();
  }
}

// The SST window's erase checks contact again in its unprotect step; the
// AT28C256 window's erase checks once.
TEST_F(PageWindows, EraseContactChecks) {
  for (const auto& [model, part, checks] :
       {std::tuple{"SST29EE010", "SST29EE010", 2}, std::tuple{"AT28C256 CLEAR", "AT28C256", 1}}) {
    SCOPED_TRACE(model);
    TPageWindow* w = Open(model, part);
    ASSERT_NE(w, nullptr);
    Setting1->CheckBox4->setChecked(true);
    board->package->bent = {22};  // a contact the scan misses; the chip itself is seated well
    int shown = 0;
    dialogs.onModal = [&](QDialog& d) {
      ++shown;
      dynamic_cast<TShowBadPin&>(d).Button2->click();  // ignore
      return 1;
    };
    w->Run(op::Erase);
    dialogs.onModal = nullptr;
    board->package->bent.clear();
    EXPECT_EQ(shown, checks);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
  }
}

TEST_F(PageWindows, W29cSetUpLoadsTheBusImageAndTheVccLevel) {
  lnk::ProgramLink().LoadFpgaImage("testpin.bit");
  lnk::ProgramLink().SetVccMillivolts(3300);
  TPageWindow* w = Open("W29C020", "W29C020");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(p().image(), nullptr);
  EXPECT_EQ(p().image()->name(), "vudorur.bit");
  EXPECT_EQ(p().supplies().vccLevel, 50);
}

TEST_F(PageWindows, P28cMfgButtonDoesNothing) {
  auto* w = dynamic_cast<TP28cx*>(Open("AT28C256", "AT28C256"));
  ASSERT_NE(w, nullptr);
  Watch();
  ErrorFlag = 1;
  const std::string status = w->StatusText();
  w->MFG->click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), status);
  EXPECT_FALSE(watch->everOn);
}

TEST_F(PageWindows, AutoWithTheWriteTickedAndNoBufferWindowRunsNothing) {
  TPageWindow* w = Open("AT29C256", "AT29C256");
  ASSERT_NE(w, nullptr);
  Watch();
  CloseBufferWindows();
  const int passes = Passes();
  w->Button1Click();
  EXPECT_TRUE(dialogs.saw("必须打开文件才能执行写操作！"));
  EXPECT_FALSE(watch->everOn);
  EXPECT_EQ(Passes(), passes);
}


// The pages go out queued together: a transfer per read-back (each 1 KB on
// the AT29C256 window) and when the queue is full, never one per page.
TEST_F(PageWindows, AWriteQueuesItsPagesTogether) {
  TPageWindow* w = Open("AT29C256 ALONE", "AT29C256");
  ASSERT_NE(w, nullptr);
  LoadHexPattern(0x8000, 23);
  const auto transfers = [&](const char* length) {
    SetRange(w, "0", "0", length);
    const uint64_t before = p().counters().writeTransfers;
    w->WriteClick();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    return p().counters().writeTransfers - before;
  };
  const uint64_t onePage = transfers("3f");  // the operation's own transfers and one read-back
  const uint64_t wholeChip = transfers("7fff");
  EXPECT_TRUE(ChipEqualsBuffer(0, 0x8000));
  // 512 pages: 31 more read-backs and a few full queues.
  EXPECT_LE(wholeChip - onePage, 31u + 4u) << onePage << " and " << wholeChip << " transfers";
}

}  // namespace page_windows
}  // namespace
