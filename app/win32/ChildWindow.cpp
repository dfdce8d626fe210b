/*
 * Turns the edges of a rectangle into the position and size CreateWindowExW takes, and passes the
 * control id in the menu parameter, where a child window carries it.
 */
#include "app/win32/ChildWindow.h"

namespace textmantle {

HWND CreateChildWindow(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                       DWORD exStyle, const RECT& place, int id) {
  return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, place.left,
                         place.top, place.right - place.left, place.bottom - place.top, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace textmantle
