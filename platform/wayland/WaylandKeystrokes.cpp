/*
 * Turns virtual-key presses and releases into events of a Wayland virtual keyboard that carries
 * its own keymap. The constructor hands the keymap to the compositor, which must have it before
 * the first key. Send then looks up the key's code in that keymap, tracks it in down_ and passes
 * it to Key, which sends the event together with the modifier state. The waits run a nested Qt
 * loop, so other handlers can run before Send returns.
 */
#include "platform/wayland/WaylandKeystrokes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "platform/linux/VirtualKeySymbols.h"
#include "virtual-keyboard-unstable-v1-client.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

// After Ctrl+V the application asks the program for the clipboard's data: the program
// serves it meanwhile, before the keys that follow.
constexpr auto kPasteGrace = 200ms;
// The virtual key of a letter is the ASCII code of its capital.
constexpr std::uint8_t kVkV = 'V';

// The keymap in a sealed memory file, as the protocol passes it.
int KeymapFile(const std::string& text) {
  const int fd = memfd_create("textmantle-keymap", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) throw std::runtime_error("no memory file for the virtual keyboard's keymap");
  const std::size_t size = text.size() + 1;  // with its terminating zero
  if (write(fd, text.c_str(), size) != static_cast<ssize_t>(size)) {
    close(fd);
    throw std::runtime_error("the virtual keyboard's keymap cannot be written");
  }
  // Size and content are now fixed, and the last seal forbids changing the seals. The write seal
  // is possible because the text was written without a writable mapping.
  fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
  return fd;
}

}  // namespace

WaylandKeystrokes::WaylandKeystrokes(WaylandConnection& connection, ShortcutKeys& shortcutKeys)
    : connection_(connection),
      shortcutKeys_(shortcutKeys),
      keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(
          connection.VirtualKeyboardManager(), connection.Seat())) {
  const int fd = KeymapFile(keymap_.Text());
  zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(keymap_.Text().size() + 1));
  // libwayland duplicated the descriptor when the request was made, so this copy can go before the
  // flush.
  close(fd);
  connection_.Flush();
}

WaylandKeystrokes::~WaylandKeystrokes() {
  // Key leaves down_ alone, so the map can be walked while the releases are sent.
  for (const auto& [virtualKey, code] : down_) Key(code, false);
  zwp_virtual_keyboard_v1_destroy(keyboard_);
  connection_.Flush();
}

void WaylandKeystrokes::Wait(std::chrono::milliseconds duration) {
  // Events go on being handled meanwhile.
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

void WaylandKeystrokes::Key(std::uint32_t evdevCode, bool down) {
  // Milliseconds since construction, cut to the protocol's 32 bits: they wrap after about 49 days.
  const auto time =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  zwp_virtual_keyboard_v1_key(
      keyboard_, time, evdevCode,
      down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  // The compositor takes modifiers from this request, not from the keys. So Ctrl's state is out
  // before the V of Ctrl+V is pressed.
  const VirtualKeymap::Modifiers modifiers = keymap_.Update(evdevCode, down);
  zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers.depressed, modifiers.latched,
                                    modifiers.locked, modifiers.group);
  connection_.Flush();
}

void WaylandKeystrokes::Send(std::uint8_t virtualKey, bool release) {
  const std::optional<std::uint32_t> code = keymap_.EvdevCodeOf(VirtualKeySymbol(virtualKey));
  // A key the keymap lacks is dropped before any waiting or tracking.
  if (!code) return;
  if (!release) {
    // An empty map marks a new sequence. In Ctrl down, V down, V up, Ctrl up, only the first waits
    // for the shortcut's keys; the last empties the map again.
    if (down_.empty()) shortcutKeys_.WaitForRelease();
    down_[virtualKey] = *code;
    Key(*code, true);
    return;
  }
  down_.erase(virtualKey);
  Key(*code, false);
  // Ctrl is still in down_ when V goes up, which is how a paste is told from a plain V.
  if (virtualKey == kVkV && down_.contains(kVkControl)) Wait(kPasteGrace);
}

}  // namespace textmantle
