/*
 * Checks how a program reads, fills and clears the shared clipboard, run against a simulated
 * desktop with a second application. Tests usually let the other application put blocks on the
 * clipboard, call the program's clipboard object, and then compare its answer with the desktop's
 * own state. Many end by checking that the clipboard is closed again, since one left open would
 * block other applications. Access periods nest by depth: the first BeginAccess opens, the last
 * EndAccess closes and publishes, and a single call outside a period is a period of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SimClipboardFixture.h"
#include "clipboard/ClipboardAccess.h"
#include "clipboard/ProgramClipboard.h"
#include "text/EightBitText.h"

namespace textmantle::testing {
namespace {

namespace st = sim::testing;
using namespace std::string_view_literals;

using ClipboardAccessTest = SimClipboardFixture;

TEST_F(ClipboardAccessTest, EveryOperationFailsWhileAnotherApplicationHoldsTheClipboard) {
  OtherPuts({{kFormatUnicodeText, st::Utf16Le(u"theirs")}});
  // A well-formed list with no entries, so LoadAllFormats has no reason to complain about the data
  // and only opening the clipboard can fail.
  const std::vector<std::uint8_t> emptyFile = HexBytes("01 00");
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"ClearClipboard", [&] { clipboard.ClearClipboard(); }},
      {"PutFormatHandle", [&] { clipboard.PutFormatHandle(kFormatText, st::Bytes("x")); }},
      {"GetFormatHandle", [&] { clipboard.GetFormatHandle(kFormatText); }},
      {"ListFormats", [&] { clipboard.ListFormats(); }},
      {"ReadUnicodeText", [&] { clipboard.ReadUnicodeText(); }},
      {"ReadRichText", [&] { clipboard.ReadRichText(); }},
      {"SaveAllFormats", [&] { clipboard.SaveAllFormats(); }},
      {"LoadAllFormats", [&] { clipboard.LoadAllFormats(emptyFile); }},
  };
  const ClipboardContent before = Content();
  HoldByOther();
  const ProcessId otherId = other.Id();
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    try {
      operation();
      ADD_FAILURE() << "no error";
    } catch (const ECannotOpenClipboard& error) {
      EXPECT_STREQ(error.what(), "Cannot open clipboard");
    }
    // A failed operation must not close the clipboard on its way out, as that would end the other
    // application's access.
    EXPECT_EQ(desktop.ClipboardHolder(), otherId);
  }
  ReleaseByOther();
  EXPECT_EQ(Content(), before);

  // The failed attempts left no depth behind: one period opens and closes the clipboard.
  clipboard.BeginAccess();
  // A depth wrongly left at 1 would show here: BeginAccess would only count to 2 without opening,
  // and the EndAccess below would stop at 1.
  EXPECT_EQ(desktop.ClipboardHolder(), desktop.Program().Id());
  clipboard.EndAccess();
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardAccessTest, PutsInOnePeriodBuildOneContentPutsOutsideReplaceIt) {
  const ClipboardFormat rtf = clipboard.RichTextFormatId();
  const std::uint32_t sequence = desktop.ClipboardSequence();

  clipboard.BeginAccess();
  clipboard.BeginAccess();
  clipboard.PutFormatHandle(kFormatText, st::Bytes("one"));
  clipboard.PutFormatHandle(rtf, st::Bytes("two"));
  clipboard.EndAccess();
  EXPECT_TRUE(desktop.ClipboardIsOpen()) << "only the outermost EndAccess closes";
  clipboard.EndAccess();
  EXPECT_FALSE(desktop.ClipboardIsOpen());
  EXPECT_EQ(desktop.ClipboardBlock(kFormatText), st::Bytes("one"));
  EXPECT_EQ(desktop.ClipboardBlock(rtf), st::Bytes("two"));
  EXPECT_EQ(desktop.ClipboardSequence(), sequence + 1) << "published once, at the close";

  // Without a surrounding period each put empties the clipboard first, so "four" in the second put
  // removes "three" from the first.
  clipboard.PutFormatHandle(kFormatText, st::Bytes("three"));
  clipboard.PutFormatHandle(rtf, st::Bytes("four"));
  EXPECT_FALSE(desktop.ClipboardIsOpen());
  EXPECT_FALSE(clipboard.HasClipboardFormat(kFormatText));
  EXPECT_EQ(desktop.ClipboardBlock(rtf), st::Bytes("four"));

  clipboard.EndAccess();  // unpaired: changes nothing
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardAccessTest, ClearEmptiesAndAnAccessPeriodGuardClosesOnAnError) {
  // The sv suffix takes the literal's full length, 2 bytes here; read as a C string it would end
  // before the zero.
  OtherPuts({{kFormatText, st::Bytes("x\0"sv)}});
  clipboard.ClearClipboard();
  EXPECT_TRUE(Content().empty());
  EXPECT_FALSE(desktop.ClipboardIsOpen());

  // The throw leaves the block while the guard is alive, so only the guard's destructor can close
  // the clipboard. No EndAccess is called here.
  EXPECT_THROW(
      {
        ClipboardAccess::AccessPeriod access(clipboard);
        throw std::runtime_error("fails inside");
      },
      std::runtime_error);
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardAccessTest, FormatsAreListedInTheSystemsOrder) {
  const ClipboardFormat html = clipboard.HtmlFormatId();
  // The registered format goes in ahead of the standard one, so the order of placing differs from
  // the order of the ids. Two blocks are put, and the system derives the third format from the
  // 8-bit text.
  OtherPuts({{html, st::Bytes("<b>")}, {kFormatText, st::Bytes("b\0"sv)}});
  EXPECT_EQ(clipboard.ListFormats(), desktop.ClipboardFormats());
  EXPECT_EQ(desktop.ClipboardFormats().size(), 3u) << "with the Unicode text derived";
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardAccessTest, RegistersItsFourFormatsOnceByName) {
  const ClipboardFormat ids[] = {clipboard.RichTextFormatId(), clipboard.HtmlFormatId(),
                                 clipboard.ZevivoRozFormatId(), clipboard.MyFormatId()};
  const char* names[] = {"Rich Text Format", "HTML Format", "Zevivo Roz", "My Format"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(ids[i], kFirstRegisteredFormat);
    // Registering a known name returns its existing id, so equal ids prove that the program used
    // exactly this spelling. Another spelling would cut it off from other applications' data.
    EXPECT_EQ(OtherRegisters(names[i]), ids[i]) << names[i];
  }
  const ProgramClipboard second(program);
  EXPECT_EQ(second.RichTextFormatId(), clipboard.RichTextFormatId());
}

// One clipboard filling and the text that must be read from it.
struct UnicodeTextCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // An empty list leaves the clipboard untouched, while a format with empty bytes is present but
  // has no text.
  std::vector<std::pair<ClipboardFormat, Bytes>> formats;
  std::u16string expected;
  // Matters where 8-bit text is converted; cases that leave it out run with 1252.
  unsigned legacyCodePage = 1252;
};

// The fixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second test base.
class ReadUnicodeTextTest : public SimClipboardFixture,
                            public ::testing::WithParamInterface<UnicodeTextCase> {};

TEST_P(ReadUnicodeTextTest, ReadsUnicodeTextOrElseTheEightBitText) {
  // Set before any read, because the fallback decodes the 8-bit block with this code page.
  program.SetLegacyCodePage(GetParam().legacyCodePage);
  if (!GetParam().formats.empty()) OtherPuts(GetParam().formats);
  EXPECT_EQ(clipboard.ReadUnicodeText(), GetParam().expected);
  // The same text in 8-bit form, read without a UTF-16 copy.
  EXPECT_EQ(clipboard.ReadEightBitText(),
            ToEightBit(GetParam().expected, CodePage(GetParam().legacyCodePage)));
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

// Unicode text wins if it has characters before its first zero; a block of no bytes and one
// holding just a zero both fall back to the 8-bit text. There the bytes CF F0 E8 give "При" under
// 1251, while the UTF-8 bytes of "世界" are recognised although the code page is 1252.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUnicodeTextTest,
    ::testing::Values(
        UnicodeTextCase{"Empty", {}, u""},
        UnicodeTextCase{
            "UnicodeUpToItsZero", {{kFormatUnicodeText, st::Utf16Le(u"Grüße\0rest"sv)}}, u"Grüße"},
        UnicodeTextCase{
            "UnicodeWithoutZero", {{kFormatUnicodeText, st::Utf16Le(u"κόσμε")}}, u"κόσμε"},
        UnicodeTextCase{"OnlyEightBitText", {{kFormatText, st::Bytes("caf\xE9\0"sv)}}, u"café"},
        UnicodeTextCase{
            "EmptyUnicodeFallsBackToEightBit",
            {{kFormatUnicodeText, st::Utf16Le(u"\0"sv)}, {kFormatText, st::Bytes("plain")}},
            u"plain"},
        UnicodeTextCase{"FallbackUsesTheLegacyCodePage",
                        {{kFormatUnicodeText, {}}, {kFormatText, st::Bytes("\xCF\xF0\xE8")}},
                        u"При",
                        1251},
        UnicodeTextCase{"FallbackReadsTheUtf8Form",
                        {{kFormatUnicodeText, {}}, {kFormatText, st::Bytes("世界")}},
                        u"世界"}),
    [](const ::testing::TestParamInfo<UnicodeTextCase>& param) { return param.param.name; });

TEST_F(ClipboardAccessTest, RichTextIsReadUpToItsZeroWithoutConversion) {
  const ClipboardFormat rtf = clipboard.RichTextFormatId();
  // A missing format reads as empty text and is no error.
  EXPECT_EQ(clipboard.ReadRichText(), "");

  // Holds both an escaped e9 and the raw byte E9; each must come back as it was, since the RTF
  // reader decides what they mean.
  OtherPuts({{rtf, st::Bytes("{\\rtf1 caf\\'e9 \xE9}")}});
  EXPECT_EQ(clipboard.ReadRichText(), "{\\rtf1 caf\\'e9 \xE9}") << "a block without a zero";

  OtherPuts({{rtf, st::Bytes("{\\rtf1}\0junk"sv)}});
  EXPECT_EQ(clipboard.ReadRichText(), "{\\rtf1}");

  // Unlike the Unicode reader, this one has no fallback: plain text must not be passed off as rich
  // text.
  OtherPuts({{kFormatText, st::Bytes("no rich text\0"sv)}});
  EXPECT_EQ(clipboard.ReadRichText(), "");
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardAccessTest, SlackAfterTheTextIsNotPartOfIt) {
  // Memory blocks can be larger than what was asked for, so the size of a block is no proof of the
  // length of its text.
  desktop.SetBlockSlack(3);
  OtherPuts({{clipboard.RichTextFormatId(), st::Bytes("{\\rtf1}")},
             {kFormatUnicodeText, st::Utf16Le(u"abc")}});
  // The raw block comes back whole, 7 bytes of RTF and 3 of slack; cutting is left to the text
  // readers. Behind the 6 bytes of "abc" the same slack makes an odd size of 9, which is no whole
  // number of UTF-16 units.
  EXPECT_EQ(clipboard.GetFormatHandle(clipboard.RichTextFormatId())->size(), 7u + 3u);
  EXPECT_EQ(clipboard.ReadRichText(), "{\\rtf1}");
  EXPECT_EQ(clipboard.ReadUnicodeText(), u"abc");
}

}  // namespace
}  // namespace textmantle::testing
