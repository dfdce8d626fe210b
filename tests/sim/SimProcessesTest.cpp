// Processes, the launcher, instance locks and the legacy code page of the simulated desktop.

#include <gtest/gtest.h>

#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

// Checks what processes own and what they share through the desktop. Each test starts from the
// program, process 1, adds others with CreateProcess, and calls their separate service objects.
// Started targets, instance locks and the legacy code page are desktop-wide, so an action in one
// process shows in another, and killing a process frees the lock it held.
TEST(SimProcessesTest, TheProgramIsProcessOneAndEachProcessHasItsOwnServices) {
  SimDesktop desktop;
  EXPECT_EQ(desktop.Program().Id(), 1u);
  SimProcess& editor = desktop.CreateProcess("editor");
  EXPECT_EQ(editor.Id(), 2u);
  EXPECT_EQ(editor.Name(), "editor");
  EXPECT_NE(&editor.Services(), &desktop.Program().Services());
  const WindowHandle window = editor.Services().Windows().CreateHiddenWindow({});
  EXPECT_EQ(desktop.Program().Services().Windows().WindowProcess(window), editor.Id());
}

TEST(SimProcessesTest, StartsFailByDefaultAndAreRecorded) {
  SimDesktop desktop;
  ProcessService& processes = desktop.Program().Services().Processes();
  const StartResult result = processes.StartProgramOrDocument("notes.txt");
  // With no launcher set, a start answers code 2, which does not count as success.
  EXPECT_EQ(result.code, 2);
  EXPECT_FALSE(result.Succeeded());

  // The launcher captures the desktop by reference and creates a real process, so the returned id
  // is 2, the next after the program's.
  desktop.SetLauncher([&](std::string_view target) {
    SimProcess& started = desktop.CreateProcess(std::string(target));
    return StartResult{42, started.Id()};
  });
  const StartResult started = processes.StartProgramOrDocument("editor.exe");
  EXPECT_TRUE(started.Succeeded());
  EXPECT_EQ(started.process, 2u);
  // The failed start is listed too, in call order.
  EXPECT_EQ(desktop.StartedTargets(), (std::vector<std::string>{"notes.txt", "editor.exe"}));
}

TEST(SimProcessesTest, AnInstanceLockIsHeldUntilReleasedOrItsProcessDies) {
  SimDesktop desktop;
  SimProcess& second = desktop.CreateProcess("second instance");
  auto lock = desktop.Program().Services().Processes().AcquireInstanceLock("Textmantle");
  ASSERT_NE(lock, nullptr);
  EXPECT_TRUE(desktop.InstanceLockHeld("Textmantle"));
  EXPECT_EQ(second.Services().Processes().AcquireInstanceLock("Textmantle"), nullptr);
  // The holder is refused as well: the lock is not recursive, even within one process.
  EXPECT_EQ(desktop.Program().Services().Processes().AcquireInstanceLock("Textmantle"), nullptr);
  lock.reset();
  EXPECT_FALSE(desktop.InstanceLockHeld("Textmantle"));

  auto secondLock = second.Services().Processes().AcquireInstanceLock("Textmantle");
  ASSERT_NE(secondLock, nullptr);
  desktop.KillProcess(second.Id());
  EXPECT_FALSE(desktop.InstanceLockHeld("Textmantle"));
  // The program retakes the name while secondLock still exists. If releasing went by name alone,
  // the reset below would free the program's lock.
  lock = desktop.Program().Services().Processes().AcquireInstanceLock("Textmantle");
  ASSERT_NE(lock, nullptr);
  secondLock.reset();  // the dead process's lock object no longer releases anything
  EXPECT_TRUE(desktop.InstanceLockHeld("Textmantle"));
}

TEST(SimProcessesTest, ALockMayOutliveTheDesktop) {
  // Declared outside the block so that it is released after the desktop is destroyed; the release
  // must not touch the desktop's state then.
  std::unique_ptr<InstanceLock> lock;
  {
    SimDesktop desktop;
    lock = desktop.Program().Services().Processes().AcquireInstanceLock("x");
  }
  lock.reset();
}

TEST(SimProcessesTest, TheLegacyCodePageIsTheDesktops) {
  SimOptions options;
  options.legacyCodePage = 1251;
  SimDesktop desktop(options);
  EXPECT_EQ(desktop.Program().Services().LegacyCodePage().Number(), 1251u);
  // Set through one process and read through another, because the desktop holds a single value.
  desktop.CreateProcess("other").Services().SetLegacyCodePage(1250);
  EXPECT_EQ(desktop.Program().Services().LegacyCodePage().Number(), 1250u);
}

}  // namespace
}  // namespace textmantle::sim
