// The AT89C5x window end to end against a simulated AT89C52 (written from
// its datasheet) on a simulated programmer: dispatch, HEX load, Auto with
// erase, blank, write, verify and lock, read-back and identification, in
// the 40-pin socket and on the 44-pin adapter; then the failures that must
// end a pass without counting it.
#include <gtest/gtest.h>

#include <cstdio>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <deque>
#include <functional>
#include <fstream>
#include <memory>

#include "app/ui/FamilyDispatch.h"
#include "families/common/ui/FamilyWindow.h"
#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "buffer/HexFile.h"
#include "buffer/ui/RadioGroup.h"
#include "families/mcs51/ui/At89c51.h"
#include "link/ui/Com.h"
#include "proto/Commands.h"
#include "link/Connection.h"
#include "link/ContactOptions.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/At89c5xChip.h"
#include "sim/SimTransport.h"
#include "support/LongTransfers.h"
#include "sim/SocketBoard.h"
#include "support/ForgetProgrammer.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"

namespace {

using sim::At89c5xSeat;

class At89c5xWindow : public ::testing::Test {
 public:
  void SetUp() override {
    lnk::DiscardQueue();
    lnk::ForgetLoadedImage();
    platform::SetProgramDir(dir.path());
    main = std::make_unique<TMainForm>();
    platform::SetProgramDir(dir.path());  // the main window takes the working directory
    attach(sim::Model::Drux, ModelDrux);
  }
  // A simulated programmer of that model with its images, connected.
  void attach(sim::Model model, ProgrammerModel programmer) {
    lnk::ForgetLoadedImage();
    chip.reset();
    testsupport::WriteBaseImages(dir.path(), programmer);
    testsupport::WriteStandInImage(dir.path(), programmer, "kivteskat51plcc44");
    auto next = std::make_unique<testsupport::CheckedSimTransport>(model);
    lnk::SetCurrentTransport(next.get());
    transport = std::move(next);
    prog().setStrict(true);
    board = sim::InstallSocketBoard(prog());
    std::string label;
    ASSERT_EQ(lnk::ConnectProgrammer(&label), 1);
  }
  void TearDown() override {
    main.reset();  // the family window lives in its document area
    testsupport::ForgetProgrammer();
    ErrorFlag = 0;
  }
  sim::Programmer& prog() { return transport->programmer(); }

  // Seats an AT89C52 and opens the window for it through the dispatcher.
  TAt89c5x* open(At89c5xSeat seat, const char* params = "P89C51 3#1e,52,ff,ff",
                 const sim::At89c5xPart& part = sim::kAt89c52Part) {
    if (chip) prog().removeDevice(chip.get());
    chip = sim::SeatAt89c5x(prog(), part, seat, board.get());
    chip->setStrict(true);
    app::SelectedDevice::SetParamString(params);
    app::SelectedDevice::DeviceName = seat == At89c5xSeat::Adapter44 ? "ATMEL: AT89C52*P44" : "ATMEL: AT89C52";
    const app::DispatchResult r = app::DispatchSelectedDevice();
    EXPECT_STREQ(r.windowClass, "TAt89c5x");
    return At89c5x;
  }
  // Writes a HEX file of `bytes` at `address` and loads it into the buffer.
  void loadHex(int address, const std::vector<uint8_t>& bytes) {
    std::string text;
    std::vector<uint8_t> image(size_t(address) + bytes.size(), 0xFF);
    std::copy(bytes.begin(), bytes.end(), image.begin() + address);
    buffer::WriteIntelHex(text, image, int64_t(image.size()) - 1);
    const std::string path = dir.path() + "/job.hex";
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(buffer::LoadIntelHexFile(path, 0, buffer::PreFill::Ones).ok);
  }
  std::string msg() const { return At89c5x->Msg->text().toStdString(); }
  std::string passes() const { return main->Edit1->text().toStdString(); }
  bool suppliesOff() { return prog().supplies().vccPin == 0 && prog().supplies().vppPin == 0; }

  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  std::unique_ptr<sim::SimTransport> transport;
  std::shared_ptr<sim::SocketBoard> board;
  std::shared_ptr<sim::At89c5xSocket> chip;
  std::unique_ptr<TMainForm> main;
};

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 13 + (i >> 8) * 7 + 1);
  return v;
}

