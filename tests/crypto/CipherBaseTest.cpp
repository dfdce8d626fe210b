/*
 * Checks how TRijndael derives a key from a passphrase and encrypts text with it, and how XorBytes
 * combines buffers. ReferenceKey and ReferenceEncryptText compute the same results through the
 * reference namespace, giving expected values that do not depend on the class under test. A cipher
 * is keyed by InitFromPassphrase first, and its chain vector then moves on with the text it
 * processes. That is why the tests use separate, identically keyed objects for encryption and
 * decryption.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>
#include <string>

#include "crypto/Base64.h"
#include "crypto/CipherBase.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

using reference::AesMode;
using reference::Direction;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

constexpr std::string_view kDigestFailure = "Unable to allocate sufficient memory for hash digest";

// The key is the SHA-1 digest as a 160-bit key, i.e. AES-192 with four zero bytes appended;
// the initial vector is the encrypted zero block.
struct PassphraseKey {
  Bytes key;
  Bytes iv;
};

PassphraseKey ReferenceKey(std::string_view passphrase) {
  PassphraseKey result{reference::Sha1(passphrase), {}};
  result.key.resize(24, 0);
  // Needs the key at its full 24 bytes, 20 from the digest and 4 zeros, so it has to follow the
  // resize. Bytes(16) is the zero block.
  result.iv = reference::AesBlock(result.key, Bytes(16));
  return result;
}

// CFB-8 turns each byte of text into one byte of output, so the text goes in at its own length,
// without padding.
std::string ReferenceEncryptText(std::string_view passphrase, std::string_view text) {
  const PassphraseKey k = ReferenceKey(passphrase);
  return reference::Base64(
      reference::Aes(AesMode::kCfb8, Direction::kEncrypt, k.key, k.iv, reference::Span(text)));
}

class PassphraseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PassphraseTest, KeysAes192FromTheSha1Digest) {
  const std::string& passphrase = GetParam();
  TRijndael cipher;
  cipher.InitFromPassphrase(passphrase, kSha1Class);
  ASSERT_TRUE(cipher.Initialized());
  // AES runs 10, 12 or 14 rounds for 128, 192 or 256 key bits, so 12 confirms that the 160-bit
  // digest was extended to 192 bits and not cut to 128.
  EXPECT_EQ(cipher.RoundCount(), 12);

  // The chain is read before any text is encrypted; EncryptText moves it on, and it would no
  // longer show the initial vector.
  Bytes chain(16);
  cipher.GetChainVector(chain);
  EXPECT_EQ(ToHex(chain), ToHex(ReferenceKey(passphrase).iv));

  const std::string text = "Attack at dawn \x01\xFF\x80 and bring tea.";
  EXPECT_EQ(cipher.EncryptText(text), ReferenceEncryptText(passphrase, text));
}

// The 300-byte passphrase spans several 64-byte SHA-1 blocks. The last one needs its explicit
// length, since without it the string would end at the first zero byte and repeat the empty case.
INSTANTIATE_TEST_SUITE_P(Passphrases, PassphraseTest,
                         ::testing::Values(std::string(), std::string("secret"),
                                           std::string("p\xE4ss w\xF6rd\t\x01"),
                                           std::string(300, 'k'), std::string("\0\0", 2)));

// A hash class of any digest size, built the way a third-party hash would register itself.
template <int Bits>
THashClass FakeHashClass() {
  return {[] { return 99; }, [] { return std::string_view("Fake"); }, [] { return Bits; },
          [] { return true; },
          []() -> std::unique_ptr<THash> { return std::make_unique<THash>(); }};
}

TEST(InitFromPassphraseTest, ReportsEveryKeyingFailureAsADigestFailure) {
  // Digests of 0, 2 or 6 bits, or of 130, make no valid key size: the caller sees one message.
  for (const THashClass& hashClass :
       {FakeHashClass<0>(), FakeHashClass<2>(), FakeHashClass<6>(), FakeHashClass<130>()}) {
    SCOPED_TRACE(hashClass.ClassHashSize());
    TRijndael cipher;
    // The matcher checks both the exception type and the complete message, so a keying error that
    // escaped with its own wording would fail here.
    EXPECT_THAT([&] { cipher.InitFromPassphrase("secret", hashClass); },
                ThrowsMessage<ECipher>(StrEq(kDigestFailure)));
    EXPECT_FALSE(cipher.Initialized());
  }
}

// Only Create is replaced in the copy of kSha1Class, so the std::bad_alloc comes from making the
// hash object and must reach the caller as ECipher. Keying with "old" first gives the final check
// its meaning: the cipher was usable and must not stay so.
TEST(InitFromPassphraseTest, AFailingHashIsADigestFailureAndForgetsTheOldKey) {
  THashClass failing = kSha1Class;
  failing.Create = []() -> std::unique_ptr<THash> { throw std::bad_alloc(); };
  TRijndael cipher;
  cipher.InitFromPassphrase("old", kSha1Class);
  EXPECT_THAT([&] { cipher.InitFromPassphrase("new", failing); },
              ThrowsMessage<ECipher>(StrEq(kDigestFailure)));
  EXPECT_FALSE(cipher.Initialized());
}

TEST(InitFromPassphraseTest, RekeyingEqualsAFreshInstance) {
  const std::string text = "The same text under the same passphrase.";
  TRijndael fresh;
  fresh.InitFromPassphrase("second", kSha1Class);
  const std::string expected = fresh.EncryptText(text);

  // Encrypting under the first key moves the chain away from its starting point, so state left
  // over from that key would change the result. One cipher is wiped before the new key, the other
  // is keyed again directly.
  TRijndael wiped;
  wiped.InitFromPassphrase("first", kSha1Class);
  wiped.EncryptText("moves the chain on");
  wiped.Wipe();
  wiped.InitFromPassphrase("second", kSha1Class);
  EXPECT_EQ(wiped.EncryptText(text), expected);

  TRijndael rekeyed;
  rekeyed.InitFromPassphrase("first", kSha1Class);
  rekeyed.EncryptText("moves the chain on");
  rekeyed.InitFromPassphrase("second", kSha1Class);
  EXPECT_EQ(rekeyed.EncryptText(text), expected);
}

TEST(TextEncryptionTest, EmptyTextGivesEmptyText) {
  TRijndael cipher;
  cipher.InitFromPassphrase("secret", kSha1Class);
  EXPECT_EQ(cipher.EncryptText(""), "");
  EXPECT_EQ(cipher.DecryptText(""), "");
  // Encrypting or decrypting nothing must not advance the stream, so the chain still equals the
  // initial vector.
  Bytes chain(16);
  cipher.GetChainVector(chain);
  EXPECT_EQ(chain, ReferenceKey("secret").iv);
}

TEST(TextEncryptionTest, RoundTripsEveryByteValue) {
  std::string text;
  for (int b = 0; b < 256; ++b) text.push_back(static_cast<char>(b));
  // In reverse order each byte value follows different bytes, and so meets a different chain
  // state.
  std::string reversed(text.rbegin(), text.rend());
  for (const std::string& plain : {text, reversed}) {
    TRijndael encryptor;
    encryptor.InitFromPassphrase("k\xE9y", kSha1Class);
    const std::string encrypted = encryptor.EncryptText(plain);
    // 256 bytes make 86 Base64 groups, the last one padded, hence 344 characters.
    EXPECT_EQ(encrypted.size(), Base64EncodedSize(plain.size()));

    TRijndael decryptor;
    decryptor.InitFromPassphrase("k\xE9y", kSha1Class);
    EXPECT_EQ(ToHex(decryptor.DecryptText(encrypted)), ToHex(plain));
  }
}

TEST(TextEncryptionTest, ConsecutiveCallsContinueOneStream) {
  // Pieces of a multiple of three bytes keep the Base64 groups aligned with the pieces.
  const std::string first = "first piece.";
  const std::string second = "and the second piece";
  TRijndael cipher;
  cipher.InitFromPassphrase("stream", kSha1Class);
  const std::string a = cipher.EncryptText(first);
  const std::string b = cipher.EncryptText(second);
  EXPECT_EQ(a + b, ReferenceEncryptText("stream", first + second));

  TRijndael decryptor;
  decryptor.InitFromPassphrase("stream", kSha1Class);
  EXPECT_EQ(decryptor.DecryptText(a), first);
  EXPECT_EQ(decryptor.DecryptText(b), second);
}

// There is no padding to verify, so a wrong passphrase shows neither as an exception nor as a
// changed length, only in the content.
TEST(TextEncryptionTest, WrongPassphraseGivesGarbageOfTheSameLength) {
  const std::string plain = "Meet me at the usual place.";
  TRijndael encryptor;
  encryptor.InitFromPassphrase("right", kSha1Class);
  const std::string encrypted = encryptor.EncryptText(plain);

  TRijndael decryptor;
  decryptor.InitFromPassphrase("wrong", kSha1Class);
  std::string garbage;
  EXPECT_NO_THROW(garbage = decryptor.DecryptText(encrypted));
  EXPECT_EQ(garbage.size(), plain.size());
  EXPECT_NE(garbage, plain);
}

// A source shorter than the buffer leaves the rest alone: 00 ff 5a with ff ff becomes ff 00 5a. An
// empty source changes nothing.
TEST(XorBytesTest, XorsTheSourceIntoTheStartOfTheBuffer) {
  struct Case {
    std::string_view buffer;
    std::string_view source;
    std::string_view expected;
  };
  for (const Case& c : {
           Case{"", "", ""},
           Case{"00 ff 5a", "", "00 ff 5a"},
           Case{"00 ff 5a", "ff ff", "ff 00 5a"},
           Case{"12 34 56 78", "12 34 56 78", "00 00 00 00"},
           Case{"a5 0f", "5a f0", "ff ff"},
       }) {
    Bytes buffer = HexBytes(c.buffer);
    XorBytes(buffer, HexBytes(c.source));
    EXPECT_EQ(buffer, HexBytes(c.expected)) << c.buffer << " ^ " << c.source;
  }
}

// Both arguments are the same storage here, so this also covers reading the source while it is
// being overwritten.
TEST(XorBytesTest, SelfXorClears) {
  std::mt19937 random(21);
  Bytes buffer = reference::RandomBytes(random, 100);
  XorBytes(buffer, buffer);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace textmantle
