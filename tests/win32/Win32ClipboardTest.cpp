// The system clipboard through the win32 layer, against the clipboard of Wine's desktop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ClipboardBlocks.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32ChildProcess.h"
#include "tests/win32/Win32TestSupport.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

using test::ChildProcess;
using test::RecordingWindow;
using ::testing::IsSupersetOf;

using Block = std::vector<std::uint8_t>;

Block Bytes(std::string_view bytes) {
  return Block(bytes.begin(), bytes.end());
}

// A clipboard block holds at least what was put, and may be longer.
::testing::AssertionResult BeginsWith(const std::optional<Block>& block, const Block& start) {
  // No block at all is told apart from an empty one, which passes when nothing was put.
  if (!block) return ::testing::AssertionFailure() << "no block";
  if (block->size() < start.size() || !std::equal(start.begin(), start.end(), block->begin())) {
    return ::testing::AssertionFailure() << "a block of " << block->size() << " bytes differs";
  }
  return ::testing::AssertionSuccess();
}

// Put, Get and Formats each open and close the clipboard themselves, so a test that needs several
// calls within one opening makes the calls directly.
class Win32ClipboardTest : public ::testing::Test {
 protected:
  // Puts the blocks as one new content.
  void Put(const std::vector<std::pair<ClipboardFormat, Block>>& blocks, bool secret = false) {
    // A failed ASSERT leaves only Put; the calling test goes on.
    ASSERT_TRUE(clipboard_.OpenClipboard(owner_.Handle()));
    // Emptying drops the formats of the previous content and makes the owner window the
    // clipboard's owner.
    EXPECT_TRUE(clipboard_.EmptyClipboard());
    for (const auto& [format, block] : blocks) {
      EXPECT_TRUE(clipboard_.SetClipboardData(format, block));
    }
    // Marking has to come after the emptying and before the close, so that it belongs to the same
    // content as the blocks.
    if (secret) clipboard_.MarkContentSecret();
    ASSERT_TRUE(clipboard_.CloseClipboard());
  }

  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  std::optional<Block> Get(ClipboardFormat format) {
    EXPECT_TRUE(clipboard_.OpenClipboard(owner_.Handle()));
    std::optional<Block> block = clipboard_.GetClipboardData(format);
    EXPECT_TRUE(clipboard_.CloseClipboard());
    return block;
  }

  std::vector<ClipboardFormat> Formats() {
    EXPECT_TRUE(clipboard_.OpenClipboard(owner_.Handle()));
    std::vector<ClipboardFormat> formats;
    // Zero starts the walk and also ends it; each format found is the key to the next. The list
    // includes formats the system derives from those put, so tests look for members rather than an
    // exact list.
    for (ClipboardFormat format = clipboard_.EnumClipboardFormats(0); format != 0;
         format = clipboard_.EnumClipboardFormats(format)) {
      formats.push_back(format);
    }
    EXPECT_TRUE(clipboard_.CloseClipboard());
    return formats;
  }

  // The platform comes first: the two members below are built from it, and the window is destroyed
  // before it.
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  ClipboardService& clipboard_ = platform_->Clipboard();
  RecordingWindow owner_{platform_->Windows()};
};

TEST_F(Win32ClipboardTest, BlocksComeBackWhole) {
  const ClipboardFormat richText = clipboard_.RegisterClipboardFormat("Rich Text Format");
  const ClipboardFormat private_ = clipboard_.RegisterClipboardFormat("Textmantle Test Format");
  const struct {
    const char* name;
    ClipboardFormat format;
    Block block;
  } cases[] = {
      {"unicode text", kFormatUnicodeText,
       Utf16TextBlock(Utf8ToUtf16("na\xC3\xAFve \xE2\x9C\x93 \xD0\x9F\xD1\x80\xD0\xB8"))},
      {"rich text", richText, EightBitTextBlock("{\\rtf1\\ansi {\\b bold} caf\\'e9}")},
      {"private bytes with zeros", private_, Bytes(std::string_view("\0\x01\xFF\0\x7F", 5))},
      {"empty", private_, Block()},
  };
  // Each row replaces the content of the one before, so the two rows that share a private format
  // do not disturb each other.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Put({{row.format, row.block}});
    EXPECT_TRUE(clipboard_.IsClipboardFormatAvailable(row.format));
    EXPECT_THAT(Formats(), ::testing::Contains(row.format));
    EXPECT_TRUE(BeginsWith(Get(row.format), row.block));
  }
}

