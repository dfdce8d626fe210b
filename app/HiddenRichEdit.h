#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePage.h"

namespace textmantle {

// What copying a selection puts on the clipboard.
struct RichEditClip {
  // The CF_UNICODETEXT block: paragraphs separated by CR LF.
  std::vector<std::uint8_t> textBlock;
  // RTF source, 8-bit; only for rich text. Plain text goes as plain text alone, so that the
  // application it is pasted into gives it the document's own font.
  std::optional<std::string> rtf;
};

// A rich-text edit that is never shown: the result of an action is set into it and copied
// from it, so the clipboard receives the result the way a rich-text edit writes it.
//
// Its content is a sequence of paragraphs ending in a closing paragraph mark that cannot be
// removed. Each paragraph mark counts as one character, the closing one included, and
// selecting all takes the closing mark in. The selection always starts at the beginning.
//
// The content may be the result of an action on a large text, and plaintext: it is held once,
// in 8-bit form, copied straight into the clipboard's block, and wiped when it goes.
class HiddenRichEdit {
 public:
  HiddenRichEdit() = default;
  ~HiddenRichEdit();
  HiddenRichEdit(const HiddenRichEdit&) = delete;
  HiddenRichEdit& operator=(const HiddenRichEdit&) = delete;

  // No text, no formatting, nothing selected.
  void Clear();

  // A text beginning with "{\rtf" or "{urtf", in any letter case, is rich-text source, kept
  // in its 8-bit form (ToEightBit in the system's code page); any other text is plain, each
  // CR LF, LF or CR ending a paragraph. Nothing is selected afterwards.
  void SetText(std::u16string_view text, const CodePage& systemCodePage);
  // The same for the text that 8-bit bytes hold (FromEightBit), without a UTF-16 copy.
  void SetEightBitText(std::string_view bytes, const CodePage& systemCodePage);

  // Paragraphs separated by CR LF, with no break after the last one.
  std::u16string Text() const;
  // Text() == text, without making the text of a large content.
  bool TextIs(std::u16string_view text) const;

  void SelectAll();
  std::ptrdiff_t SelectionLength() const { return selectionLength_; }
  // Clamped to the content, closing mark included.
  void SetSelectionLength(std::ptrdiff_t length);

  // The plain text has CR LF for each selected paragraph mark but none for the closing one.
  // Content loaded from rich-text source, selected whole (with or without the closing mark),
  // copies as that source too, so its formatting survives; anything else copies as plain text
  // only: the edit keeps formatting only as the whole source.
  RichEditClip CopySelection() const;

 private:
  std::ptrdiff_t Length() const { return length_; }

  // The text's bytes, read by FromEightBit, with a CR LF for each paragraph mark but the
  // closing one.
  std::string content_;
  std::optional<std::string> richSource_;
  CodePage codePage_;
  std::ptrdiff_t length_ = 1;  // characters, each paragraph mark one, the closing mark included
  std::ptrdiff_t selectionLength_ = 0;
};

}  // namespace textmantle
