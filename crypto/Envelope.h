#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textmantle {

// The text form of encrypted text: the marker "[v]", then the Base64 of the AES-CFB8
// ciphertext keyed from the SHA-1 of the key string, cut into lines. All texts are 8-bit.
inline constexpr std::string_view kEnvelopeMarker = "[v]";

// A text that already begins with the marker comes back unchanged, so nothing is
// encrypted twice. lineLength lies from 20 to 1000.
std::string EncryptToEnvelope(std::string_view text, std::string_view key, int lineLength);

// Empty when the text, its line breaks removed, does not begin with the marker. A wrong
// key is not detected. Trailing characters up to the space are dropped.
std::string DecryptFromEnvelope(std::string_view text, std::string_view key);

// Whether an envelope ends on a whole Base64 group once its line breaks, and the spaces and
// tabs at its end, are left out: an envelope cut short three times in four does not. The
// lenient reading of DecryptFromEnvelope would decrypt its start as if it were the text.
class EnvelopeLengthCheck {
 public:
  // The envelope in pieces, in order, marker included.
  void Add(std::string_view piece);
  bool Complete() const;

 private:
  std::uint64_t counted_ = 0;
  std::uint64_t blankAtEnd_ = 0;  // spaces and tabs counted since the last other character
};

bool EnvelopeIsComplete(std::string_view text);

// Texts of 100 characters or more get an LF after every lineLength characters, none at the end.
std::string WrapLines(std::string_view text, int lineLength);

// Texts of 100 characters or more lose every CR and LF.
std::string UnwrapLines(std::string_view text);

}  // namespace textmantle
