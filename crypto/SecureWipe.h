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
class SecretString {
 public:
  SecretString() = default;
  explicit SecretString(std::string value) : value_(std::move(value)) {}
  SecretString(const SecretString&) = delete;
  SecretString& operator=(const SecretString&) = delete;
  ~SecretString() {
    value_.resize(value_.capacity());
    SecureZero(value_.data(), value_.size());
  }

  std::string& value() { return value_; }
  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

}  // namespace textmantle
