// The protected envelope's costs: Argon2id at the cost the program writes, and the work of a
// slot's action on 1 KiB with a protected envelope before and after its key is kept, beside
// the same with "[v]". The rest of an action (clipboard, keystrokes) is the same for both.

#include <array>
#include <string>

#include "bench/BenchSupport.h"
#include "crypto/Envelope.h"
#include "crypto/ProtectedEnvelope.h"

namespace textmantle::bench {
namespace {

constexpr std::size_t kActionText = 1 << 10;

// A fresh salt each time: nothing kept.
void Argon2idDerivation(benchmark::State& state) {
  ProtectedKeys keys;
  std::array<std::uint8_t, ProtectedKeys::kSaltBytes> salt{};
  for (auto _ : state) {
    ++salt[0];
    benchmark::DoNotOptimize(keys.Key(kDemoKey, salt, kProtectedCost).data());
  }
}

// The first protected action after the key string was typed: the key is derived.
void SealFirstAction(benchmark::State& state) {
  const std::string& text = SampleText(kActionText);
  for (auto _ : state) {
    ProtectedKeys keys;
    std::string envelope =
        SealToProtectedEnvelope(SealedType::kText, text, kDemoKey, kLineLength, keys);
    benchmark::DoNotOptimize(envelope.data());
  }
}

// Every later one: the key is kept.
void SealKeptKey(benchmark::State& state) {
  const std::string& text = SampleText(kActionText);
  ProtectedKeys keys;
  SealToProtectedEnvelope(SealedType::kText, text, kDemoKey, kLineLength, keys);
  for (auto _ : state) {
    std::string envelope =
        SealToProtectedEnvelope(SealedType::kText, text, kDemoKey, kLineLength, keys);
    benchmark::DoNotOptimize(envelope.data());
  }
}

void OpenKeptKey(benchmark::State& state) {
  const std::string& text = SampleText(kActionText);
  ProtectedKeys keys;
  const std::string envelope =
      SealToProtectedEnvelope(SealedType::kText, text, kDemoKey, kLineLength, keys);
  SealedType type{};
  SecretString content;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        OpenProtectedEnvelope(envelope, kDemoKey, keys, type, content.value()));
  }
}

void EncryptFirstEnvelope(benchmark::State& state) {
  const std::string& text = SampleText(kActionText);
  for (auto _ : state) {
    std::string envelope = EncryptToEnvelope(text, kDemoKey, kLineLength);
    benchmark::DoNotOptimize(envelope.data());
  }
}

BENCHMARK(Argon2idDerivation)->Name("Argon2id/2 passes, 64 MiB")->Unit(benchmark::kMillisecond);
BENCHMARK(SealFirstAction)
    ->Name("Action1KiB/[v2] encrypt, key derived")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SealKeptKey)->Name("Action1KiB/[v2] encrypt, key kept")->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenKeptKey)->Name("Action1KiB/[v2] decrypt, key kept")->Unit(benchmark::kMicrosecond);
BENCHMARK(EncryptFirstEnvelope)->Name("Action1KiB/[v] encrypt")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace textmantle::bench
