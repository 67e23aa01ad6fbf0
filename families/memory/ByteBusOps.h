#pragma once
// The read, blank check and verify the command-set flash and 2816-family
// EEPROM windows share on the parallel bus image: a chip described by its
// size, address map, Vcc pin and contact mask, read in 1 KB blocks with CE#
// and OE# low and WE# high, Vcc off at the end. The range fields pair
// buffer and device bytes as the chip's write does (BusChip::align,
// granule), so verify compares exactly what the write programmed. Plain
// C++.
#include <cstdint>

#include "families/common/Engine.h"
#include "families/common/RangeField.h"
#include "families/memory/ParallelBus.h"

namespace memory {

struct BusChip {
  int32_t lastAddress = 0;
  int32_t orMask = 0;
  const AddressMap* map = &kFlash32Map;
  int vccPin = 36;
  uint64_t contactMask = 0;
  int64_t align = 256;     // the device start rounded down to this (the file start with it)
  int64_t granule = 1024;  // the length rounded up to whole ones of these
};

void SetChipAddress(family::Job& job, const BusChip& chip, int64_t address);

// The range of a write or verify, or OperationFailed with the refusal.
family::RangePlan PlanOrFail(const family::Job& job, const BusChip& chip);
// The same plan, its refusal as text (asked before an operation starts).
family::PlanResult PlanOf(const family::Job& job, const BusChip& chip);

// An operation with the chip's contact check (when `contact`), its step
// text, ground on pin 20 and Vcc on its pin, the over-current check, and
// the supply pins off and every pin low at its end.
family::Operation BusOperation(family::Job& job, const BusChip& chip, const char* stepText, bool contact = true);

// Read: blocks from 0 into the buffer, up to the block that reaches the
// length field, never past the chip ("正在读!", "OK!").
family::Result ReadChip(family::Job& job, const BusChip& chip);
// The read's link work once the chip is powered: the blocks, every pin low,
// Vcc off, "OK!".
void ReadIntoBuffer(family::Job& job, const BusChip& chip);
// Blank check from address 0 up to the block that reaches the length
// field ("检查空...", "空器件"; the first byte other than FFh fails).
family::Result BlankChip(family::Job& job, const BusChip& chip, bool contact = true);
// Verify of the planned range ("校对...", "数据正确").
family::Result VerifyChip(family::Job& job, const BusChip& chip);

// Reads the 1 KB block at `device` (CE# low, OE# low for the read, then
// high again) and leaves the bus for writing.
void ReadBackBlock(family::Job& job, const BusChip& chip, int64_t device, std::span<uint8_t> dest);

}  // namespace memory
