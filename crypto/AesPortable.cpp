// The reference AES kernels: FIPS-197 with the usual 32-bit lookup tables, four columns per
// round. The round state stays in locals; what a mode keeps of the key stream is wiped once
// per buffer.

#include <cstring>

#include "crypto/CipherConst.h"
#include "crypto/Kernels.h"
#include "crypto/SecureWipe.h"

namespace textmantle::kernels {
namespace {

using cipher_const::kDecryptTables;
using cipher_const::kEncryptTables;
using cipher_const::kInvSbox;
using cipher_const::kSbox;

// Puts byte 0 in the lowest bits whatever the host's byte order: 01 02 03 04 loads as 0x04030201.
// ByteOf and StoreColumn depend on this layout, with row r at bit 8 * r.
std::uint32_t LoadColumn(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}

void StoreColumn(std::uint32_t w, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(w);
  p[1] = static_cast<std::uint8_t>(w >> 8);
  p[2] = static_cast<std::uint8_t>(w >> 16);
  p[3] = static_cast<std::uint8_t>(w >> 24);
}

// Row 2 of 0x04030201 is 03; the cast drops the higher rows.
std::uint8_t ByteOf(std::uint32_t w, int row) {
  return static_cast<std::uint8_t>(w >> (8 * row));
}

void EncryptBlock(const AesKey& key, const std::uint8_t* in, std::uint8_t* out) {
  const auto& t = kEncryptTables;
  std::uint32_t s[4], u[4];
  for (int c = 0; c < 4; ++c) s[c] = LoadColumn(in + 4 * c) ^ key.enc[AesKey::kRowWords * (0) + c];
  for (int round = 1; round < key.rounds; ++round) {
    const std::uint32_t* k = key.enc + AesKey::kRowWords * round;
    // ShiftRows: row r of column c comes from column c + r.
    for (int c = 0; c < 4; ++c) {
      u[c] = t[0][ByteOf(s[c], 0)] ^ t[1][ByteOf(s[(c + 1) % 4], 1)] ^
             t[2][ByteOf(s[(c + 2) % 4], 2)] ^ t[3][ByteOf(s[(c + 3) % 4], 3)] ^ k[c];
    }
    // Copied only once all of u is ready, because each new column reads four old ones.
    for (int c = 0; c < 4; ++c) s[c] = u[c];
  }
  // The last round has no MixColumns, so it takes plain S-box bytes instead of the tables.
  const std::uint32_t* k = key.enc + AesKey::kRowWords * key.rounds;
  for (int c = 0; c < 4; ++c) {
    u[c] =
        cipher_const::Column(kSbox[ByteOf(s[c], 0)], kSbox[ByteOf(s[(c + 1) % 4], 1)],
                             kSbox[ByteOf(s[(c + 2) % 4], 2)], kSbox[ByteOf(s[(c + 3) % 4], 3)]) ^
        k[c];
  }
  for (int c = 0; c < 4; ++c) StoreColumn(u[c], out + 4 * c);
}

// Walks key.dec from its last row down to row 0. The round key is added after the table step,
// which already includes InvMixColumns, so the middle rows of key.dec must hold round keys in that
// transformed form; the encryption keys would not do there.
void DecryptBlock(const AesKey& key, const std::uint8_t* in, std::uint8_t* out) {
  const auto& t = kDecryptTables;
  std::uint32_t s[4], u[4];
  for (int c = 0; c < 4; ++c)
    s[c] = LoadColumn(in + 4 * c) ^ key.dec[AesKey::kRowWords * (key.rounds) + c];
  for (int round = key.rounds - 1; round >= 1; --round) {
    const std::uint32_t* k = key.dec + AesKey::kRowWords * round;
    // InvShiftRows: row r of column c comes from column c - r.
    for (int c = 0; c < 4; ++c) {
      // Adding 3 modulo 4 steps back one column without going negative: row 1 of column 0 comes
      // from column 3.
      u[c] = t[0][ByteOf(s[c], 0)] ^ t[1][ByteOf(s[(c + 3) % 4], 1)] ^
             t[2][ByteOf(s[(c + 2) % 4], 2)] ^ t[3][ByteOf(s[(c + 1) % 4], 3)] ^ k[c];
    }
    for (int c = 0; c < 4; ++c) s[c] = u[c];
  }
  const std::uint32_t* k = key.dec;
  for (int c = 0; c < 4; ++c) {
    u[c] = cipher_const::Column(kInvSbox[ByteOf(s[c], 0)], kInvSbox[ByteOf(s[(c + 3) % 4], 1)],
                                kInvSbox[ByteOf(s[(c + 2) % 4], 2)],
                                kInvSbox[ByteOf(s[(c + 1) % 4], 3)]) ^
           k[c];
  }
  for (int c = 0; c < 4; ++c) StoreColumn(u[c], out + 4 * c);
}

// Spends a full block encryption on each byte and uses only x[0] of it. reg holds the last 16
// ciphertext bytes and is updated in place, so a following call continues the stream.
void Cfb8Encrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size) {
  std::uint8_t x[16];
  for (std::size_t i = 0; i < size; ++i) {
    EncryptBlock(key, reg, x);
    const auto c = static_cast<std::uint8_t>(in[i] ^ x[0]);
    // The ranges overlap, hence memmove: the oldest byte drops out and the new ciphertext byte
    // enters at the end.
    std::memmove(reg, reg + 1, 15);
    reg[15] = c;
    out[i] = c;
  }
  SecureZero(x, sizeof x);
}

// Runs the cipher forwards as well, since both directions need the same key stream. The register
// takes the ciphertext byte, not the plaintext, to match what Cfb8Encrypt stored.
void Cfb8Decrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size) {
  std::uint8_t x[16];
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = in[i];  // read before out[i] may overwrite it
    EncryptBlock(key, reg, x);
    std::memmove(reg, reg + 1, 15);
    reg[15] = c;
    out[i] = static_cast<std::uint8_t>(c ^ x[0]);
  }
  SecureZero(x, sizeof x);
}

