/*
 * Obtains and keeps one RemoteDesktop portal session with a keyboard. Start takes the portal's
 * steps in order: create the session, request the clipboard in it when wanted, select the keyboard
 * with the saved restore token, then start, which yields the next token. handle_ carries the
 * state: it is set once the session exists, emptied when either side ends it, and makes Start
 * return at once while it is set. A failure on the way therefore passes through Fail, which closes
 * the half-made session.
 */
#include "platform/portal/RemoteDesktopSession.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <chrono>

#include "platform/AtomicFile.h"
#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

constexpr char kInterface[] = "org.freedesktop.portal.RemoteDesktop";
constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";
// For SelectDevices and Start, where the user may have to answer; creating the session uses the
// shorter limit below.
constexpr auto kConsentTimeout = 60s;
constexpr auto kCallTimeout = 10s;
// A bit of the portal's device mask, used both to ask for the keyboard and to test what was
// granted.
constexpr uint kKeyboard = 1;
constexpr uint kPersistUntilRevoked = 2;

QString Interface() {
  return QString::fromLatin1(kInterface);
}

QVariant Path(const QString& path) {
  return QVariant::fromValue(QDBusObjectPath(path));
}

}  // namespace

RemoteDesktopSession::RemoteDesktopSession(bool withClipboard, RestoreTokenFile tokenFile)
    : withClipboard_(withClipboard), tokenFile_(std::move(tokenFile)) {}

RemoteDesktopSession::~RemoteDesktopSession() {
  Close();
}

// Closes first, so that handle_ is empty and the next Start begins anew instead of taking a
// half-made session for a running one. Returns false so that Start can return the call itself.
bool RemoteDesktopSession::Fail(const QString& why, QString& problem) {
  Close();
  problem = why + QStringLiteral(": the next hotkey asks again");
  return false;
}

bool RemoteDesktopSession::Start(QString& problem) {
  if (Running()) return true;
  const PortalResponse created = CallPortalRequest(
      Interface(), QStringLiteral("CreateSession"), {},
      {{QStringLiteral("session_handle_token"), NewPortalToken()}}, kCallTimeout);
  if (created.outcome != PortalResponse::Outcome::kGranted) {
    return Fail(QStringLiteral("The desktop gave the program no RemoteDesktop session%1")
                    .arg(created.error.isEmpty() ? QString() : QStringLiteral(" (") +
                                                                   created.error +
                                                                   QLatin1Char(')')),
                problem);
  }
  handle_ = SessionHandleOf(created);
  // Subscribed before the user is asked, so that the desktop's ending the session during the later
  // steps is noticed too.
  QDBusConnection::sessionBus().connect(
      QString::fromLatin1(kPortalService), handle_, QString::fromLatin1(kSessionInterface),
      QStringLiteral("Closed"), this, SLOT(Closed(QDBusMessage)));

  QString error;
  // Comes before the session's Start call, because the Clipboard portal takes this request only
  // for a session that has not started yet.
  if (withClipboard_ &&
      !CallPortal(QStringLiteral("org.freedesktop.portal.Clipboard"),
                  QStringLiteral("RequestClipboard"), {Path(handle_), QVariantMap()}, &error)) {
    return Fail(QStringLiteral("The desktop refused the clipboard to the program (") + error +
                    QLatin1Char(')'),
                problem);
  }

  QVariantMap devices{{QStringLiteral("types"), kKeyboard},
                      {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
  const std::string token = tokenFile_.Read();
  // Without a saved token the option is left out, and the desktop asks the user.
  if (!token.empty()) {
    devices.insert(QStringLiteral("restore_token"), QString::fromStdString(token));
  }
  const PortalResponse selected = CallPortalRequest(
      Interface(), QStringLiteral("SelectDevices"), {Path(handle_)}, devices, kConsentTimeout);
  if (selected.outcome != PortalResponse::Outcome::kGranted) {
    return Fail(QStringLiteral("The desktop refused the program a keyboard (RemoteDesktop)"),
                problem);
  }

  const PortalResponse started = CallPortalRequest(
      Interface(), QStringLiteral("Start"), {Path(handle_), QString()}, {}, kConsentTimeout);
  switch (started.outcome) {
    case PortalResponse::Outcome::kGranted:
      break;
    case PortalResponse::Outcome::kRefused:
      return Fail(QStringLiteral("Keystrokes were not allowed (RemoteDesktop)"), problem);
    case PortalResponse::Outcome::kTimedOut:
      return Fail(QStringLiteral("No answer to the request for keystrokes (RemoteDesktop) "
                                 "within a minute"),
                  problem);
    case PortalResponse::Outcome::kFailed:
      return Fail(QStringLiteral("The desktop could not start keystrokes (RemoteDesktop)"),
                  problem);
  }
  // A granted answer can still lack the keyboard. The mask is tested by its bit: 3 & 1 is 1 and
  // passes, 2 & 1 is 0 and fails, and a missing entry converts to 0 and fails as well.
  if ((started.results.value(QStringLiteral("devices")).toUInt() & kKeyboard) == 0) {
    return Fail(QStringLiteral("The desktop gave the program no keyboard (RemoteDesktop)"),
                problem);
  }
  // Each token serves once: the new one keeps the consent for the next run.
  const QString restore = started.results.value(QStringLiteral("restore_token")).toString();
  try {
    // When no new token came, the stored one is removed, so that the next run does not offer a
    // spent token.
    if (restore.isEmpty()) {
      tokenFile_.Remove();
    } else {
      tokenFile_.Write(restore.toStdString());
    }
  } catch (const EFileWrite&) {
    // The session runs; only the next run asks the user again.
  }
  return true;
}

void RemoteDesktopSession::Close() {
  if (handle_.isEmpty()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Unsubscribed before the Close call, so that the program's own closing does not come back as
  // Closed and reach onClosed.
  bus.disconnect(QString::fromLatin1(kPortalService), handle_,
                 QString::fromLatin1(kSessionInterface), QStringLiteral("Closed"), this,
                 SLOT(Closed(QDBusMessage)));
  bus.call(QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), handle_,
                                          QString::fromLatin1(kSessionInterface),
                                          QStringLiteral("Close")),
           QDBus::NoBlock);
  // Makes a second Close do nothing, as when the destructor runs after Fail.
  handle_.clear();
}

void RemoteDesktopSession::Closed(const QDBusMessage& signal) {
  // Ignores a late signal of a session that handle_ no longer names.
  if (signal.path() != handle_) return;
  QDBusConnection::sessionBus().disconnect(
      QString::fromLatin1(kPortalService), handle_, QString::fromLatin1(kSessionInterface),
      QStringLiteral("Closed"), this, SLOT(Closed(QDBusMessage)));
  // Emptied before the callback, so that onClosed sees Running() as false and a Start called from
  // it creates a new session.
  handle_.clear();
  if (onClosed) {
    onClosed(QStringLiteral("The desktop ended the program's keystrokes (RemoteDesktop): the "
                            "next hotkey asks again"));
  }
}

}  // namespace textmantle
