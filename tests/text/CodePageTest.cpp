/*
 * Pins down how CodePage maps single bytes to UTF-16 and back. One list of supported pages drives
 * both the round trip over all 256 byte values and, where iconv is available, a byte-by-byte
 * comparison with its tables. Smaller tests fix known characters, the fallback for undefined
 * bytes, and the refusals of Encode and of the constructor.
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>

#include "HexString.h"
#include "text/CodePage.h"

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

namespace textmantle {
namespace {

constexpr std::array<unsigned, 25> kSupported = {
    874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 437, 737, 775,
    850, 852,  855,  857,  860,  861,  862,  863,  864,  865,  866, 869};

// Byte n sits at index n, which lets the round-trip test compare text[c] with c directly.
std::string AllBytes() {
  std::string bytes;
  for (int byte = 0; byte < 256; ++byte) {
    bytes.push_back(static_cast<char>(byte));
  }
  return bytes;
}

TEST(CodePageTest, DefaultsToWindows1252) {
  EXPECT_EQ(CodePage().Number(), 1252u);
}

TEST(CodePageTest, RefusesUnsupportedNumbers) {
  for (const unsigned number : {0u, 65001u, 932u, 1200u, 1259u, 28591u}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(CodePage::IsSupported(number));
    // Caught by hand because the message is checked as well as the type; the failure is recorded
    // only if the constructor returns.
    try {
      CodePage page(number);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "Code page " + std::to_string(number) +
                                  " is not a supported single-byte code page");
    }
  }
}

// Every byte decodes to a character of its own: ASCII below 0x80, and Encode gives the bytes
// back, so no byte string is ever lost through a code page.
TEST(CodePageTest, EveryByteStringRoundTripsInEveryPage) {
  const std::string bytes = AllBytes();
  for (const unsigned number : kSupported) {
    SCOPED_TRACE(number);
    ASSERT_TRUE(CodePage::IsSupported(number));
    const CodePage page(number);
    EXPECT_EQ(page.Number(), number);
    const std::u16string text = page.Decode(bytes);
    // Fatal, because the loop below indexes the text: a shorter result would be read past its end.
    ASSERT_EQ(text.size(), 256u);
    for (char16_t c = 0; c < 0x80; ++c) {
      EXPECT_EQ(text[c], c);
    }
    EXPECT_EQ(page.Encode(text), bytes);
  }
}

TEST(CodePageTest, DecodesKnownCharacters) {
  struct Case {
    unsigned page;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {1252, Hex("80 96 E9 FC"), u"€–éü"},
      {1251, Hex("C0 FF A8 88"), u"АяЁ€"},
      {1253, Hex("C1 F9 A2"), u"ΑωΆ"},
      {437, Hex("80 B0 E1 FE"), u"Ç░ß■"},
      {866, Hex("80 AF E0 F0"), u"АпрЁ"},
      {874, Hex("A1 80"), u"ก€"},
      {864, Hex("25"), u"%"},  // ASCII, though some tables give U+066A ARABIC PERCENT SIGN
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const CodePage page(c.page);
    EXPECT_EQ(page.Decode(c.bytes), c.text);
    EXPECT_EQ(page.Encode(c.text), c.bytes);
  }
}

// The fallback depends on the byte: in 1252, 0x81 stays U+0081, while in 874, 0xDB becomes 0xF700
// + 0xDB = U+F7DB.
TEST(CodePageTest, UndefinedBytesBecomeC1ControlsOrPrivateUse) {
  EXPECT_EQ(CodePage(1252).Decode(Hex("81 8D 8F 90 9D")), u"\u0081\u008D\u008F\u0090\u009D");
  EXPECT_EQ(CodePage(874).Decode(Hex("DB FF")), u"\uF7DB\uF7FF");
  EXPECT_EQ(CodePage(1253).Decode(Hex("AA")), u"\uF7AA");
}

TEST(CodePageTest, RefusesCharactersWithoutAByte) {
  const CodePage windows1252;
  EXPECT_EQ(windows1252.Encode(u"Жук"), std::nullopt);
  EXPECT_EQ(windows1252.Encode(u"a\u0080"), std::nullopt);  // 0x80 is the euro sign here
  EXPECT_EQ(windows1252.Encode(u"\uF781"), std::nullopt);   // 0x81 decodes to U+0081 instead
  EXPECT_EQ(windows1252.Encode(u"\U0001F600"), std::nullopt);
  EXPECT_EQ(windows1252.Encode(u"\xD800"), std::nullopt);
  EXPECT_EQ(CodePage(864).Encode(u"\u066A"), std::nullopt);
  // Empty text is a success with no bytes, distinct from the nullopt of a refusal.
  EXPECT_EQ(windows1252.Encode(u""), "");
}

#if __has_include(<iconv.h>)
// glibc's tables are an independent reference: every byte it defines must decode to the same
// character, and every byte it refuses must take our fallback.
TEST(CodePageTest, AgreesWithIconv) {
  for (const unsigned number : kSupported) {
    SCOPED_TRACE(number);
    // Naming the byte order keeps iconv from writing a byte order mark, which would upset the
    // two-byte check below.
    const iconv_t converter = iconv_open("UTF-16LE", ("CP" + std::to_string(number)).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      ADD_FAILURE() << "iconv does not know this code page";
      continue;
    }
    const CodePage page(number);
    for (int byte = 0x80; byte < 0x100; ++byte) {
      SCOPED_TRACE(byte);
      char in = static_cast<char>(byte);
      std::array<char, 8> out{};
      char* in_next = &in;
      char* out_next = out.data();
      std::size_t in_left = 1;
      std::size_t out_left = out.size();
      // Resets the converter, so that a character held back or a failure from the previous byte
      // cannot affect this one.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      // Zero means converted exactly; an error or an inexact conversion counts as undefined. The
      // flush runs only if the first call succeeded.
      const bool defined = iconv(converter, &in_next, &in_left, &out_next, &out_left) == 0 &&
                           // Flushes a character held back for composition (1255, 1258).
                           iconv(converter, nullptr, nullptr, &out_next, &out_left) == 0;
      const std::u16string ours = page.Decode(std::string(1, in));
      if (defined) {
        ASSERT_EQ(out_next - out.data(), 2);
        // The low byte comes first: E9 00 gives U+00E9. Without the casts to unsigned char, a
        // signed char 0xE9 would extend its sign into the high byte.
        EXPECT_EQ(ours, std::u16string(
                            1, static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                                     static_cast<unsigned char>(out[1]) << 8)));
      } else {
        // Bytes up to 0x9F keep their value as C1 controls; higher ones move to private use, so
        // 0xFF expects U+F7FF.
        EXPECT_EQ(ours,
                  std::u16string(1, static_cast<char16_t>(byte <= 0x9F ? byte : 0xF700 + byte)));
      }
    }
    iconv_close(converter);
  }
}
#endif

}  // namespace
}  // namespace textmantle
