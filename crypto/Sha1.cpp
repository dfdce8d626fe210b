/*
 * Computes SHA-1 over input that arrives in pieces of any size. StartHash sets the initial state;
 * HashBytes counts the bits, fills blockBuffer_ and passes whole blocks straight to the
 * compression kernel; FinishHash pads, writes the digest and wipes everything, so another
 * StartHash must come before more input. Which kernel runs depends on the CPU level, and
 * PortableSha1 is the plain C++ one. Between calls bufferIndex_ stays below 64 and the buffer is
 * zero from there on, which the padding relies on.
 */
#include "crypto/Sha1.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "crypto/CpuLevel.h"
#include "crypto/Kernels.h"
#include "crypto/SecureWipe.h"

namespace textmantle {
namespace {

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

void StoreBigEndian(std::uint32_t w, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(w >> 24);
  p[1] = static_cast<std::uint8_t>(w >> 16);
  p[2] = static_cast<std::uint8_t>(w >> 8);
  p[3] = static_cast<std::uint8_t>(w);
}

// Step t of the 80, with the step function and constant of its group of 20.
template <std::size_t t>
inline void Step(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                 std::uint32_t& e, const std::array<std::uint32_t, 80>& w) {
  std::uint32_t f;
  std::uint32_t k;
  if constexpr (t < 20) {
    f = (b & c) | (~b & d);
    k = 0x5A827999;
  } else if constexpr (t < 40) {
    f = b ^ c ^ d;
    k = 0x6ED9EBA1;
  } else if constexpr (t < 60) {
    f = (b & c) | (b & d) | (c & d);
    k = 0x8F1BBCDC;
  } else {
    f = b ^ c ^ d;
    k = 0xCA62C1D6;
  }
  // Needs all five old values, so it is computed before they move down one place.
  const std::uint32_t temp = std::rotl(a, 5) + f + e + k + w[t];
  e = d;
  d = c;
  c = std::rotl(b, 30);
  b = a;
  a = temp;
}

template <std::size_t... t>
inline void AllSteps(std::array<std::uint32_t, 5>& h, const std::array<std::uint32_t, 80>& w,
                     std::index_sequence<t...>) {
  // The fold over the comma runs the steps in order, t = 0 first; the state from before the block
  // is then added back in.
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  (Step<t>(a, b, c, d, e, w), ...);
  h[0] += a;
  h[1] += b;
  h[2] += c;
  h[3] += d;
  h[4] += e;
}

}  // namespace

namespace kernels {

// The reference: the whole schedule, then the 80 steps written out; the schedule is wiped
// once, after the last block.
void PortableSha1(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks) {
  std::array<std::uint32_t, 5> h;
  std::copy_n(state, 5, h.begin());
  std::array<std::uint32_t, 80> w;
  for (std::size_t b = 0; b < blocks; ++b, data += 64) {
    for (std::size_t t = 0; t < 16; ++t) w[t] = LoadBigEndian(data + 4 * t);
    for (std::size_t t = 16; t < 80; ++t) {
      w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    }
    AllSteps(h, w, std::make_index_sequence<80>{});
  }
  std::copy(h.begin(), h.end(), state);
  SecureZero(std::span(w));
  SecureZero(std::span(h));
}

}  // namespace kernels

TSha1::~TSha1() {
  // After FinishHash or Wipe there is nothing left to clear.
  if (initialized_) Wipe();
}

void TSha1::StartHash() {
  Wipe();
  hashState_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  initialized_ = true;
}

void TSha1::HashBytes(std::span<const std::uint8_t> data) {
  if (!initialized_) throw EHash("Hash not initialized");
  const std::uint64_t size = data.size();
  // The bit count is size * 8, split over two 32-bit words: 2^29 bytes add 0 to the low word and 1
  // to the high one.
  const auto lowBits = static_cast<std::uint32_t>(size * 8);
  bitCountHigh_ += static_cast<std::uint32_t>(size >> 29);
  bitCountLow_ += lowBits;
  // An unsigned sum smaller than one of its addends has wrapped, so carry.
  if (bitCountLow_ < lowBits) ++bitCountHigh_;

  if (bufferIndex_ > 0) {
    const std::size_t free = blockBuffer_.size() - bufferIndex_;
    const std::size_t take = std::min(free, data.size());
    std::copy_n(data.begin(), take, blockBuffer_.begin() + bufferIndex_);
    bufferIndex_ += static_cast<std::uint32_t>(take);
    data = data.subspan(take);
    // Input ran out before the block was full.
    if (bufferIndex_ < blockBuffer_.size()) return;
    CompressBlock();
  }
  // Whole blocks straight from the input, in one call of the kernel.
  const std::size_t blocks = data.size() / blockBuffer_.size();
  if (blocks > 0) {
    kernels::Sha1For(ActiveCpuLevel())(hashState_.data(), data.data(), blocks);
    data = data.subspan(blocks * blockBuffer_.size());
  }
  // The buffer is all zero here, whether untouched or cleared by CompressBlock, so copying in the
  // rest keeps it zero beyond bufferIndex_.
  std::copy(data.begin(), data.end(), blockBuffer_.begin());
  bufferIndex_ = static_cast<std::uint32_t>(data.size());
}

void TSha1::CompressBlock() {
  bufferIndex_ = 0;
  kernels::Sha1For(ActiveCpuLevel())(hashState_.data(), blockBuffer_.data(), 1);
  SecureZero(std::span(blockBuffer_));
}

void TSha1::FinishHash(std::span<std::uint8_t> digest) {
  if (!initialized_) throw EHash("Hash not initialized");
  if (digest.size() < kDigestBytes) throw std::invalid_argument("A SHA-1 digest is 20 bytes");
  blockBuffer_[bufferIndex_] = 0x80;
  // The length takes bytes 56 to 63. After 55 bytes the 0x80 sits at 55 and all fits in one block;
  // from 56 on, this block goes first and the length ends a further one, zeroed by CompressBlock.
  if (bufferIndex_ >= 56) CompressBlock();
  StoreBigEndian(bitCountHigh_, &blockBuffer_[56]);
  StoreBigEndian(bitCountLow_, &blockBuffer_[60]);
  CompressBlock();
  for (std::size_t i = 0; i < hashState_.size(); ++i) {
    StoreBigEndian(hashState_[i], &digest[4 * i]);
  }
  Wipe();
}

void TSha1::Wipe() {
  bitCountHigh_ = 0;
  bitCountLow_ = 0;
  bufferIndex_ = 0;
  SecureZero(std::span(blockBuffer_));
  SecureZero(std::span(hashState_));
  initialized_ = false;
}

bool TSha1::RunSelfTest() {
  struct KnownAnswer {
    std::string_view message;
    std::array<std::uint8_t, kDigestBytes> digest;
  };
  // The second message is 56 bytes long, so its padding takes the extra block in FinishHash.
  static constexpr std::array<KnownAnswer, 2> kVectors = {{
      {"abc", {0xA9, 0x99, 0x3E, 0x36, 0x47, 0x06, 0x81, 0x6A, 0xBA, 0x3E,
               0x25, 0x71, 0x78, 0x50, 0xC2, 0x6C, 0x9C, 0xD0, 0xD8, 0x9D}},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       {0x84, 0x98, 0x3E, 0x44, 0x1C, 0x3B, 0xD2, 0x6E, 0xBA, 0xAE,
        0x4A, 0xA1, 0xF9, 0x51, 0x29, 0xE5, 0xE5, 0x46, 0x70, 0xF1}},
  }};
  TSha1 hash;
  bool ok = true;
  std::array<std::uint8_t, kDigestBytes> digest;
  for (const KnownAnswer& vector : kVectors) {
    hash.StartHash();
    hash.HashText(vector.message);
    hash.FinishHash(digest);
    ok = ok && digest == vector.digest;
  }
  return ok;
}

}  // namespace textmantle
