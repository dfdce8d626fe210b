#pragma once

// The data behind CodePage, generated into CodePageTables.cpp.

#include <array>
#include <span>

namespace textmantle::detail {

// Stands in the tables for a byte the code page leaves undefined.
inline constexpr char16_t kUndefinedByte = 0xFFFF;

struct CodePageTable {
  unsigned number;
  // The characters of bytes 0x80-0xFF; bytes 0x00-0x7F are ASCII in every supported page.
  std::array<char16_t, 128> upper;
};

// Every supported code page, in ascending order of number.
std::span<const CodePageTable> CodePageTables();

}  // namespace textmantle::detail
