#pragma once
// The 8051 parallel programming engine: what every 8051 window that
// programs its chip in parallel on the parallel bus image shares. A window
// is a Recipe and a row table (ParallelTables.h) over one ParallelEngine;
// the engine reads the row and package the window captured at set-up, the
// lock mode, lock and configuration boxes and write speed from the job's
// options, and talks to the programmer only through the job's link.
//
// Shape of every operation (families/common/Operation.h runs it): the
// window's contact check, the identification it asks for, the status text,
// reset and power-up, the operation's mode (a pin sequence that ends with
// address 0, Vpp and the over-current check where the operation needs
// them), the work over the regions of the area walk with its flushes, the
// result text; Vpp and Vcc pins are switched off at every end, also after
// a refusal or a link failure, before the result goes back.
//
// Safe forms kept here:
// - a refused identification (No to the locked-or-empty or the wrong-chip
//   question) sets ErrorFlag to 1, so Auto goes on to neither verify nor
//   lock, and no pass is counted;
// - the questions are asked with the supply pins off (Job::Ask);
// - an over-current fault inside a pulse sequence ends the operation: Vpp
//   is not switched on again for its next pulse, and ErrorFlag is 1;
// - every rise of Vcc or Vpp is followed by an over-current check before
//   the chip's bytes are judged and before that supply goes off again,
//   whether or not the sequence that raised it checks;
// - an identification refused by the contact check ends the operation that
//   asked for it, instead of judging the bytes of an earlier chip;
// - every operation ends with the supplies off (the chip may be taken out
//   next);
// - a variant outside the rows is refused at set-up, the lock-mode and
//   write-speed items are kept inside their lists, and every buffer index
//   is checked against the buffer;
// - an empty job (end below address 0) fails write and verify.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "families/common/Engine.h"
#include "families/common/ReadBack.h"
#include "families/mcs51/ParallelTables.h"

namespace mcs51 {

// A region of the walk with its place resolved for the captured row.
struct Area {
  const Region* region;
  int32_t start;
  int32_t size;
  int32_t last() const { return start + size - 1; }
};

// The item a choice group's radio stands at (kept inside its items).
int ChosenItem(const family::Job& job, const ChoiceGroup& group);

// The regions of a recipe for a row, in order.
std::vector<Area> Areas(const Recipe& recipe, const Row& row);

// The socket pins a recipe drives (levels and address lines) and never
// releases itself. A pin another window released stays released on the
// programmer until it is driven again, so the set-up drives these again
// (a released A14 or mode pin floats high and every address or mode it
// carries goes wrong).
std::vector<int> DrivenPins(const Recipe& recipe);

// The frame's role operations over one job: the row and package captured
// at set-up, the job's link and options. One Frame per operation.
class Frame {
 public:
  Frame(const Recipe& recipe, family::Job& job);

  const CapturedRow& target() const { return target_; }
  int lastAddress() const { return target_.row.lastAddress; }

  // ---- Operations ------------------------------------------------------------
  family::Result Read();
  family::Result Blank();
  family::Result Verify();
  family::Result Write();
  family::Result Erase();
  family::Result Lock();
  family::Result Identification();
  family::Result ShowLockBits();   // "Read lock"
  family::Result WriteConfig();
  family::Result ReadConfig();
  // Before Auto: a ticked write step needs a buffer window.
  family::Result AutoCheck();
  family::Result RunConfig(const ConfigAction& action);
  // What `action` refuses before anything is switched on (an edit that is
  // not hexadecimal): asked by the engine's input check too, so Auto
  // refuses it before its first step.
  family::Result CheckConfigInput(const ConfigAction& action) const;
  family::Result RunReadout(const ConfigReadout& readout);

  // ---- Role operations -------------------------------------------------------
  // The window's contact check; false when it refused.
  bool CheckContact();
  // Into the base programming state (the recipe's power-up sequence).
  void PowerUp();
  // The reset, powered up first where the window does so.
  void ResetChip();
  // Into `mode`'s programming mode as its own operation goes there: its
  // reset, its power-up and its enter sequence.
  void EnterMode(const OpRecipe& mode);
  // Out of the mode `from` (its leave, unless the chip is down already),
  // the supplies off, and into `to`'s mode powered up afresh.
  void ReenterAs(const OpRecipe& from, const OpRecipe& to);
  // Out of the mode `r` (its leave) and the supplies off: a read-back that
  // ends an operation's work leaves the chip down.
  void LeaveAndSwitchOff(const OpRecipe& r);
  void SetAddress(int address);
  void NextAddress();
  void ProgramByte(uint8_t value);
  // Plays a pin sequence; `byte` and `address` are what its Put steps put out.
  void Play(const Sequence& steps, uint8_t byte = 0xFF, int address = 0);
  // Reads the identification bytes into ReadSignature; false when the
  // contact check refused.
  bool Identify();
  // The identification read itself (powered up afresh, its entry, its
  // reads, its leave, the supplies off): the three ID bytes and the
  // fourth (FFh where the window reads none).
  std::array<uint8_t, 4> ReadIdBytes();
  // The identification check before a write: 1 to write, 0 to stop.
  int CheckSignature();
  // The recipe's lock read, where the row's part has one (else nullptr).
  const LockRead* LockReadOf() const;
  // The lock bits as the chip reads them back (the lock read's mask).
  uint8_t ReadLockBits();
  // A configuration read's bytes (eight, decode applied), read in the mode
  // its enter left; its leave played and the chip switched off after.
  std::vector<uint8_t> ReadoutBytes(const ConfigReadout& c);
  // The recipe's protection read: the lock bits it finds set, within
  // `mask` (0 where the recipe has none).
  uint8_t ProtectionBits(uint8_t mask);

