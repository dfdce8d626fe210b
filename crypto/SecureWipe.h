#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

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

// A string holding a secret, such as a key string; its whole buffer is wiped when it goes.
// Reserve its capacity up front where it grows, so no reallocation leaves a copy behind.
template <class String>
class Secret {
 public:
  Secret() = default;
  // Takes value's characters, and wipes them from value too: a short string's characters are
  // copied by the move, not taken.
  explicit Secret(String value) : value_(std::move(value)) { Wipe(value); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  ~Secret() { Wipe(value_); }

  String& value() { return value_; }
  const String& value() const { return value_; }

 private:
  static void Wipe(String& text) noexcept {
    SecureZero(text.data(), text.capacity() * sizeof(typename String::value_type));
  }

  String value_;
};

using SecretString = Secret<std::string>;
using SecretU16String = Secret<std::u16string>;

}  // namespace textmantle
