#pragma once
// The chip placement drawing: the socket's rows, the lever mark, the chip
// body over the rows it covers and where its pin 1 is. Plain C++ over a
// platform::PaintList so tests check the geometry without pixels.
//
// The socket rows: row k (1 to 20) holds socket pins k and 41 - k. Models
// whose socket is mounted the other way round draw it upside down; the
// 48-pin socket has four more pin pairs above row 1.
#include "platform/PaintList.h"

namespace app {

inline constexpr int PlacePictureWidth = 145;
inline constexpr int PlacePictureHeight = 233;

struct PlaceSocket {
  bool upsideDown = false;  // the mirrored models
  bool pins48 = false;      // four extra pin pairs and the lever mark at the top
};

// firstRow: the chip's first row (1 to 20); pinCount: its pins (8 to 40);
// pinOneEnd: 0 or 1, the end of the chip that carries pin 1. Rows outside
// 1 to 20 are not drawn; the picture is always the full canvas.
platform::PaintList DrawPlacement(const PlaceSocket& socket, int firstRow, int pinCount, int pinOneEnd);

}  // namespace app
