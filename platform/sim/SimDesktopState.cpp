// The world's construction and what every role shares.

#include "platform/sim/SimDesktopState.h"

#include <stdexcept>

#include "platform/sim/SimServices.h"

namespace textmantle::sim {

namespace {
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

SimDesktopState::SimDesktopState(SimOptions options)
    : options_(std::move(options)),
      codePage_(options_.legacyCodePage),
      self_(std::make_shared<SimDesktopState*>(this)) {
  CreateProcess("textmantle");
  for (const auto& name : options_.loadedLayouts) {
    if (LoadKeyboardLayout(name) == 0) {
      throw std::invalid_argument("SimOptions: no keyboard layout table named " + name);
    }
  }
  if (!loadedLayouts_.empty()) activeLayout_ = loadedLayouts_.front()->handle;
}

SimDesktopState::~SimDesktopState() = default;

SimWindow* SimDesktopState::FindWindow(WindowHandle window) {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

const SimWindow* SimDesktopState::FindWindow(WindowHandle window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

}  // namespace textmantle::sim