TEST_F(At89c5xWindow, AutoProgramsLocksAndCountsInBothSeats) {
  struct Case {
    At89c5xSeat seat;
    int lockMode;
    int lockBits;
  };
  for (const Case& c : {Case{At89c5xSeat::Dip40, 0, 1}, Case{At89c5xSeat::Adapter44, 2, 7}}) {
    SCOPED_TRACE(c.seat == At89c5xSeat::Dip40 ? "DIP 40" : "44-pin adapter");
    prog().removeDevice(chip.get());
    TAt89c5x* w = open(c.seat);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FileWin->EndAddress, 0x1FFF);
    EXPECT_EQ(w->Target().package.vccPin, c.seat == At89c5xSeat::Dip40 ? 40 : 42);
    EXPECT_TRUE(w->Erase->isEnabled());
    // A used chip: old contents that only the erase clears.
    for (int a = 0; a < 0x2000; a += 3) chip->chip().memory()[size_t(a)] = 0x00;
    const std::vector<uint8_t> code = Pattern(0x2000);
    loadHex(0, code);

    w->IDClick();
    EXPECT_EQ(msg(), "探测厂家和型号的代码 = 1e,52,ff");
    EXPECT_TRUE(suppliesOff());

    w->RadioGroup1->SetItemIndex(c.lockMode);
    const std::string before = passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(msg(), "正常结束");
    EXPECT_NE(passes(), before) << "the pass is counted";
    EXPECT_TRUE(suppliesOff());
    chip->chip().settle(prog().clock().nowNs());
    EXPECT_TRUE(std::equal(code.begin(), code.end(), chip->chip().memory().begin())) << "chip equals the buffer";
    EXPECT_EQ(chip->chip().lockBits(), c.lockBits);
    EXPECT_EQ(chip->chip().erasesDone(), 1);
    EXPECT_TRUE(chip->overRatings().empty());
    EXPECT_TRUE(prog().violations().empty()) << prog().violations().front();
    // The write enables, the last byte's write cycle and the lock pulses
    // keep the datasheet's timing: the strict chip saw nothing to refuse.
    EXPECT_TRUE(chip->violations().empty()) << chip->violations().front();

    // Read it back into a cleared buffer: verify is still allowed after
    // lock bit 1 alone; lock bit 2 makes the chip answer FFh.
    std::fill_n(DataBuffer, 0x2000, uint8_t(0x00));
    w->ReadRom();
    EXPECT_EQ(msg(), "OK");
    if (c.lockBits == 1) {
      EXPECT_TRUE(std::equal(code.begin(), code.end(), DataBuffer));
    } else {
      EXPECT_TRUE(std::all_of(DataBuffer, DataBuffer + 0x2000, [](uint8_t b) { return b == 0xFF; }));
    }
    EXPECT_TRUE(suppliesOff());
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().front();
  }
}

TEST_F(At89c5xWindow, FailuresEndThePassWithoutCountingIt) {
  struct Case {
    const char* what;
    At89c5xSeat seat;
    const char* params;
    std::function<void(At89c5xWindow&, TAt89c5x&)> arrange;
    std::deque<platform::Answer> answers;
    const char* shown;      // a text shown to the user, or nullptr for none
    const char* status;     // Msg afterwards, or nullptr
    int erases;             // erases the chip saw
    bool written;           // the write step reached the chip
  };
  const char* kParams = "P89C51 3#1e,52,ff,ff";
  const std::vector<Case> cases = {
      {"wrong signature refused", At89c5xSeat::Dip40, "P89C51 3#1e,51,ff,ff", [](At89c5xWindow&, TAt89c5x&) {},
       {platform::Answer::No}, "型号不对，继续吗?", "R=(1e,52)  S=(1e,51)", 1, false},
      {"locked chip, blank question refused", At89c5xSeat::Dip40, kParams,
       [](At89c5xWindow& t, TAt89c5x& w) {
         t.chip->chip().setLockBits(3);
         w.CheckBox1->setChecked(false);
       },
       {platform::Answer::No}, "可能已经加了密，检查结果会不准确。\n继续吗?", nullptr, 0, false},
      {"verify mismatch", At89c5xSeat::Dip40, kParams,
       [](At89c5xWindow& t, TAt89c5x& w) {
         t.chip->chip().memory()[0x10] = 0x00;  // a cell the write cannot raise
         w.CheckBox1->setChecked(false);
         w.CheckBox2->setChecked(false);
       },
       {}, nullptr, "0010:出错! (文件=d1,器件=00)", 0, true},
      {"bent pin on the adapter", At89c5xSeat::Adapter44, kParams,
       [](At89c5xWindow& t, TAt89c5x&) { t.board->package->bent.insert(30); }, {}, nullptr, nullptr, 0, false},
      // Refused before the erase: the chip keeps what it holds.
      {"empty job (an empty file loaded)", At89c5xSeat::Dip40, kParams,
       [](At89c5xWindow&, TAt89c5x&) { FileWin->EndAddress = -1; }, {}, nullptr, "缓冲区没有数据!", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prog().removeDevice(chip.get());
    board->faults = {};
    TAt89c5x* w = open(c.seat, c.params);
    ASSERT_NE(w, nullptr);
    for (QCheckBox* b : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5}) b->setChecked(true);
    loadHex(0, Pattern(0x2000));
    c.arrange(*this, *w);
    dialogs.clear();
    dialogs.answers = c.answers;
    const std::string before = passes();
    w->Button1Click();
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(passes(), before) << "no pass counted";
    EXPECT_TRUE(suppliesOff());
    if (c.shown) {
      EXPECT_TRUE(dialogs.saw(c.shown)) << testing::PrintToString(dialogs.texts());
    }
    if (c.status) {
      EXPECT_EQ(msg(), c.status);
    }
    chip->chip().settle(prog().clock().nowNs());
    EXPECT_EQ(chip->chip().erasesDone(), c.erases);
    EXPECT_EQ(chip->chip().writesDone() > 0, c.written);
    EXPECT_EQ(chip->chip().lockBits() & 4, 0) << "the lock step did not run";
    EXPECT_TRUE(chip->overRatings().empty());
  }
}

