#pragma once

// An independent oracle for the cipher library: every expected value that is not a published
// vector comes from here. OpenSSL's libcrypto on Linux; on Windows the system's CNG (bcrypt) and
// CryptoAPI's Base64, with the modes CNG lacks built on its AES block.

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/Hex.h"

namespace textmantle::reference {

enum class AesMode { kEcb, kCbc, kCfb8, kCfb128, kOfb, kCtr };
enum class Direction { kEncrypt, kDecrypt };

// AES with a 16-, 24- or 32-byte key and no padding; iv is ignored for ECB. Input for ECB and
// CBC must be whole blocks.
Bytes Aes(AesMode mode, Direction direction, std::span<const std::uint8_t> key,
          std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in);

// One ECB block.
Bytes AesBlock(std::span<const std::uint8_t> key, std::span<const std::uint8_t> block);

Bytes Sha1(std::span<const std::uint8_t> data);
Bytes Sha1(std::string_view text);

// RFC 4648 Base64 with padding, no line breaks.
std::string Base64(std::span<const std::uint8_t> data);

Bytes RandomBytes(std::mt19937& random, std::size_t size);
std::string RandomText(std::mt19937& random, std::size_t size);

inline std::span<const std::uint8_t> Span(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace textmantle::reference
