#pragma once
// Variant rows of the command-set flash windows, as data: the Intel 12 V
// bulk-erase window TPi28fxxx (16 records, rows 7..10 empty), the Intel
// boot-block window TPi28f001x (5 rows) and the SST28SF/VF040A window
// TSst28vf040 (7 rows); row 0 of each the placeholder "???". The three
// share one record and one engine: the row's algorithm says how it erases
// and writes. Plain C++.
#include <array>
#include <cstdint>

namespace memory {

enum class FlashAlgorithm : uint8_t {
  QuickPulse,  // 28F256..28F040: program and erase commands timed by the host, verified by the host
  BootBlock,   // 28F001BX / 28F002BC: a write state machine with a status register, blocks erased one by one
  Protected,   // SST28SF040A: 5 V, software data protection lifted by seven reads, 256-byte sectors
  // 28F004BX / 28F008BX / 28F008SA: block-erase parts under a write state
  // machine, in 40- and 44-pin packages only. The window's 32-pin
  // placement puts A18 and Vpp on one socket pin and has no pin for A19,
  // and its bulk erase (every byte to 00h, then 20h 20h) is no command of
  // theirs: erase and write are refused before anything is switched.
  BlockErase,
};

struct EraseBlock {
  int32_t Kb = 0;     // block size in KB
  int32_t Count = 0;  // blocks of that size (0 ends the table)
};

struct CommandFlashRow {
  const char* Name = "";
  int32_t LastAddress = 0;
  int32_t AddressOrMask = 0;
  int8_t VccPin = 0;
  int8_t VppPin = 0;       // 0: no Vpp (the 5 V parts)
  int8_t BootVppPin = 0;   // the pin that unlocks the boot block (12 V beside Vpp); 0: none
  int32_t VppLevel = 0;    // mV
  std::array<EraseBlock, 16> EraseBlocks = {};
  int32_t BootBlockFirst = -1, BootBlockLast = -1;  // -1: no boot unlock
  uint32_t ContactMaskLow = 0, ContactMaskHigh = 0;
  FlashAlgorithm Algorithm = FlashAlgorithm::QuickPulse;
  // The part's program command (40h Intel, 10h SST28SF040A) and the time a
  // byte program takes before the next command may come.
  uint8_t ProgramCommand = 0x40;
  int32_t ProgramUs = 0;
  // Quick-Pulse parts: program pulses one byte may take; the erase pulse
  // and the pulses a chip erase may take.
  int8_t MaxProgramPulses = 1;
  int32_t ErasePulseUs = 0;
  int16_t MaxErasePulses = 0;
  // Software-protected parts: the waits of a sector erase and a chip erase.
  int32_t SectorEraseUs = 0, ChipEraseUs = 0;
  // Socket pins the part's datasheet rates for 12 V (0 = none further).
  std::array<int8_t, 4> HighVoltagePins = {};

  bool TakesHighVoltage(int socketPin) const {
    for (int8_t pin : HighVoltagePins)
      if (pin != 0 && pin == socketPin) return true;
    return false;
  }
  bool InBootBlock(int64_t address) const { return address >= BootBlockFirst && address <= BootBlockLast; }
};

inline constexpr int kPi28fRowCount = 16;
inline constexpr int kPi28f001RowCount = 5;
inline constexpr int kSst28vfRowCount = 7;

const std::array<CommandFlashRow, kPi28fRowCount>& Pi28fRowTable();
const std::array<CommandFlashRow, kPi28f001RowCount>& Pi28f001RowTable();
const std::array<CommandFlashRow, kSst28vfRowCount>& Sst28vfRowTable();

}  // namespace memory
