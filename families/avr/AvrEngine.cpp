// Block engines of the parallel AVR windows.
#include "families/avr/AvrEngine.h"

#include <algorithm>
#include <cstring>

#include "buffer/DataBuffer.h"
#include "families/common/Operation.h"
#include "link/Queue.h"

namespace avr {

namespace {

void Show(const Progress& progress, int address) {
  if (progress) progress(address);
}

// DataBuffer[index, index + length): refused (as a chip failure of the
// operation) when a layout would reach outside the buffer.
uint8_t* BufferAt(int64_t index, int64_t length) {
  if (!BufferSpanOk(index, length)) throw family::OperationFailed("地址范围超出缓冲区!");
  return DataBuffer + index;
}

// Reads `words` flash words from byte address a into out (2 x words bytes).
void ReadWords(AvrParallelProtocol& proto, int a, int words, uint8_t* out) {
  for (int i = 0; i < words; ++i) proto.ReadFlashWord(a + 2 * i);
  ReadReply();
  std::memcpy(out, ReplyBuffer, size_t(words) * 2);
}

// Words of the block at a, never past the flash's end.
int WordsAt(const AvrMemoryLayout& layout, int a, int blockBytes) {
  return std::min(blockBytes, layout.flashLast + 1 - a) / 2;
}

}  // namespace

void ReadFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress) {
  proto.transport().dataDirection(true);
  FlushQueue();
  for (int a = 0; a < layout.flashLast; a += 64) {
    Show(progress, a);
    const int words = WordsAt(layout, a, 64);
    ReadWords(proto, a, words, BufferAt(a, words * 2));
  }
}

void BlankCheckFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress,
                     const BlockTexts& texts) {
  proto.transport().dataDirection(true);
  FlushQueue();
  uint8_t block[64];
  for (int a = 0; a < layout.flashLast; a += 64) {
    Show(progress, a);
    const int words = WordsAt(layout, a, 64);
    ReadWords(proto, a, words, block);
    for (int i = 0; i < words * 2; ++i)
      if (block[i] != 0xFF) throw family::OperationFailed(texts.notBlank);
  }
}

void VerifyFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress,
                 const BlockTexts& texts) {
  proto.transport().dataDirection(true);
  FlushQueue();
  uint8_t block[32];
  for (int a = 0; a < layout.flashLast; a += 32) {
    Show(progress, a);
    const int words = WordsAt(layout, a, 32);
    ReadWords(proto, a, words, block);
    const uint8_t* want = BufferAt(a, words * 2);
    if (std::memcmp(block, want, size_t(words) * 2) != 0) throw family::OperationFailed(texts.verifyFailed);
  }
}

void WriteFlash(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress) {
  const uint8_t* data = BufferAt(0, layout.flashLast + 1);
  for (int a = 0; a + 1 <= layout.flashLast; a += 2) {
    proto.WriteFlashWord(a, uint16_t(data[a + 1] << 8 | data[a]));
    if ((a & 0xFF) == 0) {
      Show(progress, a);
      FlushQueue();
    }
  }
}

void ReadEeprom(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress) {
  proto.setEepromLast(layout.eepromLast);
  proto.transport().dataDirection(true);
  FlushQueue();
  for (int a = 0; a < layout.eepromLast; a += 64) {
    Show(progress, a);
    const int count = std::min(64, layout.eepromLast + 1 - a);
    for (int i = 0; i < count; ++i) proto.ReadEepromByte(a + i);
    uint8_t* out = BufferAt(int64_t(layout.eepromOffset()) + a, count);
    ReadReply();
    std::memcpy(out, ReplyBuffer, size_t(count));
  }
}

void WriteEeprom(AvrParallelProtocol& proto, const AvrMemoryLayout& layout, const Progress& progress) {
  proto.setEepromLast(layout.eepromLast);
  if (layout.eepromSize() == 0) return;
  const uint8_t* data = BufferAt(layout.eepromOffset(), layout.eepromLast + 1);
  for (int a = 0; a <= layout.eepromLast; ++a) {
    proto.WriteEepromByte(a, data[a]);
    if ((a & 0xFF) == 0) {
      Show(progress, a);
      FlushQueue();
    }
  }
}

uint8_t ReadFuseLockByte(AvrParallelProtocol& proto, const std::function<void()>& beforeReply) {
  proto.ReadFuseLockCommand();
  proto.transport().set(Signal::Oe, true);
  if (beforeReply) beforeReply();
  return ReadReply();
}

std::array<uint8_t, 3> ReadSignatureBytes(AvrParallelProtocol& proto) {
  for (int i = 0; i < 3; ++i) proto.ReadSignatureByte(i);
  ReadReply();
  return {ReplyBuffer[0], ReplyBuffer[1], ReplyBuffer[2]};
}

}  // namespace avr
