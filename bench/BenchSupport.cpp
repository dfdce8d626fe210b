/*
 * Supplies the benchmarks with repeatable input, an OpenSSL counterpart for each measured
 * operation, and a check that both sides agree. Inputs are generated once per size and kept in
 * static maps, as are the verdicts of the checks. The envelope functions chain the smaller
 * helpers: key derivation, CFB-8, then Base64 and line wrapping, with decryption running the same
 * steps backwards. OpenSSL failures surface as exceptions, which CheckedOnce turns into a failed
 * benchmark when they occur inside a check.
 */
#include "bench/BenchSupport.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <map>
#include <stdexcept>

namespace textmantle::bench {
namespace {

constexpr std::string_view kMarker = "[v]";
// Counted in characters with the marker included. Encryption wraps from this size on, and
// decryption removes line breaks from this size on, so the two must use the same limit.
constexpr std::size_t kWrapThreshold = 100;

// splitmix64: deterministic and cheap; the quality of the numbers does not matter here.
class SplitMix {
 public:
  explicit SplitMix(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    // The unsigned addition and the multiplications wrap around modulo 2^64, which the generator
    // relies on.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

// EVP takes lengths as int, so a larger size is refused here instead of being cut short by the
// cast.
int IntSize(std::size_t n) {
  if (n > static_cast<std::size_t>(INT_MAX)) throw std::length_error("Too large for EVP");
  return static_cast<int>(n);
}

void Require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

const unsigned char* Uchars(const char* p) {
  return reinterpret_cast<const unsigned char*>(p);
}

}  // namespace

const Bytes& RandomBytes(std::size_t n) {
  // A std::map does not move its elements on insertion, so references handed out earlier stay
  // valid when other sizes are added.
  static std::map<std::size_t, Bytes> cache;
  auto [it, added] = cache.try_emplace(n);
  if (added) {
    // Seeding with the size makes the bytes depend on n alone, not on the order in which the
    // benchmarks ask for them.
    SplitMix rng(n);
    it->second.resize(n);
    for (auto& b : it->second) b = static_cast<std::uint8_t>(rng.Next() >> 56);
  }
  return it->second;
}

const std::string& SampleText(std::size_t n) {
  // Words of letters and digits with some punctuation, separated by spaces and line breaks;
  // no "[" so the text never passes for an envelope.
  static constexpr std::string_view kPool =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-'\"()"
      "          \n";
  static std::map<std::size_t, std::string> cache;
  auto [it, added] = cache.try_emplace(n);
  if (added) {
    // The complement gives a seed other than the one RandomBytes uses for the same size.
    SplitMix rng(~n);
    std::string& text = it->second;
    text.resize(n);
    // The spaces repeated in kPool make a space likelier than any other single character, which
    // breaks the text into words.
    for (auto& c : text) c = kPool[rng.Next() % kPool.size()];
    // OpenSslDecryptFromEnvelope drops trailing spaces and control characters, so a text ending in
    // one would not survive the round trip.
    if (!text.empty()) text.back() = 'z';
  }
  return it->second;
}

// SHA-1 fills the first 20 of the 24 key bytes. The initial vector is then the encryption of one
// zero block under that key, so the key has to be complete before the second half runs.
Aes192KeyIv OpenSslKeyIv(std::string_view keyString) {
  Aes192KeyIv result;
  unsigned digestLength = 0;
  Require(EVP_Digest(keyString.data(), keyString.size(), result.key.data(), &digestLength,
                     EVP_sha1(), nullptr) == 1 &&
              digestLength == 20,
          "EVP_Digest failed");
  // result.key[20..23] stay zero.

  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  Require(ctx != nullptr, "EVP_CIPHER_CTX_new failed");
  const std::array<std::uint8_t, 16> zero{};
  int written = 0;
  // Padding is off because the input is exactly one block, and the output must be these 16 bytes
  // and no more.
  const bool ok =
      EVP_EncryptInit_ex(ctx, EVP_aes_192_ecb(), nullptr, result.key.data(), nullptr) == 1 &&
      EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
      EVP_EncryptUpdate(ctx, result.iv.data(), &written, zero.data(), IntSize(zero.size())) == 1 &&
      written == 16;
  // Freed before the result is tested, so that the exception from Require does not leak the
  // context.
  EVP_CIPHER_CTX_free(ctx);
  Require(ok, "AES-192-ECB of the zero block failed");
  return result;
}

OpenSslCfb8::OpenSslCfb8(const Aes192KeyIv& keyIv, bool encrypt)
    : ctx_(EVP_CIPHER_CTX_new()), keyIv_(keyIv) {
  Require(ctx_ != nullptr, "EVP_CIPHER_CTX_new failed");
  if (EVP_CipherInit_ex(ctx_, EVP_aes_192_cfb8(), nullptr, keyIv_.key.data(), keyIv_.iv.data(),
                        encrypt ? 1 : 0) != 1) {
    // A destructor does not run for an object whose constructor throws, so the context is released
    // here.
    EVP_CIPHER_CTX_free(ctx_);
    throw std::runtime_error("EVP_CipherInit_ex failed");
  }
}

OpenSslCfb8::~OpenSslCfb8() {
  EVP_CIPHER_CTX_free(ctx_);
}

void OpenSslCfb8::Run(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  Require(out.size() >= in.size(), "CFB-8 output too small");
  // Keeps cipher and key, starts again from the initial vector.
  Require(EVP_CipherInit_ex(ctx_, nullptr, nullptr, nullptr, keyIv_.iv.data(), -1) == 1,
          "EVP_CipherInit_ex failed");
  int written = 0;
  Require(EVP_CipherUpdate(ctx_, out.data(), &written, in.data(), IntSize(in.size())) == 1 &&
              static_cast<std::size_t>(written) == in.size(),
          "EVP_CipherUpdate failed");
}

Bytes OpenSslCfb8::Run(std::span<const std::uint8_t> in) {
  Bytes out(in.size());
  Run(in, out);
  return out;
}

Bytes OpenSslSha1(std::span<const std::uint8_t> data) {
  Bytes digest(20);
  unsigned length = 0;
  Require(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha1(), nullptr) == 1 &&
              length == digest.size(),
          "EVP_Digest failed");
  return digest;
}

std::size_t OpenSslBase64Encode(std::span<const std::uint8_t> in, std::span<char> out) {
  // The comparison is strict because EVP_EncodeBlock writes a terminating zero after the text: 10
  // bytes become 16 characters and need room for 17.
  Require(out.size() > (in.size() + 2) / 3 * 4, "Base64 output too small");
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), in.data(), IntSize(in.size()));
  return static_cast<std::size_t>(written);
}

