// The piecewise forms of the text conversions give what the whole-text forms give, however
// the text is cut.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/CodePage.h"
#include "text/EightBitStream.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
#include "text/Utf.h"
#include "text/Utf8Validator.h"

namespace textmantle {
namespace {

// Cuts text into consecutive views of 0 to 7 bytes, so six bytes may come as 3, 0, 3. Empty pieces
// are deliberate input, and multi-byte characters may be split. The views point into the caller's
// text, which must outlive them.
std::vector<std::string_view> RandomPieces(std::mt19937& random, std::string_view text) {
  std::vector<std::string_view> pieces;
  while (!text.empty()) {
    const std::size_t n =
        std::min(text.size(), std::uniform_int_distribution<std::size_t>(0, 7)(random));
    pieces.push_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return pieces;
}

struct Row {
  const char* name;
  std::string bytes;
};

// Valid UTF-8 stands beside bytes that are not: a lone 0xE9, a cut sequence, an overlong form and
// an encoded surrogate. The last row is valid UTF-8 for U+F781, which 1252 cannot encode.
const Row kTexts[] = {
    {"Empty", ""},
    {"Ascii", "plain text, nothing else"},
    {"Windows1252AsUtf8", "Grüße, café – 50 €"},
    {"Windows1252Bytes", "caf\xE9 \x80"},
    {"Cyrillic", "Привет"},
    {"Emoji", "smile 🙂 now"},
    {"CutUtf8AtTheEnd", "caf\xC3"},
    {"Overlong", "\xC0\xAF"},
    {"Surrogate", "\xED\xA0\x80"},
    {"LegacyBytesThatReadAsUtf8", "\xC3\xA9 is é"},
    {"PrivateUse", "\xEF\x9E\x81"},
};

TEST(EightBitStream, ScanAndConverterGiveTheEightBitFormInAnyPieces) {
  const CodePage legacy(1252);
  // The fixed seed repeats the same cuts on each run, so a failure can be reproduced.
  std::mt19937 random(10);
  for (const Row& row : kTexts) {
    const std::string expected = ToEightBit(FromEightBit(row.bytes, legacy), legacy);
    for (int trial = 0; trial < 20; ++trial) {
      const auto pieces = RandomPieces(random, row.bytes);
      EightBitFormScan scan(legacy);
      for (const auto piece : pieces) scan.Add(piece);
      EXPECT_EQ(scan.EightBitSize(), expected.size()) << row.name;
      EXPECT_EQ(scan.InputIsUtf8(), IsValidUtf8(row.bytes)) << row.name;
      // The converter needs the scan's verdict on the whole input, so all pieces must be scanned
      // before the first is converted.
      EightBitFormConverter converter(legacy, scan.Transcodes());
      std::string converted;
      for (const auto piece : pieces) converter.Convert(piece, converted);
      EXPECT_EQ(converted, expected) << row.name;
    }
  }
}

TEST(EightBitStream, TextFromEightBitBytes) {
  const CodePage legacy(1252);
  for (const Row& row : kTexts) {
    std::string out;
    // The UTF-8 decision is made on the whole row beforehand and handed in, then the row is
    // converted in a single piece.
    Utf8FromEightBit(legacy, IsValidUtf8(row.bytes)).Convert(row.bytes, out);
    EXPECT_EQ(out, Utf16ToUtf8(FromEightBit(row.bytes, legacy))) << row.name;
  }
}

TEST(Utf8Validator, AgreesWithIsValidUtf8InAnyPieces) {
  std::mt19937 random(11);
  for (const Row& row : kTexts) {
    Utf8Validator validator;
    for (const auto piece : RandomPieces(random, row.bytes)) validator.Add(piece);
    EXPECT_EQ(validator.Valid(), IsValidUtf8(row.bytes)) << row.name;
  }
}

TEST(LineBreaks, EveryBreakBecomesTheChosenOneInAnyPieces) {
  struct Case {
    std::string in;
    std::string crlf;
    std::string lf;
  };
  const Case cases[] = {
      {"a\nb", "a\r\nb", "a\nb"},
      {"a\r\nb", "a\r\nb", "a\nb"},
      {"a\rb", "a\r\nb", "a\nb"},
      {"\r\r\n\n\r", "\r\n\r\n\r\n\r\n", "\n\n\n\n"},
      {"no break", "no break", "no break"},
      {"long line with a break\r\nat the end\r", "long line with a break\r\nat the end\r\n",
       "long line with a break\nat the end\n"},
  };
  std::mt19937 random(12);
  for (const Case& c : cases) {
    EXPECT_EQ(WithCrLfLineBreaks<char>(c.in), c.crlf);
    EXPECT_EQ(WithLfLineBreaks<char>(c.in), c.lf);
    for (int trial = 0; trial < 20; ++trial) {
      // Two converters see the same pieces: one writes the text, the other only counts how its
      // length would change.
      LineBreakConverter converter("\r\n"), counter("\r\n");
      std::string out, ignored;
      for (const auto piece : RandomPieces(random, c.in)) {
        converter.Convert(piece, out);
        counter.Count(piece);
      }
      // Only the end of input settles that a last \r has no \n after it, so Finish comes before
      // the results are compared.
      converter.Finish(out);
      counter.Finish(ignored);
      EXPECT_EQ(out, c.crlf);
      // Input size plus growth must equal the output size: "a\nb" has 3 characters and grows by 1
      // to 4.
      EXPECT_EQ(static_cast<std::int64_t>(c.in.size()) + counter.Growth(),
                static_cast<std::int64_t>(c.crlf.size()));
    }
  }
}

}  // namespace
}  // namespace textmantle
