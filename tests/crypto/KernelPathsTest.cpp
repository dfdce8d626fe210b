// Every code path of the cipher library (CpuLevel.h) that this machine has, against the
// reference: random lengths up to 4 KiB, buffers at every alignment, in place and not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/Base64.h"
#include "crypto/CpuLevel.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"

namespace textmantle {
namespace {

using reference::AesMode;
using reference::Direction;

// gtest appends this to the name of each instantiated test, so every level's name must be distinct
// and made of letters, digits and underscores.
std::string LevelName(const testing::TestParamInfo<CpuLevel>& info) {
  return std::string(CpuLevelName(info.param));
}

// A buffer whose data starts at a chosen offset from a 64-byte boundary.
class Unaligned {
 public:
  // The distance to the next 64-byte boundary is at most 63 and so is the offset the tests draw,
  // so the 128 spare bytes hold both. Storage at an address that is 16 modulo 64, with offset 5,
  // gives 48 + 5 = 53, which is 5 past a boundary. The outer % 64 turns the 64 of storage already
  // aligned into 0.
  Unaligned(std::span<const std::uint8_t> data, std::size_t offset)
      : storage_(data.size() + 128),
        offset_(offset + (64 - reinterpret_cast<std::uintptr_t>(storage_.data()) % 64) % 64) {
    std::copy(data.begin(), data.end(), storage_.begin() + offset_);
    size_ = data.size();
  }
  std::span<std::uint8_t> Span() { return {storage_.data() + offset_, size_}; }
  // Copies the bytes out, so a test can compare them after a kernel has written through Span().
  Bytes Value() const { return {storage_.begin() + offset_, storage_.begin() + offset_ + size_}; }

 private:
  // Must stay declared before offset_, whose initializer reads the address of this storage. A copy
  // of the object would have its storage elsewhere, and the offset would no longer give the chosen
  // alignment.
  std::vector<std::uint8_t> storage_;
  std::size_t offset_;
  std::size_t size_ = 0;
};

// Runs each test with the level of its parameter active and puts the earlier level back
// afterwards, because the active level is shared by all code in the process.
class KernelPathTest : public testing::TestWithParam<CpuLevel> {
 protected:
  void SetUp() override {
    saved_ = ActiveCpuLevel();
    SetActiveCpuLevel(GetParam());
    // A level that did not take effect stops the test here; otherwise another path would be tested
    // under this level's name. TearDown still runs after this failure.
    ASSERT_EQ(ActiveCpuLevel(), GetParam());
  }
  void TearDown() override { SetActiveCpuLevel(saved_); }

  // Both ends are included, so Random(0, size) can return size itself.
  std::size_t Random(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random_);
  }

  // gtest builds a new fixture for every test and the seed is fixed, so a given test draws the
  // same inputs at each level and a failure can be repeated.
  std::mt19937 random_{20261216};
  CpuLevel saved_ = CpuLevel::kPortable;
};

struct AesCase {
  AesMode mode;
  Direction direction;
  // The length must be a multiple of 16; the other modes also take a partial block at the end.
  bool wholeBlocks;
};

constexpr AesCase kAesCases[] = {
    {AesMode::kCfb8, Direction::kEncrypt, false}, {AesMode::kCfb8, Direction::kDecrypt, false},
    {AesMode::kEcb, Direction::kEncrypt, true},   {AesMode::kEcb, Direction::kDecrypt, true},
    {AesMode::kCbc, Direction::kDecrypt, true},   {AesMode::kCtr, Direction::kEncrypt, false},
};

// The direction counts for CFB8 and ECB alone. CBC is run as decryption and CTR as encryption
// whatever the case says, so rows added to kAesCases have to fit that.
void RunAes(TRijndael& cipher, const AesCase& c, std::span<const std::uint8_t> in,
            std::span<std::uint8_t> out) {
  const bool encrypt = c.direction == Direction::kEncrypt;
  switch (c.mode) {
    case AesMode::kCfb8:
      return encrypt ? cipher.Cfb8Encrypt(in, out) : cipher.Cfb8Decrypt(in, out);
    case AesMode::kEcb:
      return encrypt ? cipher.EncryptBlocks(in, out) : cipher.DecryptBlocks(in, out);
    case AesMode::kCbc:
      return cipher.CbcDecrypt(in, out);
    default:
      return cipher.CtrEncrypt(in, out);
  }
}

TEST_P(KernelPathTest, AesModesMatchTheReferenceAtAnyLengthAndAlignment) {
  for (const AesCase& c : kAesCases) {
    // 160 is no AES key size; it covers the padding of a short key to the next size.
    for (const std::uint32_t bits : {128u, 192u, 256u, 160u}) {
      for (int trial = 0; trial < 12; ++trial) {
        std::size_t size = Random(0, 4096);
        // Rounds down to whole blocks: 4095 becomes 4080.
        if (c.wholeBlocks) size -= size % 16;
        const Bytes key = reference::RandomBytes(random_, bits / 8);
        const Bytes iv = reference::RandomBytes(random_, 16);
        const Bytes data = reference::RandomBytes(random_, size);
        Bytes paddedKey = key;
        // The cipher below gets the 20-byte key as it is, while the reference gets it with four
        // zero bytes added, since it is to compute plain AES-192.
        paddedKey.resize(bits == 160 ? 24 : key.size(), 0);
        const Bytes expected = reference::Aes(c.mode, c.direction, paddedKey, iv, data);
        const bool inPlace = trial % 2 == 1;
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(c.mode) << " direction "
                     << static_cast<int>(c.direction) << ", " << bits << "-bit key, " << size
                     << " bytes" << (inPlace ? ", in place" : ""));
        // A new cipher for each trial, so the chain starts from this trial's iv.
        TRijndael cipher;
        cipher.Initialize(key, bits, iv);
        Unaligned in(data, Random(0, 63));
        if (inPlace) {
          RunAes(cipher, c, in.Span(), in.Span());
          EXPECT_EQ(ToHex(in.Value()), ToHex(expected));
        } else {
          Unaligned out(Bytes(size), Random(0, 63));
          RunAes(cipher, c, in.Span(), out.Span());
          EXPECT_EQ(ToHex(out.Value()), ToHex(expected));
          // Out of place, the input must come back unchanged.
          EXPECT_EQ(in.Value(), data);
        }
      }
    }
  }
}

