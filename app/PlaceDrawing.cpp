// The chip placement drawing as a paint list.
#include "app/PlaceDrawing.h"

namespace app {
namespace {
using platform::colours::Black;
using platform::colours::Green;
using platform::colours::White;

constexpr int kRowTop = 50;    // y of row 1
constexpr int kRowStep = 8;    // between rows
constexpr int kPinHeight = 4;

int RowY(int row) { return kRowTop + kRowStep * (row - 1); }

void LeverMark(platform::PaintList& p, int x, int y) {
  p.ellipse(x, y, x + 10, y + 10, Green, White);
  p.text(x + 15, y, "(扳手)", Green);
}

}  // namespace

platform::PaintList DrawPlacement(const PlaceSocket& socket, int firstRow, int pinCount, int pinOneEnd) {
  platform::PaintList p;
  p.width = PlacePictureWidth;
  p.height = PlacePictureHeight;
  p.background = White;
  const int w = PlacePictureWidth / 2;
  const int half = pinCount / 2;

  const int mirrored = socket.upsideDown ? 1 : 0;
  if (mirrored) firstRow = 22 - firstRow - half;

  // Lever mark and, on the 48-pin socket, the four extra pin pairs.
  if (socket.pins48) {
    for (int y : {18, 26, 34, 42}) {
      p.rectangle(w - 30, y, w - 10, y + kPinHeight, Green, White);
      p.rectangle(w + 10, y, w + 30, y + kPinHeight, Green, White);
    }
    LeverMark(p, w - 40, 3);
  } else if (mirrored) {
    LeverMark(p, w + 30, 210);
  } else {
    LeverMark(p, w - 40, 30);
  }

  // The 20 rows of the 40-pin socket.
  for (int j = 1; j <= 20; ++j) {
    const int y = RowY(j);
    p.rectangle(w - 30, y, w - 10, y + kPinHeight, Green, White);
    p.rectangle(w + 10, y, w + 30, y + kPinHeight, Green, White);
  }

  // Pin stubs of the chip on the rows it covers.
  for (int k = 1; k <= 20; ++k) {
    if (k < firstRow || k >= firstRow + half) continue;
    const int y = RowY(k);
    p.rectangle(w - 14, y, w - 10, y + kPinHeight, Black, White);
    p.rectangle(w + 10, y, w + 14, y + kPinHeight, Black, White);
  }

  // Body.
  const int t = kRowStep * firstRow + 40;
  p.rectangle(w - 10, t, w + 10, t + kRowStep * half, Black, White);

  // Pin 1: a notch at the end that carries it.
  if (pinOneEnd == mirrored) {
    p.ellipse(w - 4, t - 4, w + 4, t + 4, Black, White);
    p.text(10, t - 4, "Pin 1", Black);
    for (int y = t; y >= t - 4; --y) p.line(w - 4, y, w + 4, y, White);
  } else {
    const int b = t + kRowStep * half;
    p.ellipse(w - 4, b - 4, w + 4, b + 4, Black, White);
    p.text(w + 35, b - 10, "Pin 1", Black);
    for (int y = b; y <= b + 4; ++y) p.line(w - 4, y, w + 4, y, White);
  }
  return p;
}

}  // namespace app