// Each block stands alone; no state passes from one to the next.
void EncryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
  for (std::size_t b = 0; b < blocks; ++b) EncryptBlock(key, in + 16 * b, out + 16 * b);
}

void DecryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
  for (std::size_t b = 0; b < blocks; ++b) DecryptBlock(key, in + 16 * b, out + 16 * b);
}

void CbcDecrypt(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks) {
  std::uint8_t t[16], d[16];
  for (std::size_t b = 0; b < blocks; ++b) {
    // Keeps the ciphertext block, which the output may overwrite when decrypting in place and
    // which the next block needs as its iv.
    std::memcpy(t, in + 16 * b, 16);
    DecryptBlock(key, t, d);
    for (int j = 0; j < 16; ++j) out[16 * b + j] = d[j] ^ iv[j];
    std::memcpy(iv, t, 16);
  }
  // d is plaintext before the XOR with the iv, so it is wiped; t holds only ciphertext.
  SecureZero(d, sizeof d);
}

void Ctr(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in, std::uint8_t* out,
         std::size_t blocks) {
  std::uint8_t x[16];
  for (std::size_t b = 0; b < blocks; ++b) {
    EncryptBlock(key, counter, x);
    // Counts as one big-endian number: an ending of 00 FF becomes 01 00, and the loop stops at the
    // first byte that does not wrap. Sixteen FF bytes wrap to zero. The counter is left at the
    // next unused value for the following call.
    for (int i = 16; i-- > 0;) {
      if (++counter[i] != 0) break;
    }
    for (int j = 0; j < 16; ++j) out[16 * b + j] = in[16 * b + j] ^ x[j];
  }
  SecureZero(x, sizeof x);
}

}  // namespace

// Filled by position, so the order must match the members of AesKernels.
const AesKernels kPortableAes = {Cfb8Encrypt,   Cfb8Decrypt, EncryptBlocks,
                                 DecryptBlocks, CbcDecrypt,  Ctr};

}  // namespace textmantle::kernels
