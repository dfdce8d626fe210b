/*
 * Expands AES keys and puts checks in front of the kernels that do the block work. ExpandKey fills
 * one table of round keys for encryption and one for decryption, and Key() lends both to the
 * kernel chosen for the active CPU level. The chained modes also pass the base class's chain
 * vector, which the kernel moves on so that the next call continues the stream. A key has to be
 * set through Initialize before use, and Wipe clears it.
 */
#include "crypto/Rijndael.h"

#include <algorithm>
#include <stdexcept>

#include "crypto/CipherConst.h"
#include "crypto/CpuLevel.h"
#include "crypto/SecureWipe.h"

namespace textmantle {
namespace {

using cipher_const::kInvMixTables;
using cipher_const::kSbox;

// Four words for each of 15 round keys: the 14 rounds of a 256-bit key and the initial one.
constexpr int kMaxWords = 4 * 15;

// Bytes 00 01 02 03 become 0x03020100, whatever the machine's byte order.
std::uint32_t LoadColumn(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

std::uint8_t ByteOf(std::uint32_t w, int row) {
  return static_cast<std::uint8_t>(w >> (8 * row));
}

std::uint32_t SubWord(std::uint32_t w) {
  return kSbox[ByteOf(w, 0)] | (std::uint32_t{kSbox[ByteOf(w, 1)]} << 8) |
         (std::uint32_t{kSbox[ByteOf(w, 2)]} << 16) | (std::uint32_t{kSbox[ByteOf(w, 3)]} << 24);
}

// The first byte sits in the low bits, so FIPS-197's RotWord is a rotation to the right.
std::uint32_t RotWord(std::uint32_t w) {
  return (w >> 8) | (w << 24);
}

std::uint32_t InvMixColumn(std::uint32_t w) {
  return kInvMixTables[0][ByteOf(w, 0)] ^ kInvMixTables[1][ByteOf(w, 1)] ^
         kInvMixTables[2][ByteOf(w, 2)] ^ kInvMixTables[3][ByteOf(w, 3)];
}

}  // namespace

TRijndael::~TRijndael() {
  if (initialized_) Wipe();
}

void TRijndael::ExpandKey(std::span<const std::uint8_t> key, std::uint32_t sizeBits) {
  const std::size_t length = sizeBits / 8;
  std::array<std::uint8_t, 32> workKey{};
  // The rest of workKey stays zero, which is how a key of odd length is extended. Needs sizeBits
  // of at most 256 and a key of at least that length.
  std::copy_n(key.begin(), length, workKey.begin());

  // A 160-bit key has 20 bytes, so it is taken as 24: nk is 6, with 12 rounds and 52 words.
  const int nk = length <= 16 ? 4 : length <= 24 ? 6 : 8;
  roundCount_ = nk + 6;
  const int totalWords = 4 * (roundCount_ + 1);

  std::array<std::uint32_t, kMaxWords> w{};
  for (int i = 0; i < nk; ++i) w[i] = LoadColumn(&workKey[4 * i]);
  for (int i = nk; i < totalWords; ++i) {
    std::uint32_t temp = w[i - 1];
    if (i % nk == 0) {
      // The first pass here has i == nk, so the constants start at index 0; a 128-bit key, with 44
      // words, uses the most, up to index 9.
      temp = SubWord(RotWord(temp)) ^ cipher_const::kRoundConstants[i / nk - 1];
    } else if (nk > 6 && i % nk == 4) {
      // Only 256-bit keys take this extra substitution, halfway through each group of eight words.
      temp = SubWord(temp);
    }
    w[i] = w[i - nk] ^ temp;
  }
  for (int i = 0; i < totalWords; ++i) encKeys_[i / 4][i % 4] = w[i];

  decKeys_ = encKeys_;
  // The equivalent inverse cipher adds its round keys after InvMixColumns, so the middle keys must
  // be transformed as well; the first and last stay as they are. The rows keep encryption order.
  for (int round = 1; round < roundCount_; ++round) {
    for (int c = 0; c < 4; ++c) decKeys_[round][c] = InvMixColumn(decKeys_[round][c]);
  }
  SecureZero(std::span(workKey));
  SecureZero(std::span(w));
}

// The pointers lead into this object, so the result is for immediate use: setting another key or
// wiping changes what they show.
kernels::AesKey TRijndael::Key() const {
  return {encKeys_.front().data(), decKeys_.front().data(), roundCount_};
}

void TRijndael::EncryptBlock(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  CheckInitialized();
  CheckBlocks(in, out);
  kernels::AesFor(ActiveCpuLevel()).encryptBlocks(Key(), in.data(), out.data(), 1);
}

void TRijndael::DecryptBlock(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  CheckInitialized();
  CheckBlocks(in, out);
  kernels::AesFor(ActiveCpuLevel()).decryptBlocks(Key(), in.data(), out.data(), 1);
}

void TRijndael::CheckWholeBlocks(std::span<const std::uint8_t> in,
                                 std::span<std::uint8_t> out) const {
  BeginMode(in, out);
  if (in.size() % kBlockBytes != 0) throw std::invalid_argument("Not a whole number of blocks");
}

void TRijndael::EncryptBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  CheckWholeBlocks(in, out);
  kernels::AesFor(ActiveCpuLevel())
      .encryptBlocks(Key(), in.data(), out.data(), in.size() / kBlockBytes);
}

void TRijndael::DecryptBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  CheckWholeBlocks(in, out);
  kernels::AesFor(ActiveCpuLevel())
      .decryptBlocks(Key(), in.data(), out.data(), in.size() / kBlockBytes);
}

