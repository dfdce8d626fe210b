#include "platform/x11/X11Platform.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/linux/DesktopProcesses.h"
#include "platform/linux/HiddenWindows.h"
#include "platform/linux/MimeClipboardService.h"
#include "platform/linux/QtEventLoop.h"
#include "platform/x11/ClientLeaderWindow.h"
#include "platform/x11/X11SystemClipboard.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/keyboard/X11Input.h"
#include "platform/x11/keyboard/XcbXkb.h"

namespace textmantle {
namespace {

struct X11Display {
  xcb_connection_t* connection;
  xcb_window_t root;
};

// The connection of Qt's X11 application and the root window of the default screen.
X11Display QtX11Display() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) {
    throw std::runtime_error("Textmantle needs an X11 display");
  }
  xcb_connection_t* connection = x11->connection();
  int screen = 0;
  char* host = nullptr;
  int display = 0;
  if (xcb_parse_display(nullptr, &host, &display, &screen) != 0) std::free(host);
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; roots.rem > 1 && screen > 0; --screen) xcb_screen_next(&roots);
  return X11Display{connection, roots.data->root};
}

class X11Platform final : public Platform {
 public:
  explicit X11Platform(const X11Display& display)
      : clientLeader_(display.connection),
        desktop_(display.connection, display.root),
        windows_(hidden_, desktop_),
        systemClipboard_(display.connection),
        clipboard_(systemClipboard_, windows_, [this]() -> const CodePage& { return codePage_; }),
        loop_(hidden_),
        input_(display.connection, display.root, windows_,
               [this]() -> const CodePage& { return codePage_; }) {}

  WindowService& Windows() override { return windows_; }
  ClipboardService& Clipboard() override { return clipboard_; }
  KeyboardService& Keyboard() override { return input_.Keyboard(); }
  HotKeyService& HotKeys() override { return input_.HotKeys(); }
  ProcessService& Processes() override { return processes_; }
  EventLoop& Loop() override { return loop_; }
  const CodePage& LegacyCodePage() override { return codePage_; }
  void SetLegacyCodePage(unsigned number) override { codePage_ = CodePage(number); }

 private:
  CodePage codePage_;
  ClientLeaderWindow clientLeader_;
  X11Desktop desktop_;
  HiddenWindows hidden_;
  X11WindowService windows_;
  X11SystemClipboard systemClipboard_;
  MimeClipboardService clipboard_;
  DesktopProcessService processes_;
  QtEventLoop loop_;
  X11Input input_;
};

bool EnvironmentIs(const char* name, std::string_view value) {
  const char* set = std::getenv(name);
  return set != nullptr && value == set;
}

}  // namespace

std::unique_ptr<Platform> CreateX11Platform() {
  return std::make_unique<X11Platform>(QtX11Display());
}

bool X11DisplayReachable() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reachable = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reachable;
}

bool IsWaylandSession() {
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  return EnvironmentIs("XDG_SESSION_TYPE", "wayland") ||
         (waylandDisplay != nullptr && *waylandDisplay != '\0');
}

SessionMechanisms DescribeX11Session() {
  const char* name = std::getenv("DISPLAY");
  SessionMechanisms found;
  found.session = std::string("X11 (display ") + (name != nullptr ? name : "") + ")";
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    found.problems.push_back(
        "no X11 display can be reached: start the program in a desktop "
        "session, or set DISPLAY");
    return found;
  }
  const auto has = [connection](xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(connection, extension);
    return reply != nullptr && reply->present != 0;
  };
  if (has(&xcb_xkb_id)) {
    found.hotkeys = "X11 key grabs";
  } else {
    found.problems.push_back(
        "the X server has no keyboard extension (XKB): hotkeys cannot be "
        "grabbed");
  }
  if (has(&xcb_test_id)) {
    found.keystrokes = "X11 XTest";
  } else {
    found.problems.push_back(
        "the X server has no XTest extension: the program cannot send "
        "Ctrl+C and Ctrl+V");
  }
  found.clipboard = "X11 CLIPBOARD selection";
  xcb_disconnect(connection);
  return found;
}

}  // namespace textmantle