  // The cells `action` wrote (those whose steps played), read back in its
  // read's mode after the write's mode `from`, through the
  // write-and-read-back step (families/common/ReadBack.h); `page` is the
  // page its overlays made.
  void ReadCellsBack(const ConfigAction& action, const OpRecipe& from, std::span<const uint8_t> page);
  // A miss's text: `format` printf with the byte written and the byte read.
  static family::MissText NotTakenText(const char* format);

  // A reply of queued samples, then the check of any supply rise before
  // it (an engine that samples through its own steps reads through it).
  void ReadReply(std::span<uint8_t> dest);

  // Runs an operation of the window's shape around `work` (an engine that
  // adds operations of its own runs them through it too).
  family::Result RunOp(const OpRecipe& recipe, const std::function<void()>& work);

  uint8_t AddressLow = 0;
  std::array<uint8_t, 3> ReadSignature{};

 private:
  enum class Walk { Read, Blank, Verify };

  const Pulses& pulses() const;
  void progress(int64_t address) { job_.report.Progress(address); }
  void status(const std::string& text) { job_.report.Status(text); }
  // The supplies and pins off; a supply rise not checked yet is checked
  // first (not at the operation's last switch-off, which also follows a
  // failure).
  void switchOff(bool checkRises = true);
  // The oscillator stopped: the clock off, XTAL1 driven low.
  void StopClock();
  // Names the part's own power-down to the link (at every supply rise), so
  // that every end of the session, an over-current's and a link failure's
  // too, runs it: the recipe's ports down, Vpp off and the oscillator
  // stopped where XTAL1 leads the order, then the order's pins low first.
  void NamePowerDown();
  lnk::Link::PartPowerDown OwnPowerDownOf() const;
  // Vcc onto socket pin `vccPin` with the chip held in reset (VccInReset).
  void VccInReset(int vccPin);
  // Before Vcc rises: the chip's outputs (the recipe's read-out lines, by
  // the image's read, whose byte is not wanted, and RDY/BSY) let go of, and
  // named to the link, so that the power-down lets go of them too while
  // Vcc is on. A driver left on them by the last power-down's lows would
  // meet the chip's output from the first mode that enables it.
  void ReleaseOutputs();
  // The 40-pin XTAL1 first in the recipe's power-off order: its recipes
  // release it for the clock, so the frame stops the oscillator before RST or Vcc go.
  bool HoldsXtal1() const;
  // The over-current check: a fault (supplies off, the user told) ends the
  // operation with OverCurrentFailed.
  void CheckOverCurrent();
  // The check when a supply rose since the last one.
  void CheckRises();
  // A supply step: onto `pin` (0: off) / its level set.
  void SupplyOnto(bool& on, int pin);
  void SupplyLevel(bool on, int millivolts);
  // Replies from the chip, followed by the check of any supply rise before
  // them (before their bytes are judged).
  void ReadBlock256(std::span<uint8_t> dest);
  void CheckRisesKeeping(std::span<uint8_t> bytes);
  int speedItem() const;
  const AddressOut& addressOut() const;
  // The range blank check and verify leave out (first > last: none).
  std::pair<int32_t, int32_t> ExcludedRange() const;
  // The read, blank check or verify over the regions.
  void ReadWalk(Walk walk);
  void WriteWalk();
  // One read block of the read path at `a` into `dest` (256 or 64 bytes;
  // the 64-byte path reads `count` bytes of it).
  void ReadBlock(int a, std::span<uint8_t> dest, int count = 64);
  // The first `bytes` bytes through the read path, 64 a reply.
  std::vector<uint8_t> ReadFirst(int bytes);
  int BlockBytes() const { return path_->kind == ReadPath::Kind::Block256 ? 256 : 64; }
  bool Holds(const When& when) const;
  // A source's byte (nothing: a hexadecimal edit that is not one).
  std::optional<uint8_t> ByteOf(const ByteSource& source, std::span<const uint8_t> page) const;

  const Recipe& recipe_;
  family::Job& job_;
  const CapturedRow& target_;
  int address_ = 0;  // the address put out last (its low byte steps with NextAddress)
  // The level each pin was driven to last (Toggle): socket pins in the
  // array (read on every step), any other number a recipe names in the map.
  int& levelOf(int pin);
  std::array<int, 64> levels_{};
  std::map<int, int> otherLevels_;
  bool down_ = false;          // switched off and not powered up since
  bool vccOn_ = false, vppOn_ = false, vpp2On_ = false;  // supplies on a pin since the last switch-off
  bool riseUnchecked_ = false;  // a supply rose after the last over-current check
  bool samplesQueued_ = false;  // read samples queued whose reply is not read yet
  const ReadPath* path_ = &recipe_.read;  // the path of the walk in work
};

class ParallelEngine : public family::Engine {
 public:
  explicit ParallelEngine(const Recipe& recipe) : recipe_(recipe), driven_(DrivenPins(recipe)) {}

  const Recipe& recipe() const { return recipe_; }

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  family::Result CheckInput(family::OpId op, family::Job& job) override;
  int32_t JobEnd(const std::any& row) const override;

 private:
  const Recipe& recipe_;
  std::vector<int> driven_;
};

}  // namespace mcs51
