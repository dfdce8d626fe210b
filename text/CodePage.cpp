#include "text/CodePage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "text/CodePageTables.h"

namespace textmantle {
namespace detail {

// The lookups of one page in both directions; 64 KiB, so built only for pages in use.
struct CodePageLookup {
  std::array<char16_t, 256> decode;
  // The byte of each character from U+0080 up; 0 where the page has none, since every
  // non-ASCII character maps to a byte >= 0x80.
  std::array<unsigned char, 0x10000> encode;
};

}  // namespace detail

namespace {

std::unique_ptr<const detail::CodePageLookup> BuildLookup(const detail::CodePageTable& page) {
  auto lookup = std::make_unique<detail::CodePageLookup>();
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    char16_t c = byte < 0x80 ? static_cast<char16_t>(byte) : page.upper[byte - 0x80];
    if (c == detail::kUndefinedByte) {
      c = static_cast<char16_t>(byte <= 0x9F ? byte : 0xF700 + byte);
    }
    lookup->decode[byte] = c;
    if (byte >= 0x80) {
      lookup->encode[c] = static_cast<unsigned char>(byte);
    }
  }
  return lookup;
}

std::ptrdiff_t IndexOf(unsigned number) {
  const auto pages = detail::CodePageTables();
  const auto it = std::ranges::find(pages, number, &detail::CodePageTable::number);
  return it == pages.end() ? -1 : it - pages.begin();
}

const detail::CodePageLookup& LookupOf(std::ptrdiff_t index) {
  struct Slot {
    std::once_flag built;
    std::unique_ptr<const detail::CodePageLookup> lookup;
  };
  static const auto slots = std::make_unique<Slot[]>(detail::CodePageTables().size());
  Slot& slot = slots[static_cast<std::size_t>(index)];
  std::call_once(slot.built, [&] {
    slot.lookup = BuildLookup(detail::CodePageTables()[static_cast<std::size_t>(index)]);
  });
  return *slot.lookup;
}

}  // namespace

CodePage::CodePage(unsigned number) : number_(number) {
  const auto index = IndexOf(number);
  if (index < 0) {
    throw std::invalid_argument("Code page " + std::to_string(number) +
                                " is not a supported single-byte code page");
  }
  lookup_ = &LookupOf(index);
}

bool CodePage::IsSupported(unsigned number) {
  return IndexOf(number) >= 0;
}

std::optional<std::string> CodePage::Encode(std::u16string_view text) const {
  // Checked before anything is written, so no partial copy of the text is left behind.
  const bool representable =
      std::ranges::all_of(text, [this](char16_t c) { return c == 0 || ByteOf(c) != 0; });
  if (!representable) {
    return std::nullopt;
  }
  std::string bytes(text.size(), '\0');
  std::ranges::transform(text, bytes.begin(),
                         [this](char16_t c) { return static_cast<char>(ByteOf(c)); });
  return bytes;
}

std::u16string CodePage::Decode(std::string_view bytes) const {
  std::u16string text(bytes.size(), u'\0');
  std::ranges::transform(bytes, text.begin(),
                         [this](char byte) { return CharOf(static_cast<unsigned char>(byte)); });
  return text;
}

unsigned char CodePage::ByteOf(char16_t c) const {
  return c < 0x80 ? static_cast<unsigned char>(c) : lookup_->encode[c];
}

char16_t CodePage::CharOf(unsigned char byte) const {
  return lookup_->decode[byte];
}

}  // namespace textmantle
