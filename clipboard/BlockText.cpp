/*
 * Cuts the text out of a raw clipboard block, leaving behind whatever follows its terminating
 * zero.
 */
#include "clipboard/BlockText.h"

#include <algorithm>

namespace textmantle {

std::string EightBitBlockText(std::span<const std::uint8_t> block) {
  return {block.begin(), std::ranges::find(block, std::uint8_t{0})};
}

std::u16string Utf16BlockText(std::span<const std::uint8_t> block) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    // Low byte first: 0x41 0x04 gives 0x0441.
    const auto unit = static_cast<char16_t>(block[i] | block[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

}  // namespace textmantle
