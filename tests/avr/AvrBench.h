#pragma once
// A simulated bench for the parallel AVR windows: a Drux programmer (48-pin
// socket, so the 44-pin adapter fits) behind the link with its base images
// and the AVR package images, the socket board, the main window with the
// settings window, the selection dialog over a small device list, and
// helpers to seat a chip model (strict: a violating action has no effect)
// and choose it.
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "app/ui/Seltype.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/avr/ui/At90s.h"
#include "families/avr/ui/At90s2333.h"
#include "families/avr/ui/At90s8515.h"
#include "families/avr/ui/At90s8535.h"
#include "families/avr/ui/Atiny.h"
#include "families/avr/ui/Atmega.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/AvrPageChip.h"
#include "sim/AvrParallelChip.h"
#include "sim/ChipCatalog.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"
#include "support/WindowBench.h"

namespace avrtest {

inline const char* kDeviceList =
    "# AVR test list\n"
    "MPU ATMEL AT90S1200,AT90S 1 #1E 90 01 00\n"
    "MPU ATMEL AT90S2313,AT90S 2 #1E 91 01 00\n"
    "MPU ATMEL AT90S4414,AT90S8515 1 #1E 92 01 00\n"
    "MPU ATMEL AT90S8515,AT90S8515 2 #1E 93 01 00\n"
    "MPU ATMEL AT90S8515*P44,AT90S8515 2 #1E 93 01 00\n"
    "MPU ATMEL PIN-AT90S8515,AT90S 4 #1E 93 01 00\n"
    "MPU ATMEL ATmega16,ATMEGAX 2 #1E 94 03 00 pkg=41\n";

class Bench : public testsupport::WindowBench {
 public:
  enum class Seating { Dip20, Dip40, Plcc44Adapter };

 protected:
  explicit Bench(const char* deviceList = kDeviceList)
      : WindowBench(deviceList, {"at90s8515dip40", "at90s8515plcc44", "at90s8535dip40", "at90s8535plcc44",
                                 "atmega8dip28", "atiny26dip20"}) {}

  void TearDown() override {
    Unseat();
    Close(AT90sx);
    Close(At90s8515x);
    Close(Atmegax);
    Close(At90s8535x);
    Close(At90s2333x);
    Close(Atiny28x);
    Close(Atiny26par);
    WindowBench::TearDown();
  }

  template <class W>
  static void Close(W*& window) {
    delete window;
    window = nullptr;
  }

  // Seats an AT90S chip: its package for the contact scan and the chip model
  // on its pins. `bent` socket pins miss their contact; `reversed` turns a
  // DIP by 180 degrees.
  std::shared_ptr<sim::AvrSocketChip> Seat(const char* part, Seating seating, std::set<int> bent = {},
                                           bool reversed = false) {
    Unseat();
    sim::Seat seat;
    switch (seating) {
      case Seating::Dip20: seat = sim::DipSeat(20, 11, reversed); break;
      case Seating::Dip40: seat = sim::DipSeat(40, 1, reversed); break;
      case Seating::Plcc44Adapter: seat = sim::Plcc44AdapterSeat(); break;
    }
    seat.bent = std::move(bent);
    board->package = seat;
    chip = std::make_shared<sim::AvrSocketChip>(*sim::FindAvrParallelPart(part), seat);
    chip->setStrict(true);
    p().addDevice(chip);
    p().suppliesChanged();
    return chip;
  }
  void Unseat() {
    TakeOut(chip);
    if (seated) sim::ChipCatalog::unseat(p());
    seated = {};
  }

  // Seats any AVR part of the catalogue in its usual seat (turned, on its
  // adapter, with bent pins as asked), strict.
  sim::AvrHvCore& SeatPart(const char* part, sim::SeatOptions options = {}) {
    Unseat();
    std::string error;
    seated = sim::ChipCatalog::seat(p(), part, options, &error);
    EXPECT_TRUE(seated) << error;
    return Core();
  }
  sim::AvrHvCore& Core() {
    if (auto* word = seated.as<sim::AvrSocketChip>()) return word->chip();
    return seated.as<sim::AvrPageSocketChip>()->chip();
  }

  // Chooses a model of the list as a double click does.
  void Choose(const std::string& model) {
    TypeDlg->SetCategoryItem(2);  // MPU (already chosen at start: fill the lists)
    TypeDlg->Radio1OnClick();
    PickInLists("ATMEL", model);
  }

  // Writes flash and EEPROM patterns as one Intel HEX file (EEPROM at the
  // flash size) and loads it; returns the image.
  std::vector<uint8_t> LoadHexImage(int flashBytes, int eepromBytes, uint32_t seed) {
    std::vector<uint8_t> image(size_t(flashBytes + eepromBytes));
    for (size_t a = 0; a < image.size(); ++a) image[a] = uint8_t((a * 13 + (a >> 7) * 5 + seed) & 0xFF);
    std::ostringstream hex;
    MainForm->WriteIntelHex(hex, image.data(), int32_t(image.size() - 1));
    const std::string path = dir.write("image.hex", hex.str());
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    MainForm->FileName = path;
    MainForm->LoadHexFile();
    return image;
  }
  static std::vector<uint8_t> BufferCopy(size_t from, size_t count) {
    return {DataBuffer + from, DataBuffer + from + count};
  }
  std::string PassCount() { return MainForm->Edit1->text().toStdString(); }
  int Passes() {
    const std::string text = PassCount();
    return text.empty() ? 0 : std::stoi(text);
  }
  bool SuppliesOff() { return p().supplies().vccPin == 0 && p().supplies().vppPin == 0; }

  // Auto (`click`) on the seated chip, turned round with the user's contact
  // check off: refused with its text before 12 V reaches any pin (the
  // contact scan raises the ground pin through Vpp at 5 V only), no pin
  // over its rating, the supplies off, no pass.
  void ExpectTurnedChipRefusedBeforeTwelveVolts(const std::function<void()>& click) {
    struct VppWatch : sim::SocketDevice {
      void suppliesChanged(sim::Programmer& p) override {
        everOn = everOn || (p.supplies().vppPin != 0 && p.supplies().vppLevel >= 110);
      }
      bool everOn = false;
    };
    auto vpp = std::make_shared<VppWatch>();
    p().addDevice(vpp);
    dialogs.clear();
    ErrorFlag = 0;
    const int passes = Passes();
    click();
    p().removeDevice(vpp.get());
    EXPECT_EQ(ErrorFlag, 1);
    EXPECT_EQ(Passes(), passes);
    EXPECT_TRUE(dialogs.saw("没有正确安放器件"));
    EXPECT_FALSE(vpp->everOn);
    EXPECT_FALSE(seated->overRated());
    EXPECT_TRUE(SuppliesOff());
  }

  std::shared_ptr<sim::AvrSocketChip> chip;
  sim::SeatedChip seated;
};

}  // namespace avrtest
