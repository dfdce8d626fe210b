#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ClipboardBlocks.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

using namespace std::string_literals;

const CodePage kWindows1252(1252);

// The conversions made straight between a text and its block give what converting step by
// step through the whole UTF-16 text gives.
struct Case {
  const char* name;
  std::u16string text;
};

const Case kTexts[] = {
    {"empty", u""},
    {"ASCII", u"plain text"},
    {"every line break", u"a\r\nb\nc\rd\n\re\r"},
    {"a CR at the end", u"line\r"},
    {"Windows-1252", u"café\r\nGrüße"},
    {"outside Windows-1252", u"Жук\nжук"},
    {"beyond the first 65536", u"\U0001F600 smile\n"},
    {"unpaired surrogates", u"a\xD800z\xDC00"s + u"\xD83D"s},
    {"Windows-1252 bytes that read as UTF-8", u"Ã©"},
    // Long enough for runs of plain ASCII taken eight bytes at a time.
    {"long lines", u"A line of plain ASCII text\r\nthen a tab\there\nand Grüße, Жук, \U0001F600 here\r"},
    {"a cut surrogate before plain ASCII", u"plain ASCII text \xD800 and more plain ASCII text"s},
    {"control characters", u"\x01\x02\x0B\x0C\x0E plain\x1F text between\x7F control characters"},
};

TEST(ClipboardBlocksTest, TextBlockFromUtf8WithCrLfLineBreaks) {
  for (const Case& c : kTexts) {
    SCOPED_TRACE(c.name);
    const std::string utf8 = Utf16ToUtf8(c.text);
    EXPECT_EQ(CrLfUtf16TextBlockOfUtf8(utf8),
              Utf16TextBlock(WithCrLfLineBreaks<char16_t>(Utf8ToUtf16(utf8))));
  }
  // Invalid UTF-8 reads as Utf8ToUtf16 reads it.
  const std::string invalid = "a\xC3\n\xFF\r";
  EXPECT_EQ(Utf16BlockText(CrLfUtf16TextBlockOfUtf8(invalid)), u"a\uFFFD\r\n\uFFFD\r\n");
}

TEST(ClipboardBlocksTest, TextBlockFromEightBitWithCrLfLineBreaks) {
  for (const Case& c : kTexts) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ToEightBit(c.text, kWindows1252);
    EXPECT_EQ(CrLfUtf16TextBlockOfEightBit(bytes, kWindows1252),
              Utf16TextBlock(WithCrLfLineBreaks<char16_t>(FromEightBit(bytes, kWindows1252))));
  }
}

TEST(ClipboardBlocksTest, EightBitFormOfBlock) {
  for (const Case& c : kTexts) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EightBitFormOfUtf16Block(Utf16TextBlock(c.text), kWindows1252),
              ToEightBit(c.text, kWindows1252));
  }
  // The text ends at the first zero; an odd last byte is slack.
  const std::vector<std::uint8_t> block = {'a', 0, 0xE9, 0, 0, 0, 'z', 0, 'x'};
  EXPECT_EQ(EightBitFormOfUtf16Block(block, kWindows1252), "a\xE9");
  EXPECT_EQ(EightBitFormOfUtf16Block(Utf16TextBlock(u"plain text\0after the zero"s), kWindows1252),
            "plain text");
}

TEST(ClipboardBlocksTest, Utf8WithLfLineBreaksOfBlock) {
  for (const Case& c : kTexts) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> block = Utf16TextBlock(c.text);
    std::string utf8(LfUtf8SizeOfUtf16Block(block), '\0');
    WriteLfUtf8OfUtf16Block(block, utf8);
    EXPECT_EQ(utf8, Utf16ToUtf8(WithLfLineBreaks<char16_t>(c.text)));
  }
}

}  // namespace
}  // namespace textmantle
