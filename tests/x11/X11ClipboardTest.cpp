// The clipboard in the Windows model, against another X11 client (xclip) on the same server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "clipboard/ProgramClipboard.h"
#include "platform/ClipboardBlocks.h"
#include "platform/x11/X11Platform.h"
#include "tests/x11/ChildProcess.h"
#include "tests/x11/ScriptedClipboardOwner.h"
#include "tests/x11/X11TestSupport.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

using test::ChildProcess;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::Not;

std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The text "a\nb\n" gives a and b: after the second break start is 4, the size, and the loop ends
// without an empty last line. Empty text gives no lines, and an empty line in the middle is kept.
// Without a final break end - start is huge, and substr cuts it to what is left.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> XclipCommand(const char* direction, std::string_view target) {
  std::vector<std::string> command = {"xclip", "-selection", "clipboard", direction};
  // With no target the option is left out, and xclip falls back to its own default.
  if (!target.empty()) command.insert(command.end(), {"-t", std::string(target)});
  return command;
}

// Runs change, which gives the clipboard to another client, and waits until the program's
// side has seen it.
template <typename Change>
void AwaitChange(Change change) {
  int changes = 0;
  QObject context;
  // Connected before change runs, so a signal that comes during it is counted too. The context
  // object ends the connection on return, before the counter it refers to is gone.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &context,
                   [&changes] { ++changes; });
  change();
  ASSERT_TRUE(test::PumpUntil([&changes] { return changes > 0; }));
}

// Makes xclip the owner of the clipboard with data under the target.
void XclipPut(std::string_view data, std::string_view target = {}) {
  AwaitChange([&] {
    // Once Wait has collected this process, the destructor finds it ended and kills nothing. The
    // background copy is another process and keeps the clipboard.
    ChildProcess xclip(XclipCommand("-i", target), data);
    // It returns once the copy it leaves in the background owns the clipboard.
    ASSERT_EQ(xclip.Wait(), 0);
  });
}

// What another client reads from the clipboard under the target.
std::string XclipGet(std::string_view target = {}) {
  // When the program itself owns the clipboard, xclip's request is answered by this process's
  // event loop. FinishPumping keeps that loop going; a plain Wait would block it while xclip waits
  // for the answer.
  ChildProcess xclip(XclipCommand("-o", target), {}, ChildProcess::Output::kCapture);
  return xclip.FinishPumping();
}

class X11ClipboardTest : public ::testing::Test {
 protected:
  // Each format is the key to the next, starting from 0 and ending at 0. The clipboard must be
  // open: otherwise the first call gives 0 and the list is empty.
  std::vector<ClipboardFormat> Formats() {
    std::vector<ClipboardFormat> formats;
    for (ClipboardFormat format = clipboard_.EnumClipboardFormats(0); format != 0;
         format = clipboard_.EnumClipboardFormats(format)) {
      formats.push_back(format);
    }
    return formats;
  }

  // Declared before clipboard_, which is initialized from it. Each test gets a new platform, while
  // the clipboard on the X server carries over from test to test.
  std::unique_ptr<Platform> platform_ = CreateX11Platform();
  ClipboardService& clipboard_ = platform_->Clipboard();
};

struct TextCase {
  const char* name;
  std::string utf8;
  std::string eightBit;  // the 8-bit form with Windows-1252 as the legacy code page
};

TEST_F(X11ClipboardTest, TextOfAnotherClientIsUnicodeTextAndItsEightBitForm) {
  // Windows-1252 has E9, 96 and EF for the accented letters and the dash. It has no Cyrillic
  // letters and no check mark, so the last row expects the 8-bit form to be the UTF-8 bytes
  // themselves.
  const std::vector<TextCase> cases = {
      {"ascii", "plain text", "plain text"},
      {"windows-1252", "caf\xC3\xA9 \xE2\x80\x93 na\xC3\xAFve", "caf\xE9 \x96 na\xEFve"},
      {"beyond-the-code-page", "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x9C\x93",
       "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x9C\x93"},
  };
  for (const TextCase& row : cases) {
    SCOPED_TRACE(row.name);
    XclipPut(row.utf8);
    ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
    // The selection protocol's own targets (TARGETS and the like) are no formats.
    EXPECT_THAT(Formats(), ElementsAre(kFormatUnicodeText, kFormatText));
    EXPECT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText),
              Utf16TextBlock(Utf8ToUtf16(row.utf8)));
    EXPECT_EQ(clipboard_.GetClipboardData(kFormatText), EightBitTextBlock(row.eightBit));
    EXPECT_TRUE(clipboard_.CloseClipboard());
    // Counting works with the clipboard closed, unlike enumerating and reading.
    EXPECT_EQ(clipboard_.CountClipboardFormats(), 2);
  }
}

