#pragma once

// Names of files and commands as users write them: a name with a space in quotation marks, so
// that it stays one word where the text is used as a command.

#include <string_view>

namespace textmantle {

// The text without one pair of quotation marks around all of it.
template <class Char>
constexpr std::basic_string_view<Char> WithoutEnclosingQuotes(std::basic_string_view<Char> text) {
  if (text.size() >= 2 && text.front() == Char('"') && text.back() == Char('"')) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

}  // namespace textmantle
