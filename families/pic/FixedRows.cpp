// Rows of the fixed-table 14-bit PIC windows.
#include "families/pic/FixedRows.h"

#include <algorithm>

#include "families/common/RowKit.h"
#include "proto/PartConfig.h"

namespace pic {

namespace {

using family::Derive;

// 28-pin DIP with pin 1 at socket pin 7: MCLR 7, VDD 26, VSS 25; RB6 33,
// RB7 34, RB3/PGM 30. 40-pin DIP from socket pin 1: MCLR 1, VDD 32, VSS 31;
// RB6 39 (the record names 38 beside it), RB3/PGM 36. 18-pin DIP from
// socket pin 12: MCLR 15, VDD 25, VSS 16, RB6 23, RB7 24.
constexpr MidrangeRow kDip28 = {.vppPin = 7, .vccPin = 26, .gndPin = 25, .clockPin = 33, .dataPin = 34,
                                .lvpPin = 30, .further1 = 29, .further2 = 30, .contactMask = kDip28Mask};
constexpr MidrangeRow kDip40 = {.vppPin = 1, .vccPin = 32, .gndPin = 31, .clockPin = 39, .dataPin = 38,
                                .lvpPin = 36, .further1 = 13, .further2 = 14, .contactMask = kDip40Mask};
constexpr MidrangeRow kDip18 = {.vppPin = 15, .vccPin = 25, .gndPin = 16, .clockPin = 23, .dataPin = 24,
                                .further1 = 27, .further2 = 26, .contactMask = kDip18Mask};

constexpr MidrangeRow Sized(MidrangeRow r, const char* name, const char* parts, int32_t programLast,
                            int32_t dataLast) {
  r.name = name;
  r.parts = parts;
  r.programLast = programLast;
  r.dataLast = dataLast;
  return r;
}

// ---- PIC16F87x: data EEPROM of 64, 128 or 256 bytes --------------------------
constexpr MidrangeRow kF87x28 = Derive(kDip28, [](MidrangeRow& r) { r.layout = ConfigLayout::F87x; });
constexpr MidrangeRow kF87x40 = Derive(kDip40, [](MidrangeRow& r) { r.layout = ConfigLayout::F87x; });

// ---- PIC16F7x: the PIC16F87x's pins and sizes, no data EEPROM, the
// whole-chip erase ------------------------------------------------------------------
constexpr MidrangeRow F7x(MidrangeRow r, const char* name, const char* parts) {
  r.name = name;
  r.parts = parts;
  if (!r.hasChip()) return r;
  r.layout = ConfigLayout::F7x;
  r.erase = EraseCommands::ChipErase;
  r.dataLast = 0;
  return r;
}

// ---- PIC16C6x/7x: one-time programmable -----------------------------------------
// The record keeps four further pins (clock, data and two more).
constexpr MidrangeRow Otp(MidrangeRow r, ConfigLayout layout, uint8_t f3, uint8_t f4) {
  r.erase = EraseCommands::None;
  r.layout = layout;
  r.lvpPin = 0;
  r.further1 = f3;
  r.further2 = f4;
  return r;
}
constexpr MidrangeRow kC40 = Otp(kDip40, ConfigLayout::C6x, 13, 14);
constexpr MidrangeRow kC40A = Otp(kDip40, ConfigLayout::C6xA, 13, 14);
constexpr MidrangeRow kC18 = Otp(kDip18, ConfigLayout::C61, 27, 26);
constexpr MidrangeRow kC18A = Otp(kDip18, ConfigLayout::C6xA, 27, 26);
constexpr MidrangeRow kC28 = Otp(kDip28, ConfigLayout::C6x, 15, 16);
constexpr MidrangeRow kC28A = Otp(kDip28, ConfigLayout::C6xA, 15, 16);

}  // namespace

bool MidrangeRow::MadeFor(std::string_view model) const {
  std::string_view rest = parts;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find(' '), rest.size());
    if (end > 0 && proto::SamePartName(model, rest.substr(0, end))) return true;
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return false;
}

Package PackageOf(const MidrangeRow& row) {
  switch (row.adapter) {
    case Adapter::Plcc44: return Package::Plcc44;
    case Adapter::Qfp44: return Package::Qfp44;
    case Adapter::None: break;
  }
  switch (row.vccPin) {
    case 32: return Package::Dip40;
    case 26: return Package::Dip28;
    case 25: return Package::Dip18;
    default: return Package::Unknown;
  }
}

namespace {
constexpr std::array<MidrangeRow, kP16f87xRowCount> kF87xRows = {
    MidrangeRow{.name = "Exit"},
    Sized(kF87x28, "1: PIC16F870 2k", "PIC16F870", 0xFFF, 0x3F),
    Sized(kF87x40, "2: PIC16F871 2k", "PIC16F871", 0xFFF, 0x3F),
    Sized(kF87x28, "3: PIC16F872 2k", "PIC16F872", 0xFFF, 0x3F),
    Sized(kF87x28, "4: PIC16F873 4k", "PIC16F873", 0x1FFF, 0x7F),
    Sized(kF87x40, "5: PIC16F874 4k", "PIC16F874", 0x1FFF, 0x7F),
    MidrangeRow{.name = "6: PIC16F875 ???"},
    Sized(kF87x28, "7: PIC16F876 8k", "PIC16F876", 0x3FFF, 0xFF),
    Sized(kF87x40, "8: PIC16F877 8k", "PIC16F877", 0x3FFF, 0xFF),
};
}  // namespace