// Lock bit 1 stops further programming and leaves read-out on; the part
// gives no way to read it. A write onto such a chip reads back what it
// wrote and fails: the chip holds the file already but for its last byte,
// so only a read-back that reaches the end of the chip finds it.
TEST_F(At89c5xWindow, AWriteOntoAChipLockedAgainstProgrammingFailsItsReadBack) {
  TAt89c5x* w = open(At89c5xSeat::Dip40);
  ASSERT_NE(w, nullptr);
  const std::vector<uint8_t> code = Pattern(0x2000);
  loadHex(0, code);
  std::copy(code.begin(), code.end(), chip->chip().memory().begin());
  chip->chip().memory()[0x1FFF] = uint8_t(~code[0x1FFF]);
  chip->chip().setLockBits(1);
  dialogs.clear();
  ErrorFlag = 0;
  w->WriteClick();
  EXPECT_EQ(ErrorFlag, 1) << msg();
  char want[64];
  std::snprintf(want, sizeof want, "1fff:出错! (文件=%02x,器件=%02x)", code[0x1FFF], uint8_t(~code[0x1FFF]));
  EXPECT_EQ(msg(), want);
  EXPECT_TRUE(suppliesOff());
  EXPECT_EQ(chip->chip().writesDone(), 0);
  EXPECT_EQ(dialogs.texts(), std::vector<std::string>{});
  EXPECT_TRUE(chip->overRatings().empty());
}

// Counts how often Vpp is switched onto EA (socket pin 31).
struct VppWatch : sim::SocketDevice {
  int ons = 0;
  int last = 0;
  void suppliesChanged(sim::Programmer& p) override {
    const int pin = p.supplies().vppPin;
    if (pin == 31 && last != 31) ++ons;
    last = pin;
  }
};

TEST_F(At89c5xWindow, LockStopsAfterAnOverCurrentWithoutVppAgain) {
  TAt89c5x* w = open(At89c5xSeat::Dip40);
  ASSERT_NE(w, nullptr);
  auto watch = std::make_shared<VppWatch>();
  prog().addDevice(watch);
  // The supply trips as soon as Vpp is on EA.
  prog().setCtlHandler(CtlStatus, [](sim::Programmer& p, uint8_t, uint8_t) {
    const uint8_t ok = p.supplies().vppPin == 31 ? 0 : 1;
    p.appendReply(ok);
    p.appendReply(ok);
  });
  w->RadioGroup1->SetItemIndex(2);  // three lock bits
  w->SecrityClick();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(watch->ons, 1) << "Vpp went on once, for the first lock bit only";
  EXPECT_EQ(chip->chip().lockBits(), 0);
  EXPECT_TRUE(suppliesOff());
  EXPECT_NE(msg(), "end");
}

