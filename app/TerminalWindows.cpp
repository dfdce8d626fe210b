#include "app/TerminalWindows.h"

#include <algorithm>

#include "text/AsciiCase.h"

namespace textmantle {
namespace {

// The class parts of their WM_CLASS, and the app ids of their Wayland windows where these
// differ: a desktop file's reverse-DNS name, or the server process of the terminal.
constexpr std::string_view kWithShiftedKeys =
    "gnome-terminal, gnome-terminal-server, org.gnome.Terminal, konsole, org.kde.konsole, "
    "xfce4-terminal, mate-terminal, tilix, com.gexperts.Tilix, terminator, alacritty, kitty, "
    "foot, footclient, wezterm, org.wezfurlong.wezterm, qterminal, lxterminal";
// xterm and rxvt have no copy key: selecting copies to PRIMARY.
constexpr std::string_view kWithoutKeys = "xterm, uxterm, urxvt, rxvt";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

TerminalWindows::TerminalWindows() {
  Add(kWithShiftedKeys, ClipboardKeys::kControlShift);
  Add(kWithoutKeys, ClipboardKeys::kNone);
}

void TerminalWindows::Add(std::string_view classNames, ClipboardKeys keys) {
  while (!classNames.empty()) {
    const std::size_t comma = std::min(classNames.find(','), classNames.size());
    const std::string_view name = Trimmed(classNames.substr(0, comma));
    // A name given again takes its new keys.
    if (!name.empty()) terminals_.insert(terminals_.begin(), Terminal{std::string(name), keys});
    classNames.remove_prefix(std::min(comma + 1, classNames.size()));
  }
}

ClipboardKeys TerminalWindows::KeysOf(std::string_view className) const {
  const auto found = std::ranges::find_if(terminals_, [className](const Terminal& terminal) {
    return EqualsIgnoringAsciiCase(terminal.className, className);
  });
  return found == terminals_.end() ? ClipboardKeys::kControl : found->keys;
}

}  // namespace textmantle
