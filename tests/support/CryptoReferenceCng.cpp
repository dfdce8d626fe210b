// The reference on Windows: AES in ECB, CBC and CFB-8 and SHA-1 from the system's CNG (bcrypt),
// Base64 from CryptoAPI. CFB-128, OFB and CTR are built here on CNG's AES block as NIST SP
// 800-38A defines them, since CNG offers no OFB or CTR and Wine's CNG only CFB-8. Under Wine,
// CNG runs over GnuTLS: still an implementation independent of ours.

// clang-format off
#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>
// clang-format on

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tests/support/CryptoReference.h"

namespace textmantle::reference {
namespace {

constexpr std::size_t kBlock = 16;

void Check(NTSTATUS status, const char* what) {
  if (!BCRYPT_SUCCESS(status)) throw std::runtime_error(what);
}

class Algorithm {
 public:
  explicit Algorithm(LPCWSTR name) {
    Check(BCryptOpenAlgorithmProvider(&handle_, name, nullptr, 0), "BCryptOpenAlgorithmProvider");
  }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  ~Algorithm() { BCryptCloseAlgorithmProvider(handle_, 0); }
  BCRYPT_ALG_HANDLE Handle() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

// One AES key in one of CNG's chaining modes.
class AesKey {
 public:
  AesKey(LPCWSTR chainingMode, std::span<const std::uint8_t> key)
      : algorithm_(BCRYPT_AES_ALGORITHM) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32) {
      throw std::invalid_argument("AES keys are 16, 24 or 32 bytes");
    }
    Check(BCryptSetProperty(algorithm_.Handle(), BCRYPT_CHAINING_MODE,
                            reinterpret_cast<PUCHAR>(const_cast<LPWSTR>(chainingMode)),
                            static_cast<ULONG>((wcslen(chainingMode) + 1) * sizeof(wchar_t)), 0),
          "BCryptSetProperty(BCRYPT_CHAINING_MODE)");
    Check(BCryptGenerateSymmetricKey(algorithm_.Handle(), &handle_, nullptr, 0,
                                     const_cast<PUCHAR>(key.data()), static_cast<ULONG>(key.size()),
                                     0),
          "BCryptGenerateSymmetricKey");
  }
  AesKey(const AesKey&) = delete;
  AesKey& operator=(const AesKey&) = delete;
  ~AesKey() { BCryptDestroyKey(handle_); }

  // Windows' CFB takes a message block length of 1 for CFB-8; Wine implements no other CFB
  // and refuses the property.
  void UseEightBitFeedback() {
    DWORD length = 1;
    const NTSTATUS status = BCryptSetProperty(handle_, BCRYPT_MESSAGE_BLOCK_LENGTH,
                                              reinterpret_cast<PUCHAR>(&length), sizeof length, 0);
    if (status != static_cast<NTSTATUS>(0xC0000002L) /* STATUS_NOT_IMPLEMENTED */) {
      Check(status, "BCryptSetProperty(BCRYPT_MESSAGE_BLOCK_LENGTH)");
    }
  }

  // in must be whole blocks; iv is empty for ECB.
  Bytes Crypt(Direction direction, std::span<const std::uint8_t> iv,
              std::span<const std::uint8_t> in) {
    Bytes out(in.size());
    if (in.empty()) return out;
    Bytes vector(iv.begin(), iv.end());  // CNG updates the vector it is given
    ULONG written = 0;
    const auto input = const_cast<PUCHAR>(in.data());
    const PUCHAR vectorData = vector.empty() ? nullptr : vector.data();
    const auto vectorSize = static_cast<ULONG>(vector.size());
    const auto size = static_cast<ULONG>(in.size());
    Check(direction == Direction::kEncrypt
              ? BCryptEncrypt(handle_, input, size, nullptr, vectorData, vectorSize, out.data(),
                              size, &written, 0)
              : BCryptDecrypt(handle_, input, size, nullptr, vectorData, vectorSize, out.data(),
                              size, &written, 0),
          direction == Direction::kEncrypt ? "BCryptEncrypt" : "BCryptDecrypt");
    if (written != size) throw std::runtime_error("CNG changed the length");
    return out;
  }

