#include "platform/portal/RestoreTokenFile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/AtomicFile.h"

namespace textmantle {
namespace {

std::filesystem::path StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && *state == '/') return state;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : "") / ".local" / "state";
}

}  // namespace

RestoreTokenFile::RestoreTokenFile()
    : path_(StateFolder() / "textmantle" / "remote-desktop-token") {}

std::string RestoreTokenFile::Read() const {
  std::ifstream file(path_, std::ios::binary);
  std::string token((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
  return token;
}

void RestoreTokenFile::Write(const std::string& token) const {
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  chmod(path_.parent_path().c_str(), S_IRWXU);
  // The replacement takes the old file's mode: the token is the user's alone whatever that
  // was. A new file is the owner's alone already.
  chmod(path_.c_str(), S_IRUSR | S_IWUSR);
  WriteFileAtomically(path_, token);
}

void RestoreTokenFile::Remove() const {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace textmantle
