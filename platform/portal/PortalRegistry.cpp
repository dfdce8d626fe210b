/*
 * Makes one blocking Register call with the id and empty options, and turns its outcome into an
 * empty or filled string.
 */
#include "platform/portal/PortalRegistry.h"

#include <QVariantMap>

#include "platform/portal/PortalRequest.h"

namespace textmantle {

QString RegisterWithPortals(const QString& applicationId) {
  QString error;
  if (CallPortal(QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"),
                 {applicationId, QVariantMap()}, &error)) {
    return {};
  }
  return error;
}

}  // namespace textmantle
