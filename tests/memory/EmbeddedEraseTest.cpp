// A link failure while an erase runs inside the part, on the engines that
// poll it with reads (the boot-block flash's status, the firmware hub's
// status, the serial flash's busy bit): the operation ends with the link's
// failure, and Vcc goes only once the part has ended its erase. Where the
// link answers again the part is read until it is done; where it does not,
// the programmer waits the part's maximum. Strict chips: Vcc taken away
// mid-erase is logged and leaves the block unerased.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "families/common/Engine.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "sim/HubFlash.h"
#include "sim/Programmer.h"
#include "sim/SpiMemory.h"
#include "support/ProgramBench.h"

namespace {
namespace embedded_erase {

const char* const kList =
    "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00\n"
    "EPR INTEL N82802AB,I82802 2 #89 AD\n"
    "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300\n";

class EmbeddedErase : public testsupport::ProgramBench {
 public:
  // The Sarn: two 12 V pins at once (the boot-block part's Vpp and OE#).
  EmbeddedErase() : ProgramBench(kList, sim::Model::Sarn) {}
};

// Replies lost from the instant the seated part begins its first
// self-timed operation (the erase): the poll's next read fails.
class RepliesLostOnceTheChipWorks : public sim::SocketDevice {
 public:
  RepliesLostOnceTheChipWorks(std::shared_ptr<sim::ChipModel> chip, int lost)
      : chip_(std::move(chip)), lost_(lost), before_(chip_->datasheetWorkNs()) {}
  // Looked at whenever time moves on and whenever the programmer samples
  // the socket (the poll's read, in the erase command's own transfer).
  void instantOver(sim::Programmer& p) override { Look(p); }
  int pinLevel(sim::Programmer& p, int) override {
    Look(p);
    return -1;
  }
  bool fired = false;

 private:
  void Look(sim::Programmer& p) {
    if (fired || chip_->datasheetWorkNs() == before_) return;
    fired = true;
    p.faults().failNextReads = lost_;
  }
  std::shared_ptr<sim::ChipModel> chip_;
  int lost_;
  uint64_t before_;
};

TEST_F(EmbeddedErase, ALinkFailureDuringThePollWaitsForTheEraseBeforeVccGoes) {
  struct Row {
    const char* part;
    const char* line;
    uint32_t last;  // a byte of the first block the erase reaches
    // The erase made to outlast a failed read's time-out, within the
    // part's maximum the engine knows.
    std::function<void(sim::ChipModel&)> slow;
    // Where the image runs the poll without a look at the socket the
    // fault device sees: the transfer that fails, counted from the supply
    // rise before the erase command (the poll's first read), once.
    int rises = 0, transfer = 0;
  };
  const Row rows[] = {
      {"28F001BX-T", "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00", 0x1000, [](sim::ChipModel&) {}},
      {"N82802AB", "EPR INTEL N82802AB,I82802 2 #89 AD", 0xFFFF,
       [](sim::ChipModel& c) { dynamic_cast<sim::HubFlash&>(c).blockEraseNs = 4000000000ull; }, 4, 6},
      {"M25P05A", "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300", 0xFFFF,
       [](sim::ChipModel& c) { dynamic_cast<sim::SpiMemory&>(c).eraseNs = 3000000000ull; }},
  };
  for (const Row& row : rows) {
    for (const int lost : {1, 1000000}) {
      if (row.transfer && lost > 1) continue;  // one transfer fails there
      SCOPED_TRACE(std::string(row.part) + " replies lost " + std::to_string(lost));
      Seat(row.part);
      ASSERT_TRUE(chip);
      row.slow(*chip);
      chip->memories()[0].write(0, 0x00);
      chip->memories()[0].write(row.last, 0x00);
      auto* w = dynamic_cast<TProfiledWindow*>(Choose(row.line));
      ASSERT_NE(w, nullptr);
      auto fault = std::make_shared<RepliesLostOnceTheChipWorks>(chip.model, lost);
      if (row.transfer) {
        p().faults().failTransferAfterRises = row.rises;
        p().faults().failTransfer = uint64_t(row.transfer);
      } else {
        p().addDevice(fault);
      }
      ErrorFlag = 0;
      w->Run(family::op::Erase);
      if (!row.transfer) p().removeDevice(fault.get());
      const bool fired = row.transfer ? p().faults().failTransfer == 0 && chip->datasheetWorkNs() > 0 : fault->fired;
      p().faults().failNextReads = 0;
      p().faults().failTransfer = 0;
      p().faults().failTransferAfterRises = 0;
      EXPECT_TRUE(fired) << w->StatusText();
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(chip->violations(), std::vector<std::string>{});
      EXPECT_EQ(chip->memories()[0].read(0), 0xFFu);
      EXPECT_EQ(chip->memories()[0].read(row.last), 0xFFu);
      Unseat();
    }
  }
}

}  // namespace embedded_erase
}  // namespace
