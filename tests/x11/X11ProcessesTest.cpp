// Starting programs and documents, the default editor, and the single-instance lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/x11/X11Platform.h"
#include "tests/x11/ChildProcess.h"
#include "tests/x11/X11TestSupport.h"

namespace textmantle {
namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that is missing or empty, so the waiting conditions below can
// call it before a started program has written anything.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteFile(const fs::path& path, const std::string& content, fs::perms permissions) {
  // The temporary stream closes at the end of this statement. That matters for scripts: Linux
  // refuses to execute a file that is still open for writing.
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, permissions);
}

// Ends a started program with what it started: it would hold the test's output open.
void EndProgram(pid_t process) {
  const pid_t group = getpgid(process);
  // getpgid answers -1 when there is no such process. Without this check the value would go on to
  // kill.
  ASSERT_GT(group, 0);
  // A program left in the test's own group would take the test program down with it.
  ASSERT_NE(group, getpgrp());
  // A negative number addresses the whole group: for group 4321, kill(-4321) reaches the shell and
  // the sleep it started.
  kill(-group, SIGKILL);
}

// Mode 0755, while kDocument below is 0600.
constexpr fs::perms kExecutable = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
constexpr fs::perms kDocument = fs::perms::owner_read | fs::perms::owner_write;

class X11ProcessesTest : public ::testing::Test {
 protected:
  X11ProcessesTest() {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array.
    char pattern[] = "/tmp/textmantle-x11-test-XXXXXX";
    folder_ = mkdtemp(pattern);
  }
  ~X11ProcessesTest() override { fs::remove_all(folder_); }

  std::string PathWithFolderFirst() const {
    const char* path = std::getenv("PATH");
    // The test's scripts win over installed programs of the same name, while the rest of the path
    // still finds sleep, cat, touch and env for them.
    return folder_.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin");
  }

  fs::path folder_;
  std::unique_ptr<Platform> platform_ = CreateX11Platform();
  // Bound to platform_, which must stay declared above it.
  ProcessService& processes_ = platform_->Processes();
};

TEST_F(X11ProcessesTest, ProgramsStartDirectlyAndTellTheirProcess) {
  const fs::path program = folder_ / "textmantle-test-program";
  fs::create_directory(folder_ / "with space");
  const fs::path spaced = folder_ / "with space" / "program";
  for (const fs::path& script : {program, spaced}) {
    // The sleep keeps the process alive long enough for its entry under /proc to be read.
    WriteFile(script, "#!/bin/sh\nsleep 30\n", kExecutable);
  }
  const std::string path = PathWithFolderFirst();
  // The platform exists before this change, so the service has to look at PATH at the time of the
  // call.
  const test::ScopedEnvironment searchPath("PATH", &path);

  // Three ways to name a program: a bare name looked up in PATH, a full path, and a quoted path
  // whose space must not split it.
  const struct {
    std::string target;
    fs::path started;
  } cases[] = {
      {"textmantle-test-program", program},
      {program.string(), program},
      {"\"" + spaced.string() + "\"", spaced},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.target);
    const StartResult result = processes_.StartProgramOrDocument(row.target);
    EXPECT_TRUE(result.Succeeded());
    ASSERT_GT(result.process, 0u);
    // The process is the program itself, not a shell or a launcher in between.
    const std::string commandLine =
        ReadFile("/proc/" + std::to_string(result.process) + "/cmdline");
    // The kernel lists the interpreter and then the script's path, separated by NUL characters.
    // std::string keeps those, so the search sees past the first one.
    EXPECT_NE(commandLine.find(row.started.string()), std::string::npos) << commandLine;
    EndProgram(static_cast<pid_t>(result.process));
  }
}

TEST_F(X11ProcessesTest, AStartedProgramRunsUntilItEndsAndAnUnreapedOneHasEnded) {
  const fs::path lasting = folder_ / "lasting";
  const fs::path brief = folder_ / "brief";
  WriteFile(lasting, "#!/bin/sh\nsleep 30\n", kExecutable);
  WriteFile(brief, "#!/bin/sh\nexit 0\n", kExecutable);
  const StartResult running = processes_.StartProgramOrDocument(lasting.string());
  ASSERT_GT(running.process, 0u);
  EXPECT_TRUE(processes_.ProcessRunning(running.process));
  EndProgram(static_cast<pid_t>(running.process));
  // The end of a killed process is not instant, so the answer is polled while Qt's events run.
  EXPECT_TRUE(test::PumpUntil([&] { return !processes_.ProcessRunning(running.process); }));

  const StartResult ended = processes_.StartProgramOrDocument(brief.string());
  ASSERT_GT(ended.process, 0u);
  EXPECT_TRUE(test::PumpUntil([&] { return !processes_.ProcessRunning(ended.process); }));

  // A zombie: ended, and nobody has reaped it yet.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and buffered output that the child copied from the test program,
  // which would otherwise run or be written twice.
  if (child == 0) _exit(0);
  EXPECT_TRUE(test::PumpUntil([&] { return !processes_.ProcessRunning(child); }));
  const std::string state = ReadFile("/proc/" + std::to_string(child) + "/stat");
  // The state letter follows the name in parentheses, as in "1234 (name) Z". Finding it shows that
  // ProcessRunning answered without reaping a child it did not start.
  EXPECT_NE(state.find(") Z "), std::string::npos) << state;
  waitpid(child, nullptr, 0);
}

