#include "app/RtfReader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "text/CodePage.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

constexpr unsigned kFallbackCodePage = 1252;
constexpr std::u16string_view kLineBreak = u"\r\n";

enum class Action {
  kCharacter,         // shows the keyword's character
  kBreak,             // ends a paragraph or a line
  kSkip,              // a destination without visible text
  kObject,            // an embedded object: only its \result is shown
  kResult,            // the shown form of an object
  kFontTable,         // font definitions, read for their code pages
  kFont,              // \fN: selects a font, or names the entry in the font table
  kDefaultFont,       // \deffN
  kFontCharset,       // \fcharsetN of a font-table entry
  kFontCodePage,      // \cpgN of a font-table entry
  kDocumentCodePage,  // \ansicpgN
  kPlain,             // back to the default font
  kUnicode,           // \uN, followed by fallback characters to skip
  kFallbackLength,    // \ucN: how many
};

struct Keyword {
  std::string_view name;
  Action action;
  char16_t character = 0;
};

// Sorted by name, for binary search. Keywords missing here change nothing in the text.
constexpr auto kKeywords = std::to_array<Keyword>({
    {"ansicpg", Action::kDocumentCodePage},
    {"bullet", Action::kCharacter, u'\u2022'},
    {"cell", Action::kCharacter, u'\t'},
    {"colorschememapping", Action::kSkip},
    {"colortbl", Action::kSkip},
    {"cpg", Action::kFontCodePage},
    {"datastore", Action::kSkip},
    {"deff", Action::kDefaultFont},
    {"emdash", Action::kCharacter, u'\u2014'},
    {"endash", Action::kCharacter, u'\u2013'},
    {"f", Action::kFont},
    {"fcharset", Action::kFontCharset},
    {"fldinst", Action::kSkip},
    {"fonttbl", Action::kFontTable},
    {"footer", Action::kSkip},
    {"footerf", Action::kSkip},
    {"footerl", Action::kSkip},
    {"footerr", Action::kSkip},
    {"footnote", Action::kSkip},
    {"generator", Action::kSkip},
    {"header", Action::kSkip},
    {"headerf", Action::kSkip},
    {"headerl", Action::kSkip},
    {"headerr", Action::kSkip},
    {"info", Action::kSkip},
    {"latentstyles", Action::kSkip},
    {"ldblquote", Action::kCharacter, u'\u201C'},
    {"line", Action::kBreak},
    {"listoverridetable", Action::kSkip},
    {"listtable", Action::kSkip},
    {"listtext", Action::kSkip},  // list numbers are formatting in a rich-text edit
    {"lquote", Action::kCharacter, u'\u2018'},
    {"object", Action::kObject},
    {"par", Action::kBreak},
    {"pict", Action::kSkip},
    {"plain", Action::kPlain},
    {"pntext", Action::kSkip},
    {"rdblquote", Action::kCharacter, u'\u201D'},
    {"result", Action::kResult},
    {"row", Action::kBreak},
    {"rquote", Action::kCharacter, u'\u2019'},
    {"rsidtbl", Action::kSkip},
    {"stylesheet", Action::kSkip},
    {"tab", Action::kCharacter, u'\t'},
    {"themedata", Action::kSkip},
    {"u", Action::kUnicode},
    {"uc", Action::kFallbackLength},
    {"xmlnstbl", Action::kSkip},
});
static_assert(std::ranges::is_sorted(kKeywords, {}, &Keyword::name));

struct CharsetCodePage {
  std::int32_t charset;
  unsigned codePage;
};

