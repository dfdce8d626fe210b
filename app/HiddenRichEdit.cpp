#include "app/HiddenRichEdit.h"

#include <algorithm>
#include <utility>

#include "app/RtfReader.h"
#include "crypto/SecureWipe.h"
#include "platform/ClipboardBlocks.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// The first five characters are ASCII, the same in every 8-bit form.
bool IsRichTextSource(std::string_view text) {
  if (text.size() < 5 || text[0] != '{') return false;
  const std::string_view keyword = text.substr(1, 4);
  const auto sameIgnoringCase = [keyword](std::string_view lower) {
    return std::ranges::equal(keyword, lower, [](char a, char b) {
      return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b;
    });
  };
  return sameIgnoringCase("\\rtf") || sameIgnoringCase("urtf");
}

// The characters of the text that the bytes hold (FromEightBit), a CR LF counting as one.
std::ptrdiff_t CharacterCount(std::string_view bytes) {
  std::size_t units = bytes.size();
  if (IsValidUtf8(bytes)) {
    // A UTF-16 unit for each lead byte, two for a character beyond the first 65536.
    units = static_cast<std::size_t>(std::ranges::count_if(bytes, [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      return byte < 0x80 || byte >= 0xC0;
    }));
    units += static_cast<std::size_t>(
        std::ranges::count_if(bytes, [](char c) { return static_cast<unsigned char>(c) >= 0xF0; }));
  }
  std::size_t crLf = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') ++crLf;
  }
  return static_cast<std::ptrdiff_t>(units - crLf);
}

// Wiped and given back: clear() alone would keep the memory of a large text.
void Wipe(std::string& text) {
  SecureZero(text.data(), text.capacity());
  std::string().swap(text);
}

}  // namespace

HiddenRichEdit::~HiddenRichEdit() {
  Clear();
}

void HiddenRichEdit::Clear() {
  Wipe(content_);
  if (richSource_) Wipe(*richSource_);
  richSource_.reset();
  length_ = 1;
  selectionLength_ = 0;
}

void HiddenRichEdit::SetText(std::u16string_view text, const CodePage& systemCodePage) {
  const SecretString bytes(ToEightBit(text, systemCodePage));
  SetEightBitText(bytes.value(), systemCodePage);
}

void HiddenRichEdit::SetEightBitText(std::string_view bytes, const CodePage& systemCodePage) {
  std::string content;
  std::optional<std::string> source;
  if (IsRichTextSource(bytes)) {
    const SecretU16String text(FromEightBit(bytes, systemCodePage));
    source = ToEightBit(text.value(), systemCodePage);
    const SecretU16String plain(RtfToPlainText(*source));
    const SecretU16String paragraphs(WithCrLfLineBreaks<char16_t>(plain.value()));
    content = ToEightBit(paragraphs.value(), systemCodePage);
  } else {
    content = WithCrLfLineBreaks<char>(bytes);
  }
  Clear();
  content_ = std::move(content);
  richSource_ = std::move(source);
  codePage_ = systemCodePage;
  length_ = CharacterCount(content_) + 1;
}

std::u16string HiddenRichEdit::Text() const {
  return FromEightBit(content_, codePage_);
}

bool HiddenRichEdit::TextIs(std::u16string_view text) const {
  // Never fewer UTF-16 units than characters.
  return static_cast<std::size_t>(Length() - 1) <= text.size() && Text() == text;
}

void HiddenRichEdit::SelectAll() {
  selectionLength_ = Length();
}

void HiddenRichEdit::SetSelectionLength(std::ptrdiff_t length) {
  selectionLength_ = std::clamp<std::ptrdiff_t>(length, 0, Length());
}

RichEditClip HiddenRichEdit::CopySelection() const {
  // The closing mark adds nothing to the copy.
  if (selectionLength_ >= Length() - 1) {
    return RichEditClip{CrLfUtf16TextBlockOfEightBit(content_, codePage_), richSource_};
  }
  const SecretU16String text(Text());
  std::size_t end = 0;
  for (std::ptrdiff_t characters = 0; characters < selectionLength_; ++characters) {
    const bool crLf = text.value()[end] == u'\r' && end + 1 < text.value().size() &&
                      text.value()[end + 1] == u'\n';
    end += crLf ? 2 : 1;
  }
  return RichEditClip{Utf16TextBlock(std::u16string_view(text.value()).substr(0, end)),
                      std::nullopt};
}

}  // namespace textmantle
