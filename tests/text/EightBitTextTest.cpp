/*
 * Checks that UTF-16 text converts to eight-bit text and back without loss. ToEightBit writes the
 * legacy page's bytes when the page holds the text and those bytes don't read as UTF-8, and writes
 * UTF-8 otherwise. FromEightBit takes valid UTF-8 as UTF-8 and other bytes as the legacy page, so
 * the writer's choice has to agree with the reader's. A fixed table pins both directions, and
 * seeded random texts look for a page where the two disagree.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "HexString.h"
#include "text/EightBitText.h"

namespace textmantle {
namespace {

struct Case {
  const char* name;
  unsigned page;
  std::u16string text;
  std::string bytes;  // ToEightBit's result, from which FromEightBit gives the text back
};

// The choice is made for the whole text: in "é Ж" the missing Ж turns é into C3 A9 as well, not
// E9. "Ã©" fits 1252 as C3 A9, but that would be read back as "é", so it goes out as UTF-8.
TEST(EightBitTextTest, ChoosesLegacyBytesOrUtf8) {
  const Case cases[] = {
      {"ASCII", 1252, u"Plain, 50%", "Plain, 50%"},
      {"Western in 1252", 1252, u"Grüße, café – 50 €",
       Hex("47 72 FC DF 65 2C 20 63 61 66 E9 20 96 20 35 30 20 80")},
      {"1252 bytes that read as UTF-8", 1252, u"Ã©", Hex("C3 83 C2 A9")},
      {"1252 bytes that read as UTF-8 after ASCII", 1252, u"xÂ¢y", Hex("78 C3 82 C2 A2 79")},
      {"1252 bytes that are invalid UTF-8", 1252, u"Ã(", Hex("C3 28")},
      {"Cyrillic not in 1252", 1252, u"Привет", Hex("D0 9F D1 80 D0 B8 D0 B2 D0 B5 D1 82")},
      {"Greek not in 1252", 1252, u"Καλημέρα",
       Hex("CE 9A CE B1 CE BB CE B7 CE BC CE AD CF 81 CE B1")},
      {"CJK", 1252, u"中文", Hex("E4 B8 AD E6 96 87")},
      {"emoji", 1252, u"ok 😀", Hex("6F 6B 20 F0 9F 98 80")},
      {"one character missing from the page", 1252, u"é Ж", Hex("C3 A9 20 D0 96")},
      {"Cyrillic in 1251", 1251, u"Привет", Hex("CF F0 E8 E2 E5 F2")},
      {"Greek in 1253", 1253, u"Καλημέρα", Hex("CA E1 EB E7 EC DD F1 E1")},
      {"Western not in 1251", 1251, u"café", Hex("63 61 66 C3 A9")},
      {"DOS box drawing in 437", 437, u"╔═╗", Hex("C9 CD BB")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CodePage legacy(c.page);
    EXPECT_EQ(ToEightBit(c.text, legacy), c.bytes);
    EXPECT_EQ(FromEightBit(c.bytes, legacy), c.text);
  }
}

TEST(EightBitTextTest, ReadsValidUtf8AsUtf8AndAnythingElseInTheLegacyPage) {
  const CodePage windows1252;
  EXPECT_EQ(FromEightBit(Hex("63 61 66 C3 A9"), windows1252), u"café");
  EXPECT_EQ(FromEightBit(Hex("63 61 66 E9"), windows1252), u"café");
  EXPECT_EQ(FromEightBit(Hex("63 61 66 E9"), CodePage(1251)), u"cafй");
  // ED A0 80 would be a surrogate in UTF-8, so the whole string falls back to the page, one
  // character for each byte.
  EXPECT_EQ(FromEightBit(Hex("ED A0 80 81"), windows1252), u"í\u00A0€\u0081");
  EXPECT_EQ(FromEightBit("", windows1252), u"");
}

TEST(EightBitTextTest, UnpairedSurrogateBecomesReplacementCharacter) {
  EXPECT_EQ(ToEightBit(u"a\xD800", CodePage()), Hex("61 EF BF BD"));
}

// Short random texts of the page's own characters, with now and then one from outside it,
// hit both forms and the bytes that happen to read as UTF-8; each must come back unchanged.
TEST(EightBitTextTest, EveryTextRoundTripsInEveryPage) {
  const std::u16string foreign[] = {u"Ж", u"中", u"\U0001F600", u"ω"};
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) {
    all_bytes.push_back(static_cast<char>(byte));
  }
  // The fixed seed makes a failing round come up again on the next run.
  std::mt19937 random(20240601);
  for (const unsigned number : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u,
                                437u, 850u, 864u, 866u, 869u}) {
    SCOPED_TRACE(number);
    const CodePage legacy(number);
    // Decoding the 256 byte values in order gives a string indexed by byte, which needs one UTF-16
    // unit for each byte.
    const std::u16string repertoire = legacy.Decode(all_bytes);
    for (int round = 0; round < 2000; ++round) {
      std::u16string text;
      const int length = std::uniform_int_distribution(0, 6)(random);
      for (int i = 0; i < length; ++i) {
        if (std::uniform_int_distribution(0, 19)(random) == 0) {
          text += foreign[std::uniform_int_distribution(0, 3)(random)];
        } else {
          // From 0x60 up, lead and continuation byte values are drawn often, so texts whose page
          // bytes form UTF-8 turn up by chance.
          text += repertoire[std::uniform_int_distribution(0x60, 0xFF)(random)];
        }
      }
      ASSERT_EQ(FromEightBit(ToEightBit(text, legacy), legacy), text)
          << testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace textmantle
