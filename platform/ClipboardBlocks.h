#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/CodePage.h"

namespace textmantle {

// Texts in clipboard memory blocks. A block's text ends at its first zero, or at the end of
// the block when an application left the zero out; bytes beyond the zero are allocation slack.

// 8-bit text (CF_TEXT, rich-text source), bytes as they are.
std::string EightBitBlockText(std::span<const std::uint8_t> block);
// UTF-16LE text (CF_UNICODETEXT); an odd last byte is slack too.
std::u16string Utf16BlockText(std::span<const std::uint8_t> block);

// The blocks that hold a text, with their terminating zero.
std::vector<std::uint8_t> EightBitTextBlock(std::string_view text);
std::vector<std::uint8_t> Utf16TextBlock(std::u16string_view text);

// The conversions of a text of any size between its outside forms and a CF_UNICODETEXT block,
// straight from one to the other: no copy of the text on the way, and the result's size known
// before it is made, so no reallocation leaves a copy of the text behind.

// The block of a text whose every line break (CR LF, LF or CR) becomes CR LF: from UTF-8
// (Utf8ToUtf16), or from 8-bit bytes (FromEightBit of EightBitText.h).
std::vector<std::uint8_t> CrLfUtf16TextBlockOfUtf8(std::string_view utf8);
std::vector<std::uint8_t> CrLfUtf16TextBlockOfEightBit(std::string_view bytes,
                                                       const CodePage& legacy);

// The block's text in the program's 8-bit form (ToEightBit of EightBitText.h).
std::string EightBitFormOfUtf16Block(std::span<const std::uint8_t> block, const CodePage& legacy);

// The block's text in UTF-8 with every line break as LF, as Linux clients take it, written into
// a buffer of the size LfUtf8SizeOfUtf16Block gives.
std::size_t LfUtf8SizeOfUtf16Block(std::span<const std::uint8_t> block);
void WriteLfUtf8OfUtf16Block(std::span<const std::uint8_t> block, std::span<char> out);

}  // namespace textmantle
