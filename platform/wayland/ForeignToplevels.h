#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemTypes.h"
#include "platform/wayland/WaylandConnection.h"

struct zwlr_foreign_toplevel_manager_v1;
struct zwlr_foreign_toplevel_handle_v1;

namespace textmantle {

// The other clients' windows as the compositor tells of them through foreign-toplevel
// management (the wlroots compositors): each gets a window handle of the program's own, and
// the activated one is the window the user works in. Known once the compositor has described
// it; gone when it closes. Each names its application (app_id).
class ForeignToplevels {
 public:
  // Binds the connection's foreign-toplevel manager, which must be there.
  explicit ForeignToplevels(WaylandConnection& connection);
  ~ForeignToplevels();
  ForeignToplevels(const ForeignToplevels&) = delete;
  ForeignToplevels& operator=(const ForeignToplevels&) = delete;

  // Newest first.
  std::vector<WindowHandle> Windows() const;
  // kNoWindow when none is activated.
  WindowHandle Activated() const;
  bool Contains(WindowHandle window) const;
  // The application id the window's client gave it (for most, the name of its desktop file);
  // empty for a window not known or a client that gave none.
  std::string AppId(WindowHandle window) const;
  // Asks the compositor to give the window the seat's focus; false for a window not known.
  bool Activate(WindowHandle window);

  // Another client's window, as the compositor last described it.
  struct Toplevel;

 private:
  static void Added(void* data, zwlr_foreign_toplevel_manager_v1* manager,
                    zwlr_foreign_toplevel_handle_v1* proxy);
  static void Finished(void* data, zwlr_foreign_toplevel_manager_v1* manager);
  void Closed(WindowHandle window);

  WaylandConnection& connection_;
  zwlr_foreign_toplevel_manager_v1* manager_;
  std::map<WindowHandle, std::unique_ptr<Toplevel>> toplevels_;
  WindowHandle next_ = 1;
};

}  // namespace textmantle