 private:
  Algorithm algorithm_;
  BCRYPT_KEY_HANDLE handle_ = nullptr;
};

// Each output byte of CFB-8 depends only on the input up to it, so padding the input to whole
// blocks (which Wine's CNG insists on) and cutting the output back changes nothing.
Bytes Cfb8(Direction direction, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
           std::span<const std::uint8_t> in) {
  AesKey cipher(BCRYPT_CHAIN_MODE_CFB, key);
  cipher.UseEightBitFeedback();
  Bytes padded(in.begin(), in.end());
  padded.resize((in.size() + kBlock - 1) / kBlock * kBlock, 0);
  Bytes out = cipher.Crypt(direction, iv, padded);
  out.resize(in.size());
  return out;
}

// The modes whose output is the input XOR a stream of encrypted blocks, each block of the
// stream found from the previous block of stream (OFB), of ciphertext (CFB-128) or the counter.
Bytes BuiltOnTheBlock(AesMode mode, Direction direction, std::span<const std::uint8_t> key,
                      std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in) {
  AesKey cipher(BCRYPT_CHAIN_MODE_ECB, key);
  Bytes input(iv.begin(), iv.end());
  Bytes out(in.size());
  for (std::size_t offset = 0; offset < in.size(); offset += kBlock) {
    const Bytes stream = cipher.Crypt(Direction::kEncrypt, {}, input);
    const std::size_t count = std::min(kBlock, in.size() - offset);
    for (std::size_t i = 0; i < count; ++i) out[offset + i] = in[offset + i] ^ stream[i];
    switch (mode) {
      case AesMode::kOfb:
        input = stream;
        break;
      case AesMode::kCfb128: {
        const std::uint8_t* ciphertext =
            (direction == Direction::kEncrypt ? out.data() : in.data()) + offset;
        std::copy(ciphertext, ciphertext + count, input.begin());
        break;
      }
      case AesMode::kCtr:
        // The whole block is one big-endian counter.
        for (std::size_t i = kBlock; i-- > 0 && ++input[i] == 0;) {
        }
        break;
      default:
        throw std::logic_error("not a stream mode");
    }
  }
  return out;
}

}  // namespace

Bytes Aes(AesMode mode, Direction direction, std::span<const std::uint8_t> key,
          std::span<const std::uint8_t> iv, std::span<const std::uint8_t> in) {
  if (mode != AesMode::kEcb && iv.size() != kBlock) throw std::invalid_argument("IV is 16 bytes");
  switch (mode) {
    case AesMode::kEcb:
      return AesKey(BCRYPT_CHAIN_MODE_ECB, key).Crypt(direction, {}, in);
    case AesMode::kCbc:
      return AesKey(BCRYPT_CHAIN_MODE_CBC, key).Crypt(direction, iv, in);
    case AesMode::kCfb8:
      return Cfb8(direction, key, iv, in);
    case AesMode::kCfb128:
    case AesMode::kOfb:
    case AesMode::kCtr:
      return BuiltOnTheBlock(mode, direction, key, iv, in);
  }
  throw std::invalid_argument("Unknown mode");
}

Bytes Sha1(std::span<const std::uint8_t> data) {
  Algorithm sha1(BCRYPT_SHA1_ALGORITHM);
  Bytes digest(20);
  Check(
      BCryptHash(sha1.Handle(), nullptr, 0, const_cast<PUCHAR>(data.data()),
                 static_cast<ULONG>(data.size()), digest.data(), static_cast<ULONG>(digest.size())),
      "BCryptHash");
  return digest;
}

std::string Base64(std::span<const std::uint8_t> data) {
  if (data.empty()) return {};
  constexpr DWORD kFlags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD size = 0;
  if (!CryptBinaryToStringA(data.data(), static_cast<DWORD>(data.size()), kFlags, nullptr, &size)) {
    throw std::runtime_error("CryptBinaryToStringA");
  }
  std::string text(size, '\0');
  if (!CryptBinaryToStringA(data.data(), static_cast<DWORD>(data.size()), kFlags, text.data(),
                            &size)) {
    throw std::runtime_error("CryptBinaryToStringA");
  }
  text.resize(size);  // without the terminating zero
  return text;
}

}  // namespace textmantle::reference
