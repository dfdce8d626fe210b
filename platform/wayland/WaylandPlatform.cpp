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
#include "platform/linux/ShortcutKeys.h"
#include "platform/portal/PortalClipboard.h"
#include "platform/portal/PortalKeystrokes.h"
#include "platform/portal/PortalOffer.h"
#include "platform/portal/PortalTrial.h"
#include "platform/portal/RemoteDesktopSession.h"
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
  // Readers must be ready for nullptr, which here stands for an empty clipboard.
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
  // Splits the list at its commas: "de,us" gives de and us, an unset or empty variable gives us. A
  // last name is added in any case, so names_ is never empty and front() is valid.
  EnvironmentLayouts() {
    const char* layouts = std::getenv("XKB_DEFAULT_LAYOUT");
    std::string rest = layouts != nullptr ? layouts : "";
    for (std::size_t comma; (comma = rest.find(',')) != std::string::npos;) {
      names_.push_back(rest.substr(0, comma));
      rest.erase(0, comma + 1);
    }
    names_.push_back(rest.empty() ? "us" : rest);
  }
  // The first name in the list; a later switch of layout is not followed.
  std::string ActiveLayoutName() const override { return names_.front(); }
  std::vector<std::string> LayoutNames() const override { return names_; }

 private:
  std::vector<std::string> names_;
};

// Anything but kExt is named as wlr, so call it only once HasDataControl holds.
std::string DataControlName(DataControlProtocol protocol) {
  return protocol == DataControlProtocol::kExt ? "data-control (ext-data-control-v1)"
                                               : "data-control (wlr-data-control-unstable-v1)";
}

// The compositor's own protocols come first; the portals stand in for what it lacks.
bool HasDataControl(const WaylandConnection& connection) {
  // The manager alone is not enough, as clipboard devices are made for a seat.
  return connection.Seat() != nullptr && connection.DataControlManager() != nullptr;
}

bool HasVirtualKeyboard(const WaylandConnection& connection) {
  return connection.Seat() != nullptr && connection.VirtualKeyboardManager() != nullptr;
}

// Also decides whether a RemoteDesktop session is made, so this test and its keystroke twin must
// stay the ones the Make functions use.
bool UsesPortalClipboard(const WaylandConnection& connection, const PortalOffer& portals) {
  return !HasDataControl(connection) && portals.HasClipboard();
}

bool UsesPortalKeystrokes(const WaylandConnection& connection, const PortalOffer& portals) {
  return !HasVirtualKeyboard(connection) && portals.HasKeyboard();
}

SessionMechanisms Describe(const WaylandConnection& connection, const PortalOffer& portals) {
  SessionMechanisms found;
  found.session = "Wayland (" + connection.Name() + ")";
  // The portals need no seat of the program's own.
  if (connection.Seat() == nullptr &&
      !(UsesPortalClipboard(connection, portals) && UsesPortalKeystrokes(connection, portals))) {
    // Without a seat neither protocol of the compositor can be used, so this is a problem unless
    // portals do both jobs. One portal alone still leaves it reported.
    found.problems.push_back(kNoSeat);
  }
  if (portals.HasGlobalShortcuts()) found.hotkeys = kPortalHotKeysName;
  if (HasDataControl(connection)) {
    found.clipboard = DataControlName(connection.DataControl());
  } else if (UsesPortalClipboard(connection, portals)) {
    found.clipboard = kPortalClipboardName;
  } else if (connection.DataControl() == DataControlProtocol::kNone) {
    // With a manager but no seat, this branch is not taken: the missing seat has been reported
    // above and is the real reason.
    found.problems.push_back(kNoDataControl);
  }
  if (HasVirtualKeyboard(connection)) {
    found.keystrokes = "the virtual keyboard (zwp_virtual_keyboard_v1)";
  } else if (UsesPortalKeystrokes(connection, portals)) {
    found.keystrokes = kPortalKeystrokesName;
  } else if (connection.VirtualKeyboardManager() == nullptr) {
    // As with the clipboard, named only when the manager itself is missing.
    found.problems.push_back(kNoVirtualKeyboard);
  }
  return found;
}

// Moves a portal mechanism that the desktop refused the program from its job to the refusals.
void Refuse(SessionMechanisms& found, std::string& mechanism, const std::string& reason) {
  // mechanism is a member of found and gives the message its name, so the message must be built
  // before the clearing.
  found.refusals.push_back(mechanism + ": " + reason);
  mechanism.clear();
}

