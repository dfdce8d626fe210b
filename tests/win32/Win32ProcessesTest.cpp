// Starting programs, and the instance lock between processes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32ChildProcess.h"
#include "tests/win32/Win32TestSupport.h"

namespace textmantle {
namespace {

// The tests start real programs and helper processes through the process service and check what it
// reports about them. For the instance lock, this process and a child running the same executable
// compete for one name, and the child answers over its output. For starting programs, the returned
// process id is matched with windows and running state, and the process is then ended.
// PlantedFolder changes the current folder and PATH of the whole process and restores both, so it
// has to outlive the starts that depend on it.
constexpr char kLockName[] = "Textmantle_test_lock";

class Win32ProcessesTest : public ::testing::Test {
 protected:
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  ProcessService& processes_ = platform_->Processes();
};

// Runs this executable in its lock-holding role, which prints "held" or "refused" and then waits
// for its input to close. The wide name has to stay equal to kLockName, or the two processes would
// not compete.
std::unique_ptr<test::ChildProcess> OtherInstance() {
  return std::make_unique<test::ChildProcess>(std::vector<std::wstring>{
      test::TestProgram(), test::kHoldInstanceLockRole, L"Textmantle_test_lock"});
}

TEST_F(Win32ProcessesTest, InstanceLockIsHeldByOneProcessAtATime) {
  auto lock = processes_.AcquireInstanceLock(kLockName);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(OtherInstance()->ReadLine(), "refused");

  // Given up before the second child starts, since that child tries for the lock once and would be
  // refused again.
  lock.reset();
  auto other = OtherInstance();
  ASSERT_EQ(other->ReadLine(), "held");
  EXPECT_EQ(processes_.AcquireInstanceLock(kLockName), nullptr);
  // The lock goes with the process.
  other->CloseInput();
  // Closing the input ends the child's read loop; waiting for its exit makes sure that the lock is
  // gone before the next attempt.
  ASSERT_EQ(other->Wait(), 0);
  EXPECT_NE(processes_.AcquireInstanceLock(kLockName), nullptr);
}

// Ends a process that a test started.
void EndProcess(ProcessId id) {
  // SYNCHRONIZE is asked for beside the right to terminate, because the wait below needs it.
  const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
  ASSERT_NE(process, nullptr);
  TerminateProcess(process, 0);
  // Termination only begins with the call above. Waiting lets the caller check at once that the
  // process no longer runs, and lets its program file be deleted.
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

TEST_F(Win32ProcessesTest, StartedProgramIsTheProcessOfItsWindow) {
  // The name with its extension, the name without it, and a quoted full path have to lead to the
  // same kind of result.
  for (const char* target : {"notepad.exe", "notepad", "\"C:\\windows\\notepad.exe\""}) {
    SCOPED_TRACE(target);
    const StartResult started = processes_.StartProgramOrDocument(target);
    ASSERT_TRUE(started.Succeeded()) << started.code;
    ASSERT_NE(started.process, 0u);
    WindowService& windows = platform_->Windows();
    // The window appears some time after the process starts, so the list is read anew at each look
    // until one of its windows belongs to the returned id.
    EXPECT_TRUE(test::PumpUntil(platform_->Loop(), [&] {
      for (const WindowHandle window : windows.TopLevelWindows()) {
        if (windows.WindowProcess(window) == started.process) return true;
      }
      return false;
    }));
    EXPECT_TRUE(processes_.ProcessRunning(started.process));
    EndProcess(started.process);
    EXPECT_FALSE(processes_.ProcessRunning(started.process));
  }
}

TEST_F(Win32ProcessesTest, MissingProgramIsRefusedWithTheShellsErrorNumber) {
  const StartResult started = processes_.StartProgramOrDocument("no-such-program-here.exe");
  EXPECT_FALSE(started.Succeeded());
  EXPECT_GT(started.code, 0);
  EXPECT_EQ(started.process, 0u);
  EXPECT_FALSE(processes_.StartProgramOrDocument("").Succeeded());
}

// A folder of the test's own as the current folder, with a program and a document in it, and
// PATH as the test sets it; all as before afterwards.
class PlantedFolder {
 public:
  PlantedFolder() {
    wchar_t temp[MAX_PATH + 1];
    // The temporary path ends with a backslash, so the name is appended directly; the process id
    // keeps runs at the same time apart.
    folder_ = std::wstring(temp, GetTempPathW(MAX_PATH + 1, temp)) + L"textmantle-planted-" +
              std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    EXPECT_TRUE(
        CopyFileW(L"C:\\windows\\notepad.exe", (folder_ + L"\\planted.exe").c_str(), FALSE));
    const HANDLE document = CreateFileW((folder_ + L"\\planted.txt").c_str(), GENERIC_WRITE, 0,
                                        nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(document, INVALID_HANDLE_VALUE);
    CloseHandle(document);
    wchar_t current[MAX_PATH + 1];
    // The call returns the length without the terminator, which is the count that assign needs.
    current_.assign(current, GetCurrentDirectoryW(MAX_PATH + 1, current));
    SetCurrentDirectoryW(folder_.c_str());
    wchar_t path[32767];
    path_.assign(path, GetEnvironmentVariableW(L"PATH", path, 32767));
  }
  ~PlantedFolder() {
    SetEnvironmentVariableW(L"PATH", path_.c_str());
    // The current folder is left and the two files are deleted before the folder is removed:
    // Windows removes neither a process's current folder nor one that still holds files.
    SetCurrentDirectoryW(current_.c_str());
    DeleteFileW((folder_ + L"\\planted.exe").c_str());
    DeleteFileW((folder_ + L"\\planted.txt").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  PlantedFolder(const PlantedFolder&) = delete;
  PlantedFolder& operator=(const PlantedFolder&) = delete;

  void SetPathInFront(const std::wstring& entries) {
    // Built from the saved PATH, not the present one, so entries of successive calls do not pile
    // up; an empty string brings the saved value back.
    SetEnvironmentVariableW(L"PATH", (entries + path_).c_str());
  }

 private:
  std::wstring folder_;
  std::wstring current_;
  std::wstring path_;
};

TEST_F(Win32ProcessesTest, NameWithoutAFolderIsNeverTakenFromTheCurrentFolder) {
  PlantedFolder planted;
  // The targets cover a bare name, a name without extension, a quoted name and a document. With
  // ".;;" in front, PATH begins with the entry "." and an empty entry.
  const struct {
    const char* target;
    const wchar_t* pathInFront;
  } cases[] = {
      {"planted.exe", L""},
      {"planted", L""},
      {"\"planted.exe\"", L""},
      {"planted.txt", L""},
      // Entries of PATH that mean the current folder do not count either.
      {"planted.exe", L".;;"},
      {"planted.txt", L".\\;"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.target);
    planted.SetPathInFront(row.pathInFront);
    const StartResult started = processes_.StartProgramOrDocument(row.target);
    // Ended before the check, so that a program that did start is not left running and does not
    // keep planted.exe from being deleted.
    if (started.process != 0) EndProcess(started.process);
    EXPECT_FALSE(started.Succeeded());
  }
  // Named with its folder, the program starts.
  const StartResult started = processes_.StartProgramOrDocument(".\\planted.exe");
  EXPECT_TRUE(started.Succeeded());
  // The process has to end before planted is destroyed, since the file of a running program cannot
  // be deleted.
  if (started.process != 0) EndProcess(started.process);
}

TEST(Win32PlatformTest, LegacyCodePageIsTheSystemsAnsiCodePage) {
  const std::unique_ptr<Platform> platform = CreateWin32Platform();
  const unsigned system = GetACP();
  // Where the system's code page is not one that CodePage supports, 1252 is expected in its place.
  EXPECT_EQ(platform->LegacyCodePage().Number(), CodePage::IsSupported(system) ? system : 1252u);
  platform->SetLegacyCodePage(1251);
  EXPECT_EQ(platform->LegacyCodePage().Number(), 1251u);
}

}  // namespace
}  // namespace textmantle