TEST_F(X11ClipboardTest, TextThatTheProgramPutsReachesOtherClientsAsUtf8) {
  const std::string utf8 = "na\xC3\xAFve \xE2\x9C\x93";
  // The 8-bit rows differ in how their bytes are read. E9 at the end of the text is no complete
  // UTF-8 sequence, so it is taken in the code page and becomes C3 A9, while the last row is valid
  // UTF-8 and comes out unchanged.
  const struct {
    const char* name;
    ClipboardFormat format;
    std::vector<std::uint8_t> block;
    std::string expected;
  } cases[] = {
      {"unicode", kFormatUnicodeText, Utf16TextBlock(Utf8ToUtf16(utf8)), utf8},
      {"8-bit in the code page", kFormatText, EightBitTextBlock("caf\xE9"), "caf\xC3\xA9"},
      {"8-bit as UTF-8", kFormatText, EightBitTextBlock(utf8), utf8},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
    ASSERT_TRUE(clipboard_.EmptyClipboard());
    ASSERT_TRUE(clipboard_.SetClipboardData(row.format, row.block));
    ASSERT_TRUE(clipboard_.CloseClipboard());
    EXPECT_EQ(XclipGet(), row.expected);
    EXPECT_EQ(XclipGet("text/plain;charset=utf-8"), row.expected);
  }
}

TEST_F(X11ClipboardTest, LineBreaksAreCrLfInsideAndLfInEveryTextTargetOutside) {
  // The text holds each kind of break once, CR LF, CR and LF, and each must come out as one LF: CR
  // LF must not turn into two.
  const struct {
    const char* name;
    ClipboardFormat format;
    std::vector<std::uint8_t> block;
  } puts[] = {
      {"unicode", kFormatUnicodeText, Utf16TextBlock(u"one\r\ntwo\rthree\n")},
      {"8-bit", kFormatText, EightBitTextBlock("one\r\ntwo\rthree\n")},
  };
  for (const auto& put : puts) {
    SCOPED_TRACE(put.name);
    ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
    ASSERT_TRUE(clipboard_.EmptyClipboard());
    ASSERT_TRUE(clipboard_.SetClipboardData(put.format, put.block));
    ASSERT_TRUE(clipboard_.CloseClipboard());
    for (const char* target :
         {"UTF8_STRING", "STRING", "TEXT", "text/plain", "text/plain;charset=utf-8"}) {
      EXPECT_EQ(XclipGet(target), "one\ntwo\nthree\n") << target;
    }
  }

  // GTK editors offer the same text with CR LF in one target and LF in another.
  for (const std::string_view offered : {"a\nb\n\nc", "a\r\nb\r\n\r\nc", "a\rb\r\rc"}) {
    // The two breaks before c must stay two, so that the empty line is neither lost nor doubled,
    // whichever kind of break the owner offers.
    for (const std::string_view target : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
      SCOPED_TRACE(std::string(target) + " " + std::to_string(offered.size()));
      XclipPut(offered, target);
      ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
      EXPECT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText),
                Utf16TextBlock(u"a\r\nb\r\n\r\nc"));
      EXPECT_EQ(clipboard_.GetClipboardData(kFormatText), EightBitTextBlock("a\r\nb\r\n\r\nc"));
      EXPECT_TRUE(clipboard_.CloseClipboard());
    }
  }
}

