#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/BlockCiphers.h"
#include "crypto/Kernels.h"

namespace textmantle {

// Rijndael with a 128-bit block: AES (FIPS-197) with 128-, 192- and 256-bit keys.
// A key of another length is extended with zero bytes to the next of these.
class TRijndael final : public TBlockCipher128 {
 public:
  // Row i is round key i; a 128-bit block uses the first four words of each row.
  using RoundKeys = std::array<std::array<std::uint32_t, 8>, 15>;

  TRijndael() = default;
  ~TRijndael() override;

  static int ClassId() { return 9; }
  static std::string_view ClassAlgorithm() { return "Rijndael"; }
  static int ClassMaxKeySize() { return 256; }
  // Known-answer test with a 128-, a 192- and a 256-bit key.
  static bool RunSelfTest();

  int Id() const override { return ClassId(); }
  std::string_view Algorithm() const override { return ClassAlgorithm(); }
  int MaxKeySize() const override { return ClassMaxKeySize(); }

  // in and out are one block each and may be the same.
  void EncryptBlock(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void DecryptBlock(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void Wipe() override;

  // Electronic codebook over whole blocks: the block transform of every 16 bytes, as many in
  // flight as the processor allows. in and out have the same size, a multiple of 16, and may
  // be the same buffer.
  void EncryptBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
  void DecryptBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

  // The modes whose work the processor can speed up (CpuLevel.h); the others are those of
  // TBlockCipher128 over EncryptBlock.
  void Cfb8Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void Cfb8Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CtrEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CtrDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;

  int RoundCount() const { return roundCount_; }
  const RoundKeys& EncKeys() const { return encKeys_; }
  const RoundKeys& DecKeys() const { return decKeys_; }

 protected:
  void ExpandKey(std::span<const std::uint8_t> key, std::uint32_t sizeBits) override;

 private:
  kernels::AesKey Key() const;
  void CheckWholeBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) const;

  int roundCount_ = 0;
  RoundKeys encKeys_{};
  RoundKeys decKeys_{};
};

}  // namespace textmantle
