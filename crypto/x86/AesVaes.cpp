// AES with VAES on 512-bit registers (AVX-512 BW and VBMI for the byte shuffles): four blocks
// per instruction, sixteen or more in flight. CFB-8 decryption builds the sixteen shifted
// registers of sixteen bytes with one permutation each of a 64-byte window of ciphertext.

// GCC 12 warns about the deliberately undefined register inside its own AVX-512 intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstring>

#include "crypto/Kernels.h"
#include "crypto/SecureWipe.h"

// The attribute lets these functions use the extensions whatever flags the rest is built with, so
// a caller must first know that the processor has them.
#define TM_VAES_TARGET "vaes,aes,avx512f,avx512bw,avx512vl,avx512vbmi,avx2,sse4.1,ssse3"
#define TM_VAES __attribute__((target(TM_VAES_TARGET)))
#define TM_VAES_INLINE __attribute__((target(TM_VAES_TARGET), always_inline)) inline

namespace textmantle::kernels {
namespace {

// Each register holds one round key four times, once per 128-bit lane, so one instruction serves
// four blocks; R rounds take R + 1 keys, one being XORed in before the rounds.
template <int R>
struct WideKeys {
  __m512i k[R + 1];
};

template <int R>
TM_VAES_INLINE void Load(WideKeys<R>& keys, const std::uint32_t* rows) {
  for (int r = 0; r <= R; ++r) {
    keys.k[r] = _mm512_broadcast_i32x4(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows + AesKey::kRowWords * r)));
  }
}

// Runs each round over all N registers before the next round, so that independent blocks overlap
// in the pipeline instead of waiting for one another's results.
template <int R, int N>
TM_VAES_INLINE void EncryptN(__m512i (&b)[N], const WideKeys<R>& keys) {
  for (int i = 0; i < N; ++i) b[i] = _mm512_xor_si512(b[i], keys.k[0]);
  for (int r = 1; r < R; ++r) {
    for (int i = 0; i < N; ++i) b[i] = _mm512_aesenc_epi128(b[i], keys.k[r]);
  }
  for (int i = 0; i < N; ++i) b[i] = _mm512_aesenclast_epi128(b[i], keys.k[R]);
}

// AESDEC expects the round keys of the equivalent inverse cipher, so keys must come from key.dec;
// they are taken from index R down to 0.
template <int R, int N>
TM_VAES_INLINE void DecryptN(__m512i (&b)[N], const WideKeys<R>& keys) {
  for (int i = 0; i < N; ++i) b[i] = _mm512_xor_si512(b[i], keys.k[R]);
  for (int r = R - 1; r >= 1; --r) {
    for (int i = 0; i < N; ++i) b[i] = _mm512_aesdec_epi128(b[i], keys.k[r]);
  }
  for (int i = 0; i < N; ++i) b[i] = _mm512_aesdeclast_epi128(b[i], keys.k[0]);
}

constexpr std::size_t kStage = 4096;
constexpr std::size_t kStep = 32;  // output bytes per step: 32 blocks, eight registers

