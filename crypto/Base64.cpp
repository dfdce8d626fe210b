/*
 * Encodes and decodes Base64, giving what it can to a kernel picked for the active CPU level and
 * the rest to scalar loops. The text functions size a string and call the byte functions;
 * Base64DecodeBytes runs a fresh Base64Decoder over the whole groups. The decoder's values_ pass
 * from group to group and call to call, so pieces must come in order, and the kernel path must
 * leave the same values there as the scalar one.
 */
#include "crypto/Base64.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "crypto/CpuLevel.h"
#include "crypto/Kernels.h"
#include "text/ByteSpan.h"

namespace textmantle {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie outside 0 to 63, so neither can be taken for a character's value.
constexpr std::uint8_t kPadding = 255;
constexpr std::uint8_t kNoValue = 0xFE;

constexpr std::array<std::uint8_t, 256> MakeDecodingValues() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNoValue);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  values['='] = kPadding;
  return values;
}
constexpr auto kDecodingValues = MakeDecodingValues();

}  // namespace

std::size_t Base64EncodeBytes(std::span<const std::uint8_t> in, std::span<char> out) {
  const std::size_t written = Base64EncodedSize(in.size());
  if (out.size() < written) throw std::length_error("Base64 output buffer too small");
  std::size_t i = 0;
  char* o = out.data();
  // The kernel returns the input bytes it took, which must be a multiple of 3 for the output
  // position to fit: 24 bytes move o by 32.
  if (const auto kernel = kernels::Base64EncodeFor(ActiveCpuLevel())) {
    i = kernel(in.data(), in.size(), o);
    o += i / 3 * 4;
  }
  for (; i + 3 <= in.size(); i += 3) {
    const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
    *o++ = kAlphabet[b0 >> 2];
    *o++ = kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
    *o++ = kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
    *o++ = kAlphabet[b2 & 63];
  }
  const std::size_t left = in.size() - i;
  // The byte 0x41 gives 16 and 16, so "QQ==".
  if (left == 1) {
    const unsigned b0 = in[i];
    *o++ = kAlphabet[b0 >> 2];
    *o++ = kAlphabet[(b0 & 3) << 4];
    *o++ = '=';
    *o++ = '=';
  } else if (left == 2) {
    // The bytes 0x41 0x42 give 16, 20 and 8, so "QUI=".
    const unsigned b0 = in[i], b1 = in[i + 1];
    *o++ = kAlphabet[b0 >> 2];
    *o++ = kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
    *o++ = kAlphabet[(b1 & 15) << 2];
    *o++ = '=';
  }
  return written;
}

std::string Base64EncodeText(std::string_view text) {
  std::string result(Base64EncodedSize(text.size()), '\0');
  Base64EncodeBytes(AsBytes(text), result);
  return result;
}

std::size_t Base64DecodeBytes(std::span<const char> in, std::span<std::uint8_t> out) {
  if (out.size() < Base64MaxDecodedSize(in.size())) {
    throw std::length_error("Base64 output buffer too small");
  }
  // Of 10 characters, the first 8 are decoded and the last 2 dropped.
  return Base64Decoder().Decode(in.first(in.size() - in.size() % 4), out.data());
}

std::size_t Base64Decoder::Decode(std::span<const char> in, std::uint8_t* out) {
  auto& s = values_;
  const auto kernel = kernels::Base64DecodeFor(ActiveCpuLevel());
  // Groups the kernel may not take go through the reference loop, a step of the kernel's
  // size at a time; after a run of the kernel, the values of its last group stand.
  constexpr std::size_t kStep = 32;
  std::size_t written = 0;
  std::size_t i = 0;
  while (i < in.size()) {
    if (kernel) {
      const std::size_t taken = kernel(in.data() + i, in.size() - i, out + written);
      if (taken > 0) {
        i += taken;
        written += taken / 4 * 3;
        // The kernel does not touch s, yet a later character without a value falls back on the
        // group before it, so that group's values are looked up here.
        for (std::size_t p = 0; p < 4; ++p) {
          s[p] = kDecodingValues[static_cast<unsigned char>(in[i - 4 + p])];
        }
      }
    }
    // Without a kernel, one pass takes all the input; with one, 32 characters at most go by before
    // the kernel is tried again.
    const std::size_t end = kernel ? std::min(in.size(), i + kStep) : in.size();
    for (; i < end; i += 4) {
      for (std::size_t p = 0; p < 4; ++p) {
        const std::uint8_t value = kDecodingValues[static_cast<unsigned char>(in[i + p])];
        // After "QUJD", the group "QU*D" keeps the 9 of "J" and decodes to "ABC" again.
        if (value != kNoValue) s[p] = value;
      }
      out[written++] = static_cast<std::uint8_t>((s[0] << 2) | (s[1] >> 4));
      // Ends this group at one byte, not the data. A kept padding value has the same effect in a
      // later group.
      if (s[2] == kPadding) continue;
      out[written++] = static_cast<std::uint8_t>((s[1] << 4) | (s[2] >> 2));
      if (s[3] == kPadding) continue;
      out[written++] = static_cast<std::uint8_t>((s[2] << 6) | s[3]);
    }
  }
  return written;
}

std::string Base64DecodeText(std::string_view text) {
  std::string result(Base64MaxDecodedSize(text.size()), '\0');
  // Padding makes the count smaller than the space reserved, so the string is cut to it.
  result.resize(Base64DecodeBytes(text, AsWritableBytes(result)));
  return result;
}

}  // namespace textmantle
