#pragma once

#include <string>

namespace textmantle {

// Whether the portal service gives this program a session of a portal it lists: it may list a
// portal and still refuse the caller (one it cannot look at, say). The least intrusive real
// try, for `textmantle --diagnose`: a session is created, with the clipboard requested in it
// when asked for, and closed at once; nothing asks the user. Empty when the service gave it;
// otherwise the service's reason. Needs a QCoreApplication.
std::string PortalSessionRefusal(const char* interface, bool withClipboard);

}  // namespace textmantle
