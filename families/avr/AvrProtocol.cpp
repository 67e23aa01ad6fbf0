// The AVR parallel protocol and its transports.
#include "families/avr/AvrProtocol.h"

#include "proto/Commands.h"

namespace avr {

// ---- Socket pins on the parallel bus image -------------------------------------

int SocketPinTransport::pin(Signal s) const {
  switch (s) {
    case Signal::Reset: return pins_.reset;
    case Signal::Rdy: return pins_.rdy;
    case Signal::Oe: return pins_.oe;
    case Signal::Wr: return pins_.wr;
    case Signal::Bs1: return pins_.bs1;
    case Signal::Xa0: return pins_.xa0;
    case Signal::Xa1: return pins_.xa1;
    case Signal::Xtal1: return pins_.xtal1;
    default: return 0;  // BS2, PAGEL: page-mode parts only
  }
}

void SocketPinTransport::set(Signal s, bool high) {
  const int p = pin(s);
  if (high) link().PinHigh(p);
  else link().PinLow(p);
}

void SocketPinTransport::byteOut(uint8_t byte) { link().QueueCmd2(BusByteOut, byte); }
void SocketPinTransport::sample() { link().QueueCmd1(BusSampleData); }
void SocketPinTransport::dataDirection(bool chipDrives) {
  link().SetBusDirection(chipDrives ? kDirectionChip : kDirectionProgrammer);
}
void SocketPinTransport::waitReady() {
  link().QueueCmd4(OpCtlWrite, CtlWaitPin, uint8_t(pins_.rdy), kReadyLimit);
}

// ---- The Wux model's data port ----------------------------------------------------

void WuxPortTransport::byteOut(uint8_t byte) { link().WritePort(0, byte); }
void WuxPortTransport::sample() { link().QueueCmd1(OpSample1); }
void WuxPortTransport::dataDirection(bool chipDrives) {
  link().SetBusDirection(chipDrives ? kDirectionChip : kDirectionProgrammer);
}

// ---- Lines of the AVR images ------------------------------------------------------

int FpgaLineTransport::line(Signal s) const {
  switch (s) {
    case Signal::Oe: return lines_.oe;
    case Signal::Wr: return lines_.wr;
    case Signal::Bs1: return lines_.bs1;
    case Signal::Xa0: return lines_.xa0;
    case Signal::Xa1: return lines_.xa1;
    case Signal::Xtal1: return lines_.xtal1;
    case Signal::ProgEnable: return lines_.progEnable;
    case Signal::Pagel: return lines_.pagel;
    case Signal::Bs2: return lines_.bs2;
    default: return 0;
  }
}

void FpgaLineTransport::set(Signal s, bool high) {
  const int n = line(s);
  if (n == 0) return;
  if (high) link().FpgaLineSet(n);
  else link().FpgaLineClear(n);
}

void FpgaLineTransport::byteOut(uint8_t byte) { link().WritePort(0, byte); }
void FpgaLineTransport::sample() { link().QueueCmd1(OpSample1); }
void FpgaLineTransport::dataDirection(bool chipDrives) {
  if (chipDrives) link().FpgaLineSet(lines_.dataDirection);
  else link().FpgaLineClear(lines_.dataDirection);
}
void FpgaLineTransport::sequenceStart() { link().QueueCmd1(IcspStart); }

// ---- The protocol -----------------------------------------------------------------

void QueueWaitsMs(lnk::Link& link, int ms) {
  for (; ms >= 100; ms -= 100) link.QueueCmd1(OpWait100ms);
  for (; ms >= 10; ms -= 10) link.QueueCmd1(OpWait10ms);
  for (; ms > 0; --ms) link.QueueCmd1(OpWait1ms);
}

void QueueWaitsUs(lnk::Link& link, int us) {
  QueueWaitsMs(link, us / 1000);
  for (us %= 1000; us >= 10; us -= 10) link.QueueCmd1(OpWait10us);
}

void AvrParallelProtocol::LoadByte(uint8_t b) {
  t_.byteOut(b);
  t_.set(Signal::Xtal1, true);
  t_.set(Signal::Xtal1, false);
}

void AvrParallelProtocol::SetDataDir(bool chipDrives) {
  if (f_.directionStarts) t_.sequenceStart();
  t_.dataDirection(chipDrives);
}

void AvrParallelProtocol::LoadCommand(uint8_t b) {
  if (f_.startSequences) t_.sequenceStart();
  t_.set(Signal::Xa0, false);
  t_.set(Signal::Xa1, true);
  if (f_.commandClearsBs1) t_.set(Signal::Bs1, false);
  LoadByte(b);
}

void AvrParallelProtocol::LoadAddress(uint8_t b) {
  t_.set(Signal::Xa0, false);
  t_.set(Signal::Xa1, false);
  LoadByte(b);
}

void AvrParallelProtocol::LoadData(uint8_t b) {
  if (f_.startSequences) t_.sequenceStart();
  t_.set(Signal::Xa0, true);
  t_.set(Signal::Xa1, false);
  LoadByte(b);
}

void AvrParallelProtocol::WritePulse() {
  t_.set(Signal::Wr, false);
  t_.set(Signal::Wr, true);
}

void AvrParallelProtocol::WidePulse(int lowUs) {
  t_.set(Signal::Wr, false);
  QueueWaitsUs(link(), lowUs);
  t_.set(Signal::Wr, true);
}

void AvrParallelProtocol::AfterProgramPulse() {
  if (f_.readyWait) t_.waitReady();
  else QueueWaitsMs(link(), f_.writeWaitMs);
}

void AvrParallelProtocol::address16(int value) {
  LoadAddress(uint8_t(value));
  t_.set(Signal::Bs1, true);
  LoadAddress(uint8_t(value >> 8));
}

void AvrParallelProtocol::ReadFlashWord(int byteAddress) {
  const int w = byteAddress / 2;
  if (f_.startSequences) t_.sequenceStart();
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdReadFlash);
  address16(w);
  SetDataDir(true);
  t_.set(Signal::Bs1, false);
  t_.set(Signal::Oe, false);
  SampleByte();
  t_.set(Signal::Bs1, true);
  SampleByte();
  t_.set(Signal::Oe, true);
  SetDataDir(false);
}

