/*
 * Encodes and decodes the single values a clipboard file is made of: a tag byte, then for numbers
 * and strings a little-endian number or length, then any string bytes. The writer picks the form
 * from the value, while the reader lets the tag decide and accepts each integer or string form
 * wherever that kind of value is expected. The reader moves one offset forward through the input,
 * and its callers must ask for values in the order they were written. Raw data bytes carry no tag
 * or length of their own, so the caller has to know their count.
 */
#include "clipboard/ClipboardFileValues.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "text/ByteSpan.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// The largest length that fits in the single length byte of a short string.
constexpr std::size_t kShortStringMax = 255;

// Two upper-case digits at least, so 10 reads 0x0A.
std::string TagText(std::uint8_t tag) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", tag);
  return text;
}

bool IsAscii(std::string_view text) {
  // Where char is signed, a byte such as 0xE9 is negative and would pass as below 0x80 without the
  // cast.
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every high surrogate followed by a low one, and no low one alone.
bool IsValidUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the low surrogate just checked, which the test for a lone one would otherwise
      // refuse.
      ++i;
    }
  }
  return true;
}

}  // namespace

EClipboardFile::EClipboardFile(std::size_t offset, const std::string& reason)
    : std::runtime_error("Clipboard file is damaged at byte " + std::to_string(offset) + ": " +
                         reason),
      offset_(offset) {}

void ValueWriter::WriteListStart() {
  WriteTag(ValueTag::kListStart);
}

void ValueWriter::WriteListEnd() {
  WriteTag(ValueTag::kEndOfList);
}

void ValueWriter::WriteInteger(std::int32_t value) {
  // The unsigned form keeps the two's complement bits, of which the low bytes are written: -2 goes
  // out as kInt8 and 0xFE. 200 is above 127, so it takes kInt16 and the bytes 0xC8 0x00.
  const auto bits = static_cast<std::uint32_t>(value);
  if (value >= std::numeric_limits<std::int8_t>::min() &&
      value <= std::numeric_limits<std::int8_t>::max()) {
    WriteTag(ValueTag::kInt8);
    WriteLittleEndian(bits, 1);
  } else if (value >= std::numeric_limits<std::int16_t>::min() &&
             value <= std::numeric_limits<std::int16_t>::max()) {
    WriteTag(ValueTag::kInt16);
    WriteLittleEndian(bits, 2);
  } else {
    WriteTag(ValueTag::kInt32);
    WriteLittleEndian(bits, 4);
  }
}

void ValueWriter::WriteString(std::string_view eightBit, const CodePage& legacy) {
  if (IsAscii(eightBit)) {
    // 255 bytes still make a short string; 256 take the long tag and the length bytes 00 01 00 00.
    WriteLength(eightBit.size() <= kShortStringMax ? ValueTag::kShortString : ValueTag::kLongString,
                eightBit.size());
    WriteBytes(AsBytes(eightBit));
  } else {
    const std::string utf8 = Utf16ToUtf8(FromEightBit(eightBit, legacy));
    // The length counts UTF-8 bytes, which can be more than the 8-bit text had.
    WriteLength(ValueTag::kUtf8String, utf8.size());
    WriteBytes(AsBytes(utf8));
  }
}

void ValueWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ValueWriter::WriteTag(ValueTag tag) {
  bytes_.push_back(static_cast<std::uint8_t>(tag));
}

void ValueWriter::WriteLittleEndian(std::uint32_t value, int size) {
  // Lowest byte first: 0x1234 in two bytes is 0x34 0x12. Higher bytes that do not fit in size are
  // dropped, so the caller chooses a size that holds the value.
  for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ValueWriter::WriteLength(ValueTag tag, std::size_t length) {
  // Checked before the tag goes out, so a refused string adds nothing to the buffer.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("A value of more than 2 GiB does not fit in a clipboard file");
  }
  WriteTag(tag);
  WriteLittleEndian(static_cast<std::uint32_t>(length), tag == ValueTag::kShortString ? 1 : 4);
}

void ValueReader::ReadListStart() {
  if (Left() == 0) throw EClipboardFile(offset_, "the file is empty");
  if (input_[offset_] != static_cast<std::uint8_t>(ValueTag::kListStart)) {
    throw EClipboardFile(offset_, "the file does not begin with the list start 0x01 (found " +
                                      TagText(input_[offset_]) + ")");
  }
  ++offset_;
}

bool ValueReader::EndOfList() {
  // Running out of input is an error and not an end, so a loop over the entries stops at a file
  // that was cut off.
  if (Left() == 0) throw EClipboardFile(offset_, "the file ends before the end of the list");
  return input_[offset_] == static_cast<std::uint8_t>(ValueTag::kEndOfList);
}

void ValueReader::ReadListEnd() {
  if (!EndOfList()) {
    throw EClipboardFile(offset_,
                         "expected the end of the list 0x00, found " + TagText(input_[offset_]));
  }
  ++offset_;
}

