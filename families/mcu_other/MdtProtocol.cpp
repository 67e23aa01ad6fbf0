// The MDT programming protocols.
#include "families/mcu_other/MdtProtocol.h"

#include "proto/Commands.h"

namespace mcu_other {

namespace {
constexpr int kDirectionLine = 63;
}  // namespace

// ---- Parallel ----------------------------------------------------------------------

void MdtParallelProtocol::SetLine63(bool high) {
  high ? l_.FpgaLineSet(kDirectionLine) : l_.FpgaLineClear(kDirectionLine);
}

void MdtParallelProtocol::WritePortByte(int value) { l_.WritePort(row_.Port(), value & 0xFF); }

void MdtParallelProtocol::SampleData() { l_.QueueCmd1(row_.Port() == 1 ? OpSample2 : OpSample1); }

void MdtParallelProtocol::ClockPulses(int n) {
  for (int i = 0; i < n; ++i) {
    l_.FpgaLineSet(row_.ClockPin);
    l_.FpgaLineClear(row_.ClockPin);
  }
}

void MdtParallelProtocol::PulseWait() { l_.QueueWaitMs(pulseMs_); }

void MdtParallelProtocol::PowerUp() {
  // The port still holds the last byte of the previous entry (a mode or a
  // word's high half): cleared before line 63 lets it onto the data lines.
  WritePortByte(0);
  SetLine63(false);
  l_.FpgaLineClear(row_.HalfPin);
  // VDD first, with MCLR/Vpp held low from before it: a line high on the
  // unpowered chip would feed it through its input, and a chip out of
  // reset with VDD on runs its program. Then the strobe and read lines at
  // their idle high, and the reset line low: MCLR leaves reset only for
  // Vpp, whose rise enters the programming mode.
  family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
  l_.FpgaLineSet(row_.StrobePin);
  l_.FpgaLineSet(row_.ReadPin);
  l_.FpgaLineClear(row_.ResetPin);
}

void MdtParallelProtocol::EnterMode(int mode) {
  SetLine63(false);
  WritePortByte(mode);
}

void MdtParallelProtocol::ApplyVpp() {
  family::RaiseVpp(l_, s_, row_.VppPin);
  if (entryClocks_) ClockPulses(4);
}

void MdtParallelProtocol::WriteWordFrame(uint16_t w) {
  SetLine63(false);
  l_.FpgaLineClear(row_.HalfPin);
  WritePortByte(w & 0x7F);
  ClockPulses(4);
  l_.FpgaLineClear(row_.StrobePin);
  PulseWait();
  l_.FpgaLineSet(row_.StrobePin);
  l_.FpgaLineSet(row_.HalfPin);
  WritePortByte((w >> 7) & 0xFF);
  l_.FpgaLineClear(row_.StrobePin);
  PulseWait();
  l_.FpgaLineSet(row_.StrobePin);
}

void MdtParallelProtocol::ReadWordFrame() {
  l_.FpgaLineClear(row_.HalfPin);
  ClockPulses(4);
  l_.FpgaLineClear(row_.ReadPin);
  SampleData();
  l_.FpgaLineSet(row_.ReadPin);
  l_.FpgaLineSet(row_.HalfPin);
  l_.FpgaLineClear(row_.ReadPin);
  SampleData();
  l_.FpgaLineSet(row_.ReadPin);
}

void MdtParallelProtocol::ReadBlock(std::span<uint8_t> dest) {
  for (int k = 0; k < kMdtWordsPerBlock; ++k) ReadWordFrame();
  l_.ReadReply(dest);
}

void MdtParallelProtocol::Off() { l_.SupplyPinsOff(); }

// ---- In-system ---------------------------------------------------------------------

uint16_t MdtIspFrame(int command, int data) {
  unsigned reversed = 0;
  for (int b = 0; b < 5; ++b)
    if ((command >> b) & 1) reversed |= 1u << (4 - b);
  return uint16_t(reversed | unsigned(data & 0xFF) << 5);
}

void MdtIspProtocol::SendIspCommandData(int command, int data) {
  const uint16_t frame = MdtIspFrame(command, data);
  l_.FpgaLineClear(2);
  l_.FpgaLineSet(5);
  l_.WritePort(0, frame & 0xFF);
  l_.WritePort(1, frame >> 8);
  l_.FpgaLineSet(2);
  l_.QueueCmd1(OpWaitShort);
}

void MdtIspProtocol::SendIspCommand(int command) {
  l_.FpgaLineClear(2);
  l_.FpgaLineClear(5);
  l_.WritePort(0, MdtIspFrame(command, 0));
  l_.FpgaLineSet(2);
  for (int i = 0; i < (eightPin_ ? 2 : 4); ++i) l_.QueueCmd1(OpNop);
}

void MdtIspProtocol::SelectSpace(int space) {
  SendIspCommandData(mdt_isp::kSelectSpace, space);
  SendIspCommand(mdt_isp::kSpaceDone);
}

void MdtIspProtocol::ReadWordFrame() {
  SendIspCommandData(mdt_isp::kReadLow, 0xFF);
  l_.QueueCmd1(OpSample1);
  SendIspCommandData(mdt_isp::kReadHigh, 0xFF);
  l_.QueueCmd1(OpSample1);
  SendIspCommand(mdt_isp::kNextWord);
}

void MdtIspProtocol::WriteWordFrame(uint16_t w) {
  SendIspCommandData(mdt_isp::kLoadHigh, (w >> 7) & 0xFF);
  SendIspCommandData(mdt_isp::kLoadLow, w & 0xFF);
  for (int i = 0; i < 2; ++i) {
    SendIspCommand(mdt_isp::kProgramStart);
    l_.QueueCmd1(OpWait1ms);
    SendIspCommand(mdt_isp::kProgramEnd);
  }
  SendIspCommand(mdt_isp::kNextWord);
}

void MdtIspProtocol::PowerUp() {
  l_.SetGndPin(row_.GndPin);
  l_.SetVccPin(0);
  if (eightPin_) l_.SetPinPull(1);
  l_.FpgaLineClear(3);
  l_.QueueWaitMs(5);
  family::RaiseVccWith(l_, s_, row_.VccPin, {}, row_.VppPin, true);
  l_.FpgaLineSet(3);
  if (!eightPin_) l_.QueueWaitMs(1);
}

void MdtIspProtocol::ApplyVpp() {
  family::RaiseVpp(l_, s_, row_.VppPin);
  l_.QueueWaitMs(100);
  l_.FlushQueue();
}

void MdtIspProtocol::ReadBlock(std::span<uint8_t> dest) {
  for (int k = 0; k < kMdtWordsPerBlock; ++k) ReadWordFrame();
  l_.ReadReply(dest);
}

void MdtIspProtocol::Off() { l_.SupplyPinsOff(); }

}  // namespace mcu_other
