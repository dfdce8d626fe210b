#pragma once

#include <string>
#include <string_view>

#include "tests/support/Hex.h"

namespace textmantle {

// Hex as a byte string, the form this unit's functions take and give, e.g. "C3 A9".
inline std::string Hex(std::string_view hex) {
  const Bytes bytes = HexBytes(hex);
  return {bytes.begin(), bytes.end()};
}

}  // namespace textmantle
