/*
 * Runs CFB8, CBC, block CFB, OFB and CTR over a cipher's single-block EncryptBlock and
 * DecryptBlock. Initialize expands the key and sets initVector_, and Restart copies that to
 * chainVector_, which the modes read and advance. Successive calls therefore continue one stream
 * until Restart or SetInitVector rewinds it. CBC, block CFB and OFB pass a last partial block to
 * StreamTail, so output is as long as input without padding.
 */
#include "crypto/BlockCiphers.h"

#include <algorithm>
#include <stdexcept>

#include "crypto/SecureWipe.h"

namespace textmantle {
namespace {

// Every mode walks the input in whole blocks and leaves a tail of size % 16 bytes.
std::size_t WholeBlockBytes(std::size_t size) {
  // For 37 bytes this is 32, leaving a tail of 5.
  return size - size % TBlockCipher128::kBlockBytes;
}

}  // namespace

// The same fill that Wipe leaves behind.
TBlockCipher128::TBlockCipher128() {
  initVector_.fill(0xFF);
  chainVector_.fill(0xFF);
}

void TBlockCipher128::CheckInitialized() const {
  if (!initialized_) throw EBlockCipher("Cipher not initialized");
}

void TBlockCipher128::CheckBlocks(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  if (in.size() != kBlockBytes || out.size() != kBlockBytes) {
    throw std::invalid_argument("A block is 16 bytes");
  }
}

// Each mode starts here, before it touches the chain, so a refused call leaves the stream where it
// was.
void TBlockCipher128::BeginMode(std::span<const std::uint8_t> in,
                                std::span<std::uint8_t> out) const {
  CheckInitialized();
  if (out.size() != in.size()) throw std::invalid_argument("Output size differs from input size");
}

void TBlockCipher128::Initialize(std::span<const std::uint8_t> key, std::uint32_t sizeBits,
                                 std::span<const std::uint8_t> initVector) {
  // Checked before anything changes, so a vector of the wrong size leaves the earlier key and
  // vectors in place.
  if (!initVector.empty() && initVector.size() != kBlockBytes) {
    throw std::invalid_argument("An initial vector is 16 bytes");
  }
  TCipher::Initialize(key, sizeBits, initVector);
  ExpandKey(key, sizeBits);
  // With no vector given, the initial vector is the encryption of a zero block, so it depends on
  // the key and ExpandKey must have run.
  if (initVector.empty()) {
    initVector_.fill(0);
    EncryptBlock(initVector_, initVector_);
  } else {
    std::copy(initVector.begin(), initVector.end(), initVector_.begin());
  }
  // Throws unless initialized_ is set by now, so the steps above have to come first.
  Restart();
}

void TBlockCipher128::Wipe() {
  SecureFill(initVector_.data(), initVector_.size(), 0xFF);
  SecureFill(chainVector_.data(), chainVector_.size(), 0xFF);
  TBlockCipher::Wipe();
}

void TBlockCipher128::Restart() {
  CheckInitialized();
  // Only the chain is rewound; the expanded key stays, so the next call starts a new message under
  // the same key.
  chainVector_ = initVector_;
}

void TBlockCipher128::SetInitVector(std::span<const std::uint8_t> block) {
  CheckInitialized();
  if (block.size() != kBlockBytes) throw std::invalid_argument("An initial vector is 16 bytes");
  std::copy(block.begin(), block.end(), initVector_.begin());
  // Without this, the new vector would not take effect until the next restart.
  Restart();
}

void TBlockCipher128::GetChainVector(std::span<std::uint8_t> block) {
  CheckInitialized();
  if (block.size() != kBlockBytes) throw std::invalid_argument("A block is 16 bytes");
  // Hands out the current chain, not the initial vector: after CBC over whole blocks it is the
  // last ciphertext block.
  std::copy(chainVector_.begin(), chainVector_.end(), block.begin());
}

void TBlockCipher128::IncrementCounter() {
  // Big-endian, with the carry moving towards byte 0: an ending of 00 FF becomes 01 00.
  for (std::size_t i = kBlockBytes; i-- > 0;) {
    if (++chainVector_[i] != 0) break;
  }
}

// Encrypts the chain once more and XORs the tail, fewer than 16 bytes, with it. The step is its
// own inverse, so encryption and decryption share it, provided both arrive with the same chain.
// The ciphertext is not fed back, so in the modes that use this, only a message's last piece may
// have a size that is not a multiple of 16.
void TBlockCipher128::StreamTail(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  EncryptBlock(chainVector_, chainVector_);
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(in[i] ^ chainVector_[i]);
  }
}

