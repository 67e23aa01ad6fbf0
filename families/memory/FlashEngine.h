#pragma once
// The one engine of the 5 V JEDEC flash windows on the parallel bus image
// (TP29fxxx and its variants TMx29fxxx1, TAt49fx, Tsst29xf1, Tv29c51004x,
// TAMD29f040x): read, blank check, chip erase polled until done or the
// part's maximum, byte program with the part's typical time and a read-back
// of every block, verify, the ID code read, and the 12 V procedures of the
// rows (HighVoltage.h). A window is a flavour: its texts, which
// checks come first, where it selects ground, whether it toggles CE# before
// reads, its device-list keys (read at set-up into the window's options),
// its ID form. The rows are the window's own layout, seen through a
// FlashPart. Plain C++.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "families/common/Engine.h"
#include "families/memory/FlashSectors.h"
#include "families/memory/RowSupply.h"
#include "families/memory/HighVoltage.h"

namespace memory {

// The 12 V procedures of a row.
struct FlashProcedures {
  // By the window's procedure number ("upr=" where it reads the key, else 0).
  std::array<const HvProcedure*, 4> Unprotect = {};
  const HvProcedure* Protect = nullptr;
  // Device addresses whose DQ0 tells the protection with 12 V on A9 (the
  // autoselect address 2 of a sector; -1: none). A protect counts only when
  // one of them reads protected.
  std::array<int32_t, 2> ProtectionReads = {-1, -1};
};

// What the engine reads of a captured row, whatever the window's layout.
struct FlashPart {
  const char* Name = "";
  int32_t LastAddress = 0;
  int32_t AddressOrMask = 0;
  int VccPin = 0;
  int VppPin = 0;          // the erase's Vpp pin (0: none)
  int VccMillivolts = 0;   // the row's Vcc level (0: the window's)
  uint64_t ContactMask = 0;
  std::array<int8_t, 3> HighVoltagePins = {};
  int32_t EraseMaxMs = 0, ProgramTypicalUs = 0, ProgramMaxUs = 0;
  const FlashProcedures* Procedures = nullptr;
  // Where the erase, the write and the unprotect's read-back ask the
  // protection with 12 V on A9: address 2 of every sector the row's parts
  // protect (the row's sector layouts), else the procedures' own reads
  // (a boot block). Empty where the row's parts protect nothing with 12 V.
  std::vector<int32_t> LockReads;
  // The boot-block lockouts the row's parts show in their software product
  // identification mode, read before an erase or a write.
  std::vector<Lockout> Lockouts;

