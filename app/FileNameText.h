#pragma once

// File names as the window's fields show them: a name with a space in quotation marks, so
// that it stays one word where the text is used as a command.

#include <string>

namespace textmantle {

// The name without its enclosing quotation marks.
inline std::u16string Unquoted(std::u16string text) {
  if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

inline std::u16string QuotedIfSpaced(const std::u16string& fileName) {
  return fileName.find(u' ') != std::u16string::npos ? u'"' + fileName + u'"' : fileName;
}

}  // namespace textmantle
