// The wait for an erase the part still runs, after a link failure whose
// first look at the part gets no answer either, through a programmer that
// gives each reply only once its commands have run (support/PacedTransport.h)
// on every engine that waits for an embedded operation: the 5 V flash
// window, the package window (its JEDEC and its Intel look at the part),
// the boot-block command flash, the firmware hub and the serial flash; and
// the serial EEPROMs whose engines poll the part's busy signal (Microwire's
// ready on DO, the X5045's WIP, the I2C acknowledge poll of a write). The wait goes in steps the link waits out, Vcc
// goes once the part is done, and a job after a long pause reads the
// chip's own bytes: no reply of the failure is left to lead its replies.
// The programmer takes a packet only as it runs it: a transfer longer than
// the link's time-out cannot be written, and a reply behind a long one
// comes after the host's drain.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "buffer/DataBuffer.h"
#include "families/common/Engine.h"
#include "families/common/ui/ProfiledWindow.h"
#include "link/ErrorFlag.h"
#include "sim/ChipModel.h"
#include "sim/HubFlash.h"
#include "sim/IntelFlash.h"
#include "sim/Programmer.h"
#include "sim/SpiMemory.h"
#include "support/PacedTransport.h"
#include "support/ProgramBench.h"

namespace {
namespace embedded_wait {

const char* const kList =
    "EPR AMD AM29F010,P29F 3 #01 20 00 00\n"
    "EPR AMD AM29F080B,P29F640 8 #01 D5 mem=4 vcc=5000 dly=50\n"
    "EPR INTEL 28F800C3B,F640 1 mem=4 vcc=3300 oth=6 dly=4\n"
    "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00\n"
    "EPR INTEL N82802AB,I82802 2 #89 AD\n"
    "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300\n"
    "SER ATMEL AT93C46,P93 1\n"
    "SER XICOR X5045,X5045 1\n"
    "SER ATMEL AT24C02,P24 2\n";

// The Sarn: two 12 V pins at once (the boot-block part's Vpp and OE#).
class EmbeddedWait : public testsupport::ProgramBench {
 public:
  EmbeddedWait() : ProgramBench(kList, sim::Model::Sarn) {}
};

// Two replies lost from the transfer in which the seated part begins its
// first self-timed operation: the poll's, and the first look of the wait
// that follows the failure. Looked at after every write (a package image's
// bus cycles drive no socket pin the programmer tells its devices of).
class RepliesLostOnceTheChipWorks : public testsupport::PacedTransport {
 public:
  RepliesLostOnceTheChipWorks(sim::Programmer& p, std::shared_ptr<sim::ChipModel> chip)
      : PacedTransport(p), chip_(std::move(chip)), before_(chip_->datasheetWorkNs()) {}
  int bulkWrite(std::span<const uint8_t> data) override {
    const int n = PacedTransport::bulkWrite(data);
    if (!fired && chip_->datasheetWorkNs() != before_) {
      fired = true;
      programmer().faults().failNextReads = 2;
    }
    return n;
  }
  bool fired = false;

 private:
  std::shared_ptr<sim::ChipModel> chip_;
  uint64_t before_;
};

TEST_F(EmbeddedWait, AFailedWaitLeavesNoReplyForTheNextJob) {
  struct Row {
    const char* part;
    const char* line;
    // The erase made to outlast a failed read's time-out, within the
    // part's maximum the engine knows.
    std::function<void(sim::ChipModel&)> slow;
    // A window without an erase: its write of erased bytes.
    family::OpId op = family::op::Erase;
  };
  const Row rows[] = {
      {"AM29F010", "EPR AMD AM29F010,P29F 3 #01 20 00 00", [](sim::ChipModel&) {}},
      {"AM29F080B", "EPR AMD AM29F080B,P29F640 8 #01 D5 mem=4 vcc=5000 dly=50", [](sim::ChipModel&) {}},
      {"28F800C3B", "EPR INTEL 28F800C3B,F640 1 mem=4 vcc=3300 oth=6 dly=4",
       [](sim::ChipModel& c) { dynamic_cast<sim::IntelFlash&>(c).paramEraseNs = 3000000000ull; }},
      {"28F001BX-T", "EPR INTEL I28F001BX-T,PI28F001 1 #89 94 00 00", [](sim::ChipModel&) {}},
      {"N82802AB", "EPR INTEL N82802AB,I82802 2 #89 AD",
       [](sim::ChipModel& c) { dynamic_cast<sim::HubFlash&>(c).blockEraseNs = 4000000000ull; }},
      {"M25P05A", "SER ST M25P05A ERA0,ACTRANS25 1 len=65536 pag=256 dly=1 vcc=3300",
       [](sim::ChipModel& c) { dynamic_cast<sim::SpiMemory&>(c).eraseNs = 3000000000ull; }},
      {"AT93C46", "SER ATMEL AT93C46,P93 1", [](sim::ChipModel&) {}},
      {"X5045", "SER XICOR X5045,X5045 1", [](sim::ChipModel&) {}},
      {"AT24C02", "SER ATMEL AT24C02,P24 2", [](sim::ChipModel&) {}, family::op::Write},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.part);
    {
      Seat(row.part);
      ASSERT_TRUE(chip);
      row.slow(*chip);
      sim::ChipModel::Memory array = chip->memories()[0];
      const uint32_t ones = (uint32_t(1) << array.cellBits) - 1, bytes = uint32_t(array.cellBits / 8);
      array.write(0, 0x00);
      auto* w = dynamic_cast<TProfiledWindow*>(Choose(row.line));
      ASSERT_NE(w, nullptr);
      RepliesLostOnceTheChipWorks paced(p(), chip.model);
      p().resetCounters();
      buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
      ErrorFlag = 0;
      w->Run(row.op);
      EXPECT_TRUE(paced.fired);
      p().faults().failNextReads = 0;
      EXPECT_LE(p().counters().longestTransferNs, p().timing().transferLimitNs);
      EXPECT_EQ(p().counters().failedWrites, 0u);
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_TRUE(SuppliesOff());
      EXPECT_EQ(array.read(0), ones);  // the bench's chip logs Vcc taken away mid-erase
      // Ninety seconds later the chip holds bytes of its own; Read gives
      // them back (a word's low byte first), the last one too.
      paced.pause(90000000000ull);
      for (uint32_t a = 0; a < array.cells; ++a) array.write(a, (a * 0x2F07 + (a >> 8) * 13 + 5) & ones);
      const auto chipByte = [&](uint32_t b) { return uint8_t(array.read(b / bytes) >> (8 * (b % bytes))); };
      const uint32_t last = array.cells * bytes - 1;
      buffer::FillBuffer(0, DataBufferLastIndex, 0xFF);
      ErrorFlag = 0;
      w->Run(family::op::Read);
      EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
      uint32_t wrong = 0;
      for (uint32_t b = 0; b <= last; ++b) wrong += DataBuffer[b] != chipByte(b);
      EXPECT_EQ(wrong, 0u) << w->StatusText();
      EXPECT_EQ(DataBuffer[last], chipByte(last));
      EXPECT_EQ(chip->violations(), std::vector<std::string>{});
      Unseat();
    }
  }
}

}  // namespace embedded_wait
}  // namespace
