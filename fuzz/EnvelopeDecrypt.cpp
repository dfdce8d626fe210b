// Base64, the unwrapping of lines and the decryption of any text with any key.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/Base64.h"
#include "crypto/Envelope.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  fuzz::FuzzInput input(data, size);
  // The first byte gives the key's length: 3 followed by "abcde" makes the key "abc" and the text
  // "de". A length beyond the input takes all that is left, and the text is empty.
  const std::string_view key = input.Part();
  const std::string_view text = input.Rest();

  const std::string decoded = Base64DecodeText(text);
  FUZZ_CHECK(decoded.size() <= Base64MaxDecodedSize(text.size()));
  const std::string unwrapped = UnwrapLines(text);
  FUZZ_CHECK(unwrapped.size() <= text.size());
  const std::string plain = DecryptFromEnvelope(text, key);
  // An empty result passes for any text; only a non-empty one needs the marker.
  FUZZ_CHECK(plain.empty() || UnwrapLines(text).starts_with(kEnvelopeMarker));
  return 0;
}
