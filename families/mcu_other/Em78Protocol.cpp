// The EM78P programming schemes.
#include "families/mcu_other/Em78Protocol.h"

#include <utility>

#include "families/mcu_other/SevenBitHalves.h"
#include "proto/Commands.h"

namespace mcu_other {

namespace {
constexpr int kWordBits = 13;
constexpr int kWordsPerBlock = 32;
}  // namespace

// A line of the loaded image: the serial images' auxiliary lines, the port
// image's line register.
void Em78Protocol::Line(int n, bool high) {
  if (lines_.scheme == Em78Scheme::Serial) {
    high ? l_.FpgaAuxLineSet(n) : l_.FpgaAuxLineClear(n);
  } else {
    high ? l_.FpgaLineSet(n) : l_.FpgaLineClear(n);
  }
}

// One clock: set, then clear (line 6 of the serial images, line 1 of the
// port image).
void Em78Protocol::Clock() {
  const int clock = lines_.scheme == Em78Scheme::Serial ? 6 : 1;
  Line(clock, true);
  Line(clock, false);
}

void Em78Protocol::ClockPair() {
  Clock();
  Clock();
}

void Em78Protocol::PowerUp() {
  switch (lines_.power) {
    case Em78Power::Levels:
      l_.SetVccMillivolts(5000);
      l_.SetVppMillivolts(12000);
      l_.SetGndPin(row_.GndPin);
      family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
      Line(3, true);
      Line(5, false);
      Line(6, false);
      Line(2, false);
      Line(1, false);
      break;
    case Em78Power::VccOnly:
      family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
      break;
    case Em78Power::None:
      break;
  }
}

void Em78Protocol::EnterMode(Em78Space space) {
  const bool config = space == Em78Space::Config;
  switch (lines_.entry) {
    case Em78Entry::Master:
      Line(5, true);
      Line(4, false);
      Line(4, true);
      Line(2, false);
      Line(1, false);
      Line(6, config);
      family::RaiseVpp(l_, s_, row_.VppPin);
      l_.QueueCmd1(OpWait10ms);
      l_.QueueCmd1(OpWait10ms);
      ClockPair();
      // The 28-pin parts (Vcc on socket pin 8) take four clocks after Vpp.
      if (row_.VccPin == 8) ClockPair();
      break;
    case Em78Entry::P153:
      Line(6, false);
      Line(2, false);
      Line(1, false);
      l_.SetVccMillivolts(5000);
      GroundOff();
      l_.QueueWaitMs(10);
      family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
      l_.SetGndPin(row_.GndPin);
      // The mode lines once VDD is up (a line high on the unpowered chip
      // would feed it through its input); VPP's rise reads them.
      Line(4, true);
      Line(3, true);
      Line(5, true);
      Line(2, false);
      Line(1, false);
      Line(6, false);
      Line(2, config);
      family::RaiseVpp(l_, s_, row_.VppPin);
      l_.QueueWaitMs(300);
      Line(1, false);
      Line(6, false);
      ClockPair();
      l_.FlushQueue();
      break;
    case Em78Entry::P458: {
      GroundOff();
      l_.QueueCmd1(OpWait10ms);
      Line(4, false);
      Line(6, false);
      Line(2, false);
      Line(1, false);
      family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
      l_.SetGndPin(row_.GndPin);
      // The mode lines once VDD is up, as the P153 entry.
      Line(3, true);
      Line(5, true);
      Line(1, config);
      // The newer models' supplies settle later: wait before Vpp.
      const ProgrammerModel model = l_.Model();
      if (model == ModelQuib) l_.QueueWaitMs(15);
      else if (model >= ModelDrux) l_.QueueWaitMs(10);
      family::RaiseVpp(l_, s_, row_.VppPin);
      l_.QueueWaitMs(10);
      ClockPair();
      Line(1, false);
      ReadDirection();  // line 5 low, the data line let go of first
      l_.FlushQueue();
      break;
    }
    case Em78Entry::Port:
      Line(3, true);
      Line(2, true);
      Line(4, true);
      l_.FlushQueue();
      Line(1, false);
      l_.WritePort(0, config ? 2 : 0);
      l_.QueueCmd1(OpWait10ms);
      family::RaiseVpp(l_, s_, row_.VppPin);
      l_.QueueCmd1(OpWait10ms);
      l_.QueueCmd1(OpWait10ms);
      Line(3, false);
      ClockPair();
      l_.FlushQueue();
      break;
  }
}

// The serial chips drive the data line from the moment line 5 goes low:
// the image's driver lets go of it first (its last shift left it driven),
// and takes it again only once line 5 is high.
void Em78Protocol::ReadDirection() {
  if (lines_.scheme == Em78Scheme::Serial && lines_.dataPin != 0)
    l_.QueueCmd4(OpCtlWrite, CtlPinRelease, static_cast<uint8_t>(lines_.dataPin), 0);
  Line(lines_.scheme == Em78Scheme::Serial ? 5 : 3, false);
}

void Em78Protocol::WriteDirection(Em78Space space) {
  if (lines_.scheme == Em78Scheme::Serial) {
    Line(5, true);
    if (lines_.dataPin != 0) l_.QueueCmd4(OpCtlWrite, CtlPinDrive, static_cast<uint8_t>(lines_.dataPin), 0);
    return;
  }
  Line(3, true);
  if (space == Em78Space::Program) Line(2, true);
}

void Em78Protocol::WriteWordFrame(uint16_t word) {
  if (lines_.scheme == Em78Scheme::Serial) {
    l_.ShiftOutBits((word >> 5) & 0xFF, 5);  // bits 12..8: the five most significant of the byte
    l_.ShiftOutBits(word & 0xFF, 8);
    Line(3, false);
    l_.QueueCmd1(OpWait10us);
    Line(3, true);
  } else {
    l_.WritePort(0, word >> 7);
    Line(2, false);
    l_.WritePort(0, word & 0x7F);
    Line(4, false);
    l_.QueueCmd1(OpWait10us);
    Line(4, true);
    Line(2, true);
  }
  ClockPair();
}

void Em78Protocol::ReadWordFrame() {
  if (lines_.scheme == Em78Scheme::Serial) {
    Line(5, false);
    l_.ShiftInBits(5);
    l_.ShiftInBits(8);
    Line(5, true);
  } else {
    Line(2, false);
    l_.QueueCmd1(OpSample1);
    Line(2, true);
    l_.QueueCmd1(OpSample1);
  }
  ClockPair();
}

void Em78Protocol::ReadReply(std::span<uint8_t> dest) {
  l_.ReadReply(dest);
  if (lines_.scheme == Em78Scheme::Port) HalvesToWordImage(dest.first(64), kWordBits);
}

void Em78Protocol::ReadBlock(std::span<uint8_t> dest) {
  for (int k = 0; k < kWordsPerBlock; ++k) ReadWordFrame();
  ReadReply(dest);
}

void Em78Protocol::Off() { l_.SupplyPinsOff(); }

void Em78GroundOff(lnk::Link& link) {
  if (link.Traits().gnd24ThroughFpga) {
    link.SetGndPin(0);
  } else {
    link.WriteCtlRegister(CtlGndPin, 0);
  }
}

void SwapPairs(std::span<uint8_t> image, int32_t lastIndex) {
  for (int32_t i = 0; i + 1 <= lastIndex; i += 2) std::swap(image[size_t(i)], image[size_t(i) + 1]);
}

}  // namespace mcu_other
