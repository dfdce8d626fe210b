// Global atoms and system-wide hotkeys.

#include <algorithm>

#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

namespace {
constexpr std::size_t kMaximumAtomNameLength = 255;
constexpr unsigned kModifierMask = kModAlt | kModControl | kModShift | kModWin;
}  // namespace

bool SimDesktopState::RegisterHotKey(ProcessId caller, WindowHandle window, int id,
                                     unsigned modifiers, unsigned virtualKey) {
  if (!WindowOf(caller, window)) return false;
  for (const auto& hotKey : hotKeys_) {
    if ((hotKey.modifiers & kModifierMask) == (modifiers & kModifierMask) &&
        hotKey.virtualKey == virtualKey) {
      return false;
    }
    if (hotKey.window == window && hotKey.id == id) return false;
  }
  hotKeys_.push_back(SimHotKeyRegistration{window, id, modifiers, virtualKey});
  return true;
}

bool SimDesktopState::UnregisterHotKey(ProcessId caller, WindowHandle window, int id) {
  if (!WindowOf(caller, window)) return false;
  return std::erase_if(hotKeys_, [&](const SimHotKeyRegistration& hotKey) {
           return hotKey.window == window && hotKey.id == id;
         }) > 0;
}

std::optional<SimHotKeyRegistration> SimDesktopState::MatchHotKey(unsigned modifiers,
                                                                  unsigned virtualKey) const {
  for (const auto& hotKey : hotKeys_) {
    if ((hotKey.modifiers & kModifierMask) == modifiers && hotKey.virtualKey == virtualKey) {
      return hotKey;
    }
  }
  return std::nullopt;
}

Atom SimDesktopState::GlobalAddAtom(std::string_view name) {
  if (name.empty() || name.size() > kMaximumAtomNameLength) return 0;
  for (auto& atom : atoms_) {
    if (EqualsIgnoringAsciiCase(atom.name, name)) {
      ++atom.references;
      return atom.atom;
    }
  }
  if (nextAtom_ == 0) return 0;  // the table is full: the ids wrapped past 0xFFFF
  atoms_.push_back(SimAtom{nextAtom_, std::string(name), 1});
  ++nextAtom_;
  return atoms_.back().atom;
}

Atom SimDesktopState::GlobalDeleteAtom(Atom atom) {
  auto found = std::find_if(atoms_.begin(), atoms_.end(),
                            [atom](const SimAtom& entry) { return entry.atom == atom; });
  if (found == atoms_.end()) return atom;
  if (--found->references == 0) atoms_.erase(found);
  return 0;
}

int SimDesktopState::AtomReferences(std::string_view name) const {
  for (const auto& atom : atoms_) {
    if (EqualsIgnoringAsciiCase(atom.name, name)) return atom.references;
  }
  return 0;
}

}  // namespace textmantle::sim
