#pragma once

// File names as the window's fields show them: a name with a space in quotation marks, so
// that it stays one word where the text is used as a command (text/EnclosingQuotes.h reads it
// back).

#include <string>

namespace textmantle {

inline std::u16string QuotedIfSpaced(const std::u16string& fileName) {
  return fileName.find(u' ') != std::u16string::npos ? u'"' + fileName + u'"' : fileName;
}

}  // namespace textmantle
