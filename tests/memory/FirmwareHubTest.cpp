// The firmware-hub windows (TI82802ax, TSst49lf008x) end to end on strict
// chips: a HEX file through Auto and back through Read on the 82802AB, the
// AT49LL040, the SST49LF008A (chip erase and 64 KB blocks) and the
// SST49LF003A; every failure without a pass and with the supplies off;
// erases judged on the status and the whole block; bytes at the parts'
// slowest program time; and the rows' self-check.
#include <functional>

#include "PackageBench.h"
#include "families/memory/FirmwareHubRows.h"
#include "families/memory/MemoryTexts.h"
#include "platform/ui/Dialogs.h"

namespace {
namespace firmware_hub {

namespace op = family::op;

const char* kHubList =
    "EPR INTEL N82802AB,I82802 2 #89 AD\n"
    "EPR INTEL N82802AB OTHER ID,I82802 2 #89 AC\n"
    "EPR ATMEL AT49LL040,I82802 9\n"
    "EPR SST SST49LF008A,SST49LF008 4 #BF 5A\n"
    "EPR SST SST49LF008A SECTORS,SST49LF008 4 #BF 5A sec=1\n"
    "EPR SST SST49LF008A OTHER ID,SST49LF008 4 #BF 5B\n"
    "EPR SST SST49LF003A,SST49LF008 2 #BF 1B\n"
    "EPR SST SST49LF003A SECTORS,SST49LF008 2 #BF 1B sec=1\n";

class FirmwareHubs : public pkgtest::Bench {
 public:
  FirmwareHubs() : Bench(kHubList) {}
  sim::HubFlash* Hub() { return chip.as<sim::HubFlash>(); }
  // The chip's byte at its offset (the SST49LF003A's array starts at 20000h).
  uint8_t ChipAt(uint32_t offset) { return Hub()->array()[offset - Hub()->part().first]; }
};

struct HubCase {
  const char* part;
  const char* model;
  uint32_t first, bytes;  // the chip offsets Auto programs
};

const HubCase kHubs[] = {
    {"N82802AB", "INTEL N82802AB", 0, 0x80000},
    {"AT49LL040", "ATMEL AT49LL040", 0, 0x80000},
    {"SST49LF008A", "SST SST49LF008A", 0, 0x100000},
    {"SST49LF008A", "SST SST49LF008A SECTORS", 0, 0x100000},
    {"SST49LF003A", "SST SST49LF003A", 0x20000, 0x60000},
};

// Every chip byte programmed (a pattern of zeros in every block), so the
// erase has to reach all of them.
void ProgramEverything(sim::HubFlash& c) {
  for (size_t i = 0; i < c.array().size(); ++i) c.array()[i] = uint8_t(i * 13 + (i >> 10));
}

TEST_F(FirmwareHubs, AutoProgramsAHexFileAndReadGivesItBack) {
  for (const HubCase& c : kHubs) {
    SCOPED_TRACE(c.model);
    const std::vector<uint8_t> file = LoadHex(c.first + c.bytes, 23);
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    ProgramEverything(*Hub());
    const int passes = Passes();
    w->RunAutoChain();
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(w->StatusText(), "正常结束");
    EXPECT_EQ(Passes(), passes + 1);
    for (uint32_t a = c.first; a < c.first + c.bytes; a += 0x3FF) ASSERT_EQ(ChipAt(a), file[a]) << std::hex << a;
    EXPECT_EQ(ChipAt(c.first + c.bytes - 1), file.back());
    EXPECT_TRUE(SuppliesOff());

    buffer::FillBuffer(0, DataBufferLastIndex, 0x00);
    w->Run(op::Read);
    EXPECT_EQ(ErrorFlag, 0);
    EXPECT_EQ(std::vector<uint8_t>(DataBuffer + c.first, DataBuffer + c.first + c.bytes),
              std::vector<uint8_t>(file.begin() + c.first, file.end()));
    if (c.first) {
      EXPECT_EQ(DataBuffer[c.first - 1], 0xFF) << "below the array: FFh";
    }
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

// The SST erase in 64 KB steps is the Block-Erase: a fully programmed chip
// is FFh in every byte afterwards, the 003A from 20000h on.
TEST_F(FirmwareHubs, TheSstBlockEraseLeavesEveryByteBlank) {
  for (const char* part : {"SST49LF008A", "SST49LF003A"}) {
    SCOPED_TRACE(part);
    TProfiledWindow* w = Open(part, std::string("SST ") + part + " SECTORS");
    ASSERT_NE(w, nullptr);
    ProgramEverything(*Hub());
    w->Run(op::Erase);
    EXPECT_EQ(w->StatusText(), "Sector erase OK");
    for (size_t i = 0; i < Hub()->array().size(); ++i) ASSERT_EQ(Hub()->array()[i], 0xFF) << std::hex << i;
    Unseat();
  }
}

// An Intel block erase is judged on the chip's status and on the whole
// block: a cell stuck in the block's last KB, or an erase error every
// time, gives "擦除失败!" after five tries; one failed try is retried.
TEST_F(FirmwareHubs, AnIntelEraseIsJudgedOnItsStatusAndTheWholeBlock) {
  struct Case {
    const char* name;
    std::function<void(sim::HubFlash&)> fault;
    int errorFlag;
    int erases;  // block erases the chip saw
  };
  const Case cases[] = {
      {"a cell stuck in the block's last KB", [](sim::HubFlash& c) { c.stickBits(0, 0xFFFF, 0x01, 0); }, 1, 5},
      {"an erase error every time", [](sim::HubFlash& c) { c.failingErases = 5; }, 1, 5},
      {"one erase error, then good", [](sim::HubFlash& c) { c.failingErases = 1; }, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProfiledWindow* w = Open("N82802AB", "INTEL N82802AB");
    ASSERT_NE(w, nullptr);
    ProgramEverything(*Hub());
    c.fault(*Hub());
    w->Run(op::Erase);
    EXPECT_EQ(ErrorFlag, c.errorFlag) << w->StatusText();
    EXPECT_EQ(w->StatusText(), c.errorFlag ? memory::text::kHubEraseFailed : "OK");
    EXPECT_EQ(Hub()->erases(), c.erases);
    EXPECT_TRUE(SuppliesOff());
    Unseat();
  }
}

// An erase that never ends fails once the part's maximum has passed.
TEST_F(FirmwareHubs, AnEraseThatNeverEndsFails) {
  TProfiledWindow* w = Open("N82802AB", "INTEL N82802AB");
  ASSERT_NE(w, nullptr);
  Hub()->setNeverFinishes(true);
  expectedViolations = {"Vcc removed while busy"};
  const double started = p().clock().nowMs();
  w->Run(op::Erase);
  EXPECT_EQ(ErrorFlag, 1);
  EXPECT_EQ(w->StatusText(), memory::text::kEraseTimeout);
  EXPECT_GE(p().clock().nowMs() - started, 5000.0);
  EXPECT_TRUE(SuppliesOff());
}

// Every byte gets the part's program time before the next command, at its
// slowest too: the image waits for the chip whatever the host queues.
TEST_F(FirmwareHubs, NoByteOutrunsTheChip) {
  struct Case {
    const char* part;
    const char* model;
    uint64_t programNs;  // the datasheet's maximum
  };
  for (const Case& c : {Case{"N82802AB", "INTEL N82802AB", 200000}, Case{"SST49LF008A", "SST SST49LF008A", 20000}}) {
    SCOPED_TRACE(c.part);
    const std::vector<uint8_t> file = LoadHex(0x10000, 31);
    TProfiledWindow* w = Open(c.part, c.model);
    ASSERT_NE(w, nullptr);
    Hub()->programNs = c.programNs;
    Range(w, "0", "0", "ffff");
    w->Run(op::Write);
    EXPECT_EQ(ErrorFlag, 0) << w->StatusText();
    EXPECT_EQ(ChipAt(0xFFFF), file[0xFFFF]);
    EXPECT_EQ(Unexpected(), std::vector<std::string>{});
    Unseat();
  }
}

enum class Fault { NonBlank, VerifyMismatch, WrongId, BentPin, OverCurrent, LinkFailure };

TEST_F(FirmwareHubs, EveryFailureEndsWithoutAPassAndWithTheSuppliesOff) {
  struct Window {
    const char* part;
    const char* model;
    const char* otherId;
    const char* question;
  };
  const Window windows[] = {
      {"N82802AB", "INTEL N82802AB", "INTEL N82802AB OTHER ID", "型号不对，继续吗?"},
      {"SST49LF008A", "SST SST49LF008A", "SST SST49LF008A OTHER ID", "型号不对，继续吗?"},
  };
  for (const Window& win : windows) {
    for (Fault f : {Fault::NonBlank, Fault::VerifyMismatch, Fault::WrongId, Fault::BentPin, Fault::OverCurrent,
                    Fault::LinkFailure}) {
      SCOPED_TRACE(std::string(win.part) + " fault " + std::to_string(int(f)));
      LoadHex(0x1000, 3);
      sim::SeatOptions seat;
      if (f == Fault::BentPin) seat.bent = {25};
      TProfiledWindow* w = Open(win.part, f == Fault::WrongId ? win.otherId : win.model, seat);
      ASSERT_NE(w, nullptr);
      for (const auto& step : w->profile().autoSteps)
        if (QCheckBox* box = w->Find<QCheckBox>(step.boxName)) box->setChecked(step.ticked);
      Range(w, "0", "0", "fff");
      dialogs.clear();
      dialogs.answers.clear();
      switch (f) {
        case Fault::NonBlank:
          Tick(w, "CheckBox1", false);
          Hub()->array()[0xFFF] = 0x00;  // the range's last byte
          break;
        case Fault::VerifyMismatch:
          Hub()->stickBits(0, 0xFFF, 0x80, 1);
          DataBuffer[0xFFF] &= 0x7F;
          break;
        case Fault::WrongId:
          dialogs.answers = {platform::Answer::No, platform::Answer::No, platform::Answer::No,
                             platform::Answer::No};
          Hub()->array()[5] = 0x12;  // stays: the chain asks once and stops
          break;
        case Fault::BentPin: break;
        case Fault::OverCurrent: p().setOverCurrent(true); break;
        case Fault::LinkFailure: p().faults().failNextReads = 1; break;
      }
      ErrorFlag = 0;
      const int passes = Passes();
      w->RunAutoChain();
      p().setOverCurrent(false);
      p().faults().failNextReads = 0;
      EXPECT_EQ(ErrorFlag, 1) << w->StatusText();
      EXPECT_EQ(Passes(), passes);
      EXPECT_TRUE(SuppliesOff());
      if (f == Fault::WrongId) {
        EXPECT_EQ(dialogs.shown.size(), 1u) << "asked once: No ends the chain";
        EXPECT_TRUE(dialogs.saw(win.question));
        EXPECT_EQ(Hub()->array()[5], 0x12);
      }
      EXPECT_EQ(Unexpected(), std::vector<std::string>{});
      Unseat();
    }
  }
}

// ---- Rows ------------------------------------------------------------------------

TEST(FirmwareHubRows, EveryRowIsConsistent) {
  const auto check = [](const memory::HubRow& r, const std::string& where) {
    SCOPED_TRACE(where + " " + r.Name);
    if (r.LastAddress == 0) {
      EXPECT_EQ(r.ContactMaskLow | r.ContactMaskHigh, 0u);
      EXPECT_EQ(r.Erase == memory::HubErase::None || std::string(r.Name).empty() || r.Name[0] == '?', true);
      return;
    }
    const uint32_t size = uint32_t(r.LastAddress) + 1;
    EXPECT_EQ(size & (size - 1), 0u);
    EXPECT_EQ(r.VccPin, 36);
    // Socket pins 6-25, 27, 28 and 32-36: the part's pins but VPP (5) and the reset and mode pins.
    EXPECT_EQ(r.ContactMaskLow, 0x8DFFFFE0u);
    EXPECT_EQ(r.ContactMaskHigh, 0xFu);
    EXPECT_GT(r.EraseMaxMs, 0);
    EXPECT_GT(r.ProgramMaxUs, 0);
    EXPECT_EQ(r.StartOffset % 0x10000, 0);
    EXPECT_LT(r.StartOffset, r.LastAddress);
    switch (r.Erase) {
      case memory::HubErase::Blocks:
        EXPECT_EQ(size % uint32_t(r.BlockSize), 0u);
        break;
      case memory::HubErase::List: {
        ASSERT_GT(r.BlockCount, 0);
        EXPECT_EQ(r.BlockTable[0], 0u);
        for (int k = 1; k < r.BlockCount; ++k) EXPECT_GT(r.BlockTable[size_t(k)], r.BlockTable[size_t(k - 1)]);
        EXPECT_LT(r.BlockTable[size_t(r.BlockCount - 1)], size);
        EXPECT_EQ(r.BlockTable[size_t(r.BlockCount)], 0xFFFFFFFFu);
        EXPECT_TRUE(r.BootAreaStart == -1 || (r.BootAreaStart > 0 && uint32_t(r.BootAreaStart) < size));
        break;
      }
      case memory::HubErase::Sst:
        EXPECT_EQ(r.VppPin, 0) << "the SST parts get no Vpp";
        break;
      case memory::HubErase::None:
        ADD_FAILURE() << "a chip without an erase";
        break;
    }
  };
  const auto& intel = memory::I82802RowTable();
  for (size_t i = 0; i < intel.size(); ++i) {
    check(intel[i], "TI82802ax " + std::to_string(i));
    if (intel[i].LastAddress) {
      EXPECT_EQ(intel[i].VppPin, 5);
    }
  }
  for (int i : {4, 5, 6, 7}) EXPECT_EQ(intel[size_t(i)].LastAddress, 0) << "rows 4-7 are empty";
  const auto& sst = memory::Sst49RowTable();
  for (size_t i = 0; i < sst.size(); ++i) check(sst[i], "TSst49lf008x " + std::to_string(i));
  EXPECT_EQ(sst[2].StartOffset, 0x20000) << "the SST49LF003A's 384 KB at 20000h-7FFFFh";
}

}  // namespace firmware_hub
}  // namespace
