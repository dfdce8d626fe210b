/*
 * Checks the SHA-1 class against published digests and against the reference implementation. Every
 * message goes through the same order of calls: StartHash, any number of HashBytes or HashText
 * calls, then FinishHash, which writes the digest and ends the message. The tests vary the length
 * and the places where a message is cut, because a block is 64 bytes and whatever does not fill
 * one must be kept for the next call. The rest pins down what happens when that order is broken,
 * and that the class record creates a hash that behaves the same.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/Sha1.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Hashes all pieces as one message, so the result must not depend on where the cuts are. No pieces
// at all give the digest of the empty message.
std::string DigestOf(std::span<const std::vector<std::uint8_t>> pieces) {
  TSha1 hash;
  hash.StartHash();
  for (const auto& piece : pieces) hash.HashBytes(piece);
  Bytes digest(TSha1::kDigestBytes);
  hash.FinishHash(digest);
  return ToHex(digest);
}

// The same through HashText, in a single call.
std::string DigestOf(std::string_view text) {
  TSha1 hash;
  hash.StartHash();
  hash.HashText(text);
  Bytes digest(TSha1::kDigestBytes);
  hash.FinishHash(digest);
  return ToHex(digest);
}

struct Fips180Vector {
  std::string name;
  // Owns its text because the longest message is built at run time.
  std::string message;
  std::string_view digest;
};

// Keeps gtest from printing the message, which can be a million characters long.
void PrintTo(const Fips180Vector& vector, std::ostream* os) {
  *os << vector.name;
}

class Sha1FipsTest : public ::testing::TestWithParam<Fips180Vector> {};

TEST_P(Sha1FipsTest, MatchesThePublishedDigest) {
  EXPECT_EQ(DigestOf(GetParam().message), GetParam().digest);
}

// The lengths meet different paddings: 448 bits are 56 bytes, which need a second block, and a
// million bytes are exactly 15625 blocks, so the padding gets a block of its own.
INSTANTIATE_TEST_SUITE_P(
    Fips180, Sha1FipsTest,
    ::testing::Values(
        Fips180Vector{"Empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        Fips180Vector{"Abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        Fips180Vector{"Bits448", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                      "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        Fips180Vector{"Bits896",
                      "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnop"
                      "jklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
                      "a49b2446a02c645bf419f995b67091253a04a259"},
        Fips180Vector{"MillionA", std::string(1000000, 'a'),
                      "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}),
    [](const auto& p) { return p.param.name; });

// Every length across the padding boundaries: 55 bytes still fit the length in one block,
// 56 to 63 need a second one.
TEST(Sha1Test, EveryLengthUpToThreeBlocksMatchesReference) {
  std::mt19937 random(31);
  const Bytes message = reference::RandomBytes(random, 200);
  // The full length is included. The same step comes again one block later: 119 bytes still fit in
  // two blocks with their padding, 120 need a third.
  for (std::size_t size = 0; size <= message.size(); ++size) {
    const std::vector<Bytes> whole = {Bytes(message.begin(), message.begin() + size)};
    EXPECT_EQ(DigestOf(whole), ToHex(reference::Sha1(whole[0]))) << size << " bytes";
  }
}

TEST(Sha1Test, TwoPiecesAtEveryOffsetNearABlockBoundary) {
  std::mt19937 random(32);
  const Bytes message = reference::RandomBytes(random, 140);
  const std::string expected = ToHex(reference::Sha1(message));
  // The places where the buffered rest fills up or the padding changes, and both ends of the
  // message.
  for (const std::size_t center : {0, 55, 56, 63, 64, 65, 119, 120, 128, 140}) {
    // Tries two bytes to either side, kept within the message: 0 gives the splits 0 to 2, and 140
    // gives 138 to 140. The test for >= 2 prevents the unsigned subtraction from wrapping. Splits
    // at 0 and 140 make one piece empty.
    for (std::size_t split = center >= 2 ? center - 2 : 0;
         split <= std::min(center + 2, message.size()); ++split) {
      const std::vector<Bytes> pieces = {Bytes(message.begin(), message.begin() + split),
                                         Bytes(message.begin() + split, message.end())};
      EXPECT_EQ(DigestOf(pieces), expected) << "split at " << split;
    }
  }
}

TEST(Sha1Test, RandomPiecesIncludingEmptyOnesMatchReference) {
  std::mt19937 random(33);
  for (int trial = 0; trial < 100; ++trial) {
    const Bytes message =
        reference::RandomBytes(random, std::uniform_int_distribution<std::size_t>(0, 700)(random));
    std::vector<Bytes> pieces;
    // The step is in the body: an empty piece leaves at where it is, and the loop draws again.
    for (std::size_t at = 0; at < message.size();) {
      // Pieces of 0 bytes are as likely as any short piece.
      const std::size_t size =
          std::min(message.size() - at, std::uniform_int_distribution<std::size_t>(0, 130)(random));
      pieces.emplace_back(message.begin() + at, message.begin() + at + size);
      at += size;
    }
    // Ends each message with an empty piece, which for a message of 0 bytes is the only one.
    pieces.emplace_back();
    EXPECT_EQ(DigestOf(pieces), ToHex(reference::Sha1(message))) << message.size() << " bytes";
  }
}

TEST(Sha1Test, StartHashBeginsAFreshMessage) {
  TSha1 hash;
  hash.StartHash();
  // 75 bytes, so one block has already gone into the state and 11 bytes wait in the buffer;
  // StartHash has to drop both, and the length counted so far.
  hash.HashText("something that must be forgotten, longer than one block of sixty-four bytes");
  hash.StartHash();
  hash.HashText("abc");
  Bytes digest(TSha1::kDigestBytes);
  hash.FinishHash(digest);
  EXPECT_EQ(ToHex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");

  // And after FinishHash, the instance is as good as new.
  hash.StartHash();
  // Adds nothing, so the digest is that of the empty message.
  hash.HashText("");
  hash.FinishHash(digest);
  EXPECT_EQ(ToHex(digest), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1Test, NeedsStartHashBeforeUse) {
  const auto notInitialized = ThrowsMessage<EHash>(StrEq("Hash not initialized"));
  Bytes digest(TSha1::kDigestBytes);

  TSha1 fresh;
  EXPECT_FALSE(fresh.Initialized());
  EXPECT_THAT([&] { fresh.HashText("abc"); }, notInitialized);
  // Even an empty text is refused, so the state is checked whether or not there is anything to
  // hash.
  EXPECT_THAT([&] { fresh.HashText(""); }, notInitialized);
  EXPECT_THAT([&] { fresh.FinishHash(digest); }, notInitialized);

  TSha1 finished;
  finished.StartHash();
  finished.HashText("abc");
  finished.FinishHash(digest);
  EXPECT_FALSE(finished.Initialized());
  // The digest can be fetched once; asking again throws instead of repeating it or hashing an
  // empty message.
  EXPECT_THAT([&] { finished.FinishHash(digest); }, notInitialized);
  EXPECT_THAT([&] { finished.HashText("more"); }, notInitialized);

  TSha1 wiped;
  wiped.StartHash();
  // Wiping in the middle of a message leaves the instance as if never started.
  wiped.Wipe();
  EXPECT_THAT([&] { wiped.HashText("abc"); }, notInitialized);
}

TEST(Sha1Test, ClassValuesAndSelfTest) {
  EXPECT_TRUE(TSha1::RunSelfTest());
  EXPECT_EQ(TSha1::ClassId(), 2);
  EXPECT_EQ(TSha1::ClassAlgorithm(), "SHA1");
  // In bits, the same as the 20 bytes of kDigestBytes.
  EXPECT_EQ(TSha1::ClassHashSize(), 160);

  // The class record and an instance made from it agree.
  EXPECT_EQ(kSha1Class.ClassId(), 2);
  EXPECT_EQ(kSha1Class.ClassAlgorithm(), "SHA1");
  EXPECT_EQ(kSha1Class.ClassHashSize(), 160);
  EXPECT_TRUE(kSha1Class.RunSelfTest());
  // The caller owns the new hash and uses it through the base class; it still needs StartHash
  // before the first text.
  const std::unique_ptr<THash> hash = kSha1Class.Create();
  EXPECT_EQ(hash->Id(), 2);
  EXPECT_EQ(hash->Algorithm(), "SHA1");
  EXPECT_EQ(hash->HashSize(), 160);
  hash->StartHash();
  hash->HashText("abc");
  Bytes digest(TSha1::kDigestBytes);
  hash->FinishHash(digest);
  EXPECT_EQ(ToHex(digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
}  // namespace textmantle
