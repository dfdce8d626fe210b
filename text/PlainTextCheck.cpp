#include "text/PlainTextCheck.h"

namespace textmantle {

void PlainTextCheck::Add(std::string_view bytes) {
  utf8_.Add(bytes);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20) {
      control_ = control_ || (b != '\t' && b != '\n' && b != '\r' && b != '\f');
    } else if (b >= 0x80 && b < 0xA0) {
      // The code page's tables stand a C1 control in for a byte they leave undefined.
      const char16_t character = legacy_.CharOf(b);
      undefinedByte_ = undefinedByte_ || (character >= 0x80 && character < 0xA0);
    }
  }
}

bool LooksLikeText(std::string_view bytes, const CodePage& legacy) {
  PlainTextCheck check(legacy);
  check.Add(bytes);
  return check.LooksLikeText();
}

}  // namespace textmantle
