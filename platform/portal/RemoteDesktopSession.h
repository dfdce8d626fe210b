#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

#include "platform/portal/RestoreTokenFile.h"

namespace textmantle {

// A session of the RemoteDesktop portal with the keyboard, and the clipboard where the
// Clipboard portal serves it: started when first needed, not at the program's start, and kept.
// The user consents once; the restore token brings the consent back on the next run without
// asking. Needs a QCoreApplication.
class RemoteDesktopSession final : public QObject {
  Q_OBJECT

 public:
  RemoteDesktopSession(bool withClipboard, RestoreTokenFile tokenFile);
  ~RemoteDesktopSession() override;
  RemoteDesktopSession(const RemoteDesktopSession&) = delete;
  RemoteDesktopSession& operator=(const RemoteDesktopSession&) = delete;

  // Starts the session unless it runs, waiting for the user's consent (a minute at most) with
  // the event loop running. False when it does not run, with the reason in problem: the next
  // call asks again.
  bool Start(QString& problem);
  bool Running() const { return !handle_.isEmpty(); }
  // The session's object path; empty while none runs.
  const QString& Handle() const { return handle_; }

  // The desktop ended the session; the reason for the status bar.
  std::function<void(const QString& problem)> onClosed;

 private slots:
  void Closed(const QDBusMessage& signal);

 private:
  bool Fail(const QString& why, QString& problem);
  void Close();

  bool withClipboard_;
  RestoreTokenFile tokenFile_;
  QString handle_;
};

}  // namespace textmantle
