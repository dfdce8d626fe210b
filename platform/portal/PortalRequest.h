#pragma once

#include <QDBusConnection>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>

namespace textmantle {

inline constexpr char kPortalService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

// What a portal request ended with.
struct PortalResponse {
  enum class Outcome { kGranted, kRefused, kFailed, kTimedOut };
  Outcome outcome = Outcome::kFailed;
  QVariantMap results;
  QString error;  // the bus's message when the call itself failed
};

// The session a CreateSession response names (a string, or an object path on some desktops).
QString SessionHandleOf(const PortalResponse& response);

// A token for handle_token and session_handle_token, unique within this program's run.
QString NewPortalToken();

// Calls a portal method whose last argument is its options and which answers through a
// Request object, and waits for the Response with Qt's event loop running: the program stays
// responsive while the desktop asks the user. handle_token is added to options.
PortalResponse CallPortalRequest(const QString& interface, const QString& method,
                                 QVariantList arguments, QVariantMap options,
                                 std::chrono::milliseconds timeout);

// A call answered at once (no Request object); false with the bus's message in error.
bool CallPortal(const QString& interface, const QString& method, const QVariantList& arguments,
                QString* error = nullptr);

}  // namespace textmantle
