#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace textmantle {

// The cipher library works on bytes; texts are 8-bit strings. These view one as the other.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) noexcept {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::span<std::uint8_t> AsWritableBytes(std::string& text) noexcept {
  return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

}  // namespace textmantle
