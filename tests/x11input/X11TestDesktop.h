#pragma once

// What the tests of the X11 keyboard use around it: Qt's connection, a window service that
// records posted messages, another X client, and ways to wait while Qt handles events.

#include <xcb/xcb.h>

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/WindowService.h"

namespace textmantle::test {

using namespace std::chrono_literals;

xcb_connection_t* QtConnection();
xcb_window_t QtRoot();

// Handles Qt's events until done() or the time is up; answers done().
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3s);
void RunFor(std::chrono::milliseconds time);
// Returns once every event that the server has sent so far has reached its handlers.
void Settle();
// Runs a tool such as xdotool or setxkbmap to its end; false when it failed.
bool RunTool(const QString& program, const QStringList& arguments);

// The windows of the program as far as the hotkeys need them: two valid handles, and a
// record of the messages posted to them.
class RecordingWindows final : public WindowService {
 public:
  static constexpr WindowHandle kWindow = 0x101;
  static constexpr WindowHandle kOtherWindow = 0x102;

  struct Posted {
    WindowHandle window;
    Message message;
  };
  std::vector<Posted> posted;

  WindowHandle CreateHiddenWindow(WindowProcedure) override { return kNoWindow; }
  void DestroyWindow(WindowHandle) override {}
  bool IsWindow(WindowHandle window) override {
    return window == kWindow || window == kOtherWindow;
  }
  WindowProcedure SetWindowProcedure(WindowHandle, WindowProcedure) override { return {}; }
  std::intptr_t SendMessage(WindowHandle, const Message&) override { return 0; }
  bool PostMessage(WindowHandle window, const Message& message) override {
    posted.push_back({window, message});
    return true;
  }
  std::intptr_t DefWindowProc(WindowHandle, const Message&) override { return 0; }
  WindowHandle GetForegroundWindow() override { return kNoWindow; }
  bool SetForegroundWindow(WindowHandle) override { return false; }
  std::vector<WindowHandle> TopLevelWindows() override { return {}; }
  ProcessId WindowProcess(WindowHandle) override { return 0; }
  std::string WindowClassName(WindowHandle) override { return {}; }
  Rect WorkArea() override { return {}; }
};

// Another client of the X server, as other applications and the user's keyboard are.
class OtherClient {
 public:
  OtherClient();
  ~OtherClient();
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // Grabs the key on the root window as a hotkey program does; false when refused.
  bool GrabKey(xcb_keycode_t keycode, std::uint16_t modifiers);
  void UngrabKey(xcb_keycode_t keycode, std::uint16_t modifiers);
  // Presses the keys in order through XTest and releases them in reverse.
  void PressKeys(const std::vector<xcb_keycode_t>& keycodes);
  // Locks the keyboard group (0 is the first) and the modifiers, as the user's lock keys do.
  void LockGroup(std::uint8_t group);
  void LockModifiers(std::uint8_t modifiers);
  std::uint8_t LockedGroup();
  // The keycodes whose core mapping holds the keysym.
  std::vector<xcb_keycode_t> KeycodesWithKeysym(xcb_keysym_t keysym);

 private:
  void Sync();

  xcb_connection_t* connection_;
  xcb_window_t root_;
};

}  // namespace textmantle::test
