#pragma once

#include <string_view>

namespace textmantle {

// IsValidUtf8 (Utf.h) for bytes that come in pieces: strict UTF-8, and at the end no cut
// sequence. Also notes whether any byte was 0x80 or above.
class Utf8Validator {
 public:
  void Add(std::string_view bytes);
  // The bytes so far are valid UTF-8 and end on a whole character.
  bool Valid() const { return valid_ && need_ == 0; }
  // A byte broke the rules: no later byte can mend it.
  bool Failed() const { return !valid_; }
  bool HasHighByte() const { return highByte_; }

 private:
  bool valid_ = true;
  bool highByte_ = false;
  int need_ = 0;                            // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // range of the next continuation byte
};

// The length of the longest start of bytes that ends on a whole UTF-8 character, when the
// bytes are UTF-8: what a converter can take now, the rest waiting for the next piece.
std::size_t WholeUtf8Prefix(std::string_view bytes);

// The length of the start of bytes that is ASCII.
std::size_t AsciiPrefix(std::string_view bytes);

}  // namespace textmantle
