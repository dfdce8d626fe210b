#pragma once

#include <filesystem>
#include <string>

namespace textmantle {

// The RemoteDesktop portal's restore token, which keeps the user's consent from one run to
// the next: in a file of its own, readable by the user alone, never in the settings.
class RestoreTokenFile {
 public:
  // $XDG_STATE_HOME/textmantle/remote-desktop-token (~/.local/state without it).
  RestoreTokenFile();
  explicit RestoreTokenFile(std::filesystem::path path) : path_(std::move(path)) {}

  // Empty when there is none.
  std::string Read() const;
  // Replaces the token; throws EFileWrite when it cannot be written.
  void Write(const std::string& token) const;
  void Remove() const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace textmantle
