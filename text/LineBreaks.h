#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textmantle {

// Turns every line break of a text — CR LF, a lone LF, a lone CR — into one chosen form, for a
// text that comes in pieces (a CR at the end of a piece waits for the next). 8-bit texts and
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

// The position of the next CR or LF from `from` on, or the size of the text.
std::size_t FindLineBreak(std::string_view text, std::size_t from);

// The whole text at once.
std::string ConvertLineBreaks(std::string_view text, std::string_view lineBreak);

}  // namespace textmantle
