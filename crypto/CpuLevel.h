#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace textmantle {

// The code paths of the cipher library, each a superset of the one before. The portable path
// is the reference and runs everywhere; the others are chosen at run time by what the
// processor reports (cpuid), never at build time.
//   aesni   AES-NI (and the SHA extensions when present): AES, SHA-1
//   avx2    + Base64 with AVX2
//   avx512  + VAES on 512-bit registers (with AVX-512 BW and VBMI) for the parallel AES modes
enum class CpuLevel { kPortable, kAesNi, kAvx2, kAvx512 };

inline constexpr CpuLevel kAllCpuLevels[] = {CpuLevel::kPortable, CpuLevel::kAesNi, CpuLevel::kAvx2,
                                             CpuLevel::kAvx512};

std::string_view CpuLevelName(CpuLevel level);
std::optional<CpuLevel> CpuLevelNamed(std::string_view name);

// What the processor supports, and every level up to it.
CpuLevel SupportedCpuLevel();
std::vector<CpuLevel> SupportedCpuLevels();
// Whether the SHA extensions serve SHA-1 from the aesni level up.
bool HasShaExtensions();

// The level in use: TEXTMANTLE_CPU (a level name) when set, else the supported level. A level
// above the supported one is lowered to it; an unknown name is ignored.
CpuLevel ActiveCpuLevel();
// For tests and benchmarks: every later operation uses this level (lowered as above).
void SetActiveCpuLevel(CpuLevel level);

}  // namespace textmantle
