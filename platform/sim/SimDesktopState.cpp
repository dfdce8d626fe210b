// The world's construction and what every role shares.

#include "platform/sim/SimDesktopState.h"

#include <stdexcept>

#include "platform/sim/SimServices.h"

namespace textmantle::sim {

// Builds the world with its program process and layouts, and gives the other roles a window lookup
// that answers null for an unknown handle. options_ is initialized first because codePage_ reads
// it.
SimDesktopState::SimDesktopState(SimOptions options)
    : options_(std::move(options)),
      codePage_(options_.legacyCodePage),
      self_(std::make_shared<SimDesktopState*>(this)) {
  // Must stay the first process created: ids start at 1.
  CreateProcess("textmantle");
  for (const auto& name : options_.loadedLayouts) {
    if (LoadKeyboardLayout(name) == 0) {
      throw std::invalid_argument("SimOptions: no keyboard layout table named " + name);
    }
  }
  // With no layouts requested, the active layout stays 0.
  if (!loadedLayouts_.empty()) activeLayout_ = loadedLayouts_.front()->handle;
}

SimDesktopState::~SimDesktopState() = default;

// Look the window up again after running a procedure, which may have destroyed it and left this
// pointer dangling.
SimWindow* SimDesktopState::FindWindow(WindowHandle window) {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

const SimWindow* SimDesktopState::FindWindow(WindowHandle window) const {
  auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

}  // namespace textmantle::sim
