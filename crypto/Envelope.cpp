/*
 * Converts whole texts to envelopes and back, and offers line wrapping and a completeness check.
 * Both conversions feed the streaming classes piece by piece and then call Finish, which flushes
 * what is left and wipes the cipher. Whether line breaks count depends on the total size, so it is
 * passed to the stream at the start.
 */
#include "crypto/Envelope.h"

#include <stdexcept>

#include "crypto/Base64.h"
#include "crypto/EnvelopeStream.h"

namespace textmantle {
namespace {

// Shorter texts are never wrapped, nor unwrapped on the way back.
constexpr std::size_t kWrapThreshold = 100;
constexpr std::size_t kPiece = 256 * 1024;

}  // namespace

std::string EncryptToEnvelope(std::string_view text, std::string_view key, int lineLength) {
  if (text.starts_with(kEnvelopeMarker)) return std::string(text);
  // The constructor rejects a lineLength below 1, so it must run before the division in the
  // reserve below.
  EnvelopeEncryptor encryptor(key, lineLength, text.size());
  std::string result;
  const std::size_t core = Base64EncodedSize(text.size());
  result.reserve(kEnvelopeMarker.size() + core + core / static_cast<std::size_t>(lineLength) + 1);
  // In pieces, so that the pipeline's buffers stay small and in the cache.
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    encryptor.Add(text.substr(at, kPiece), result);
  }
  encryptor.Finish(result);
  return result;
}

std::string DecryptFromEnvelope(std::string_view text, std::string_view key) {
  // The marker is looked for before any cipher is made.
  std::string marker;
  // Skips breaks by the same size rule as EnvelopeDecryptor, so a marker split over two lines is
  // still found in a long text. The two must agree.
  for (const char c : text) {
    if (marker.size() == kEnvelopeMarker.size()) break;
    if (text.size() >= kWrapThreshold && (c == '\r' || c == '\n')) continue;
    marker.push_back(c);
  }
  if (marker != kEnvelopeMarker) return {};
  EnvelopeDecryptor decryptor(key, text.size());
  std::string plain;
  plain.reserve(Base64MaxDecodedSize(text.size()));
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    decryptor.Add(text.substr(at, kPiece), plain);
  }
  decryptor.Finish(plain);
  return plain;
}

void EnvelopeLengthCheck::Add(std::string_view piece) {
  for (const char c : piece) {
    if (c == '\r' || c == '\n') continue;
    ++counted_;
    // A line break neither counts nor resets the run, and the run carries over from one piece to
    // the next.
    blankAtEnd_ = c == ' ' || c == '\t' ? blankAtEnd_ + 1 : 0;
  }
}

bool EnvelopeLengthCheck::Complete() const {
  const std::uint64_t characters = counted_ - blankAtEnd_;
  // The size test comes first because the unsigned subtraction would wrap. "[v]QUJD" followed by a
  // space counts 8 less 1, leaving 4 after the marker: complete. "[v]QUJ" leaves 3 and is not.
  return characters >= kEnvelopeMarker.size() && (characters - kEnvelopeMarker.size()) % 4 == 0;
}

bool EnvelopeIsComplete(std::string_view text) {
  EnvelopeLengthCheck check;
  check.Add(text);
  return check.Complete();
}

std::string WrapLines(std::string_view text, int lineLength) {
  if (text.size() < kWrapThreshold) return std::string(text);
  if (lineLength < 1) throw std::invalid_argument("Line length must be positive");
  const auto length = static_cast<std::size_t>(lineLength);
  std::string result;
  result.reserve(text.size() + text.size() / length);
  // Strictly greater, so a full last line gets no LF: 120 characters at length 60 give a single
  // break.
  while (text.size() > length) {
    result.append(text.substr(0, length));
    result.push_back('\n');
    text.remove_prefix(length);
  }
  result.append(text);
  return result;
}

std::string UnwrapLines(std::string_view text) {
  // Wrapping only lengthens a text, so one that WrapLines has cut is still above the threshold
  // here.
  if (text.size() < kWrapThreshold) return std::string(text);
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c != '\r' && c != '\n') result.push_back(c);
  }
  return result;
}

}  // namespace textmantle