TEST_P(KernelPathTest, AesStreamsSplitAnywhereContinueTheChain) {
  for (const AesCase& c : kAesCases) {
    // ECB blocks do not depend on each other, so there is no chain to continue.
    if (c.mode == AesMode::kEcb) continue;
    const Bytes key = reference::RandomBytes(random_, 24);
    const Bytes iv = reference::RandomBytes(random_, 16);
    const Bytes data = reference::RandomBytes(random_, 16 * Random(0, 300));
    const Bytes expected = reference::Aes(c.mode, c.direction, key, iv, data);
    // One cipher serves all pieces: the chaining value or counter it keeps between calls is what
    // is being tested.
    TRijndael cipher;
    cipher.Initialize(key, 192, iv);
    Bytes out(data.size());
    std::size_t at = 0;
    while (at < data.size()) {
      std::size_t n = std::min(data.size() - at, Random(0, 700));
      // CBC and CTR are split between blocks only, CFB8 at any byte. A draw of 700 becomes 688 for
      // CBC.
      if (c.wholeBlocks || c.mode == AesMode::kCtr) n -= n % 16;
      // A draw below 16 may have been cut to 0; taking a block instead keeps the loop moving. The
      // data is a multiple of 16 long, so for CBC and CTR a whole block is left, while CFB8 may
      // have less.
      if (n == 0) n = std::min<std::size_t>(16, data.size() - at);
      RunAes(cipher, c, std::span(data).subspan(at, n), std::span(out).subspan(at, n));
      at += n;
    }
    EXPECT_EQ(ToHex(out), ToHex(expected)) << static_cast<int>(c.mode);
  }
}

TEST_P(KernelPathTest, CtrCarriesAcrossTheLowHalfOfTheCounter) {
  const Bytes key = reference::RandomBytes(random_, 16);
  Bytes iv(16, 0xFF);
  // The carry out of bytes 8 to 15 has to turn this byte into 0x42 and stop there. The 643 bytes
  // of data take 41 counter values, 25 of them after the wrap.
  iv[7] = 0x41;
  iv[15] = 0xF0;  // wraps the low 64 bits after 16 blocks
  const Bytes data = reference::RandomBytes(random_, 16 * 40 + 3);
  TRijndael cipher;
  cipher.Initialize(key, 128, iv);
  Bytes out(data.size());
  cipher.CtrEncrypt(data, out);
  EXPECT_EQ(ToHex(out), ToHex(reference::Aes(AesMode::kCtr, Direction::kEncrypt, key, iv, data)));
}

TEST_P(KernelPathTest, Sha1MatchesTheReferenceInAnyPieces) {
  for (int trial = 0; trial < 60; ++trial) {
    const Bytes data = reference::RandomBytes(random_, Random(0, 4096));
    Unaligned buffer(data, Random(0, 63));
    TSha1 hash;
    hash.StartHash();
    std::size_t at = 0;
    while (at < data.size()) {
      // A draw of 0 hashes an empty piece, which must change nothing; larger ones mix whole blocks
      // with remainders that wait for the next call.
      const std::size_t n = std::min(data.size() - at, Random(0, 300));
      hash.HashBytes(buffer.Span().subspan(at, n));
      at += n;
    }
    Bytes digest(20);
    hash.FinishHash(digest);
    EXPECT_EQ(ToHex(digest), ToHex(reference::Sha1(data))) << data.size() << " bytes";
  }
}

