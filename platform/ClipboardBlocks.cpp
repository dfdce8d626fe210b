#include "platform/ClipboardBlocks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "crypto/SecureWipe.h"
#include "text/Utf.h"
#include "text/Utf8Validator.h"

namespace textmantle {
namespace {

// Eight bytes in memory order: byte patterns compare alike on any host.
constexpr std::uint64_t BytePattern(std::uint8_t even, std::uint8_t odd) {
  return std::bit_cast<std::uint64_t>(
      std::array<std::uint8_t, 8>{even, odd, even, odd, even, odd, even, odd});
}

// The units of a CF_UNICODETEXT block's text, read where they lie; four at a time where a
// large text has long runs of one kind.
class Utf16Units {
 public:
  explicit Utf16Units(std::span<const std::uint8_t> block) : block_(block) {
    const std::size_t whole = block_.size() / 2;
    while (size_ + 4 <= whole && !HasZeroUnit(Word(size_))) size_ += 4;
    while (size_ < whole && (*this)[size_] != 0) ++size_;
  }
  std::size_t size() const { return size_; }
  char16_t operator[](std::size_t i) const {
    return static_cast<char16_t>(block_[2 * i] | block_[2 * i + 1] << 8);
  }
  // The end of the run of ASCII units from `from` on; a CR ends it too when crEnds.
  std::size_t AsciiRunEnd(std::size_t from, bool crEnds) const {
    constexpr std::uint64_t kAboveAscii = BytePattern(0x80, 0xFF);
    constexpr std::uint64_t kCr = BytePattern('\r', 0);
    std::size_t i = from;
    for (; i + 4 <= size_; i += 4) {
      const std::uint64_t word = Word(i);
      if ((word & kAboveAscii) != 0 || (crEnds && HasZeroUnit(word ^ kCr))) break;
    }
    while (i < size_ && (*this)[i] < 0x80 && !(crEnds && (*this)[i] == u'\r')) ++i;
    return i;
  }

 private:
  std::uint64_t Word(std::size_t unit) const {
    std::uint64_t word;
    std::memcpy(&word, block_.data() + 2 * unit, 8);
    return word;
  }
  // Whether one of the word's four 16-bit units is zero, whichever the host's byte order.
  static bool HasZeroUnit(std::uint64_t word) {
    return ((word - 0x0001000100010001ull) & ~word & 0x8000800080008000ull) != 0;
  }

  std::span<const std::uint8_t> block_;
  std::size_t size_ = 0;
};

// An ASCII byte other than CR and LF: a UTF-16 unit as it is, in every form of a text.
bool IsPlainAscii(char byte) {
  return static_cast<unsigned char>(byte) < 0x80 && byte != '\r' && byte != '\n';
}

// The length of the run of plain ASCII bytes from `from` on; eight bytes at a time while none
// is above 0x7F or below 0x0E.
std::size_t PlainAsciiRun(std::string_view bytes, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    const std::uint64_t below0E = (word - 0x0E0E0E0E0E0E0E0Eull) & ~word;
    if (((word | below0E) & 0x8080808080808080ull) != 0) break;
  }
  while (i < bytes.size() && IsPlainAscii(bytes[i])) ++i;
  return i - from;
}

// Writes UTF-16LE units with every line break as CR LF into a block, or, without a block,
// only counts them.
class CrLfBlockWriter {
 public:
  explicit CrLfBlockWriter(std::uint8_t* out = nullptr) : out_(out) {}
  // ASCII without line breaks, a unit per byte.
  void AddPlainAscii(std::string_view run) {
    if (run.empty()) return;
    afterCr_ = false;
    if (out_ != nullptr) {
      std::uint8_t* at = out_ + 2 * units_;
      for (std::size_t i = 0; i < run.size(); ++i) {
        at[2 * i] = static_cast<std::uint8_t>(run[i]);
        at[2 * i + 1] = 0;
      }
    }
    units_ += run.size();
  }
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

// write(writer) hands the text's units to the writer: counted first, then written.
template <class Write>
std::vector<std::uint8_t> CrLfUtf16TextBlock(Write write) {
  CrLfBlockWriter counter;
  write(counter);
  std::vector<std::uint8_t> block(2 * counter.Units() + 2);  // with the terminating zero
  CrLfBlockWriter writer(block.data());
  write(writer);
  return block;
}

// Calls put with each byte of the UTF-8 of the units; with kLf, every line break as LF. Runs of
// ASCII units (without CR, with kLf) go to putAscii(begin, end) instead, as the bytes they are.
template <bool kLf, class Put, class PutAscii>
void ForEachUtf8Byte(const Utf16Units& units, Put put, PutAscii putAscii) {
  Utf8Encoder encoder;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (kLf && c == u'\r') {
      if (i + 1 == units.size() || units[i + 1] != u'\n') encoder.Add(u'\n', put);
      continue;
    }
    encoder.Add(c, put);
    if (c < 0x80) {
      // Nothing waits in the encoder after ASCII.
      const std::size_t end = units.AsciiRunEnd(i + 1, kLf);
      putAscii(i + 1, end);
      i = end - 1;
    }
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
  return CrLfUtf16TextBlock([utf8](CrLfBlockWriter& writer) {
    for (std::size_t pos = 0; pos < utf8.size();) {
      const std::size_t run = PlainAsciiRun(utf8, pos);
      writer.AddPlainAscii(utf8.substr(pos, run));
      pos += run;
      // Up to the next plain ASCII byte, which no sequence takes in as one of its own.
      std::size_t end = pos;
      while (end < utf8.size() && !IsPlainAscii(utf8[end])) ++end;
      ForEachUtf16Unit(utf8.substr(pos, end - pos), [&writer](char16_t c) { writer.Add(c); });
      pos = end;
    }
  });
}

std::vector<std::uint8_t> CrLfUtf16TextBlockOfEightBit(std::string_view bytes,
                                                       const CodePage& legacy) {
  if (IsValidUtf8(bytes)) return CrLfUtf16TextBlockOfUtf8(bytes);
  return CrLfUtf16TextBlock([bytes, &legacy](CrLfBlockWriter& writer) {
    for (const char byte : bytes) writer.Add(legacy.CharOf(static_cast<unsigned char>(byte)));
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
      i = units.AsciiRunEnd(i + 1, false) - 1;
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
  ForEachUtf8Byte<false>(
      units, [&size](char) { ++size; },
      [&size](std::size_t begin, std::size_t end) { size += end - begin; });
  text.reserve(size);
  ForEachUtf8Byte<false>(
      units, [&text](char byte) { text.push_back(byte); },
      [&text, &units](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) text.push_back(static_cast<char>(units[i]));
      });
  return text;
}

std::size_t LfUtf8SizeOfUtf16Block(std::span<const std::uint8_t> block) {
  std::size_t size = 0;
  ForEachUtf8Byte<true>(
      Utf16Units(block), [&size](char) { ++size; },
      [&size](std::size_t begin, std::size_t end) { size += end - begin; });
  return size;
}

void WriteLfUtf8OfUtf16Block(std::span<const std::uint8_t> block, std::span<char> out) {
  const Utf16Units units(block);
  std::size_t at = 0;
  ForEachUtf8Byte<true>(
      units, [&](char byte) {
        if (at < out.size()) out[at++] = byte;
      },
      [&](std::size_t begin, std::size_t end) {
        const std::size_t n = std::min(end - begin, out.size() - at);
        for (std::size_t i = 0; i < n; ++i) out[at + i] = static_cast<char>(units[begin + i]);
        at += n;
      });
}

}  // namespace textmantle
