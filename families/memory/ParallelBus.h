#pragma once
// The parallel memory bus of the "vudorur.bit" image, as the byte-wide
// memory windows drive it: address maps as tables, address output, the 1 KB
// block reads with their compare and blank loops, JEDEC command cycles, the
// JEDEC byte program and the write strobes.
//
// Wiring: port 1 = A0..A7 in reversed bit order, port 2 = data, the higher
// address lines and CE# (26), OE# (28), WE# (35, or 33 on 28-pin parts) are
// pins driven one by one. The image's block counter is 10 bits wide (A0..A9)
// and wraps inside its 1 KB window, so the block loops here never let a
// block cross a 1 KB boundary: a range that starts off a boundary is cut
// there and the address is set again for the next block.
//
// Everything here only queues, except the block reads, which flush and read
// the raw 1,024-byte answer (a short answer is a link failure), and the
// status poll, which reads a reply per wait step.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "families/common/Job.h"
#include "link/Link.h"

namespace memory {

// Socket pins of address bits 8 and up, in order, the WE# pin that the
// address output leaves high (0: none) and one more pin it leaves high
// (0: none).
struct AddressMap {
  std::array<int8_t, 12> highPins;
  int count;
  int weHighPin;
  int extraHighPin = 0;
};

// 32-pin JEDEC flash and EEPROM: A8..A18, WE# high at the end.
inline constexpr AddressMap kFlash32Map = {{31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 5}, 11, 35};
// EPROM windows: A8..A19 (A18 on 35, A19 on 5), no WE#.
inline constexpr AddressMap kEpromMap = {{31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 35, 5}, 12, 0};
// 28C256 pinout: A8..A13 and A14 on pin 7, no WE#.
inline constexpr AddressMap k28C256Map = {{31, 30, 27, 29, 8, 32, 7}, 7, 0};
// The page-write windows' maps:
// 28C256 pinout with its WE# (pin 33) high at the end.
inline constexpr AddressMap k28C256WeMap = {{31, 30, 27, 29, 8, 32, 7}, 7, 33};
// AT29C256 pinout: A14 on pin 33, WE# on pin 7; pins 7 and 34 high at the end.
inline constexpr AddressMap kAt29c256Map = {{31, 30, 27, 29, 8, 32, 33}, 7, 7, 34};
// The EMTC 32-pin parts: A8..A17, then pin 5 high; WE# (35) left as it is.
inline constexpr AddressMap kEmtc32Map = {{31, 30, 27, 29, 8, 32, 33, 7, 6, 34}, 10, 0, 5};
// HN58C65: A8..A12 and the unused A13 (pin 32), WE# (33) high; pin 7 is
// the part's RDY/Busy# output and is not driven.
inline constexpr AddressMap kHn58c65Map = {{31, 30, 27, 29, 8, 32}, 6, 33};
// Electrically erasable EPROM window: A8..A18 (A18 on 35), then pin 5 (the
// Vpp pin of the 32-pin parts) high.
inline constexpr AddressMap kErasableEpromMap = {{31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 35}, 11, 5};
// Many-time-programmable EPROM window: the 32-pin map without WE#.
inline constexpr AddressMap kEprom32Map = {{31, 30, 27, 29, 8, 32, 33, 7, 6, 34, 5}, 11, 0};
// 2816-family EEPROM window: A8..A13, A14 on pin 7, then pins 34 and 33 (Vcc
// and WE# of the 28-pin parts) in the A15 and A16 places, which every row's
// OR-mask sets.
inline constexpr AddressMap k2816Map = {{31, 30, 27, 29, 8, 32, 7, 34, 33}, 9, 0};

inline constexpr int kBlockSize = 1024;
inline constexpr int kCePin = 26, kOePin = 28, kWePin = 35, kWeAltPin = 33, kGndPin = 20;
inline constexpr int kReadBusDirection = 12, kWriteBusDirection = 15;
// The data pins D0..D7 (socket pins 17-19 and 21-25 in every placement),
// bit i-1 = socket pin i.
inline constexpr uint64_t kDataBusPins = uint64_t(0x7) << 16 | uint64_t(0x1F) << 20;

// Lets go of the data bus: the read direction, and the data port written
// under it, which takes the image's drivers off the data pins. From here
// on the chip may drive them (CE# and OE# low with Vcc on) with no driver
// against it; every read, status poll and code read starts with it.
// Queued.
void ReleaseDataBus(lnk::Link& link);

// Vcc onto `vccPin` of a byte-wide memory, checked as family::RaiseVcc
// does: the data bus let go of first, since the chip's outputs come on
// with its supply wherever CE# and OE# are low, and named to the link as
// the pins the chip drives, so that the power-down lets go of them too
// rather than holding them low against the chip. A fault ends the
// operation with family::OverCurrentFailed.
void RaiseVccBusReleased(lnk::Link& link, family::Services& services, int vccPin);
inline void RaiseVccBusReleased(family::Job& job, int vccPin) {
  RaiseVccBusReleased(job.link, job.services, vccPin);
}

// Queues the address a | orMask: low byte reversed on port 1, the higher
// bits on the map's pins, then WE# high where the map has one.
void SetAddress(lnk::Link& link, int32_t address, int32_t orMask, const AddressMap& map);

// Queues BusReadBlock1K, flushes and reads the 1,024-byte answer into dest.
void ReadBlock1K(lnk::Link& link, std::span<uint8_t> dest);

// JEDEC command cycles: (BusWrite5555 or BusWrite2AAA, value) pairs.
using JedecCycle = std::pair<uint8_t, uint8_t>;
void QueueJedecCycles(lnk::Link& link, std::initializer_list<JedecCycle> cycles);
extern const std::initializer_list<JedecCycle> kJedecProgramUnlock;  // AA 55 A0
extern const std::initializer_list<JedecCycle> kJedecChipErase;      // AA 55 80 AA 55 10
extern const std::initializer_list<JedecCycle> kJedecReset;          // F0
// The software product identification mode: entry AA 55 90, exit AA 55 F0.
extern const std::initializer_list<JedecCycle> kJedecIdEntry;
extern const std::initializer_list<JedecCycle> kJedecIdExit;

// One JEDEC byte program in its full form: unlock, address (WE# high), data
// on port 2, one write pulse, three OpNop pauses (38 queue bytes).
void QueueJedecByteProgram(lnk::Link& link, int32_t address, uint8_t data, int32_t orMask, const AddressMap& map);

// JEDEC byte programs with only the commands that change something on the
// bus. The last unlock cycle leaves A0..A14 at 5555h (the image drives them
// itself) and WE# high; A15 and up keep what the host set last. So a byte
// takes the unlock, port 1, the A8..A14 pins whose level differs from
// 5555h's, the A15.. pins whose level changed, the data, the write pulse and
// the part's typical program time: about 19 queue bytes, at least 12. The
// chip sees the same write cycles as with the full form. For a map whose
// A8..A14 are not the 32-pin flash's, every byte takes the full address.
class JedecByteWriter {
 public:
  JedecByteWriter(lnk::Link& link, int32_t orMask, const AddressMap& map = kFlash32Map);
  // The full address output; afterwards the host's pins are known.
  void SetAddress(int32_t address);
  // One byte program, then a wait of `waitUs` (rounded up to 10 us steps).
  void Program(int32_t address, uint8_t data, int waitUs);