// This process's standard input replaced by a pipe that never ends, for one test.
class EndlessInput {
 public:
  // The write end stays open in ends_[1], so a reader of standard input blocks instead of meeting
  // the end of the input.
  EndlessInput() {
    // Each step depends on the one before. If pipe or dup fails, saved_ stays -1, standard input
    // is left alone and Installed answers false.
    if (pipe(ends_) == 0) saved_ = dup(STDIN_FILENO);
    if (saved_ >= 0) dup2(ends_[0], STDIN_FILENO);
  }
  ~EndlessInput() {
    // The original input goes back first; dup2 makes a copy, so the saved descriptor can then be
    // closed with both ends of the pipe. Entries still at -1 were never opened.
    if (saved_ >= 0) dup2(saved_, STDIN_FILENO);
    for (const int descriptor : {saved_, ends_[0], ends_[1]}) {
      if (descriptor >= 0) close(descriptor);
    }
  }
  // A copy would restore the input and close the same descriptors a second time.
  EndlessInput(const EndlessInput&) = delete;
  EndlessInput& operator=(const EndlessInput&) = delete;
  bool Installed() const { return saved_ >= 0; }

 private:
  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(X11ProcessesTest, KdeEditorsStartWithAnEmptyDocumentReadFromNoInput) {
  const std::string path = PathWithFolderFirst();
  const test::ScopedEnvironment searchPath("PATH", &path);
  // A started program that read the program's own input would wait for it for ever.
  const EndlessInput input;
  ASSERT_TRUE(input.Installed());
  // The second column is the first line each script records. An editor started without arguments
  // makes echo write a bare newline, as for mousepad.
  const struct {
    const char* editor;
    const char* arguments;
  } cases[] = {{"kate", "--stdin\n"}, {"kwrite", "--stdin\n"}, {"mousepad", "\n"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.editor);
    const fs::path record = folder_ / (std::string(row.editor) + ".record");
    // Records its arguments, then whether its input ended, as a reader of no input finds.
    WriteFile(folder_ / row.editor,
              "#!/bin/sh\necho \"$*\" > '" + record.string() +
                  "'\ncat > /dev/null && echo ended >> '" + record.string() + "'\nsleep 30\n",
              kExecutable);
    const StartResult result = processes_.StartProgramOrDocument(row.editor);
    ASSERT_TRUE(result.Succeeded());
    // The record grows in two steps, so its existence alone would not show that the input ended.
    EXPECT_TRUE(test::PumpUntil([&] { return ReadFile(record).ends_with("ended\n"); }))
        << "still reading its input";
    EXPECT_EQ(ReadFile(record), std::string(row.arguments) + "ended\n");
    EndProgram(static_cast<pid_t>(result.process));
  }
}

TEST_F(X11ProcessesTest, WhatCannotBeFoundAnswersFileNotFound) {
  // A bare name, the same name quoted, a full path, empty quotes and an empty string must all give
  // the same answer.
  for (const std::string target : {"textmantle-no-such-program", "\"textmantle-no-such-program\"",
                                   "/nonexistent/folder/program", "\"\"", ""}) {
    SCOPED_TRACE(target);
    const StartResult result = processes_.StartProgramOrDocument(target);
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.process, 0u);
  }
}

TEST_F(X11ProcessesTest, ANameOffThePathNeverRunsAFileOfTheCurrentFolder) {
  const fs::path ran = folder_ / "ran";
  // The script leaves the file "ran" behind if it is ever executed.
  WriteFile(folder_ / "textmantle-planted", "#!/bin/sh\ntouch '" + ran.string() + "'\n",
            kExecutable);
  const fs::path current = fs::current_path();
  // PATH is left as it is, so the script can be reached by its bare name only through the current
  // folder.
  fs::current_path(folder_);
  const StartResult result = processes_.StartProgramOrDocument("textmantle-planted");
  // Restored before the checks, since the fixture deletes this folder at the end.
  fs::current_path(current);
  EXPECT_EQ(result.code, 2);
  // This wait is meant to run out: a script started by mistake would need a moment to leave its
  // mark.
  EXPECT_FALSE(test::PumpUntil([&] { return fs::exists(ran); }, std::chrono::milliseconds(500)));
}

