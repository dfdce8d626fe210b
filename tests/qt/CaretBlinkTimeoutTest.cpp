/*
 * Tests that the caret stops blinking after a time without input, starts again on a key press and
 * that the application-wide flash time is restored at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

#include "app/qt/CaretBlinkTimeout.h"

namespace textmantle {
namespace {

TEST(CaretBlinkTimeoutTest, StopsWithoutInputAndBlinksAgainOnInput) {
  QStyleHints* hints = QGuiApplication::styleHints();
  const int flashTime = hints->cursorFlashTime();
  // With a flash time of 0 at the start, stopped and blinking could not be told apart.
  ASSERT_GT(flashTime, 0);
  QLineEdit edit;
  {
    CaretBlinkTimeout timeout(50);
    EXPECT_TRUE(timeout.Blinking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timeout.Blinking(); }, 5000));
    EXPECT_EQ(hints->cursorFlashTime(), 0);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers at once, so blinking must be back without an event loop turn.
    QApplication::sendEvent(&edit, &key);
    EXPECT_TRUE(timeout.Blinking());
    EXPECT_EQ(hints->cursorFlashTime(), flashTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timeout.Blinking(); }, 5000));
  }
  // It leaves the flash time as it found it.
  EXPECT_EQ(hints->cursorFlashTime(), flashTime);
}

}  // namespace
}  // namespace textmantle
