#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/CodePage.h"
#include "text/Utf8Validator.h"

namespace textmantle {

// The 8-bit form of bytes read from outside, ToEightBit(FromEightBit(bytes)) (EightBitText.h),
// for a text too large to hold: it needs one look at the whole text, so a first pass scans
// and a second converts, piece by piece.
//
// The 8-bit form is either the bytes unchanged (they are not UTF-8, or some character has no
// byte in the legacy code page, or its bytes would read as UTF-8) or the legacy code page's
// bytes of the UTF-8 text.
class EightBitFormScan {
 public:
  explicit EightBitFormScan(const CodePage& legacy) : legacy_(legacy) {}
  void Add(std::string_view bytes);
  // After the last piece: whether the 8-bit form differs from the bytes (UTF-8 to legacy).
  bool Transcodes() const;
  // After the last piece: whether the bytes are valid UTF-8.
  bool InputIsUtf8() const { return input_.Valid(); }
  // The size of the 8-bit form.
  std::uint64_t EightBitSize() const { return Transcodes() ? legacySize_ : size_; }

 private:
  const CodePage& legacy_;
  Utf8Validator input_;
  Utf8Validator legacyBytes_;
  bool representable_ = true;
  std::string pending_;  // the start of a character cut by the end of a piece
  std::uint64_t size_ = 0;
  std::uint64_t legacySize_ = 0;
};

class EightBitFormConverter {
 public:
  EightBitFormConverter(const CodePage& legacy, bool transcode)
      : legacy_(legacy), transcode_(transcode) {}
  // Appends the 8-bit form of the piece to out (a character cut at its end waits).
  void Convert(std::string_view bytes, std::string& out);

 private:
  const CodePage& legacy_;
  bool transcode_;
  std::string pending_;
};

// Text from 8-bit bytes, as UTF-8 (FromEightBit then UTF-8): the bytes when they are valid
// UTF-8 (which the caller has found in a first pass), else the legacy code page's characters.
class Utf8FromEightBit {
 public:
  Utf8FromEightBit(const CodePage& legacy, bool bytesAreUtf8)
      : legacy_(legacy), utf8_(bytesAreUtf8) {}
  void Convert(std::string_view bytes, std::string& out);

 private:
  const CodePage& legacy_;
  bool utf8_;
};

}  // namespace textmantle
