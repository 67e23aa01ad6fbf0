// Rows of the serial byte-engine windows.
#include "families/memory/SpiRows.h"

#include "families/common/RowKit.h"

namespace memory {

namespace {

constexpr SpiRow kExit = {.Name = "Exit"};
constexpr SpiRow kDip8 = {
    .Name = "1: DIP8", .VccPin = 24, .GndPin = 20, .ContactMaskLow = kDip8At17Mask, .ChipSelectPin = 17};
constexpr SpiRow kDip14 = family::Derive(kDip8, [](SpiRow& r) {
  r.Name = "2: DIP14";
  r.ContactMaskLow = 0;  // no contact check
});

}  // namespace

const std::array<SpiRow, kAt25RowCount>& At25RowTable() {
  static constexpr std::array<SpiRow, kAt25RowCount> rows = {kExit, kDip8, kDip14};
  return rows;
}

const std::array<SpiRow, kActransRowCount>& ActransRowTable() {
  static constexpr std::array<SpiRow, kActransRowCount> rows = {
      kExit,
      family::Derive(kDip8, [](SpiRow& r) { r.EraseOpcode = 0xC7; }),
      family::Derive(kDip8, [](SpiRow& r) {
        r.Name = "2: DIP8";
        r.EraseOpcode = 0x62;
      }),
      family::Derive(kDip14, [](SpiRow& r) { r.Name = "x: DIP14"; }),  // no erase command
  };
  return rows;
}

const std::array<SpiRow, kSst25RowCount>& Sst25RowTable() {
  static constexpr std::array<SpiRow, kSst25RowCount> rows = {
      kExit, kDip8, family::Derive(kDip14, [](SpiRow& r) { r.Name = "x: DIP14"; })};
  return rows;
}

const std::array<SpiRow, kThreeWireRowCount>& ThreeWireRowTable() {
  static constexpr std::array<SpiRow, kThreeWireRowCount> rows = {
      kExit,
      // DO is chip pin 4: socket pin 20 in the DIP at 17, pin 13 in the AF
      // package (its pins two places on from row 12).
      {.Name = "1: DIP8 STD", .VccPin = 24, .GndPin = 21, .ContactMaskLow = kDip8At17Mask, .Image = "ak6420std.bit",
       .ReadyPin = 20},
      // Socket pins 12..15 and 26..29.
      {.Name = "2: DIP8 AF", .VccPin = 27, .GndPin = 14, .ContactMaskLow = 0x1E007800, .Image = "ak6420af.bit",
       .Placement = true, .ReadyPin = 13},
  };
  return rows;
}

}  // namespace memory
