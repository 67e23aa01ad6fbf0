#pragma once
// One row of a fixed-table 14-bit PIC window (TP16c8x, TP16f87x, TP16f628x,
// TP16f7x1, TP16c6x): the chip's socket pins, its sizes, the contact mask
// and the algorithm choices, as plain data. Every window's table uses this
// one record; rows derive from each other (family::Derive).
#include <cstdint>
#include <string_view>

namespace pic {

// How a row's erase routines clear the chip.
enum class EraseCommands : uint8_t {
  OldSequence,  // the 01h/07h bulk-erase sequence (PIC16C84, PIC16F83/F84, PIC16F87x, PIC16F62x)
  BulkErase,    // Bulk Erase Program (09h) / Data (0Bh) Memory (PIC16F84A, PIC16F86A)
  ChipErase,    // Bulk Erase (09h) then Begin Programming: the whole chip (PIC16F7x)
  None,         // one-time programmable parts
};

// The configuration word's layout: which control decides which bits
// (families/pic/ConfigWord.h holds the tables).
enum class ConfigLayout : uint8_t {
  C84,     // PIC16C84: CP bit 4, PWRTE active high, bits 5-13 written 0
  F84,     // PIC16F83/F84/F84A/F86A: CP bits 4-13, PWRTE active low
  F87x,    // PIC16F870-877: CP bits 4, 5, 12, 13; BODEN, LVP, CPD, WRT, DEBUG
  F628,    // PIC16F627/628: eight oscillator modes (bits 0, 1, 4), CP bits 10-13
  F7x,     // PIC16F70-77: CP bit 4, BODEN
  C6x,     // PIC16C62/64/65/73/74: CP bits 4, 5, PWRTE active high, bit 6 always 0
  C61,     // PIC16C61/71: CP bit 4, PWRTE active high
  C6xA,    // PIC16C64A/65A/74A/62x/72/76/77: CP bits 4, 5, 8-13, PWRTE active low, BODEN
  List,    // the list-driven windows: one box per bit, a ticked box programs its bit to 0
};

// Where the chip sits: a DIP in the socket (by its Vcc pin) or a 44-pin
// package on an adapter.
enum class Adapter : uint8_t { None, Plcc44, Qfp44 };
enum class Package : uint8_t { Dip18, Dip28, Dip40, Plcc44, Qfp44, Unknown };

// A package of the list-driven windows (the device list's "pkg="): the
// placement picture or drawing, the FPGA image, the supply pins and the
// contact mask, and the package label's text.
struct ListPackage {
  int code = 0;
  const char* picture = "";      // a placement picture by name ("" : none)
  const char* image = nullptr;   // the FPGA image (nullptr: none is loaded)
  uint8_t vppPin = 0, vccPin = 0, gndPin = 0;
  uint64_t contactMask = 0;
  const char* text = nullptr;    // the package label (nullptr: unchanged)
  // A placement drawing: the chip's first socket row and pin count (0: none),
  // its pin-one flag, and whether it comes before the image.
  int drawRow = 0, drawPins = 0, drawFlag = 0;
  bool drawFirst = false;
  // The second VDD and VSS pins of the larger packages, fed by pin drivers
  // (0: none): every supply pin of the chip is fed, as the programming
  // documents connect them all.
  uint8_t vcc2Pin = 0, gnd2Pin = 0;
  bool noContact = false;        // no contact check, no wait for the next chip
  const char* contactImage = nullptr;  // loaded before `image` (the contact check's image), nullptr: none
};

// What a device-list line gives the row of a list-driven window.
struct ListKeys {
  bool listed = false;
  int flaWords = 0;                    // "fla=": program words
  int eeBytes = 0;                     // "ee=": data EEPROM bytes
  int writeWait = 0;                   // "dly=": 1 ms steps per word (at least one)
  int cfg = 0;                         // "cfg=": caption table (outside 0-9: 0; the schema keeps it inside the window's)
  int cf2 = 0;                         // "cf2=": second-word caption table (0: one word)
  int pkg = 0;                         // "pkg="
  int vccMv = 5000;                    // the Vcc level the window uses
  int32_t bufferEnd = 0x4300;          // the hex window's end
  const ListPackage* package = nullptr;  // the package's entry (nullptr: none known)
  const char* refusal = "";            // non-empty: every operation refuses with this text
};

struct MidrangeRow {
  const char* name = "";  // the row's name text (not shown)
  // The parts a fixed row is made for, as the device list names them
  // (space-separated; "" on a row without a chip and on the list-driven
  // windows' rows): a part the configuration table has no row for takes
  // the row's layout only when the row names it.
  const char* parts = "";
  uint8_t vppPin = 0, vccPin = 0, gndPin = 0;
  // Further pins of the record (the chip's clock, data and low-voltage
  // programming pins and two more); no operation reads them.
  uint8_t clockPin = 0, dataPin = 0, lvpPin = 0;
  int32_t further1 = 0, further2 = 0;
  int32_t programLast = 0;  // last buffer index of the program image (2 x words - 1); 0: no chip
  int32_t dataLast = 0;     // last index of the data EEPROM image (0: none)
  uint64_t contactMask = 0; // socket pins the chip must touch (bit i - 1 = pin i)
  EraseCommands erase = EraseCommands::OldSequence;
  ConfigLayout layout = ConfigLayout::C84;
  Adapter adapter = Adapter::None;  // set when the device's name asks for an adapter
  ListKeys list = {};               // the device-list keys (list-driven windows)

  constexpr bool hasChip() const { return programLast > 0; }
  // Whether the row is made for the part the device list's `model` names.
  bool MadeFor(std::string_view model) const;
  constexpr bool hasData() const { return dataLast > 0; }
  constexpr int dataBytes() const { return hasData() ? dataLast + 1 : 0; }
};

using P16c8xRow = MidrangeRow;

// The package a row's chip sits in: the adapter's, else the DIP its Vcc pin
// gives (32: 40 pins, 26: 28 pins, 25: 18 pins).
Package PackageOf(const MidrangeRow& row);

}  // namespace pic
