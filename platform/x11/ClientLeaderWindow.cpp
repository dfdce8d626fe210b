/*
 * Watches the whole application's events until a new window surface names another window as its
 * leader, makes that leader override-redirect over the given connection, and stops watching.
 */
#include "platform/x11/ClientLeaderWindow.h"

#include <QCoreApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <cstdint>

#include "platform/x11/XcbQueries.h"

namespace textmantle {

ClientLeaderWindow::ClientLeaderWindow(xcb_connection_t* connection) : connection_(connection) {
  QCoreApplication::instance()->installEventFilter(this);
}

bool ClientLeaderWindow::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first, since the cast holds only for a PlatformSurface event.
  if (event->type() != QEvent::PlatformSurface ||
      static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() !=
          QPlatformSurfaceEvent::SurfaceCreated) {
    return false;
  }
  auto* window = qobject_cast<QWindow*>(watched);
  if (window == nullptr) return false;
  const auto leader =
      xcb::ReadSingle32(connection_, static_cast<xcb_window_t>(window->winId()),
                        xcb::InternAtom(connection_, "WM_CLIENT_LEADER"), XCB_ATOM_WINDOW);
  // A child window names none; the first top-level one does.
  if (!leader || *leader == window->winId()) return false;
  const std::uint32_t overrideRedirect = 1;
  xcb_change_window_attributes(connection_, *leader, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
  // xcb only queues the request; without the flush it could wait unsent.
  xcb_flush(connection_);
  QCoreApplication::instance()->removeEventFilter(this);
  // False lets the event go on to its window.
  return false;
}

}  // namespace textmantle
