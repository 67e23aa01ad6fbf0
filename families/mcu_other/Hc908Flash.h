#pragma once
// The FLASH routines the 68HC908 ROM-monitor window loads into the RAM of
// the MC68HC908JL8/JK8 to erase and program them: these parts have no
// FLASH routines in ROM, so the window follows the FLASH chapter of their
// data sheet in code of its own, loaded with the monitor's WRITE and
// started with RUN (the stacked PC set to the routine), each ending in SWI
// back into the monitor after it has left a marker in RAM.
//
// The sequences (data sheet, "FLASH Program Operation" and "FLASH Mass
// Erase Operation"; FLCR at FE08h: HVEN bit 3, MASS 2, ERASE 1, PGM 0;
// FLBPR at FE09h):
// - Mass erase: MASS and ERASE set; FLBPR read; any data written to a FLASH
//   address; tNVS (10 us); HVEN set; tMErase (4 ms); ERASE cleared; tNVHL
//   (100 us); HVEN cleared. The whole array, the vector page with its
//   security bytes included, is then FFh. The data sheet disables a mass
//   erase while any block is protected: the window reads FLBPR first and
//   erases only when it is FFh.
// - Program a row (32 bytes from an address that is a multiple of 32): PGM
//   set; FLBPR read; any data written to an address of the row; tNVS; HVEN
//   set; tPGS (5 us); then each byte written and held tPROG (30-40 us)
//   before the next byte or the PGM clear; tNVH (5 us); HVEN cleared. At
//   most tHV (4 ms) of high voltage on a row between erases: one pass of
//   32 bytes takes about 1.2 ms.
// The waits are counted in bus cycles with the CPU08 reference manual's
// instruction times. The bus in monitor mode runs at 2.4576 MHz: the
// monitor's 9600 baud is the bus clock divided by 256, and the window talks
// to it at 9600 baud. Each routine's own comments give the cycles of its
// waits.
//
// RAM (60h-15Fh; the monitor's stack sits at F4h-FFh): the program routine
// at 60h, the erase routine at A0h, the marker at CCh, the row's data at
// 100h + the row offset. The program routine takes the row through four
// patched operands: the address it latches, the first row offset, the row's
// base and the offset after the last byte (a row of the vector page starts
// at FFC0h and only FFD0h-FFDFh are FLASH). Plain C++.
#include <cstdint>
#include <vector>

namespace mcu_other {

struct Hc908RamRoutines {
  static constexpr uint16_t kProgram = 0x0060;
  static constexpr uint16_t kErase = 0x00A0;
  static constexpr uint16_t kMarker = 0x00CC;
  static constexpr uint16_t kData = 0x0100;
  static constexpr uint8_t kMarkerValue = 0xA5;
  static constexpr int kRowBytes = 32;
  // Operands of the program routine, as offsets into it.
  static constexpr int kLatchOperand = 9;   // two bytes, high first
  static constexpr int kFirstOperand = 26;  // one byte
  static constexpr int kRowOperand = 31;    // two bytes, high first
  static constexpr int kEndOperand = 39;    // one byte
  // The erase routine's latch address operand.
  static constexpr int kEraseLatchOperand = 9;
  // What the host waits after RUN before it talks to the monitor again
  // (each routine runs for less: 1.2 ms and 4.6 ms).
  static constexpr int kProgramWaitMs = 2;
  static constexpr int kEraseWaitMs = 6;
  static constexpr uint16_t kFlcr = 0xFE08;
  static constexpr uint16_t kFlbpr = 0xFE09;
};

// The routines' code, the operands of the program routine for the row at
// `rowBase` holding bytes first..end-1, and the erase routine's latch at
// `flashAddress` (any FLASH address).
std::vector<uint8_t> Hc908ProgramRoutine(uint16_t rowBase, uint8_t first, uint8_t end);
std::vector<uint8_t> Hc908EraseRoutine(uint16_t flashAddress);

}  // namespace mcu_other
