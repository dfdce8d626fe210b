/*
 * Turns a portal request's asynchronous Response signal into a value the caller can wait for.
 * Listen subscribes the object to a request's path, the slot stores the answer in response_, and
 * Wait runs a nested event loop until the answer or the timeout.
 */
#include "platform/portal/PortalResponseWaiter.h"

#include <QTimer>

namespace textmantle {
namespace {

constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
// The Response codes: 1 when the user refused, 2 when the desktop ended the request otherwise.
constexpr uint kGranted = 0;
constexpr uint kRefused = 1;

}  // namespace

void PortalResponseWaiter::Listen(QDBusConnection& bus, const QString& path) {
  bus.connect(QString::fromLatin1(kPortalService), path, QString::fromLatin1(kRequestInterface),
              QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
}

void PortalResponseWaiter::Stop(QDBusConnection& bus, const QString& path) {
  bus.disconnect(QString::fromLatin1(kPortalService), path, QString::fromLatin1(kRequestInterface),
                 QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
}

PortalResponse PortalResponseWaiter::Wait(std::chrono::milliseconds timeout) {
  // An answer may arrive between Listen and Wait. It is returned at once, because quit() has no
  // effect on a loop that has not started and exec() would then run until the timeout.
  if (!response_) {
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop_, &QEventLoop::quit);
    timer.start(timeout);
    loop_.exec();
  }
  if (!response_) return {PortalResponse::Outcome::kTimedOut, {}, {}};
  return *response_;
}

void PortalResponseWaiter::Response(uint code, const QVariantMap& results) {
  // The first answer stands; a later signal changes nothing.
  if (response_) return;
  const auto outcome = code == kGranted   ? PortalResponse::Outcome::kGranted
                       : code == kRefused ? PortalResponse::Outcome::kRefused
                                          : PortalResponse::Outcome::kFailed;
  response_ = PortalResponse{outcome, results, {}};
  loop_.quit();
}

}  // namespace textmantle
