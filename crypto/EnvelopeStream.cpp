/*
 * Encrypts and decrypts envelopes piece by piece, so a text need not be held in one buffer. The
 * encryptor runs text through CFB8, then Base64, then line wrapping; the decryptor undoes these
 * steps in reverse. Pieces must come in order, since the cipher chain, unfinished Base64 groups
 * and the line column carry over between calls. Each object serves one envelope: Finish comes last
 * and wipes the cipher.
 */
#include "crypto/EnvelopeStream.h"

#include <algorithm>
#include <stdexcept>

#include "crypto/Envelope.h"
#include "crypto/SecureWipe.h"
#include "crypto/Sha1.h"
#include "text/ByteSpan.h"
#include "text/LineBreaks.h"

namespace textmantle {
namespace {

// Shorter envelopes are never wrapped, nor unwrapped on the way back.
constexpr std::uint64_t kWrapThreshold = 100;

}  // namespace

EnvelopeEncryptor::EnvelopeEncryptor(std::string_view key, int lineLength, std::uint64_t textSize) {
  if (lineLength < 1) throw std::invalid_argument("Line length must be positive");
  lineLength_ = static_cast<std::size_t>(lineLength);
  // Wrapping is decided before any text arrives, so textSize must be the total of all pieces. 72
  // bytes make 3 + 96 = 99 characters and stay on one line; 73 make 103 and are wrapped.
  const std::uint64_t envelopeSize = kEnvelopeMarker.size() + (textSize + 2) / 3 * 4;
  wrap_ = envelopeSize >= kWrapThreshold;
  cipher_.InitFromPassphrase(key, kSha1Class);
}

EnvelopeEncryptor::~EnvelopeEncryptor() {
  SecureZero(cipherText_.data(), cipherText_.size());
  SecureZero(carry_, sizeof carry_);
}

void EnvelopeEncryptor::Emit(std::string_view characters, std::string& out) {
  if (!wrap_) {
    out.append(characters);
    return;
  }
  // An LF after every lineLength characters, counted from the marker, none at the end.
  while (!characters.empty()) {
    // The break waits until another character follows, so a full last line ends without one even
    // when the calls split there.
    if (column_ == lineLength_) {
      out.push_back('\n');
      column_ = 0;
    }
    const std::size_t n = std::min(lineLength_ - column_, characters.size());
    out.append(characters.substr(0, n));
    column_ += n;
    characters.remove_prefix(n);
  }
}

void EnvelopeEncryptor::Add(std::string_view text, std::string& out) {
  if (!markerWritten_) {
    Emit(kEnvelopeMarker, out);
    markerWritten_ = true;
  }
  const std::size_t total = carried_ + text.size();
  cipherText_.resize(total);
  std::copy_n(carry_, carried_, cipherText_.begin());
  auto bytes = AsWritableBytes(cipherText_);
  // The carried bytes are already encrypted, so only the new text passes through the cipher,
  // behind them.
  cipher_.Cfb8Encrypt(AsBytes(text), bytes.subspan(carried_));
  // Only multiples of three are encoded, which keeps padding out of the middle. With 2 bytes
  // carried and 5 new, 6 become 8 characters and 1 is carried on.
  const std::size_t whole = total / 3 * 3;
  base64_.resize(Base64EncodedSize(whole));
  Base64EncodeBytes(bytes.first(whole), base64_);
  Emit(base64_, out);
  carried_ = total - whole;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(whole), carried_, carry_);
}

void EnvelopeEncryptor::Finish(std::string& out) {
  // Reached with no marker when Add was never called: an empty text becomes the bare marker.
  if (!markerWritten_) {
    Emit(kEnvelopeMarker, out);
    markerWritten_ = true;
  }
  if (carried_ > 0) {
    char last[4];
    Base64EncodeBytes(std::span<const std::uint8_t>(carry_, carried_), last);
    Emit(std::string_view(last, 4), out);
    carried_ = 0;
  }
  SecureZero(cipherText_.data(), cipherText_.size());
  SecureZero(carry_, sizeof carry_);
  cipher_.Wipe();
}