// Only one format is put each time; the system converts it when the other is read. The accented
// letters fit in one byte: U+00E9 becomes E9, and EF becomes U+00EF.
TEST_F(Win32ClipboardTest, EachTextFormatIsOfferedAsTheOtherToo) {
  Put({{kFormatUnicodeText, Utf16TextBlock(u"caf\u00E9")}});
  EXPECT_EQ(EightBitBlockText(Get(kFormatText).value()), "caf\xE9");
  Put({{kFormatText, EightBitTextBlock("na\xEFve")}});
  EXPECT_EQ(Utf16BlockText(Get(kFormatUnicodeText).value()), u"na\u00EFve");
  EXPECT_GE(clipboard_.CountClipboardFormats(), 2);
}

TEST_F(Win32ClipboardTest, HandlesOfTheSystemAreNoBlocks) {
  Put({{kFormatUnicodeText, Utf16TextBlock(u"text")}});
  // A bitmap on the clipboard is a graphics handle, not a memory block, so its bytes cannot be
  // copied as those of text can.
  const HBITMAP bitmap = CreateBitmap(1, 1, 1, 32, nullptr);
  ASSERT_TRUE(clipboard_.OpenClipboard(owner_.Handle()));
  // The direct system call puts a real bitmap there, since the layer refuses the format. On
  // success the system owns the handle, so the test does not delete it.
  ASSERT_NE(::SetClipboardData(CF_BITMAP, bitmap), nullptr);
  EXPECT_EQ(clipboard_.GetClipboardData(kFormatBitmap), std::nullopt);
  EXPECT_FALSE(clipboard_.SetClipboardData(kFormatBitmap, Bytes("not a bitmap")));
  // A format that is not on the clipboard gives the same answer as a handle: no block.
  EXPECT_EQ(clipboard_.GetClipboardData(clipboard_.RegisterClipboardFormat("Absent Format")),
            std::nullopt);
  EXPECT_TRUE(clipboard_.CloseClipboard());
}

TEST_F(Win32ClipboardTest, NamesAreEightBitTextOfTheProgram) {
  const std::string cases[] = {
      "Rich Text Format", "HTML Format",
      "Format f\xFCr Tests",                               // Windows-1252
      "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x82",  // beyond it: UTF-8
  };
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    const ClipboardFormat format = clipboard_.RegisterClipboardFormat(name);
    EXPECT_GE(format, kFirstRegisteredFormat);
    // The name must come back byte for byte, whichever of the two encodings it was read as.
    EXPECT_EQ(clipboard_.GetClipboardFormatName(format), name);
  }
  // The system compares format names without regard to case, so both spellings give one number.
  EXPECT_EQ(clipboard_.RegisterClipboardFormat("rich text FORMAT"),
            clipboard_.RegisterClipboardFormat("Rich Text Format"));
  EXPECT_EQ(clipboard_.GetClipboardFormatName(kFormatUnicodeText), "");
  EXPECT_EQ(clipboard_.RegisterClipboardFormat(""), 0);
}

TEST_F(Win32ClipboardTest, SecretContentCarriesTheFormatsThatKeepItOutOfHistories) {
  const Block text = Utf16TextBlock(u"plain secret");
  Put({{kFormatUnicodeText, text}}, /*secret=*/true);
  // Registering a name again returns the number it already has, so these are the formats the layer
  // put.
  const ClipboardFormat exclude =
      clipboard_.RegisterClipboardFormat("ExcludeClipboardContentFromMonitorProcessing");
  const ClipboardFormat history =
      clipboard_.RegisterClipboardFormat("CanIncludeInClipboardHistory");
  const ClipboardFormat cloud = clipboard_.RegisterClipboardFormat("CanUploadToCloudClipboard");
  EXPECT_THAT(Formats(), IsSupersetOf({kFormatUnicodeText, exclude, history, cloud}));
  // Four zero bytes are a 32-bit zero, which tells Windows to keep the content out of the history
  // and, below, out of the cloud. The exclusion format works by being present, so its bytes are
  // not checked.
  EXPECT_TRUE(BeginsWith(Get(history), Block(4, 0)));
  EXPECT_TRUE(BeginsWith(Get(cloud), Block(4, 0)));
  EXPECT_TRUE(BeginsWith(Get(kFormatUnicodeText), text));

  // The same text without the mark: secrecy belongs to one content and must not carry over to the
  // next.
  Put({{kFormatUnicodeText, text}});
  EXPECT_FALSE(clipboard_.IsClipboardFormatAvailable(exclude));
}