// The code pages of font character sets. The others read in the document's page: ANSI,
// default and symbol, and the double-byte sets that we have no table for.
constexpr CharsetCodePage kCharsetCodePages[] = {
    {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
    {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool OpensWithBareUrtf(std::string_view rtf) {
  if (rtf.size() < 5 || rtf[0] != '{') return false;
  return std::ranges::equal(rtf.substr(1, 4), std::string_view("urtf"), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
  });
}

// A \u parameter is a signed 16-bit number.
char16_t UnicodeUnit(std::int32_t parameter) {
  const std::int32_t unit = parameter < 0 ? parameter + 0x10000 : parameter;
  return unit >= 0 && unit <= 0xFFFF ? static_cast<char16_t>(unit) : u'\uFFFD';
}

enum class Destination { kText, kSkip, kFontTable, kObject };

// The state that a group inherits from its parent and loses at its end.
struct Group {
  Destination destination = Destination::kText;
  std::int32_t fallbackLength = 1;
  std::int32_t font = -1;  // -1: the default font
  bool fresh = true;       // nothing read in it yet, so \* marks it as optional
};

class Reader {
 public:
  explicit Reader(std::string_view rtf) : rtf_(rtf), utf8Literals_(IsValidUtf8(rtf)) {}

  std::u16string Read() && {
    if (OpensWithBareUrtf(rtf_)) {
      OpenGroup();
      pos_ = 1;
      ReadControlWord();
      Top().fresh = false;
    }
    while (pos_ < rtf_.size()) {
      switch (rtf_[pos_]) {
        case '{':
          ++pos_;
          pendingFallback_ = 0;  // braces end the fallback of a \u
          OpenGroup();
          break;
        case '}':
          ++pos_;
          pendingFallback_ = 0;
          if (CloseGroup()) return Finish();
          break;
        case '\\':
          ++pos_;
          ReadControl();
          Top().fresh = false;
          break;
        case '\r':
        case '\n':
          ++pos_;
          break;
        default:
          ReadLiteral();
          Top().fresh = false;
      }
    }
    return Finish();
  }

 private:
  Group& Top() { return groups_.back(); }

  void OpenGroup() {
    Group group = groups_.back();
    group.fresh = true;
    groups_.push_back(group);
  }

  // True when the document's outermost group has ended; whatever follows is not part of it.
  bool CloseGroup() {
    if (groups_.size() == 1) return false;  // a stray closing brace
    groups_.pop_back();
    return groups_.size() == 1;
  }

  std::u16string Finish() {
    if (text_.ends_with(kLineBreak)) text_.resize(text_.size() - kLineBreak.size());
    return std::move(text_);
  }

  // Each character, control word or control symbol after \uN is one of the fallback
  // characters that stand for it.
  bool SkipAsFallback() {
    if (pendingFallback_ == 0) return false;
    --pendingFallback_;
    return true;
  }

  void Emit(std::u16string_view text) {
    if (Top().destination == Destination::kText) text_ += text;
  }

  void Emit(char16_t c) { Emit(std::u16string_view(&c, 1)); }

  const CodePage& PageOf(std::int32_t font) const {
    const auto it = fontPages_.find(font < 0 ? defaultFont_ : font);
    return it == fontPages_.end() ? documentPage_ : it->second;
  }

  void ReadLiteral() {
    const char first = rtf_[pos_];
    std::size_t length = 1;
    while (utf8Literals_ && pos_ + length < rtf_.size() &&
           IsUtf8Continuation(rtf_[pos_ + length])) {
      ++length;
    }
    const std::string_view literal = rtf_.substr(pos_, length);
    pos_ += length;
    if (SkipAsFallback()) return;
    if (static_cast<unsigned char>(first) < 0x80) {
      Emit(static_cast<char16_t>(first));
    } else {
      Emit(utf8Literals_ ? Utf8ToUtf16(literal) : PageOf(Top().font).Decode(literal));
    }
  }

  void ReadControl() {
    if (pos_ == rtf_.size()) return;  // a backslash at the very end
    if (IsLetter(rtf_[pos_])) {
      ReadControlWord();
    } else {
      ReadControlSymbol();
    }
  }

  void ReadControlSymbol() {
    const char symbol = rtf_[pos_++];
    if (symbol == '\'') {
      ReadHexByte();
      return;
    }
    if (SkipAsFallback()) return;
    switch (symbol) {
      case '\\':
      case '{':
      case '}':
        Emit(static_cast<char16_t>(symbol));
        break;
      case '~':
        Emit(u'\u00A0');
        break;
      case '_':
        Emit(u'\u2011');
        break;
      case '*':
        if (Top().fresh) Top().destination = Destination::kSkip;
        break;
      case '\r':
      case '\n':
        Emit(kLineBreak);
        break;
      default:
        break;  // \- (optional hyphen) and the symbols of formulas and index entries
    }
  }

  void ReadHexByte() {
    int value = 0;
    int digits = 0;
    for (; digits < 2 && pos_ < rtf_.size() && HexValue(rtf_[pos_]) >= 0; ++digits) {
      value = value * 16 + HexValue(rtf_[pos_++]);
    }
    if (digits < 2 || SkipAsFallback()) return;
    const char byte = static_cast<char>(value);
    Emit(PageOf(Top().font).Decode(std::string_view(&byte, 1)));
  }

  void ReadControlWord() {
    const std::size_t start = pos_;
    while (pos_ < rtf_.size() && IsLetter(rtf_[pos_])) ++pos_;
    const std::string_view name = rtf_.substr(start, pos_ - start);
    const std::optional<std::int32_t> parameter = ReadParameter();
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') ++pos_;
    if (name == "bin") SkipBinary(parameter.value_or(0));
    if (SkipAsFallback() || Top().destination == Destination::kSkip) return;
    const auto keyword = std::ranges::lower_bound(kKeywords, name, {}, &Keyword::name);
    if (keyword != kKeywords.end() && keyword->name == name) Apply(*keyword, parameter);
  }

  // Saturates at the 32-bit limits, however many digits follow.
  std::optional<std::int32_t> ReadParameter() {
    bool negative = false;
    if (pos_ + 1 < rtf_.size() && rtf_[pos_] == '-' && IsDigit(rtf_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    if (pos_ == rtf_.size() || !IsDigit(rtf_[pos_])) return std::nullopt;
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; pos_ < rtf_.size() && IsDigit(rtf_[pos_]); ++pos_) {
      value = std::min(value * 10 + (rtf_[pos_] - '0'), kLimit);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
  }

  // Binary data may hold any byte, braces and backslashes included.
  void SkipBinary(std::int32_t length) {
    if (length > 0) pos_ += std::min(static_cast<std::size_t>(length), rtf_.size() - pos_);
  }

  void Apply(const Keyword& keyword, std::optional<std::int32_t> parameter) {
    Group& group = Top();
    switch (keyword.action) {
      case Action::kCharacter:
        Emit(keyword.character);
        break;
      case Action::kBreak:
        Emit(kLineBreak);
        break;
      case Action::kSkip:
        group.destination = Destination::kSkip;
        break;
      case Action::kObject:
        group.destination = Destination::kObject;
        break;
      case Action::kResult:
        if (group.destination == Destination::kObject) group.destination = Destination::kText;
        break;
      case Action::kFontTable:
        group.destination = Destination::kFontTable;
        break;
      case Action::kFont:
        if (!parameter) break;
        if (group.destination == Destination::kFontTable) {
          fontTableEntry_ = *parameter;
        } else {
          group.font = *parameter;
        }
        break;
      case Action::kDefaultFont:
        if (parameter) defaultFont_ = *parameter;
        break;
      case Action::kFontCharset: {
        const auto page =
            std::ranges::find(kCharsetCodePages, parameter.value_or(-1), &CharsetCodePage::charset);
        if (page != std::end(kCharsetCodePages)) SetEntryCodePage(page->codePage);
        break;
      }
      case Action::kFontCodePage:
        if (parameter && *parameter > 0) SetEntryCodePage(static_cast<unsigned>(*parameter));
        break;
      case Action::kDocumentCodePage:
        if (parameter) {
          const auto number = static_cast<unsigned>(*parameter);
          documentPage_ = CodePage(
              *parameter > 0 && CodePage::IsSupported(number) ? number : kFallbackCodePage);
        }
        break;
      case Action::kPlain:
        group.font = -1;
        break;
      case Action::kUnicode:
        if (!parameter) break;
        Emit(UnicodeUnit(*parameter));
        pendingFallback_ = group.fallbackLength;
        break;
      case Action::kFallbackLength:
        if (parameter) group.fallbackLength = std::max(*parameter, std::int32_t{0});
        break;
    }
  }

  void SetEntryCodePage(unsigned number) {
    if (Top().destination != Destination::kFontTable || !fontTableEntry_) return;
    if (CodePage::IsSupported(number)) {
      fontPages_.insert_or_assign(*fontTableEntry_, CodePage(number));
    }
  }

  std::string_view rtf_;
  std::size_t pos_ = 0;
  bool utf8Literals_;
  std::vector<Group> groups_{Group{}};  // the first one holds what stands outside any group
  std::int32_t pendingFallback_ = 0;
  std::u16string text_;

  CodePage documentPage_{kFallbackCodePage};
  std::int32_t defaultFont_ = -1;
  std::optional<std::int32_t> fontTableEntry_;
  std::map<std::int32_t, CodePage> fontPages_;  // fonts whose page is not the document's
};

}  // namespace

std::u16string RtfToPlainText(std::string_view rtf) {
  return Reader(rtf).Read();
}

}  // namespace textmantle
