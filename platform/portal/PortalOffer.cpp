#include "platform/portal/PortalOffer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <optional>

#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

// A portal service that is started on demand may take a moment to answer the first time.
constexpr int kProbeTimeout = 5000;
constexpr unsigned kKeyboardDevice = 1;

// The property's value; 0 when the service lacks it, nullopt when no service answers at all.
std::optional<unsigned> Property(const char* interface, const char* name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QString::fromLatin1(interface) << QString::fromLatin1(name);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kProbeTimeout);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
        error == QLatin1String("org.freedesktop.DBus.Error.Timeout")) {
      return std::nullopt;
    }
    return 0U;
  }
  if (reply.arguments().isEmpty()) return 0U;
  return reply.arguments().front().value<QDBusVariant>().variant().toUInt();
}

PortalOffer AskPortals() {
  PortalOffer offer;
  if (!QDBusConnection::sessionBus().isConnected()) return offer;
  const std::optional<unsigned> shortcuts =
      Property("org.freedesktop.portal.GlobalShortcuts", "version");
  if (!shortcuts) return offer;  // no portal service: one wait is enough
  offer.globalShortcutsVersion = *shortcuts;
  offer.remoteDesktopVersion =
      Property("org.freedesktop.portal.RemoteDesktop", "version").value_or(0);
  if (offer.remoteDesktopVersion > 0) {
    offer.remoteDesktopKeyboard =
        (Property("org.freedesktop.portal.RemoteDesktop", "AvailableDeviceTypes").value_or(0) &
         kKeyboardDevice) != 0;
  }
  offer.clipboardVersion = Property("org.freedesktop.portal.Clipboard", "version").value_or(0);
  return offer;
}

}  // namespace

PortalOffer FindPortals() {
  // The platform, the session report and the hotkeys all ask at start; a slow service is
  // waited for once.
  static const PortalOffer offer = AskPortals();
  return offer;
}

}  // namespace textmantle
