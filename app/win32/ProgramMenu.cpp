#include "app/win32/ProgramMenu.h"

namespace textmantle {
namespace {

constexpr UINT kStartAtLoginId = 1;

}  // namespace

void ProgramMenu::Show(HWND owner, POINT place) const {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  // The value is the user's: another tool may have added or removed it meanwhile.
  const bool enabled = runAtLogin_.Enabled();
  AppendMenuW(menu, MF_STRING | (enabled ? MF_CHECKED : MF_UNCHECKED), kStartAtLoginId,
              L"Start at &login");
  // Without the foreground, a menu of a hidden window's tray icon would not close when the
  // user clicks elsewhere.
  SetForegroundWindow(owner);
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, place.x, place.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen == kStartAtLoginId) runAtLogin_.SetEnabled(!enabled);
}

}  // namespace textmantle
