// The atomic write: whole files only, no link followed, private permissions, and errors that
// name the user's file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#else
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Gives a test an empty folder of its own under the system's temporary folder and removes it with
// its content afterwards. The process id in the name keeps test processes running at the same time
// apart.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("textmantle-atomic-test-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted to be compared as a
    // list. The order is by byte, which puts capitals before small letters: "-Wr1t3s" comes before
    // "-longer1".
    std::sort(names.begin(), names.end());
    return names;
  }
  // Reads in binary mode so that line ends are not translated. A file that cannot be opened reads
  // as empty.
  static std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The message of the failed write.
  static std::string FailureOf(const fs::path& path, std::string_view content = "new") {
    // Catches the write error type alone; any other exception leaves the helper and fails the
    // test. A write that succeeds is recorded as a failure and gives an empty message.
    try {
      WriteFileAtomically(path, content);
    } catch (const EFileWrite& error) {
      return error.what();
    }
    ADD_FAILURE() << "written";
    return {};
  }

  fs::path folder_;
};

TEST_F(AtomicFileTest, WritesTheWholeFileAndLeavesNothingElse) {
  const fs::path path = folder_ / "saved.cl9";
  WriteFileAtomically(path, "first");
  // The second write replaces an existing, much shorter file, so both creating and replacing are
  // covered before the folder is checked for leftovers.
  WriteFileAtomically(path, std::string(100000, 'x'));
  EXPECT_EQ(Content(path), std::string(100000, 'x'));
  EXPECT_THAT(FolderNames(), ElementsAre("saved.cl9"));
}

TEST_F(AtomicFileTest, FailuresNameTheChosenFileInFullWithTheSystemsReason) {
  const fs::path missing = folder_ / "no such folder" / "x.cl9";
  const std::string message = FailureOf(missing);
  EXPECT_THAT(message, StartsWith("Unable to write to " + PathToUtf8(missing) + ": "));
  // Temporary names continue the file's name, as in "x.cl9.textmantle-", so a dot after "x.cl9"
  // would mean that the message names the temporary file.
  EXPECT_THAT(message, Not(HasSubstr("x.cl9.")));
#ifndef _WIN32
  EXPECT_EQ(message, "Unable to write to " + PathToUtf8(missing) + ": No such file or directory");
#endif

  // A relative name is shown as the full path it stands for.
  const fs::path current = fs::current_path();
  // The current folder belongs to the whole process, so it is put back right after the write,
  // before the checks and before the test folder is removed.
  fs::current_path(folder_);
  const std::string relative = FailureOf(fs::path("nodir") / "rel.cl9");
  fs::current_path(current);
  EXPECT_THAT(relative,
              StartsWith("Unable to write to " + PathToUtf8(folder_ / "nodir" / "rel.cl9") + ": "));

  // The rename over a folder fails after the temporary file was written: it goes too.
  fs::create_directories(folder_ / "folder.cl9" / "inside");
  EXPECT_THAT(FailureOf(folder_ / "folder.cl9"),
              StartsWith("Unable to write to " + PathToUtf8(folder_ / "folder.cl9") + ": "));
  EXPECT_THAT(FolderNames(), ElementsAre("folder.cl9"));
}

#ifndef _WIN32
// Uses lstat so that a symbolic link is reported as a link and not as its target; the checks for a
// regular file depend on this. If the call fails, the mode stays 0, which is no regular file.
mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode;
}

TEST_F(AtomicFileTest, NewFilesAreTheOwnersAloneAndOldFilesKeepTheirPermissions) {
  // Under this mask an ordinary new file would typically get 0644, so finding 0600 shows that the
  // write chooses the permissions itself. The mask is process-wide and is restored at the end.
  const mode_t oldMask = umask(022);
  const fs::path created = folder_ / "new.cl9";
  WriteFileAtomically(created, "new");
  EXPECT_EQ(ModeOf(created) & 07777, 0600u);

  for (const mode_t mode : {0600u, 0640u, 0644u}) {
    const fs::path kept = folder_ / ("kept" + std::to_string(mode) + ".cl9");
    std::ofstream(kept) << "old";
    // chmod is not subject to the mask, so the old file really has the mode under test before it
    // is replaced.
    chmod(kept.c_str(), mode);
    WriteFileAtomically(kept, "new");
    EXPECT_EQ(ModeOf(kept) & 07777, mode);
    EXPECT_EQ(Content(kept), "new");
  }
  umask(oldMask);
}

TEST_F(AtomicFileTest, ALinkPlantedBesideTheFileIsNeverWrittenThrough) {
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "untouched";
  const fs::path path = folder_ / "x.cl9";
  // A fixed temporary name beside the file, and a few names of the pattern saves use.
  fs::create_symlink(victim, folder_ / "x.cl9.textmantle-saving");
  // Temporary names end in six characters after "textmantle-", and these planted links have that
  // form.
  for (const char* suffix : {"XXXXXX", "000000", "aaaaaa"}) {
    fs::create_symlink(victim, folder_ / (std::string("x.cl9.textmantle-") + suffix));
  }

  WriteFileAtomically(path, "clipboard");

  EXPECT_EQ(Content(victim), "untouched");
  // The saved file must be a regular file of its own; writing through a link would have changed
  // the victim instead.
  EXPECT_TRUE(S_ISREG(ModeOf(path)));
  EXPECT_EQ(ModeOf(path) & 07777, 0600u);
  EXPECT_EQ(Content(path), "clipboard");
}

