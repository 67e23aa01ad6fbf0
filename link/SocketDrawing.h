#pragma once
// The socket as the bad-pin dialog draws it: pin bars in two columns, a
// lever mark, and the pins that did not answer filled red. Built as a
// platform::PaintList so the geometry can be checked without a screen.
//
// Layout of the 121 x 233 picture: pins 1 to 20 run down the left column,
// pins 21 and up run up the right column, and on the 48-pin socket pins 45
// to 48 sit on the left above pin 1. The picture origin of the pins is
// (40, 50). Models whose socket is mounted the other way round get the
// whole picture turned by 180 degrees.
#include <span>

#include "platform/PaintList.h"

namespace lnk {

inline constexpr int BadPinPictureWidth = 121;
inline constexpr int BadPinPictureHeight = 233;
inline constexpr int BadPinOriginX = 40;
inline constexpr int BadPinOriginY = 50;
inline constexpr int PinBarWidth = 10;
inline constexpr int PinBarHeight = 4;

struct SocketLayout {
  int pinCount = 40;     // 40 or 48 pins drawn
  bool rotated = false;  // turned by 180 degrees
};

struct PinPoint {
  int x = 0, y = 0;  // top-left corner of the pin's bar
  friend bool operator==(const PinPoint&, const PinPoint&) = default;
};

// Drawing position of a socket pin (1 to 48).
PinPoint BadPinPosition(int pin, const SocketLayout& layout);

// The whole picture. `badPins` is read up to its first 0 and at most
// layout.pinCount entries; pins outside 1 to 48 are not drawn.
platform::PaintList DrawBadPinSocket(const SocketLayout& layout, std::span<const int> badPins);

}  // namespace lnk
