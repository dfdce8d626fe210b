/*
 * Seals texts under a key string and checks that they open again unchanged, and that altered, cut
 * or wrongly keyed envelopes do not. Seal works with the caller's ProtectedKeys, so salts carry
 * over between calls in one test, while Open starts with empty ones and has to derive the key from
 * what the envelope itself says. Decoded and Encoded convert between the envelope text and its raw
 * bytes, which lets tests read or change single header fields. Where the build has no libsodium,
 * the fixture skips its tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "crypto/Base64.h"
#include "crypto/ProtectedEnvelope.h"

namespace textmantle {
namespace {

// The least cost the format takes, so that the tests derive keys fast; the model tests cover
// the default cost.
constexpr Argon2Cost kFast{1, 13};
// Holds a letter outside ASCII, as UTF-8. The escape \xA4 ends only because g is no hex digit; a
// letter from a to f there would be read as part of it.
constexpr const char* kKey = "tr\xC3\xA4ger 7";

class ProtectedEnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProtectedEnvelopeAvailable()) GTEST_SKIP() << "this build has no libsodium";
  }
};

std::string Seal(std::string_view content, ProtectedKeys& keys, std::string_view key = kKey,
                 int lineLength = 60) {
  return SealToProtectedEnvelope(SealedType::kText, content, key, lineLength, keys, kFast);
}

// The content is replaced only on kOpened and otherwise keeps what the caller had in it.
ProtectedOpening Open(std::string_view envelope, std::string& content,
                      std::string_view key = kKey) {
  ProtectedKeys keys;
  SealedType type{};
  SecretString opened;
  const ProtectedOpening result = OpenProtectedEnvelope(envelope, key, keys, type, opened.value());
  if (result == ProtectedOpening::kOpened) {
    EXPECT_EQ(type, SealedType::kText);
    content.assign(opened.value());
  }
  return result;
}

// Expects the marker unbroken at the very start and only '\n' as line break, which is how Seal's
// output comes.
std::string Decoded(std::string_view envelope) {
  std::string core;
  for (const char c : envelope.substr(kProtectedMarker.size())) {
    if (c != '\n') core.push_back(c);
  }
  return Base64DecodeText(core);
}

std::string Encoded(std::string_view bytes) {
  return std::string(kProtectedMarker) + Base64EncodeText(bytes);
}

TEST_F(ProtectedEnvelopeTest, OpensExactlyWhatWasSealedWrappedLikeTheFirstEnvelope) {
  ProtectedKeys keys;
  for (const std::string& content :
       {std::string(), std::string("line one  \r\n\ttabbed\r\n\r\n"), std::string(3000, 'x')}) {
    const std::string envelope = Seal(content, keys, kKey, 20);
    ASSERT_TRUE(IsProtectedEnvelope(envelope));
    // Lines of 20 characters counted from the marker, none at the end, from 100 characters on.
    const std::size_t lines = envelope.size() < 100 ? 1 : (envelope.size() + 20) / 21;
    // A full line takes 21 characters with its break. 101 characters make 6 lines and, with 5
    // breaks, a size of 106: (106 + 20) / 21 = 6.
    EXPECT_EQ(std::count(envelope.begin(), envelope.end(), '\n') + 1, lines);
    EXPECT_NE(envelope.back(), '\n');
    // The old value shows, above all for the empty content, that opening really writes its result.
    std::string opened = "stale";
    ASSERT_EQ(Open(envelope, opened), ProtectedOpening::kOpened);
    EXPECT_EQ(opened, content);
  }
}

TEST_F(ProtectedEnvelopeTest, HeaderCarriesFormatCostAndTheRunsSaltForTheKeyString) {
  ProtectedKeys keys;
  const std::string first = Decoded(Seal("same text", keys));
  const std::string second = Decoded(Seal("same text", keys));
  // The 43 bytes are three header bytes, the 16-byte salt at 3 and the 24-byte nonce at 19; 9 is
  // the length of "same text".
  ASSERT_EQ(first.size(), 43u + 1 + 9 + 16);
  // The second and third byte are the cost from kFast: 1 pass and 0x0D = 13 for the memory.
  EXPECT_EQ(first.substr(0, 3), std::string("\x01\x01\x0D", 3));
  // One salt per key string and run, a fresh nonce each time: the envelopes differ.
  EXPECT_EQ(first.substr(3, 16), second.substr(3, 16));
  EXPECT_NE(first.substr(19, 24), second.substr(19, 24));
  EXPECT_NE(first, second);
  // Another key string, another salt; the same one again after it, another again.
  EXPECT_NE(Decoded(Seal("same text", keys, "other")).substr(3, 16), first.substr(3, 16));
  EXPECT_NE(Decoded(Seal("same text", keys)).substr(3, 16), first.substr(3, 16));
}

TEST_F(ProtectedEnvelopeTest, EveryChangedByteCutOrWrongKeyIsRefused) {
  ProtectedKeys keys;
  const std::string envelope = Seal("pay 100 to Bob", keys);
  const std::string bytes = Decoded(envelope);
  std::string content;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    // Flipping the lowest bit always changes the byte. In the cost it turns 1 pass into 0 and 13
    // into 12, both of which are refused as costs.
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_NE(Open(Encoded(changed), content), ProtectedOpening::kOpened) << "byte " << at;
  }
  // Size 0 leaves the marker alone.
  for (std::size_t size = 0; size < bytes.size(); size += 7) {
    EXPECT_EQ(Open(Encoded(bytes.substr(0, size)), content), ProtectedOpening::kRefused);
  }
  EXPECT_EQ(Open(envelope.substr(0, envelope.size() - 1), content), ProtectedOpening::kRefused);
  EXPECT_EQ(Open(envelope, content, "tr\xC3\xA4ger 8"), ProtectedOpening::kRefused);
  EXPECT_EQ(Open(envelope, content, ""), ProtectedOpening::kRefused);
}

TEST_F(ProtectedEnvelopeTest, AbsurdCostsAreRefusedUnread) {
  ProtectedKeys keys;
  const std::string bytes = Decoded(Seal("x", keys));
  std::string content;
  // The first four pairs put one number out of range and keep the other usable, so each limit is
  // met by itself.
  for (const auto& [passes, memoryLog2] : {std::pair{0, 13}, std::pair{17, 13}, std::pair{1, 12},
                                           std::pair{1, 31}, std::pair{255, 255}}) {
    std::string changed = bytes;
    changed[1] = static_cast<char>(passes);
    changed[2] = static_cast<char>(memoryLog2);
    EXPECT_EQ(Open(Encoded(changed), content), ProtectedOpening::kRefused);
  }
  // A bad cost from the caller throws, while one read from an envelope is only refused.
  EXPECT_THROW(SealToProtectedEnvelope(SealedType::kText, "x", kKey, 60, keys, Argon2Cost{0, 13}),
               std::invalid_argument);
}

TEST_F(ProtectedEnvelopeTest, ReadsThroughWhiteSpaceButNotThroughOtherCharacters) {
  ProtectedKeys keys;
  const std::string envelope = Seal(std::string(200, 'y'), keys);
  std::string rewrapped = "  ";
  // 200 characters seal to more than one line of 60, so there are breaks to replace.
  for (const char c : envelope) rewrapped += c == '\n' ? std::string("\r\n\t") : std::string(1, c);
  std::string content;
  EXPECT_EQ(Open(rewrapped + "\r\n", content), ProtectedOpening::kOpened);
  EXPECT_EQ(content, std::string(200, 'y'));
  EXPECT_EQ(Open("> " + envelope, content), ProtectedOpening::kRefused);
  EXPECT_FALSE(IsProtectedEnvelope("[v]2abc"));
  EXPECT_FALSE(IsProtectedEnvelope("[v2"));
  // White space is skipped even inside the marker, and nothing needs to follow it.
  EXPECT_TRUE(IsProtectedEnvelope("\r\n [v\n2]"));
}

}  // namespace
}  // namespace textmantle
