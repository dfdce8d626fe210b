#pragma once

#include <QMenu>
#include <functional>

namespace textmantle {

class AutostartEntry;

// The program's own menu: "Help", which opens the help page, and "Start at login", checked
// while the autostart entry exists. The tray icon shows it on a right click; so does the
// window, anywhere outside its fields, for desktops without a tray (the window manager's menu
// of a Linux window takes no items from the program). The window and the entry must outlive
// it.
class ProgramMenu : public QMenu {
  Q_OBJECT

 public:
  ProgramMenu(QWidget& window, std::function<void()> showHelp, const AutostartEntry& autostart);
};

}  // namespace textmantle
