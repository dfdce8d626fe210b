/*
 * Tries whether the desktop grants a portal session by creating one and closing it again.
 * PortalSessionRefusal waits for CreateSession, requests the clipboard in the new session when
 * asked, and returns an empty string for success or the reason for a failure. Without a granted
 * session there is no handle, so the clipboard request and CloseSession come after the early
 * return.
 */
#include "platform/portal/PortalTrial.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <chrono>

#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

// Creating a session asks the user nothing: a service that is up answers at once.
constexpr auto kAnswerTimeout = 10s;

std::string Reason(const PortalResponse& response) {
  switch (response.outcome) {
    case PortalResponse::Outcome::kGranted:
      return {};
    case PortalResponse::Outcome::kRefused:
      return "the desktop refused the program a session";
    case PortalResponse::Outcome::kTimedOut:
      return "the desktop did not answer within 10 seconds";
    case PortalResponse::Outcome::kFailed:
      break;
  }
  // Must not be empty, since the caller reads an empty reason as success: a failure without a
  // message from the bus gets a text of its own.
  return response.error.isEmpty() ? "the desktop could not create a session"
                                  : response.error.toStdString();
}

void CloseSession(const QString& handle) {
  QDBusConnection::sessionBus().call(
      QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), handle,
                                     QStringLiteral("org.freedesktop.portal.Session"),
                                     QStringLiteral("Close")),
      QDBus::NoBlock);
}

}  // namespace

std::string PortalSessionRefusal(const char* interface, bool withClipboard) {
  const PortalResponse created = CallPortalRequest(
      QString::fromLatin1(interface), QStringLiteral("CreateSession"), {},
      {{QStringLiteral("session_handle_token"), NewPortalToken()}}, kAnswerTimeout);
  std::string refusal = Reason(created);
  if (!refusal.empty()) return refusal;
  const QString handle = SessionHandleOf(created);
  QString error;
  if (withClipboard &&
      !CallPortal(QStringLiteral("org.freedesktop.portal.Clipboard"),
                  QStringLiteral("RequestClipboard"),
                  {QVariant::fromValue(QDBusObjectPath(handle)), QVariantMap()}, &error)) {
    refusal = "the clipboard: " + error.toStdString();
  }
  // Reached after a refused clipboard too, so that the session does not outlive the trial.
  CloseSession(handle);
  return refusal;
}

}  // namespace textmantle
