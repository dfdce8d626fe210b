#pragma once

#include <windows.h>

namespace textmantle {

// A visible control of the window parent, placed in parent's client coordinates.
HWND CreateChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                       DWORD exStyle, const RECT& place, int id);

}  // namespace textmantle
