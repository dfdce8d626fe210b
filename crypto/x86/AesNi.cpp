// AES with AES-NI on 128-bit registers. The round keys are loaded once per call into
// registers; the parallel modes keep eight blocks in flight, which hides the latency of
// AESENC; the CFB-8 encryption chain has nothing on its critical path but the rounds, one
// byte shift and one XOR.

#include <immintrin.h>

#include <cstring>

#include "crypto/Kernels.h"
#include "crypto/SecureWipe.h"

#define TM_AESNI __attribute__((target("aes,sse4.1,ssse3")))
#define TM_AESNI_INLINE __attribute__((target("aes,sse4.1,ssse3"), always_inline)) inline

namespace textmantle::kernels {
namespace {

constexpr int kLanes = 8;

template <int R>
struct Keys {
  __m128i k[R + 1];
};

template <int R>
TM_AESNI_INLINE void Load(Keys<R>& keys, const std::uint32_t* rows) {
  for (int r = 0; r <= R; ++r) {
    keys.k[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + AesKey::kRowWords * r));
  }
}

template <int R>
TM_AESNI_INLINE __m128i Encrypt(__m128i b, const Keys<R>& keys) {
  b = _mm_xor_si128(b, keys.k[0]);
  for (int r = 1; r < R; ++r) b = _mm_aesenc_si128(b, keys.k[r]);
  return _mm_aesenclast_si128(b, keys.k[R]);
}

// With the keys of the equivalent inverse cipher, used from the last round key down.
template <int R>
TM_AESNI_INLINE __m128i Decrypt(__m128i b, const Keys<R>& keys) {
  b = _mm_xor_si128(b, keys.k[R]);
  for (int r = R - 1; r >= 1; --r) b = _mm_aesdec_si128(b, keys.k[r]);
  return _mm_aesdeclast_si128(b, keys.k[0]);
}

template <int R>
TM_AESNI_INLINE void Encrypt8(__m128i (&b)[kLanes], const Keys<R>& keys) {
  for (int i = 0; i < kLanes; ++i) b[i] = _mm_xor_si128(b[i], keys.k[0]);
  for (int r = 1; r < R; ++r) {
    for (int i = 0; i < kLanes; ++i) b[i] = _mm_aesenc_si128(b[i], keys.k[r]);
  }
  for (int i = 0; i < kLanes; ++i) b[i] = _mm_aesenclast_si128(b[i], keys.k[R]);
}

template <int R>
TM_AESNI_INLINE void Decrypt8(__m128i (&b)[kLanes], const Keys<R>& keys) {
  for (int i = 0; i < kLanes; ++i) b[i] = _mm_xor_si128(b[i], keys.k[R]);
  for (int r = R - 1; r >= 1; --r) {
    for (int i = 0; i < kLanes; ++i) b[i] = _mm_aesdec_si128(b[i], keys.k[r]);
  }
  for (int i = 0; i < kLanes; ++i) b[i] = _mm_aesdeclast_si128(b[i], keys.k[0]);
}

TM_AESNI_INLINE __m128i LoadBlock(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
TM_AESNI_INLINE void StoreBlock(std::uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <int R>
TM_AESNI_INLINE void Cfb8Step(__m128i& x, __m128i k0, const Keys<R>& keys, std::uint8_t p) {
  __m128i next = _mm_xor_si128(_mm_srli_si128(_mm_xor_si128(x, k0), 1),
                               _mm_xor_si128(k0, _mm_slli_si128(_mm_cvtsi32_si128(p), 15)));
  // Keeps the compiler from moving the XOR with k0 after the rounds, onto the chain.
  __asm__("" : "+x"(next));
  __m128i s = x;
  for (int r = 1; r < R; ++r) s = _mm_aesenc_si128(s, keys.k[r]);
  s = _mm_aesenclast_si128(s, keys.k[R]);
  x = _mm_xor_si128(next, _mm_slli_si128(s, 15));
}

// The shift register is kept XORed with round key 0, so the first AddRoundKey is off the
// chain: x = reg ^ k0. The next x is (reg >> 8 | c << 120) ^ k0, where c = p ^ keystream; all
// but the keystream byte is ready before the rounds end, so the chain per byte is the rounds,
// one shift and one XOR. After 16 bytes, reg holds exactly the 16 ciphertext bytes.
template <int R>
TM_AESNI void Cfb8EncryptR(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                           std::uint8_t* out, std::size_t size) {
  Keys<R> keys;
  Load(keys, key.enc);
  const __m128i k0 = keys.k[0];
  __m128i x = _mm_xor_si128(LoadBlock(reg), k0);
  std::size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    for (int j = 0; j < 16; ++j) Cfb8Step(x, k0, keys, in[i + j]);
    StoreBlock(out + i, _mm_xor_si128(x, k0));
  }
  const std::size_t tail = size - i;
  for (std::size_t j = 0; j < tail; ++j) Cfb8Step(x, k0, keys, in[i + j]);
  alignas(16) std::uint8_t last[16];
  StoreBlock(last, _mm_xor_si128(x, k0));
  if (tail > 0) std::memcpy(out + i, last + 16 - tail, tail);
  std::memcpy(reg, last, 16);
  SecureZero(&keys, sizeof keys);
}

// Output byte i is c[i] ^ first byte of E(c[i-16..i-1]), every input known in advance: the
// ciphertext goes through a staging buffer behind the 16 bytes of register, so each block is
// one unaligned load (and in-place calls read nothing already overwritten).
constexpr std::size_t kStage = 2048;

template <int R>
TM_AESNI void Cfb8DecryptR(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                           std::uint8_t* out, std::size_t size) {
  Keys<R> keys;
  Load(keys, key.enc);
  alignas(16) std::uint8_t stage[16 + kStage + 16];
  std::memcpy(stage, reg, 16);
  while (size > 0) {
    const std::size_t n = size < kStage ? size : kStage;
    std::memcpy(stage + 16, in, n);
    std::memset(stage + 16 + n, 0, 16);  // read by the unused lanes of the last step
    std::size_t j = 0;
    for (; j < n; j += kLanes) {
      __m128i b[kLanes];
      for (int t = 0; t < kLanes; ++t) b[t] = LoadBlock(stage + j + t);
      Encrypt8(b, keys);
      // Gather byte 0 of the eight blocks into the low 8 bytes.
      const __m128i b01 = _mm_unpacklo_epi8(b[0], b[1]);
      const __m128i b23 = _mm_unpacklo_epi8(b[2], b[3]);
      const __m128i b45 = _mm_unpacklo_epi8(b[4], b[5]);
      const __m128i b67 = _mm_unpacklo_epi8(b[6], b[7]);
      const __m128i lo = _mm_unpacklo_epi16(b01, b23);
      const __m128i hi = _mm_unpacklo_epi16(b45, b67);
      const __m128i ks = _mm_unpacklo_epi32(lo, hi);
      const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(stage + 16 + j));
      const __m128i p = _mm_xor_si128(c, ks);
      if (j + kLanes <= n) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), p);
      } else {
        alignas(16) std::uint8_t last[16];
        StoreBlock(last, p);
        std::memcpy(out + j, last, n - j);
        SecureZero(last, sizeof last);
      }
    }
    std::memmove(stage, stage + n, 16);
    in += n;
    out += n;
    size -= n;
  }
  std::memcpy(reg, stage, 16);
  SecureZero(&keys, sizeof keys);
}

