/*
 * Checks the rich-text writer first against exact output, for a whole document and then for single
 * escapes, and finally by sending random text through writer and reader. The exact cases fix the
 * form of the output, which a round trip alone would not notice. The round trip covers
 * combinations that nobody listed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "app/RtfReader.h"
#include "app/RtfWriter.h"

namespace textmantle {
namespace {

using namespace std::string_view_literals;

TEST(RtfWriterTest, WritesTheDocumentOfAWindowsRichTextEdit) {
  EXPECT_EQ(PlainTextToRtf(u"first line\r\nsecond line"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans "
            "Serif;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17\\lang1033 first line\\par\r\nsecond "
            "line\\par\r\n}");
}

TEST(RtfWriterTest, EscapesWhatRtfCannotHoldAsItIs) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::string_view body;  // from the last control word of the header on
  };
  const Case cases[] = {
      {"empty", u"", "\\lang1033\\par\r\n}"},
      {"backslash and braces", u"a\\b{c}", "\\lang1033 a\\\\b\\{c\\}\\par\r\n}"},
      {"a backslash needs no delimiter", u"\\x", "\\lang1033\\\\x\\par\r\n}"},
      {"a leading space keeps its delimiter", u" x", "\\lang1033  x\\par\r\n}"},
      {"tabs, a hyphen and digits after one", u"a\tb\t\t-1",
       "\\lang1033 a\\tab b\\tab\\tab -1\\par\r\n}"},
      {"each of LF, CR, CR LF ends a paragraph", u"x\ny\rz\r\n",
       "\\lang1033 x\\par\r\ny\\par\r\nz\\par\r\n\\par\r\n}"},
      {"Windows-1252 characters and controls as hex", u"ä€ÿ\u0081\u0001",
       "\\lang1033\\'e4\\'80\\'ff\\'81\\'01\\par\r\n}"},
      {"others as signed 16-bit \\u", u"ΩЖ\u0080\U0001F600",
       "\\lang1033\\u937?\\u1046?\\u128?\\u-10179?\\u-8704?\\par\r\n}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtf = PlainTextToRtf(c.text);
    // The search runs from the end and the header's last control word stays in, so the cases also
    // show whether a delimiting space follows it.
    EXPECT_EQ(rtf.substr(rtf.rfind("\\lang1033")), c.body);
  }
}

// Random texts of every kind of character, paragraphs separated by CR LF, come back unchanged.
TEST(RtfWriterTest, ReaderGivesTheTextBack) {
  // The sv suffix keeps the characters after U+0000. CR and LF are left out, because either one
  // alone would come back as CR LF.
  const std::u16string_view tricky = u"\\{}- \t09azAZ?;\u0000\u001F\u007F\u0080\u0081\u00A0€ÿ"sv;
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(20240607);
  const auto pick = [&random](int from, int to) {
    return std::uniform_int_distribution(from, to)(random);
  };
  for (int round = 0; round < 2000; ++round) {
    std::u16string text;
    for (int length = pick(0, 24); length > 0; --length) {
      switch (pick(0, 5)) {
        case 0:
          text += tricky[static_cast<std::size_t>(pick(0, static_cast<int>(tricky.size()) - 1))];
          break;
        case 1:
          text += u"\r\n";
          break;
        case 2:
          text += static_cast<char16_t>(pick(0x20, 0x7E));
          break;
        case 3:
          text += static_cast<char16_t>(pick(0x80, 0x24F));
          break;
        case 4:  // lone surrogates too: they are written unit by unit like any other
          text += static_cast<char16_t>(pick(0x250, 0xFFFF));
          break;
        default:
          text += static_cast<char16_t>(pick(0xD800, 0xDBFF));
          text += static_cast<char16_t>(pick(0xDC00, 0xDFFF));
      }
    }
    SCOPED_TRACE(PlainTextToRtf(text));
    ASSERT_EQ(RtfToPlainText(PlainTextToRtf(text)), text);
  }
}

}  // namespace
}  // namespace textmantle
