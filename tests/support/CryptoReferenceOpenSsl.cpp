/*
 * Computes AES, SHA-1 and Base64 results through OpenSSL's EVP functions. Aes picks a cipher from
 * mode and key length, then drives one context in a fixed order: init, padding off, update, final,
 * trim. EVP steps that go through Check throw on failure, so a half-finished result is not
 * returned. No state is kept between calls.
 */
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "tests/support/CryptoReference.h"

namespace textmantle::reference {
namespace {

const EVP_CIPHER* CipherFor(AesMode mode, std::size_t keyBytes) {
  const int index = keyBytes == 16 ? 0 : keyBytes == 24 ? 1 : keyBytes == 32 ? 2 : -1;
  if (index < 0) throw std::invalid_argument("AES keys are 16, 24 or 32 bytes");
  switch (mode) {
    case AesMode::kEcb:
      return index == 0 ? EVP_aes_128_ecb() : index == 1 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case AesMode::kCbc:
      return index == 0 ? EVP_aes_128_cbc() : index == 1 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case AesMode::kCfb8:
      return index == 0 ? EVP_aes_128_cfb8() : index == 1 ? EVP_aes_192_cfb8() : EVP_aes_256_cfb8();
    case AesMode::kCfb128:
      return index == 0   ? EVP_aes_128_cfb128()
             : index == 1 ? EVP_aes_192_cfb128()
                          : EVP_aes_256_cfb128();
    case AesMode::kOfb:
      return index == 0 ? EVP_aes_128_ofb() : index == 1 ? EVP_aes_192_ofb() : EVP_aes_256_ofb();
    case AesMode::kCtr:
      return index == 0 ? EVP_aes_128_ctr() : index == 1 ? EVP_aes_192_ctr() : EVP_aes_256_ctr();
  }
  throw std::invalid_argument("Unknown mode");
}

void Check(int result, const char* what) {
  // EVP calls report failure as 0 or a negative number, so anything but 1 throws.
  if (result != 1) throw std::runtime_error(what);
}

}  // namespace

Bytes Aes(AesMode mode, Direction direction, std::span<const std::uint8_t> key,
          std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in) {
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
      EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) throw std::runtime_error("EVP_CIPHER_CTX_new failed");
  const EVP_CIPHER* cipher = CipherFor(mode, key.size());
  // OpenSSL gets bare pointers without lengths, so the IV size has to be checked before init reads
  // 16 bytes from it.
  if (mode != AesMode::kEcb && iv.size() != 16) throw std::invalid_argument("IV is 16 bytes");
  Check(EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(),
                          mode == AesMode::kEcb ? nullptr : iv.data(),
                          direction == Direction::kEncrypt ? 1 : 0),
        "EVP_CipherInit_ex failed");
  // With padding left on, encrypting 16 bytes in ECB or CBC would give 32 and fail the length
  // check below.
  Check(EVP_CIPHER_CTX_set_padding(context.get(), 0), "EVP_CIPHER_CTX_set_padding failed");
  // One spare block, the room EVP asks for beyond the input; it also keeps the buffer non-empty
  // for empty input.
  Bytes out(in.size() + 16);
  int written = 0;
  Check(
      EVP_CipherUpdate(context.get(), out.data(), &written, in.data(), static_cast<int>(in.size())),
      "EVP_CipherUpdate failed");
  int last = 0;
  // With padding off, this fails when ECB or CBC input is not whole blocks, such as 17 bytes.
  Check(EVP_CipherFinal_ex(context.get(), out.data() + written, &last),
        "EVP_CipherFinal_ex failed");
  out.resize(static_cast<std::size_t>(written + last));
  if (out.size() != in.size()) throw std::runtime_error("OpenSSL changed the length");
  return out;
}

Bytes Sha1(std::span<const std::uint8_t> data) {
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned size = 0;
  Check(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr),
        "EVP_Digest failed");
  digest.resize(size);
  return digest;
}

std::string Base64(std::span<const std::uint8_t> data) {
  // Four characters per started group of three bytes, plus the terminating zero EVP_EncodeBlock
  // writes: 4 bytes need 4 * 2 + 1 = 9. The returned size, 8, leaves the zero out, and the resize
  // drops it.
  std::string text(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int size = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                   static_cast<int>(data.size()));
  text.resize(static_cast<std::size_t>(size));
  return text;
}

}  // namespace textmantle::reference