template <int R>
TM_AESNI void EncryptBlocksR(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t blocks) {
  Keys<R> keys;
  Load(keys, key.enc);
  std::size_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    __m128i v[kLanes];
    for (int t = 0; t < kLanes; ++t) v[t] = LoadBlock(in + 16 * (b + t));
    Encrypt8(v, keys);
    for (int t = 0; t < kLanes; ++t) StoreBlock(out + 16 * (b + t), v[t]);
  }
  for (; b < blocks; ++b) StoreBlock(out + 16 * b, Encrypt(LoadBlock(in + 16 * b), keys));
  SecureZero(&keys, sizeof keys);
}

template <int R>
TM_AESNI void DecryptBlocksR(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t blocks) {
  Keys<R> keys;
  Load(keys, key.dec);
  std::size_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    __m128i v[kLanes];
    for (int t = 0; t < kLanes; ++t) v[t] = LoadBlock(in + 16 * (b + t));
    Decrypt8(v, keys);
    for (int t = 0; t < kLanes; ++t) StoreBlock(out + 16 * (b + t), v[t]);
  }
  for (; b < blocks; ++b) StoreBlock(out + 16 * b, Decrypt(LoadBlock(in + 16 * b), keys));
  SecureZero(&keys, sizeof keys);
}

template <int R>
TM_AESNI void CbcDecryptR(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in,
                          std::uint8_t* out, std::size_t blocks) {
  Keys<R> keys;
  Load(keys, key.dec);
  __m128i previous = LoadBlock(iv);
  std::size_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    __m128i c[kLanes], v[kLanes];
    for (int t = 0; t < kLanes; ++t) v[t] = c[t] = LoadBlock(in + 16 * (b + t));
    Decrypt8(v, keys);
    StoreBlock(out + 16 * b, _mm_xor_si128(v[0], previous));
    for (int t = 1; t < kLanes; ++t) StoreBlock(out + 16 * (b + t), _mm_xor_si128(v[t], c[t - 1]));
    previous = c[kLanes - 1];
  }
  for (; b < blocks; ++b) {
    const __m128i c = LoadBlock(in + 16 * b);
    StoreBlock(out + 16 * b, _mm_xor_si128(Decrypt(c, keys), previous));
    previous = c;
  }
  StoreBlock(iv, previous);
  SecureZero(&keys, sizeof keys);
}

