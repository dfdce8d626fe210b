/*
 * Finds the fastest code path that both the processor and the operating system can run, and holds
 * the one in use. The features are detected once and cached, and the supported level follows from
 * them. The active level is an atomic shared by all threads; whatever is asked for, by environment
 * or by setter, is first lowered to the supported level.
 */
#include "crypto/CpuLevel.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#define TEXTMANTLE_X86 1
#endif

namespace textmantle {
namespace {

// Each level includes the one below: avx2 is set only with aesni, avx512 only with avx2. sha
// stands apart and also needs aesni.
struct Features {
  bool aesni = false;
  bool sha = false;
  bool avx2 = false;
  bool avx512 = false;
};

#ifdef TEXTMANTLE_X86
// The register state the system saves on a task switch (XCR0).
std::uint64_t SavedStateMask() {
  std::uint32_t eax, edx;
  __asm__ volatile("xgetbv" : "=a"(eax), "=d"(edx) : "c"(0));
  return (std::uint64_t{edx} << 32) | eax;
}

Features Detect() {
  Features f;
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return f;
  const bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19), aes = c & (1u << 25);
  const bool osxsave = c & (1u << 27), avx = c & (1u << 28);
  f.aesni = ssse3 && sse41 && aes;
  // These stay zero when leaf 7 does not exist, so every feature read from them below comes out
  // false.
  unsigned b7 = 0, c7 = 0, d7 = 0;
  if (__get_cpuid_count(7, 0, &a, &b7, &c7, &d7)) f.sha = f.aesni && (b7 & (1u << 29));
  // xgetbv faults unless the system has enabled it, which osxsave reports, so this return must
  // come before the call.
  if (!osxsave || !avx) return f;
  const std::uint64_t xcr0 = SavedStateMask();
  // Bits 1 and 2 stand for the XMM and YMM state; 0xE6 adds bits 5 to 7, the mask and ZMM
  // registers. Without them the system would not preserve those registers over a task switch,
  // whatever cpuid reports.
  const bool ymm = (xcr0 & 0x6) == 0x6;
  const bool zmm = (xcr0 & 0xE6) == 0xE6;
  f.avx2 = f.aesni && ymm && (b7 & (1u << 5)) && (b7 & (1u << 3)) /* BMI1 */;
  const bool avx512f = b7 & (1u << 16), avx512bw = b7 & (1u << 30), avx512vl = b7 & (1u << 31);
  const bool vbmi = c7 & (1u << 1), vaes = c7 & (1u << 9);
  f.avx512 = f.avx2 && zmm && avx512f && avx512bw && avx512vl && vbmi && vaes;
  return f;
}
#else
Features Detect() {
  return {};
}
#endif

const Features& Detected() {
  static const Features features = Detect();
  return features;
}

CpuLevel Lowered(CpuLevel level) {
  // Relies on the enumerators being declared in rising order.
  return std::min(level, SupportedCpuLevel());
}

CpuLevel InitialLevel() {
  if (const char* name = std::getenv("TEXTMANTLE_CPU")) {
    if (const auto level = CpuLevelNamed(name)) return Lowered(*level);
  }
  return SupportedCpuLevel();
}

std::atomic<CpuLevel>& Active() {
  // Initialized on first use, so a later change of the environment variable has no effect.
  static std::atomic<CpuLevel> level{InitialLevel()};
  return level;
}

}  // namespace

std::string_view CpuLevelName(CpuLevel level) {
  switch (level) {
    case CpuLevel::kPortable:
      return "portable";
    case CpuLevel::kAesNi:
      return "aesni";
    case CpuLevel::kAvx2:
      return "avx2";
    case CpuLevel::kAvx512:
      return "avx512";
  }
  return "portable";
}

std::optional<CpuLevel> CpuLevelNamed(std::string_view name) {
  for (const CpuLevel level : kAllCpuLevels) {
    if (CpuLevelName(level) == name) return level;
  }
  return std::nullopt;
}

CpuLevel SupportedCpuLevel() {
  const Features& f = Detected();
  if (f.avx512) return CpuLevel::kAvx512;
  if (f.avx2) return CpuLevel::kAvx2;
  if (f.aesni) return CpuLevel::kAesNi;
  return CpuLevel::kPortable;
}

std::vector<CpuLevel> SupportedCpuLevels() {
  std::vector<CpuLevel> levels;
  for (const CpuLevel level : kAllCpuLevels) {
    if (level <= SupportedCpuLevel()) levels.push_back(level);
  }
  return levels;
}

bool HasShaExtensions() {
  return Detected().sha;
}

CpuLevel ActiveCpuLevel() {
  // Relaxed order is enough, as the level is a single value that publishes no other data.
  return Active().load(std::memory_order_relaxed);
}

void SetActiveCpuLevel(CpuLevel level) {
  Active().store(Lowered(level), std::memory_order_relaxed);
}

}  // namespace textmantle
