#include "app/qt/TrayIcon.h"

#include <QEvent>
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
  icon_.show();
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
