/*
 * Answers true to every registration and removal without storing anything, while atoms are really
 * kept in the object's own table.
 */
#include "platform/wayland/CommandHotKeys.h"

namespace textmantle {

bool CommandHotKeys::RegisterHotKey(WindowHandle, int, unsigned, unsigned) {
  return true;
}

bool CommandHotKeys::UnregisterHotKey(WindowHandle, int) {
  return true;
}

Atom CommandHotKeys::GlobalAddAtom(std::string_view name) {
  return atoms_.Add(name);
}

Atom CommandHotKeys::GlobalDeleteAtom(Atom atom) {
  return atoms_.Delete(atom);
}

}  // namespace textmantle
