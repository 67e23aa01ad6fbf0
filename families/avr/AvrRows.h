#pragma once
// Variant rows of the parallel AVR windows, as data: one row type for the
// AT90S window (chip signals on socket pins of the parallel bus image), the
// word-wise image windows (AT90S4414/8515, AT90S8535, AT90S2333, ATtiny28,
// ATtiny26: signals on lines of the AVR package images) and the ATmega
// window (the same images, page writes), with the package tables the set-up
// picks from. Row 0 of each table is the "Exit" placeholder with zero
// values; the device list's variant number indexes the table (the
// dispatcher refuses a number outside it). The algorithm a row takes is
// named by its enums, never by its index; the fuse bits, lock bytes and
// pins are the part's datasheet's. Plain C++, no Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "families/avr/AvrLayout.h"
#include "families/avr/AvrProtocol.h"

namespace avr {

// How the chip's signals reach it.
enum class Wiring : uint8_t {
  SocketPins,  // pin commands on the parallel bus image; RDY/BSY waited on
  ImageLines,  // lines of an AVR image; fixed waits with the speed choice
  WuxPort,     // the Wux model: socket pins, the data byte through port 0
};

// The programming-mode entry.
enum class Entry : uint8_t {
  PinLevel,     // all pins high, RDY/BSY released, RESET raised to 12 V
  ProbedImage,  // the wrong-insertion probe first (XTAL1 must read back)
  PlainImage,   // supplies twice, the lines idle, RESET to 12 V
  ClockedImage, // supplies twice, ten XTAL1 pulses before RESET goes to 12 V
  WuxPinLevel,  // the Wux model: ground, levels, Vcc pin, the pins idle, RESET
                // raised to 12 V, 100 ms; no contact check
  ClockedWrLow, // as ClockedImage with WR low through the rise (the ATtiny2313's
                // Prog_enable XA1, XA0, BS1, WR), WR high 1 ms after
};

// How flash, EEPROM, fuses and lock are written.
enum class Writes : uint8_t {
  Words,  // word by word, one fuse byte, lock mode bits; erase and fuse by WR width
  Pages,  // page by page (PAGEL), fuse low and high bytes, lock byte; erase
          // after the fuses are unprogrammed
};

// Where the lock write runs.
enum class LockEntry : uint8_t {
  Same,    // inside the operation's own entry
  Second,  // a second entry (supplies off first, contact check again)
};

// How the fuse bits are written and read (command 40h, 04h).
enum class FuseAccess : uint8_t {
  WithLock,  // one byte; read with BS1 high together with LB1 (bit 7) and LB2 (bit 6)
  Apart,     // one byte (the fuse low byte of a page-mode part), read with BS1 low
  LowHigh,   // fuse low and high bytes, read with the lock byte by BS2/BS1
};

// The fuse byte of a one-byte row: its check boxes (box i is CheckBox(i+1))
// and the value of the bits without a box, as the part's datasheet asks.
struct FuseByte {
  std::array<FuseBox, 8> boxes{};
  int count = 0;
  uint8_t otherBits = 0xFF;
};

// A fuse or lock bit of a page-mode part as its box shows it.
enum class BitUse : uint8_t {
  Reserved,  // no bit of the part: the box "no used", disabled; written 1
  Bit,       // the part's bit: ticked writes 0
  Shown,     // the part's bit, its box disabled (a read shows it; the write takes the box)
};
struct NamedBit {
  const char* caption = "no used";
  BitUse use = BitUse::Reserved;
};
using ByteBits = std::array<NamedBit, 8>;
// The fuse and lock bytes of a page-mode part by their datasheet names (fuse
// low, high, extended; lock), as the windows with a box per bit show them.
struct PageBits {
  int fuseBytes = 2;
  std::array<ByteBits, 3> fuse{};
  ByteBits lock{};
};

// The byte a page-mode part's bits make of a window's boxes (bit i: box i
// ticked = programmed = 0): reserved bits 1. `lock`: bits 6 and 7 written
// 0, as every lock write of the page-mode windows writes them.
uint8_t NamedByte(const ByteBits& bits, int64_t ticked, bool lock = false);
// The boxes a read byte ticks (bit i: bit i is 0).
int64_t NamedTicks(uint8_t value);

struct AvrRow {
  const char* name = "";
  int vppMv = 0;
  int resetPin = 0;             // RESET/Vpp socket pin
  int vccPin = 0;
  int gndPin = 0;
  int flashLast = 0;            // flash size - 1
  int eepromLast = 0;           // EEPROM size - 1
  int flashPage = 0;            // bytes (Writes::Pages)
  int eepromPage = 0;
  // Bit i-1 = socket pin i; 0: no contact check (an adapter). Every row
  // with a mask also has its ground, Vcc and RESET pins checked before the
  // 12 V, whatever the user's contact-check switch says (AvrSeat.h).
  uint64_t contactMask = 0;
  // Wiring::SocketPins, WuxPort: RESET, RDY/BSY, OE, WR, BS1, XA0, XA1,
  // XTAL1. The image rows use only the RDY/BSY pin of it: no line drives it,
  // and the entry lets go of it (the chip drives it in the mode).
  AvrPinSet pins;
  Wiring wiring = Wiring::ImageLines;
  Entry entry = Entry::ProbedImage;
  Writes writes = Writes::Words;
  LockEntry lockEntry = LockEntry::Same;
  int eraseWaitMs = 0;          // after the erase pulse
  const char* image = nullptr;  // the FPGA image (nullptr: none requested)
  AvrLineMap lines{};           // Wiring::ImageLines: the line of each signal
  bool directionStarts = false; // IcspStart before each data-direction change
  bool commandClearsBs1 = false;
  FuseAccess fuseAccess = FuseAccess::WithLock;
  FuseByte fuse;                // one-byte rows
  // The lock byte of each item of the window's lock group (one-byte rows):
  // LB1 and LB2 as the items ask, every other bit as the datasheet asks.
  std::array<uint8_t, 4> lockBytes{};
  // Captions of fuse-high bits 6 and 7 (FuseAccess::LowHigh).
  const char* fuseHigh6 = "WDTON";
  const char* fuseHigh7 = "RSTDISBL";
  // The chip's second supply pin on its Vcc net (AVCC, the ATtiny28's
  // second VCC) and its ground: the socket pins. One rule for every row:
  // the pin drivers feed them, which the row's seat allows because no image
  // line uses them: the ground low before Vcc; AVCC let go in the transfer
  // that raises Vcc (it comes up with the chip's net) and driven high once
  // the current check has passed (family::RaiseVccWith), let go while Vcc
  // still feeds it before the power-down (never held low against the
  // supply), and driven again once the supplies are off. 0: none.
  int avccPin = 0, agndPin = 0;
  // AVCC supplies programming pins (the ATmega8/48/88/168's PC0-PC2, the
  // ATmega16/32/163/8535's PA0, the ATtiny26's port A): a package that
  // moves the pins (an adapter) and cannot feed AVCC refuses the row.
  bool avccSuppliesPins = false;
  // A row the window cannot program: the text that refuses it before any
  // supply (nullptr: none).
  const char* refusal = nullptr;
  // Page-mode parts named bit by bit (nullptr: the ATmega window's boxes).
  const PageBits* bits = nullptr;
  // The part the configuration table knows the row's chip by, where a
  // device list names the row by the older part it replaces (the ATmega
  // window's "7: AT90S8535" programs an ATmega8535); nullptr: the listed
  // model.
  const char* configPart = nullptr;
  // The page wait after each flash and EEPROM page ("快速写", "慢速写"); the
  // EEPROM without pages (eepromPage 0) is written byte by byte.
  int pageWaitMs = 5, pageWaitSlowMs = 10;
  // The part's longest fuse, lock and EEPROM cycle: no write wait is shorter.
  int busyMs = 0;

