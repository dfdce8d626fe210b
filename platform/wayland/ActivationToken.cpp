#include "platform/wayland/ActivationToken.h"

#include <wayland-client.h>

#include "xdg-activation-v1-client.h"

namespace textmantle {

std::string RequestActivationToken(WaylandConnection& connection) {
  if (connection.Activation() == nullptr) return {};
  std::string token;
  static constexpr xdg_activation_token_v1_listener kListener = {
      [](void* data, xdg_activation_token_v1*, const char* exported) {
        *static_cast<std::string*>(data) = exported;
      }};
  xdg_activation_token_v1* request =
      xdg_activation_v1_get_activation_token(connection.Activation());
  xdg_activation_token_v1_add_listener(request, &kListener, &token);
  // The program has no input event of its own to name (its hotkeys come as commands), so the
  // token carries no serial: a compositor that wants one may mark the window urgent instead.
  xdg_activation_token_v1_commit(request);
  connection.Roundtrip();
  xdg_activation_token_v1_destroy(request);
  return token;
}

}  // namespace textmantle
