/*
 * Feeds texts and envelopes piece by piece to EnvelopeEncryptor and EnvelopeDecryptor and expects
 * what EncryptToEnvelope and DecryptFromEnvelope give for the whole. The pieces are cut at random
 * places from fixed seeds, so a failure can be repeated. Both classes append to the caller's
 * string, and the result is complete only after Finish.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "crypto/Envelope.h"
#include "crypto/EnvelopeStream.h"
#include "tests/support/CryptoReference.h"

namespace textmantle {
namespace {

std::size_t Random(std::mt19937& random, std::size_t low, std::size_t high) {
  return std::uniform_int_distribution<std::size_t>(low, high)(random);
}

// The envelope of a text fed in pieces of random sizes, zero included.
std::string EncryptInPieces(std::mt19937& random, std::string_view text, std::string_view key,
                            int lineLength) {
  // The total size is announced before the first piece; whether an envelope is wrapped depends on
  // its whole length, which a single piece does not reveal.
  EnvelopeEncryptor encryptor(key, lineLength, text.size());
  std::string out;
  while (!text.empty()) {
    const std::size_t n = std::min(text.size(), Random(random, 0, 200));
    encryptor.Add(text.substr(0, n), out);
    text.remove_prefix(n);
  }
  encryptor.Finish(out);
  return out;
}

std::string DecryptInPieces(std::mt19937& random, std::string_view envelope, std::string_view key) {
  EnvelopeDecryptor decryptor(key, envelope.size());
  std::string out;
  while (!envelope.empty()) {
    const std::size_t n = std::min(envelope.size(), Random(random, 0, 200));
    decryptor.Add(envelope.substr(0, n), out);
    envelope.remove_prefix(n);
  }
  // Finish returning false means that the input had no marker. The placeholder keeps this apart
  // from an envelope that decrypts to empty text.
  if (!decryptor.Finish(out)) return "(no marker)";
  return out;
}

TEST(EnvelopeStream, PiecesGiveTheEnvelopeOfTheWholeText) {
  std::mt19937 random(15);
  // 72 bytes give 96 Base64 characters, 99 with the marker, and stay on one line; 73 bytes give
  // 103 and are wrapped. The sizes from 70 to 75 surround that step.
  for (const std::size_t size : {0, 1, 2, 3, 70, 71, 72, 73, 74, 75, 96, 97, 1000, 5000}) {
    for (const int lineLength : {20, 60, 97, 1000}) {
      std::string text = reference::RandomText(random, size);
      // Replacing three bytes by three keeps the size, and puts blanks and breaks where more text
      // follows them.
      if (size > 10) text.replace(size / 2, 3, " \r\n");
      const std::string expected = EncryptToEnvelope(text, "key", lineLength);
      const std::string streamed = EncryptInPieces(random, text, "key", lineLength);
      EXPECT_EQ(streamed, expected) << size << " bytes, lines of " << lineLength;
      EXPECT_EQ(DecryptInPieces(random, streamed, "key"), DecryptFromEnvelope(expected, "key"));
    }
  }
}

TEST(EnvelopeStream, DecryptionKeepsTheRulesOfTheWholeEnvelope) {
  std::mt19937 random(16);
  const std::string text = "Trailing blanks and breaks go:  \t\r\n\r\n  ";
  const std::string envelope = EncryptToEnvelope(text, "k", 20);
  for (const std::string& input :
       {envelope, envelope + "\r\n", std::string("[v]"), std::string("[V]abc"),
        std::string(" [v]abcd"), std::string("[v]TWFu\n"), envelope.substr(0, 50)}) {
    // DecryptFromEnvelope returns an empty string both for a missing marker and for a bare "[v]",
    // so the input's own start decides which result the stream must report.
    EXPECT_EQ(DecryptInPieces(random, input, "k"), DecryptFromEnvelope(input, "k").empty() &&
                                                           !input.starts_with("[v]") &&
                                                           input.find("[v]") != 0
                                                       ? "(no marker)"
                                                       : DecryptFromEnvelope(input, "k"))
        << input;
  }
  EXPECT_EQ(DecryptFromEnvelope(envelope, "k"), "Trailing blanks and breaks go:");
}

}  // namespace
}  // namespace textmantle
