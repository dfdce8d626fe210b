#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace textmantle {

namespace detail {
struct CodePageLookup;
}

// One Windows single-byte code page: 874, 1250-1258, or one of the OEM pages 437, 737, 775,
// 850, 852, 855, 857, 860-866 and 869. Bytes 0x00-0x7F are ASCII in all of them.
//
// Every byte decodes to a character of its own, so Decode followed by Encode gives back any
// byte string: a byte the page leaves undefined becomes the C1 control of the same value
// (0x80-0x9F, as Windows does) or the private-use character U+F700 + byte.
class CodePage {
 public:
  // Throws std::invalid_argument when the number is not a supported page.
  explicit CodePage(unsigned number = 1252);

  unsigned Number() const { return number_; }
  static bool IsSupported(unsigned number);

  // The page's bytes for the text, or nullopt when a character has no byte in the page.
  std::optional<std::string> Encode(std::u16string_view text) const;
  std::u16string Decode(std::string_view bytes) const;

  // One character at a time, for conversions that write straight to where the text goes: the
  // byte of a character (ASCII is itself; 0 for a character the page lacks), the character of
  // a byte.
  unsigned char ByteOf(char16_t c) const;
  char16_t CharOf(unsigned char byte) const;

 private:
  unsigned number_;
  const detail::CodePageLookup* lookup_;
};

}  // namespace textmantle
