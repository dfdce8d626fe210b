#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool IsValidUtf8(std::string_view bytes);

// Each invalid sequence (the longest start of a valid one, or else a single byte) becomes
// one U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);

// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace textmantle
