#pragma once

// UTF-16 as the Windows API takes it: wchar_t is 16 bits there, so the code units pass as
// they are.

#include <string>
#include <string_view>

namespace textmantle {

inline std::wstring WideOf(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

inline std::u16string Utf16Of(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace textmantle