  AvrMemoryLayout layout() const { return {flashLast, eepromLast}; }
};

inline constexpr int kAt90sRowCount = 5;
inline constexpr int kAt90s8515RowCount = 3;
inline constexpr int kAtmegaRowCount = 8;
inline constexpr int kAt90s8535RowCount = 5;
inline constexpr int kAt90s2333RowCount = 4;
inline constexpr int kAtiny28RowCount = 2;
inline constexpr int kAtiny26RowCount = 2;
inline constexpr int kAtmega48RowCount = 4;
inline constexpr int kAtiny2313RowCount = 2;
inline constexpr int kAtmega161RowCount = 4;  // the ATmega161/162/163 windows' table
inline constexpr int kAt90s8515WuxRowCount = 5;  // the Wux model's AT90S4414/8515/4434/8535 window
const std::array<AvrRow, kAt90sRowCount>& At90sRows();
const std::array<AvrRow, kAt90s8515RowCount>& At90s8515Rows();
const std::array<AvrRow, kAtmegaRowCount>& AtmegaRows();
const std::array<AvrRow, kAt90s8535RowCount>& At90s8535Rows();
const std::array<AvrRow, kAt90s2333RowCount>& At90s2333Rows();
const std::array<AvrRow, kAtiny28RowCount>& Atiny28Rows();
const std::array<AvrRow, kAtiny26RowCount>& Atiny26Rows();
const std::array<AvrRow, kAtmega48RowCount>& Atmega48Rows();
const std::array<AvrRow, kAtiny2313RowCount>& Atiny2313Rows();
const std::array<AvrRow, kAtmega161RowCount>& Atmega161Rows();
const std::array<AvrRow, kAt90s8515WuxRowCount>& At90s8515WuxRows();

// The socket drawing a set-up shows (ShowPlacement's arguments; pins 0:
// none).
struct SocketDrawing {
  int firstRow = 0, pins = 0, ignored = 0, pinOneEnd = 0;
};

// A package: the image and, where it moves them, the RESET/Vpp, Vcc and GND
// pins and the contact mask.
struct AvrPackage {
  const char* image = nullptr;  // nullptr: no image is requested
  bool imageTwice = false;      // the request is sent twice
  bool movesPins = false;
  int resetPin = 0, vccPin = 0, gndPin = 0;
  uint64_t contactMask = 0;
  SocketDrawing drawing{};      // the drawn socket before the work
  // Where it moves the pins: RDY/BSY's socket pin, and AVCC's and its
  // ground's where the package feeds them (0: it cannot).
  int rdyPin = 0, avccPin = 0, agndPin = 0;
};
// The 40-pin parts turned in the socket, pin 1 at the far end.
inline constexpr SocketDrawing kTurnedDip40{1, 40, 0, 1};

// AT90S4414/8515: the 44-pin adapter when the device name holds "*P44" or
// "*Q44", else DIP 40.
const AvrPackage& At90s8515PackageFor(std::string_view deviceName);
// AT90S4434/8535: the 44-pin adapter ("*P44", "*Q44"), else DIP 40 turned.
const AvrPackage& At90s8535PackageFor(std::string_view deviceName);
// ATmega: by the device list's "pkg=" value.
const AvrPackage& AtmegaPackageFor(int pkg);
// The "pkg=" values the ATmega window has an image for (a line without the
// key takes the DIP40 image, as pkg=40).
std::vector<int> AtmegaPackageCodes();
// ATmega48/88/168: "atmega8dip28.bit" for pkg=28, no image otherwise.
const AvrPackage& Atmega48PackageFor(int pkg);  // the one image: pkg=28

// What a window captured at set-up: the row with its package applied and
// the placement pictures the selection asks for.
struct AvrSetup {
  AvrRow row;
  bool imageTwice = false;
  std::vector<std::string> placements;  // "p44.bmp", "qfp44.bmp"
  SocketDrawing drawing{};
};

// The row with the package applied.
AvrSetup WithPackage(const AvrRow& row, const AvrPackage& package);
// The placement pictures named by the device name ("*P44", "*Q44").
std::vector<std::string> PlacementsFor(std::string_view deviceName);
// The ATmega161/162/163 windows' seats: TAtmega163x by the row's ground
// pin (20: the AT90S8515 pinout, else the turned 40-pin seat with its
// drawing); TAtmega161x and TAtmega162x by the device name (the 44-pin
// adapter for "*P44", "*Q44", else DIP 40), where the ATmega163, whose
// pinout differs, is refused.
AvrSetup Atmega163Seat(const AvrRow& row);
AvrSetup Atmega161Seat(const AvrRow& row, std::string_view deviceName);

// Captions of the 24 fuse and lock boxes of a page-mode row: fuse low bits
// 0..7, fuse high bits 0..7, lock bits 0..7.
std::array<const char*, 24> BoxCaptions(const AvrRow& row);

}  // namespace avr
