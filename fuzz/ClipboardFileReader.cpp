// The clip-file reader: any bytes are refused or read; what is read writes a file that reads
// back the same. Names compare as texts: a short string may hold UTF-8 bytes, which the 8-bit
// form keeps as they are, where the file written gives the legacy code page's bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "clipboard/ClipboardFile.h"
#include "fuzz/FuzzInput.h"
#include "text/EightBitText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  static const CodePage legacy(1252);
  std::vector<ClipboardFileEntry> entries;
  try {
    entries = ReadClipboardFile(std::span(data, size), legacy);
  } catch (const EClipboardFile&) {
    return 0;
  }
  const std::vector<ClipboardFileEntry> reread =
      ReadClipboardFile(WriteClipboardFile(entries, legacy), legacy);
  FUZZ_CHECK(reread.size() == entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    FUZZ_CHECK(reread[i].formatId == entries[i].formatId);
    FUZZ_CHECK(reread[i].data == entries[i].data);
    FUZZ_CHECK(FromEightBit(reread[i].name, legacy) == FromEightBit(entries[i].name, legacy));
  }
  return 0;
}
