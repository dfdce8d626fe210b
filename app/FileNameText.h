#pragma once

// File names as the window's fields show them: a name with a space in quotation marks, so
// that it stays one word where the text is used as a command (text/EnclosingQuotes.h reads it
// back).

#include <string>
#include <string_view>

namespace textmantle {

// A name whose last component has no extension gets extension (without its dot), as Windows'
// file dialogs do; not every dialog does it (Wine's does not).
inline std::u16string WithDefaultExtension(std::u16string name, std::u16string_view extension) {
  const std::size_t component = name.find_last_of(u"\\/");
  const std::size_t start = component == std::u16string::npos ? 0 : component + 1;
  if (!extension.empty() && start < name.size() && name.find(u'.', start) == std::u16string::npos) {
    name += u'.';
    name += extension;
  }
  return name;
}

inline std::u16string QuotedIfSpaced(const std::u16string& fileName) {
  return fileName.find(u' ') != std::u16string::npos ? u'"' + fileName + u'"' : fileName;
}

}  // namespace textmantle
