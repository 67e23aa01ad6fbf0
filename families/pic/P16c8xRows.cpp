// PIC16C84 family rows.
#include "families/pic/P16c8xRows.h"

#include "families/common/RowKit.h"

namespace pic {

namespace {

using family::Derive;

// 18-pin DIP, pin 1 at socket pin 12: MCLR/Vpp 15, VDD 25, VSS 16,
// RB6 (clock) 23, RB7 (data) 24, OSC1/OSC2 27 and 26; 64 bytes of data
// EEPROM.
constexpr MidrangeRow kDip18 = {.vppPin = 15, .vccPin = 25, .gndPin = 16, .clockPin = 23, .dataPin = 24,
                                .further1 = 27, .further2 = 26, .dataLast = 0x3F,
                                .contactMask = kP16c8xContactMask};

constexpr MidrangeRow kC83 = Derive(kDip18, [](MidrangeRow& r) {
  r.name = "1: PIC16C83 (.5k)";
  r.parts = "PIC16C83";
  r.programLast = 0x3FF;
});
constexpr MidrangeRow kC84 = Derive(kDip18, [](MidrangeRow& r) {
  r.name = "2: PIC16C/F84 (1k)";
  r.parts = "PIC16C84 PIC16F84";
  r.programLast = 0x7FF;
});
constexpr MidrangeRow kC86 = Derive(kDip18, [](MidrangeRow& r) {
  r.name = "3: PIC16C/F86 (2k)";
  r.parts = "PIC16C86 PIC16F86";
  r.programLast = 0xFFF;
});
// The F parts: their configuration layout.
constexpr MidrangeRow kF83 = Derive(kC83, [](MidrangeRow& r) {
  r.name = "4: PIC16F83 (.5k)";
  r.parts = "PIC16F83";
  r.layout = ConfigLayout::F84;
});
constexpr MidrangeRow kF84 = Derive(kC84, [](MidrangeRow& r) {
  r.name = "5: PIC16F84 (1k)";
  r.parts = "PIC16F84";
  r.layout = ConfigLayout::F84;
});
// The 'A' parts have no 01h/07h sequence: they erase with the Bulk Erase
// commands of Microchip's programming documents for them.
constexpr MidrangeRow kF84A = Derive(kF84, [](MidrangeRow& r) {
  r.name = "7: PIC16F84A (1k)";
  r.parts = "PIC16F84A";
  r.erase = EraseCommands::BulkErase;
});
constexpr MidrangeRow kF86A = Derive(kF84A, [](MidrangeRow& r) {
  r.name = "6: PIC16F86A(2k)";
  r.parts = "PIC16F86A";
  r.programLast = 0xFFF;
});

}  // namespace

const std::array<MidrangeRow, kP16c8xRowCount>& P16c8xRows() {
  static constexpr std::array<MidrangeRow, kP16c8xRowCount> rows = {
      MidrangeRow{.name = "Exit"}, kC83, kC84, kC86, kF83, kF84, kF84A, kF86A};
  return rows;
}

}  // namespace pic
