#include "platform/portal/PortalKeystrokes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

#include "platform/SystemTypes.h"
#include "platform/linux/VirtualKeySymbols.h"
#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

// After Ctrl+V the application asks for the clipboard's data: the program serves it
// meanwhile, before the keys that follow.
constexpr auto kPasteGrace = 200ms;
constexpr std::uint8_t kVkV = 'V';
// The portal replies as soon as it has passed a key on; a hung one holds each key this long.
constexpr int kKeyReplyTimeout = 1000;  // ms
constexpr uint kPressed = 1;
constexpr uint kReleased = 0;

void Wait(std::chrono::milliseconds duration) {
  QEventLoop loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

PortalKeystrokes::PortalKeystrokes(RemoteDesktopSession& session, ShortcutKeys& shortcutKeys)
    : session_(session), shortcutKeys_(shortcutKeys) {}

PortalKeystrokes::~PortalKeystrokes() {
  for (const std::uint8_t virtualKey : std::set<std::uint8_t>(sent_)) Notify(virtualKey, false);
}

void PortalKeystrokes::Notify(std::uint8_t virtualKey, bool down) {
  if (!session_.Running()) return;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QStringLiteral("org.freedesktop.portal.RemoteDesktop"),
      QStringLiteral("NotifyKeyboardKeysym"));
  call << QVariant::fromValue(QDBusObjectPath(session_.Handle())) << QVariantMap()
       << static_cast<int>(VirtualKeySymbol(virtualKey)) << (down ? kPressed : kReleased);
  // Each key waits for the portal's reply: xdg-desktop-portal handles every call in a thread
  // of its own, so keys sent without waiting may reach the desktop in another order (a
  // modifier let go before its key, a key stuck down).
  QDBusConnection::sessionBus().call(call, QDBus::Block, kKeyReplyTimeout);
  if (down) {
    sent_.insert(virtualKey);
  } else {
    sent_.erase(virtualKey);
  }
}

void PortalKeystrokes::Send(std::uint8_t virtualKey, bool release) {
  if (VirtualKeySymbol(virtualKey) == XKB_KEY_NoSymbol) return;
  if (!release) {
    const bool first = held_.empty();
    held_.insert(virtualKey);
    if (first) {
      QString problem;
      if (!session_.Start(problem)) {
        if (onProblem) onProblem(problem.toStdString());
        return;
      }
      // A consent the user just gave took longer than letting go of the keys.
      shortcutKeys_.WaitForRelease();
    }
    if (session_.Running() && !sent_.contains(virtualKey)) Notify(virtualKey, true);
    return;
  }
  held_.erase(virtualKey);
  if (!sent_.contains(virtualKey)) return;
  Notify(virtualKey, false);
  if (virtualKey == kVkV && sent_.contains(kVkControl)) Wait(kPasteGrace);
}

}  // namespace textmantle
