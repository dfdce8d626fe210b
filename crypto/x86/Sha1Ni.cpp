// SHA-1 compression with the SHA extensions: four steps per SHA1RNDS4, the message schedule
// with SHA1MSG1/SHA1MSG2, E carried by SHA1NEXTE.

#include <immintrin.h>

#include <utility>

#include "crypto/Kernels.h"

#define TM_SHA_INLINE __attribute__((target("sha,sse4.1,ssse3"), always_inline)) inline

namespace textmantle::kernels {
namespace {

// Steps 4g..4g+3, with w[g % 4] the message words of this group (computed here from g = 4 on).
template <int g>
TM_SHA_INLINE void Group(__m128i& abcd, __m128i& e, __m128i (&w)[4]) {
  if constexpr (g >= 4) {
    w[g % 4] = _mm_sha1msg2_epu32(
        _mm_xor_si128(_mm_sha1msg1_epu32(w[g % 4], w[(g + 1) % 4]), w[(g + 2) % 4]),
        w[(g + 3) % 4]);
  }
  // e holds, before group 0, E plus nothing; after it, the ABCD of the group before.
  const __m128i we = g == 0 ? _mm_add_epi32(e, w[0]) : _mm_sha1nexte_epu32(e, w[g % 4]);
  e = abcd;
  abcd = _mm_sha1rnds4_epu32(abcd, we, g / 5);
}

template <int... g>
TM_SHA_INLINE void Groups(__m128i& abcd, __m128i& e, __m128i (&w)[4],
                          std::integer_sequence<int, g...>) {
  (Group<g>(abcd, e, w), ...);
}

}  // namespace

__attribute__((target("sha,sse4.1,ssse3"))) void ShaNiSha1(std::uint32_t* state,
                                                           const std::uint8_t* data,
                                                           std::size_t blocks) {
  const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
  __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
  __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
  for (std::size_t b = 0; b < blocks; ++b, data += 64) {
    const __m128i abcdSaved = abcd, eSaved = e0;
    __m128i w[4];
    for (int i = 0; i < 4; ++i) {
      w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)),
                              byteSwap);
    }
    __m128i e = e0;
    Groups(abcd, e, w, std::make_integer_sequence<int, 20>{});
    e0 = _mm_sha1nexte_epu32(e, eSaved);
    abcd = _mm_add_epi32(abcd, abcdSaved);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
  state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

}  // namespace textmantle::kernels
