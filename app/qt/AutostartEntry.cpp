#include "app/qt/AutostartEntry.h"

#include "app/qt/ApplicationId.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFiles.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

// An argument of a desktop entry's Exec key: quoted, a backslash before each of " ` $ \ in it,
// and each backslash then doubled by the file's own escaping; % is doubled, as it starts a
// field code.
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

AutostartEntry::AutostartEntry(std::filesystem::path executable)
    : executable_(std::move(executable)),
      path_(UserConfigurationFolder() / "autostart" / (std::string(kApplicationId) + ".desktop")) {}

bool AutostartEntry::Enabled() const {
  std::error_code error;
  return std::filesystem::exists(path_, error);
}

void AutostartEntry::SetEnabled(bool enabled) const {
  if (!enabled) {
    std::filesystem::remove(path_);
    return;
  }
  std::error_code ignored;  // a folder that cannot be made fails the write, with its message
  std::filesystem::create_directories(path_.parent_path(), ignored);
  WriteFileAtomically(path_, Text());
}

std::string AutostartEntry::Text() const {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Textmantle\n"
         "Comment=Encrypt and decrypt selected text in place with a hotkey\n"
         "Exec=" +
         ExecArgument(PathToUtf8(executable_)) +
         " --minimized\n"
         "Icon=" +
         std::string(kApplicationId) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace textmantle
