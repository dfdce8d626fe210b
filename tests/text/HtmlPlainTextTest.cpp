/*
 * Checks the plain text taken from HTML against a table of markup and expected UTF-8. The rows
 * cover what browsers put on the clipboard, entities, white space, line-making elements, dropped
 * content and malformed markup. Each row is independent and goes through PlainTextOfHtml once.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/HtmlPlainText.h"

namespace textmantle {
namespace {

// A block end makes one CR LF however many blocks close together, and none at the end of the text,
// while each br adds its own: "three<br /><br>four" gets a blank line. Numbers that name no
// character, such as 0, a surrogate or one too large, each give U+FFFD.
TEST(HtmlPlainTextTest, ShowsWhatABrowserShowsAsPlainText) {
  // Some literals are split after a hex escape, because a following "b" or "e" would be read as
  // another digit of it.
  const struct {
    const char* name;
    std::string html;
    std::string text;
  } cases[] = {
      {"Chromium's copy", "<meta charset='utf-8'><span>Hello </span><b>bold</b>", "Hello bold"},
      {"Firefox's copy",
       "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><div>one "
       "<strong>two</strong></div><div>three</div>",
       "one two\r\nthree"},
      {"a CF_HTML part",
       "<html><body>\r\n<!--StartFragment--><i>x</i><!--EndFragment-->\r\n"
       "</body>\r\n</html>",
       "x"},
      {"entities", "a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
      {"character references", "&#65;&#x42;&#X43;&#252;&#x1F600;", "ABC\xC3\xBC\xF0\x9F\x98\x80"},
      {"no character", "&#0;&#xD800;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"nbsp", "a&nbsp;&nbsp;b",
       "a\xC2\xA0\xC2\xA0"
       "b"},
      {"unknown or unfinished entities stay", "&copy; &#xZZ; AT&T", "&copy; &#xZZ; AT&T"},
      {"white space collapses", "  one\r\n   two\t three  ", "one two three"},
      {"br", "one<br>two<BR/>three<br /><br>four", "one\r\ntwo\r\nthree\r\n\r\nfour"},
      {"block ends",
       "<h1>Title</h1><p>para</p><ul><li>a</li><li>b</li></ul><table><tr><td>c</td><td>d</td>"
       "</tr></table><H6>end</H6>",
       "Title\r\npara\r\na\r\nb\r\ncd\r\nend"},
      {"nested blocks end one line", "<div><p>a</p></div><div>b</div>", "a\r\nb"},
      {"script and style dropped",
       "<style>b { color: red }</style>x<SCRIPT type=\"a\">if (a < b) y();</Script>z", "xz"},
      {"comments dropped", "a<!-- <b>not</b> -->b", "ab"},
      {"quoted > in an attribute", "<a title=\"1 > 0\" href='x>y'>link</a>", "link"},
      {"a lone < is text", "1 < 2 <3", "1 < 2 <3"},
      {"doctype", "<!DOCTYPE html><html><body>x</body></html>", "x"},
      {"pre keeps its white space", "<pre>  a\r\n  b\nc</pre>d", "  a\r\n  b\r\nc\r\nd"},
      {"UTF-8 kept",
       "<b>Gr\xC3\xBC\xC3\x9F"
       "e</b>",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"empty", "", ""},
      {"unclosed tag", "a<b", "a"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(PlainTextOfHtml(row.html), row.text);
  }
}

}  // namespace
}  // namespace textmantle
