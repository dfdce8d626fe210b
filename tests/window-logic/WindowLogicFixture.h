#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/MainWindowLogic.h"
#include "hotkeys/HotKeyText.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/Hex.h"
#include "tests/window-logic/FakeView.h"

namespace textmantle::sim {
// Readable failures when recorded keystrokes differ.
void PrintTo(const SimKeyEvent& event, std::ostream* out);
}  // namespace textmantle::sim

namespace textmantle::testing {

using KeyEvents = std::vector<sim::SimKeyEvent>;

KeyEvents Joined(std::initializer_list<KeyEvents> parts);

// ASCII text, such as an envelope, as a paste puts it into an editor: each LF a CR LF.
std::u16string Pasted(std::string_view ascii);

// The window's logic on a simulated desktop, with its settings in a folder of its own. The
// window is made by Start, so a test can write the settings file first.
class FormTest : public ::testing::Test {
 protected:
  // The shell's answer for a program it started (above 32).
  static constexpr int kStarted = 42;

  explicit FormTest(sim::SimOptions options = {});
  ~FormTest() override;

  void WriteSettings(std::string_view text) const;
  std::string SettingsText() const;
  // The hotkey text module, then the window, as the program makes them.
  void Start();
  // The window, then the module, without a close: nothing is written.
  void Stop();

  // The user presses Ctrl and the slot's digit (the slot's default hotkey), and everything
  // that follows is delivered.
  void Press(int slot);

  // Another application replaces the clipboard's content, or holds the clipboard open.
  void OtherPuts(const std::vector<std::pair<ClipboardFormat, Bytes>>& formats);
  void OtherHoldsClipboard();
  void OtherReleasesClipboard();
  // A top-level window of another application that ignores every key, Ctrl+C too; it comes
  // to the front.
  WindowHandle OpenDeafWindow();
  // Runs action once, milliseconds of desktop time from now, in another application.
  void After(std::uint32_t milliseconds, std::function<void()> action);

  // A started editor: a new simulated editor in front, and the shell's answer for it.
  StartResult LaunchEditor();
  // Every start of a program is answered by LaunchEditor.
  void LaunchEditors();

  // CF_UNICODETEXT up to its zero, and "Rich Text Format" up to its zero; empty when absent.
  std::u16string ClipboardText() const;
  std::string ClipboardRichText();
  // The named format's block up to its zero; empty when absent.
  std::string ClipboardFormatText(std::string_view name);
  // Ctrl+C, and Ctrl+V then Ctrl+Home, as the program sends them.
  KeyEvents CopyKeys();
  KeyEvents PasteKeys();

  std::filesystem::path folder;
  std::filesystem::path settingsPath;
  std::filesystem::path helpPath;
  sim::SimDesktop desktop;
  Platform& program;
  sim::SimProcess& other;
  FakeView view;
  std::vector<std::unique_ptr<sim::SimEditor>> launched;
  std::optional<HotKeyModule> hotKeys;
  std::optional<MainWindowLogic> logic;
};

// The window started on a settings file without values, a key string typed in.
class ActionTest : public FormTest {
 protected:
  static constexpr std::string_view kKey = "throwaway key";
  static constexpr int kLineLength = 60;

  ActionTest();
};

}  // namespace textmantle::testing
