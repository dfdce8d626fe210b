#pragma once

#include <QMimeData>
#include <functional>
#include <memory>

namespace textmantle {

// The desktop's clipboard as MIME-typed content: Qt's clipboard on X11, data-control on
// Wayland.
class SystemClipboard {
 public:
  virtual ~SystemClipboard() = default;

  // The current content; nullptr when there is none. Valid until the next change.
  virtual const QMimeData* Content() = 0;
  // Makes content the clipboard's and serves it until another client replaces it; a content
  // without formats empties the clipboard.
  virtual void Publish(std::unique_ptr<QMimeData> content) = 0;
  // Called after every change, the program's own and other clients' alike.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace textmantle
