// Runs the tests on a private Xvfb server with a Qt application, as the program runs on the
// desktop. Listing the tests (as the build does to register them) needs neither.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "tests/support/XvfbSession.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // No window manager: the keyboard tests watch their own windows.
  std::optional<textmantle::test::XvfbSession> server;
  try {
    server.emplace(/*windowManager=*/false);
  } catch (const std::runtime_error& error) {
    std::cerr << error.what() << '\n';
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
