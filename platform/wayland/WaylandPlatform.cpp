#include "platform/wayland/WaylandPlatform.h"

#include <wayland-client.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/DesktopProcesses.h"
#include "platform/linux/HiddenWindows.h"
#include "platform/linux/LayoutKeyNames.h"
#include "platform/linux/LayoutKeyboard.h"
#include "platform/linux/MimeClipboardService.h"
#include "platform/linux/QtEventLoop.h"
#include "platform/wayland/ActivationToken.h"
#include "platform/wayland/CommandHotKeys.h"
#include "platform/wayland/DataControlClipboard.h"
#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeystrokes.h"
#include "platform/wayland/WaylandWindows.h"

namespace textmantle {
namespace {

constexpr char kNoDataControl[] =
    "This compositor offers no clipboard access for background programs (data-control): run "
    "the program under XWayland with --platform x11";
constexpr char kNoVirtualKeyboard[] =
    "This compositor offers no virtual keyboard to background programs "
    "(virtual-keyboard-unstable-v1), so the program cannot send Ctrl+C and Ctrl+V: run it "
    "under XWayland with --platform x11";
constexpr char kNoSeat[] = "This compositor has no seat: there is no keyboard or clipboard";

// A compositor without data-control: the clipboard is empty and takes nothing.
class NoClipboard final : public SystemClipboard {
 public:
  const QMimeData* Content() override { return nullptr; }
  void Publish(std::unique_ptr<QMimeData>) override {}
  void SetChangeHandler(std::function<void()>) override {}
};

// A compositor without the virtual keyboard: keys go nowhere.
class NoKeystrokes final : public KeystrokeSender {
 public:
  void Send(std::uint8_t, bool) override {}
};

// The user's layouts as the compositor's keyboard configuration names them to programs it
// starts (XKB_DEFAULT_LAYOUT, as sway, Hyprland and others read it); US English without it.
class EnvironmentLayouts final : public KeyboardLayoutSource {
 public:
  EnvironmentLayouts() {
    const char* layouts = std::getenv("XKB_DEFAULT_LAYOUT");
    std::string rest = layouts != nullptr ? layouts : "";
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos;) {
      names_.push_back(rest.substr(0, comma));
      rest.erase(0, comma + 1);
    }
    names_.push_back(rest.empty() ? "us" : rest);
  }
  std::string ActiveLayoutName() const override { return names_.front(); }
  std::vector<std::string> LayoutNames() const override { return names_; }

 private:
  std::vector<std::string> names_;
};

std::string DataControlName(DataControlProtocol protocol) {
  return protocol == DataControlProtocol::kExt ? "data-control (ext-data-control-v1)"
                                               : "data-control (wlr-data-control-unstable-v1)";
}

SessionMechanisms Describe(const WaylandConnection& connection) {
  SessionMechanisms found;
  found.session = "Wayland (" + connection.Name() + ")";
  const bool seat = connection.Seat() != nullptr;
  if (!seat) found.problems.push_back(kNoSeat);
  if (connection.DataControl() == DataControlProtocol::kNone) {
    found.problems.push_back(kNoDataControl);
  } else if (seat) {
    found.clipboard = DataControlName(connection.DataControl());
  }
  if (connection.VirtualKeyboardManager() == nullptr) {
    found.problems.push_back(kNoVirtualKeyboard);
  } else if (seat) {
    found.keystrokes = "the virtual keyboard (zwp_virtual_keyboard_v1)";
  }
  return found;
}

std::unique_ptr<SystemClipboard> MakeClipboard(WaylandConnection& connection,
                                               std::function<void()> ownContentGone) {
  if (connection.Seat() == nullptr || connection.DataControlManager() == nullptr) {
    return std::make_unique<NoClipboard>();
  }
  return std::make_unique<DataControlClipboard>(connection, std::move(ownContentGone));
}

std::unique_ptr<ForeignToplevels> MakeToplevels(WaylandConnection& connection) {
  if (connection.ToplevelManager().name == 0) return nullptr;
  return std::make_unique<ForeignToplevels>(connection);
}

std::unique_ptr<KeystrokeSender> MakeKeystrokes(WaylandConnection& connection) {
  if (connection.Seat() == nullptr || connection.VirtualKeyboardManager() == nullptr) {
    return std::make_unique<NoKeystrokes>();
  }
  return std::make_unique<WaylandKeystrokes>(connection);
}

class WaylandPlatform final : public Platform {
 public:
  explicit WaylandPlatform(std::function<void()> ownContentGone)
      : systemClipboard_(MakeClipboard(connection_, std::move(ownContentGone))),
        keystrokes_(MakeKeystrokes(connection_)),
        toplevels_(MakeToplevels(connection_)),
        windows_(hidden_, toplevels_.get()),
        clipboard_(*systemClipboard_, windows_, [this]() -> const CodePage& { return codePage_; }),
        names_(layouts_, [this]() -> const CodePage& { return codePage_; }),
        keyboard_(*keystrokes_, names_),
        processes_([this] { return RequestActivationToken(connection_); }),
        loop_(hidden_) {
    connection_.DispatchFromQt();
  }

  WindowService& Windows() override { return windows_; }
  ClipboardService& Clipboard() override { return clipboard_; }
  KeyboardService& Keyboard() override { return keyboard_; }
  HotKeyService& HotKeys() override { return hotKeys_; }
  ProcessService& Processes() override { return processes_; }
  EventLoop& Loop() override { return loop_; }
  const CodePage& LegacyCodePage() override { return codePage_; }
  void SetLegacyCodePage(unsigned number) override { codePage_ = CodePage(number); }

 private:
  CodePage codePage_;
  WaylandConnection connection_;
  std::unique_ptr<SystemClipboard> systemClipboard_;
  std::unique_ptr<KeystrokeSender> keystrokes_;
  std::unique_ptr<ForeignToplevels> toplevels_;
  HiddenWindows hidden_;
  WaylandWindowService windows_;
  MimeClipboardService clipboard_;
  EnvironmentLayouts layouts_;
  LayoutKeyNames names_;
  LayoutKeyboard keyboard_;
  CommandHotKeys hotKeys_;
  DesktopProcessService processes_;
  QtEventLoop loop_;
};

}  // namespace

std::unique_ptr<Platform> CreateWaylandPlatform(std::function<void()> ownContentGone) {
  return std::make_unique<WaylandPlatform>(std::move(ownContentGone));
}

bool WaylandCompositorReachable() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

SessionMechanisms DescribeWaylandSession() {
  try {
    const WaylandConnection connection;
    return Describe(connection);
  } catch (const std::exception& error) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    SessionMechanisms found;
    found.session = std::string("Wayland (") + (name != nullptr ? name : "") + ")";
    found.problems.push_back(error.what() + std::string(": start the program in a Wayland "
                                                        "session, or with --platform x11"));
    return found;
  }
}

}  // namespace textmantle
