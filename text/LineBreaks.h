#pragma once

// Line breaks at the edges of the program: inside, as on Windows, a text's line breaks are
// CR LF; Linux applications write and expect LF. A lone CR, LF or CR LF each count as one break.

#include <cstdint>
#include <string>
#include <string_view>

namespace textmantle {

// The position of the next CR or LF from `from` on, or the size of the text.
std::size_t FindLineBreak(std::string_view text, std::size_t from);

// Every line break as lineBreak.
template <class Char>
std::basic_string<Char> WithLineBreaks(std::basic_string_view<Char> text,
                                       std::basic_string_view<Char> lineBreak) {
  // Sized exactly first: the text may be large, and no reallocation may leave a copy of it.
  std::size_t size = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == Char('\r') && i + 1 < text.size() && text[i + 1] == Char('\n')) {
      size = size - 2 + lineBreak.size();
      ++i;
    } else if (text[i] == Char('\r') || text[i] == Char('\n')) {
      size = size - 1 + lineBreak.size();
    }
  }
  std::basic_string<Char> result;
  result.reserve(size);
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

// The same for 8-bit texts and UTF-8, whole lines at a time: the text may be large.
std::string WithLineBreaks(std::string_view text, std::string_view lineBreak);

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

// WithLineBreaks for a text that comes in pieces: every line break — CR LF, a lone LF, a lone
// CR — in one chosen form (a CR at the end of a piece waits for the next). 8-bit texts and
// UTF-8 alike: CR and LF are never part of another character there.
class LineBreakConverter {
 public:
  explicit LineBreakConverter(std::string_view lineBreak) : lineBreak_(lineBreak) {}
  // Appends the converted piece to out.
  void Convert(std::string_view in, std::string& out);
  // After the last piece.
  void Finish(std::string& out);
  // Only counts: how many bytes longer the converted text is than the input so far.
  void Count(std::string_view in);
  std::int64_t Growth() const { return growth_; }

 private:
  template <bool kWrite>
  void Run(std::string_view in, std::string* out);

  std::string lineBreak_;
  bool pendingCr_ = false;
  std::int64_t growth_ = 0;
};

}  // namespace textmantle
