#include "platform/x11/keyboard/X11Keystrokes.h"

#include <xcb/xtest.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>

#include "platform/SystemTypes.h"
#include "platform/x11/XcbReply.h"
#include "platform/linux/VirtualKeySymbols.h"

namespace textmantle {

namespace {

using namespace std::chrono_literals;

// Releases of modifiers and of grabbed keys end a wait at once; others are only polled for.
constexpr auto kReleasePoll = 10ms;
constexpr auto kReleaseWaitLimit = 2s;
// Toolkits may read a changed mapping only when they get to the key event; a borrowed
// keycode keeps its keysym a while after its release.
constexpr auto kGiveBackDelay = 50ms;
// GTK applications ask the clipboard's owner (this program, after an action) for the text
// only when they handle Ctrl+V; the keys after it must not overtake that request.
constexpr auto kPasteGrace = 200ms;
constexpr std::uint8_t kVkV = 'V';

}  // namespace

X11Keystrokes::X11Keystrokes(xcb_connection_t* connection, X11Keymap& keymap)
    : connection_(connection), keymap_(keymap) {
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
  haveXTest_ = xtest != nullptr && xtest->present != 0;
}

X11Keystrokes::~X11Keystrokes() {
  for (const auto& [virtualKey, keycode] : down_) Fake(XCB_KEY_RELEASE, keycode);
  down_.clear();
  for (const xcb_keycode_t keycode : std::vector(borrowed_)) GiveBack(keycode);
}

void X11Keystrokes::Send(std::uint8_t virtualKey, bool release) {
  const xkb_keysym_t keysym = VirtualKeySymbol(virtualKey);
  if (!haveXTest_ || keysym == XKB_KEY_NoSymbol) return;
  // A hotkey that starts a sequence is usually still held: its grab would take the keys back
  // to this program, and its modifiers would join the application's shortcut.
  if (down_.empty()) WaitUntilKeysReleased();

  const auto sent = down_.find(virtualKey);
  if (!release) {
    const xcb_keycode_t keycode = sent != down_.end() ? sent->second : KeycodeToPress(keysym);
    if (keycode == 0) return;
    Fake(XCB_KEY_PRESS, keycode);
    down_[virtualKey] = keycode;
    return;
  }
  xcb_keycode_t keycode = 0;
  if (sent != down_.end()) {
    keycode = sent->second;
    down_.erase(sent);
  } else if (const auto keycodes = keymap_.KeycodesOf(keysym); !keycodes.empty()) {
    keycode = keycodes.front();
  }
  if (keycode == 0) return;
  Fake(XCB_KEY_RELEASE, keycode);
  if (std::ranges::find(borrowed_, keycode) != borrowed_.end()) {
    QTimer::singleShot(kGiveBackDelay, &timerContext_, [this, keycode] { GiveBack(keycode); });
  }
  if (virtualKey == kVkV && down_.contains(kVkControl)) {
    // The program serves the clipboard meanwhile.
    QEventLoop loop;
    QTimer::singleShot(kPasteGrace, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void X11Keystrokes::WaitUntilKeysReleased() {
  const auto deadline = std::chrono::steady_clock::now() + kReleaseWaitLimit;
  while (AnyKeyDown() && std::chrono::steady_clock::now() < deadline) {
    // Events go on being handled meanwhile, the release of the hotkey among them.
    QEventLoop loop;
    releaseWait_ = &loop;
    QTimer::singleShot(kReleasePoll, &loop, &QEventLoop::quit);
    loop.exec();
    releaseWait_ = nullptr;
  }
}

void X11Keystrokes::KeyStateChanged() {
  if (releaseWait_ != nullptr) releaseWait_->quit();
}

bool X11Keystrokes::AnyKeyDown() const {
  const XcbReply<xcb_query_keymap_reply_t> keymap(
      xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
  return keymap && std::ranges::any_of(keymap->keys, [](std::uint8_t bits) { return bits != 0; });
}

xcb_keycode_t X11Keystrokes::KeycodeToPress(xkb_keysym_t keysym) {
  // A key of another group works too: applications match shortcuts such as Ctrl+C on the
  // Latin keysym of any group of the key.
  if (const auto keycodes = keymap_.KeycodesOf(keysym); !keycodes.empty()) {
    return keycodes.front();
  }
  // No group types it (a Russian-only keymap has no Latin c): lend it an unused keycode.
  const auto unused = keymap_.UnusedKeycode();
  if (!unused) return 0;
  const std::array<xcb_keysym_t, 2> keysyms{keysym, xkb_keysym_to_upper(keysym)};
  keymap_.RemapKeycode(*unused, keysyms);
  borrowed_.push_back(*unused);
  return *unused;
}

void X11Keystrokes::GiveBack(xcb_keycode_t keycode) {
  const bool stillDown =
      std::ranges::any_of(down_, [keycode](const auto& entry) { return entry.second == keycode; });
  // A key pressed again in the meantime is given back after its next release.
  if (stillDown || std::erase(borrowed_, keycode) == 0) return;
  keymap_.RemapKeycode(keycode, {});
}

void X11Keystrokes::Fake(std::uint8_t type, xcb_keycode_t keycode) {
  xcb_test_fake_input(connection_, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

}  // namespace textmantle
