/*
 * Tests the chaining modes of a 128-bit block cipher, run with TRijndael, against a reference
 * implementation. The parameterized tests hold the five modes to common rules, and the single
 * tests after them cover what is particular: short tails, the counter, the shift register and the
 * initial vector. What links one call to the next is the chaining vector: Initialize sets it, a
 * mode call moves it on, Restart takes it back to the initial vector. Decrypting with the object
 * that encrypted therefore needs a Restart in between. Generators have fixed seeds, so a failure
 * can be repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "crypto/Rijndael.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

using reference::AesMode;
using reference::Direction;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Runs a mode by its own entry point, so the dispatch of EncryptBuffer is tested separately.
void RunMode(TBlockCipher128& cipher, TCipherMode mode, Direction direction,
             std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  const bool encrypt = direction == Direction::kEncrypt;
  // A mode missing from this list would leave the output as it was, so a new one needs its case
  // here.
  switch (mode) {
    case TCipherMode::cmCBC:
      return encrypt ? cipher.CbcEncrypt(in, out) : cipher.CbcDecrypt(in, out);
    case TCipherMode::cmCFB8bit:
      return encrypt ? cipher.Cfb8Encrypt(in, out) : cipher.Cfb8Decrypt(in, out);
    case TCipherMode::cmCFBblock:
      return encrypt ? cipher.CfbBlockEncrypt(in, out) : cipher.CfbBlockDecrypt(in, out);
    case TCipherMode::cmOFB:
      return encrypt ? cipher.OfbEncrypt(in, out) : cipher.OfbDecrypt(in, out);
    case TCipherMode::cmCTR:
      return encrypt ? cipher.CtrEncrypt(in, out) : cipher.CtrDecrypt(in, out);
  }
}

// Output is as long as input, since no mode pads. The cipher is not restarted, so a second Apply
// on the same object continues where the first ended.
Bytes Apply(TBlockCipher128& cipher, TCipherMode mode, Direction direction,
            std::span<const std::uint8_t> in) {
  Bytes out(in.size());
  RunMode(cipher, mode, direction, in, out);
  return out;
}

// Reads the vector from which the next call will start. The buffer must be one block of 16 bytes,
// and the cipher needs a key.
Bytes ChainVector(TBlockCipher128& cipher) {
  Bytes block(16);
  cipher.GetChainVector(block);
  return block;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A matcher for callables: it runs the lambda it is given and wants an EBlockCipher with exactly
// this text. That is why the checks wrap their calls in lambdas.
const auto kNotInitialized = ThrowsMessage<EBlockCipher>(StrEq("Cipher not initialized"));
constexpr Direction kDirections[] = {Direction::kEncrypt, Direction::kDecrypt};
constexpr std::uint32_t kKeyBits[] = {128, 192, 256};

struct ModeCase {
  std::string_view name;
  TCipherMode mode;
  // The same mode under the reference's name; a block is 128 bits, so cmCFBblock pairs with
  // kCfb128.
  AesMode reference;
  // CBC agrees with the reference only on whole blocks; the others on any length.
  bool wholeBlocksOnly;
};

void PrintTo(const ModeCase& mode, std::ostream* os) {
  *os << mode.name;
}

class BlockCipherModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  // GoogleTest builds a new fixture for each test, so the sequence starts afresh and does not
  // depend on which tests ran before.
  std::mt19937 random_{20240601};

  // Both ends of the distributions are included. With maxBlocks 12 the result is a multiple of 16
  // up to 192 for CBC, and anything up to 207 for the other modes.
  std::size_t RandomLength(std::size_t maxBlocks) {
    const std::size_t blocks = std::uniform_int_distribution<std::size_t>(0, maxBlocks)(random_);
    if (GetParam().wholeBlocksOnly) return 16 * blocks;
    return 16 * blocks + std::uniform_int_distribution<std::size_t>(0, 15)(random_);
  }
};

TEST_P(BlockCipherModeTest, MatchesReferenceInBothDirections) {
  const ModeCase& mode = GetParam();
  for (const std::uint32_t bits : kKeyBits) {
    for (int trial = 0; trial < 25; ++trial) {
      const Bytes key = reference::RandomBytes(random_, bits / 8);
      const Bytes iv = reference::RandomBytes(random_, 16);
      const Bytes data = reference::RandomBytes(random_, RandomLength(12));
      SCOPED_TRACE(testing::Message() << bits << "-bit key, " << data.size() << " bytes");
      for (const Direction direction : kDirections) {
        // A new cipher for each direction, so that both start from iv. Random bytes serve as
        // ciphertext too, because without padding any input can be decrypted.
        TRijndael cipher;
        cipher.Initialize(key, bits, iv);
        EXPECT_EQ(ToHex(Apply(cipher, mode.mode, direction, data)),
                  ToHex(reference::Aes(mode.reference, direction, key, iv, data)));
      }
    }
  }
}

// Sizes run from nothing to three blocks and a tail of two bytes. CBC takes part with tails as
// well: the reference can't confirm them, but decryption must still undo them.
TEST_P(BlockCipherModeTest, DecryptInvertsEncryptForAnyLength) {
  const ModeCase& mode = GetParam();
  for (std::size_t size = 0; size <= 50; ++size) {
    const Bytes key = reference::RandomBytes(random_, 24);
    const Bytes plain = reference::RandomBytes(random_, size);
    TRijndael cipher;
    cipher.Initialize(key, 192);
    const Bytes encrypted = Apply(cipher, mode.mode, Direction::kEncrypt, plain);
    // Encryption has moved the vector on, and decryption must start from the one encryption began
    // with.
    cipher.Restart();
    EXPECT_EQ(Apply(cipher, mode.mode, Direction::kDecrypt, encrypted), plain) << size << " bytes";
  }
}

TEST_P(BlockCipherModeTest, InPlaceEqualsSeparateBuffers) {
  const ModeCase& mode = GetParam();
  // Lengths go 0, 7, 14 up to 133. As 7 and 16 have no common factor, every tail length from 0 to
  // 15 occurs.
  for (int trial = 0; trial < 20; ++trial) {
    const Bytes key = reference::RandomBytes(random_, 32);
    // Any length, tails included: in place must hold whatever the tail rule is.
    const Bytes data = reference::RandomBytes(random_, trial * 7);
    for (const Direction direction : kDirections) {
      TRijndael separate;
      separate.Initialize(key, 256);
      const Bytes expected = Apply(separate, mode.mode, direction, data);
      TRijndael inPlace;
      inPlace.Initialize(key, 256);
      Bytes buffer = data;
      // When CBC or block CFB decrypts in place, a ciphertext block has to be kept before it is
      // written over, because it is the chaining vector for the next block. A slip there damages
      // the output from the second block on, and the vector compared below.
      RunMode(inPlace, mode.mode, direction, buffer, buffer);
      EXPECT_EQ(buffer, expected) << data.size() << " bytes";
      EXPECT_EQ(ChainVector(inPlace), ChainVector(separate));
    }
  }
}

TEST_P(BlockCipherModeTest, CallsSplitAtBlockBoundariesContinueTheChain) {
  const ModeCase& mode = GetParam();
  const Bytes key = reference::RandomBytes(random_, 16);
  const Bytes data = reference::RandomBytes(random_, 16 * 6 + 5);
  for (const Direction direction : kDirections) {
    TRijndael whole;
    whole.Initialize(key, 128);
    const Bytes expected = Apply(whole, mode.mode, direction, data);
    // A split at 0 makes the first call empty, and one at 96 leaves just the 5-byte tail for the
    // second. Other positions are left out because a tail in the first call would use up a vector,
    // and most modes could not continue as if nothing had happened.
    for (const std::size_t split : {0, 16, 48, 96}) {
      TRijndael pieces;
      pieces.Initialize(key, 128);
      const std::span<const std::uint8_t> all(data);
      const Bytes first = Apply(pieces, mode.mode, direction, all.first(split));
      const Bytes second = Apply(pieces, mode.mode, direction, all.subspan(split));
      EXPECT_EQ(Concat(first, second), expected) << "split at " << split;
    }
  }
}

TEST_P(BlockCipherModeTest, EmptyCallChangesNothing) {
  const ModeCase& mode = GetParam();
  const Bytes iv = reference::RandomBytes(random_, 16);
  TRijndael cipher;
  cipher.Initialize(reference::RandomBytes(random_, 16), 128, iv);
  for (const Direction direction : kDirections) {
    EXPECT_TRUE(Apply(cipher, mode.mode, direction, {}).empty());
    // Treating empty input as a tail of length 0 would encrypt the vector and shift everything
    // that follows.
    EXPECT_EQ(ChainVector(cipher), iv);
  }
}

// The empty calls must throw as well, so the key is checked before the length. The 20 bytes make
// one block and a tail, and Wipe has to bring the cipher back to the same refusal as a new one.
TEST_P(BlockCipherModeTest, RefusesToRunWithoutKey) {
  const ModeCase& mode = GetParam();
  Bytes buffer(20);
  for (const Direction direction : kDirections) {
    TRijndael fresh;
    EXPECT_THAT([&] { RunMode(fresh, mode.mode, direction, {}, {}); }, kNotInitialized);
    EXPECT_THAT([&] { RunMode(fresh, mode.mode, direction, buffer, buffer); }, kNotInitialized);

    TRijndael wiped;
    wiped.Initialize(Bytes(16), 128);
    wiped.Wipe();
    EXPECT_THAT([&] { RunMode(wiped, mode.mode, direction, {}, {}); }, kNotInitialized);
  }
}

TEST_P(BlockCipherModeTest, BufferCallsFollowTheCipherMode) {
  const ModeCase& mode = GetParam();
  const Bytes key = reference::RandomBytes(random_, 16);
  const Bytes data = reference::RandomBytes(random_, 16 * 3 + (mode.wholeBlocksOnly ? 0 : 9));
  for (const Direction direction : kDirections) {
    TRijndael direct;
    direct.Initialize(key, 128);
    // The expected bytes come from the mode's own entry point, so a difference below points to the
    // dispatch and not to the mode.
    const Bytes expected = Apply(direct, mode.mode, direction, data);

    TRijndael dispatched;
    dispatched.Initialize(key, 128);
    dispatched.SetCipherMode(mode.mode);
    EXPECT_EQ(dispatched.CipherMode(), mode.mode);
    Bytes out(data.size());
    if (direction == Direction::kEncrypt) {
      dispatched.EncryptBuffer(data, out);
    } else {
      dispatched.DecryptBuffer(data, out);
    }
    EXPECT_EQ(out, expected);
  }
}

// The chosen mode affects buffers but not text. Text encrypted under one setting can therefore be
// decrypted under another, given the same key and initial vector.
TEST_P(BlockCipherModeTest, TextCallsAlwaysUseCfb8AndBase64) {
  const ModeCase& mode = GetParam();
  const Bytes key = reference::RandomBytes(random_, 32);
  const Bytes iv = reference::RandomBytes(random_, 16);
  const std::string plain = reference::RandomText(random_, 37);
  const std::string expected = reference::Base64(
      reference::Aes(AesMode::kCfb8, Direction::kEncrypt, key, iv, reference::Span(plain)));

  TRijndael cipher;
  cipher.Initialize(key, 256, iv);
  cipher.SetCipherMode(mode.mode);
  EXPECT_EQ(cipher.EncryptText(plain), expected);
  cipher.Restart();
  EXPECT_EQ(cipher.DecryptText(expected), plain);
}

// The name becomes part of the test's name, where GoogleTest allows letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(
    Modes, BlockCipherModeTest,
    ::testing::Values(ModeCase{"Cbc", TCipherMode::cmCBC, AesMode::kCbc, true},
                      ModeCase{"Cfb8", TCipherMode::cmCFB8bit, AesMode::kCfb8, false},
                      ModeCase{"CfbBlock", TCipherMode::cmCFBblock, AesMode::kCfb128, false},
                      ModeCase{"Ofb", TCipherMode::cmOFB, AesMode::kOfb, false},
                      ModeCase{"Ctr", TCipherMode::cmCTR, AesMode::kCtr, false}),
    [](const auto& p) { return std::string(p.param.name); });

// CBC, full-block CFB and OFB turn a tail shorter than a block into a stream: the chaining
// vector is encrypted in place and its first bytes are XORed into the tail.
TEST(CbcTailTest, TwentyBytesAreOneCbcBlockThenAStreamTail) {
  std::mt19937 random(11);
  const Bytes key = reference::RandomBytes(random, 16);
  const Bytes iv = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 20);
  const std::span<const std::uint8_t> all(plain);

  const Bytes firstBlock =
      reference::Aes(AesMode::kCbc, Direction::kEncrypt, key, iv, all.first(16));
  // The first ciphertext block is the chaining vector after one CBC step. Encrypted once more it
  // gives 16 stream bytes, of which the tail uses the first 4.
  const Bytes stream = reference::AesBlock(key, firstBlock);
  Bytes expected = firstBlock;
  for (std::size_t i = 0; i < 4; ++i) expected.push_back(plain[16 + i] ^ stream[i]);

  TRijndael cipher;
  cipher.Initialize(key, 128, iv);
  Bytes out(20);
  cipher.CbcEncrypt(plain, out);
  EXPECT_EQ(ToHex(out), ToHex(expected));
  EXPECT_EQ(ToHex(ChainVector(cipher)), ToHex(stream));

  cipher.Restart();
  Bytes back(20);
  cipher.CbcDecrypt(out, back);
  EXPECT_EQ(back, plain);
  // Decryption ends on the same vector as encryption, because in both directions the tail's stream
  // is the encrypted last ciphertext block.
  EXPECT_EQ(ToHex(ChainVector(cipher)), ToHex(stream));
}

TEST(CbcTailTest, AnyLengthFollowsTheTailRule) {
  std::mt19937 random(12);
  for (int trial = 0; trial < 40; ++trial) {
    const Bytes key = reference::RandomBytes(random, 24);
    const Bytes iv = reference::RandomBytes(random, 16);
    // The tail is 1 to 15 bytes and never 0, after zero to four whole blocks. Trial 7 gives 16 * 2
    // + 1 + 7 = 40, which is two blocks and a tail of 8.
    const std::size_t size = 16 * (trial % 5) + 1 + trial % 15;
    const Bytes plain = reference::RandomBytes(random, size);
    const std::size_t whole = size - size % 16;
    const std::span<const std::uint8_t> all(plain);

    Bytes expected = reference::Aes(AesMode::kCbc, Direction::kEncrypt, key, iv, all.first(whole));
    // With no whole block there is no ciphertext to chain from, and the initial vector takes its
    // place. The condition also keeps end() - 16 from reaching before an empty vector's start.
    const Bytes previous = whole == 0 ? iv : Bytes(expected.end() - 16, expected.end());
    const Bytes stream = reference::AesBlock(key, previous);
    for (std::size_t i = whole; i < size; ++i) expected.push_back(plain[i] ^ stream[i - whole]);

    TRijndael cipher;
    cipher.Initialize(key, 192, iv);
    const Bytes encrypted = Apply(cipher, TCipherMode::cmCBC, Direction::kEncrypt, plain);
    EXPECT_EQ(ToHex(encrypted), ToHex(expected)) << size << " bytes";
    EXPECT_EQ(ChainVector(cipher), stream);
    cipher.Restart();
    EXPECT_EQ(Apply(cipher, TCipherMode::cmCBC, Direction::kDecrypt, encrypted), plain);
  }
}

TEST(StreamTailTest, ChainVectorAfterATailIsTheEncryptedPreviousVector) {
  std::mt19937 random(13);
  const Bytes key = reference::RandomBytes(random, 32);
  const Bytes iv = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 16 + 7);
  const std::span<const std::uint8_t> all(plain);
  for (const TCipherMode mode : {TCipherMode::cmCFBblock, TCipherMode::cmOFB}) {
    TRijndael cipher;
    cipher.Initialize(key, 256, iv);
    // Exactly one block, so that the vector read next is the one the 7-byte tail starts from.
    Apply(cipher, mode, Direction::kEncrypt, all.first(16));
    const Bytes previous = ChainVector(cipher);
    Apply(cipher, mode, Direction::kEncrypt, all.subspan(16));
    // The whole vector is replaced although the tail used 7 of its bytes, and for block CFB it
    // holds no ciphertext of the tail. A later call begins with a fresh stream block, not at byte
    // 7 of this one.
    EXPECT_EQ(ChainVector(cipher), reference::AesBlock(key, previous)) << static_cast<int>(mode);
  }
}

// CFB8 shifts its register by one byte at a time and has no tail rule. A split after 5 bytes,
// which would alter the result of block CFB, leaves this one the same.
TEST(Cfb8Test, SplitCallsEqualOneCall) {
  std::mt19937 random(14);
  const Bytes key = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 40);
  const std::span<const std::uint8_t> all(plain);

  TRijndael whole;
  whole.Initialize(key, 128);
  const Bytes expected = Apply(whole, TCipherMode::cmCFB8bit, Direction::kEncrypt, plain);
  // After 40 bytes the shift register holds exactly the last 16 ciphertext bytes.
  EXPECT_EQ(ChainVector(whole), Bytes(expected.end() - 16, expected.end()));

  TRijndael pieces;
  pieces.Initialize(key, 128);
  Bytes out = Apply(pieces, TCipherMode::cmCFB8bit, Direction::kEncrypt, all.first(5));
  out = Concat(out, Apply(pieces, TCipherMode::cmCFB8bit, Direction::kEncrypt, all.subspan(5)));
  EXPECT_EQ(out, expected);

  // The register is fed with ciphertext in both directions. For decryption that is the input, so
  // here too the pieces must join without a gap.
  TRijndael decrypt;
  decrypt.Initialize(key, 128);
  const std::span<const std::uint8_t> encrypted(expected);
  Bytes back = Apply(decrypt, TCipherMode::cmCFB8bit, Direction::kDecrypt, encrypted.first(5));
  back = Concat(back,
                Apply(decrypt, TCipherMode::cmCFB8bit, Direction::kDecrypt, encrypted.subspan(5)));
  EXPECT_EQ(back, plain);
}

TEST(CtrTest, CounterIsTheWholeVectorAsABigEndianNumber) {
  std::mt19937 random(15);
  const Bytes key = reference::RandomBytes(random, 16);
  Bytes iv = reference::RandomBytes(random, 16);
  // Ending in 00 FF FF, the vector plus one ends in 01 00 00. The carry has to run from the last
  // byte towards the first, and the bytes before 13 must stay as they are.
  iv[13] = 0x00;
  iv[14] = 0xFF;
  iv[15] = 0xFF;

  TRijndael cipher;
  cipher.Initialize(key, 128, iv);
  // The data is irrelevant; one block is processed just to advance the counter by one.
  Apply(cipher, TCipherMode::cmCTR, Direction::kEncrypt, Bytes(16));
  Bytes expected = iv;
  expected[13] = 0x01;
  expected[14] = 0x00;
  expected[15] = 0x00;
  EXPECT_EQ(ToHex(ChainVector(cipher)), ToHex(expected));

  // A partial block uses up a counter value too.
  Apply(cipher, TCipherMode::cmCTR, Direction::kEncrypt, Bytes(3));
  expected[15] = 0x01;
  EXPECT_EQ(ToHex(ChainVector(cipher)), ToHex(expected));
}

TEST(CtrTest, AllOnesCounterWrapsToZero) {
  const Bytes allOnes(16, 0xFF);
  TRijndael cipher;
  cipher.Initialize(Bytes(16, 1), 128, allOnes);
  // The carry runs through all 16 bytes and drops out at the top, without an error and without
  // touching anything else.
  cipher.IncrementCounter();
  EXPECT_EQ(ChainVector(cipher), Bytes(16, 0));

  // Restart brings back the all-ones vector, so that the step made inside CTR can be compared with
  // the direct call.
  cipher.Restart();
  Apply(cipher, TCipherMode::cmCTR, Direction::kEncrypt, Bytes(16));
  EXPECT_EQ(ChainVector(cipher), Bytes(16, 0));
}

TEST(CtrTest, CarriesAcrossBytesLikeReference) {
  std::mt19937 random(16);
  const Bytes key = reference::RandomBytes(random, 24);
  const Bytes plain = reference::RandomBytes(random, 16 * 4 + 3);
  // Four blocks and 3 bytes use five counter values, enough to carry in each row: past the top,
  // from three bytes into a fourth (fffffe, ffffff, 1000000), from the lower 64-bit half into the
  // upper, and into the highest bit.
  for (const std::string_view hex :
       {"ffffffffffffffffffffffffffffffff", "00000000000000000000000000fffffe",
        "0102030405060708ffffffffffffffff", "7fffffffffffffffffffffffffffffff"}) {
    const Bytes iv = HexBytes(hex);
    TRijndael cipher;
    cipher.Initialize(key, 192, iv);
    EXPECT_EQ(ToHex(Apply(cipher, TCipherMode::cmCTR, Direction::kEncrypt, plain)),
              ToHex(reference::Aes(AesMode::kCtr, Direction::kEncrypt, key, iv, plain)))
        << hex;
  }
}

TEST(InitialVectorTest, WithoutOneItIsTheEncryptedZeroBlock) {
  std::mt19937 random(17);
  for (const std::uint32_t bits : kKeyBits) {
    const Bytes key = reference::RandomBytes(random, bits / 8);
    TRijndael cipher;
    cipher.Initialize(key, bits);
    // This default depends on the key alone, so whoever decrypts with the same key needs no vector
    // passed along.
    EXPECT_EQ(ToHex(ChainVector(cipher)), ToHex(reference::AesBlock(key, Bytes(16))));
  }
}

// A given vector is used as it is, and not encrypted first as the default is.
TEST(InitialVectorTest, GivenOneIsTheChainVectorUntilUsed) {
  std::mt19937 random(18);
  const Bytes key = reference::RandomBytes(random, 16);
  const Bytes iv = reference::RandomBytes(random, 16);
  TRijndael cipher;
  cipher.Initialize(key, 128, iv);
  EXPECT_EQ(ChainVector(cipher), iv);
}

TEST(InitialVectorTest, RestartReturnsToTheInitialVector) {
  std::mt19937 random(19);
  const Bytes key = reference::RandomBytes(random, 16);
  const Bytes iv = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 33);
  TRijndael cipher;
  cipher.Initialize(key, 128, iv);
  const Bytes first = Apply(cipher, TCipherMode::cmCFB8bit, Direction::kEncrypt, plain);
  // Makes sure the vector has moved; otherwise the check after Restart would pass even if Restart
  // did nothing.
  ASSERT_NE(ChainVector(cipher), iv);
  cipher.Restart();
  EXPECT_EQ(ChainVector(cipher), iv);
  EXPECT_EQ(Apply(cipher, TCipherMode::cmCFB8bit, Direction::kEncrypt, plain), first);
}

TEST(InitialVectorTest, SetInitVectorRestartsFromTheNewVector) {
  std::mt19937 random(20);
  const Bytes key = reference::RandomBytes(random, 32);
  const Bytes newIv = reference::RandomBytes(random, 16);
  const Bytes plain = reference::RandomBytes(random, 48);

  TRijndael cipher;
  cipher.Initialize(key, 256);
  Apply(cipher, TCipherMode::cmCBC, Direction::kEncrypt, plain);
  // Set in the middle of use: what the earlier 48 bytes left behind must not influence the next
  // output.
  cipher.SetInitVector(newIv);
  EXPECT_EQ(ChainVector(cipher), newIv);
  // 48 bytes are three whole blocks, the only lengths at which CBC can be compared with the
  // reference.
  EXPECT_EQ(Apply(cipher, TCipherMode::cmCBC, Direction::kEncrypt, plain),
            reference::Aes(AesMode::kCbc, Direction::kEncrypt, key, newIv, plain));
  // The new vector is also where Restart goes back to.
  cipher.Restart();
  EXPECT_EQ(ChainVector(cipher), newIv);
}

TEST(NotInitializedTest, EveryOperationNeedsAKey) {
  Bytes block(16);
  // Taking the cipher as an argument lets one entry run on both a fresh and a wiped object. Empty
  // texts are listed separately because they must not return early, before the key is checked.
  const std::vector<std::pair<std::string_view, std::function<void(TRijndael&)>>> operations = {
      {"Restart", [](TRijndael& c) { c.Restart(); }},
      {"SetInitVector", [&](TRijndael& c) { c.SetInitVector(block); }},
      {"GetChainVector", [&](TRijndael& c) { c.GetChainVector(block); }},
      {"EncryptBlock", [&](TRijndael& c) { c.EncryptBlock(block, block); }},
      {"DecryptBlock", [&](TRijndael& c) { c.DecryptBlock(block, block); }},
      {"EncryptText", [](TRijndael& c) { c.EncryptText("text"); }},
      {"EncryptText empty", [](TRijndael& c) { c.EncryptText(""); }},
      {"DecryptText", [](TRijndael& c) { c.DecryptText("dGV4dA=="); }},
      {"DecryptText empty", [](TRijndael& c) { c.DecryptText(""); }},
  };
  // Not a structured binding: Clang 14 cannot capture one in a lambda.
  for (const auto& entry : operations) {
    SCOPED_TRACE(entry.first);
    const auto& operation = entry.second;
    TRijndael fresh;
    EXPECT_FALSE(fresh.Initialized());
    EXPECT_THAT([&] { operation(fresh); }, kNotInitialized);

    TRijndael wiped;
    wiped.Initialize(Bytes(16, 3), 128);
    // A wiped cipher must behave like one that never had a key, including calls that merely read
    // or reset the vector.
    wiped.Wipe();
    EXPECT_THAT([&] { operation(wiped); }, kNotInitialized);
  }
}

}  // namespace
}  // namespace textmantle
