#include "app/qt/TrayIcon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "app/qt/Resources.h"

namespace textmantle {

TrayIcon::TrayIcon(QWidget& window, bool trayAvailable)
    : window_(window), trayAvailable_(trayAvailable), icon_(this) {
  icon_.setIcon(ProgramIcon());
  icon_.setToolTip(QStringLiteral("Textmantle"));
  connect(&icon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick) Toggle();
          });
  window_.installEventFilter(this);
  // Without a StatusNotifier host, Qt falls back to the X11 system tray, which only its X11
  // platform can reach: on Wayland the icon could never show there, and Qt would only warn
  // that the platform lacks the X11 tray's signal. On X11 the icon waits for a tray to come.
  if (trayAvailable_ || QGuiApplication::platformName() == QLatin1String("xcb")) icon_.show();
}

void TrayIcon::Toggle() {
  if (window_.isHidden() || window_.isMinimized()) {
    window_.showNormal();
    window_.raise();
    window_.activateWindow();
  } else {
    window_.showMinimized();
  }
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window_ && event->type() == QEvent::WindowStateChange && trayAvailable_ &&
      window_.isMinimized()) {
    // Hiding while the window manager is still minimizing confuses some of them: hide after.
    QTimer::singleShot(0, &window_, &QWidget::hide);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace textmantle
