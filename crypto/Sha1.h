#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "crypto/CipherBase.h"

namespace textmantle {

// SHA-1 (FIPS 180) with a 160-bit digest, hashing incrementally.
class TSha1 final : public THash {
 public:
  static constexpr std::size_t kDigestBytes = 20;

  TSha1() = default;
  ~TSha1() override;

  static int ClassId() { return 2; }
  static std::string_view ClassAlgorithm() { return "SHA1"; }
  static int ClassHashSize() { return 160; }
  // Checks the digests that FIPS 180 publishes for its one-block and two-block samples.
  static bool RunSelfTest();

  int Id() const override { return ClassId(); }
  std::string_view Algorithm() const override { return ClassAlgorithm(); }
  int HashSize() const override { return ClassHashSize(); }

  void StartHash() override;
  void HashBytes(std::span<const std::uint8_t> data) override;
  void FinishHash(std::span<std::uint8_t> digest) override;
  void Wipe() override;

 private:
  void CompressBlock();

  std::uint32_t bitCountHigh_ = 0;
  std::uint32_t bitCountLow_ = 0;
  std::uint32_t bufferIndex_ = 0;
  std::array<std::uint32_t, 5> hashState_{};
  std::array<std::uint8_t, 64> blockBuffer_{};  // zero from bufferIndex_ on
};

inline constexpr THashClass kSha1Class = THashClass::Of<TSha1>();

}  // namespace textmantle
