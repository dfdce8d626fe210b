/*
 * Compares and folds names byte by byte, moving only A-Z, so bytes from 0x80 up must match
 * exactly.
 */
#include "text/AsciiCase.h"

#include <algorithm>

namespace textmantle {
namespace {

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // std::equal reads b as far as a is long, so the sizes are compared first.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string FoldedAsciiCase(std::string_view name) {
  std::string folded(name);
  std::ranges::transform(folded, folded.begin(), LowerAscii);
  return folded;
}

}  // namespace textmantle
