// Bad-pin socket picture as data.
#include "link/SocketDrawing.h"

namespace lnk {

PinPoint BadPinPosition(int pin, const SocketLayout& layout) {
  PinPoint p;
  if (pin <= 20) {
    p = {0, 8 * pin};
  } else if (pin <= 44) {
    p = {50, 328 - 8 * pin};
  } else {
    p = {0, 8 * pin - 384};
  }
  p.x += BadPinOriginX;
  p.y += BadPinOriginY;
  if (layout.rotated) {
    p.x = BadPinPictureWidth - p.x;
    p.y = BadPinPictureHeight - p.y;
  }
  return p;
}

platform::PaintList DrawBadPinSocket(const SocketLayout& layout, std::span<const int> badPins) {
  using namespace platform::colours;
  platform::PaintList list;
  list.width = BadPinPictureWidth;
  list.height = BadPinPictureHeight;
  list.background = InfoBackground;

  // Lever mark of the socket.
  if (!layout.rotated) {
    list.ellipse(30, 4, 40, 14, Green, InfoBackground);
    list.text(45, 4, "(扳手)");
  } else {
    list.ellipse(90, 190, 100, 200, Green, InfoBackground);
    list.text(82, 205, "(扳手)");
  }

  for (int pin = 1; pin <= layout.pinCount; ++pin) {
    const PinPoint p = BadPinPosition(pin, layout);
    list.rectangle(p.x, p.y, p.x + PinBarWidth, p.y + PinBarHeight, Green, Green);
  }

  int drawn = 0;
  for (int pin : badPins) {
    if (pin == 0 || drawn >= layout.pinCount) break;
    ++drawn;
    if (pin < 1 || pin > 48) continue;
    const PinPoint p = BadPinPosition(pin, layout);
    list.rectangle(p.x + 1, p.y + 1, p.x + PinBarWidth - 1, p.y + PinBarHeight - 1, Red, Red);
  }
  return list;
}

}  // namespace lnk
