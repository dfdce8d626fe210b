// The settings file: read when the window is made, written when it closes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <functional>
#include <string>

#include "app/IniFile.h"
#include "tests/window-logic/WindowLogicFixture.h"
#include "text/PathText.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Ctrl is 0x40 in the high byte, and 0x31 is the key code of '1'. Shift adds 0x20 to the high
// byte, so 0x6041 is Ctrl+Shift+A.
constexpr std::uint32_t kCtrl1 = 0x4031;

// A registration as the system holds it: modifiers and virtual key.
std::vector<std::pair<unsigned, unsigned>> Combinations(const sim::SimDesktop& desktop) {
  std::vector<std::pair<unsigned, unsigned>> combinations;
  for (const auto& registration : desktop.HotKeyRegistrations()) {
    combinations.emplace_back(registration.modifiers, registration.virtualKey);
  }
  return combinations;
}

TEST_F(FormTest, WithoutASettingsFileTheDefaultsHoldAndTheHelpDocumentOpens) {
  Start();
  EXPECT_THAT(Combinations(desktop),
              ElementsAre(std::pair{kModControl, '1'}, std::pair{kModControl, '2'},
                          std::pair{kModControl, '3'}, std::pair{kModControl, '4'}));
  EXPECT_THAT(view.hotKeys, ElementsAre(0x4031, 0x4032, 0x4033, 0x4034));
  for (const Slot slot : kSlots) EXPECT_NE(logic->Registration(slot), 0);
  EXPECT_EQ(view.editName, u"notepad.exe");
  EXPECT_EQ(view.lineValue, 60);
  EXPECT_EQ(logic->Delay(), 500);
  EXPECT_EQ(view.clipFileName, u"");
  EXPECT_TRUE(view.keyName.empty());
  EXPECT_THAT(view.warnings, IsEmpty());
  EXPECT_THAT(desktop.StartedTargets(), ElementsAre(helpPath.string()));
}

TEST_F(FormTest, WithASettingsFileTheHelpDocumentStaysClosed) {
  // A section without any values is enough to keep the document closed: what counts is that the
  // file is there.
  WriteSettings("[Mantle]\n");
  Start();
  EXPECT_THAT(desktop.StartedTargets(), IsEmpty());
}

