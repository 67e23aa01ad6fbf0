#pragma once
// Variant rows of the page-write windows (flash and EEPROM with software
// data protection), one table per window, as data. Row 0 of every table is
// the placeholder, refused by every operation. Plain C++.
#include <array>
#include <cstdint>
#include <span>

#include "families/memory/FlashSectors.h"

namespace memory {

// How the part sits in the socket and takes its address and writes.
enum class PageWiring : uint8_t {
  None,     // the placeholder row
  Jedec32,  // 32-pin JEDEC pinout: A8..A18, WE# on 35
  At29c28,  // AT29C256 pinout: A14 on socket pin 33, WE# on 7
  At28c28,  // 28C256 pinout: A14 on socket pin 7, WE# on 33
  Hn58c65,  // 28C256 pinout without A14: pin 7 is the part's RDY/Busy# output
  Emtc32,   // the EMTC 32-pin map: A8..A17, pin 5 high, WE# on 35
};

struct PageRow {
  const char* Name = "";        // row label
  int32_t LastAddress = 0;      // device size minus 1
  int32_t PageMask = 0;         // page size minus 1
  int32_t AddressOrMask = 0;    // the bits above the size, ORed into every address
  int8_t VccPin = 0;            // socket pin of Vcc (34: a 28-pin part, 36: a 32-pin one)
  int8_t WePin = 0;             // socket pin of WE#, held low through a page load
  uint32_t ContactMaskLow = 0;  // socket pins 1..32 of the contact check (0 and 0: no scan)
  uint32_t ContactMaskHigh = 0; // socket pins 33..48
  PageWiring Wiring = PageWiring::None;
  bool DataProtection = true;   // the part keeps software data protection
  // The part's byte-load cycle is shorter than the programmer's pause
  // between two transfer packets: a page load stays inside one packet.
  bool ShortByteLoad = false;
  // A row no operation runs, and the text it shows (the placeholder; a
  // part whose wiring no datasheet at hand gives).
  const char* Refusal = nullptr;
  // The boot blocks with a programming lockout, read in the software
  // product identification mode before an erase or a write.
  std::array<Lockout, 2> Lockouts = {};
  // The write and the erase refuse with this text before anything reaches
  // the chip: a part with a lockout no datasheet at hand shows (null: none).
  const char* WriteRefusal = nullptr;

  int32_t PageSize() const { return PageMask + 1; }
};

// The rows of TP29cx, TSst29eex, TW29cx, TEmtc29sf00x, TP28cx, TAt28c256x
// and TP29c256.
std::span<const PageRow> P29cRows();
std::span<const PageRow> Sst29eeRows();
std::span<const PageRow> W29cRows();
std::span<const PageRow> Emtc29sfRows();
std::span<const PageRow> P28cRows();
std::span<const PageRow> At28c256Rows();
std::span<const PageRow> P29c256Rows();

}  // namespace memory
