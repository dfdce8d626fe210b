#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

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

#ifdef _WIN32
constexpr char kHelp[] = "textmantle.rtf";
#else
constexpr char kHelp[] = "textmantle.html";
#endif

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
    std::ofstream(bin / "textmantle.ini") << "[Mantle]\n";
    std::ofstream(bin / kHelp) << "help";
    const ProgramFiles files = FindProgramFiles(bin / "textmantle", root_ / "share");
    EXPECT_EQ(files.settings, bin / "textmantle.ini");
    EXPECT_EQ(files.helpDocument, bin / kHelp);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin), {}), 2)
        << "finding the files left a file behind";
  }
}

TEST_F(ProgramFilesTest, AProgramInAFolderItCannotWriteUsesTheUsersSettingsFolder) {
  // A folder that is not there cannot be written, not even by root.
  const ProgramFiles files = FindProgramFiles(root_ / "gone" / "textmantle", root_ / "share");
  EXPECT_EQ(files.settings, userSettings_);
  EXPECT_EQ(files.helpDocument, root_ / "share" / kHelp);
}

#ifdef _WIN32
TEST_F(ProgramFilesTest, OnWindowsAWritableProgramFolderIsPortableUse) {
  std::filesystem::create_directories(root_ / "bin");
  EXPECT_EQ(FindProgramFiles(root_ / "bin" / "textmantle.exe", root_ / "share").settings,
            root_ / "bin" / "textmantle.ini");
}
#else
// Sets an environment variable, or unsets it for nullopt, for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Where the settings are read and written on Linux. The program's folder is writable in every
// case (as ~/.local/bin is): that alone never makes it portable use.
TEST_F(ProgramFilesTest,
       OnLinuxTheSettingsLiveUnderXdgConfigHomeUnlessAFileBesideTheProgramExists) {
  enum class Expected { kBeside, kConfigHome, kHomeConfig };
  struct Case {
    const char* what;
    std::optional<std::string> configHome;  // XDG_CONFIG_HOME; nullopt: unset
    bool fileBeside;
    Expected expected;
  };
  const std::string configHome = PathToUtf8(root_ / "xdg");
  const Case cases[] = {
      {"XDG_CONFIG_HOME set", configHome, false, Expected::kConfigHome},
      {"XDG_CONFIG_HOME unset", std::nullopt, false, Expected::kHomeConfig},
      {"XDG_CONFIG_HOME empty", std::string(), false, Expected::kHomeConfig},
      {"XDG_CONFIG_HOME relative, which is not valid", std::string("config"), false,
       Expected::kHomeConfig},
      {"a settings file beside the program, XDG_CONFIG_HOME set", configHome, true,
       Expected::kBeside},
      {"a settings file beside the program, XDG_CONFIG_HOME unset", std::nullopt, true,
       Expected::kBeside},
  };
  const std::filesystem::path bin = root_ / "home" / ".local" / "bin";
  const ScopedVariable home("HOME", PathToUtf8(root_ / "home"));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    std::filesystem::remove_all(root_ / "home");
    std::filesystem::create_directories(bin);
    if (test.fileBeside) std::ofstream(bin / "textmantle.ini") << "[Mantle]\n";
    const ScopedVariable variable("XDG_CONFIG_HOME", test.configHome);
    const std::filesystem::path expected =
        test.expected == Expected::kBeside ? bin / "textmantle.ini"
        : test.expected == Expected::kConfigHome
            ? root_ / "xdg" / "textmantle" / "textmantle.ini"
            : root_ / "home" / ".config" / "textmantle" / "textmantle.ini";
    EXPECT_EQ(FindProgramFiles(bin / "textmantle", root_ / "share").settings, expected);
  }
}
#endif

}  // namespace
}  // namespace textmantle
