/*
 * Calls portal methods of two kinds. CallPortal takes the method's direct reply as the result.
 * CallPortalRequest serves methods whose reply only names a Request object and whose real answer
 * comes later: it makes a token, derives the Request's path from it, listens there with a
 * PortalResponseWaiter, calls, waits and stops listening.
 */
#include "platform/portal/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>

#include "platform/portal/PortalResponseWaiter.h"

namespace textmantle {
namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

// Where the portal puts the Request object of a token: the caller's unique name without its
// colon, dots as underscores.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
  // With the unique name ":1.42" and the token "textmantle7" the path ends in "1_42/textmantle7".
  QString sender = bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + QLatin1Char('/') +
         token;
}

}  // namespace

// The handle may come as an object path or as plain text; a response without one gives an empty
// string.
QString SessionHandleOf(const PortalResponse& response) {
  const QVariant handle = response.results.value(QStringLiteral("session_handle"));
  if (handle.canConvert<QDBusObjectPath>() && handle.userType() == qMetaTypeId<QDBusObjectPath>()) {
    return handle.value<QDBusObjectPath>().path();
  }
  return handle.toString();
}

QString NewPortalToken() {
  // Counts up for the whole process, so that two requests on the same connection never share a
  // path.
  static unsigned next = 0;
  return QStringLiteral("textmantle%1").arg(++next);
}

PortalResponse CallPortalRequest(const QString& interface, const QString& method,
                                 QVariantList arguments, QVariantMap options,
                                 std::chrono::milliseconds timeout) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString token = NewPortalToken();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);

  // Listening before the call: the answer may come before the call's reply.
  PortalResponseWaiter waiter;
  QString path = RequestPath(bus, token);
  waiter.Listen(bus, path);

  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), interface, method);
  call.setArguments(arguments);
  // The timeout bounds this reply and then, anew, the wait for the answer: 5000 ms can add up to
  // about 10 s.
  const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
  if (reply.type() != QDBusMessage::ReplyMessage) {
    waiter.Stop(bus, path);
    return {PortalResponse::Outcome::kFailed, {}, reply.errorMessage()};
  }
  // Portals before the documented path answer with a handle of their own.
  const QString handle = reply.arguments().value(0).value<QDBusObjectPath>().path();
  // Once the answer has come on the computed path, moving to the other one would wait for a signal
  // that is already past.
  if (!handle.isEmpty() && handle != path && !waiter.Answered()) {
    waiter.Stop(bus, path);
    path = handle;
    waiter.Listen(bus, path);
  }
  PortalResponse response = waiter.Wait(timeout);
  waiter.Stop(bus, path);
  // By now path is the one listened on last, so Close reaches the portal's own handle where that
  // differed.
  if (response.outcome == PortalResponse::Outcome::kTimedOut) {
    // The dialog may still be open: the desktop closes it with the request.
    bus.call(QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), path,
                                            QString::fromLatin1(kRequestInterface),
                                            QStringLiteral("Close")),
             QDBus::NoBlock);
  }
  return response;
}

bool CallPortal(const QString& interface, const QString& method, const QVariantList& arguments,
                QString* error) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), interface, method);
  call.setArguments(arguments);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  // Written only on failure; a caller that needs no reason may pass null.
  if (error != nullptr) *error = reply.errorMessage();
  return false;
}

}  // namespace textmantle