// Each cipher input is 16 bytes of ciphertext already at hand, so the blocks can run in parallel.
// stage holds the register followed by the ciphertext, so the block for output byte i of a chunk
// is stage[i] to stage[i + 15]; the copy also lets out be the same buffer as in.
template <int R>
TM_VAES void Cfb8DecryptR(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                          std::uint8_t* out, std::size_t size) {
  WideKeys<R> keys;
  Load(keys, key.enc);
  // Register m of a half step holds the blocks of output bytes 4m..4m+3: lane k, byte b is
  // window byte 4m + k + b.
  __m512i pick[4];
  for (int m = 0; m < 4; ++m) {
    alignas(64) std::uint8_t index[64];
    for (int k = 0; k < 4; ++k) {
      // For m = 2 and k = 1 this is output byte 9 of the half step, made from window bytes 9 to
      // 24; the highest index used is 12 + 3 + 15 = 30.
      for (int b = 0; b < 16; ++b) index[16 * k + b] = static_cast<std::uint8_t>(4 * m + k + b);
    }
    pick[m] = _mm512_load_si512(index);
  }
  // Byte 0 of every lane of two registers, in order, into the low 8 bytes.
  const __m512i firsts = _mm512_set_epi64(0, 0, 0, 0, 0, 0, 0, 0x7060504030201000LL);
  alignas(64) std::uint8_t stage[16 + kStage + 128];
  std::memcpy(stage, reg, 16);
  while (size > 0) {
    const std::size_t n = size < kStage ? size : kStage;
    std::memcpy(stage + 16, in, n);
    std::memset(stage + 16 + n, 0, 128);  // read by the unused lanes of the last step
    for (std::size_t j = 0; j < n; j += kStep) {
      __m512i b[8];
      for (int h = 0; h < 2; ++h) {
        const __m512i window = _mm512_loadu_si512(stage + j + 16 * h);
        for (int m = 0; m < 4; ++m) b[4 * h + m] = _mm512_permutexvar_epi8(pick[m], window);
      }
      EncryptN(b, keys);
      for (int h = 0; h < 2; ++h) {
        // Bit 6 of an index picks the second register: 0x00 to 0x30 take byte 0 of the four lanes
        // of the first, 0x40 to 0x70 those of the second.
        const __m512i low = _mm512_permutex2var_epi8(b[4 * h], firsts, b[4 * h + 1]);
        const __m512i high = _mm512_permutex2var_epi8(b[4 * h + 2], firsts, b[4 * h + 3]);
        const __m128i stream =
            _mm_unpacklo_epi64(_mm512_castsi512_si128(low), _mm512_castsi512_si128(high));
        const std::size_t at = j + 16 * h;
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stage + 16 + at));
        const __m128i p = _mm_xor_si128(c, stream);
        if (at + 16 <= n) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), p);
        } else if (at < n) {
          // With n = 40 the step at j = 32 has 8 bytes left: the first half stores them under mask
          // 0xFF and the second, at 48, stores nothing, so out is not written past its end.
          _mm_mask_storeu_epi8(out + at, static_cast<__mmask16>((1u << (n - at)) - 1), p);
        }
      }
    }
    // Leaves the register as it stands after these n bytes. For n = 5 it becomes the last 11 old
    // bytes and the 5 new ciphertext bytes; source and destination then overlap, hence memmove.
    std::memmove(stage, stage + n, 16);
    in += n;
    out += n;
    size -= n;
  }
  std::memcpy(reg, stage, 16);
  SecureZero(&keys, sizeof keys);
}

template <int R>
TM_VAES void EncryptBlocksR(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t blocks) {
  WideKeys<R> keys;
  Load(keys, key.enc);
  std::size_t b = 0;
  for (; b + 16 <= blocks; b += 16) {
    __m512i v[4];
    for (int t = 0; t < 4; ++t) v[t] = _mm512_loadu_si512(in + 16 * b + 64 * t);
    EncryptN(v, keys);
    for (int t = 0; t < 4; ++t) _mm512_storeu_si512(out + 16 * b + 64 * t, v[t]);
  }
  for (; b < blocks; b += 4) {
    // One mask bit per byte: 3 blocks left give 48 ones. Four get their own case because shifting
    // a 64-bit value by 64 is undefined. The masked load and store leave the bytes past the last
    // block untouched.
    const auto mask =
        static_cast<__mmask64>(blocks - b >= 4 ? ~0ull : (1ull << (16 * (blocks - b))) - 1);
    __m512i v[1] = {_mm512_maskz_loadu_epi8(mask, in + 16 * b)};
    EncryptN(v, keys);
    _mm512_mask_storeu_epi8(out + 16 * b, mask, v[0]);
  }
  SecureZero(&keys, sizeof keys);
}