void TryPortals(SessionMechanisms& found) {
  // The names serve as marks: a field that equals the portal's name means the portal has that job.
  if (found.hotkeys == kPortalHotKeysName) {
    const std::string refusal =
        PortalSessionRefusal("org.freedesktop.portal.GlobalShortcuts", false);
    if (!refusal.empty()) Refuse(found, found.hotkeys, refusal);
  }
  // Both answers are taken before Refuse clears any field.
  const bool keystrokes = found.keystrokes == kPortalKeystrokesName;
  const bool clipboard = found.clipboard == kPortalClipboardName;
  if (!keystrokes && !clipboard) return;
  // Both share one RemoteDesktop session; the clipboard is requested in it.
  const std::string refusal =
      PortalSessionRefusal("org.freedesktop.portal.RemoteDesktop", clipboard);
  if (refusal.empty()) return;
  if (keystrokes) Refuse(found, found.keystrokes, refusal);
  if (clipboard) Refuse(found, found.clipboard, refusal);
}

// The RemoteDesktop session that the portals' keystrokes and clipboard share; nullptr when
// neither is used.
std::unique_ptr<RemoteDesktopSession> MakeRemoteDesktop(const WaylandConnection& connection,
                                                        const PortalOffer& portals) {
  // The result is non-null exactly when MakeClipboard or MakeKeystrokes will dereference it. A
  // change to one condition must be made in all three.
  if (!UsesPortalKeystrokes(connection, portals) && !UsesPortalClipboard(connection, portals)) {
    return nullptr;
  }
  // The clipboard is asked for only when it is needed: with portal keystrokes alone the first
  // argument is false.
  return std::make_unique<RemoteDesktopSession>(UsesPortalClipboard(connection, portals),
                                                RestoreTokenFile());
}

std::unique_ptr<ForeignToplevels> MakeToplevels(WaylandConnection& connection) {
  // Zero is the default of a global that was not announced. The window service takes the nullptr
  // as no view of other windows.
  if (connection.ToplevelManager().name == 0) return nullptr;
  return std::make_unique<ForeignToplevels>(connection);
}

// ownContentGone goes to the data-control clipboard alone; the other two kinds do not take it.
std::unique_ptr<SystemClipboard> MakeClipboard(WaylandConnection& connection,
                                               const PortalOffer& portals,
                                               RemoteDesktopSession* remoteDesktop,
                                               std::function<void()> ownContentGone) {
  if (HasDataControl(connection)) {
    return std::make_unique<DataControlClipboard>(connection, std::move(ownContentGone));
  }
  if (UsesPortalClipboard(connection, portals)) {
    // UsesPortalClipboard holds here, so MakeRemoteDesktop has made the session.
    return std::make_unique<PortalClipboard>(*remoteDesktop);
  }
  return std::make_unique<NoClipboard>();
}

// Both real senders wait for the shortcut's keys, but notice goes only to the portal's, which can
// be refused by the desktop.
std::unique_ptr<KeystrokeSender> MakeKeystrokes(
    WaylandConnection& connection, const PortalOffer& portals, RemoteDesktopSession* remoteDesktop,
    ShortcutKeys& shortcutKeys, const std::function<void(const std::string&)>& notice) {
  if (HasVirtualKeyboard(connection)) {
    return std::make_unique<WaylandKeystrokes>(connection, shortcutKeys);
  }
  if (UsesPortalKeystrokes(connection, portals)) {
    auto keystrokes = std::make_unique<PortalKeystrokes>(*remoteDesktop, shortcutKeys);
    keystrokes->onProblem = notice;
    return keystrokes;
  }
  return std::make_unique<NoKeystrokes>();
}

