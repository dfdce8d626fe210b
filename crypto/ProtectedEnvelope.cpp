/*
 * Seals typed content under a key string into a line of text and opens it again. Sealing fills in
 * a header, gets the Argon2id key from ProtectedKeys, encrypts with the header as associated data,
 * then encodes and wraps; opening goes the other way and checks the header's fields before it pays
 * for a key. Both work through the caller's ProtectedKeys, whose salt and key cache belong to one
 * key string at a time, so passing the same object again saves derivations.
 */
#include "crypto/ProtectedEnvelope.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <vector>

#include "crypto/Base64.h"
#include "crypto/Envelope.h"
#include "crypto/SecretMemory.h"

namespace textmantle {
namespace {

constexpr std::uint8_t kFormat = 1;  // Argon2id 1.3, XChaCha20-Poly1305-IETF
// Byte 0 is the format, 1 the passes, 2 the memory exponent; the salt takes bytes 3 to 18 and the
// 24-byte nonce 19 to 42.
constexpr std::size_t kSaltAt = 3;
constexpr std::size_t kNonceAt = kSaltAt + ProtectedKeys::kSaltBytes;
constexpr std::size_t kHeaderBytes = kNonceAt + crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
static_assert(kHeaderBytes == 43);
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
static_assert(ProtectedKeys::kKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(ProtectedKeys::kSaltBytes == crypto_pwhash_argon2id_SALTBYTES);

// What a reader takes: enough to keep an envelope from costing minutes or gigabytes.
constexpr std::uint8_t kMaxPasses = 16;
constexpr std::uint8_t kMinMemoryLog2 = 13;  // 8 KiB, Argon2id's least
constexpr std::uint8_t kMaxMemoryLog2 = 30;  // 1 GiB
// Keys of that many salts are kept; beyond it the oldest goes.
constexpr std::size_t kMaxKeys = 16;

void InitializeSodium() {
  // The static runs sodium_init once, even with several threads; it returns 1 when the library was
  // already started, hence the test for >= 0.
  static const bool initialized = sodium_init() >= 0;
  if (!initialized) throw std::runtime_error("The cryptography library could not start");
}

bool SaneCost(Argon2Cost cost) {
  return cost.passes >= 1 && cost.passes <= kMaxPasses && cost.memoryLog2 >= kMinMemoryLog2 &&
         cost.memoryLog2 <= kMaxMemoryLog2;
}

}  // namespace

bool ProtectedEnvelopeAvailable() {
  return true;
}

struct ProtectedKeys::State {
  struct Entry {
    std::array<std::uint8_t, kSaltBytes> salt;
    Argon2Cost cost;
    std::array<std::uint8_t, kKeyBytes> key;
  };

