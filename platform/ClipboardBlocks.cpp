#include "platform/ClipboardBlocks.h"

#include <algorithm>

namespace textmantle {

std::string EightBitBlockText(std::span<const std::uint8_t> block) {
  return {block.begin(), std::ranges::find(block, std::uint8_t{0})};
}

std::u16string Utf16BlockText(std::span<const std::uint8_t> block) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
    const auto unit = static_cast<char16_t>(block[i] | block[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::vector<std::uint8_t> EightBitTextBlock(std::string_view text) {
  std::vector<std::uint8_t> block(text.begin(), text.end());
  block.push_back(0);
  return block;
}

std::vector<std::uint8_t> Utf16TextBlock(std::u16string_view text) {
  std::vector<std::uint8_t> block;
  block.reserve(2 * text.size() + 2);
  for (const char16_t unit : text) {
    block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    block.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  block.insert(block.end(), {0, 0});
  return block;
}

}  // namespace textmantle
