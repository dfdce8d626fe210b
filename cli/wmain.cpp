// textmantle-cli on Windows: the wide entry point, so that arguments outside the ANSI code page
// arrive whole.

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/Tool.h"
#include "text/Utf.h"

int wmain(int argc, wchar_t** argv) {
  // Texts pass through unchanged: no line break translation, no end at a Ctrl+Z byte.
  for (std::FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);

  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(textmantle::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  }
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  utf8Argv.push_back(nullptr);
  return textmantle::cli::RunTool(argc, utf8Argv.data());
}
