#pragma once

#include <filesystem>
#include <string>

namespace textmantle {

// The program's value "Textmantle" in the user's Run key
// (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run), which Windows starts at
// the user's login. Its command starts the executable by its quoted full path with
// --minimized: a program started at login waits in the tray.
class RunAtLogin {
 public:
  explicit RunAtLogin(std::filesystem::path executable);

  bool Enabled() const;
  // Writes or removes the value. Throws std::runtime_error with the system's reason.
  void SetEnabled(bool enabled) const;

  // The value's data.
  std::wstring Command() const;

 private:
  std::filesystem::path executable_;
};

}  // namespace textmantle
