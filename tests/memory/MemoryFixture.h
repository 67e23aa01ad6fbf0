#pragma once
// A simulated bench for the memory windows: a Drux programmer behind the
// link with its base images, the socket board, the main window with the
// settings window, the selection dialog over a small device list, and
// helpers to seat a chip and choose it. Every chip sits strict at its
// datasheet's typical delays; a violation any chip logged fails the test
// unless the test names it as the outcome of its own fault (a chip made
// slower than its datasheet, a chip that never finishes).
#include <QListWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ui/Main.h"
#include "app/SelectedDevice.h"
#include "app/ui/Seltype.h"
#include "app/ui/Setting.h"
#include "buffer/DataBuffer.h"
#include "buffer/ui/FileW.h"
#include "families/memory/ui/P27.h"
#include "families/memory/ui/P29f.h"
#include "link/ui/Com.h"
#include "link/Connection.h"
#include "link/ErrorFlag.h"
#include "link/FpgaLoader.h"
#include "link/Queue.h"
#include "link/Transport.h"
#include "platform/Paths.h"
#include "sim/ByteWideEprom.h"
#include "sim/ChipCatalog.h"
#include "sim/JedecFlash.h"
#include "sim/SimTransport.h"
#include "sim/SocketBoard.h"
#include "support/ForgetProgrammer.h"
#include "support/ScriptedDialogs.h"
#include "support/StandInImages.h"
#include "support/TempDir.h"
#include "support/WindowBench.h"

namespace memtest {

// Device list written for these tests (EPR category, model rows in order).
inline const char* kDeviceList =
    "# memory test list\n"
    "EPR INTEL 2716,P27 3\n"
    "EPR ATMEL AT27C010,P27 16 #1E 05 00 00\n"
    "EPR ATMEL AT27C256R,P27 13 #1E 8C 00 00\n"
    "EPR ATMEL AT27C512R,P27 14 #1E 0D 00 00\n"
    "EPR AMD AM29F010,P29F 3 #01 20 00 00\n"
    "EPR AMD AM29F040,P29F 5 #01 A4 00 00\n"
    "EPR AMD AM29F040 TMP5,P29F 5 tmp=5\n"
    "EPR AMD AM29F040 UPR1,P29F 5 upr=1\n"
    "EPR AMD AM29F002T,P29F 8 #01 B0 00 00\n"
    "EPR AMD AM29F002T TMP5,P29F 8 tmp=5\n";

class Bench : public testsupport::WindowBench {
 protected:
  explicit Bench(const char* deviceList = kDeviceList) : WindowBench(deviceList) {}

  void TearDown() override {
    delete P27x;
    P27x = nullptr;
    delete P29fxxx;
    P29fxxx = nullptr;
    for (const auto& chip : chipsSeen) {
      for (const std::string& v : chip->violations()) {
        const bool named = std::any_of(expectedViolations.begin(), expectedViolations.end(),
                                       [&](const std::string& e) { return v.find(e) != std::string::npos; });
        EXPECT_TRUE(named) << chip->name() << ": " << v;
      }
    }
    WindowBench::TearDown();
  }

  // Seats a chip on the board: its package for the contact scan and the
  // model for its pins. `bent` pins miss their contact; `reversed` turns it.
  template <class Chip>
  std::shared_ptr<Chip> Seat(std::shared_ptr<Chip> chip, std::set<int> bent = {}, bool reversed = false) {
    Unseat();
    sim::Package pkg = sim::Dip(chip->pinCount(), chip->firstSocketPin(), reversed);
    pkg.bent = std::move(bent);
    board->package = pkg;
    chip->setStrict(true);
    if (!reversed) p().addDevice(chip);
    seated = chip;
    chipsSeen.push_back(chip);
    p().suppliesChanged();
    return chip;
  }
  // Seats a part of the chip catalogue in its usual place (strict).
  template <class Chip>
  std::shared_ptr<Chip> SeatPart(const char* part) {
    Unseat();
    const sim::SeatedChip chip = sim::ChipCatalog::seat(p(), part);
    EXPECT_TRUE(chip) << part;
    auto model = std::dynamic_pointer_cast<Chip>(chip.model);
    seated = model;
    chipsSeen.push_back(chip.model);
    return model;
  }
  void Unseat() { TakeOut(seated); }

  // Chooses a model of the list (EPR category) as a double click does.
  void Choose(const std::string& manufacturer, const std::string& model) {
    TypeDlg->SetCategoryItem(0);
    PickInLists(manufacturer, model);
  }

  // A pattern in the buffer over [0, size) (the rest FFh).
  static void FillPattern(uint32_t size, uint32_t seed = 0) {
    buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
    for (uint32_t a = 0; a < size; ++a) DataBuffer[a] = uint8_t((a * 7 + (a >> 8) * 13 + seed) & 0xFF);
  }

  std::shared_ptr<sim::SocketDevice> seated;
  std::vector<std::shared_ptr<sim::ChipModel>> chipsSeen;
  // Parts of violation texts the test's own fault makes the chip log.
  std::vector<std::string> expectedViolations;
};

}  // namespace memtest
