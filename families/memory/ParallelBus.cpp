// The parallel memory bus.
#include "families/memory/ParallelBus.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "families/common/Operation.h"
#include "families/memory/MemoryTexts.h"
#include "proto/Commands.h"

namespace memory {

const std::initializer_list<JedecCycle> kJedecProgramUnlock = {
    {BusWrite5555, 0xAA}, {BusWrite2AAA, 0x55}, {BusWrite5555, 0xA0}};
const std::initializer_list<JedecCycle> kJedecChipErase = {{BusWrite5555, 0xAA}, {BusWrite2AAA, 0x55},
                                                           {BusWrite5555, 0x80}, {BusWrite5555, 0xAA},
                                                           {BusWrite2AAA, 0x55}, {BusWrite5555, 0x10}};
const std::initializer_list<JedecCycle> kJedecReset = {{BusWrite5555, 0xF0}};
const std::initializer_list<JedecCycle> kJedecIdEntry = {
    {BusWrite5555, 0xAA}, {BusWrite2AAA, 0x55}, {BusWrite5555, 0x90}};
const std::initializer_list<JedecCycle> kJedecIdExit = {
    {BusWrite5555, 0xAA}, {BusWrite2AAA, 0x55}, {BusWrite5555, 0xF0}};

void SetAddress(lnk::Link& link, int32_t address, int32_t orMask, const AddressMap& map) {
  const uint32_t v = uint32_t(address) | uint32_t(orMask);
  link.WritePort(1, lnk::kBitReverse[v & 0xFF]);
  const uint32_t h = v >> 8;
  for (int i = 0; i < map.count; ++i) link.SetPinLevel(int((h >> i) & 1), map.highPins[size_t(i)]);
  if (map.weHighPin) link.PinHigh(map.weHighPin);
  if (map.extraHighPin) link.PinHigh(map.extraHighPin);
}

void ReleaseDataBus(lnk::Link& link) {
  link.SetBusDirection(kReadBusDirection);
  link.WritePort(2, 0x00);  // a low latch: the next turn to output (the link's reset value 15 too) drives no high into an unpowered chip
}

void RaiseVccBusReleased(lnk::Link& link, family::Services& services, int vccPin) {
  ReleaseDataBus(link);
  link.ChipDrives(kDataBusPins);
  family::RaiseVcc(link, services, vccPin);
}

void ReadBlock1K(lnk::Link& link, std::span<uint8_t> dest) {
  link.QueueCmd1(BusReadBlock1K);
  link.FlushQueue();
  link.ReadBlock1K(dest);
}

void QueueJedecCycles(lnk::Link& link, std::initializer_list<JedecCycle> cycles) {
  for (const JedecCycle& c : cycles) link.QueueCmd2(c.first, c.second);
}

void QueueJedecByteProgram(lnk::Link& link, int32_t address, uint8_t data, int32_t orMask, const AddressMap& map) {
  QueueJedecCycles(link, kJedecProgramUnlock);
  SetAddress(link, address, orMask, map);
  link.WritePort(2, data);
  link.QueueCmd1(BusWriteStrobe);
  link.QueueCmd1(OpNop);
  link.QueueCmd1(OpNop);
  link.QueueCmd1(OpNop);
}

namespace {

// A8..A14 as the command cycles leave them (5555h), and the pins they drive.
constexpr uint32_t kCycleHighBits = 0x5555 >> 8;
constexpr int kCyclePins = 7;
constexpr std::array<int8_t, kCyclePins> kCyclePinMap = {31, 30, 27, 29, 8, 32, 33};

bool CyclesDriveTheMap(const AddressMap& map) {
  if (map.count < kCyclePins) return false;
  for (int i = 0; i < kCyclePins; ++i)
    if (map.highPins[size_t(i)] != kCyclePinMap[size_t(i)]) return false;
  return true;
}

}  // namespace

JedecByteWriter::JedecByteWriter(lnk::Link& link, int32_t orMask, const AddressMap& map)
    : link_(link), orMask_(orMask), map_(map), light_(CyclesDriveTheMap(map)) {
  host_.fill(-1);
}

void JedecByteWriter::SetAddress(int32_t address) {
  memory::SetAddress(link_, address, orMask_, map_);
  const uint32_t h = (uint32_t(address) | uint32_t(orMask_)) >> 8;
  for (int i = 0; i < map_.count; ++i) host_[size_t(i)] = int8_t((h >> i) & 1);
}

void JedecByteWriter::Program(int32_t address, uint8_t data, int waitUs) {
  FlushIfFull(link_, 128);
  QueueJedecCycles(link_, kJedecProgramUnlock);
  if (!light_) {
    SetAddress(address);
  } else {
    const uint32_t v = uint32_t(address) | uint32_t(orMask_);
    link_.WritePort(1, lnk::kBitReverse[v & 0xFF]);
    const uint32_t h = v >> 8;
    for (int i = 0; i < map_.count; ++i) {
      const int level = int((h >> i) & 1);
      if (i < kCyclePins) {
        if (level != int((kCycleHighBits >> i) & 1)) link_.SetPinLevel(level, map_.highPins[size_t(i)]);
        host_[size_t(i)] = -1;  // the next unlock drives it again
      } else if (host_[size_t(i)] != level) {
        link_.SetPinLevel(level, map_.highPins[size_t(i)]);
        host_[size_t(i)] = int8_t(level);
      }
    }
  }
  link_.WritePort(2, data);
  link_.QueueCmd1(BusWriteStrobe);
  QueueWaitUs(link_, waitUs);
}

void QueueWaitUs(lnk::Link& link, int64_t us) {
  for (; us >= 10000; us -= 10000) link.QueueCmd1(OpWait10ms);
  for (; us >= 1000; us -= 1000) link.QueueCmd1(OpWait1ms);
  for (; us > 0; us -= 10) link.QueueCmd1(OpWait10us);
}

int QueuedWaitBytes(int64_t us) { return int(us / 10000 + us % 10000 / 1000 + (us % 1000 + 9) / 10); }

void QueueCommandWrite(lnk::Link& link, uint8_t value) {
  link.WritePort(2, value);
  link.QueueCmd1(BusWriteStrobe);
}

void QueueCommandProgram(lnk::Link& link, uint8_t command, uint8_t data, int waitUs) {
  QueueCommandWrite(link, command);
  QueueCommandWrite(link, data);
  link.QueueCmd1(BusNextAddress);
  QueueWaitUs(link, waitUs);
}

void FlushIfFull(lnk::Link& link, int more) {
  // Room for the command and the packet rule's filler in front of it.
  if (link.QueueLength() + more + 64 > 65535) link.FlushQueue();
}

void KeepInOnePacket(lnk::Link& link, int bytes) {
  constexpr int kPacket = 64;
  const int left = kPacket - link.QueueLength() % kPacket;
  if (bytes > kPacket || bytes <= left) return;
  for (int i = 0; i < left; ++i) link.QueueCmd1(OpNop);
}

namespace {

// Two pairs of reads with OE# toggled, one reply: DQ6 of the first pair
// standing still is done; DQ5 risen while it toggles is the chip's own
// time-out, done where the second pair stands still.
PollResult LookAtToggleBit(lnk::Link& link) {
  for (int read = 0; read < 4; ++read) {
    link.PinLow(kOePin);
    link.QueueCmd1(OpSample3);
    link.PinHigh(kOePin);
  }
  link.ReadReply();
  const uint8_t s0 = link.Reply(0), s1 = link.Reply(1), s2 = link.Reply(2), s3 = link.Reply(3);
  if (((s0 ^ s1) & 0x40) == 0) return PollResult::Done;
  if (s1 & 0x20) return ((s2 ^ s3) & 0x40) == 0 ? PollResult::Done : PollResult::ChipTimeOut;
  return PollResult::TooLong;  // still running
}

}  // namespace

PollResult PollEmbeddedOperation(lnk::Link& link, int maxMs, const std::function<void(int)>& progress) {
  ReleaseDataBus(link);
  link.PinHigh(kWePin);
  const int steps = (maxMs + 99) / 100;
  for (int step = 0; step < steps; ++step) {
    if (progress) progress(step);
    link.QueueCmd1(OpWait100ms);
    const PollResult r = LookAtToggleBit(link);
    if (r != PollResult::TooLong) return r;
  }
  return PollResult::TooLong;
}

bool JedecBusy(lnk::Link& link) {
  ReleaseDataBus(link);
  link.PinHigh(kWePin);
  link.PinLow(kCePin);
  return LookAtToggleBit(link) == PollResult::TooLong;
}

std::optional<std::string> HighVoltageRefusal(const std::function<bool(int)>& rated, std::initializer_list<int> pins,
                                              bool together, bool secondVppPath) {
  char text[96];
  for (int pin : pins) {
    if (pin == 0 || rated(pin)) continue;
    std::snprintf(text, sizeof text, text::kPinNotRatedFor12V, pin);
    return std::string(text);
  }
  int distinct = 0;
  for (const int* p = pins.begin(); p != pins.end(); ++p)
    if (*p != 0 && std::find(pins.begin(), p, *p) == p) ++distinct;
  if (together && distinct > 1 && !secondVppPath) return std::string(text::kTwoHighVoltagePins);
  return std::nullopt;
}

void QueueWriteStrobe(lnk::Link& link, int wePin) {
  link.QueueCmd1(wePin == kWeAltPin ? BusWriteStrobeAlt : BusWriteStrobe);
}

std::string VerifyMismatchText(int64_t bufferAddress, uint8_t fileByte, uint8_t chipByte) {
  char b[80];
  std::snprintf(b, sizeof b, "%06llx:出错! (文件=%02x,器件=%02x)", static_cast<unsigned long long>(bufferAddress),
                fileByte, chipByte);
  return b;
}

std::string BlankMismatchText(int64_t address, uint8_t byte) {
  char b[64];
  std::snprintf(b, sizeof b, "%06llx:出错! 器件不空=%02x", static_cast<unsigned long long>(address), byte);
  return b;
}

void CheckBlankBlock(lnk::Link& link, int64_t address) {
  std::array<uint8_t, kBlockSize> block;
  ReadBlock1K(link, block);
  for (int i = 0; i < kBlockSize; ++i)
    if (block[size_t(i)] != 0xFF) throw family::OperationFailed(BlankMismatchText(address + i, block[size_t(i)]));
}

void ForEachBlock(int64_t device, int64_t file, int64_t count,
                  const std::function<void(int64_t, int64_t, int)>& visit) {
  while (count > 0) {
    const int length = int(std::min<int64_t>(count, kBlockSize - device % kBlockSize));
    visit(device, file, length);
    device += length;
    file += length;
    count -= length;
  }
}

void CompareRange(lnk::Link& link, std::span<const uint8_t> buffer, int64_t device, int64_t file, int64_t count,
                  int32_t orMask, const AddressMap& map, const std::function<void(int64_t)>& progress) {
  std::array<uint8_t, kBlockSize> block;
  ForEachBlock(device, file, count, [&](int64_t d, int64_t f, int length) {
    SetAddress(link, int32_t(d), orMask, map);
    if (progress) progress(d);
    ReadBlock1K(link, block);
    for (int i = 0; i < length; ++i) {
      const size_t at = size_t(f + i);
      const uint8_t fileByte = at < buffer.size() ? buffer[at] : 0xFF;
      if (fileByte != block[size_t(i)]) throw family::OperationFailed(VerifyMismatchText(f + i, fileByte, block[size_t(i)]));
    }
  });
}

std::array<uint8_t, 2> ReadCodes(lnk::Link& link, family::Services& services, int vccPin, int wePin,
                                 std::optional<int> vccMillivolts) {
  // The data pins are sampled through the parallel bus image; the image
  // left in the FPGA (the pin-test image after start-up on the newer
  // models, or a family's image) gives the sample command another
  // meaning, so that image goes in first (a cached model keeps it).
  link.LoadFpgaImage("vudorur.bit");
  const int vppFound = link.session().vppMillivolts, vccFound = link.session().vccMillivolts;
  link.SetGndPin(kGndPin);
  link.SetVppMillivolts(12500);
  link.QueueCmd1(OpWait10ms);
  link.DriveAllPins(0);
  // Vcc at the chosen row's level when one is given, else at the window's
  // level; 5 V when none is set (every power-off leaves 0 V and the chip
  // would not answer). Vcc first: a pin high on the unpowered chip would
  // feed it through its input.
  link.SetVccMillivolts(vccMillivolts ? *vccMillivolts : vccFound > 0 ? vccFound : 5000);
  // The levels as found also after an over-current at a rise.
  const auto levelsBack = [&] {
    link.SetVppMillivolts(vppFound);
    link.SetVccMillivolts(vccFound);
  };
  // CE# and OE# are low: the chip's outputs come on with Vcc, onto a data
  // bus let go of before it.
  try {
    RaiseVccBusReleased(link, services, vccPin);
  } catch (const family::OverCurrentFailed&) {
    levelsBack();
    throw;
  }
  link.PinHigh(5);
  link.PinHigh(7);
  // Socket pin 35 high: WE# of a 32-pin flash (a flash with WE# low does not
  // read out), PGM# or A18 of a 32-pin EPROM; outside 28- and 24-pin parts.
  link.PinHigh(35);
  if (wePin) link.PinHigh(wePin);
  try {
    family::RaiseVpp(link, services, 30);  // the high voltage on A9 of a chip at the lower end
  } catch (const family::OverCurrentFailed&) {
    levelsBack();
    throw;
  }
  link.PinLow(16);     // A0 low: manufacturer code
  link.QueueCmd1(OpSample3);
  link.PinHigh(16);    // A0 high: device code
  link.QueueCmd1(OpSample3);
  link.PinLow(16);
  link.PinHigh(15);
  link.QueueCmd1(OpSample3);
  link.ReadReply();
  const std::array<uint8_t, 2> codes = {link.Reply(0), link.Reply(1)};
  link.SupplyPinsOff();
  // The window's levels as found: a 21 V EPROM row programs at 21 V after
  // its ID button, not at the 12.5 V of the code read.
  levelsBack();
  return codes;
}

}  // namespace memory
