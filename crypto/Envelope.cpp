#include "crypto/Envelope.h"

#include <stdexcept>

#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"

namespace textmantle {
namespace {

// Shorter texts are never wrapped, nor unwrapped on the way back.
constexpr std::size_t kWrapThreshold = 100;

}  // namespace

std::string EncryptToEnvelope(std::string_view text, std::string_view key, int lineLength) {
  if (text.starts_with(kEnvelopeMarker)) return std::string(text);
  TRijndael cipher;
  cipher.InitFromPassphrase(key, kSha1Class);
  std::string result(kEnvelopeMarker);
  result += cipher.EncryptText(text);
  cipher.Wipe();
  return WrapLines(result, lineLength);
}

std::string DecryptFromEnvelope(std::string_view text, std::string_view key) {
  const std::string unwrapped = UnwrapLines(text);
  std::string_view core = unwrapped;
  if (!core.starts_with(kEnvelopeMarker)) return {};
  core.remove_prefix(kEnvelopeMarker.size());

  TRijndael cipher;
  cipher.InitFromPassphrase(key, kSha1Class);
  std::string plain = cipher.DecryptText(core);
  cipher.Wipe();
  while (!plain.empty() && static_cast<unsigned char>(plain.back()) <= ' ') plain.pop_back();
  return plain;
}

std::string WrapLines(std::string_view text, int lineLength) {
  if (text.size() < kWrapThreshold) return std::string(text);
  if (lineLength < 1) throw std::invalid_argument("Line length must be positive");
  const auto length = static_cast<std::size_t>(lineLength);
  std::string result;
  result.reserve(text.size() + text.size() / length);
  while (text.size() > length) {
    result.append(text.substr(0, length));
    result.push_back('\n');
    text.remove_prefix(length);
  }
  result.append(text);
  return result;
}

std::string UnwrapLines(std::string_view text) {
  if (text.size() < kWrapThreshold) return std::string(text);
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    if (c != '\r' && c != '\n') result.push_back(c);
  }
  return result;
}

}  // namespace textmantle
