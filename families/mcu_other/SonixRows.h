#pragma once
// The variant rows of the Sonix window frame and the windows built on it
// (S3F, 68HC908, Sonix OTP), as data. A row holds the name text, the socket pins of
// Vpp, Vcc and ground, the contact mask (bit i-1 = socket pin i; 0: the
// contact check passes at once), the FPGA image and the placement drawing
// shown at set-up, and the lines the part needs idle once powered. Row 0 of every table is "Exit" with no chip; a row
// without supply pins is refused.
//
// The row's last buffer address is not in the table: it comes from the
// device parameter "len=" at set-up (SonixSetup). Plain C++.
#include <cstdint>
#include <span>
#include <string>

#include "families/common/Job.h"
#include "families/common/KeySchema.h"

namespace mcu_other {

// The three windows of the frame.
enum class SonixKind { Sonix, S3f, Hc908, SonixOtp };

struct SonixRow {
  const char* Name = "";
  int8_t VppPin = 0;
  int8_t VccPin = 0;
  int8_t GndPin = 0;
  uint64_t ContactMask = 0;
  const char* Image = "";
  // The placement drawing at set-up: pin 1 at socket row PlaceRow of a
  // PlacePins-pin package, at the far end when PlaceTurned (0 pins: none).
  int8_t PlaceRow = 0;
  int8_t PlacePins = 0;
  bool PlaceTurned = false;
  // Socket pins of lines the part needs idle high, let go of to the
  // pull-up, once its Vcc is up (the 68HC908 monitor line: the data sheets'
  // monitor circuit pulls it up, it is wired-OR and idles high; monitor
  // mode entry asks for it high at the reset's rise).
  uint64_t IdlePulledUp = 0;

  bool Usable() const { return VppPin != 0 && VccPin != 0 && GndPin != 0; }
};

// The rows of a window, row 0 ("Exit") first.
std::span<const SonixRow> SonixRows(SonixKind kind);

// Socket pins a..b as a contact mask.
constexpr uint64_t PinRange(int a, int b) {
  uint64_t m = 0;
  for (int pin = a; pin <= b; ++pin) m |= uint64_t(1) << (pin - 1);
  return m;
}

// What a window captures at set-up: its row, the last buffer address from
// "len=" and whether that parameter can be worked with.
struct SonixSetup {
  enum class Len { Good, Missing, TooLarge };

  SonixRow row;
  int32_t last = -1;  // the last buffer address (-1 without a good "len=")
  Len len = Len::Missing;
  int pkg = 0;        // "pkg=" (the S3F window's placement)
  bool halves = true; // "hls=" (the Sonix OTP window): a word per chip address, its halves by a line
};

// The set-up of a selection: "len=" read as words (two buffer bytes each)
// or as bytes (S3F), "hls=" (Sonix OTP), checked against the buffer size. std::out_of_range for a
// variant outside the table.
// The keys of a window, as its profile declares them.
family::KeySchema SonixKeys(SonixKind kind);
SonixSetup CaptureSonix(SonixKind kind, const family::Selection& selection, size_t bufferBytes);

}  // namespace mcu_other
