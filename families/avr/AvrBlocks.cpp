// Block engines of the parallel AVR rows.
#include "families/avr/AvrBlocks.h"

#include <algorithm>
#include <cstring>

#include "families/avr/AvrTexts.h"
#include "families/common/Operation.h"
#include "link/Link.h"
#include "proto/Transport.h"

namespace avr {

namespace {

constexpr int kReplyBytes = lnk::kReplySize;

void Show(const Progress& progress, int address) {
  if (progress) progress(address);
}

// buffer[index, index + length): refused (as a chip failure of the
// operation) when a layout would reach outside the buffer.
template <class T>
std::span<T> At(std::span<T> buffer, int64_t index, int64_t length) {
  if (index < 0 || length < 0 || uint64_t(index) + uint64_t(length) > buffer.size())
    throw family::OperationFailed(text::kOutsideBuffer);
  return buffer.subspan(size_t(index), size_t(length));
}

// Reads `words` flash words from byte address a: their samples fill one
// reply, read once they are all queued.
std::span<const uint8_t> ReadWords(AvrChipAccess& proto, int a, int words) {
  for (int i = 0; i < words; ++i) proto.ReadFlashWord(a + 2 * i);
  proto.link().ReadReply();
  return proto.link().ReplyBuffer().first(size_t(words) * 2);
}

// Words of the block at a, never past the flash's end.
int WordsAt(const AvrMemoryLayout& layout, int a) { return std::min(kReplyBytes, layout.flashLast + 1 - a) / 2; }

void StartReads(AvrChipAccess& proto) { proto.StartReads(); }

}  // namespace

void AvrChipAccess::FlushIfLong() {
  if (link().QueuedWaitUs() >= lnk::kLongestTransferWaitUs) link().FlushQueue();
}

void ReadFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<uint8_t> buffer,
               const Progress& progress) {
  StartReads(proto);
  for (int a = 0; a < layout.flashLast; a += kReplyBytes) {
    Show(progress, a);
    const int words = WordsAt(layout, a);
    const std::span<uint8_t> out = At(buffer, a, words * 2);
    const std::span<const uint8_t> in = ReadWords(proto, a, words);
    std::copy(in.begin(), in.end(), out.begin());
  }
}

void BlankCheckFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, const Progress& progress,
                     const BlockTexts& texts) {
  StartReads(proto);
  for (int a = 0; a < layout.flashLast; a += kReplyBytes) {
    Show(progress, a);
    const std::span<const uint8_t> in = ReadWords(proto, a, WordsAt(layout, a));
    if (std::any_of(in.begin(), in.end(), [](uint8_t b) { return b != 0xFF; }))
      throw family::OperationFailed(texts.notBlank);
  }
}

void VerifyFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                 const Progress& progress, const BlockTexts& texts) {
  StartReads(proto);
  for (int a = 0; a < layout.flashLast; a += kReplyBytes) {
    Show(progress, a);
    const int words = WordsAt(layout, a);
    const std::span<const uint8_t> want = At(buffer, a, words * 2);
    const std::span<const uint8_t> in = ReadWords(proto, a, words);
    if (!std::equal(in.begin(), in.end(), want.begin())) throw family::OperationFailed(texts.verifyFailed);
  }
}

void WriteFlash(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                const Progress& progress) {
  const std::span<const uint8_t> data = At(buffer, 0, layout.flashLast + 1);
  for (int a = 0; a + 1 <= layout.flashLast; a += 2) {
    proto.WriteFlashWord(a, uint16_t(data[size_t(a) + 1] << 8 | data[size_t(a)]));
    if (a % proto.FlashFlushBytes() == 0) {
      Show(progress, a);
      proto.link().FlushQueue();
    }
    proto.FlushIfLong();
  }
}

void ReadEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<uint8_t> buffer,
                const Progress& progress) {
  proto.setEepromLast(layout.eepromLast);
  StartReads(proto);
  for (int a = 0; a < layout.eepromLast; a += kReplyBytes) {
    Show(progress, a);
    const int count = std::min(kReplyBytes, layout.eepromLast + 1 - a);
    const std::span<uint8_t> out = At(buffer, int64_t(layout.eepromOffset()) + a, count);
    for (int i = 0; i < count; ++i) proto.ReadEepromByte(a + i);
    proto.link().ReadReply();
    std::memcpy(out.data(), proto.link().ReplyBuffer().data(), size_t(count));
  }
}

void WriteEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                 const Progress& progress) {
  proto.setEepromLast(layout.eepromLast);
  if (layout.eepromSize() == 0) return;
  const std::span<const uint8_t> data = At(buffer, layout.eepromOffset(), layout.eepromLast + 1);
  for (int a = 0; a <= layout.eepromLast; ++a) {
    proto.WriteEepromByte(a, data[size_t(a)]);
    if (a % proto.EepromFlushBytes() == 0) {
      Show(progress, a);
      proto.link().FlushQueue();
    }
    proto.FlushIfLong();
  }
}

void VerifyEeprom(AvrChipAccess& proto, const AvrMemoryLayout& layout, std::span<const uint8_t> buffer,
                  const Progress& progress) {
  if (layout.eepromSize() == 0) return;
  proto.setEepromLast(layout.eepromLast);
  StartReads(proto);
  for (int a = 0; a <= layout.eepromLast; a += kReplyBytes) {
    Show(progress, a);
    const int count = std::min(kReplyBytes, layout.eepromLast + 1 - a);
    const std::span<const uint8_t> want = At(buffer, int64_t(layout.eepromOffset()) + a, count);
    for (int i = 0; i < count; ++i) proto.ReadEepromByte(a + i);
    proto.link().ReadReply();
    const std::span<const uint8_t> in = proto.link().ReplyBuffer().first(size_t(count));
    if (!std::equal(in.begin(), in.end(), want.begin())) throw family::OperationFailed(text::kEepromVerifyFailed);
  }
}

std::array<uint8_t, 3> ReadSignatureBytes(AvrChipAccess& proto) {
  for (int i = 0; i < 3; ++i) proto.ReadSignatureByte(i);
  proto.link().ReadReply();
  const auto r = proto.link().ReplyBuffer();
  return {r[0], r[1], r[2]};
}

void RefuseReadLocked(bool lb1Programmed, bool lb2Programmed) {
  if (lb1Programmed && lb2Programmed) throw family::OperationFailed(family::kChipProtectedText);
}

void RefuseWriteLocked(bool lb1Programmed) {
  if (lb1Programmed) throw family::OperationFailed(text::kWriteLocked);
}

}  // namespace avr
