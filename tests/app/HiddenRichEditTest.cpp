/*
 * Loads plain text, rich-text source or raw bytes into a HiddenRichEdit and checks three views of
 * the result: Text, the selection length, and what CopySelection yields as a text block and an
 * optional RTF source. The views count differently: a paragraph mark is one character of a
 * selection but CR LF in text, and the edit holds a closing mark that text never shows. RTF is
 * expected from a copy only when rich content was loaded and all its text is selected, with or
 * without that closing mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/HiddenRichEdit.h"
#include "platform/ClipboardBlocks.h"
#include "tests/app/RtfSamples.h"
#include "text/EightBitText.h"

namespace textmantle {
namespace {

const CodePage kWindows1252(1252);

// How the result leaves the edit: everything but the closing paragraph mark is copied.
RichEditClip CopyAllButClosingMark(HiddenRichEdit& edit) {
  // SelectAll takes in the closing mark, so the length is at least 1 even for an empty edit and
  // the subtraction ends at 0, not below. For "ab\nc" it goes from 5 to 4, which copies "ab\r\nc".
  edit.SelectAll();
  edit.SetSelectionLength(edit.SelectionLength() - 1);
  return edit.CopySelection();
}

std::u16string CopiedText(const RichEditClip& clip) {
  return Utf16BlockText(clip.textBlock);
}

// Converts char by char, which is right for ASCII only: where char is signed, a byte from 0x80 up
// would become a wrong code unit.
std::u16string Widen(std::string_view ascii) {
  return {ascii.begin(), ascii.end()};
}

TEST(HiddenRichEditTest, PlainTextLineBreaksBecomeParagraphs) {
  struct Case {
    const char* name;
    std::u16string_view input;
    std::u16string_view text;
    std::ptrdiff_t length;  // with one character for each paragraph mark
  };
  // The lengths include the closing mark: "a\n\rb" is a, two marks, b and the closing mark, so 5.
  // The last three inputs resemble rich text but lack its exact prefix at the start, so they must
  // stay literal.
  const Case cases[] = {
      {"empty", u"", u"", 1},
      {"CR LF", u"ab\r\nc", u"ab\r\nc", 5},
      {"LF", u"ab\nc", u"ab\r\nc", 5},
      {"CR", u"ab\rc", u"ab\r\nc", 5},
      {"LF CR is two breaks", u"a\n\rb", u"a\r\n\r\nb", 5},
      {"a break at the end", u"a\r\n", u"a\r\n", 3},
      {"rich-text source not at the start", u" {\\rtf1 a}", u" {\\rtf1 a}", 11},
      {"no backslash before rtf", u"{rtf1 a}", u"{rtf1 a}", 9},
      {"a cut prefix", u"{\\rt", u"{\\rt", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HiddenRichEdit edit;
    edit.SetText(c.input, kWindows1252);
    EXPECT_EQ(edit.Text(), c.text);
    edit.SelectAll();
    EXPECT_EQ(edit.SelectionLength(), c.length);
    const RichEditClip copy = CopyAllButClosingMark(edit);
    EXPECT_EQ(CopiedText(copy), c.text);
    EXPECT_EQ(copy.rtf, std::nullopt) << "plain text copies as plain text only";
  }
}

TEST(HiddenRichEditTest, RichTextPrefixInAnyLetterCase) {
  // The prefix is accepted with a backslash or a bare u, and without a version digit. Had a source
  // been taken for plain text, Text would return it unchanged instead of two paragraphs.
  for (const std::u16string_view source :
       {u"{\\rtf1 a\\par b}", u"{\\RTF1 a\\par b}", u"{\\Rtf a\\par b}", u"{urtf1 a\\par b}",
        u"{URtf1 a\\par b}"}) {
    SCOPED_TRACE(std::string(source.begin(), source.end()));
    HiddenRichEdit edit;
    edit.SetText(source, kWindows1252);
    EXPECT_EQ(edit.Text(), u"a\r\nb");
  }
}

TEST(HiddenRichEditTest, WholeRichContentCopiesAsItsSource) {
  HiddenRichEdit edit;
  edit.SetText(Widen(kWordPadSample.rtf), kWindows1252);
  const std::u16string text(kWordPadSample.text);
  // An assertion, since the fixed selection length further down makes sense only if this text was
  // read.
  ASSERT_EQ(edit.Text(), text);

  const RichEditClip allButMark = CopyAllButClosingMark(edit);
  EXPECT_EQ(CopiedText(allButMark), text);
  EXPECT_EQ(allButMark.rtf, kWordPadSample.rtf);

  // With the closing mark selected too, the copy must be the same as without it.
  edit.SelectAll();
  const RichEditClip all = edit.CopySelection();
  EXPECT_EQ(CopiedText(all), text);
  EXPECT_EQ(all.rtf, kWordPadSample.rtf);

  // "Grüße aus München, kursiv", its paragraph mark and one more character.
  edit.SetSelectionLength(27);
  // The length of 27 is 25 letters, spaces and punctuation, one mark and the R. A part of the text
  // has no source of its own, so it copies as plain text.
  const RichEditClip part = edit.CopySelection();
  EXPECT_EQ(CopiedText(part), u"Grüße aus München, kursiv\r\nR");
  EXPECT_EQ(part.rtf, std::nullopt);
}

TEST(HiddenRichEditTest, KeepsRichSourceInItsEightBitForm) {
  struct Case {
    const char* name;
    std::u16string_view source;
    unsigned codePage;
    std::string_view bytes;
    std::u16string_view text;
  };
  // The source is kept in the given code page if every character fits, else in UTF-8: é is the
  // single byte E9 in 1252, while Жук does not fit there and takes six bytes. Text must come out
  // right from either form.
  const Case cases[] = {
      {"in the code page", u"{\\rtf1 café}", 1252, "{\\rtf1 caf\xe9}", u"café"},
      {"as UTF-8 when the page lacks a character", u"{\\rtf1 Жук}", 1252,
       "{\\rtf1 \xd0\x96\xd1\x83\xd0\xba}", u"Жук"},
      {"in another code page", u"{\\rtf1\\ansicpg1251 Жук}", 1251,
       "{\\rtf1\\ansicpg1251 \xc6\xf3\xea}", u"Жук"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HiddenRichEdit edit;
    edit.SetText(c.source, CodePage(c.codePage));
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(CopyAllButClosingMark(edit).rtf, c.bytes);
  }
}

TEST(HiddenRichEditTest, SelectionCountsEachParagraphMarkAsOneCharacter) {
  HiddenRichEdit edit;
  edit.SetText(u"ab\nc", kWindows1252);
  struct Case {
    std::ptrdiff_t length;
    std::ptrdiff_t clamped;
    std::u16string_view copied;
  };
  // The edit holds a, b, a mark, c and the closing mark, so lengths are clamped to 0 through 5.
  // Length 3 copies four UTF-16 units because the mark becomes CR LF; 4 and 5 copy the same text
  // because the closing mark adds none.
  const Case cases[] = {
      {-1, 0, u""},       {1, 1, u"a"},       {2, 2, u"ab"},       {3, 3, u"ab\r\n"},
      {4, 4, u"ab\r\nc"}, {5, 5, u"ab\r\nc"}, {99, 5, u"ab\r\nc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    edit.SetSelectionLength(c.length);
    EXPECT_EQ(edit.SelectionLength(), c.clamped);
    EXPECT_EQ(CopiedText(edit.CopySelection()), c.copied);
  }
}

TEST(HiddenRichEditTest, EightBitTextIsTheTextItsBytesHold) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
  };
  // In the second case E9 is followed by CR, which is not valid UTF-8, so the bytes are read in
  // the code page instead.
  const Case cases[] = {
      {"UTF-8", "caf\xc3\xa9\nb", u"café\r\nb"},
      {"Windows-1252", "caf\xe9\rb", u"café\r\nb"},
      {"rich-text source", "{\\rtf1 caf\xc3\xa9\\par b}", u"café\r\nb"},
      {"beyond the first 65536", "\xf0\x9f\x98\x80\r\n", u"\U0001F600\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HiddenRichEdit fromBytes;
    fromBytes.SetEightBitText(c.bytes, kWindows1252);
    // The same bytes decoded first and set as UTF-16: both ways in must give equal selection
    // lengths and equal RTF.
    HiddenRichEdit fromText;
    fromText.SetText(FromEightBit(c.bytes, kWindows1252), kWindows1252);
    EXPECT_EQ(fromBytes.Text(), c.text);
    EXPECT_TRUE(fromBytes.TextIs(c.text));
    fromBytes.SelectAll();
    fromText.SelectAll();
    EXPECT_EQ(fromBytes.SelectionLength(), fromText.SelectionLength());
    const RichEditClip copy = CopyAllButClosingMark(fromBytes);
    EXPECT_EQ(CopiedText(copy), c.text);
    EXPECT_EQ(copy.rtf, CopyAllButClosingMark(fromText).rtf);
  }
}

TEST(HiddenRichEditTest, ClearDropsTextAndFormatting) {
  HiddenRichEdit edit;
  edit.SetText(u"{\\rtf1 {\\b bold}}", kWindows1252);
  // Makes the selection non-empty, so that the length of 0 checked below is the work of Clear.
  edit.SelectAll();
  edit.Clear();
  EXPECT_EQ(edit.Text(), u"");
  EXPECT_EQ(edit.SelectionLength(), 0);
  edit.SelectAll();
  // The closing mark outlives Clear, hence 1 and not 0.
  EXPECT_EQ(edit.SelectionLength(), 1);
  EXPECT_EQ(edit.CopySelection().rtf, std::nullopt);

  // Plain text set over rich text leaves none of its source behind either.
  edit.SetText(u"{\\rtf1 {\\b bold}}", kWindows1252);
  edit.SetText(u"plain", kWindows1252);
  EXPECT_EQ(CopyAllButClosingMark(edit).rtf, std::nullopt);
}

}  // namespace
}  // namespace textmantle
