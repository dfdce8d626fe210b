#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "crypto/CipherBase.h"

namespace textmantle {

// Everything of a 128-bit block cipher that does not depend on the block transform:
// the initial and chaining vectors and the five modes of operation. A concrete cipher
// supplies ExpandKey, EncryptBlock and DecryptBlock.
class TBlockCipher128 : public TBlockCipher {
 public:
  static constexpr std::size_t kBlockBytes = 16;
  using Block = std::array<std::uint8_t, kBlockBytes>;

  static int ClassBlockSize() { return 128; }
  int BlockSize() const override { return ClassBlockSize(); }

  // Without an initial vector, the encryption of the all-zero block under the key is used.
  void Initialize(std::span<const std::uint8_t> key, std::uint32_t sizeBits,
                  std::span<const std::uint8_t> initVector = {}) override;
  void Wipe() override;
  void Restart() override;
  void SetInitVector(std::span<const std::uint8_t> block) override;
  void GetChainVector(std::span<std::uint8_t> block) override;

  // Any size is accepted; a tail shorter than a block is processed as a stream.
  // in and out have the same size and may be the same buffer.
  void CbcEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void Cfb8Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void Cfb8Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CfbBlockEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CfbBlockDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void OfbEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void OfbDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CtrEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void CtrDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;

  // Adds one to the chaining vector as a 128-bit big-endian number; a carry out of byte 0
  // is dropped. Makes no check of its own.
  void IncrementCounter();

 protected:
  TBlockCipher128();
  ~TBlockCipher128() override = default;

  // Raises "Cipher not initialized" unless keyed.
  void CheckInitialized() const;
  // Raises std::invalid_argument unless both are exactly one block.
  static void CheckBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
  // Checks the state and that out can take in; the mode operations start with it.
  void BeginMode(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) const;
  // Encrypts the chaining vector in place and XORs its first bytes into the tail.
  void StreamTail(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
  // For a cipher's own faster forms of the modes.
  Block& ChainVector() { return chainVector_; }

 private:
  Block initVector_;
  Block chainVector_;
};

}  // namespace textmantle
