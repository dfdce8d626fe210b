#pragma once

#include <QDBusConnection>
#include <QEventLoop>
#include <QObject>
#include <QVariantMap>
#include <chrono>
#include <optional>

#include "platform/portal/PortalRequest.h"

namespace textmantle {

// Receives the Response signal of one Request object.
class PortalResponseWaiter final : public QObject {
  Q_OBJECT

 public:
  void Listen(QDBusConnection& bus, const QString& path);
  void Stop(QDBusConnection& bus, const QString& path);
  bool Answered() const { return response_.has_value(); }
  // The response, or kTimedOut when none came within timeout.
  PortalResponse Wait(std::chrono::milliseconds timeout);

 private slots:
  void Response(uint code, const QVariantMap& results);

 private:
  std::optional<PortalResponse> response_;
  QEventLoop loop_;
};

}  // namespace textmantle
