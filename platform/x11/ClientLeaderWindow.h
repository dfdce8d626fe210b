#pragma once

#include <xcb/xcb.h>

#include <QObject>

namespace textmantle {

// Qt gives each program on X11 a 1×1 window, titled with the program's name, that its windows
// name as their client leader. Qt never maps it; a tool that finds windows by that title and
// maps it would make it a window of the program on the desktop, listed and activated by the
// window manager. Once some window of the program exists, this makes the leader
// override-redirect: mapped or not, it stays out of the window manager's hands.
class ClientLeaderWindow final : public QObject {
 public:
  explicit ClientLeaderWindow(xcb_connection_t* connection);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  xcb_connection_t* connection_;
};

}  // namespace textmantle
