#pragma once
// Variant rows of the serial byte-engine windows, as data: the SPI EEPROM
// window TAt25spi1, the SPI flash windows TActrans25x and TSst25xxx, and the
// three-wire 16-bit windows TAk6420x and TBr9016x (one table for both).
// The chip's size, page, delays and supply come from the device list
// ("len=", "pag=", "dly=", "era=", "vcc="), captured with the row at
// set-up (SpiJobRow). Plain C++.
#include <array>
#include <cstdint>

#include "families/memory/SerialFrame.h"

namespace memory {

struct SpiRow {
  const char* Name = "";
  int8_t VccPin = 0;
  int8_t GndPin = 0;
  uint32_t ContactMaskLow = 0;   // socket pins 1..32
  uint32_t ContactMaskHigh = 0;  // socket pins 33..48
  uint8_t EraseOpcode = 0;       // chip erase of the flash rows; 0: none
  const char* Image = "";        // the row's package image (three-wire rows); empty: the window's
  bool Placement = false;        // the placement picture at every set-up
  // The three-wire rows: the socket pin of the chip's data output, which
  // tells ready (high) while CS is high after a write.
  int8_t ReadyPin = 0;
  // The SPI rows: the socket pin of the chip's select (S#, CS#, CE#, low
  // active), let go of to the programmer's pull-up while Vcc rises (the
  // datasheets: chip select must follow the voltage applied on Vcc).
  int8_t ChipSelectPin = 0;
};

// The row with the device list's parameters, as the window captured it.
struct SpiJobRow {
  SpiRow row;
  SerialParams params;
};

inline constexpr int kAt25RowCount = 3;
inline constexpr int kActransRowCount = 4;
inline constexpr int kSst25RowCount = 3;
inline constexpr int kThreeWireRowCount = 3;

const std::array<SpiRow, kAt25RowCount>& At25RowTable();
const std::array<SpiRow, kActransRowCount>& ActransRowTable();
const std::array<SpiRow, kSst25RowCount>& Sst25RowTable();
const std::array<SpiRow, kThreeWireRowCount>& ThreeWireRowTable();

// The 8-pin package at socket pin 17 (pins 17..24).
inline constexpr uint32_t kDip8At17Mask = 0x00FF0000;

}  // namespace memory