EnvelopeDecryptor::EnvelopeDecryptor(std::string_view key, std::uint64_t envelopeSize)
    : unwrap_(envelopeSize >= kWrapThreshold) {
  cipher_.InitFromPassphrase(key, kSha1Class);
}

// Covers the case where an exception keeps Decode or Finish from reaching its own wiping.
EnvelopeDecryptor::~EnvelopeDecryptor() {
  SecureZero(plain_.data(), plain_.size());
  SecureZero(trailing_.data(), trailing_.size());
}

void EnvelopeDecryptor::Add(std::string_view envelope, std::string& out) {
  if (unwrap_) {
    core_.clear();
    for (std::size_t at = 0; at < envelope.size();) {
      const std::size_t lineBreak = FindLineBreak(envelope, at);
      core_.append(envelope.substr(at, lineBreak - at));
      at = lineBreak + 1;
    }
    envelope = core_;
  }
  // The marker may arrive spread over several pieces. After a mismatch marker_ is full and marked_
  // stays false, so all further input is dropped.
  while (marker_.size() < kEnvelopeMarker.size() && !envelope.empty()) {
    marker_.push_back(envelope.front());
    envelope.remove_prefix(1);
    marked_ = marker_ == kEnvelopeMarker;
  }
  if (!marked_) return;
  Decode(envelope, out);
}

void EnvelopeDecryptor::Decode(std::string_view characters, std::string& out) {
  // Whole groups of four go to Base64, an unfinished one waits for the next piece.
  plain_.resize(Base64MaxDecodedSize(grouped_ + characters.size()));
  auto* bytes = reinterpret_cast<std::uint8_t*>(plain_.data());
  std::size_t written = 0;
  if (grouped_ > 0) {
    // The waiting group is completed first to keep the bytes in order. With 3 characters waiting
    // and 6 new, 1 completes the group, 4 are decoded and 1 waits.
    const std::size_t n = std::min(4 - grouped_, characters.size());
    std::copy_n(characters.begin(), n, group_ + grouped_);
    grouped_ += n;
    characters.remove_prefix(n);
    if (grouped_ < 4) return;
    written += base64_.Decode(std::span<const char>(group_, 4), bytes);
    grouped_ = 0;
  }
  const std::size_t whole = characters.size() / 4 * 4;
  written += base64_.Decode(characters.substr(0, whole), bytes + written);
  grouped_ = characters.size() - whole;
  std::copy_n(characters.begin() + static_cast<std::ptrdiff_t>(whole), grouped_, group_);

  const std::span<std::uint8_t> text(bytes, written);
  cipher_.Cfb8Decrypt(text, text);
  // Characters up to the space at the end are held back until something follows them.
  const std::string_view piece(plain_.data(), written);
  std::size_t keep = piece.size();
  while (keep > 0 && static_cast<unsigned char>(piece[keep - 1]) <= ' ') --keep;
  // A piece made up only of such characters joins those already held. Otherwise they go out before
  // it: "ab " then "c" yields "ab", then " c".
  if (keep == 0) {
    trailing_.append(piece);
  } else {
    out.append(trailing_);
    SecureZero(trailing_.data(), trailing_.size());
    trailing_.assign(piece.substr(keep));
    out.append(piece.substr(0, keep));
  }
  SecureZero(plain_.data(), plain_.size());
}

// The result tells only whether the marker was found; a wrong key also gives true.
bool EnvelopeDecryptor::Finish(std::string& /*out*/) {
  // A last group of fewer than four characters is ignored, as are the trailing characters.
  SecureZero(trailing_.data(), trailing_.size());
  // Clearing only resets the length, so the bytes are overwritten first.
  trailing_.clear();
  cipher_.Wipe();
  return marked_;
}

}  // namespace textmantle
