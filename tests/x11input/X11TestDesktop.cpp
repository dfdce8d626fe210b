/*
 * Lets a test wait while Qt keeps handling events, and act on the X server as a second client. The
 * waits run short nested event loops, so native events reach the keyboard under test while the
 * test body stands still. OtherClient works on a connection of its own and returns once the server
 * has processed its request, which does not yet mean that Qt has handled the resulting events;
 * Settle closes that gap with a marker that travels behind them. The application object must exist
 * before Qt's connection is asked for or Settle is called.
 */
#include "tests/x11input/X11TestDesktop.h"

#include <xcb/xtest.h>

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/x11/keyboard/XcbXkb.h"

namespace textmantle::test {

namespace {

// Replies from xcb are allocated with malloc and belong to the caller, so they need free and not
// delete.
struct FreeReply {
  void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The iterator starts at the first screen, and its root is the one used throughout.
xcb_window_t RootOf(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

}  // namespace

// The connection stays Qt's own, so callers must not disconnect it. The interface is null when Qt
// runs on a platform other than X11.
xcb_connection_t* QtConnection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) throw std::runtime_error("Qt does not run on X11");
  return x11->connection();
}

xcb_window_t QtRoot() {
  return RootOf(QtConnection());
}

// The condition is tested before the first loop, so one that already holds returns without
// handling any event. It is also tested again before the time, so a change in the last pass still
// counts.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (!done()) {
    if (elapsed.elapsed() >= limit.count()) return false;
    QEventLoop loop;
    // Runs Qt's events for about 5 ms between two tests of the condition. A plain sleep would keep
    // the awaited events from being handled.
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void RunFor(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

namespace {

// A property of the root that Settle changes from a connection of its own: the server sends
// its change after every event it sent before, and Qt handles events in order.
class SettleMark final : public QAbstractNativeEventFilter {
 public:
  SettleMark() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_) != 0) {
      throw std::runtime_error("no connection to the X server");
    }
    static constexpr std::string_view kName = "_TEXTMANTLE_TEST_SETTLED";
    // The 0 asks the server to create the atom if it does not exist yet.
    const Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, kName.size(), kName.data()), nullptr));
    atom_ = atom->atom;
    qApp->installNativeEventFilter(this);
  }

  // Each call raises sent_ and changes the property once, and each change produces one
  // notification that raises seen_. The two are equal again when the newest mark has come through.
  void Settle() {
    ++sent_;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, RootOf(connection_), atom_,
                        XCB_ATOM_CARDINAL, 32, 1, &sent_);
    // Requests are buffered by xcb; without the flush the change might never leave and the wait
    // would run into its limit.
    xcb_flush(connection_);
    if (!RunUntil([this] { return seen_ == sent_; }, 10s)) {
      throw std::runtime_error("the X server did not answer");
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The mask removes the top bit, which marks events sent by a client with SendEvent. Comparing
    // the atom leaves out changes of other root properties.
    if (eventType == "xcb_generic_event_t" &&
        (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
        reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == atom_) {
      ++seen_;
    }
    // False passes the event on, so Qt and other filters still get it.
    return false;
  }

 private:
  xcb_connection_t* connection_;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  std::uint32_t sent_ = 0;
  std::uint32_t seen_ = 0;
};

}  // namespace

void Settle() {
  // Qt's connection follows the root's properties, as the keyboard under test does too.
  static SettleMark mark;
  // The static mark is built on the first call, so the connection, the atom and the event filter
  // are set up once and serve every later call.
  mark.Settle();
}

// Also false when the program cannot be started or crashes, as execute then returns a negative
// value. It blocks without running Qt's event loop, so events caused by the tool are handled only
// in a later wait.
bool RunTool(const QString& program, const QStringList& arguments) {
  return QProcess::execute(program, arguments) == 0;
}

OtherClient::OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_) != 0) {
    throw std::runtime_error("no connection to the X server");
  }
  root_ = RootOf(connection_);
  // The server accepts XKB requests only from a client that has announced its use of the
  // extension, which LockGroup, LockModifiers and LockedGroup depend on.
  std::free(
      xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr));
}

OtherClient::~OtherClient() {
  xcb_disconnect(connection_);
}

// The server handles one client's requests in order, so any reply shows that the earlier ones are
// done. The focus itself is of no interest.
void OtherClient::Sync() {
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool OtherClient::GrabKey(xcb_keycode_t keycode, std::uint16_t modifiers) {
  // The checked form lets the next call wait for the outcome of this very request. The grab covers
  // exactly these modifiers, so a variant with a lock needs its own call.
  const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
  const bool granted = error == nullptr;
  std::free(error);
  return granted;
}

void OtherClient::UngrabKey(xcb_keycode_t keycode, std::uint16_t modifiers) {
  xcb_ungrab_key(connection_, keycode, root_, modifiers);
  // Requests of different connections have no fixed order; without the round trip the program
  // could try its grab before this one is gone.
  Sync();
}

void OtherClient::PressKeys(const std::vector<xcb_keycode_t>& keycodes) {
  for (const xcb_keycode_t keycode : keycodes) {
    xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // The reverse order keeps modifiers down until the key is up: {37, 52} presses 37, 52 and
  // releases 52, 37.
  for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode) {
    xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
  }
  Sync();
}

void OtherClient::LockGroup(std::uint8_t group) {
  // The zero masks for the modifiers leave the locks alone, while LockModifiers leaves the group
  // alone. Its mask 0xFF covers all eight modifiers, so passing 0 there clears every lock.
  xcb_xkb_latch_lock_state(connection_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0);
  Sync();
}

void OtherClient::LockModifiers(std::uint8_t modifiers) {
  xcb_xkb_latch_lock_state(connection_, XCB_XKB_ID_USE_CORE_KBD, 0xFF, modifiers, 0, 0, 0, 0, 0);
  Sync();
}

std::uint8_t OtherClient::LockedGroup() {
  const Reply<xcb_xkb_get_state_reply_t> state(xcb_xkb_get_state_reply(
      connection_, xcb_xkb_get_state(connection_, XCB_XKB_ID_USE_CORE_KBD), nullptr));
  return state ? state->lockedGroup : 0;
}

std::vector<xcb_keycode_t> OtherClient::KeycodesWithKeysym(xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // Keycodes lie between 8 and 255, so the count is at most 248 and fits the byte.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
  std::vector<xcb_keycode_t> keycodes;
  if (!mapping) return keycodes;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKeycode = mapping->keysyms_per_keycode;
  for (int key = 0; key < count; ++key) {
    for (int i = 0; i < perKeycode; ++i) {
      // The table is flat, with perKeycode entries for each key: at 7 per keycode, the key at
      // offset 2 has entries 14 to 20. The break lists a keycode once even if several of its
      // entries hold the keysym.
      if (keysyms[key * perKeycode + i] == keysym) {
        keycodes.push_back(static_cast<xcb_keycode_t>(setup->min_keycode + key));
        break;
      }
    }
  }
  return keycodes;
}

}  // namespace textmantle::test
