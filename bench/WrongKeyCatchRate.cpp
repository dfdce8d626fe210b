// How often the "[v]" wrong-key guard catches a wrong key, by text length: random texts of
// Windows-1252 letters, digits, punctuation and spaces, each encrypted with a random key and
// decrypted with a fixed wrong one. A measurement, printed as a table.

#include <cstdio>
#include <random>
#include <string>

#include "crypto/Envelope.h"
#include "text/CodePage.h"
#include "text/PlainTextCheck.h"

int main() {
  using namespace textmantle;
  const std::string alphabet =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:!?-'\"()\r\n"
      "\xE4\xF6\xFC\xC4\xD6\xDC\xDF\xE9\xE8\xE0\xE7\x80";
  const CodePage windows1252(1252);
  std::mt19937 random(23);
  constexpr int kSamples = 20000;
  std::printf("| text length (bytes) | wrong key caught |\n| --- | --- |\n");
  for (const std::size_t length : {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 128, 1024}) {
    int caught = 0;
    for (int sample = 0; sample < kSamples; ++sample) {
      std::string text, key;
      for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
      // Decryption drops trailing spaces and line breaks: the text ends in a letter.
      text.back() = 'x';
      for (int i = 0; i < 12; ++i) key += alphabet[random() % 62];
      const std::string envelope = EncryptToEnvelope(text, key, 60);
      if (!LooksLikeText(DecryptFromEnvelope(envelope, "a fixed wrong key"), windows1252)) {
        ++caught;
      }
    }
    std::printf("| %zu | %.2f %% |\n", length, 100.0 * caught / kSamples);
  }
}
