/*
 * Checks the autostart entry both as a file on disk and as text. The fixture points
 * XDG_CONFIG_HOME at a folder named after the process id, so the entry lands there, and removes
 * that folder after each test. The first test switches the entry on and off and looks at the file
 * system; the second reads only the generated text.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/qt/AutostartEntry.h"

namespace textmantle {
namespace {

class AutostartEntryTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("textmantle-autostart-test-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
};

TEST_F(AutostartEntryTest, IsWrittenIntoTheAutostartFolderAndRemovedAgain) {
  const AutostartEntry entry("/home/user/.local/bin/textmantle");
  EXPECT_EQ(entry.Path(), root_ / "config" / "autostart" / "org.textmantle.Textmantle.desktop");
  EXPECT_FALSE(entry.Enabled());
  entry.SetEnabled(true);  // the autostart folder does not exist yet
  EXPECT_TRUE(entry.Enabled());
  EXPECT_TRUE(std::filesystem::is_regular_file(entry.Path()));
  entry.SetEnabled(false);
  EXPECT_FALSE(entry.Enabled());
  entry.SetEnabled(false);  // already gone: nothing to do
}

// A backslash shows both layers: quoting turns it into two, the file's escaping turns those into
// four, and the C++ literal spells them as eight. A double quote becomes two backslashes and the
// quote.
TEST_F(AutostartEntryTest, StartsTheExecutableByItsQuotedPathMinimized) {
  struct Row {
    const char* executable;
    const char* exec;
  };
  // Quoted, then " ` $ \ escaped inside the quotes, backslashes doubled again by the file's
  // escaping, and % doubled.
  const Row rows[] = {
      {"/usr/bin/textmantle", "Exec=\"/usr/bin/textmantle\" --minimized\n"},
      {"/opt/My Tools/textmantle", "Exec=\"/opt/My Tools/textmantle\" --minimized\n"},
      {"/opt/a\"b`c$d/textmantle", "Exec=\"/opt/a\\\\\"b\\\\`c\\\\$d/textmantle\" --minimized\n"},
      {"/opt/back\\slash/100%/textmantle",
       "Exec=\"/opt/back\\\\\\\\slash/100%%/textmantle\" --minimized\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.executable);
    const std::string text = AutostartEntry(row.executable).Text();
    // The searched line ends in a newline, so nothing may follow --minimized.
    EXPECT_NE(text.find(row.exec), std::string::npos) << text;
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
  }
}

}  // namespace
}  // namespace textmantle
