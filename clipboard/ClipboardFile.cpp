/*
 * Turns a list of clipboard formats into the bytes of a clipboard file and back. Both directions
 * take the fields of an entry in the same order, id, name, size and data, on top of the tagged
 * values of ValueWriter and ValueReader, so a change to one side needs its counterpart on the
 * other.
 */
#include "clipboard/ClipboardFile.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace textmantle {
namespace {

void WriteFormatEntry(ValueWriter& writer, const ClipboardFileEntry& entry,
                      const CodePage& legacy) {
  // An entry without data is left out, since ReadFormatEntry refuses a size of 0 and with it the
  // whole file.
  if (entry.data.empty()) return;
  if (entry.data.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error(
        "A clipboard format of more than 2 GiB does not fit in a clipboard file");
  }
  writer.WriteInteger(entry.formatId);
  writer.WriteString(entry.name, legacy);
  writer.WriteInteger(static_cast<std::int32_t>(entry.data.size()));
  writer.WriteBytes(entry.data);
}

ClipboardFileEntry ReadFormatEntry(ValueReader& reader, const CodePage& legacy) {
  ClipboardFileEntry entry;
  entry.formatId = reader.ReadInteger("format id");
  entry.name = reader.ReadString("format name", legacy);
  // Taken before the size is read, so that the error points at the size's tag and not past it.
  const std::size_t sizeOffset = reader.Offset();
  const std::int32_t size = reader.ReadInteger("data size");
  if (size <= 0) {
    throw EClipboardFile(
        sizeOffset, "the data size " + std::to_string(size) + " is not a positive number of bytes");
  }
  // The check above keeps a negative size from becoming a huge unsigned count here.
  const std::span<const std::uint8_t> data = reader.ReadBytes(std::uint64_t(size), "data");
  entry.data.assign(data.begin(), data.end());
  return entry;
}

}  // namespace

std::vector<std::uint8_t> WriteClipboardFile(std::span<const ClipboardFileEntry> entries,
                                             const CodePage& legacy) {
  ValueWriter writer;
  writer.WriteListStart();
  for (const ClipboardFileEntry& entry : entries) WriteFormatEntry(writer, entry, legacy);
  writer.WriteListEnd();
  return std::move(writer).Take();
}

std::vector<ClipboardFileEntry> ReadClipboardFile(std::span<const std::uint8_t> file,
                                                  const CodePage& legacy) {
  ValueReader reader(file);
  std::vector<ClipboardFileEntry> entries;
  reader.ReadListStart();
  while (!reader.EndOfList()) entries.push_back(ReadFormatEntry(reader, legacy));
  reader.ReadListEnd();
  return entries;
}

}  // namespace textmantle
