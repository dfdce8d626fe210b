/*
 * Checks both directions of the Windows HTML clipboard format, a text header of byte offsets
 * followed by markup. HtmlOfHtmlFormat cuts the HTML out of a block or gives nullopt, and
 * HtmlFormatOf puts a header before HTML. Offsets count from the start of the block, header
 * included, and an end offset is one past the last byte.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clipboard/HtmlClipboardFormat.h"

namespace textmantle {
namespace {

// As a browser on Windows copies "<span>Hello </span><b>bold</b>"; offsets counted by hand.
constexpr std::string_view kHeader =
    "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000207\r\n"
    "StartFragment:0000000141\r\nEndFragment:0000000171\r\n";
// The header is 105 bytes long. The fragment begins 36 bytes into the markup, at 141, and its 30
// bytes end at 171.
constexpr std::string_view kHtml =
    "<html>\r\n<body>\r\n<!--StartFragment--><span>Hello </span><b>bold</b><!--EndFragment-->"
    "\r\n</body>\r\n</html>";

// An offset of -1 means no HTML part, and the fragment is taken instead. Ranges that run backwards
// or past the block give nullopt, not a shortened text. The header ends at the first line that is
// no field, so names inside the markup do not count.
TEST(HtmlClipboardFormatTest, ReadsTheHtmlPartTheHeaderGives) {
  const std::string block = std::string(kHeader) + std::string(kHtml);
  const struct {
    const char* name;
    std::string block;
    std::optional<std::string> html;
  } cases[] = {
      {"HTML part", block, std::string(kHtml)},
      {"slack after EndHTML", block + "\r\n\r\n", std::string(kHtml)},
      {"no HTML part: the fragment",
       "Version:1.0\r\nStartHTML:-1\r\nEndHTML:-1\r\nStartFragment:0000000089\r\n"
       "EndFragment:0000000097\r\n<b>x</b>",
       "<b>x</b>"},
      {"fields in another order, LF lines, short numbers",
       "Version:0.9\nStartFragment:80\nEndFragment:88\nStartHTML:80\nEndHTML:88\n"
       "SourceURL:x\n<b>x</b>",
       "<b>x</b>"},
      {"EndHTML past the block", "Version:0.9\r\nStartHTML:39\r\nEndHTML:99\r\n<b>x</b>",
       std::nullopt},
      {"start after end", "Version:0.9\r\nStartHTML:40\r\nEndHTML:30\r\n<b>x</b>", std::nullopt},
      {"a field only in the markup", "Version:0.9\r\n<p>\nStartHTML:0\nEndHTML:3</p>",
       std::nullopt},
      {"no header", "<b>x</b>", std::nullopt},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(HtmlOfHtmlFormat(row.block), row.html);
  }
}

TEST(HtmlClipboardFormatTest, WritesAHeaderWhoseOffsetsFindTheHtmlAndItsFragment) {
  // An HTML part from Windows keeps its fragment; one from Linux is all fragment.
  EXPECT_EQ(HtmlFormatOf(kHtml), std::string(kHeader) + std::string(kHtml));
  // Without fragment comments both ranges are the same. The text is 36 bytes, with the last letter
  // counting as two, so both end at 105 + 36 = 141.
  const std::string fromLinux = "<meta charset='utf-8'><b>fett</b> \xC3\xA4";
  const std::string block = HtmlFormatOf(fromLinux);
  EXPECT_EQ(block,
            "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000141\r\n"
            "StartFragment:0000000105\r\nEndFragment:0000000141\r\n" +
                fromLinux);
  EXPECT_EQ(HtmlOfHtmlFormat(block), fromLinux);
}

}  // namespace
}  // namespace textmantle
