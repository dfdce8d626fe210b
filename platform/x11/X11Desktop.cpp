#include "platform/x11/X11Desktop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/x11/XcbQueries.h"

namespace textmantle {
namespace {

// How long an activation may take the window manager before it counts as refused.
constexpr auto kActivationWait = std::chrono::milliseconds(200);
constexpr auto kActivationPoll = std::chrono::milliseconds(5);
// The source indication of a _NET_ACTIVE_WINDOW request from a pager: the window manager
// obeys it without applying its focus-stealing prevention.
constexpr std::uint32_t kSourcePager = 2;

}  // namespace

X11Desktop::X11Desktop(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection),
      root_(root),
      supportingWmCheck_(xcb::InternAtom(connection, "_NET_SUPPORTING_WM_CHECK")),
      supported_(xcb::InternAtom(connection, "_NET_SUPPORTED")),
      activeWindow_(xcb::InternAtom(connection, "_NET_ACTIVE_WINDOW")),
      clientListStacking_(xcb::InternAtom(connection, "_NET_CLIENT_LIST_STACKING")),
      clientList_(xcb::InternAtom(connection, "_NET_CLIENT_LIST")),
      wmPid_(xcb::InternAtom(connection, "_NET_WM_PID")),
      wmState_(xcb::InternAtom(connection, "WM_STATE")) {}

bool X11Desktop::Supports(xcb_atom_t hint) {
  // A window manager that has quit leaves its properties on the root behind; its check window
  // goes with it.
  const auto check = xcb::ReadSingle32(connection_, root_, supportingWmCheck_, XCB_ATOM_WINDOW);
  if (!check) return false;
  if (xcb::ReadSingle32(connection_, *check, supportingWmCheck_, XCB_ATOM_WINDOW) != check) {
    return false;
  }
  const auto hints = xcb::ReadProperty32(connection_, root_, supported_, XCB_ATOM_ATOM);
  return hints && std::find(hints->begin(), hints->end(), hint) != hints->end();
}

xcb_window_t X11Desktop::ActiveWindow() {
  if (!Supports(activeWindow_)) return FocusedClient();
  return xcb::ReadSingle32(connection_, root_, activeWindow_, XCB_ATOM_WINDOW)
      .value_or(XCB_WINDOW_NONE);
}

xcb_window_t X11Desktop::FocusedClient() {
  xcb_window_t window = xcb::InputFocus(connection_);
  while (window != XCB_WINDOW_NONE && window != root_) {
    if (xcb::HasProperty(connection_, window, wmState_)) return window;
    const auto parent = xcb::ParentOf(connection_, window);
    if (!parent) return XCB_WINDOW_NONE;
    if (*parent == root_) return ClientWindowOf(window);
    window = *parent;
  }
  return XCB_WINDOW_NONE;
}

xcb_window_t X11Desktop::ClientWindowOf(xcb_window_t topLevel) {
  return FindWindowWithState(topLevel).value_or(topLevel);
}

std::optional<xcb_window_t> X11Desktop::FindWindowWithState(xcb_window_t window) {
  if (xcb::HasProperty(connection_, window, wmState_)) return window;
  for (const xcb_window_t child : xcb::ChildrenOf(connection_, window)) {
    if (const auto found = FindWindowWithState(child)) return found;
  }
  return std::nullopt;
}

std::optional<xcb_window_t> X11Desktop::TopLevelOf(xcb_window_t window) {
  for (;;) {
    const auto parent = xcb::ParentOf(connection_, window);
    if (!parent || *parent == XCB_WINDOW_NONE) return std::nullopt;
    if (*parent == root_) return window;
    window = *parent;
  }
}

bool X11Desktop::Activate(xcb_window_t window) {
  if (window == root_ || !xcb::WindowExists(connection_, window)) return false;
  if (Supports(activeWindow_)) {
    RequestActivation(window);
  } else if (!RaiseAndFocus(window)) {
    return false;
  }
  // The window manager answers in its own time; the server is asked, not the event loop, so
  // that nothing of the program runs meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + kActivationWait;
  for (;;) {
    if (ActiveWindow() == window) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kActivationPoll);
  }
}

void X11Desktop::RequestActivation(xcb_window_t window) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = activeWindow_;
  event.data.data32[0] = kSourcePager;
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, root_,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection_);
}

bool X11Desktop::RaiseAndFocus(xcb_window_t window) {
  const auto topLevel = TopLevelOf(window);
  if (!topLevel) return false;
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(connection_, *topLevel, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  return xcb::Succeeded(
      connection_,
      xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME));
}

std::vector<xcb_window_t> X11Desktop::ClientWindows() {
  std::vector<xcb_window_t> windows;
  // Both lists run bottom to top (the stacking one) or oldest first (the other).
  for (const xcb_atom_t list : {clientListStacking_, clientList_}) {
    if (!Supports(list)) continue;
    if (auto clients = xcb::ReadProperty32(connection_, root_, list, XCB_ATOM_WINDOW)) {
      windows.assign(clients->rbegin(), clients->rend());
      return windows;
    }
  }
  const auto children = xcb::ChildrenOf(connection_, root_);
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if (xcb::IsViewableManaged(connection_, *child)) windows.push_back(ClientWindowOf(*child));
  }
  return windows;
}

std::uint32_t X11Desktop::WindowProcess(xcb_window_t window) {
  return xcb::ReadSingle32(connection_, window, wmPid_, XCB_ATOM_CARDINAL).value_or(0);
}

std::string X11Desktop::WindowClass(xcb_window_t window) {
  // WM_CLASS holds the instance name and the class name, each ending in a zero byte.
  const auto names = xcb::ReadProperty8(connection_, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
  if (!names) return {};
  const std::size_t instanceEnd = names->find('\0');
  if (instanceEnd == std::string::npos) return {};
  const std::string className = names->substr(instanceEnd + 1);
  return className.substr(0, className.find('\0'));
}

bool X11Desktop::WindowExists(xcb_window_t window) {
  return xcb::WindowExists(connection_, window);
}

}  // namespace textmantle
