#include "cli/TextCommands.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/KeySource.h"
#include "cli/Terminal.h"
#include "crypto/Envelope.h"
#include "crypto/EnvelopeMessages.h"
#include "crypto/EnvelopeStream.h"
#include "crypto/ProtectedEnvelope.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"
#include "text/CodePage.h"
#include "text/EightBitStream.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
#include "text/PlainTextCheck.h"
#include "text/Utf.h"
#include "text/Utf8Validator.h"

namespace textmantle::cli {
namespace {

constexpr std::size_t kPiece = std::size_t{256} << 10;
// A "[v]" envelope that decrypts to bytes that are plainly not text: most likely a wrong key.
constexpr int kNotTextStatus = 3;

// Standard input in pieces. A text needs two looks (which 8-bit form, then the work), so a
// regular file is read twice from where it started, in pieces, and memory stays bounded; a
// pipe or a terminal can be read only once, so its text is held whole.
class StandardInput {
 public:
  StandardInput() {
    if (StandardInputIsFile()) start_ = std::ftell(stdin);
    if (start_ < 0) {
      // In pieces of their own, so that holding the text never copies it to grow.
      for (;;) {
        std::string piece(kPiece, '\0');
        const std::size_t count = std::fread(piece.data(), 1, piece.size(), stdin);
        if (count == 0) break;
        piece.resize(count);
        held_.push_back(std::move(piece));
      }
      if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
    }
  }

  template <class Piece>
  void ForEachPiece(Piece piece) {
    if (start_ < 0) {
      for (const std::string& held : held_) piece(std::string_view(held));
      return;
    }
    if (std::fseek(stdin, start_, SEEK_SET) != 0) {
      throw std::runtime_error("cannot read standard input");
    }
    buffer_.resize(kPiece);
    std::size_t count;
    while ((count = std::fread(buffer_.data(), 1, buffer_.size(), stdin)) > 0) {
      piece(std::string_view(buffer_.data(), count));
    }
    if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
  }

