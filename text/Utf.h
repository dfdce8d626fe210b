#pragma once

#include <cstddef>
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

// The UTF-8 of UTF-16 units that come one at a time, as Utf16ToUtf8 makes it: for a conversion
// that writes the bytes straight to where they go. put is called with each byte.
class Utf8Encoder {
 public:
  template <class Put>
  void Add(char16_t unit, Put put) {
    if (high_ == 0 && unit < 0x80) {
      put(static_cast<char>(unit));
      return;
    }
    if (high_ != 0) {
      const char16_t high = high_;
      high_ = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        Encode(0x10000 + ((char32_t{high} - 0xD800) << 10) + (unit - 0xDC00u), put);
        return;
      }
      Encode(kReplacement, put);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      high_ = unit;
    } else {
      Encode(unit >= 0xDC00 && unit <= 0xDFFF ? kReplacement : char32_t{unit}, put);
    }
  }
  // The UTF-8 of one code point, put straight; a surrogate or a value beyond U+10FFFF is none,
  // and becomes U+FFFD.
  template <class Put>
  static void AddCodePoint(char32_t c, Put put) {
    Encode((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? kReplacement : c, put);
  }
  // After the last unit: an unpaired surrogate at the end.
  template <class Put>
  void Finish(Put put) {
    if (high_ != 0) Encode(kReplacement, put);
    high_ = 0;
  }

 private:
  static constexpr char32_t kReplacement = 0xFFFD;

  template <class Put>
  static void Encode(char32_t c, Put& put) {
    const auto byte = [&put](char32_t value) { put(static_cast<char>(value)); };
    if (c < 0x80) {
      byte(c);
    } else if (c < 0x800) {
      byte(0xC0 | (c >> 6));
      byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      byte(0xE0 | (c >> 12));
      byte(0x80 | ((c >> 6) & 0x3F));
      byte(0x80 | (c & 0x3F));
    } else {
      byte(0xF0 | (c >> 18));
      byte(0x80 | ((c >> 12) & 0x3F));
      byte(0x80 | ((c >> 6) & 0x3F));
      byte(0x80 | (c & 0x3F));
    }
  }

  char16_t high_ = 0;  // a high surrogate waiting for its low one
};

struct Utf8Sequence {
  char32_t codePoint;  // U+FFFD when the sequence is invalid
  std::size_t length;  // bytes taken, at least 1
  bool valid;
};

// The sequence that starts at pos, as Utf8ToUtf16 reads it.
Utf8Sequence DecodeUtf8(std::string_view bytes, std::size_t pos);

// Calls put with each UTF-16 unit of Utf8ToUtf16(bytes), for a conversion that writes them
// straight to where they go.
template <class Put>
void ForEachUtf16Unit(std::string_view bytes, Put put) {
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      put(static_cast<char16_t>(bytes[pos++]));
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8(bytes, pos);
    const char32_t c = sequence.codePoint;
    if (c < 0x10000) {
      put(static_cast<char16_t>(c));
    } else {
      put(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      put(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    pos += sequence.length;
  }
}

}  // namespace textmantle
