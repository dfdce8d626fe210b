#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace textmantle {

// Clipboard text blocks end at their first zero, or at the end of the block when an
// application left the zero out; bytes beyond the zero are allocation slack.

// 8-bit text, bytes as they are.
std::string EightBitBlockText(std::span<const std::uint8_t> block);

// UTF-16LE text; an odd last byte is slack too.
std::u16string Utf16BlockText(std::span<const std::uint8_t> block);

}  // namespace textmantle
