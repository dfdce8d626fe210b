// Runs the tests with a Qt application, as the program runs on the desktop, on the X server of
// the session it runs in (tests/support/session.py). Listing the tests needs neither.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  if (std::getenv("DISPLAY") == nullptr) {
    std::cerr << "no X display: run the tests under tests/support/session.py, as ctest does\n";
    return EXIT_FAILURE;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  int result = 0;
  {
    QApplication application(argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
