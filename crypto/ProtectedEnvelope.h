#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "crypto/SecureWipe.h"

namespace textmantle {

// The protected envelope: "[v2]", then the Base64 of a 43-byte header and the sealed content,
// cut into lines like the "[v]" envelope (docs/envelope.md). The key is Argon2id of the key
// string's UTF-8 bytes and the header's salt; the content is sealed with XChaCha20-Poly1305,
// the header being its associated data, so that no byte changes unnoticed.
inline constexpr std::string_view kProtectedMarker = "[v2]";

// What the sealed bytes are, in the content's first byte.
enum class SealedType : std::uint8_t {
  kText = 1,  // UTF-8, line breaks CR LF
  kRtf = 2,
  kHtml = 3,
};

struct Argon2Cost {
  std::uint8_t passes;
  std::uint8_t memoryLog2;  // the memory is 2^memoryLog2 bytes
};
// libsodium's interactive level: 2 passes over 64 MiB.
inline constexpr Argon2Cost kProtectedCost{2, 26};

// False in a build without the protected envelope (the Windows build until its libsodium
// exists); then sealing throws and nothing opens.
bool ProtectedEnvelopeAvailable();

// The keys derived in this run, in secret memory, per key string and salt: Argon2id is paid
// once per key string for sealing (one salt per key string) and once per salt for opening.
// A key string other than the last one used makes it forget every key.
class ProtectedKeys {
 public:
  static constexpr std::size_t kKeyBytes = 32;
  static constexpr std::size_t kSaltBytes = 16;

  ProtectedKeys();
  ~ProtectedKeys();
  ProtectedKeys(const ProtectedKeys&) = delete;
  ProtectedKeys& operator=(const ProtectedKeys&) = delete;

  // The key for the key string, salt and cost: derived the first time, then from memory.
  std::span<const std::uint8_t, kKeyBytes> Key(std::string_view keyString,
                                               std::span<const std::uint8_t, kSaltBytes> salt,
                                               Argon2Cost cost);
  // The salt that sealing with this key string uses in this run, made at random the first time.
  std::span<const std::uint8_t, kSaltBytes> SealingSalt(std::string_view keyString);

 private:
  struct State;
  struct FreeState {
    void operator()(State* state) const noexcept;
  };
  // A key string other than the last one used: every key derived so far goes.
  void Use(std::string_view keyString);

  std::unique_ptr<State, FreeState> state_;
};

// What readers of the protected envelope skip.
constexpr bool IsEnvelopeWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Whether the text, its white space removed, begins with "[v2]".
constexpr bool IsProtectedEnvelope(std::string_view text) {
  std::size_t matched = 0;
  for (const char c : text) {
    if (matched == kProtectedMarker.size()) break;
    if (IsEnvelopeWhiteSpace(c)) continue;
    if (c != kProtectedMarker[matched]) return false;
    ++matched;
  }
  return matched == kProtectedMarker.size();
}

// The envelope of content, with the key string's UTF-8 bytes. lineLength lies from 20 to 1000.
std::string SealToProtectedEnvelope(SealedType type, std::string_view content, std::string_view key,
                                    int lineLength, ProtectedKeys& keys,
                                    Argon2Cost cost = kProtectedCost);

enum class ProtectedOpening {
  kOpened,
  // A wrong key string, or an envelope changed or cut short: nothing to show.
  kRefused,
  // Authentic, but of a content type this build does not know.
  kUnknownContent,
  // This build has no protected envelope.
  kUnavailable,
};

// White space anywhere in the envelope is skipped (re-wrapped or indented by a mail
// program); the Base64 is otherwise strict. content is wiped and set only when opened.
ProtectedOpening OpenProtectedEnvelope(std::string_view envelope, std::string_view key,
                                       ProtectedKeys& keys, SealedType& type,
                                       SecretString::Text& content);

}  // namespace textmantle