TEST_F(X11ClipboardTest, BothTextFormatsInOneAccessPeriodKeepTheUnicodeText) {
  // As a clipboard file saved on Windows lists them: the 8-bit form lost what its code page lacks.
  const std::string utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xD0\x9F\xD1\x80\xD0\xB8";
  const std::vector<std::uint8_t> unicode = Utf16TextBlock(Utf8ToUtf16(utf8));
  // Question marks stand where the three Cyrillic letters were, so if this form won, xclip would
  // read something other than utf8. The literal is split because a hex escape takes in the hex
  // digits that follow it, and the letter e is one: joined, DF and e would be read as a single
  // number.
  const std::vector<std::uint8_t> eightBit = EightBitTextBlock(
      "Gr\xFC\xDF"
      "e ???");
  // Both orders are tried, so a rule that simply lets the first or the last put win would fail one
  // of the rows.
  const struct {
    const char* name;
    std::vector<std::pair<ClipboardFormat, std::vector<std::uint8_t>>> puts;
  } cases[] = {
      {"unicode first", {{kFormatUnicodeText, unicode}, {kFormatText, eightBit}}},
      {"8-bit first", {{kFormatText, eightBit}, {kFormatUnicodeText, unicode}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
    ASSERT_TRUE(clipboard_.EmptyClipboard());
    for (const auto& [format, block] : row.puts) {
      ASSERT_TRUE(clipboard_.SetClipboardData(format, block));
    }
    ASSERT_TRUE(clipboard_.CloseClipboard());
    EXPECT_EQ(XclipGet(), utf8);
  }
}

TEST_F(X11ClipboardTest, OtherFormatsAreTheirMimeTypesWithTheirBytes) {
  // The length of 20 is given because the data holds zero bytes; without it the string would end
  // after the eighth byte.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01", 20);
  const struct {
    const char* mimeType;
    std::string data;
    const char* formatName;
  } cases[] = {
      {"text/html", "<b>bold</b> &amp; <i>\xC3\xBC</i>", "text/html"},
      {"image/png", png, "image/png"},
      {"text/rtf", "{\\rtf1 {\\b bold}}", "Rich Text Format"},
      {"application/rtf", "{\\rtf1 plain}", "Rich Text Format"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mimeType);
    XclipPut(row.data, row.mimeType);
    // Both RTF types are expected under the single name Rich Text Format, not under their MIME
    // types.
    const ClipboardFormat format = clipboard_.RegisterClipboardFormat(row.formatName);
    EXPECT_TRUE(clipboard_.IsClipboardFormatAvailable(format));
    EXPECT_FALSE(clipboard_.IsClipboardFormatAvailable(kFormatUnicodeText));
    ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
    // Neither the protocol's targets nor Qt's decoded variant of the image are listed.
    EXPECT_THAT(Formats(), ElementsAre(format));
    EXPECT_EQ(clipboard_.GetClipboardFormatName(format), row.formatName);
    EXPECT_EQ(clipboard_.GetClipboardData(format), Bytes(row.data));
    EXPECT_TRUE(clipboard_.CloseClipboard());
  }
}

TEST_F(X11ClipboardTest, ReadThatFindsTheContentGoneAsksOnceMore) {
  // Held outside the lambda, as the owner's destruction would give up the clipboard before the
  // read.
  std::unique_ptr<test::ScriptedClipboardOwner> owner;
  AwaitChange([&owner] {
    owner = std::make_unique<test::ScriptedClipboardOwner>(
        std::vector<std::pair<std::string, std::string>>{{"text/html", "<p>new content</p>"}},
        test::ScriptedClipboardOwner::Answer::kAfterOneRefusal);
  });
  const ClipboardFormat html = clipboard_.RegisterClipboardFormat("text/html");
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  EXPECT_EQ(clipboard_.GetClipboardData(html), Bytes("<p>new content</p>"));
  // One refused request and one that got the data; the request for the list of formats is not in
  // this count.
  EXPECT_EQ(owner->DataRequests(), 2);
  EXPECT_TRUE(clipboard_.CloseClipboard());
  // Its leaving empties the clipboard: a change that must not reach the next test.
  AwaitChange([&owner] { owner.reset(); });
}

// A result is pasted into the application that owned the clipboard right after it is put; that
// application must have handled its loss by then, or it pastes its own copy. LibreOffice with
// GTK 3 tells by a target of its own that it learns of the loss only from the new owner's
// targets.
TEST_F(X11ClipboardTest, APutEndsOnceAnOwnerThatAsksTheNewOwnerHasLearnedItLostTheClipboard) {
  std::unique_ptr<test::ScriptedClipboardOwner> owner;
  AwaitChange([&owner] {
    owner = std::make_unique<test::ScriptedClipboardOwner>(
        std::vector<std::pair<std::string, std::string>>{
            {"text/plain", "its own copy"}, {"application/x-libreoffice-internal-id-4242", ""}},
        test::ScriptedClipboardOwner::Answer::kAtOnce,
        test::ScriptedClipboardOwner::LossNotice::kFromNewOwnersTargets);
  });
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  // The copy is read first, its formats listed.
  ASSERT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText), Utf16TextBlock(u"its own copy"));
  ASSERT_TRUE(clipboard_.EmptyClipboard());
  ASSERT_TRUE(clipboard_.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"result")));
  ASSERT_TRUE(clipboard_.CloseClipboard());
  // Checked straight after CloseClipboard, with no pumping between. The owner sleeps 5 ms before
  // it even asks for the new targets, so a put that returned at once would be too early. The
  // owner's later end is no clipboard change, as the program owns the content by then, so nothing
  // has to be awaited.
  EXPECT_TRUE(owner->KnowsItLost());
}

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersIsAskedOnceUntilTheTimeoutAndNotAgain) {
  std::unique_ptr<test::ScriptedClipboardOwner> owner;
  AwaitChange([&owner] {
    owner = std::make_unique<test::ScriptedClipboardOwner>(
        std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "never"},
                                                         {"text/rtf", "{\\rtf1 never}"}},
        test::ScriptedClipboardOwner::Answer::kNever);
  });
  const ClipboardFormat rtf = clipboard_.RegisterClipboardFormat("Rich Text Format");
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  clipboard_.SetReadTimeout(300);
  // The list still comes, as kNever holds back only the data.
  EXPECT_THAT(Formats(), ElementsAre(kFormatUnicodeText, kFormatText, rtf));
  EXPECT_FALSE(clipboard_.OwnerDidNotAnswer());
  // Events are handled while the read waits.
  bool handled = false;
  // Due within the 300 ms that the read waits, so handled stays false if the read blocks the event
  // loop.
  QTimer::singleShot(100, [&handled] { handled = true; });

  EXPECT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText), std::nullopt);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(clipboard_.OwnerDidNotAnswer());
  // The silence counts for the whole owner: the other text form, and RTF, a target not yet asked
  // for, come back with nothing and without a new request, so the count stays at 1.
  EXPECT_EQ(clipboard_.GetClipboardData(kFormatText), std::nullopt);
  EXPECT_EQ(clipboard_.GetClipboardData(rtf), std::nullopt);
  EXPECT_EQ(owner->DataRequests(), 1);
  EXPECT_TRUE(clipboard_.CloseClipboard());
  AwaitChange([&owner] { owner.reset(); });
}

