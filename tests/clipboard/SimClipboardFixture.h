#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "clipboard/ProgramClipboard.h"
#include "platform/sim/SimDesktop.h"
#include "tests/sim/SimTestSupport.h"
#include "tests/support/Hex.h"

namespace textmantle::testing {

// Every format on the clipboard with its block, in the system's order.
using ClipboardContent = std::vector<std::pair<ClipboardFormat, std::optional<Bytes>>>;

// A simulated desktop, the program's clipboard objects on it, and another application that
// fills the clipboard or holds it open as the user's applications do.
class SimClipboardFixture : public ::testing::Test {
 protected:
  // Another application replaces the clipboard's content with these formats.
  void OtherPuts(const std::vector<std::pair<ClipboardFormat, Bytes>>& formats) {
    ClipboardService& service = other.Services().Clipboard();
    ASSERT_TRUE(service.OpenClipboard(OtherWindow()));
    service.EmptyClipboard();
    for (const auto& [format, block] : formats) service.SetClipboardData(format, block);
    service.CloseClipboard();
  }

  ClipboardFormat OtherRegisters(std::string_view name) {
    return other.Services().Clipboard().RegisterClipboardFormat(name);
  }

  // Another application opens the clipboard and keeps it open until ReleaseByOther.
  void HoldByOther() { ASSERT_TRUE(other.Services().Clipboard().OpenClipboard(OtherWindow())); }
  void ReleaseByOther() { other.Services().Clipboard().CloseClipboard(); }

  ClipboardContent Content() const {
    ClipboardContent content;
    for (const ClipboardFormat format : desktop.ClipboardFormats()) {
      content.emplace_back(format, desktop.ClipboardBlock(format));
    }
    return content;
  }

  sim::SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  sim::SimProcess& other = desktop.CreateProcess("other");
  SharedClipboard shared{program};
  ProgramClipboard clipboard{program, shared};

 private:
  WindowHandle OtherWindow() {
    if (otherWindow_ == kNoWindow) {
      WindowService& windows = other.Services().Windows();
      otherWindow_ =
          windows.CreateHiddenWindow([&windows](WindowHandle window, const Message& message) {
            return windows.DefWindowProc(window, message);
          });
    }
    return otherWindow_;
  }

  WindowHandle otherWindow_ = kNoWindow;
};

}  // namespace textmantle::testing
