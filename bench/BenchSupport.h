#pragma once

#include <benchmark/benchmark.h>
#include <openssl/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle::bench {

using Bytes = std::vector<std::uint8_t>;

// A fixed demo string, not a secret: every benchmark keys from it.
inline constexpr std::string_view kDemoKey = "Textmantle benchmark demo key";
inline constexpr int kLineLength = 60;

// Sizes every primitive is measured at; the envelope adds two large ones so that the
// growth of its time with the size can be read from the output.
inline constexpr std::int64_t kSizes[] = {1 << 10, 64 << 10, 1 << 20};
inline constexpr std::int64_t kEnvelopeSizes[] = {10 << 20, 20 << 20};

// The same pseudo-random bytes on every run, kept for the life of the program.
const Bytes& RandomBytes(std::size_t n);
// Printable pseudo-random text with spaces and line breaks. It does not begin with the
// envelope marker and ends in a letter, so decryption's trimming leaves it whole.
const std::string& SampleText(std::size_t n);

// The AES-192 key and initial vector the envelope derives from a key string, computed
// with OpenSSL: SHA-1 of the string plus four zero bytes, and the ECB encryption of the
// zero block under that key.
struct Aes192KeyIv {
  std::array<std::uint8_t, 24> key{};
  std::array<std::uint8_t, 16> iv{};
};
Aes192KeyIv OpenSslKeyIv(std::string_view keyString);

// aes-192-cfb8 through EVP; every Run starts again from the initial vector.
class OpenSslCfb8 {
 public:
  OpenSslCfb8(const Aes192KeyIv& keyIv, bool encrypt);
  OpenSslCfb8(const OpenSslCfb8&) = delete;
  OpenSslCfb8& operator=(const OpenSslCfb8&) = delete;
  ~OpenSslCfb8();

  void Run(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
  Bytes Run(std::span<const std::uint8_t> in);

 private:
  EVP_CIPHER_CTX* ctx_;
  Aes192KeyIv keyIv_;
};

Bytes OpenSslSha1(std::span<const std::uint8_t> data);
// Standard Base64 with padding and no line breaks; out holds the text and its terminator.
std::size_t OpenSslBase64Encode(std::span<const std::uint8_t> in, std::span<char> out);
// Well-formed Base64 without line breaks; returns the decoded count, padding excluded.
std::size_t OpenSslBase64Decode(std::span<const char> in, std::span<std::uint8_t> out);

// The envelope built from OpenSSL primitives and line handling of the bench's own.
std::string OpenSslEncryptToEnvelope(std::string_view text, std::string_view key, int lineLength);
std::string OpenSslDecryptFromEnvelope(std::string_view text, std::string_view key);

// Runs check the first time it is asked for label (an operation and a size) and remembers
// the verdict, so the Textmantle and OpenSSL variants share one check. On failure, or on an
// exception, the benchmark is marked as failed and false comes back: return at once.
bool CheckedOnce(benchmark::State& state, std::string_view operation,
                 const std::function<bool()>& check);

// Bytes processed are counted as the raw or plain bytes, so that figures of one operation
// at one size compare directly.
inline void CountBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace textmantle::bench
