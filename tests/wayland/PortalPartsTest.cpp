/*
 * Checks two parts of the portal support that need no portal running. ShortcutTrigger turns a
 * Windows hot key into a trigger string, tested by a table of rows. RestoreTokenFile keeps a token
 * on disk, tested in a temporary folder for its content and its access rights.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/SystemTypes.h"
#include "platform/portal/RestoreTokenFile.h"
#include "platform/portal/ShortcutTrigger.h"

namespace textmantle {
namespace {

struct TriggerRow {
  const char* name;
  unsigned modifiers;
  unsigned virtualKey;
  const char* trigger;
};

class ShortcutTriggerTest : public testing::TestWithParam<TriggerRow> {};

// The preferred triggers in the syntax of the XDG shortcuts specification: modifiers in its
// order-free upper-case names, the key by its keysym name.
TEST_P(ShortcutTriggerTest, NamesTheHotKey) {
  EXPECT_EQ(ShortcutTrigger(GetParam().modifiers, GetParam().virtualKey), GetParam().trigger);
}

// A key without a known name gives an empty trigger even with a modifier, not "CTRL+" alone. The
// row names become test names, so they hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShortcutTriggerTest,
    testing::Values(TriggerRow{"CtrlDigit", kModControl, '1', "CTRL+1"},
                    TriggerRow{"CtrlAltLetter", kModControl | kModAlt, 'E', "CTRL+ALT+e"},
                    TriggerRow{"ShiftWinFunctionKey", kModShift | kModWin, 0x7B, "SHIFT+LOGO+F12"},
                    TriggerRow{"NoModifier", 0, 0x24, "Home"},
                    TriggerRow{"UnknownKey", kModControl, 0xFF, ""}),
    [](const testing::TestParamInfo<TriggerRow>& row) { return row.param.name; });

class RestoreTokenFileTest : public testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("textmantle-token-" + std::to_string(getpid()));
  void TearDown() override { std::filesystem::remove_all(folder_); }
};

unsigned ModeOf(const std::filesystem::path& path) {
  // Zeroed first, so a path that stat can't read yields mode 0, which no test expects.
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 0777;
}

// Neither folder level exists at first: Read answers with an empty string, and Write has to create
// both levels.
TEST_F(RestoreTokenFileTest, IsTheUsersAloneInAFolderOfItsOwn) {
  const RestoreTokenFile file(folder_ / "textmantle" / "remote-desktop-token");
  EXPECT_EQ(file.Read(), "");
  file.Write("first");
  EXPECT_EQ(file.Read(), "first");
  EXPECT_EQ(ModeOf(file.Path()), 0600U);
  EXPECT_EQ(ModeOf(file.Path().parent_path()), 0700U);
}

TEST_F(RestoreTokenFileTest, AReplacedFileThatOthersCouldReadBecomesTheUsersAlone) {
  const RestoreTokenFile file(folder_ / "remote-desktop-token");
  std::filesystem::create_directories(folder_);
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read. Read drops the line end.
  std::ofstream(file.Path()) << "old\n";
  // Set explicitly, because the mode of a new file depends on the umask.
  chmod(file.Path().c_str(), 0644);
  EXPECT_EQ(file.Read(), "old");
  file.Write("new");
  EXPECT_EQ(file.Read(), "new");
  EXPECT_EQ(ModeOf(file.Path()), 0600U);
  file.Remove();
  EXPECT_FALSE(std::filesystem::exists(file.Path()));
}

}  // namespace
}  // namespace textmantle
