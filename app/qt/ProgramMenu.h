#pragma once

#include <QMenu>
#include <functional>

namespace textmantle {

// The program's own menu: "Help", which opens the help page. The tray icon shows it on a
// right click; so does the window, anywhere outside its fields, for desktops without a tray
// (the window manager's menu of a Linux window takes no items from the program). The window
// must outlive it.
class ProgramMenu : public QMenu {
  Q_OBJECT

 public:
  ProgramMenu(QWidget& window, std::function<void()> showHelp);
};

}  // namespace textmantle
