#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/ProgramFiles.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

// Where the user's settings go: under APPDATA on Windows (the roaming application-data
// folder), under XDG_CONFIG_HOME elsewhere, which the test points into its own folder.
std::filesystem::path UserSettingsFolder(const std::filesystem::path& root) {
#ifdef _WIN32
  static_cast<void>(root);
  return std::filesystem::path(_wgetenv(L"APPDATA")) / "Textmantle";
#else
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  return root / "config" / "textmantle";
#endif
}

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("textmantle-files-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "share");
    userSettings_ = UserSettingsFolder(root_) / "textmantle.ini";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  std::filesystem::path userSettings_;
};

TEST_F(ProgramFilesTest, PortableUseKeepsEverythingBesideTheProgram) {
  // A folder name outside ASCII and outside the legacy code page must survive whole.
  for (const std::filesystem::path& bin : {root_ / "bin", root_ / u8"Grüße 世界 🙂"}) {
    SCOPED_TRACE(PathToUtf8(bin));
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "textmantle.rtf") << "{\\rtf1 help}";
    const ProgramFiles files = FindProgramFiles(bin / "textmantle", root_ / "share");
    EXPECT_EQ(files.settings, bin / "textmantle.ini");
    EXPECT_EQ(files.helpDocument, bin / "textmantle.rtf");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin), {}), 1)
        << "the test of the folder left a file behind";
  }
}

TEST_F(ProgramFilesTest, AProgramInAFolderItCannotWriteUsesTheUsersSettingsFolder) {
  // A folder that is not there cannot be written, not even by root.
  const ProgramFiles files = FindProgramFiles(root_ / "gone" / "textmantle", root_ / "share");
  EXPECT_EQ(files.settings, userSettings_);
  EXPECT_EQ(files.helpDocument, root_ / "share" / "textmantle.rtf");
}

}  // namespace
}  // namespace textmantle
