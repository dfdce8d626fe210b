#pragma once

// Line breaks at the edges of the program: inside, as on Windows, a text's line breaks are
// CR LF; Linux applications write and expect LF. A lone CR, LF or CR LF each count as one break.

#include <string>
#include <string_view>

namespace textmantle {

// Every line break as lineBreak.
template <class Char>
std::basic_string<Char> WithLineBreaks(std::basic_string_view<Char> text,
                                       std::basic_string_view<Char> lineBreak) {
  std::basic_string<Char> result;
  result.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Char('\r')) {
      if (i + 1 < text.size() && text[i + 1] == Char('\n')) ++i;
      result += lineBreak;
    } else if (text[i] == Char('\n')) {
      result += lineBreak;
    } else {
      result += text[i];
    }
  }
  return result;
}

template <class Char>
std::basic_string<Char> WithCrLfLineBreaks(std::basic_string_view<Char> text) {
  static constexpr Char kCrLf[] = {Char('\r'), Char('\n')};
  return WithLineBreaks(text, std::basic_string_view<Char>(kCrLf, 2));
}

template <class Char>
std::basic_string<Char> WithLfLineBreaks(std::basic_string_view<Char> text) {
  static constexpr Char kLf[] = {Char('\n')};
  return WithLineBreaks(text, std::basic_string_view<Char>(kLf, 1));
}

}  // namespace textmantle
