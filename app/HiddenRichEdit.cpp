#include "app/HiddenRichEdit.h"

#include <algorithm>
#include <utility>

#include "app/RtfReader.h"
#include "text/EightBitText.h"

namespace textmantle {
namespace {

constexpr char16_t kParagraphMark = u'\r';

bool IsRichTextSource(std::u16string_view text) {
  if (text.size() < 5 || text[0] != u'{') return false;
  const std::u16string_view keyword = text.substr(1, 4);
  const auto sameIgnoringCase = [keyword](std::u16string_view lower) {
    return std::ranges::equal(keyword, lower, [](char16_t a, char16_t b) {
      return (a >= u'A' && a <= u'Z' ? a - u'A' + u'a' : a) == b;
    });
  };
  return sameIgnoringCase(u"\\rtf") || sameIgnoringCase(u"urtf");
}

std::u16string WithParagraphMarks(std::u16string_view text) {
  std::u16string marked;
  marked.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    marked += text[i] == u'\n' ? kParagraphMark : text[i];
  }
  return marked;
}

std::u16string WithLineBreaks(std::u16string_view marked) {
  std::u16string text;
  text.reserve(marked.size());
  for (const char16_t c : marked) {
    if (c == kParagraphMark) {
      text += u"\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void HiddenRichEdit::Clear() {
  content_.clear();
  richSource_.reset();
  selectionLength_ = 0;
}

void HiddenRichEdit::SetText(std::u16string_view text, const CodePage& systemCodePage) {
  if (IsRichTextSource(text)) {
    std::string source = ToEightBit(text, systemCodePage);
    content_ = WithParagraphMarks(RtfToPlainText(source));
    richSource_ = std::move(source);
  } else {
    content_ = WithParagraphMarks(text);
    richSource_.reset();
  }
  selectionLength_ = 0;
}

std::u16string HiddenRichEdit::Text() const {
  return WithLineBreaks(content_);
}

void HiddenRichEdit::SelectAll() {
  selectionLength_ = Length();
}

void HiddenRichEdit::SetSelectionLength(std::ptrdiff_t length) {
  selectionLength_ = std::clamp<std::ptrdiff_t>(length, 0, Length());
}

RichEditClip HiddenRichEdit::CopySelection() const {
  // The closing mark adds nothing to the copy.
  const std::u16string_view selected = std::u16string_view(content_).substr(
      0, std::min(static_cast<std::size_t>(selectionLength_), content_.size()));
  std::optional<std::string> rtf;
  if (richSource_ && selected.size() == content_.size()) rtf = *richSource_;
  return RichEditClip{WithLineBreaks(selected), std::move(rtf)};
}

std::ptrdiff_t HiddenRichEdit::Length() const {
  return static_cast<std::ptrdiff_t>(content_.size()) + 1;
}

}  // namespace textmantle
