/*
 * Keeps an icon in the notification area for one window and turns the icon's messages into actions
 * on that window. The window passes its messages to HandleMessage, which answers true for the
 * icon's callback and the task bar's announcement and false for the rest. shown_ records whether
 * the last add succeeded; it decides whether minimizing hides the window and whether destruction
 * removes an icon.
 */
#include "app/win32/TrayIcon.h"

#include <shellapi.h>

#include <cwchar>
#include <iterator>

namespace textmantle {
namespace {

constexpr UINT kIconId = 1;

NOTIFYICONDATAW IconData(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

}  // namespace

TrayIcon::TrayIcon(HWND window, HICON icon)
    : window_(window), icon_(icon), taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")) {
  Add();
}

TrayIcon::~TrayIcon() {
  if (!shown_) return;
  NOTIFYICONDATAW data = IconData(window_);
  Shell_NotifyIconW(NIM_DELETE, &data);
}

void TrayIcon::Add() {
  NOTIFYICONDATAW data = IconData(window_);
  data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_;
  // IconData zeroes the structure, so the last character, left unwritten here, keeps the tip
  // terminated.
  std::wcsncpy(data.szTip, L"Textmantle", std::size(data.szTip) - 1);
  shown_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

bool TrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage) {
    if (LOWORD(lParam) == WM_LBUTTONDBLCLK) Toggle();
    if (LOWORD(lParam) == WM_RBUTTONUP) {
      // The window shows the program's menu, as for a right click on itself.
      POINT cursor{};
      GetCursorPos(&cursor);
      SendMessageW(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_),
                   MAKELPARAM(cursor.x, cursor.y));
    }
    return true;
  }
  // Registration gives 0 on failure, and 0 is WM_NULL, which ProgramMenu::Show posts; without the
  // second test that message would add the icon again.
  if (message == taskbarCreated_ && taskbarCreated_ != 0) {
    Add();
    return true;
  }
  if (message == WM_SIZE && wParam == SIZE_MINIMIZED && shown_) {
    ShowWindow(window_, SW_HIDE);
  }
  return false;
}

void TrayIcon::Toggle() {
  if (!IsWindowVisible(window_) || IsIconic(window_)) {
    ShowWindow(window_, SW_RESTORE);
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
  } else {
    ShowWindow(window_, SW_MINIMIZE);
  }
}

}  // namespace textmantle