std::uint64_t LoadBigEndian64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}
void StoreBigEndian64(std::uint8_t* p, std::uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

template <int R>
TM_AESNI void CtrR(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in,
                   std::uint8_t* out, std::size_t blocks) {
  Keys<R> keys;
  Load(keys, key.enc);
  std::uint64_t high = LoadBigEndian64(counter), low = LoadBigEndian64(counter + 8);
  const auto next = [&]() __attribute__((always_inline)) {
    const __m128i block = _mm_set_epi64x(static_cast<long long>(__builtin_bswap64(low)),
                                         static_cast<long long>(__builtin_bswap64(high)));
    if (++low == 0) ++high;
    return block;
  };
  std::size_t b = 0;
  for (; b + kLanes <= blocks; b += kLanes) {
    __m128i v[kLanes];
    for (int t = 0; t < kLanes; ++t) v[t] = next();
    Encrypt8(v, keys);
    for (int t = 0; t < kLanes; ++t) {
      StoreBlock(out + 16 * (b + t), _mm_xor_si128(v[t], LoadBlock(in + 16 * (b + t))));
    }
  }
  for (; b < blocks; ++b) {
    StoreBlock(out + 16 * b, _mm_xor_si128(Encrypt(next(), keys), LoadBlock(in + 16 * b)));
  }
  StoreBigEndian64(counter, high);
  StoreBigEndian64(counter + 8, low);
  SecureZero(&keys, sizeof keys);
}

// One entry per round count; the application's AES-192 has 12 rounds.
#define TM_BY_ROUNDS(name, ...)          \
  switch (key.rounds) {                  \
    case 10:                             \
      return name<10>(key, __VA_ARGS__); \
    case 12:                             \
      return name<12>(key, __VA_ARGS__); \
    default:                             \
      return name<14>(key, __VA_ARGS__); \
  }

void Cfb8Encrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size) {
  TM_BY_ROUNDS(Cfb8EncryptR, reg, in, out, size)
}
void Cfb8Decrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size) {
  TM_BY_ROUNDS(Cfb8DecryptR, reg, in, out, size)
}
void EncryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
  TM_BY_ROUNDS(EncryptBlocksR, in, out, blocks)
}
void DecryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                   std::size_t blocks) {
  TM_BY_ROUNDS(DecryptBlocksR, in, out, blocks)
}
void CbcDecrypt(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
                std::size_t blocks) {
  TM_BY_ROUNDS(CbcDecryptR, iv, in, out, blocks)
}
void Ctr(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in, std::uint8_t* out,
         std::size_t blocks) {
  TM_BY_ROUNDS(CtrR, counter, in, out, blocks)
}

}  // namespace

const AesKernels kAesNiAes = {Cfb8Encrypt,   Cfb8Decrypt, EncryptBlocks,
                              DecryptBlocks, CbcDecrypt,  Ctr};

}  // namespace textmantle::kernels