void AvrParallelProtocol::WriteFlashWord(int byteAddress, uint16_t word) {
  const int w = byteAddress / 2;
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdWriteFlash);
  address16(w);
  t_.set(Signal::Bs1, false);
  LoadData(uint8_t(word));
  WritePulse();
  AfterProgramPulse();
  LoadData(uint8_t(word >> 8));
  t_.set(Signal::Bs1, true);
  WritePulse();
  AfterProgramPulse();
}

void AvrParallelProtocol::ReadEepromByte(int address) {
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdReadEeprom);
  LoadAddress(uint8_t(address));
  if (eepromLast_ > 0xFF) {
    t_.set(Signal::Bs1, true);
    LoadAddress(uint8_t(address >> 8));
  }
  SetDataDir(true);
  t_.set(Signal::Bs1, false);
  t_.set(Signal::Oe, false);
  SampleByte();
  t_.set(Signal::Oe, true);
  SetDataDir(false);
}

void AvrParallelProtocol::WriteEepromByte(int address, uint8_t value) {
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdWriteEeprom);
  LoadAddress(uint8_t(address));
  if (eepromLast_ > 0xFF) {
    t_.set(Signal::Bs1, true);
    LoadAddress(uint8_t(address >> 8));
    t_.set(Signal::Bs1, false);
  }
  LoadData(value);
  WritePulse();
  QueueWaitsMs(link(), f_.eepromWaitMs);
}

void AvrParallelProtocol::ChipEraseCommand() {
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  LoadCommand(AvrCmdChipErase);
  WidePulse(f_.eraseWrLowUs);
  QueueWaitsMs(link(), f_.eraseWaitMs);
}

void AvrParallelProtocol::WriteFuseCommand(uint8_t fuses) {
  t_.set(Signal::Oe, true);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdWriteFuse);
  LoadData(fuses);
  WidePulse(f_.fuseWrLowUs);
  AfterProgramPulse();
}

void AvrParallelProtocol::WriteLockCommand(uint8_t locks) {
  t_.set(Signal::Oe, true);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdWriteLock);
  LoadData(locks);
  WritePulse();
  AfterProgramPulse();
}

void AvrParallelProtocol::ReadFuseLockCommand(bool bs1High) {
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  t_.set(Signal::Bs1, false);
  LoadCommand(AvrCmdReadFuseLock);
  // Where BS2 shares XA1's pin the command load has set it: the fuse low
  // byte (and the lock byte) want BS2 low.
  if (t_.bs2OnXa1()) t_.set(Signal::Bs2, false);
  t_.set(Signal::Bs1, bs1High);
  SetDataDir(true);
  t_.set(Signal::Oe, false);
  SampleByte();
}

void AvrParallelProtocol::ReadSignatureByte(int i) {
  t_.set(Signal::Oe, true);
  SetDataDir(false);
  LoadCommand(AvrCmdReadSignature);
  LoadAddress(uint8_t(i));
  SetDataDir(true);
  t_.set(Signal::Bs1, false);
  t_.set(Signal::Oe, false);
  SampleByte();
}

}  // namespace avr
