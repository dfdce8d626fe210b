// The Qt window over the real window logic, on the simulated desktop.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <filesystem>

#include "app/TextmantleProgram.h"
#include "app/qt/HotKeyEdit.h"
#include "app/qt/MainWindow.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle {
namespace {

// Each test gets a fresh simulated desktop and its own settings paths. The desktop is a fixture
// member, so it outlives the windows and programs that are locals of the test bodies.
class WindowOnSimTest : public ::testing::Test {
 protected:
  WindowOnSimTest() {
    // The process id keeps test processes that run in parallel out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("textmantle-window-sim-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    paths_ = {folder / "textmantle.ini", folder / "textmantle.rtf"};
  }
  ~WindowOnSimTest() override { std::filesystem::remove_all(paths_.settings.parent_path()); }

  // Needs an exact match of the modifiers, so Ctrl+Alt+1 would not count as Ctrl+1.
  bool Registered(unsigned modifiers, unsigned key) const {
    for (const auto& registration : desktop_.HotKeyRegistrations()) {
      if (registration.modifiers == modifiers && registration.virtualKey == key) return true;
    }
    return false;
  }

  sim::SimDesktop desktop_;
  ProgramFiles paths_;
};

TEST_F(WindowOnSimTest, AFieldChangeMovesItsRegistration) {
  MainWindow window;
  auto program = TextmantleProgram::Start(desktop_.Program().Services(), window, paths_);
  ASSERT_TRUE(program);
  window.Attach(program->WindowLogic());
  EXPECT_TRUE(Registered(kModControl, '1'));

  auto* field = window.findChild<HotKeyEdit*>(QStringLiteral("HotKey1"));
  ASSERT_NE(field, nullptr);
  // sendEvent delivers synchronously, so the event can live on the stack and the registrations can
  // be checked right after it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::ControlModifier);
  QApplication::sendEvent(field, &press);

  EXPECT_TRUE(Registered(kModControl, '7'));
  EXPECT_FALSE(Registered(kModControl, '1'));
  // The low byte, 0x37, is the character code of '7'.
  EXPECT_EQ(window.HotKey(Slot::InPlace), 0x4037u);
}

TEST_F(WindowOnSimTest, ASecondInstanceMakesNoWindow) {
  MainWindow first;
  // Kept in a local so that the first instance is still running when the second one starts.
  auto running = TextmantleProgram::Start(desktop_.Program().Services(), first, paths_);
  ASSERT_TRUE(running);

  MainWindow second;
  sim::SimProcess& another = desktop_.CreateProcess("textmantle");
  EXPECT_EQ(TextmantleProgram::Start(another.Services(), second, paths_), nullptr);
  EXPECT_FALSE(second.isVisible());
}

}  // namespace
}  // namespace textmantle