const std::array<MidrangeRow, kP16f87xRowCount>& P16f87xRows() { return kF87xRows; }

const std::array<MidrangeRow, kP16f628RowCount>& P16f628Rows() {
  static constexpr MidrangeRow kF62x = Derive(kDip18, [](MidrangeRow& r) { r.layout = ConfigLayout::F628; });
  static constexpr std::array<MidrangeRow, kP16f628RowCount> rows = {
      MidrangeRow{.name = "Exit"},
      Sized(kF62x, "1: PICF627 (1k)", "PIC16F627", 0x7FF, 0x7F),
      Sized(kF62x, "2: PIC16F628 (2k)", "PIC16F628", 0xFFF, 0x7F),
  };
  return rows;
}

const std::array<MidrangeRow, kP16f7xRowCount>& P16f7xRows() {
  static constexpr std::array<MidrangeRow, kP16f7xRowCount> rows = {
      MidrangeRow{.name = "Exit"},
      F7x(kF87xRows[1], "1: PIC16F70 2k", "PIC16F70"),  F7x(kF87xRows[2], "2: PIC16F71 2k", "PIC16F71"),
      F7x(kF87xRows[3], "3: PIC16F72 2k", "PIC16F72"),  F7x(kF87xRows[4], "4: PIC16F73 4k", "PIC16F73"),
      F7x(kF87xRows[5], "5: PIC16F74 4k", "PIC16F74"),  F7x(kF87xRows[6], "6: PIC16F75 ???", ""),
      F7x(kF87xRows[7], "7: PIC16F76 8k", "PIC16F76"),  F7x(kF87xRows[8], "8: PIC16F77 8k", "PIC16F77"),
  };
  return rows;
}

const std::array<MidrangeRow, kP16c6xRowCount>& P16c6xRows() {
  static constexpr std::array<MidrangeRow, kP16c6xRowCount> rows = {
      MidrangeRow{.name = "Exit", .clockPin = 39, .dataPin = 38, .erase = EraseCommands::None},
      Sized(kC40, "1: PIC16C64  (2k)", "PIC16C64", 0xFFF, 0),
      Sized(kC40A, "2: PIC16C64A (2K)", "PIC16C64A", 0xFFF, 0),
      Sized(kC40, "3: PIC16C65  (4K)", "PIC16C65", 0x1FFF, 0),
      Sized(kC40A, "4: PIC16C65A (4K)", "PIC16C65A", 0x1FFF, 0),
      Sized(kC40, "5: PIC16C74  (4K)", "PIC16C74", 0x1FFF, 0),
      Sized(kC40A, "6: PIC16C74A (4K)", "PIC16C74A", 0x1FFF, 0),
      Sized(kC18, "7: PIC16C71 (1K)", "PIC16C71", 0x7FF, 0),
      Sized(kC18, "8: PIC16C61 (1K)", "PIC16C61", 0x7FF, 0),
      Sized(kC18A, "9: PIC16C620 (512)", "PIC16C620", 0x3FF, 0),
      Sized(kC18A, "10: PIC16C621 (1K)", "PIC16C621", 0x7FF, 0),
      Sized(kC18A, "11:PIC16C622 (2K)", "PIC16C622", 0xFFF, 0),
      Sized(Otp(kDip28, ConfigLayout::C6x, 29, 30), "12:PIC16C62 (2K)", "PIC16C62", 0xFFF, 0),
      Sized(kC28, "13:PIC16C73 (4K)", "PIC16C73", 0x1FFF, 0),
      Sized(kC28A, "14:PIC16C72 (2K)", "PIC16C72", 0xFFF, 0),
      Sized(kC28A, "15:PIC16C76 (8K)", "PIC16C76", 0x3FFF, 0),
      Sized(kC40A, "16: PIC16C77 (8K)", "PIC16C77", 0x3FFF, 0),
  };
  return rows;
}

Adapter AdapterOfDevice(const std::string& deviceName) {
  if (deviceName.find("*P44") != std::string::npos) return Adapter::Plcc44;
  if (deviceName.find("*Q44") != std::string::npos) return Adapter::Qfp44;
  return Adapter::None;
}

MidrangeRow OnAdapter(MidrangeRow row, Adapter adapter) {
  if (adapter == Adapter::None || !row.hasChip()) return row;
  row.adapter = adapter;
  row.vppPin = kAdapterVpp;
  row.vccPin = kAdapterVcc;
  row.gndPin = kAdapterGnd;
  row.contactMask = adapter == Adapter::Plcc44 ? kPlcc44Mask : kQfp44Mask;
  return row;
}

}  // namespace pic
