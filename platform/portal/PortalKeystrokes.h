#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "platform/linux/LayoutKeyboard.h"
#include "platform/linux/ShortcutKeys.h"
#include "platform/portal/RemoteDesktopSession.h"

namespace textmantle {

// Key events through the RemoteDesktop portal's keyboard, as keysyms, so that they mean the
// same whatever layout the user types with. The first key of a sequence starts the session
// when none runs; while it does not, the sequence's keys go nowhere and onProblem says why.
class PortalKeystrokes final : public KeystrokeSender {
 public:
  // The first key of a sequence waits for shortcutKeys to be up.
  PortalKeystrokes(RemoteDesktopSession& session, ShortcutKeys& shortcutKeys);
  // Releases the keys still down.
  ~PortalKeystrokes() override;
  PortalKeystrokes(const PortalKeystrokes&) = delete;
  PortalKeystrokes& operator=(const PortalKeystrokes&) = delete;

  void Send(std::uint8_t virtualKey, bool release) override;

  std::function<void(const std::string& problem)> onProblem;

 private:
  void Notify(std::uint8_t virtualKey, bool down);

  RemoteDesktopSession& session_;
  ShortcutKeys& shortcutKeys_;
  // The keys the caller holds down, sent or not: a sequence starts when none is.
  std::set<std::uint8_t> held_;
  std::set<std::uint8_t> sent_;
};

}  // namespace textmantle
