// Base64 with AVX2, after Wojciech Muła and Daniel Lemire ("Faster Base64 encoding and decoding
// using AVX2 instructions"): 24 bytes to 32 characters a step and back. Decoding takes only
// steps of 32 characters all in the alphabet; everything else ("=", line breaks, other
// characters, the last groups) is left to the reference loop, which keeps the lenient rules.

#include <immintrin.h>

#include "crypto/Kernels.h"

#define TM_AVX2 __attribute__((target("avx2,bmi")))
#define TM_AVX2_INLINE __attribute__((target("avx2,bmi"), always_inline)) inline

namespace textmantle::kernels {
namespace {

// Each 32-bit lane gets bytes b1 b0 b2 b1 of its three input bytes, then the four 6-bit values
// are moved into the four bytes by two multiplications.
TM_AVX2_INLINE __m256i SplitSextets(__m256i in) {
  const __m256i shuffled =
      _mm256_shuffle_epi8(in, _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10, 1,
                                               0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10));
  const __m256i ac = _mm256_mulhi_epu16(_mm256_and_si256(shuffled, _mm256_set1_epi32(0x0fc0fc00)),
                                        _mm256_set1_epi32(0x04000040));
  const __m256i bd = _mm256_mullo_epi16(_mm256_and_si256(shuffled, _mm256_set1_epi32(0x003f03f0)),
                                        _mm256_set1_epi32(0x01000010));
  return _mm256_or_si256(ac, bd);
}

// Value to character: add the offset of the value's range (A-Z, a-z, 0-9, +, /).
TM_AVX2_INLINE __m256i ToCharacters(__m256i values) {
  const __m256i offsets =
      _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0, 65, 71, -4,
                       -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
  __m256i index = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
  index = _mm256_sub_epi8(index, _mm256_cmpgt_epi8(values, _mm256_set1_epi8(25)));
  return _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, index));
}

}  // namespace

TM_AVX2 std::size_t Avx2Base64Encode(const std::uint8_t* in, std::size_t size, char* out) {
  std::size_t i = 0;
  // Each step reads 28 bytes (two loads of 16, 12 used of each) and takes 24.
  for (; i + 28 <= size; i += 24, out += 32) {
    const __m256i bytes =
        _mm256_set_m128i(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 12)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), ToCharacters(SplitSextets(bytes)));
  }
  return i;
}

TM_AVX2 std::size_t Avx2Base64Decode(const char* in, std::size_t size, std::uint8_t* out) {
  // Character classes by nibble: a character is in the alphabet when the masks of its low and
  // high nibble have no bit in common.
  const __m256i lowMasks =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                       0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                       0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i highMasks =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10,
                       0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i shifts = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i slash = _mm256_set1_epi8(0x2f);
  std::size_t i = 0;
  // Each step writes 28 bytes (two stores of 16, 12 used of each) and fills 24, so it runs
  // while 40 characters are left (30 bytes of room).
  for (; i + 40 <= size; i += 32, out += 24) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), slash);
    const __m256i low = _mm256_and_si256(text, slash);
    const __m256i lowClass = _mm256_shuffle_epi8(lowMasks, low);
    const __m256i highClass = _mm256_shuffle_epi8(highMasks, high);
    if (!_mm256_testz_si256(lowClass, highClass)) break;
    const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
    const __m256i values =
        _mm256_add_epi8(text, _mm256_shuffle_epi8(shifts, _mm256_add_epi8(isSlash, high)));
    // Four 6-bit values to 24 bits per lane, then the three bytes of each lane in order.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
    const __m256i words = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
    const __m256i packed = _mm256_shuffle_epi8(
        words, _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6,
                                5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12), _mm256_extracti128_si256(packed, 1));
  }
  return i;
}

}  // namespace textmantle::kernels
