#include "app/qt/HotKeyCommand.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

namespace textmantle {
namespace {

// Long enough for a program that is busy with an action; the call only starts one.
constexpr int kCallTimeout = 10000;

std::string Text(const QString& text) {
  return text.toStdString();
}

}  // namespace

HotKeyCommandServer::HotKeyCommandServer(std::function<bool(int slot)> action)
    : action_(std::move(action)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    problem_ = "no session bus: " + Text(bus.lastError().message());
    return;
  }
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
  if (!Listening()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  bus.unregisterService(QString::fromLatin1(kHotKeyBusName));
  bus.unregisterObject(QString::fromLatin1(kHotKeyObjectPath));
}

bool HotKeyCommandServer::Activate(uint slot) {
  if (slot < 1 || slot > 4) return false;
  return action_(static_cast<int>(slot));
}

HotKeyCommandResult SendHotKeyCommand(int slot) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return {1, "no session bus, so no running Textmantle can be reached: " +
                   Text(bus.lastError().message())};
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kHotKeyBusName), QString::fromLatin1(kHotKeyObjectPath),
      QString::fromLatin1(kHotKeyInterface), QStringLiteral("Activate"));
  call << static_cast<uint>(slot);
  const QDBusReply<bool> reply = bus.call(call, QDBus::Block, kCallTimeout);
  if (!reply.isValid()) {
    if (reply.error().type() == QDBusError::ServiceUnknown) {
      return {1, "no Textmantle program runs in this session: start textmantle first"};
    }
    return {1, "the running Textmantle did not answer: " + Text(reply.error().message())};
  }
  if (!reply.value()) {
    return {1, "hotkey " + std::to_string(slot) +
                   " has no action: give it a hotkey in Textmantle's window"};
  }
  return {0, {}};
}

}  // namespace textmantle
