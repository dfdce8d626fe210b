/*
 * Checks the UTF-8 validator, the decoder and the encoder, first each against known values and
 * then against each other. Fixed rows pin the edges of the valid ranges and the number of
 * replacement characters for a fault. Two exhaustive loops then cover the whole code point range
 * and short strings of boundary bytes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>

#include "HexString.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

using namespace std::string_literals;

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
  std::u16string text;  // what Utf8ToUtf16 gives
};

// Invalid input is decoded too, with one U+FFFD for the longest start of a sequence that could
// still have become valid. E2 82 cut short gives one, but E0 9F BF gives three, as 9F can't follow
// E0. In F0 9F C3 A9 the cut sequence gives one and the C3 A9 after it still decodes to é.
TEST(Utf8Test, ValidatesAndDecodesEdgeCases) {
  const Utf8Case cases[] = {
      {"empty", "", true, u""},
      {"ASCII with NUL", Hex("41 00 7F"), true, u"A\0\x7F"s},
      {"two bytes, lowest and highest", Hex("C2 80 DF BF"), true, u"\u0080\u07FF"},
      {"three bytes, lowest", Hex("E0 A0 80"), true, u"\u0800"},
      {"three bytes around the surrogates", Hex("ED 9F BF EE 80 80"), true, u"\uD7FF\uE000"},
      {"three bytes, highest", Hex("EF BF BF"), true, u"\uFFFF"},
      {"four-byte emoji", Hex("F0 9F 98 80"), true, u"\U0001F600"},
      {"four bytes, highest", Hex("F4 8F BF BF"), true, u"\U0010FFFF"},
      {"overlong NUL", Hex("C0 80"), false, u"\uFFFD\uFFFD"},
      {"overlong slash", Hex("C1 AF"), false, u"\uFFFD\uFFFD"},
      {"overlong three bytes", Hex("E0 9F BF"), false, u"\uFFFD\uFFFD\uFFFD"},
      {"overlong four bytes", Hex("F0 8F BF BF"), false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"high surrogate", Hex("ED A0 80"), false, u"\uFFFD\uFFFD\uFFFD"},
      {"low surrogate", Hex("ED BF BF"), false, u"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", Hex("F4 90 80 80"), false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte F5", Hex("F5 80 80 80"), false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lone continuation", Hex("41 80 42"), false, u"A\uFFFDB"},
      {"FF", Hex("FF"), false, u"\uFFFD"},
      {"two bytes cut", Hex("C3"), false, u"\uFFFD"},
      {"three bytes cut after two", Hex("E2 82"), false, u"\uFFFD"},
      {"four bytes cut after three", Hex("F0 9F 98"), false, u"\uFFFD"},
      {"cut before ASCII", Hex("E2 82 41"), false, u"\uFFFDA"},
      {"cut before a valid sequence", Hex("F0 9F C3 A9"), false, u"\uFFFD\u00E9"},
      // Long enough for ASCII taken eight bytes at a time.
      {"cut after a long ASCII run", "plain ASCII text" + Hex("E2 82"), false,
       u"plain ASCII text\uFFFD"},
      {"a fault among eight bytes", "ABC" + Hex("FF") + "EFGHIJKL", false, u"ABC\uFFFDEFGHIJKL"},
      {"long valid text", "plain ASCII, then " + Hex("C3 A9") + " and more ASCII", true,
       u"plain ASCII, then \u00E9 and more ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text);
  }
}

TEST(Utf8Test, EncodesEveryCodePointAndDecodesItBack) {
  std::u16string text;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Surrogates are not characters and have no UTF-8 form, so they can't round-trip.
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    if (c < 0x10000) {
      text.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, make D83D and its lower ten, 0x200,
      // make DE00.
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  const std::string bytes = Utf16ToUtf8(text);
  // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte code points.
  EXPECT_EQ(bytes.size(), 128u + 1920 * 2 + 61440 * 3 + 1048576 * 4);
  EXPECT_TRUE(IsValidUtf8(bytes));
  EXPECT_EQ(Utf8ToUtf16(bytes), text);
}

TEST(Utf8Test, EncodesKnownBytes) {
  EXPECT_EQ(Utf16ToUtf8(u"é€\U0001F600"), Hex("C3 A9 E2 82 AC F0 9F 98 80"));
}

TEST(Utf8Test, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string replacement = Hex("EF BF BD");
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800"), "a" + replacement);
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00z"), replacement + "z");
  EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), replacement + replacement);  // pair in wrong order
  // The first high surrogate has no partner and is replaced alone; it must not swallow the second,
  // which pairs with DE00.
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xD83D\xDE00"), replacement + Hex("F0 9F 98 80"));
}

// The validator, the decoder and the encoder must agree: a byte string is valid exactly when
// decoding and encoding it again gives it back. Tried on every string of up to four bytes
// drawn from the bytes at the edges of the ranges that matter.
TEST(Utf8Test, ValidExactlyWhenItRoundTrips) {
  // 8F/90 and 9F/A0 are here because the second byte's range changes there after E0, ED, F0 and
  // F4.
  constexpr std::array<unsigned char, 25> kEdges = {
      0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
      0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::size_t valid = 0;
  std::size_t count = 1;
  // count is 25 to the power of length, the number of strings of that length: 1, 25, 625, 15625
  // and 390625.
  for (std::size_t length = 0; length <= 4; ++length, count *= kEdges.size()) {
    for (std::size_t n = 0; n < count; ++n) {
      std::string bytes;
      // Reads n as a number in base 25, lowest digit first, each digit picking a byte: for length
      // 2, n = 26 has the digits 1 and 1 and gives 41 41.
      for (std::size_t i = 0, rest = n; i < length; ++i, rest /= kEdges.size()) {
        bytes.push_back(static_cast<char>(kEdges[rest % kEdges.size()]));
      }
      // An invalid string can't come back, since the encoder writes valid UTF-8 with EF BF BD in
      // place of the fault.
      const bool round_trips = Utf16ToUtf8(Utf8ToUtf16(bytes)) == bytes;
      if (IsValidUtf8(bytes) != round_trips) {
        FAIL() << testing::PrintToString(bytes)
               << (round_trips ? " round-trips" : " does not round-trip");
      }
      valid += round_trips ? 1 : 0;
    }
  }
  EXPECT_GT(valid, 1000u);  // the valid branch was exercised, not only the invalid one
}

}  // namespace
}  // namespace textmantle
