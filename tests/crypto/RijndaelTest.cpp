/*
 * Checks the AES block cipher against the FIPS-197 example blocks and, for other keys, against the
 * reference implementation. Each test keys a TRijndael with Initialize and then encrypts and
 * decrypts single blocks; the round count shows which AES size was chosen. Key sizes that are no
 * AES size are either padded up or rejected, and both sides of that line are covered. The
 * remaining tests follow the life of a key: replaced by another, lost through a failed Initialize,
 * or removed by Wipe, after which the cipher must refuse to work until it is keyed again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string_view>

#include "crypto/Rijndael.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::string_view kFipsPlain = "00112233445566778899aabbccddeeff";

// One row of the FIPS test: the key size picks the key, and the cipher text and round count are
// what it must give.
struct KnownAnswer {
  std::string_view name;
  std::uint32_t keyBits;
  std::string_view cipher;
  int rounds;
};

// gtest finds this by argument lookup and prints the name in place of the raw bytes of the struct.
void PrintTo(const KnownAnswer& vector, std::ostream* os) {
  *os << vector.name;
}

// FIPS-197 Appendix C: the key is 00 01 02 ... of the given length.
class RijndaelFipsTest : public ::testing::TestWithParam<KnownAnswer> {
 protected:
  // The bytes count up from 0, so the 128-bit key ends in 0f and the 256-bit key in 1f.
  static Bytes Key(std::uint32_t bits) {
    Bytes key(bits / 8);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    return key;
  }
};

TEST_P(RijndaelFipsTest, EncryptsAndDecryptsTheAppendixCBlock) {
  const KnownAnswer& vector = GetParam();
  TRijndael cipher;
  cipher.Initialize(Key(vector.keyBits), vector.keyBits);
  // AES has 6 rounds more than the key has 32-bit words: 128 / 32 + 6 = 10.
  EXPECT_EQ(cipher.RoundCount(), vector.rounds);

  const Bytes plain = HexBytes(kFipsPlain);
  Bytes out(16);
  cipher.EncryptBlock(plain, out);
  EXPECT_EQ(ToHex(out), vector.cipher);
  Bytes back(16);
  cipher.DecryptBlock(out, back);
  EXPECT_EQ(ToHex(back), kFipsPlain);
}

// Input and output are the same buffer, so the cipher must have read the whole block before it
// writes over it.
TEST_P(RijndaelFipsTest, WorksInPlace) {
  const KnownAnswer& vector = GetParam();
  TRijndael cipher;
  cipher.Initialize(Key(vector.keyBits), vector.keyBits);
  Bytes block = HexBytes(kFipsPlain);
  cipher.EncryptBlock(block, block);
  EXPECT_EQ(ToHex(block), vector.cipher);
  cipher.DecryptBlock(block, block);
  EXPECT_EQ(ToHex(block), kFipsPlain);
}

INSTANTIATE_TEST_SUITE_P(
    AppendixC, RijndaelFipsTest,
    ::testing::Values(KnownAnswer{"Aes128", 128, "69c4e0d86a7b0430d8cdb78070b4c55a", 10},
                      KnownAnswer{"Aes192", 192, "dda97ca4864cdfe06eaf70a0ec0d7191", 12},
                      KnownAnswer{"Aes256", 256, "8ea2b7ca516745bfeafc49904b496089", 14}),
    [](const auto& p) { return std::string(p.param.name); });

// A key size that is no AES size uses the first sizeBits / 8 bytes, padded with zero bytes to
// the next AES size. The key buffer is filled with random bytes well past the used ones, so a
// byte read beyond the size shows up as a mismatch.
struct OddKeySize {
  std::uint32_t sizeBits;
  // sizeBits / 8 rounded down: 132 bits use 16 bytes and 196 bits use 24.
  std::size_t usedBytes;
  // The smallest of 16, 24 and 32 that holds usedBytes.
  std::size_t aesBytes;
  int rounds;
};

void PrintTo(const OddKeySize& size, std::ostream* os) {
  *os << size.sizeBits << " bits";
}

class RijndaelKeySizeTest : public ::testing::TestWithParam<OddKeySize> {};

TEST_P(RijndaelKeySizeTest, EqualsAesWithTheZeroPaddedKey) {
  const OddKeySize& size = GetParam();
  // Seeding with the size gives every row its own keys, and the same ones on each run.
  std::mt19937 random(size.sizeBits);
  for (int trial = 0; trial < 4; ++trial) {
    const Bytes key = reference::RandomBytes(random, 32);
    Bytes padded(size.aesBytes, 0);
    // Only the used bytes go to the reference; the rest of its key stays zero.
    std::copy_n(key.begin(), size.usedBytes, padded.begin());
    const Bytes plain = reference::RandomBytes(random, 16);

    TRijndael cipher;
    cipher.Initialize(key, size.sizeBits);
    EXPECT_EQ(cipher.RoundCount(), size.rounds);
    Bytes out(16);
    cipher.EncryptBlock(plain, out);
    EXPECT_EQ(ToHex(out), ToHex(reference::AesBlock(padded, plain))) << "size " << size.sizeBits;
    Bytes back(16);
    cipher.DecryptBlock(out, back);
    EXPECT_EQ(back, plain);
  }
}

// The rows sit on both sides of each step: 132 bits still make a 16-byte key and 136 the first of
// 24 bytes; 196 still make 24 and 200 the first of 32.
INSTANTIATE_TEST_SUITE_P(Sizes, RijndaelKeySizeTest,
                         ::testing::Values(OddKeySize{4, 0, 16, 10}, OddKeySize{64, 8, 16, 10},
                                           OddKeySize{128, 16, 16, 10}, OddKeySize{132, 16, 16, 10},
                                           OddKeySize{136, 17, 24, 12}, OddKeySize{160, 20, 24, 12},
                                           OddKeySize{192, 24, 24, 12}, OddKeySize{196, 24, 24, 12},
                                           OddKeySize{200, 25, 32, 14},
                                           OddKeySize{256, 32, 32, 14}),
                         [](const auto& p) { return std::to_string(p.param.sizeBits); });

TEST(RijndaelTest, RejectsInvalidKeySizesAndStaysUninitialized) {
  // 64 bytes cover even the 512 bits asked for below, so a rejection is due to the size and not to
  // a short buffer.
  const Bytes key(64, 0x5A);
  // 1, 2, 130, 255 and 257 are no multiples of 4, and everything from 257 on exceeds the maximum
  // of 256. Multiples of 4 within the range, such as 132, are accepted in RijndaelKeySizeTest.
  for (const std::uint32_t bits : {0u, 1u, 2u, 130u, 255u, 257u, 260u, 264u, 512u}) {
    SCOPED_TRACE(bits);
    TRijndael fresh;
    EXPECT_THAT([&] { fresh.Initialize(key, bits); },
                ThrowsMessage<ECipher>(StrEq("Invalid key size")));
    EXPECT_FALSE(fresh.Initialized());

    // A failed re-key must not leave the previous key usable.
    TRijndael keyed;
    keyed.Initialize(key, 128);
    EXPECT_THAT([&] { keyed.Initialize(key, bits); },
                ThrowsMessage<ECipher>(StrEq("Invalid key size")));
    EXPECT_FALSE(keyed.Initialized());
    EXPECT_EQ(keyed.RoundCount(), 0);
    Bytes block(16);
    // Using a cipher without a key throws EBlockCipher, whereas the bad size itself was reported
    // as ECipher.
    EXPECT_THROW(keyed.EncryptBlock(block, block), EBlockCipher);
  }
}

TEST(RijndaelTest, RekeyingReplacesTheWholeSchedule) {
  std::mt19937 random(7);
  const Bytes key256 = reference::RandomBytes(random, 32);
  const Bytes key128 = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 16);

  TRijndael cipher;
  // The longer key goes first: its 14 rounds fill more of the schedule than the 10 that follow, so
  // leftovers would be there to be picked up by mistake.
  cipher.Initialize(key256, 256);
  cipher.Initialize(key128, 128);
  EXPECT_EQ(cipher.RoundCount(), 10);
  Bytes out(16);
  cipher.EncryptBlock(plain, out);
  EXPECT_EQ(out, reference::AesBlock(key128, plain));
  Bytes back(16);
  // Decryption has round keys of its own, so they need checking after the change of key as well.
  cipher.DecryptBlock(out, back);
  EXPECT_EQ(back, plain);
}

TEST(RijndaelTest, WipeForgetsTheKey) {
  TRijndael cipher;
  cipher.Initialize(Bytes(32, 0x77), 256);
  cipher.Wipe();

  EXPECT_FALSE(cipher.Initialized());
  EXPECT_EQ(cipher.RoundCount(), 0);
  // The schedules can still be read after Wipe, and every word of them must be zero, not just the
  // flag and the round count reset.
  for (const auto& row : cipher.EncKeys()) {
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](std::uint32_t w) { return w == 0; }));
  }
  for (const auto& row : cipher.DecKeys()) {
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](std::uint32_t w) { return w == 0; }));
  }
  Bytes block(16);
  EXPECT_THAT([&] { cipher.EncryptBlock(block, block); },
              ThrowsMessage<EBlockCipher>(StrEq("Cipher not initialized")));
  EXPECT_THAT([&] { cipher.DecryptBlock(block, block); },
              ThrowsMessage<EBlockCipher>(StrEq("Cipher not initialized")));

  // Keyed again, it behaves like a fresh instance.
  const Bytes key = HexBytes("000102030405060708090a0b0c0d0e0f");
  cipher.Initialize(key, 128);
  // The block is encrypted in place, so plain holds the cipher text afterwards.
  Bytes plain = HexBytes(kFipsPlain);
  cipher.EncryptBlock(plain, plain);
  EXPECT_EQ(ToHex(plain), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(RijndaelTest, ClassValuesAndSelfTest) {
  EXPECT_TRUE(TRijndael::RunSelfTest());
  EXPECT_EQ(TRijndael::ClassId(), 9);
  EXPECT_EQ(TRijndael::ClassAlgorithm(), "Rijndael");
  // Sizes are in bits: a block of 128 is the 16 bytes used throughout these tests.
  EXPECT_EQ(TRijndael::ClassMaxKeySize(), 256);
  EXPECT_EQ(TRijndael::ClassBlockSize(), 128);

  // The same values through the base classes, where the tray application sees them.
  TRijndael cipher;
  // No key has been set, so these values must be available before Initialize, as the last check
  // confirms.
  const TBlockCipher& base = cipher;
  EXPECT_EQ(base.Id(), 9);
  EXPECT_EQ(base.Algorithm(), "Rijndael");
  EXPECT_EQ(base.MaxKeySize(), 256);
  EXPECT_EQ(base.BlockSize(), 128);
  EXPECT_FALSE(base.Initialized());
}

}  // namespace
}  // namespace textmantle
