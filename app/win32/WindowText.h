#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace textmantle {

// The text of a window or control.
std::wstring WindowText(HWND window);
// An ASCII text of the program's tables as the wide text the controls take.
std::wstring WideOfAscii(std::string_view text);

}  // namespace textmantle
