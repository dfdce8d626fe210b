// The whole envelope (key derivation, CFB-8, Base64, line breaks) beside the same built
// from OpenSSL primitives. The 10 and 20 MiB sizes show whether the time grows in
// proportion to the text.

#include <string>

#include "bench/BenchSupport.h"
#include "crypto/Envelope.h"

namespace textmantle::bench {
namespace {

const std::string& Text(const benchmark::State& state) {
  return SampleText(static_cast<std::size_t>(state.range(0)));
}

// One check for all three operations: the envelopes are the same text, and each side
// opens both its own and the other's back to the plain text.
bool EnvelopeAgrees(const std::string& text) {
  const std::string ours = EncryptToEnvelope(text, kDemoKey, kLineLength);
  const std::string theirs = OpenSslEncryptToEnvelope(text, kDemoKey, kLineLength);
  return ours == theirs && DecryptFromEnvelope(ours, kDemoKey) == text &&
         OpenSslDecryptFromEnvelope(ours, kDemoKey) == text;
}

using EncryptFn = std::string (*)(std::string_view, std::string_view, int);
using DecryptFn = std::string (*)(std::string_view, std::string_view);

void Encrypt(benchmark::State& state, EncryptFn encrypt) {
  const std::string& text = Text(state);
  if (!CheckedOnce(state, "Envelope", [&] { return EnvelopeAgrees(text); })) return;
  for (auto _ : state) {
    std::string envelope = encrypt(text, kDemoKey, kLineLength);
    benchmark::DoNotOptimize(envelope.data());
  }
  CountBytes(state);
}

void Decrypt(benchmark::State& state, DecryptFn decrypt) {
  const std::string& text = Text(state);
  if (!CheckedOnce(state, "Envelope", [&] { return EnvelopeAgrees(text); })) return;
  const std::string envelope = EncryptToEnvelope(text, kDemoKey, kLineLength);
  for (auto _ : state) {
    std::string plain = decrypt(envelope, kDemoKey);
    benchmark::DoNotOptimize(plain.data());
  }
  CountBytes(state);
}

void RoundTrip(benchmark::State& state, EncryptFn encrypt, DecryptFn decrypt) {
  const std::string& text = Text(state);
  if (!CheckedOnce(state, "Envelope", [&] { return EnvelopeAgrees(text); })) return;
  for (auto _ : state) {
    std::string plain = decrypt(encrypt(text, kDemoKey, kLineLength), kDemoKey);
    benchmark::DoNotOptimize(plain.data());
  }
  CountBytes(state);
}

void EncryptTextmantle(benchmark::State& state) {
  Encrypt(state, EncryptToEnvelope);
}
void EncryptOpenSsl(benchmark::State& state) {
  Encrypt(state, OpenSslEncryptToEnvelope);
}
void DecryptTextmantle(benchmark::State& state) {
  Decrypt(state, DecryptFromEnvelope);
}
void DecryptOpenSsl(benchmark::State& state) {
  Decrypt(state, OpenSslDecryptFromEnvelope);
}
void RoundTripTextmantle(benchmark::State& state) {
  RoundTrip(state, EncryptToEnvelope, DecryptFromEnvelope);
}
void RoundTripOpenSsl(benchmark::State& state) {
  RoundTrip(state, OpenSslEncryptToEnvelope, OpenSslDecryptFromEnvelope);
}

void SmallSizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : kSizes) b->Arg(size);
  b->Unit(benchmark::kMicrosecond);
}

void LargeSizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : kEnvelopeSizes) b->Arg(size);
  b->Unit(benchmark::kMillisecond);
}

// Each operation is registered twice under one name, so that small sizes read in
// microseconds and large ones in milliseconds.
#define TEXTMANTLE_ENVELOPE_BENCH(fn, name)     \
  BENCHMARK(fn)->Name(name)->Apply(SmallSizes); \
  BENCHMARK(fn)->Name(name)->Apply(LargeSizes)

TEXTMANTLE_ENVELOPE_BENCH(EncryptTextmantle, "EnvelopeEncrypt/Textmantle");
TEXTMANTLE_ENVELOPE_BENCH(EncryptOpenSsl, "EnvelopeEncrypt/OpenSSL");
TEXTMANTLE_ENVELOPE_BENCH(DecryptTextmantle, "EnvelopeDecrypt/Textmantle");
TEXTMANTLE_ENVELOPE_BENCH(DecryptOpenSsl, "EnvelopeDecrypt/OpenSSL");
BENCHMARK(RoundTripTextmantle)->Name("EnvelopeRoundTrip/Textmantle")->Apply(LargeSizes);
BENCHMARK(RoundTripOpenSsl)->Name("EnvelopeRoundTrip/OpenSSL")->Apply(LargeSizes);

}  // namespace
}  // namespace textmantle::bench
