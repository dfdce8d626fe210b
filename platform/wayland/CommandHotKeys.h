#pragma once

#include "platform/HotKeyService.h"
#include "platform/layouts/NameTables.h"

namespace textmantle {

// Wayland lets no client grab keys: a hotkey is a shortcut the user binds in the desktop to
// `textmantle --hotkey N`, so every registration is accepted and no press comes this way.
class CommandHotKeys final : public HotKeyService {
 public:
  bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                      unsigned virtualKey) override;
  bool UnregisterHotKey(WindowHandle window, int id) override;
  Atom GlobalAddAtom(std::string_view name) override;
  Atom GlobalDeleteAtom(Atom atom) override;

 private:
  AtomTable atoms_;
};

}  // namespace textmantle
