/*
 * Keeps a table of other clients' windows, fed by the compositor's events. Each announced window
 * gets a handle and a listener; its details are collected as pending values and take effect
 * together when the compositor sends done. The queries read only this table and pass over windows
 * not yet described, so they are as fresh as the last dispatch of the connection. Activation goes
 * the other way, as a request on the window's proxy, and its effect comes back as a later state
 * event.
 */
#include "platform/wayland/ForeignToplevels.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace textmantle {
namespace {

// Version 3 adds only the parent event, which the program does not need.
constexpr std::uint32_t kManagerVersion = 3;

// The array's size is in bytes: 8 bytes are two 32-bit states. An empty array means that the
// window is not activated.
bool ActivatedIn(const wl_array* states) {
  const auto* state = static_cast<const std::uint32_t*>(states->data);
  const std::size_t count = states->size / sizeof(std::uint32_t);
  return std::find(state, state + count, ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) !=
         state + count;
}

}  // namespace

// Serves as the listener data of its proxy, so it must not move in memory. It owns the proxy, and
// erasing it from the table is what ends the listening.
struct ForeignToplevels::Toplevel {
  ForeignToplevels* owner;
  WindowHandle handle;
  zwlr_foreign_toplevel_handle_v1* proxy;
  // The state and the app id apply when the compositor says it is done describing it.
  bool pendingActivated = false;
  bool activated = false;
  std::string pendingAppId{};
  std::string appId{};
  bool described = false;

  ~Toplevel() { zwlr_foreign_toplevel_handle_v1_destroy(proxy); }

  static void State(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    static_cast<Toplevel*>(data)->pendingActivated = ActivatedIn(states);
  }
  static void AppIdChanged(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->pendingAppId = appId;
  }
  static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto& self = *static_cast<Toplevel*>(data);
    // The pending values are copied and not cleared. If a later round brings only a state event,
    // done applies the new state and the app id stays as it was.
    self.activated = self.pendingActivated;
    self.appId = self.pendingAppId;
    self.described = true;
  }
  static void Closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto& self = *static_cast<Toplevel*>(data);
    // This erases the table entry and so destroys self; nothing may touch the object after this
    // call.
    self.owner->Closed(self.handle);
  }
};

// Binds the lower of the two versions, since neither side may be asked for more than it knows: a
// compositor with version 2 is bound at 2, one with version 4 at 3.
ForeignToplevels::ForeignToplevels(WaylandConnection& connection)
    : connection_(connection),
      manager_(static_cast<zwlr_foreign_toplevel_manager_v1*>(
          wl_registry_bind(connection.Registry(), connection.ToplevelManager().name,
                           &zwlr_foreign_toplevel_manager_v1_interface,
                           std::min(connection.ToplevelManager().version, kManagerVersion)))) {
  // Attached before the roundtrip below, so that the first windows reach Added.
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kListener = {&Added, &Finished};
  zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kListener, this);
  // The windows already open arrive at once.
  connection_.Roundtrip();
}

ForeignToplevels::~ForeignToplevels() {
  // The toplevels go first, while the connection and the manager are still there; each destroys
  // its own proxy.
  toplevels_.clear();
  if (manager_ != nullptr) {
    // The finished event that answers the stop would find this object gone: the proxy goes
    // with it, and the event with the proxy.
    zwlr_foreign_toplevel_manager_v1_stop(manager_);
    zwlr_foreign_toplevel_manager_v1_destroy(manager_);
  }
  connection_.Flush();
}

void ForeignToplevels::Added(void* data, zwlr_foreign_toplevel_manager_v1*,
                             zwlr_foreign_toplevel_handle_v1* proxy) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  // Handles count up in the order of announcement and are not reused, so the order of the map is
  // also the order of age.
  const WindowHandle handle = self.next_++;
  // Not moved or copied: the proxy is the toplevel's to destroy.
  std::unique_ptr<Toplevel> toplevel(new Toplevel{&self, handle, proxy});
  // Events the program ignores still need an empty function, because libwayland aborts when an
  // event meets a null listener entry.
  static constexpr zwlr_foreign_toplevel_handle_v1_listener kListener = {
      .title = [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},
      .app_id = &Toplevel::AppIdChanged,
      .output_enter = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .output_leave = [](void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {},
      .state = &Toplevel::State,
      .done = &Toplevel::Done,
      .closed = &Toplevel::Closed,
      .parent = [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},
  };
  // The pointer stays good after the move below: only the unique_ptr moves, not the object it
  // points to.
  zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kListener, toplevel.get());
  self.toplevels_.emplace(handle, std::move(toplevel));
}

void ForeignToplevels::Finished(void* data, zwlr_foreign_toplevel_manager_v1*) {
  auto& self = *static_cast<ForeignToplevels*>(data);
  zwlr_foreign_toplevel_manager_v1_destroy(self.manager_);
  // Keeps the destructor from stopping or destroying the manager again. Windows already in the
  // table stay until their own closed events.
  self.manager_ = nullptr;
}

void ForeignToplevels::Closed(WindowHandle window) {
  toplevels_.erase(window);
}

std::vector<WindowHandle> ForeignToplevels::Windows() const {
  std::vector<WindowHandle> windows;
  // Walked backwards, because the highest handle is the newest window: handles 1, 2, 3 come out as
  // 3, 2, 1.
  for (auto it = toplevels_.rbegin(); it != toplevels_.rend(); ++it) {
    // A window between its announcement and its first done is left out, as its details may be
    // incomplete.
    if (it->second->described) windows.push_back(it->first);
  }
  return windows;
}

// Looks from the oldest window on, so if several are marked activated, the one with the lowest
// handle is returned.
WindowHandle ForeignToplevels::Activated() const {
  for (const auto& [handle, toplevel] : toplevels_) {
    if (toplevel->described && toplevel->activated) return handle;
  }
  return kNoWindow;
}

bool ForeignToplevels::Contains(WindowHandle window) const {
  const auto found = toplevels_.find(window);
  return found != toplevels_.end() && found->second->described;
}

std::string ForeignToplevels::AppId(WindowHandle window) const {
  const auto found = toplevels_.find(window);
  return found != toplevels_.end() && found->second->described ? found->second->appId
                                                               : std::string();
}

// Needs a seat and a window in the table, described or not. True means that the request was sent;
// whether the focus moves is up to the compositor, and Activated() shows it only after later
// events.
bool ForeignToplevels::Activate(WindowHandle window) {
  const auto found = toplevels_.find(window);
  if (found == toplevels_.end() || connection_.Seat() == nullptr) return false;
  zwlr_foreign_toplevel_handle_v1_activate(found->second->proxy, connection_.Seat());
  connection_.Flush();
  return true;
}

}  // namespace textmantle
