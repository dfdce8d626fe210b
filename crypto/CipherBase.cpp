/*
 * Keys symmetric ciphers, directly or from a hashed passphrase, and turns texts into Base64
 * ciphertext and back. TCipher::Initialize checks the key and marks the cipher as keyed; a
 * passphrase is hashed first and its digest takes the same path. Buffers then go to virtual mode
 * operations supplied by a derived class, and TBlockCipher picks one by its current mode.
 */
#include "crypto/CipherBase.h"

#include <vector>

#include "crypto/Base64.h"
#include "crypto/SecureWipe.h"
#include "text/ByteSpan.h"

namespace textmantle {

// A longer buffer keeps its bytes beyond source.size(); a shorter one is refused before any byte
// changes.
void XorBytes(std::span<std::uint8_t> buffer, std::span<const std::uint8_t> source) {
  if (buffer.size() < source.size()) throw std::length_error("XorBytes: buffer too small");
  for (std::size_t i = 0; i < source.size(); ++i) buffer[i] ^= source[i];
}

void THash::HashText(std::string_view text) {
  HashBytes(AsBytes(text));
}

void TCipher::Initialize(std::span<const std::uint8_t> key, std::uint32_t sizeBits,
                         std::span<const std::uint8_t> /*initVector*/) {
  // Wiping comes before the checks, so a refused key does not leave the cipher running on the old
  // one.
  if (initialized_) Wipe();
  // Compared unsigned, so a class without a maximum (-1) bounds nothing.
  if (sizeBits == 0 || sizeBits % 4 != 0 || sizeBits > static_cast<std::uint32_t>(MaxKeySize())) {
    throw ECipher("Invalid key size");
  }
  // Only a lower bound: 256 bits need 32 bytes, and a longer span is accepted.
  if (key.size() < sizeBits / 8) throw std::invalid_argument("Key shorter than its size");
  initialized_ = true;
}

std::string TCipher::EncryptText(std::string_view text) {
  std::string result(text.size(), '\0');
  EncryptBuffer(AsBytes(text), AsWritableBytes(result));
  return Base64EncodeText(result);
}

std::string TCipher::DecryptText(std::string_view text) {
  std::string result = Base64DecodeText(text);
  // Decrypts in place, which the contract of DecryptBuffer permits.
  DecryptBuffer(AsBytes(result), AsWritableBytes(result));
  return result;
}

void TCipher::InitFromPassphrase(std::string_view passphrase, const THashClass& hashClass) {
  if (initialized_) Wipe();
  try {
    const int hashSize = hashClass.ClassHashSize();
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(hashSize / 8));
    // Overwrites the digest on every way out of the block, also when Initialize throws. The wiper
    // is declared after the vector and so destroyed before it, while the bytes still exist.
    struct DigestWiper {
      std::vector<std::uint8_t>& digest;
      ~DigestWiper() { SecureFill(digest.data(), digest.size(), 0xFF); }
    } wiper{digest};

    const std::unique_ptr<THash> hash = hashClass.Create();
    hash->StartHash();
    hash->HashText(passphrase);
    hash->FinishHash(digest);

    // The smaller size wins: a 160-bit digest with a 256-bit maximum gives a 160-bit key, while a
    // 512-bit digest is cut to its first 256 bits.
    const int keySize = MaxKeySize() < hashSize ? MaxKeySize() : hashSize;
    Initialize(digest, static_cast<std::uint32_t>(keySize));
  } catch (...) {
    throw ECipher("Unable to allocate sufficient memory for hash digest");
  }
}

void TBlockCipher::EncryptBuffer(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  switch (cipherMode_) {
    case TCipherMode::cmCBC:
      CbcEncrypt(in, out);
      break;
    case TCipherMode::cmCFB8bit:
      Cfb8Encrypt(in, out);
      break;
    case TCipherMode::cmCFBblock:
      CfbBlockEncrypt(in, out);
      break;
    case TCipherMode::cmOFB:
      OfbEncrypt(in, out);
      break;
    case TCipherMode::cmCTR:
      CtrEncrypt(in, out);
      break;
  }
}

// The mode must be the one used to encrypt, as nothing in the buffer records it.
void TBlockCipher::DecryptBuffer(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  switch (cipherMode_) {
    case TCipherMode::cmCBC:
      CbcDecrypt(in, out);
      break;
    case TCipherMode::cmCFB8bit:
      Cfb8Decrypt(in, out);
      break;
    case TCipherMode::cmCFBblock:
      CfbBlockDecrypt(in, out);
      break;
    case TCipherMode::cmOFB:
      OfbDecrypt(in, out);
      break;
    case TCipherMode::cmCTR:
      CtrDecrypt(in, out);
      break;
  }
}

// Ciphertext can hold any byte value, hence the Base64: 5 bytes of text give 5 of ciphertext and 8
// characters.
std::string TBlockCipher::EncryptText(std::string_view text) {
  std::string result(text.size(), '\0');
  Cfb8Encrypt(AsBytes(text), AsWritableBytes(result));
  return Base64EncodeText(result);
}

std::string TBlockCipher::DecryptText(std::string_view text) {
  std::string result = Base64DecodeText(text);
  Cfb8Decrypt(AsBytes(result), AsWritableBytes(result));
  return result;
}

}  // namespace textmantle
