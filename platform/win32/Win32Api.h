#pragma once

// The Windows API for this layer. Its headers map names such as SendMessage to the wide or
// narrow function by macro; the program's interfaces have methods of those names, so the
// macros go, and this layer calls the wide functions by their full names.

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shellapi.h>

#undef DefWindowProc
#undef GetClipboardFormatName
#undef GetKeyNameText
#undef GlobalAddAtom
#undef LoadKeyboardLayout
#undef MapVirtualKey
#undef MapVirtualKeyEx
#undef PostMessage
#undef RegisterClipboardFormat
#undef SendMessage
#undef VkKeyScan

#include "platform/SystemTypes.h"

namespace textmantle {

inline HWND HwndOf(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}

}  // namespace textmantle
