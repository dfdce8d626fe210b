#include "text/Utf.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textmantle {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

// Decodes the sequence at `pos` by the table of well-formed byte sequences of the Unicode
// Standard (3.9). The lead byte narrows the range of the second byte, which is what rules
// out overlong forms, surrogates and code points above U+10FFFF.
Utf8Sequence DecodeUtf8(std::string_view bytes, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  const std::uint8_t lead = byte(pos);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0Fu;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07u;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {kReplacement, 1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (pos + i >= bytes.size() || byte(pos + i) < low || byte(pos + i) > high) {
      return {kReplacement, i, false};
    }
    codePoint = (codePoint << 6) | (byte(pos + i) & 0x3Fu);
    low = 0x80;
    high = 0xBF;
  }
  return {codePoint, length, true};
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    // Eight bytes at a time while they are ASCII: most texts are, and are large ones.
    std::uint64_t word;
    if (pos + 8 <= bytes.size() &&
        (std::memcpy(&word, bytes.data() + pos, 8), (word & 0x8080808080808080ull) == 0)) {
      pos += 8;
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8(bytes, pos);
    if (!sequence.valid) {
      return false;
    }
    pos += sequence.length;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
  // Never more units than bytes: reserving that up front means no reallocation leaves a
  // stray copy of the text in freed memory.
  std::u16string text;
  text.reserve(bytes.size());
  ForEachUtf16Unit(bytes, [&text](char16_t unit) { text.push_back(unit); });
  return text;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  // Sized exactly first, for the same reason as above.
  std::size_t size = 0;
  Utf8Encoder counter;
  const auto count = [&size](char) { ++size; };
  for (const char16_t unit : text) counter.Add(unit, count);
  counter.Finish(count);
  std::string bytes;
  bytes.reserve(size);
  Utf8Encoder encoder;
  const auto put = [&bytes](char byte) { bytes.push_back(byte); };
  for (const char16_t unit : text) encoder.Add(unit, put);
  encoder.Finish(put);
  return bytes;
}

}  // namespace textmantle
