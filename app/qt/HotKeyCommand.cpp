/*
 * Receives hotkey presses over D-Bus and answers each when it has ended. Every call becomes an
 * entry in pending_, shared with the callback given to press_; texts noted meanwhile gather on the
 * newest entry, and answering removes the entry and sends the reply.
 */
#include "app/qt/HotKeyCommand.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QPointer>
#include <algorithm>

namespace textmantle {
namespace {

constexpr uint kSlots = 4;

std::string Text(const QString& text) {
  return text.toStdString();
}

}  // namespace

HotKeyCommandServer::HotKeyCommandServer(Press press) : press_(std::move(press)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    problem_ = "no session bus: " + Text(bus.lastError().message());
    return;
  }
  // The object goes up before the name is claimed, so a caller that sees the name finds the object
  // there.
  if (!bus.registerObject(QString::fromLatin1(kHotKeyObjectPath), this,
                          QDBusConnection::ExportScriptableSlots)) {
    problem_ = "the hotkey command's object could not be registered on the session bus";
    return;
  }
  if (!bus.registerService(QString::fromLatin1(kHotKeyBusName))) {
    problem_ = "the bus name " + std::string(kHotKeyBusName) +
               " is taken: " + Text(bus.lastError().message());
    bus.unregisterObject(QString::fromLatin1(kHotKeyObjectPath));
  }
}

HotKeyCommandServer::~HotKeyCommandServer() {
  // With a problem set, the constructor has left nothing registered, and the name may belong to
  // another process.
  if (!Listening()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(QString::fromLatin1(kHotKeyBusName));
  bus.unregisterObject(QString::fromLatin1(kHotKeyObjectPath));
}

void HotKeyCommandServer::Note(const std::u16string& text) {
  if (!pending_.empty()) pending_.back()->notes.append(QString::fromStdU16String(text));
}

bool HotKeyCommandServer::PressHotKey(uint slot, bool released, QString& /*status*/) {
  // Qt now sends no reply on return, so the returned value and status go nowhere; the later reply
  // is made from the stored message.
  setDelayedReply(true);
  const auto press = std::make_shared<PendingPress>(PendingPress{message(), {}});
  // Queued before press_ runs, so a note or an end that comes during that call finds its entry.
  pending_.push_back(press);
  // The press may end after this object has gone, with the program.
  const QPointer<HotKeyCommandServer> self(this);
  const auto ended = [self, press](bool acted) {
    if (self) self->Answer(press, acted);
  };
  if (slot < 1 || slot > kSlots || !press_(static_cast<int>(slot), released, ended)) {
    press->notes = {
        QStringLiteral("Hotkey %1 has no key: give it one in Textmantle's window.").arg(slot)};
    Answer(press, false);
  }
  return false;
}

void HotKeyCommandServer::Answer(const std::shared_ptr<PendingPress>& press, bool acted) {
  const auto found = std::ranges::find(pending_, press);
  // An entry already removed has been answered: a second end sends nothing.
  if (found == pending_.end()) return;
  pending_.erase(found);
  const QString status = acted ? QString()
                               : (press->notes.isEmpty() ? QStringLiteral("The hotkey did nothing.")
                                                         : press->notes.join(QLatin1Char(' ')));
  QDBusConnection::sessionBus().send(press->call.createReply({acted, status}));
}

}  // namespace textmantle
