// Page-mode programming on the AVR parallel protocol.
#include "families/avr/AvrPage.h"

#include "families/avr/AvrTexts.h"
#include "families/common/Operation.h"
#include "proto/Commands.h"

namespace avr {

namespace {

std::span<const uint8_t> Span(std::span<const uint8_t> buffer, int64_t index, int64_t length) {
  if (length <= 0 || index < 0 || uint64_t(index) + uint64_t(length) > buffer.size())
    throw family::OperationFailed(text::kOutsideBuffer);
  return buffer.subspan(size_t(index), size_t(length));
}

void Show(const Progress& progress, int address) {
  if (progress) progress(address);
}

}  // namespace

void PagelPulse(AvrTransport& t) {
  // On BS1's pin the line may already be high (the high data byte): it goes
  // low first, so that the pulse's rising edge comes after the last load.
  if (t.pagelOnBs1()) t.set(Signal::Pagel, false);
  t.set(Signal::Pagel, true);
  t.set(Signal::Pagel, false);
}

void WriteFlashPages(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                     int pageBytes, int pageWaitMs, const Progress& progress) {
  if (pageBytes <= 0 || pageBytes % 2 != 0) throw family::OperationFailed(text::kBadPageSize);
  AvrTransport& t = proto.transport();
  t.set(Signal::Oe, true);
  proto.SetDataDir(false);
  proto.LoadCommand(AvrCmdWriteFlash);
  for (int a = 0; a <= layout.flashLast; a += pageBytes) {
    // The whole page must lie in the buffer (a row's page size divides its flash).
    const std::span<const uint8_t> page = Span(buffer, a, pageBytes);
    t.set(Signal::Bs1, true);
    proto.LoadAddress(uint8_t(a >> 9));
    for (int i = 0; i < pageBytes; i += 2) {
      const int w = (a + i) / 2;
      t.set(Signal::Bs1, false);
      proto.LoadAddress(uint8_t(w));
      proto.LoadData(page[size_t(i)]);
      t.set(Signal::Bs1, true);
      proto.LoadData(page[size_t(i) + 1]);
      PagelPulse(t);
    }
    t.set(Signal::Bs1, false);
    proto.WritePulse();
    proto.link().QueueWaitMs(pageWaitMs);
    Show(progress, a);
    proto.link().FlushQueue();
  }
  proto.link().FlushQueue();
}

void WriteEepromPages(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                      int pageBytes, int pageWaitMs, const Progress& pageStart, const Progress& progress) {
  if (pageBytes <= 0) throw family::OperationFailed(text::kBadPageSize);
  if (layout.eepromSize() == 0) return;
  AvrTransport& t = proto.transport();
  t.set(Signal::Oe, true);
  proto.SetDataDir(false);
  proto.LoadCommand(AvrCmdWriteEeprom);
  for (int a = 0; a <= layout.eepromLast; a += pageBytes) {
    const std::span<const uint8_t> page = Span(buffer, int64_t(layout.eepromOffset()) + a, pageBytes);
    Show(pageStart, a);
    t.set(Signal::Bs1, true);
    proto.LoadAddress(uint8_t(a >> 8));
    t.set(Signal::Bs1, false);
    for (int i = 0; i < pageBytes; ++i) {
      proto.LoadAddress(uint8_t(a + i));
      proto.LoadData(page[size_t(i)]);
      PagelPulse(t);
    }
    proto.WritePulse();
    proto.link().QueueWaitMs(pageWaitMs);
    Show(progress, a);
    proto.link().FlushQueue();
  }
  proto.link().FlushQueue();
}

void WriteFuseLowHigh(AvrParallelProtocol& proto, uint8_t low, uint8_t high, int writeWaitMs) {
  AvrTransport& t = proto.transport();
  t.set(Signal::Oe, true);
  proto.LoadCommand(AvrCmdWriteFuse);
  proto.LoadData(low);
  t.set(Signal::Bs2, kSelectFuseLow.bs2);
  t.set(Signal::Bs1, kSelectFuseLow.bs1);
  proto.WritePulse();
  QueueWaitsMs(proto.link(), writeWaitMs);
  proto.link().QueueCmd1(OpWait100ms);

  t.set(Signal::Oe, true);
  proto.LoadCommand(AvrCmdWriteFuse);
  proto.LoadData(high);
  t.set(Signal::Bs2, kWriteFuseHigh.bs2);
  t.set(Signal::Bs1, kWriteFuseHigh.bs1);
  proto.WritePulse();
  t.set(Signal::Bs1, false);
  QueueWaitsMs(proto.link(), writeWaitMs);
}

void ReadFuseLowHighLock(AvrParallelProtocol& proto) {
  AvrTransport& t = proto.transport();
  t.set(Signal::Oe, true);
  proto.SetDataDir(false);
  t.set(Signal::Bs1, false);
  t.set(Signal::Bs2, false);
  proto.LoadCommand(AvrCmdReadFuseLock);
  for (ByteSelect s : {kSelectFuseLow, kReadFuseHigh, kReadLock}) {
    t.set(Signal::Bs1, s.bs1);
    t.set(Signal::Bs2, s.bs2);
    if (s.bs1 == kSelectFuseLow.bs1 && s.bs2 == kSelectFuseLow.bs2) {
      proto.SetDataDir(true);
      t.set(Signal::Oe, false);
    }
    proto.SampleByte();
  }
  t.set(Signal::Oe, true);
}

void ReadCalibrationByte(AvrParallelProtocol& proto, int index) {
  AvrTransport& t = proto.transport();
  t.set(Signal::Oe, true);
  proto.SetDataDir(false);
  proto.LoadCommand(AvrCmdReadSignature);
  t.set(Signal::Bs1, false);  // the address's low byte (a read before left BS1 high)
  proto.LoadAddress(uint8_t(index));
  proto.SetDataDir(true);
  t.set(Signal::Bs1, true);
  t.set(Signal::Oe, false);
  proto.SampleByte();
  t.set(Signal::Oe, false);
}

}  // namespace avr
