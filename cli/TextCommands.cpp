#include "cli/TextCommands.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/KeySource.h"
#include "crypto/Envelope.h"
#include "crypto/Rijndael.h"
#include "crypto/Sha1.h"
#include "text/CodePage.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle::cli {
namespace {

std::string ReadStandardInput() {
  std::string text;
  char buffer[1 << 16];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, count);
  if (std::ferror(stdin)) throw std::runtime_error("cannot read standard input");
  return text;
}

// Texts leave the tool as UTF-8, with one line feed after them.
void WriteLine(std::string_view eightBit, const CodePage& legacy) {
  const std::string text = Utf16ToUtf8(FromEightBit(eightBit, legacy));
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
      std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0) {
    throw std::runtime_error("cannot write standard output");
  }
}

// Input bytes that are UTF-8 are read as UTF-8, others in the legacy code page; either way
// the text then takes the 8-bit form the cipher works on.
std::string ToEightBitForm(std::string_view bytes, const CodePage& legacy) {
  return ToEightBit(FromEightBit(bytes, legacy), legacy);
}

void ReadEightBitKey(const Options& options, bool confirm, SecretString& key) {
  SecretString typed;
  ReadKey(options.keyFile, confirm, typed);
  const CodePage legacy(options.codePage);
  std::u16string text = FromEightBit(typed.value(), legacy);
  key.value() = ToEightBit(text, legacy);
  SecureZero(text.data(), text.size() * sizeof(char16_t));
}

int Fail(std::string_view message) {
  std::fprintf(stderr, "textmantle-cli: %.*s\n", static_cast<int>(message.size()), message.data());
  return 1;
}

}  // namespace

int RunEncrypt(const Options& options) {
  const CodePage legacy(options.codePage);
  const std::string text = ToEightBitForm(ReadStandardInput(), legacy);
  if (text.starts_with(kEnvelopeMarker)) {
    std::fputs("textmantle-cli: the text is already encrypted; written unchanged\n", stderr);
    WriteLine(text, legacy);
    return 0;
  }
  SecretString key;
  ReadEightBitKey(options, /*confirm=*/true, key);
  WriteLine(EncryptToEnvelope(text, key.value(), options.lineLength), legacy);
  return 0;
}

int RunDecrypt(const Options& options) {
  const CodePage legacy(options.codePage);
  const std::string envelope = ToEightBitForm(ReadStandardInput(), legacy);
  if (!UnwrapLines(envelope).starts_with(kEnvelopeMarker)) {
    return Fail("the input is not encrypted text: it does not begin with \"[v]\"");
  }
  SecretString key;
  ReadEightBitKey(options, /*confirm=*/false, key);
  WriteLine(DecryptFromEnvelope(envelope, key.value()), legacy);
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
