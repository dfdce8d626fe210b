/*
 * Checks that LF, CR LF and lone CR all turn into the one line break asked for, CR LF or LF. Each
 * row runs through both functions, in UTF-16 and in bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/LineBreaks.h"

namespace textmantle {
namespace {

TEST(LineBreaksTest, EveryKindOfBreakBecomesTheOneAsked) {
  // CR and LF pair only in that order: "\n\r" is two breaks, and "\r\n\n" is one pair and a single
  // LF.
  const struct {
    const char* name;
    std::u16string text;
    std::u16string crLf;
    std::u16string lf;
  } cases[] = {
      {"none", u"one line", u"one line", u"one line"},
      {"empty", u"", u"", u""},
      {"LF", u"a\nb\n", u"a\r\nb\r\n", u"a\nb\n"},
      {"CR LF", u"a\r\nb", u"a\r\nb", u"a\nb"},
      {"lone CR", u"a\rb\r", u"a\r\nb\r\n", u"a\nb\n"},
      {"LF CR is two breaks", u"a\n\rb", u"a\r\n\r\nb", u"a\n\nb"},
      {"mixed, blank lines kept", u"\r\n\na\r\rb\r\n", u"\r\n\r\na\r\n\r\nb\r\n", u"\n\na\n\nb\n"},
      {"long lines", u"the first line of the text\r\nthe second one\nand the third\r",
       u"the first line of the text\r\nthe second one\r\nand the third\r\n",
       u"the first line of the text\nthe second one\nand the third\n"},
  };
  // Narrows each UTF-16 unit to one byte, which is right only while the rows stay ASCII.
  const auto bytes = [](const std::u16string& text) { return std::string(text.begin(), text.end()); };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(WithCrLfLineBreaks<char16_t>(row.text), row.crLf);
    EXPECT_EQ(WithLfLineBreaks<char16_t>(row.text), row.lf);
    // The 8-bit form, which goes a line at a time.
    EXPECT_EQ(WithCrLfLineBreaks<char>(bytes(row.text)), bytes(row.crLf));
    EXPECT_EQ(WithLfLineBreaks<char>(bytes(row.text)), bytes(row.lf));
  }
  // Bytes of UTF-8 text alike.
  EXPECT_EQ(WithLfLineBreaks<char>("Gr\xC3\xBC\xC3\x9F\r\ne\r"), "Gr\xC3\xBC\xC3\x9F\ne\n");
}

}  // namespace
}  // namespace textmantle