void TBlockCipher128::Cfb8Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  Block x;
  for (std::size_t i = 0; i < in.size(); ++i) {
    // The result goes to x because the chain's other 15 bytes are still needed for the shift.
    EncryptBlock(chainVector_, x);
    const auto c = static_cast<std::uint8_t>(in[i] ^ x[0]);
    // A forward copy is valid here, as the destination starts before the source.
    std::copy(chainVector_.begin() + 1, chainVector_.end(), chainVector_.begin());
    chainVector_[kBlockBytes - 1] = c;
    out[i] = c;
  }
  SecureZero(std::span(x));
}

void TBlockCipher128::Cfb8Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  Block x;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::uint8_t c = in[i];  // read before out[i] may overwrite it
    // Decryption also encrypts the chain; DecryptBlock plays no part in this mode.
    EncryptBlock(chainVector_, x);
    std::copy(chainVector_.begin() + 1, chainVector_.end(), chainVector_.begin());
    chainVector_[kBlockBytes - 1] = c;
    out[i] = static_cast<std::uint8_t>(c ^ x[0]);
  }
  SecureZero(std::span(x));
}

void TBlockCipher128::CbcEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = WholeBlockBytes(in.size());
  for (std::size_t i = 0; i < whole; i += kBlockBytes) {
    // The chain takes in the plaintext and is encrypted in place, which makes it both this block's
    // output and the next block's chain.
    for (std::size_t j = 0; j < kBlockBytes; ++j) chainVector_[j] ^= in[i + j];
    EncryptBlock(chainVector_, chainVector_);
    std::copy(chainVector_.begin(), chainVector_.end(), out.begin() + i);
  }
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

void TBlockCipher128::CbcDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = WholeBlockBytes(in.size());
  Block t;
  Block d;
  for (std::size_t i = 0; i < whole; i += kBlockBytes) {
    // Saved first, because in-place output would destroy the ciphertext that has to become the
    // next chain.
    std::copy_n(in.begin() + i, kBlockBytes, t.begin());
    DecryptBlock(t, d);
    for (std::size_t j = 0; j < kBlockBytes; ++j) out[i + j] = d[j] ^ chainVector_[j];
    chainVector_ = t;
  }
  SecureZero(std::span(d));
  // The chain is now the last ciphertext block, as it was in CbcEncrypt, so the tail gets the same
  // key stream.
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

void TBlockCipher128::CfbBlockEncrypt(std::span<const std::uint8_t> in,
                                      std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = WholeBlockBytes(in.size());
  for (std::size_t i = 0; i < whole; i += kBlockBytes) {
    // The reverse order of CBC: the chain is encrypted first and then XORed with the input, so it
    // ends up as the ciphertext block.
    EncryptBlock(chainVector_, chainVector_);
    for (std::size_t j = 0; j < kBlockBytes; ++j) chainVector_[j] ^= in[i + j];
    std::copy(chainVector_.begin(), chainVector_.end(), out.begin() + i);
  }
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

void TBlockCipher128::CfbBlockDecrypt(std::span<const std::uint8_t> in,
                                      std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = WholeBlockBytes(in.size());
  Block t;
  for (std::size_t i = 0; i < whole; i += kBlockBytes) {
    std::copy_n(in.begin() + i, kBlockBytes, t.begin());
    EncryptBlock(chainVector_, chainVector_);
    // Needs the chain still as key stream; only afterwards does the saved ciphertext replace it.
    for (std::size_t j = 0; j < kBlockBytes; ++j) out[i + j] = t[j] ^ chainVector_[j];
    chainVector_ = t;
  }
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

void TBlockCipher128::OfbEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  const std::size_t whole = WholeBlockBytes(in.size());
  for (std::size_t i = 0; i < whole; i += kBlockBytes) {
    // The chain is encrypted over and over and never takes in data, so the key stream depends on
    // the key and vector alone.
    EncryptBlock(chainVector_, chainVector_);
    for (std::size_t j = 0; j < kBlockBytes; ++j) out[i + j] = in[i + j] ^ chainVector_[j];
  }
  if (whole < in.size()) StreamTail(in.subspan(whole), out.subspan(whole));
}

void TBlockCipher128::OfbDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  // XOR with the same key stream undoes itself.
  OfbEncrypt(in, out);
}

void TBlockCipher128::CtrEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  BeginMode(in, out);
  Block x;
  for (std::size_t i = 0; i < in.size(); i += kBlockBytes) {
    EncryptBlock(chainVector_, x);
    // Comes after the encryption, so the first block uses the initial vector itself.
    IncrementCounter();
    // A short last block still uses up a whole counter value: 20 bytes take two, and the 12 unused
    // key stream bytes are dropped. A message in pieces therefore matches a single call only if
    // each piece but the last is a multiple of 16.
    const std::size_t n = std::min(kBlockBytes, in.size() - i);
    for (std::size_t j = 0; j < n; ++j) out[i + j] = in[i + j] ^ x[j];
  }
  SecureZero(std::span(x));
}

void TBlockCipher128::CtrDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
  CtrEncrypt(in, out);
}

}  // namespace textmantle