TEST_F(At89c5xWindow, MassProductionRepeatsUntilTheWaitStops) {
  TAt89c5x* w = open(At89c5xSeat::Dip40);
  ASSERT_NE(w, nullptr);
  loadHex(0, Pattern(0x100));
  w->RadioGroup1->SetItemIndex(0);
  int waits = 0;
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
  lnk::SetMassProductionWait([&](int gnd, int, int, uint64_t mask) {
    EXPECT_EQ(gnd, 20);
    EXPECT_EQ(mask, 0xFFFFFFFFFFull);
    if (++waits == 3) return 0;  // the operator stops at the third chip
    // The next chip: a fresh AT89C52 in the socket.
    prog().removeDevice(chip.get());
    chip = sim::SeatAt89c5x(prog(), sim::kAt89c52Part, At89c5xSeat::Dip40, board.get());
    chip->setStrict(true);
    return 1;
  });
  const std::string before = passes();
  w->Button1Click();
  lnk::SetContactOptionsSource(nullptr);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(std::stoi(passes()), std::stoi(before) + 2);
  EXPECT_EQ(chip->chip().lockBits(), 1);
  EXPECT_EQ(chip->chip().memory()[0xFF], Pattern(0x100)[0xFF]);
  EXPECT_TRUE(suppliesOff());

  // A wait stopped at once runs no step.
  const int erasesBefore = chip->chip().erasesDone();
  lnk::SetContactOptionsSource([] { return lnk::ContactOptions{true, true}; });
  lnk::SetMassProductionWait([](int, int, int, uint64_t) { return 0; });
  w->Button1Click();
  lnk::SetContactOptionsSource(nullptr);
  lnk::SetMassProductionWait(nullptr);
  EXPECT_EQ(chip->chip().erasesDone(), erasesBefore);
}

TEST_F(At89c5xWindow, RowsOtpA14AndTheJobEnd) {
  // A fresh window locks with all three bits at the normal speed.
  TAt89c5x* w = open(At89c5xSeat::Dip40, "P89C51 9#1e,52,ff,ff");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RadioGroup1->ItemIndex(), 2);
  EXPECT_EQ(w->RadioGroup2->ItemIndex(), 0);
  EXPECT_EQ(w->windowTitle(), "AT89,AT87...");
  // OTP row: no erase, and Auto skips it even with its box ticked.
  EXPECT_FALSE(w->Erase->isEnabled());
  EXPECT_FALSE(w->CheckBox1->isEnabled());
  loadHex(0, Pattern(0x100));
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 0);
  EXPECT_EQ(chip->chip().erasesDone(), 0);
  open(At89c5xSeat::Dip40, "P89C51 3");
  EXPECT_TRUE(w->Erase->isEnabled());
  EXPECT_TRUE(w->CheckBox1->isEnabled());

  // AT89C55: A14 on pin 10 reaches 4000h-4FFFh.
  w = open(At89c5xSeat::Dip40, "P89C51 5#1e,55,ff,ff", sim::kAt89c55Part);
  EXPECT_EQ(FileWin->EndAddress, 0x4FFF);
  std::fill_n(DataBuffer, 0x5000, uint8_t(0xFF));
  DataBuffer[0x4ABC] = 0x42;
  w->WriteClick();
  w->VerifyClick();
  EXPECT_EQ(ErrorFlag, 0);
  chip->chip().settle(prog().clock().nowNs());
  EXPECT_EQ(chip->chip().memory()[0x4ABC], 0x42);
  EXPECT_EQ(chip->chip().memory()[0x0ABC], 0xFF);

  // A job end below the chip's end bounds the write (by byte) and the read
  // (by block).
  open(At89c5xSeat::Dip40);
  FileWin->EndAddress = 0x17F;
  loadHex(0, Pattern(0x2000));
  w->WriteClick();
  chip->chip().settle(prog().clock().nowNs());
  EXPECT_EQ(chip->chip().writesDone(), 0x180);
  EXPECT_EQ(chip->chip().memory()[0x17F], Pattern(0x2000)[0x17F]);
  EXPECT_EQ(chip->chip().memory()[0x180], 0xFF);
  std::fill_n(DataBuffer, 0x2000, uint8_t(0x00));
  w->ReadRom();
  EXPECT_EQ(DataBuffer[0x17F], Pattern(0x2000)[0x17F]);
  EXPECT_EQ(DataBuffer[0x1FF], 0xFF) << "the block that holds the end is read whole";
  EXPECT_EQ(DataBuffer[0x200], 0x00) << "no block past the end";
}

TEST_F(At89c5xWindow, AdapterOnAFortyPinProgrammerFailsCleanly) {
  attach(sim::Model::Zeph, ModelZeph);
  TAt89c5x* w = open(At89c5xSeat::Adapter44);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Target().package.vccPin, 42);
  loadHex(0, Pattern(0x100));
  dialogs.clear();
  const std::string before = passes();
  w->Button1Click();
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(passes(), before);
  ASSERT_FALSE(dialogs.shown.empty());
  EXPECT_NE(dialogs.shown[0].text.find("42"), std::string::npos) << dialogs.shown[0].text;
  EXPECT_TRUE(suppliesOff());
  EXPECT_EQ(chip->chip().erasesDone() + chip->chip().writesDone(), 0);
}

}  // namespace
