// Starting programs, and the instance lock between processes.
#include <gtest/gtest.h>

#include <memory>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32ChildProcess.h"
#include "tests/win32/Win32TestSupport.h"

namespace textmantle {
namespace {

constexpr char kLockName[] = "Textmantle_test_lock";

class Win32ProcessesTest : public ::testing::Test {
 protected:
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  ProcessService& processes_ = platform_->Processes();
};

std::unique_ptr<test::ChildProcess> OtherInstance() {
  return std::make_unique<test::ChildProcess>(std::vector<std::wstring>{
      test::TestProgram(), test::kHoldInstanceLockRole, L"Textmantle_test_lock"});
}

TEST_F(Win32ProcessesTest, InstanceLockIsHeldByOneProcessAtATime) {
  auto lock = processes_.AcquireInstanceLock(kLockName);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(OtherInstance()->ReadLine(), "refused");

  lock.reset();
  auto other = OtherInstance();
  ASSERT_EQ(other->ReadLine(), "held");
  EXPECT_EQ(processes_.AcquireInstanceLock(kLockName), nullptr);
  // The lock goes with the process.
  other->CloseInput();
  ASSERT_EQ(other->Wait(), 0);
  EXPECT_NE(processes_.AcquireInstanceLock(kLockName), nullptr);
}

// Ends a process that a test started.
void EndProcess(ProcessId id) {
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  ASSERT_NE(process, nullptr);
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

TEST_F(Win32ProcessesTest, StartedProgramIsTheProcessOfItsWindow) {
  for (const char* target : {"notepad.exe", "\"C:\\windows\\notepad.exe\""}) {
    SCOPED_TRACE(target);
    const StartResult started = processes_.StartProgramOrDocument(target);
    ASSERT_TRUE(started.Succeeded()) << started.code;
    ASSERT_NE(started.process, 0u);
    WindowService& windows = platform_->Windows();
    EXPECT_TRUE(test::PumpUntil(platform_->Loop(), [&] {
      for (const WindowHandle window : windows.TopLevelWindows()) {
        if (windows.WindowProcess(window) == started.process) return true;
      }
      return false;
    }));
    EndProcess(started.process);
  }
}

TEST_F(Win32ProcessesTest, MissingProgramIsRefusedWithTheShellsErrorNumber) {
  const StartResult started = processes_.StartProgramOrDocument("no-such-program-here.exe");
  EXPECT_FALSE(started.Succeeded());
  EXPECT_GT(started.code, 0);
  EXPECT_EQ(started.process, 0u);
  EXPECT_FALSE(processes_.StartProgramOrDocument("").Succeeded());
}

TEST(Win32PlatformTest, LegacyCodePageIsTheSystemsAnsiCodePage) {
  const std::unique_ptr<Platform> platform = CreateWin32Platform();
  const unsigned system = GetACP();
  EXPECT_EQ(platform->LegacyCodePage().Number(), CodePage::IsSupported(system) ? system : 1252u);
  platform->SetLegacyCodePage(1251);
  EXPECT_EQ(platform->LegacyCodePage().Number(), 1251u);
}

}  // namespace
}  // namespace textmantle
