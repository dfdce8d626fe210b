#pragma once

#include <QObject>

#include "platform/linux/SystemClipboard.h"

namespace textmantle {

// The CLIPBOARD selection through QClipboard. Needs a QGuiApplication.
class QtSystemClipboard final : public SystemClipboard {
 public:
  const QMimeData* Content() override;
  void Publish(std::unique_ptr<QMimeData> content) override;
  void SetChangeHandler(std::function<void()> handler) override;

 private:
  // Ends the connection to the clipboard's change signal with this object.
  QObject signalContext_;
};

}  // namespace textmantle
