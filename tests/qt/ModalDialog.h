#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace textmantle {

// Acts on the next modal dialog of a kind, from inside its own event loop: schedule this, then
// call the code that opens the dialog. Waits up to about five seconds for the dialog; after that
// it fails the test and rejects whatever dialog is open, so that a test never hangs.
template <typename Dialog>
void WhenModal(std::function<void(Dialog&)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<Dialog*>(modal)) {
      act(*dialog);
    } else if (triesLeft > 0) {
      WhenModal<Dialog>(std::move(act), triesLeft - 1);
    } else {
      ADD_FAILURE() << "no " << Dialog::staticMetaObject.className() << " was opened";
      if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
    }
  });
}

}  // namespace textmantle