TEST_F(X11ClipboardTest, AnOwnerThatListsNothingIsAskedOnceUntilTheTimeoutAndNotAgain) {
  std::unique_ptr<test::ScriptedClipboardOwner> owner;
  AwaitChange([&owner] {
    owner = std::make_unique<test::ScriptedClipboardOwner>(
        std::vector<std::pair<std::string, std::string>>{{"UTF8_STRING", "never"}},
        test::ScriptedClipboardOwner::Answer::kNothing);
  });
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  clipboard_.SetReadTimeout(300);
  bool handled = false;
  QTimer::singleShot(100, [&handled] { handled = true; });

  // Here listing is what waits, since even the request for the formats gets no answer. The calls
  // after it go by that one failure and ask nothing more.
  EXPECT_THAT(Formats(), ElementsAre());
  EXPECT_TRUE(handled);
  EXPECT_TRUE(clipboard_.OwnerDidNotAnswer());
  EXPECT_FALSE(clipboard_.IsClipboardFormatAvailable(kFormatUnicodeText));
  EXPECT_EQ(clipboard_.CountClipboardFormats(), 0);
  EXPECT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText), std::nullopt);
  EXPECT_EQ(owner->Requests(), 1);
  EXPECT_TRUE(clipboard_.CloseClipboard());

  // The next period asks once more, and an action gives up with the message.
  ProgramClipboard program(*platform_);
  {
    ClipboardAccess::AccessPeriod access(program);
    clipboard_.SetReadTimeout(300);
    try {
      program.ReadUnicodeText();
      ADD_FAILURE() << "the silent owner's text was read";
    } catch (const EClipboardOwnerSilent& silent) {
      // The expected text says 2 seconds though this period waits 300 ms, so the message does not
      // follow SetReadTimeout.
      EXPECT_STREQ(silent.what(), "The clipboard owner did not answer within 2 seconds.");
    }
  }
  EXPECT_EQ(owner->Requests(), 2);
  AwaitChange([&owner] { owner.reset(); });
}

