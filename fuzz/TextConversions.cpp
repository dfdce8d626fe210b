// Code pages and UTF: every byte string decodes and encodes back in every code page, the
// 8-bit form of any text read gives the text back, and valid UTF-8 and UTF-16 without lone
// surrogates go back and forth unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzInput.h"
#include "text/CodePage.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace {

bool HasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  static constexpr unsigned kPages[] = {437,  737,  775,  850,  852,  855,  857, 860,  861,
                                        862,  863,  864,  865,  866,  869,  874, 1250, 1251,
                                        1252, 1253, 1254, 1255, 1256, 1257, 1258};
  fuzz::FuzzInput input(data, size);
  const CodePage page(kPages[input.Byte() % std::size(kPages)]);
  const std::string_view bytes = input.Rest();

  const std::u16string decoded = page.Decode(bytes);
  const std::optional<std::string> encoded = page.Encode(decoded);
  FUZZ_CHECK(encoded && *encoded == bytes);
  const std::u16string text = FromEightBit(bytes, page);
  FUZZ_CHECK(FromEightBit(ToEightBit(text, page), page) == text);

  const std::u16string utf16 = Utf8ToUtf16(bytes);
  if (IsValidUtf8(bytes)) FUZZ_CHECK(Utf16ToUtf8(utf16) == bytes);
  FUZZ_CHECK(IsValidUtf8(Utf16ToUtf8(utf16)));

  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  if (!HasLoneSurrogate(units)) FUZZ_CHECK(Utf8ToUtf16(Utf16ToUtf8(units)) == units);
  return 0;
}