std::int32_t ValueReader::ReadInteger(std::string_view field) {
  // Errors about this value are reported at its tag, although offset_ has moved on by then.
  const std::size_t valueOffset = offset_;
  const std::uint8_t tag = ReadTag(field);
  switch (static_cast<ValueTag>(tag)) {
    case ValueTag::kInt8:
      // The narrowing cast brings the sign back: 0xFE becomes -2, where widening it directly would
      // give 254.
      return static_cast<std::int8_t>(ReadLittleEndian(1, valueOffset, field));
    case ValueTag::kInt16:
      return static_cast<std::int16_t>(ReadLittleEndian(2, valueOffset, field));
    case ValueTag::kInt32:
      return static_cast<std::int32_t>(ReadLittleEndian(4, valueOffset, field));
    default:
      throw EClipboardFile(valueOffset, "the " + std::string(field) + " has tag " + TagText(tag) +
                                            ", which is not an integer");
  }
}

std::string ValueReader::ReadString(std::string_view field, const CodePage& legacy) {
  const std::size_t valueOffset = offset_;
  const std::uint8_t tag = ReadTag(field);
  const auto asText = [](std::span<const std::uint8_t> bytes) {
    return std::string(bytes.begin(), bytes.end());
  };
  std::string text;
  switch (static_cast<ValueTag>(tag)) {
    case ValueTag::kShortString:
      text = asText(ReadBytes(ReadLittleEndian(1, valueOffset, field), field));
      break;
    case ValueTag::kLongString:
      text = asText(ReadBytes(ReadLittleEndian(4, valueOffset, field), field));
      break;
    case ValueTag::kUtf8String: {
      const std::string utf8 = asText(ReadBytes(ReadLittleEndian(4, valueOffset, field), field));
      // Checked on the bytes as read, before the conversions, so that damaged text is refused and
      // not converted.
      if (!IsValidUtf8(utf8)) {
        throw EClipboardFile(valueOffset, "the " + std::string(field) + " is not valid UTF-8");
      }
      text = ToEightBit(Utf8ToUtf16(utf8), legacy);
      break;
    }
    case ValueTag::kUtf16String: {
      const std::size_t units = ReadLittleEndian(4, valueOffset, field);
      // Doubled in 64 bits: in 32, a count of 0x80000000 would wrap to 0 and pass the length
      // check. Only once ReadBytes has found the bytes present is the buffer below allocated, so a
      // false count cannot make it huge.
      const std::span<const std::uint8_t> bytes = ReadBytes(2 * std::uint64_t{units}, field);
      std::u16string utf16(units, u'\0');
      for (std::size_t i = 0; i < units; ++i) {
        utf16[i] = static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      }
      if (!IsValidUtf16(utf16)) {
        throw EClipboardFile(valueOffset, "the " + std::string(field) + " is not valid UTF-16");
      }
      text = ToEightBit(utf16, legacy);
      break;
    }
    default:
      throw EClipboardFile(valueOffset, "the " + std::string(field) + " has tag " + TagText(tag) +
                                            ", which is not a string");
  }
  // Tested after the switch, on the final 8-bit text, so that one check covers all four string
  // forms.
  if (text.find('\0') != std::string::npos) {
    throw EClipboardFile(valueOffset, "the " + std::string(field) + " contains a zero byte");
  }
  return text;
}

// Returns a view into the input, not a copy: it is valid only as long as the input's own bytes.
std::span<const std::uint8_t> ValueReader::ReadBytes(std::uint64_t count, std::string_view field) {
  // Compared with what is left instead of adding count to offset_, a sum that a large count could
  // overflow.
  if (count > Left()) {
    throw EClipboardFile(offset_, "the " + std::string(field) + " is " + std::to_string(count) +
                                      " bytes long, more than the " + std::to_string(Left()) +
                                      " bytes left in the file");
  }
  const std::span<const std::uint8_t> bytes = input_.subspan(offset_, count);
  offset_ += bytes.size();
  return bytes;
}

// Consumes the tag without judging it; the caller knows which ones fit the field.
std::uint8_t ValueReader::ReadTag(std::string_view field) {
  if (Left() == 0) {
    throw EClipboardFile(offset_, "the file ends before the " + std::string(field));
  }
  return input_[offset_++];
}

// The caller passes valueOffset so that a number cut short is reported where its value starts, at
// the tag.
std::uint32_t ValueReader::ReadLittleEndian(int size, std::size_t valueOffset,
                                            std::string_view field) {
  if (Left() < static_cast<std::size_t>(size)) {
    throw EClipboardFile(valueOffset, "the file ends inside the " + std::string(field));
  }
  std::uint32_t value = 0;
  // Each byte is widened before the shift, as a plain int could not hold a high byte moved up by
  // 24 bits. 0x10 0x27 gives 0x2710, or 10000.
  for (int i = 0; i < size; ++i) value |= std::uint32_t{input_[offset_++]} << (8 * i);
  return value;
}

}  // namespace textmantle