template <int R>
TM_VAES void DecryptBlocksR(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                            std::size_t blocks) {
  WideKeys<R> keys;
  Load(keys, key.dec);
  std::size_t b = 0;
  for (; b + 16 <= blocks; b += 16) {
    __m512i v[4];
    for (int t = 0; t < 4; ++t) v[t] = _mm512_loadu_si512(in + 16 * b + 64 * t);
    DecryptN(v, keys);
    for (int t = 0; t < 4; ++t) _mm512_storeu_si512(out + 16 * b + 64 * t, v[t]);
  }
  for (; b < blocks; b += 4) {
    const auto mask =
        static_cast<__mmask64>(blocks - b >= 4 ? ~0ull : (1ull << (16 * (blocks - b))) - 1);
    __m512i v[1] = {_mm512_maskz_loadu_epi8(mask, in + 16 * b)};
    DecryptN(v, keys);
    _mm512_mask_storeu_epi8(out + 16 * b, mask, v[0]);
  }
  SecureZero(&keys, sizeof keys);
}

// The block before each of four: the last lane of the previous four, then the first three.
TM_VAES_INLINE __m512i Previous(__m512i blocks, __m512i before) {
  // Shifts the pair right by six 64-bit words, which leaves words 6 and 7 of before, its lane 3,
  // followed by words 0 to 5 of blocks.
  return _mm512_alignr_epi64(blocks, before, 6);
}