std::size_t OpenSslBase64Decode(std::span<const char> in, std::span<std::uint8_t> out) {
  // Room is needed for the padded count, not just the real one: 16 characters ending in "==" write
  // 12 bytes, of which 10 are returned as data.
  Require(out.size() >= in.size() / 4 * 3, "Base64 output too small");
  const int written = EVP_DecodeBlock(out.data(), Uchars(in.data()), IntSize(in.size()));
  Require(written >= 0, "EVP_DecodeBlock failed");
  // EVP_DecodeBlock counts the bytes the padding stands for as zero bytes.
  std::size_t padding = 0;
  for (std::size_t i = in.size(); i > 0 && padding < 2 && in[i - 1] == '='; --i) ++padding;
  return static_cast<std::size_t>(written) - padding;
}

std::string OpenSslEncryptToEnvelope(std::string_view text, std::string_view key, int lineLength) {
  // Text that already begins with the marker is returned as it is, so an envelope is not encrypted
  // twice.
  if (text.starts_with(kMarker)) return std::string(text);
  OpenSslCfb8 cipher(OpenSslKeyIv(key), true);
  Bytes encrypted(text.size());
  cipher.Run({Uchars(text.data()), text.size()}, encrypted);

  // The extra character takes the terminator EVP_EncodeBlock writes; the resize below cuts it off
  // again.
  std::string envelope(kMarker.size() + (encrypted.size() + 2) / 3 * 4 + 1, '\0');
  std::copy(kMarker.begin(), kMarker.end(), envelope.begin());
  const std::size_t encoded =
      OpenSslBase64Encode(encrypted, std::span(envelope).subspan(kMarker.size()));
  envelope.resize(kMarker.size() + encoded);
  // 72 bytes give 3 + 96 = 99 characters and stay on one line; 73 bytes give 3 + 100 = 103 and are
  // wrapped, at a line length of 60 into lines of 60 and 43.
  if (envelope.size() < kWrapThreshold) return envelope;

  // lineLength must be positive: it is a divisor below and the step of the loop.
  const auto length = static_cast<std::size_t>(lineLength);
  std::string wrapped;
  wrapped.reserve(envelope.size() + envelope.size() / length);
  for (std::size_t at = 0; at < envelope.size(); at += length) {
    // The break goes in front of every line but the first, so the envelope does not end in one.
    if (at != 0) wrapped.push_back('\n');
    wrapped.append(envelope, at, length);
  }
  return wrapped;
}

std::string OpenSslDecryptFromEnvelope(std::string_view text, std::string_view key) {
  std::string unwrapped(text);
  if (unwrapped.size() >= kWrapThreshold) {
    std::erase_if(unwrapped, [](char c) { return c == '\r' || c == '\n'; });
  }
  // Text without the marker gives an empty string, not an exception.
  if (!std::string_view(unwrapped).starts_with(kMarker)) return {};
  const std::span<const char> encoded = std::span(unwrapped).subspan(kMarker.size());

  Bytes encrypted(encoded.size() / 4 * 3);
  // The decoder needs the full-size buffer first; only then is it shrunk to the count without
  // padding.
  encrypted.resize(OpenSslBase64Decode(encoded, encrypted));
  std::string plain(encrypted.size(), '\0');
  OpenSslCfb8 cipher(OpenSslKeyIv(key), false);
  cipher.Run(encrypted, {reinterpret_cast<std::uint8_t*>(plain.data()), plain.size()});
  while (!plain.empty() && static_cast<unsigned char>(plain.back()) <= ' ') plain.pop_back();
  return plain;
}

bool CheckedOnce(benchmark::State& state, std::string_view operation,
                 const std::function<bool()>& check) {
  static std::map<std::string, std::string> failures;  // label -> reason, empty when passed
  const std::string label = std::string(operation) + "/" + std::to_string(state.range(0));
  // The entry is made before the check runs, and an empty reason means passed. Later calls with
  // the same label find the entry and skip the check.
  auto [it, added] = failures.try_emplace(label);
  if (added) {
    try {
      if (!check()) it->second = "Textmantle and OpenSSL disagree on " + label;
    } catch (const std::exception& e) {
      it->second = "Check of " + label + " threw: " + e.what();
    }
  }
  if (it->second.empty()) return true;
  // The benchmark is marked as failed for every variant that shares the label, not just the one
  // that ran the check.
  state.SkipWithError(it->second.c_str());
  return false;
}

}  // namespace textmantle::bench
