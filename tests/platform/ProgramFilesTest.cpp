#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ProgramFiles.h"

namespace textmantle {
namespace {

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("textmantle-files-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_ / "bin");
    std::filesystem::create_directories(root_ / "share");
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(ProgramFilesTest, PortableUseKeepsEverythingBesideTheProgram) {
  std::ofstream(root_ / "bin" / "textmantle.rtf") << "{\\rtf1 help}";
  const ProgramFiles files = FindProgramFiles(root_ / "bin" / "textmantle", root_ / "share");
  EXPECT_EQ(files.settings, root_ / "bin" / "textmantle.ini");
  EXPECT_EQ(files.helpDocument, root_ / "bin" / "textmantle.rtf");
}

TEST_F(ProgramFilesTest, AProgramInAFolderItCannotWriteUsesTheUsersConfigurationFolder) {
  // A folder that is not there cannot be written, not even by root.
  const ProgramFiles files = FindProgramFiles(root_ / "gone" / "textmantle", root_ / "share");
  EXPECT_EQ(files.settings, root_ / "config" / "textmantle" / "textmantle.ini");
  EXPECT_EQ(files.helpDocument, root_ / "share" / "textmantle.rtf");
}

}  // namespace
}  // namespace textmantle
