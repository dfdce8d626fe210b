#include "text/HtmlPlainText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "text/AsciiCase.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kLineBreak = "\r\n";

// Elements whose end starts a new line.
constexpr std::array kBlockEnds = {"p"sv,  "div"sv, "li"sv, "tr"sv, "h1"sv,
                                   "h2"sv, "h3"sv,  "h4"sv, "h5"sv, "h6"sv};

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}

// Case-insensitive search, for end tags written in any case.
std::size_t FindIgnoringAsciiCase(std::string_view text, std::string_view what, std::size_t from) {
  for (std::size_t i = from; i + what.size() <= text.size(); ++i) {
    if (EqualsIgnoringAsciiCase(text.substr(i, what.size()), what)) return i;
  }
  return std::string_view::npos;
}

// The end of the tag that begins at `<`: past its `>`, quoted attribute values skipped.
std::size_t TagEnd(std::string_view html, std::size_t start) {
  char quote = 0;
  for (std::size_t i = start + 1; i < html.size(); ++i) {
    if (quote != 0) {
      if (html[i] == quote) quote = 0;
    } else if (html[i] == '"' || html[i] == '\'') {
      quote = html[i];
    } else if (html[i] == '>') {
      return i + 1;
    }
  }
  return html.size();
}

void AppendCodePoint(char32_t codePoint, std::string& out) {
  // HTML takes a reference to NUL for one to U+FFFD too.
  Utf8Encoder::AddCodePoint(codePoint == 0 ? char32_t{0xFFFD} : codePoint,
                            [&out](char byte) { out += byte; });
}

// The character of the entity at `&`, appended; the entity's length, or 0 when it is none
// of those decoded.
std::size_t DecodeEntity(std::string_view html, std::size_t start, std::string& out) {
  const std::size_t end = html.find(';', start);
  if (end == std::string_view::npos || end - start > 32) return 0;
  const std::string_view name = html.substr(start + 1, end - start - 1);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed = {{
      {"amp", "&"},
      {"lt", "<"},
      {"gt", ">"},
      {"quot", "\""},
      {"apos", "'"},
      {"nbsp", "\xC2\xA0"},
  }};
  for (const auto& [entity, text] : kNamed) {
    if (name == entity) {
      out += text;
      return end - start + 1;
    }
  }
  if (name.size() < 2 || name[0] != '#') return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  std::uint32_t value = 0;
  const auto [next, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
  if (next != digits.data() + digits.size()) return 0;
  // Too large for any character: as one that is not one.
  if (error == std::errc::result_out_of_range) value = 0xFFFD;
  AppendCodePoint(value, out);
  return end - start + 1;
}

class PlainTextWriter {
 public:
  explicit PlainTextWriter(std::size_t capacity) { text_.reserve(capacity); }
  void Text(char c, bool preformatted) {
    if (!preformatted && IsHtmlSpace(c)) {
      pendingSpace_ = true;
      return;
    }
    if (preformatted && (c == '\r' || c == '\n')) {
      // CR LF, a lone CR and a lone LF each one break.
      if (c == '\n' && lastWasCr_) {
        lastWasCr_ = false;
        return;
      }
      lastWasCr_ = c == '\r';
      Break();
      return;
    }
    lastWasCr_ = false;
    Flush();
    text_ += c;
  }
  void Characters(std::string_view decoded) {
    Flush();
    text_ += decoded;
  }
  // A space before a break, or at the start of a line, is not shown.
  void Break() {
    pendingSpace_ = false;
    pendingBreaks_ += 1;
  }
  // Ends of nested blocks (</p></div>) end one line, not one each.
  void EndBlock() {
    pendingSpace_ = false;
    if (pendingBreaks_ == 0 && !text_.empty() && !text_.ends_with(kLineBreak)) pendingBreaks_ = 1;
  }
  std::string Finish() { return std::move(text_); }

 private:
  void Flush() {
    for (; pendingBreaks_ > 0; --pendingBreaks_) {
      if (!text_.empty()) text_ += kLineBreak;
    }
    if (pendingSpace_ && !text_.empty() && !text_.ends_with(kLineBreak)) text_ += ' ';
    pendingSpace_ = false;
  }

  std::string text_;
  int pendingBreaks_ = 0;
  bool pendingSpace_ = false;
  bool lastWasCr_ = false;
};

}  // namespace

std::string PlainTextOfHtml(std::string_view html) {
  // The text is plaintext, and no reallocation may leave a copy of it behind: it is never
  // longer than the source but for the lone CR and LF of <pre> that become CR LF.
  const auto breaks =
      std::count_if(html.begin(), html.end(), [](char c) { return c == '\r' || c == '\n'; });
  PlainTextWriter writer(html.size() + static_cast<std::size_t>(breaks));
  int preformatted = 0;
  std::size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '&') {
      std::string decoded;
      if (const std::size_t length = DecodeEntity(html, i, decoded)) {
        writer.Characters(decoded);
        i += length;
        continue;
      }
      writer.Text(c, preformatted > 0);
      ++i;
      continue;
    }
    if (c != '<') {
      writer.Text(c, preformatted > 0);
      ++i;
      continue;
    }
    if (html.substr(i).starts_with("<!--")) {
      const std::size_t end = html.find("-->", i + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t nameEnd = i + (closing ? 2 : 1);
    const std::size_t nameStart = nameEnd;
    // A tag's name begins with a letter.
    if (nameEnd < html.size() && IsLetter(html[nameEnd])) {
      while (nameEnd < html.size() && IsNameChar(html[nameEnd])) ++nameEnd;
    }
    const std::string name = FoldedAsciiCase(html.substr(nameStart, nameEnd - nameStart));
    // A `<` that opens no tag (`a < b`, `<!DOCTYPE>` aside) is text.
    if (name.empty() &&
        !(nameStart < html.size() && (html[nameStart] == '!' || html[nameStart] == '?'))) {
      writer.Text(c, preformatted > 0);
      ++i;
      continue;
    }
    i = TagEnd(html, i);
    if (!closing && (name == "script" || name == "style")) {
      const std::size_t end = FindIgnoringAsciiCase(html, "</" + name, i);
      i = end == std::string_view::npos ? html.size() : TagEnd(html, end);
      continue;
    }
    if (name == "br") {
      writer.Break();
    } else if (name == "pre") {
      preformatted = closing ? std::max(preformatted - 1, 0) : preformatted + 1;
      writer.EndBlock();
    } else if (closing) {
      for (const std::string_view block : kBlockEnds) {
        if (name == block) writer.EndBlock();
      }
    }
  }
  return writer.Finish();
}

}  // namespace textmantle
