// The row tables of the Sonix frame's windows.
#include "families/mcu_other/SonixRows.h"

#include <array>
#include <stdexcept>

#include "families/common/RowKit.h"

namespace mcu_other {

namespace {

using family::Derive;

constexpr SonixRow kExit = {.Name = "Exit"};

// The Sonix parts, each package with its own image.
constexpr std::array<SonixRow, 5> kSonixRows = {
    kExit,
    {.Name = "DIP18", .VppPin = 15, .VccPin = 25, .GndPin = 16, .ContactMask = PinRange(12, 25),
     .Image = "sn8p2602a.bit"},
    {.Name = "SN2501 DIP14", .VppPin = 20, .VccPin = 17, .GndPin = 24, .ContactMask = PinRange(14, 27),
     .Image = "sn8p25pin14_16.bit"},
    {.Name = "SN2501AX DIP16", .VppPin = 20, .VccPin = 17, .GndPin = 24, .ContactMask = PinRange(13, 28),
     .Image = "sn8p25pin14_16.bit"},
    {.Name = "SN2604K/S DIP28", .VppPin = 34, .VccPin = 8, .GndPin = 10, .ContactMask = PinRange(7, 34),
     .Image = "sn8p2604pin28.bit"},
};

// The S3F packages on the 20-pin footprint with pin 1 at socket row 11.
constexpr SonixRow kS3f20 = {.Name = "20PIN", .VppPin = 14, .VccPin = 30, .GndPin = 11,
                             .ContactMask = PinRange(11, 30), .Image = "samsung3f20pin.bit"};
constexpr std::array<SonixRow, 4> kS3fRows = {
    kExit,
    kS3f20,
    Derive(kS3f20, [](SonixRow& r) { r.Name = "16PIN"; r.ContactMask = PinRange(11, 18) | PinRange(23, 30); }),
    Derive(kS3f20, [](SonixRow& r) { r.Name = "8PIN"; r.ContactMask = PinRange(11, 14) | PinRange(27, 30); }),
};

// The 68HC908 parts sit with pin 1 (IRQ, which takes the monitor voltage)
// at the far end: socket pin 22 for every JL8 package, 14 for the DIP8 of
// row 4; row 5 holds the DIP8 upright with pin 1 at socket row 17. No
// contact check. The monitor line (the JL8/JK8's PTB0, the QT4's PTA0) is
// where the row's image has it: socket pin 29 for every JL8 package; 16
// for the DIP8 turned, 23 for it upright.
constexpr SonixRow kJl8 = {.Name = "68HC908JL8 DIP20", .VppPin = 22, .VccPin = 26, .GndPin = 23,
                           .Image = "rs232mc68hc908.bit", .PlaceRow = 10, .PlacePins = 20, .PlaceTurned = true,
                           .IdlePulledUp = PinRange(29, 29)};
constexpr SonixRow kQ4 = {.Name = "68HC908Q4 DIP8", .VppPin = 14, .VccPin = 24, .GndPin = 17,
                          .Image = "rs232mc68hc908dip8.bit", .PlaceRow = 14, .PlacePins = 8, .PlaceTurned = true,
                          .IdlePulledUp = PinRange(16, 16)};
constexpr std::array<SonixRow, 6> kHc908Rows = {
    kExit,
    kJl8,
    Derive(kJl8, [](SonixRow& r) { r.Name = "68HC908JL8 DIP28"; r.VccPin = 28; r.GndPin = 24; r.PlaceRow = 6; r.PlacePins = 28; }),
    Derive(kJl8, [](SonixRow& r) { r.Name = "68HC908JL8 DIP32"; r.VccPin = 28; r.GndPin = 24; r.PlaceRow = 4; r.PlacePins = 32; }),
    kQ4,
    Derive(kQ4, [](SonixRow& r) { r.VppPin = 21; r.VccPin = 17; r.GndPin = 24; r.PlaceRow = 0; r.PlacePins = 0; r.PlaceTurned = false; r.IdlePulledUp = PinRange(23, 23); }),
};

// The Sonix OTP parts, one image each.
constexpr std::array<SonixRow, 6> kSonixOtpRows = {
    kExit,
    {.Name = "1: SN8P1602 ", .VppPin = 15, .VccPin = 25, .GndPin = 16, .ContactMask = PinRange(12, 29),
     .Image = "sn8p1602.bit"},
    {.Name = "2: SN8P1702", .VppPin = 29, .VccPin = 21, .GndPin = 16, .ContactMask = PinRange(12, 25),
     .Image = "sn8p1702.bit"},
    {.Name = "3: SN8P1702A", .VppPin = 13, .VccPin = 21, .GndPin = 16, .ContactMask = PinRange(12, 25),
     .Image = "sn8p1702a.bit"},
    {.Name = "4: SN8P160X", .VppPin = 14, .VccPin = 25, .GndPin = 16, .ContactMask = PinRange(11, 26),
     .Image = "sn8p1602pin20.bit"},
    {.Name = "5: SN8P1604", .VppPin = 9, .VccPin = 8, .GndPin = 10, .ContactMask = PinRange(7, 34),
     .Image = "sn8p1604.bit"},
};

}  // namespace

std::span<const SonixRow> SonixRows(SonixKind kind) {
  switch (kind) {
    case SonixKind::Sonix: return kSonixRows;
    case SonixKind::S3f: return kS3fRows;
    case SonixKind::Hc908: return kHc908Rows;
    case SonixKind::SonixOtp: return kSonixOtpRows;
  }
  return {};
}

family::KeySchema SonixKeys(SonixKind kind) {
  // "len=": bytes on the S3F window, 16-bit words on the others; the image
  // from 0 inside the buffer.
  family::KeySchema k = {.keys = {{.key = "len=", .required = true, .min = 1}},
                         .images = {{.start = 0, .parts = {{"len=", kind == SonixKind::S3f ? 1 : 2}}}}};
  k.keys.push_back({.key = "hls="});
  // The S3F's 8- and 16-pin chips on the 20-pin footprint (none: 20 pins).
  if (kind == SonixKind::S3f) k.keys.push_back({.key = "pkg=", .values = {20, 16, 8}});
  return k;
}

SonixSetup CaptureSonix(SonixKind kind, const family::Selection& selection, size_t bufferBytes) {
  const std::span<const SonixRow> rows = SonixRows(kind);
  if (selection.variant < 0 || size_t(selection.variant) >= rows.size()) throw std::out_of_range("row outside the table");
  SonixSetup s;
  s.row = rows[size_t(selection.variant)];
  s.pkg = selection.GetParam("pkg=");
  s.halves = selection.GetParam("hls=") != 0;
  const int64_t len = selection.GetParam("len=");
  // The S3F window counts bytes; the others 16-bit words.
  const int64_t bytes = kind == SonixKind::S3f ? len : 2 * len;
  if (len <= 0) {
    s.len = SonixSetup::Len::Missing;
  } else if (uint64_t(bytes) > bufferBytes) {
    s.len = SonixSetup::Len::TooLarge;
  } else {
    s.len = SonixSetup::Len::Good;
    s.last = int32_t(bytes - 1);
  }
  return s;
}

}  // namespace mcu_other