TEST_P(KernelPathTest, Base64EncodesAsTheReference) {
  for (int trial = 0; trial < 60; ++trial) {
    const Bytes data = reference::RandomBytes(random_, Random(0, 4096));
    Unaligned buffer(data, Random(0, 63));
    // The 64 spare characters leave room for the largest offset, 63.
    std::string text(Base64EncodedSize(data.size()) + 64, '\0');
    const std::size_t offset = Random(0, 63);
    const std::size_t written = Base64EncodeBytes(buffer.Span(), std::span(text).subspan(offset));
    EXPECT_EQ(text.substr(offset, written), reference::Base64(data)) << data.size() << " bytes";
    std::string decoded = Base64DecodeText(text.substr(offset, written));
    EXPECT_EQ(ToHex(reference::Span(decoded)), ToHex(data));
  }
}

// Text that has passed through other programs: line breaks, spaces, "=" inside, characters
// outside the alphabet, high bytes; the reference is the portable loop.
TEST_P(KernelPathTest, Base64DecodesLenientTextAsThePortableLoop) {
  constexpr std::string_view kNoise = "=\r\n \t.-_\x80\xff";
  for (int trial = 0; trial < 120; ++trial) {
    std::string text = reference::Base64(reference::RandomBytes(random_, Random(0, 3000)));
    // Every fourth trial stays clean, and the damage grows with the trial: exactly one change in
    // trial 1, up to 30 in trial 119.
    const std::size_t damage = trial % 4 == 0 ? 0 : Random(1, 1 + trial / 4);
    // An empty text stays empty, because text.size() - 1 below would wrap around.
    for (std::size_t d = 0; d < damage && !text.empty(); ++d) {
      const char c = kNoise[Random(0, kNoise.size() - 1)];
      // Overwriting keeps the length; inserting shifts all later characters against the groups of
      // four.
      if (Random(0, 1) == 0) {
        text[Random(0, text.size() - 1)] = c;
      } else {
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(Random(0, text.size())), c);
      }
    }
    // The expected bytes come from the same function on the portable path, so the level under test
    // must be set again before the next call.
    SetActiveCpuLevel(CpuLevel::kPortable);
    const std::string expected = Base64DecodeText(text);
    SetActiveCpuLevel(GetParam());
    EXPECT_EQ(ToHex(reference::Span(Base64DecodeText(text))), ToHex(reference::Span(expected)))
        << text;
    // In pieces of whole groups, through one decoder.
    Base64Decoder decoder;
    // Four characters give at most three bytes, so this is enough for all whole groups.
    std::string pieces(text.size() / 4 * 3, '\0');
    std::size_t at = 0, written = 0;
    // One to three characters after the last whole group are left out, yet the result must equal
    // that of the full text: such a rest adds no bytes.
    const std::size_t groups = text.size() / 4 * 4;
    while (at < groups) {
      const std::size_t n = std::min(groups - at, 4 * Random(0, 40));
      // The returned count, not the piece's length, says where the next output goes, as padding
      // makes a group yield less than three bytes.
      written += decoder.Decode(std::string_view(text).substr(at, n),
                                reinterpret_cast<std::uint8_t*>(pieces.data()) + written);
      at += n;
    }
    pieces.resize(written);
    EXPECT_EQ(ToHex(reference::Span(pieces)), ToHex(reference::Span(expected)));
  }
}

// The list is made at run time, so levels this machine lacks get no tests instead of failing ones.
INSTANTIATE_TEST_SUITE_P(EveryPathOfThisMachine, KernelPathTest,
                         testing::ValuesIn(SupportedCpuLevels()), LevelName);

TEST(CpuLevel, NamesRoundTripAndTheEnvironmentChoosesThePath) {
  for (const CpuLevel level : kAllCpuLevels) {
    EXPECT_EQ(CpuLevelNamed(CpuLevelName(level)), level);
  }
  EXPECT_EQ(CpuLevelNamed("turbo"), std::nullopt);
  EXPECT_LE(ActiveCpuLevel(), SupportedCpuLevel());
  const CpuLevel saved = ActiveCpuLevel();
  SetActiveCpuLevel(CpuLevel::kAvx512);
  // Asking for more than the machine has gives the best it has. This relies on kAvx512 being the
  // highest level; one added above it belongs in this call.
  EXPECT_EQ(ActiveCpuLevel(), SupportedCpuLevel());
  SetActiveCpuLevel(saved);
}

}  // namespace
}  // namespace textmantle