TEST_F(X11ClipboardTest, AllOfThreeHundredFormatsAreRead) {
  std::vector<std::pair<std::string, std::string>> offered;
  for (int i = 0; i < 300; ++i) {
    // Name and data carry the same number, so data delivered under the wrong format shows: number
    // 7 is application/x-many-7 with "data 7".
    offered.emplace_back("application/x-many-" + std::to_string(i), "data " + std::to_string(i));
  }
  std::unique_ptr<test::ScriptedClipboardOwner> owner;
  AwaitChange([&] {
    owner = std::make_unique<test::ScriptedClipboardOwner>(
        offered, test::ScriptedClipboardOwner::Answer::kAtOnce);
  });
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  const std::vector<ClipboardFormat> formats = Formats();
  // An ASSERT, as the loop uses positions in formats to index offered. The loop also expects the
  // formats in the order in which the owner lists them.
  ASSERT_EQ(formats.size(), offered.size());
  for (std::size_t i = 0; i < formats.size(); ++i) {
    EXPECT_EQ(clipboard_.GetClipboardFormatName(formats[i]), offered[i].first);
    EXPECT_EQ(clipboard_.GetClipboardData(formats[i]), Bytes(offered[i].second));
  }
  // One request for each format: listing fetches no data, and nothing is asked for twice.
  EXPECT_EQ(owner->DataRequests(), 300);
  EXPECT_TRUE(clipboard_.CloseClipboard());
  AwaitChange([&owner] { owner.reset(); });
}

// Counts the kDrawClipboard messages that reach a hidden window of its own. The window's handler
// holds this, so the recorder must stay where it is while the window lives, and the destructor
// destroys the window. The window service must outlive it: in the tests the recorder is a local,
// gone before the fixture's platform.
class ViewerRecorder {
 public:
  explicit ViewerRecorder(WindowService& windows)
      : windows_(windows),
        window_(windows.CreateHiddenWindow([this](WindowHandle, const Message& message) {
          if (message.id == MessageId::kDrawClipboard) ++changes_;
          return std::intptr_t{0};
        })) {}
  ~ViewerRecorder() { windows_.DestroyWindow(window_); }
  WindowHandle Window() const { return window_; }
  int Changes() const { return changes_; }

 private:
  WindowService& windows_;
  // Declared before window_, so it is already 0 when CreateHiddenWindow gets a handler that counts
  // in it.
  int changes_ = 0;
  WindowHandle window_;
};

TEST_F(X11ClipboardTest, PutsOfOneAccessPeriodPublishOneMarkedContent) {
  XclipPut("before");
  ViewerRecorder viewer(platform_->Windows());
  clipboard_.SetClipboardViewer(viewer.Window());
  const ClipboardFormat rtf = clipboard_.RegisterClipboardFormat("Rich Text Format");
  const ClipboardFormat html = clipboard_.RegisterClipboardFormat("text/html");

  ASSERT_TRUE(clipboard_.OpenClipboard(viewer.Window()));
  ASSERT_TRUE(clipboard_.EmptyClipboard());
  ASSERT_TRUE(clipboard_.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"decrypted text")));
  ASSERT_TRUE(clipboard_.SetClipboardData(rtf, EightBitTextBlock("{\\rtf1 decrypted text}")));
  ASSERT_TRUE(clipboard_.SetClipboardData(html, Bytes("<p>decrypted text</p>")));
  clipboard_.MarkContentSecret();
  // Nothing is published before the period ends.
  EXPECT_EQ(XclipGet(), "before");
  // The one change is the message that setting the viewer brings. XclipGet has just pumped events,
  // so a change published too early would have had its chance to be counted.
  EXPECT_EQ(viewer.Changes(), 1);
  ASSERT_TRUE(clipboard_.CloseClipboard());
  EXPECT_EQ(viewer.Changes(), 2);

  EXPECT_THAT(Lines(XclipGet("TARGETS")),
              IsSupersetOf({"text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "text/rtf",
                            "text/html", "x-kde-passwordManagerHint"}));
  EXPECT_EQ(XclipGet("x-kde-passwordManagerHint"), "secret");
  EXPECT_EQ(XclipGet(), "decrypted text");
  // Without the terminating zero of the Windows block.
  EXPECT_EQ(XclipGet("text/rtf"), "{\\rtf1 decrypted text}");
  EXPECT_EQ(XclipGet("text/html"), "<p>decrypted text</p>");
}

