#include "platform/ClipboardBlocks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "crypto/SecureWipe.h"
#include "text/Utf.h"
#include "text/Utf8Validator.h"

namespace textmantle {
namespace {

// The units of a CF_UNICODETEXT block's text, read where they lie.
class Utf16Units {
 public:
  explicit Utf16Units(std::span<const std::uint8_t> block) : block_(block) {
    while (size_ < block_.size() / 2 && (*this)[size_] != 0) ++size_;
  }
  std::size_t size() const { return size_; }
  char16_t operator[](std::size_t i) const {
    return static_cast<char16_t>(block_[2 * i] | block_[2 * i + 1] << 8);
  }

 private:
  std::span<const std::uint8_t> block_;
  std::size_t size_ = 0;
};

// Writes UTF-16LE units with every line break as CR LF into a block, or, without a block,
// only counts them.
class CrLfBlockWriter {
 public:
  explicit CrLfBlockWriter(std::uint8_t* out = nullptr) : out_(out) {}
  void Add(char16_t c) {
    if (c == u'\n' && afterCr_) {
      afterCr_ = false;  // the LF of a CR LF, written already
      return;
    }
    afterCr_ = c == u'\r';
    if (c == u'\r' || c == u'\n') {
      Put(u'\r');
      Put(u'\n');
    } else {
      Put(c);
    }
  }
  std::size_t Units() const { return units_; }

 private:
  void Put(char16_t c) {
    if (out_ != nullptr) {
      out_[2 * units_] = static_cast<std::uint8_t>(c & 0xFF);
      out_[2 * units_ + 1] = static_cast<std::uint8_t>(c >> 8);
    }
    ++units_;
  }

  std::uint8_t* out_;
  std::size_t units_ = 0;
  bool afterCr_ = false;
};

// forEachUnit(add) calls add with each unit of the text: counted first, then written.
template <class ForEachUnit>
std::vector<std::uint8_t> CrLfUtf16TextBlock(ForEachUnit forEachUnit) {
  CrLfBlockWriter counter;
  forEachUnit([&counter](char16_t c) { counter.Add(c); });
  std::vector<std::uint8_t> block(2 * counter.Units() + 2);  // with the terminating zero
  CrLfBlockWriter writer(block.data());
  forEachUnit([&writer](char16_t c) { writer.Add(c); });
  return block;
}

// Calls put with each byte of the UTF-8 of the units; with kLf, every line break as LF.
template <bool kLf, class Put>
void ForEachUtf8Byte(const Utf16Units& units, Put put) {
  Utf8Encoder encoder;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (kLf && c == u'\r') {
      if (i + 1 == units.size() || units[i + 1] != u'\n') encoder.Add(u'\n', put);
      continue;
    }
    encoder.Add(c, put);
  }
  encoder.Finish(put);
}

}  // namespace

std::string EightBitBlockText(std::span<const std::uint8_t> block) {
  return {block.begin(), std::ranges::find(block, std::uint8_t{0})};
}

std::u16string Utf16BlockText(std::span<const std::uint8_t> block) {
  const Utf16Units units(block);
  std::u16string text(units.size(), u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) text[i] = units[i];
  return text;
}

std::vector<std::uint8_t> EightBitTextBlock(std::string_view text) {
  std::vector<std::uint8_t> block(text.size() + 1);
  std::ranges::copy(text, block.begin());
  return block;
}

std::vector<std::uint8_t> Utf16TextBlock(std::u16string_view text) {
  std::vector<std::uint8_t> block(2 * text.size() + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    block[2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
    block[2 * i + 1] = static_cast<std::uint8_t>(text[i] >> 8);
  }
  return block;
}

std::vector<std::uint8_t> CrLfUtf16TextBlockOfUtf8(std::string_view utf8) {
  return CrLfUtf16TextBlock([utf8](auto add) { ForEachUtf16Unit(utf8, add); });
}

std::vector<std::uint8_t> CrLfUtf16TextBlockOfEightBit(std::string_view bytes,
                                                       const CodePage& legacy) {
  if (IsValidUtf8(bytes)) return CrLfUtf16TextBlockOfUtf8(bytes);
  return CrLfUtf16TextBlock([bytes, &legacy](auto add) {
    for (const char byte : bytes) add(legacy.CharOf(static_cast<unsigned char>(byte)));
  });
}

std::string EightBitFormOfUtf16Block(std::span<const std::uint8_t> block, const CodePage& legacy) {
  const Utf16Units units(block);
  // The legacy code page's bytes when every character has one there and those bytes cannot be
  // mistaken for UTF-8; looked at before anything is written.
  bool representable = true;
  bool highByte = false;
  Utf8Validator legacyBytes;
  for (std::size_t i = 0; i < units.size() && representable; ++i) {
    const char16_t c = units[i];
    if (c < 0x80) {
      // ASCII changes nothing in the check but inside a cut sequence, which it breaks.
      if (!legacyBytes.Valid() && !legacyBytes.Failed()) {
        const char ascii = static_cast<char>(c);
        legacyBytes.Add(std::string_view(&ascii, 1));
      }
      continue;
    }
    const unsigned char byte = legacy.ByteOf(c);
    representable = byte != 0;
    highByte = true;
    if (!legacyBytes.Failed()) {
      const char eightBit = static_cast<char>(byte);
      legacyBytes.Add(std::string_view(&eightBit, 1));
    }
  }
  std::string text;
  if (representable && !(highByte && legacyBytes.Valid())) {
    text.resize(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
      text[i] = static_cast<char>(units[i] < 0x80 ? units[i] : legacy.ByteOf(units[i]));
    }
    return text;
  }
  std::size_t size = 0;
  ForEachUtf8Byte<false>(units, [&size](char) { ++size; });
  text.reserve(size);
  ForEachUtf8Byte<false>(units, [&text](char byte) { text.push_back(byte); });
  return text;
}

std::size_t LfUtf8SizeOfUtf16Block(std::span<const std::uint8_t> block) {
  std::size_t size = 0;
  ForEachUtf8Byte<true>(Utf16Units(block), [&size](char) { ++size; });
  return size;
}

void WriteLfUtf8OfUtf16Block(std::span<const std::uint8_t> block, std::span<char> out) {
  std::size_t at = 0;
  ForEachUtf8Byte<true>(Utf16Units(block), [&](char byte) {
    if (at < out.size()) out[at++] = byte;
  });
}

}  // namespace textmantle