// The count runs through the whole test: 1 on joining, 2 after the own change, 3 after the other
// program's, and still 3 once the viewer has left.
TEST_F(Win32ClipboardTest, ViewerIsToldOfEachChangeOnce) {
  EventLoop& loop = platform_->Loop();
  RecordingWindow viewer(platform_->Windows());
  // There is no chain behind the viewer.
  EXPECT_EQ(clipboard_.SetClipboardViewer(viewer.Handle()), kNoWindow);
  // Joining alone brings one message, before anything has changed.
  EXPECT_EQ(viewer.Count(MessageId::kDrawClipboard), 1);

  // The program's own change, made of several puts, is told at once.
  Put({{kFormatUnicodeText, Utf16TextBlock(u"one")},
       {clipboard_.RegisterClipboardFormat("Rich Text Format"), EightBitTextBlock("{\\rtf1 one}")}},
      /*secret=*/true);
  EXPECT_EQ(viewer.Count(MessageId::kDrawClipboard), 2);
  // The loop runs on for half a second so that a late second notice of the same change would be
  // counted.
  test::PumpFor(loop, std::chrono::milliseconds(500));
  EXPECT_EQ(viewer.Count(MessageId::kDrawClipboard), 2);

  ChildProcess other({test::TestProgram(), test::kSetClipboardRole, L"from another program"});
  // Waiting also handles sent messages, so the child is not held up by a window of this thread.
  ASSERT_EQ(other.Wait(), 0);
  // This change comes from outside, so its notice may need the loop to run before it arrives.
  ASSERT_TRUE(test::PumpUntil(loop, [&] { return viewer.Count(MessageId::kDrawClipboard) == 3; }));
  test::PumpFor(loop, std::chrono::milliseconds(500));
  EXPECT_EQ(viewer.Count(MessageId::kDrawClipboard), 3);
  EXPECT_EQ(Utf16BlockText(Get(kFormatUnicodeText).value()), u"from another program");

  EXPECT_TRUE(clipboard_.ChangeClipboardChain(viewer.Handle(), kNoWindow));
  Put({{kFormatUnicodeText, Utf16TextBlock(u"after leaving")}});
  test::PumpFor(loop, std::chrono::milliseconds(500));
  EXPECT_EQ(viewer.Count(MessageId::kDrawClipboard), 3);
}

TEST_F(Win32ClipboardTest, ReadThatFindsNoDataYetAsksOnceMore) {
  const ClipboardFormat late = clipboard_.RegisterClipboardFormat("Textmantle Late Format");
  const Block data = Bytes("rendered late");
  int requests = 0;
  // An owner that renders on request, and only at the second request.
  WindowService& windows = platform_->Windows();
  const WindowHandle owner =
      windows.CreateHiddenWindow([&](WindowHandle window, const Message& message) {
        // Other messages do not raise the count, as the id is tested first. The first request is
        // left unanswered, so that read finds nothing; the second gets the data.
        if (message.id == static_cast<MessageId>(WM_RENDERFORMAT) && ++requests == 2) {
          // The clipboard takes movable memory only, and owns it once it is set, so it is not
          // freed here.
          const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, data.size());
          std::copy(data.begin(), data.end(), static_cast<std::uint8_t*>(GlobalLock(memory)));
          GlobalUnlock(memory);
          ::SetClipboardData(late, memory);
        }
        return windows.DefWindowProc(window, message);
      });
  // Put is not used because this window must be the one that empties the clipboard: render
  // requests go to the owner.
  ASSERT_TRUE(clipboard_.OpenClipboard(owner));
  ASSERT_TRUE(clipboard_.EmptyClipboard());
  ::SetClipboardData(late, nullptr);
  ASSERT_TRUE(clipboard_.CloseClipboard());

  // Get reads only once, so the second request comes from the layer. The requests are sent
  // straight to the window, without the loop.
  EXPECT_TRUE(BeginsWith(Get(late), data));
  EXPECT_EQ(requests, 2);
  // The window's handler refers to locals of this test, so it goes before they do.
  windows.DestroyWindow(owner);
}

}  // namespace
}  // namespace textmantle
