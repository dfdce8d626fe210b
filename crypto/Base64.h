#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace textmantle {

// Size of the Base64 text of n bytes: ((n + 2) / 3) * 4.
constexpr std::size_t Base64EncodedSize(std::size_t n) {
  return (n + 2) / 3 * 4;
}
// Most bytes that n characters decode to: (n / 4) * 3.
constexpr std::size_t Base64MaxDecodedSize(std::size_t n) {
  return n / 4 * 3;
}

// Standard Base64 with "=" padding and no line breaks. out holds at least
// Base64EncodedSize(in.size()) characters; returns the count written.
std::size_t Base64EncodeBytes(std::span<const std::uint8_t> in, std::span<char> out);
std::string Base64EncodeText(std::string_view text);

// Decodes without validation and never fails: text that has passed through other programs
// is decoded as far as it goes. Characters outside the alphabet keep their position but leave
// the value of the previous group there; "=" does not end the data; trailing characters
// that make no group of four are ignored. out holds at least Base64MaxDecodedSize(in.size())
// bytes; returns the count written.
std::size_t Base64DecodeBytes(std::span<const char> in, std::span<std::uint8_t> out);
std::string Base64DecodeText(std::string_view text);

// Base64DecodeBytes over a text that comes in pieces: the values a group leaves for the next
// are kept between calls, so decoding the pieces one after another gives the bytes of decoding
// them joined.
class Base64Decoder {
 public:
  // in is a whole number of groups (a multiple of 4 characters); out holds in.size() / 4 * 3
  // bytes. Returns the count written.
  std::size_t Decode(std::span<const char> in, std::uint8_t* out);

 private:
  // A position whose character has no value keeps what the previous group left there;
  // before the first group that is 0.
  std::array<unsigned, 4> values_{};
};

}  // namespace textmantle
