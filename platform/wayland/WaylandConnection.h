#pragma once

#include <QSocketNotifier>
#include <cstdint>
#include <memory>
#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_proxy;
struct xdg_activation_v1;
struct zwp_virtual_keyboard_manager_v1;

namespace textmantle {

// Which clipboard protocol the compositor offers; both are the same on the wire.
enum class DataControlProtocol { kNone, kExt, kWlr };

// The backend's own connection to the compositor, and the globals it binds: the first seat
// and the protocols a program without windows of its own needs.
class WaylandConnection {
 public:
  // Connects to the compositor of WAYLAND_DISPLAY and learns its globals; throws
  // std::runtime_error when there is none.
  WaylandConnection();
  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  // From now on, events are handled from Qt's event loop (needs a QCoreApplication).
  void DispatchFromQt();
  // Sends the requests made so far.
  void Flush();
  // Waits until the compositor has handled every request made so far, handling events.
  void Roundtrip();

  wl_display* Display() const { return display_; }
  const std::string& Name() const { return name_; }
  wl_seat* Seat() const { return seat_; }

  DataControlProtocol DataControl() const { return dataControl_; }
  // The data-control manager (ext or wlr); nullptr when the compositor has none.
  wl_proxy* DataControlManager() const { return dataControlManager_; }
  std::uint32_t DataControlVersion() const { return dataControlVersion_; }
  zwp_virtual_keyboard_manager_v1* VirtualKeyboardManager() const { return virtualKeyboards_; }
  // The global that tells of other clients' windows (foreign-toplevel management), bound by
  // whoever listens to it; name 0 when the compositor has none.
  struct RegistryGlobal {
    std::uint32_t name = 0;
    std::uint32_t version = 0;
  };
  const RegistryGlobal& ToplevelManager() const { return toplevels_; }
  wl_registry* Registry() const { return registry_; }
  // Gives the programs the program starts the right to take the focus; nullptr when none.
  xdg_activation_v1* Activation() const { return activation_; }

  // The registry's events.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version);
  static void GlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

 private:
  void HandleReadable();

  wl_display* display_ = nullptr;
  std::string name_;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  DataControlProtocol dataControl_ = DataControlProtocol::kNone;
  wl_proxy* dataControlManager_ = nullptr;
  std::uint32_t dataControlVersion_ = 0;
  zwp_virtual_keyboard_manager_v1* virtualKeyboards_ = nullptr;
  RegistryGlobal toplevels_;
  xdg_activation_v1* activation_ = nullptr;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace textmantle
