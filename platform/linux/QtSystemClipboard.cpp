#include "platform/linux/QtSystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace textmantle {

const QMimeData* QtSystemClipboard::Content() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void QtSystemClipboard::Publish(std::unique_ptr<QMimeData> content) {
  // The clipboard takes the content over; Qt tells of the change at once.
  QGuiApplication::clipboard()->setMimeData(content.release(), QClipboard::Clipboard);
}

void QtSystemClipboard::SetChangeHandler(std::function<void()> handler) {
  QObject::disconnect(QGuiApplication::clipboard(), nullptr, &signalContext_, nullptr);
  if (!handler) return;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &signalContext_,
                   std::move(handler));
}

}  // namespace textmantle
