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
#include "crypto/EnvelopeStream.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"
#include "text/CodePage.h"
#include "text/EightBitStream.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
#include "text/Utf8Validator.h"

namespace textmantle::cli {
namespace {

constexpr std::size_t kPiece = std::size_t{256} << 10;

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

int Fail(std::string_view message) {
  std::fprintf(stderr, "textmantle-cli: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

// The first characters of a text, up to three, and the same without CR and LF.
struct Head {
  std::string plain;
  std::string unwrapped;

  void Add(std::string_view piece) {
    for (const char c : piece) {
      if (unwrapped.size() == kEnvelopeMarker.size()) break;
      if (plain.size() < kEnvelopeMarker.size()) plain.push_back(c);
      if (c != '\r' && c != '\n') unwrapped.push_back(c);
    }
  }
};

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

  if (head.plain == kEnvelopeMarker) {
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

  SecretString key;
  ReadEightBitKey(options, /*confirm=*/true, key);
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
  input.ForEachPiece([&](std::string_view piece) {
    scan.Add(piece);
    head.Add(piece);
  });
  const std::uint64_t size = scan.EightBitSize();
  if ((size >= 100 ? head.unwrapped : head.plain) != kEnvelopeMarker) {
    return Fail("the input is not encrypted text: it does not begin with \"[v]\"");
  }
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
  decrypt([&](std::string_view piece) { validator.Add(piece); });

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
