// Any text encrypted with any key and line length decrypts to itself, less the trailing
// characters up to the space that decryption drops; Base64 of any bytes decodes to them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crypto/Base64.h"
#include "crypto/Envelope.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  fuzz::FuzzInput input(data, size);
  const int lineLength = 20 + (input.Byte() << 8 | input.Byte()) % 981;
  const std::string_view key = input.Part();
  const std::string_view text = input.Rest();

  FUZZ_CHECK(Base64DecodeText(Base64EncodeText(text)) == text);

  const std::string envelope = EncryptToEnvelope(text, key, lineLength);
  if (text.starts_with(kEnvelopeMarker)) {
    FUZZ_CHECK(envelope == text);
    return 0;
  }
  std::string_view expected = text;
  while (!expected.empty() && static_cast<unsigned char>(expected.back()) <= ' ') {
    expected.remove_suffix(1);
  }
  FUZZ_CHECK(DecryptFromEnvelope(envelope, key) == expected);
  return 0;
}
