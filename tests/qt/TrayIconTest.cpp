/*
 * Drives a plain widget and its tray icon through minimizing and toggling, with and without a
 * tray. The flag given to the icon decides whether minimizing may hide the window.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "app/qt/TrayIcon.h"

namespace textmantle {
namespace {

class TrayIconTest : public testing::Test {
 protected:
  void ShowWindow() {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  QWidget window;
};

// Processes events while it polls, so hiding that is only queued by the minimize still gets its
// chance before the timeout.
bool BecomesHidden(const QWidget& window) {
  return QTest::qWaitFor([&window] { return window.isHidden(); });
}

TEST_F(TrayIconTest, WithATrayMinimizingHidesAndDoubleClickToggles) {
  TrayIcon tray(window, true);
  ShowWindow();

  window.showMinimized();  // by the user
  EXPECT_TRUE(BecomesHidden(window)) << "only the icon remains";

  tray.Toggle();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());

  tray.Toggle();
  EXPECT_TRUE(window.isMinimized());
  EXPECT_TRUE(BecomesHidden(window));
}

TEST_F(TrayIconTest, WithoutATrayMinimizingKeepsTheWindowReachable) {
  TrayIcon tray(window, false);
  ShowWindow();

  window.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());

  tray.Toggle();
  EXPECT_FALSE(window.isMinimized());
}

}  // namespace
}  // namespace textmantle
