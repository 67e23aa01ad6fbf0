// The start-up splash: its text, and a click that closes it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QMouseEvent>

#include "app/Splash.h"

TEST(Splash, ShowsTheInitialisingTextUntilClicked) {
  TPicture1 splash;
  ASSERT_NE(splash.Label1, nullptr);
  EXPECT_EQ(splash.Label1->text().toStdString(), "正在初始化USB接口，需要3-10秒");
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  splash.show();
  ASSERT_TRUE(splash.isVisible());
  const QPointF at(splash.width() / 2.0, splash.height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, splash.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&splash, &press);
  EXPECT_FALSE(splash.isVisible());
}
