/*
 * Tests Base64 with fixed examples, against a reference and by round trips. Encoding always pads
 * to groups of four, while decoding accepts any input, so its table fixes the exact bytes for
 * malformed text as well. The byte functions fill a buffer the caller has sized and return how
 * much they wrote; the text functions return their result.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crypto/Base64.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

struct EncodeCase {
  std::string_view hex;
  std::string_view encoded;
};

TEST(Base64Test, EncodesWithPadding) {
  for (const EncodeCase& c : {
           // The last two rows consist of four six-bit values of 63 and of 62, which reach the end
           // of the alphabet.
           EncodeCase{"", ""},
           EncodeCase{"4d", "TQ=="},
           EncodeCase{"4d 61", "TWE="},
           EncodeCase{"4d 61 6e", "TWFu"},
           EncodeCase{"66 6f 6f 62 61 72", "Zm9vYmFy"},  // RFC 4648 "foobar"
           EncodeCase{"00 00 00", "AAAA"},
           EncodeCase{"ff ff ff", "////"},
           EncodeCase{"fb ef be", "++++"},
       }) {
    const Bytes bytes = HexBytes(c.hex);
    EXPECT_EQ(Base64EncodeText(std::string(bytes.begin(), bytes.end())), c.encoded) << c.hex;
  }
}

struct DecodeCase {
  std::string_view encoded;
  std::string_view hex;
};

// Decoding never fails: characters outside the alphabet keep the previous group's value at
// their position, "=" ends no data, and characters that make no group of four are dropped.
TEST(Base64Test, DecodesWhateverItIsGiven) {
  // An "=" in a data position counts as set bits and does not repeat the previous group: "T===" is
  // 010011 followed by 11, which is 4F, and "TWFu====" ends in FF, not in another 4D.
  for (const DecodeCase& c : {
           DecodeCase{"", ""},
           DecodeCase{"TWFu", "4d 61 6e"},
           DecodeCase{"TWE=", "4d 61"},
           DecodeCase{"TQ==", "4d"},
           DecodeCase{"TWFuTW", "4d 61 6e"},
           DecodeCase{"TWF", ""},
           DecodeCase{"T===", "4f"},
           DecodeCase{"====", "ff"},
           DecodeCase{"TWE=TWFu", "4d 61 4d 61 6e"},
           DecodeCase{"TWFu!!!!", "4d 61 6e 4d 61 6e"},
           DecodeCase{"TWFu\n\n\n\n", "4d 61 6e 4d 61 6e"},
           DecodeCase{"TWFu====", "4d 61 6e ff"},
           DecodeCase{"Zm9vYmFy", "66 6f 6f 62 61 72"},
           DecodeCase{"////++++", "ff ff ff fb ef be"},
       }) {
    EXPECT_EQ(ToHex(Base64DecodeText(c.encoded)), ToHex(HexBytes(c.hex)))
        << '"' << c.encoded << '"';
  }
}

TEST(Base64Test, EncodeMatchesReferenceAndRoundTrips) {
  std::mt19937 random(41);
  // Covers the three possible remainders of a division by 3, and so each kind of padding, many
  // times over.
  for (std::size_t size = 0; size <= 300; ++size) {
    const Bytes data = reference::RandomBytes(random, size);
    std::string encoded(Base64EncodedSize(size), '\0');
    ASSERT_EQ(Base64EncodeBytes(data, encoded), encoded.size());
    EXPECT_EQ(encoded, reference::Base64(data)) << size << " bytes";

    // The length alone does not tell how much is padding, so this is an upper bound that the
    // returned count then cuts down.
    Bytes decoded(Base64MaxDecodedSize(encoded.size()));
    decoded.resize(Base64DecodeBytes(encoded, decoded));
    EXPECT_EQ(decoded, data) << size << " bytes";
  }
}

TEST(Base64Test, RoundTripsEveryByteValue) {
  std::string text;
  // From 128 on the values are negative where char is signed, which would upset an encoder that
  // shifts them without converting to unsigned first.
  for (int b = 255; b >= 0; --b) text.push_back(static_cast<char>(b));
  EXPECT_EQ(ToHex(Base64DecodeText(Base64EncodeText(text))), ToHex(text));
}

}  // namespace
}  // namespace textmantle