  SecretString keyString;
  // Tells "no key string used yet" from an empty key string.
  bool keyStringSet = false;
  std::array<std::uint8_t, kSaltBytes> sealingSalt{};
  bool sealingSaltSet = false;
  std::vector<Entry, SecretAllocator<Entry>> entries;
};

// The state was built by placement new, so its destructor is called by hand before the memory goes
// back with the size it was allocated with.
void ProtectedKeys::FreeState::operator()(State* state) const noexcept {
  state->~State();
  FreeSecretMemory(state, sizeof(State));
}

ProtectedKeys::ProtectedKeys() : state_(new (AllocateSecretMemory(sizeof(State))) State) {}

ProtectedKeys::~ProtectedKeys() = default;

void ProtectedKeys::Use(std::string_view keyString) {
  State& state = *state_;
  const auto& known = state.keyString.value();
  // sodium_memcmp compares equally long buffers in constant time, so the sizes must be compared
  // first.
  if (state.keyStringSet && known.size() == keyString.size() &&
      sodium_memcmp(known.data(), keyString.data(), keyString.size()) == 0) {
    return;
  }
  // clear() keeps the vector's memory and its bytes, so each entry is zeroed before it.
  for (State::Entry& entry : state.entries) sodium_memzero(&entry, sizeof entry);
  state.entries.clear();
  state.sealingSaltSet = false;
  // Zeroed before the assignment, as a shorter key string would leave the end of the old one in
  // the buffer.
  sodium_memzero(state.keyString.value().data(), state.keyString.value().size());
  state.keyString.value().assign(keyString);
  state.keyStringSet = true;
}

// The span points into the state: it lasts as long as this object, and its bytes change once
// another key string asks for a salt.
std::span<const std::uint8_t, ProtectedKeys::kSaltBytes> ProtectedKeys::SealingSalt(
    std::string_view keyString) {
  InitializeSodium();
  Use(keyString);
  State& state = *state_;
  if (!state.sealingSaltSet) {
    randombytes_buf(state.sealingSalt.data(), state.sealingSalt.size());
    state.sealingSaltSet = true;
  }
  return state.sealingSalt;
}

// The span points into the entries, so use it before the next call, which may shift or clear them.
std::span<const std::uint8_t, ProtectedKeys::kKeyBytes> ProtectedKeys::Key(
    std::string_view keyString, std::span<const std::uint8_t, kSaltBytes> salt, Argon2Cost cost) {
  InitializeSodium();
  Use(keyString);
  State& state = *state_;
  for (const State::Entry& entry : state.entries) {
    // The cost is part of the match because the same salt with other passes or memory gives
    // another key.
    if (std::ranges::equal(entry.salt, salt) && entry.cost.passes == cost.passes &&
        entry.cost.memoryLog2 == cost.memoryLog2) {
      return entry.key;
    }
  }
  // New entries go to the back and a hit moves nothing, so the front is the one derived first, not
  // the one used least recently: a 17th salt drops the first.
  if (state.entries.size() == kMaxKeys) {
    sodium_memzero(&state.entries.front(), sizeof(State::Entry));
    state.entries.erase(state.entries.begin());
  }
  // Reserved first, so that growing never leaves a key behind in freed memory.
  if (state.entries.capacity() < kMaxKeys) state.entries.reserve(kMaxKeys);
  // The entry is made before the derivation so that Argon2id writes the key straight into the
  // cache's memory.
  State::Entry& entry = state.entries.emplace_back();
  std::ranges::copy(salt, entry.salt.begin());
  entry.cost = cost;
  if (crypto_pwhash(entry.key.data(), entry.key.size(), keyString.data(), keyString.size(),
                    salt.data(), cost.passes, std::size_t{1} << cost.memoryLog2,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // Without this, the next call with the same salt and cost would find the entry and return a
    // key that was never derived.
    state.entries.pop_back();
    throw std::bad_alloc();  // the memory the key's cost asks for could not be had
  }
  return entry.key;
}

std::string SealToProtectedEnvelope(SealedType type, std::string_view content, std::string_view key,
                                    int lineLength, ProtectedKeys& keys, Argon2Cost cost) {
  InitializeSodium();
  if (!SaneCost(cost)) throw std::invalid_argument("Argon2id cost out of range");
  // Header, type byte, content and tag: 5 bytes of content make 43 + 1 + 5 + 16 = 65.
  std::vector<std::uint8_t> sealed(kHeaderBytes + 1 + content.size() + kTagBytes);
  sealed[0] = kFormat;
  sealed[1] = cost.passes;
  sealed[2] = cost.memoryLog2;
  const auto salt = keys.SealingSalt(key);
  std::ranges::copy(salt, sealed.begin() + kSaltAt);
  // The salt, and with it the key, repeats for every envelope sealed under this key string, so
  // each envelope needs its own nonce to keep the keystream from repeating.
  randombytes_buf(sealed.data() + kNonceAt, kHeaderBytes - kNonceAt);

  SecretString::Text plain;
  plain.reserve(1 + content.size());
  // The type travels inside the encrypted part, so the tag covers it too.
  plain.push_back(static_cast<char>(type));
  plain.append(content);
  const auto derived = keys.Key(key, salt, cost);
  unsigned long long sealedSize = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + kHeaderBytes, &sealedSize,
                                             reinterpret_cast<const unsigned char*>(plain.data()),
                                             plain.size(), sealed.data(), kHeaderBytes, nullptr,
                                             sealed.data() + kNonceAt, derived.data());

  std::string envelope(kProtectedMarker);
  envelope.resize(kProtectedMarker.size() + Base64EncodedSize(sealed.size()));
  Base64EncodeBytes(sealed, std::span<char>(envelope).subspan(kProtectedMarker.size()));
  return WrapLines(envelope, lineLength);
}

ProtectedOpening OpenProtectedEnvelope(std::string_view envelope, std::string_view key,
                                       ProtectedKeys& keys, SealedType& type,
                                       SecretString::Text& content) {
  InitializeSodium();
  if (!IsProtectedEnvelope(envelope)) return ProtectedOpening::kRefused;
  std::string base64;
  base64.reserve(envelope.size());
  // White space goes first because it may also stand inside the marker; only then are the first
  // four characters surely "[v2]".
  for (const char c : envelope) {
    if (!IsEnvelopeWhiteSpace(c)) base64.push_back(c);
  }
  base64.erase(0, kProtectedMarker.size());
  std::vector<std::uint8_t> sealed(Base64MaxDecodedSize(base64.size()) + 3);
  std::size_t sealedSize = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_base642bin stops at a foreign character and still succeeds, so
  // end must have reached the last character. At least 60 bytes must come out: header, type byte
  // and tag.
  if (sodium_base642bin(sealed.data(), sealed.size(), base64.data(), base64.size(), nullptr,
                        &sealedSize, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != base64.data() + base64.size() || sealedSize < kHeaderBytes + 1 + kTagBytes ||
      sealed[0] != kFormat) {
    return ProtectedOpening::kRefused;
  }
  const Argon2Cost cost{sealed[1], sealed[2]};
  // The cost is still unauthenticated here, so its range is checked before Argon2id allocates and
  // computes by it.
  if (!SaneCost(cost)) return ProtectedOpening::kRefused;

  const auto salt =
      std::span<const std::uint8_t>(sealed).subspan(kSaltAt).first<ProtectedKeys::kSaltBytes>();
  // Throws std::bad_alloc if the memory cannot be had, which is not reported as a refusal. A
  // different key string, even a wrong one, empties the cache.
  const auto derived = keys.Key(key, salt, cost);
  const std::size_t sealedBytes = sealedSize - kHeaderBytes;
  SecretString::Text plain;
  plain.resize(sealedBytes - kTagBytes);
  unsigned long long plainSize = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                 &plainSize, nullptr, sealed.data() + kHeaderBytes,
                                                 sealedBytes, sealed.data(), kHeaderBytes,
                                                 sealed.data() + kNonceAt, derived.data()) != 0) {
    return ProtectedOpening::kRefused;
  }
  // The size check above leaves at least this one byte. It is read only after the tag has matched,
  // and type and content are set only once it is known.
  const auto first = static_cast<std::uint8_t>(plain.front());
  if (first < static_cast<std::uint8_t>(SealedType::kText) ||
      first > static_cast<std::uint8_t>(SealedType::kHtml)) {
    return ProtectedOpening::kUnknownContent;
  }
  type = static_cast<SealedType>(first);
  content.assign(std::string_view(plain).substr(1));
  return ProtectedOpening::kOpened;
}

}  // namespace textmantle
