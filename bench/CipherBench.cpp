// The cipher primitives of the envelope, each beside the same work done by OpenSSL:
// AES-192 in 8-bit cipher feedback, SHA-1 and Base64; and the parallel block modes (ECB,
// CBC decryption, CTR), which show the AES kernels at full width.

#include <openssl/evp.h>

#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "crypto/Base64.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"

namespace textmantle::bench {
namespace {

// The benchmark's first argument is the input size in bytes, as set by Sizes.
std::size_t Size(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

// Keyed the way the envelope keys it, from the demo key string.
Bytes OurCfb8(std::span<const std::uint8_t> in, bool encrypt) {
  TRijndael cipher;
  cipher.InitFromPassphrase(kDemoKey, kSha1Class);
  Bytes out(in.size());
  if (encrypt) {
    cipher.Cfb8Encrypt(in, out);
  } else {
    cipher.Cfb8Decrypt(in, out);
  }
  return out;
}

// Both directions must give what OpenSSL gives, and decryption must give the plaintext back.
bool Cfb8Agrees(std::size_t n) {
  const Bytes& plain = RandomBytes(n);
  const Aes192KeyIv keyIv = OpenSslKeyIv(kDemoKey);
  const Bytes encrypted = OurCfb8(plain, true);
  // The first comparison ties our ciphertext to OpenSSL's; the other two then decrypt that one
  // ciphertext with each library. A mistake made alike in our encryption and decryption would pass
  // a round trip, but not the first comparison.
  return encrypted == OpenSslCfb8(keyIv, true).Run(plain) && OurCfb8(encrypted, false) == plain &&
         OpenSslCfb8(keyIv, false).Run(encrypted) == plain;
}

// Measures our side for both directions. The check, the input and the key setup come before the
// loop, so only the restart and the cipher run are timed.
void Cfb8Ours(benchmark::State& state, bool encrypt) {
  if (!CheckedOnce(state, "Cfb8", [&] { return Cfb8Agrees(Size(state)); })) return;
  const Bytes& plain = RandomBytes(Size(state));
  // Decryption is measured on real ciphertext, which the check has already found equal to
  // OpenSSL's.
  const Bytes in = encrypt ? plain : OurCfb8(plain, true);
  Bytes out(in.size());
  TRijndael cipher;
  cipher.InitFromPassphrase(kDemoKey, kSha1Class);
  for (auto _ : state) {
    // Cipher feedback carries state from one call to the next. Restarting puts every iteration at
    // the same starting point and matches OpenSslCfb8::Run, which also goes back to the initial
    // vector on each call.
    cipher.Restart();
    if (encrypt) {
      cipher.Cfb8Encrypt(in, out);
    } else {
      cipher.Cfb8Decrypt(in, out);
    }
    // Together these two make the compiler treat the output as used and memory as changed, so it
    // cannot drop the work whose result nobody reads.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

// The counterpart of Cfb8Ours under the same check label, so for one size the comparison runs once
// for encryption and decryption of both libraries.
void Cfb8OpenSsl(benchmark::State& state, bool encrypt) {
  if (!CheckedOnce(state, "Cfb8", [&] { return Cfb8Agrees(Size(state)); })) return;
  const Bytes& plain = RandomBytes(Size(state));
  const Aes192KeyIv keyIv = OpenSslKeyIv(kDemoKey);
  const Bytes in = encrypt ? plain : OpenSslCfb8(keyIv, true).Run(plain);
  Bytes out(in.size());
  // Made outside the loop, so that allocating the context and expanding the key are not timed.
  OpenSslCfb8 cipher(keyIv, encrypt);
  for (auto _ : state) {
    cipher.Run(in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

// BENCHMARK registers a function that takes just the state, so these four wrappers fix the
// direction.
void Cfb8EncryptTextmantle(benchmark::State& state) {
  Cfb8Ours(state, true);
}
void Cfb8EncryptOpenSsl(benchmark::State& state) {
  Cfb8OpenSsl(state, true);
}
void Cfb8DecryptTextmantle(benchmark::State& state) {
  Cfb8Ours(state, false);
}
void Cfb8DecryptOpenSsl(benchmark::State& state) {
  Cfb8OpenSsl(state, false);
}

// The three calls belong in this order: start, feed the data, then write the digest into a buffer
// of kDigestBytes.
Bytes OurSha1(std::span<const std::uint8_t> data) {
  TSha1 hash;
  Bytes digest(TSha1::kDigestBytes);
  hash.StartHash();
  hash.HashBytes(data);
  hash.FinishHash(digest);
  return digest;
}

bool Sha1Agrees(std::size_t n) {
  const Bytes& data = RandomBytes(n);
  return OurSha1(data) == OpenSslSha1(data);
}

void Sha1Textmantle(benchmark::State& state) {
  if (!CheckedOnce(state, "Sha1", [&] { return Sha1Agrees(Size(state)); })) return;
  const Bytes& data = RandomBytes(Size(state));
  // The hash object and the digest buffer are reused; StartHash begins a new digest in each
  // iteration.
  TSha1 hash;
  Bytes digest(TSha1::kDigestBytes);
  for (auto _ : state) {
    hash.StartHash();
    hash.HashBytes(data);
    hash.FinishHash(digest);
    benchmark::DoNotOptimize(digest.data());
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

void Sha1OpenSsl(benchmark::State& state) {
  if (!CheckedOnce(state, "Sha1", [&] { return Sha1Agrees(Size(state)); })) return;
  const Bytes& data = RandomBytes(Size(state));
  for (auto _ : state) {
    Bytes digest = OpenSslSha1(data);
    benchmark::DoNotOptimize(digest.data());
  }
  CountBytes(state);
}

std::string OurBase64(std::span<const std::uint8_t> raw) {
  // The buffer gets the computed size first and is then cut to the count the encoder reports.
  std::string text(Base64EncodedSize(raw.size()), '\0');
  text.resize(Base64EncodeBytes(raw, text));
  return text;
}

// Encoding must give OpenSSL's text, and both decoders must give the bytes back.
bool Base64Agrees(std::size_t n) {
  const Bytes& raw = RandomBytes(n);
  const std::string ours = OurBase64(raw);
  // One character more than on our side, for the terminator that OpenSslBase64Encode insists on
  // having room for.
  std::string theirs(Base64EncodedSize(n) + 1, '\0');
  theirs.resize(OpenSslBase64Encode(raw, theirs));
  if (ours != theirs) return false;

  // Sized for the most the text can decode to, then cut to the real count; without the cut,
  // padding would leave surplus bytes and the comparison would fail.
  Bytes decoded(Base64MaxDecodedSize(ours.size()));
  decoded.resize(Base64DecodeBytes(ours, decoded));
  if (decoded != raw) return false;
  // Filled with zeros again, so that the second decoder cannot pass on bytes the first one left
  // behind.
  decoded.assign(Base64MaxDecodedSize(ours.size()), 0);
  decoded.resize(OpenSslBase64Decode(ours, decoded));
  return decoded == raw;
}

// Bytes and characters go to buffers made once, as EVP_EncodeBlock and EVP_DecodeBlock
// require, so neither side is charged for allocating its result.
void Base64EncodeTextmantle(benchmark::State& state) {
  if (!CheckedOnce(state, "Base64", [&] { return Base64Agrees(Size(state)); })) return;
  const Bytes& raw = RandomBytes(Size(state));
  std::string text(Base64EncodedSize(raw.size()), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64EncodeBytes(raw, text));
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

void Base64EncodeOpenSsl(benchmark::State& state) {
  if (!CheckedOnce(state, "Base64", [&] { return Base64Agrees(Size(state)); })) return;
  const Bytes& raw = RandomBytes(Size(state));
  // The extra character is for the terminator; without it OpenSslBase64Encode would throw.
  std::string text(Base64EncodedSize(raw.size()) + 1, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenSslBase64Encode(raw, text));
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

void Base64DecodeTextmantle(benchmark::State& state) {
  if (!CheckedOnce(state, "Base64", [&] { return Base64Agrees(Size(state)); })) return;
  // The text is encoded before the loop, so only decoding is timed. The check has shown it to be
  // the same text OpenSSL produces.
  const std::string text = OurBase64(RandomBytes(Size(state)));
  Bytes raw(Base64MaxDecodedSize(text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(Base64DecodeBytes(text, raw));
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

void Base64DecodeOpenSsl(benchmark::State& state) {
  if (!CheckedOnce(state, "Base64", [&] { return Base64Agrees(Size(state)); })) return;
  const std::string text = OurBase64(RandomBytes(Size(state)));
  // Random sizes such as 1024 are not multiples of 3, so the decoder also writes bytes for the
  // padding: 1368 characters fill 1026 bytes, of which 1024 count.
  Bytes raw(Base64MaxDecodedSize(text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(OpenSslBase64Decode(text, raw));
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

// The numeric values become part of the check labels, so each mode must keep a value of its own or
// two modes would share one verdict.
enum class BlockMode { kEcbEncrypt, kCbcDecrypt, kCtr };

const EVP_CIPHER* OpenSslCipher(BlockMode mode) {
  switch (mode) {
    case BlockMode::kEcbEncrypt:
      return EVP_aes_192_ecb();
    case BlockMode::kCbcDecrypt:
      return EVP_aes_192_cbc();
    case BlockMode::kCtr:
      return EVP_aes_192_ctr();
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

// Builds a new cipher for each call, so the chained modes begin at the given initial vector
// without a restart.
Bytes OurBlockMode(BlockMode mode, const Aes192KeyIv& keyIv, std::span<const std::uint8_t> in) {
  TRijndael cipher;
  // The key length is given in bits: 24 bytes are 192.
  cipher.Initialize(keyIv.key, 192, keyIv.iv);
  Bytes out(in.size());
  switch (mode) {
    case BlockMode::kEcbEncrypt:
      cipher.EncryptBlocks(in, out);
      break;
    case BlockMode::kCbcDecrypt:
      cipher.CbcDecrypt(in, out);
      break;
    case BlockMode::kCtr:
      cipher.CtrEncrypt(in, out);
      break;
  }
  return out;
}

// One EVP context, set up once; every run starts again from the initial vector.
class OpenSslBlockMode {
 public:
  OpenSslBlockMode(BlockMode mode, const Aes192KeyIv& keyIv) : ctx_(EVP_CIPHER_CTX_new()) {
    // Only CBC is measured in the decrypting direction. CTR combines the data with the same key
    // stream both ways, so encrypting stands for both.
    const int encrypt = mode == BlockMode::kCbcDecrypt ? 0 : 1;
    if (!ctx_ || EVP_CipherInit_ex(ctx_, OpenSslCipher(mode), nullptr, keyIv.key.data(),
                                   keyIv.iv.data(), encrypt) != 1) {
      throw std::runtime_error("EVP_CipherInit_ex failed");
    }
    // The inputs are whole blocks. With padding on, EVP would hold back the last block of a CBC
    // decryption until a final call, and Run makes none, so the last 16 bytes of output would be
    // missing.
    EVP_CIPHER_CTX_set_padding(ctx_, 0);
  }
  OpenSslBlockMode(const OpenSslBlockMode&) = delete;
  OpenSslBlockMode& operator=(const OpenSslBlockMode&) = delete;
  ~OpenSslBlockMode() { EVP_CIPHER_CTX_free(ctx_); }

  void Run(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    int written = 0;
    if (EVP_CipherInit_ex(ctx_, nullptr, nullptr, nullptr, nullptr, -1) != 1 ||
        EVP_CipherUpdate(ctx_, out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
      throw std::runtime_error("EVP_CipherUpdate failed");
    }
  }

 private:
  EVP_CIPHER_CTX* ctx_;
};

// Compares one run of each side on the same input, key and initial vector. No round trip is made,
// and CBC decryption simply takes the random bytes as ciphertext. n must be a multiple of 16.
bool BlockModeAgrees(BlockMode mode, std::size_t n) {
  const Bytes& in = RandomBytes(n);
  const Aes192KeyIv keyIv = OpenSslKeyIv(kDemoKey);
  Bytes theirs(n);
  // A temporary used for a single run, so it begins at the initial vector just as OurBlockMode
  // does.
  OpenSslBlockMode(mode, keyIv).Run(in, theirs);
  return OurBlockMode(mode, keyIv, in) == theirs;
}

void BlockModeTextmantle(benchmark::State& state, BlockMode mode) {
  // The mode's number keeps the labels apart: CBC at 64 KiB is checked as "BlockMode1/65536".
  // BlockModeOpenSsl builds the same label and so reuses the verdict.
  if (!CheckedOnce(state, "BlockMode" + std::to_string(static_cast<int>(mode)),
                   [&] { return BlockModeAgrees(mode, Size(state)); })) {
    return;
  }
  const Bytes& in = RandomBytes(Size(state));
  const Aes192KeyIv keyIv = OpenSslKeyIv(kDemoKey);
  Bytes out(in.size());
  TRijndael cipher;
  // The key is expanded once, before timing starts.
  cipher.Initialize(keyIv.key, 192, keyIv.iv);
  for (auto _ : state) {
    switch (mode) {
      case BlockMode::kEcbEncrypt:
        // ECB needs no restart, because its blocks do not depend on one another or on an initial
        // vector.
        cipher.EncryptBlocks(in, out);
        break;
      case BlockMode::kCbcDecrypt:
        // CBC and CTR carry state between calls, so they go back to the initial vector before each
        // run.
        cipher.Restart();
        cipher.CbcDecrypt(in, out);
        break;
      case BlockMode::kCtr:
        cipher.Restart();
        cipher.CtrEncrypt(in, out);
        break;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

void BlockModeOpenSsl(benchmark::State& state, BlockMode mode) {
  if (!CheckedOnce(state, "BlockMode" + std::to_string(static_cast<int>(mode)),
                   [&] { return BlockModeAgrees(mode, Size(state)); })) {
    return;
  }
  const Bytes& in = RandomBytes(Size(state));
  Bytes out(in.size());
  // The temporary key pair lives until the constructor returns, which is long enough because the
  // class stores only the context.
  OpenSslBlockMode cipher(mode, OpenSslKeyIv(kDemoKey));
  for (auto _ : state) {
    cipher.Run(in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  CountBytes(state);
}

// Applied to each registration below, giving it runs at 1024, 65536 and 1048576 bytes. These are
// multiples of 16, which the block modes need.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : kSizes) b->Arg(size);
  b->Unit(benchmark::kMicrosecond);
}

// Each operation is registered as a pair that differs only in the library's name, so a filter on
// the part before the slash shows both side by side. The size is appended, as in
// "Cfb8Encrypt/Textmantle/1024".
BENCHMARK(Cfb8EncryptTextmantle)->Name("Cfb8Encrypt/Textmantle")->Apply(Sizes);
BENCHMARK(Cfb8EncryptOpenSsl)->Name("Cfb8Encrypt/OpenSSL")->Apply(Sizes);
BENCHMARK(Cfb8DecryptTextmantle)->Name("Cfb8Decrypt/Textmantle")->Apply(Sizes);
BENCHMARK(Cfb8DecryptOpenSsl)->Name("Cfb8Decrypt/OpenSSL")->Apply(Sizes);
// BENCHMARK_CAPTURE passes the mode as the second argument, so one function serves the three
// modes; Name replaces the name the macro would build from the function and the label.
BENCHMARK_CAPTURE(BlockModeTextmantle, Ecb, BlockMode::kEcbEncrypt)
    ->Name("EcbEncrypt/Textmantle")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BlockModeOpenSsl, Ecb, BlockMode::kEcbEncrypt)
    ->Name("EcbEncrypt/OpenSSL")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BlockModeTextmantle, Cbc, BlockMode::kCbcDecrypt)
    ->Name("CbcDecrypt/Textmantle")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BlockModeOpenSsl, Cbc, BlockMode::kCbcDecrypt)
    ->Name("CbcDecrypt/OpenSSL")
    ->Apply(Sizes);
BENCHMARK_CAPTURE(BlockModeTextmantle, Ctr, BlockMode::kCtr)->Name("Ctr/Textmantle")->Apply(Sizes);
BENCHMARK_CAPTURE(BlockModeOpenSsl, Ctr, BlockMode::kCtr)->Name("Ctr/OpenSSL")->Apply(Sizes);
BENCHMARK(Sha1Textmantle)->Name("Sha1/Textmantle")->Apply(Sizes);
BENCHMARK(Sha1OpenSsl)->Name("Sha1/OpenSSL")->Apply(Sizes);
BENCHMARK(Base64EncodeTextmantle)->Name("Base64Encode/Textmantle")->Apply(Sizes);
BENCHMARK(Base64EncodeOpenSsl)->Name("Base64Encode/OpenSSL")->Apply(Sizes);
BENCHMARK(Base64DecodeTextmantle)->Name("Base64Decode/Textmantle")->Apply(Sizes);
BENCHMARK(Base64DecodeOpenSsl)->Name("Base64Decode/OpenSSL")->Apply(Sizes);

}  // namespace
}  // namespace textmantle::bench
