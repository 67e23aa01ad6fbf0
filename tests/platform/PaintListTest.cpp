// The painter of pictures kept as data: boxes are filled and outlined on
// the pixels the drawing rules give them.
#include <QImage>
#include <gtest/gtest.h>

#include "platform/PaintList.h"

using platform::colours::Green;
using platform::colours::Red;

TEST(PaintList, PainterFillsAndOutlinesBoxes) {
  platform::PaintList list;
  list.width = 20;
  list.height = 10;
  list.background = platform::colours::White;
  list.rectangle(2, 2, 12, 6, Green, Red);
  const QImage img = platform::RenderImage(list);
  ASSERT_EQ(img.size(), QSize(20, 10));
  EXPECT_EQ(img.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_EQ(img.pixelColor(2, 2), QColor(0, 0x80, 0));   // outline
  EXPECT_EQ(img.pixelColor(11, 5), QColor(0, 0x80, 0));  // last pixel of the box
  EXPECT_EQ(img.pixelColor(5, 3), QColor(255, 0, 0));    // fill
  EXPECT_EQ(img.pixelColor(12, 6), QColor(255, 255, 255));
}
