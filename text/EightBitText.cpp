/*
 * Chooses between code page bytes and UTF-8 so that the reader, which tries UTF-8 first, gets the
 * same text back.
 */
#include "text/EightBitText.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "text/Utf.h"

namespace textmantle {
namespace {

bool HasHighByte(std::string_view bytes) {
  return std::ranges::any_of(bytes,
                             [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; });
}

}  // namespace

std::string ToEightBit(std::u16string_view text, const CodePage& legacy) {
  std::optional<std::string> bytes = legacy.Encode(text);
  // In page 1252, U+00C3 U+00A9 would become C3 A9 and read back as U+00E9, so it goes out as
  // UTF-8.
  if (bytes && !(HasHighByte(*bytes) && IsValidUtf8(*bytes))) {
    return std::move(*bytes);
  }
  return Utf16ToUtf8(text);
}

std::u16string FromEightBit(std::string_view bytes, const CodePage& legacy) {
  return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : legacy.Decode(bytes);
}

}  // namespace textmantle