  bool TakesHighVoltage(int socketPin) const {
    for (int8_t pin : HighVoltagePins)
      if (pin != 0 && pin == socketPin) return true;
    return false;
  }
};

// How one operation of a window starts and ends.
struct OpStyle {
  const char* step = "";  // status before the work ("" leaves it)
  const char* done = "";  // status at its end ("" leaves it)
  bool contact = true;    // the contact check first
  bool gnd = false;       // selects ground itself before Vcc
};

enum class VccLevel {
  Fixed5V,      // 5000 mV
  KeyFrom1800,  // "vcc=" when at least 1800, else 5000 mV
  KeyPositive,  // "vcc=" when above 0, else 5000 mV
  Row,          // the row's level
};
enum class WindowTitle { Range, RowName, Design };
enum class TmpKey {
  None,
  Pin5,    // "tmp=5": socket pin 5 also gets the Vpp driver in erase and write
  AnyPin,  // "tmp=" is the Vpp pin of erase and write (0: none)
};
enum class EraseShow {
  Bar,       // the progress bar runs over the poll steps
  StepText,  // "擦除... %d" per poll step
  OnceText,  // "擦除... " once
};
enum class IdForm {
  None,
  Codes,       // the code read into the code field ("%02x,%02x")
  ThreeBytes,  // the code read; the status line shows the three bytes it left
  OwnRead,     // 12 V on A9, one 1 KB block read: "MFG:.., Device:.., Protect:.."
};

struct FlashFlavour {
  // Set-up.
  int setupVppMillivolts = 12000;
  VccLevel vcc = VccLevel::Fixed5V;
  bool setupGnd = true;
  bool setupBitReverse = false;  // BuildBitReverseAndReset first
  WindowTitle title = WindowTitle::Range;
  // Device-list keys, read at set-up into the window's options.
  TmpKey tmp = TmpKey::None;
  bool eraKey = false;  // "era=": seconds, a lower bound on the erase limit
  bool uprKey = false;  // "upr=": the procedure number
  // Operations.
  OpStyle read = {"读...", "OK!", false, true};
  OpStyle blank = {"检查空...", "OK", true, true};
  OpStyle verify = {"校对...", "正确", true, true};
  OpStyle write = {"写...", "OK!", true, false};
  OpStyle erase = {"擦除...", "OK", true, false};
  OpStyle unprotect = {"Unprotect Chip...", "终止", true, false};
  OpStyle protect = {"", "", false, false};
  bool blankStatusFirst = false;  // the blank check's text before its contact check
  bool toggleCe = false;          // CE# high, then low before reads
  EraseShow eraseShow = EraseShow::Bar;
  bool eraseUnprotectsFirst = false;  // the unprotect procedure runs before the erase
  bool cycleReleasesVpp = true;       // the erase's pin cycle releases the Vpp pin first
  const char* speedOption = "";       // a write-speed item k makes the byte wait k + 1 times the typical
  IdForm identify = IdForm::None;
  bool identifyContact = true;
  int protectNeedsProcedure = -1;  // the protect runs only with this procedure number (-1: always)
};

// The Auto chain's check before its first step: a write ticked without a
// buffer window refuses the pass.
inline constexpr family::OpId kOpAutoCheck = family::op::kFamilyOps + 1;

// Option names the set-up fills from the device-list keys.
inline constexpr const char* kTmpPinOption = "tmpPin";
inline constexpr const char* kEraSecondsOption = "eraSeconds";
inline constexpr const char* kProcedureOption = "unprotectMode";

class FlashEngine : public family::Engine, public RowSupply {
 public:
  FlashEngine(FlashFlavour flavour, std::function<FlashPart(const std::any&)> part);
  int RowVccMillivolts(const family::Selection& selection, const std::any& row) const override;

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  // The write programs the hex window's buffer: without one the buffer
  // holds no file the user looked at (a JEDEC file's fuse map).
  family::Needs NeedsOf(family::OpId op, const family::Job&) const override {
    return {.bufferWindow = op == family::op::Write};
  }
  // The write's range, before anything is switched on.
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;

  const FlashFlavour& flavour() const { return flavour_; }
  FlashPart PartOf(const std::any& row) const { return part_(row); }

 private:
  FlashFlavour flavour_;
  std::function<FlashPart(const std::any&)> part_;
};

// The view of a row type that has the common fields by name.
template <class Row>
std::function<FlashPart(const std::any&)> FlashPartView(const FlashProcedures* procedures = nullptr) {
  return [procedures](const std::any& row) {
    const Row& r = std::any_cast<const Row&>(row);
    FlashPart p;
    p.Name = r.Name;
    p.LastAddress = r.LastAddress;
    p.AddressOrMask = r.AddressOrMask;
    p.VccPin = r.VccPin;
    if constexpr (requires { r.VppPin; }) p.VppPin = r.VppPin;
    if constexpr (requires { r.VccMillivolts; }) p.VccMillivolts = r.VccMillivolts;
    p.ContactMask = uint64_t(r.ContactMaskLow) | uint64_t(r.ContactMaskHigh) << 32;
    p.HighVoltagePins = r.HighVoltagePins;
    p.EraseMaxMs = r.EraseMaxMs;
    p.ProgramTypicalUs = r.ProgramTypicalUs;
    p.ProgramMaxUs = r.ProgramMaxUs;
    p.Procedures = procedures;
    if constexpr (requires { r.Procedures; }) p.Procedures = &r.Procedures;
    if constexpr (requires { r.Sectors; }) p.LockReads = SectorLockReads(r.LastAddress + 1, r.Sectors);
    if (p.LockReads.empty() && p.Procedures)
      for (int32_t a : p.Procedures->ProtectionReads)
        if (a >= 0) p.LockReads.push_back(a);
    if constexpr (requires { r.Lockouts; })
      for (const Lockout& l : r.Lockouts)
        if (l.read >= 0) p.Lockouts.push_back(l);
    return p;
  };
}

}  // namespace memory
