#pragma once

// The inner loops of the cipher library, one table per code path (CpuLevel.h). The portable
// kernels are the reference; the x86 ones (crypto/x86/) must give the same bytes. Kernels make
// no checks: the classes above them check once per call and wipe once per buffer.

#include <cstddef>
#include <cstdint>

#include "crypto/CpuLevel.h"

namespace textmantle::kernels {

// The expanded AES key as TRijndael keeps it: round key r is row r, four 32-bit words with the
// first byte in the low bits (so, on x86, the 16 bytes of the round key in order), rows 32 bytes
// apart. dec holds the keys of the equivalent inverse cipher.
struct AesKey {
  static constexpr int kRowWords = 8;
  const std::uint32_t* enc;  // round key r at enc + kRowWords * r
  const std::uint32_t* dec;
  int rounds;  // 10, 12 or 14
};

// reg, iv and counter are one block, updated to continue the stream. in and out may be the same
// buffer (not otherwise overlapping). Block counts are whole 16-byte blocks.
struct AesKernels {
  void (*cfb8Encrypt)(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                      std::uint8_t* out, std::size_t size);
  void (*cfb8Decrypt)(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                      std::uint8_t* out, std::size_t size);
  void (*encryptBlocks)(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                        std::size_t blocks);
  void (*decryptBlocks)(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                        std::size_t blocks);
  void (*cbcDecrypt)(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t blocks);
  // The counter is a 128-bit big-endian number; a carry out of the top is dropped.
  void (*ctr)(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in, std::uint8_t* out,
              std::size_t blocks);
};

// SHA-1 compression of whole 64-byte blocks into state H0..H4.
using Sha1Compress = void (*)(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);

// Base64 of the longest prefix the kernel takes in whole steps (a multiple of 3 bytes); returns
// the bytes taken; writes 4/3 as many characters.
using Base64Encode = std::size_t (*)(const std::uint8_t* in, std::size_t size, char* out);
// Decodes groups of characters from the start while every character of a step is in the
// alphabet (not "="); returns the characters taken (a multiple of 4) and writes 3/4 as many
// bytes. May read up to `size` characters and write up to (size / 4) * 3 bytes.
using Base64Decode = std::size_t (*)(const char* in, std::size_t size, std::uint8_t* out);

const AesKernels& AesFor(CpuLevel level);
Sha1Compress Sha1For(CpuLevel level);
Base64Encode Base64EncodeFor(CpuLevel level);  // nullptr: the portable loop
Base64Decode Base64DecodeFor(CpuLevel level);  // nullptr: the portable loop

// The portable kernels, and those of each x86 level (defined only in x86-64 builds).
extern const AesKernels kPortableAes;
void PortableSha1(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
extern const AesKernels kAesNiAes;
// VAES: the parallel modes; CFB-8 encryption stays serial (AES-NI).
void VaesCfb8Decrypt(const AesKey& key, std::uint8_t* reg, const std::uint8_t* in,
                     std::uint8_t* out, std::size_t size);
void VaesEncryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t blocks);
void VaesDecryptBlocks(const AesKey& key, const std::uint8_t* in, std::uint8_t* out,
                       std::size_t blocks);
void VaesCbcDecrypt(const AesKey& key, std::uint8_t* iv, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t blocks);
void VaesCtr(const AesKey& key, std::uint8_t* counter, const std::uint8_t* in, std::uint8_t* out,
             std::size_t blocks);
void ShaNiSha1(std::uint32_t* state, const std::uint8_t* data, std::size_t blocks);
std::size_t Avx2Base64Encode(const std::uint8_t* in, std::size_t size, char* out);
std::size_t Avx2Base64Decode(const char* in, std::size_t size, std::uint8_t* out);

}  // namespace textmantle::kernels
