#include <gtest/gtest.h>

#include <string>

#include "text/PlainTextCheck.h"

namespace textmantle {
namespace {

using namespace std::string_literals;

TEST(PlainTextCheckTest, ControlsAndUndefinedBytesAreNotText) {
  const struct {
    std::string bytes;
    unsigned codePage;
    bool text;
  } rows[] = {
      {"", 1252, true},
      {"tab\tLF\nCR\rFF\f", 1252, true},
      {"NUL\0"s, 1252, false},
      {"ESC\x1B", 1252, false},
      {"DEL\x7F", 1252, true},
      {"\xE2\x82\xAC UTF-8", 1252, true},
      {"\x80 Windows-1252", 1252, true},
      {"\x81 undefined in Windows-1252", 1252, false},
      {"\x8D\x8F\x90\x9D", 1252, false},
      // Defined in Windows-1251 (Cyrillic).
      {"\x81\x8D\x8F\x90\x9D", 1251, true},
      // Valid UTF-8 whose bytes Windows-1252 leaves undefined: UTF-8 holds them.
      {"\xC3\x81 \xC2\x90", 1252, true},
  };
  for (const auto& row : rows) {
    const CodePage page(row.codePage);
    EXPECT_EQ(LooksLikeText(row.bytes, page), row.text) << row.bytes;
    // In pieces, a UTF-8 character cut between two of them.
    PlainTextCheck check(page);
    for (const char c : row.bytes) check.Add(std::string_view(&c, 1));
    EXPECT_EQ(check.LooksLikeText(), row.text) << row.bytes;
  }
}

}  // namespace
}  // namespace textmantle