class WaylandPlatform final : public Platform {
 public:
  // Members are initialized in the order of their declaration, whatever the order here. The
  // portals are looked for only if the compositor lacks one of the two protocols. notice is passed
  // on without being moved, because the body still needs it.
  WaylandPlatform(std::function<void(const std::string&)> notice,
                  std::function<void()> ownContentGone, ShortcutKeys* shortcutKeys)
      : shortcutKeys_(shortcutKeys != nullptr ? *shortcutKeys : keysAlwaysUp_),
        portals_(HasDataControl(connection_) && HasVirtualKeyboard(connection_) ? PortalOffer{}
                                                                                : FindPortals()),
        remoteDesktop_(MakeRemoteDesktop(connection_, portals_)),
        systemClipboard_(
            MakeClipboard(connection_, portals_, remoteDesktop_.get(), std::move(ownContentGone))),
        keystrokes_(
            MakeKeystrokes(connection_, portals_, remoteDesktop_.get(), shortcutKeys_, notice)),
        toplevels_(MakeToplevels(connection_)),
        windows_(hidden_, toplevels_.get()),
        clipboard_(*systemClipboard_, windows_, [this]() -> const CodePage& { return codePage_; }),
        names_(layouts_, [this]() -> const CodePage& { return codePage_; }),
        keyboard_(*keystrokes_, names_),
        processes_([this] { return RequestActivationToken(connection_); }),
        loop_(hidden_) {
    // Comes after the members have been made: it sends their pending requests and lets Qt's loop
    // deliver the answers.
    connection_.DispatchFromQt();
    // There is no session when no portal is used, and calling an empty std::function would throw.
    if (remoteDesktop_ && notice) {
      // The handler keeps its own copy of notice, as the parameter ends with the constructor.
      remoteDesktop_->onClosed = [notice](const QString& problem) {
        notice(problem.toStdString());
      };
    }
  }

  WindowService& Windows() override { return windows_; }
  ClipboardService& Clipboard() override { return clipboard_; }
  KeyboardService& Keyboard() override { return keyboard_; }
  HotKeyService& HotKeys() override { return hotKeys_; }
  ProcessService& Processes() override { return processes_; }
  EventLoop& Loop() override { return loop_; }
  const CodePage& LegacyCodePage() override { return codePage_; }
  // Assigned in place: clipboard_ and names_ ask for codePage_ through a function that returns a
  // reference, so their next call sees the new page.
  void SetLegacyCodePage(unsigned number) override { codePage_ = CodePage(number); }

 private:
  // Comes first so that it outlives the services whose functions refer to it.
  CodePage codePage_;
  // Never pressed: stands for the keys where nobody tells of them.
  ShortcutKeys keysAlwaysUp_;
  // Refers to the caller's keys, which must then outlive the platform, or to keysAlwaysUp_, which
  // is therefore declared before it.
  ShortcutKeys& shortcutKeys_;
  // Must stay above everything made from it. Teardown runs upwards, and the virtual keyboard still
  // sends its key releases through the connection when it is destroyed.
  WaylandConnection connection_;
  PortalOffer portals_;
  // Above the clipboard and the keystrokes, which are made from a reference to this session and so
  // must go before it.
  std::unique_ptr<RemoteDesktopSession> remoteDesktop_;
  std::unique_ptr<SystemClipboard> systemClipboard_;
  std::unique_ptr<KeystrokeSender> keystrokes_;
  std::unique_ptr<ForeignToplevels> toplevels_;
  // Shared by the window service and the event loop, both declared below it.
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

std::unique_ptr<Platform> CreateWaylandPlatform(std::function<void(const std::string&)> notice,
                                                std::function<void()> ownContentGone,
                                                ShortcutKeys* shortcutKeys) {
  return std::make_unique<WaylandPlatform>(std::move(notice), std::move(ownContentGone),
                                           shortcutKeys);
}

// Opens a bare connection and closes it at once; no globals are read and nothing is thrown.
bool WaylandCompositorReachable() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

bool WaylandOffersDataControl() {
  try {
    // Needs the full connection, since the globals are known only after its round trip. No events
    // are handed to Qt, so no application object is needed.
    const WaylandConnection connection;
    return HasDataControl(connection);
  } catch (const std::exception&) {
    // No compositor, or one that hangs up during the round trip, counts as no data-control.
    return false;
  }
}

SessionMechanisms DescribeWaylandSession(bool tryPortals) {
  try {
    const WaylandConnection connection;
    // The portals are asked for even when the compositor has both protocols, unlike in the
    // platform's constructor, because the shortcuts portal is reported too.
    SessionMechanisms found = Describe(connection, FindPortals());
    // Without the trial, found says what is offered, not what the desktop will grant.
    if (tryPortals) TryPortals(found);
    return found;
  } catch (const std::exception& error) {
    // The connection that would have given the name was never completed, so the variable is read
    // directly; unset, it leaves the brackets empty.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    SessionMechanisms found;
    found.session = std::string("Wayland (") + (name != nullptr ? name : "") + ")";
    // The failure becomes an entry in the report, so a caller can show it like any other problem.
    found.problems.push_back(error.what() + std::string(": start the program in a Wayland "
                                                        "session, or with --platform x11"));
    return found;
  }
}

}  // namespace textmantle
