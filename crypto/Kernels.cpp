/*
 * Chooses the kernel for a CPU level: x86 builds pick among several code paths, other builds
 * return the portable ones, or nullptr for Base64.
 */
#include "crypto/Kernels.h"

namespace textmantle::kernels {

#ifdef TEXTMANTLE_X86_KERNELS

const AesKernels& AesFor(CpuLevel level) {
  static const AesKernels vaes = {kAesNiAes.cfb8Encrypt, VaesCfb8Decrypt, VaesEncryptBlocks,
                                  VaesDecryptBlocks,     VaesCbcDecrypt,  VaesCtr};
  // Highest level first, since the test below would accept kAvx512 as well.
  if (level >= CpuLevel::kAvx512) return vaes;
  if (level >= CpuLevel::kAesNi) return kAesNiAes;
  return kPortableAes;
}

Sha1Compress Sha1For(CpuLevel level) {
  // The level alone does not promise the SHA instructions, so they are asked for separately.
  return level >= CpuLevel::kAesNi && HasShaExtensions() ? ShaNiSha1 : PortableSha1;
}

Base64Encode Base64EncodeFor(CpuLevel level) {
  return level >= CpuLevel::kAvx2 ? Avx2Base64Encode : nullptr;
}

Base64Decode Base64DecodeFor(CpuLevel level) {
  return level >= CpuLevel::kAvx2 ? Avx2Base64Decode : nullptr;
}

#else

const AesKernels& AesFor(CpuLevel) {
  return kPortableAes;
}
Sha1Compress Sha1For(CpuLevel) {
  return PortableSha1;
}
Base64Encode Base64EncodeFor(CpuLevel) {
  return nullptr;
}
Base64Decode Base64DecodeFor(CpuLevel) {
  return nullptr;
}

#endif

}  // namespace textmantle::kernels
