#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace textmantle {

class EHash : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ECipher : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EBlockCipher : public ECipher {
 public:
  using ECipher::ECipher;
};

// XORs source.size() bytes of source into buffer, byte by byte.
void XorBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> source);

class THash;

// What a cipher needs to know of a hash class without an instance of it.
struct THashClass {
  int (*ClassId)();
  std::string_view (*ClassAlgorithm)();
  int (*ClassHashSize)();
  bool (*RunSelfTest)();
  std::unique_ptr<THash> (*Create)();

  template <class Hash>
  static constexpr THashClass Of() {
    return {&Hash::ClassId, &Hash::ClassAlgorithm, &Hash::ClassHashSize, &Hash::RunSelfTest,
            []() -> std::unique_ptr<THash> { return std::make_unique<Hash>(); }};
  }
};

// Base of the incremental hashes: StartHash, any number of HashBytes, FinishHash.
// The base does nothing; a concrete hash overrides every operation.
class THash {
 public:
  THash() = default;
  THash(const THash&) = delete;
  THash& operator=(const THash&) = delete;
  virtual ~THash() = default;

  static int ClassId() { return -1; }
  static std::string_view ClassAlgorithm() { return {}; }
  static int ClassHashSize() { return -1; }
  static bool RunSelfTest() { return false; }

  virtual int Id() const { return ClassId(); }
  virtual std::string_view Algorithm() const { return ClassAlgorithm(); }
  virtual int HashSize() const { return ClassHashSize(); }

  virtual void StartHash() {}
  // Writes HashSize() / 8 bytes into digest and wipes the instance.
  virtual void FinishHash(std::span<std::uint8_t> /*digest*/) {}
  virtual void Wipe() {}
  virtual void HashBytes(std::span<const std::uint8_t> /*data*/) {}
  // Hashes the bytes of text as stored: no terminator, no conversion.
  void HashText(std::string_view text);

  bool Initialized() const { return initialized_; }

 protected:
  bool initialized_ = false;
};

// Base of the symmetric ciphers: keying, wiping and the text forms of encryption.
class TCipher {
 public:
  TCipher() = default;
  TCipher(const TCipher&) = delete;
  TCipher& operator=(const TCipher&) = delete;
  virtual ~TCipher() = default;

  static int ClassId() { return -1; }
  static std::string_view ClassAlgorithm() { return {}; }
  static int ClassMaxKeySize() { return -1; }
  static bool RunSelfTest() { return false; }

  virtual int Id() const { return ClassId(); }
  virtual std::string_view Algorithm() const { return ClassAlgorithm(); }
  virtual int MaxKeySize() const { return ClassMaxKeySize(); }

  // Keys the cipher from the first sizeBits / 8 bytes of key. An empty initVector means none.
  virtual void Initialize(std::span<const std::uint8_t> key, std::uint32_t sizeBits,
                          std::span<const std::uint8_t> initVector = {});
  virtual void Wipe() { initialized_ = false; }
  virtual void Restart() {}
  // in and out have the same size and may be the same buffer.
  virtual void EncryptBuffer(std::span<const std::uint8_t> /*in*/,
                             std::span<std::uint8_t> /*out*/) {}
  virtual void DecryptBuffer(std::span<const std::uint8_t> /*in*/,
                             std::span<std::uint8_t> /*out*/) {}
  // Encrypts and encodes as Base64; DecryptText reverses it. Both continue the current chain.
  virtual std::string EncryptText(std::string_view text);
  virtual std::string DecryptText(std::string_view text);

  // Keys the cipher from the digest of passphrase under the given hash class.
  void InitFromPassphrase(std::string_view passphrase, const THashClass& hashClass);

  bool Initialized() const { return initialized_; }

 protected:
  bool initialized_ = false;
};

enum class TCipherMode : std::uint8_t {
  cmCBC = 0,
  cmCFB8bit = 1,
  cmCFBblock = 2,
  cmOFB = 3,
  cmCTR = 4
};

// A cipher on fixed-size blocks with modes of operation. The base does nothing;
// TBlockCipher128 gives the modes their meaning for 128-bit blocks.
class TBlockCipher : public TCipher {
 public:
  static int ClassBlockSize() { return -1; }
  virtual int BlockSize() const { return ClassBlockSize(); }

  TCipherMode CipherMode() const { return cipherMode_; }
  void SetCipherMode(TCipherMode mode) { cipherMode_ = mode; }

  // Run the current CipherMode; a mode outside the enumeration does nothing.
  void EncryptBuffer(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  void DecryptBuffer(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) override;
  // Always 8-bit cipher feedback, whatever CipherMode holds.
  std::string EncryptText(std::string_view text) override;
  std::string DecryptText(std::string_view text) override;

  virtual void SetInitVector(std::span<const std::uint8_t> /*block*/) {}
  virtual void GetChainVector(std::span<std::uint8_t> /*block*/) {}
  virtual void EncryptBlock(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {
  }
  virtual void DecryptBlock(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {
  }

  virtual void CbcEncrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void CbcDecrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void Cfb8Encrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void Cfb8Decrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void CfbBlockEncrypt(std::span<const std::uint8_t> /*in*/,
                               std::span<std::uint8_t> /*out*/) {}
  virtual void CfbBlockDecrypt(std::span<const std::uint8_t> /*in*/,
                               std::span<std::uint8_t> /*out*/) {}
  virtual void OfbEncrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void OfbDecrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void CtrEncrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}
  virtual void CtrDecrypt(std::span<const std::uint8_t> /*in*/, std::span<std::uint8_t> /*out*/) {}

 protected:
  // Builds the key schedule; called by Initialize after the size check.
  virtual void ExpandKey(std::span<const std::uint8_t> /*key*/, std::uint32_t /*sizeBits*/) {}

 private:
  TCipherMode cipherMode_ = TCipherMode::cmCBC;
};

}  // namespace textmantle
