/*
 * Opens the backend's socket to the compositor, binds the globals it needs and feeds events to
 * their listeners. The constructor asks for the registry and waits one round trip, during which
 * Global stores each interface it knows in a member. Until DispatchFromQt is called, events are
 * handled only inside round trips; afterwards a socket notifier runs HandleReadable from Qt's
 * loop. Requests collect in libwayland's buffer until something flushes them.
 */
#include "platform/wayland/WaylandConnection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "ext-data-control-v1-client.h"
#include "virtual-keyboard-unstable-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client.h"
#include "xdg-activation-v1-client.h"

namespace textmantle {
namespace {

// The newest versions the backend speaks.
constexpr std::uint32_t kSeatVersion = 1;
constexpr std::uint32_t kWlrDataControlVersion = 2;

bool Is(const char* interface, const wl_interface& known) {
  return std::strcmp(interface, known.name) == 0;
}

// The order must be that of the events in wl_registry_listener: global, then global_remove.
// libwayland calls them as plain functions, so they are static and get the object through the data
// pointer.
constexpr wl_registry_listener kRegistryListener = {
    &WaylandConnection::Global,
    &WaylandConnection::GlobalRemove,
};

}  // namespace

WaylandConnection::WaylandConnection() : display_(wl_display_connect(nullptr)) {
  if (display_ == nullptr) throw std::runtime_error("no Wayland compositor can be reached");
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // Serves only as the name to show. An unset or empty variable gives wayland-0, libwayland's
  // default socket.
  name_ = name != nullptr && *name != '\0' ? name : "wayland-0";
  registry_ = wl_display_get_registry(display_);
  // The registry keeps this address for as long as it lives, so the object must stay where it is;
  // copying is deleted.
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The compositor announces its globals before it answers the round trip, so Seat() and the
  // managers are settled when the constructor returns.
  Roundtrip();
}

WaylandConnection::~WaylandConnection() {
  // Qt must stop watching the descriptor before the disconnect below closes it.
  notifier_.reset();
  if (activation_ != nullptr) xdg_activation_v1_destroy(activation_);
  if (virtualKeyboards_ != nullptr) {
    // Frees the client's proxy alone; the protocol has no destroy request for this manager.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(virtualKeyboards_));
  }
  if (dataControlManager_ != nullptr) {
    // The destroy request has opcode 2 in both data-control protocols.
    if (dataControl_ == DataControlProtocol::kExt) {
      ext_data_control_manager_v1_destroy(
          reinterpret_cast<ext_data_control_manager_v1*>(dataControlManager_));
    } else {
      zwlr_data_control_manager_v1_destroy(
          reinterpret_cast<zwlr_data_control_manager_v1*>(dataControlManager_));
    }
  }
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  wl_registry_destroy(registry_);
  // A compositor drops the requests still unread when a client hangs up: the last ones (a
  // cleared clipboard before a command-line tool ends) must have been handled first.
  wl_display_roundtrip(display_);
  wl_display_disconnect(display_);
}

void WaylandConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                               const char* interface, std::uint32_t version) {
  auto& self = *static_cast<WaylandConnection*>(data);
  const auto bind = [&](const wl_interface& known, std::uint32_t newest) {
    // Binding above the advertised version is a protocol error, and above the known one brings
    // events nobody handles. With wlr data-control, an offer of 1 binds 1 and an offer of 3 binds
    // 2.
    return wl_registry_bind(registry, name, &known, std::min(version, newest));
  };
  if (Is(interface, wl_seat_interface) && self.seat_ == nullptr) {
    self.seat_ = static_cast<wl_seat*>(bind(wl_seat_interface, kSeatVersion));
  } else if (Is(interface, ext_data_control_manager_v1_interface)) {
    // The standard protocol goes before the wlr one, whichever the compositor lists first.
    if (self.dataControlManager_ != nullptr) {
      // Reached when wlr was listed first. In the other order the wlr branch below is skipped,
      // because dataControl_ is already kExt.
      wl_proxy_destroy(self.dataControlManager_);
    }
    self.dataControlManager_ =
        static_cast<wl_proxy*>(bind(ext_data_control_manager_v1_interface, 1));
    self.dataControl_ = DataControlProtocol::kExt;
    self.dataControlVersion_ = 1;
  } else if (Is(interface, zwlr_data_control_manager_v1_interface) &&
             self.dataControl_ != DataControlProtocol::kExt) {
    self.dataControlManager_ = static_cast<wl_proxy*>(
        bind(zwlr_data_control_manager_v1_interface, kWlrDataControlVersion));
    self.dataControl_ = DataControlProtocol::kWlr;
    self.dataControlVersion_ = std::min(version, kWlrDataControlVersion);
  } else if (Is(interface, zwp_virtual_keyboard_manager_v1_interface)) {
    self.virtualKeyboards_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
        bind(zwp_virtual_keyboard_manager_v1_interface, 1));
  } else if (Is(interface, zwlr_foreign_toplevel_manager_v1_interface)) {
    // Only noted here: binding starts the stream of window events, so the listener binds it itself
    // through Registry().
    self.toplevels_ = {name, version};
  } else if (Is(interface, xdg_activation_v1_interface)) {
    self.activation_ = static_cast<xdg_activation_v1*>(bind(xdg_activation_v1_interface, 1));
  }
}

void WaylandConnection::GlobalRemove(void*, wl_registry*, std::uint32_t) {
  // A seat or manager that goes makes its objects inert; nothing to do here.
}

void WaylandConnection::DispatchFromQt() {
  // Qt watches the descriptor but does not own it; wl_display_disconnect closes it.
  notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { HandleReadable(); });
  Flush();
}

void WaylandConnection::HandleReadable() {
  // The reading protocol of libwayland: whoever prepares reads, the rest is dispatched.
  while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
  pollfd readable{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&readable, 1, 0) > 0) {
    // A successful prepare must be ended by exactly one read or cancel. The poll does not wait,
    // since a round trip may have taken the data already.
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  // Reading only queues the events; the listeners run here, and the flush sends what they
  // requested.
  wl_display_dispatch_pending(display_);
  Flush();
}

void WaylandConnection::Flush() {
  wl_display_flush(display_);
}

void WaylandConnection::Roundtrip() {
  // A negative result means the connection is lost for good. The destructor calls libwayland
  // directly instead, as it must not throw.
  if (wl_display_roundtrip(display_) < 0) {
    throw std::runtime_error("the Wayland compositor closed the connection");
  }
}

}  // namespace textmantle