 private:
  long start_ = -1;
  std::vector<std::string> held_;
  std::string buffer_;
};

void Write(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
    throw std::runtime_error("cannot write standard output");
  }
}

void Flush() {
  if (std::fflush(stdout) != 0) throw std::runtime_error("cannot write standard output");
}

void ReadEightBitKey(const Options& options, bool confirm, SecretString& key) {
  SecretString typed;
  ReadKey(options.keyFile, confirm, typed);
  const CodePage legacy(options.codePage);
  std::u16string text = FromEightBit(typed.value(), legacy);
  std::string eightBit = ToEightBit(text, legacy);
  key.value().assign(eightBit);
  SecureZero(text.data(), text.capacity() * sizeof(char16_t));
  SecureZero(eightBit.data(), eightBit.capacity());
}

// The protected envelope takes the key string as UTF-8, whatever form the key file has.
void ReadUtf8Key(const Options& options, bool confirm, SecretString& key) {
  SecretString typed;
  ReadKey(options.keyFile, confirm, typed);
  std::u16string text = FromEightBit(typed.value(), CodePage(options.codePage));
  std::string utf8 = Utf16ToUtf8(text);
  key.value().assign(utf8);
  SecureZero(text.data(), text.capacity() * sizeof(char16_t));
  SecureZero(utf8.data(), utf8.capacity());
}

int Fail(std::string_view message) {
  std::fprintf(stderr, "textmantle-cli: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

// The first characters of a text, as they are, without CR and LF, and without any white space.
struct Head {
  static constexpr std::size_t kLength = kProtectedMarker.size();
  std::string plain;
  std::string unwrapped;
  std::string nonBlank;

  void Add(std::string_view piece) {
    for (const char c : piece) {
      if (nonBlank.size() == kLength) break;
      if (plain.size() < kLength) plain.push_back(c);
      if (unwrapped.size() < kLength && c != '\r' && c != '\n') unwrapped.push_back(c);
      if (!IsEnvelopeWhiteSpace(c)) nonBlank.push_back(c);
    }
  }
  bool IsEnvelope() const {
    return plain.starts_with(kEnvelopeMarker) || IsProtectedEnvelope(nonBlank);
  }
};

// Rich-text source, too, is sealed as text: the window takes a text that begins with "{\rtf"
// for rich text whichever way it came.
int EncryptProtected(const Options& options, StandardInput& input, const EightBitFormScan& scan) {
  SecretString key;
  ReadUtf8Key(options, /*confirm=*/true, key);
  if (key.value().empty()) return Fail(kNoKeyMessage);
  const CodePage legacy(options.codePage);
  std::string content;
  Utf8FromEightBit utf8(legacy, scan.InputIsUtf8());
  LineBreakConverter crlf("\r\n");
  std::string piece8;
  input.ForEachPiece([&](std::string_view piece) {
    piece8.clear();
    utf8.Convert(piece, piece8);
    crlf.Convert(piece8, content);
    SecureZero(piece8.data(), piece8.size());
  });
  crlf.Finish(content);
  ProtectedKeys keys;
  const std::string envelope =
      SealToProtectedEnvelope(SealedType::kText, content, key.value(), options.lineLength, keys);
  SecureZero(content.data(), content.capacity());
  Write(envelope);
  Write("\n");
  Flush();
  return 0;
}

int DecryptProtected(const Options& options, StandardInput& input) {
  std::string envelope;
  input.ForEachPiece([&](std::string_view piece) { envelope.append(piece); });
  SecretString key;
  ReadUtf8Key(options, /*confirm=*/false, key);
  ProtectedKeys keys;
  SealedType type{};
  SecretString content;
  switch (OpenProtectedEnvelope(envelope, key.value(), keys, type, content.value())) {
    case ProtectedOpening::kOpened:
      break;
    case ProtectedOpening::kRefused:
      return Fail(kRefusedEnvelopeMessage);
    case ProtectedOpening::kUnknownContent:
      return Fail(kUnknownContentMessage);
    case ProtectedOpening::kUnavailable:
      return Fail(kProtectedUnavailableMessage);
  }
  if (type != SealedType::kText) {
    Write(content.value());
  } else {
    LineBreakConverter platform(PlatformLineBreak());
    std::string lines;
    platform.Convert(content.value(), lines);
    platform.Finish(lines);
    Write(lines);
    SecureZero(lines.data(), lines.capacity());
  }
  Flush();
  return 0;
}

}  // namespace

// Line breaks are encrypted as CR LF, whatever the input has (CR LF, LF or CR): what a Windows
// program hands over, so that the same text gives the same envelope here, in the tray program
// and in the Windows build.
int RunEncrypt(const Options& options) {
  const CodePage legacy(options.codePage);
  StandardInput input;
  EightBitFormScan scan(legacy);
  LineBreakConverter breaks("\r\n");
  Head head;
  input.ForEachPiece([&](std::string_view piece) {
    scan.Add(piece);
    breaks.Count(piece);
    head.Add(piece);
  });
  std::string scratch;
  breaks.Finish(scratch);

  if (head.IsEnvelope()) {
    std::fputs("textmantle-cli: the text is already encrypted; written unchanged\n", stderr);
    Utf8FromEightBit text(legacy, scan.InputIsUtf8());
    input.ForEachPiece([&](std::string_view piece) {
      scratch.clear();
      text.Convert(piece, scratch);
      Write(scratch);
    });
    Write("\n");
    Flush();
    return 0;
  }

  if (options.protectedEnvelope) return EncryptProtected(options, input, scan);
  SecretString key;
  ReadEightBitKey(options, /*confirm=*/true, key);
  if (key.value().empty()) return Fail(kNoKeyMessage);
  EnvelopeEncryptor encryptor(key.value(), options.lineLength,
                              scan.EightBitSize() + static_cast<std::uint64_t>(breaks.Growth()));
  LineBreakConverter crlf("\r\n");
  EightBitFormConverter eightBit(legacy, scan.Transcodes());
  std::string normalized, text, envelope;
  const auto encrypt = [&](std::string_view piece, bool last) {
    normalized.clear();
    crlf.Convert(piece, normalized);
    if (last) crlf.Finish(normalized);
    text.clear();
    eightBit.Convert(normalized, text);
    envelope.clear();
    encryptor.Add(text, envelope);
    if (last) {
      encryptor.Finish(envelope);
      envelope.push_back('\n');
    }
    Write(envelope);
  };
  input.ForEachPiece([&](std::string_view piece) { encrypt(piece, false); });
  encrypt({}, true);
  Flush();
  return 0;
}

// The text comes out with the platform's line breaks (LF; CR LF on Windows), each CR LF, CR or
// LF of the decrypted text being one.
int RunDecrypt(const Options& options) {
  const CodePage legacy(options.codePage);
  StandardInput input;
  EightBitFormScan scan(legacy);
  Head head;
  EnvelopeLengthCheck length;
  input.ForEachPiece([&](std::string_view piece) {
    scan.Add(piece);
    head.Add(piece);
    length.Add(piece);
  });
  if (IsProtectedEnvelope(head.nonBlank)) return DecryptProtected(options, input);
  const std::uint64_t size = scan.EightBitSize();
  if (!(size >= 100 ? head.unwrapped : head.plain).starts_with(kEnvelopeMarker)) {
    return Fail("the input is not encrypted text: it does not begin with \"[v]\" or \"[v2]\"");
  }
  if (!length.Complete()) return Fail(kIncompleteEnvelopeMessage);
  SecretString key;
  ReadEightBitKey(options, /*confirm=*/false, key);

  // Whether the text is UTF-8 needs one look at all of it before the first byte goes out; the
  // second decryption costs less than holding the text.
  std::string text, plain, utf8, lines;
  const auto decrypt = [&](const auto& use) {
    EnvelopeDecryptor decryptor(key.value(), size);
    EightBitFormConverter eightBit(legacy, scan.Transcodes());
    input.ForEachPiece([&](std::string_view piece) {
      text.clear();
      eightBit.Convert(piece, text);
      plain.clear();
      decryptor.Add(text, plain);
      use(plain);
    });
    decryptor.Finish(plain);
  };
  Utf8Validator validator;
  PlainTextCheck textCheck(legacy);
  decrypt([&](std::string_view piece) {
    validator.Add(piece);
    textCheck.Add(piece);
  });

  Utf8FromEightBit toUtf8(legacy, validator.Valid());
  LineBreakConverter platform(PlatformLineBreak());
  decrypt([&](std::string_view piece) {
    utf8.clear();
    toUtf8.Convert(piece, utf8);
    lines.clear();
    platform.Convert(utf8, lines);
    Write(lines);
  });
  lines.clear();
  platform.Finish(lines);
  lines.append(PlatformLineBreak());
  Write(lines);
  Flush();
  // The bytes are written all the same: the tool may have encrypted any bytes.
  if (!textCheck.LooksLikeText()) {
    Fail(kNotTextMessage);
    return kNotTextStatus;
  }
  return 0;
}

int RunSelfTest() {
  const bool rijndael = TRijndael::RunSelfTest();
  const bool sha1 = TSha1::RunSelfTest();
  std::printf("Rijndael (AES) self-test: %s\n", rijndael ? "passed" : "FAILED");
  std::printf("SHA-1 self-test: %s\n", sha1 ? "passed" : "FAILED");
  return rijndael && sha1 ? 0 : 1;
}

}  // namespace textmantle::cli
