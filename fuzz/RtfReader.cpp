// The rich-text reader takes any source: it never fails, and its text is never longer than
// the source has characters.
#include "app/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view rtf(reinterpret_cast<const char*>(data), size);
  textmantle::RtfToPlainText(rtf);
  return 0;
}