// The chain vector moves on byte by byte, so a text may be cut anywhere between calls and still
// give the same bytes as one call.
void TRijndael::Cfb8Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  kernels::AesFor(ActiveCpuLevel())
      .cfb8Encrypt(Key(), ChainVector().data(), in.data(), out.data(), in.size());
}

void TRijndael::Cfb8Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  kernels::AesFor(ActiveCpuLevel())
      .cfb8Decrypt(Key(), ChainVector().data(), in.data(), out.data(), in.size());
}

void TRijndael::CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  // Of 37 bytes, the kernel takes 32 as two blocks and StreamTail the last 5. The order matters,
  // as the kernel moves the chain vector on past the whole blocks.
  const std::size_t whole = in.size() - in.size() % kBlockBytes;
  kernels::AesFor(ActiveCpuLevel())
      .cbcDecrypt(Key(), ChainVector().data(), in.data(), out.data(), whole / kBlockBytes);
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

// A partial block uses up a whole counter value and the rest of its keystream is dropped. A stream
// split over several calls therefore matches a single call only if each piece but the last is a
// multiple of 16 bytes.
void TRijndael::CtrEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = in.size() - in.size() % kBlockBytes;
  kernels::AesFor(ActiveCpuLevel())
      .ctr(Key(), ChainVector().data(), in.data(), out.data(), whole / kBlockBytes);
  if (whole < in.size()) {
    // The last, partial block uses one more counter value, like every block before it.
    Block x;
    EncryptBlock(ChainVector(), x);
    IncrementCounter();
    for (std::size_t j = whole; j < in.size(); ++j) out[j] = in[j] ^ x[j - whole];
    SecureZero(std::span(x));
  }
}

void TRijndael::CtrDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  // Counter mode XORs the same keystream both ways, so decrypting is encrypting again.
  CtrEncrypt(in, out);
}

void TRijndael::Wipe() {
  roundCount_ = 0;
  SecureZero(std::span(encKeys_));
  SecureZero(std::span(decKeys_));
  TBlockCipher128::Wipe();
}

// Encrypts and decrypts one block for each key size and compares both results. It runs through
// ActiveCpuLevel(), so it tests the single-block path of the kernels in use, not the other levels
// or the chained modes.
bool TRijndael::RunSelfTest() {
  struct KnownAnswer {
    std::array<std::uint8_t, 32> key;
    std::uint32_t keyBits;
    Block plain;
    Block cipher;
  };
  static constexpr std::array<KnownAnswer, 3> kVectors = {{
      {{0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F, 0x10, 0x11,
        0x12},
       128,
       {0x50, 0x68, 0x12, 0xA4, 0x5F, 0x08, 0xC8, 0x89, 0xB9, 0x7F, 0x59, 0x80, 0x03, 0x8B, 0x83,
        0x59},
       {0xD8, 0xF5, 0x32, 0x53, 0x82, 0x89, 0xEF, 0x7D, 0x06, 0xB5, 0x06, 0xA4, 0xFD, 0x5B, 0xE9,
        0xC9}},
      {{0xA0, 0xA1, 0xA2, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xAA, 0xAB, 0xAC, 0xAD,
        0xAF, 0xB0, 0xB1, 0xB2, 0xB4, 0xB5, 0xB6, 0xB7, 0xB9, 0xBA, 0xBB, 0xBC},
       192,
       {0x4F, 0x1C, 0x76, 0x9D, 0x1E, 0x5B, 0x05, 0x52, 0xC7, 0xEC, 0xA8, 0x4D, 0xEA, 0x26, 0xA5,
        0x49},
       {0xF3, 0x84, 0x72, 0x10, 0xD5, 0x39, 0x1E, 0x23, 0x60, 0x60, 0x8E, 0x5A, 0xCB, 0x56, 0x05,
        0x81}},
      {{0x00, 0x01, 0x02, 0x03, 0x05, 0x06, 0x07, 0x08, 0x0A, 0x0B, 0x0C,
        0x0D, 0x0F, 0x10, 0x11, 0x12, 0x14, 0x15, 0x16, 0x17, 0x19, 0x1A,
        0x1B, 0x1C, 0x1E, 0x1F, 0x20, 0x21, 0x23, 0x24, 0x25, 0x26},
       256,
       {0x5E, 0x25, 0xCA, 0x78, 0xF0, 0xDE, 0x55, 0x80, 0x25, 0x24, 0xD3, 0x8D, 0xA3, 0xFE, 0x44,
        0x56},
       {0xE8, 0xB7, 0x2B, 0x4E, 0x8B, 0xE2, 0x43, 0x43, 0x8C, 0x9F, 0xFF, 0x1F, 0x0E, 0x20, 0x58,
        0x72}},
  }};

  TRijndael cipher;
  bool ok = true;
  Block buffer;
  for (const KnownAnswer& vector : kVectors) {
    // Shorter keys are zero-filled to 32 bytes in the table; keyBits says how many of them count.
    cipher.Initialize(vector.key, vector.keyBits);
    cipher.EncryptBlock(vector.plain, buffer);
    ok = ok && buffer == vector.cipher;
    // Decrypting in place also tests that in and out may be the same block.
    cipher.DecryptBlock(buffer, buffer);
    cipher.Wipe();
    ok = ok && buffer == vector.plain;
  }
  return ok;
}

}  // namespace textmantle
