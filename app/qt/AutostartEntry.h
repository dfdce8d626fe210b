#pragma once

#include <filesystem>
#include <string>

namespace textmantle {

// The program's entry in the desktop's autostart folder
// ($XDG_CONFIG_HOME/autostart/<application id>.desktop), which desktops following the XDG
// autostart rules start at login. The entry starts the executable by its full path, so that a
// program in ~/.local/bin starts also where the login session's PATH lacks that folder, with
// --minimized: a program started at login waits in the tray.
class AutostartEntry {
 public:
  explicit AutostartEntry(std::filesystem::path executable);

  bool Enabled() const;
  // Writes or removes the entry. Throws EFileWrite, or std::filesystem::filesystem_error when
  // the entry cannot be removed.
  void SetEnabled(bool enabled) const;

  const std::filesystem::path& Path() const { return path_; }
  // The entry's text.
  std::string Text() const;

 private:
  std::filesystem::path executable_;
  std::filesystem::path path_;
};

}  // namespace textmantle
