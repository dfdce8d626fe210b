#include "platform/portal/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QPair>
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

QString Why(const PortalResponse& response, const char* what) {
  switch (response.outcome) {
    case PortalResponse::Outcome::kRefused:
      return QStringLiteral("the desktop refused %1").arg(QLatin1String(what));
    case PortalResponse::Outcome::kTimedOut:
      return QStringLiteral("the desktop did not answer %1 within a minute").arg(QLatin1String(what));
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
  if (session_.isEmpty()) {
    const PortalResponse created = CallPortalRequest(
        Interface(), QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), NewPortalToken()}}, kAnswerTimeout);
    if (created.outcome != PortalResponse::Outcome::kGranted) {
      problem = Why(created, "a session for the program's shortcuts");
      return {};
    }
    session_ = SessionHandleOf(created);
  }
  ShortcutList list;
  for (const PortalShortcut& shortcut : shortcuts) {
    QVariantMap properties{{QStringLiteral("description"), shortcut.description}};
    if (!shortcut.trigger.isEmpty()) {
      properties.insert(QStringLiteral("preferred_trigger"), shortcut.trigger);
    }
    list.append({shortcut.id, properties});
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
  // KDE Plasma 5.27 answers the binding with no shortcuts, and lists them when asked.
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

void PortalShortcuts::ShortcutsChanged(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_) return;
  if (onChanged) onChanged(Parse(arguments[1]));
}

}  // namespace textmantle