TEST_F(X11ProcessesTest, StartedProgramsDoNotInheritTheKeyVariable) {
  const fs::path environment = folder_ / "environment";
  // Writes under another name and renames when done. The rename is atomic within the folder, so
  // once the file exists it is complete.
  WriteFile(folder_ / "textmantle-env-dump",
            "#!/bin/sh\nenv > '" + environment.string() + ".part' && mv '" + environment.string() +
                ".part' '" + environment.string() + "'\n",
            kExecutable);
  const std::string path = PathWithFolderFirst();
  const test::ScopedEnvironment searchPath("PATH", &path);
  const std::string key = "exported for the tool";
  // A child inherits the environment by default, so the variable's absence from the dump shows
  // that the service takes it out.
  const test::ScopedEnvironment keyVariable("TEXTMANTLE_KEY", &key);

  ASSERT_TRUE(processes_.StartProgramOrDocument("textmantle-env-dump").Succeeded());
  ASSERT_TRUE(test::PumpUntil([&] { return fs::exists(environment); }));
  EXPECT_EQ(ReadFile(environment).find("TEXTMANTLE_KEY"), std::string::npos);
  // Guards against an empty dump, which would pass the check above, and shows that other variables
  // are handed on.
  EXPECT_NE(ReadFile(environment).find("PATH="), std::string::npos);
}

TEST_F(X11ProcessesTest, DocumentsOpenWithTheDesktopsApplication) {
  const fs::path opened = folder_ / "opened";
  // PATH leads to this script before any installed xdg-open, and it records the arguments it is
  // given.
  WriteFile(folder_ / "xdg-open", "#!/bin/sh\necho \"$@\" > '" + opened.string() + "'\n",
            kExecutable);
  const fs::path document = folder_ / "notes.txt";
  // Without execute permission the file cannot be started as a program itself.
  WriteFile(document, "notes", kDocument);
  const std::string path = PathWithFolderFirst();
  const test::ScopedEnvironment searchPath("PATH", &path);

  EXPECT_TRUE(processes_.StartProgramOrDocument(document.string()).Succeeded());
  // The shell creates the file before echo fills it, so the wait is for the finished line.
  ASSERT_TRUE(test::PumpUntil([&] { return ReadFile(opened).find('\n') != std::string::npos; }));
  EXPECT_NE(ReadFile(opened).find(document.string()), std::string::npos);
}

TEST_F(X11ProcessesTest, DefaultEditorIsTheFirstKnownOneInPath) {
  // Nothing but the test's folder, so editors installed on the machine cannot change the answer.
  const std::string path = folder_.string();
  const test::ScopedEnvironment searchPath("PATH", &path);
  // With no known editor in PATH the answer is still a name, gedit.
  EXPECT_EQ(processes_.DefaultTextEditor(), "gedit");
  for (const char* editor : {"mousepad", "kate"}) {
    WriteFile(folder_ / editor, "#!/bin/sh\n", kExecutable);
  }
  // mousepad was written first, yet kate wins: the service's own order decides.
  EXPECT_EQ(processes_.DefaultTextEditor(), "kate");
}

TEST_F(X11ProcessesTest, InstanceLockIsRefusedWhileAnotherProcessHoldsIt) {
  const std::string runtime = folder_.string();
  const test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", &runtime);
  const std::string name = "Mantle_unique";
  {
    // The child inherits XDG_RUNTIME_DIR, so both processes compete for the same file.
    test::ChildProcess other({test::TestProgram(), test::kHoldInstanceLockRole, name}, {},
                             test::ChildProcess::Output::kCapture);
    // Waiting for this line makes sure that the child has the lock before this process asks for
    // it.
    ASSERT_EQ(other.ReadLinePumping(), "held");
    EXPECT_TRUE(fs::exists(folder_ / "textmantle-Mantle_unique.lock"));
    EXPECT_EQ(processes_.AcquireInstanceLock(name), nullptr);
    other.Kill();
  }
  // The system let go of the lock with the process.
  const std::unique_ptr<InstanceLock> lock = processes_.AcquireInstanceLock(name);
  ASSERT_NE(lock, nullptr);
  // The roles are now reversed: this process holds the lock and the child must be refused.
  test::ChildProcess second({test::TestProgram(), test::kHoldInstanceLockRole, name}, {},
                            test::ChildProcess::Output::kCapture);
  EXPECT_EQ(second.ReadLinePumping(), "refused");
}

TEST_F(X11ProcessesTest, InstanceLockWithoutRuntimeFolderIsAPrivateFileInTmp) {
  const test::ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", nullptr);
  // /tmp is shared, so the process id keeps test programs running at the same time from meeting on
  // one lock.
  const std::string name = "test-" + std::to_string(getpid());
  const fs::path file = "/tmp/textmantle-" + std::to_string(getuid()) + "-" + name + ".lock";
  {
    const std::unique_ptr<InstanceLock> lock = processes_.AcquireInstanceLock(name);
    ASSERT_NE(lock, nullptr);
    // The mask drops the file type and special bits; what remains must be 0600.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, kDocument);
    // A second holder in the same process is refused too: the lock belongs to the opening.
    EXPECT_EQ(processes_.AcquireInstanceLock(name), nullptr);
  }
  // Leaving the block released the lock. The one taken here is let go at the end of the statement.
  EXPECT_NE(processes_.AcquireInstanceLock(name), nullptr);
  // The file outlasts its lock and lies outside folder_, so the fixture would not remove it.
  fs::remove(file);
}

}  // namespace
}  // namespace textmantle
