#pragma once
// Reads the public AVR part data that Debian ships, for the tests that
// cross-check our tables and chip models: avrdude's configuration file
// (signatures, memory sizes, write delays, high-voltage pulse widths) and
// avr-libc's io headers (signature, last flash and EEPROM addresses, fuse
// bit positions). Tests skip when the files are absent.
#include <array>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

struct AvrdudePart {
  std::array<int, 3> signature{-1, -1, -1};
  int flashSize = -1, eepromSize = -1;
  int flashMinWriteDelayUs = -1, eepromMinWriteDelayUs = -1;
  int flashPageSize = 0, eepromPageSize = 0;  // 0: no pages
  int chipErasePulseWidthMs = -1, programFusePulseWidthMs = -1, chipEraseDelayUs = -1;
  int calibrationSize = 0;  // 0: no calibration memory
};

// The part whose desc is `desc` (e.g. "AT90S8515") in avrdude.conf, or
// nothing when the file or the part is missing.
std::optional<AvrdudePart> FindAvrdudePart(const std::string& desc);
// Path of avrdude.conf when it exists ("" otherwise).
std::string AvrdudeConfPath();

struct AvrLibcPart {
  std::array<int, 3> signature{-1, -1, -1};
  int flashEnd = -1, e2End = -1;
  int e2PageSize = 0;  // 0: not given
  std::map<std::string, int> fuseBits;  // "SPIEN" -> bit of the (low) fuse byte
  // By fuse byte (0 low, 1 high, 2 extended): name -> bit, in the header's
  // order (each byte's list ends with its *FUSE_DEFAULT line).
  std::array<std::map<std::string, int>, 3> fuseByteBits;
  // Each fuse byte's factory value as its *FUSE_DEFAULT line gives it (the
  // named bits programmed, 0; the others 1); -1 where the header has none.
  std::array<int, 3> fuseDefaults{-1, -1, -1};
  // The lock bits the header declares (<avr/lock.h>: LB1, LB2 in bits 0-1,
  // BLB01/02 in 2-3, BLB11/12 in 4-5): 0, 2, 4 or 6.
  int lockBitCount = 0;
};

// io header of a part (file name such as "io8515.h"), or nothing when absent.
std::optional<AvrLibcPart> ReadAvrLibcHeader(const std::string& fileName);

}  // namespace testsupport
