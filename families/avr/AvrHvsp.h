#pragma once
// High-voltage serial programming of the 8-pin AVR parts (ATtiny11/12/15,
// ATtiny13, AT90S2323/2343 with 12 V on RESET) on the HVSP images: every
// operation a series of frames, the SII byte through port 0 and the SDI
// byte through port 1, strobed by image line 5; `OpSample2` gives the SDO
// byte of the last frame. The instruction sequences are data, one table per
// instruction set (the word-wise set of the ATtiny12 and its relatives, the
// paged set of the ATtiny13); the read, blank, verify and word-write loops
// are the AVR family's (AvrBlocks) over this engine's chip access.
//
// The entry: the contact check, SCI, SDI, SII and SDO low (line 4
// cleared), RESET held at 0 V, then in one transfer Vcc, six SCI toggles
// and 12 V on RESET 20-60 us after Vcc (the ATtiny13 datasheet's entry,
// which suits the ATtiny11/12/15 and AT90S2323/2343 power-up sequence as
// well), SDO let go of once the Prog_enable pins have been kept (the chip
// drives it from then on), a wait before the first instruction. No wait after a write is
// shorter than the part's write time; "慢速写" doubles it.
// Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <vector>

#include "families/avr/AvrLayout.h"
#include "families/common/Engine.h"

namespace avr {

// What the SDI byte of a frame carries.
enum class HvspArg : uint8_t { Fixed, AddressHigh, AddressLow, DataLow, DataHigh };
// Which of the part's write times a wait stands for.
enum class HvspTime : uint8_t { Flash, Eeprom, Fuse, Lock };

struct HvspStep {
  enum Kind : uint8_t { Frame, Sample, Wait } kind = Frame;
  uint8_t sdi = 0, sii = 0;
  HvspArg arg = HvspArg::Fixed;
  HvspTime time = HvspTime::Flash;  // Wait: the part's figure
  int writeWaits = 0;               // Wait: this many of the row's write waits at least
};
using HvspSequence = std::vector<HvspStep>;

// The lock bits as the lock read gives them: LB1 and LB2 in the bits the
// lock write takes them in, or (the AT90S2323/2343, whose one read gives
// fuse and lock bits together) LB1 in bit 7 and LB2 in bit 6.
enum class HvspLockRead : uint8_t { AsWritten, Bits7And6 };

// One instruction set. A flash (or EEPROM) write runs `begin` per page,
// `load` per word (byte) with its address and data, `program` per page with
// the page's address, and `end` once; a word-wise part has pages of one
// word (byte) and everything in `load`.
struct HvspTable {
  HvspSequence erase = {}, readFlashWord = {}, readEeprom = {}, readSignature = {}, readCalibration = {},
               readFuse = {};
  HvspSequence flashBegin = {}, flashLoad = {}, flashProgram = {}, flashEnd = {};
  HvspSequence eepromBegin = {}, eepromLoad = {}, eepromProgram = {}, eepromEnd = {};
  HvspSequence writeFuse = {}, writeLock = {}, readLock = {};
  int flashPageBytes = 2, eepromPageBytes = 1;
  // The lock byte: `lockBase` with these bits set for an unticked box.
  uint8_t lockBase = 0x00, lb1Unticked = 0x02, lb2Unticked = 0x04;
  HvspLockRead lockRead = HvspLockRead::AsWritten;
  // The part's fuse location the fuse operations read and write.
  const char* fuseLocation = "fuse";
};
enum class HvspSet : uint8_t { Tiny12, Tiny13, At90s2323 };
const HvspTable& HvspTableOf(HvspSet set);

struct HvspRow {
  const char* name = "";
  int vppPin = 0, vccPin = 0, gndPin = 0;
  int flashLast = 0, eepromLast = 0;
  int writeWaitMs = 0;  // the window's write wait ("快速写")
  uint64_t contactMask = 0;
  int captionSet = 0;   // into the window's fuse caption sets
  int frameWaits = 0;   // OpWait10us after each frame
  const char* image = "";
  HvspSet set = HvspSet::Tiny12;
  // The part's write times in us (datasheet, avrdude.conf): no wait is shorter.
  int flashUs = 0, eepromUs = 0, fuseUs = 0, lockUs = 0;
  // The part has an RC calibration byte (the ATtiny11 has none: its read
  // gives FFh, which must not replace a byte of the buffer).
  bool calibrationByte = true;
  AvrMemoryLayout layout() const { return {flashLast, eepromLast}; }
};

inline constexpr int kAtiny1xRowCount = 4;
inline constexpr int kAtiny13xRowCount = 2;
inline constexpr int kAt90s2323HiRowCount = 3;
const std::array<HvspRow, kAtiny1xRowCount>& Atiny1xRows();
const std::array<HvspRow, kAtiny13xRowCount>& Atiny13xRows();
const std::array<HvspRow, kAt90s2323HiRowCount>& At90s2323HiRows();

struct HvspSetup {
  HvspRow row;
};

using FuseCaptions = std::array<const char*, 8>;

// How a window's fuse boxes make the fuse byte.
enum class HvspFuses : uint8_t {
  Byte,       // box i is bit i; "-" boxes are none of the part's: disabled, written 1
  SpienRcen,  // box 1 bit 5 (SPIEN), box 2 bit 0 (FSTRT/RCEN), other bits 1
};

struct HvspStyle {
  bool zeroPorts = false;  // ports 0 and 1 written 0 before Vcc
  HvspFuses fuses = HvspFuses::Byte;
  std::vector<FuseCaptions> captionSets;
  bool calibration = false;  // the address field and the calibration read
};

class AvrHvspEngine : public family::Engine {
 public:
  explicit AvrHvspEngine(const HvspStyle& style) : style_(style) {}

  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  int64_t ProgressMaximum(const std::any& row) const override;

 private:
  const HvspStyle& style_;
};

}  // namespace avr
