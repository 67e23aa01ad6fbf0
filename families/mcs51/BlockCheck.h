#pragma once
// Compares bytes read back from a chip with the buffer at the same
// address; the first difference ends the operation with the address and
// both bytes. Plain C++.
#include <cstdint>
#include <span>

#include "families/common/Job.h"
#include "families/common/Operation.h"
#include "families/mcs51/Format.h"

namespace mcs51 {

inline void CheckAgainstBuffer(family::Job& job, int address, std::span<const uint8_t> chip) {
  const std::span<const uint8_t> want = job.Bytes(address, int64_t(chip.size()));
  for (size_t i = 0; i < chip.size(); ++i)
    if (chip[i] != want[i]) {
      job.report.Progress(address + int(i));
      throw family::OperationFailed(Format("%04x:出错! (文件=%02x,器件=%02x)", address + int(i), want[i], chip[i]));
    }
}

}  // namespace mcs51
