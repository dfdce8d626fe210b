#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "crypto/Base64.h"
#include "crypto/Rijndael.h"

namespace textmantle {

// The envelope (Envelope.h) made and read piece by piece, for texts too large to hold twice:
// cipher, Base64 and line breaks in one pipeline over the pieces. The result is byte for byte
// that of EncryptToEnvelope and DecryptFromEnvelope, which are built on these.

// Encrypts an 8-bit text of a size known in advance (the line breaks depend on it) into the
// envelope "[v]" + core, wrapped. The caller has checked that the text is not already an
// envelope. lineLength lies from 20 to 1000.
class EnvelopeEncryptor {
 public:
  EnvelopeEncryptor(std::string_view key, int lineLength, std::uint64_t textSize);
  ~EnvelopeEncryptor();
  EnvelopeEncryptor(const EnvelopeEncryptor&) = delete;
  EnvelopeEncryptor& operator=(const EnvelopeEncryptor&) = delete;

  // Appends the envelope text that the piece completes to out. The pieces together are
  // textSize bytes.
  void Add(std::string_view text, std::string& out);
  // After the last piece: the rest of the envelope.
  void Finish(std::string& out);

 private:
  void Emit(std::string_view characters, std::string& out);

  TRijndael cipher_;
  std::size_t lineLength_;
  bool wrap_;
  bool markerWritten_ = false;
  std::size_t column_ = 0;  // characters on the current line
  std::uint8_t carry_[3] = {};
  std::size_t carried_ = 0;  // ciphertext bytes waiting for a whole Base64 group
  std::string cipherText_;
  std::string base64_;
};

// Decrypts an envelope of a size known in advance (short envelopes keep their line breaks)
// into its 8-bit text, without the trailing characters up to the space.
class EnvelopeDecryptor {
 public:
  EnvelopeDecryptor(std::string_view key, std::uint64_t envelopeSize);
  ~EnvelopeDecryptor();
  EnvelopeDecryptor(const EnvelopeDecryptor&) = delete;
  EnvelopeDecryptor& operator=(const EnvelopeDecryptor&) = delete;

  // Appends the text that the piece completes to out.
  void Add(std::string_view envelope, std::string& out);
  // After the last piece. False when the envelope, its line breaks removed, does not begin
  // with the marker "[v]" (then nothing was written).
  bool Finish(std::string& out);

 private:
  void Decode(std::string_view characters, std::string& out);

  TRijndael cipher_;
  bool unwrap_;
  std::string marker_;   // the first characters, until there are three
  bool marked_ = false;  // they are "[v]"
  Base64Decoder base64_;
  char group_[4] = {};
  std::size_t grouped_ = 0;  // characters of an unfinished group
  std::string core_;         // the piece without its line breaks
  std::string plain_;
  std::string trailing_;  // characters up to the space at the end so far, held back
};

}  // namespace textmantle
