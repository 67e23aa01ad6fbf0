#pragma once
// The SRAM module engine (window TDsRAM): read, write and verify of a
// byte-wide static RAM or NV-SRAM module on the parallel bus image, and the
// random-data test. Plain C++.
//
// The range fields: the operations work on device addresses DeviceStart ..
// DeviceStart + Length - 1, buffer index = device address, in blocks split
// at 1 KB boundaries (the file start is only shown). Read reads whole 1 KB
// blocks from 0 until a block starts at or past the length.
//
// Vcc stays on after a successful read, write or verify: a volatile RAM
// keeps what was written for the next verify. Every failure (a verify
// difference, a refused check, a link failure) and closing switch it off.
#include <span>

#include "families/common/Engine.h"
#include "testers/SramRows.h"

namespace testers {

// The random test's operation and the Auto pre-check (a write ticked
// needs a buffer window; refused with Vcc off).
inline constexpr family::OpId kOpRandomTest = family::op::kFamilyOps + 0;
inline constexpr family::OpId kOpSramAutoCheck = family::op::kFamilyOps + 1;

class SramEngine : public family::Engine {
 public:
  family::Result Setup(family::Job& job) override;
  family::Result Run(family::OpId op, family::Job& job) override;
  family::Needs NeedsOf(family::OpId op, const family::Job& job) const override;
  int32_t JobEnd(const std::any& row) const override;
  void Close(family::Job& job) override;

 private:
  uint32_t runs_ = 0;  // random tests so far: each one draws other bytes
};

// The random test's bytes: the low byte of successive values of a linear
// congruential generator (seeded per test run).
void FillRandom(std::span<uint8_t> bytes, uint32_t seed);

}  // namespace testers
