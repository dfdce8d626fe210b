#pragma once

// The constant tables of AES (FIPS-197): the S-box and its inverse, the round constants,
// and the 32-bit lookup tables derived from them. They are computed at compile time from
// the field arithmetic, so no table can carry a typing error.
//
// A 32-bit word holds the four bytes of a state column with the first byte in the low
// 8 bits.

#include <array>
#include <cstdint>

namespace textmantle::cipher_const {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t GfMultiply(std::uint8_t a, std::uint8_t b) {
  std::uint8_t product = 0;
  while (b != 0) {
    if (b & 1) product ^= a;
    a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
    b >>= 1;
  }
  return product;
}

constexpr std::uint8_t RotateLeft8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

constexpr std::array<std::uint8_t, 256> MakeSbox() {
  // Powers of the generator 3 give every non-zero element and so its inverse.
  std::array<std::uint8_t, 256> power{};
  std::array<std::uint8_t, 256> logarithm{};
  std::uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    power[i] = x;
    logarithm[x] = static_cast<std::uint8_t>(i);
    x = GfMultiply(x, 3);
  }
  std::array<std::uint8_t, 256> sbox{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t inverse = a == 0 ? 0 : power[(255 - logarithm[a]) % 255];
    sbox[a] =
        static_cast<std::uint8_t>(inverse ^ RotateLeft8(inverse, 1) ^ RotateLeft8(inverse, 2) ^
                                  RotateLeft8(inverse, 3) ^ RotateLeft8(inverse, 4) ^ 0x63);
  }
  return sbox;
}

constexpr std::array<std::uint8_t, 256> Invert(const std::array<std::uint8_t, 256>& table) {
  std::array<std::uint8_t, 256> inverse{};
  for (int a = 0; a < 256; ++a) inverse[table[a]] = static_cast<std::uint8_t>(a);
  return inverse;
}

inline constexpr std::array<std::uint8_t, 256> kSbox = MakeSbox();
inline constexpr std::array<std::uint8_t, 256> kInvSbox = Invert(kSbox);

inline constexpr std::array<std::uint8_t, 10> kRoundConstants = {0x01, 0x02, 0x04, 0x08, 0x10,
                                                                 0x20, 0x40, 0x80, 0x1B, 0x36};

constexpr std::uint32_t RotateLeft32(std::uint32_t x, int n) {
  return (x << n) | (x >> (32 - n));
}

constexpr std::uint32_t Column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
  return b0 | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16) | (std::uint32_t{b3} << 24);
}

// Table r maps a byte at row r of a column to its share of that column after substitution
// and (Inv)MixColumns; it is table 0 rotated by 8·r bits.
using LookupTables = std::array<std::array<std::uint32_t, 256>, 4>;

template <class Substitute>
constexpr LookupTables MakeTables(Substitute substitute, std::array<std::uint8_t, 4> mix) {
  LookupTables tables{};
  for (int a = 0; a < 256; ++a) {
    const std::uint8_t s = substitute(static_cast<std::uint8_t>(a));
    const std::uint32_t column = Column(GfMultiply(s, mix[0]), GfMultiply(s, mix[1]),
                                        GfMultiply(s, mix[2]), GfMultiply(s, mix[3]));
    for (int r = 0; r < 4; ++r) tables[r][a] = r == 0 ? column : RotateLeft32(column, 8 * r);
  }
  return tables;
}

// SubBytes then MixColumns.
inline constexpr LookupTables kEncryptTables =
    MakeTables([](std::uint8_t a) { return kSbox[a]; }, {2, 1, 1, 3});
// InvSubBytes then InvMixColumns.
inline constexpr LookupTables kDecryptTables =
    MakeTables([](std::uint8_t a) { return kInvSbox[a]; }, {14, 9, 13, 11});
// InvMixColumns alone, for the round keys of the equivalent inverse cipher.
inline constexpr LookupTables kInvMixTables =
    MakeTables([](std::uint8_t a) { return a; }, {14, 9, 13, 11});

}  // namespace textmantle::cipher_const
