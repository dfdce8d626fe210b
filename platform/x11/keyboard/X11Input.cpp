/*
 * Builds the keyboard and hotkey objects around one shared keymap and feeds them the X events that
 * Qt receives. Parts owns them and installs a native event filter, through which key events go to
 * the hotkeys and other events to the keymap. A changed keymap calls back into the hotkeys, which
 * then move their grabs. Construction needs an existing QCoreApplication and throws without one.
 */
#include "platform/x11/keyboard/X11Input.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <stdexcept>
#include <utility>

#include "platform/x11/keyboard/X11HotKeys.h"
#include "platform/linux/LayoutKeyNames.h"
#include "platform/linux/LayoutKeyboard.h"
#include "platform/x11/keyboard/X11Keymap.h"
#include "platform/x11/keyboard/X11Keystrokes.h"

namespace textmantle {

namespace {

// Hands the connection's events to the keymap, and the key events to the hotkeys, which
// take those of their grabs away from Qt. Releases and modifier changes also reach the
// keystrokes, which may be waiting for the user to let go of the hotkey.
class KeyboardEventFilter final : public QAbstractNativeEventFilter {
 public:
  KeyboardEventFilter(X11Keymap& keymap, X11HotKeys& hotKeys, X11Keystrokes& keystrokes)
      : keymap_(keymap), hotKeys_(hotKeys), keystrokes_(keystrokes) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    // Qt passes native events of other platforms under other type names; their message is not an
    // XCB event and must not be cast.
    if (eventType != "xcb_generic_event_t") return false;
    const auto& event = *static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events made by another client with SendEvent; masking it gives both kinds
    // the same type number.
    switch (event.response_type & 0x7F) {
      case XCB_KEY_PRESS:
        return hotKeys_.HandleKeyEvent(reinterpret_cast<const xcb_key_press_event_t&>(event));
      case XCB_KEY_RELEASE: {
        // Releases share the struct layout of presses. The hotkeys see the release first, so their
        // held flag is up to date before the keystrokes are told.
        const bool taken =
            hotKeys_.HandleKeyEvent(reinterpret_cast<const xcb_key_press_event_t&>(event));
        keystrokes_.KeyStateChanged();
        return taken;
      }
      default:
        keymap_.HandleEvent(event);
        // Comes after HandleEvent, so the keystrokes find the keymap's modifier state already
        // updated. Returning false leaves these events to Qt as well.
        if (keymap_.IsStateNotify(event)) keystrokes_.KeyStateChanged();
        return false;
    }
  }

 private:
  X11Keymap& keymap_;
  X11HotKeys& hotKeys_;
  X11Keystrokes& keystrokes_;
};

QCoreApplication& Application() {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr) {
    throw std::runtime_error("The X11 keyboard needs a running Qt application.");
  }
  return *application;
}

}  // namespace

// Members are built in declaration order and destroyed in reverse: whatever takes a reference to
// another part must be declared after it. With application first, a missing Qt application throws
// before anything is asked of the X server.
struct X11Input::Parts {
  Parts(xcb_connection_t* connection, xcb_window_t root, WindowService& windows,
        std::function<const CodePage&()> codePage)
      : application(Application()),
        keymap(connection, root),
        hotKeys(connection, root, keymap, windows),
        keystrokes(connection, keymap),
        names(keymap, std::move(codePage)),
        keyboard(keystrokes, names),
        filter(keymap, hotKeys, keystrokes) {
    keymap.SetChangeHandler([this] { hotKeys.FollowKeymap(); });
    // Installed last, when every part the filter refers to exists and the change handler is set.
    application.installNativeEventFilter(&filter);
  }
  // Runs before the members are destroyed, so Qt holds no pointer to a dead filter.
  ~Parts() { application.removeNativeEventFilter(&filter); }

  QCoreApplication& application;
  X11Keymap keymap;
  X11HotKeys hotKeys;
  X11Keystrokes keystrokes;
  LayoutKeyNames names;
  LayoutKeyboard keyboard;
  KeyboardEventFilter filter;
};

X11Input::X11Input(xcb_connection_t* connection, xcb_window_t root, WindowService& windows,
                   std::function<const CodePage&()> codePage)
    : parts_(std::make_unique<Parts>(connection, root, windows, std::move(codePage))) {}

// Defined here because unique_ptr needs the complete Parts type to delete it.
X11Input::~X11Input() = default;

KeyboardService& X11Input::Keyboard() {
  return parts_->keyboard;
}

HotKeyService& X11Input::HotKeys() {
  return parts_->hotKeys;
}

}  // namespace textmantle
