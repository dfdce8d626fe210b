/*
 * Stops the caret's blinking by setting the application's cursor flash time to 0 after a spell
 * without input. An event filter on the application sees the input, restarts the single-shot timer
 * and puts back the saved flash time. That saved value doubles as the state: 0 means the caret
 * blinks.
 */
#include "app/qt/CaretBlinkTimeout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace textmantle {
namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
      return true;
    default:
      return false;
  }
}

}  // namespace

CaretBlinkTimeout::CaretBlinkTimeout(int timeoutMs, QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  timer_.setInterval(timeoutMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Stop(); });
  QGuiApplication::instance()->installEventFilter(this);
  timer_.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
  if (!Blinking()) QGuiApplication::styleHints()->setCursorFlashTime(stoppedFlashTime_);
}

void CaretBlinkTimeout::Stop() {
  QStyleHints* hints = QGuiApplication::styleHints();
  // A flash time that is already 0 is left alone: there is nothing to stop and no value to return
  // to.
  if (!Blinking() || hints->cursorFlashTime() == 0) return;
  stoppedFlashTime_ = hints->cursorFlashTime();
  // The carets see the change at once, and stay shown.
  hints->setCursorFlashTime(0);
}

bool CaretBlinkTimeout::eventFilter(QObject* watched, QEvent* event) {
  if (IsInput(event->type())) {
    if (!Blinking()) {
      QGuiApplication::styleHints()->setCursorFlashTime(stoppedFlashTime_);
      stoppedFlashTime_ = 0;
    }
    timer_.start();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace textmantle