template <int R>
TM_VAES void CbcDecryptR(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in,
                         std::uint8_t* out, std::size_t blocks) {
  WideKeys<R> keys;
  Load(keys, key.dec);
  // The IV goes in lane 3, the lane Previous takes from its second argument, as if it were the
  // block before the first.
  __m512i last = _mm512_inserti32x4(_mm512_setzero_si512(),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv)), 3);
  std::size_t b = 0;
  for (; b + 16 <= blocks; b += 16) {
    __m512i c[4], v[4];
    // c keeps the ciphertext, since v is decrypted in place and the stores below may overwrite in
    // when both buffers are the same.
    for (int t = 0; t < 4; ++t) v[t] = c[t] = _mm512_loadu_si512(in + 16 * b + 64 * t);
    DecryptN(v, keys);
    for (int t = 0; t < 4; ++t) {
      const __m512i previous = Previous(c[t], t == 0 ? last : c[t - 1]);
      _mm512_storeu_si512(out + 16 * b + 64 * t, _mm512_xor_si512(v[t], previous));
    }
    last = c[3];
  }
  for (; b < blocks; b += 4) {
    const std::size_t count = blocks - b >= 4 ? 4 : blocks - b;
    const auto mask = static_cast<__mmask64>(count == 4 ? ~0ull : (1ull << (16 * count)) - 1);
    const __m512i c = _mm512_maskz_loadu_epi8(mask, in + 16 * b);
    __m512i v[1] = {c};
    DecryptN(v, keys);
    _mm512_mask_storeu_epi8(out + 16 * b, mask, _mm512_xor_si512(v[0], Previous(c, last)));
    // The last ciphertext block goes to lane 3 for the next step.
    last = _mm512_permutexvar_epi64(
        _mm512_set_epi64(2 * count - 1, 2 * count - 2, 0, 0, 0, 0, 0, 0), c);
  }
  // Lane 3 holds the last ciphertext block whatever the count was (with 3 blocks, words 4 and 5
  // moved to 6 and 7), or the IV itself when blocks is 0.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), _mm512_extracti32x4_epi32(last, 3));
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
TM_VAES void CtrR(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in,
                  std::uint8_t* out, std::size_t blocks) {
  WideKeys<R> keys;
  Load(keys, key.enc);
  std::uint64_t high = LoadBigEndian64(counter), low = LoadBigEndian64(counter + 8);
  // The low half counts in little-endian lanes and is byte-swapped into place; the high half
  // is fixed while the low one does not wrap within the step.
  const __m512i swapLow =
      _mm512_broadcast_i32x4(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 15, 14, 13, 12, 11, 10, 9, 8));
  // Lane k starts k blocks on; four then moves all lanes to the next register's counters. The
  // zeros leave the high halves alone.
  const __m512i laneOffsets = _mm512_set_epi64(3, 0, 2, 0, 1, 0, 0, 0);
  const __m512i four = _mm512_set_epi64(4, 0, 4, 0, 4, 0, 4, 0);
  std::size_t b = 0;
  while (b < blocks) {
    const std::size_t count = blocks - b >= 16 ? 16 : blocks - b;
    // True when low + count would reach 2^64. With low = 2^64 - 16 and 16 blocks no block wraps,
    // but low += count below would drop the carry into high, so this case too goes one block at a
    // time; the wide path resumes once low has wrapped.
    if (low > ~std::uint64_t{0} - count) {
      // The low half wraps within this step: one block at a time.
      alignas(16) std::uint8_t block[16];
      StoreBigEndian64(block, high);
      StoreBigEndian64(block + 8, low);
      __m512i v[1] = {_mm512_castsi128_si512(_mm_load_si128(reinterpret_cast<__m128i*>(block)))};
      EncryptN(v, keys);
      const __m128i x =
          _mm_xor_si128(_mm512_castsi512_si128(v[0]),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16 * b)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * b), x);
      if (++low == 0) ++high;
      ++b;
      continue;
    }
    // high is swapped beforehand because it stays constant; low stays native so that it can be
    // added to, and swapLow turns it round only when the block is made.
    __m512i base = _mm512_add_epi64(
        _mm512_set_epi64(
            static_cast<long long>(low), static_cast<long long>(__builtin_bswap64(high)),
            static_cast<long long>(low), static_cast<long long>(__builtin_bswap64(high)),
            static_cast<long long>(low), static_cast<long long>(__builtin_bswap64(high)),
            static_cast<long long>(low), static_cast<long long>(__builtin_bswap64(high))),
        laneOffsets);
    __m512i v[4];
    for (int t = 0; t < 4; ++t) {
      v[t] = _mm512_shuffle_epi8(base, swapLow);
      base = _mm512_add_epi64(base, four);
    }
    EncryptN(v, keys);
    for (int t = 0; t < 4; ++t) {
      const std::size_t at = b + 4 * t;
      // With count = 6 the first register serves 4 blocks and the second 2; the third starts at b
      // + 8 and ends the loop before the subtraction below could go under zero.
      if (at >= b + count) break;
      const std::size_t lanes = b + count - at >= 4 ? 4 : b + count - at;
      const auto mask = static_cast<__mmask64>(lanes == 4 ? ~0ull : (1ull << (16 * lanes)) - 1);
      const __m512i x = _mm512_xor_si512(v[t], _mm512_maskz_loadu_epi8(mask, in + 16 * at));
      _mm512_mask_storeu_epi8(out + 16 * at, mask, x);
    }
    low += count;
    b += count;
  }
  StoreBigEndian64(counter, high);
  StoreBigEndian64(counter + 8, low);
  SecureZero(&keys, sizeof keys);
}

// Makes the round count a compile-time constant. Any count but 10 and 12 runs as 14, so key must
// then hold 15 round keys.
#define TM_BY_ROUNDS(name, ...)          \
  switch (key.rounds) {                  \
    case 10:                             \
      return name<10>(key, __VA_ARGS__); \
    case 12:                             \
      return name<12>(key, __VA_ARGS__); \
    default:                             \
      return name<14>(key, __VA_ARGS__); \
  }

}  // namespace

void VaesCfb8Decrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                     std::uint8_t* out, std::size_t size) {
  TM_BY_ROUNDS(Cfb8DecryptR, reg, in, out, size)
}
void VaesEncryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t blocks) {
  TM_BY_ROUNDS(EncryptBlocksR, in, out, blocks)
}
void VaesDecryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t blocks) {
  TM_BY_ROUNDS(DecryptBlocksR, in, out, blocks)
}
void VaesCbcDecrypt(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks) {
  TM_BY_ROUNDS(CbcDecryptR, iv, in, out, blocks)
}
void VaesCtr(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in, std::uint8_t* out,
             std::size_t blocks) {
  TM_BY_ROUNDS(CtrR, counter, in, out, blocks)
}

}  // namespace textmantle::kernels
