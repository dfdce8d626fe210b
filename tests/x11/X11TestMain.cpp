// One QApplication for the whole test program, on the X server of the session it runs in
// (tests/support/session.py). The program also plays the helpers that the tests start: another application's window, another
// instance that holds a lock, and a program that creates the platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "platform/x11/X11Platform.h"
#include "platform/linux/DesktopProcesses.h"
#include "tests/x11/X11TestSupport.h"

namespace {

int ShowWindow(int argc, char** argv, const char* title) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8(title));
  window.resize(240, 120);
  window.show();
  return application.exec();
}

// Tells the test what creating the platform on Qt's platform of the environment gives.
int CreatePlatform(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  try {
    textmantle::CreateX11Platform();
    std::puts("created");
  } catch (const std::runtime_error& error) {
    std::puts(error.what());
  }
  return 0;
}

// Tells the test whether it got the lock, then keeps it until killed.
int HoldInstanceLock(const char* name) {
  const auto lock = textmantle::DesktopProcessService().AcquireInstanceLock(name);
  std::puts(lock ? "held" : "refused");
  std::fflush(stdout);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == textmantle::test::kShowWindowRole) {
    return ShowWindow(argc, argv, argv[2]);
  }
  if (argc == 3 && std::string_view(argv[1]) == textmantle::test::kHoldInstanceLockRole) {
    return HoldInstanceLock(argv[2]);
  }
  if (argc == 2 && std::string_view(argv[1]) == textmantle::test::kCreatePlatformRole) {
    return CreatePlatform(argc, argv);
  }
  testing::InitGoogleTest(&argc, argv);
  // The build lists the tests without a display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::fputs("no X display: run the tests under tests/support/session.py, as ctest does\n",
               stderr);
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
