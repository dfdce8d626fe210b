#pragma once

#include <string>
#include <string_view>

#include "text/CodePage.h"

namespace textmantle {

// The program's 8-bit form of a text: the legacy code page's bytes when every character has
// one there and those bytes cannot be mistaken for UTF-8 (they are not valid UTF-8 with a
// byte >= 0x80); otherwise UTF-8. ASCII text is the same either way.
std::string ToEightBit(std::u16string_view text, const CodePage& legacy);

// The inverse: UTF-8 when the bytes are valid UTF-8, otherwise the legacy code page.
std::u16string FromEightBit(std::string_view bytes, const CodePage& legacy);

}  // namespace textmantle
