/*
 * Gives RTF source to RtfToPlainText as bytes and compares the UTF-16 text that comes back. Most
 * tests are tables run through ExpectTexts, one row for each rule of the format; others use whole
 * sample documents or build their source. Paragraph breaks are expected as CR LF, and malformed
 * source is expected to yield text, not an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/RtfReader.h"
#include "tests/app/RtfSamples.h"

namespace textmantle {
namespace {

struct Case {
  const char* name;
  std::string_view rtf;
  std::u16string_view text;
};

// The trace names the row that failed, and the rows after it still run.
void ExpectTexts(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RtfToPlainText(c.rtf), c.text);
  }
}

TEST(RtfReaderTest, ReadsWhatWordPadWordAndLibreOfficeWrite) {
  for (const auto& sample : {kWordPadSample, kWordSample, kLibreOfficeSample}) {
    SCOPED_TRACE(sample.name);
    EXPECT_EQ(RtfToPlainText(sample.rtf), sample.text);
  }
}

TEST(RtfReaderTest, ControlWordsAndSymbols) {
  // A hyphen belongs to a control word only when digits follow it: \fs-24 takes it as a sign,
  // while in \fs24-y the parameter ends at 24 and "-y" is text. One space after a control word is
  // swallowed, so "\b0   b" keeps two of its three. A backslash before CR LF gives a single break,
  // not one for each character.
  ExpectTexts({
      {"escaped backslash and braces", R"({\rtf1 a\\b\{c\}})", u"a\\b{c}"},
      {"non-breaking space, optional and non-breaking hyphen", R"({\rtf1 a\~b\-c\_d})",
       u"a\u00A0bc\u2011d"},
      {"typographic characters",
       R"({\rtf1 \lquote a\rquote  \ldblquote b\rdblquote  \emdash\endash\bullet})",
       u"‘a’ “b” —–•"},
      {"tab, line, and the cells of a table row", R"({\rtf1 a\tab b\line c\par x\cell y\cell\row})",
       u"a\tb\r\nc\r\nx\ty\t"},
      {"one space delimits a control word, further spaces are text", R"({\rtf1\b  a\b0   b})",
       u" a  b"},
      {"digits and hyphen after a control word are its parameter", R"({\rtf1\fs-24 x\fs24-y})",
       u"x-y"},
      {"line ends in the source are not text", "{\\rtf1 a\r\nb\nc\rd\\par\r\ne}", u"abcd\r\ne"},
      {"a backslash before a line end is a paragraph", "{\\rtf1 a\\\r\nb}", u"a\r\nb"},
      {"a bare urtf header", "{urtf1 a}", u"a"},
      {"text after the document is not read", R"({\rtf1 a}b)", u"a"},
  });
}

// The last paragraph mark is the document's closing mark, which shows as nothing.
TEST(RtfReaderTest, FinalParagraphMarkAddsNoLineBreak) {
  // Two marks after the a leave one line break, as only the last is dropped.
  ExpectTexts({
      {"no paragraph mark", R"({\rtf1 a})", u"a"},
      {"one", R"({\rtf1 a\par})", u"a"},
      {"an empty paragraph after", R"({\rtf1 a\par\par})", u"a\r\n"},
      {"an empty document", R"({\rtf1\par})", u""},
  });
}

TEST(RtfReaderTest, UnicodeCharactersSkipTheirFallback) {
  ExpectTexts({
      {"one fallback character by default", R"({\rtf1 \u8364?x})", u"€x"},
      {"negative values count from 65536, a surrogate pair as two", R"({\rtf1 \u-10179?\u-8704?})",
       u"\U0001F600"},
      {"\\uc2 with hex fallbacks", R"({\rtf1\uc2 \u26085\'93\'fa!})", u"日!"},
      {"\\uc0: no fallback", R"({\rtf1\uc0 \u8364 x})", u"€x"},
      {"\\uc is scoped to its group", R"({\rtf1 {\uc2\u26085??}\u8364??})", u"日€?"},
      {"a control word counts as one fallback character", R"({\rtf1 \u8364\f1 x})", u"€x"},
      {"a brace ends the fallback", R"({\rtf1\uc3 {\u8364?}x})", u"€x"},
  });
}

TEST(RtfReaderTest, HexBytesInTheCodePageOfDocumentAndFont) {
  // Byte E8 is č under character set 238 and è under 0, so "čèč" shows the font ending with its
  // group and then being chosen again. In the \plain case the document starts in font 1, as \deff1
  // says, and returns to it. The expected а from byte E0 in page 1251 is Cyrillic, though it looks
  // like the Latin letter; keep that when editing.
  ExpectTexts({
      {"Windows-1252 by default", R"({\rtf1 \'e4\'80\'93})", u"ä€“"},
      {"\\ansicpg", R"({\rtf1\ansi\ansicpg1251 \'e0})", u"а"},
      {"an unsupported page counts as Windows-1252", R"({\rtf1\ansi\ansicpg932 \'e4})", u"ä"},
      {"font character sets, scoped to their group",
       R"({\rtf1{\fonttbl{\f0\fnil\fcharset0 A;}{\f1\fnil\fcharset238 B;}}{\f1\'e8}\'e8\f1\'e8})",
       u"čèč"},
      {"a font's \\cpg", R"({\rtf1{\fonttbl{\f1\fnil\cpg1253 X;}}\f1\'e1})", u"α"},
      {"\\plain returns to the default font",
       R"({\rtf1\deff1{\fonttbl{\f0\fnil\fcharset0 A;}{\f1\fnil\fcharset204 B;}}\'e0\f0\'e0\plain\'e0})",
       u"аàа"},
      {"literal bytes in the code page", "{\\rtf1\\ansicpg1251 caf\xe9}", u"cafй"},
      {"literal bytes as UTF-8 when the source is valid UTF-8", "{\\rtf1 caf\xc3\xa9 \xe6\x97\xa5}",
       u"café 日"},
      {"a hex digit after the two of \\'hh is text", R"({\rtf1 \'e4b})", u"äb"},
  });
}

TEST(RtfReaderTest, SkipsDestinationsWithoutVisibleText) {
  // The last entry becomes {\*\anything: the mark makes a reader skip a destination it does not
  // know.
  for (const std::string_view keyword : {"fonttbl",
                                         "colortbl",
                                         "stylesheet",
                                         "info",
                                         "pict",
                                         "object",
                                         "header",
                                         "headerl",
                                         "headerr",
                                         "headerf",
                                         "footer",
                                         "footerl",
                                         "footerr",
                                         "footerf",
                                         "listtable",
                                         "listoverridetable",
                                         "rsidtbl",
                                         "generator",
                                         "xmlnstbl",
                                         "themedata",
                                         "colorschememapping",
                                         "latentstyles",
                                         "datastore",
                                         "fldinst",
                                         "pntext",
                                         "listtext",
                                         "*\\anything"}) {
    SCOPED_TRACE(keyword);
    // The nested group must be skipped with its parent, and the b after both shows that reading
    // resumes at the right brace.
    const std::string rtf = "{\\rtf1 a{\\" + std::string(keyword) + " hidden{\\b nested}}b}";
    EXPECT_EQ(RtfToPlainText(rtf), u"ab");
  }
  // The three bytes after \bin3 are "}}{", taken as data, so the b still belongs to the picture
  // and the next brace closes it. Counted as braces, they would end the document before the c. A
  // \result group is shown even though the object around it is skipped.
  ExpectTexts({
      {"a field shows its result", R"({\rtf1 a{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}b})",
       u"alinkb"},
      {"an object shows only its result",
       R"({\rtf1 a{\object\objemb{\*\objclass P}{\*\objdata 0102}hidden{\result b}}c})", u"abc"},
      {"\\bin data may hold braces", R"({\rtf1 a{\pict\bin3 }}{b}c})", u"ac"},
      {"\\* marks a group only at its start", R"({\rtf1 a{\b\*b}c})", u"abc"},
  });
}

TEST(RtfReaderTest, MalformedSourceGivesTheTextReadSoFar) {
  ExpectTexts({
      {"empty", "", u""},
      {"not RTF at all", "plain", u"plain"},
      {"unclosed groups", R"({\rtf1 {{{a)", u"a"},
      {"stray closing braces", R"(}}a{b)", u"ab"},
      {"cut after a backslash", R"({\rtf1 a\)", u"a"},
      {"cut in a control word", R"({\rtf1 a\pa)", u"a"},
      {"cut in \\'hh", R"({\rtf1 a\'e)", u"a"},
      {"\\'h with one digit", R"({\rtf1 a\'ez})", u"az"},
      {"cut after \\u", R"({\rtf1 a\u-)", u"a-"},
      {"cut in a skipped destination", R"({\rtf1 a{\fonttbl{\f0)", u"a"},
      {"huge \\u", R"({\rtf1 \u99999999999999999999?x})", u"\uFFFDx"},
      {"huge \\uc skips to the group's end", R"({\rtf1 {\uc99999999999 \u8364 abc}d})", u"€d"},
      {"negative \\uc", R"({\rtf1\uc-3 \u8364?})", u"€?"},
      {"huge \\bin", R"({\rtf1 a\bin99999999999 bc})", u"a"},
      {"negative \\bin", R"({\rtf1 a\bin-5 bc})", u"abc"},
      {"huge \\ansicpg", R"({\rtf1\ansicpg99999999999 \'e4})", u"ä"},
  });
  // Half of these groups are never closed. A reader that called itself for each group could run
  // out of stack at this depth.
  const std::string deep = std::string(200'000, '{') + "a" + std::string(100'000, '}');
  EXPECT_EQ(RtfToPlainText(deep), u"a");
}

}  // namespace
}  // namespace textmantle
