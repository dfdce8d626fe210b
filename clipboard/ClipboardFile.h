#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clipboard/ClipboardFileValues.h"
#include "text/CodePage.h"

namespace textmantle {

// One clipboard format as a clipboard file holds it.
struct ClipboardFileEntry {
  // The id in the writing system. Registered formats are found again by name, as their ids
  // differ from one system to another.
  std::int32_t formatId = 0;
  // The registered name as 8-bit text; empty for predefined formats.
  std::string name;
  // The whole memory block; never empty.
  std::vector<std::uint8_t> data;

  bool operator==(const ClipboardFileEntry&) const = default;
};

// Larger files are refused before they are read: no clipboard holds that much, and reading
// one whole would only exhaust the memory.
inline constexpr std::uintmax_t kMaxClipboardFileSize = std::uintmax_t{1} << 30;

// A clipboard file: the list start 0x01, then per entry its format id, name, data size and
// data bytes, then the end of list 0x00. There is no signature, version or checksum.

std::vector<std::uint8_t> WriteClipboardFile(std::span<const ClipboardFileEntry> entries,
                                             const CodePage& legacy);

// Reads and checks the whole file before it answers, so a damaged file is refused as a
// whole (EClipboardFile) and never half used. Bytes after the end of the list are ignored.
std::vector<ClipboardFileEntry> ReadClipboardFile(std::span<const std::uint8_t> file,
                                                  const CodePage& legacy);

}  // namespace textmantle
