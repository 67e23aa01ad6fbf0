// The fold of an assembler's EEPROM words after a HEX load of the PIC
// windows: the fold only ever touches the data EEPROM image. (Their side
// files: side_file_fuzz.cpp.)
#include <cstring>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "buffer/DataBuffer.h"
#include "buffer/HexFile.h"
#include "families/pic/Pic14Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const std::string_view bytes = in.Rest();

  // The fold over what a HEX load stored; around the data EEPROM image
  // nothing else changes.
  constexpr size_t kFrom = 0x4000, kTo = 0x4800;
  std::memset(DataBuffer + kFrom, 0x5A, kTo - kFrom);
  buffer::HexCapture stored;
  stored.first = pic::kDataEepromBase;
  stored.last = pic::kAssemblerEepromLast;
  const uint32_t loadStart = mode & 0x7F;
  buffer::ReadIntelHex(bytes, loadStart, buffer::PreFill::Keep, &stored);
  std::vector<uint8_t> before(DataBuffer + kFrom, DataBuffer + kTo);
  const int dataBytes = 1 + (mode >> 1) % 300;
  pic::PackAssemblerEeprom(std::span<uint8_t>(DataBuffer), stored.bytes, dataBytes, loadStart, mode & 1);
  for (size_t i = kFrom; i < kTo; ++i)
    if (i < pic::kDataEepromBase || i > pic::kAssemblerEepromLast) FUZZ_CHECK(DataBuffer[i] == before[i - kFrom]);
  return 0;
}
