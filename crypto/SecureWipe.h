#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace textmantle