TEST_F(FormTest, IntegersAreDecimalOrHexAndTheLineLengthIsKeptInRange) {
  struct Case {
    const char* line;
    int lineLength;
    std::int32_t delay;
  };
  // The line length is pulled to the nearer limit, 5 to 20 and 5000 to 1000, but text that is no
  // number gives the default 60, not a limit. The delay has no such range: -300 is kept, and 0x10
  // is 16.
  const Case cases[] = {
      {"LineLength=5", 20, 500},   {"LineLength=5000", 1000, 500}, {"LineLength=0x40", 64, 500},
      {"LineLength=abc", 60, 500}, {"Delay=0x10", 60, 16},         {"Delay=-300", 60, -300},
      {"Delay=abc", 60, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteSettings(std::string("[Mantle]\n") + c.line + "\n");
    Start();
    EXPECT_EQ(view.LineValue(), c.lineLength);
    EXPECT_EQ(logic->Delay(), c.delay);
    Stop();
  }
}

TEST_F(FormTest, ASecondHotKeyOfTheSameCombinationIsRefusedWithAWarning) {
  // The modifier's case does not matter: both lines mean Ctrl+1, and the first slot gets it.
  WriteSettings("[Mantle]\nHKey1=Ctrl+1\nHKey2=CTRL+1\n");
  Start();
  // The window comes first.
  EXPECT_THAT(view.warnings, IsEmpty());
  logic->Shown();
  // Start only notes the refusal; the warning appears after Shown, and the 100 ms leave it time to
  // be delivered.
  desktop.Advance(100);
  EXPECT_THAT(view.warnings, ElementsAre(u"Ctrl+1 couldn't be assigned to a hotkey."));
  EXPECT_NE(logic->Registration(Slot::InPlace), 0);
  EXPECT_EQ(logic->Registration(Slot::IntoEditor), 0);
  // The field still shows the refused combination, though its slot has no registration. The other
  // three slots hold theirs.
  EXPECT_EQ(view.HotKey(Slot::IntoEditor), kCtrl1);
  EXPECT_EQ(desktop.HotKeyRegistrations().size(), 3u);
}

TEST_F(FormTest, CloseWritesTheSettingsButNoDelay) {
  Start();
  logic->Closing();
  EXPECT_EQ(SettingsText(),
            "[Mantle]\nHKey1=Ctrl+1\nHKey2=Ctrl+2\nHKey3=Ctrl+3\nHKey4=Ctrl+4\n"
            "TextEditor=notepad.exe\nLineLength=60\nFileName=\nProtectedEnvelope=0\n");
  EXPECT_THAT(desktop.HotKeyRegistrations(), IsEmpty());
}

TEST_F(FormTest, CloseKeepsOtherLinesAndTheNextStartReadsWhatItWrote) {
  WriteSettings(
      "; written by hand\n"
      "[Other]\n"
      "Keep=this\n"
      "[Mantle]\n"
      "Delay=250\n"
      "LineLength=80\n");
  Start();
  view.hotKeys[3] = 0x6041;  // Ctrl+Shift+A
  view.editName = u"\"/opt/my editor/edit\"";
  view.clipFileName = u"clips.cl9";
  logic->Closing();
  // Keys that the file already has keep their place, and the missing ones follow at the end of the
  // section in a fixed order. Delay=250 stays because a close leaves that line alone.
  EXPECT_EQ(SettingsText(),
            "; written by hand\n"
            "[Other]\n"
            "Keep=this\n"
            "[Mantle]\n"
            "Delay=250\n"
            "LineLength=80\n"
            "HKey1=Ctrl+1\n"
            "HKey2=Ctrl+2\n"
            "HKey3=Ctrl+3\n"
            "HKey4=Ctrl+Shift+A\n"
            "TextEditor=\"/opt/my editor/edit\"\n"
            "FileName=clips.cl9\n"
            "ProtectedEnvelope=0\n");
  Stop();

  // The quotes around the editor's path are in the file but not in the value read from it.
  Start();
  EXPECT_EQ(view.HotKey(Slot::ClipboardOnly), 0x6041u);
  EXPECT_EQ(view.editName, u"/opt/my editor/edit");
  EXPECT_EQ(view.lineValue, 80);
  EXPECT_EQ(view.clipFileName, u"clips.cl9");
  EXPECT_EQ(logic->Delay(), 250);
}

TEST_F(FormTest, ASettingsFileThatIsNoFileOfSettingsIsNeitherReadNorReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char16_t* status;
  };
  // Longer than the limit by its first 23 characters. They are valid settings, so a line length of
  // 60 below shows that none of the file was used, not even its start.
  const std::string huge = "[Mantle]\nLineLength=80\n" + std::string(IniFile::kMaxFileSize, ';');
  const Case cases[] = {
#ifndef _WIN32
      // Opening a FIFO would wait for a writer for good.
      {"fifo", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       u" is not a regular file: the default settings are used, and the file is left as it is."},
#endif
      {"folder", [](const auto& path) { std::filesystem::create_directory(path); },
       u" is not a regular file: the default settings are used, and the file is left as it is."},
      {"huge", [&](const auto& path) { std::ofstream(path, std::ios::binary) << huge; },
       u" is larger than 1 MB: the default settings are used, and the file is left as it is."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have left a FIFO or a folder under this name, which has to go before
    // another kind of file can be made.
    std::filesystem::remove_all(settingsPath);
    c.make(settingsPath);
    const auto before = std::filesystem::status(settingsPath).type();
    Start();
    logic->Shown();
    desktop.Advance(100);
    EXPECT_EQ(view.lineValue, 60);
    EXPECT_THAT(view.statuses, ElementsAre(u"The settings file " +
                                           Utf8ToUtf16(PathToUtf8(settingsPath)) + c.status));
    view.editName = u"changed";
    logic->Closing();
    EXPECT_EQ(std::filesystem::status(settingsPath).type(), before);
    // Only the regular file is read back: reading the FIFO would wait for a writer.
    if (before == std::filesystem::file_type::regular) {
      EXPECT_EQ(SettingsText(), huge);
    }
    Stop();
    // The view outlives Stop, and the exact match above would fail on a message kept from the
    // round before.
    view.statuses.clear();
  }
}

TEST_F(FormTest, BinarySettingsGiveTheDefaultsOfWhatTheyLack) {
  std::string binary = "\x00\xFF\xFE[Mantle\x00]\r\n\x01=\x02\n";
  // 131 is odd, so the products run through all 256 byte values, 16 times each, zeros and line
  // ends included.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 131) % 256);
  // The line end in front closes the last line of junk, so that the section's header starts a
  // line.
  binary += "\n[Mantle]\nLineLength=80\n";
  WriteSettings(binary);
  Start();
  EXPECT_EQ(view.lineValue, 80);
  EXPECT_EQ(view.HotKey(Slot::InPlace), kCtrl1);
}

TEST_F(FormTest, AReadOnlySettingsFileIsReadAndLeftAsItIs) {
  const std::string text = "[Mantle]\nLineLength=80\n";
  WriteSettings(text);
  std::filesystem::permissions(settingsPath, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
  Start();
  logic->Shown();
  desktop.Advance(100);
  EXPECT_EQ(view.lineValue, 80);
  view.editName = u"changed";
  logic->Closing();
  EXPECT_EQ(SettingsText(), text);
  EXPECT_THAT(view.statuses,
              ElementsAre(u"The settings file is read-only: changes to the settings are not saved.",
                          u"The settings file is read-only: the settings were not saved."));
  // On systems that refuse to delete a read-only file, the folder would otherwise stay behind
  // unnoticed, as the fixture's destructor ignores errors.
  std::filesystem::permissions(settingsPath, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

TEST_F(FormTest, ADamagedHotKeyIsNamedAsTheFileHasItOnceTheWindowIsShown) {
  WriteSettings("[Mantle]\nHKey2=Ctrl+\x01\xFF?Shift++\n");
  Start();
  EXPECT_THAT(view.warnings, IsEmpty());
  logic->Shown();
  desktop.Advance(100);
  // No combination can be read, so the warning quotes the text and names its key. The byte 0xFF is
  // no valid UTF-8 and appears as the character of the same number, U+00FF.
  EXPECT_THAT(view.warnings, ElementsAre(u"\"Ctrl+\u0001\u00FF?Shift++\" (HKey2 in the settings) "
                                         u"couldn't be assigned to a hotkey."));
}

TEST_F(FormTest, AFailedWriteIsReportedWithItsReason) {
  // A file where the settings' folder would be: it cannot be made, even by root.
  std::ofstream(settingsPath.parent_path() / "file") << "x";
  settingsPath = settingsPath.parent_path() / "file" / "textmantle.ini";
  Start();
  view.editName = u"changed";

  logic->Closing();

  // Only the start of the message is compared, because the reason after the colon can differ
  // between systems.
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_TRUE(view.errors[0].starts_with(u"Unable to write to " +
                                         Utf8ToUtf16(PathToUtf8(settingsPath)) + u": "));
  // The failed write does not keep the close from giving up the hotkeys.
  EXPECT_THAT(desktop.HotKeyRegistrations(), IsEmpty());
}

}  // namespace
}  // namespace textmantle::testing
