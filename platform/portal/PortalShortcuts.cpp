#include "platform/portal/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPair>
#include <algorithm>
#include <chrono>

#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;
using ShortcutList = QList<QPair<QString, QVariantMap>>;

constexpr char kInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";
// The desktop may ask the user to confirm the shortcuts: a minute to answer.
constexpr auto kAnswerTimeout = 60s;
// The same in every run: KDE Plasma 5.27 names the program's shortcut group after it, and keeps
// the user's changes to the group's triggers from one run to the next.
constexpr char kSessionToken[] = "textmantle";

QString Interface() {
  return QString::fromLatin1(kInterface);
}

std::vector<PortalShortcut> Parse(const QVariant& value) {
  ShortcutList list;
  if (value.canConvert<QDBusArgument>()) value.value<QDBusArgument>() >> list;
  std::vector<PortalShortcut> shortcuts;
  for (const auto& [id, properties] : list) {
    shortcuts.push_back({id, properties.value(QStringLiteral("description")).toString(),
                         properties.value(QStringLiteral("trigger_description")).toString()});
  }
  return shortcuts;
}

bool HoldsEvery(const std::vector<PortalShortcut>& held,
                const std::vector<PortalShortcut>& wanted) {
  return !held.empty() && std::ranges::all_of(wanted, [&held](const PortalShortcut& shortcut) {
    return std::ranges::find(held, shortcut.id, &PortalShortcut::id) != held.end();
  });
}

QString Why(const PortalResponse& response, const char* what) {
  switch (response.outcome) {
    case PortalResponse::Outcome::kRefused:
      return QStringLiteral("the desktop refused %1").arg(QLatin1String(what));
    case PortalResponse::Outcome::kTimedOut:
      return QStringLiteral("the desktop did not answer %1 within a minute")
          .arg(QLatin1String(what));
    default:
      return QStringLiteral("the desktop could not do %1%2")
          .arg(QLatin1String(what),
               response.error.isEmpty() ? QString() : QStringLiteral(": ") + response.error);
  }
}

}  // namespace

PortalShortcuts::PortalShortcuts(unsigned version) : version_(version) {
  qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
  qDBusRegisterMetaType<ShortcutList>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), Interface(),
              QStringLiteral("Activated"), this, SLOT(Activated(QDBusMessage)));
  bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), Interface(),
              QStringLiteral("Deactivated"), this, SLOT(Deactivated(QDBusMessage)));
  bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath), Interface(),
              QStringLiteral("ShortcutsChanged"), this, SLOT(ShortcutsChanged(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts() {
  if (session_.isEmpty()) return;
  QDBusConnection::sessionBus().call(
      QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), session_,
                                     QString::fromLatin1(kSessionInterface),
                                     QStringLiteral("Close")),
      QDBus::NoBlock);
}

std::vector<PortalShortcut> PortalShortcuts::Bind(const std::vector<PortalShortcut>& shortcuts,
                                                  QString& problem) {
  ShortcutList list;
  for (const PortalShortcut& shortcut : shortcuts) {
    QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
    if (!shortcut.trigger.isEmpty()) {
      properties.insert(QStringLiteral("preferred_trigger"), shortcut.trigger);
    }
    list.append({shortcut.id, properties});
  }
  if (session_.isEmpty()) {
    // The interface's first form took the shortcuts with the session, and KDE Plasma 5.27 behind
    // xdg-desktop-portal 1.16 still binds them only there; later portals drop the option.
    const PortalResponse created = CallPortalRequest(
        Interface(), QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), QString::fromLatin1(kSessionToken)},
         {QStringLiteral("shortcuts"), QVariant::fromValue(list)}},
        kAnswerTimeout);
    if (created.outcome != PortalResponse::Outcome::kGranted) {
      problem = Why(created, "a session for the program's shortcuts");
      return {};
    }
    session_ = SessionHandleOf(created);
    // Only that form answers the session with the shortcuts bound; its BindShortcuts binds
    // nothing and opens the desktop's settings, at every start. KDE Plasma 6 gives a new session
    // the shortcuts the program bound in an earlier run, and opens its settings at every
    // BindShortcuts too: binding is asked for only when some shortcut is not held yet.
    std::vector<PortalShortcut> bound = Parse(created.results.value(QStringLiteral("shortcuts")));
    if (bound.empty()) bound = List();
    if (HoldsEvery(bound, shortcuts)) return bound;
  }
  const PortalResponse bound = CallPortalRequest(
      Interface(), QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(list), QString()}, {},
      kAnswerTimeout);
  if (bound.outcome != PortalResponse::Outcome::kGranted) {
    problem = Why(bound, "the program's shortcuts");
    return {};
  }
  std::vector<PortalShortcut> assigned = Parse(bound.results.value(QStringLiteral("shortcuts")));
  // A desktop may answer the binding with no shortcuts, and list them when asked.
  return assigned.empty() ? List() : assigned;
}

std::vector<PortalShortcut> PortalShortcuts::List() {
  if (session_.isEmpty()) return {};
  const PortalResponse listed =
      CallPortalRequest(Interface(), QStringLiteral("ListShortcuts"),
                        {QVariant::fromValue(QDBusObjectPath(session_))}, {}, kAnswerTimeout);
  return Parse(listed.results.value(QStringLiteral("shortcuts")));
}

void PortalShortcuts::Configure() {
  if (!CanConfigure()) return;
  CallPortal(Interface(), QStringLiteral("ConfigureShortcuts"),
             {QVariant::fromValue(QDBusObjectPath(session_)), QString(), QVariantMap()});
}

void PortalShortcuts::Activated(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_) return;
  if (onActivated) onActivated(arguments[1].toString());
}

void PortalShortcuts::Deactivated(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_) return;
  if (onDeactivated) onDeactivated(arguments[1].toString());
}

void PortalShortcuts::ShortcutsChanged(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_) return;
  if (onChanged) onChanged(Parse(arguments[1]));
}

}  // namespace textmantle
