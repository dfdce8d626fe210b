#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/x11/keyboard/X11Input.h"
#include "tests/x11input/X11TestDesktop.h"
#include "text/CodePage.h"

namespace textmantle::test {

// Keycodes of the server's evdev keymap (the same positions under every layout).
inline constexpr xcb_keycode_t kKeycodeControl = 37;
inline constexpr xcb_keycode_t kKeycodeOfUsY = 29;  // Z under the German layout
inline constexpr xcb_keycode_t kKeycodeOfUsZ = 52;  // Y under the German layout
inline constexpr xcb_keycode_t kKeycodeOf2 = 11;
inline constexpr std::uint8_t kNumLockModifier = XCB_MOD_MASK_2;

// The keyboard under test on a keyboard reset to the US layout, without locks.
class X11InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunTool("setxkbmap", {"-layout", "us", "-option", ""}));
    other.LockGroup(0);
    other.LockModifiers(0);
    input = std::make_unique<X11Input>(QtConnection(), QtRoot(), windows,
                                       [this]() -> const CodePage& { return codePage; });
    Settle();
  }

  // Loads a keymap as the user does, then switches to the group, and waits until the program
  // and Qt have seen both.
  void UseLayout(const QStringList& setxkbmapArguments, std::uint8_t group = 0) {
    ASSERT_TRUE(RunTool("setxkbmap", setxkbmapArguments));
    Settle();
    other.LockGroup(group);
    Settle();
  }

  KeyboardService& Keyboard() { return input->Keyboard(); }
  HotKeyService& HotKeys() { return input->HotKeys(); }

  RecordingWindows windows;
  CodePage codePage{1252};
  OtherClient other;
  std::unique_ptr<X11Input> input;
};

}  // namespace textmantle::test
