/*
 * Rewrites line breaks by jumping from one to the next and copying the stretch between them whole.
 * Writing and counting share one loop, so the measured growth matches the bytes written. A CR at
 * the end of a piece is held over, so pieces must come in order, with Finish last.
 */
#include "text/LineBreaks.h"

#include <cstring>

namespace textmantle {
// Eight bytes at a time, looking for any byte below 0x0E first.
std::size_t FindLineBreak(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    // 0x0A - 0x0E wraps to 0xFC, which sets the top bit; ~word rules out bytes from 0x80 up. A tab
    // or a borrow from a lower byte can also set it, so the loop below looks at each byte.
    if (((word - 0x0E0E0E0E0E0E0E0Eull) & ~word & 0x8080808080808080ull) == 0) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (text[j] == '\r' || text[j] == '\n') return j;
    }
  }
  for (; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') return i;
  }
  return text.size();
}

template <bool kWrite>
void LineBreakConverter::Run(std::string_view in, std::string* out) {
  std::size_t i = 0;
  const auto breakLength = static_cast<std::int64_t>(lineBreak_.size());
  // The held CR is written now; an LF at the start of this piece is its second half and is
  // skipped.
  if (pendingCr_ && !in.empty()) {
    pendingCr_ = false;
    if (kWrite) out->append(lineBreak_);
    if (in[0] == '\n') {
      growth_ += breakLength - 2;
      i = 1;
    } else {
      growth_ += breakLength - 1;
    }
  }
  while (i < in.size()) {
    const std::size_t at = FindLineBreak(in, i);
    if (kWrite) out->append(in.substr(i, at - i));
    if (at == in.size()) break;
    if (in[at] == '\n') {
      if (kWrite) out->append(lineBreak_);
      growth_ += breakLength - 1;
      i = at + 1;
    } else if (at + 1 == in.size()) {
      pendingCr_ = true;  // CR LF may be split between two pieces
      i = at + 1;
    } else {
      if (kWrite) out->append(lineBreak_);
      const bool pair = in[at + 1] == '\n';
      growth_ += breakLength - (pair ? 2 : 1);
      i = at + (pair ? 2 : 1);
    }
  }
}

void LineBreakConverter::Convert(std::string_view in, std::string& out) {
  Run<true>(in, &out);
}

void LineBreakConverter::Count(std::string_view in) {
  Run<false>(in, nullptr);
}

// Without this, a text ending in CR would lose its last break.
void LineBreakConverter::Finish(std::string& out) {
  if (!pendingCr_) return;
  pendingCr_ = false;
  out.append(lineBreak_);
  growth_ += static_cast<std::int64_t>(lineBreak_.size()) - 1;
}

std::string WithLineBreaks(std::string_view text, std::string_view lineBreak) {
  // Sized exactly first: the text may be large, and no reallocation may leave a copy of it.
  LineBreakConverter counter(lineBreak);
  counter.Count(text);
  std::string lastBreak;
  counter.Finish(lastBreak);
  std::string result;
  // Growth can be negative: 10 bytes with two CR LF turned into LF give -2, and the unsigned sum
  // wraps round to 8.
  result.reserve(text.size() + static_cast<std::size_t>(counter.Growth()));
  LineBreakConverter converter(lineBreak);
  converter.Convert(text, result);
  converter.Finish(result);
  return result;
}

}  // namespace textmantle
