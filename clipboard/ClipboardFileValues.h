#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/CodePage.h"

namespace textmantle {

// A clipboard file that cannot be read as a whole; the message says where and why.
class EClipboardFile : public std::runtime_error {
 public:
  EClipboardFile(std::size_t offset, const std::string& reason);
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// The one-byte tags of the values in a clipboard file. Multi-byte numbers are little-endian.
enum class ValueTag : std::uint8_t {
  kEndOfList = 0x00,
  kListStart = 0x01,
  kInt8 = 0x02,
  kInt16 = 0x03,
  kInt32 = 0x04,
  kShortString = 0x06,  // 1-byte length
  kLongString = 0x0C,   // 4-byte length
  kUtf16String = 0x12,  // 4-byte count of code units; read, never written
  kUtf8String = 0x14,   // 4-byte length
};

// Appends tagged values to a byte buffer.
class ValueWriter {
 public:
  void WriteListStart();
  void WriteListEnd();
  // In the smallest of the three integer forms whose signed range holds the value.
  void WriteInteger(std::int32_t value);
  // 8-bit text: ASCII as a short (or long) string of its bytes, anything else as UTF-8.
  void WriteString(std::string_view eightBit, const CodePage& legacy);
  void WriteBytes(std::span<const std::uint8_t> bytes);

  std::vector<std::uint8_t> Take() && { return std::move(bytes_); }

 private:
  void WriteTag(ValueTag tag);
  void WriteLittleEndian(std::uint32_t value, int size);
  void WriteLength(ValueTag tag, std::size_t length);

  std::vector<std::uint8_t> bytes_;
};

// Reads tagged values from a whole input. Every read checks that the input still holds what
// it announces before anything is allocated, and throws EClipboardFile naming the field
// (such as "format name") when the input is damaged.
class ValueReader {
 public:
  explicit ValueReader(std::span<const std::uint8_t> input) : input_(input) {}

  std::size_t Offset() const { return offset_; }

  void ReadListStart();
  // Whether the next value is the end of the list; does not consume it.
  bool EndOfList();
  void ReadListEnd();
  std::int32_t ReadInteger(std::string_view field);
  // The string as 8-bit text: short and long strings as their bytes, UTF-8 and UTF-16 ones
  // converted to the 8-bit form of the legacy code page.
  std::string ReadString(std::string_view field, const CodePage& legacy);
  std::span<const std::uint8_t> ReadBytes(std::uint64_t count, std::string_view field);

 private:
  std::size_t Left() const { return input_.size() - offset_; }
  std::uint8_t ReadTag(std::string_view field);
  std::uint32_t ReadLittleEndian(int size, std::size_t valueOffset, std::string_view field);

  std::span<const std::uint8_t> input_;
  std::size_t offset_ = 0;
};

}  // namespace textmantle
