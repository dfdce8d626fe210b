#include "platform/win32/Win32HotKeys.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/EightBitText.h"

namespace textmantle {

bool Win32HotKeyService::RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                                        unsigned virtualKey) {
  // A key held down would repeat the press, and so the whole action, many times a second.
  return ::RegisterHotKey(HwndOf(window), id, modifiers | MOD_NOREPEAT, virtualKey) != FALSE;
}

bool Win32HotKeyService::UnregisterHotKey(WindowHandle window, int id) {
  return ::UnregisterHotKey(HwndOf(window), id) != FALSE;
}

Atom Win32HotKeyService::GlobalAddAtom(std::string_view name) {
  return GlobalAddAtomW(WideOf(FromEightBit(name, codePage_())).c_str());
}

Atom Win32HotKeyService::GlobalDeleteAtom(Atom atom) {
  return ::GlobalDeleteAtom(atom);
}

}  // namespace textmantle
