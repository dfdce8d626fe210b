#pragma once

#include <QDBusMessage>
#include <QObject>
#include <memory>

#include "platform/linux/SystemClipboard.h"
#include "platform/portal/RemoteDesktopSession.h"

namespace textmantle {

// The clipboard through the Clipboard portal of the RemoteDesktop session, for compositors
// without data-control (GNOME): it reads and sets the clipboard while the session runs, and
// the session's start is what brings it.
class PortalClipboard final : public QObject, public SystemClipboard {
  Q_OBJECT

 public:
  // The session must have been made with the clipboard.
  explicit PortalClipboard(RemoteDesktopSession& session);
  ~PortalClipboard() override;

  const QMimeData* Content() override;
  void Publish(std::unique_ptr<QMimeData> content) override;
  void SetChangeHandler(std::function<void()> handler) override;

  // Another client's content: the MIME types it offers, each read when first asked for.
  class Offer;

 private slots:
  void SelectionOwnerChanged(const QDBusMessage& signal);
  void SelectionTransfer(const QDBusMessage& signal);

 private:
  // The program's data for a SelectionTransfer of this serial; false when it did not go.
  bool WriteTo(uint serial, const QByteArray& data);

  RemoteDesktopSession& session_;
  std::unique_ptr<Offer> offer_;        // nullptr when the content is the program's own
  std::unique_ptr<QMimeData> own_;
  std::function<void()> onChange_;
};

}  // namespace textmantle