TEST_F(AtomicFileTest, ALinkAtTheFilesNameGivesNoPermissions) {
  // With no mask at all, permissions taken from the link's target (0666) would show up in full on
  // the saved file.
  const mode_t oldMask = umask(0);
  const fs::path shared = folder_ / "shared";
  std::ofstream(shared) << "shared";
  chmod(shared.c_str(), 0666);
  const fs::path path = folder_ / "clip.cl9";
  fs::create_symlink(shared, path);

  WriteFileAtomically(path, "clipboard");

  // The link itself is replaced by a regular file, and its former target keeps its content.
  EXPECT_TRUE(S_ISREG(ModeOf(path)));
  EXPECT_EQ(ModeOf(path) & 07777, 0600u);
  EXPECT_EQ(Content(shared), "shared");
  umask(oldMask);
}

TEST_F(AtomicFileTest, TheTemporaryFileOfAKilledSaveGoesWithTheNextSave) {
  const fs::path path = folder_ / "x.cl9";
  const auto plant = [&](const std::string& name) { std::ofstream(folder_ / name) << "part"; };
  // "k1Ll3d" has the six characters of a temporary name, while "longer1" has seven and "short"
  // five, so those two must stay.
  plant("x.cl9.textmantle-k1Ll3d");
  // Not of the pattern, or of another file: kept.
  plant("x.cl9.textmantle-longer1");
  plant("x.cl9.textmantle-short");
  plant("y.cl9.textmantle-k1Ll3d");
  // A save that still writes holds its lock.
  plant("x.cl9.textmantle-Wr1t3s");
  // The lock belongs to this open descriptor, so the save meets a conflict even though it runs in
  // the same process. It has to be held until the write returns, hence the close after it.
  const int writing = open((folder_ / "x.cl9.textmantle-Wr1t3s").c_str(), O_RDONLY);
  ASSERT_EQ(flock(writing, LOCK_EX), 0);

  WriteFileAtomically(path, "clipboard");
  close(writing);

  EXPECT_THAT(FolderNames(),
              ElementsAre("x.cl9", "x.cl9.textmantle-Wr1t3s", "x.cl9.textmantle-longer1",
                          "x.cl9.textmantle-short", "y.cl9.textmantle-k1Ll3d"));
}

// A disk that fills up during the write, even for root: the file size limit.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, so this has to happen before the limit is set.
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone; keeping the hard limit is what lets the destructor raise it
    // again without special rights.
    const rlimit limit{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // Undone in reverse order, so the signal is still ignored for as long as the small limit
    // applies.
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, signal_);
  }
  // A copy would restore the limit and the handler a second time, possibly in the middle of
  // another object's life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*signal_)(int);
};

TEST_F(AtomicFileTest, AWriteThatFailsHalfwayLeavesTheOldFileWhole) {
  const fs::path path = folder_ / "kept.cl9";
  std::ofstream(path) << "previous";
  std::string message;
  {
    // The content of 4096 bytes cannot fit into 16, so the write breaks off partway. The block
    // lifts the limit before the checks, because it applies to whatever file the process writes,
    // test output included.
    const FileSizeLimit limit(16);
    message = FailureOf(path, std::string(4096, 'n'));
  }
  EXPECT_EQ(message, "Unable to write to " + PathToUtf8(path) + ": File too large");
  EXPECT_EQ(Content(path), "previous");
  EXPECT_THAT(FolderNames(), ElementsAre("kept.cl9"));
}
#else
TEST_F(AtomicFileTest, TheTemporaryFileOfAKilledSaveGoesWithTheNextSave) {
  const fs::path path = folder_ / "x.cl9";
  const auto plant = [&](const std::string& name) { std::ofstream(folder_ / name) << "part"; };
  // Here a temporary name ends in eight hexadecimal digits of either case. The kept names below
  // miss that by one digit too few or too many, by a "G", or by an "X" in place of the dash.
  plant("x.cl9.textmantle-0123ABCD");
  plant("x.cl9.textmantle-89abcdef");
  // Not of the pattern, or of another file: kept.
  plant("x.cl9.textmantle-0123ABC");
  plant("x.cl9.textmantle-0123ABCDE");
  plant("x.cl9.textmantle-0123ABCG");
  plant("x.cl9.textmantleX0123ABCD");
  plant("y.cl9.textmantle-0123ABCD");
  // The name fits the pattern, but it is a folder, and the clean-up must leave it alone.
  fs::create_directory(folder_ / "x.cl9.textmantle-DDDDDDDD");
  // A save that still writes holds its file open without sharing.
  plant("x.cl9.textmantle-FFFFFFFF");
  // A share mode of 0 makes other attempts to open or delete the file fail while this handle is
  // open, so it must stay open until the write has returned.
  const HANDLE writing = CreateFileW((folder_ / "x.cl9.textmantle-FFFFFFFF").c_str(), GENERIC_WRITE,
                                     0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writing, INVALID_HANDLE_VALUE);

  WriteFileAtomically(path, "clipboard");
  CloseHandle(writing);

  EXPECT_THAT(FolderNames(), ElementsAre("x.cl9", "x.cl9.textmantle-0123ABC",
                                         "x.cl9.textmantle-0123ABCDE", "x.cl9.textmantle-0123ABCG",
                                         "x.cl9.textmantle-DDDDDDDD", "x.cl9.textmantle-FFFFFFFF",
                                         "x.cl9.textmantleX0123ABCD", "y.cl9.textmantle-0123ABCD"));
  EXPECT_EQ(Content(path), "clipboard");
}
#endif

}  // namespace
}  // namespace textmantle
