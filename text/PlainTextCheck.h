#pragma once

#include <string_view>

#include "text/CodePage.h"
#include "text/Utf8Validator.h"

namespace textmantle {

// Whether bytes are plainly not text: what a decryption with a wrong key gives, since nothing
// in the "[v]" envelope tells a wrong key. Such bytes hold a C0 control other than TAB, LF, CR
// and FF, or, when they are not valid UTF-8, a byte the legacy code page leaves undefined.
// Real texts, Windows-1252 and UTF-8 alike, hold neither.
class PlainTextCheck {
 public:
  explicit PlainTextCheck(const CodePage& legacy) : legacy_(legacy) {}
  // The bytes in pieces, in order.
  void Add(std::string_view bytes);
  bool LooksLikeText() const { return !control_ && (utf8_.Valid() || !undefinedByte_); }

 private:
  const CodePage& legacy_;
  Utf8Validator utf8_;
  bool control_ = false;
  bool undefinedByte_ = false;
};

bool LooksLikeText(std::string_view bytes, const CodePage& legacy);

}  // namespace textmantle
