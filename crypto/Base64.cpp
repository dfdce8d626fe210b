#include "crypto/Base64.h"

#include <array>
#include <stdexcept>

#include "text/ByteSpan.h"

namespace textmantle {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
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
  for (; i + 3 <= in.size(); i += 3) {
    const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
    *o++ = kAlphabet[b0 >> 2];
    *o++ = kAlphabet[((b0 & 3) << 4) + (b1 >> 4)];
    *o++ = kAlphabet[((b1 & 15) << 2) + (b2 >> 6)];
    *o++ = kAlphabet[b2 & 63];
  }
  const std::size_t left = in.size() - i;
  if (left == 1) {
    const unsigned b0 = in[i];
    *o++ = kAlphabet[b0 >> 2];
    *o++ = kAlphabet[(b0 & 3) << 4];
    *o++ = '=';
    *o++ = '=';
  } else if (left == 2) {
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
  // A position whose character has no value keeps what the previous group left there;
  // before the first group that is 0.
  std::array<unsigned, 4> s{};
  std::size_t written = 0;
  for (std::size_t group = 0; group + 4 <= in.size(); group += 4) {
    for (std::size_t p = 0; p < 4; ++p) {
      const std::uint8_t value = kDecodingValues[static_cast<unsigned char>(in[group + p])];
      if (value != kNoValue) s[p] = value;
    }
    out[written++] = static_cast<std::uint8_t>((s[0] << 2) | (s[1] >> 4));
    if (s[2] == kPadding) continue;
    out[written++] = static_cast<std::uint8_t>((s[1] << 4) | (s[2] >> 2));
    if (s[3] == kPadding) continue;
    out[written++] = static_cast<std::uint8_t>((s[2] << 6) | s[3]);
  }
  return written;
}

std::string Base64DecodeText(std::string_view text) {
  std::string result(Base64MaxDecodedSize(text.size()), '\0');
  result.resize(Base64DecodeBytes(text, AsWritableBytes(result)));
  return result;
}

}  // namespace textmantle
