#pragma once
// A small picture kept as data: a canvas size, a background colour and an
// ordered list of rectangles, ellipses, lines and texts with their colours.
// The socket drawings (bad pins, chip placement) build one of these in plain
// C++, so tests check their geometry without pixels; the Qt side below only
// paints the list.
//
// Coordinates follow the canvas rules the drawings were made for: a
// rectangle or ellipse from (x1, y1) to (x2, y2) covers the pixels x1 ..
// x2-1 and y1 .. y2-1; a text is placed with its top-left corner at (x1, y1).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QImage;

namespace platform {

struct Colour {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

namespace colours {
inline constexpr Colour Black{0x00, 0x00, 0x00};
inline constexpr Colour White{0xFF, 0xFF, 0xFF};
inline constexpr Colour Green{0x00, 0x80, 0x00};
inline constexpr Colour Red{0xFF, 0x00, 0x00};
inline constexpr Colour InfoBackground{0xFF, 0xFF, 0xE1};  // the tool-tip yellow
}  // namespace colours

enum class ShapeKind { Rectangle, Ellipse, Line, Text };

struct Shape {
  ShapeKind kind = ShapeKind::Rectangle;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::optional<Colour> pen;    // outline (line, text colour); none = no outline
  std::optional<Colour> brush;  // fill; none = hollow
  std::string text;             // UTF-8, for ShapeKind::Text
};

struct PaintList {
  int width = 0;
  int height = 0;
  Colour background = colours::White;
  std::vector<Shape> shapes;

  void rectangle(int x1, int y1, int x2, int y2, std::optional<Colour> pen, std::optional<Colour> brush);
  void ellipse(int x1, int y1, int x2, int y2, std::optional<Colour> pen, std::optional<Colour> brush);
  void line(int x1, int y1, int x2, int y2, Colour pen);
  void text(int x, int y, const std::string& utf8, Colour colour = colours::Black);
};

// Paints the list onto a painter whose device is at least width x height.
void Paint(const PaintList& list, QPainter& painter);
// Paints the list into a new image of its own size (include <QImage>).
QImage RenderImage(const PaintList& list);

}  // namespace platform