 private:
  lnk::Link& link_;
  int32_t orMask_;
  const AddressMap& map_;
  bool light_;
  std::array<int8_t, 12> host_;  // level the host set last on each high pin, -1 unknown
};

// Queues waits of at least `us` microseconds (10 ms, 1 ms and 10 us steps).
void QueueWaitUs(lnk::Link& link, int64_t us);
// The queue bytes QueueWaitUs takes for `us`.
int QueuedWaitBytes(int64_t us);

// The byte program of the command-set flash (Intel 12 V flash, SST28SF):
// the command byte and the data byte, each with one write strobe at the
// address the image's counter holds, the counter stepped to the next
// address, then the part's program time. One byte 5Ah with command 40h and
// 10 us queues 12h 40h, 2Bh, 12h 5Ah, 2Bh, 28h, 19h.
void QueueCommandProgram(lnk::Link& link, uint8_t command, uint8_t data, int waitUs);
// One command write cycle of `value` at the address set last.
void QueueCommandWrite(lnk::Link& link, uint8_t value);
// Flushes when `more` bytes would no longer fit the queue.
void FlushIfFull(lnk::Link& link, int more);
// The programmer takes a transfer packet by packet (64 bytes) and pauses
// between packets: a timed sequence of `bytes` bytes (a program pulse) that
// would cross into the next packet starts there, after OpNop filler.
void KeepInOnePacket(lnk::Link& link, int bytes);

// Polls an embedded program or erase of a JEDEC flash (CE# low, WE# high):
// every 100 ms two pairs of reads with OE# toggled, one reply per step.
// DQ6 standing still: done; DQ6 still toggling after DQ5 rose: the chip's
// own time-out; neither within `maxMs`: too long. progress(step) per step.
// Leaves OE# high and the data pins read.
enum class PollResult { Done, ChipTimeOut, TooLong };
PollResult PollEmbeddedOperation(lnk::Link& link, int maxMs, const std::function<void(int)>& progress);
// One look at the toggle bit of a JEDEC flash (CE# low, WE# high, the data
// pins read, OE# toggled), as the poll takes it: true while the embedded
// operation still runs (neither done nor timed out by the chip). Reads one
// reply.
bool JedecBusy(lnk::Link& link);

// The 12 V rule: a procedure that puts the Vpp driver on `pins` (all at once
// when `together`) is refused when a pin is not one the part is rated for
// (`rated`), or when it needs two pins at once and the programmer has no
// second Vpp path. The refusal text, nothing when it may run.
std::optional<std::string> HighVoltageRefusal(const std::function<bool(int)>& rated, std::initializer_list<int> pins,
                                              bool together, bool secondVppPath);

// One write pulse with the port-2 byte at the address set last: on WE# pin
// 35 (BusWriteStrobe) or 33 (BusWriteStrobeAlt).
void QueueWriteStrobe(lnk::Link& link, int wePin);

// Status texts of the compare loops.
std::string VerifyMismatchText(int64_t bufferAddress, uint8_t fileByte, uint8_t chipByte);  // "%06x:出错! (文件=%02x,器件=%02x)"
std::string BlankMismatchText(int64_t address, uint8_t byte);                              // "%06x:出错! 器件不空=%02x"

// Reads the 1 KB block at the address set last, whose first device address
// is `address`; the first byte other than FF throws family::OperationFailed
// with the blank text.
void CheckBlankBlock(lnk::Link& link, int64_t address);

// A stretch of device addresses [device, device + count) paired with buffer
// bytes [file, file + count), walked in blocks that never cross a 1 KB
// boundary. visit(deviceStart, fileStart, length) runs per block.
void ForEachBlock(int64_t device, int64_t file, int64_t count,
                  const std::function<void(int64_t device, int64_t file, int length)>& visit);

// Reads and compares [device, device + count) with buffer[file ...]
// (indices checked by the caller's range plan). progress(device) per block.
// A difference throws family::OperationFailed with the verify text.
void CompareRange(lnk::Link& link, std::span<const uint8_t> buffer, int64_t device, int64_t file, int64_t count,
                  int32_t orMask, const AddressMap& map, const std::function<void(int64_t)>& progress);

// The manufacturer and device codes of a byte-wide memory: 12.5 V on A9
// (socket pin 30 in every placement), WE# of a 32-pin flash (socket pin
// 35) high, A0 (pin 16) low then high, Vcc on
// `vccPin` (36 for a 32-pin part, 34 for a 28-pin, 32 for a 24-pin one) at
// `vccMillivolts` (the chosen row's level, CodeReadVccMillivolts), or where
// none is given at the level its window set last (5 V when none is). A
// part with a write enable takes
// it high on `wePin` (0: none), as its datasheet's ID read asks (also
// another pin the part needs high, the boot-block flashes' RP#). Leaves the
// Vpp and Vcc pins off and both levels as it found them. Each supply's
// rise is checked through `services` (family::RaiseVcc): an over-current
// ends the read with family::OverCurrentFailed, the supplies off and the
// levels as found.
std::array<uint8_t, 2> ReadCodes(lnk::Link& link, family::Services& services, int vccPin, int wePin = 0,
                                 std::optional<int> vccMillivolts = std::nullopt);

}  // namespace memory
