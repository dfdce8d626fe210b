#pragma once

// Helpers of the simulated desktop's tests: a window that records what it receives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace textmantle::sim::testing {

struct Received {
  WindowHandle window;
  Message message;
  std::uint32_t time;  // the desktop's clock when it arrived
};

// Records every message; answers with what onMessage returns (0 by default).
class Recorder {
 public:
  explicit Recorder(SimDesktop& desktop) : desktop_(desktop) {}

  WindowProcedure Procedure() {
    return [this](WindowHandle window, const Message& message) -> std::intptr_t {
      received.push_back({window, message, desktop_.Now()});
      return onMessage ? onMessage(window, message) : 0;
    };
  }

  std::vector<MessageId> Ids() const {
    std::vector<MessageId> ids;
    for (const auto& item : received) ids.push_back(item.message.id);
    return ids;
  }

  int Count(MessageId id) const {
    int count = 0;
    for (const auto& item : received) count += item.message.id == id ? 1 : 0;
    return count;
  }

  std::vector<Received> received;
  std::function<std::intptr_t(WindowHandle, const Message&)> onMessage;

 private:
  SimDesktop& desktop_;
};

inline std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline std::vector<std::uint8_t> Utf16Le(std::u16string_view text) {
  std::vector<std::uint8_t> block;
  for (char16_t unit : text) {
    block.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    block.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return block;
}

}  // namespace textmantle::sim::testing
