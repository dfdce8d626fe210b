#include "text/EightBitStream.h"

#include <utility>

#include "text/Utf.h"

namespace textmantle {
namespace {

// Calls ascii(run) and other(run) over alternating runs of ASCII and of whole UTF-8
// characters, keeping a cut character for the next piece in pending.
template <class Ascii, class Other>
void ForEachRun(std::string& pending, std::string_view bytes, Ascii ascii, Other other) {
  std::string joined;
  if (!pending.empty()) {
    joined = std::move(pending);
    joined.append(bytes);
    pending.clear();
    bytes = joined;
  }
  const std::size_t whole = WholeUtf8Prefix(bytes);
  pending.assign(bytes.substr(whole));
  bytes = bytes.substr(0, whole);
  while (!bytes.empty()) {
    const std::size_t asciiRun = AsciiPrefix(bytes);
    if (asciiRun > 0) ascii(bytes.substr(0, asciiRun));
    bytes.remove_prefix(asciiRun);
    std::size_t end = 0;
    // Up to the next long ASCII run (a few ASCII bytes between characters stay in the run).
    while (end < bytes.size()) {
      if (static_cast<unsigned char>(bytes[end]) < 0x80 &&
          AsciiPrefix(bytes.substr(end, 16)) == 16) {
        break;
      }
      ++end;
    }
    if (end > 0) other(bytes.substr(0, end));
    bytes.remove_prefix(end);
  }
}

}  // namespace

void EightBitFormScan::Add(std::string_view bytes) {
  size_ += bytes.size();
  input_.Add(bytes);
  if (input_.Failed() || !representable_) return;  // the bytes stay as they are
  ForEachRun(
      pending_, bytes,
      [&](std::string_view ascii) {
        legacySize_ += ascii.size();
        legacyBytes_.Add(ascii);
      },
      [&](std::string_view text) {
        if (!representable_) return;
        const std::optional<std::string> encoded = legacy_.Encode(Utf8ToUtf16(text));
        if (!encoded) {
          representable_ = false;
          return;
        }
        legacySize_ += encoded->size();
        legacyBytes_.Add(*encoded);
      });
}

bool EightBitFormScan::Transcodes() const {
  return input_.Valid() && input_.HasHighByte() && representable_ && pending_.empty() &&
         !(legacyBytes_.Valid() && legacyBytes_.HasHighByte());
}

void EightBitFormConverter::Convert(std::string_view bytes, std::string& out) {
  if (!transcode_) {
    out.append(bytes);
    return;
  }
  ForEachRun(
      pending_, bytes, [&](std::string_view ascii) { out.append(ascii); },
      [&](std::string_view text) {
        // The scan found every character representable.
        out.append(legacy_.Encode(Utf8ToUtf16(text)).value_or(std::string()));
      });
}

void Utf8FromEightBit::Convert(std::string_view bytes, std::string& out) {
  if (utf8_) {
    out.append(bytes);
    return;
  }
  // Single-byte: any cut is whole characters.
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t ascii = AsciiPrefix(bytes.substr(i));
    out.append(bytes.substr(i, ascii));
    i += ascii;
    std::size_t end = i;
    while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
    if (end > i) out.append(Utf16ToUtf8(legacy_.Decode(bytes.substr(i, end - i))));
    i = end;
  }
}

}  // namespace textmantle
