#pragma once

#include <string_view>

#include "platform/SystemTypes.h"

namespace textmantle {

// System-wide hotkeys and the global atoms that name their registrations.
class HotKeyService {
 public:
  virtual ~HotKeyService() = default;

  // False when the combination is already registered, by this program or another. A press
  // reaches window as kHotKey with wParam = id and lParam = modifiers | virtualKey << 16.
  virtual bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                              unsigned virtualKey) = 0;
  virtual bool UnregisterHotKey(WindowHandle window, int id) = 0;

  // Adds a reference to the atom of name (without regard to case), creating it; 0 on failure.
  virtual Atom GlobalAddAtom(std::string_view name) = 0;
  // Gives one reference back; the atom goes with its last reference. Answers 0 on success.
  virtual Atom GlobalDeleteAtom(Atom atom) = 0;
};

}  // namespace textmantle
