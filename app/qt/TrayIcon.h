#pragma once

#include <QObject>
#include <QSystemTrayIcon>

namespace textmantle {

// The program's icon in the notification area, from construction to destruction, with the
// tooltip "Textmantle". A double click toggles the window; a right click shows the program's
// menu, once set. While a notification area exists, minimizing the window hides it, so that only
// the icon remains; without one the window stays on the task bar and is never unreachable.
// The window must outlive it.
class TrayIcon : public QObject {
  Q_OBJECT

 public:
  explicit TrayIcon(QWidget& window, bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable());

  // menu must outlive the icon.
  void SetMenu(QMenu& menu) { icon_.setContextMenu(&menu); }

 public slots:
  // Restores and shows a hidden or minimized window; minimizes a shown one.
  void Toggle();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  bool trayAvailable_;
  QSystemTrayIcon icon_;
};

}  // namespace textmantle
