// The placement picture: the socket drawing per model and the picture
// files from the model's folder, found without regard to case.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "app/Texts.h"
#include "app/ui/Place.h"
#include "app/PlaceDrawing.h"
#include "link/ui/Com.h"
#include "platform/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"

namespace {

using platform::ShapeKind;

// Rows covered by black pin stubs (left column), ascending.
std::vector<int> StubRows(const platform::PaintList& p) {
  std::vector<int> rows;
  const int w = app::PlacePictureWidth / 2;
  for (const auto& s : p.shapes) {
    if (s.kind == ShapeKind::Rectangle && s.pen == platform::colours::Black && s.x1 == w - 14)
      rows.push_back((s.y1 - 50) / 8 + 1);
  }
  return rows;
}

const platform::Shape* FindText(const platform::PaintList& p, const std::string& text) {
  for (const auto& s : p.shapes)
    if (s.kind == ShapeKind::Text && s.text == text) return &s;
  return nullptr;
}

}  // namespace

TEST(PlaceDrawing, EightPinChipAtTheLowRowsOnBothSocketDirections) {
  const int w = app::PlacePictureWidth / 2;
  // Drux: rows 17 to 20, body at the lower end, pin 1 at its upper edge.
  auto drux = app::DrawPlacement({false, true}, 17, 8, 0);
  EXPECT_EQ(StubRows(drux), (std::vector<int>{17, 18, 19, 20}));
  const int t = 8 * 17 + 40;
  const platform::Shape* pin1 = FindText(drux, "Pin 1");
  ASSERT_NE(pin1, nullptr);
  EXPECT_EQ(pin1->x1, 10);
  EXPECT_EQ(pin1->y1, t - 4);
  ASSERT_NE(FindText(drux, "(扳手)"), nullptr);
  EXPECT_EQ(FindText(drux, "(扳手)")->y1, 3);  // the 48-pin socket's lever at the top
  // Yomi (mounted the other way round): rows 1 to 4, pin 1 at the lower edge.
  auto yomi = app::DrawPlacement({true, false}, 17, 8, 0);
  EXPECT_EQ(StubRows(yomi), (std::vector<int>{1, 2, 3, 4}));
  const int b = 8 * 1 + 40 + 8 * 4;
  pin1 = FindText(yomi, "Pin 1");
  ASSERT_NE(pin1, nullptr);
  EXPECT_EQ(pin1->x1, w + 35);
  EXPECT_EQ(pin1->y1, b - 10);
  EXPECT_EQ(FindText(yomi, "(扳手)")->x1, w + 30 + 15);
}

TEST(PlaceDrawing, FortyPinChipFillsEveryRowOnEverySocket) {
  for (app::PlaceSocket s : {app::PlaceSocket{false, false}, app::PlaceSocket{true, false}, app::PlaceSocket{false, true}}) {
    auto p = app::DrawPlacement(s, 1, 40, 1);
    std::vector<int> all(20);
    for (int i = 0; i < 20; ++i) all[i] = i + 1;
    EXPECT_EQ(StubRows(p), all);
    // Extra pin pairs only on the 48-pin socket.
    const auto green = std::count_if(p.shapes.begin(), p.shapes.end(), [](const platform::Shape& sh) {
      return sh.kind == ShapeKind::Rectangle && sh.pen == platform::colours::Green;
    });
    EXPECT_EQ(green, s.pins48 ? 48 : 40);
  }
  // Rows from a bad caller stay on the canvas rows.
  EXPECT_TRUE(StubRows(app::DrawPlacement({}, -50, 400, 0)).size() <= 20);
}

class PlaceWindow : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramDir(dir.path());
    saved = TVi3::Model;
  }
  void TearDown() override { TVi3::Model = saved; }
  std::string WritePicture(const std::string& relative, QColor colour) {
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(colour);
    const std::string path = dir.write(relative, "");
    EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  testsupport::TempDir dir;
  testsupport::ScriptedDialogs dialogs;
  ProgrammerModel saved = ModelNone;
  TPlace1 w;
};

TEST_F(PlaceWindow, PicturesComeFromTheModelsFolderWithoutRegardToCase) {
  WritePicture("place/AT89C51.BMP", Qt::blue);
  WritePicture("PLACE2/at89c51.bmp", Qt::red);
  TVi3::Model = ModelZeph;
  EXPECT_TRUE(w.ShowPicture("at89c51.bmp"));
  EXPECT_EQ(w.Canvas().pixelColor(5, 5), QColor(Qt::blue));
  EXPECT_EQ(w.Canvas().pixelColor(100, 100), QColor(Qt::white));  // drawn at (0, 0) over the old picture
  TVi3::Model = ModelXafo;
  EXPECT_TRUE(w.ShowPicture("AT89C51.bmp"));
  EXPECT_EQ(w.Canvas().pixelColor(5, 5), QColor(Qt::red));
  EXPECT_TRUE(dialogs.shown.empty());

  // Missing: the window says so itself, in the program's language, with
  // the full path, and the previous chip's picture is gone; no message box.
  TVi3::Model = ModelWux;
  EXPECT_FALSE(w.ShowPicture("none.bmp"));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(w.Note(), app::texts::kPlacePictureMissing + dir.path() + "/Place2/none.bmp");
  EXPECT_EQ(w.Canvas().pixelColor(5, 5), QColor(Qt::white));
  EXPECT_TRUE(w.ShowPicture("AT89C51.bmp"));
  EXPECT_EQ(w.Note(), "");
  // A name cannot climb out of the folder.
  dir.write("secret.bmp", "");
  EXPECT_FALSE(w.ShowPicture("../secret.bmp"));
}

TEST_F(PlaceWindow, DrawSocketFollowsTheModel) {
  const int x = app::PlacePictureWidth / 2 - 14;  // left edge of the left pin stub
  const int row17 = 50 + 8 * 16, row1 = 50;
  TVi3::Model = ModelDrux;
  w.DrawSocket(17, 8, 0, 0);
  EXPECT_EQ(w.Canvas().pixelColor(x, row17), QColor(Qt::black));
  EXPECT_NE(w.Canvas().pixelColor(x, row1), QColor(Qt::black));
  TVi3::Model = ModelYomi;  // upside down: the same chip sits at rows 1 to 4
  w.DrawSocket(17, 8, 0, 0);
  EXPECT_NE(w.Canvas().pixelColor(x, row17), QColor(Qt::black));
  EXPECT_EQ(w.Canvas().pixelColor(x, row1), QColor(Qt::black));
}
