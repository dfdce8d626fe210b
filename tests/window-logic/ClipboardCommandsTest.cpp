// The buttons "Save", "Load" and "Clear".

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "tests/window-logic/WindowLogicFixture.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the three buttons through the logic and compares the clipboard, the folder and the
// window's messages before and after. Each test first puts blocks on the clipboard as another
// program would, then sets the file name in the view and clicks. MemoryBlocks takes the snapshots
// for the comparison, while clipFile is the one file that saving and loading share.
class ClipboardCommandsTest : public FormTest {
 protected:
  ClipboardCommandsTest() {
    WriteSettings("[Mantle]\n");
    Start();
  }

  // Every memory block on the clipboard by format.
  std::map<ClipboardFormat, Bytes> MemoryBlocks() const {
    std::map<ClipboardFormat, Bytes> blocks;
    for (const ClipboardFormat format : desktop.ClipboardFormats()) {
      // A format without a memory block is left out, so two snapshots can be equal although one
      // clipboard also held such a format.
      if (auto block = desktop.ClipboardBlock(format)) blocks.emplace(format, std::move(*block));
    }
    return blocks;
  }

  std::vector<std::filesystem::path> FolderContent() const {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      paths.push_back(entry.path());
    }
    return paths;
  }

  // The name as the file-name edit shows it: in quotation marks, for it holds a space.
  std::u16string Quoted(const std::filesystem::path& path) const {
    // The quotation marks are part of what the logic receives; it has to strip them to reach the
    // real path.
    return u"\"" + Utf8ToUtf16(path.string()) + u"\"";
  }

  // Initialised from the base class's folder, which is already constructed at this point.
  const std::filesystem::path clipFile = folder / "clip board.cl9";
};

TEST_F(ClipboardCommandsTest, SaveWithoutAFileNameOrWithoutTextDoesNothing) {
  OtherPuts({{kFormatUnicodeText, {'a', 0, 0, 0}}});
  view.clipFileName.clear();
  logic->SaveClicked();

  OtherPuts({{kFormatBitmap, {}}});
  view.clipFileName = Quoted(clipFile);
  logic->SaveClicked();

  // Both clicks are judged together: had either one written a file, it would stand beside the
  // settings file.
  EXPECT_THAT(FolderContent(), ElementsAre(settingsPath));
  EXPECT_THAT(view.errors, IsEmpty());
}

TEST_F(ClipboardCommandsTest, SaveThenLoadRestoresEveryMemoryBlock) {
  const ClipboardFormat mine = program.Clipboard().RegisterClipboardFormat("My Format");
  // The text block is UTF-16 with the low byte first: 'G', 0x00FC, the surrogate pair 0xD83D
  // 0xDE42 for the emoji, then the terminating zero.
  OtherPuts({{kFormatUnicodeText, {'G', 0, 0xFC, 0, 0x3D, 0xD8, 0x42, 0xDE, 0, 0}},  // Gü🙂
             {mine, {1, 2, 3}},
             {0x0200, {0xFF}},
             {kFormatBitmap, {}}});
  const std::map<ClipboardFormat, Bytes> saved = MemoryBlocks();
  view.clipFileName = Quoted(clipFile);

  logic->SaveClicked();
  ASSERT_TRUE(std::filesystem::exists(clipFile));
  logic->ClearClicked();
  // Without a clipboard that is empty at this point, the comparison after the load would hold even
  // if the load did nothing.
  ASSERT_THAT(desktop.ClipboardFormats(), IsEmpty());
  logic->LoadClicked();

  EXPECT_EQ(MemoryBlocks(), saved);
  EXPECT_THAT(view.errors, IsEmpty());
  EXPECT_THAT(view.statuses, IsEmpty());
}

TEST_F(ClipboardCommandsTest, ALoadThatFailsChangesNothingSaysWhyAndLeavesTheFileFree) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    const char* said;     // part of the status
  };
  for (const Case& c :
       {Case{"missing", nullptr, "clip board.cl9"}, Case{"damaged", "\x01\x02\x01", "unchanged"}}) {
    SCOPED_TRACE(c.name);
    // A pass ends by saving a good file under this name, so it has to go before the next case.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(clipFile);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the load. Writing a char pointer stops at the first zero byte, so the content must not hold
    // one.
    if (c.content != nullptr) std::ofstream(clipFile, std::ios::binary) << c.content;
    OtherPuts({{kFormatUnicodeText, {'k', 0, 'e', 0, 'e', 0, 'p', 0, 0, 0}}});
    const std::map<ClipboardFormat, Bytes> before = MemoryBlocks();
    // Equal blocks alone would not show a clipboard that was emptied and refilled with the same
    // data; the sequence number does.
    const std::uint32_t sequence = desktop.ClipboardSequence();
    view.clipFileName = Quoted(clipFile);
    view.statuses.clear();

    logic->LoadClicked();

    EXPECT_EQ(MemoryBlocks(), before);
    EXPECT_EQ(desktop.ClipboardSequence(), sequence);
    ASSERT_EQ(view.statuses.size(), 1u);
    EXPECT_THAT(Utf16ToUtf8(view.statuses[0]), HasSubstr(c.said));
    EXPECT_THAT(view.errors, IsEmpty());

    // Saving to the same file works only if the failed load has closed it. Loading it again after
    // a clear then proves that the damaged content was replaced.
    logic->SaveClicked();
    logic->ClearClicked();
    logic->LoadClicked();
    EXPECT_EQ(ClipboardText(), u"keep");
  }
}

TEST_F(ClipboardCommandsTest, ClearEmptiesTheClipboardOrReportsThatItIsHeld) {
  OtherPuts({{kFormatUnicodeText, {'a', 0, 0, 0}}, {kFormatBitmap, {}}});
  logic->ClearClicked();
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
  EXPECT_THAT(view.errors, IsEmpty());

  OtherHoldsClipboard();
  // The clear before this one succeeded without an error, so the single message in the list comes
  // from this click.
  logic->ClearClicked();
  OtherReleasesClipboard();
  EXPECT_THAT(view.errors, ElementsAre(u"Cannot open clipboard"));
}

}  // namespace
}  // namespace textmantle::testing
