#pragma once
// The list-driven 14-bit PIC windows as profiles over the midrange engine:
// the chip's sizes, write wait, caption tables, package and Vcc level come
// from the keys of its device-list line ("fla=", "ee=", "dly=", "cfg=",
// "cf2=", "pkg=", "vcc="), read into the row captured at set-up.
//   TP16fEEx     "P16fEEx"      PIC16F87x with data EEPROM (key PIC16FEE)
//   TP16f87xa1   "P16f87xa1"    PIC16F87xA (key PIC1687XA)
//   TP16f628a1   "P16f628a1"    PIC16F62xA (key P16F628A)
//   TP12f16f6xx1 "P12f16f6xx1"  PIC12F6xx/16F6xx, 8/14/20 pins (key PIC12F6XX)
//   TP16fx       "P16fx"        PIC16F without data EEPROM, one or two configuration words (key PIC16F)
//   TP12fxxx     "P12fxxx"      PIC12F629/675: the calibration word and band-gap bits kept (key PIC12F)
//   TP16f630x    "P16f630x"     PIC16F630/676, the same in 14 pins (key PIC16F630)
//   TP16f882n    "P16f882n"     PIC16F88x, the configuration words in a bit grid (key PIC16F882)
//   TP16cxxx1    "P16cxxx1"     PIC16C OTP parts, the configuration in a grid of 16 values (key P16CXXX)
#include <array>
#include <span>

#include "families/common/Profile.h"
#include "families/pic/MidrangeEngine.h"

namespace pic {

// Every list-driven table has room for 20 rows; rows 9-19 hold no chip.
constexpr int kListRowCount = 20;

// How a window takes the Vcc level and the hex window's end from the line.
enum class ListVcc : uint8_t { Line, Fixed5000, AtLeast2500 };
enum class ListEnd : uint8_t { Fixed4300, AfterData, ProgramEnd };

struct ListTable {
  std::span<const MidrangeRow> rows;
  std::span<const ListPackage> packages;
  ListVcc vcc = ListVcc::Line;
  ListEnd end = ListEnd::Fixed4300;
};

// The keys a window over `table` reads, as its profile declares them: a
// program size, a package the table has, sizes inside the buffer's areas.
family::KeySchema ListKeySchema(const ListTable& table);

// The row of a selection: the table's row with the line's keys in it
// (std::out_of_range outside the table), for a line its schema keeps. A row
// the window cannot work with carries the text every operation refuses
// with: no chip ("Exit"), or a hand-wired chip on a row without pins.
MidrangeRow CaptureListRow(const ListTable& table, const family::Selection& selection);

// The windows' tables.
const ListTable& P16fEETable();
const ListTable& P16f87xaTable();
const ListTable& P16f628aTable();
const ListTable& P12f16f6xxTable();
const ListTable& P16fxTable();
const ListTable& P12fTable();
const ListTable& P16cxxxTable();
const ListTable& P16f882Table();
const ListTable& P16f630Table();

// The caption tables, by "cfg=" (and "cf2=" for the second word).
std::span<const CaptionTable> Pic16fEEConfigNames();
std::span<const CaptionTable> Pic16f87xaConfigNames();
std::span<const CaptionTable> P16f628aConfigNames();
std::span<const CaptionTable> P12f16f6xxConfigNames();
std::span<const CaptionTable> Pic16fConfigNames();
std::span<const CaptionTable> Pic16fConfig2Names();
std::span<const CaptionTable> P12fxConfigNames();
std::span<const CaptionTable> Pic16cxxxConfigNames();
// The bit grid's 42 names by "cfg=": 2007h, 2008h, 2009h, each from bit 13 down.
std::span<const std::array<const char*, 42>> P16f882ConfigNames();
std::span<const CaptionTable> P16f630ConfigNames();

const MidrangeWindow& P16fEEWindow();
const MidrangeWindow& P16f87xaWindow();
const MidrangeWindow& P16f628aWindow();
const MidrangeWindow& P12f16f6xxWindow();
const MidrangeWindow& P16fxWindow();
const MidrangeWindow& P12fWindow();
const MidrangeWindow& P16cxxxWindow();
const MidrangeWindow& P16f882Window();
const MidrangeWindow& P16f630Window();

const family::WindowProfile& P16fEEProfile();
const family::WindowProfile& P16f87xaProfile();
const family::WindowProfile& P16f628aProfile();
const family::WindowProfile& P12f16f6xxProfile();
const family::WindowProfile& P16fxProfile();
const family::WindowProfile& P12fProfile();
const family::WindowProfile& P16cxxxProfile();
const family::WindowProfile& P16f882Profile();
const family::WindowProfile& P16f630Profile();

// The contact masks of the packages only the list-driven windows have:
// an 8-pin part from socket pin 17 to 24, a 14-pin part turned, on socket
// pins 8-14 and 27-33 (its MCLR on 30 included: a bent MCLR pin would keep
// the chip out of programming mode).
constexpr uint64_t kDip8Mask = 0xFF0000;
constexpr uint64_t kDip14Mask = 0x1FC003F80;

}  // namespace pic
