#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace textmantle
