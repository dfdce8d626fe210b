// Keyboard layouts, key names and synthesized keystrokes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32TestSupport.h"

namespace textmantle {
namespace {

// These tests drive the platform's keyboard service against the live system: first the US English
// layout and its key mappings, then keystrokes that the service synthesizes. The layout test loads
// and activates a layout for the thread and puts the earlier one back at its end. The keystroke
// test needs a real window with the focus, so FocusedWindow subclasses a STATIC control and notes
// the key messages it gets while the test pumps the loop.
constexpr unsigned kScanCodeA = 0x1E;

class Win32KeyboardTest : public ::testing::Test {
 protected:
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  KeyboardService& keyboard_ = platform_->Keyboard();
};

TEST_F(Win32KeyboardTest, TheUsEnglishLayoutNamesAndMapsItsKeys) {
  const KeyboardLayout us = keyboard_.LoadKeyboardLayout("00000409");
  ASSERT_NE(us, 0u);
  EXPECT_THAT(keyboard_.GetKeyboardLayoutList(), ::testing::Contains(us));
  EXPECT_EQ(keyboard_.MapVirtualKeyEx('A', KeyMapping::kVirtualKeyToScanCode, us), kScanCodeA);
  EXPECT_EQ(keyboard_.MapVirtualKeyEx(kScanCodeA, KeyMapping::kScanCodeToVirtualKey, us), 'A');

  const KeyboardLayout before = keyboard_.GetKeyboardLayout();
  ASSERT_NE(keyboard_.ActivateKeyboardLayout(us), 0u);
  EXPECT_EQ(keyboard_.GetKeyboardLayout(), us);
  EXPECT_EQ(keyboard_.MapVirtualKey('A', KeyMapping::kVirtualKeyToScanCode), kScanCodeA);
  // The call takes a key message's lParam, with the scan code in bits 16 to 23: 0x1E << 16 is
  // 0x1E0000.
  EXPECT_EQ(keyboard_.GetKeyNameText(kScanCodeA << 16), "A");
  EXPECT_EQ(keyboard_.GetKeyNameText(0), "");
  // The low byte is the virtual key; the shift state in the high byte is masked off, since a
  // capital needs Shift.
  EXPECT_EQ(keyboard_.VkKeyScan('C') & 0xFF, 'C');
  EXPECT_EQ(keyboard_.VkKeyScan('V') & 0xFF, 'V');
  keyboard_.ActivateKeyboardLayout(before);
}

// A visible window of this program with the keyboard focus, recording the keys it gets.
class FocusedWindow {
 public:
  FocusedWindow() {
    window_ =
        CreateWindowExW(0, L"STATIC", L"Textmantle keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                        100, 240, 120, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The pointer has to be stored before the procedure is swapped, because Procedure dereferences
    // it at each message.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  // Destroying the window still sends messages through Procedure; the members it uses outlive this
  // body.
  ~FocusedWindow() { DestroyWindow(window_); }
  FocusedWindow(const FocusedWindow&) = delete;
  FocusedWindow& operator=(const FocusedWindow&) = delete;

  WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(window_); }
  void Focus() const { SetFocus(window_); }
  const std::vector<std::pair<UINT, WPARAM>>& Keys() const { return keys_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<FocusedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (id == WM_KEYDOWN || id == WM_KEYUP) self->keys_.emplace_back(id, wParam);
    return CallWindowProcW(self->previous_, window, id, wParam, lParam);
  }

  HWND window_;
  WNDPROC previous_;
  std::vector<std::pair<UINT, WPARAM>> keys_;
};

TEST_F(Win32KeyboardTest, KeyEventsReachTheWindowWithTheFocus) {
  FocusedWindow window;
  ASSERT_TRUE(platform_->Windows().SetForegroundWindow(window.Handle()));
  window.Focus();
  keyboard_.SendKeyEvent('A', 1, 0);
  keyboard_.SendKeyEvent('A', 1, kKeyEventKeyUp);
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}};
  // Synthesized input arrives through the queue, so the test pumps until both messages are there,
  // in this order and with no others.
  EXPECT_TRUE(test::PumpUntil(platform_->Loop(), [&] { return window.Keys() == expected; }));
}

}  // namespace
}  // namespace textmantle
