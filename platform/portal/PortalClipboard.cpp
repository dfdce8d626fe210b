/*
 * Reads and serves the desktop's clipboard through D-Bus calls and pipes tied to one RemoteDesktop
 * session. The content sits in one of two places: offer_ lists another client's types and fetches
 * their bytes on demand, own_ keeps the program's data until a SelectionTransfer asks for it.
 * Publish and SelectionOwnerChanged each fill one, clear the other and then call the change
 * handler. Signals that carry another session's handle are ignored.
 */
#include "platform/portal/PortalClipboard.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <chrono>
#include <csignal>
#include <map>

#include "platform/linux/PipeTransfer.h"
#include "platform/portal/PortalRequest.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

constexpr char kInterface[] = "org.freedesktop.portal.Clipboard";
// An owner that sends nothing for this long has hung: the read gives what came.
constexpr auto kReadTimeout = 2s;
// A reader that takes nothing for this long has gone: the rest is not sent.
constexpr auto kWriteTimeout = 2s;

QDBusMessage ClipboardCall(const QString& method) {
  return QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService),
                                        QString::fromLatin1(kPortalPath),
                                        QString::fromLatin1(kInterface), method);
}

// The session must travel as a D-Bus object path; a bare QString would be marshalled as a string,
// which is another type in the call's signature.
QVariant Path(const QString& path) {
  return QVariant::fromValue(QDBusObjectPath(path));
}

}  // namespace

// The formats are known from the start, the bytes are not: QMimeData's accessors, such as data(),
// end in retrieveData, which asks the portal.
class PortalClipboard::Offer final : public QMimeData {
 public:
  Offer(RemoteDesktopSession& session, QStringList types)
      : session_(session), types_(std::move(types)) {}

  QStringList formats() const override { return types_; }
  bool hasFormat(const QString& mimeType) const override { return types_.contains(mimeType); }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    // The session is checked before the cache, so once it has ended even a type read earlier comes
    // back empty.
    if (!types_.contains(mimeType) || !session_.Running()) return {};
    const auto cached = read_.find(mimeType);
    if (cached != read_.end()) return cached->second;
    QDBusMessage call = ClipboardCall(QStringLiteral("SelectionRead"));
    call << Path(session_.Handle()) << mimeType;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const auto fd = reply.arguments().front().value<QDBusUnixFileDescriptor>();
    if (!fd.isValid()) return {};
    QByteArray data = ReadAll(fd.fileDescriptor(), kReadTimeout);
    // Kept even when it is empty or was cut short by the timeout, so asking again does not stall
    // again. The failures above are not kept, and the next request tries them anew.
    read_.emplace(mimeType, data);
    return data;
  }

 private:
  RemoteDesktopSession& session_;
  QStringList types_;
  // Each type is read once: the owner may not answer the same way twice.
  mutable std::map<QString, QByteArray> read_;
};

bool PortalClipboard::WriteTo(uint serial, const QByteArray& data) {
  QDBusMessage call = ClipboardCall(QStringLiteral("SelectionWrite"));
  call << Path(session_.Handle()) << serial;
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  // The reader sees the end of the data when the last copy of the descriptor closes, here.
  const auto fd = reply.arguments().front().value<QDBusUnixFileDescriptor>();
  // Empty data counts as written: WriteAll returns true at once, and the closing descriptor shows
  // the reader an empty content.
  return fd.isValid() && WriteAll(fd.fileDescriptor(), data, kWriteTimeout);
}

PortalClipboard::PortalClipboard(RemoteDesktopSession& session) : session_(session) {
  // A reader that gives up closes its end of the pipe: the write must fail, not end the
  // program.
  std::signal(SIGPIPE, SIG_IGN);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // A slot that takes the whole QDBusMessage gets the signal whatever its arguments are, so each
  // slot checks their number and the session itself.
  bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
              QString::fromLatin1(kInterface), QStringLiteral("SelectionOwnerChanged"), this,
              SLOT(SelectionOwnerChanged(QDBusMessage)));
  bus.connect(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
              QString::fromLatin1(kInterface), QStringLiteral("SelectionTransfer"), this,
              SLOT(SelectionTransfer(QDBusMessage)));
}

PortalClipboard::~PortalClipboard() = default;

const QMimeData* PortalClipboard::Content() {
  // Both are null until the first Publish or change of owner, and the result is nullptr then.
  if (offer_) return offer_.get();
  return own_.get();
}

void PortalClipboard::Publish(std::unique_ptr<QMimeData> content) {
  // Destroys the object that Content() may have handed out, so a pointer kept from before the
  // change must not be used.
  offer_.reset();
  // In place before SetSelection makes the program the owner, so that a SelectionTransfer that
  // follows finds the data.
  own_ = std::move(content);
  // Without a running session the desktop is not told, but Content() returns the new content and
  // the handler still runs.
  if (session_.Running()) {
    QDBusMessage call = ClipboardCall(QStringLiteral("SetSelection"));
    call << Path(session_.Handle())
         << QVariantMap{{QStringLiteral("mime_types"), own_ ? own_->formats() : QStringList()}};
    QDBusConnection::sessionBus().call(call);
  }
  if (onChange_) onChange_();
}

void PortalClipboard::SetChangeHandler(std::function<void()> handler) {
  onChange_ = std::move(handler);
}

void PortalClipboard::SelectionOwnerChanged(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 2 || arguments[0].value<QDBusObjectPath>().path() != session_.Handle()) {
    return;
  }
  // A nested map arrives still marshalled, as a QDBusArgument, which qdbus_cast unpacks.
  const QVariantMap options = qdbus_cast<QVariantMap>(arguments[1]);
  // The program's own SetSelection comes back as a change of which it knows already.
  if (options.value(QStringLiteral("session_is_owner")).toBool()) return;
  own_.reset();
  offer_ = std::make_unique<Offer>(session_,
                                   options.value(QStringLiteral("mime_types")).toStringList());
  if (onChange_) onChange_();
}

void PortalClipboard::SelectionTransfer(const QDBusMessage& signal) {
  const QVariantList arguments = signal.arguments();
  if (arguments.size() < 3 || arguments[0].value<QDBusObjectPath>().path() != session_.Handle()) {
    return;
  }
  const QString mimeType = arguments[1].toString();
  const uint serial = arguments[2].toUInt();
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The order matters: a type that own_ lacks, or a request after own_ is gone, yields false
  // without opening a pipe.
  const bool written = own_ && own_->hasFormat(mimeType) && WriteTo(serial, own_->data(mimeType));
  QDBusMessage done = ClipboardCall(QStringLiteral("SelectionWriteDone"));
  // Sent for each request of this session, failed ones too, so that the portal learns how the
  // transfer of this serial ended.
  done << Path(session_.Handle()) << serial << written;
  bus.call(done, QDBus::NoBlock);
}

}  // namespace textmantle
