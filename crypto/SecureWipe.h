#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "crypto/SecretMemory.h"

namespace textmantle {

// Overwrites memory in a way the optimizer may not remove, even when the memory is
// about to be freed: key material and message data must not outlive their use.
void SecureFill(void* data, std::size_t size, std::uint8_t value) noexcept;

inline void SecureZero(void* data, std::size_t size) noexcept {
  SecureFill(data, size, 0);
}

template <class T, std::size_t N>
void SecureZero(std::span<T, N> data) noexcept {
  SecureZero(data.data(), data.size_bytes());
}

// A string holding a secret, such as a key string, in secret memory (SecretMemory.h): kept out
// of dumps and swap where the system allows, and wiped when it goes and whenever it grows.
template <class Char>
class Secret {
 public:
  using Text = std::basic_string<Char, std::char_traits<Char>, SecretAllocator<Char>>;

  // Room enough that a short secret, too, lives in secret memory and not inside the object.
  Secret() { value_.reserve(kMinimumCapacity); }
  // Takes value's characters, and wipes them from value.
  explicit Secret(std::basic_string<Char>&& value) : Secret() {
    value_.assign(value);
    SecureZero(value.data(), value.capacity() * sizeof(Char));
  }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { SecureZero(value_.data(), value_.capacity() * sizeof(Char)); }

  Text& value() { return value_; }
  const Text& value() const { return value_; }

 private:
  static constexpr std::size_t kMinimumCapacity = 256;

  Text value_;
};

using SecretString = Secret<char>;
using SecretU16String = Secret<char16_t>;

}  // namespace textmantle