TEST_F(X11ClipboardTest, PutOutsideAnAccessPeriodReplacesTheWholeContent) {
  const ClipboardFormat html = clipboard_.RegisterClipboardFormat("text/html");
  ASSERT_TRUE(clipboard_.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"first")));
  // Outside a period each put is a content of its own, so this one drops the text rather than
  // joining it.
  ASSERT_TRUE(clipboard_.SetClipboardData(html, Bytes("<p>second</p>")));
  EXPECT_THAT(Lines(XclipGet("TARGETS")), Not(Contains("text/plain")));
  EXPECT_FALSE(clipboard_.IsClipboardFormatAvailable(kFormatUnicodeText));
  EXPECT_TRUE(clipboard_.IsClipboardFormatAvailable(html));
}

TEST_F(X11ClipboardTest, EmptyingLeavesTheClipboardToNoOwner) {
  // There must be a content first, or the test could pass without EmptyClipboard doing anything.
  XclipPut("something");
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard_.EmptyClipboard());
  ASSERT_TRUE(clipboard_.CloseClipboard());
  EXPECT_EQ(clipboard_.CountClipboardFormats(), 0);
  EXPECT_FALSE(clipboard_.IsClipboardFormatAvailable(kFormatText));
  // Not even the protocol's targets: no client keeps a list of them.
  EXPECT_THAT(Lines(XclipGet("TARGETS")), IsEmpty());
}

TEST_F(X11ClipboardTest, AccessNeedsTheClipboardOpenAndKnownFormats) {
  XclipPut("text");
  // With the clipboard closed, reading, enumerating, emptying and closing report failure by their
  // return values.
  EXPECT_EQ(clipboard_.GetClipboardData(kFormatUnicodeText), std::nullopt);
  EXPECT_EQ(clipboard_.EnumClipboardFormats(0), 0);
  EXPECT_FALSE(clipboard_.EmptyClipboard());
  EXPECT_FALSE(clipboard_.CloseClipboard());

  // No global lock: opening again while open succeeds as well.
  ASSERT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  EXPECT_TRUE(clipboard_.OpenClipboard(kNoWindow));
  // Registering makes a name known as a format but puts nothing on the clipboard, so the read
  // finds no data.
  EXPECT_EQ(clipboard_.GetClipboardData(clipboard_.RegisterClipboardFormat("text/x-absent")),
            std::nullopt);
  EXPECT_EQ(clipboard_.GetClipboardData(kFormatBitmap), std::nullopt);
  EXPECT_FALSE(clipboard_.SetClipboardData(kFormatBitmap, {1, 2, 3}));
  EXPECT_TRUE(clipboard_.CloseClipboard());
  // The failed put changed nothing.
  EXPECT_EQ(XclipGet(), "text");
}

TEST_F(X11ClipboardTest, TheViewerIsToldOfEveryChangeUntilItLeaves) {
  ViewerRecorder viewer(platform_->Windows());
  // There is no chain: no viewer follows, and the new one hears at once, as on Windows.
  EXPECT_EQ(clipboard_.SetClipboardViewer(viewer.Window()), kNoWindow);
  EXPECT_EQ(viewer.Changes(), 1);

  XclipPut("from another client");
  EXPECT_EQ(viewer.Changes(), 2);
  ASSERT_TRUE(clipboard_.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"own")));
  EXPECT_EQ(viewer.Changes(), 3);

  clipboard_.ChangeClipboardChain(viewer.Window(), kNoWindow);
  // XclipPut waits until Qt has reported the change, so the count below is not taken before the
  // change has reached this process.
  XclipPut("unheard");
  EXPECT_EQ(viewer.Changes(), 3);
}

}  // namespace
}  // namespace textmantle
