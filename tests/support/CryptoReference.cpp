// The parts of the reference that need no cryptographic library.

#include "tests/support/CryptoReference.h"

#include <stdexcept>

namespace textmantle::reference {

Bytes AesBlock(std::span<const std::uint8_t> key, std::span<const std::uint8_t> block) {
  if (block.size() != 16) throw std::invalid_argument("A block is 16 bytes");
  // ECB takes no IV, so the empty span passes; a key that is not 16, 24 or 32 bytes still throws,
  // inside Aes.
  return Aes(AesMode::kEcb, Direction::kEncrypt, key, {}, block);
}

Bytes Sha1(std::string_view text) {
  return Sha1(Span(text));
}

Bytes RandomBytes(std::mt19937& random, std::size_t size) {
  // Drawn as int because the standard does not allow 8-bit types here; 0 to 255 then fits the cast
  // exactly.
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(random));
  return bytes;
}

std::string RandomText(std::mt19937& random, std::size_t size) {
  const Bytes bytes = RandomBytes(random, size);
  return {bytes.begin(), bytes.end()};
}

}  // namespace textmantle::reference
