#pragma once

#include <algorithm>
#include <string_view>

#include "app/MainWindowLayout.h"

namespace textmantle {

// The line length a spin edit's text stands for: a decimal number brought into 20 to 1000;
// text that is not a number counts as 20.
inline int LineValueOfText(std::u16string_view text) {
  const auto notSpace = [](char16_t c) { return c != u' '; };
  const auto first = std::find_if(text.begin(), text.end(), notSpace);
  const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
  if (first >= last) return kMinLineLength;
  auto digit = first;
  const bool negative = *digit == u'-';
  if (negative || *digit == u'+') ++digit;
  if (digit == last) return kMinLineLength;
  long long value = 0;
  for (; digit != last; ++digit) {
    if (*digit < u'0' || *digit > u'9') return kMinLineLength;
    // Past the range the exact value no longer matters.
    value = std::min(value * 10 + (*digit - u'0'), static_cast<long long>(kMaxLineLength) + 1);
  }
  return std::clamp(static_cast<int>(negative ? -value : value), kMinLineLength, kMaxLineLength);
}

}  // namespace textmantle
